/*
 * Presents the scheme's branches as an editable grid of cells and writes what the user types back
 * into the network tables. Opening clears the session's marks and applies a filter that marks
 * which branches are shown. Each cell is checked by its column's rule before it is stored. A new
 * row becomes a branch once its number and both ends are filled. Stores and creations set the
 * created, changed and node marks, which Confirm turns into reports to the host. TTableBackup
 * copies the tables and document beforehand and puts them back on Restore, repairing the branches'
 * telephone pointers when the telephone list has moved.
 */
#include "scheme/branch_table.h"

#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme/value_rules.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {


QString Int(int v) { return QString::number(v); }
// A stored 0 shows as an empty cell, matching the store side, where an empty length or PLA
// position cell writes 0.
QString IntOrEmpty(int v) { return v == 0 ? QString() : QString::number(v); }
QString Fixed(double v, int p, int d) { return FormatFixedPD(v, p, d); }

// Both readers trim first, so spaces around a typed number do not refuse the cell.
bool ReadInt(const QString &text, int &v) { return TryStrToInt(text.trimmed(), v); }
bool ReadFloat(const QString &text, double &v) { return TryStrToFloat(text.trimmed(), v); }

// Exact comparison: only a value that actually differs marks the branch changed, so retyping the
// same number reports nothing.
void StoreIfDiffers(double &stored, double value, bool &changed)
{
    if (stored != value) {
        stored = value;
        changed = true;
    }
}

} // namespace

// The four mark vectors are indexed by item number, so each holds TableSize flags, and slot n
// belongs to branch or node n.
TBranchTable::TBranchTable(TNetworkTables &tables, TBranchFormHost host)
    : TCellTable(tables, std::move(host)), ShownBranches(TableSize), CreatedBranches(TableSize),
      ChangedBranches(TableSize), CreatedNodes(TableSize)
{
}

// Item 0 is the full range "1-max"; each later item's index is the filter index that ApplyFilter
// switches on. Open passes the item's text, or the typed range when the index is negative.
QStringList TBranchTable::FilterItems() const
{
    return {QStringLiteral("1-%1").arg(MaxBranchNo(m_t)),
            LookupText(QStringLiteral("С неполной информацией (длина, площадь сечения, высота, угол наклона)")),
            LookupText(QStringLiteral("Сопротивление = 0")), LookupText(QStringLiteral("Не задан тип ")),
            LookupText(QStringLiteral("Расход < 0")), LookupText(QStringLiteral("Длина = 0"))};
}

QStringList TBranchTable::Headers() const
{
    return {QStringLiteral("ВЕТВЬ"),      QStringLiteral("Н.УЗЕЛ"),      QStringLiteral("К.УЗЕЛ"),
            QStringLiteral("НАЗВАНИЕ"),   QStringLiteral("СОПРОТ."),     QStringLiteral("ДЛИНА"),
            QStringLiteral("ПЛ.СЕЧ."),    QStringLiteral("ДОП.ДЕПР."),   QStringLiteral("ТЕМП.Н.УЗ."),
            QStringLiteral("ТЕМП.К.УЗ."), QStringLiteral("ВЫСОТА"),      QStringLiteral("УГ.НАКЛ."),
            QStringLiteral("ПОЗ.ПЛА"),    QStringLiteral("ТИП"),         QStringLiteral("ФИКС.ДЕПР."),
            QStringLiteral("ФИКС.РАСХ."), QStringLiteral("СОП.ЗАК."),    QStringLiteral("НОРМ.РАСХ."),
            QStringLiteral("ИЗМЕР.РАСХ."), QStringLiteral("ЗАМЕР.ДЕПР.")};
}

// A row whose item is 0 is a new row not yet turned into a branch; a row whose branch has since
// gone also counts as absent.
bool TBranchTable::RowExists(int row) const
{
    const int n = RowItem(row);
    return n != 0 && BranchPresent(m_t, n);
}

// Clearing all four marks starts a session with no creations, changes or new nodes left over from
// an earlier one. An index outside the list yields an empty filter text through
// QStringList::value.
void TBranchTable::Open(int filterIndex, const QString &range)
{
    for (auto *marks : {&ShownBranches, &CreatedBranches, &ChangedBranches, &CreatedNodes})
        std::fill(marks->begin(), marks->end(), false);
    Filter(filterIndex < 0 ? range : FilterItems().value(filterIndex), filterIndex);
}

void TBranchTable::ApplyFilter(const QString &filterText, int filterIndex)
{
    m_filterIndex = filterIndex;
    m_filterText = filterText;
    std::fill(ShownBranches.begin(), ShownBranches.end(), false);
    const auto show = [this](int n) { ShownBranches[static_cast<std::size_t>(n)] = true; };
    const TNetworkTables &t = m_t;
    // The fixed-condition filters test only slots whose BranchNo is nonzero, up to the highest
    // branch number.
    if (filterIndex >= btfIncomplete && filterIndex <= btfNegativeQ) {
        const int last = MaxBranchNo(t);
        for (int n = 1; n <= last; ++n) {
            if (t.BranchNo[n] == 0)
                continue;
            bool shown = false;
            switch (filterIndex) {
            case btfIncomplete:
                // An airway is incomplete when any one of length, section area, height (0 or
                // below) or slope angle (at or above the unset marker) is missing.
                shown = t.BranchLength[n] == 0 || t.BranchHeight[n] <= 0 || t.BranchAngle[n] >= AngleNotGiven
                        || t.BranchArea[n] == 0;
                break;
            case btfZeroR:
                shown = t.BranchR[n] == 0;
                break;
            case btfNoType:
                shown = t.BranchType[n] >= UnknownBranchType;
                break;
            // Every other index in this range reaches here, so the negative-flow filter is the
            // default case.
            default:
                shown = t.BranchQ[n] < 0;
                break;
            }
            if (shown)
                show(n);
        }
    } else if (filterIndex == btfZeroLength) {
        // The zero-length filter scans every slot up to MaxItems and asks BranchExist for each.
        for (int n = 1; n <= MaxItems; ++n)
            if (BranchExist(t, n) && t.BranchLength[n] == 0)
                show(n);
    } else {
        // A typed or full range is handed to ParseShown, and only the numbers it yields that name
        // existing branches are marked.
        ParseShown(filterText, [&](int n) {
            if (BranchExist(t, n))
                show(n);
        });
    }
}

// The BranchNo check hides a marked slot whose branch has been deleted or renumbered away since
// the filter ran.
bool TBranchTable::Shown(int n) const
{
    return ShownBranches[static_cast<std::size_t>(n)] && m_t.BranchNo[n] == n;
}

int TBranchTable::ItemCount() const
{
    return BranchCount(m_t);
}

std::vector<std::pair<std::vector<bool> *, THeldKind>> TBranchTable::KeptMarks()
{
    return {{&ShownBranches, THeldKind::Branches},
            {&CreatedBranches, THeldKind::Branches},
            {&ChangedBranches, THeldKind::Branches},
            {&CreatedNodes, THeldKind::Nodes}};
}

QStringList TBranchTable::RowTexts(int n) const
{
    const TNetworkTables &t = m_t;
    // An unset value shows as an empty cell: area and height at 0 or below, temperatures at or
    // below TempNotGiven, angle at or above AngleNotGiven, and a type without a name. The fixed
    // and measured values always show, even at 0.
    const auto emptyAtOrBelow = [](double v, double marker, int p, int d) {
        return v <= marker ? QString() : Fixed(v, p, d);
    };
    const int type = t.BranchType[n];
    return {Int(n),
            Int(t.BranchStartNode[n]),
            Int(t.BranchEndNode[n]),
            t.BranchName[n],
            Fixed(t.BranchR[n], 9, 5),
            IntOrEmpty(t.BranchLength[n]),
            emptyAtOrBelow(t.BranchArea[n], 0, 5, 2),
            Fixed(t.BranchAuxDepression[n], 5, 2),
            emptyAtOrBelow(t.BranchStartTemp[n], TempNotGiven, 5, 2),
            emptyAtOrBelow(t.BranchEndTemp[n], TempNotGiven, 5, 2),
            emptyAtOrBelow(t.BranchHeight[n], 0, 5, 2),
            t.BranchAngle[n] >= AngleNotGiven ? QString() : Fixed(t.BranchAngle[n], 5, 2),
            IntOrEmpty(t.BranchPLAPosition[n]),
            type < UnknownBranchType ? BranchTypeNames[static_cast<std::size_t>(type)] : QString(),
            Fixed(t.BranchFixedDepression[n], 5, 2),
            Fixed(t.BranchRequiredFlow[n], 5, 2),
            Fixed(t.BranchShortCircuitR[n], 9, 5),
            Fixed(t.BranchNormativeFlow[n], 5, 2),
            Fixed(t.BranchMeasuredFlow[n], 5, 2),
            Fixed(t.BranchMeasuredDepression[n], 5, 2)};
}

// An empty type cell maps to the unset code, so clearing the cell removes the branch's type.
int TBranchTable::TypeCodeByName(const QString &name)
{
    return name.isEmpty() ? UnknownBranchType : BranchTypeByName(name);
}

bool TBranchTable::CheckNumberCell(int col, int row)
{
    const QString text = Cell(col, row).trimmed();
    int v = 0;
    // Numbers and node ends must be integers from 1 to MaxItems; such a refusal shows no message
    // here, and CheckCell shows its invalid-value text instead.
    if (!ReadInt(text, v) || v < 1 || v > MaxItems)
        return false;
    // A free branch number is accepted. A number already in use is refused, with the duplicate
    // message only for rows past the count of branches.
    if (col == bcNumber) {
        if (!BranchPresent(m_t, v))
            return true;
        if (row > ItemCount())
            ShowTableError(LookupText(QStringLiteral("Ветвь с таким номером уже есть")));
        return false;
    }
    // The two ends are compared as numbers: "07" and "7" are one node.
    int other = 0;
    // An end is refused only when it reads as the same number as the other end. An unreadable
    // other end does not block it; that cell is checked on its own.
    return !ReadInt(Cell(col == bcStartNode ? bcEndNode : bcStartNode, row), other) || other != v;
}

namespace {

// The rule of a value column; nothing for the columns that hold no number.
std::optional<TBranchValue> ColumnValue(int col)
{
    switch (col) {
    case bcR: return TBranchValue::R;
    case bcLength: return TBranchValue::Length;
    case bcArea: return TBranchValue::Area;
    case bcAuxDepression: return TBranchValue::AuxDepression;
    case bcStartTemp:
    case bcEndTemp: return TBranchValue::Temperature;
    case bcHeight: return TBranchValue::Height;
    case bcAngle: return TBranchValue::Angle;
    case bcPLAPosition: return TBranchValue::PLAPosition;
    case bcFixedDepression: return TBranchValue::FixedDepression;
    case bcRequiredFlow: return TBranchValue::RequiredFlow;
    case bcShortCircuitR: return TBranchValue::ShortCircuitR;
    case bcNormativeFlow: return TBranchValue::NormativeFlow;
    case bcMeasuredFlow: return TBranchValue::MeasuredFlow;
    case bcMeasuredDepression: return TBranchValue::MeasuredDepression;
    default: return std::nullopt;
    }
}

} // namespace

// An existing row's number is not editable, so it passes unchecked. Empty number, end and
// resistance cells are refused without a message. Empty value cells pass, and StoreCell then
// writes the column's unset value.
bool TBranchTable::CheckCell(int col, int row)
{
    const QString text = Cell(col, row).trimmed();
    const bool empty = text.isEmpty();
    bool ok = true;
    // The number of an existing branch is not typed; it stays as filled.
    if (col == bcNumber && RowExists(row))
        return true;
    switch (col) {
    case bcNumber:
    case bcStartNode:
    case bcEndNode:
        // These cells are never empty; an empty one is refused without a word.
        if (empty)
            return false;
        ok = CheckNumberCell(col, row);
        break;
    case bcName:
        return true;
    case bcType:
        // A type cell passes when it is empty or names a known type.
        ok = empty || BranchTypeByName(text) < UnknownBranchType;
        break;
    default: {
        const std::optional<TBranchValue> value = ColumnValue(col);
        if (!value)
            return true;
        // The resistance is never empty either.
        if (empty && col == bcR)
            return false;
        if (empty)
            break;
        const TValueRule rule = BranchValueRule(*value);
        double v = 0;
        int i = 0;
        // The column's rule decides whether the text reads as an integer or a float, and
        // WithinRule checks the range.
        ok = rule.Integer ? ReadInt(text, i) && WithinRule(rule, i) : ReadFloat(text, v) && WithinRule(rule, v);
        // Fixed depression and required flow exclude each other: when both exceed
        // FixedPairThreshold, the pair message is shown and the cell is refused. An empty or
        // unreadable partner does not block it.
        if (ok && (col == bcFixedDepression || col == bcRequiredFlow)) {
            const QString other = Cell(col == bcFixedDepression ? bcRequiredFlow : bcFixedDepression, row).trimmed();
            double w = 0;
            if (!other.isEmpty() && ReadFloat(other, w) && v > FixedPairThreshold && w > FixedPairThreshold) {
                ShowTableError(FixedPairText());
                return false;
            }
        }
        break;
    }
    }
    // Every other refusal shows the one invalid-value text.
    if (!ok)
        ShowTableError(InvalidValueText());
    return ok;
}

// A node number that names no node creates a bare node entry (only NodeNo is set) and marks it as
// created. Invalid indexes and existing nodes are left alone.
void TBranchTable::TouchEndNode(int node)
{
    if (!ValidItemIndex(node) || m_t.NodeNo[node] != 0)
        return;
    m_t.NodeNo[node] = static_cast<std::int16_t>(node);
    CreatedNodes[static_cast<std::size_t>(node)] = true;
}

void TBranchTable::StoreCell(int col, int row)
{
    const int n = RowNumber(row);
    TNetworkTables &t = m_t;
    const QString text = Cell(col, row).trimmed();
    bool changed = false;
    double v = 0;
    int i = 0;
    // An empty cell stores the column's unset marker; otherwise the text that CheckCell already
    // accepted is read.
    const auto number = [&](double emptyValue) {
        if (text.isEmpty())
            return emptyValue;
        ReadFloat(text, v);
        return v;
    };
    switch (col) {
    case bcStartNode:
    case bcEndNode: {
        ReadInt(text, i);
        std::int16_t &end = col == bcStartNode ? t.BranchStartNode[n] : t.BranchEndNode[n];
        // Only an end that actually moves touches the node, moves the drawn end and marks the
        // branch changed.
        if (end == i)
            break;
        end = static_cast<std::int16_t>(i);
        TouchEndNode(i);
        // The branch's drawn end follows its new node.
        if (t.BranchTurns[n] && !t.BranchTurns[n]->empty()) {
            TTurn &edge = col == bcStartNode ? t.BranchTurns[n]->front() : t.BranchTurns[n]->back();
            edge.X = t.NodeX[i];
            edge.Y = t.NodeY[i];
        }
        changed = true;
        break;
    }
    case bcName:
        // The name is compared and stored untrimmed, as typed.
        if (t.BranchName[n] != Cell(col, row)) {
            SetBranchName(t, n, Cell(col, row));
            changed = true;
        }
        break;
    case bcR: StoreIfDiffers(t.BranchR[n], number(0), changed); break;
    case bcLength:
    case bcPLAPosition: {
        // Length and PLA position are integer columns held in 16 bits, and an empty cell writes 0.
        const std::int16_t value = text.isEmpty() ? 0 : static_cast<std::int16_t>(StrToInt(text));
        std::int16_t &stored = col == bcLength ? t.BranchLength[n] : t.BranchPLAPosition[n];
        if (stored != value) {
            stored = value;
            changed = true;
        }
        break;
    }
    case bcArea: StoreIfDiffers(t.BranchArea[n], number(0), changed); break;
    case bcAuxDepression: {
        StoreIfDiffers(t.BranchAuxDepression[n], number(0), changed);
        // The user's value even where it equals a model's value on show.
        NoteUserEdit(t, n, ueAuxDepression);
        break;
    }
    // An empty temperature or angle cell writes the unset marker that RowTexts shows as empty, not
    // 0.
    case bcStartTemp: StoreIfDiffers(t.BranchStartTemp[n], number(TempNotGiven), changed); break;
    case bcEndTemp: StoreIfDiffers(t.BranchEndTemp[n], number(TempNotGiven), changed); break;
    case bcHeight: StoreIfDiffers(t.BranchHeight[n], number(0), changed); break;
    case bcAngle: StoreIfDiffers(t.BranchAngle[n], number(AngleNotGiven), changed); break;
    case bcType: {
        const int code = TypeCodeByName(text);
        if (t.BranchType[n] != code) {
            t.BranchType[n] = static_cast<std::uint8_t>(code);
            changed = true;
        }
        break;
    }
    case bcFixedDepression: StoreIfDiffers(t.BranchFixedDepression[n], number(0), changed); break;
    case bcRequiredFlow: StoreIfDiffers(t.BranchRequiredFlow[n], number(0), changed); break;
    case bcShortCircuitR: StoreIfDiffers(t.BranchShortCircuitR[n], number(0), changed); break;
    case bcNormativeFlow: StoreIfDiffers(t.BranchNormativeFlow[n], number(0), changed); break;
    case bcMeasuredFlow: StoreIfDiffers(t.BranchMeasuredFlow[n], number(0), changed); break;
    case bcMeasuredDepression: StoreIfDiffers(t.BranchMeasuredDepression[n], number(0), changed); break;
    default: break;
    }
    // Only real changes mark the branch, and Confirm reports each marked branch once.
    if (changed)
        ChangedBranches[static_cast<std::size_t>(n)] = true;
}

// Leaving the end-node cell of a row whose number and both ends are filled turns the row into a
// branch and lets the cursor go. Until then the cursor may not leave the row. Inside it the cursor
// may only stay or step forward from number to start to end, so those three cells are filled in
// that order.
bool TBranchTable::LeaveNewRowCell(int fromCol, int row, int toCol, int toRow)
{
    const bool complete = !Cell(bcNumber, row).trimmed().isEmpty() && !Cell(bcStartNode, row).trimmed().isEmpty()
                          && !Cell(bcEndNode, row).trimmed().isEmpty();
    if (fromCol == bcEndNode && complete) {
        CreateBranchFromRow(row);
        return true;
    }
    if (toRow != row)
        return false;
    return toCol == fromCol || (fromCol == bcNumber && toCol == bcStartNode)
           || (fromCol == bcStartNode && toCol == bcEndNode);
}

void TBranchTable::CreateBranchFromRow(int row)
{
    TNetworkTables &t = m_t;
    const int n = RowNumber(row);
    int s = 0;
    int e = 0;
    ReadInt(Cell(bcStartNode, row), s);
    ReadInt(Cell(bcEndNode, row), e);
    // The new branch is marked shown so the filter keeps its row, and marked created so Confirm
    // reports it.
    CreatedBranches[static_cast<std::size_t>(n)] = true;
    ShownBranches[static_cast<std::size_t>(n)] = true;
    CreateBranch(t, n);
    t.BranchStartNode[n] = static_cast<std::int16_t>(s);
    t.BranchEndNode[n] = static_cast<std::int16_t>(e);
    // Values with an unset marker get it here, so they show as empty cells rather than as 0.
    t.BranchType[n] = UnknownBranchType;
    t.BranchStartTemp[n] = TempNotGiven;
    t.BranchEndTemp[n] = TempNotGiven;
    t.BranchAngle[n] = AngleNotGiven;
    t.BranchName[n].clear();
    t.BranchFixedDepression[n] = 0;
    t.BranchShortCircuitR[n] = 0;
    TouchEndNode(s);
    TouchEndNode(e);
    // A branch without its end points could not be drawn or picked.
    InsertBranchEdgeTurns(t, n);
    // The row is refilled from the tables and bound to the branch. RowExists then holds for it,
    // and its number cell is no longer checked.
    Cells[static_cast<std::size_t>(row)] = RowTexts(n);
    RowItems[static_cast<std::size_t>(row)] = n;
}

// With no branches there is nothing to report. The current cell is left first on request, so its
// value is stored and marked before the scan.
void TBranchTable::Confirm(bool leaveCell)
{
    if (BranchCount(m_t) == 0)
        return;
    if (leaveCell)
        LeaveCurrentCell();
    if (!m_host.ObjectChanged)
        return;
    const int last = MaxBranchNo(m_t);
    for (int n = 1; n <= last; ++n) {
        if (!BranchPresent(m_t, n))
            continue;
        // A branch both created and then edited is reported twice, first as created and then as
        // changed.
        if (CreatedBranches[static_cast<std::size_t>(n)])
            m_host.ObjectChanged(std::make_unique<TBranch>(m_t, n), ckCreated);
        if (ChangedBranches[static_cast<std::size_t>(n)])
            m_host.ObjectChanged(std::make_unique<TBranch>(m_t, n), ckChanged);
    }
    const int lastNode = MaxNodeNo(m_t);
    // A created node is reported only while it still exists.
    for (int n = 1; n <= lastNode; ++n)
        if (CreatedNodes[static_cast<std::size_t>(n)] && NodeExist(m_t, n))
            m_host.ObjectChanged(std::make_unique<TNode>(m_t, n), ckCreated);
}

// ---- Backup

TTableBackup::TTableBackup(const TNetworkTables &tables, TSchemeDocument *doc)
    : m_copy(std::make_unique<TNetworkTables>(tables)), m_doc(doc)
{
    // Without a document only the tables are kept, and Restore puts back only those.
    if (!doc)
        return;
    m_docCopy = std::make_unique<TSchemeDocument>(*doc);
    // The addresses of the telephone objects are recorded in list order, so Restore can tell
    // whether branch pointers still reach the same objects.
    for (int i = 0; i < doc->PhoneList.Count(); ++i)
        m_phones.push_back(&doc->PhoneList[i]);
}

TTableBackup::~TTableBackup() = default;

namespace {

// An owning list goes back to its copy only when it differs, so that the
// objects of an untouched list keep their places.
template <typename List>
void PutBackList(List &now, const List &saved)
{
    // An unchanged list is left alone, so its objects keep their addresses.
    if (!(now == saved))
        now = saved;
}

} // namespace

void TTableBackup::Restore(TNetworkTables &t) const
{
    // Whatever happened meanwhile (renumbers in a chain or a swap, deletions,
    // numbers used again, new items), every entry of every item comes back
    // as it was, and with it all that the document attached to the items.
    t = *m_copy;
    if (!m_doc)
        return;
    TSchemeDocument &doc = *m_doc;
    const TSchemeDocument &saved = *m_docCopy;
    // The branches point at the telephones they had. While those objects are
    // all still there, untouched and in their order, the pointers hold;
    // otherwise the list is put back and each branch finds its telephone by
    // its place in the list.
    bool samePhones = doc.PhoneList == saved.PhoneList && doc.PhoneList.Count() == int(m_phones.size());
    // The restored tables hold the old telephone addresses. These stay valid only while each list
    // element is still the object recorded at its place.
    for (int i = 0; samePhones && i < doc.PhoneList.Count(); ++i)
        samePhones = &doc.PhoneList[i] == m_phones[static_cast<std::size_t>(i)];
    if (!samePhones) {
        doc.PhoneList = saved.PhoneList;
        // Each pointer is mapped by its recorded place: a branch that pointed at the third
        // recorded telephone gets the new list's third element. A pointer not found among the
        // recorded ones becomes null.
        for (int n = 1; n <= MaxItems; ++n) {
            if (!t.BranchPhone[n])
                continue;
            const auto at = std::find(m_phones.begin(), m_phones.end(), t.BranchPhone[n]);
            t.BranchPhone[n] = at == m_phones.end() ? nullptr : &doc.PhoneList[int(at - m_phones.begin())];
        }
    }
    // Properties, layers and symbol links are assigned back whole, with no check for changes.
    doc.MineProperties = saved.MineProperties;
    doc.Layers = saved.Layers;
    // The fans come back on the characteristics they had, where the
    // catalogue moved those meanwhile (it is no part of the network, and a
    // deletion in it stays).
    doc.InstalledFans.PutBack(saved.InstalledFans);
    doc.SymbolLinks = saved.SymbolLinks;
    PutBackList(doc.PictureSymbolList, saved.PictureSymbolList);
    PutBackList(doc.BalloonList, saved.BalloonList);
    PutBackList(doc.MapTexts, saved.MapTexts);
}
