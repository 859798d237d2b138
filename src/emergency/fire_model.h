#pragma once
// The state and rules of the fire modelling window over the network tables:
// the normal flows and additional depressions taken when the window opens,
// the emergency ones of the last computation, the fire branch, its zones,
// the lists its result pages show and the texts above them. While a model
// lives it owns the tables' BranchAuxDepression and BranchQ: each page puts
// the normal or the emergency set into them, and the normal set goes back
// when the model ends. An additional depression or a flow that the user
// changes in between (in a table, a dialog) is the network's new value: the
// edit notes it (NoteUserEdit), and it is taken into both sets before
// anything is put back, so that neither a page, a recomputation, a save nor
// the end of the model loses it; a branch the user turns ("Развернуть")
// turns both sets' flows with it, and the burning working its fire's own
// depression too. What the program itself writes into the tables (its
// solves) is never taken for the user's. Whatever the model keeps of a
// branch (both sets, the burning working, its place in the zones and in the
// list shown) lives in the tables' held columns, so that it follows the
// branch through create, delete, renumber and a table's "Отмена"; a burning
// working deleted leaves the fire without a branch.
#include "emergency/gas_zone.h"
#include "platform/geometry.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QObject;

// The pages of the window, in their order.
enum TFirePage : int {
    fpFireBranch = 0,    // "Пожарная ветвь"
    fpEmergencyAir = 1,  // "Аварийное воздухораспределение"
    fpZone1 = 2,         // "Зона загазирования 1"
    fpZone2 = 3,         // "Зона загазирования 2"
    fpReversals = 4,     // "Места опрокидывания"
    fpHighTemp = 5,      // "Зона высоких температур" (hidden)
    fpFireSource = 6,    // "Параметры очага пожара" (hidden)
};
constexpr int FirePageCount = 7;
QString FirePageCaption(int page);

// The highest branch number the fire branch field takes.
constexpr int MaxFireBranchNo = MaxItems;

// What typing leaves in the fire branch field: the first character that
// stops the number is dropped, and a number above MaxFireBranchNo loses the
// character before its last one.
QString FilterBranchNumberText(const QString &text);

// The texts of the first page for one branch.
struct TFireBranchInfo
{
    bool Exists = false;
    QString Name, PLAPosition, Length, Area, Angle, Flow, Temperature;
    QString VentTypeText; // "Нисходящее проветривание", "Восходящее проветривание" or empty
    bool ThermalChoice = false; // rgHt enabled (ventilation type ±1)
};

// The result of the input checks.
enum TFireInputCheck {
    fiOk,
    fiNotNumber,  // nothing said, the focus goes to the field
    fiNoBranch,   // " Ветвь … отсутсвует в сети выработок" was shown
    fiIncomplete, // "Недостаточно информации …" was shown
};

// One row of the fire-load comparison table: the minute and the difference
// of the two series in per cent; empty where it cannot be computed.
struct TFireLoadRow
{
    QString Minute;
    QString Difference;
};
// Rows 1..b.Count() comparing the series a (without fire load) and b (with it).
std::vector<TFireLoadRow> FireLoadTableRows(const TFireSeries &a, const TFireSeries &b);

// The bits of the held marks that the route window keeps over the model
// (the model's own take the two lowest): the working chosen for the
// evacuation and every branch of the routes the window holds.
constexpr std::uint8_t EvacuationMark = 0x04;
constexpr std::uint8_t RouteMark = 0x08;

class TFireModel
{
public:
    // Takes the normal set from the tables as they stand (solved). One model
    // at a time holds a set of tables: its copies are the tables' held columns.
    explicit TFireModel(TNetworkTables &t);
    // Puts the normal set back.
    ~TFireModel();
    TFireModel(const TFireModel &) = delete;
    TFireModel &operator=(const TFireModel &) = delete;

    TNetworkTables &Tables() { return m_t; }
    const TNetworkTables &Tables() const { return m_t; }

    // Owner of the solver's messages.
    QObject *Owner = nullptr;
    // The choice of rgHt: "Учитывать" the fire's thermal depression.
    bool UseThermal = true;
    // "Пожарная нагрузка =>": every computation reads the fire-load file from
    // FireLoadFolder into FireLoadRec first.
    bool UseFireLoad = false;
    int FireTime = DefaultFireTime;
    // The report sort order of the settings: 1 by the end nodes.
    int ReportStyle = 0;

    // The two sets live in the tables' held columns, so that they follow
    // each branch through create, destroy and renumber.
    TTable<double> &NormalH, &NormalQ;
    TTable<double> &EmergencyH, &EmergencyQ;
    int VentKind = 0;
    int SeriesCount = 0;
    int UpsetMinute = 0;
    double UpsetDepression = 0;
    // The fire's own largest thermal depression in the emergency set, apart
    // from any fan of its working; 0 when the fire has none.
    double ThermalDepression = 0;
    TRect ZoneRect;
    // The burning working of the last computation under its number now; 0
    // before any, and once it was deleted.
    int FireBranch() const;
    // The zones in walk order (the burning working first), under the
    // numbers their branches have now; a branch deleted has left them.
    TGasZoneList Zone1() const;
    TGasZoneList Zone2() const;
    // The branches of the grid of the page last filled, in its order.
    std::vector<int> Items() const;
    // Whether anything was computed since the model was made.
    bool Computed() const { return m_computed; }
    // A fire was computed, and its burning working has since been deleted:
    // nothing of it may be drawn, listed or routed until it is set again.
    bool FireLost() const { return m_computed && FireBranch() == 0; }
    // What the pages, the scheme, the routes and the report say then.
    static QString FireLostText();
    // The branch the window's field names, under its number now: 0 when it
    // was deleted; nullopt when the field named no branch when last shown.
    std::optional<int> FieldBranch() const;

    void PutNormal();
    void PutEmergency();
    // Exchanges the normal set with what the tables hold; twice restores.
    // A save writes the network's own flows and depressions this way.
    void SwapNormal();
    // The solve that the program makes by itself while the model lives (the
    // pressure labels, the node dialog): shownQ receives the flows of the
    // distribution on show, solved from its depressions apart from every
    // set of flows, which stay as they are, as a view's solve leaves the
    // network's without the model. The result is that of the solve.
    CalcResult QuietSolve(TTable<double> &shownQ);

    // Takes the additional depressions and flows that the user changed
    // (noted in the tables' HeldUserEdits) into both sets, and turns both
    // sets' flows of a branch the user turned, the fire's own depression
    // with its burning working, into the tables too; the notes are cleared.
    // Every reader of the sets takes them first; the window takes them
    // after each edit, so that the tables show them at once.
    void TakeUserChanges();

    // The flows of the network's own distribution, solved apart from the
    // model (a fan fitted on the normal air), become the normal set, and the
    // tables' flows too while they show it; the emergency set stays.
    void TakeNormalFlows(const TTable<double> &q);

    // Shows the normal set and describes branch b, the branch the window's
    // field now names; VentKind follows it.
    TFireBranchInfo ShowFireBranch(int b);
    // Describes branch b under the normal set kept (with the user's changes
    // taken), whatever the tables show; VentKind follows it.
    TFireBranchInfo DescribeFireBranch(int b);
    // Whether the fire branch's page "Зона загазирования 2" is shown.
    bool Zone2Visible() const { return UseThermal && VentKind != 0; }

    TFireInputCheck CheckInput(const QString &text) const;
    // Solves the normal distribution with the depressions as they stand and
    // keeps its flows as the normal set, checks, builds both zones and keeps
    // the emergency set; warns as WarnAfterCompute. False leaves the last
    // result and the emergency set (a normal solve that failed leaves the
    // normal set too, and a failed solve is shown); check then says which
    // input check refused (fiOk: a solve).
    bool Compute(const QString &text, TFireInputCheck *check = nullptr);
    // The zone of fire branch b with the thermal depression of the given
    // ventilation type (0: under the flows as they are); solved receives the
    // result of the emergency solve, after which the tables hold its flows.
    TGasZoneList BuildZone(int b, int mode, CalcResult *solved = nullptr);
    // The warning after a computation, shown through the prompt.
    void WarnAfterCompute();

    // The page's list, with the normal or emergency set put into the tables.
    void FillEmergencyAir();
    void FillZone1();
    void FillZone2();
    // False when no branch reversed (the grid is then hidden).
    bool FillReversals();

    // Texts above the grids and of the reversal label; empty when none.
    QString EmergencyAirLabel() const;
    QString Zone1Message() const;
    QString Zone2Message() const;
    QString ReversalsLabel() const;
    QString UpsetLabel() const;

    static QStringList GridHeader(int row);
    // The eight cells of branch b from the tables as they stand.
    QStringList GridRow(int b) const;
    // The colour of a data row of branch b; none for branches outside the zones.
    std::optional<TColor> RowColor(int b) const;

    // Colours the zones over the standard colours in colors; returns the page
    // that shows the zone coloured (zone 2 when both are shown).
    int ShowZones(TBranchColors &colors, const TSchemeColors &palette, int activePage) const;
    // The bounding rectangle of the zones in scheme units.
    TRect ZoneBounds() const;
    // Zone 1, and the branches only in zone 2 unless zone 1 is shown.
    TGasZoneList SmokeZone(int activePage) const;
    bool InZone1(int b) const;
    bool InZone2(int b) const;

private:
    // Sorts the branches for the page and keeps them as its list.
    void SortItems(std::vector<int> items);
    // Some existing branch runs the other way in the emergency set.
    bool AnyReversal() const;
    void Put(bool emergency);
    int MarkedBranch(std::uint8_t mark, int &hint) const;
    void Mark(std::uint8_t mark, int b);

    TNetworkTables &m_t;
    bool m_computed = false;
    // The places of the branches in the zones and in the list shown.
    TTable<std::int32_t> &m_zone1Place, &m_zone2Place, &m_itemPlace;
    TTable<std::uint8_t> &m_marks;
    // Where the marked branches were last found: the look-up starts there.
    mutable int m_fireHint = 0, m_fieldHint = 0;
    bool m_fieldMarked = false;
    // Between the two exchanges of a save the tables hold the normal set.
    bool m_swapped = false;
    // The set the model last put into the tables.
    bool m_emergencyShown = false;
};
