// The boost window and the short-circuiting window read each branch's flow
// along its air: opened the way the program opens them, they tell the same
// places, grades, reversals and causing openings whichever way a branch is
// drawn, and show no marker as a value.
#include "../four_branches.h"
#include "modal.h"
#include "mirror_network.h"
#include "calc/solver.h"
#include "calc/ui/air_commands.h"
#include "calc/ui/frm_q_accelerate.h"
#include "calc/ui/frm_zakor.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/vent_boost_hook.h"
#include "shell/ui/frm_main.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

class BoostWindowAir : public ::testing::Test
{
protected:
    void SetUp() override { InstallVentBoost(); }
    void TearDown() override
    {
        ShowVentBoost = nullptr;
        VentBoostHooks = {};
        BranchDialogHooks.Boost = nullptr;
        ClearAllItems(Net);
    }
    TScriptedPrompt prompt;
};

// "Усилить проветр." of the branch dialog, then "Усилить": the places and
// their texts. Branch 2 is the target; its air runs from node 2 to node 3.
TEST_F(BoostWindowAir, ThePlacesAndTheChangeOfTheTargetsAir)
{
    struct Case
    {
        const char *What;
        std::vector<int> Mirrored;
        std::vector<int> Doors;  // no candidates
        QString Old, Best, BestFlow, Second, SecondFlow;
    };
    const Case cases[] = {
        {"drawn along its air", {}, {}, "34,30 м3/с", "3", "45,90  м3/с (+11,60 м3/с = +33,8%)", "2",
         "10,26  м3/с (-24,03 м3/с = -70,1%)"},
        // The same air: the same places and changes, the flows as drawn.
        {"drawn against its air", {2}, {}, "-34,30 м3/с", "3", "-45,90  м3/с (+11,60 м3/с = +33,8%)", "2",
         "-10,26  м3/с (-24,04 м3/с = -70,1%)"},
        {"the whole network drawn the other way", {1, 2, 3, 4}, {}, "-34,30 м3/с", "3",
         "-45,90  м3/с (+11,60 м3/с = +33,8%)", "2", "-10,26  м3/с (-24,04 м3/с = -70,1%)"},
        // A single candidate: no second place, no marker in its stead.
        {"one candidate", {2}, {1, 2, 4}, "-34,30 м3/с", "3", "-45,90  м3/с (+11,60 м3/с = +33,8%)", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        MakeFourBranches(Net);
        if (!c.Mirrored.empty())
            MirrorBranches(Net, c.Mirrored);
        for (int b : c.Doors)
            Net.BranchType[b] = 3;
        ASSERT_TRUE(CalcAir(nullptr));
        TfrmBranch dialog;
        dialog.Fill(QStringLiteral("Ветвь 2"), 2, false);
        const bool opened = RunWith<TfrmQAccelerate>([&] { dialog.btnQAccelerate->click(); }, [&](TfrmQAccelerate &f) {
            EXPECT_EQ(f.lblOldQ->text(), c.Old);
            QTest::mouseClick(f.btnStop, Qt::LeftButton);
            EXPECT_EQ(f.lblBestBrNo1->text(), c.Best);
            EXPECT_EQ(f.lblQAccelerated1->text().toStdString(), c.BestFlow.toStdString());
            EXPECT_EQ(f.lblBestBrNo2->text(), c.Second);
            EXPECT_EQ(f.lblQAccelerated2->text().toStdString(), c.SecondFlow.toStdString());
        });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(prompt.Asked.empty());
    }
}

// The sample mine in the main window; "Закорачивание..." as the user runs it.
class ShortCircuitWindowAir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TUNVEX_CONFIG_DIR", config.path().toUtf8());
        ClearAllItems(Net);
        w = std::make_unique<TfrmMain>(QStringList{QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine")},
                                       folder.path());
        InstallAirDistributionCommands(*w);
        w->FormActivate();
        ASSERT_GT(BranchCount(Net), 10);
    }
    void TearDown() override
    {
        w.reset();
        ClearAllItems(Net);
    }

    // What the window shows after "Закоротить": the rows of every tab and
    // the reversed branches' list.
    struct TShown
    {
        std::vector<std::vector<QStringList>> Tabs;
        QStringList Reversed;
        std::vector<int> Paths;
        TTable<double> RShort{};
    };
    std::unique_ptr<TShown> Run()
    {
        auto shown = std::make_unique<TShown>();
        prompt.Answer(idOk);
        prompt.Answer(idYes);
        const bool opened =
            RunWith<TfrmZakor>([&] { w->Action(QStringLiteral("TaskShorting"))->trigger(); }, [&](TfrmZakor &f) {
                f.btnStart->click();
                EXPECT_EQ(f.windowTitle(), "Результаты проведения закорачивания");
                for (int k = 0; k < sctCount; ++k) {
                    std::vector<QStringList> rows;
                    for (int r = 0; r < f.Grids[k]->rowCount(); ++r) {
                        QStringList cells;
                        for (int c = 0; c < f.Grids[k]->columnCount(); ++c)
                            cells << f.Grids[k]->item(r, c)->text();
                        rows.push_back(cells);
                    }
                    shown->Tabs.push_back(rows);
                }
                for (int i = 0; i < f.ReversedList->count(); ++i)
                    shown->Reversed << f.ReversedList->itemText(i);
                shown->Paths = f.Study->Selection.Paths;
                shown->RShort = f.Study->RShort;
            });
        EXPECT_TRUE(opened);
        return shown;
    }
    // The row of branch b on a tab, or null.
    static const QStringList *Row(const TShown &shown, int tab, int b)
    {
        for (const QStringList &row : shown.Tabs[static_cast<std::size_t>(tab)])
            if (row[0].trimmed().toInt() == b)
                return &row;
        return nullptr;
    }

    QTemporaryDir config, folder;
    TScriptedPrompt prompt;
    std::unique_ptr<TfrmMain> w;
};

TEST_F(ShortCircuitWindowAir, VerdictsAreTheSameWithAThirdOfTheMineDrawnAgainstItsAir)
{
    const auto drawn = Run();
    MirrorBranches(Net, EveryNthBranch(Net, 3));
    const auto mirrored = Run();

    // The grades, reversal marks and causing openings of the monitored groups
    // and of the whole network, and the reversed branches' list.
    const struct
    {
        int Tab;
        std::vector<int> Columns;
    } verdicts[] = {{sctLongwalls, {0, 5, 6}},   {sctFanSuctions, {0, 5, 6}}, {sctFreshening, {0, 5, 6}},
                    {sctConnections, {0, 5, 6}}, {sctNetwork, {0, 7, 8}}};
    int rows = 0;
    for (const auto &v : verdicts) {
        const auto &a = drawn->Tabs[static_cast<std::size_t>(v.Tab)];
        const auto &b = mirrored->Tabs[static_cast<std::size_t>(v.Tab)];
        ASSERT_EQ(a.size(), b.size()) << v.Tab;
        for (std::size_t r = 0; r < a.size(); ++r, ++rows) {
            for (int c : v.Columns)
                EXPECT_EQ(a[r][c].toStdString(), b[r][c].toStdString())
                    << "tab " << v.Tab << ", row " << r << ", column " << c << ": " << a[r].join(u'|').toStdString()
                    << " / " << b[r].join(u'|').toStdString();
            EXPECT_EQ(a[r][4] == GradeReversed, b[r][4] == GradeReversed) << "tab " << v.Tab << ", row " << r;
        }
    }
    EXPECT_GT(rows, BranchCount(Net));
    EXPECT_EQ(drawn->Reversed, mirrored->Reversed);

}

// "Вся сеть": a door's depression after opening is the one across it while
// it stood open, with its opened resistance, drawn either way; a door too
// open to be a path was never opened and shows none.
TEST_F(ShortCircuitWindowAir, ADoorsDepressionAfterOpeningIsTheOneAcrossIt)
{
    int excluded = 0;
    for (int b = 1; b <= MaxBranchNo(Net) && !excluded; ++b)
        if (BranchExist(Net, b) && Net.BranchType[b] == sckDoor)
            excluded = b;
    ASSERT_GT(excluded, 0);
    Net.BranchR[excluded] = 0.005;
    MirrorBranches(Net, EveryNthBranch(Net, 3));
    const auto shown = Run();
    ASSERT_FALSE(prompt.Asked.empty());
    EXPECT_TRUE(prompt.Asked[0].Text.contains("1 - из них имеют величину сопротивления"))
        << prompt.Asked[0].Text.toStdString();

    ASSERT_EQ(shown->Paths.size(), 7u);
    int against = 0;
    for (int door : shown->Paths) {
        auto tables = std::make_unique<TNetworkTables>(Net);
        tables->BranchR[door] = shown->RShort[door];
        ASSERT_EQ(CalcTablesAir(*tables), crSolved);
        const double q = tables->BranchQ[door];
        against += q < 0;
        const QStringList *row = Row(*shown, sctNetwork, door);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ((*row)[6], FormatWD(std::fabs(q) * q * shown->RShort[door], 6, 1)) << "door " << door;
    }
    EXPECT_GT(against, 0);
    const QStringList *row = Row(*shown, sctNetwork, excluded);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ((*row)[6], QString());
}

} // namespace
