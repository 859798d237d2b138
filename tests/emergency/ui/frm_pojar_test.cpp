// The fire modelling window as the user drives it from the main window, on
// the sample mine, and the fire-load window.
#include "calc/solver.h"
#include "calc/ui/air_commands.h"
#include "emergency/ui/frm_p_nagr.h"
#include "emergency/ui/frm_pojar.h"
#include "model/scheme_file.h"
#include "platform/help.h"
#include "platform/prompt.h"
#include "platform/ui/qt_prompt.h"
#include "report/engine.h"
#include "scheme/ui/fire_tool_hook.h"
#include "shell/scheme_storage.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/xq_edit.h"

#include "mirror_network.h"
#include "modal.h"
#include "prepared_texts.h"
#include "sample_main_window.h"
#include <QtCore/QFile>
#include <QtCharts/QLineSeries>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the sample main window, then copies the additional depressions before solving and the
// flows after it. Later checks compare against the network as it was before the fire window.
class FireWindow : public SampleMainWindow
{
protected:
    void SetUp() override
    {
        SampleMainWindow::SetUp();
        // SampleMainWindow::SetUp may fail fatally; nothing below is valid then.
        if (HasFatalFailure())
            return;
        normalH = std::make_unique<TTable<double>>(Net.BranchAuxDepression);
        // Solved here, so the fire window starts from normal flows and normalQ holds those flows.
        ASSERT_TRUE(CalcAir(nullptr, Net));
        normalQ = std::make_unique<TTable<double>>(Net.BranchQ);
    }

    // F3 with the window driven by drive while it is shown.
    void F3(std::function<void()> drive)
    {
        // Registered before the trigger, since the action shows the fire window and drive must run
        // while it is up.
        WhenModal(std::move(drive));
        w->Action(QStringLiteral("TaskFire"))->trigger();
    }
    // Clears the field, then types key by key, so the field's own filter acts on every character.
    void Type(const QString &text)
    {
        // frmPojar is null outside a shown window; Type is only used inside F3 drives.
        frmPojar->EdInr->clear();
        QTest::keyClicks(frmPojar->EdInr, text);
    }

    std::unique_ptr<TTable<double>> normalH, normalQ;
};

} // namespace

// The window opens on the fire-branch page with the other pages and printing disabled. The number
// field keeps only the characters its filter accepts, e.g. "12a" becomes "12", and an unknown
// number is refused with a message.
TEST_F(FireWindow, OpensOnTheFireBranchAndFiltersTheNumber)
{
    bool checked = false;
    F3([&] {
        ASSERT_NE(frmPojar, nullptr);
        EXPECT_EQ(frmPojar->windowTitle(), QStringLiteral("Моделирование пожара"));
        EXPECT_EQ(frmPojar->PageControl1->currentIndex(), fpFireBranch);
        EXPECT_EQ(frmPojar->PageControl1->tabText(fpFireBranch), QStringLiteral("Пожарная ветвь"));
        EXPECT_TRUE(frmPojar->EdInr->text().isEmpty());
        for (const int p : {fpEmergencyAir, fpZone1, fpReversals})
            EXPECT_FALSE(frmPojar->PageControl1->isTabEnabled(p)) << p;
        EXPECT_FALSE(frmPojar->bbtPrint->isEnabled());
        Type(QStringLiteral("12a"));
        EXPECT_EQ(frmPojar->EdInr->text(), QStringLiteral("12"));
        Type(QStringLiteral("5001"));
        EXPECT_EQ(frmPojar->EdInr->text(), QStringLiteral("501"));
        Type(QStringLiteral("999"));
        // 999 is not in the sample mine, so "На схему" only shows the message and the window
        // stays.
        QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
        ASSERT_FALSE(prompt.Asked.empty());
        EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral(" Ветвь 999 отсутсвует в сети выработок"));
        EXPECT_TRUE(frmPojar->isVisible());
        checked = true;
    });
    // Proves drive ran: if the window never showed, the lambda's checks would silently not run.
    EXPECT_TRUE(checked);
    // Cancel frees the window.
    EXPECT_EQ(frmPojar, nullptr);
    // Closing without computing must leave the normal flows.
    EXPECT_EQ(Net.BranchQ, *normalQ);
}

// "На схему" hides the window and paints branch 8 as the fire and the first zone as smoke. It
// scrolls the scheme so the zone fits, and keeps the window for F2 to release.
TEST_F(FireWindow, OnTheSchemeThenAirDistributionRestoresTheNetwork)
{
    F3([&] {
        Type(QStringLiteral("8"));
        EXPECT_EQ(frmPojar->lbName->text(), QStringLiteral("Главный квершлаг"));
        QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
    });
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_FALSE(frmPojar->isVisible());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
    const auto &colors = w->Document().BranchColors;
    const TSchemeColors &palette = w->Options().Colors;
    // The fire branch gets the fire colour; every other branch of the first zone gets the smoke
    // colour.
    EXPECT_EQ(colors[8], palette[sciFire]);
    for (const int b : frmPojar->Zone1())
        if (b != 8)
            EXPECT_EQ(colors[b], palette[sciSmoke]) << b;
    const TRect zone = frmPojar->ZoneRect();
    EXPECT_EQ(zone, frmPojar->Model().ZoneBounds());
    const TRect view = w->VisibleSchemeRect();
    // The visible scheme must contain the whole zone rectangle.
    EXPECT_TRUE(view.Left <= zone.Left && view.Top <= zone.Top && view.Right >= zone.Right && view.Bottom >= zone.Bottom);

    // A save while the fire is shown writes the network's own flows, not
    // the emergency ones the tables hold.
    const QString saved = folder.filePath(QStringLiteral("fire.mine"));
    // This fire moves no air; the emergency set is made to differ.
    const int changed = 8;
    // EmergencyQ is the model's emergency set; PutEmergency copies it into the tables, so the
    // tables show a flow differing from normalQ.
    frmPojar->Model().EmergencyQ[changed] += 1;
    frmPojar->Model().PutEmergency();
    ASSERT_NE(Net.BranchQ[changed], (*normalQ)[changed]);
    const double shown = Net.BranchQ[changed];
    // Writing must not disturb what the tables show, yet the file must hold the normal value.
    ASSERT_TRUE(w->Storage().Write(saved));
    EXPECT_EQ(Net.BranchQ[changed], shown);
    {
        auto read = std::make_unique<TNetworkTables>();
        // The tables are cleared before reading, so the checked flow can only come from the file.
        ClearAllItems(*read);
        TSchemeDocument doc;
        ReadMineFile(saved, *read, doc);
        // Read back within 1e-4, allowing for the file's precision.
        EXPECT_NEAR(read->BranchQ[changed], (*normalQ)[changed], 1e-4);
    }

    // F2 asks first; OK frees the window and gives back the network's values.
    prompt.Asked.clear();
    // OK answers F2's question about returning to normal air distribution.
    prompt.Answer(idOk);
    // An empty drive, in case the action shows a window of its own.
    WhenModal([] {});
    w->Action(QStringLiteral("TaskAirDistribution"))->trigger();
    ASSERT_FALSE(prompt.Asked.empty());
    EXPECT_TRUE(prompt.Asked.front().Text.startsWith(QStringLiteral("Для расчета нормального воздухораспределения")));
    EXPECT_EQ(frmPojar, nullptr);
    // F2 must put back every depression and flow bit for bit, over all TableSize entries.
    EXPECT_EQ(std::memcmp(Net.BranchAuxDepression.data(), normalH->data(), sizeof(double) * TableSize), 0);
    EXPECT_EQ(std::memcmp(Net.BranchQ.data(), normalQ->data(), sizeof(double) * TableSize), 0);
    EXPECT_FALSE(w->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
}

// A fire in branch 1 warns of a reversal after 4 minutes and lands on the second zone page.
// Reopening keeps the computed fire, and Cancel after typing another number restores the computed
// branch.
TEST_F(FireWindow, SkipShaftShowsZoneTwoAndCancelKeepsTheLastBranch)
{
    F3([&] {
        Type(QStringLiteral("1"));
        QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
    });
    ASSERT_NE(frmPojar, nullptr);
    ASSERT_FALSE(prompt.Asked.empty());
    // The warning's text is matched exactly as the program writes it.
    EXPECT_TRUE(prompt.Asked.back().Text.contains(QStringLiteral("возможно через4 мин.")));
    EXPECT_EQ(frmPojar->ActivePage(), fpZone2);
    EXPECT_TRUE(frmPojar->lbUpst->text().startsWith(QStringLiteral("Возможно через 4 мин.")));

    // Shown again on its zone page, "На схему" does not compute again (no second warning).
    const std::size_t asked = prompt.Asked.size();
    F3([&] {
        EXPECT_EQ(frmPojar->PageControl1->currentIndex(), fpZone2);
        // Printing is enabled on this page exactly when a zone-report hook is installed.
        EXPECT_TRUE(frmPojar->bbtPrint->isEnabled() == bool(FireWindowHooks.PrintZoneReport));
        const QTableWidget *grid = frmPojar->Grids[fpZone2];
        // Two header rows above one row per working of the second zone; the first header cell is
        // "ВЕТВЬ".
        EXPECT_EQ(grid->rowCount(), int(frmPojar->Zone2().size()) + 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("ВЕТВЬ"));
        QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
    });
    // No new question means "На схему" reused the computed fire instead of computing again.
    EXPECT_EQ(prompt.Asked.size(), asked);
    ASSERT_NE(frmPojar, nullptr);

    // Cancel after choosing another branch puts the computed one back and frees the window.
    F3([&] {
        frmPojar->SetActivePage(fpFireBranch);
        // 35 is typed but never computed, so Cancel must return the field to the computed branch
        // 1.
        Type(QStringLiteral("35"));
        QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
        EXPECT_EQ(frmPojar->EdInr->text(), QStringLiteral("1"));
    });
    EXPECT_EQ(frmPojar, nullptr);
    // Cancel releases the fire, giving back the normal flows and the title.
    EXPECT_EQ(Net.BranchQ, *normalQ);
    EXPECT_FALSE(w->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
}

// "Печать..." previews the list of the page shown; without the template the
// file is named in a message and nothing is shown.
TEST_F(FireWindow, PrintPreviewsTheListOfThePageShown)
{
    // Captures previews instead of showing them, and counts them in Shown.
    TfrEngineScope engine;
    TPreviewCapture preview;
    F3([&] {
        Type(QStringLiteral("8"));
        frmPojar->PageControl1->setCurrentIndex(fpZone1);
        ASSERT_EQ(frmPojar->ActivePage(), fpZone1);
        ASSERT_TRUE(frmPojar->bbtPrint->isEnabled());
        // A folder without the template: printing must name the missing zona_frm.frf in one
        // message and show nothing.
        w->Options().ReportsLocation = folder.path();
        prompt.Asked.clear();
        QTest::mouseClick(frmPojar->bbtPrint, Qt::LeftButton);
        EXPECT_EQ(preview.Shown, 0);
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_TRUE(prompt.Asked.back().Text.contains(QStringLiteral("zona_frm.frf")));

        // The report folder of the source tree, where the template is found.
        w->Options().ReportsLocation = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
        QTest::mouseClick(frmPojar->bbtPrint, Qt::LeftButton);
        EXPECT_EQ(preview.Shown, 1);
        ASSERT_GE(preview.Texts.size(), 2);
        // The second text of the preview is the page caption followed by the fire branch's name.
        EXPECT_EQ(preview.Texts[1], FirePageCaption(fpZone1) + QStringLiteral(". Пожар в ветви: Главный квершлаг"));
        for (const int b : frmPojar->Model().Items())
            EXPECT_TRUE(preview.Texts.contains(GetBranchName(Net, b))) << b;
        frmPojar->reject();
    });
}

// A fire in branch 35 reverses nothing, so the reversal page shows only its label. Accepting keeps
// the window alive until a new document frees it.
TEST_F(FireWindow, SteadyBranchReversalPageAndNewDocument)
{
    F3([&] {
        Type(QStringLiteral("35"));
        // The descending fire pushes against the air it does not reverse: the
        // depression cell is the drop across the working, |R·Q·|Q| − H|.
        frmPojar->PageControl1->setCurrentIndex(fpEmergencyAir);
        const QTableWidget *air = frmPojar->Grids[fpEmergencyAir];
        int row = -1;
        // Rows 0 and 1 are headers; the working's row is found by its "35. " prefix.
        for (int r = 2; r < air->rowCount() && row < 0; ++r)
            if (air->item(r, 0) && air->item(r, 0)->text().startsWith(QStringLiteral("35. ")))
                row = r;
        ASSERT_GE(row, 0);
        // Column 6 is the depression cell, printed with one decimal and a comma.
        EXPECT_EQ(air->item(row, 6)->text(), QStringLiteral("26,9"));
        frmPojar->PageControl1->setCurrentIndex(fpReversals);
        EXPECT_EQ(frmPojar->PageControl1->currentIndex(), fpReversals);
        EXPECT_EQ(frmPojar->PageLabels[fpReversals]->text(), QStringLiteral("Сохраняется устойчивое проветривание"));
        // The grid is hidden under the label, and with no list printing is off.
        EXPECT_FALSE(frmPojar->Grids[fpReversals]->isVisibleTo(frmPojar->Pages[fpReversals]));
        EXPECT_FALSE(frmPojar->bbtPrint->isEnabled());
        frmPojar->accept();
    });
    ASSERT_NE(frmPojar, nullptr);
    // A new document must free a window that accept left alive.
    w->Document().MakeNewDocument();
    EXPECT_EQ(frmPojar, nullptr);
}

// Scans the sample branches until the window reports ascending ventilation. Turning the thermal
// depression off hides the second zone page and disables the fire-load choice.
TEST_F(FireWindow, AscendingBranchWithoutThermalDepressionHidesZoneTwo)
{
    F3([&] {
        int ascending = 0;
        // Each number typed updates the labels at once; the scan stops at the first ascending
        // branch.
        for (int b = 1; b <= MaxBranchNo(Net) && !ascending; ++b) {
            Type(QString::number(b));
            if (frmPojar->lbVentType->text() == QStringLiteral("Восходящее проветривание"))
                ascending = b;
        }
        ASSERT_NE(ascending, 0);
        EXPECT_TRUE(frmPojar->rgHt->isEnabled());
        EXPECT_TRUE(frmPojar->PageControl1->isTabVisible(fpZone2));
        frmPojar->rbThermalOff->click();
        EXPECT_FALSE(frmPojar->PageControl1->isTabVisible(fpZone2));
        EXPECT_FALSE(frmPojar->ChkPNagr->isEnabled());
    });
}

// Mirroring branch 1 swaps its drawing, keeping each temperature at its node. The temperature
// label, the fire-load series' last points and the emergency label must match the unmirrored ones.
TEST_F(FireWindow, SkipShaftDrawnAgainstItsAirBurnsTheSameAir)
{
    // The first page, the fire-load window's series and the emergency page
    // of a fire in the skip shaft, then the same with the shaft drawn the
    // other way (its temperatures kept at their nodes).
    struct TSeen
    {
        QString Temperature, EmergencyLabel;
        double Without = 0, With = 0;
    };
    // Each call opens the fire window on branch 1, opens the fire-load window from it, records the
    // values and closes both.
    const auto look = [&] {
        TSeen seen;
        F3([&] {
            Type(QStringLiteral("1"));
            seen.Temperature = frmPojar->lbTemp->text();
            // Ticks the fire-load choice so the BtNagruz button opens the fire-load window.
            frmPojar->ChkPNagr->click();
            // Not WhenModal: its clean-up would close the fire window too.
            QTimer::singleShot(0, [&] {
                auto *form = qobject_cast<TfrmPNagr *>(QApplication::activeModalWidget());
                ASSERT_NE(form, nullptr);
                form->PageControl->setCurrentIndex(1);
                ASSERT_GT(form->SeriesWithout->count(), 0);
                ASSERT_GT(form->SeriesWith->count(), 0);
                // The last point of each series is its final value.
                seen.Without = form->SeriesWithout->at(form->SeriesWithout->count() - 1).y();
                seen.With = form->SeriesWith->at(form->SeriesWith->count() - 1).y();
                form->reject();
            });
            QTest::mouseClick(frmPojar->BtNagruz, Qt::LeftButton);
            frmPojar->PageControl1->setCurrentIndex(fpEmergencyAir);
            seen.EmergencyLabel = frmPojar->PageLabels[fpEmergencyAir]->text();
        });
        return seen;
    };
    // Differing temperatures make a mirroring that mixed up the ends visible in the label and the
    // series.
    ASSERT_NE(Net.BranchStartTemp[1], Net.BranchEndTemp[1]);
    ASSERT_GT(Net.BranchQ[1], 0);
    const TSeen drawn = look();
    EXPECT_FALSE(drawn.EmergencyLabel.isEmpty());
    MirrorBranches(Net, {1});
    const TSeen mirrored = look();
    EXPECT_EQ(mirrored.Temperature, drawn.Temperature);
    // The tolerance is relative: a millionth of the unmirrored value.
    EXPECT_NEAR(mirrored.Without, drawn.Without, 1e-6 * drawn.Without);
    EXPECT_NEAR(mirrored.With, drawn.With, 1e-6 * drawn.With);
    EXPECT_EQ(mirrored.EmergencyLabel, drawn.EmergencyLabel);
}

// Branch 4 of the sample mine holds the main fan, so the emergency page carries the generic
// heading rather than a fire depression.
TEST_F(FireWindow, MainFanChannelNamesNoThermalDepression)
{
    // The channel holds the main fan: its pressure is no fire's depression.
    ASSERT_EQ(Net.BranchName[4], QStringLiteral("Канал главного вентилятора"));
    bool checked = false;
    F3([&] {
        Type(QStringLiteral("4"));
        frmPojar->PageControl1->setCurrentIndex(fpEmergencyAir);
        ASSERT_EQ(frmPojar->PageControl1->currentIndex(), fpEmergencyAir);
        EXPECT_EQ(frmPojar->PageLabels[fpEmergencyAir]->text(),
                  QStringLiteral("Возможное аварийное воздухораспределение"));
        checked = true;
    });
    // Guards against the drive never running.
    EXPECT_TRUE(checked);
}

// The scheme's fire tool computes the fire at a branch through the hook, without showing the
// window or giving it a parent, and still paints the fire branch.
TEST_F(FireWindow, FireToolComputesWithoutShowingTheWindow)
{
    // The hook must be installed by the main window before it can be called.
    ASSERT_TRUE(FireToolClick);
    EXPECT_TRUE(FireToolClick(8));
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_EQ(frmPojar->parent(), nullptr);
    EXPECT_FALSE(frmPojar->isVisible());
    EXPECT_EQ(frmPojar->FireBranch(), 8);
    EXPECT_EQ(w->Document().BranchColors[8], w->Options().Colors[sciFire]);
}

TEST_F(FireWindow, RefusedComputationKeepsTheFirstPage)
{
    F3([&] {
        Type(QStringLiteral("8"));
        // Set after typing, so the values are missing only when the computation asks for them.
        Net.BranchArea[8] = 0.05;
        Net.BranchAngle[8] = AngleNotGiven;
        frmPojar->PageControl1->setCurrentIndex(fpEmergencyAir);
        // A refused computation keeps the first page instead of switching.
        EXPECT_EQ(frmPojar->PageControl1->currentIndex(), fpFireBranch);
        ASSERT_FALSE(prompt.Asked.empty());
        // The message lists both missing items; the text is compared exactly, double space
        // included.
        EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Недостаточно информации для решения задачи. Задайте  "
                                                           "площадь сечения, угол наклона в пожарной ветви."));
    });
}

// −45 at the start of branch 8 counts as not given, while 12 at its end does. Mirrored, the air
// enters at the other drawn end, so the message asks for the end temperature.
TEST_F(FireWindow, RefusedWithoutTheTemperatureOfTheAirEnteringTheWorking)
{
    // The main crosscut with −45 °C (not given) where its air enters, drawn
    // with its air and then against it: the message names that end.
    ASSERT_GT(Net.BranchQ[8], 0);
    Net.BranchStartTemp[8] = -45;
    Net.BranchEndTemp[8] = 12;
    const struct
    {
        bool Mirrored;
        QString Item;
    } cases[] = {{false, QStringLiteral(" температуру начала")}, {true, QStringLiteral(" температуру конца")}};
    for (const auto &c : cases) {
        // Mirroring persists into the later case; the first case runs on the drawing as loaded.
        if (c.Mirrored)
            MirrorBranches(Net, {8});
        prompt.Asked.clear();
        bool checked = false;
        F3([&] {
            Type(QStringLiteral("8"));
            // With no entering temperature the label shows nothing but blanks.
            EXPECT_TRUE(frmPojar->lbTemp->text().trimmed().isEmpty()) << frmPojar->lbTemp->text().toStdString();
            frmPojar->PageControl1->setCurrentIndex(fpEmergencyAir);
            EXPECT_EQ(frmPojar->PageControl1->currentIndex(), fpFireBranch);
            ASSERT_EQ(prompt.Asked.size(), 1u);
            EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Недостаточно информации для решения задачи. Задайте ")
                                                + c.Item + QStringLiteral(" в пожарной ветви."));
            checked = true;
        });
        EXPECT_TRUE(checked) << c.Mirrored;
    }
}

// Each case opens the fire-load window on its chart page and compares its series with a 140 m
// vertical shaft's.
TEST(FireLoadWindow, SeriesOfShaftsByTheirAltitudes)
{
    // 140 m long: a drop of 140.3 m is a vertical shaft; one of 141 m, with
    // no angle stored, gives no slope and so no series.
    TScriptedPrompt prompt;
    // FireLoadRec is shared by every window, so it is reset before each test that reads it.
    SetFireLoadDefaults(FireLoadRec);
    // Nor is there one without the temperature of the air entering the
    // shaft: −40 °C or below means it was not given.
    const struct {
        double Bottom, Temperature;
        // Only 0 and non-zero matter: non-zero means the full vertical-shaft series.
        int Expected; // series length: that of a vertical shaft, or none
    } cases[] = {{-140.3, 20, 1}, {-141, 20, 0}, {-140.3, TempNotGiven, 0}, {-140.3, -45, 0}};
    for (const auto &c : cases) {
        TfrmPNagr form(nullptr, {90, 140, 10, 8, 0, c.Bottom, AngleNotGiven, c.Temperature});
        form.PageControl->setCurrentIndex(1);
        TFireSeries vertical;
        FireDepression(vertical, 140, 8, 90, 10, 20);
        if (c.Expected == 0) {
            EXPECT_EQ(form.SeriesWithout->count(), 0) << c.Bottom;
            EXPECT_EQ(form.SeriesWith->count(), 0) << c.Bottom;
            continue;
        }
        ASSERT_EQ(form.SeriesWithout->count(), vertical.Count()) << c.Bottom;
        // The last point of the window's series equals the reference exactly.
        EXPECT_DOUBLE_EQ(form.SeriesWithout->at(vertical.Count() - 1).y(), vertical.Last()) << c.Bottom;
        EXPECT_GT(form.SeriesWith->count(), 0) << c.Bottom;
    }
}

// Variant choices enable and disable groups. Unticking cables disables its group but keeps the
// counts. No writes nothing; Yes writes a file of FireLoadRecSize bytes that reads back equal. A
// failed write keeps the window open, and a short file blocks the window.
TEST(FireLoadWindow, EnablingAndSaving)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    // The folder ends with a slash because the file name is appended directly.
    FireLoadFolder = dir.path() + u'/';
    const QString file = FireLoadFolder + FireLoadFileName;
    SetFireLoadDefaults(FireLoadRec);
    FireLoadRec.Cables = 1;
    FireLoadRec.CableCounts = {1, 2, 3, 4, 5};
    {
        TfrmPNagr form(nullptr, {90, 200, 10, 8, -100, -120, AngleNotGiven, 20});
        form.rbVariant[2]->click();
        EXPECT_FALSE(form.gbBelt->isEnabled());
        EXPECT_FALSE(form.cbFrames->isEnabled());
        form.rbVariant[3]->click();
        EXPECT_FALSE(form.gbBelt->isEnabled());
        EXPECT_TRUE(form.cbFrames->isEnabled());
        EXPECT_TRUE(form.gbCables->isEnabled());
        form.chkCables->click();
        EXPECT_FALSE(form.gbCables->isEnabled());
        // Disabling the group leaves the cable counts in the record.
        EXPECT_EQ(FireLoadRec.CableCounts, (std::array<std::int32_t, CableTypeCount>{1, 2, 3, 4, 5}));

        // The chart page compares the two series.
        form.PageControl->setCurrentIndex(1);
        EXPECT_GT(form.SeriesWithout->count(), 0);
        EXPECT_EQ(form.Table->item(0, 0)->text(), QStringLiteral("  1"));

        // No: nothing written.
        prompt.Answer(idNo);
        form.btnOk->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The window closes accepted even though nothing was saved.
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        TfrmPNagr form(nullptr, {});
        prompt.Answer(idYes);
        form.btnOk->click();
        EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Сохранить изменения\nв пожарной нагрузке?"));
    }
    // The record is written whole, at the size of one record.
    EXPECT_EQ(QFile(file).size(), FireLoadRecSize);
    TFireLoadRec read;
    LoadFireLoad(FireLoadFolder, read);
    EXPECT_EQ(read, FireLoadRec);
    // Records are compared whole, and the variant chosen in the first window is among the values
    // saved.
    EXPECT_EQ(read.Variant, flSupport);

    // A write that fails is shown and the window stays open.
    FireLoadFolder = dir.path() + QStringLiteral("/нет такой папки/");
    {
        TfrmPNagr form(nullptr, {});
        prompt.Answer(idYes);
        form.btnOk->click();
        // The failed write is shown and the window is not accepted.
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_TRUE(prompt.Asked.back().Text.contains(FireLoadFileName));
    }
    // The folder is restored so the short-file check reads the real file.
    FireLoadFolder = dir.path() + u'/';

    // A short file: its name in a message and no window.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    // A three-byte file is too short for a record, so no window is shown and the file is named.
    EXPECT_FALSE(ShowFireLoadForm(nullptr, 90, 100, 1, 1, 0, 0, 0, 20));
    EXPECT_TRUE(prompt.Asked.back().Text.contains(FireLoadFileName));
}

// The reversal warning is the program's message box with OK and "Справка";
// "Справка" opens the warning's help page as every help request does, and
// the box stays until OK.
TEST_F(FireWindow, ReversalWarningHelpOpensItsTopicAndLeavesTheWarning)
{
    // An empty page file is enough, since the opener below only records the path.
    QTemporaryDir help;
    QFile page(help.filePath(QStringLiteral("90.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    SetHelpFolder(help.path());
    const QString topicPage = HelpPageFile(90);
    QStringList opened;
    // Records each opened target instead of launching a viewer.
    SetDocumentOpener([&](const QString &target) {
        opened << target;
        return true;
    });
    TQtPrompt boxes;
    // Real message boxes for this test; the scripted prompt returned here is put back afterwards.
    TPrompt *scripted = SetPrompt(&boxes);

    QStringList buttons;
    bool stayedOpen = false;
    F3([&] {
        Type(QStringLiteral("1"));
        // Queued before clicking "На схему", the timer runs inside the warning box's loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAbstractButton *helpButton = nullptr, *ok = nullptr;
            for (QAbstractButton *b : box->buttons()) {
                buttons << b->text();
                (b->text() == QStringLiteral("Справка") ? helpButton : ok) = b;
            }
            if (helpButton) {
                QTest::mouseClick(helpButton, Qt::LeftButton);
                // Lets the help request finish before checking that the box is still the active
                // modal widget.
                QApplication::processEvents();
                stayedOpen = box->isVisible() && QApplication::activeModalWidget() == box;
            }
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->done(0);
        });
        QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
    });
    // Restored in reverse order of setting, so later tests use the scripted prompt and no help
    // folder.
    SetPrompt(scripted);
    SetDocumentOpener({});
    SetHelpFolder({});

    // Sorted, so the button order of the box does not matter.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Справка")}));
    EXPECT_EQ(opened, QStringList{topicPage});
    EXPECT_TRUE(stayedOpen);
    // Closed with OK, the window went on to the scheme.
    ASSERT_NE(frmPojar, nullptr);
    // After OK the computation continued to the second zone page, as with the scripted prompt.
    EXPECT_EQ(frmPojar->ActivePage(), fpZone2);
}
