/*
 * Drives the print preview form through its widgets, keys and modal dialogs over a three-page
 * prepared report built by the fixture. Modal dialogs are answered by callbacks queued with
 * WhenModal before the action that opens them. TScriptedPrompt takes queued answers for message
 * boxes and records what was asked. The tests cover zoom layout, paging keys, text search,
 * deleting and inserting pages with a designer linked, saving and exporting, damaged input, and
 * printing to a fake printer or to a PDF file. Closing a preview discards the prepared pages, so a
 * test that needs them again prepares the report again.
 */
#include "../build_fixture.h"
#include "../fake_printer.h"
#include "file_bytes.h"
#include "file_dialog_choice.h"
#include "modal.h"

#include "platform/codepage.h"
#include "platform/prompt.h"
#include "platform/ui/file_dialogs.h"
#include "report/ui/frm_preview.h"
#include "report/ui/frm_preview_search.h"
#include "report/ui/frm_print.h"
#include "report/ui/qt_printer.h"
#include "report/ui/speed_button.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

namespace {

// A designer that only has to be there for the page-editing commands.
class TStandInDesigner : public TfrReportDesigner
{
public:
    // Each override but ShowModal does nothing. The designer only has to be linked for the preview
    // to offer its page commands.
    void AddToolItem(const QString &, const QVariant &, const std::function<void()> &) override {}
    void AddObjectButton(const QVariant &, const QString &, int) override {}
    void RecordUndoModify() override {}
    void RedrawSelection() override {}
    void ShowModal() override { ++Shown; }
    QString ComponentName() const override { return QStringLiteral("frDesigner"); }
    void SetComponentName(const QString &) override {}
    std::unique_ptr<TfrReportDesigner> CreateAnother() const override { return std::make_unique<TStandInDesigner>(); }
    // Counts the calls to ShowModal.
    int Shown = 0;
};

// Three A4 sheets with two texts each: "ABC" twice on the first, once on the third.
class Preview : public ReportBuild
{
protected:
    void SetUp() override
    {
        ReportBuild::SetUp();
        InstallPreviewForm();
        // The export filters' height prompt takes its default.
        Engine().InputBox = [](const QString &, const QString &, const QString &defaultText) { return defaultText; };
        // A non-modal preview lets ShowPreparedReport return, so the test can find the form and
        // drive it.
        Report.ModalPreview = false;
        TfrPage &page = Page();
        Band(page, btMasterData, 0, 100, QStringLiteral("3"), 2);
        Memo(page, 20, 20, 100, 17, QStringLiteral("[LINE#]"));
        Memo(page, 20, 60, 100, 17, QStringLiteral("[LINE#]"));
        Report.PrepareReport();
        ASSERT_EQ(Report.PreparedPages.Count(), 3);
        // Per page memo texts: page 1 has "xABCx" and "abc", page 2 has no match, and page 3 has
        // "ABC" in its second memo. The search tests rely on this.
        const QStringList texts[] = {{"xABCx", "abc"}, {"nothing", "here"}, {"none", "ABC"}};
        for (int i = 0; i < 3; ++i) {
            TfrEMFPages &pages = Report.PreparedPages;
            // Each page's model is built from its stream, edited, written back and then dropped,
            // so the preview rebuilds it from the edited stream.
            pages.BuildPageModel(i);
            int k = 0;
            for (auto &view : pages[i].PageModel->TemplateObjects)
                if (view->ReportObjectType == gtMemo)
                    view->Lines = QStringList{texts[i].value(k++)};
            pages.StorePageModel(i);
            pages[i].PageModel.reset();
        }
    }
    void TearDown() override
    {
        CloseOpenModals();
        // A QPointer turns null if its widget is deleted before its turn, so qDeleteAll never
        // deletes through a dangling pointer.
        QList<QPointer<QWidget>> previews;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<TfrPreviewForm *>(w))
                previews << w;
        qDeleteAll(previews);
        // The zoom chosen in one preview carries over to the next, as the zoom test shows, so it
        // is reset here to keep the tests independent.
        LastPreviewScale = 1.0;
        LastPreviewZoomMode = 0;
        // Unlinks any designer and opener a test set, since these live beyond the fixture.
        Engine().ReportDesignerInstance = nullptr;
        SetPreviewOpener(nullptr);
        ReportBuild::TearDown();
    }

    TfrPreviewForm *Open()
    {
        // ShowPreparedReport shows the form but returns no handle, so the visible top-level
        // preview is looked up.
        Report.ShowPreparedReport();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = dynamic_cast<TfrPreviewForm *>(w); form && form->isVisible())
                return form;
        return nullptr;
    }

    // Lets a closed preview go (it frees itself from the event loop).
    static void Settle() { QTest::qWait(1); }

    static QAction *ZoomItem(TfrPreviewForm &form, const QString &text)
    {
        for (QAction *item : form.ZoomItems)
            if (item->text() == text)
                return item;
        return nullptr;
    }
};

} // namespace

TEST_F(Preview, ZoomLaysOutTwoPagesOrOneCentredAndIsKeptForTheNextPreview)
{
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Стр. 1/3"));
    EXPECT_EQ(form->ProcBtn->Caption(), QStringLiteral("100%"));
    TfrEMFPages &pages = Report.PreparedPages;
    // W is the page box width, used below to check the centring.
    const int W = form->PageBox->width();

    // With two pages, pages stand side by side with a 10-pixel margin and gap, and the third
    // starts a new row below the first.
    ZoomItem(*form, QStringLiteral("Две страницы"))->trigger();
    EXPECT_EQ(pages[0].PageRect.Top, pages[1].PageRect.Top);
    EXPECT_EQ(pages[0].PageRect.Left, 10);
    EXPECT_EQ(pages[1].PageRect.Left, pages[0].PageRect.Right + 10);
    EXPECT_GT(pages[2].PageRect.Top, pages[0].PageRect.Bottom);
    EXPECT_EQ(pages[2].PageRect.Left, 10);

    ZoomItem(*form, QStringLiteral("Страница целиком"))->trigger();
    // With the whole page, each page fits the box height less 10 above and 10 below, is centred
    // across W, and sits below the one before.
    EXPECT_EQ(pages[0].PageRect.Height(), form->PageBox->height() - 20);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages[i].PageRect.Left, (W - pages[i].PageRect.Width()) / 2);
    EXPECT_GT(pages[1].PageRect.Top, pages[0].PageRect.Bottom);

    ZoomItem(*form, QStringLiteral("50%"))->trigger();
    EXPECT_EQ(form->ProcBtn->Caption(), QStringLiteral("50%"));
    form->close();
    Settle();
    // Closing discards the prepared pages.
    EXPECT_EQ(pages.Count(), 0);

    Report.PrepareReport();
    TfrPreviewForm *next = Open();
    ASSERT_NE(next, nullptr);
    // The next preview opens at the 50% kept from the closed one, with that menu item checked.
    EXPECT_EQ(next->Scale, 0.5);
    EXPECT_TRUE(ZoomItem(*next, QStringLiteral("50%"))->isChecked());
}

TEST_F(Preview, KeysPageThroughTheReport)
{
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    // Ctrl+End jumps to the last page and scrolls so its top sits 10 pixels below the top of the
    // view.
    QTest::keyClick(form->PageBox, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Стр. 3/3"));
    EXPECT_EQ(form->VScrollBar->value(), Report.PreparedPages[2].PageRect.Top - 10);
    QTest::keyClick(form->PageBox, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->CurrentPage, 2);
    QTest::keyClick(form->PageBox, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->VScrollBar->value(), 0);
    EXPECT_EQ(form->CurrentPage, 1);
    QTest::keyClick(form->PageBox, Qt::Key_Down);
    // Down scrolls by 10 pixels and PageDown by 200 more. Both move the view without changing the
    // page, so Ctrl+PageUp then stays on page 1.
    EXPECT_EQ(form->VScrollBar->value(), 10);
    QTest::keyClick(form->PageBox, Qt::Key_PageDown);
    EXPECT_EQ(form->VScrollBar->value(), 210);
    QTest::keyClick(form->PageBox, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->CurrentPage, 1);
    // Page buttons stop at the ends.
    form->PgUp->Click();
    EXPECT_EQ(form->CurrentPage, 1);
    form->PgDown->Click();
    form->PgDown->Click();
    form->PgDown->Click();
    EXPECT_EQ(form->CurrentPage, 3);
    // Without a designer the page commands do nothing and are not offered.
    TScriptedPrompt prompt;
    QTest::keyClick(form->PageBox, Qt::Key_Delete);
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_EQ(Report.PreparedPages.Count(), 3);
    EXPECT_FALSE(form->DeletePageItem->isVisible());
    // Space opens the zoom menu, whose own keys stay its own.
    QTest::keyClick(form->PageBox, Qt::Key_Space);
    ASSERT_TRUE(form->ProcMenu->isVisible());
    QTest::keyClick(form->ProcMenu, Qt::Key_Escape);
    EXPECT_FALSE(form->ProcMenu->isVisible());
    EXPECT_TRUE(form->isVisible());
    // Escape on the page box closes the preview. Once the event loop frees it, the prepared pages
    // are gone.
    QTest::keyClick(form->PageBox, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Report.PreparedPages.Count(), 0);
}

TEST_F(Preview, FindsEachPlaceInTurnThenNothing)
{
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    // Runs once the search dialog is modal: it fills the text and confirms.
    WhenModal([] {
        auto *search = dynamic_cast<TfrPreviewSearchForm *>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->windowTitle(), QStringLiteral("Поиск"));
        search->Edit1->setText(QStringLiteral("abc"));
        search->Button1->click();
    });
    form->FindClick();
    std::vector<std::pair<int, int>> found; // page, hit top
    // Each hit records its page and its top. The page is 0 when SearchHit is false. F3 searches on
    // from the last hit.
    found.emplace_back(form->SearchHit ? form->CurrentPage : 0, form->HitRect.Top);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(form->PageBox, Qt::Key_F3);
        found.emplace_back(form->SearchHit ? form->CurrentPage : 0, form->HitRect.Top);
    }
    ASSERT_EQ(found.size(), 4u);
    // Ignoring case, "abc" is found in "xABCx", then in the lower memo of page 1, then skips page
    // 2 and is found on page 3. After that there is no hit, and page 3 stays current.
    EXPECT_EQ(found[0].first, 1);
    EXPECT_EQ(found[1].first, 1);
    EXPECT_GT(found[1].second, found[0].second);
    EXPECT_EQ(found[2].first, 3);
    EXPECT_EQ(found[3].first, 0);
    EXPECT_EQ(form->CurrentPage, 3);

    // Case-sensitive, the lower-case text is found only once.
    WhenModal([] {
        auto *search = dynamic_cast<TfrPreviewSearchForm *>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        search->Edit1->setText(QStringLiteral("abc"));
        search->CB1->setChecked(true);
        search->Button1->click();
    });
    form->FindClick();
    // Matching case, only "abc" on page 1 is found, and F3 finds nothing after it.
    EXPECT_TRUE(form->SearchHit);
    EXPECT_EQ(form->CurrentPage, 1);
    QTest::keyClick(form->PageBox, Qt::Key_F3);
    EXPECT_FALSE(form->SearchHit);
}

TEST_F(Preview, PageEditingWithADesignerLinked)
{
    TStandInDesigner designer;
    // With a designer linked, the preview allows page editing.
    Engine().ReportDesignerInstance = &designer;
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->PageEditing());
    TScriptedPrompt prompt;
    // Answers are taken in order: the first Delete is refused and the second confirmed.
    prompt.Answer(idNo);
    prompt.Answer(idYes);
    QTest::keyClick(form->PageBox, Qt::Key_Delete);
    EXPECT_EQ(Report.PreparedPages.Count(), 3);
    QTest::keyClick(form->PageBox, Qt::Key_Delete);
    EXPECT_EQ(Report.PreparedPages.Count(), 2);
    ASSERT_EQ(prompt.Asked.size(), 2u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Удалить страницу?"));
    EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(prompt.Asked[0].Flags, mb::YesNo | mb::IconQuestion);
    prompt.Answer(idYes);
    QTest::keyClick(form->PageBox, Qt::Key_Delete);
    ASSERT_EQ(Report.PreparedPages.Count(), 1);
    // The last page is never deleted, and not asked about.
    QTest::keyClick(form->PageBox, Qt::Key_Delete);
    EXPECT_EQ(Report.PreparedPages.Count(), 1);
    EXPECT_EQ(prompt.Asked.size(), 3u);
    QTest::keyClick(form->PageBox, Qt::Key_Insert);
    EXPECT_EQ(Report.PreparedPages.Count(), 2);
    // Insert adds a page, and the counter shows 1 of 2, so the current page stays the first.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Стр. 1/2"));
}

TEST_F(Preview, SaveDialogExportsOrSavesThePreparedReport)
{
    QTemporaryDir dir;
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    // Queues a callback that reads the dialog's filters and then picks a filter index and a name.
    // It then calls SaveClick and returns the filters it saw.
    const auto save = [&](int filter, const QString &name) {
        QStringList filters;
        WhenModal([&] {
            QFileDialog *dialog = ShownFileDialog();
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            ChooseInFileDialog(*dialog, filter, dir.filePath(name));
        });
        form->SaveClick();
        return filters;
    };
    // Filter 3 is CSV. A name given without an extension gets ".csv" from the filter.
    EXPECT_EQ(save(3, QStringLiteral("итог")),
              QStringList({"Файл отчета (*.frp)", "Текстовый файл (*.txt)", "Файл Rich Text (*.rtf)", "Файл CSV (*.csv)",
                           "Файл HTML (*.htm)"}));
    QFile csv(dir.filePath(QStringLiteral("итог.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("xABCx"));

    // Filter 0 writes the prepared report itself; clearing the pages and reopening the file gives
    // all three back.
    save(0, QStringLiteral("итог.frp"));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("итог.frp"))));
    Report.PreparedPages.Clear();
    form->OpenPreparedFile(dir.filePath(QStringLiteral("итог.frp")));
    EXPECT_EQ(Report.PreparedPages.Count(), 3);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Стр. 1/3"));
}

// "Сохранить отчет в файле" asks about the file it will write: the typed
// name with the extension of the filter chosen. "Нет" keeps the file and the
// dialog for another name, "Да" replaces it, a cancel writes nothing.
TEST_F(Preview, SaveAsksAboutTheFileAsWrittenUnderEveryFilter)
{
    QTemporaryDir dir;
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    const QByteArray old = "the user's file";
    const QString extensions[] = {".frp", ".txt", ".rtf", ".csv", ".htm"};
    for (int filter = 0; filter < int(std::size(extensions)); ++filter) {
        SCOPED_TRACE(filter);
        const QString existing = dir.filePath(QStringLiteral("Отчет") + extensions[filter]);
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        // For each filter, the overwrite question is answered No first and then Yes.
        for (const int answer : {idNo, idYes}) {
            TScriptedPrompt prompt;
            prompt.Answer(answer);
            const QString other = dir.filePath(QStringLiteral("Другой%1").arg(filter));
            // Each pick is a name and a filter index. The first names the existing file without
            // its extension; after a No, a second pick gives another name.
            QList<TFileDialogPicks::TPick> picks{{dir.filePath(QStringLiteral("Отчет")), filter}};
            if (answer == idNo)
                picks.append({other, filter});
            TFileDialogPicks picked(picks);
            QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
            ASSERT_EQ(prompt.Asked.size(), 1u);
            // The question quotes the path with the filter's extension, in native separators.
            EXPECT_TRUE(prompt.Asked[0].Text.contains(u'«' + QDir::toNativeSeparators(existing) + u'»'))
                << prompt.Asked[0].Text.toStdString();
            // A No opens the dialog again, so two picks are answered; a Yes needs one.
            EXPECT_EQ(picked.Answered, answer == idNo ? 2 : 1);
            // The old contents stay only after a No.
            EXPECT_EQ(ReadAll(existing) == old, answer == idNo);
            if (answer == idNo) {
                EXPECT_TRUE(QFileInfo::exists(other + extensions[filter]));
            }
        }
        // Cancelled: nothing asked, nothing written.
        TScriptedPrompt prompt;
        // An empty name acts as a cancel.
        TFileDialogPicks picked({{QString(), filter}});
        QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
        EXPECT_EQ(picked.Answered, 1);
        EXPECT_TRUE(prompt.Asked.empty());
    }
    // Ten files: the five existing ones, each kept or replaced, and the five saved under other
    // names after a No.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10);
}

// A text that starts left of the sheet's edge, saved as text from the
// preview, does not run into the text beside it.
TEST_F(Preview, TheTextExportKeepsATextLeftOfTheEdgeApartFromTheNext)
{
    // Page 1's model is edited before the preview opens. The first memo starts 30 units left of
    // the sheet with two lines; the second stands beside it at the same top.
    TfrEMFPages &pages = Report.PreparedPages;
    pages.BuildPageModel(0);
    std::vector<TfrView *> memos;
    for (auto &view : pages[0].PageModel->TemplateObjects)
        if (view->ReportObjectType == gtMemo)
            memos.push_back(view.get());
    ASSERT_EQ(memos.size(), 2u);
    memos[0]->Left = -30;
    memos[0]->Lines = QStringList{QStringLiteral("Чуть"), QStringLiteral("левее 1")};
    memos[1]->Left = 20;
    memos[1]->Top = memos[0]->Top;
    memos[1]->Lines = QStringList{QStringLiteral("Рядом 1")};
    pages.StorePageModel(0);
    pages[0].PageModel.reset();

    QTemporaryDir dir;
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    WhenModal([&] {
        QFileDialog *dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr);
        // Filter 1 is the text export.
        ChooseInFileDialog(*dialog, 1, dir.filePath(QStringLiteral("край")));
    });
    form->SaveClick();
    QFile text(dir.filePath(QStringLiteral("край.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = text.readAll().split('\n');
    QStringList decoded;
    for (const QByteArray &line : lines)
        decoded << DecodeCp1251(line).trimmed();
    // The left text's first line and its neighbour share one line with a space between them; the
    // second line stays on its own.
    EXPECT_TRUE(decoded.contains(QStringLiteral("Чуть Рядом 1"))) << qPrintable(decoded.join(u'|'));
    EXPECT_TRUE(decoded.contains(QStringLiteral("левее 1"))) << qPrintable(decoded.join(u'|'));
}

TEST_F(Preview, DamagedPreparedReportIsRefusedAndNoDrawingErrorLeavesThePreview)
{
    QTemporaryDir dir;
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    const QString good = dir.filePath(QStringLiteral("good.frp"));
    form->SavePreparedFile(good);
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The second page's first object gets a type no object has.
    const QByteArray secondPage = Report.PreparedPages[1].Stream.Data();
    // The second page's stream is found in the saved file by its own bytes.
    const qsizetype at = bytes.indexOf(secondPage);
    ASSERT_GT(at, 0);
    QByteArray damaged = bytes;
    damaged[at + 1] = char(0xEE);
    const QString bad = dir.filePath(QStringLiteral("bad.frp"));
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();

    // Opened as the user does, the file is refused by name; the three pages stay.
    TScriptedPrompt prompt;
    WhenModal([&] {
        QFileDialog *dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr);
        PickFile(*dialog, bad);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Ctrl+O opens the file dialog; the queued callback picks the damaged file and accepts.
    QTest::keyClick(form->PageBox, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    // The one message names the file, and the pages already loaded stay.
    EXPECT_TRUE(prompt.Asked[0].Text.contains(bad)) << prompt.Asked[0].Text.toStdString();
    EXPECT_EQ(Report.PreparedPages.Count(), 3);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Стр. 1/3"));

    // A page damaged in memory draws blank in the paint event and the
    // search passes it; the pages around it still draw and are found.
    Report.PreparedPages[1].Stream = TfrStream(damaged.mid(at, secondPage.size()));
    // Dropping the model makes the next draw read the damaged stream.
    Report.PreparedPages[1].PageModel.reset();
    form->SetZoom(3);  // two pages side by side
    // grab paints the page box, which runs the paint event over the damaged page.
    const QImage shown = form->PageBox->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    WhenModal([] {
        auto *search = dynamic_cast<TfrPreviewSearchForm *>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        search->Edit1->setText(QStringLiteral("none"));
        search->Button1->click();
    });
    // The search for "none", which is only on page 3, passes the damaged page without a new
    // message, and the form stays Ready.
    form->FindClick();
    EXPECT_TRUE(form->SearchHit);
    EXPECT_EQ(form->CurrentPage, 3);
    EXPECT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(form->Ready);
}

TEST_F(Preview, PrintsTheChosenPagesAndRebuildsForAnotherPrinter)
{
    TFakePrinter printer;
    SetReportPrinter(&printer);
    PrinterSettings->AttachPrinter(&printer);
    // The guard detaches the local printer before it goes out of scope, so later tests do not
    // reach a destroyed device.
    const auto detach = qScopeGuard([] {
        SetReportPrinter(nullptr);
        PrinterSettings->AttachPrinter(nullptr);
    });
    // Prepared again with the fake attached, so the pages are laid out for its paper.
    Report.PrepareReport();
    int builds = 0;
    // Counts each time the report is built for a print job.
    Report.OnBeginDoc = [&] { ++builds; };
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PrintBtn->isEnabled());

    // A bad copies text is told in the dialog, which stays open; Cancel prints nothing.
    TScriptedPrompt prompt;
    WhenModal([&] {
        auto *dialog = dynamic_cast<TfrPrintForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A copies text that is not a number gives one message while the dialog stays open;
        // Button2 then cancels.
        dialog->E1->setText(QStringLiteral("два"));
        dialog->Button1->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->Button2->click();
    });
    form->PrintClick();
    EXPECT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(printer.Log.isEmpty());

    WhenModal([&] {
        auto *dialog = dynamic_cast<TfrPrintForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->CB1->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand to choose the second printer.
        emit dialog->CB1->activated(1);
        dialog->RB3->setChecked(true);
        dialog->E2->setText(QStringLiteral("1,3"));
        dialog->E1->setText(QStringLiteral("2"));
        dialog->Button1->click();
    });
    form->PrintClick();
    // Choosing another printer rebuilds the report once before it prints.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(printer.Index, 1);
    // Pages 1 and 3 in two copies make four sheets: begin opens the first, and three new pages
    // open the rest. Selecting the printer reset its mode to 9/1.
    EXPECT_EQ(printer.Log, QStringList({"begin Kvadrep: Untitled paper 9/1", "new page", "new page", "new page", "end"}));
}

// "Печать в файл PDF" from the preview's button to a file that cannot be
// written: the user is told the file, nothing is printed, and the next job
// to a good file prints.
TEST_F(Preview, APrintToAFileThatCannotBeWrittenNamesTheFile)
{
    TQtPrinter printer(false);
    QTemporaryDir dir;
    QString chosen;
    // ChoosePdfFile answers with the file set for each round instead of asking.
    printer.ChoosePdfFile = [&](const QString &) { return chosen; };
    SetReportPrinter(&printer);
    PrinterSettings->AttachPrinter(&printer);
    const auto detach = qScopeGuard([] {
        SetReportPrinter(nullptr);
        PrinterSettings->AttachPrinter(nullptr);
    });
    TfrPreviewForm *form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PrintBtn->isEnabled());
    const QString good = dir.filePath(QStringLiteral("отчет.pdf"));
    // A missing folder, a path under /proc that takes no new file, then a writable file. Coming
    // last, the good file shows that a failed job leaves the printer able to print.
    for (const QString &file : {dir.filePath(QStringLiteral("нет/отчет.pdf")), QStringLiteral("/proc/отчет.pdf"), good}) {
        SCOPED_TRACE(file.toStdString());
        chosen = file;
        TScriptedPrompt prompt;
        std::vector<int> printed;
        // Records each page reported as printed.
        Report.OnProgress = [&](int page) { printed.push_back(page); };
        WhenModal([] {
            auto *dialog = dynamic_cast<TfrPrintForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Button1->click();
        });
        QTest::mouseClick(form->PrintBtn, Qt::LeftButton);
        // Whatever the outcome, the printer is no longer in a job.
        EXPECT_FALSE(printer.Printing());
        if (file == good) {
            EXPECT_TRUE(prompt.Asked.empty());
            EXPECT_EQ(printed, std::vector<int>({1, 2, 3}));
            EXPECT_TRUE(QFileInfo(good).size() > 0);
            continue;
        }
        ASSERT_EQ(prompt.Asked.size(), 1u);
        // The message begins with the print-error text quoting the file.
        EXPECT_TRUE(prompt.Asked[0].Text.startsWith(QStringLiteral("Ошибка печати: файл \"%1\"").arg(file)))
            << prompt.Asked[0].Text.toStdString();
        EXPECT_TRUE(printed.empty());
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(Preview, ModalPreviewReturnsOnEscapeAndDropsThePages)
{
    // With a modal preview, ShowPreparedReport blocks, so the form is driven from the WhenModal
    // callback.
    Report.ModalPreview = true;
    bool shown = false;
    WhenModal([&] {
        auto *form = dynamic_cast<TfrPreviewForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        QTest::keyClick(form->PageBox, Qt::Key_Escape);
    });
    Report.ShowPreparedReport();
    Settle();
    EXPECT_TRUE(shown);
    // Escape closes the modal preview, and the pages are dropped by the time ShowPreparedReport
    // returns.
    EXPECT_EQ(Report.PreparedPages.Count(), 0);
}
