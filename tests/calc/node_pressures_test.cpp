// Node pressures from the surface along the flows, their cross-table texts,
// and the report manager's sources and values over the network.
#include "calc/node_pressures.h"
#include "calc/report_manager.h"
#include "four_branches.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TNetworkTables> FourBranches()
{
    auto t = std::make_unique<TNetworkTables>();
    MakeFourBranches(*t);
    return t;
}

} // namespace

TEST(NodePressures, FollowTheFlowsFromTheSurface)
{
    auto t = FourBranches();
    std::vector<double> p(TableSize, -7.0);
    ASSERT_TRUE(ComputeNodePressures(*t, p));
    EXPECT_NEAR(p[2], -47.06, 0.01);
    EXPECT_NEAR(p[3], -105.88, 0.01);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[4], 0.0);
    EXPECT_EQ(p[5], 0.0); // above the highest node
}

TEST(NodePressures, AFailedSolveLeavesTheCallersArray)
{
    TScriptedPrompt prompt;
    auto t = FourBranches();
    // A dead end does not solve.
    CreateNode(*t, 5);
    CreateBranch(*t, 5);
    t->BranchStartNode[5] = 2;
    t->BranchEndNode[5] = 5;
    t->BranchR[5] = 0.1;
    std::vector<double> p(TableSize, -7.0);
    EXPECT_FALSE(ComputeNodePressures(*t, p));
    EXPECT_FALSE(prompt.Asked.empty());
    EXPECT_EQ(p[2], -7.0);
    EXPECT_EQ(p.size(), std::size_t(TableSize));
}

TEST(NodePressures, UnreachedAndDetachedNodesAndAnIntakeFan)
{
    auto t = FourBranches();
    ASSERT_EQ(CalcTablesAir(*t), crSolved);
    // Air from node 5 to node 6 that nothing brings to node 5; node 7 has no branch.
    for (int n : {5, 6, 7})
        CreateNode(*t, n);
    CreateBranch(*t, 5);
    t->BranchStartNode[5] = 5;
    t->BranchEndNode[5] = 6;
    t->BranchR[5] = 0.1;
    t->BranchQ[5] = 3;
    std::vector<double> p;
    NodePressuresOfSolved(*t, p);
    EXPECT_EQ(p[5], 0.0);
    EXPECT_EQ(p[6], 0.0);
    EXPECT_FALSE(HasNodePressure(p[7])) << "a node without branches has no pressure";
}

TEST(NodePressures, AFanCountsWithTheDirectionTheAirPassesIt)
{
    // A fan in the intake 1→2, drawn either way: one that drives the air
    // into the mine raises node 2 by its depression; one that the main fan
    // pushes the air through against its drive lowers it.
    struct Case
    {
        bool DrawnTowardsTheSurface;
        double H;           // as drawn
        double Added;       // what the fan adds to node 2
    };
    for (const Case c : {Case{false, 80, 80}, Case{true, -80, 80}, Case{false, -50, -50}, Case{true, 50, -50}}) {
        SCOPED_TRACE(c.H);
        auto f = FourBranches();
        if (c.DrawnTowardsTheSurface)
            std::swap(f->BranchStartNode[1], f->BranchEndNode[1]);
        f->BranchAuxDepression[1] = c.H;
        ASSERT_EQ(CalcTablesAir(*f), crSolved);
        const double q = f->BranchQ[1];
        ASSERT_EQ(q < 0, c.DrawnTowardsTheSurface) << "the air still enters at node 1";
        std::vector<double> p;
        NodePressuresOfSolved(*f, p);
        EXPECT_NEAR(p[2], c.Added - 0.01 * q * q, 1e-9);
    }
}

TEST(NodePressures, EachSurfaceNodeIsQueuedOnce)
{
    // A surface node with far more branch ends than the queue has places.
    auto t = std::make_unique<TNetworkTables>();
    ClearAllItems(*t);
    CreateNode(*t, 1);
    CreateNode(*t, 2);
    t->NodeIsSurface[1] = t->NodeIsSurface[2] = 1;
    for (int b = 1; b <= MaxItems; ++b) {
        CreateBranch(*t, b);
        t->BranchStartNode[b] = 1;
        t->BranchEndNode[b] = 2;
        t->BranchQ[b] = 1;
    }
    auto work = std::make_unique<TTraversalWorkArrays>();
    TTraversalWorkArrays &w = *work;
    w.TakeSnapshot(*t);
    w.BuildAdjacency();
    BuildFlowLayers(w);
    EXPECT_EQ(w.QueueCount, 2);
    EXPECT_EQ(w.LayerCount, 1);
    w.ReleaseAdjacency();
}

TEST(NodeCrossTexts, PressuresAndAltitudes)
{
    auto t = FourBranches();
    CreateNode(*t, 12); // no branch: no pressure text
    ASSERT_EQ(CalcTablesAir(*t), crSolved);
    auto work = std::make_unique<TTraversalWorkArrays>();
    TTraversalWorkArrays &w = *work;
    w.TakeSnapshot(*t);
    w.BuildAdjacency();
    BuildFlowLayers(w);
    PropagatePressures(w);
    const std::vector<QString> p = PressureCellTexts(w);
    w.ReleaseAdjacency();
    EXPECT_EQ(p[1], QStringLiteral("0.0"));
    EXPECT_EQ(p[2], QStringLiteral("-47,1"));
    EXPECT_EQ(p[12], QString());

    t->NodeAltitude[2] = 10000;
    t->NodeAltitude[3] = -312.75;
    DestroyNode(*t, 4);
    const std::vector<QString> a = AltitudeCellTexts(*t);
    EXPECT_EQ(a[2], QStringLiteral(" ?"));
    EXPECT_EQ(a[3], QStringLiteral("-312,8"));
    EXPECT_EQ(a[4], QString());
}

TEST(ReportManagerData, BranchListCategoriesAndValues)
{
    auto t = FourBranches();
    t->BranchType[2] = 7;  // longwall
    t->BranchType[3] = 3;  // an internal leak
    t->BranchQ[3] = 5;
    t->BranchStartNode[4] = 12;
    CreateNode(*t, 12);
    CreateNode(*t, 40);
    t->BranchEndNode[4] = 40;
    TReportManagerData d(*t);
    EXPECT_EQ(d.Sources.Branches, (std::vector<int>{1, 2, 3, 4}));

    // A category source gives one record listing its branches, then leaves the list empty.
    TfrDataset &leaks = d.CategorySources[5].Dataset;
    ASSERT_EQ(leaks.Name, QStringLiteral("udVnutrUt"));
    int records = 0;
    for (leaks.First(); !leaks.Eof(); leaks.Next()) {
        ++records;
        EXPECT_EQ(d.Sources.Branches, std::vector<int>{3});
    }
    EXPECT_EQ(records, 1);
    EXPECT_TRUE(d.Sources.Branches.empty());
    EXPECT_EQ(d.SelectReportCategory(7), 1);

    QString text;
    d.Sources.CurrentBranch = 4;
    Variant v;
    ASSERT_TRUE(d.GetValue(QStringLiteral("КодВетви"), v));
    EXPECT_EQ(v.ToString(), QStringLiteral("12-40"));
    ASSERT_TRUE(d.UserFunction(QStringLiteral("QВнутрУт"), text));
    EXPECT_EQ(text, QStringLiteral("5,00"));

    t->BranchR[4] = 0;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("РезервВетви"), text));
    EXPECT_EQ(text, QString());
    t->BranchR[4] = 0.01;
    t->BranchQ[4] = 10;
    t->BranchAuxDepression[4] = 0;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("РезервВетви"), text));
    EXPECT_EQ(text, QStringLiteral("4,14")); // sqrt((1 + 1) / 0.01) - 10

    v = 17;
    EXPECT_FALSE(d.GetValue(QStringLiteral("НетТакого"), v));
    EXPECT_EQ(v.ToString(), QStringLiteral("17"));
    text = QStringLiteral("x");
    EXPECT_FALSE(d.UserFunction(QStringLiteral("НетТакой"), text));
    EXPECT_EQ(text, QStringLiteral("x"));
}

TEST(ReportManagerData, SumsAddTheAirOfEachBranchAndANodeWithoutBranchesHasNoPressure)
{
    // Two internal leaks carrying 4.56 and 3.73 m³/s the same way, the second
    // drawn backwards; an intake shaft drawn against its 20 m³/s, whose norm is 20.
    auto t = FourBranches();
    t->BranchType[1] = 15;
    t->BranchType[2] = 1;
    t->BranchType[3] = 20;
    t->BranchType[4] = 2;
    std::swap(t->BranchStartNode[1], t->BranchEndNode[1]);
    std::swap(t->BranchStartNode[3], t->BranchEndNode[3]);
    t->BranchQ[1] = -20;
    t->BranchQ[2] = 4.56;
    t->BranchQ[3] = -3.73;
    t->BranchQ[4] = 20;
    t->BranchNormativeFlow[1] = 20;
    t->BranchNormativeFlow[4] = 20;
    CreateNode(*t, 12);
    TReportManagerData d(*t);
    EXPECT_DOUBLE_EQ(d.QSupplyShafts, 20);
    EXPECT_DOUBLE_EQ(d.QMainFans, 20);
    QString text;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("QВнутрУт"), text));
    EXPECT_EQ(text, QStringLiteral("8,29"));
    d.Sources.CurrentBranch = 1;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("DQ"), text));
    EXPECT_EQ(text, QStringLiteral("0,00"));

    NodePressuresOfSolved(*t, d.Sources.NodePressures);
    Variant v;
    d.Sources.CurrentNode = 12;
    ASSERT_TRUE(d.GetValue(QStringLiteral("ДавленУзл"), v));
    EXPECT_EQ(v.ToString(), QString());
    d.Sources.CurrentNode = 2;
    ASSERT_TRUE(d.GetValue(QStringLiteral("ДавленУзл"), v));
    EXPECT_FALSE(v.ToString().isEmpty());
}
