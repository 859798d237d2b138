// The boost search window and the fixed-value study window, alone on a small
// network and from the main window on the sample mine.
#include "../four_branches.h"
#include "modal.h"
#include "calc/solver.h"
#include "calc/ui/air_commands.h"
#include "calc/ui/frm_depres.h"
#include "calc/ui/frm_edit_fan.h"
#include "calc/ui/frm_print_fan.h"
#include "calc/ui/frm_fixir.h"
#include "calc/ui/frm_q_accelerate.h"
#include "calc/ui/frm_reports1.h"
#include "calc/ui/frm_zakor.h"
#include "calc/ui/node_commands.h"
#include "headless_report.h"
#include "pdf_printer.h"
#include "platform/canvas.h"
#include "platform/prompt.h"
#include "report/engine.h"
#include "report/template_file.h"
#include "report/text_object.h"
#include "report/ui/report_chooser.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/vent_boost_hook.h"
#include "shell/scheme_storage.h"
#include "shell/ui/frm_main.h"

#include <QtCharts/QLineSeries>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <tuple>

namespace {

bool SameBytes(const TTable<double> &a, const TTable<double> &b)
{
    // Compares the two tables bit for bit, with no tolerance, so any different value written into
    // the network's tables is caught, even one that rounds to the same text.
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

// Each test starts from the four-branch network, already solved, with the boost window installed.
// The window hooks are globals, so TearDown empties them and clears the network; otherwise a hook
// holding a finished test's captures would outlive it.
class StudyWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The air is solved before the boost hook is installed, so every window below opens on
        // known flows; branch 2 carries 34,30 м3/с.
        MakeFourBranches(Net);
        ASSERT_TRUE(CalcAir(nullptr));
        InstallVentBoost();
    }
    void TearDown() override
    {
        ShowVentBoost = nullptr;
        VentBoostHooks = {};
        BranchDialogHooks.Boost = nullptr;
        // Only StudyWindows resets the calculation error hooks; FixirWindow inherits this cleanup.
        CalcErrorHooks = {};
        ClearAllItems(Net);
    }
    TScriptedPrompt prompt;
};

// Both tables are copied first; after the search and the close, SameBytes must find them
// unchanged, so every trial has to run outside the network's own tables.
TEST_F(StudyWindows, BoostSearchShowsTheTwoPlacesAndKeepsTheNetwork)
{
    const TTable<double> r = Net.BranchR, q = Net.BranchQ;
    QString caption;
    // The hook stands in for the branch dialog: it records the caption it would show and returns
    // the branch number it was given.
    VentBoostHooks.EditBranch = [&](QWidget *, int b, const QString &c) {
        caption = c;
        return b;
    };
    const bool opened = RunWith<TfrmQAccelerate>([] { ShowVentBoost(2); }, [&](TfrmQAccelerate &f) {
        EXPECT_EQ(f.windowTitle(), "Усиление проветривания");
        EXPECT_EQ(f.lblBrNo->text(), "2");
        EXPECT_EQ(f.lblOldQ->text(), "34,30 м3/с");
        EXPECT_EQ(f.btnStop->text(), "Усилить");
        EXPECT_TRUE(f.spbtnBranchProperty->isEnabled());
        EXPECT_TRUE(f.spbtnPickBranchFromList->isEnabled());  // the object search picks from the list

        // A click runs the whole search before it returns. The best place is branch 3: 45,90 −
        // 34,30 = +11,60 м3/с, and 11,60 / 34,30 ≈ 33,8%. The second place is branch 2 itself:
        // 10,26 м3/с, a change of −24,03 м3/с, or −70,1%. Here 34,30 − 10,26 would give 24,04, but
        // the labels are worked from unrounded flows.
        QTest::mouseClick(f.btnStop, Qt::LeftButton);
        EXPECT_FALSE(f.Running());
        EXPECT_EQ(f.btnStop->text(), "Усилить");
        EXPECT_TRUE(f.btnClose->isEnabled());
        EXPECT_EQ(f.lblBestBrNo1->text(), "3");
        EXPECT_EQ(f.lblQAccelerated1->text(), "45,90  м3/с (+11,60 м3/с = +33,8%)");
        EXPECT_EQ(f.lblBestBrNo2->text(), "2");
        EXPECT_EQ(f.lblQAccelerated2->text(), "10,26  м3/с (-24,03 м3/с = -70,1%)");
        // All four branches were tried, so the progress bar stands at its maximum.
        EXPECT_EQ(f.lblBrProcessed->text(), "4");
        EXPECT_EQ(f.prbCurrBranch->value(), f.prbCurrBranch->maximum());

        QTest::mouseClick(f.spbtnBranchProperty, Qt::LeftButton);
        EXPECT_EQ(caption, "Ветвь 2");
        QTest::mouseClick(f.btnClose, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_TRUE(SameBytes(Net.BranchR, r));
    EXPECT_TRUE(SameBytes(Net.BranchQ, q));
}

TEST_F(StudyWindows, TheBranchDialogOpensTheBoostForItsBranch)
{
    // Opens the branch dialog on branch 3 with the last argument false; its boost button must open
    // the window for branch 3, which carries the same 34,30 м3/с as branch 2.
    TfrmBranch dialog;
    dialog.Fill(QStringLiteral("Ветвь 3"), 3, false);
    ASSERT_TRUE(dialog.btnQAccelerate->isEnabled());
    const bool opened = RunWith<TfrmQAccelerate>([&] { dialog.btnQAccelerate->click(); }, [](TfrmQAccelerate &f) {
        EXPECT_EQ(f.lblBrNo->text(), "3");
        EXPECT_EQ(f.lblOldQ->text(), "34,30 м3/с");
        // Its own "Свойства ветви" opens the branch dialog again.
        EXPECT_TRUE(f.spbtnBranchProperty->isEnabled());
    });
    EXPECT_TRUE(opened);
}

TEST_F(StudyWindows, StopEndsTheSearchBetweenTwoTrials)
{
    const TTable<double> r = Net.BranchR, q = Net.BranchQ;
    // The window is built directly on the network for branch 2, without the installed hook, so the
    // test can drive it itself.
    TfrmQAccelerate f(nullptr, Net, 2);
    f.show();
    // Received where the search lets events run, after the first trial.
    QTimer::singleShot(0, &f, [&] {
        EXPECT_EQ(f.btnStop->text(), "Стоп");
        EXPECT_FALSE(f.btnClose->isEnabled());
        EXPECT_FALSE(f.spbtnPickBranchFromScheme->isEnabled());
        f.btnStop->click();
    });
    // This click starts the search and returns only after it stops. One trial was counted, and the
    // tables are still the same bytes.
    f.btnStop->click();
    EXPECT_TRUE(f.State().Stopped);
    EXPECT_EQ(f.State().Tried, 1);
    EXPECT_EQ(f.lblBrProcessed->text(), "1");
    EXPECT_EQ(f.btnStop->text(), "Усилить");
    EXPECT_TRUE(f.btnClose->isEnabled());
    EXPECT_TRUE(SameBytes(Net.BranchR, r));
    EXPECT_TRUE(SameBytes(Net.BranchQ, q));
}

TEST_F(StudyWindows, AnUnsolvableNetworkIsToldOnceAndNotSearched)
{
    // With this auxiliary depression set to zero, the window reports that the network has no
    // draught source. It says so once, tries no branch and fills no place.
    Net.BranchAuxDepression[4] = 0;
    TfrmQAccelerate f(nullptr, Net, 2);
    f.btnStop->click();
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, "Расчет невозможен. В сети отсутствует источник тяги.");
    EXPECT_EQ(f.State().Tried, 0);
    EXPECT_TRUE(f.lblBestBrNo1->text().isEmpty());
    EXPECT_EQ(f.btnStop->text(), "Усилить");
}

// Adds to StudyWindows a way to run the fixed flow and depression study on the network's own
// resistance, required flow and fixed depression tables, and to type into its grid.
class FixirWindow : public StudyWindows
{
protected:
    // The study on the network's own tables, acting in its window.
    bool Run(const std::function<void(TfrmFixir &)> &act, bool *opened = nullptr)
    {
        // result is what the study returns once its window closes. It is true in the test that
        // saves on closing and false in the tests that cancel, close with No or are refused. shown
        // tells whether the window appeared at all.
        bool result = false;
        const bool shown = RunWith<TfrmFixir>(
            [&] { result = RunFixedQHResistance(nullptr, Net.BranchR, Net.BranchRequiredFlow, Net.BranchFixedDepression); },
            act);
        if (opened)
            *opened = shown;
        return result;
    }
    static QString Cell(TfrmFixir &f, int row, int column) { return f.SGTabFixir->item(row, column)->text(); }
    // Types text into a cell as the user does and leaves it with Enter, or
    // by moving to the cell `next` when given.
    static void Type(TfrmFixir &f, int row, int column, const QString &text, QPoint next = {-1, -1})
    {
        // Cell editing needs an active window, so the test waits for activation before it opens
        // the editor.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.SGTabFixir->setCurrentCell(row, column);
        f.SGTabFixir->editItem(f.SGTabFixir->item(row, column));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Ctrl+A selects the cell's old text, so the typed text replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        // The position is given as column x, row y. Moving the current cell commits the editor as
        // a user's click elsewhere would, and that is where the range check fires.
        if (next.x() >= 0) {
            f.SGTabFixir->setCurrentCell(next.y(), next.x());
        } else {
            QTest::keyClick(editor, Qt::Key_Return);
            // The editor hands its text over once events run.
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(FixirWindow, ComputesARequiredFlowAndSavesOnClosing)
{
    // With a zero resistance and no data, branch 3 shows in grid row 2 as red 0,00000. It is
    // counted as having no information, and no branch is listed as negative.
    Net.BranchR[3] = 0;
    const bool saved = Run([&](TfrmFixir &f) {
        EXPECT_EQ(f.windowTitle(), "Расчет сопротивлений по фиксированным значениям расхода и депресии");
        EXPECT_EQ(f.lblMessage->text(), "Список всех ветвей сети");
        EXPECT_EQ(f.SGTabFixir->rowCount(), 4);
        EXPECT_EQ(f.SGTabFixir->horizontalHeaderItem(fcHf)->text(), "Hф,мм вод ст.,");
        EXPECT_EQ(Cell(f, 2, fcR), "0,00000");
        // Without data the zero resistance is red.
        EXPECT_EQ(f.SGTabFixir->item(2, fcR)->background().color(), QColor(Qt::red));
        EXPECT_FALSE(f.mnuList[flNegative]->isEnabled());
        EXPECT_TRUE(f.mnuList[flNoInformation]->isEnabled());

        // Typing 30 into the required flow turns the cell green and formats it to two decimals.
        // The branch moves from the no-information list to the to-compute list.
        Type(f, 2, fcQf, "30");
        EXPECT_EQ(Cell(f, 2, fcQf), "30,00");
        EXPECT_EQ(f.SGTabFixir->item(2, fcQf)->background().color(), QColor(Qt::green));
        EXPECT_FALSE(f.mnuList[flNoInformation]->isEnabled());
        EXPECT_TRUE(f.mnuList[flToCompute]->isEnabled());

        // The first start computes R ≈ 0,0744 from Qf = 30, and the computed flow comes back near
        // 30 with no prompt. A second start finds every resistance already set and says so.
        f.mnuStart->trigger();
        EXPECT_TRUE(prompt.Asked.empty());
        EXPECT_TRUE(Cell(f, 2, fcR).startsWith("0,074"));
        EXPECT_TRUE(Cell(f, 2, fcQc).startsWith("30,0"));
        f.mnuStart->trigger();
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_TRUE(prompt.Asked[0].Text.startsWith("Все значения сопротивлений заданы!"));

        // The Yes answer is queued before closing, so the save question is answered at once; the
        // values then reach the network.
        prompt.Answer(idYes);
        f.mnuClose->trigger();
        EXPECT_EQ(prompt.Asked.back().Text, "Сохранить результаты редактирования?");
    });
    EXPECT_TRUE(saved);
    EXPECT_NEAR(Net.BranchR[3], 0.0744, 0.0001);
    EXPECT_EQ(Net.BranchRequiredFlow[3], 30);
}

TEST_F(FixirWindow, RejectedTextsAndClosingWithoutSavingChangeNothing)
{
    // Branch 3 already has a required flow, so the start below computes a resistance, and both
    // ways of leaving must still discard it.
    Net.BranchR[3] = 0;
    Net.BranchRequiredFlow[3] = 30;
    const TTable<double> r = Net.BranchR, qf = Net.BranchRequiredFlow, hf = Net.BranchFixedDepression;
    // The same edits are made twice: once closed with a No to saving, once cancelled. Neither
    // changes any of the three tables.
    for (const bool cancel : {false, true}) {
        const bool saved = Run([&](TfrmFixir &f) {
            prompt.Asked.clear();
            // −1 is outside the 0 to 800,00 range. It is refused with one message, the cell keeps
            // 0,00, and focus is pulled back to row 0, column Qf.
            Type(f, 0, fcQf, "-1", QPoint(fcHf, 1));
            ASSERT_EQ(prompt.Asked.size(), 1u);
            EXPECT_EQ(prompt.Asked[0].Text, "Число вне допустимого диапазона: \r от 0 до 800,00 !");
            EXPECT_EQ(Cell(f, 0, fcQf), "0,00");
            // The cell cannot be left with a wrong text in it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.SGTabFixir->currentRow() == 0; }));
            EXPECT_EQ(f.SGTabFixir->currentColumn(), fcQf);
            // An empty text left with Enter raises no second message.
            Type(f, 1, fcHf, "");
            EXPECT_EQ(prompt.Asked.size(), 1u);
            f.mnuStart->trigger();
            EXPECT_NE(Cell(f, 2, fcR), "0,00000");
            if (cancel) {
                f.mnuCancel->trigger();
            } else {
                prompt.Answer(idNo);
                f.mnuClose->trigger();
            }
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_FALSE(saved);
        EXPECT_TRUE(SameBytes(Net.BranchR, r));
        EXPECT_TRUE(SameBytes(Net.BranchRequiredFlow, qf));
        EXPECT_TRUE(SameBytes(Net.BranchFixedDepression, hf));
    }
}

TEST_F(FixirWindow, AZeroResistanceBranchWithoutDataIsListed)
{
    // Without a required flow, branch 3 has nothing to compute from. Start refuses and narrows the
    // grid to that one branch under the no-information heading.
    Net.BranchR[3] = 0;
    Run([&](TfrmFixir &f) {
        f.mnuStart->trigger();
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_EQ(prompt.Asked[0].Text, "Расчет НЕВОЗМОЖЕН!\rИмеются ветви без информации для расчета!...");
        EXPECT_EQ(f.lblMessage->text(), "Ветви БЕЗ ИНФОРМАЦИИ ДЛЯ РАСЧЕТОВ");
        EXPECT_EQ(f.SGTabFixir->rowCount(), 1);
        EXPECT_EQ(Cell(f, 0, fcNumber), "3");
    });
}

TEST_F(FixirWindow, ANetworkWithoutDraughtOpensNoWindow)
{
    // With this depression, the study refuses before any window: Run returns false, opened is
    // cleared, and one message tells of a topology error.
    Net.BranchAuxDepression[4] = 0.5;
    bool opened = true;
    EXPECT_FALSE(Run([](TfrmFixir &) {}, &opened));
    EXPECT_FALSE(opened);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith("В схема ОШИБКИ топологии или "));
}

TEST_F(StudyWindows, DepressiogramShowsTheRouteAndPrintsItsChart)
{
    // Every branch gets a length, so the route has none missing. Branch 2 is given type 7, the
    // kind the route is drawn through.
    for (int b = 1; b <= 4; ++b)
        Net.BranchLength[b] = 100;
    Net.BranchType[2] = 7;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("route.pdf"));
    TPdfPrinter printer;
    const bool opened = RunWith<TfrmDepres>([] { RunDepressiogram(nullptr); }, [&](TfrmDepres &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Депрессиограмма через %1 ( N 2)").arg(GetBranchName(Net, 2)));
        EXPECT_EQ(f.Pages->currentIndex(), TfrmDepres::dpTable);
        // The route through branch 2 fills three rows. Its own row, row 1, is yellow, and the last
        // row is marked as outgoing in blue.
        ASSERT_EQ(f.StringGrid1->rowCount(), 3);
        EXPECT_EQ(f.StringGrid1->item(1, 0)->text(), "2");
        EXPECT_EQ(f.StringGrid1->item(1, 0)->background().color(), QColor(Qt::yellow));
        EXPECT_EQ(f.StringGrid1->item(2, 9)->text(), "Исходящая");
        EXPECT_EQ(f.StringGrid1->item(2, 9)->foreground().color(), QColor(Qt::blue));
        EXPECT_EQ(f.WholeChart->Labels(), (QStringList{"1", "Лава", "Лава", "4"}));
        EXPECT_EQ(f.WholeChart->Series[1]->count(), 4);
        f.Pages->setCurrentIndex(TfrmDepres::dpWhole);
        printer.AnswerFile(pdf);
        // Printing the whole-route page asks for a PDF file name; the printer answers with the
        // temporary path given above.
        QTest::mouseClick(f.btnDepresPrint, Qt::LeftButton);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(printer.Captions, QStringList{QStringLiteral("Печать в файл PDF")});
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The page marker is counted only when followed by a newline, carriage return or space. That
    // leaves out "/Type /Pages", so a total of one means a single page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    EXPECT_TRUE(prompt.Asked.empty());

    // A branch that needs a length and has none: the window does not open.
    Net.BranchLength[1] = 0;
    EXPECT_FALSE(RunWith<TfrmDepres>([] { RunDepressiogram(nullptr); }, [](TfrmDepres &) {}));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith("Не задана длина 1 ветвей!!!"));
}

TEST_F(StudyWindows, DepressiogramShowsNothingOfTheLongwallBeforeOnASideWithoutARoute)
{
    // Longwall 5 (5→3) gets its air only through a development face (2→5).
    CreateNode(Net, 5);
    // Adds node 5, a longwall of type 7 from 5 to 3, and a branch of type 10 from 2 to 5. Air
    // reaches the new longwall only through that branch.
    for (const auto &[b, from, to, kind] : {std::tuple{5, 5, 3, 7}, std::tuple{6, 2, 5, 10}}) {
        CreateBranch(Net, b);
        Net.BranchStartNode[b] = static_cast<std::int16_t>(from);
        Net.BranchEndNode[b] = static_cast<std::int16_t>(to);
        Net.BranchR[b] = 0.05;
        Net.BranchType[b] = static_cast<std::uint8_t>(kind);
    }
    for (int b = 1; b <= 6; ++b)
        Net.BranchLength[b] = 100;
    Net.BranchType[2] = 7;
    const bool opened = RunWith<TfrmDepres>([] { RunDepressiogram(nullptr); }, [&](TfrmDepres &f) {
        ASSERT_EQ(f.StringGrid1->rowCount(), 3);
        ASSERT_EQ(f.FreshList->count(), 2);
        // The combo box lists the longwalls; one Down key moves from branch 2 to branch 5.
        f.ComboBox1->setFocus();
        QTest::keyClick(f.ComboBox1, Qt::Key_Down);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Депрессиограмма через %1 ( N 5)").arg(GetBranchName(Net, 5)));
        // The route for branch 5 has only its own row and branch 4. Its fresh-air side has no list
        // and an empty chart, and the outgoing chart starts at zero depression.
        ASSERT_EQ(f.StringGrid1->rowCount(), 2);
        EXPECT_EQ(f.StringGrid1->item(0, 0)->text(), "5");
        EXPECT_EQ(f.StringGrid1->item(0, 0)->background().color(), QColor(Qt::yellow));
        EXPECT_EQ(f.StringGrid1->item(1, 0)->text(), "4");
        EXPECT_EQ(f.FreshList->count(), 0);
        EXPECT_EQ(f.FreshChart->Series[0]->count(), 0);
        EXPECT_EQ(f.WholeChart->Labels(), (QStringList{"Лава", "4"}));
        EXPECT_EQ(f.OutgoingChart->Series[0]->at(0).y(), 0);
    });
    EXPECT_TRUE(opened);
    // The missing fresh-air path is reported once, during the switch to branch 5.
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Не найден путь на свежей !..."));
}

// The main window on the sample mine, solved, with the air commands.
class StudyCommands : public ::testing::Test
{
protected:
    // The config directory is set before the main window is built, so its settings go to a
    // temporary folder.
    void SetUp() override
    {
        qputenv("TUNVEX_CONFIG_DIR", config.path().toUtf8());
        ClearAllItems(Net);
        w = std::make_unique<TfrmMain>(QStringList{QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine")},
                                       folder.path());
        InstallAirDistributionCommands(*w);
        w->FormActivate();
        ASSERT_GT(BranchCount(Net), 10);
        // The mine is solved here, and modified is cleared afterwards. A later Modified() can then
        // only come from what a study saved.
        ASSERT_TRUE(CalcAir(w.get()));
        w->SetModified(false);
    }
    void TearDown() override
    {
        w.reset();
        ShowVentBoost = nullptr;
        ClearAllItems(Net);
    }

    QTemporaryDir config, folder;
    TScriptedPrompt prompt;
    std::unique_ptr<TfrmMain> w;
};

TEST_F(StudyCommands, FromTheMainWindowOnTheSampleMine)
{

    QAction *command = w->Action(QStringLiteral("menuQHFixir"));
    ASSERT_TRUE(command->isEnabled());
    EXPECT_EQ(command->text(), "Расчет сопротивления по фиксированным  Q и H");
    // The study lists every branch. Closing with Yes saves into the network, so the document
    // becomes modified.
    bool opened = RunWith<TfrmFixir>([&] { command->trigger(); }, [&](TfrmFixir &f) {
        EXPECT_EQ(f.SGTabFixir->rowCount(), BranchCount(Net));
        prompt.Answer(idYes);
        f.mnuClose->trigger();
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w->Document().Modified());

    // The loop looks for the first existing branch with a nonzero flow and relies on the sample
    // mine having one.
    int b = 1;
    while (!BranchExist(Net, b) || Net.BranchQ[b] == 0)
        ++b;
    opened = RunWith<TfrmQAccelerate>([&] { ShowVentBoost(b); }, [&](TfrmQAccelerate &f) {
        // Opened from the main window, the boost window is parented to it and shows the target's
        // flow in the boost format.
        EXPECT_EQ(f.parentWidget(), static_cast<QWidget *>(w.get()));
        EXPECT_EQ(f.lblBrNo->text(), QString::number(b));
        EXPECT_EQ(f.lblOldQ->text(), FormatBoostTargetFlow(Net.BranchQ[b]));
    });
    EXPECT_TRUE(opened);
}

TEST_F(StudyCommands, ShortCircuitingTheSampleMine)
{
    const TTable<double> flows = Net.BranchQ;

    QAction *command = w->Action(QStringLiteral("TaskShorting"));
    ASSERT_TRUE(command->isEnabled());
    // Opening lists the 8 doors with the network tab hidden. The first start raises a second
    // question about 3 branches without geometry; No keeps the list as it was. The Yes queued
    // before the next start runs the study and shows its result tabs.
    const bool opened = RunWith<TfrmZakor>([&] { command->trigger(); }, [&](TfrmZakor &f) {
        EXPECT_EQ(f.windowTitle(), "Список путей закорачивания (8 дверей)");
        EXPECT_EQ(f.Grids[sctDoors]->rowCount(), 8);
        EXPECT_FALSE(f.Pages->isTabVisible(sctNetwork));
        prompt.Answer(idNo);
        f.btnStart->click();  // no geometry for some doors: No keeps the window as it was
        EXPECT_EQ(f.windowTitle(), "Список путей закорачивания (8 дверей)");
        ASSERT_EQ(prompt.Asked.size(), 2u);
        EXPECT_TRUE(prompt.Asked[1].Text.startsWith("Для 3 ветвей путей закорачивания\r"));
        prompt.Answer(idYes);
        f.btnStart->click();
        EXPECT_EQ(f.windowTitle(), "Результаты проведения закорачивания");
        EXPECT_EQ(f.Grids[sctDoors]->columnCount(), 7);
        for (int tab : {sctDoors, sctNetwork, sctLongwalls, sctFreshening})
            EXPECT_TRUE(f.Pages->isTabVisible(tab)) << tab;
        EXPECT_EQ(f.Grids[sctNetwork]->rowCount(), BranchCount(Net));
        EXPECT_GT(f.ReversedList->count(), 0);
        EXPECT_FALSE(f.btnDesign->isEnabled());
    });
    EXPECT_TRUE(opened);
    ASSERT_GE(prompt.Asked.size(), 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith("В схеме : 8 ветвей\r"));
    // The short-circuit study leaves the mine's solved flows as they were.
    EXPECT_EQ(Net.BranchQ, flows);

    QAction *depressiogram = w->Action(QStringLiteral("TaskDepressiogram"));
    EXPECT_EQ(depressiogram->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F11));
    prompt.Asked.clear();
    EXPECT_TRUE(RunWith<TfrmDepres>([&] { depressiogram->trigger(); }, [&](TfrmDepres &f) {
        EXPECT_TRUE(f.windowTitle().startsWith("Депрессиограмма через Лава 1 ( N ")) << f.windowTitle().toStdString();
        EXPECT_EQ(f.Pages->currentIndex(), TfrmDepres::dpTable);
        EXPECT_GT(f.StringGrid1->rowCount(), 2);
    }));
    // The depressiogram of the sample must open without asking anything, so any recorded prompt
    // fails the test.
    for (const auto &asked : prompt.Asked)
        ADD_FAILURE() << asked.Text.toStdString();
}

// "Отчеты..." lists the templates with none chosen: "Просмотр...",
// "Изменить..." and "Печать..." wait for the user to pick a row.
TEST_F(StudyCommands, TheReportManagerPreviewsOnlyAChosenTemplate)
{
    TfrEngineScope engine;
    InstallNodePressureCommands(*w);
    w->Options().ReportsLocation = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
    // The chooser hooks are global. They are saved here and restored at the end, and the preview
    // and design hooks only count what they are asked to do.
    const TReportChooserHooks savedHooks = ReportChooserHooks;
    int previewed = 0;
    QStringList designed;
    ReportChooserHooks.Preview = [&previewed](TfrReport &) { ++previewed; };
    ReportChooserHooks.Design = [&designed](TfrReport &, const QString &file) {
        designed << file;
        return file;
    };
    ASSERT_TRUE(w->Action(QStringLiteral("mnuFastRep"))->isEnabled());
    // Acted on once it runs modally; nothing is asked on the way.
    bool opened = false;
    // Triggering the command blocks in the window's modal loop, so a timer polling every 5 ms
    // finds the window from inside that loop and stops once it acts.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TfrmReports1 *>(QApplication::activeModalWidget());
        if (!form)
            return;
        poll.stop();
        opened = true;
        // The checks run in a lambda called at once, so an ASSERT failure returns only from it and
        // CloseOpenModals still runs. Without this, the modal window would stay open and trigger
        // would never return.
        [&](TfrmReports1 &f) {
                                          QTreeWidget *list = f.lvFindedFiles;
                                          ASSERT_GT(list->topLevelItemCount(), 1);
                                          EXPECT_TRUE(list->selectedItems().isEmpty());
                                          // With no row selected, all three buttons are disabled,
                                          // and clicking them reaches neither hook.
                                          for (QPushButton *b : {f.btnPreview, f.btnDesign, f.btnPrint})
                                              EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
                                          f.btnPreview->click();
                                          f.btnDesign->click();
                                          EXPECT_EQ(previewed, 0);
                                          EXPECT_TRUE(designed.isEmpty());

                                          QTreeWidgetItem *row = list->topLevelItem(1);
                                          list->scrollToItem(row);
                                          // Clicking the second row's centre selects it. That
                                          // enables the buttons; preview then runs once, and
                                          // design gets that row's file name.
                                          QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                            list->visualItemRect(row).center());
                                          for (QPushButton *b : {f.btnPreview, f.btnDesign, f.btnPrint})
                                              EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
                                          f.btnPreview->click();
                                          EXPECT_EQ(previewed, 1);
                                          f.btnDesign->click();
                                          ASSERT_EQ(designed.size(), 1);
                                          EXPECT_TRUE(designed[0].endsWith(u'/' + row->text(0)));
        }(*form);
        CloseOpenModals();
    });
    poll.start();
    w->Action(QStringLiteral("mnuFastRep"))->trigger();
    EXPECT_TRUE(opened);
    for (const auto &asked : prompt.Asked)
        ADD_FAILURE() << asked.Text.toStdString();
    ReportChooserHooks = savedHooks;
}

// "Печать" of both studies previews their templates over what the window
// shows; saving writes back only a template the window loaded; a missing
// template is named.
TEST_F(StudyCommands, TheStudiesPrintThroughTheirTemplates)
{
    TfrEngineScope engine;
    // Reports are measured on a recording canvas, and their progress goes to a headless sink. The
    // previous sink is restored at the end.
    TRecordingCanvas measure;
    SetWorkCanvas(&measure);
    TfrHeadlessProgress progress;
    TfrProgress *previousProgress = SetReportProgress(&progress);
    const TReportChooserHooks savedHooks = ReportChooserHooks;
    struct TBuilt
    {
        int Records = 0;
        QStringList Texts;
    } built;
    // The preview builds the report and keeps what the data band printed.
    ReportChooserHooks.Preview = [&built](TfrReport &report) {
        report.ShowProgress = false;
        EXPECT_TRUE(report.PrepareReport());
        EXPECT_FALSE(Engine().ExpressionError) << Engine().ExpressionErrorText.toStdString();
        built = {};
        for (int i = 0; i < report.PreparedPages.Count(); ++i)
            ForEachPreparedObject(report.PreparedPages[i].Stream, [&built](std::unique_ptr<TfrView> view) {
                if (view->ReportObjectType == 0)
                    built.Texts << view->Lines.join(u'|').remove(ParagraphMark);
            });
    };
    // A copy of the reports folder, so that saving may write into it.
    QTemporaryDir reports;
    // Only the doors and longwalls templates are copied. The network tab's template is therefore
    // missing from this folder.
    for (const QString &file : {QStringLiteral("Закорачивание/Закорачивание (двери).frf"),
                                QStringLiteral("Закорачивание/Закорачивание (лавы).frf")}) {
        QDir(reports.path()).mkpath(QStringLiteral("Закорачивание"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты/") + file, reports.filePath(file)));
    }
    w->Options().ReportsLocation = reports.path();
    const QString doors = reports.filePath(QStringLiteral("Закорачивание/Закорачивание (двери).frf"));
    // The doors template's bytes are kept to compare with what saving writes.
    const QByteArray doorsBytes = [&] {
        QFile f(doors);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Ok and Yes are queued for the questions raised on opening and on start.
    prompt.Answer(idOk);
    prompt.Answer(idYes);
    EXPECT_TRUE(RunWith<TfrmZakor>([&] { w->Action(QStringLiteral("TaskShorting"))->trigger(); }, [&](TfrmZakor &f) {
        f.btnStart->click();
        ASSERT_TRUE(f.btnPrint->isEnabled());
        // Saving is disabled until a print has loaded a template for the shown tab.
        EXPECT_FALSE(f.btnSave->isEnabled());
        f.Pages->setCurrentIndex(sctDoors);
        f.btnPrint->click();
        EXPECT_TRUE(built.Texts.contains(w->GetMineTitle()));
        for (int row = 0; row < f.Grids[sctDoors]->rowCount(); ++row)
            EXPECT_TRUE(built.Texts.contains(f.Grids[sctDoors]->item(row, 0)->text())) << row;
        // Written back unchanged, the loaded template is the same file.
        ASSERT_TRUE(f.btnSave->isEnabled());
        // The file is deleted first, so a file found after saving must have been written by the
        // save. Equal bytes show the loaded template went back unchanged.
        QFile::remove(doors);
        f.btnSave->click();
        QFile saved(doors);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), doorsBytes);

        // Another tab: its own template, and the doors' is not saved over it.
        f.Pages->setCurrentIndex(sctLongwalls);
        // Switching tabs disables saving until that tab's own template is loaded.
        EXPECT_FALSE(f.btnSave->isEnabled());
        f.btnPrint->click();
        EXPECT_TRUE(built.Texts.contains(f.Grids[sctLongwalls]->item(0, 0)->text()));
        EXPECT_TRUE(f.btnSave->isEnabled());

        // A tab whose template is missing: a message with its name, nothing to save.
        const int asked = static_cast<int>(prompt.Asked.size());
        // Printing the network tab names the missing template's full path in one message. It
        // leaves saving disabled and creates no file.
        f.Pages->setCurrentIndex(sctNetwork);
        f.btnPrint->click();
        ASSERT_EQ(static_cast<int>(prompt.Asked.size()), asked + 1);
        EXPECT_EQ(prompt.Asked.back().Text,
                  QStringLiteral("Не найден шаблон отчёта\r")
                      + reports.filePath(QStringLiteral("Закорачивание/Закорачивание (сеть).frf")));
        EXPECT_FALSE(f.btnSave->isEnabled());
        EXPECT_FALSE(QFile::exists(reports.filePath(QStringLiteral("Закорачивание/Закорачивание (сеть).frf"))));
    }));

    // The route's template over the sample's first longwall.
    w->Options().ReportsLocation = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
    EXPECT_TRUE(RunWith<TfrmDepres>([&] { w->Action(QStringLiteral("TaskDepressiogram"))->trigger(); },
                                    [&](TfrmDepres &f) {
                                        ASSERT_TRUE(f.btnShow->isEnabled());
                                        EXPECT_FALSE(f.btnSave->isEnabled());
                                        EXPECT_FALSE(f.btnDesig->isEnabled());
                                        f.btnShow->click();
                                        // The route's template right-justifies each branch number
                                        // to five characters; each grid row's number must appear
                                        // in that form.
                                        for (int row = 0; row < f.StringGrid1->rowCount(); ++row)
                                            EXPECT_TRUE(built.Texts.contains(
                                                f.StringGrid1->item(row, 0)->text().rightJustified(5)))
                                                << row;
                                        EXPECT_TRUE(f.btnSave->isEnabled());
                                    }));

    ReportChooserHooks = savedHooks;
    SetReportProgress(previousProgress);
    SetWorkCanvas(nullptr);
}

} // namespace

namespace {

// "Оформление" of both studies opens the designer on the template of what is
// shown, once the designer is there; the template it opened may be saved back.
TEST_F(StudyCommands, TheStudiesOpenTheDesignerOnTheirTemplates)
{
    TfrEngineScope engine;
    const TReportChooserHooks savedHooks = ReportChooserHooks;
    QStringList designed;
    int loadedPages = 0;
    // The design hook records the file it was given and how many template pages it found loaded,
    // then hands back the same file name.
    ReportChooserHooks.Design = [&](TfrReport &report, const QString &file) {
        designed << file;
        loadedPages = report.TemplatePages.Count();
        return file;
    };
    const QString folder = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
    w->Options().ReportsLocation = folder;

    // Only Ok is queued: the study is not started, so the designer opens on the doors list's
    // template.
    prompt.Answer(idOk);
    EXPECT_TRUE(RunWith<TfrmZakor>([&] { w->Action(QStringLiteral("TaskShorting"))->trigger(); }, [&](TfrmZakor &f) {
        f.Pages->setCurrentIndex(sctDoors);
        ASSERT_TRUE(f.btnDesign->isEnabled());
        f.btnDesign->click();
        EXPECT_TRUE(f.btnSave->isEnabled());
    }));
    EXPECT_EQ(designed, QStringList{folder + QStringLiteral("/Закорачивание/Закорачивание (двери).frf")});
    EXPECT_GT(loadedPages, 0);

    designed.clear();
    loadedPages = 0;
    EXPECT_TRUE(RunWith<TfrmDepres>([&] { w->Action(QStringLiteral("TaskDepressiogram"))->trigger(); },
                                    [&](TfrmDepres &f) {
                                        ASSERT_TRUE(f.btnDesig->isEnabled());
                                        f.btnDesig->click();
                                        EXPECT_TRUE(f.btnSave->isEnabled());
                                    }));
    EXPECT_EQ(designed, QStringList{folder + QStringLiteral("/Депрессиограмма/Депрессиограмма.frf")});
    EXPECT_GT(loadedPages, 0);

    ReportChooserHooks = savedHooks;
}

} // namespace

namespace {

// The page sizes of a PDF file, in points, page by page.
QList<QSizeF> PdfPageSizes(const QString &pdf)
{
    // An unreadable file yields an empty list.
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QSizeF> sizes;
    // The sizes are taken from each MediaBox with a zero origin. Latin-1 keeps every byte as one
    // character, so the binary streams do not break the match.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    for (const QRegularExpressionMatch &m : box.globalMatch(QString::fromLatin1(file.readAll())))
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return sizes;
}

} // namespace

// A chart is printed landscape on the program's printer, which the reports
// share: a report printed or previewed after it keeps its own paper (the
// standard report: A4 upright), after either chart.
TEST_F(StudyCommands, ReportsKeepTheirPaperAfterAChartPrint)
{
    // Fan lookup, chart printers and the report preview are set up once and reused for both
    // charts.
    THeadlessReportEngine engine;
    InstallNodePressureCommands(*w);
    w->Options().ReportsLocation = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
    TPdfPrinter printer;
    QTemporaryDir dir;
    const QString chartPdf = dir.filePath(QStringLiteral("chart.pdf"));
    const QString reportPdf = dir.filePath(QStringLiteral("report.pdf"));

    int fanBranch = 0;
    // The last installed fan with this name gives the branch the fan chart is drawn for.
    for (int i = 0; i < w->Storage().Doc.InstalledFans.Count(); ++i)
        if (w->Storage().Doc.InstalledFans.Item(i).FanName == QStringLiteral("ВЦД-31,5М"))
            fanBranch = w->Storage().Doc.InstalledFans.Item(i).Branch;
    ASSERT_GT(fanBranch, 0);
    const auto printRouteChart = [&] {
        EXPECT_TRUE(RunWith<TfrmDepres>([&] { w->Action(QStringLiteral("TaskDepressiogram"))->trigger(); },
                                        [&](TfrmDepres &f) {
                                            f.Pages->setCurrentIndex(TfrmDepres::dpWhole);
                                            printer.AnswerFile(chartPdf);
                                            QTest::mouseClick(f.btnDepresPrint, Qt::LeftButton);
                                        }));
    };
    const auto printFanChart = [&] {
        TFanEditor fanEditor;
        fanEditor.Tables = &Net;
        fanEditor.Catalogue.Folder = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Вентиляторы/");
        bool printed = false;
        // The fan editor opens modally. Once it is up, a zero-delay callback is queued, and then
        // the editor's button is clicked. That click opens the print chart as a nested modal
        // window, and the queued callback runs inside its loop to print it.
        WhenModal([&] {
            auto *editor = qobject_cast<TfrmEditFan *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            QTimer::singleShot(0, [&] {
                auto *chart = qobject_cast<TfrmPrintFan *>(QApplication::activeModalWidget());
                ASSERT_NE(chart, nullptr);
                printer.AnswerFile(chartPdf);
                QTest::mouseClick(chart->Button1, Qt::LeftButton);
                printed = true;
            });
            QTest::mouseClick(editor->Button1, Qt::LeftButton);
        });
        // EditBranchFan takes these values by reference. The name selects the fan; the others
        // start at zero, except the efficiency of 75.
        QString name = QStringLiteral("ВЦД-31,5М");
        double a = 0, b = 0, q = 0;
        int curve = 0, efficiency = 75;
        EditBranchFan(w.get(), fanEditor, fanBranch, name, a, b, q, curve, efficiency);
        EXPECT_TRUE(printed);
    };
    const struct
    {
        const char *Chart;
        std::function<void()> Print;
    } charts[] = {{"the route chart", printRouteChart}, {"the fan chart", printFanChart}};

    const TReportChooserHooks savedHooks = ReportChooserHooks;
    QList<TPrinterInfo> previewed;
    int templateOrientation = -1;
    // The preview prepares the report and records the template's first page orientation and every
    // prepared page's printer settings. An upright page must come out narrower than it is tall.
    ReportChooserHooks.Preview = [&](TfrReport &report) {
        report.ShowProgress = false;
        ASSERT_TRUE(report.PrepareReport());
        templateOrientation = report.TemplatePages.GetPage(0).Orientation;
        for (int i = 0; i < report.PreparedPages.Count(); ++i)
            previewed << report.PreparedPages[i].PrinterInfo;
    };
    for (const auto &chart : charts) {
        SCOPED_TRACE(chart.Chart);
        // Both files are deleted first, so each PDF measured below was written during this pass.
        QFile::remove(chartPdf);
        QFile::remove(reportPdf);
        chart.Print();
        const QList<QSizeF> chartPages = PdfPageSizes(chartPdf);
        ASSERT_EQ(chartPages.size(), 1);
        // The chart's single page must be landscape, wider than tall.
        EXPECT_GT(chartPages[0].width(), chartPages[0].height());

        previewed.clear();
        bool opened = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *f = qobject_cast<TfrmReports1 *>(QApplication::activeModalWidget());
            if (!f)
                return;
            poll.stop();
            opened = true;
            [&] {
                // The standard report is printed to a file and then previewed, both after the
                // chart used the shared printer.
                ASSERT_TRUE(f->SelectTemplate(QStringLiteral("Стандартный отчет без сетки.frf")));
                printer.AnswerFile(reportPdf);
                QTest::mouseClick(f->btnPrint, Qt::LeftButton);
                QTest::mouseClick(f->btnPreview, Qt::LeftButton);
            }();
            CloseOpenModals();
        });
        poll.start();
        w->Action(QStringLiteral("mnuFastRep"))->trigger();
        ASSERT_TRUE(opened);

        EXPECT_EQ(templateOrientation, 0);
        const QList<QSizeF> reportPages = PdfPageSizes(reportPdf);
        ASSERT_GE(reportPages.size(), 1);
        for (const QSizeF &page : reportPages) {
            // A4 upright in points: 595 wide by 842 high, within one point.
            EXPECT_NEAR(page.width(), 595, 1);
            EXPECT_NEAR(page.height(), 842, 1);
        }
        ASSERT_GE(previewed.size(), 1);
        for (const TPrinterInfo &page : previewed)
            EXPECT_LT(page.PageWidth, page.PageHeight);
    }
    ReportChooserHooks = savedHooks;
    for (const auto &asked : prompt.Asked)
        ADD_FAILURE() << asked.Text.toStdString();
}
