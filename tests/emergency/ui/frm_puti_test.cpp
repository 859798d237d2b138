// The routes window as the user drives it from the main window, over a fire
// in the conveyor gate of the first longwall of the sample mine.
#include "calc/ui/air_commands.h"
#include "emergency/table_hooks.h"
#include "emergency/ui/frm_bd_branch.h"
#include "emergency/ui/frm_pojar.h"
#include "emergency/ui/frm_puti.h"
#include "platform/prompt.h"
#include "report/engine.h"
#include "scheme/ui/fire_tool_hook.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/xq_edit.h"

#include "cut_texts.h"
#include "modal.h"
#include "prepared_texts.h"
#include "sample_main_window.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

const int FireBranchNo = 36; // "Конвейерный штрек лавы 1"
// The skip shaft's yard and the far end of the main haulage drift.
const int YardNode = 6;
const int DriftEndNode = 16;
// Used as the lift node: MinersAtTheCageBottomLeaveThere asserts NodeLiftToSurface is set for it,
// and the evacuation table is expected to name it as the nearest exit to the surface.
const int CageBottomNode = 7;

// Runs drive once the routes window is the modal window; it may come after
// another modal window (the fire model) has closed.
void WhenRouteWindow(std::function<void()> drive)
{
    // The timer has no parent, so it outlives this call and keeps polling every 5 ms until the
    // routes window is up; once it fires drive it deletes itself with deleteLater.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, drive = std::move(drive)] {
        // Checking activeModalWidget, not only that frmPuti exists, makes drive wait while the
        // fire model is still the running modal window and the routes window is not yet in its own
        // loop.
        if (!frmPuti || QApplication::activeModalWidget() != frmPuti)
            return;
        // The timer is stopped before drive because drive clicks buttons that start nested event
        // loops, such as the branch list; a running timer would fire inside them and run drive a
        // second time.
        timer->stop();
        timer->deleteLater();
        drive();
        // An ASSERT that fails inside drive returns early from the lambda; closing every open
        // modal afterwards still lets the triggering action return instead of blocking the test.
        CloseOpenModals();
    });
    timer->start();
}

// The fixture builds on the sample mine's main window, adds the route commands to it, and in
// TearDown clears the global hooks and the routes window so that no test sees another's state.
class RoutesWindow : public SampleMainWindow
{
protected:
    void SetUp() override
    {
        SampleMainWindow::SetUp();
        // Route commands are only added when the base setup succeeded, since w cannot be relied on
        // after a fatal failure.
        if (!HasFatalFailure())
            InstallRouteCommands(*w);
    }
    void TearDown() override
    {
        // EditBranchTable is set by one test to a lambda that captures its locals by reference;
        // clearing the hooks keeps later tests from calling it after those locals are gone.
        TableEditorHooks = {};
        // The routes window stays alive after "Готово", so it is freed here to let each test start
        // with frmPuti null, as EvacuationAsksForTheFireFirst checks.
        FreeRouteWindow();
        SampleMainWindow::TearDown();
    }

    void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QAction *Action(const char *name) { return w->Action(QString::fromLatin1(name)); }
    // The fields are only written here; the nodes are checked when btnNext is pressed.
    void SetNodes(const QString &start, const QString &end)
    {
        frmPuti->edStart->setText(start);
        frmPuti->edEnd->setText(end);
    }

};

} // namespace

// With no fire result yet, the evacuation task opens the fire model first, whose scheme button
// reads "Маршрут"; left without pressing it, neither window remains and spbtnWays stays disabled.
TEST_F(RoutesWindow, EvacuationAsksForTheFireFirst)
{
    QString button;
    WhenModal([&] {
        ASSERT_NE(frmPojar, nullptr);
        button = frmPojar->bbtSchem->text();
    });
    Action("TaskWorkersEvacuate")->trigger();
    EXPECT_EQ(button, QStringLiteral("Маршрут"));
    EXPECT_EQ(frmPojar, nullptr);
    EXPECT_EQ(frmPuti, nullptr);
    EXPECT_FALSE(Action("spbtnWays")->isEnabled());
}

// The whole evacuation path: the fire model's button leads into the routes window, which is driven
// through people, exits and route. Results are copied to locals and checked after trigger returns,
// because the modal loops must unwind first.
TEST_F(RoutesWindow, EvacuationFromAWorkingThroughTheChoicesToTheScheme)
{
    int people = 0;
    QString route;
    std::vector<int> steps;
    WhenModal([&] {
        frmPojar->EdInr->setText(QString::number(FireBranchNo));
        // Registered before bbtSchem is clicked, because that click does not return until the
        // routes window's modal loop ends.
        WhenRouteWindow([&] {
            EXPECT_EQ(frmPuti->windowTitle(), QStringLiteral(" Поиск маршрута вывода горнорабочих"));
            EXPECT_EQ(frmPuti->Page(), TfrmPuti::pgNodes);
            ASSERT_TRUE(frmPuti->pnlPeople->isVisible());
            EXPECT_FALSE(frmPuti->pnlNodes->isVisible());
            people = frmPuti->grdPeople->rowCount();
            // Column 5 of each people row must be filled in; r is streamed to show which row
            // failed.
            for (int r = 0; r < people; ++r)
                EXPECT_FALSE(frmPuti->grdPeople->item(r, 5)->text().isEmpty()) << r;
            Click(frmPuti->btnNext);
            ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgEvacuation);
            EXPECT_TRUE(frmPuti->lbEvacFire->text().startsWith(QStringLiteral("Пожар в ветви Конвейерный штрек лавы 1")));
            // The cage shaft's bottom lifts people to the surface.
            ASSERT_EQ(frmPuti->grdEvacuation->rowCount(), 2);
            EXPECT_TRUE(frmPuti->grdEvacuation->item(1, 0)->text().startsWith(
                QStringLiteral("Ближайший выход на поверхность по свежей - узел %1, время ").arg(CageBottomNode)))
                << frmPuti->grdEvacuation->item(1, 0)->text().toStdString();
            Click(frmPuti->btnNext);
            ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgRoute);
            EXPECT_FALSE(frmPuti->btnNext->isVisible());
            EXPECT_TRUE(frmPuti->btnDone->isVisible());
            route = frmPuti->lbRoute->text();
            // Branch numbers of the chosen route are kept so that their colours can be checked on
            // the scheme after the window closes.
            for (const TRouteStep &step : frmPuti->ChosenRoute()->Steps)
                steps.push_back(step.Branch);
            Click(frmPuti->btnDone);
        });
        Click(frmPojar->bbtSchem);
    });
    Action("TaskWorkersEvacuate")->trigger();
    EXPECT_EQ(people, 5);
    EXPECT_TRUE(route.startsWith(QStringLiteral("Кратчайший путь вывода горнорабочих из узла"))) << route.toStdString();
    ASSERT_NE(frmPuti, nullptr);
    // After "Готово" the window is hidden but kept, so the toolbar button can reopen it and the
    // caption names the task.
    EXPECT_FALSE(frmPuti->isVisible());
    EXPECT_TRUE(Action("spbtnWays")->isEnabled());
    EXPECT_EQ(w->windowTitle(), w->FormatCaption() + QStringLiteral("Маршрут вывода горнорабочих"));
    ASSERT_FALSE(steps.empty());
    const TSchemeColors &palette = w->Options().Colors;
    const auto &colors = w->Document().BranchColors;
    // Each branch of the route is painted either RouteGreen or the palette's in-smoke route
    // colour.
    for (const int b : steps)
        EXPECT_TRUE(colors[b] == RouteGreen || colors[b] == palette[sciRouteInSmoke]) << b;

    // The toolbar reopens the table; Cancel gives the routes up.
    int page = -1;
    WhenRouteWindow([&] {
        page = frmPuti->Page();
        Click(frmPuti->btnCancel);
    });
    // Reopened from the toolbar, the window returns to the route page; Cancel frees it, restores
    // the plain caption and gives the scheme back its fire colours, with the fire branch in
    // sciFire and the rest of Zone1 in sciSmoke.
    Action("spbtnWays")->trigger();
    EXPECT_EQ(page, TfrmPuti::pgRoute);
    EXPECT_EQ(frmPuti, nullptr);
    EXPECT_FALSE(Action("spbtnWays")->isEnabled());
    EXPECT_EQ(w->windowTitle(), w->FormatCaption());
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_EQ(colors[FireBranchNo], palette[sciFire]);
    for (const int b : frmPojar->Zone1())
        if (b != FireBranchNo) {
            EXPECT_EQ(colors[b], palette[sciSmoke]) << b;
        }
}

// A long name and a reason of several parts are shown whole, the reason
// after the name.
TEST_F(RoutesWindow, ImpassableWorkingsShowNameAndReasonWhole)
{
    // Takes the lowest existing branch other than the fire branch; it and the fire branch get a
    // height of 0.5, so at least two rows are expected in the list.
    int low = 1;
    while (!BranchExist(Net, low) || low == FireBranchNo)
        ++low;
    Net.BranchHeight[low] = 0.5;
    SetBranchName(Net, low, QStringLiteral("Вентиляционный квершлаг горизонта -450 м между стволами N 1 и N 2"));
    Net.BranchHeight[FireBranchNo] = 0.5;
    bool listed = false;
    WhenModal([&] {
        frmPojar->EdInr->setText(QString::number(FireBranchNo));
        WhenRouteWindow([&] {
            // Queued before the click because btnBdBranches opens the branch list modally and
            // Click does not return; the zero-delay slot runs inside that list's loop.
            QTimer::singleShot(0, [&] {
                auto *list = qobject_cast<TfrmBdBranch *>(QApplication::activeModalWidget());
                ASSERT_NE(list, nullptr);
                listed = true;
                ASSERT_GE(list->Grid->rowCount(), 2);
                EXPECT_EQ(CutTexts(*list->Grid), "");
                // The reason, after the longest name, is in sight without scrolling.
                const int reason = list->Grid->columnCount() - 1;
                // The last column's right edge must lie within the viewport's width.
                EXPECT_LE(list->Grid->columnViewportPosition(reason) + list->Grid->columnWidth(reason),
                          list->Grid->viewport()->width());
                list->reject();
            });
            Click(frmPuti->btnBdBranches);
        });
        Click(frmPojar->bbtSchem);
    });
    Action("TaskWorkersEvacuate")->trigger();
    EXPECT_TRUE(listed);
}

// Through the fire tool and mnuRazv, two entered nodes lead from the node page straight to the
// route table. A missing node raises a prompt and keeps the node page. The route can then be
// printed and copied, and Back returns to node entry.
TEST_F(RoutesWindow, ReconnaissanceBetweenTwoNodesGoesStraightToTheTable)
{
    // Both objects are kept for the whole test, so Print's preview is captured and its texts can
    // be read instead of being shown.
    TfrEngineScope engine;
    TPreviewCapture preview;
    w->Options().ReportsLocation = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты");
    ASSERT_TRUE(FireToolClick(FireBranchNo));
    const int start = YardNode;
    const int end = DriftEndNode;
    QString clipboard, expected;
    int rows = 0;
    WhenRouteWindow([&] {
        EXPECT_TRUE(frmPuti->pnlNodes->isVisible());
        EXPECT_TRUE(frmPuti->btnPickStart->isEnabled());  // the object search picks a node
        // Node 0 is given as the start to check the prompt for a node that is not in the network.
        SetNodes(QStringLiteral("0"), QString::number(end));
        Click(frmPuti->btnNext);
        ASSERT_FALSE(prompt.Asked.empty());
        EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Узел 0 отсутсвует в сети выработок"));
        EXPECT_EQ(frmPuti->Page(), TfrmPuti::pgNodes);
        SetNodes(QString::number(start), QString::number(end));
        Click(frmPuti->btnNext);
        ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgRoute);
        rows = frmPuti->grdRoute->rowCount();
        ASSERT_GT(rows, 0);
        EXPECT_TRUE(frmPuti->btnCopy->isVisible());
        // "Печать" previews the route table's lines and its steps.
        ASSERT_TRUE(frmPuti->btnPrint->isEnabled());
        Click(frmPuti->btnPrint);
        EXPECT_EQ(preview.Shown, 1);
        ASSERT_GE(preview.Texts.size(), 6);
        // Preview texts 1 to 5 must be the five labels in this order; text 0 is not checked.
        EXPECT_EQ(preview.Texts.mid(1, 5), (QStringList{frmPuti->lbRouteFire->text(), frmPuti->lbFresh->text(),
                                                        frmPuti->lbExit->text(), frmPuti->lbRoute->text(),
                                                        frmPuti->lbTime->text()}));
        EXPECT_TRUE(preview.Texts.contains(frmPuti->grdRoute->item(rows - 1, 3)->text()));
        Click(frmPuti->btnCopy);
        clipboard = QGuiApplication::clipboard()->text();
        QStringList names;
        for (int r = 0; r < rows; ++r)
            names << frmPuti->grdRoute->item(r, 3)->text();
        // The expected clipboard text is the step names joined by ", ", then the time label in
        // brackets, e.g. "A, B (12 min)".
        expected = names.join(QStringLiteral(", ")) + QStringLiteral(" (") + frmPuti->lbTime->text() + u')';
        // Back from the table of a route between two nodes is the node entry.
        Click(frmPuti->btnBack);
        EXPECT_EQ(frmPuti->Page(), TfrmPuti::pgNodes);
        EXPECT_FALSE(frmPuti->btnCopy->isVisible());
    });
    // Nothing presses Done, so CloseOpenModals closes the window and the routes are dropped, as
    // the checks below expect.
    Action("mnuRazv")->trigger();
    EXPECT_EQ(clipboard, expected);
    // Cancelled: nothing stays.
    EXPECT_EQ(frmPuti, nullptr);
    EXPECT_FALSE(Action("spbtnWays")->isEnabled());
}

// Miners at the cage shaft's bottom, on fresh air, leave the mine where they
// stand: the lift there is their nearest exit, at 0 minutes, whether the
// route starts there or their working ends there.
TEST_F(RoutesWindow, MinersAtTheCageBottomLeaveThere)
{
    // A precondition on the sample data: the tests below rely on this node lifting to the surface.
    ASSERT_TRUE(Net.NodeLiftToSurface[CageBottomNode]);
    ASSERT_TRUE(FireToolClick(FireBranchNo));
    const QString exitHere = QStringLiteral("Ближайший выход на поверхность по свежей - узел %1, время 0мин.").arg(CageBottomNode);
    QString fresh, exit;
    WhenRouteWindow([&] {
        SetNodes(QString::number(CageBottomNode), QString::number(DriftEndNode));
        Click(frmPuti->btnNext);
        ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgRoute);
        fresh = frmPuti->lbFresh->text();
        exit = frmPuti->lbExit->text();
        Click(frmPuti->btnCancel);
    });
    Action("mnuTransp")->trigger();
    EXPECT_EQ(fresh, QStringLiteral("Ближайший свежий узел %1, время 0мин.").arg(CageBottomNode));
    EXPECT_EQ(exit, exitHere);

    // The only miners are in a working whose air ends at the cage bottom.
    int working = 0;
    for (int b = 1; b <= MaxBranchNo(Net); ++b) {
        if (!BranchExist(Net, b))
            continue;
        // Air leaves a branch at its end node when BranchQ is positive and at its start node
        // otherwise; e.g. BranchQ = -2 with start node 7 gives down = 7.
        const int down = Net.BranchQ[b] > 0 ? Net.BranchEndNode[b] : Net.BranchStartNode[b];
        // The first branch whose air ends at the cage bottom and is not the fire branch is chosen;
        // every branch's people are zeroed, so only this working has miners.
        if (!working && down == CageBottomNode && b != FireBranchNo)
            working = b;
        Net.BranchPeople[b] = 0;
    }
    ASSERT_NE(working, 0);
    Net.BranchPeople[working] = 6;
    QStringList choice;
    int steps = -1;
    WhenRouteWindow([&] {
        Click(frmPuti->btnNext);
        ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgEvacuation);
        for (int r = 0; r < frmPuti->grdEvacuation->rowCount(); ++r)
            choice << frmPuti->grdEvacuation->item(r, 0)->text();
        // The second row is the way out.
        QTest::mouseClick(frmPuti->grdEvacuation->viewport(), Qt::LeftButton, {},
                          frmPuti->grdEvacuation->visualItemRect(frmPuti->grdEvacuation->item(1, 0)).center());
        Click(frmPuti->btnNext);
        ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgRoute);
        exit = frmPuti->lbExit->text();
        steps = int(frmPuti->ChosenRoute()->Steps.size());
        Click(frmPuti->btnCancel);
    });
    Action("TaskWorkersEvacuate")->trigger();
    ASSERT_EQ(choice.size(), 2);
    EXPECT_TRUE(choice[0].startsWith(QStringLiteral("Ближайший свежий узел %1, время 0мин.").arg(CageBottomNode)));
    EXPECT_TRUE(choice[1].startsWith(exitHere)) << choice[1].toStdString();
    EXPECT_TRUE(exit.startsWith(exitHere)) << exit.toStdString();
    // No steps are expected, since the miners already stand at the exit.
    EXPECT_EQ(steps, 0);
}

// Enter in the end field acts as Next and Enter in the route grid as "Готово"; the kept routes are
// then dropped by a new fire-tool result, which frees the window and disables spbtnWays.
TEST_F(RoutesWindow, RoutesGoWithANewFireResult)
{
    ASSERT_TRUE(FireToolClick(FireBranchNo));
    // Enter goes on to the table and then ends with "Готово".
    WhenRouteWindow([&] {
        SetNodes(QString::number(YardNode), QString::number(DriftEndNode));
        QTest::keyClick(frmPuti->edEnd, Qt::Key_Return);
        ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgRoute);
        QTest::keyClick(frmPuti->grdRoute, Qt::Key_Return);
    });
    Action("mnuTransp")->trigger();
    ASSERT_NE(frmPuti, nullptr);
    EXPECT_TRUE(Action("spbtnWays")->isEnabled());
    EXPECT_EQ(w->windowTitle(), w->FormatCaption() + QStringLiteral("Маршрут транспортировки пострадавшего"));
    ASSERT_TRUE(FireToolClick(FireBranchNo));
    EXPECT_EQ(frmPuti, nullptr);
    EXPECT_FALSE(Action("spbtnWays")->isEnabled());
}

// A branch with zero height makes the task prompt for incomplete data: Cancel gives up with no
// window. OK opens the branch table through the hook with filter 1, where the height is filled in,
// and the routes window then opens. One prompt is added per attempt.
TEST_F(RoutesWindow, IncompleteDataAreCompletedInTheTableOrTheTaskIsGivenUp)
{
    ASSERT_TRUE(FireToolClick(FireBranchNo));
    const int drift = 14; // "Главный откаточный штрек"
    Net.BranchHeight[drift] = 0;
    prompt.Answer(idCancel);
    Action("mnuRazv")->trigger();
    EXPECT_EQ(frmPuti, nullptr);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Для решения задачи недостаточно информации. Не у всех ветвей заданы "
                                                   "длина, площадь сечения и высота.  Продолжать?"));

    int opened = 0;
    // The hook stands in for the table editor: it counts the calls, fills in the missing height
    // and returns 1.
    TableEditorHooks.EditBranchTable = [&](int filter, const QString &) {
        ++opened;
        EXPECT_EQ(filter, 1);
        Net.BranchHeight[drift] = 3.4;
        return 1;
    };
    bool shown = false;
    WhenRouteWindow([&] { shown = true; });
    prompt.Answer(idOk);
    Action("mnuRazv")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompt.Asked.size(), 2u);
}
