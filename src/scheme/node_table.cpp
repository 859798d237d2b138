/*
 * Edits the node table as rows of text cells laid over the network tables. ApplyFilter marks in
 * ShownNodes which nodes get rows, and RowTexts turns each node into the seven column texts.
 * CheckCell vets a typed cell, and StoreCell writes it through StoreValue, marking the node in
 * ChangedNodes. A new row becomes a node in LeaveNewRowCell and is marked in CreatedNodes; Confirm
 * then hands one snapshot per created or changed node to the host. Open clears all three mark
 * vectors before filtering, so marks from an earlier session do not turn into snapshots.
 */
#include "scheme/node_table.h"

#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme/value_rules.h"

namespace {

// 3d coordinates below this show as an empty cell, so negative values and 0 are hidden as well:
// 0.0 shows empty, while 0.5 shows.
constexpr double Shown3dMinimum = 0.00000000001;

} // namespace

// Each mark vector holds one flag per node number, indexed directly by that number.
TNodeTable::TNodeTable(TNetworkTables &tables, TBranchFormHost host)
    : TCellTable(tables, std::move(host)), ShownNodes(TableSize), ChangedNodes(TableSize), CreatedNodes(TableSize)
{
}

QString TNodeTable::SurfaceText() { return QStringLiteral("узел поверхности"); }
QString TNodeTable::ExitText() { return QStringLiteral("подъем на поверхность"); }
QString TNodeTable::BothText() { return SurfaceText() + QStringLiteral(", ") + ExitText(); }

QStringList TNodeTable::FilterItems() const
{
    // Index 0 is the range of every number up to the largest node, e.g. "1-57". Index 1 is the
    // incomplete-information filter, which ApplyFilter recognises by its index alone.
    return {QStringLiteral("1-%1").arg(MaxNodeNo(m_t)), LookupText(QStringLiteral("С неполной информацией"))};
}

QStringList TNodeTable::Headers() const
{
    return {QStringLiteral("УЗЕЛ"), QStringLiteral("ВЫС.ОТМ."), QStringLiteral("ПРИМ."), QStringLiteral("3dX"),
            QStringLiteral("3dY"),  QStringLiteral("X"),        QStringLiteral("Y")};
}

bool TNodeTable::RowExists(int row) const
{
    const int n = RowItem(row);
    // A row whose item is 0 is tied to no node, so it does not count as an existing row.
    return n != 0 && NodeExist(m_t, n);
}

int TNodeTable::ItemCount() const
{
    return NodeCount(m_t);
}

std::vector<std::pair<std::vector<bool> *, THeldKind>> TNodeTable::KeptMarks()
{
    // Each mark vector is paired with the node kind, the same kind that RowKind reports.
    return {{&ShownNodes, THeldKind::Nodes}, {&ChangedNodes, THeldKind::Nodes}, {&CreatedNodes, THeldKind::Nodes}};
}

void TNodeTable::Open(int filterIndex)
{
    for (auto *marks : {&ShownNodes, &ChangedNodes, &CreatedNodes})
        std::fill(marks->begin(), marks->end(), false);
    // QStringList::value gives an empty string for an index outside the list, so a bad index
    // filters with empty text.
    Filter(FilterItems().value(filterIndex), filterIndex);
}

void TNodeTable::ApplyFilter(const QString &filterText, int filterIndex)
{
    std::fill(ShownNodes.begin(), ShownNodes.end(), false);
    // The incomplete-information filter shows only nodes whose altitude is AltitudeNotGiven. The
    // filter text is not parsed in this case.
    if (filterIndex == 1) {
        for (int n = 1; n <= MaxItems; ++n)
            if (NodeExist(m_t, n) && m_t.NodeAltitude[n] == AltitudeNotGiven)
                ShownNodes[static_cast<std::size_t>(n)] = true;
        return;
    }
    // ParseShown calls back for each number the text names. Numbers with no node behind them are
    // left unmarked.
    ParseShown(filterText, [this](int n) {
        if (NodeExist(m_t, n))
            ShownNodes[static_cast<std::size_t>(n)] = true;
    });
}

bool TNodeTable::Shown(int n) const
{
    // A node deleted after filtering drops out here, even though its mark stays set.
    return ShownNodes[static_cast<std::size_t>(n)] && NodeExist(m_t, n);
}

QStringList TNodeTable::RowTexts(int n) const
{
    const TNetworkTables &t = m_t;
    QString notes;
    // Both flags give BothText, a single flag gives its own text, and no flag gives an empty cell.
    if (t.NodeIsSurface[n] && t.NodeLiftToSurface[n])
        notes = BothText();
    else if (t.NodeIsSurface[n])
        notes = SurfaceText();
    else if (t.NodeLiftToSurface[n])
        notes = ExitText();
    const auto coordinate3d = [](double v) { return v < Shown3dMinimum ? QString() : FloatToStr(v); };
    // Plan coordinates of 0 or less show as an empty cell.
    const auto plan = [](int v) { return v <= 0 ? QString() : QString::number(v); };
    // The order of the cells follows TNodeColumn and Headers. An altitude that is not given shows
    // empty.
    return {QString::number(n),
            t.NodeAltitude[n] == AltitudeNotGiven ? QString() : FormatFixedPD(t.NodeAltitude[n], 7, 1),
            notes,
            coordinate3d(t.Node3dX[n]),
            coordinate3d(t.Node3dY[n]),
            plan(t.NodeX[n]),
            plan(t.NodeY[n])};
}

bool TNodeTable::CheckCell(int col, int row)
{
    const QString text = Cell(col, row).trimmed();
    const bool empty = text.isEmpty();
    double v = 0;
    int i = 0;
    bool ok = true;
    // The number of an existing node's row is not edited here, so it passes without a check.
    if (col == ncNumber && RowExists(row))
        return true;
    switch (col) {
    case ncNumber:
        if (empty)
            return false;
        // A new row's number must be a whole number from 1 to MaxItems and must not belong to an
        // existing node.
        ok = TryStrToInt(text, i) && i >= 1 && i <= MaxItems;
        if (ok && NodeExist(m_t, i)) {
            // For a row past the node count, that is the new row, the duplicate message is shown
            // and the invalid-value message below follows it. Other rows get only the latter.
            if (row > ItemCount())
                ShowTableError(LookupText(QStringLiteral("Узел с таким номером уже есть")));
            ok = false;
        }
        break;
    case ncAltitude:
        // An empty altitude is allowed; StoreValue turns it into AltitudeNotGiven.
        ok = empty || (TryStrToFloat(text, v) && WithinRule(NodeAltitudeRule(), v));
        break;
    case ncNotes:
        // Only the exact texts of the notes popup are accepted, after trimming.
        ok = empty || text == SurfaceText() || text == ExitText() || text == BothText();
        break;
    case nc3dX:
    case nc3dY:
        // Unlike the altitude, a 3d coordinate cannot be emptied.
        ok = !empty && TryStrToFloat(text, v);
        break;
    // The plan X and Y columns, and any other column, pass without a check; StoreValue writes
    // nothing for them.
    default:
        return true;
    }
    if (!ok)
        ShowTableError(InvalidValueText());
    return ok;
}

bool TNodeTable::StoreValue(int col, int n, const QString &text)
{
    TNetworkTables &t = m_t;
    double v = 0;
    switch (col) {
    case ncAltitude: {
        // The comma expression parses into v and yields v whether or not the parse succeeded.
        // Empty text stores AltitudeNotGiven.
        const double altitude = text.isEmpty() ? AltitudeNotGiven : (TryStrToFloat(text, v), v);
        // An unchanged value returns false, so StoreCell marks only real changes. For example,
        // retyping 120 over a stored 120 marks nothing.
        if (t.NodeAltitude[n] == altitude)
            return false;
        t.NodeAltitude[n] = altitude;
        return true;
    }
    case ncNotes:
        // A single-flag text sets its own flag and clears the other one.
        if (text == SurfaceText()) {
            if (t.NodeIsSurface[n])
                return false;
            t.NodeIsSurface[n] = 1;
            t.NodeLiftToSurface[n] = 0;
            return true;
        }
        if (text == ExitText()) {
            if (t.NodeLiftToSurface[n])
                return false;
            t.NodeLiftToSurface[n] = 1;
            t.NodeIsSurface[n] = 0;
            return true;
        }
        // Empty notes clear both flags. This counts as a change only when one of them was set.
        if (text.isEmpty() && (t.NodeIsSurface[n] || t.NodeLiftToSurface[n])) {
            t.NodeIsSurface[n] = 0;
            t.NodeLiftToSurface[n] = 0;
            return true;
        }
        return false;
    case nc3dX:
    case nc3dY: {
        // Empty 3d text leaves the stored value as it is.
        if (text.isEmpty())
            return false;
        TryStrToFloat(text, v);
        double &stored = col == nc3dX ? t.Node3dX[n] : t.Node3dY[n];
        if (stored == v)
            return false;
        stored = v;
        return true;
    }
    default:
        return false;
    }
}

void TNodeTable::StoreCell(int col, int row)
{
    const int n = RowNumber(row);
    // The text is trimmed before storing, just as CheckCell trimmed it before checking.
    const QString text = Cell(col, row).trimmed();
    if (StoreValue(col, n, text))
        ChangedNodes[static_cast<std::size_t>(n)] = true;
}

bool TNodeTable::LeaveNewRowCell(int fromCol, int row, int toCol, int toRow)
{
    // A new row becomes a node when the user leaves the notes cell with both the number and the
    // altitude filled. For example, typing 58 and 120.5 and then leaving the notes cell creates
    // node 58.
    if (fromCol == ncNotes && !Cell(ncNumber, row).trimmed().isEmpty()
        && !Cell(ncAltitude, row).trimmed().isEmpty()) {
        const int n = RowNumber(row);
        // The node is set up in the same way that the scheme drawing tests for a live node:
        // NodeNo[n] == n.
        m_t.NodeNo[n] = static_cast<std::int16_t>(n);
        CreatedNodes[static_cast<std::size_t>(n)] = true;
        ShownNodes[static_cast<std::size_t>(n)] = true;
        // What was typed into the row belongs to the new node.
        StoreValue(ncAltitude, n, Cell(ncAltitude, row).trimmed());
        StoreValue(ncNotes, n, Cell(ncNotes, row).trimmed());
        // The row's texts are rebuilt from the stored node, so its cells show the values as
        // RowTexts formats them.
        Cells[static_cast<std::size_t>(row)] = RowTexts(n);
        RowItems[static_cast<std::size_t>(row)] = n;
        return true;
    }
    // Within an unfinished new row, the cursor may only stay where it is or move from number to
    // altitude to notes. Moving to any other cell or row is refused.
    if (toRow != row)
        return false;
    return toCol == fromCol || (fromCol == ncNumber && toCol == ncAltitude)
           || (fromCol == ncAltitude && toCol == ncNotes);
}

void TNodeTable::Confirm(bool leaveCell)
{
    // An empty network hands nothing, and the current cell is not left either.
    if (NodeCount(m_t) == 0)
        return;
    if (leaveCell)
        LeaveCurrentCell();
    // Without a host to receive snapshots, the edits stay in the tables unreported.
    if (!m_host.ObjectChanged)
        return;
    const int last = MaxNodeNo(m_t);
    for (int n = 1; n <= last; ++n) {
        if (!NodeExist(m_t, n))
            continue;
        // Created is tested first, so a node that was created and then edited is handed once, as
        // created.
        if (CreatedNodes[static_cast<std::size_t>(n)])
            m_host.ObjectChanged(std::make_unique<TNode>(m_t, n), ckCreated);
        else if (ChangedNodes[static_cast<std::size_t>(n)])
            m_host.ObjectChanged(std::make_unique<TNode>(m_t, n), ckChanged);
    }
}
