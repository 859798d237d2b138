// Repainting the designer's page of 1,000 objects: the whole page, and the
// area an object left and entered after it was dragged.
#include "designer/design_state.h"
#include "designer/ui/design_page.h"
#include "designer/ui/frm_designer.h"
#include "report/engine.h"
#include "report/report.h"
#include "report/report_page.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

// Times how long a designer form takes to redraw a page of 1,000 report objects, under a Qt
// application on the offscreen platform. A fixture fills the page, makes its report the current
// document and hands the page to a form that places and draws it once. One benchmark repeats the
// whole-page draw; the other moves one selected object back and forth and redraws only the
// selection's region.
QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_designer";
    static char *argv[] = {name, nullptr};
    // Set before the static application is first built, so Qt needs no display; later calls only
    // return the same application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Ten bands, each with a row of text objects under it, lines between: 1,000 objects.
struct TBusyPage
{
    TfrEngineScope Engine_;
    TfrReport Report;
    // Declared after Report, so the report already exists when the page is added to it.
    TfrPage &Page = Report.TemplatePages.Add();
    std::unique_ptr<TfrDesignerForm> Form;

    TBusyPage()
    {
        App();
        SetCurrentDocument(&Report);
        for (int row = 0; row < 50; ++row) {
            if (row % 5 == 0) {
                auto band = CreateReportObject(gtBand);
                static_cast<TfrBandView &>(*band).SetBandType(row == 0 ? btPageHeader : btMasterData);
                band->Top = 20 + row * 21;
                band->Height = 100;
                Page.TemplateObjects.push_back(std::move(band));
            }
            for (int col = 0; col < 19; ++col) {
                auto memo = CreateReportObject(gtMemo);
                memo->Left = 10 + col * 40;
                memo->Top = 20 + row * 21;
                memo->Width = 38;
                memo->Height = 18;
                memo->FrameTyp = frame::All;
                memo->Lines = QStringList{QStringLiteral("Ствол %1").arg(row * 19 + col)};
                Page.TemplateObjects.push_back(std::move(memo));
            }
        }
        // Ten bands and 950 memos make 960 objects, so 40 lines fill the page to 1,000, their tops
        // running from 975 to 1014.
        while (Page.TemplateObjects.size() < 1000) {
            auto line = CreateReportObject(gtLine);
            line->Left = 10;
            line->Top = 15 + int(Page.TemplateObjects.size() % 1000);
            line->Width = 760;
            Page.TemplateObjects.push_back(std::move(line));
        }
        Form = std::make_unique<TfrDesignerForm>();
        Form->Page = &Page;
        Form->PageView->PlacePage();
        Form->PageView->DrawPage();
    }
    ~TBusyPage()
    {
        // The form is released while the report is still the current document.
        Form.reset();
        SetCurrentDocument(nullptr);
    }
};

void BM_DesignPageFullRepaint(benchmark::State &state)
{
    TBusyPage busy;
    for (auto _ : state)
        busy.Form->PageView->DrawPage();
}
BENCHMARK(BM_DesignPageFullRepaint)->Unit(benchmark::kMillisecond);

void BM_DesignPageRepaintAfterMove(benchmark::State &state)
{
    TBusyPage busy;
    TfrView &moved = *busy.Page.TemplateObjects[500];
    TDesignSelection &selection = busy.Form->Selection;
    moved.Selected = true;
    selection.Count = 1;
    // The sign flips each iteration, so the object moves 8 right then 8 back and stays near its
    // place however many iterations run.
    int step = 8;
    for (auto _ : state) {
        // As the surface does at the release: the region where the object
        // was, then the object at its new place.
        BuildSelectionRegion(busy.Page, selection);
        moved.Left += step;
        step = -step;
        busy.Form->PageView->DrawPage(TopSelectedIndex(busy.Page), selection.Region);
    }
    DeselectAll(busy.Page, selection);
}
BENCHMARK(BM_DesignPageRepaintAfterMove)->Unit(benchmark::kMillisecond);

} // namespace
