// The mouse tools' protocol without a window: a scripted host answers the
// dialogs and keeps what the tools drew.
#include "scheme/mouse_tools.h"

#include "platform/prompt.h"
#include "scheme_test_network.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <utility>
#include <memory>

namespace {

// Dialog answers come from per-dialog queues, and every feedback stroke lands in one recording
// canvas. A redraw wipes that canvas, so a test sees only what the tools drew since the last
// redraw.
class TFakeHost : public TMouseToolHost
{
public:
    int Mode = 0;
    int Redraws = 0;
    int Modified = 0;
    // Each dialog takes the front answer of its queue, and an exhausted queue answers false.
    std::deque<bool> NodeAnswers, BranchAnswers;
    std::vector<QString> Dialogs;
    TRecordingCanvas Canvas;
    // Null until a test installs layers; ObjectLayers hands this pointer to the tools as it is.
    TSchemeObjectLayers *Layers = nullptr;
    std::function<bool(int)> Fire;
    int Width = 800, Height = 600;
    // EdgeScroll dereferences this pointer once the pointer is near an edge, so SetUp points it at
    // the fixture's viewport.
    TViewport *View = nullptr;

    int ToolMode() const override { return Mode; }
    void SetToolMode(int mode) override { Mode = mode; }
    void SetCursor(int) override {}
    int EdgeCursor(int, int) const override { return Mode; }
    // Near an edge this scrolls by 100 and redraws, which empties Canvas. The rubber-band test
    // relies on that to check that the tool draws its band again after the scroll.
    bool EdgeScroll(int x, int y) override
    {
        if (!TViewport::NearEdge(x, y, Width, Height))
            return false;
        View->ScrollX += 100;
        Redraw();
        return true;
    }
    void Redraw() override
    {
        ++Redraws;
        Canvas.Clear();
    }
    void SetModified() override { ++Modified; }
    // Shares the Modified counter with SetModified, so a count there does not tell which call made
    // it.
    void ObjectChanged(std::unique_ptr<TMineObject>, TChangeKind) override { ++Modified; }
    TColor SchemeColor(int index) const override { return index == SchemeColorSmoke ? 0x555555 : 0x0000AA; }
    void SetStandardColors() override {}
    bool PLAColoring() const override { return false; }
    // With snapping on and a step of 10, a pointer at (203, 148) becomes (200, 150) and (101, 99)
    // becomes node 1's (100, 100).
    bool SnapToGrid() const override { return true; }
    int GridStep() const override { return 10; }
    bool NewObjectsFirstFree() const override { return true; }
    bool ShowSheet() const override { return false; }
    TSize SheetSize() const override { return {1500, 1000}; }
    void ShowPointer(const TPointerStatus &) override {}
    // Feedback is drawn straight onto the recording canvas, so the tests can count its operations
    // and check their pen modes.
    void DrawFeedback(const std::function<void(TCanvas &)> &draw) override { draw(Canvas); }
    bool EditNode(const QString &caption, int &, bool) override
    {
        Dialogs.push_back(caption);
        return Take(NodeAnswers);
    }
    bool EditBranch(const QString &caption, int &, bool, bool) override
    {
        Dialogs.push_back(caption);
        return Take(BranchAnswers);
    }
    void UpdateMenus() override {}
    void ShowSchemePopup() override {}
    void ShowFoundPopup(const std::vector<std::pair<std::int32_t, QString>> &) override {}
    void ZoomTool(int, int, int) override {}
    void CenterTool(int, int) override {}
    // An unset Fire answers false. An exception thrown by Fire leaves this call unchanged and
    // reaches the tool's caller.
    bool FireModelAt(int branch) override { return Fire && Fire(branch); }
    void BoostAt(int) override {}
    TSchemeObjectLayers *ObjectLayers() override { return Layers; }

private:
    // An empty queue gives false, as if the user had cancelled the dialog.
    static bool Take(std::deque<bool> &answers)
    {
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// One object at a fixed position that records its drag.
class TFakeLayer : public TSchemeObjectLayer
{
public:
    TPoint At{300, 40};
    bool Dragged = false, Moved = false;
    int Count() const override { return 1; }
    // Only an exact match with At hits, so a pointer one unit away finds nothing.
    std::vector<int> HitAt(int x, int y) override { return TPoint{x, y} == At ? std::vector<int>{0} : std::vector<int>{}; }
    QString Caption(int) const override { return {}; }
    void Click(int, int) override {}
    void ClickObject(int, int, int) override {}
    // The drag starts only when the press falls exactly on At, and the result says whether it did.
    bool MouseDown(int x, int y) override { return Dragged = TPoint{x, y} == At; }
    void MouseMove(TCanvas &, int x, int y) override
    {
        if (Dragged)
            Moved = true;
    }
    // std::exchange reports whether a move happened during this drag and clears the flag, so a
    // second release reports false.
    bool MouseUp() override
    {
        Dragged = false;
        return std::exchange(Moved, false);
    }
    void AddAt(int, int) override {}
    void MoveBy(int dx, int dy) override { At = {At.X + dx, At.Y + dy}; }
    // The single object is its own minimum; ShiftScheme counts it among the scheme's extremes.
    std::optional<TPoint> MinPoint() const override { return At; }
};

// T, Colors, View and Host are declared before Tools, so they already exist when Tools takes
// references to them.
class MouseToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zoom 1 with step 0 lets the tests put the pointer at the nodes' own coordinates.
        View.Zoom = 1;
        View.ZoomStep = 0;
        Host.View = &View;
        AddTestNode(*T, 1, 100, 100);
        AddTestNode(*T, 2, 500, 100);
    }

    void Move(int x, int y, bool ctrl = false) { Tools.MouseMove({TMouseButton::Left, false, ctrl, x, y}); }
    // Moving first lets the tools see the pointer at the release point before the button comes up.
    void Up(int x, int y, TMouseButton button = TMouseButton::Left, bool ctrl = false)
    {
        Move(x, y);
        Tools.MouseUp({button, false, ctrl, x, y});
    }
    // Counts lines and polylines drawn with the NotXor pen, where a second stroke erases the
    // first. One erase plus one redraw of a segment gives 2.
    int NotXorLines() const
    {
        int n = 0;
        for (const auto &op : Host.Canvas.Ops)
            n += (op.Kind == TRecordingCanvas::TOpKind::LineTo || op.Kind == TRecordingCanvas::TOpKind::Polyline) &&
                 op.Pen.Mode == TPenMode::pmNotXor;
        return n;
    }

    std::unique_ptr<TNetworkTables> T = std::make_unique<TNetworkTables>();
    TBranchColors Colors{};
    TViewport View;
    TFakeHost Host;
    TMouseTools Tools{*T, Colors, View, Host};
    TScriptedPrompt Prompt;
};

} // namespace

TEST_F(MouseToolsTest, ClickingBackOnTheStartKeepsTheStartPointOfTheBranch)
{
    Tools.Select(TTool::Branch);
    Up(101, 99);
    ASSERT_TRUE(Tools.Draft());
    // The pointer back on the start node: the end would be the start.
    Up(100, 100);
    // The refused end leaves one message in the prompt, and the draft keeps only its start point.
    EXPECT_EQ(Prompt.Asked.size(), 1u);
    ASSERT_TRUE(Tools.Draft());
    EXPECT_EQ(Tools.Draft()->Turns.size(), 1u);

    // A bend point, then the end clicked right on it: the bend gives way.
    Host.NodeAnswers = {true};
    Host.BranchAnswers = {true};
    Move(300, 300);
    // A release with ctrl set lays a bend point at (300, 300) instead of ending the branch.
    Tools.MouseUp({TMouseButton::Left, false, true, 300, 300});
    Up(300, 300);
    ASSERT_TRUE(BranchExist(*T, 1));
    const TTurnList &turns = *T->BranchTurns[1];
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ((TPoint{turns[0].X, turns[0].Y}), (TPoint{100, 100}));
    EXPECT_EQ((TPoint{turns[1].X, turns[1].Y}), (TPoint{300, 300}));
    EXPECT_EQ(turns[0].Number, 1);
    EXPECT_EQ(Host.Dialogs, (std::vector<QString>{QStringLiteral("Новый узел, №3"), QStringLiteral("Новая ветвь")}));
    // One new node and one new branch, each answered true in its dialog.
    EXPECT_EQ(Host.Modified, 2);
}

TEST_F(MouseToolsTest, TheRubberBandFollowsThePointerAndSurvivesAnEdgeScroll)
{
    Tools.Select(TTool::Branch);
    Up(100, 100);
    Host.Canvas.Clear();
    Move(203, 148);
    // The old segment is erased and the new one drawn, both in NotXor.
    EXPECT_EQ(NotXorLines(), 2);
    EXPECT_EQ(Tools.Draft()->Current, (TPoint{200, 150}));
    // The scroll's redraw wipes the picture: the whole band comes back.
    Host.Canvas.Clear();
    // x = 3 is near the left edge, so the host scrolls, redraws and empties the canvas.
    Tools.MouseUp({TMouseButton::Left, false, false, 3, 300});
    ASSERT_TRUE(Tools.Draft());
    ASSERT_EQ(Host.Canvas.Ops.size(), 1u);
    EXPECT_EQ(Host.Canvas.Ops[0].Kind, TRecordingCanvas::TOpKind::Polyline);
    EXPECT_EQ(Host.Canvas.Ops[0].Points.size(), 2u);
    EXPECT_EQ(Host.Canvas.Ops[0].Pen.Mode, TPenMode::pmNotXor);
    EXPECT_EQ(Host.Mode, tmBranchDrawing);
}

// The first Fire throws. The second click reaches Fire again, so calls == 2 shows the tool did not
// stay busy after the failure. (300, 100) lies on branch 1, which runs from (100, 100) to (500,
// 100).
TEST_F(MouseToolsTest, ABusyFireToolIsFreedAlsoWhenItsWindowFails)
{
    AddTestBranch(*T, 1, 1, 2);
    Tools.Select(TTool::FireModelling);
    int calls = 0;
    Host.Fire = [&](int) -> bool {
        ++calls;
        throw std::runtime_error("no window");
    };
    Move(300, 100);
    EXPECT_THROW(Tools.MouseUp({TMouseButton::Left, false, false, 300, 100}), std::runtime_error);
    Host.Fire = [&](int branch) {
        ++calls;
        return branch == 1;
    };
    Tools.MouseUp({TMouseButton::Left, false, false, 300, 100});
    EXPECT_EQ(calls, 2);
}

TEST_F(MouseToolsTest, TheMoveToolDragsThePlacedObjectsUnsnapped)
{
    TSchemeObjectLayers layers;
    layers.Phones = std::make_unique<TFakeLayer>();
    auto &phone = static_cast<TFakeLayer &>(*layers.Phones);
    // (303, 41) is off the 10-unit grid, so the press hits only if the move tool passes the
    // pointer on unsnapped.
    phone.At = {303, 41};
    Host.Layers = &layers;
    Tools.Select(TTool::Move);
    Move(303, 41);
    Tools.MouseDown({TMouseButton::Left, false, false, 303, 41});
    EXPECT_TRUE(phone.Dragged);
    Up(320, 60);
    EXPECT_FALSE(phone.Dragged);
    // An object beside the pointer stays.
    Move(600, 500);
    Tools.MouseDown({TMouseButton::Left, false, false, 600, 500});
    EXPECT_FALSE(phone.Dragged);
    Up(600, 500);
}

TEST_F(MouseToolsTest, ShiftLeavesUnplacedNodesAndRefusesWhatCannotBeStored)
{
    // An unplaced node sits at its marker position and is left out of the extremes.
    AddTestNode(*T, 3, UnplacedX, UnplacedY);
    AddTestBranch(*T, 1, 1, 2);
    AddTestBranch(*T, 2, 2, 3);  // its end lies at the unplaced node's marker
    TSchemeObjectLayers layers;
    layers.Texts = std::make_unique<TFakeLayer>();
    auto &text = static_cast<TFakeLayer &>(*layers.Texts);
    TPoint moved;
    EXPECT_EQ(ShiftScheme(*T, &layers, 10, 10, &moved), TShiftResult::Shifted);
    // The extremes are x 100 (node 1) and y 40 (text). With margins of 10 the shift is (10-100,
    // 10-40) = (-90, -30), so node 1 goes to (10, 70), node 2 to 410 and the text to (210, 10).
    EXPECT_EQ(moved, (TPoint{-90, -30}));  // the text at y 40 is the topmost
    EXPECT_EQ((TPoint{T->NodeX[1], T->NodeY[1]}), (TPoint{10, 70}));
    EXPECT_EQ(text.At, (TPoint{210, 10}));
    EXPECT_EQ((TPoint{T->NodeX[3], T->NodeY[3]}), (TPoint{UnplacedX, UnplacedY}));
    EXPECT_EQ(T->BranchTurns[2]->back().X, UnplacedX);
    EXPECT_EQ(T->BranchTurns[2]->front().X, 410);

    // Margins that would carry the rightmost node past 32767, or the topmost
    // below −32768, change nothing.
    for (const TPoint margin : {TPoint{32500, 10}, TPoint{10, -40000}}) {
        // After the first shift the left extreme is 10. A margin of 32500 shifts by 32490 and
        // carries node 2 to 32900. A margin of -40000 shifts by -40010 and carries node 1's y of
        // 70 to -39940.
        EXPECT_EQ(ShiftScheme(*T, &layers, margin.X, margin.Y), TShiftResult::OutOfRange);
        EXPECT_EQ(T->NodeX[2], 410);
        EXPECT_EQ(text.At, (TPoint{210, 10}));
    }

    // Objects alone move wherever the margins say; nothing at all is no shift.
    auto empty = std::make_unique<TNetworkTables>();
    // Only an unplaced node is present, so the text alone decides the shift and may go past the
    // node coordinate range.
    AddTestNode(*empty, 1, UnplacedX, UnplacedY);
    EXPECT_EQ(ShiftScheme(*empty, &layers, 40000, 10), TShiftResult::Shifted);
    EXPECT_EQ(text.At, (TPoint{40000, 10}));
    // No layers and no placed nodes leave nothing to shift.
    EXPECT_EQ(ShiftScheme(*empty, nullptr, 10, 10), TShiftResult::Empty);
}
