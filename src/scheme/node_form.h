#pragma once
// What the node properties dialog shows and stores, apart from its window:
// the texts of its fields, the surface-node rule, the branches entering and
// leaving the node, and the OK and "Удалить" that change the tables. The
// window shows these members and copies the user's input back; tests drive
// the same object without a window.
#include "model/held_items.h"
#include "model/mine_objects.h"
#include "model/network.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the dialog reports to the main window.
struct TNodeFormHost
{
    std::function<void(std::unique_ptr<TMineObject> snapshot, TChangeKind kind)> ObjectChanged;
    std::function<void(bool modified)> SetModified;
    // The air pressure at a node on the solved network; nothing when it
    // cannot be had, and then the dialog keeps its designed text.
    std::function<std::optional<double>(int node)> NodePressure;
};

enum class TNodeField { No, X, Y, Altitude };

// The designed text of the pressure, shown where none is computed.
inline constexpr char16_t NodePressureNotShown[] = u"xxx";

class TNodeForm
{
public:
    TNodeForm(TNetworkTables &tables, TNodeFormHost host = {});
    TNodeForm(const TNodeForm &) = delete;
    TNodeForm &operator=(const TNodeForm &) = delete;

    // Fills every field for an existing node. The caller's deletable flag
    // decides whether the pressure is computed; "Удалить" is offered only
    // when the node is also free, since nothing else can be deleted here.
    void Load(int node, bool deletable);

    // The branches entering (ending at) and leaving (starting at) the node.
    std::vector<int> IncomingBranches() const;
    std::vector<int> OutgoingBranches() const;
    QString IncomingCaption() const;
    QString OutgoingCaption() const;

    // "Узел поверхности" clicked into the given state. A node cannot become
    // a surface node when one of its branches already reaches one: the
    // warning names that branch and the box is cleared (false), and the
    // click counts as no edit. OK holds a tick to the same rule again.
    bool SetSurface(bool ticked);
    // "Подъем на поверхность" clicked into the given state.
    void SetExit(bool ticked);

    // "Получить номер узла автоматически".
    void PickNodeNumber();

    // The user typed into a field: OK stores what it holds (and only the
    // fields typed into, and the boxes clicked, whatever the others show:
    // a window opened over the dialog may have changed the node meanwhile).
    void NoteTyped(TNodeField f);
    void EditText(TNodeField f, const QString &text);

    // Finds the node again in the network as it stands: a window opened
    // over the dialog may have renumbered it, and the dialog then edits it
    // under its new number (the number field follows unless the user typed
    // in it), or deleted it, and then nothing can be stored: false, and
    // Lost is set.
    bool FollowNode();
    // Says that the node is gone and the dialog's edits are not stored.
    void ShowNodeLost() const;
    bool Lost = false;

    // OK. Every field the user changed is read before anything is stored; a
    // fault is shown and nothing is stored (false, FocusField names the
    // field; none for a surface tick that the network no longer allows, the
    // box then showing the node's flag as it stands). Otherwise renumbers,
    // stores what the user changed and hands a snapshot. A node gone
    // meanwhile is said so (false, Lost).
    bool Apply();
    // "Удалить": destroys a free node; false when the node is not free. A
    // node already gone is said so (true, Lost).
    bool Delete();

    QString NodeNoText;
    QString XText = QStringLiteral("0");
    QString YText = QStringLiteral("0");
    QString AltitudeText;
    // The position edits count as modified when filled for a placed node,
    // as when typed: the branches' ends are put on the node on OK.
    bool XModified = false;
    bool YModified = false;
    // What the user changed: fields typed into, boxes clicked.
    bool NumberEdited = false;
    bool XEdited = false;
    bool YEdited = false;
    bool AltitudeEdited = false;
    bool SurfaceEdited = false;
    bool ExitEdited = false;
    bool IsSurface = false;
    bool IsExit = false;
    QString PressureText = QString::fromUtf16(NodePressureNotShown);
    bool Deletable = false;
    bool Modified = false;

    int Node = 0;  // the node edited; its new number after renumbering
    std::optional<TNodeField> FocusField;

    TNetworkTables &Tables() { return m_t; }

private:
    void Hand(TChangeKind kind);
    // The surface rule on the network as it stands: true, with the warning
    // that names the branch, when a branch of the node reaches another
    // surface node.
    bool WarnSurfaceNeighbour() const;

    TNetworkTables &m_t;
    TNodeFormHost m_host;
    // The node, kept through what windows opened over the dialog do to it.
    THeldItem m_held;
};

// The branch number of a row of the node's lists: the text between the
// first "(" and the ")" after it, as the branch list writes it.
std::optional<int> BranchOfRowCaption(const QString &caption);

// The branch that joins node n to another surface node, the first by number.
std::optional<int> SurfaceNeighbourBranch(const TNetworkTables &t, int n);

// The choice of "Выберите один узел поверхности": the chosen end of the
// branch stays a surface node, the other loses the flag. The snapshot of the
// node that changed goes to the host. Nothing happens unless both ends are
// still surface nodes.
void KeepSurfaceNode(TNetworkTables &t, int branch, bool keepStart, const TNodeFormHost &host = {});
