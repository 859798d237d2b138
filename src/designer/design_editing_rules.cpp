/*
 * Encodes the designer's selection-driven behaviour as functions over TfrView objects and the
 * page's TemplateObjects list. A static table maps groups of control names to SelectionKind bits
 * for enabling. ApplyFormatting writes one control's effect into an object and into the Last*
 * defaults, and ToolbarStateOf reads the same fields back as button states. The arrow-key
 * functions score other objects by direction and gap, and MoveAgainst places an object flush
 * against a chosen one. The inspector and status-bar functions turn the selection's coordinates
 * into text in the chosen units and parse edited text back, calling the caller's beforeChange hook
 * just before the first write.
 */
#include "designer/design_editing_rules.h"

#include "designer/design_state.h"
#include "designer/designer_core.h"
#include "platform/exceptions.h"
#include "platform/float_format.h"
#include "platform/numbers.h"
#include "report/expression.h"
#include "report/report_document.h"
#include "report/report_page.h"

#include <cmath>

namespace {

// The controls of each group of the enabling table and the SelectionKind
// bits that enable the group.
struct TControlGroup
{
    // The SelectionKind bits that enable every control in the group; any one bit in common is
    // enough.
    int Bits;
    // The fixed size of 24 pads short lists with null pointers, which EnabledControls skips.
    const char *Names[24];
};

// Example: a selection kind of 16 enables only PstB, N13 and N3, while kind 1 enables the third
// and fifth groups.
const TControlGroup ControlGroups[] = {
    {2 | 4 | 8, {"FrB1", "FrB2", "FrB3", "FrB4", "FrB5", "FrB6", "ClB1", "ClB3", "E1", "SB1", "SB2"}},
    {2 | 8,
     {"ClB2", "C2", "C3", "FnB1", "FnB2", "FnB3", "AlB1", "AlB2", "AlB3", "AlB4", "AlB5", "AlB6", "AlB7", "AlB8",
      "HlB1"}},
    {1 | 2 | 4 | 8,
     {"ZB1", "ZB2", "N32", "N33", "GB3", "CutB", "N11", "N2", "CopyB", "N12", "N1", "N27", "N5"}},
    {16, {"PstB", "N13", "N3"}},
    {1 | 2 | 4, {"N36", "N6"}},
};

bool IsText(const TfrView &v) { return dynamic_cast<const TfrMemoView *>(&v) != nullptr; }

bool IsBand(const TfrView &v) { return v.ReportObjectType == gtBand; }

void SetBit(std::uint16_t &word, std::uint16_t bit, bool on)
{
    // The casts keep the result in 16 bits after | and ~ promote to int.
    word = on ? std::uint16_t(word | bit) : std::uint16_t(word & ~bit);
}

// The text of a number box as a whole number, as the boxes have always read it.
int BoxNumber(const QString &text) { return StrToInt(text.trimmed()); }

} // namespace

std::vector<std::pair<QString, bool>> EnabledControls(int selectionKind)
{
    std::vector<std::pair<QString, bool>> result;
    // Output follows table order, group by group; no name appears in two groups, so each control
    // is listed once.
    for (const TControlGroup &group : ControlGroups)
        for (const char *name : group.Names)
            if (name)
                result.emplace_back(QLatin1String(name), (selectionKind & group.Bits) != 0);
    return result;
}

void ApplyFormatting(TfrView &view, const TFormatInput &in)
{
    // Bands ignore every tag, including the frame and colour tags that other non-text objects
    // take.
    if (IsBand(view))
        return;
    auto *memo = dynamic_cast<TfrMemoView *>(&view);
    // Tags in this first switch apply to any non-band object and all of them return, so only the
    // remaining tags reach the text-object switch below.
    switch (in.Tag) {
    case 1: SetBit(view.FrameTyp, frame::Top, in.Down); return;
    case 2: SetBit(view.FrameTyp, frame::Left, in.Down); return;
    case 3: SetBit(view.FrameTyp, frame::Bottom, in.Down); return;
    case 4: SetBit(view.FrameTyp, frame::Right, in.Down); return;
    case 20:
        view.FrameTyp |= frame::All;
        LastFrameTyp = frame::All;
        return;
    case 21:
        // Clears only the four low bits of FrameTyp, leaving any higher bits as they were.
        view.FrameTyp &= 0xFFF0;
        LastFrameTyp = 0;
        return;
    case 6:
        view.FrameWidth = BoxNumber(in.Text);
        (view.ReportObjectType == gtLine ? LastLineWidth : LastFrameWidth) = view.FrameWidth;
        return;
    case 5:
        view.FillColor = in.Color;
        LastFillColor = in.Color;
        return;
    case 19:
        view.FrameColor = in.Color;
        LastFrameColor = in.Color;
        return;
    default: break;
    }
    if (!memo)
        return;
    switch (in.Tag) {
    case 7:
        if (!in.FontName.isEmpty()) {
            // The face name is cut to 32 characters, as ApplyNewObjectDefaults also does.
            memo->FontName = in.FontName.left(32);
            LastFontName = memo->FontName;
        }
        return;
    case 8:
        memo->FontSize = BoxNumber(in.Text);
        LastFontSize = memo->FontSize;
        return;
    case 9:
    case 10:
    case 18: {
        // Each font button owns one bit of FontStyle: tag 9 the value 2, tag 10 the value 1 and
        // tag 18 the value 4. ToolbarStateOf reads them back in the same places.
        const std::uint16_t bit = in.Tag == 9 ? 2 : in.Tag == 10 ? 1 : 4;
        SetBit(memo->FontStyle, bit, in.Down);
        LastFontStyle = memo->FontStyle;
        return;
    }
    case 11:
    case 12:
    // The two low bits of Adjust hold the horizontal alignment: 0 to 2 from tags 11 to 13, and 3
    // from tag 22. Bit value 4 is set by tag 14, and bit values 8 and 16 by tag 15. Example:
    // Adjust 5 with tag 13 gives (5 & 0xFC) + 2 = 6.
    case 13: memo->Adjust = (memo->Adjust & 0xFC) + in.Tag - 11; break;
    case 22: memo->Adjust = (memo->Adjust & 0xFC) | 3; break;
    case 14: memo->Adjust = (memo->Adjust & 0xFB) + 4 * int(in.Down); break;
    case 15: memo->Adjust = (memo->Adjust & 0xE7) + 8 * int(in.MiddleDown) + 16 * int(in.BottomDown); break;
    case 17:
        memo->FontColor = in.Color;
        LastFontColor = in.Color;
        return;
    default: return;
    }
    // Only the alignment tags break out of the switch, so only they update the default alignment.
    LastAdjust = std::uint8_t(memo->Adjust);
}

TToolbarState ToolbarStateOf(const TfrView &view)
{
    TToolbarState s;
    s.FrameLines = {(view.FrameTyp & frame::Top) != 0, (view.FrameTyp & frame::Left) != 0,
                    (view.FrameTyp & frame::Bottom) != 0, (view.FrameTyp & frame::Right) != 0};
    s.FrameWidth = view.FrameWidth;
    s.FillColor = view.FillColor;
    s.FrameColor = view.FrameColor;
    const auto *memo = dynamic_cast<const TfrMemoView *>(&view);
    if (!memo)
        return s;
    s.IsText = true;
    s.FontColor = memo->FontColor;
    s.FontName = memo->FontName;
    s.FontSize = memo->FontSize;
    s.FontButtons = {(memo->FontStyle & 2) != 0, (memo->FontStyle & 1) != 0, (memo->FontStyle & 4) != 0};
    // Adjust's bit value 4 maps to button 4. Bits 8 and 16 pick button 5, 6 or 7, and with both
    // set none of the three is down.
    s.AlignButtons[4] = (memo->Adjust & 4) != 0;
    const int vertical = memo->Adjust & 0x18;
    s.AlignButtons[5] = vertical == 8;
    s.AlignButtons[6] = vertical == 0;
    s.AlignButtons[7] = vertical == 16;
    // The two low bits pick one horizontal button: 0, 1 and 2 press buttons 1 to 3, and 3 presses
    // button 8.
    const int horizontal[4] = {1, 2, 3, 8};
    s.AlignButtons[horizontal[memo->Adjust & 3]] = true;
    return s;
}

namespace {

// The score of one move: s spans a..A along the move and c..C across it, q
// spans qa..qA and qc..qC; d is +1 forward, -1 backward.
int AxisScore(int a, int A, int c, int C, int qa, int qA, int qc, int qC, int d)
{
    // An object behind the direction is out whatever its offset: added to
    // the gap, a long one would come in under the limit.
    if ((d > 0 && qa <= a) || (d < 0 && qA >= A))
        return 10000;
    // The gap across the move is the distance when q lies wholly to one side, and 0 when q covers
    // s across. Otherwise it is qc − c, which is negative when q starts before s.
    int g;
    if (qC < c)
        g = c - qC;
    else if (qc > C)
        g = qc - C;
    else if (qc <= c && qC >= C)
        g = 0;
    else
        g = qc - c;
    // Adds the distance along the move, measured from s's far edge when q is wholly ahead and from
    // its near edge when they overlap. Example, forward: s along 10..50 and across 0..20, with q
    // along 80..120 and across 5..15, gives gap 5 and score 5 + 80 − 50 = 35.
    return d > 0 ? g + qa - (qa >= A ? A : a) : g + (qA <= a ? a : A) - qA;
}

} // namespace

int NearestScore(const TfrView &s, const TfrView &q, int dx, int dy)
{
    const int L = s.Left, T = s.Top, R = s.Left + s.Width, B = s.Top + s.Height;
    const int QL = q.Left, QT = q.Top, QR = q.Left + q.Width, QB = q.Top + q.Height;
    // Only one axis counts: a non-zero dx means a horizontal move and dy is ignored.
    if (dx != 0)
        return AxisScore(L, R, T, B, QL, QR, QT, QB, dx);
    return AxisScore(T, B, L, R, QT, QB, QL, QR, dy);
}

int NearestObject(const TfrPage &page, const TfrView &s, int dx, int dy)
{
    int best = -1;
    // Starting at 10000 with a strict < leaves out every object that does not lie in the direction
    // and keeps the first of equal scores.
    int bestScore = 10000;
    const auto &objects = page.TemplateObjects;
    for (int i = 0; i < int(objects.size()); ++i) {
        const TfrView &q = *objects[i];
        // Selected objects, s among them when it is selected, and bands are never targets.
        if (q.Selected || IsBand(q))
            continue;
        const int score = NearestScore(s, q, dx, dy);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void MoveAgainst(TfrView &s, const TfrView &q)
{
    const int QL = q.Left, QT = q.Top, QR = q.Left + q.Width, QB = q.Top + q.Height;
    // Tests in order whether s lies wholly left of, above, right of or below q, and moves it flush
    // to that side; when s and q overlap, s is unchanged. Example: s at Left 10 with Width 20 and
    // q at Left 50 put s at Left 30.
    if (s.Left + s.Width <= QL)
        s.Left = QL - s.Width;
    else if (s.Top + s.Height < QT)
        s.Top = QT - s.Height;
    else if (QR <= s.Left)
        s.Left = QR;
    else if (QB <= s.Top)
        s.Top = QB;
}

QString UnitsText(int pixels, int units)
{
    // Pixels are shown as a plain whole number with no conversion.
    if (units == 0)
        return QString::number(pixels);
    return FloatToStrF(PixelsToUnits(pixels, units), ffFixed, 4, 2);
}

std::array<QString, 7> InspectorTexts(const TfrPage &page, int units)
{
    std::array<QString, 7> texts;
    const std::vector<TfrView *> selected = SelectedObjects(page);
    if (selected.empty())
        return texts;
    // The values shown come from the selected object at TopSelectedIndex and are compared with
    // those of all the others.
    const TfrView &top = *page.TemplateObjects[TopSelectedIndex(page)];
    const auto values = [units](const TfrView &v) {
        return std::array<QString, 5>{UnitsText(v.Left, units), UnitsText(v.Top, units), UnitsText(v.Width, units),
                                      UnitsText(v.Height, units), v.Visible ? QStringLiteral("1") : QStringLiteral("0")};
    };
    const std::array<QString, 5> mine = values(top);
    // Row r reads element r − 1 of the value array, since the name row 0 is not in it; irMemo is
    // never filled here and stays empty.
    for (int row = irLeft; row <= irVisible; ++row) {
        bool shared = true;
        for (const TfrView *v : selected)
            shared = shared && values(*v)[row - 1] == mine[row - 1];
        if (shared)
            texts[row] = mine[row - 1];
    }
    if (selected.size() == 1)
        texts[irName] = top.Name;
    return texts;
}

void ApplyInspectorValue(TfrPage &page, const TfrReportDocument *report, int row, QString &value, int units,
                         const std::function<void()> &beforeChange)
{
    const std::vector<TfrView *> selected = SelectedObjects(page);
    if (row == irName) {
        if (selected.size() != 1)
            return;
        TfrView &view = *selected.front();
        bool taken = report && report->FindObject(value);
        for (const auto &v : page.TemplateObjects)
            taken = taken || v->Name.compare(value, Qt::CaseInsensitive) == 0;
        // Scripts and the inspector find objects by name: a blank one would
        // leave the object unreachable.
        if (taken || value.trimmed().isEmpty()) {
            // The caller's text is reset to the current name so the edit box shows what was kept.
            value = view.Name;
            return;
        }
        if (beforeChange)
            beforeChange();
        view.Name = value;
        return;
    }
    if (row < irLeft || row > irVisible)
        return;
    TParser parser;
    // The value is replaced by the evaluated text before conversion, so the caller sees that text
    // even when the conversion then throws. Example: in non-pixel units "10+5" becomes "15" and is
    // converted from those units to pixels.
    value = parser.Evaluate(value).ToString();
    int number;
    if (row == irVisible) {
        number = StrToInt(value);
    } else {
        double units_value;
        if (!TryStrToFloat(value, units_value))
            throw EConvertError(InvalidNumberMessage(value, false));
        number = UnitsToPixels(units_value, units);
    }
    // Runs once for the whole selection, not per object, and not at all when nothing is selected.
    if (beforeChange && !selected.empty())
        beforeChange();
    for (TfrView *v : selected) {
        switch (row) {
        case irLeft: v->Left = number; break;
        case irTop: v->Top = number; break;
        case irWidth: v->Width = number; break;
        case irHeight: v->Height = number; break;
        // A non-zero result sets Visible to -1, and zero sets it to 0.
        default: v->Visible = number != 0 ? -1 : 0; break;
        }
    }
}

QString ReadOutPair(int a, int b, int units)
{
    if (units == 0)
        return QStringLiteral("%1;%2").arg(a).arg(b);
    return UnitsText(a, units) + QStringLiteral("; ") + UnitsText(b, units);
}

TReadOut ReadOutTexts(const TfrPage &page, const TDesignSelection &selection, int units)
{
    TReadOut out;
    // The rubber rectangle takes precedence over the single object while ShowRubberSize is set.
    if (selection.Count == 1 || selection.ShowRubberSize) {
        const TfrView *single = nullptr;
        TRect r;
        if (selection.ShowRubberSize) {
            r = selection.RubberRect;
        } else {
            single = page.TemplateObjects[TopSelectedIndex(page)].get();
            r = {single->Left, single->Top, single->Left + single->Width, single->Top + single->Height};
        }
        out.Position = ReadOutPair(r.Left, r.Top, units);
        out.Size = ReadOutPair(r.Right - r.Left, r.Bottom - r.Top, units);
        if (const auto *picture = dynamic_cast<const TfrPictureView *>(single);
            picture && picture->ReportObjectType == gtPicture && !picture->Picture.Empty()) {
            const TSize size = picture->Picture.Size();
            // Example: a 100×50 object showing a 200×100 picture reads "% 50,50"; integer division
            // truncates.
            if (size.cx > 0 && size.cy > 0)
                out.Scale = QStringLiteral("% %1,%2")
                                .arg(single->Width * 100 / size.cx)
                                .arg(single->Height * 100 / size.cy);
        }
    } else if (selection.Count > 0 && selection.RectValid) {
        // A saved side of 0 gives ratio 0 instead of a division by zero.
        const auto ratio = [](int now, int saved) { return saved == 0 ? 0.0 : double(now) / saved; };
        const TRect &now = selection.RubberRect, &saved = selection.SavedRect;
        const double kx = ratio(now.Right - now.Left, saved.Right - saved.Left);
        const double ky = ratio(now.Bottom - now.Top, saved.Bottom - saved.Top);
        out.Scale = QStringLiteral("% %1,%2").arg(Round(kx * 100)).arg(Round(ky * 100));
    }
    return out;
}

TfrView *PopupItemsOwner(const TfrPage &page)
{
    const std::vector<TfrView *> selected = SelectedObjects(page);
    if (selected.empty())
        return nullptr;
    TfrView *p = page.TemplateObjects[TopSelectedIndex(page)].get();
    if (selected.size() == 1)
        return p;
    if (IsBand(*p))
        return nullptr;
    for (const TfrView *q : selected) {
        // p is itself in the selection and is compatible with itself. Any two text objects match;
        // other objects must share their object type, and add-ins must share their class name as
        // well.
        const bool compatible = (IsText(*p) && IsText(*q))
                                || (p->ReportObjectType == q->ReportObjectType
                                    && (p->ReportObjectType != gtAddIn || p->ClassName() == q->ClassName()));
        if (!compatible)
            return nullptr;
    }
    return p;
}
