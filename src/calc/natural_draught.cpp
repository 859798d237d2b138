/*
 * Computes how natural draught changes a mine ventilation network's air distribution, working on
 * private copies of the network tables held in HetStudyTables. Open copies the tables and solves
 * once. Calculate restores the normal flows and runs CheckData, which turns branches with negative
 * flow, collects suspect nodes and branches into THetSet filters and offers corrections. It then
 * solves for the normal flows, derives each branch's draught He from its end altitudes and
 * temperatures, solves again with He added and sorts the flow changes into sets. Those sets, the
 * filter lists and Qn/Qe feed the table rows and THetReport, and Close writes the edited
 * altitudes, end temperatures and surface flags back only after the user agrees.
 */
#include "calc/natural_draught.h"

#include "calc/solver.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The single study storage; THetCalc and THetReport reach it only through the references they are
// given.
HetStudyTables HetStudy;

namespace {

// Line break used inside every message text built below.
const QChar CR = u'\r';
// Shown in a temperature column whose node temperatures were not computed.
const QString NotComputed = QStringLiteral("отсутств");

void Warn(const QString &text)
{
    // The text goes through LookupText before it is shown; the answer is ignored.
    ShowMessageBox(LookupText(text), QString(), mb::Ok | mb::IconWarning);
}

bool Ask(const QString &text)
{
    // True only for the Yes button; closing the box any other way counts as No.
    return ShowMessageBox(LookupText(text), QString(), mb::YesNo | mb::IconQuestion) == idYes;
}

QString Int(int value, int width)
{
    // QString::arg with a positive width pads on the left, so numbers right-align in their column.
    return QStringLiteral("%1").arg(value, width);
}

// Limits in messages carry a point, as typed.
QString Limit(double value, int width)
{
    return FormatWD(value, width, 1, u'.');
}

// Bounds are inclusive. Value keeps the parsed number even when the range check fails; only Valid
// tells a caller whether to use it. For example, "50" as a surface temperature parses but exceeds
// 45, so the range message is returned.
THetNumber CheckNumber(const QString &text, double low, double high, const QString &notNumberLead,
                       const QString &rangeLead)
{
    THetNumber n;
    if (!TryStrToFloat(text, n.Value)) {
        n.Message = notNumberLead + text + QStringLiteral(" набрано с ошибками !") + CR;
        return n;
    }
    if (n.Value < low || n.Value > high) {
        n.Message = QStringLiteral("Число вне допустимого диапазона: ") + CR + rangeLead;
        return n;
    }
    n.Valid = true;
    return n;
}

} // namespace

void THetSet::Clear()
{
    Place.fill(0);
    Count = 0;
}

void THetSet::Add(int n)
{
    // Out-of-range numbers and repeats are ignored, so Count is the number of distinct members.
    if (n < 1 || n > MaxItems || Place[n] != 0)
        return;
    Place[n] = static_cast<std::int16_t>(n);
    ++Count;
}

THetNumber CheckTsurfText(const QString &text)
{
    return CheckNumber(text, HetMinTsurf, HetMaxTsurf, QStringLiteral("Число ==> "),
                       Limit(HetMinTsurf, 5) + QStringLiteral(" ... ") + Limit(HetMaxTsurf, 5) + QStringLiteral(" !"));
}

THetNumber CheckAltitudeText(const QString &text)
{
    return CheckNumber(text, -HetAltitudeLimit, HetAltitudeLimit, QStringLiteral("Число==> "),
                       QStringLiteral("    ") + Limit(-HetAltitudeLimit, 8) + QStringLiteral(" ... ")
                           + Limit(HetAltitudeLimit, 8) + QStringLiteral(" !"));
}

THetNumber CheckEndTempText(const QString &text)
{
    return CheckNumber(text, HetMinTemp, HetMaxTemp, QStringLiteral("Число==> "),
                       QStringLiteral("    ") + Limit(HetMinTemp, 5) + QStringLiteral(" ... ") + Limit(HetMaxTemp, 5)
                           + QStringLiteral(" !"));
}

// Both tables are held by reference; the object must not outlive them.
THetCalc::THetCalc(TNetworkTables &t, HetStudyTables &s) : m_t(t), m_s(s) {}

bool THetCalc::NodeExists(int n) const
{
    return n >= 1 && n <= MaxItems && m_s.NodeNo[n] != 0;
}

bool THetCalc::BranchExists(int b) const
{
    // A branch counts only when both of its end nodes exist as well.
    return b >= 1 && b <= MaxItems && m_s.BranchNo[b] != 0 && NodeExists(m_s.BeginNode[b])
           && NodeExists(m_s.EndNode[b]);
}

int THetCalc::Solve()
{
    // Solves on the study copies, not the network's own tables; the resulting flows land in m_s.Q.
    return CalcAirDistribution(m_t, m_maxBranch, m_maxNode, m_s.BranchNo, m_s.BeginNode, m_s.EndNode, m_s.Surface,
                               m_s.R, m_s.SolveH, m_s.Q);
}

void THetCalc::Ocist()
{
    // Tsurf is left as it is, so Open sets it before calling this.
    for (auto *table : {&m_s.BranchNo, &m_s.BeginNode, &m_s.EndNode, &m_s.NodeNo})
        table->fill(0);
    for (auto *table : {&m_s.R, &m_s.Altitude, &m_s.BaseH, &m_s.SolveH, &m_s.Q, &m_s.Qn, &m_s.Qe, &m_s.EndTemp,
                        &m_s.GivenEndTemp, &m_s.GivenStartTemp, &m_s.StartTemp, &m_s.NodeTemp, &m_s.He})
        table->fill(0);
    m_s.Surface.fill(0);
    m_s.Kind.fill(0);
    for (THetSet *set : {&m_s.SurfaceNodes, &m_s.AltitudeErrors, &m_s.AboveShafts, &m_s.Inclined, &m_s.FalseSources,
                         &m_s.TempErrors, &m_s.Reversed, &m_s.Reduced, &m_s.Increased})
        set->Clear();
    m_s.Zmax = HetNoSurfaceAltitude;
    // The filter lists go empty here; IsNomSurf and IsBranchNak put the "all items" entry back at
    // index 0.
    NodeFilters.clear();
    BranchFilters.clear();
    NodeFilter = BranchFilter = 0;
}

int THetCalc::Open()
{
    m_s.Tsurf = HetDefaultTsurf;
    Ocist();
    m_s.BranchNo = m_t.BranchNo;
    m_s.BeginNode = m_t.BranchStartNode;
    m_s.EndNode = m_t.BranchEndNode;
    m_s.NodeNo = m_t.NodeNo;
    m_s.R = m_t.BranchR;
    m_s.Altitude = m_t.NodeAltitude;
    m_s.Surface = m_t.NodeIsSurface;
    m_s.Kind = m_t.BranchType;
    m_s.BaseH = m_t.BranchAuxDepression;
    m_s.SolveH = m_t.BranchAuxDepression;
    m_s.EndTemp = m_t.BranchEndTemp;
    m_s.GivenEndTemp = m_t.BranchEndTemp;
    m_s.GivenStartTemp = m_t.BranchStartTemp;
    m_s.StartTemp = m_t.BranchStartTemp;
    // A node that the air from the surface never reaches has surface air.
    m_s.NodeTemp.fill(m_s.Tsurf);
    m_s.Results = false;
    m_s.WrittenBack = false;
    ReversalLegend = false;
    // The highest used numbers bound every later loop over nodes and branches, so they must be set
    // before Solve and the checks.
    m_maxBranch = MaxBranchNo(m_t);
    m_maxNode = MaxNodeNo(m_t);
    return Solve();
}

// Makes every branch carry its air from BeginNode to EndNode, so later steps can read Q's sign as
// direction relative to the drawn branch.
void THetCalc::SortAirDebt()
{
    bool swapped = false;
    for (int b = 1; b <= m_maxBranch; ++b) {
        if (!BranchExists(b) || m_s.Q[b] >= 0)
            continue;
        std::swap(m_s.BeginNode[b], m_s.EndNode[b]);
        // The depression keeps acting the way it did: turning the branch
        // round must not turn its fan round.
        m_s.BaseH[b] = -m_s.BaseH[b];
        m_s.SolveH[b] = -m_s.SolveH[b];
        m_s.Q[b] = -m_s.Q[b];
        // The temperatures stay at their nodes: the air's start is the drawn end.
        std::swap(m_s.StartTemp[b], m_s.EndTemp[b]);
        std::swap(m_s.GivenStartTemp[b], m_s.GivenEndTemp[b]);
        swapped = true;
    }
    // Re-solving is needed only when something turned, because the depression signs changed.
    if (swapped)
        Solve();
    // Whatever flows came out become the normal flows that later steps compare against.
    m_s.Qn = m_s.Q;
}

int THetCalc::IsNomSurf()
{
    // Rebuilds the node filter list from scratch, so this must run before IsNoAltit and Calculate
    // append to it.
    NodeFilters.clear();
    NodeFilters.push_back({QStringLiteral("Все"), nullptr});
    m_s.SurfaceNodes.Clear();
    for (int n = 1; n <= m_maxNode; ++n)
        if (NodeExists(n) && m_s.Surface[n] != 0)
            m_s.SurfaceNodes.Add(n);
    if (m_s.SurfaceNodes.Count > 0) {
        NodeFilters.push_back({QStringLiteral("Поверхности"), &m_s.SurfaceNodes});
        // Returns 1 when no surface node exists. CheckData keeps the last non-zero code.
        return 0;
    }
    Warn(QStringLiteral("В схеме не указаны узлы поверхности !"));
    return 1;
}

int THetCalc::IsNoAltit()
{
    m_s.AltitudeErrors.Clear();
    for (int n = 1; n <= m_maxNode; ++n)
        if (NodeExists(n) && std::fabs(m_s.Altitude[n]) > HetAltitudeLimit)
            m_s.AltitudeErrors.Add(n);
    if (m_s.AltitudeErrors.Count == 0)
        return 0;
    NodeFilters.push_back({QStringLiteral("Ошибочных отметок"), &m_s.AltitudeErrors});
    // Returns 2 even after the user agrees to zero the altitudes, so this Calculate stops. A
    // repeat call then finds no errors, since 0 lies within the limit.
    if (Ask(QStringLiteral("Отсутствуют (ошибочны) высотные отметки (узлов ") + QString::number(m_s.AltitudeErrors.Count)
            + QStringLiteral(") !") + CR + QStringLiteral(" - Заменить значением 0 по умолчанию ???")))
        for (int n = 1; n <= m_maxNode; ++n)
            if (m_s.AltitudeErrors.Has(n))
                m_s.Altitude[n] = 0;
    return 2;
}

int THetCalc::IsBranchNak()
{
    // Like IsNomSurf for nodes, this resets the branch filter list and so must precede
    // IsBranchVMP, IsNoTemp and Calculate.
    BranchFilters.clear();
    BranchFilters.push_back({QStringLiteral("Все"), nullptr});
    m_s.Inclined.Clear();
    for (int b = 1; b <= m_maxBranch; ++b)
        if (BranchExists(b) && m_s.Altitude[m_s.BeginNode[b]] != m_s.Altitude[m_s.EndNode[b]])
            m_s.Inclined.Add(b);
    if (m_s.Inclined.Count > 0)
        BranchFilters.push_back({QStringLiteral("Наклонные"), &m_s.Inclined});
    else
        Warn(QStringLiteral("В схеме отсутствуют наклонные выработки !"));
    // A scheme with no inclined workings only gets a warning; it does not block the calculation.
    return 0;
}

int THetCalc::IsBranchVMP()
{
    m_s.FalseSources.Clear();
    for (int b = 1; b <= m_maxBranch; ++b) {
        // A non-zero depression below the limit on a branch that is neither a local fan nor a
        // booster is taken as a false source. For example, 50 on an ordinary branch is collected,
        // but 150 is not.
        const double h = std::fabs(m_s.BaseH[b]);
        if (BranchExists(b) && h > 0 && h < HetFalseSourceLimit && m_s.Kind[b] != HetKindLocalFan
            && m_s.Kind[b] != HetKindBooster)
            m_s.FalseSources.Add(b);
    }
    if (m_s.FalseSources.Count == 0)
        return 0;
    BranchFilters.push_back({QStringLiteral("Ошибочных источников"), &m_s.FalseSources});
    if (Ask(QStringLiteral("Имеются неизвестные (ошибочные)") + CR + QStringLiteral("источники тяги (ветвей ")
            + QString::number(m_s.FalseSources.Count) + QStringLiteral(") !") + CR + QStringLiteral(" - Уничтожить ???")))
        for (int b = 1; b <= m_maxBranch; ++b)
            if (m_s.FalseSources.Has(b))
                m_s.BaseH[b] = 0;
    return 0;
}

int THetCalc::IsNoTemp()
{
    // Bounds are inclusive: exactly −30 and 50 are accepted.
    const auto wrong = [](double t) { return t > HetMaxTemp || t < HetMinTemp; };
    m_s.TempErrors.Clear();
    for (int b = 1; b <= m_maxBranch; ++b)
        if (BranchExists(b) && (wrong(m_s.EndTemp[b]) || wrong(m_s.StartTemp[b])))
            m_s.TempErrors.Add(b);
    if (m_s.TempErrors.Count == 0)
        return 0;
    BranchFilters.push_back({QStringLiteral("Ошибочных температур"), &m_s.TempErrors});
    if (Ask(QStringLiteral("Неизвестна (ошибочна)") + CR + QStringLiteral("температура (ветвей ")
            + QString::number(m_s.TempErrors.Count) + QStringLiteral(") !") + CR
            + QStringLiteral(" - Заменить значением 0 ???")))
        for (int b = 1; b <= m_maxBranch; ++b) {
            if (!m_s.TempErrors.Has(b))
                continue;
            if (wrong(m_s.EndTemp[b]))
                m_s.EndTemp[b] = 0;
            if (wrong(m_s.StartTemp[b]))
                m_s.StartTemp[b] = 0;
        }
    // Like IsNoAltit, this returns 3 whether or not the user agreed, and a repeat run passes
    // because 0 is in range. GivenStartTemp and GivenEndTemp are left untouched.
    return 3;
}

void THetCalc::TsSurf()
{
    // The surface temperature is the one the user gave in this window, 19.0
    // until then: the tables hold no surface air temperature.
    if (!(m_s.Tsurf >= HetMinTsurf && m_s.Tsurf <= HetMaxTsurf))
        m_s.Tsurf = HetDefaultTsurf;
    SurfMasT();
    NodeFilter = 0;
    BranchFilter = 0;
}

void THetCalc::SurfMasT()
{
    // Scans the whole table rather than m_maxNode; only members of SurfaceNodes are changed.
    for (int n = 1; n <= MaxItems; ++n)
        if (m_s.SurfaceNodes.Has(n))
            m_s.NodeTemp[n] = m_s.Tsurf;
}

// The steps depend on their order. SortAirDebt must turn branches before the checks read BeginNode
// and EndNode, and the two list-resetting checks must come first. Codes are overwritten in turn,
// so a temperature error (3) outranks an altitude error (2), which outranks a missing surface (1).
int THetCalc::CheckData()
{
    int r = 0;
    SortAirDebt();
    if (const int code = IsNomSurf())
        r = code;
    if (const int code = IsNoAltit())
        r = code;
    IsBranchNak();
    IsBranchVMP();
    if (const int code = IsNoTemp())
        r = code;
    TsSurf();
    return r;
}

double THetCalc::SurfaceZmax() const
{
    // With no surface node the result is HetNoSurfaceAltitude. The flag lets the first surface
    // node set the value even if it lies below that figure.
    double zmax = HetNoSurfaceAltitude;
    bool any = false;
    for (int n = 1; n <= m_maxNode; ++n)
        if (m_s.SurfaceNodes.Has(n) && (!any || m_s.Altitude[n] > zmax)) {
            zmax = m_s.Altitude[n];
            any = true;
        }
    return zmax;
}

int THetCalc::NomaxAlt()
{
    m_s.AboveShafts.Clear();
    for (int n = 1; n <= m_maxNode; ++n)
        if (NodeExists(n) && m_s.Altitude[n] > m_s.Zmax)
            m_s.AboveShafts.Add(n);
    return m_s.AboveShafts.Count;
}

// Needs Q from the normal solution and SurfaceNodes from IsNomSurf. Nodes the walk never reaches
// keep whatever NodeTemp already held.
void THetCalc::ArrZonaT()
{
    TAdjacency adjacency;
    int nodesWithBranches = 0;
    BuildAdjacency(m_s.BranchNo, m_s.BeginNode, m_s.EndNode, m_maxNode, m_maxBranch, adjacency, nodesWithBranches);

    // Level by level from the surface along the air: each node reached keeps
    // the branches that bring air into it.
    std::vector<std::uint8_t> reached(static_cast<std::size_t>(m_maxNode) + 2, 0);
    std::vector<std::vector<int>> inflows(static_cast<std::size_t>(m_maxNode) + 2);
    std::vector<std::vector<int>> levels(1);
    for (int n = 1; n <= m_maxNode; ++n)
        if (m_s.SurfaceNodes.Has(n)) {
            levels[0].push_back(n);
            reached[n] = 1;
        }
    while (!levels.back().empty()) {
        std::vector<int> next;
        for (const int node : levels.back())
            for (const AdjacencyItem *item = adjacency[node].Head; item; item = item->Next) {
                const int b = item->Branch;
                // A positive Side means the node is the branch's end. With a forward flow, air
                // then arrives here; when the side and the direction disagree, air leaves toward
                // the other node.
                const bool atEnd = item->Side > 0;
                const bool forward = m_s.Q[b] >= 0;
                const int other = atEnd ? m_s.BeginNode[b] : m_s.EndNode[b];
                // Inflows are collected for every visited node, surface nodes included, but only
                // non-surface nodes use them below.
                if (atEnd == forward) {
                    inflows[node].push_back(b);
                } else if (other >= 1 && other <= m_maxNode && !reached[other]) {
                    reached[other] = 1;
                    next.push_back(other);
                }
            }
        levels.push_back(std::move(next));
    }
    FreeAdjacency(m_maxNode, adjacency);

    // The air of a node is the mix of the air arriving at the ends of its inflows.
    for (std::size_t level = levels.size(); level-- > 1;)
        for (const int node : levels[level]) {
            if (m_s.Surface[node] != 0)
                continue;
            double flow = 0, heat = 0;
            for (const int b : inflows[node]) {
                const double q = std::fabs(m_s.Q[b]);
                flow += q;
                heat += q * m_s.EndTemp[b];
            }
            // For example, inflows of 3 m³/s at 20° and 1 m³/s at 10° give (60 + 10) / 4 = 17.5°.
            // A node with no inflowing air gets Tsurf.
            m_s.NodeTemp[node] = flow != 0 ? heat / flow : m_s.Tsurf;
        }
}

double THetCalc::CulcHe(int b) const
{
    const int s = m_s.BeginNode[b];
    const int e = m_s.EndNode[b];
    // With node temperatures on, the start temperature is the computed one at the entry node;
    // otherwise it is the branch's own checked start temperature.
    const double t1 = NodeTemperatures ? m_s.NodeTemp[s] : m_s.StartTemp[b];
    const double t2 = m_s.EndTemp[b];
    // Surface nodes count at the level of the highest shaft mouth.
    const double z1 = m_s.Surface[s] != 0 ? m_s.Zmax : m_s.Altitude[s];
    const double z2 = m_s.Surface[e] != 0 ? m_s.Zmax : m_s.Altitude[e];
    if (z2 == z1)
        return 0;
    // The result is positive when the end lies higher and the summed absolute temperatures exceed
    // 586. For example, z2 − z1 = 100 and t1 = t2 = 30 give 100 · 1.2 · (1 − 586/606) ≈ 3.96.
    return (z2 - z1) * 1.2 * (1 - 586 / ((t1 + 273) + (t2 + 273)));
}

void THetCalc::AllInform()
{
    // Missing branches keep He = 0, so adding He to every table slot later changes only existing
    // branches.
    m_s.He.fill(0);
    for (int b = 1; b <= m_maxBranch; ++b)
        if (BranchExists(b))
            m_s.He[b] = CulcHe(b);
}

void THetCalc::minmaxQ()
{
    m_s.Reversed.Clear();
    m_s.Reduced.Clear();
    m_s.Increased.Clear();
    for (int b = 1; b <= m_maxBranch; ++b) {
        if (!BranchExists(b))
            continue;
        const double qn = m_s.Qn[b];
        const double qe = m_s.Qe[b];
        // Opposite signs mark a reversal, and such a branch is not also counted as reduced or
        // increased.
        if (qn * qe < 0) {
            m_s.Reversed.Add(b);
            continue;
        }
        // A branch without a normal flow has no change in per cent.
        if (qn == 0)
            continue;
        // The change is in per cent of the normal flow. For example, qn = 20 and qe = 17 give 15,
        // so the branch is reduced. qe = 18 gives exactly 10, which counts as no change.
        const double d = (qn - qe) * 100 / qn;
        if (d > HetChangeLimit)
            m_s.Reduced.Add(b);
        else if (d < -HetChangeLimit)
            m_s.Increased.Add(b);
    }
}

bool THetCalc::Calculate()
{
    // The previous run left He in SolveH and the natural-draught flows in Q. Both are restored, so
    // SortAirDebt sees the normal directions.
    m_s.SolveH = m_s.BaseH;
    m_s.Q = m_s.Qn;
    if (CheckData() != 0) {
        Warn(QStringLiteral("ИСХОДНЫЕ ДАННЫЕ НЕ ПОДГОТОВЛЕНЫ") + CR + QStringLiteral("     ДЛЯ ПРОВЕДЕНИЯ РАСЧЁТОВ !"));
        return false;
    }
    // Zmax must be set before NomaxAlt compares against it and before CulcHe uses it for surface
    // nodes.
    m_s.Zmax = SurfaceZmax();
    if (const int count = NomaxAlt()) {
        Warn(QStringLiteral("Имеются узлы с высотными отметками,") + CR
             + QStringLiteral("ПРЕВЫШАЮЩИМИ уровень всех стволов !") + CR + QStringLiteral("(таких узлов ")
             + QString::number(count) + u')');
        NodeFilters.push_back({QStringLiteral("Выше стволов"), &m_s.AboveShafts});
        return false;
    }
    // The checks may have erased false sources: the normal flows are those of the data as corrected.
    m_s.SolveH = m_s.BaseH;
    if (Solve() != crSolved) {
        Warn(QStringLiteral("Неверно указан статус узлов !!!") + CR + QStringLiteral("Сбой при расчёте воздухораспределения")
             + CR + QStringLiteral("  Задание отменяется!..."));
        return false;
    }
    // Normal flows come from the corrected data; ArrZonaT and minmaxQ depend on them.
    m_s.Qn = m_s.Q;
    if (NodeTemperatures)
        ArrZonaT();
    AllInform();
    for (int i = 0; i < TableSize; ++i)
        m_s.SolveH[i] = m_s.BaseH[i] + m_s.He[i];
    // The second solve starts from zeroed flows rather than from the normal ones.
    m_s.Q.fill(0);
    if (const int code = Solve(); code != crSolved) {
        if (code == crNoDraughtSource)
            Warn(QStringLiteral("Отсутствуют источники тяги !") + CR + QStringLiteral("Расчёт воздухораспределения") + CR
                 + QStringLiteral("     НЕ ПРОИЗВОДИТСЯ !..."));
        else
            Warn(QStringLiteral("Сбой при попытке расчёта воздухораспределения") + CR
                 + QStringLiteral("       с учётом естественной тяги !") + CR + QStringLiteral("Задание отменяется!..."));
        return false;
    }
    m_s.Qe = m_s.Q;
    minmaxQ();
    // Each successful run sets the legend flag afresh, so it follows the latest reversal set.
    ReversalLegend = m_s.Reversed.Count > 0;
    if (ReversalLegend) {
        Warn(QStringLiteral("Имело место опрокидывание струи !!!") + CR + QStringLiteral("    (ветвей ")
             + QString::number(m_s.Reversed.Count) + u')');
        BranchFilters.push_back({QStringLiteral("Опрокидывания струи"), &m_s.Reversed});
    }
    if (m_s.Reduced.Count > 0)
        BranchFilters.push_back({QStringLiteral("Сокращения расхода (не менее 10%)"), &m_s.Reduced});
    if (m_s.Increased.Count > 0)
        BranchFilters.push_back({QStringLiteral("Повышения расхода (не менее 10%)"), &m_s.Increased});
    m_s.Results = true;
    return true;
}

void THetCalc::SetTsurf(double value)
{
    // Only surface node temperatures and He change here. Non-surface node temperatures and Qe stay
    // as the last Calculate left them until it runs again.
    m_s.Tsurf = value;
    SurfMasT();
    AllInform();
}

bool THetCalc::Turned(int b) const
{
    // SortAirDebt is the only code that swaps ends, so a differing start node means the branch was
    // turned.
    return m_s.BeginNode[b] != m_t.BranchStartNode[b];
}

bool THetCalc::HetDataEdited() const
{
    // The same index serves as a node number for altitude and surface and as a branch number for
    // the temperature. A turned branch's end temperature is compared with the network's start
    // temperature.
    for (int i = 1; i <= MaxItems; ++i)
        if (m_s.EndTemp[i] != (Turned(i) ? m_t.BranchStartTemp[i] : m_t.BranchEndTemp[i])
            || m_s.Altitude[i] != m_t.NodeAltitude[i] || m_s.Surface[i] != m_t.NodeIsSurface[i])
            return true;
    return false;
}

void THetCalc::Close()
{
    // With nothing edited, there is no question and WrittenBack keeps its value.
    if (!HetDataEdited())
        return;
    if (Ask(QStringLiteral("Сохранить результаты редактирования?"))) {
        // The end of a turned branch's air is its drawn start.
        for (int b = 1; b <= MaxItems; ++b)
            (Turned(b) ? m_t.BranchStartTemp[b] : m_t.BranchEndTemp[b]) = m_s.EndTemp[b];
        m_t.NodeAltitude = m_s.Altitude;
        m_t.NodeIsSurface = m_s.Surface;
        m_s.WrittenBack = true;
    } else {
        m_s.WrittenBack = false;
    }
}

namespace {

// The items of the chosen filter in ascending number; "Все" lists every existing one.
template <typename Exists>
std::vector<int> FilteredRows(const std::vector<THetFilter> &filters, int chosen, int last, Exists exists)
{
    // An index outside the list falls back to showing every existing item.
    const THetSet *set = chosen >= 0 && chosen < static_cast<int>(filters.size()) ? filters[chosen].Set : nullptr;
    std::vector<int> rows;
    for (int i = 1; i <= last; ++i)
        if (set ? set->Has(i) : exists(i))
            rows.push_back(i);
    return rows;
}

} // namespace

std::vector<int> THetCalc::NodeRows() const
{
    return FilteredRows(NodeFilters, NodeFilter, m_maxNode, [this](int n) { return NodeExists(n); });
}

std::vector<int> THetCalc::BranchRows() const
{
    return FilteredRows(BranchFilters, BranchFilter, m_maxBranch, [this](int b) { return BranchExists(b); });
}

QStringList THetCalc::NodeRow(int n) const
{
    // The columns follow THetNodeColumn: number, altitude, status, temperature.
    return {Int(n, 3), FormatWD(m_s.Altitude[n], 8, 1),
            m_s.Surface[n] != 0 ? QStringLiteral("  Поверхность") : QString(),
            NodeTemperatures ? FormatWD(m_s.NodeTemp[n], 5, 1) : NotComputed};
}

QStringList THetCalc::BranchRow(int b) const
{
    // The columns follow THetBranchColumn; GetValue in THetReport indexes them by that order. Qe
    // stays blank until a calculation has succeeded.
    return {Int(b, 4),
            Int(m_s.BeginNode[b], 4),
            Int(m_s.EndNode[b], 4),
            FormatWD(m_s.EndTemp[b], 5, 1),
            FormatWD(m_s.Qn[b], 8, 1),
            m_s.Results ? FormatWD(m_s.Qe[b], 8, 1) : QString(),
            FormatWD(m_s.GivenStartTemp[b], 5, 1),
            m_s.Results && NodeTemperatures ? FormatWD(m_s.NodeTemp[m_s.BeginNode[b]], 5, 1) : NotComputed};
}

const std::vector<QStringList> &THetCalc::NodeHeaders()
{
    static const std::vector<QStringList> headers{
        {QStringLiteral("Ном"), QStringLiteral("узла"), QStringLiteral("   N")},
        {QStringLiteral(" Высотная"), QStringLiteral(" отметка"), QStringLiteral("   узла, м")},
        {QStringLiteral("    Статус"), QStringLiteral("      узла"), QStringLiteral("(Поверхность?)")},
        {QStringLiteral("Расчётная"), QStringLiteral(" температ."), QStringLiteral(" в узле")}};
    return headers;
}

const std::vector<QStringList> &THetCalc::BranchHeaders()
{
    static const std::vector<QStringList> headers{
        {QStringLiteral("     Топо"), QStringLiteral(" Номер"), QStringLiteral(" ветви")},
        {QStringLiteral("логия"), QStringLiteral("        Уз"), QStringLiteral("  нач")},
        {QString(), QStringLiteral("лы"), QStringLiteral("  кон")},
        {QStringLiteral("Температура"), QStringLiteral("     в конце"), QStringLiteral("  выработки")},
        {QStringLiteral("     Расход"), QStringLiteral(" Без учёта"), QStringLiteral(" ест. тяги")},
        {QStringLiteral("Q, м3/с"), QStringLiteral(" С учётом"), QStringLiteral(" ест. тяги")},
        {QStringLiteral("         Темпе"), QStringLiteral("   в начале"), QStringLiteral("фактическ.")},
        {QStringLiteral("ратура"), QStringLiteral("выработки"), QStringLiteral(" расчётная")}};
    return headers;
}

THetReport::THetReport(const THetCalc &calc, const QString &mineTitle)
    : m_calc(calc), m_mineTitle(mineTitle), m_rows(calc.BranchRows())
{
    frHet.Name = QStringLiteral("frHet");
    frHet.OnFirst = [this](TfrComponent *) { Record = 1; };
    frHet.OnNext = [this](TfrComponent *) { ++Record; };
    // With no rows, OnFirst sets Record to 1, which already exceeds 0, so the report reads no
    // record.
    frHet.OnCheckEOF = [this](TfrComponent *, bool &eof) { eof = Record > RecordCount(); };
}

const QStringList &THetReport::VariableNames()
{
    static const QStringList names{QStringLiteral("НазвШ"),  QStringLiteral("Номер"),  QStringLiteral("Начало"),
                                   QStringLiteral("Конец"),  QStringLiteral("ТемКон"), QStringLiteral("Расход"),
                                   QStringLiteral("РасходТ"), QStringLiteral("ТемНач"), QStringLiteral("ТемРас"),
                                   QStringLiteral("Примеч")};
    return names;
}

bool THetReport::GetValue(const QString &name, Variant &value) const
{
    // Names outside VariableNames yield −1 and are refused.
    const int index = static_cast<int>(VariableNames().indexOf(name));
    if (index < 0)
        return false;
    if (index == 0) {
        value = m_mineTitle;
        return true;
    }
    // A record outside the captured rows gives an empty value instead of a failure.
    const int b = Record >= 1 && Record <= RecordCount() ? m_rows[Record - 1] : 0;
    if (b == 0) {
        value = QString();
        return true;
    }
    if (index == 9)
        value = m_calc.Tables().Reversed.Has(b) ? QStringLiteral("Опрокидывание струи") : QString();
    else
        value = m_calc.BranchRow(b)[index - 1];
    return true;
}

QString HetReportFile(const QString &reportsLocation)
{
    QString folder = reportsLocation;
    // An empty location gives just the template's file name. A trailing slash is added only when
    // missing.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + HetReportTemplate;
}
