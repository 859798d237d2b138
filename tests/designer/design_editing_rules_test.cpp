/*
 * Tests the designer's editing rules. They cover which toolbar controls each selection kind
 * enables and how formatting input changes memo, picture and band views along with the remembered
 * Last* defaults. They also cover the alignment bits of Adjust, moving to the nearest object by
 * arrow, inspector texts and write-back, the position, size and scale read-outs, and which
 * selection owns the context menu items. The EditingRules fixture builds one template page and
 * adds views by box and selected flag. Because the fixture raises selection.Count itself, the
 * count matches the Selected flags only while tests change both together. SetUp resets the
 * new-object defaults and the design clipboard so one test's formatting cannot leak into the next.
 */
#include "designer/design_editing_rules.h"

#include "designer/design_state.h"
#include "platform/exceptions.h"
#include "report/engine.h"
#include "report/expression.h"
#include "report/report.h"
#include "report/report_page.h"

#include <gtest/gtest.h>

namespace {

class EditingRules : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before report and page and destroyed after them.
    TfrEngineScope engine;
    TfrReport report;
    TfrPage *page = nullptr;
    TDesignSelection selection;

    void SetUp() override
    {
        // page points into report's template pages and stays usable only while report lives.
        page = &report.TemplatePages.Add();
        ResetNewObjectDefaults();
        ClearDesignClipboard();
    }
    // Reset again after each test because the tests here overwrite the shared Last* defaults.
    void TearDown() override { ResetNewObjectDefaults(); }

    // The returned reference stays valid after later additions, since the vector holds unique_ptrs
    // and growing it moves the pointers, not the views.
    template <class T> T &Add(int left, int top, int width, int height, bool selected = false)
    {
        auto v = std::make_unique<T>();
        v->Left = left;
        v->Top = top;
        v->Width = width;
        v->Height = height;
        v->Selected = selected;
        // A bool adds 0 or 1, so Count rises only for views created selected.
        selection.Count += selected;
        T &ref = *v;
        page->TemplateObjects.push_back(std::move(v));
        return ref;
    }
    TfrMemoView &Memo(int l, int t, int w, int h, bool sel = false) { return Add<TfrMemoView>(l, t, w, h, sel); }
    TfrBandView &Band(bool sel = false)
    {
        // Every band sits at top 100, 40 high and 500 wide, so memos placed below 100 or above 140
        // lie outside it.
        TfrBandView &b = Add<TfrBandView>(0, 100, 500, 40, sel);
        b.SetBandType(btMasterData);
        return b;
    }
};

// Looks a control name up in the table for a selection kind. A name that is missing records a
// non-fatal failure and returns false, so a misspelt name cannot pass as a disabled control.
bool EnabledIn(int kind, const QString &name)
{
    for (const auto &[n, on] : EnabledControls(kind))
        if (n == name)
            return on;
    ADD_FAILURE() << name.toStdString() << " is not in the table";
    return false;
}

} // namespace

TEST(EditingEnable, GroupsFollowTheSelectionKind)
{
    struct Case
    {
        int kind;
        bool frame, text, any, paste, edit;
    };
    // Each row holds a kind followed by the expected frame, text, any, paste and edit groups. Kind
    // 0 disables everything, kind 16 alone enables only paste, and 2 | 16 enables the union of the
    // rows for 2 and 16.
    const Case cases[] = {
        {0, false, false, false, false, false},  {1, false, false, true, false, true},
        {2, true, true, true, false, true},      {4, true, false, true, false, true},
        {8, true, true, true, false, false},     {16, false, false, false, true, false},
        {2 | 16, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Two control names are checked per group, and both must follow the same column.
        EXPECT_EQ(EnabledIn(c.kind, "FrB5"), c.frame);
        EXPECT_EQ(EnabledIn(c.kind, "E1"), c.frame);
        EXPECT_EQ(EnabledIn(c.kind, "C2"), c.text);
        EXPECT_EQ(EnabledIn(c.kind, "HlB1"), c.text);
        EXPECT_EQ(EnabledIn(c.kind, "N27"), c.any);
        EXPECT_EQ(EnabledIn(c.kind, "CutB"), c.any);
        EXPECT_EQ(EnabledIn(c.kind, "PstB"), c.paste);
        EXPECT_EQ(EnabledIn(c.kind, "N6"), c.edit);
    }
}

TEST_F(EditingRules, FormattingTouchesTextsOnlyWhereItShouldAndLeavesBands)
{
    TfrMemoView &memo = Memo(0, 0, 100, 20, true);
    TfrBandView &band = Band(true);
    auto &picture = Add<TfrPictureView>(0, 40, 40, 40, true);
    // Saved before formatting to show that the band's frame is left as it was.
    const std::uint16_t bandTyp = band.FrameTyp;

    // Tag 20 sets all frame lines (15) on every selected non-band view and records 15 as
    // LastFrameTyp.
    for (TfrView *v : SelectedObjects(*page))
        ApplyFormatting(*v, {.Tag = 20});
    EXPECT_EQ(memo.FrameTyp, 15);
    EXPECT_EQ(picture.FrameTyp, 15);
    EXPECT_EQ(band.FrameTyp, bandTyp);
    EXPECT_EQ(LastFrameTyp, 15);

    // A frame button released clears its line only.
    ApplyFormatting(memo, {.Tag = 1, .Down = false});
    // Tag 1 released clears only bit 8, so 15 becomes 7.
    EXPECT_EQ(memo.FrameTyp, 15 & ~8);
    // Tag 21 removes every line, and the remembered default follows it to 0.
    ApplyFormatting(memo, {.Tag = 21});
    EXPECT_EQ(memo.FrameTyp, 0);
    EXPECT_EQ(LastFrameTyp, 0);

    // Text rows skip the picture; the defaults follow the text object.
    for (TfrView *v : SelectedObjects(*page))
        ApplyFormatting(*v, {.Tag = 9, .Down = true});
    // Tag 9 pressed sets FontStyle 2 on the memo, and the picture in the same loop leaves the
    // default at 2 as well.
    EXPECT_EQ(memo.FontStyle, 2);
    EXPECT_EQ(LastFontStyle, 2);
    ApplyFormatting(memo, {.Tag = 17, .Color = 0x00FF00});
    EXPECT_EQ(memo.FontColor, TColor(0x00FF00));
    EXPECT_EQ(LastFontColor, TColor(0x00FF00));
    // A 40-character face name is stored cut to 32 characters.
    ApplyFormatting(memo, {.Tag = 7, .FontName = QString(40, u'x')});
    EXPECT_EQ(memo.FontName.size(), 32);
    ApplyFormatting(memo, {.Tag = 7});
    EXPECT_EQ(memo.FontName.size(), 32) << "no face chosen, nothing changes";
}

TEST_F(EditingRules, AlignmentButtonsRewriteTheirBitsOfAdjust)
{
    TfrMemoView &memo = Memo(0, 0, 100, 20);
    struct Case
    {
        int before;
        TFormatInput input;
        int after;
    };
    // Tags 11, 12, 13 and 22 put 0, 1, 2 and 3 into the low two bits and keep the rest. Tag 14
    // sets or clears 0x04 by Down. Tag 15 with BottomDown turns 0x0B into 0x13 (0x08 off, 0x10
    // on), and without it turns 0x13 into 0x03.
    const Case cases[] = {
        {0x0F, {.Tag = 13}, 0x0E},
        {0x0C, {.Tag = 12}, 0x0D},
        {0x08, {.Tag = 22}, 0x0B},
        {0x0B, {.Tag = 11}, 0x08},
        {0x03, {.Tag = 14, .Down = true}, 0x07},
        {0x07, {.Tag = 14, .Down = false}, 0x03},
        {0x0B, {.Tag = 15, .BottomDown = true}, 0x13},
        {0x13, {.Tag = 15}, 0x03},
    };
    for (const Case &c : cases) {
        memo.Adjust = c.before;
        ApplyFormatting(memo, c.input);
        EXPECT_EQ(memo.Adjust, c.after) << "tag " << c.input.Tag << " on " << c.before;
        // LastAdjust follows every change, so the next new object takes the same alignment.
        EXPECT_EQ(LastAdjust, c.after);
    }
}

TEST_F(EditingRules, WidthsGoToTheirDefaultsAndBadBoxTextsChangeNothing)
{
    TfrMemoView &memo = Memo(0, 0, 100, 20);
    auto &line = Add<TfrLineView>(0, 50, 100, 0);
    // Tag 6 sets the memo's frame width and LastFrameWidth, while on a line view it goes to
    // LastLineWidth instead.
    ApplyFormatting(memo, {.Tag = 6, .Text = QStringLiteral("3")});
    ApplyFormatting(line, {.Tag = 6, .Text = QStringLiteral("4")});
    EXPECT_EQ(memo.FrameWidth, 3);
    EXPECT_EQ(LastFrameWidth, 3);
    EXPECT_EQ(LastLineWidth, 4);

    // A text that does not convert throws EConvertError before anything is written, so the width
    // stays 3 and the font size keeps its default 10.
    EXPECT_THROW(ApplyFormatting(memo, {.Tag = 6, .Text = QStringLiteral("2,5")}), EConvertError);
    EXPECT_THROW(ApplyFormatting(memo, {.Tag = 8, .Text = QStringLiteral("big")}), EConvertError);
    EXPECT_EQ(memo.FrameWidth, 3);
    EXPECT_EQ(memo.FontSize, 10);
}

TEST_F(EditingRules, ToolbarsShowOneObjectsFrameFontAndAlignment)
{
    TfrMemoView &memo = Memo(0, 0, 100, 20);
    memo.FrameTyp = 9;
    memo.FontStyle = 2 | 4;
    memo.Adjust = 0x0F;
    // FrameTyp 9 has bits 1 and 8 set and lights frame buttons 0 and 3. Font style 2 | 4 lights
    // font buttons 0 and 2.
    TToolbarState s = ToolbarStateOf(memo);
    EXPECT_EQ(s.FrameLines, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(s.FontButtons, (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(s.AlignButtons[8]);
    EXPECT_FALSE(s.AlignButtons[1]);
    EXPECT_TRUE(s.AlignButtons[4]);
    EXPECT_TRUE(s.AlignButtons[5]);
    EXPECT_FALSE(s.AlignButtons[6]);

    // With 0x12 the expected buttons change to 3 and 7, and button 4 goes dark.
    memo.Adjust = 0x12;
    s = ToolbarStateOf(memo);
    EXPECT_TRUE(s.AlignButtons[3]);
    EXPECT_TRUE(s.AlignButtons[7]);
    EXPECT_FALSE(s.AlignButtons[4]);

    auto &picture = Add<TfrPictureView>(0, 0, 10, 10);
    EXPECT_FALSE(ToolbarStateOf(picture).IsText);
}

TEST_F(EditingRules, ArrowsJumpToTheNearestObjectAndAltMovesAgainstIt)
{
    // List indexes are A 0, band 1, B 2 and C 3, which NearestObject returns.
    TfrMemoView &a = Memo(0, 0, 100, 20, true);
    Band();
    TfrMemoView &b = Memo(150, 0, 50, 20);
    TfrMemoView &c = Memo(120, 100, 50, 20);
    // The scores 50 and 100 equal the horizontal gap plus the vertical gap: 50 + 0 for B and 20 +
    // 80 for C.
    EXPECT_EQ(NearestScore(a, b, 1, 0), 50);
    EXPECT_EQ(NearestScore(a, c, 1, 0), 100);
    EXPECT_EQ(NearestObject(*page, a, 1, 0), 2);
    // Objects behind the direction stay out even where their far edge would
    // bring the score under the limit.
    EXPECT_EQ(NearestObject(*page, a, -1, 0), -1) << "nothing lies left of A";
    // Downwards the band is the first object in the list order, yet C at index 3 is returned.
    EXPECT_EQ(NearestObject(*page, a, 0, 1), 3) << "the band is never a target";
    EXPECT_EQ(NearestObject(*page, b, 0, -1), -1);

    // A's right edge is moved onto B's left, giving Left 150 - 100 = 50.
    MoveAgainst(a, b);
    EXPECT_EQ(a.Left, 50);
    EXPECT_EQ(a.Top, 0);
    MoveAgainst(a, c);
    // 100 - 20 = 80, A's bottom on C's top.
    EXPECT_EQ(a.Top, 80) << "C lies below: A moves down onto its top";
}

TEST_F(EditingRules, InspectorTextsInUnitsAndSharedValuesOnly)
{
    TfrMemoView &a = Memo(36, 20, 100, 20, true);
    a.Name = QStringLiteral("Memo1");
    // In units 1, 36 pixels give 10,00 with the decimal comma, and units 0 show raw pixels.
    EXPECT_EQ(UnitsText(36, 1), QStringLiteral("10,00"));
    EXPECT_EQ(UnitsText(36, 0), QStringLiteral("36"));
    std::array<QString, 7> t = InspectorTexts(*page, 1);
    EXPECT_EQ(t[irName], QStringLiteral("Memo1"));
    EXPECT_EQ(t[irLeft], QStringLiteral("10,00"));
    // 100 / 3.6 = 27,78, the same scale as the left edge.
    EXPECT_EQ(t[irWidth], QStringLiteral("27,78"));
    EXPECT_EQ(t[irVisible], QStringLiteral("1"));

    // With a second selected memo, only values equal across the selection stay: the shared top 20
    // and width 100. The other texts are empty.
    Memo(0, 20, 100, 40, true).Visible = 0;
    t = InspectorTexts(*page, 0);
    EXPECT_EQ(t, (std::array<QString, 7>{{{}, {}, QStringLiteral("20"), QStringLiteral("100"), {}, {}, {}}}));

    DeselectAll(*page, selection);
    // With nothing selected every text is empty.
    EXPECT_EQ(InspectorTexts(*page, 0), (std::array<QString, 7>{}));
}

TEST_F(EditingRules, InspectorWritesBackExpressionsAndRefusesTakenNames)
{
    TfrMemoView &a = Memo(0, 0, 100, 20, true);
    a.Name = QStringLiteral("Memo1");
    Memo(0, 50, 100, 20).Name = QStringLiteral("Memo2");
    // The name "Other" on a second page makes the name check cover the whole report, not just this
    // page.
    report.TemplatePages.Add();
    report.TemplatePages.GetPage(1).TemplateObjects.push_back(std::make_unique<TfrMemoView>());
    report.TemplatePages.GetPage(1).TemplateObjects.back()->Name = QStringLiteral("Other");

    QString v = QStringLiteral("10");
    // In units 1, "10" is converted back to 36 pixels.
    ApplyInspectorValue(*page, &report, irLeft, v, 1);
    EXPECT_EQ(a.Left, 36);
    // The text is evaluated as an expression, and v is rewritten to the resulting "36".
    v = QStringLiteral("4*9");
    ApplyInspectorValue(*page, &report, irTop, v, 0);
    EXPECT_EQ(a.Top, 36);
    EXPECT_EQ(v, QStringLiteral("36"));
    v = QStringLiteral("0");
    ApplyInspectorValue(*page, &report, irVisible, v, 0);
    EXPECT_EQ(a.Visible, 0);

    // Names taken on this page or another page (compared regardless of case), the object's own
    // name, and empty or blank text are all refused. Each is refused by leaving the name and
    // resetting v to it.
    for (const char *taken : {"Memo2", "other", "Memo1", "", "  "}) {
        v = QLatin1String(taken);
        ApplyInspectorValue(*page, &report, irName, v, 0);
        EXPECT_EQ(a.Name, QStringLiteral("Memo1"));
        EXPECT_EQ(v, QStringLiteral("Memo1"));
    }
    v = QStringLiteral("Title");
    ApplyInspectorValue(*page, &report, irName, v, 0);
    EXPECT_EQ(a.Name, QStringLiteral("Title"));

    v = QStringLiteral("(1+");
    // A malformed expression throws EParserError, and a string result throws EConvertError; both
    // leave Width at 100.
    EXPECT_THROW(ApplyInspectorValue(*page, &report, irWidth, v, 0), EParserError);
    v = QStringLiteral("'wide'");
    EXPECT_THROW(ApplyInspectorValue(*page, &report, irWidth, v, 0), EConvertError);
    EXPECT_EQ(a.Width, 100);
}

TEST_F(EditingRules, ReadOutTexts)
{
    EXPECT_EQ(ReadOutPair(12, 20, 0), QStringLiteral("12;20"));
    // 12 / 3.6 and 20 / 3.6 with two decimals, and in units 1 a space follows the semicolon.
    EXPECT_EQ(ReadOutPair(12, 20, 1), QStringLiteral("3,33; 5,56"));

    Memo(12, 20, 96, 16, true);
    TReadOut r = ReadOutTexts(*page, selection, 0);
    EXPECT_EQ(r.Position, QStringLiteral("12;20"));
    EXPECT_EQ(r.Size, QStringLiteral("96;16"));
    EXPECT_TRUE(r.Scale.isEmpty());

    // The insertion preview shows instead of the selection.
    selection.ShowRubberSize = true;
    // RubberRect is left, top, right, bottom, so 148 - 40 and 58 - 40 give the size 108;18.
    selection.RubberRect = {40, 40, 148, 58};
    r = ReadOutTexts(*page, selection, 0);
    EXPECT_EQ(r.Position, QStringLiteral("40;40"));
    EXPECT_EQ(r.Size, QStringLiteral("108;18"));
    selection.ShowRubberSize = false;

    // A proportional resize of several objects shows its scale.
    Memo(200, 20, 100, 16, true);
    // Scale shows width percent and height percent: 432 / 288 gives 150 and 8 / 16 gives 50.
    // Position is empty while it shows.
    selection.RectValid = true;
    selection.SavedRect = {12, 20, 300, 36};
    selection.RubberRect = {12, 20, 444, 28};
    r = ReadOutTexts(*page, selection, 0);
    EXPECT_TRUE(r.Position.isEmpty());
    EXPECT_EQ(r.Scale, QStringLiteral("% 150,50"));
    // A saved width of 0 gives 0 as the width percent.
    selection.SavedRect = {12, 20, 12, 36};
    EXPECT_EQ(ReadOutTexts(*page, selection, 0).Scale, QStringLiteral("% 0,50"));
}

TEST_F(EditingRules, ContextMenuItemsComeFromCompatibleSelectionsOnly)
{
    TfrMemoView &a = Memo(0, 0, 10, 10, true);
    // A single memo owns the items. With two memos the last selected in list order is returned.
    EXPECT_EQ(PopupItemsOwner(*page), &a);
    TfrMemoView &b = Memo(0, 20, 10, 10, true);
    EXPECT_EQ(PopupItemsOwner(*page), &b);
    Band(true);
    // Mixing a selected band with memos gives no owner.
    EXPECT_EQ(PopupItemsOwner(*page), nullptr) << "the band is on top";
    // Band unselected by hand, so Count is lowered to match.
    page->TemplateObjects.back()->Selected = false;
    --selection.Count;
    Add<TfrPictureView>(0, 40, 10, 10, true);
    // Memos with a picture are not compatible, so there is no owner.
    EXPECT_EQ(PopupItemsOwner(*page), nullptr);
    DeselectAll(*page, selection);
    EXPECT_EQ(PopupItemsOwner(*page), nullptr);
    // Index 2 is the band, selected alone.
    page->TemplateObjects[2]->Selected = true;
    selection.Count = 1;
    EXPECT_EQ(PopupItemsOwner(*page), page->TemplateObjects[2].get()) << "one band brings its own items";
}
