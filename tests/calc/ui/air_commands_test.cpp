// The air distribution commands from the main window, on the sample mine.
#include "calc/reversal.h"
#include "calc/solver.h"
#include "calc/ui/air_commands.h"
#include "calc/ui/frm_air_tabl_n.h"
#include "calc/ui/frm_cntr_air_speed.h"
#include "calc/ui/frm_het.h"
#include "platform/prompt.h"
#include "report/engine.h"
#include "scheme/ui/cell_grid.h"
#include "scheme/ui/frm_mine_tab.h"
#include "scheme/ui/frm_new_node.h"
#include "scheme/ui/frm_nod_tab.h"
#include "scheme/ui/tabbed_notebook_dlg.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/table_commands.h"
#include "cut_texts.h"
#include "../../model/scheme_test_support.h"
#include "mirror_network.h"
#include "modal.h"
#include "prepared_texts.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Tests the main window's air-distribution commands (solving, fixed depression, reversal, the
// speed check and natural draught) on the sample mine, and the table and topology windows they
// lead to. Each fixture loads the sample into the global network Net through a TfrmMain, and tests
// change Net before triggering a menu action. RunWith triggers the action and checks the modal
// form from a zero-delay timer that fires inside the form's own event loop, then closes it. The
// scripted prompt records every box the code asks, so tests check captions and texts and can
// preset answers. Several tests mirror every third branch and expect the shown tables to agree
// within the last printed digit.
const QString SampleMine = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine");

// Every test gets a fresh window on the sample mine. Net, the form pointers and the hook tables
// are globals, so SetUp and TearDown must clear them or state leaks between tests.
class AirCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the window is constructed, so anything the window reads through this variable
        // points into the fixture's own temporary directory.
        qputenv("TUNVEX_CONFIG_DIR", config.path().toUtf8());
        // Net is cleared before the load so that nothing left by an earlier test mixes with the
        // sample's branches.
        ClearAllItems(Net);
        w = std::make_unique<TfrmMain>(QStringList{SampleMine}, folder.path());
        InstallAirDistributionCommands(*w);
        w->FormActivate();
        // The sample has more than ten branches; if the load failed, this stops the test before
        // any command runs on an empty scheme.
        ASSERT_GT(BranchCount(Net), 10);
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and Net it may still touch on destruction are
        // intact; only then are the globals reset.
        w.reset();
        // Tests install these hooks to fake a fire model or calculation errors; clearing them
        // keeps them from firing in later tests.
        FireModelHooks = {};
        CalcErrorHooks = {};
        ShowNodeOnScheme = nullptr;
        ClearAllItems(Net);
    }
    // Triggers the command; check runs inside the window it opens, which is
    // then closed with OK (or Cancel when ok is false).
    template <typename Form>
    bool RunWith(const char *action, Form *&form, const std::function<void(Form &)> &check, bool ok = true,
                 const std::function<void(TfrmMain &)> &command = {})
    {
        bool opened = false;
        // Dies with this call, so that it never fires into a later test.
        QTimer timer;
        timer.setSingleShot(true);
        // A zero-timeout timer fires only when events are processed. trigger() blocks inside the
        // dialog's exec loop, so the lambda runs while the form is up. form is a reference to the
        // global pointer, so it is read at firing time and is non-null only if the command created
        // the form.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (form) {
                opened = true;
                check(*form);
                // Ending the modal loop lets trigger() or the command return, which hands control
                // back to the test.
                form->done(ok ? QDialog::Accepted : QDialog::Rejected);
            }
            // Some other dialog came up instead: it must not keep the test waiting.
            CloseOpenModals();
        });
        // Started before the command, because the command does not return until its dialog closes.
        // If no dialog opens, the timer never fires and opened stays false.
        timer.start(0);
        // Action() is expected to return an existing action. For a hidden one, the caller must
        // pass command, or the empty std::function throws when called.
        if (QAction *a = w->Action(QString::fromLatin1(action)); a->isVisible())
            a->trigger();
        else
            command(*w);  // a hidden menu item: its handler as the program calls it
        // True only if the expected form existed when the timer fired. A command that stopped at a
        // message box or opened nothing returns false.
        return opened;
    }
    // Gives an empty string where the grid has no item, so tests can compare cells with "" instead
    // of dereferencing null.
    static QString Cell(QTableWidget *grid, int row, int column)
    {
        const QTableWidgetItem *item = grid->item(row, column);
        return item ? item->text() : QString();
    }
    // Scans existing branches in number order and returns the lowest-numbered one of the given
    // type, or 0 when the network has none of that type.
    int FirstOfType(int type) const
    {
        for (int b = 1; b <= MaxBranchNo(Net); ++b)
            if (BranchExist(Net, b) && Net.BranchType[b] == type)
                return b;
        return 0;
    }

    // A new node beside an underground one, and a branch between two nodes.
    int AddNode()
    {
        // Starts from node 1 and stops at the first node that exists and is not on the surface;
        // the loop relies on the sample having such a node.
        int near = 1;
        while (!NodeExist(Net, near) || Net.NodeIsSurface[near])
            ++near;
        // The new node's number comes from the network, so it never collides with a number in use.
        const int node = GetNewNodeNo(Net, false);
        CreateNode(Net, node);
        // Precedence makes this (10 * node) % 200. For node 37 that is 370 % 200 = 170, so
        // successive new nodes spread sideways within 200 units of their neighbour and sit 40
        // below it instead of piling on one point.
        Net.NodeX[node] = static_cast<std::int16_t>(Net.NodeX[near] + 10 * node % 200);
        Net.NodeY[node] = static_cast<std::int16_t>(Net.NodeY[near] + 40);
        return node;
    }
    int AddBranch(int from, int to)
    {
        const int branch = GetNewBranchNo(Net, false);
        CreateBranch(Net, branch);
        Net.BranchStartNode[branch] = static_cast<std::int16_t>(from);
        Net.BranchEndNode[branch] = static_cast<std::int16_t>(to);
        // A small non-zero resistance gives the new branch a finite resistance term in the solve.
        Net.BranchR[branch] = 0.1;
        // Called once both end nodes are set, which is when the branch's turn points can be placed
        // between them.
        InsertBranchEdgeTurns(Net, branch);
        return branch;
    }
    // A fault of each of the first four pages of the topology report: a
    // dead end, a node that air only enters, one it only leaves, and a node
    // of five branches.
    void AddTopologyFaults()
    {
        // Traced through the calls below: b is only entered (a→b, c→b), c is only left (c→b, c→a),
        // and d touches exactly five branches. The last AddNode becomes a dead end with a single
        // branch. Node a ends with eight branches: to b, from c, five with d and one to the new
        // node.
        const int a = AddNode(), b = AddNode(), c = AddNode(), d = AddNode();
        AddBranch(a, b);
        AddBranch(c, b);
        AddBranch(c, a);
        for (int k = 0; k < 5; ++k)
            AddBranch(k % 2 ? a : d, k % 2 ? d : a);
        AddBranch(a, AddNode());
    }

    // Only the texts, in asking order, so a test can compare the whole sequence of boxes in one
    // expectation.
    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const auto &a : prompt.Asked)
            texts << a.Text;
        return texts;
    }

    // Both temporary directories live as long as the fixture and are removed with it; folder also
    // serves tests as an empty place for report templates.
    QTemporaryDir config, folder;
    TScriptedPrompt prompt;
    std::unique_ptr<TfrmMain> w;
};

// The prompt texts below use a carriage return between their message and the range or path that
// follows it.
const QChar CR = u'\r';

// Texts of fields separated by '|' or '/' that agree, where numbers may differ
// by a unit of their last shown decimal: a solve of the mirror agrees with
// the network's only within the solver's tolerance.
bool SameWithinLastDigit(const QString &a, const QString &b)
{
    // Static so the pattern is compiled once across all calls.
    static const QRegularExpression separators(QStringLiteral("[|/]"));
    const QStringList x = a.split(separators), y = b.split(separators);
    // A different number of fields, for example an extra column, fails outright, whatever the
    // numbers.
    if (x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i) {
        QString p = x[i].trimmed(), q = y[i].trimmed();
        if (p == q)
            continue;
        // The number of decimals is taken from a only. For "12,35" the comma is at index 2 and the
        // size is 5, so decimals is 2 and one unit is 0.01.
        const int comma = static_cast<int>(p.indexOf(u','));
        const int decimals = comma < 0 ? 0 : static_cast<int>(p.size()) - comma - 1;
        bool okP = false, okQ = false;
        const double u = p.replace(u',', u'.').toDouble(&okP), v = q.replace(u',', u'.').toDouble(&okQ);
        // Fields that differ and do not both parse fail. For "12,35" against "12,36" the gap is
        // 0.01 and the bound is 0.01 * 1.001 + 0.001235, so they pass. The 1.001 absorbs the
        // binary error of the gap itself.
        if (!okP || !okQ || std::fabs(u - v) > std::pow(10.0, -decimals) * 1.001 + 1e-4 * std::fabs(u))
            return false;
    }
    return true;
}

} // namespace

TEST_F(AirCommands, F2SolvesAndListsTheCategories)
{
    // With every flow zeroed, a non-zero flow after the command shows the command ran the solve
    // itself.
    Net.BranchQ.fill(0);
    // Counts longwalls over the whole array range, so the expected row count does not depend on
    // how branches are numbered.
    const int longwalls = [] {
        int n = 0;
        for (int b = 1; b <= MaxItems; ++b)
            n += BranchExist(Net, b) && Net.BranchType[b] == 7;
        return n;
    }();
    ASSERT_GT(longwalls, 0);
    const int some = FirstOfType(7);

    // The checks below run in order on one open window, so each filter starts from the state the
    // previous one left.
    const bool opened = RunWith<TfrmAirTablN>("TaskAirDistribution", frmAirTablN, [&](TfrmAirTablN &f) {
        EXPECT_EQ(f.windowTitle(), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ ");
        EXPECT_TRUE(f.cbxDiap->isVisible());
        EXPECT_TRUE(f.cbxDiap->isEnabled());
        EXPECT_EQ(f.cbxDiap->count(), 13);
        EXPECT_TRUE(f.btnCancel->isVisible());
        EXPECT_TRUE(f.SpeedButton1->isEnabled());
        // Before any filter is chosen, the grid has one row per existing branch.
        EXPECT_EQ(f.sgAirDebt->rowCount(), BranchCount(Net));
        EXPECT_EQ(f.sgAirDebt->horizontalHeaderItem(3)->text(), "Расход, м3/сек");

        // Longwalls, with their totals in a row of their own.
        f.cbxDiap->setCurrentIndex(acLongwalls);
        // setCurrentIndex does not emit activated, which only user interaction sends, so the
        // signal is raised by hand to run the window's handler.
        emit f.cbxDiap->activated(acLongwalls);
        EXPECT_EQ(f.windowTitle(), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ : Лавы");
        // One row per longwall plus the totals row, which comes last at index longwalls.
        EXPECT_EQ(f.sgAirDebt->rowCount(), longwalls + 1);
        EXPECT_EQ(Cell(f.sgAirDebt, longwalls, 0), "Итого:");

        // "Все объекты" changes nothing.
        f.cbxDiap->setCurrentIndex(acAllObjects);
        emit f.cbxDiap->activated(acAllObjects);
        EXPECT_EQ(f.sgAirDebt->rowCount(), longwalls + 1);

        // Typed lists.
        f.cbxDiap->lineEdit()->clear();
        // The same branch typed twice gives two identical rows: a typed list keeps its duplicates.
        QTest::keyClicks(f.cbxDiap->lineEdit(), QStringLiteral("%1, %1").arg(some));
        EXPECT_EQ(f.windowTitle(), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ ");
        EXPECT_EQ(f.sgAirDebt->rowCount(), 2);
        EXPECT_TRUE(Cell(f.sgAirDebt, 0, 0).startsWith(QString::number(some) + ". "));
        EXPECT_EQ(Cell(f.sgAirDebt, 1, 0), Cell(f.sgAirDebt, 0, 0));
        f.cbxDiap->lineEdit()->clear();
        // A range whose start is above its end leaves the first cell of the two-row grid empty.
        QTest::keyClicks(f.cbxDiap->lineEdit(), QStringLiteral("5-3"));
        EXPECT_EQ(f.sgAirDebt->rowCount(), 2);
        EXPECT_EQ(Cell(f.sgAirDebt, 0, 0), "");
    });
    EXPECT_TRUE(opened);
    // A normal solve asks nothing, so any recorded box means an error or a warning was shown.
    EXPECT_TRUE(prompt.Asked.empty());
    // The global form pointer is reset once the window closes, so later tests and RunWith never
    // see a stale form.
    EXPECT_EQ(frmAirTablN, nullptr);
    EXPECT_NE(Net.BranchQ[some], 0);
}

TEST_F(AirCommands, CategoryTotalsAddTheAirWhicheverWayTheBranchesAreDrawn)
{
    // The totals rows of every category, as the window shows them.
    const auto totals = [&] {
        QStringList rows;
        RunWith<TfrmAirTablN>("TaskAirDistribution", frmAirTablN, [&](TfrmAirTablN &f) {
            // Each category's last row is its totals row; its label, flow and the next column are
            // joined into one comparable line.
            for (int index = acInternalLeaks; index <= acStopeSections; ++index) {
                f.cbxDiap->setCurrentIndex(index);
                emit f.cbxDiap->activated(index);
                const int last = f.sgAirDebt->rowCount() - 1;
                // The fields are joined with '|' and '/' so that SameWithinLastDigit splits them
                // back into fields.
                rows << Cell(f.sgAirDebt, last, 0) + u'|' + Cell(f.sgAirDebt, last, 3).trimmed() + u'/'
                            + Cell(f.sgAirDebt, last, 4).trimmed();
            }
        });
        return rows;
    };
    const QStringList drawn = totals();
    // acInternalLeaks through acStopeSections gives acStopeSections - acInternalLeaks + 1 lines;
    // equal to acStopeSections only when acInternalLeaks is 1, so this also pins the loop to every
    // category.
    ASSERT_EQ(drawn.size(), acStopeSections);
    EXPECT_TRUE(drawn.join(u' ').contains(QStringLiteral("Итого:")));
    // Reversing the drawing of every third branch leaves the air unchanged, so every total must
    // agree up to the solver's tolerance.
    MirrorBranches(Net, EveryNthBranch(Net, 3));
    const QStringList mirrored = totals();
    ASSERT_EQ(mirrored.size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i)
        EXPECT_TRUE(SameWithinLastDigit(mirrored[i], drawn[i]))
            << mirrored[i].toStdString() << "\n" << drawn[i].toStdString();
    // The sample's totals carry no minus sign anywhere.
    EXPECT_FALSE(drawn.join(u' ').contains(u'-'));
}

TEST_F(AirCommands, UnsolvableNetworkShowsTheCodeAndNothingElse)
{
    // With no branch having an auxiliary depression, the network has no source of draught to solve
    // with.
    for (int b = 1; b <= MaxItems; ++b)
        Net.BranchAuxDepression[b] = 0;
    // The error box is asked instead of opening the table, so the form never appears and RunWith
    // returns false.
    EXPECT_FALSE(RunWith<TfrmAirTablN>("TaskAirDistribution", frmAirTablN, [](TfrmAirTablN &) {}));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Caption, "ОШИБКА");
    EXPECT_EQ(prompt.Asked[0].Text, "Расчет невозможен. В сети отсутствует источник тяги.");

    // The speed check fails on the same network with one more box and no window.
    EXPECT_FALSE(RunWith<TfrmCntrAirSpeed>("mnuSpeedCheck", frmCntrAirSpeed, [](TfrmCntrAirSpeed &) {}));
    EXPECT_EQ(prompt.Asked.size(), 2u);
}

// F2 on a network with a dead end opens the topology report and no box;
// the menu opens the report and both tables on the sample mine.
TEST_F(AirCommands, TopologyFaultsAndTheTablesOpenTheirWindows)
{
    InstallTableCommands(*w);
    int from = 1;
    // The first existing underground node; the new node hangs off it by one branch and becomes a
    // dead end.
    while (!NodeExist(Net, from) || Net.NodeIsSurface[from])
        ++from;
    const int node = GetNewNodeNo(Net, false);
    CreateNode(Net, node);
    Net.NodeX[node] = static_cast<std::int16_t>(Net.NodeX[from] + 50);
    Net.NodeY[node] = Net.NodeY[from];
    AddBranch(from, node);

    QStringList titles;
    int deadEnd = 0;
    // Called before each trigger: the timer fires inside whatever modal the command opens, records
    // its title and closes it, so trigger() returns.
    const auto record = [&] {
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            titles << modal->windowTitle();
            // Only the topology report is cast successfully. Its first row's first cell holds the
            // node number that the test expects to be the new dead end.
            if (auto *report = qobject_cast<TTabbedNotebookDlg *>(modal); report && !report->Report().Rows.empty())
                deadEnd = report->Report().Rows[0][0].toInt();
            CloseOpenModals();
        });
    };
    // The order here is the order of the expected titles below; the fourth command opens the same
    // report as the first.
    for (const char *action : {"TaskAirDistribution", "mnuMuchBranches", "mnuEditNodes", "mnuNoNodes"}) {
        record();
        ASSERT_TRUE(w->Action(QString::fromLatin1(action))->isEnabled()) << action;
        w->Action(QString::fromLatin1(action))->trigger();
    }
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_EQ(deadEnd, node);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Вероятные ошибки топологии"),
                                   QStringLiteral("Корректировка информации о ветвях"),
                                   QStringLiteral("Корректировка информации об  узлах"),
                                   QStringLiteral("Вероятные ошибки топологии")}));
}

// Going from page to page hides and shows tabs; at the report's own size
// every tab with findings stays in sight, and no text of a page is cut.
TEST_F(AirCommands, TopologyReportKeepsEveryPageInReach)
{
    InstallTableCommands(*w);
    AddTopologyFaults();
    bool opened = false;
    WhenModal([&] {
        auto *report = qobject_cast<TTabbedNotebookDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(report, nullptr);
        opened = true;
        QTabBar *tabs = report->PageControl1->tabBar();
        // The outer list visits all four pages, revisiting tpManyBranches last. Before each click,
        // every tab must stay visible and inside the tab bar's rectangle.
        for (const int page : {tpOnlyEntering, tpManyBranches, tpDeadEnds, tpOnlyLeaving, tpManyBranches}) {
            for (const int p : {tpDeadEnds, tpOnlyEntering, tpOnlyLeaving, tpManyBranches}) {
                ASSERT_TRUE(tabs->isTabVisible(p)) << p;
                EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(p))) << "tab " << p << " after page " << page;
            }
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
            ASSERT_EQ(report->PageControl1->currentIndex(), page);
            // Grids is indexed by tab index, so each page's grid is the one checked for a filled
            // first cell and uncut texts.
            const QTableWidgetItem *first = report->Grids[static_cast<std::size_t>(page)]->item(0, 0);
            EXPECT_TRUE(first && !first->text().isEmpty()) << page;
            EXPECT_EQ(CutTexts(*report->Grids[static_cast<std::size_t>(page)]), "") << page;
        }
    });
    w->Action("mnuNoNodes")->trigger();
    EXPECT_TRUE(opened);
}

// A long branch name and the node and branch tables' own headers and notes
// are shown whole in the tables, in the node dialog's branch lists and in
// the speed table.
TEST_F(AirCommands, TablesShowTheirTextsWhole)
{
    InstallTableCommands(*w);
    int node = 1;
    while (!NodeExist(Net, node))
        ++node;
    // The node's lift field is set so that it takes a value other than the sample's in the node
    // table.
    Net.NodeLiftToSurface[node] = 1;
    int named = 0;
    // A branch touching the node, so its long name appears in the node dialog's entering or
    // leaving list.
    for (int b = 1; b <= MaxItems && !named; ++b)
        if (BranchExist(Net, b) && (Net.BranchStartNode[b] == node || Net.BranchEndNode[b] == node))
            named = b;
    ASSERT_NE(named, 0);
    SetBranchName(Net, named, QStringLiteral("Вентиляционный квершлаг горизонта -450 м у ствола"));

    bool nodeDialog = false;
    WhenModal([&] {
        auto *table = qobject_cast<TfrmNodTab *>(QApplication::activeModalWidget());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(CutTexts(*table->SGNodTab), "");
        // F3 on the first row: the dialog of its node.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TfrmNewNode *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            nodeDialog = true;
            EXPECT_EQ(CutTexts(*dialog->lvInBranches), "");
            EXPECT_EQ(CutTexts(*dialog->lvOutBranches), "");
            EXPECT_GT(dialog->lvInBranches->topLevelItemCount() + dialog->lvOutBranches->topLevelItemCount(), 0);
            // Rejecting the dialog makes the F3 handler return to the node table.
            dialog->reject();
        });
        QTest::keyClick(table->SGNodTab, Qt::Key_F3);
    });
    w->Action("mnuEditNodes")->trigger();
    EXPECT_TRUE(nodeDialog);

    bool branchTable = false;
    WhenModal([&] {
        auto *table = qobject_cast<TfrmMineTab *>(QApplication::activeModalWidget());
        ASSERT_NE(table, nullptr);
        branchTable = true;
        EXPECT_EQ(CutTexts(*table->SGMineTab), "");
    });
    w->Action("mnuMuchBranches")->trigger();
    EXPECT_TRUE(branchTable);

    EXPECT_TRUE(RunWith<TfrmCntrAirSpeed>("mnuSpeedCheck", frmCntrAirSpeed, [](TfrmCntrAirSpeed &f) {
        EXPECT_EQ(CutTexts(*f.sgAirSpeed), "");
    }));
    EXPECT_TRUE(prompt.Asked.empty());
}

TEST_F(AirCommands, UnsettledResultWarnsOnceAndStillShowsTheTable)
{
    // Two fans without resistance drive air round a loop of their own between
    // the ends of an underground branch: no flow settles that loop.
    int from = 0, to = 0;
    // The first branch with both ends underground; its ends become the two ends of the fan loop.
    for (int b = 1; b <= MaxBranchNo(Net) && !from; ++b)
        if (BranchExist(Net, b) && !Net.NodeIsSurface[Net.BranchStartNode[b]]
            && !Net.NodeIsSurface[Net.BranchEndNode[b]]) {
            from = Net.BranchStartNode[b];
            to = Net.BranchEndNode[b];
        }
    ASSERT_NE(from, 0);
    // Two opposite branches between the same nodes, each with no resistance and an auxiliary
    // depression of 60.
    for (const auto &[start, end] : {std::pair{from, to}, std::pair{to, from}}) {
        // One above the highest branch number, so the new branch takes no existing branch's
        // number.
        const int b = MaxBranchNo(Net) + 1;
        CreateBranch(Net, b);
        Net.BranchStartNode[b] = static_cast<std::int16_t>(start);
        Net.BranchEndNode[b] = static_cast<std::int16_t>(end);
        Net.BranchR[b] = 0;
        Net.BranchAuxDepression[b] = 60;
    }

    // The table still opens after the warning; the warning does not stop the command.
    EXPECT_TRUE(RunWith<TfrmAirTablN>("TaskAirDistribution", frmAirTablN, [](TfrmAirTablN &) {}));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Caption, "Предупреждение");
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith("Расчет не сошелся"));
}

TEST_F(AirCommands, KeysOnAnEmptySchemeGiveTheSolversReason)
{
    // The Tasks menu and the popup's item are disabled; the keys still run
    // their commands, and both solvers say why they cannot.
    w->Action("FileNew")->trigger();
    ASSERT_EQ(BranchCount(Net), 0);
    EXPECT_FALSE(w->findChild<QAction *>("pTaskAirDistribution")->isEnabled());
    // Key clicks reach the window's shortcuts only once it is shown and active, so the test waits
    // for activation first.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // F2 and Shift+F2 each run their command despite the disabled menu entries, and each gives
    // exactly one box.
    QTest::keyClick(w.get(), Qt::Key_F2);
    QTest::keyClick(w.get(), Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_EQ(prompt.Asked.size(), 2u);
    EXPECT_EQ(prompt.Asked[0].Text, "Расчет невозможен. Число ветвей в шахте 0.");
    EXPECT_TRUE(prompt.Asked[1].Text.startsWith("Расчет невозможен."));
    EXPECT_EQ(frmAirTablN, nullptr);
}

TEST_F(AirCommands, OpenFireModelIsAskedAbout)
{
    bool freed = false;
    // The hooks report a fire model until Free is called, which the test sees through freed.
    FireModelHooks.Exists = [&] { return !freed; };
    FireModelHooks.Free = [&] { freed = true; };
    // The suffix that the OK path is expected to remove from the caption.
    w->setWindowTitle(w->FormatCaption() + QStringLiteral(" Зона загазирования"));
    Net.BranchQ.fill(0);

    // Cancelling must leave the model, the caption and the zeroed flows as they were.
    prompt.Answer(idCancel);
    EXPECT_FALSE(RunWith<TfrmAirTablN>("TaskAirDistribution", frmAirTablN, [](TfrmAirTablN &) {}));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, "Для расчета нормального воздухораспределения необходимо отменить расчет "
                                    "зоны загазирования. Продолжать?");
    EXPECT_FALSE(freed);
    EXPECT_TRUE(w->windowTitle().endsWith(" Зона загазирования"));
    EXPECT_EQ(Net.BranchQ[FirstOfType(7)], 0);

    // OK frees the model, restores the plain caption and solves, so the longwall's flow is no
    // longer zero.
    prompt.Answer(idOk);
    EXPECT_TRUE(RunWith<TfrmAirTablN>("TaskAirDistribution", frmAirTablN, [](TfrmAirTablN &) {}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(w->windowTitle(), w->FormatCaption());
    EXPECT_NE(Net.BranchQ[FirstOfType(7)], 0);
}

TEST_F(AirCommands, FixedDepressionShowsTheGivenDepressionsAndModifies)
{
    const int regulated = FirstOfType(7);
    // The first longwall gets a fixed depression of 5, which the command is to meet by choosing
    // its resistance.
    Net.BranchFixedDepression[regulated] = 5;
    const bool opened = RunWith<TfrmAirTablN>("TaskFixDepr", frmAirTablN, [&](TfrmAirTablN &f) {
        EXPECT_TRUE(f.windowTitle().endsWith("(Фикс. депрессия)"));
        for (int row = 0; row < f.sgAirDebt->rowCount(); ++row)
            if (f.Table.SelectedBranches[row] == regulated) {
                EXPECT_EQ(Cell(f.sgAirDebt, row, 6), " - ");
                EXPECT_EQ(Cell(f.sgAirDebt, row, 7), "5,00");
            }
    });
    ASSERT_TRUE(opened) << (prompt.Asked.empty() ? "" : prompt.Asked[0].Text.toStdString());
    // The found resistance is written into the network, so the document counts as modified.
    EXPECT_TRUE(w->Document().Modified());
    // The resistance found gives the fixed depression at the computed flow.
    EXPECT_NEAR(Net.BranchR[regulated] * Net.BranchQ[regulated] * Net.BranchQ[regulated], 5, 0.05);
}

TEST_F(AirCommands, ReversalTurnsBackAReversedBranchOnOk)
{
    // Solving first gives real flows, so the search can require air through the chosen branch.
    ASSERT_TRUE(CalcAir(nullptr));
    int b = 0;
    // A branch with more than one unit of flow, no auxiliary depression and over two turn points,
    // so that turning it back must also put its bend points back in order.
    for (int i = 1; i <= MaxBranchNo(Net) && !b; ++i)
        if (BranchExist(Net, i) && Net.BranchQ[i] > 1 && Net.BranchAuxDepression[i] == 0 && Net.BranchTurns[i]
            && Net.BranchTurns[i]->size() > 2)
            b = i;
    ASSERT_NE(b, 0);
    // The air enters at 12.5 °C; where it leaves no temperature is given.
    Net.BranchStartTemp[b] = 12.5;
    Net.BranchEndTemp[b] = TempNotGiven;
    // The network as drawn correctly; the OK path must restore exactly this.
    const auto normal = std::make_unique<TNetworkTables>(Net);
    // Drawn the wrong way round: the mirror, the same air.
    MirrorBranches(Net, {b});
    ClearNegativeZeros(Net);
    const auto mirrored = std::make_unique<TNetworkTables>(Net);
    // The network as the command leaves it, its flows those of a solve.
    const auto same = [](const TNetworkTables &expected) {
        auto now = std::make_unique<TNetworkTables>(Net);
        for (int i = 1; i <= MaxItems; ++i)
            EXPECT_NEAR(now->BranchQ[i], expected.BranchQ[i], 1e-3) << i;
        now->BranchQ = expected.BranchQ;
        return TablesDiffer(*now, expected);
    };

    // Cancelled: the branch stays mirrored, flows match the mirrored tables exactly, and the
    // document stays unmodified. mnuReTurnClick is passed for when the menu item is hidden.
    EXPECT_TRUE(RunWith<TfrmAirTablN>("mnuReTurn", frmAirTablN, [](TfrmAirTablN &f) {
        EXPECT_TRUE(f.btnCancel->isVisible());
    }, false, mnuReTurnClick));
    EXPECT_EQ(same(*mirrored), "");
    EXPECT_TRUE(Net.BranchQ == mirrored->BranchQ);
    EXPECT_FALSE(w->Document().Modified());
    // Cancelled, the flows are those the tables held, even flows never solved.
    Net.BranchQ.fill(0);
    EXPECT_TRUE(RunWith<TfrmAirTablN>("mnuReTurn", frmAirTablN, [](TfrmAirTablN &) {}, false, mnuReTurnClick));
    EXPECT_TRUE(std::all_of(Net.BranchQ.begin(), Net.BranchQ.end(), [](double q) { return q == 0; }));
    EXPECT_EQ(Net.BranchStartNode, mirrored->BranchStartNode);
    // The flows are restored so that the OK run starts from the mirrored network with its solved
    // flows.
    Net.BranchQ = mirrored->BranchQ;

    // Turned back whole: ends, bend points and the temperatures at their nodes.
    EXPECT_TRUE(RunWith<TfrmAirTablN>("mnuReTurn", frmAirTablN, [](TfrmAirTablN &) {}, true, mnuReTurnClick));
    EXPECT_EQ(same(*normal), "");
    // The start temperature stays at 12.5 once the branch is turned back.
    EXPECT_EQ(Net.BranchStartTemp[b], 12.5);
    EXPECT_TRUE(w->Document().Modified());
}

TEST_F(AirCommands, SpeedWindowColoursAndFilters)
{
    // One longwall far too slow, one working far too fast.
    const int slow = FirstOfType(7);
    const int fast = FirstOfType(0);
    // Speed is flow over area, so a huge area makes the longwall's speed fall below its minimum,
    // and a tiny area makes the other branch's rise above its maximum.
    Net.BranchArea[slow] = 1e6;
    Net.BranchArea[fast] = 1e-4;
    const bool opened = RunWith<TfrmCntrAirSpeed>("mnuSpeedCheck", frmCntrAirSpeed, [&](TfrmCntrAirSpeed &f) {
        // The filter opens on a range covering every branch number, from 1 to the highest.
        EXPECT_EQ(f.cmbDiap->currentText(), "1-" + QString::number(MaxBranchNo(Net)));
        EXPECT_TRUE(f.btPrn->isEnabled());
        QTableWidget *grid = f.sgAirSpeed;
        ASSERT_GT(grid->rowCount(), 0);
        int red = 0, yellow = 0;
        for (int row = 0; row < grid->rowCount(); ++row) {
            const int b = f.Table.SpeedRows[row];
            // Only the speed column carries the colour: red below the minimum, yellow above the
            // maximum and no brush otherwise.
            const QColor fill = grid->item(row, 3)->background().color();
            const TSpeedState state = f.Table.State(b);
            if (state == ssBelowMin)
                EXPECT_EQ(fill, QColor(Qt::red)) << b;
            else if (state == ssAboveMax)
                EXPECT_EQ(fill, QColor(Qt::yellow)) << b;
            else
                EXPECT_EQ(grid->item(row, 3)->background().style(), Qt::NoBrush) << b;
            // These counters confirm that the two planted branches are among the rows and in the
            // planted states.
            red += b == slow && state == ssBelowMin;
            yellow += b == fast && state == ssAboveMax;
        }
        EXPECT_EQ(red, 1);
        EXPECT_EQ(yellow, 1);

        // Filtering on below-minimum leaves only rows in that state, and at least the slow
        // longwall.
        f.cmbDiap->setCurrentIndex(sfBelowMin);
        emit f.cmbDiap->activated(sfBelowMin);
        ASSERT_GT(grid->rowCount(), 0);
        for (int row = 0; row < grid->rowCount(); ++row)
            EXPECT_EQ(f.Table.State(f.Table.SpeedRows[row]), ssBelowMin);
        f.cmbDiap->lineEdit()->clear();
        // A typed branch number narrows the grid to that one branch, whose first cell is coloured
        // as well.
        QTest::keyClicks(f.cmbDiap->lineEdit(), QString::number(fast));
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(Qt::yellow));
    });
    EXPECT_TRUE(opened);
}

TEST_F(AirCommands, LoadGivesBranchesWithoutLimitsTheirKindsDefaults)
{
    const int longwall = FirstOfType(7);
    // -1 marks a limit as not given; AfterLoad is expected to replace each such value with the
    // default for the branch's kind.
    Net.BranchMinSpeed[longwall] = -1;
    Net.BranchMaxSpeed[longwall] = -1;
    Net.BranchMaxSpeed[1] = 2.5;
    Net.BranchMinSpeed[1] = -1;
    w->Document().AfterLoad(SampleMine);
    EXPECT_EQ(Net.BranchMinSpeed[longwall], 0.25);
    EXPECT_EQ(Net.BranchMaxSpeed[longwall], 4);
    // A limit that was given is kept; only the missing minimum takes its kind's default.
    EXPECT_EQ(Net.BranchMaxSpeed[1], 2.5);
    EXPECT_EQ(Net.BranchMinSpeed[1], DefaultMinSpeed(Net.BranchType[1]));
}

TEST_F(AirCommands, NaturalDraughtOpensOnTheSampleAndCalculates)
{
    ASSERT_TRUE(w->Action(QStringLiteral("mnuGetHet"))->isEnabled());
    const bool opened = RunWith<TfrmHet>("mnuGetHet", frmHet, [&](TfrmHet &f) {
        EXPECT_TRUE(prompt.Asked.empty()) << AskedTexts().join(u'|').toStdString();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Расчёт воздухораспределения с учётом естественной тяги"));
        // The window has no close button, so it is left only through its own buttons.
        EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_GE(f.width(), 550);
        EXPECT_LE(f.width(), 600);
        EXPECT_GE(f.height(), 320);
        EXPECT_LE(f.height(), 350);
        EXPECT_TRUE(f.ChkStartTemp->isChecked());
        EXPECT_TRUE(f.BtbPrint->isEnabled());
        // The default surface temperature is shown with one decimal and a decimal comma.
        EXPECT_EQ(f.EdTsurf->text(), QStringLiteral("19,0"));
        EXPECT_TRUE(f.lblSurfLegend->isVisibleTo(&f));
        EXPECT_FALSE(f.lblTurnLegend->isVisibleTo(&f));

        // The four surface nodes.
        const int surfaceItem = f.CmbNode->findText(QStringLiteral("Поверхности"));
        // Greater than zero: the surface filter is not the combo's first entry.
        ASSERT_GT(surfaceItem, 0);
        emit f.CmbNode->activated(surfaceItem);
        EXPECT_EQ(f.TablN->rowCount(), 4);
        for (int row = 0; row < f.TablN->rowCount(); ++row)
            EXPECT_EQ(Cell(f.TablN, row, hnStatus), QStringLiteral("  Поверхность"));

        // Before a calculation, the first branch row has no flow and a placeholder start
        // temperature.
        EXPECT_EQ(Cell(f.TablT, 0, hbQe), QString());
        EXPECT_EQ(Cell(f.TablT, 0, hbStartTemp), QStringLiteral("отсутств"));
        prompt.Asked.clear();
        QTest::mouseClick(f.BtbStart, Qt::LeftButton);
        EXPECT_TRUE(f.Calc().Tables().Results);
        ASSERT_GT(f.TablT->rowCount(), 10);
        EXPECT_FALSE(Cell(f.TablT, 0, hbQe).trimmed().isEmpty());
        EXPECT_NE(Cell(f.TablT, 0, hbStartTemp), QStringLiteral("отсутств"));
        bool differs = false;
        // At least one branch's flow with natural draught must differ from its plain flow, or the
        // draught had no effect.
        for (int row = 0; row < f.TablT->rowCount(); ++row)
            differs |= Cell(f.TablT, row, hbQe) != Cell(f.TablT, row, hbQn);
        EXPECT_TRUE(differs);

        // A surface temperature out of range is refused.
        prompt.Asked.clear();
        // 46 lies above the 45 limit; the box appears and the field returns to its previous value.
        f.EdTsurf->setText(QStringLiteral("46"));
        f.EdTsurfExit();
        EXPECT_EQ(AskedTexts(), QStringList{QStringLiteral("Число вне допустимого диапазона: ") + CR
                                       + QStringLiteral("-30.0 ...  45.0 !")});
        EXPECT_EQ(f.EdTsurf->text(), QStringLiteral("19,0"));
        // A comma decimal is accepted and stored as 25.5.
        f.EdTsurf->setText(QStringLiteral("25,5"));
        f.EdTsurfExit();
        EXPECT_EQ(f.Calc().Tables().Tsurf, 25.5);

        // Escape does not close the window; "Закрыть" without edits asks nothing.
        prompt.Asked.clear();
        // Escape leaves the window open; only the exit button closes it.
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.BtbExit, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(prompt.Asked.empty());
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(w->Document().Modified());
}

TEST_F(AirCommands, NaturalDraughtAndSpeedsAreTheSameWhicheverWayTheBranchesAreDrawn)
{
    // The natural draught's branch table after "Расчёт" and the speed table
    // with its marks, as the windows show them; the speed table's nodes and
    // flow follow the drawing.
    const auto shown = [&] {
        // Both windows' rows go into one list, so a single pass compares the natural-draught table
        // and the speed table with its states.
        QStringList rows;
        RunWith<TfrmHet>("mnuGetHet", frmHet, [&](TfrmHet &f) {
            QTest::mouseClick(f.BtbStart, Qt::LeftButton);
            EXPECT_TRUE(f.Calc().Tables().Results);
            for (int row = 0; row < f.TablT->rowCount(); ++row) {
                QStringList cells;
                for (int c = 0; c < HetBranchColumnCount; ++c)
                    cells << Cell(f.TablT, row, c);
                rows << cells.join(u'|');
            }
            QTest::mouseClick(f.BtbExit, Qt::LeftButton);
        });
        RunWith<TfrmCntrAirSpeed>("mnuSpeedCheck", frmCntrAirSpeed, [&](TfrmCntrAirSpeed &f) {
            QTableWidget *grid = f.sgAirSpeed;
            for (int row = 0; row < grid->rowCount(); ++row)
                rows << QStringList{Cell(grid, row, 0), Cell(grid, row, 3), Cell(grid, row, 5), Cell(grid, row, 6),
                                    Cell(grid, row, 7), QString::number(f.Table.State(f.Table.SpeedRows[row]))}
                            .join(u'|');
        });
        return rows;
    };
    const QStringList drawn = shown();
    // More than twenty rows ensures both tables were filled before they are compared.
    ASSERT_GT(drawn.size(), 20);
    MirrorBranches(Net, EveryNthBranch(Net, 3));
    const QStringList mirrored = shown();
    ASSERT_EQ(mirrored.size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i)
        EXPECT_TRUE(SameWithinLastDigit(mirrored[i], drawn[i]))
            << mirrored[i].toStdString() << "\n" << drawn[i].toStdString();
}

TEST_F(AirCommands, NaturalDraughtEditedAltitudesGoBackOnlyWhenSaved)
{
    // Copies of the whole arrays, to check that answering No leaves every value untouched.
    const auto altitudes = Net.NodeAltitude;
    const auto endTemps = Net.BranchEndTemp;
    // No runs first, so the Yes run still starts from the sample's own values.
    for (const int answer : {idNo, idYes}) {
        const bool opened = RunWith<TfrmHet>("mnuGetHet", frmHet, [&](TfrmHet &f) {
            QTableWidgetItem *altitude = f.TablN->item(0, hnAltitude);
            QTableWidgetItem *temp = f.TablT->item(0, hbEndTemp);
            ASSERT_TRUE(altitude && temp);
            ASSERT_TRUE(altitude->flags() & Qt::ItemIsEditable);
            EXPECT_FALSE(f.TablN->item(0, hnNumber)->flags() & Qt::ItemIsEditable);
            EXPECT_FALSE(f.TablT->item(0, hbQn)->flags() & Qt::ItemIsEditable);

            prompt.Asked.clear();
            const QString before = altitude->text();
            // A malformed number is refused with a box, and the cell's previous text comes back.
            altitude->setText(QStringLiteral("12x"));
            EXPECT_EQ(AskedTexts(), QStringList{QStringLiteral("Число==> 12x набрано с ошибками !") + CR});
            EXPECT_EQ(altitude->text(), before);
            temp->setText(QStringLiteral("51"));
            EXPECT_EQ(AskedTexts().last(), QStringLiteral("Число вне допустимого диапазона: ") + CR
                                          + QStringLiteral("    -30.0 ...  50.0 !"));

            // An accepted value is reformatted, right-aligned in eight characters with one
            // decimal.
            altitude->setText(QStringLiteral("123,4"));
            EXPECT_EQ(altitude->text(), QStringLiteral("   123,4"));
            // A decimal point is accepted as well as a comma.
            temp->setText(QStringLiteral("17.5"));
            prompt.Asked.clear();
            // The answer is preset, because the exit button asks whether to save edits before
            // closing.
            prompt.Answer(answer);
            QTest::mouseClick(f.BtbExit, Qt::LeftButton);
            EXPECT_EQ(AskedTexts(), QStringList{QStringLiteral("Сохранить результаты редактирования?")});
        });
        ASSERT_TRUE(opened);
        // The first node in use, which the test expects to be the node shown in the table's first
        // row.
        const int node = [] {
            for (int n = 1; n <= MaxItems; ++n)
                if (Net.NodeNo[n] != 0)
                    return n;
            return 0;
        }();
        if (answer == idNo) {
            EXPECT_EQ(Net.NodeAltitude, altitudes);
            EXPECT_EQ(Net.BranchEndTemp, endTemps);
            EXPECT_FALSE(w->Document().Modified());
        } else {
            EXPECT_EQ(Net.NodeAltitude[node], 123.4);
            // Row 0 of the branch table is expected to be branch 1, so its end temperature lands
            // there.
            EXPECT_EQ(Net.BranchEndTemp[1], 17.5);
            EXPECT_TRUE(w->Document().Modified());
        }
    }
}

TEST_F(AirCommands, NaturalDraughtPrintPreviewsTheBranchTable)
{
    // The engine scope and the preview capture exist for this test only; the preview records its
    // texts instead of showing a window.
    TfrEngineScope engine;
    TPreviewCapture preview;
    w->Options().ReportsLocation = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
    const bool opened = RunWith<TfrmHet>("mnuGetHet", frmHet, [&](TfrmHet &f) {
        QTest::mouseClick(f.BtbPrint, Qt::LeftButton);
        EXPECT_EQ(preview.Shown, 1);
        ASSERT_FALSE(preview.Texts.isEmpty());
        // The preview starts with the mine's title and contains the last branch row's number and
        // flow.
        EXPECT_EQ(preview.Texts.first(), w->GetMineTitle());
        const int last = f.TablT->rowCount() - 1;
        ASSERT_GT(last, 0);
        EXPECT_TRUE(preview.Texts.contains(f.TablT->item(last, hbNumber)->text()));
        EXPECT_TRUE(preview.Texts.contains(f.TablT->item(last, hbQn)->text()));
    });
    EXPECT_TRUE(opened);
}

TEST_F(AirCommands, NaturalDraughtPrintingNamesAMissingTemplateAndHandsOverTheFilteredRows)
{
    QString printed;
    int records = -1;
    // Replaces showing the report, so the test sees the template path and the record count that
    // would have been printed.
    HetWindowHooks.ShowReport = [&](QWidget *, const QString &file, THetReport &report) {
        printed = file;
        records = report.RecordCount();
    };
    // The empty temporary folder holds no template, so the first print attempt must name the
    // missing file.
    w->Options().ReportsLocation = folder.path();
    const QString file = folder.path() + QStringLiteral("/Естественная.frf");
    const bool opened = RunWith<TfrmHet>("mnuGetHet", frmHet, [&](TfrmHet &f) {
        ASSERT_TRUE(f.BtbPrint->isEnabled());
        QTest::mouseClick(f.BtbPrint, Qt::LeftButton);
        EXPECT_EQ(AskedTexts(), QStringList{QStringLiteral("Не найден шаблон отчёта") + CR + file});
        EXPECT_TRUE(printed.isEmpty());

        // Creating an empty file at that path is enough for printing to proceed to the hook.
        QFile(file).open(QIODevice::WriteOnly);
        const int inclined = f.CmbVet->findText(QStringLiteral("Наклонные"));
        ASSERT_GT(inclined, 0);
        emit f.CmbVet->activated(inclined);
        QTest::mouseClick(f.BtbPrint, Qt::LeftButton);
        EXPECT_EQ(printed, file);
        // The report holds only the rows the filter left in the grid, fewer than all branches.
        EXPECT_EQ(records, f.TablT->rowCount());
        EXPECT_LT(records, BranchCount(Net));
    });
    // Reset here because TearDown does not clear this hook; a failed ASSERT inside the lambda only
    // leaves the lambda, so this line still runs.
    HetWindowHooks = {};
    EXPECT_TRUE(opened);
}
