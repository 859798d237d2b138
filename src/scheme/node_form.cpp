/*
 * The node dialog's logic: it loads one node's fields as text, notes which fields the user edits,
 * and on OK checks every edited field before storing any of them in the network tables. On OK it
 * can also renumber the node and move the ends of its branches with it. A held item follows the
 * node while the dialog is open, so a window opened over it may renumber or delete the node.
 * FollowNode must succeed before Apply or Delete touch the tables, and each change is reported to
 * the host with a snapshot of the node. The free helpers read a branch number from a row caption,
 * find a branch whose other end is already a surface node, and settle which end of a branch keeps
 * the surface flag.
 */
#include "scheme/node_form.h"

#include "platform/float_format.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme/branch_form.h"
#include "scheme/value_rules.h"

#include <cmath>
#include <limits>

namespace {

// Coordinates are stored as 16-bit signed values (see the casts in Apply), so typed X and Y are
// held to -32768..32767.
constexpr int CoordinateMin = std::numeric_limits<std::int16_t>::min();
constexpr int CoordinateMax = std::numeric_limits<std::int16_t>::max();

// An integer within bounds, or the converter's message.
bool ReadInt(const QString &text, int min, int max, int &value)
{
    // A text that is not an integer and a number out of range get different messages; when false
    // is returned, value must not be used.
    if (!TryStrToInt(text, value)) {
        ShowConversionError(InvalidNumberMessage(text, true));
        return false;
    }
    if (value < min || value > max) {
        ShowConversionError(IntRangeMessage(min, max));
        return false;
    }
    return true;
}

bool ReadFloat(const QString &text, double &value)
{
    // Infinite and NaN results are refused with the same message as text that is not a number.
    if (TryStrToFloat(text, value) && std::isfinite(value))
        return true;
    ShowConversionError(InvalidNumberMessage(text, false));
    return false;
}

} // namespace

TNodeForm::TNodeForm(TNetworkTables &tables, TNodeFormHost host)
    : m_t(tables), m_host(std::move(host)), m_held(tables, THeldKind::Nodes)
{
}

void TNodeForm::Load(int node, bool deletable)
{
    Node = node;
    Lost = false;
    // Holding the node lets FollowNode find it again under a new number, or notice that it was
    // deleted.
    m_held.Hold(node);
    const bool placed = IsPlacedNode(m_t, node);
    XText = placed ? QString::number(m_t.NodeX[node]) : QStringLiteral("0");
    YText = placed ? QString::number(m_t.NodeY[node]) : QStringLiteral("0");
    // An unplaced node shows 0 and 0 with both flags clear, so Apply moves no branch ends unless a
    // coordinate is typed; a placed node sets both flags, so its branch ends are moved to its
    // position on OK.
    XModified = YModified = placed;
    NumberEdited = XEdited = YEdited = AltitudeEdited = SurfaceEdited = ExitEdited = false;
    NodeNoText = QString::number(node);
    const bool free = IsFreeNode(m_t, node);
    // Delete is offered only when the caller allows it and the node is free.
    Deletable = deletable && free;
    PressureText = QString::fromUtf16(NodePressureNotShown);
    // A pressure is shown only for a node that cannot be deleted and is not free, and only when
    // the host can give one; otherwise the placeholder text stays.
    if (!deletable && !free && m_host.NodePressure)
        if (const auto p = m_host.NodePressure(node))
            PressureText = FormatFixedPD(*p, 6, 2);
    // An altitude not given is no value: the field is empty, as in the node table.
    AltitudeText = m_t.NodeAltitude[node] == AltitudeNotGiven
        ? QString()
        : FloatToStrF(m_t.NodeAltitude[node], ffGeneral, 7, 1);
    IsSurface = m_t.NodeIsSurface[node] != 0;
    IsExit = m_t.NodeLiftToSurface[node] != 0;
    FocusField.reset();
    Modified = false;
}

std::vector<int> TNodeForm::IncomingBranches() const
{
    std::vector<int> list;
    // Both lists scan every number from 1 to MaxItems; a branch from this node back to itself
    // appears in both.
    for (int n = 1; n <= MaxItems; ++n)
        if (BranchExist(m_t, n) && m_t.BranchEndNode[n] == Node)
            list.push_back(n);
    return list;
}

std::vector<int> TNodeForm::OutgoingBranches() const
{
    std::vector<int> list;
    for (int n = 1; n <= MaxItems; ++n)
        if (BranchExist(m_t, n) && m_t.BranchStartNode[n] == Node)
            list.push_back(n);
    return list;
}

QString TNodeForm::IncomingCaption() const
{
    return QStringLiteral("Входящих ветвей: %1").arg(IncomingBranches().size());
}

QString TNodeForm::OutgoingCaption() const
{
    return QStringLiteral("Выходящих ветвей: %1").arg(OutgoingBranches().size());
}

bool TNodeForm::SetSurface(bool ticked)
{
    Modified = true;
    IsSurface = ticked;
    // The return value is the tick that was kept. Ticking while a neighbouring branch already has
    // a surface node warns, clears the box and returns false. Unticking counts as an edit and also
    // returns false.
    if (ticked && WarnSurfaceNeighbour()) {
        // The box is cleared and the click counts as no edit.
        IsSurface = false;
        return false;
    }
    SurfaceEdited = true;
    return ticked;
}

bool TNodeForm::WarnSurfaceNeighbour() const
{
    const auto b = SurfaceNeighbourBranch(m_t, Node);
    if (!b)
        return false;
    ShowMessageBox(QStringLiteral("Этот узел не может быть узлом поверхности. \nУ ветви №%1 (%2) уже был задан узел поверхности.")
                       .arg(*b)
                       .arg(GetBranchName(m_t, *b)),
                   QStringLiteral("Предупреждение"), mb::Ok | mb::IconWarning);
    return true;
}

void TNodeForm::SetExit(bool ticked)
{
    Modified = true;
    IsExit = ticked;
    ExitEdited = true;
}

void TNodeForm::PickNodeNumber()
{
    NodeNoText = QString::number(GetNewNodeNo(m_t, false));
    NumberEdited = true;
    Modified = true;
}

void TNodeForm::NoteTyped(TNodeField f)
{
    Modified = true;
    switch (f) {
    case TNodeField::No: NumberEdited = true; break;
    // Typing a coordinate also sets XModified or YModified, so the branch ends follow the node in
    // Apply.
    case TNodeField::X: XEdited = XModified = true; break;
    case TNodeField::Y: YEdited = YModified = true; break;
    case TNodeField::Altitude: AltitudeEdited = true; break;
    }
}

void TNodeForm::EditText(TNodeField f, const QString &text)
{
    switch (f) {
    case TNodeField::No: NodeNoText = text; break;
    case TNodeField::X: XText = text; break;
    case TNodeField::Y: YText = text; break;
    case TNodeField::Altitude: AltitudeText = text; break;
    }
    NoteTyped(f);
}

bool TNodeForm::FollowNode()
{
    // Once the node is lost it stays lost until the next Load.
    if (Lost)
        return false;
    const int found = m_held.Item();
    if (!found) {
        Lost = true;
        return false;
    }
    if (found != Node) {
        // After a renumbering elsewhere, the number field shows the new number unless the user has
        // typed one of their own.
        if (!NumberEdited)
            NodeNoText = QString::number(found);
        Node = found;
    }
    return true;
}

void TNodeForm::ShowNodeLost() const
{
    ShowMessageBox(QStringLiteral("Узел %1 удален из сети. Изменения в нем не сохранены.").arg(Node),
                   QStringLiteral("Ошибка"), mb::Ok | mb::IconError);
}

void TNodeForm::Hand(TChangeKind kind)
{
    if (m_host.ObjectChanged)
        m_host.ObjectChanged(std::make_unique<TNode>(m_t, Node), kind);
}

bool TNodeForm::Apply()
{
    FocusField.reset();
    if (!FollowNode()) {
        ShowNodeLost();
        return false;
    }
    // Any edit flag counts as a modification, even if Modified was cleared.
    Modified = Modified || NumberEdited || XEdited || YEdited || AltitudeEdited || SurfaceEdited || ExitEdited;
    if (Modified) {
        int k = Node;
        int x = 0;
        int y = 0;
        double altitude = 0;
        // Every field is read before anything is stored, so that a refused
        // OK leaves the tables as they were.
        const auto refuse = [this](TNodeField field) {
            FocusField = field;
            return false;
        };
        // Only edited fields are parsed. An unedited X leaves x at 0, but x is then never stored.
        // For example, typing "0" as the number fails the range 1..MaxItems, and focus goes to the
        // number field.
        if (NumberEdited && !ReadInt(NodeNoText, 1, MaxItems, k))
            return refuse(TNodeField::No);
        if (XEdited && !ReadInt(XText, CoordinateMin, CoordinateMax, x))
            return refuse(TNodeField::X);
        if (YEdited && !ReadInt(YText, CoordinateMin, CoordinateMax, y))
            return refuse(TNodeField::Y);
        // An empty altitude is one not given; a typed one is held to the
        // node table's rule.
        if (AltitudeEdited && AltitudeText.trimmed().isEmpty()) {
            altitude = AltitudeNotGiven;
        } else if (AltitudeEdited) {
            if (!ReadFloat(AltitudeText, altitude))
                return refuse(TNodeField::Altitude);
            // A value that parses but lies outside the node table's altitude rule is refused with
            // the rule's own message.
            if (!WithinRule(NodeAltitudeRule(), altitude)) {
                ShowConversionError(RuleRefusal(QStringLiteral("Высотная отметка, м"), NodeAltitudeRule()));
                return refuse(TNodeField::Altitude);
            }
        }
        // The box was allowed when it was ticked; a window opened over the
        // dialog may have given one of the node's branches a surface node
        // since, and the tick is then refused as the click would be now.
        if (SurfaceEdited && IsSurface && WarnSurfaceNeighbour()) {
            // The tick is not taken: the box shows the node's flag as it
            // stands, which OK then leaves alone.
            IsSurface = m_t.NodeIsSurface[Node] != 0;
            // Clearing SurfaceEdited makes the next OK leave the stored flag as it is unless the
            // box is clicked again.
            SurfaceEdited = false;
            return false;
        }
        if (k != Node) {
            // The duplicate check comes before RenumberNode, so an existing node k is never
            // overwritten.
            if (NodeExist(m_t, k)) {
                ShowMessageBox(QStringLiteral("Этот узел не может иметь номер %1. Узел №%1 уже был определен.").arg(k),
                               QStringLiteral("Ошибка: Дублирование номера узла"), mb::Ok | mb::IconError);
                return refuse(TNodeField::No);
            }
            // SetModified is called only when RenumberNode reports a change.
            if (RenumberNode(m_t, k, Node) && m_host.SetModified)
                m_host.SetModified(true);
            Node = k;
            // The held item is re-pointed at the new number; otherwise the next FollowNode would
            // look for the old one.
            m_held.Hold(k);
        }
        if (XEdited)
            m_t.NodeX[Node] = static_cast<std::int16_t>(x);
        if (YEdited)
            m_t.NodeY[Node] = static_cast<std::int16_t>(y);
        if (AltitudeEdited)
            m_t.NodeAltitude[Node] = altitude;
        if (SurfaceEdited)
            m_t.NodeIsSurface[Node] = IsSurface ? 1 : 0;
        if (ExitEdited)
            m_t.NodeLiftToSurface[Node] = IsExit ? 1 : 0;
        // The snapshot is taken after the fields are stored, so it shows the node as it now
        // stands.
        Hand(ckChanged);
    }
    // The branches' end points follow the node, also when only filling
    // marked the position.
    if (XModified || YModified)
        MoveBranchEnds(m_t, Node, m_t.NodeX[Node], m_t.NodeY[Node]);
    // A refused field returns false earlier with FocusField set; true means the dialog may close.
    return true;
}

bool TNodeForm::Delete()
{
    if (!FollowNode()) {
        ShowNodeLost();
        // A node that is already gone counts as done: the lost message is shown and true is
        // returned.
        return true;
    }
    // A node that is not free is refused with false, and nothing is changed.
    if (!IsFreeNode(m_t, Node))
        return false;
    // The snapshot is made before DestroyNode, so it records the deleted node.
    auto snapshot = std::make_unique<TNode>(m_t, Node);
    DestroyNode(m_t, Node);
    if (m_host.ObjectChanged)
        m_host.ObjectChanged(std::move(snapshot), ckDeleted);
    return true;
}

// Reads the text between the first '(' and the next ')'. For example, "Ветвь (12) Штрек" gives 12;
// a missing bracket or text that is not an integer gives no value.
std::optional<int> BranchOfRowCaption(const QString &caption)
{
    const qsizetype open = caption.indexOf(u'(');
    if (open < 0)
        return std::nullopt;
    const qsizetype close = caption.indexOf(u')', open + 1);
    if (close < 0)
        return std::nullopt;
    int n = 0;
    if (!TryStrToInt(caption.mid(open + 1, close - open - 1), n))
        return std::nullopt;
    return n;
}

std::optional<int> SurfaceNeighbourBranch(const TNetworkTables &t, int n)
{
    for (int b = 1; b <= MaxItems; ++b) {
        if (!BranchExist(t, b))
            continue;
        const int start = t.BranchStartNode[b];
        const int end = t.BranchEndNode[b];
        // A branch from a node back to itself is not counted, and the branch with the lowest
        // number wins.
        if ((start == n && end != n && t.NodeIsSurface[end]) || (end == n && start != n && t.NodeIsSurface[start]))
            return b;
    }
    return std::nullopt;
}

void KeepSurfaceNode(TNetworkTables &t, int branch, bool keepStart, const TNodeFormHost &host)
{
    // A branch that is gone leaves both flags as they are.
    if (!BranchPresent(t, branch))
        return;
    const int start = t.BranchStartNode[branch];
    const int end = t.BranchEndNode[branch];
    // The choice settles a branch between two surface nodes; windows opened
    // from it may have taken the flag from an end meanwhile, and then there
    // is nothing left to settle (and no flag to give).
    if (!ValidItemIndex(start) || !ValidItemIndex(end) || !t.NodeIsSurface[start] || !t.NodeIsSurface[end])
        return;
    // With keepStart true, the start keeps flag 1 and the end gets 0, so the end is the node
    // reported as changed; with false, the reverse.
    t.NodeIsSurface[start] = keepStart ? 1 : 0;
    t.NodeIsSurface[end] = keepStart ? 0 : 1;
    // The node that lost its flag changed the document.
    const int changed = keepStart ? end : start;
    if (host.ObjectChanged)
        host.ObjectChanged(std::make_unique<TNode>(t, changed), ckChanged);
}
