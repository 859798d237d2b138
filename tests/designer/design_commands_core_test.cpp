/*
 * Tests the designer's editing commands on one template page of a report that is set as the
 * engine's current report. The commands covered are z-order, cut, copy and paste through the
 * shared design clipboard, grid fitting, alignment and spacing, plus a few small helpers. The
 * fixture's Memo and Band add views to the page and keep selection.Count in step with the Selected
 * flags they set. The clipboard is cleared before and after each test because it outlives the
 * fixture.
 */
#include "designer/design_commands_core.h"

#include "designer/design_state.h"
#include "report/engine.h"
#include "report/report.h"
#include "report/report_page.h"

#include <gtest/gtest.h>

namespace {

struct TBox
{
    int Left, Top, Width, Height;
    friend bool operator==(const TBox &, const TBox &) = default;
};

class DesignCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine().CurrentReport = &report;
        page = &report.TemplatePages.Add();
        ClearDesignClipboard();
    }
    void TearDown() override { ClearDesignClipboard(); }
    TfrView *Memo(const QString &name, TBox box, bool selected = false)
    {
        auto memo = std::make_unique<TfrMemoView>();
        memo->Name = name;
        memo->Left = box.Left;
        memo->Top = box.Top;
        memo->Width = box.Width;
        memo->Height = box.Height;
        memo->Selected = selected;
        // The count is kept by hand beside the Selected flag. A test that deselects a view
        // directly must adjust it too, as TooFewSelectedChangeNothing does.
        selection.Count += selected;
        page->TemplateObjects.push_back(std::move(memo));
        return page->TemplateObjects.back().get();
    }
    TfrView *Band(const QString &name, int type, bool selected = false)
    {
        auto band = std::make_unique<TfrBandView>();
        band->SetBandType(type);
        band->Name = name;
        band->Selected = selected;
        selection.Count += selected;
        page->TemplateObjects.push_back(std::move(band));
        return page->TemplateObjects.back().get();
    }
    QStringList Names() const
    {
        QStringList names;
        for (const auto &v : page->TemplateObjects)
            names << v->Name;
        return names;
    }
    static TBox BoxOf(const TfrView &v) { return {v.Left, v.Top, v.Width, v.Height}; }

    // Declared first, so the engine scope is built before the report and destroyed after it.
    TfrEngineScope engine;
    TfrReport report;
    TfrPage *page = nullptr;
    TDesignSelection selection;
};

} // namespace

TEST_F(DesignCommands, BringToFrontAndSendToBackKeepBandsFirst)
{
    Band(QStringLiteral("Band1"), btMasterData);
    Memo(QStringLiteral("A"), {0, 0, 50, 20});
    Memo(QStringLiteral("B"), {10, 5, 50, 20}, true);
    Memo(QStringLiteral("C"), {20, 10, 50, 20});
    Band(QStringLiteral("Band2"), btPageHeader, true);

    // The selected B and Band2 move to the end, but bands stay ahead of other views. SendToBack
    // then moves them to the front within each group: Band2 goes before Band1, and B goes before A
    // and C.
    BringToFront(*page);
    EXPECT_EQ(Names(), QStringList({"Band1", "Band2", "A", "C", "B"}));
    SendToBack(*page);
    EXPECT_EQ(Names(), QStringList({"Band2", "Band1", "B", "A", "C"}));
}

TEST_F(DesignCommands, CutThenPasteTwiceKeepsNamesOnceThenRenames)
{
    Memo(QStringLiteral("Memo1"), {40, 30, 50, 20}, true);
    Memo(QStringLiteral("Memo2"), {60, 80, 50, 20}, true);
    Memo(QStringLiteral("Other"), {0, 0, 10, 10});

    CutSelectionToClipboard(*page, selection);
    EXPECT_EQ(Names(), QStringList({"Other"}));
    EXPECT_EQ(selection.Count, 0);
    ASSERT_EQ(DesignClipboard.size(), 2u);

    // The group's corner (40,30) goes to (0,0). Memo2 at (60,80) therefore lands at (20,50).
    std::vector<TfrView *> first = PasteClipboard(*page, selection, 0, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->Name, QStringLiteral("Memo1"));
    EXPECT_EQ(first[1]->Name, QStringLiteral("Memo2"));
    // The group's corner goes to the page's corner, the layout within it stays.
    EXPECT_EQ(BoxOf(*first[0]), (TBox{0, 0, 50, 20}));
    EXPECT_EQ(BoxOf(*first[1]), (TBox{20, 50, 50, 20}));

    // The first paste's Memo1 and Memo2 are now on the page, so the second copies must take names
    // that differ from them even ignoring case.
    std::vector<TfrView *> second = PasteClipboard(*page, selection, 0, 0);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0]->Name.compare(QStringLiteral("Memo1"), Qt::CaseInsensitive), 0);
    EXPECT_NE(second[1]->Name.compare(QStringLiteral("Memo2"), Qt::CaseInsensitive), 0);
    EXPECT_NE(second[0]->Name, second[1]->Name);
    // Only the last paste is selected.
    EXPECT_EQ(selection.Count, 2);
    EXPECT_FALSE(first[0]->Selected);
    EXPECT_TRUE(second[0]->Selected && second[1]->Selected);
    EXPECT_EQ(DesignClipboard.size(), 2u);
}

TEST_F(DesignCommands, NamelessCopiesGetNamesOfTheirOwn)
{
    // Objects of built pages, copied in the page editor, carry no name.
    Memo(QString(), {40, 30, 50, 20}, true);
    // The nameless memo is pasted twice. Each copy must get a fresh name that differs from the
    // other.
    CutSelectionToClipboard(*page, selection);
    const QString first = PasteClipboard(*page, selection, 0, 0).front()->Name;
    const QString second = PasteClipboard(*page, selection, 0, 0).front()->Name;
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
}

TEST_F(DesignCommands, PastedGroupAlignsOnItselfNotOnTheObjectClickedBefore)
{
    TfrView *clicked = Memo(QStringLiteral("A"), {200, 200, 50, 20}, true);
    selection.LastClicked = clicked;
    Memo(QStringLiteral("B"), {300, 240, 50, 20}, true);
    CopySelectionToClipboard(*page);
    const std::vector<TfrView *> pasted = PasteClipboard(*page, selection, 0, 0);
    ASSERT_EQ(pasted.size(), 2u);
    // LastClicked still points at A, which is outside the pasted group. The pasted copies sit at 0
    // and 100 after the corner moved to (0,0), and both must end up left of 200 without moving A.
    AlignSelection(*page, selection, TAlignCommand::Lefts, 794, 1123);
    EXPECT_EQ(clicked->Left, 200);
    EXPECT_EQ(pasted[0]->Left, pasted[1]->Left);
    EXPECT_LT(pasted[0]->Left, 200);
}

TEST_F(DesignCommands, PasteSkipsBandsThePageHoldsOnce)
{
    Band(QStringLiteral("Header"), btPageHeader, true);
    Band(QStringLiteral("Data"), btMasterData, true);
    CopySelectionToClipboard(*page);

    // The page already holds a page header, so only the master data band is pasted. The page then
    // holds Header, Data and the copy, 3 in all.
    std::vector<TfrView *> pasted = PasteClipboard(*page, selection, 0, 0);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(static_cast<TfrBandView *>(pasted[0])->GetBandType(), btMasterData);
    EXPECT_EQ(selection.Count, 1);
    EXPECT_EQ(page->TemplateObjects.size(), 3u);

    // On a page without a header both come.
    page = &report.TemplatePages.Add();
    EXPECT_EQ(PasteClipboard(*page, selection, 0, 0).size(), 2u);
}

TEST_F(DesignCommands, PasteOnAScrolledPageStartsAtTheFirstVisibleGridLine)
{
    // A scroll of 100 rounds down to the grid line at 96 (12 × 8). A scroll of 7 gives 0, and a
    // positive position gives 0.
    EXPECT_EQ(ScrolledGridOffset(-100, 8), 96);
    EXPECT_EQ(ScrolledGridOffset(-7, 8), 0);
    EXPECT_EQ(ScrolledGridOffset(10, 8), 0);
    Memo(QStringLiteral("Memo1"), {200, 300, 50, 20}, true);
    CopySelectionToClipboard(*page);
    // A single object's corner goes straight to the offset, so (200,300) becomes (96,0).
    TfrView *copy = PasteClipboard(*page, selection, ScrolledGridOffset(-100, 8), ScrolledGridOffset(0, 8)).front();
    EXPECT_EQ(copy->Left, 96);
    EXPECT_EQ(copy->Top, 0);
}

TEST_F(DesignCommands, FitToGridRoundsHalvesToEvenAndNeverToZeroSize)
{
    // Traced with grid 8: Left 13/8 = 1.625 rounds to 2, giving 16. Top 4/8 = 0.5 rounds to 0.
    // Width 3/8 rounds to 0 and is then set to one step, 8. Height 30/8 = 3.75 rounds to 4, giving
    // 32.
    TfrView *a = Memo(QStringLiteral("A"), {13, 4, 3, 30}, true);
    TfrView *b = Memo(QStringLiteral("B"), {12, 20, 4, 12}, true);
    TfrView *untouched = Memo(QStringLiteral("C"), {13, 4, 3, 30});
    FitSelectionToGrid(*page, 8);
    EXPECT_EQ(BoxOf(*a), (TBox{16, 0, 8, 32}));
    // 12/8 = 1.5 goes to 2, 20/8 = 2.5 to 2, 4/8 = 0.5 to 0 (then one step).
    EXPECT_EQ(BoxOf(*b), (TBox{16, 16, 8, 16}));
    EXPECT_EQ(BoxOf(*untouched), (TBox{13, 4, 3, 30}));
}

TEST_F(DesignCommands, AlignmentAnchorsOnTheLastClickedObject)
{
    TfrView *a = Memo(QStringLiteral("A"), {10, 10, 40, 20}, true);
    TfrView *b = Memo(QStringLiteral("B"), {100, 50, 60, 30}, true);
    selection.LastClicked = a;
    // The anchor is A (10,10,40,20). Rights puts B's right edge at 50, so Left = 50 − 60 = −10.
    // Bottoms puts B's bottom edge at 30, so Top = 0. HorzCentres aligns centre x at 30, so Left =
    // 0. VertCentres aligns centre y at 20, so Top = 5.
    struct Case
    {
        TAlignCommand Command;
        TBox B;
    } cases[] = {
        {TAlignCommand::Lefts, {10, 50, 60, 30}},       {TAlignCommand::Rights, {-10, 50, 60, 30}},
        {TAlignCommand::Tops, {100, 10, 60, 30}},       {TAlignCommand::Bottoms, {100, 0, 60, 30}},
        {TAlignCommand::HorzCentres, {0, 50, 60, 30}},  {TAlignCommand::VertCentres, {100, 5, 60, 30}},
    };
    for (const Case &c : cases) {
        // Every command moves B and none resizes it, so resetting its position gives each case the
        // same start.
        b->Left = 100;
        b->Top = 50;
        EXPECT_TRUE(AlignSelection(*page, selection, c.Command, 794, 1123));
        EXPECT_EQ(BoxOf(*b), c.B) << int(c.Command);
        EXPECT_EQ(BoxOf(*a), (TBox{10, 10, 40, 20}));
    }
    // Without a clicked object the last selected one is the anchor.
    selection.LastClicked = nullptr;
    AlignSelection(*page, selection, TAlignCommand::Lefts, 794, 1123);
    EXPECT_EQ(a->Left, b->Left);
}

TEST_F(DesignCommands, CentringOnThePage)
{
    TfrView *a = Memo(QStringLiteral("A"), {0, 0, 100, 20}, true);
    // (794 − 100) / 2 = 347.
    EXPECT_TRUE(AlignSelection(*page, selection, TAlignCommand::CentreInPageWidth, 794, 1123));
    EXPECT_EQ(a->Left, 347);
    // A group moves as one, its outer edges centred.
    TfrView *b = Memo(QStringLiteral("B"), {50, 100, 30, 40}, true);
    a->Top = 0;
    // The group spans tops 0 to 140 (B's top 100 plus height 40). (1000 − 140) / 2 = 430, so A
    // goes to 430 and B, 100 below it, goes to 530.
    EXPECT_TRUE(AlignSelection(*page, selection, TAlignCommand::CentreInPageHeight, 794, 1000));
    EXPECT_EQ(a->Top, 430);
    EXPECT_EQ(b->Top, 530);
}

TEST_F(DesignCommands, EvenSpacingOrdersByLeftAsText)
{
    TfrView *right = Memo(QStringLiteral("R"), {100, 0, 10, 10}, true);
    TfrView *left = Memo(QStringLiteral("L"), {10, 0, 10, 10}, true);
    TfrView *middle = Memo(QStringLiteral("M"), {40, 0, 10, 10}, true);
    // The outer objects stay where they are. The middle one goes to 55, which leaves equal gaps of
    // 35 between edges from 20 to 100.
    EXPECT_TRUE(AlignSelection(*page, selection, TAlignCommand::SpaceAcross, 794, 1123));
    EXPECT_EQ(left->Left, 10);
    EXPECT_EQ(middle->Left, 55);
    EXPECT_EQ(right->Left, 100);

    // Four digits at least: 10000 reads before 9999 as text.
    std::vector<TfrView *> order = SpacingOrder({left, middle, right}, false);
    EXPECT_EQ(order, (std::vector<TfrView *>{left, middle, right}));
    right->Left = 10000;
    middle->Left = 9999;
    order = SpacingOrder({left, middle, right}, false);
    EXPECT_EQ(order, (std::vector<TfrView *>{left, right, middle}));
    // Equal places: the later object first.
    middle->Left = left->Left;
    order = SpacingOrder({left, middle}, false);
    EXPECT_EQ(order, (std::vector<TfrView *>{middle, left}));
}

TEST_F(DesignCommands, TooFewSelectedChangeNothing)
{
    TfrView *a = Memo(QStringLiteral("A"), {10, 5, 10, 10}, true);
    TfrView *b = Memo(QStringLiteral("B"), {70, 9, 10, 10}, true);
    // Even spacing needs at least three selected objects, and only two are selected here.
    EXPECT_FALSE(AlignSelection(*page, selection, TAlignCommand::SpaceAcross, 794, 1123));
    EXPECT_FALSE(AlignSelection(*page, selection, TAlignCommand::SpaceDown, 794, 1123));
    b->Selected = false;
    selection.Count = 1;
    // With one object selected, nothing is left to align against.
    EXPECT_FALSE(AlignSelection(*page, selection, TAlignCommand::Lefts, 794, 1123));
    EXPECT_EQ(BoxOf(*a), (TBox{10, 5, 10, 10}));
    EXPECT_EQ(BoxOf(*b), (TBox{70, 9, 10, 10}));
}

TEST(DesignCommandHelpers, SpinFileNamesAndHelpTopics)
{
    // "1" minus one stays at 1. Text that is not a number gives no width.
    EXPECT_EQ(SpinFrameWidth(QStringLiteral("1"), -1), 1);
    EXPECT_EQ(SpinFrameWidth(QStringLiteral("3"), -1), 2);
    EXPECT_EQ(SpinFrameWidth(QStringLiteral("3"), 1), 4);
    EXPECT_EQ(SpinFrameWidth(QStringLiteral("x"), 1), std::nullopt);

    // Any extension is replaced by .frf, and a dot in a directory name is not taken as one.
    EXPECT_EQ(FormFileName(QStringLiteral("/tmp/report")), QStringLiteral("/tmp/report.frf"));
    EXPECT_EQ(FormFileName(QStringLiteral("/tmp/report.frt")), QStringLiteral("/tmp/report.frf"));
    EXPECT_EQ(FormFileName(QStringLiteral("/tmp/a.b/report")), QStringLiteral("/tmp/a.b/report.frf"));

    EXPECT_EQ(ControlHelpTopic(55, false), 455);
    EXPECT_EQ(ControlHelpTopic(2, true), 432);
    EXPECT_EQ(ControlHelpTopic(11, true), 435);
}
