/*
 * Runs a route wizard over the mine network in one dialog with three pages. Page 0 shows the fire
 * and takes either a working where people may be or two end nodes, page 1 lists the evacuation
 * routes to choose from, and page 2 shows one route's table with copy and print. Everything the
 * window holds is kept as bit marks on branches and nodes in the shared tables (HeldMarks,
 * HeldNodeMarks). FollowNetwork reads those marks back after any edit and either follows
 * renumbered items, computes the routes again, or sets a lost flag. One global window, frmPuti,
 * lives between commands: RunWays creates it after EnsureFireModel, reopens it through
 * ShowRouteTable for the same task, and FreeRouteWindow deletes it. InstallRouteCommands binds the
 * menu commands and the hooks through which the main window and the fire window reach it.
 */
#include "emergency/ui/frm_puti.h"

#include "emergency/table_hooks.h"
#include "emergency/ui/frm_bd_branch.h"
#include "emergency/ui/frm_fr_stab.h"
#include "emergency/ui/frm_pojar.h"
#include "platform/prompt.h"
#include "report/template_preview.h"
#include "shell/scheme_storage.h"
#include "shell/ui/frm_find.h"
#include "shell/ui/frm_main.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// Filled in InstallRouteCommands. While PickNode is empty the pick buttons are disabled, and while
// PrintRoute is empty the print button is disabled.
TRouteWindowHooks RouteWindowHooks;
// Set by the constructor and cleared by the destructor only when it still points to that window.
// Null means no routes are kept.
TfrmPuti *frmPuti = nullptr;

namespace {

// The column count comes from the header, so every row FillRows writes has at most that many
// cells. The grid is read-only and selects one whole row at a time.
QTableWidget *MakeGrid(QWidget *parent, const QStringList &header)
{
    auto *grid = new QTableWidget(0, int(header.size()), parent);
    grid->setHorizontalHeaderLabels(header);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Replaces everything: clearContents and then setRowCount, so an empty vector leaves zero rows,
// which ShowRoute uses to clear the route grid. A row with fewer strings than columns leaves its
// remaining cells without items.
void FillRows(QTableWidget *grid, const std::vector<QStringList> &rows)
{
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[std::size_t(r)].size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[std::size_t(r)][c]));
}

// A label that wraps, for the long lines of text describing the fire, the working and the route.
QLabel *Line(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

// The fire's zones over the standard colours, as the fire window shows them.
void ShowFireZones(TfrmMain &mainWindow)
{
    // The standard colours are set first so the zones are painted over fresh colours. Without a
    // fire window only the standard colours remain.
    mainWindow.SetStandardColors();
    if (frmPojar)
        frmPojar->Model().ShowZones(mainWindow.Document().BranchColors, mainWindow.Options().Colors,
                                    frmPojar->ActivePage());
}

// The window's marks of nodes: the nodes its two edits name, the two ends
// of a route between two nodes, and every node of the routes it holds.
constexpr std::uint8_t StartEditMark = 0x01;
constexpr std::uint8_t EndEditMark = 0x02;
constexpr std::uint8_t RouteFromMark = 0x04;
constexpr std::uint8_t RouteToMark = 0x08;
constexpr std::uint8_t RouteNodeMark = 0x10;
// The union of the five node bits, 0x01 to 0x10. The destructor clears all of them at once with
// it.
constexpr std::uint8_t AllNodeMarks = 0x1F;

// The items that carry the mark and exist, in number order.
template <typename Exists>
std::vector<int> Marked(const TTable<std::uint8_t> &marks, std::uint8_t mark, Exists exists)
{
    // Scanning starts at 1, so 0 is never returned and can serve as "none". The exists test drops
    // numbers that no longer hold an item, even if their bit is set.
    std::vector<int> marked;
    for (int n = 1; n <= MaxItems; ++n)
        if ((marks[n] & mark) && exists(n))
            marked.push_back(n);
    return marked;
}

std::vector<int> MarkedBranches(const TNetworkTables &t, std::uint8_t mark)
{
    return Marked(t.HeldMarks, mark, [&t](int b) { return BranchPresent(t, b); });
}

std::vector<int> MarkedNodes(const TNetworkTables &t, std::uint8_t mark)
{
    return Marked(t.HeldNodeMarks, mark, [&t](int n) { return NodeExist(t, n); });
}

// The one node that carries the mark; 0 when it is gone.
int MarkedNode(const TNetworkTables &t, std::uint8_t mark)
{
    // If several nodes carry the bit, the lowest number wins.
    const std::vector<int> marked = MarkedNodes(t, mark);
    return marked.empty() ? 0 : marked.front();
}

// The mark on exactly the items given (branches or nodes).
void SetMarks(TTable<std::uint8_t> &marks, std::uint8_t mark, const std::vector<int> &items)
{
    // Clears the bit on every entry, including index 0, and then sets it only on valid indices;
    // other bits stay as they are. Passing {0} therefore just clears the bit, which SetPeople(0)
    // and an edit naming no node rely on. For example, SetMarks(HeldMarks, EvacuationMark, {7})
    // leaves that bit on branch 7 alone.
    for (auto &m : marks)
        m = static_cast<std::uint8_t>(m & ~mark);
    for (const int n : items)
        if (ValidItemIndex(n))
            marks[n] = static_cast<std::uint8_t>(marks[n] | mark);
}

// Sorted and deduplicated so FollowRoutes can compare these lists with == against Marked, which is
// also in ascending order.
std::vector<int> SortedUnique(std::vector<int> items)
{
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

// The branches of the routes, and the nodes they start from, pass and end at.
std::vector<int> RouteBranches(const std::vector<TRouteList> &routes)
{
    // A branch shared by several evacuation routes appears only once.
    std::vector<int> branches;
    for (const TRouteList &route : routes)
        for (const TRouteStep &step : route.Steps)
            branches.push_back(step.Branch);
    return SortedUnique(std::move(branches));
}

std::vector<int> RouteNodes(const std::vector<TRouteList> &routes)
{
    std::vector<int> nodes;
    for (const TRouteList &route : routes) {
        // A route's ends are checked with ValidItemIndex because a route may carry 0 there, while
        // each step's From node is taken as it stands.
        for (const int n : {route.From, route.To})
            if (ValidItemIndex(n))
                nodes.push_back(n);
        for (const TRouteStep &step : route.Steps)
            nodes.push_back(step.From);
    }
    return SortedUnique(std::move(nodes));
}

// A fire whose burning working was deleted has no zone to route around.
bool FireLost() { return frmPojar && frmPojar->Model().FireLost(); }
// Needs a fire window, a burning working that still exists, and a non-empty zone 1. Routing uses
// these zones.
bool HasFireModel() { return frmPojar && !FireLost() && !frmPojar->Zone1().empty(); }

// Makes sure a fire model with zones exists: a missing one is made and shown
// with its scheme button reading "Маршрут"; a window without zones (a tool
// click whose computation failed) is shown again. False ends the command.
bool EnsureFireModel(TfrmMain &mainWindow)
{
    if (HasFireModel())
        return true;
    if (!frmPojar && !CreateFireWindow(&mainWindow)) {
        mainWindow.Redraw();
        return false;
    }
    // A window not already shown opens on the fire-branch page; a visible one keeps its page.
    if (!frmPojar->isVisible())
        frmPojar->SetActivePage(fpFireBranch);
    frmPojar->bbtSchem->setText(QStringLiteral("Маршрут"));
    // Acceptance alone is not enough: the dialog must also leave zones behind, otherwise the fire
    // window is freed and the command ends.
    const bool accepted = frmPojar->exec() == QDialog::Accepted;
    if (!accepted || !HasFireModel()) {
        FreeFireWindow();
        mainWindow.Redraw();
        return false;
    }
    return true;
}

// A route window closed with Cancel after a reopening is given up.
void GiveUpRoutes(TfrmMain &mainWindow, bool zone1Only)
{
    mainWindow.SetRoutesExist(false);
    mainWindow.SetCaptionSuffix(QString());
    FreeRouteWindow();
    // zone1Only comes from the route button and redraws only zone 1 around the fire branch. The
    // menu commands redraw every zone of the fire's page instead.
    if (zone1Only) {
        mainWindow.SetStandardColors();
        if (frmPojar)
            ShowZoneOnScheme(mainWindow.Document().BranchColors, mainWindow.Options().Colors, frmPojar->Zone1(),
                             frmPojar->FireBranch());
    } else {
        ShowFireZones(mainWindow);
    }
    mainWindow.Redraw();
}

} // namespace

// m_search is built over the same tables as m_t, and both refer to the network the marks live in.
// Pages are added to the stack in the order 0, 1, 2, and Page() and SetPage index the stack by
// that order.
TfrmPuti::TfrmPuti(QWidget *owner, TNetworkTables &t) : QDialog(owner), m_t(t), m_search(t)
{
    // Set right away, because RunWays reads frmPuti straight after the new expression.
    frmPuti = this;
    setWindowTitle(QStringLiteral("Маршруты"));
    resize(900, 560);
    Pages = new QStackedWidget(this);

    // Page 0: the fire, and where the route starts.
    auto *page0 = new QWidget;
    gbFire = new QGroupBox(QStringLiteral("Пожар в ветви "), page0);
    lbFire = new QLabel(gbFire);
    btnChangeFire = new QPushButton(QStringLiteral("Изменить..."), gbFire);
    auto *fireLayout = new QHBoxLayout(gbFire);
    fireLayout->addWidget(lbFire, 1);
    fireLayout->addWidget(btnChangeFire);
    btnBdBranches = new QPushButton(QStringLiteral("Непроходимые выработки..."), page0);
    pnlNodes = new QWidget(page0);
    lbStart = new QLabel(QStringLiteral("Начальный узел пути "), pnlNodes);
    lbEnd = new QLabel(QStringLiteral("Конечный узел пути "), pnlNodes);
    edStart = new QLineEdit(pnlNodes);
    edEnd = new QLineEdit(pnlNodes);
    for (QLineEdit *edit : {edStart, edEnd})
        edit->setMaximumWidth(100);
    btnPickStart = new QToolButton(pnlNodes);
    btnPickEnd = new QToolButton(pnlNodes);
    for (QToolButton *button : {btnPickStart, btnPickEnd}) {
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Выбрать узел"));
    }
    auto *nodeLayout = new QGridLayout(pnlNodes);
    nodeLayout->addWidget(lbStart, 0, 0);
    nodeLayout->addWidget(edStart, 0, 1);
    nodeLayout->addWidget(btnPickStart, 0, 2);
    nodeLayout->addWidget(lbEnd, 1, 0);
    nodeLayout->addWidget(edEnd, 1, 1);
    nodeLayout->addWidget(btnPickEnd, 1, 2);
    nodeLayout->setColumnStretch(3, 1);
    pnlPeople = new QWidget(page0);
    lbPeople = new QLabel(QStringLiteral("            Места возможного нахождения горнорабочих в шахте"), pnlPeople);
    grdPeople = MakeGrid(pnlPeople, PeopleGridHeader());
    // Column 3 is the wide text column (380); the other four are 70 wide.
    for (int c = 0; c < 5; ++c)
        grdPeople->setColumnWidth(c, c == 3 ? 380 : 70);
    auto *peopleLayout = new QVBoxLayout(pnlPeople);
    peopleLayout->setContentsMargins(0, 0, 0, 0);
    peopleLayout->addWidget(lbPeople);
    peopleLayout->addWidget(grdPeople, 1);
    auto *layout0 = new QVBoxLayout(page0);
    layout0->addWidget(gbFire);
    auto *bdRow = new QHBoxLayout;
    bdRow->addWidget(btnBdBranches);
    bdRow->addStretch();
    layout0->addLayout(bdRow);
    layout0->addWidget(pnlNodes);
    layout0->addWidget(pnlPeople, 1);
    layout0->addStretch();
    // Both panels start hidden. showEvent and FillPeopleGrid show the people list when there are
    // rows to choose from, and the node edits otherwise.
    pnlNodes->hide();
    pnlPeople->hide();

    // Page 1: the evacuation routes to choose from.
    auto *page1 = new QWidget;
    lbEvacFire = Line(page1);
    lbEvacWorking = Line(page1);
    lbBuilt = new QLabel(QStringLiteral("Построены маршруты до"), page1);
    // One column without a header: each row holds one route's text from EvacuationChoiceRows.
    grdEvacuation = MakeGrid(page1, {QString()});
    grdEvacuation->horizontalHeader()->setVisible(false);
    auto *layout1 = new QVBoxLayout(page1);
    layout1->addWidget(lbEvacFire);
    layout1->addWidget(lbEvacWorking);
    layout1->addWidget(lbBuilt);
    layout1->addWidget(grdEvacuation, 1);

    // Page 2: the route table.
    auto *page2 = new QWidget;
    lbRouteFire = Line(page2);
    lbFresh = Line(page2);
    lbExit = Line(page2);
    lbRoute = Line(page2);
    lbTime = Line(page2);
    grdRoute = MakeGrid(page2, RouteGridHeader());
    grdRoute->setColumnWidth(0, 60);
    grdRoute->setColumnWidth(1, 60);
    grdRoute->setColumnWidth(2, 60);
    grdRoute->setColumnWidth(3, 330);
    grdRoute->setColumnWidth(4, 130);
    btnPrint = new QPushButton(QStringLiteral("Печать..."), page2);
    auto *layout2 = new QVBoxLayout(page2);
    for (QLabel *label : {lbRouteFire, lbFresh, lbExit, lbRoute, lbTime})
        layout2->addWidget(label);
    layout2->addWidget(grdRoute, 1);
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(btnPrint);
    printRow->addStretch();
    layout2->addLayout(printRow);

    Pages->addWidget(page0);
    Pages->addWidget(page1);
    Pages->addWidget(page2);

    btnBack = new QPushButton(QStringLiteral("Назад"), this);
    btnNext = new QPushButton(QStringLiteral("Маршрут"), this);
    btnDone = new QPushButton(QStringLiteral("Готово"), this);
    btnCancel = new QPushButton(QStringLiteral("Отменить"), this);
    btnCopy = new QPushButton(QStringLiteral("Копировать"), this);
    btnCopy->setToolTip(QStringLiteral("Копировать в буфер обмена "));
    // Shown only by ShowRoute when a route has steps to copy.
    btnCopy->hide();
    // Enter always means the wizard's default button, wherever the focus went
    // when a page hid the button that had it.
    for (QPushButton *button : {btnBack, btnCancel, btnCopy, btnPrint, btnChangeFire, btnBdBranches})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnDone);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    connect(btnNext, &QPushButton::clicked, this, &TfrmPuti::NextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmPuti::BackClick);
    connect(btnDone, &QPushButton::clicked, this, &TfrmPuti::DoneClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmPuti::CopyClick);
    connect(btnChangeFire, &QPushButton::clicked, this, &TfrmPuti::ChangeFireClick);
    connect(btnBdBranches, &QPushButton::clicked, this, &TfrmPuti::BdBranchesClick);
    connect(btnPickStart, &QToolButton::clicked, this, [this] { PickClick(edStart); });
    connect(btnPickEnd, &QToolButton::clicked, this, [this] { PickClick(edEnd); });
    // Every keystroke re-marks the node the edit names, so a later renumbering can be followed.
    connect(edStart, &QLineEdit::textChanged, this, [this] { TrackEdit(0); });
    connect(edEnd, &QLineEdit::textChanged, this, [this] { TrackEdit(1); });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (RouteWindowHooks.PrintRoute)
            RouteWindowHooks.PrintRoute(*this);
    });
    // m_fillingPeople suppresses this handler while FillPeopleGrid fills and positions the grid,
    // so only the user's choice calls SetPeople. Column 0 holds the working's branch number as
    // text; an empty cell selects nothing.
    connect(grdPeople, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_fillingPeople || row < 0)
            return;
        const QTableWidgetItem *item = grdPeople->item(row, 0);
        if (item && !item->text().isEmpty())
            SetPeople(item->text().toInt());
    });
    // m_selected follows the row only while it indexes an existing route; a row outside m_slots is
    // ignored.
    connect(grdEvacuation, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < int(m_slots.size()))
            m_selected = row;
    });
}

TfrmPuti::~TfrmPuti()
{
    // Once the window is gone no routes can be reopened, so the main window is told so before the
    // marks go.
    if (frmMain)
        frmMain->SetRoutesExist(false);
    if (frmPuti == this)
        frmPuti = nullptr;
    // Clears both branch bits and every node bit, so no later window finds stale marks.
    SetMarks(m_t.HeldMarks, EvacuationMark | RouteMark, {});
    SetMarks(m_t.HeldNodeMarks, AllNodeMarks, {});
}

QString TfrmPuti::PeopleLostText()
{
    return QStringLiteral("Выработка с людьми удалена из сети. Выберите выработку снова.");
}

QString TfrmPuti::RouteLostText()
{
    return QStringLiteral("Выработка маршрута удалена из сети. Постройте маршрут снова.");
}

QString TfrmPuti::NodeLostText()
{
    return QStringLiteral("Узел маршрута удален из сети. Задайте узел снова.");
}

// b = 0 clears the people mark, because SetMarks skips the invalid index. m_peopleLost is reset
// because a working has just been chosen.
void TfrmPuti::SetPeople(int b)
{
    m_people = b;
    m_peopleLost = false;
    SetMarks(m_t.HeldMarks, EvacuationMark, {b});
}

// Marks exactly what m_slots holds now and resets the lost and edited flags. The next FollowRoutes
// compares the network against this state.
void TfrmPuti::MarkRoutes()
{
    SetMarks(m_t.HeldMarks, RouteMark, RouteBranches(m_slots));
    SetMarks(m_t.HeldNodeMarks, RouteNodeMark, RouteNodes(m_slots));
    // A route between two nodes is computed again between the same two.
    std::vector<int> from, to;
    // Evacuation routes get no from/to marks (both lists stay empty and the bits are cleared), so
    // only node-to-node routes can be computed again from them.
    if (!EvacuationWithPeople())
        for (const TRouteList &route : m_slots) {
            from.push_back(route.From);
            to.push_back(route.To);
        }
    SetMarks(m_t.HeldNodeMarks, RouteFromMark, from);
    SetMarks(m_t.HeldNodeMarks, RouteToMark, to);
    m_routesLost = false;
    m_routeNodeLost = false;
    m_networkEdited = false;
}

// Example: text "15" with node 15 present gives m_editNode = 15 and puts the edit's bit on node
// 15. Text naming no existing node, or a number outside 1..MaxItems, gives 0 and clears the bit.
// While FollowEdits is changing the text, the lost state is left for it to set.
void TfrmPuti::TrackEdit(int which)
{
    const QLineEdit *edit = which == 0 ? edStart : edEnd;
    const qint64 n = ParseNodeText(edit->text());
    m_editNode[which] = n >= 1 && n <= MaxItems && NodeExist(m_t, int(n)) ? int(n) : 0;
    SetMarks(m_t.HeldNodeMarks, which == 0 ? StartEditMark : EndEditMark, {m_editNode[which]});
    if (!m_followingEdits)
        m_editLost[which] = false;
}

// For an edit naming node 12 whose mark is now on node 9, the edit is rewritten to "9". That
// setText re-enters TrackEdit, which updates m_editNode and the mark.
void TfrmPuti::FollowEdits()
{
    for (const int which : {0, 1}) {
        if (m_editNode[which] == 0)
            continue;
        const int now = MarkedNode(m_t, which == 0 ? StartEditMark : EndEditMark);
        if (now == m_editNode[which])
            continue;
        // The node renumbered is named by its number now; a node deleted
        // leaves the edit empty rather than naming whatever takes its number.
        m_followingEdits = true;
        (which == 0 ? edStart : edEnd)->setText(now != 0 ? QString::number(now) : QString());
        m_followingEdits = false;
        // Set after setText, because TrackEdit, run while m_followingEdits is true, does not touch
        // m_editLost.
        m_editLost[which] = now == 0;
    }
}

// With no routes, MarkRoutes clears every route mark and resets the lost flags.
void TfrmPuti::DropRoutes()
{
    m_slots.clear();
    m_selected = 0;
    MarkRoutes();
}

// When several things are lost, only one message is given: a lost working first, then a lost
// branch, then a lost node; otherwise the text is empty.
QString TfrmPuti::LostText() const
{
    if (m_peopleLost)
        return PeopleLostText();
    if (m_routesLost)
        return RouteLostText();
    return m_routeNodeLost ? NodeLostText() : QString();
}

// The order matters. The fire is read first because the impassable branches depend on the smoke
// zone. The people working is resolved before FollowRoutes, which reads m_peopleLost and
// EvacuationWithPeople.
void TfrmPuti::FollowNetwork()
{
    FollowFire();
    // Which branches nobody passes is read from the network as it stands,
    // as a task started now reads it: a renumbered, deleted or new branch
    // is judged under its number now.
    m_search.Impassable = GetBdBranches(m_t, m_search.SmokeZone);
    FollowEdits();
    // Lost while the mark is: a branch that later takes the freed number is
    // not the working, and a table's "Отмена" that brings the branch back
    // brings its mark back too.
    m_peopleLost = false;
    if (m_people != 0) {
        const std::vector<int> people = MarkedBranches(m_t, EvacuationMark);
        m_peopleLost = people.empty();
        if (!m_peopleLost)
            m_people = people.front();
    }
    FollowRoutes();
}

// Example: routes over branches {3,5,8}. If the marks now sit on {3,5,11}, the sizes match and 8
// was renumbered, so the routes are computed again. If the marks sit only on {3,5}, a branch is
// gone and the routes are lost.
void TfrmPuti::FollowRoutes()
{
    m_routesLost = false;
    m_routeNodeLost = false;
    if (m_slots.empty())
        return;
    const std::vector<int> branches = RouteBranches(m_slots);
    const std::vector<int> nodes = RouteNodes(m_slots);
    const std::vector<int> marked = MarkedBranches(m_t, RouteMark);
    const std::vector<int> markedNodes = MarkedNodes(m_t, RouteNodeMark);
    // Nothing moved and the network was not edited since MarkRoutes, so the routes stand as they
    // are.
    if (marked == branches && markedNodes == nodes && !m_networkEdited)
        return;
    // A deleted branch or node took its mark with it.
    if (m_peopleLost || marked.size() < branches.size()) {
        m_routesLost = true;
        return;
    }
    if (markedNodes.size() < nodes.size()) {
        m_routeNodeLost = true;
        return;
    }
    // Renumbered, or the network edited under them (a working made
    // impassable, a length changed): the same routes computed again over
    // the network as it stands, as a task started now computes them.
    if (EvacuationWithPeople()) {
        // The chosen slot is kept if the new list still has that index; otherwise the first route
        // is chosen.
        const int selected = m_selected;
        TEvacuation e = ComputeEvacuation(m_search, m_people);
        m_start = e.Start;
        m_slots = std::move(e.Slots);
        m_selected = selected < int(m_slots.size()) ? selected : 0;
    } else {
        // A route between two nodes is the window's only one.
        m_search.BuildAdjacency();
        // The two ends come back from their marks, so a renumbered end node is still used.
        m_slots = {m_search.ComputeRoute(MarkedNode(m_t, RouteFromMark), MarkedNode(m_t, RouteToMark))};
    }
    MarkRoutes();
}

int TfrmPuti::Page() const
{
    return Pages->currentIndex();
}

// Only an evacuation task with a working that is chosen and not lost uses the evacuation list and
// page 1.
bool TfrmPuti::EvacuationWithPeople() const
{
    return m_search.Task == rtEvacuation && m_people != 0 && !m_peopleLost;
}

// Null while any part is lost or nothing is built. Otherwise an evacuation route is the slot
// selected on page 1, and a node-to-node task uses its last (single) route.
const TRouteList *TfrmPuti::ChosenRoute() const
{
    if (m_slots.empty() || m_routesLost || m_routeNodeLost || m_peopleLost)
        return nullptr;
    if (EvacuationWithPeople() && m_selected >= 0 && m_selected < int(m_slots.size()))
        return &m_slots[std::size_t(m_selected)];
    return &m_slots.back();
}

TRouteReportLines TfrmPuti::ReportLines() const
{
    // The mine name is empty without a main window; the remaining lines are the route page's
    // labels as they are shown.
    const QString mine = frmMain ? frmMain->Storage().MineName() : QString();
    return {mine, lbRouteFire->text(), lbFresh->text(), lbExit->text(), lbRoute->text(), lbTime->text()};
}

// Records which fire page's zone the routes use. FollowFire keeps that page and re-reads only its
// smoke zone, so switching pages in the fire window later does not change the routes' zone.
void TfrmPuti::TakeFire()
{
    if (!frmPojar)
        return;
    m_zonePage = frmPojar->ActivePage();
    m_fireBranch = frmPojar->FireBranch();
    m_search.SmokeZone = frmPojar->SmokeZone();
}

void TfrmPuti::FollowFire()
{
    if (!frmPojar)
        return;
    m_fireBranch = frmPojar->FireBranch();
    m_search.SmokeZone = frmPojar->Model().SmokeZone(m_zonePage);
}

// When the fire model reports its working lost, that message replaces the branch name and number.
QString TfrmPuti::FireText() const
{
    if (frmPojar && frmPojar->Model().FireLost())
        return TFireModel::FireLostText();
    return GetBranchName(m_t, m_fireBranch) + QStringLiteral("   (номер ") + QString::number(m_fireBranch) + u')';
}

// The order matters: the start page, no people, no routes, the fire's zone, and last the
// impassable branches read against that new smoke zone.
void TfrmPuti::StartTask(int task)
{
    m_search.Task = task;
    Pages->setCurrentIndex(pgNodes);
    SetPeople(0);
    DropRoutes();
    TakeFire();
    m_search.Impassable = GetBdBranches(m_t, m_search.SmokeZone);
}

bool TfrmPuti::RunWizard(int task)
{
    // Without a fire model with zones the wizard is not shown at all.
    if (!HasFireModel())
        return false;
    StartTask(task);
    // True from CheckData means the user stopped at a data message, so the window is not shown.
    if (CheckData())
        return false;
    return exec() == QDialog::Accepted;
}

bool TfrmPuti::ShowRouteTable()
{
    // Reopens straight on the route page; EnterPage there follows the network and shows the chosen
    // route or why it is gone.
    SetPage(pgRoute);
    return exec() == QDialog::Accepted;
}

// Repeats until the data pass or the user stops, and returns true only when the user stops. Each
// round opens the table editors the check names; the editors return 1 for OK. When both are
// opened, last holds the node table's result. m_tablesOpened counts the rounds so showEvent can
// tell whether any table was opened.
bool TfrmPuti::CheckData()
{
    for (;;) {
        // A table opened below may have renumbered or deleted what the window holds.
        FollowNetwork();
        const TRouteDataCheck check = CheckRouteData(m_t, m_search.Impassable);
        if (check.Message.isEmpty())
            return false;
        if (ShowMessageBox(check.Message, QString(), mb::OkCancel | mb::IconError) != idOk)
            return true;
        // Without the table editors the user goes on with the data as they stand.
        if ((check.MissingBranchData && !TableEditorHooks.EditBranchTable)
            || (check.MissingAltitudes && !TableEditorHooks.EditNodTab))
            return false;
        constexpr int TableOk = 1;
        int last = TableOk;
        ++m_tablesOpened;
        if (check.MissingBranchData)
            last = TableEditorHooks.EditBranchTable(1, QString());
        if (check.MissingAltitudes)
            last = TableEditorHooks.EditNodTab(1);
        if (last != TableOk)
            return true;
    }
}

void TfrmPuti::showEvent(QShowEvent *event)
{
    // The network is followed first so the grids and edits are filled from it as it stands.
    QDialog::showEvent(event);
    FollowNetwork();
    if (Page() == pgNodes) {
        btnBack->hide();
        if (m_search.Task == rtEvacuation)
            FillPeopleGrid();
        // Node entry is used for other tasks, and for evacuation when the people list has no rows
        // to show.
        if (m_search.Task != rtEvacuation || pnlPeople->isHidden())
            PrepareNodeEntry();
    }
    UpdateButtons();
    // The counter is read before and after so the pages can be redrawn only when a table was
    // actually opened.
    const int tables = m_tablesOpened;
    CheckData();
    if (m_tablesOpened != tables) {
        // What the tables changed is shown as it now stands.
        if (Page() == pgRoute)
            EnterPage(pgRoute);
        else if (Page() == pgNodes && m_search.Task == rtEvacuation && !pnlPeople->isHidden())
            FillPeopleGrid();
    }
    lbFire->setText(FireText());
    setWindowTitle(RouteTaskTitle(m_search.Task));
}

void TfrmPuti::UpdateButtons()
{
    // The route page has Done instead of Next, and page 0 has no Back. Focus moves to the default
    // button only when the focused widget is gone or hidden.
    const int page = Page();
    btnNext->setVisible(page != pgRoute);
    btnDone->setVisible(page == pgRoute);
    btnBack->setVisible(page != pgNodes);
    QPushButton *next = page == pgRoute ? btnDone : btnNext;
    next->setDefault(true);
    if (!focusWidget() || !focusWidget()->isVisible())
        next->setFocus();
    if (page != pgRoute)
        btnCopy->hide();
}

void TfrmPuti::PrepareNodeEntry()
{
    pnlNodes->show();
    edStart->clear();
    edStart->setFocus();
    // For a liquidation task the end node is pre-filled from the fire branch: its start node when
    // BranchQ is positive, and its end node otherwise, including a flow of 0.
    if (m_search.Task == rtLiquidation && ValidItemIndex(m_fireBranch))
        edEnd->setText(QString::number(m_t.BranchQ[m_fireBranch] > 0 ? m_t.BranchStartNode[m_fireBranch]
                                                                      : m_t.BranchEndNode[m_fireBranch]));
    else
        edEnd->clear();
    btnPickStart->setEnabled(bool(RouteWindowHooks.PickNode));
    btnPickEnd->setEnabled(bool(RouteWindowHooks.PickNode));
}

// Refills the list of places where people may be. A lost working drops its routes and its choice.
// With no rows the node edits are used instead. The first row is chosen when no working is set;
// otherwise the row holding the current working is selected, and if none holds it row 0 is
// selected without changing m_people.
void TfrmPuti::FillPeopleGrid()
{
    const std::vector<TPeopleRow> rows = PeopleRows(m_search);
    m_fillingPeople = true;
    std::vector<QStringList> cells;
    for (const TPeopleRow &row : rows)
        cells.push_back(row.Cells);
    FillRows(grdPeople, cells);
    m_fillingPeople = false;
    lbPeople->setText(m_peopleLost ? PeopleLostText()
                                   : QStringLiteral("            Места возможного нахождения горнорабочих в шахте"));
    if (m_peopleLost) {
        // The routes of the deleted working go with it.
        DropRoutes();
        SetPeople(0);
    }
    if (rows.empty()) {
        pnlPeople->hide();
        SetPeople(0);
        return;
    }
    pnlPeople->show();
    pnlNodes->hide();
    int row = 0;
    if (m_people == 0)
        SetPeople(rows.front().Branch);
    else
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[std::size_t(r)].Branch == m_people)
                row = r;
    m_fillingPeople = true;
    grdPeople->setCurrentCell(row, 0);
    m_fillingPeople = false;
}

// Switches the visible page before EnterPage fills it, and then sets the buttons for it.
void TfrmPuti::SetPage(int page)
{
    Pages->setCurrentIndex(page);
    EnterPage(page);
    UpdateButtons();
}

void TfrmPuti::EnterPage(int page)
{
    // Evacuation routes are computed again each time page 1 is entered, from the working chosen at
    // that moment.
    FollowNetwork();
    if (page == pgEvacuation && EvacuationWithPeople()) {
        TEvacuation e = ComputeEvacuation(m_search, m_people);
        m_start = e.Start;
        m_slots = std::move(e.Slots);
        MarkRoutes();
        ShowEvacuationChoice();
    } else if (page == pgRoute) {
        const TRouteList *route = ChosenRoute();
        if (route) {
            // The route is drawn from ChosenRoute, so it reflects whatever FollowNetwork just
            // recomputed.
            ShowRoute(*route);
        } else if (!LostText().isEmpty()) {
            // Nothing shown of a route that is gone: the page says why.
            ShowRoute(TRouteList{});
            lbRoute->setText(LostText());
        }
        // A route that is gone has nothing to print; one built again has.
        btnPrint->setEnabled(route && RouteWindowHooks.PrintRoute);
    }
}

void TfrmPuti::ShowEvacuationChoice()
{
    // The choice is reset to the first route on every refill, matching the row made current below.
    lbEvacFire->setText(EvacuationFireLine(m_t, m_fireBranch));
    lbEvacWorking->setText(EvacuationWorkingLine(m_t, m_people, m_start));
    std::vector<QStringList> rows;
    for (const QString &row : EvacuationChoiceRows(m_slots))
        rows.push_back({row});
    FillRows(grdEvacuation, rows);
    grdEvacuation->resizeColumnsToContents();
    m_selected = 0;
    if (!rows.empty())
        grdEvacuation->setCurrentCell(0, 0);
}

void TfrmPuti::ShowRoute(const TRouteList &route)
{
    // The previous route's rows and clipboard text are cleared first, so an empty route leaves no
    // stale table or text to copy.
    lbRouteFire->setText(RouteFireLine(m_t, m_fireBranch));
    lbRoute->setText(RouteLine(m_search.Task, route));
    lbTime->setText(route.TimeText);
    lbFresh->setText(route.FreshText);
    lbExit->setText(route.ExitText);
    ClipboardText.clear();
    FillRows(grdRoute, {});
    if (route.Steps.empty()) {
        grdRoute->hide();
        btnCopy->hide();
        return;
    }
    FillRows(grdRoute, RouteGridRows(m_search, route));
    grdRoute->show();
    btnCopy->show();
    btnCopy->setEnabled(true);
    ClipboardText = RouteClipboardText(m_t, route);
}

void TfrmPuti::NextClick()
{
    // Follows the network first so the checks below see edits made while the window was open.
    FollowNetwork();
    if (frmPojar && frmPojar->Model().FireLost()) {
        ShowMessageBox(TFireModel::FireLostText(), QString(), mb::Ok | mb::IconError);
        return;
    }
    const int page = Page();
    // Node entry, used by every task other than an evacuation with a chosen working, computes its
    // one route here and goes straight to page 2, skipping page 1.
    if (page == pgNodes && !EvacuationWithPeople()) {
        for (const int which : {0, 1})
            if (m_editLost[which]) {
                ShowMessageBox(NodeLostText(), QString(), mb::Ok | mb::IconError);
                (which == 0 ? edStart : edEnd)->setFocus();
                return;
            }
        // Parsed values are 64-bit so CheckRouteNodes can reject numbers out of range before they
        // are narrowed to int.
        const qint64 start = ParseNodeText(edStart->text());
        const qint64 end = ParseNodeText(edEnd->text());
        m_search.BuildAdjacency();
        const TNodeCheck check = CheckRouteNodes(m_search, start, end);
        if (!check.Message.isEmpty()) {
            ShowMessageBox(check.Message, QString(), mb::Ok | mb::IconError);
            // Focus 1 or 2 names the edit at fault; any other value leaves the focus where it is.
            if (check.Focus == 1)
                edStart->setFocus();
            else if (check.Focus == 2)
                edEnd->setFocus();
            return;
        }
        m_slots = {m_search.ComputeRoute(int(start), int(end))};
        m_selected = 0;
        MarkRoutes();
        SetPage(pgRoute);
        return;
    }
    // An evacuation with a working goes from page 0 to page 1, and from page 1 to page 2.
    if (page < pgRoute)
        SetPage(page + 1);
}

void TfrmPuti::BackClick()
{
    // From the route page, Back goes to page 1 only for an evacuation with a working; otherwise it
    // goes to page 0.
    int page = Page() - 1;
    if (page == pgEvacuation && !EvacuationWithPeople())
        page = pgNodes;
    if (page < pgNodes)
        return;
    if (page == pgEvacuation) {
        SetPage(page);
        return;
    }
    // Page 0 is set directly rather than through SetPage, so EnterPage is not run for it. The
    // people list is refilled here instead, and the node edits are shown when that list is hidden.
    Pages->setCurrentIndex(pgNodes);
    if (m_search.Task == rtEvacuation)
        FillPeopleGrid();
    if (pnlPeople->isHidden())
        pnlNodes->show();
    UpdateButtons();
}

void TfrmPuti::DoneClick()
{
    FollowNetwork();
    if (frmMain) {
        // Routes around a fire without its working cannot be reopened until
        // the working is back.
        frmMain->SetRoutesExist(!FireLost());
        if (const TRouteList *route = ChosenRoute()) {
            ShowFireZones(*frmMain);
            PaintRouteColors(frmMain->Document().BranchColors, frmMain->Options().Colors, *route);
            const TRect zone = frmPojar ? frmPojar->ZoneRect() : TRect{};
            frmMain->FitRect(RouteBounds(m_t, zone, *route));
        }
        frmMain->Redraw();
    }
    // Marks the routes as kept, which ZonesRecoloured reads before reopening them in the caption.
    m_kept = true;
    accept();
}

void TfrmPuti::CopyClick()
{
    QGuiApplication::clipboard()->setText(ClipboardText);
}

void TfrmPuti::ChangeFireClick()
{
    if (frmPojar) {
        // While the fire dialog is open, ResultsGone must not free this window; the flag is read
        // through ChangingFire.
        m_changingFire = true;
        frmPojar->bbtSchem->setText(QStringLiteral("Маршрут"));
        frmPojar->SetActivePage(fpFireBranch);
        frmPojar->exec();
        m_changingFire = false;
        // The new fire is taken only if the model still has zones; otherwise the fire held before
        // stays.
        if (HasFireModel())
            TakeFire();
    }
    // The impassable branches are read again against whatever smoke zone is now held.
    m_search.Impassable = GetBdBranches(m_t, m_search.SmokeZone);
    lbFire->setText(QStringLiteral("%1 (номер %2)").arg(GetBranchName(m_t, m_fireBranch)).arg(m_fireBranch));
    if (m_search.Task == rtEvacuation) {
        FillPeopleGrid();
        if (pnlPeople->isHidden())
            PrepareNodeEntry();
    }
}

void TfrmPuti::BdBranchesClick()
{
    FollowNetwork();
    // The network is followed first so the dialog opens on impassable branches read from it as it
    // stands.
    TfrmBdBranch form(this, m_t, m_search.Impassable);
    form.exec();
}

void TfrmPuti::PickClick(QLineEdit *edit)
{
    if (!RouteWindowHooks.PickNode)
        return;
    const int node = RouteWindowHooks.PickNode(this);
    // -1 means nothing was picked. Setting the text goes through TrackEdit like typing does.
    if (node != -1)
        edit->setText(QString::number(node));
}

void TfrmPuti::done(int result)
{
    // Both panels are hidden so the next showEvent chooses afresh between the people list and the
    // node edits.
    pnlPeople->hide();
    pnlNodes->hide();
    QDialog::done(result);
}

void FreeRouteWindow()
{
    // The destructor clears frmPuti and every mark the window set.
    delete frmPuti;
}

void RunWays(TfrmMain &mainWindow, int task, const QString &suffix)
{
    // Routes kept over a fire whose working was deleted go; the fire is
    // asked for again.
    if (frmPuti && FireLost())
        FreeRouteWindow();
    if (frmPuti) {
        // The same task reopens the kept route table. Cancel there gives up the routes and redraws
        // every zone, while a different task starts over with a new window.
        if (frmPuti->Task() == task) {
            if (!frmPuti->ShowRouteTable())
                GiveUpRoutes(mainWindow, false);
            return;
        }
        FreeRouteWindow();
    }
    if (!EnsureFireModel(mainWindow))
        return;
    // The constructor stores the window in frmPuti, which the following lines use.
    new TfrmPuti(&mainWindow, Net);
    frmPuti->CaptionSuffix = suffix;
    if (frmPuti->RunWizard(task)) {
        // A table of the wizard may have deleted the burning working: the
        // caption then keeps saying so.
        if (!FireLost())
            mainWindow.SetCaptionSuffix(suffix);
        return;
    }
    // The wizard was cancelled or stopped at a data check: the window goes and the fire zones are
    // drawn without a route.
    FreeRouteWindow();
    ShowFireZones(mainWindow);
    mainWindow.Redraw();
}

void spbtnWaysClick(TfrmMain &mainWindow)
{
    // Does nothing without a kept window, and nothing while the kept routes' burning working is
    // deleted.
    if (frmPuti && FireLost())
        return;
    if (frmPuti && !frmPuti->ShowRouteTable())
        GiveUpRoutes(mainWindow, true);
}

void InstallRouteCommands(TfrmMain &mainWindow)
{
    TfrmMain *w = &mainWindow;
    // Binds each action name to its task and the caption suffix that RunWays shows after a
    // finished wizard.
    const auto command = [w](const char *action, int task, const char *suffix) {
        const QString title = QString::fromUtf8(suffix);
        w->SetCommandHandler(QString::fromLatin1(action), [w, task, title] { RunWays(*w, task, title); });
    };
    command("TaskWorkersEvacuate", rtEvacuation, "Маршрут вывода горнорабочих");
    command("mnuRazv", rtReconnaissance, "Маршрут движения ГВГСС при разведке");
    command("mnuLikvAvar", rtLiquidation, "Маршрут движения ГВГСС для ликвидации аварии");
    command("mnuTransp", rtTransport, "Маршрут транспортировки пострадавшего");
    w->SetCommandHandler(QStringLiteral("spbtnWays"), [w] { spbtnWaysClick(*w); });
    RouteWindowHooks.PickNode = [](QWidget *owner) { return PickNode(owner); };
    RouteWindowHooks.PrintRoute = [](TfrmPuti &window) {
        // Follows the network first, so the print shows the route as it now stands, or nothing if
        // it is gone.
        window.FollowNetwork();
        const TRouteList *route = window.ChosenRoute();
        if (!route)
            return;
        TRouteReport data(window.Search(), *route, window.ReportLines());
        PreviewTemplateFile(QStringLiteral("frmPuti"), QDir(ReportsFolder()).filePath(RouteReportTemplate),
                            {&data.frRouteSteps},
                            [&data](const QString &name, Variant &value) { data.GetValue(name, value); });
    };
    // The chosen route stays drawn over the zones coloured again, as the
    // edit that recoloured them leaves it; with the burning working back
    // the kept routes can be reopened again.
    FireWindowHooks.ZonesRecoloured = [w](bool fireBack) {
        if (!frmPuti)
            return;
        // Forces FollowRoutes to compute the routes again even when every mark is still in place,
        // since lengths or passability may have changed.
        frmPuti->NoteNetworkEdited();
        frmPuti->FollowNetwork();
        if (fireBack && frmPuti->Kept()) {
            w->SetRoutesExist(true);
            w->SetCaptionSuffix(frmPuti->CaptionSuffix);
        }
        if (const TRouteList *route = frmPuti->ChosenRoute())
            PaintRouteColors(w->Document().BranchColors, w->Options().Colors, *route);
    };
    QObject::connect(w, &TfrmMain::networkEdited, w, [] {
        // Only a flag is set here; the routes are computed again at the next FollowNetwork.
        if (frmPuti)
            frmPuti->NoteNetworkEdited();
    });
    // A new result of the fire model, or its end, ends the routes over the old one.
    // A window still shown (its own table may be open) is not pulled away.
    FireWindowHooks.ResultsGone = [] {
        if (frmPuti && !frmPuti->ChangingFire() && !frmPuti->isVisible())
            FreeRouteWindow();
    };
    QObject::connect(&mainWindow, &TfrmMain::documentCleared, &mainWindow, [w] {
        // A cleared document leaves no network for the marks and routes, so the window and the
        // routes flag both go.
        FreeRouteWindow();
        w->SetRoutesExist(false);
    });
}
