/*
 * Edits one branch of the network tables in a dialog. Load copies the branch's columns into field
 * texts, choices and flag words and clears every edit mark. Apply first reads and checks each
 * field the user touched, then writes only those back, along with the clicked label bits, a held
 * fan, the PLA colours and the symbol links. The branch is followed by number through m_held, so a
 * renumbering done elsewhere is picked up and a deletion marks the form Lost. Symbol links are
 * edited on a copy (Links, with m_linkOrigin pointing each row at its loaded link) and merged into
 * the document's list when stored.
 */
#include "scheme/branch_form.h"

#include "model/branch_turn.h"
#include "model/speed_limits.h"
#include "platform/float_format.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme/value_rules.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

// Pairs each label flag bit with the caption of its check box; the bits belong to the word held in
// LabelWord and stored in BranchLabelFlags.
const std::array<TLabelBox, 16> LabelBoxes = {{
    {lfArea, "Площадь сечения, м2"},
    {lfNumber, "Номер ветви"},
    {lfName, "Название ветви"},
    {lfLength, "Длина, м"},
    {lfR, "Сопротивление, кмюрг"},
    {lfDepression, "Депрессия, мм. в. ст."},
    {lfAuxDepression, "Доп. депрессия, мм. в. ст."},
    {lfQ, "Расход воздуха, м3/с"},
    {lfEndTemp, "Температура в конце, гр. C"},
    {lfStartTemp, "Температура в начале, гр. C"},
    {lfPeople, "Число людей"},
    {lfAlpha, "Альфа"},
    {lfAngle, "Угол наклона, гр."},
    {lfHeight, "Высота прохода, м"},
    {lfArrow, "Стрелка"},
    {lfPLAPosition, "Позиция ПЛА"},
}};

// Accessory flag bits of BranchFlags with their captions; Load and StoreLabels keep only the bits
// under AccessoryMask.
const std::array<TAccessoryBox, 5> AccessoryBoxes = {{
    {bfFireWaterPipe, "Пожарно-оросительный трубопровод"},
    {bfConveyor, "Конвейер"},
    {bfElectricCables, "Электрические кабели"},
    {bfCompressedAirPipe, "Трубопровод со сжатым воздухом"},
    {bfDegassingPipe, "Дегазационный трубопровод"},
}};

// Captions of the belt types; Load turns the stored byte 255 into BeltType -1, the unchosen type,
// and StoreValues casts -1 back to 255.
const std::array<const char *, 3> BeltTypes = {"РТР", "РТК", "Прочие"};

// Width in millimetres for a belt width item; 0 for an index outside BeltWidths, including -1 for
// no choice.
int BeltWidthMillimetres(int index)
{
    if (index < 0 || index >= static_cast<int>(BeltWidths.size()))
        return 0;
    return BeltWidths[static_cast<std::size_t>(index)];
}

// Error box titled with the application's name, shown for a field that does not read as a number
// or breaks a rule.
void ShowConversionError(const QString &message)
{
    ShowMessageBox(message, QCoreApplication::applicationName(), mb::Ok | mb::IconError);
}

// Slope in degrees, asin(rise/length), where the direction of the rise is ignored. A zero length
// gives 0, and a rise greater than the length gives none. Example: altitudes 120 and 70 over 100 m
// give asin(0.5) = 30.
std::optional<double> SlopeAngle(double startAltitude, double endAltitude, int length)
{
    if (length == 0)
        return 0.0;
    const double rise = std::fabs(startAltitude - endAltitude);
    if (rise > length)
        return std::nullopt;
    return std::asin(rise / length) * 180 / std::numbers::pi;
}

namespace {

// Bounds given to several integer fields; ReadField checks Min and Max only for a rule that has no
// column Value.
constexpr int Int16Min = std::numeric_limits<std::int16_t>::min();
constexpr int Int16Max = std::numeric_limits<std::int16_t>::max();

// How a field is read: an integer within the bounds its edit box enforces,
// or a real number; the temperatures, the angle and the required flow may
// stay empty. A field that holds a value of the branch table is held to
// that column's rule too, and a refusal names the field.
struct TFieldRule
{
    // Named in a column rule's refusal.
    const char *Caption;
    // Read with TryStrToInt; otherwise read as a real that must be finite.
    bool Integer;
    // Checked only when Value is empty; with a Value, the column's rule alone bounds the number.
    int Min = 0;
    int Max = 0;
    // When set, an empty text is skipped by ReadFields and the field is not read at all.
    bool MayBeEmpty = false;
    // The branch table column whose BranchValueRule the value must meet.
    std::optional<TBranchValue> Value = std::nullopt;
};

// One rule per field, indexed by TBranchField's value through RuleOf, so the rows follow the
// enum's order. The number must lie between 1 and MaxItems; the flow and Alpha need only be finite
// reals.
const std::array<TFieldRule, BranchFieldCount> FieldRules = {{
    {"Номер ветви, №", true, 1, MaxItems},
    {"Длина, м", true, Int16Min, Int16Max, false, TBranchValue::Length},
    {"Номер позиции", true, Int16Min, Int16Max, false, TBranchValue::PLAPosition},
    {"Сопр., кмюрг...", false, 0, 0, false, TBranchValue::R},
    {"Доп.депр., мм.в.ст...", false, 0, 0, false, TBranchValue::AuxDepression},
    {"Расх. возд., м3/с.", false},
    {"Нач. темп., гр.C", false, 0, 0, true, TBranchValue::Temperature},
    {"Кон. темп., гр.C", false, 0, 0, true, TBranchValue::Temperature},
    {"Сечение, м2", false, 0, 0, false, TBranchValue::Area},
    {"Высота, м", false, 0, 0, false, TBranchValue::Height},
    {"Уг. наклона, гр.", false, 0, 0, true, TBranchValue::Angle},
    {"Число людей на ветви", true, Int16Min, Int16Max, false, TBranchValue::People},
    {"Коэф. аэродин. сопр.", false},
    {"Треб.расх(Qtr), м3/с", false, 0, 0, true, TBranchValue::RequiredFlow},
    {"Признак ДГС", true, Int16Min, Int16Max},
}};

const TFieldRule &RuleOf(TBranchField f) { return FieldRules[static_cast<std::size_t>(f)]; }

// The speed combos' numbers after their first item, m/s.
constexpr double MinSpeedValues[] = {0.15, 0.25, 0.5};
constexpr double MaxSpeedValues[] = {15, 12, 10, 8, 6, 4};

// Written as the numeric edit boxes write a real value.
QString EditFloatText(double value) { return FloatToStrF(value, ffGeneral, 8, 2); }

// Finds a speed's item by text: the value is written with FloatToStr and looked up among the
// items, giving -1 when no item has that text. Example: 0.25 finds item 2 of MinSpeedItems, after
// the first item and 0.15.
int ItemOfValue(const QStringList &items, double value)
{
    return static_cast<int>(items.indexOf(FloatToStr(value)));
}

// The number of a speed item; none for the first item and for no item.
std::optional<double> SpeedOfItem(const QStringList &items, int index)
{
    double value = 0;
    // The first item is words, not a number, so TryStrToFloat fails on it and it gives none, as an
    // index out of range does.
    if (index < 0 || index >= items.size() || !TryStrToFloat(items[index], value))
        return std::nullopt;
    return value;
}

} // namespace

// Values read by ReadFields, one slot per field; Given tells StoreValues which slots hold a value
// the user changed.
struct TBranchForm::TValues
{
    std::array<double, BranchFieldCount> Value{};
    std::array<bool, BranchFieldCount> Given{};
    double operator[](TBranchField f) const { return Value[static_cast<int>(f)]; }
    bool IsGiven(TBranchField f) const { return Given[static_cast<int>(f)]; }
};

// m_held follows the branch through renumbering and deletion done elsewhere; m_sameLabels holds
// the branches that take this branch's label word on Apply.
TBranchForm::TBranchForm(TNetworkTables &tables, TSchemeDocument &doc, TBranchFormHost host)
    : m_t(tables), m_doc(doc), m_host(std::move(host)), m_held(tables, THeldKind::Branches),
      m_sameLabels(tables, THeldKind::Branches)
{
}

TBranchForm::~TBranchForm() = default;

// Catches up with the held branch before Apply or Delete. A zero item means the branch was
// deleted, which sets Lost for good. A new number is taken into Branch, OpenedBranch and the
// number field, unless the user typed a number there.
bool TBranchForm::FollowBranch()
{
    if (Lost)
        return false;
    const int found = m_held.Item();
    if (!found) {
        Lost = true;
        return false;
    }
    if (found != Branch) {
        if (!Edited(TBranchField::No))
            Text(TBranchField::No) = QString::number(found);
        Branch = OpenedBranch = found;
    }
    // Its ends as they stand (turned, or their nodes renumbered, there),
    // with the dialog's own turn on them.
    StartNode = m_t.BranchStartNode[found];
    EndNode = m_t.BranchEndNode[found];
    if (Reversed)
        std::swap(StartNode, EndNode);
    return true;
}

// Shown when Apply or Delete finds the branch gone; the dialog's edits are dropped.
void TBranchForm::ShowBranchLost() const
{
    ShowMessageBox(QStringLiteral("Ветвь %1 удалена из сети. Изменения в ней не сохранены.").arg(Branch),
                   QStringLiteral("Ошибка"), mb::Ok | mb::IconError);
}

// Item 0 means not regulated; the others are MinSpeedValues as FloatToStr writes them.
QStringList TBranchForm::MinSpeedItems()
{
    QStringList items{QStringLiteral("не регламентируется")};
    for (double v : MinSpeedValues)
        items << FloatToStr(v);
    return items;
}

QStringList TBranchForm::MaxSpeedItems()
{
    QStringList items{QStringLiteral("не ограничена")};
    for (double v : MaxSpeedValues)
        items << FloatToStr(v);
    return items;
}

// One item per document layer, in order, so a Layer index is a position in m_doc.Layers.
QStringList TBranchForm::LayerItems() const
{
    QStringList items;
    for (const TLayer &layer : m_doc.Layers)
        items << layer.Name;
    return items;
}

// Resets the form to the branch's stored values: field texts, choices, flags, symbol links and
// every edit mark, so Apply stores nothing until the user changes something. The branch's number
// is held, so later calls can follow it.
void TBranchForm::Load(int branch)
{
    Branch = OpenedBranch = branch;
    Lost = false;
    m_held.Hold(branch);
    const int n = branch;
    Name = GetBranchName(m_t, n);
    StartNode = m_t.BranchStartNode[n];
    EndNode = m_t.BranchEndNode[n];
    Reversed = false;
    // A fan chosen for the previous branch is dropped.
    m_heldFan.reset();
    Text(TBranchField::No) = QString::number(n);
    Text(TBranchField::Length) = QString::number(m_t.BranchLength[n]);
    Text(TBranchField::PLAPosition) = QString::number(m_t.BranchPLAPosition[n]);
    PLAColor = m_t.BranchPLAColor[n];
    Text(TBranchField::R) = FormatBranchR(m_t, n);
    Text(TBranchField::AuxDepression) = FormatBranchAuxDepression(m_t, n);
    Text(TBranchField::Q) = FormatBranchQ(m_t, n);
    Text(TBranchField::StartTemp) = FormatBranchStartTemp(m_t, n);
    Text(TBranchField::EndTemp) = FormatBranchEndTemp(m_t, n);
    Text(TBranchField::Area) = FormatBranchArea(m_t, n);
    Text(TBranchField::Height) = FormatBranchHeight(m_t, n);
    // An angle not given is no value: the field is empty, as in the branch table.
    Text(TBranchField::Angle) = m_t.BranchAngle[n] >= AngleNotGiven ? QString() : FormatBranchAngle(m_t, n);
    Type = m_t.BranchType[n];
    Fresh = m_t.BranchIsFresh[n] != 0;
    Text(TBranchField::People) = QString::number(m_t.BranchPeople[n]);
    // A required flow not given is no value either: the field is empty.
    Text(TBranchField::RequiredFlow) =
        m_t.BranchRequiredFlow[n] == ValueNotGiven ? QString() : EditFloatText(m_t.BranchRequiredFlow[n]);
    Text(TBranchField::DGSMark) = QString::number(m_t.BranchDGSMark[n]);
    CableCells = m_t.BranchCableCells[n];
    DegasValve = m_t.BranchDegasValve[n];
    FirePipeDiameter = m_t.BranchFirePipeDiameter[n];
    // The stored byte 255 is the unchosen belt type.
    BeltType = m_t.BranchBeltType[n] == 255 ? -1 : m_t.BranchBeltType[n];
    BeltWidth = m_t.BranchBeltWidth[n];
    LabelWord = static_cast<std::uint16_t>(m_t.BranchLabelFlags[n]);
    // Only the bits under AccessoryMask are kept for the accessory boxes.
    AccessoryBits = static_cast<std::int16_t>(m_t.BranchFlags[n] & AccessoryMask);
    ReversalZone = IsReversalZone(m_t, n);
    Depression = FormatBranchDepression(m_t, n);
    Text(TBranchField::Alpha) = EditFloatText(m_t.BranchAlpha[n]);
    // A layer number beyond the document's layers shows no item (-1), and StoreValues then leaves
    // the stored layer as it was.
    Layer = m_t.BranchLayer[n] < m_doc.Layers.size() ? m_t.BranchLayer[n] : -1;
    // Sets MinSpeedItem and MaxSpeedItem from the branch's stored limits; the returned texts are
    // not needed here.
    ShowSpeedLimits(Type);
    GasLayerControl = m_t.BranchGasLayerControl[n] != 0;
    m_sameLabels.Clear();
    FocusField.reset();
    Modified = false;
    PLAColorChanged = false;
    ClearEdits();
    LoadSymbolLinks();
    // A link already outside the airway's range is warned about and dropped from the copy at once.
    CheckSymbolDistances();
}

// Edit marks: the fields typed in, the other items, the label and accessory bits clicked, and a
// pending negation of the stored flow.
void TBranchForm::ClearEdits()
{
    m_edited.fill(false);
    m_itemEdited.fill(false);
    m_labelsEdited = 0;
    m_accessoriesEdited = 0;
    m_flowNegated = false;
}

// The branches held here take this branch's label word when Apply runs StoreLabels.
void TBranchForm::SetSameLabels(const std::vector<bool> &flags)
{
    m_sameLabels.HoldAll(flags);
}

std::vector<bool> TBranchForm::SameLabels() const
{
    return m_sameLabels.Held();
}

// Uses the ends as turned in the dialog, not as stored.
QString TBranchForm::DirectionText() const
{
    return QStringLiteral("Из узла %1 к узлу %2").arg(StartNode).arg(EndNode);
}

// Reads the stored flow and area, not the field texts, and drops the flow's sign. Example: a flow
// of -12 m3/s through 8 m2 shows 1.50 m/s.
QString TBranchForm::SpeedText() const
{
    // The speed control gives kinds it does not check a marker speed; the
    // engineer is shown the real one, and nothing where there is no section.
    const int n = Branch;
    if (m_t.BranchArea[n] == 0)
        return {};
    return QStringLiteral("Скорость воздуха: %1 м/с").arg(FormatFixed(std::fabs(m_t.BranchQ[n] / m_t.BranchArea[n]), 2));
}

// Altitudes of the branch's stored start and end nodes, with 0 for a node that ValidItemIndex
// refuses. The dialog's turn is not applied; SlopeAngle does not need it, as it takes the absolute
// difference.
std::pair<double, double> TBranchForm::EndAltitudes() const
{
    const auto altitude = [&](int node) { return ValidItemIndex(node) ? m_t.NodeAltitude[node] : 0.0; };
    return {altitude(m_t.BranchStartNode[Branch]), altitude(m_t.BranchEndNode[Branch])};
}

// Caption of the angle field: the slope from the stored length, or no number when the altitudes
// differ by more than that length.
QString TBranchForm::SlopeCaption() const
{
    const auto [start, end] = EndAltitudes();
    const auto angle = SlopeAngle(start, end, m_t.BranchLength[Branch]);
    if (!angle)
        return QStringLiteral("Уг. наклона, гр. >>>");
    return QStringLiteral("Уг. наклона, гр. (%1) ?>>>").arg(FormatFixed(*angle, 1));
}

// Builds the rule texts for a kind of airway and chooses the speed items from the branch's stored
// limits. For a kind with no speed control, only the explanatory text is filled, and MinSpeedItem
// and MaxSpeedItem keep their values.
TSpeedLimitTexts TBranchForm::ShowSpeedLimits(int type)
{
    TSpeedLimitTexts texts;
    if (IsUncontrolledType(type)) {
        texts.Controlled = false;
        texts.NoSpeedText = QStringLiteral("В выработке типа ") + BranchTypeName(type) + u'\n'
            + QStringLiteral(" скорость воздуха не контролируется");
        return texts;
    }
    const double minRule = DefaultMinSpeed(type);
    const double maxRule = DefaultMaxSpeed(type);
    texts.MinRule = minRule == MinSpeedNotRegulated
        ? QStringLiteral("(по ПБ: не регламентируется)")
        : QStringLiteral("(по ПБ: %1 м/с)").arg(FormatFixed(minRule, 2));
    texts.MaxRule = maxRule == MaxSpeedUnlimited
        ? QStringLiteral("(по ПБ: не ограничена)")
        : QStringLiteral("(по ПБ: %1 м/с)").arg(FormatFixed(maxRule, 2));

    // A branch without limits of its own yet (a new one) has those of its
    // kind, as a loaded document gives them; OK would else store "not
    // regulated" and "not limited" for what was meant as the rule.
    const auto own = [](double stored, double rule) { return stored == SpeedTypeDefault ? rule : stored; };
    const double minSpeed = own(m_t.BranchMinSpeed[Branch], minRule);
    // Item 0 means not regulated. A listed speed gets its matching item. A speed with no item, or
    // a stored value at or below -1, gets -1.
    if (minSpeed == MinSpeedNotRegulated)
        MinSpeedItem = 0;
    else if (minSpeed > -1)
        MinSpeedItem = ItemOfValue(MinSpeedItems(), minSpeed);
    else
        MinSpeedItem = -1;
    const double maxSpeed = own(m_t.BranchMaxSpeed[Branch], maxRule);
    if (maxSpeed == MaxSpeedUnlimited)
        MaxSpeedItem = 0;
    else if (maxSpeed > -1)
        MaxSpeedItem = ItemOfValue(MaxSpeedItems(), maxSpeed);
    else
        MaxSpeedItem = -1;
    return texts;
}

// Turns the branch in the dialog only; StoreValues turns it in the tables on Apply while Reversed
// is set, so two calls cancel out. Returns false, with the focus sent to the flow field, when the
// flow text is not a finite number.
bool TBranchForm::Reverse()
{
    std::swap(StartNode, EndNode);
    Reversed = !Reversed;
    Modified = true;
    // The temperatures stay at their nodes: the fields swap with the ends,
    // and a field left alone stays left alone, its stored value turning with
    // the branch on OK bit for bit (a temperature not given too).
    constexpr auto start = static_cast<std::size_t>(TBranchField::StartTemp);
    constexpr auto end = static_cast<std::size_t>(TBranchField::EndTemp);
    std::swap(Texts[start], Texts[end]);
    std::swap(m_edited[start], m_edited[end]);
    QString &q = Text(TBranchField::Q);
    double value = 0;
    if (!TryStrToFloat(q, value) || !std::isfinite(value)) {
        FocusField = TBranchField::Q;
        ShowConversionError(InvalidNumberMessage(q, false));
        return false;
    }
    // Example: 12.5 becomes -12.5. The stored flow itself is negated in StoreValues unless the
    // user typed in this field.
    q = EditFloatText(-value);
    // The shown text is rounded: a flow the user did not type is negated
    // as stored, not read back from its text.
    if (!Edited(TBranchField::Q))
        m_flowNegated = !m_flowNegated;
    return true;
}

void TBranchForm::ToggleAllLabels()
{
    // Turns every label off when the number label is on, else turns every bit on. Every bit is
    // marked clicked, so StoreLabels writes the whole word.
    LabelWord = (LabelWord & lfNumber) ? 0 : 0xFFFF;
    NoteLabelsEdited(0xFFFF);
    Modified = true;
}

// Fills the angle from the node altitudes and the length field. The length must pass ReadField and
// must not be exceeded by the altitude difference. A stored angle that is not given, or differs by
// 3 degrees or more, is replaced only if the user agrees; a closer one is replaced without asking.
// Example: stored 10, computed 11.5 is replaced silently.
bool TBranchForm::CalcSlopeAngle()
{
    FocusField.reset();
    double read = 0;
    if (const QString fault = ReadField(TBranchField::Length, read); !fault.isEmpty()) {
        FocusField = TBranchField::Length;
        ShowConversionError(fault);
        return false;
    }
    const int length = static_cast<int>(read);
    const auto [start, end] = EndAltitudes();
    const auto angle = SlopeAngle(start, end, length);
    if (!angle) {
        FocusField = TBranchField::Length;
        ShowMessageBox(QStringLiteral("Разность высотных отметок (%1м) превышает длину выработки (%2м).")
                           .arg(FormatFixed(std::fabs(start - end), 1))
                           .arg(length),
                       QStringLiteral("Невозможно рассчитать угол наклона"), mb::Ok | mb::IconError);
        return false;
    }
    const double stored = m_t.BranchAngle[Branch];
    if (stored >= AngleNotGiven || std::fabs(*angle - stored) >= 3) {
        const QString question =
            QStringLiteral(" Рассчитанная по высотным отметкам и длине ветви\r  величина угла наклона (%1) отличается от значения, \r"
                           " введенного в базу данных (%2). \rЗаменить указанный в базе данных угол наклона?")
                .arg(FormatFixed(*angle, 1), FormatFixed(stored, 1));
        // Answering No leaves the field as it was but still returns true.
        if (ShowMessageBox(question, QStringLiteral("ВНИМАНИЕ"), mb::YesNo) != idYes)
            return true;
    }
    EditText(TBranchField::Angle, FormatFixedPD(*angle, 7, 1));
    Modified = true;
    return true;
}

// Asks the host for a colour; returns false when the host has no chooser or the user cancels. A
// new colour sets PLAColorChanged, which makes Apply call SetPLAPositionColor.
bool TBranchForm::ChoosePLAColor()
{
    TColor color = PLAColor;
    if (!m_host.ChooseColor || !m_host.ChooseColor(color))
        return false;
    PLAColor = color;
    Modified = true;
    PLAColorChanged = true;
    NoteEdited(TBranchEdit::PLAColor);
    return true;
}

// Symbol types from the host; without the callback there are none, so no type item is offered.
std::vector<TSymbolType> TBranchForm::SymbolTypes() const
{
    return m_host.BranchSymbols ? m_host.BranchSymbols() : std::vector<TSymbolType>{};
}

// The page needs the stored length of the branch as opened to be at least SymbolMinBranchLength.
bool TBranchForm::SymbolsPageVisible() const { return m_t.BranchLength[OpenedBranch] >= SymbolMinBranchLength; }

QStringList TBranchForm::SymbolTypeItems() const
{
    QStringList items;
    for (const TSymbolType &type : SymbolTypes())
        items << type.Description;
    return items;
}

// The type's description for a link, found by name; a link whose type is not offered gets a
// message with its name instead.
QString TBranchForm::SymbolCaption(const TLink &link) const
{
    for (const TSymbolType &type : SymbolTypes())
        if (type.Name == link.Name)
            return type.Description;
    // The system's own spelling.
    return QStringLiteral("СИМВОЛ %1 ОТСУТСВУЕТ").arg(link.Name);
}

// Copies the document's links of this branch into Links and keeps the copy as loaded in
// m_loadedLinks. m_linkOrigin gives, for each row of Links, the index of its loaded link, or -1
// for a row added later. ApplyLinkEdits merges by both.
void TBranchForm::LoadSymbolLinks()
{
    Links.clear();
    for (const TLink &link : m_doc.SymbolLinks)
        if (link.Branch == Branch)
            Links.push_back(link);
    m_loadedLinks = Links;
    m_linkOrigin.resize(Links.size());
    for (std::size_t i = 0; i < Links.size(); ++i)
        m_linkOrigin[i] = static_cast<int>(i);
    m_linksEdited = false;
}

// Erases a row and its origin together so the two lists stay parallel; row must lie within Links.
void TBranchForm::EraseLink(std::size_t row)
{
    Links.erase(Links.begin() + static_cast<std::ptrdiff_t>(row));
    m_linkOrigin.erase(m_linkOrigin.begin() + static_cast<std::ptrdiff_t>(row));
    NoteLinksEdited();
}

// Length used for the symbols' range: the length field when it holds an integer, so a length typed
// before OK counts; otherwise the stored length of the branch as opened.
int TBranchForm::SymbolLength() const
{
    int length = 0;
    return TryStrToInt(Text(TBranchField::Length), length) ? length : m_t.BranchLength[OpenedBranch];
}

namespace {

// Warns once per link removed, naming the allowed range from SymbolEndMargin to last.
void WarnSymbolDistance(int last)
{
    ShowMessageBox(QStringLiteral("Расстояние от начала выработки выходит за диапазон значений (%1-%2 м).")
                       .arg(SymbolEndMargin)
                       .arg(last),
                   QStringLiteral("Предупреждение"), mb::Ok | mb::IconWarning);
}

// Outside when nearer the start than SymbolEndMargin or beyond last, which is the length less the
// margin. Example: were the margin 10 and the length 100, distances 10 to 90 would be inside.
bool OutsideAirway(const TLink &link, int last) { return link.Distance < SymbolEndMargin || link.Distance > last; }

} // namespace

// Removes from the copy, with a warning each, every link outside the range set by SymbolLength.
// The index does not advance after an erase, because the next link moves into that row.
void TBranchForm::CheckSymbolDistances()
{
    const int last = SymbolLength() - SymbolEndMargin;
    for (std::size_t row = 0; row < Links.size();) {
        if (!OutsideAirway(Links[row], last)) {
            ++row;
            continue;
        }
        WarnSymbolDistance(last);
        EraseLink(row);
    }
}

// Runs the same check on the document's links of the branch, using its stored length once Apply
// has written it.
void TBranchForm::CheckStoredSymbolDistances()
{
    const int last = m_t.BranchLength[Branch] - SymbolEndMargin;
    for (auto it = m_doc.SymbolLinks.begin(); it != m_doc.SymbolLinks.end();) {
        if (it->Branch != Branch || !OutsideAirway(*it, last)) {
            ++it;
            continue;
        }
        WarnSymbolDistance(last);
        it = m_doc.SymbolLinks.erase(it);
    }
}

namespace {
const QString SymbolQueryCaption = QStringLiteral("Добавление символа");
const QString SymbolQueryPrompt = QStringLiteral("Расстояние (метров) от начала выработки");
} // namespace

// Asks for a distance until an integer is given or the dialog is cancelled, then appends a link of
// the chosen type as new (origin -1). An out-of-range distance is warned about and the link
// dropped again by CheckSymbolDistances, though the host still learns of a modification.
bool TBranchForm::AddSymbol(int type)
{
    const std::vector<TSymbolType> types = SymbolTypes();
    if (type < 0 || type >= static_cast<int>(types.size()))
        return false;
    int distance = 0;
    for (;;) {
        QString text;
        if (!InputQuery(SymbolQueryCaption, SymbolQueryPrompt, text))
            return false;
        if (TryStrToInt(text, distance))
            break;
    }
    Links.push_back(TLink(Branch, distance, types[static_cast<std::size_t>(type)].Name));
    m_linkOrigin.push_back(-1);
    NoteLinksEdited();
    CheckSymbolDistances();
    if (m_host.SetModified)
        m_host.SetModified(true);
    return true;
}

bool TBranchForm::DeleteSymbol(int row)
{
    if (row < 0 || row >= static_cast<int>(Links.size()))
        return false;
    EraseLink(static_cast<std::size_t>(row));
    if (m_host.SetModified)
        m_host.SetModified(true);
    return true;
}

// Unlike AddSymbol, asks again until the distance lies in range, so no removal check follows.
bool TBranchForm::EditSymbolDistance(int row)
{
    if (row < 0 || row >= static_cast<int>(Links.size()))
        return false;
    const int last = SymbolLength() - SymbolEndMargin;
    QString text = QString::number(Links[static_cast<std::size_t>(row)].Distance);
    int distance = 0;
    for (;;) {
        if (!InputQuery(SymbolQueryCaption, SymbolQueryPrompt, text))
            return false;
        if (TryStrToInt(text, distance) && distance >= SymbolEndMargin && distance <= last)
            break;
    }
    Links[static_cast<std::size_t>(row)].SetDistance(distance);
    NoteLinksEdited();
    return true;
}

// For a distance typed into the list: a non-integer is refused, while an integer out of range is
// set and then removed with a warning.
bool TBranchForm::ReenterSymbolDistance(int row, const QString &text)
{
    if (row < 0 || row >= static_cast<int>(Links.size()))
        return false;
    int distance = 0;
    if (!TryStrToInt(text, distance)) {
        ShowMessageBox(QStringLiteral("Задайте целое число!"), QStringLiteral("Ошибка"), mb::Ok | mb::IconError);
        return false;
    }
    Links[static_cast<std::size_t>(row)].SetDistance(distance);
    NoteLinksEdited();
    CheckSymbolDistances();
    return true;
}

void TBranchForm::StoreSymbolLinks()
{
    if (m_linksEdited)
        ApplyLinkEdits();
    // A length changed here, or by a window over the dialog, leaves no link
    // beyond the airway.
    CheckStoredSymbolDistances();
}

// Merges the edited copy into the document's list, keeping what other windows did meanwhile.
// Example: loaded A and B; the user deleted A and added C while another window added D. A is taken
// first, B is found again, C is new, and D is kept, giving B, C, D. Had the other window removed
// B, the result would be C, D.
void TBranchForm::ApplyLinkEdits()
{
    TLinkList &doc = m_doc.SymbolLinks;
    // The links as loaded are found again among the branch's links now by
    // what they hold; one that another window removed meanwhile stays gone.
    std::vector<bool> taken(doc.size(), false);
    // Finds an untaken document link of this branch with the loaded link's distance and name and
    // marks it taken, so identical links are matched one each.
    const auto take = [&](const TLink &loaded) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < doc.size(); ++i)
            if (!taken[i] && doc[i].Branch == Branch && doc[i].Distance == loaded.Distance && doc[i].Name == loaded.Name) {
                taken[i] = true;
                return i;
            }
        return std::nullopt;
    };
    // The links the user removed go first, so that a twin left is not taken for one.
    std::vector<bool> kept(m_loadedLinks.size(), false);
    for (const int origin : m_linkOrigin)
        if (origin >= 0)
            kept[static_cast<std::size_t>(origin)] = true;
    for (std::size_t i = 0; i < m_loadedLinks.size(); ++i)
        if (!kept[i])
            take(m_loadedLinks[i]);
    // The branch's links in the copy's order, then those another window gave it.
    TLinkList result;
    for (std::size_t row = 0; row < Links.size(); ++row) {
        const int origin = m_linkOrigin[row];
        if (origin >= 0 && !take(m_loadedLinks[static_cast<std::size_t>(origin)]))
            continue;
        result.push_back(Links[row]);
    }
    for (std::size_t i = 0; i < doc.size(); ++i)
        if (!taken[i] && doc[i].Branch == Branch)
            result.push_back(doc[i]);
    // All the branch's links are replaced by the result; each takes the current number, since the
    // copy may carry the number from before a renumbering.
    std::erase_if(doc, [&](const TLink &link) { return link.Branch == Branch; });
    for (TLink link : result) {
        link.Branch = Branch;
        doc.push_back(link);
    }
    // The copy is what is stored from now on.
    m_loadedLinks = Links;
    // Each row now originates from itself, so a later Apply compares against this state.
    for (std::size_t row = 0; row < Links.size(); ++row)
        m_linkOrigin[row] = static_cast<int>(row);
    m_linksEdited = false;
}

// Reads a field's text by its rule into value. Returns the refusal message, or an empty string
// when the value is accepted.
QString TBranchForm::ReadField(TBranchField f, double &value) const
{
    const TFieldRule &rule = RuleOf(f);
    const QString &text = Text(f);
    if (rule.Integer) {
        int i = 0;
        if (!TryStrToInt(text, i))
            return InvalidNumberMessage(text, true);
        value = i;
        if (!rule.Value && (i < rule.Min || i > rule.Max))
            return IntRangeMessage(rule.Min, rule.Max);
    } else if (!TryStrToFloat(text, value) || !std::isfinite(value)) {
        return InvalidNumberMessage(text, false);
    }
    // A value of the branch table's columns is held to the column's rule.
    if (rule.Value) {
        const TValueRule valueRule = BranchValueRule(*rule.Value);
        if (!WithinRule(valueRule, value))
            return RuleRefusal(QString::fromUtf8(rule.Caption), valueRule);
    }
    return {};
}

// Reads every edited field into v and stops at the first refusal, with FocusField set and the
// message shown. An optional field left empty stays not given; StoreValues writes its marker where
// the column has one.
bool TBranchForm::ReadFields(TValues &v)
{
    for (int i = 0; i < BranchFieldCount; ++i) {
        const auto f = static_cast<TBranchField>(i);
        // A field left alone is neither read nor stored, whatever it holds.
        if (!Edited(f) || (RuleOf(f).MayBeEmpty && Text(f).isEmpty()))
            continue;
        double value = 0;
        QString message = ReadField(f, value);
        // A branch has a fixed depression or a fixed flow, never both.
        if (message.isEmpty() && f == TBranchField::RequiredFlow && value > FixedPairThreshold
            && m_t.BranchFixedDepression[Branch] > FixedPairThreshold)
            message = FixedPairText();
        if (!message.isEmpty()) {
            FocusField = f;
            ShowConversionError(message);
            return false;
        }
        v.Value[static_cast<std::size_t>(i)] = value;
        v.Given[static_cast<std::size_t>(i)] = true;
        // The number is checked for a duplicate before any other field.
        if (f == TBranchField::No) {
            const int k = static_cast<int>(value);
            if (k != Branch && BranchPresent(m_t, k)) {
                FocusField = TBranchField::No;
                ShowMessageBox(QStringLiteral("Эта ветвь не может иметь номер %1. Ветвь №%1 уже была определена.").arg(k),
                               QStringLiteral("Ошибка: Дублирование номера ветви"), mb::Ok | mb::IconError);
                return false;
            }
        }
    }
    return true;
}

// Example: stored bits 1010, clicked 0011 and LabelWord 0101 give 1001. Accessory bits merge the
// same way within AccessoryMask.
void TBranchForm::StoreLabels()
{
    const int n = Branch;
    // Only the boxes the user clicked: another window may have set the others meanwhile.
    const auto labels = static_cast<std::uint16_t>(m_t.BranchLabelFlags[n]);
    m_t.BranchLabelFlags[n] = static_cast<std::int16_t>((labels & ~m_labelsEdited) | (LabelWord & m_labelsEdited));
    const std::int16_t accessories = m_accessoriesEdited & AccessoryMask;
    m_t.BranchFlags[n] = static_cast<std::int16_t>((m_t.BranchFlags[n] & ~accessories) | (AccessoryBits & accessories));
    // The merged word is then copied to every held branch from 1 to MaxItems whose word differs;
    // the host hears of a modification only when one changed.
    const std::int16_t word = m_t.BranchLabelFlags[n];
    bool othersChanged = false;
    for (int i = 1; i <= MaxItems; ++i) {
        if (!m_sameLabels.Holds(i) || m_t.BranchLabelFlags[i] == word)
            continue;
        m_t.BranchLabelFlags[i] = word;
        othersChanged = true;
    }
    if (othersChanged && m_host.SetModified)
        m_host.SetModified(true);
}

// Gives the host a snapshot of branch n with the kind of change, when the host listens.
void TBranchForm::Hand(int n, TChangeKind kind)
{
    if (m_host.ObjectChanged)
        m_host.ObjectChanged(std::make_unique<TBranch>(m_t, n), kind);
}

// Moves the branch to number k, which ReadFields has found free. The host sees a deletion of the
// old number and a creation of the new one, and m_held follows the new number.
void TBranchForm::Renumber(int k)
{
    Hand(Branch, ckDeleted);
    // The whole entry moves, with what the document attaches to the branch,
    // so that nothing the dialog does not show is lost on the way.
    MoveBranchEntry(m_t, Branch, k);
    MoveBranchAttachments(m_doc, m_t, Branch, k);
    Branch = k;
    m_held.Hold(k);
    Hand(k, ckCreated);
}

// Writes the given values into the branch's columns. The branch is turned before the columns are
// written, so values typed after Reverse are stored against the turned branch.
void TBranchForm::StoreValues(const TValues &v)
{
    const int n = Branch;
    // Only what the user changed: a field left alone keeps its stored value
    // bit for bit, and a value held for a model (a fire's depression and
    // flows) is never taken for the user's.
    const auto store = [&](TBranchField f, auto &column) {
        // Each value is cast to its column's element type, so an integer column receives the value
        // truncated.
        if (v.IsGiven(f))
            column[n] = static_cast<std::remove_reference_t<decltype(column[n])>>(v[f]);
    };
    const auto edited = [this](TBranchEdit e) { return Edited(e); };
    if (edited(TBranchEdit::Layer) && Layer >= 0)
        m_t.BranchLayer[n] = static_cast<std::uint8_t>(Layer);
    if (edited(TBranchEdit::Name))
        SetBranchName(m_t, n, Name);
    if (Reversed)
        TurnBranch(m_t, n);
    store(TBranchField::Length, m_t.BranchLength);
    store(TBranchField::PLAPosition, m_t.BranchPLAPosition);
    if (edited(TBranchEdit::PLAColor))
        m_t.BranchPLAColor[n] = PLAColor;
    store(TBranchField::R, m_t.BranchR);
    store(TBranchField::AuxDepression, m_t.BranchAuxDepression);
    // A typed flow is stored as read; otherwise a pending negation from Reverse flips the stored
    // flow with its full precision.
    if (v.IsGiven(TBranchField::Q))
        m_t.BranchQ[n] = v[TBranchField::Q];
    else if (m_flowNegated)
        m_t.BranchQ[n] = -m_t.BranchQ[n];
    // A model holding the flows and depressions learns here what the user changed.
    NoteUserEdit(m_t, n,
                 (v.IsGiven(TBranchField::AuxDepression) ? ueAuxDepression : 0) | (v.IsGiven(TBranchField::Q) ? ueFlow : 0),
                 Reversed);
    store(TBranchField::StartTemp, m_t.BranchStartTemp);
    store(TBranchField::EndTemp, m_t.BranchEndTemp);
    store(TBranchField::Area, m_t.BranchArea);
    store(TBranchField::Height, m_t.BranchHeight);
    store(TBranchField::Angle, m_t.BranchAngle);
    // A field the user emptied stores the column's "not given" marker.
    if (Edited(TBranchField::Angle) && Text(TBranchField::Angle).isEmpty())
        m_t.BranchAngle[n] = AngleNotGiven;
    if (edited(TBranchEdit::Fresh))
        m_t.BranchIsFresh[n] = Fresh ? 1 : 0;
    store(TBranchField::People, m_t.BranchPeople);
    // An unknown stored kind shows no item and stays as it was.
    if (edited(TBranchEdit::Type) && Type >= 0)
        m_t.BranchType[n] = static_cast<std::uint8_t>(Type);
    store(TBranchField::Alpha, m_t.BranchAlpha);
    store(TBranchField::RequiredFlow, m_t.BranchRequiredFlow);
    if (Edited(TBranchField::RequiredFlow) && Text(TBranchField::RequiredFlow).isEmpty())
        m_t.BranchRequiredFlow[n] = ValueNotGiven;
    store(TBranchField::DGSMark, m_t.BranchDGSMark);
    if (edited(TBranchEdit::ReversalZone))
        m_t.BranchFlags[n] = static_cast<std::int16_t>(ReversalZone ? (m_t.BranchFlags[n] | bfReversalZone)
                                                                    : (m_t.BranchFlags[n] & ~bfReversalZone));
    if (edited(TBranchEdit::GasLayerControl))
        m_t.BranchGasLayerControl[n] = GasLayerControl ? 1 : 0;
    if (edited(TBranchEdit::CableCells))
        m_t.BranchCableCells[n] = CableCells;
    if (edited(TBranchEdit::DegasValve))
        m_t.BranchDegasValve[n] = DegasValve;
    if (edited(TBranchEdit::FirePipeDiameter))
        m_t.BranchFirePipeDiameter[n] = FirePipeDiameter;
    if (edited(TBranchEdit::Belt)) {
        // A BeltType of -1 casts to 255, the byte Load reads as unchosen.
        m_t.BranchBeltType[n] = static_cast<std::uint8_t>(BeltType);
        m_t.BranchBeltWidth[n] = static_cast<std::int16_t>(BeltWidth);
    }
    if (edited(TBranchEdit::MinSpeed))
        m_t.BranchMinSpeed[n] = SpeedOfItem(MinSpeedItems(), MinSpeedItem).value_or(MinSpeedNotRegulated);
    if (edited(TBranchEdit::MaxSpeed))
        m_t.BranchMaxSpeed[n] = SpeedOfItem(MaxSpeedItems(), MaxSpeedItem).value_or(MaxSpeedUnlimited);
}

// Runs when OK is pressed: follows the branch, reads all edited fields, then stores them with the
// fan, the colours and the symbol links. Returns false when the branch is gone or a field is
// refused, and no field is stored then. Labels and links are stored even when nothing else was
// modified.
bool TBranchForm::Apply()
{
    FocusField.reset();
    if (!FollowBranch()) {
        ShowBranchLost();
        return false;
    }
    // An edit noted is a change, however the caller came to note it.
    const bool anyEdit = std::ranges::any_of(m_edited, std::identity{})
                         || std::ranges::any_of(m_itemEdited, std::identity{}) || m_labelsEdited || m_accessoriesEdited;
    Modified = Modified || anyEdit;
    TValues values;
    // Every field is read before anything is stored, so that a refused OK
    // followed by "Отмена" leaves the tables as they were.
    if (Modified && !ReadFields(values))
        return false;

    StoreLabels();
    if (Modified) {
        // Under the numbers of the fit, before the branch's own flow and
        // number are stored.
        if (m_fittedFlows && !(m_storeFittedFlows && m_storeFittedFlows(*m_fittedFlows)))
            m_t.BranchQ = *m_fittedFlows;
        // The number typed, else the current one; a different number renumbers first, so the
        // values go to the new entry.
        const int k = values.IsGiven(TBranchField::No) ? static_cast<int>(values[TBranchField::No]) : Branch;
        if (k != Branch)
            Renumber(k);
        StoreValues(values);
        StoreHeldFan();
        if (!PLAColorChanged)
            Hand(Branch, ckChanged);
        // With the PLA colours shown, the host's colour array is refreshed from the table for
        // every branch and the scheme redrawn.
        if (m_host.PLAColorsShown && m_host.PLAColorsShown() && m_host.Colors) {
            for (int i = 1; i <= MaxItems; ++i)
                (*m_host.Colors)[static_cast<std::size_t>(i)] = m_t.BranchPLAColor[i];
            if (m_host.Redraw)
                m_host.Redraw();
        }
        if (m_host.SetModified)
            m_host.SetModified(true);
    }
    if (PLAColorChanged) {
        // A spare array for SetPLAPositionColor when the host shows no colours.
        TBranchColors unused{};
        const bool shown = m_host.PLAColorsShown && m_host.PLAColorsShown() && m_host.Colors;
        SetPLAPositionColor(m_t, m_t.BranchPLAPosition[Branch], m_t.BranchPLAColor[Branch], shown,
                            shown ? *m_host.Colors : unused);
    }
    StoreSymbolLinks();
    return true;
}

// Keeps a fan choice until Apply, with the catalogue's current moves mark, so StoreHeldFan can
// find the curve again after characteristics are moved.
void TBranchForm::HoldFan(const QString &fanName, int curveIndex, int efficiency)
{
    m_heldFan = THeldFan{fanName, curveIndex, efficiency, m_doc.InstalledFans.CurveMovesMark()};
    Modified = true;
}

void TBranchForm::StoreHeldFan()
{
    if (!m_heldFan)
        return;
    TInstFanList &fans = m_doc.InstalledFans;
    const THeldFan &f = *m_heldFan;
    // A characteristic deleted from the catalogue since the editor closed
    // (in another editor the dialog opened) takes the entry with it.
    const std::uint8_t curve = fans.CurveAfterMoves(
        f.MovesMark, f.FanName, f.CurveIndex < 0 ? TInstFanList::NoCurve : static_cast<std::uint8_t>(f.CurveIndex));
    // When the branch already has an entry, the setters change the entry found; otherwise a new
    // entry is added with the mapped curve.
    if (fans.FindBranchFan(m_t, Branch)) {
        fans.SetFanName(f.FanName);
        fans.SetCurveIndex(curve);
        fans.SetEfficiency(static_cast<std::uint8_t>(f.Efficiency));
    } else {
        fans.AddBranchFan(m_t, Branch, f.FanName, curve, f.Efficiency);
    }
    m_heldFan.reset();
}

// Deletes the branch once the host allows it. A branch already gone is reported and true is
// returned, as for a deletion done here; false comes only from the host's refusal. The snapshot is
// taken after attachments are removed and before the branch is destroyed.
bool TBranchForm::Delete()
{
    if (!FollowBranch()) {
        ShowBranchLost();
        return true;
    }
    if (m_host.CanDeleteObject && !m_host.CanDeleteObject(Branch))
        return false;
    RemoveBranchAttachments(m_doc, m_t, Branch);
    auto snapshot = std::make_unique<TBranch>(m_t, Branch);
    DestroyBranch(m_t, Branch);
    if (m_host.ObjectChanged)
        m_host.ObjectChanged(std::move(snapshot), ckDeleted);
    if (m_host.Redraw)
        m_host.Redraw();
    return true;
}
