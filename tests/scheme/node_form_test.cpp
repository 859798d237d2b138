#include "scheme/node_form.h"

#include "platform/prompt.h"
#include "scheme_test_network.h"
#include "../model/scheme_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Node 12 at (300, 200) with branch 1 entering from 10, branch 2 leaving
// to 11 and branch 3 entering from 13; node 20 is free, node 11 a surface node.
struct TNodeFormTest : ::testing::Test
{
    std::unique_ptr<TNetworkTables> Tables = NewDocumentTables();
    TNetworkTables &t = *Tables;
    std::vector<std::pair<int, TChangeKind>> Handed;
    int ModifiedCalls = 0;
    TScriptedPrompt Prompt;

    void SetUp() override
    {
        AddTestNode(t, 10, 0, 0);
        AddTestNode(t, 11, 600, 200);
        AddTestNode(t, 12, 300, 200);
        AddTestNode(t, 13, 300, 500);
        AddTestNode(t, 20, 50, 50);
        t.NodeAltitude[12] = -150.5;
        t.NodeLiftToSurface[12] = 1;
        t.Node3dX[12] = 1.5;
        t.Node3dY[12] = -2.5;
        AddTestBranch(t, 1, 10, 12);
        AddTestBranch(t, 2, 12, 11);
        AddTestBranch(t, 3, 13, 12);
        t.BranchName[2] = QStringLiteral("Ствол");
        t.BranchTurns[1]->insert(t.BranchTurns[1]->begin() + 1, TTurn(1, 150, 20));
    }

    TNodeFormHost Host()
    {
        TNodeFormHost host;
        host.ObjectChanged = [this](std::unique_ptr<TMineObject> s, TChangeKind kind) {
            Handed.emplace_back(s->Number, kind);
        };
        host.SetModified = [this](bool) { ++ModifiedCalls; };
        host.NodePressure = [](int node) { return std::optional<double>(1000 + node + 0.25); };
        return host;
    }

    std::unique_ptr<TNodeForm> Open(int n, bool deletable = false)
    {
        auto form = std::make_unique<TNodeForm>(t, Host());
        form->Load(n, deletable);
        return form;
    }
};

TEST_F(TNodeFormTest, OpensWithTheStoredValuesAndTheBranchLists)
{
    auto f = Open(12);
    EXPECT_EQ(f->NodeNoText, QStringLiteral("12"));
    EXPECT_EQ(f->XText, QStringLiteral("300"));
    EXPECT_EQ(f->YText, QStringLiteral("200"));
    EXPECT_EQ(f->AltitudeText, QStringLiteral("-150,5"));
    EXPECT_TRUE(f->XModified && f->YModified);
    EXPECT_FALSE(f->XEdited || f->YEdited || f->AltitudeEdited || f->NumberEdited);
    EXPECT_FALSE(f->IsSurface);
    EXPECT_TRUE(f->IsExit);
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(f->IncomingBranches(), (std::vector<int>{1, 3}));
    EXPECT_EQ(f->OutgoingBranches(), (std::vector<int>{2}));
    EXPECT_EQ(f->IncomingCaption(), QStringLiteral("Входящих ветвей: 2"));
    EXPECT_EQ(f->OutgoingCaption(), QStringLiteral("Выходящих ветвей: 1"));

    // An unplaced node shows 0 and does not count its position as edited.
    t.NodeX[20] = UnplacedX;
    t.NodeY[20] = UnplacedY;
    auto unplaced = Open(20);
    EXPECT_EQ(unplaced->XText, QStringLiteral("0"));
    EXPECT_FALSE(unplaced->XModified || unplaced->YModified);
}

// An altitude not given is no value: its field is empty, OK keeps it not
// given, and an altitude emptied by the user becomes one not given.
TEST_F(TNodeFormTest, AnAltitudeNotGivenShowsEmpty)
{
    const struct
    {
        const char *Name;
        double Stored;
        const char *Typed;  // nullptr: left as shown
        QString Shown;
        double Kept;
    } cases[] = {
        {"not given, left alone", AltitudeNotGiven, nullptr, QString(), AltitudeNotGiven},
        {"not given, typed", AltitudeNotGiven, "-20", QString(), -20},
        {"given, emptied", -150.5, "", QStringLiteral("-150,5"), AltitudeNotGiven},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        t.NodeAltitude[12] = c.Stored;
        auto f = Open(12);
        EXPECT_EQ(f->AltitudeText, c.Shown);
        f->Modified = true;
        if (c.Typed)
            f->EditText(TNodeField::Altitude, QString::fromLatin1(c.Typed));
        ASSERT_TRUE(f->Apply());
        EXPECT_EQ(t.NodeAltitude[12], c.Kept);
    }
}

TEST_F(TNodeFormTest, PressureOnlyForANodeThatCannotBeDeletedAndHasBranches)
{
    struct TCase
    {
        int Node;
        bool Deletable;
        const char *Text;
    } cases[] = {
        {12, false, "1012,25"},
        {12, true, "xxx"},
        {20, false, "xxx"},
        {20, true, "xxx"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Node * 10 + c.Deletable);
        EXPECT_EQ(Open(c.Node, c.Deletable)->PressureText, QString::fromUtf8(c.Text));
    }
    // Without the pressures the designed text stays.
    TNodeForm f(t);
    f.Load(12, false);
    EXPECT_EQ(f.PressureText, QStringLiteral("xxx"));
}

TEST_F(TNodeFormTest, RenumberingMovesTheWholeNodeAndItsBranches)
{
    auto f = Open(12);
    f->EditText(TNodeField::No, QStringLiteral("40"));
    ASSERT_TRUE(f->Apply());

    EXPECT_EQ(f->Node, 40);
    EXPECT_FALSE(NodeExist(t, 12));
    ASSERT_TRUE(NodeExist(t, 40));
    EXPECT_EQ(t.NodeX[40], 300);
    EXPECT_EQ(t.NodeY[40], 200);
    EXPECT_EQ(t.NodeAltitude[40], -150.5);
    EXPECT_EQ(t.NodeLiftToSurface[40], 1);
    EXPECT_EQ(t.Node3dX[40], 1.5);
    EXPECT_EQ(t.Node3dY[40], -2.5);
    EXPECT_EQ(t.BranchEndNode[1], 40);
    EXPECT_EQ(t.BranchStartNode[2], 40);
    EXPECT_EQ(t.BranchEndNode[3], 40);
    for (int b : {1, 2, 3}) {
        const TTurnList &turns = *t.BranchTurns[b];
        const TTurn &atNode = b == 2 ? turns.front() : turns.back();
        EXPECT_EQ(atNode.X, 300) << b;
        EXPECT_EQ(atNode.Y, 200) << b;
    }
    EXPECT_EQ(t.BranchTurns[1]->size(), 3u);
    EXPECT_EQ((*t.BranchTurns[1])[1].X, 150);
    const std::vector<std::pair<int, TChangeKind>> handed{{40, ckChanged}};
    EXPECT_EQ(Handed, handed);
    EXPECT_EQ(ModifiedCalls, 1);
    EXPECT_TRUE(Prompt.Asked.empty());
}

TEST_F(TNodeFormTest, AnUnplacedNodeStaysUnplacedWhenRenumbered)
{
    t.NodeX[20] = UnplacedX;
    t.NodeY[20] = UnplacedY;
    auto f = Open(20);
    f->EditText(TNodeField::No, QStringLiteral("21"));
    ASSERT_TRUE(f->Apply());
    EXPECT_TRUE(NodeExist(t, 21));
    EXPECT_FALSE(IsPlacedNode(t, 21));
}

TEST_F(TNodeFormTest, ADuplicateNumberIsRefusedAndStoresNothing)
{
    const auto before = std::make_unique<TNetworkTables>(t);
    auto f = Open(12);
    f->EditText(TNodeField::No, QStringLiteral("13"));
    f->EditText(TNodeField::X, QStringLiteral("999"));
    EXPECT_FALSE(f->Apply());
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Ошибка: Дублирование номера узла"));
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Этот узел не может иметь номер 13. Узел №13 уже был определен."));
    EXPECT_EQ(Prompt.Asked[0].Flags & mb::IconMask, mb::IconError);
    EXPECT_EQ(f->FocusField, TNodeField::No);
    EXPECT_EQ(f->Node, 12);
    EXPECT_TRUE(Handed.empty());
    EXPECT_EQ(t.NodeX, before->NodeX);
    EXPECT_EQ(t.NodeNo, before->NodeNo);

    // A bad field is named before anything is stored.
    f->EditText(TNodeField::No, QStringLiteral("40"));
    f->EditText(TNodeField::Y, QStringLiteral("1e5"));
    EXPECT_FALSE(f->Apply());
    EXPECT_EQ(f->FocusField, TNodeField::Y);
    EXPECT_TRUE(NodeExist(t, 12));
    EXPECT_FALSE(NodeExist(t, 40));
}

// A typed altitude is held to the node table's rule; the refusal names the field.
TEST_F(TNodeFormTest, ATypedAltitudeIsHeldToTheNodeTablesRule)
{
    const struct
    {
        const char *Typed;
        bool Taken;
    } cases[] = {{"2000", true}, {"-2500", true}, {"2000,5", false}, {"-2500,5", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        Prompt.Asked.clear();
        auto f = Open(12);
        f->EditText(TNodeField::Altitude, QString::fromLatin1(c.Typed));
        EXPECT_EQ(f->Apply(), c.Taken);
        if (c.Taken) {
            EXPECT_EQ(t.NodeAltitude[12], QString::fromLatin1(c.Typed).toDouble());
        } else {
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_EQ(Prompt.Asked[0].Text,
                      QStringLiteral("Недопустимое значение в поле \"Высотная отметка, м\": ожидается число от -2500 до 2000."));
            EXPECT_EQ(f->FocusField, TNodeField::Altitude);
        }
    }
}

TEST_F(TNodeFormTest, OkWithoutAChangeWritesNothingButTheBranchEnds)
{
    // A branch end off its node is put back on it: filling marks a placed
    // node's position as edited.
    t.BranchTurns[2]->front() = TTurn(2, 1, 1);
    const auto before = std::make_unique<TNetworkTables>(t);
    ASSERT_TRUE(Open(12)->Apply());
    EXPECT_TRUE(Handed.empty());
    EXPECT_EQ(ModifiedCalls, 0);
    EXPECT_EQ(t.NodeX, before->NodeX);
    EXPECT_EQ(t.NodeAltitude, before->NodeAltitude);
    EXPECT_EQ(t.BranchTurns[2]->front().X, 300);
    EXPECT_EQ(t.BranchTurns[2]->front().Y, 200);

    // An unplaced node moves nothing.
    t.NodeX[12] = UnplacedX;
    t.NodeY[12] = UnplacedY;
    t.BranchTurns[2]->front() = TTurn(2, 1, 1);
    ASSERT_TRUE(Open(12)->Apply());
    EXPECT_EQ(t.BranchTurns[2]->front().X, 1);
}

TEST_F(TNodeFormTest, ASecondSurfaceNodeOnABranchIsRefused)
{
    t.NodeIsSurface[11] = 1;
    auto f = Open(12);
    EXPECT_FALSE(f->SetSurface(true));
    EXPECT_FALSE(f->IsSurface);
    EXPECT_TRUE(f->Modified);
    // The refused click changes nothing on OK.
    EXPECT_FALSE(f->SurfaceEdited);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Этот узел не может быть узлом поверхности. \n"
                                                   "У ветви №2 (Ствол) уже был задан узел поверхности."));

    auto free = Open(10);
    EXPECT_TRUE(free->SetSurface(true));
    EXPECT_EQ(Prompt.Asked.size(), 1u);
}

// A tick allowed when it was clicked is held to the rule again on OK: a
// window over the dialog that made the far end of branch 2 a surface node
// meanwhile has OK refused with the click's own warning, nothing stored and
// the box showing the node's flag; the next OK stores the rest.
TEST_F(TNodeFormTest, ASurfaceTickIsRefusedOnOKWhenTheNetworkNoLongerAllowsIt)
{
    auto f = Open(12);
    ASSERT_TRUE(f->SetSurface(true));
    f->EditText(TNodeField::Altitude, QStringLiteral("153"));
    t.NodeIsSurface[11] = 1;
    const auto before = std::make_unique<TNetworkTables>(t);
    EXPECT_FALSE(f->Apply());
    EXPECT_EQ(TablesDiffer(t, *before), "");
    EXPECT_TRUE(Handed.empty());
    EXPECT_FALSE(f->IsSurface);
    EXPECT_FALSE(f->FocusField);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Этот узел не может быть узлом поверхности. \n"
                                                   "У ветви №2 (Ствол) уже был задан узел поверхности."));
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.NodeIsSurface[12], 0);
    EXPECT_EQ(t.NodeAltitude[12], 153);
    EXPECT_EQ(Prompt.Asked.size(), 1u);
}

// OK stores the fields the user typed into and the boxes clicked, nothing
// else: what a window over the dialog changed in the node meanwhile stays.
TEST_F(TNodeFormTest, OnlyWhatTheUserChangedIsStored)
{
    t.NodeAltitude[12] = -150.123456;
    const auto stored = std::make_unique<TNetworkTables>(t);
    // Done by a window over the dialog: the node's other values changed.
    const auto meanwhile = [](TNetworkTables &t) {
        t.NodeX[12] = 310;
        t.NodeY[12] = 210;
        t.NodeAltitude[12] = 153;
        t.NodeIsSurface[12] = 1;
        t.NodeLiftToSurface[12] = 0;
    };
    const struct
    {
        const char *Name;
        std::function<void(TNodeForm &)> Edit;
        std::function<void(TNetworkTables &)> Stores;
    } cases[] = {
        {"nothing", [](TNodeForm &) {}, [](TNetworkTables &) {}},
        {"x typed", [](TNodeForm &f) { f.EditText(TNodeField::X, QStringLiteral("320")); },
         [](TNetworkTables &t) { t.NodeX[12] = 320; }},
        {"altitude typed as shown", [](TNodeForm &f) { f.EditText(TNodeField::Altitude, f.AltitudeText); },
         [](TNetworkTables &t) { t.NodeAltitude[12] = -150.1235; }},
        {"exit cleared", [](TNodeForm &f) { f.SetExit(false); },
         [](TNetworkTables &t) { t.NodeLiftToSurface[12] = 0; }},
        {"surface ticked and cleared", [](TNodeForm &f) { f.SetSurface(true); f.SetSurface(false); },
         [](TNetworkTables &t) { t.NodeIsSurface[12] = 0; }},
    };
    for (const bool over : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(over ? "with a change meanwhile" : "");
            t = *stored;
            auto f = Open(12);
            c.Edit(*f);
            if (over)
                meanwhile(t);
            auto expected = std::make_unique<TNetworkTables>(t);
            c.Stores(*expected);
            ASSERT_TRUE(f->Apply());
            // The branch ends are put on the node, as filling marks its position.
            MoveBranchEnds(*expected, 12, expected->NodeX[12], expected->NodeY[12]);
            EXPECT_EQ(TablesDiffer(t, *expected), "");
        }
    }
}

// A dialog open on node 12 while windows opened over it renumber or delete
// that node: its OK stores into the node under its number now, as the same
// steps made before it opened; a node gone is said so and nothing is stored.
TEST_F(TNodeFormTest, ADialogFollowsItsNodeThroughWhatWindowsOverItDo)
{
    const auto renumber = [this](int from, int to) {
        TNodeForm inner(t, Host());
        inner.Load(from, false);
        inner.EditText(TNodeField::No, QString::number(to));
        ASSERT_TRUE(inner.Apply());
    };
    const struct
    {
        const char *Name;
        std::function<void()> Over;
        int Now;  // the node's number afterwards, 0: gone
        QString Typed;
    } cases[] = {
        {"renumbered", [&] { renumber(12, 99); }, 99, {}},
        {"renumbered, a number typed", [&] { renumber(12, 99); }, 99, QStringLiteral("55")},
        {"a chain through the freed number", [&] { renumber(12, 99); renumber(13, 12); }, 99, {}},
        {"deleted, the number used again", [&] {
             for (int b : {1, 2, 3})
                 DestroyBranch(t, b);
             DestroyNode(t, 12);
             renumber(20, 12);
         }, 0, {}},
    };
    const auto fresh = [&] {
        *Tables = *NewDocumentTables();
        SetUp();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        fresh();
        c.Over();
        if (c.Now) {
            TNodeForm same(t, Host());
            same.Load(c.Now, false);
            same.EditText(TNodeField::Altitude, QStringLiteral("153"));
            if (!c.Typed.isEmpty())
                same.EditText(TNodeField::No, c.Typed);
            ASSERT_TRUE(same.Apply());
        }
        const auto expected = std::make_unique<TNetworkTables>(t);

        fresh();
        auto outer = Open(12);
        c.Over();
        const auto over = std::make_unique<TNetworkTables>(t);
        outer->EditText(TNodeField::Altitude, QStringLiteral("153"));
        if (!c.Typed.isEmpty())
            outer->EditText(TNodeField::No, c.Typed);
        Prompt.Asked.clear();
        EXPECT_EQ(outer->Apply(), c.Now != 0);
        if (c.Now) {
            EXPECT_EQ(outer->Node, c.Typed.isEmpty() ? c.Now : c.Typed.toInt());
            EXPECT_EQ(TablesDiffer(t, *expected), "");
            EXPECT_TRUE(Prompt.Asked.empty());
        } else {
            EXPECT_TRUE(outer->Lost);
            EXPECT_EQ(TablesDiffer(t, *over), "");
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Узел 12 удален из сети. Изменения в нем не сохранены."));
        }
    }
    // Nothing of a dialog stays with its node once it is gone.
    EXPECT_TRUE(std::all_of(t.HeldNodeDialogMarks.begin(), t.HeldNodeDialogMarks.end(), [](auto m) { return m == 0; }));
}

TEST_F(TNodeFormTest, OnlyAFreeNodeCanBeDeleted)
{
    auto busy = Open(12, true);
    EXPECT_FALSE(busy->Deletable);
    EXPECT_FALSE(busy->Delete());
    EXPECT_TRUE(NodeExist(t, 12));

    auto free = Open(20, true);
    EXPECT_TRUE(free->Deletable);
    EXPECT_FALSE(Open(20, false)->Deletable);
    ASSERT_TRUE(free->Delete());
    EXPECT_FALSE(NodeExist(t, 20));
    const std::vector<std::pair<int, TChangeKind>> handed{{20, ckDeleted}};
    EXPECT_EQ(Handed, handed);
}

TEST_F(TNodeFormTest, KeepingOneSurfaceNodeOfABranch)
{
    t.NodeIsSurface[12] = t.NodeIsSurface[11] = 1;
    KeepSurfaceNode(t, 2, false, Host());
    EXPECT_EQ(t.NodeIsSurface[12], 0);
    EXPECT_EQ(t.NodeIsSurface[11], 1);
    t.NodeIsSurface[12] = 1;
    KeepSurfaceNode(t, 2, true, Host());
    EXPECT_EQ(t.NodeIsSurface[12], 1);
    EXPECT_EQ(t.NodeIsSurface[11], 0);
    const std::vector<std::pair<int, TChangeKind>> handed{{12, ckChanged}, {11, ckChanged}};
    EXPECT_EQ(Handed, handed);
    // A choice confirmed after another window took the flag from an end (or
    // from both) gives no flag and takes none.
    for (const auto &[start, end] : {std::pair{0, 1}, {1, 0}, {0, 0}})
        for (const bool keepStart : {true, false}) {
            t.NodeIsSurface[12] = static_cast<std::uint8_t>(start);
            t.NodeIsSurface[11] = static_cast<std::uint8_t>(end);
            KeepSurfaceNode(t, 2, keepStart, Host());
            EXPECT_EQ(t.NodeIsSurface[12], start);
            EXPECT_EQ(t.NodeIsSurface[11], end);
        }
    EXPECT_EQ(Handed, handed);
}

TEST(BranchOfRowCaption, TheNumberInTheFirstBrackets)
{
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"(12). Штрек", 12},
        {"(7). Штрек (север)", 7},
        {" >>> Эта ветвь без названия? <<<", std::nullopt},
        {"(. x)", std::nullopt},
        {"(12", std::nullopt},
    };
    for (const auto &[caption, number] : cases)
        EXPECT_EQ(BranchOfRowCaption(QString::fromUtf8(caption)), number) << caption;
}

} // namespace
