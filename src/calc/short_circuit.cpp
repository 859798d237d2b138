/*
 * Runs the short-circuiting study on the snapshot taken at construction. SelectShortCircuitPaths
 * picks the doors and regulators. ShortCircuitAll solves one opening per path across worker
 * threads, then merges each branch's least flow and the path that caused it. FillResults builds
 * the group tabs and then the whole-network tab from those merged tables. Every tab row is a
 * string list whose column positions ReportValue reads by index for printing, so a column added in
 * a fill routine must be matched there; TShortCircuitReport walks one tab's rows as report
 * records.
 */
#include "calc/short_circuit.h"

#include "model/branch_values.h"
#include "platform/numbers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

const QString GradeNotStudied = QStringLiteral("Не иссл.");
const QString GradeReversed = QStringLiteral("Опрокид.");

namespace {

const QString GradeHigh = QStringLiteral("Высокая");
const QString GradeMedium = QStringLiteral("Средняя");
const QString GradeLow = QStringLiteral("Низкая");

// Doors and regulators below this resistance are no paths: they are already open.
constexpr double MinPathResistance = 0.01;
// "Сопротивление закорачивания" values outside (0, 999) mean "not given".
constexpr double NoGivenShortCircuitR = 999;
// The airway's own resistance per metre for its area (kmurg).
constexpr double AirwayResistanceFactor = 0.00965;

// Order matches the tabs from sctLongwalls on and the texts of EmptyGroupMessage: group g fills
// tab sctLongwalls + g.
constexpr std::uint8_t GroupKinds[4] = {sckLongwall, sckFanSuction, sckFreshening, sckConnection};

QString Fixed(double x, int width, int decimals) { return FormatWD(x, width, decimals); }

// A branch place is in use when the snapshot gives it a positive number; empty places hold 0.
bool Exists(const TTraversalWorkArrays &c, int b) { return c.BranchNo[b] > 0; }

// Change of a normal value in per cent, blank when the normal value is 0
// (no change can be stated against nothing).
QString Percent(double normal, double changed)
{
    if (normal == 0)
        return QString();
    // Positive means the value fell: normal 10, changed 4 gives 60.0.
    return Fixed((normal - changed) / normal * 100, 6, 1);
}

// What one worker learns from its share of the paths, merged in path order
// so that the result equals that of opening the paths one after another.
struct TChunkResult
{
    TTable<double> QMin{};
    TTable<std::int16_t> MinCause{};
    TTable<QString> PathHits{};
};

} // namespace

// Length and area are copied beside the walk snapshot because ShortCircuitResistance and
// CheckPathGeometry read them from the copy, not from the tables.
void TakeShortCircuitSnapshot(TTraversalWorkArrays &w, const TNetworkTables &t)
{
    w.TakeSnapshot(t);
    w.BranchLength = t.BranchLength;
    w.BranchArea = t.BranchArea;
}

QString GradeFlowChange(TShortCircuitKind kind, double d)
{
    // Fan suctions are graded more strictly: a fall of 25 % is "Средняя" for a fan suction but
    // would be "Высокая" below 20 % only for the other kinds, e.g. a longwall falling 15 % is
    // high, 25 % medium, 60 % low.
    const double high = kind == sckFanSuction ? 10 : 20;
    const double low = kind == sckFanSuction ? 30 : 50;
    if (d < high)
        return GradeHigh;
    return d < low ? GradeMedium : GradeLow;
}

QString GradeConnection(double hz)
{
    // hz is the depression after opening, measured along the normal air: 20 or more is high, 5 up
    // to 20 medium, below 5 (including a turned connection, whose value is negative) low.
    if (hz >= 20)
        return GradeHigh;
    return hz >= 5 ? GradeMedium : GradeLow;
}

TShortCircuitStudy::TShortCircuitStudy(const TNetworkTables &t)
    : Tables(t), Copy(std::make_unique<TTraversalWorkArrays>())
{
    TakeShortCircuitSnapshot(*Copy, t);
    // Branches outside the four graded groups keep this grade, which the network tab shows for
    // them.
    StabilityGrade.fill(GradeNotStudied);
}

void TShortCircuitStudy::SelectShortCircuitPaths()
{
    // Reset so a repeated call does not add to the previous choice; paths are pushed in ascending
    // branch order, which FillNetworkTable's binary search relies on.
    Selection = {};
    for (int b = 1; b < TableSize; ++b) {
        if (!Exists(*Copy, b))
            continue;
        const int kind = Tables.BranchType[b];
        if (kind != sckDoor && kind != sckRegulator)
            continue;
        if (Copy->BranchR[b] < MinPathResistance)
            ++Selection.Excluded;
        else
            Selection.Paths.push_back(b);
    }
    FillPathTable();
}

QString TShortCircuitStudy::StartMessage(bool &information, bool &opens) const
{
    const int a = static_cast<int>(Selection.Paths.size());
    const int c = Selection.Excluded;
    const QString kinds = QStringLiteral("с признаком путей закорачивания\r(внутренняя утечка дверь,регулятор)!");
    const auto count = [&](int n) { return QStringLiteral("В схеме : %1 ветвей\r").arg(n) + kinds; };
    information = true;
    // The window opens only when at least one path survives; the box is informational in every
    // case but the one with no doors or regulators at all.
    opens = a > 0;
    if (a > 0 && c == 0)
        return count(a);
    // Here the count shown is all doors and regulators, a + c, followed by how many of them were
    // dropped.
    if (a > 0)
        return count(a + c) + QStringLiteral("\r\r%1 - из них имеют величину сопротивления\r").arg(c)
               + QStringLiteral("НЕ СОГЛАСУЮЩУЮСЯ с признаком Пути закорачивания\r\r")
               + QStringLiteral("Поэтому эти ветви \rкак пути закорачивания - НЕ РАССМАТРИВАЮТСЯ...");
    if (c > 0)
        return count(c) + QStringLiteral("\r\rВсе они имеют величину сопротивления,\r")
               + QStringLiteral("НЕ СОГЛАСУЮЩУЮСЯ с признаком Пути закорачивания\r\r")
               + QStringLiteral("Поэтому все ветви как пути закорачивания\rНЕ РАССМАТРИВАЮТСЯ и задание СНИМАЕТСЯ...");
    information = false;
    return QStringLiteral("В схеме отсутствуют ветви \r") + kinds + QStringLiteral("\r\rПоэтому задание СНИМАЕТСЯ...");
}

double TShortCircuitStudy::ShortCircuitResistance(int b) const
{
    const double given = Tables.BranchShortCircuitR[b];
    // A given value strictly between 0 and 999 wins; 0, negatives and 999 or more fall through to
    // the estimate.
    if (given > 0 && given < NoGivenShortCircuitR)
        return given;
    const double L = Copy->BranchLength[b];
    const double S = Copy->BranchArea[b];
    const double R = Copy->BranchR[b];
    // Without geometry the open path is taken as a hundredth of its closed resistance.
    if (L <= 0 || S <= 0)
        return R / 100;
    const double own = AirwayResistanceFactor * L * std::sqrt(S) / (S * S * S);
    // The airway's own part is kept whole and only the excess is divided by 100: L = 100, S = 4
    // gives own = 0.00965·100·2/64 ≈ 0.03016, so R = 1 becomes 0.03016 + 0.96984/100 ≈ 0.03985; an
    // R below own is just divided by 100.
    return R < own ? R / 100 : own + (R - own) / 100;
}

int TShortCircuitStudy::CheckPathGeometry() const
{
    // Counts paths with a zero length or zero area in the snapshot, the same paths for which
    // ShortCircuitResistance may fall back to R/100.
    return static_cast<int>(std::ranges::count_if(
        Selection.Paths, [this](int b) { return Copy->BranchLength[b] == 0 || Copy->BranchArea[b] == 0; }));
}

QString TShortCircuitStudy::GeometryQuestion(int n)
{
    return QStringLiteral("Для %1 ветвей путей закорачивания\rНЕ УКАЗАНЫ геометрические параметры!\r\rПродолжить работу?")
        .arg(n);
}

QString TShortCircuitStudy::FailureMessage(int path)
{
    return QStringLiteral("Сбой при расчете воздухораспределения\rв ходе закорачивания ветви %1 !\r\rЗадание Снимается... ")
        .arg(path);
}

void TShortCircuitStudy::FillPathTable()
{
    // Only the four pre-run columns (number, name, resistance, flow) are filled here;
    // ShortCircuitAll appends the rest.
    auto &rows = Rows[sctDoors];
    rows.clear();
    for (int b : Selection.Paths)
        rows.push_back({QStringLiteral(" %1").arg(b), GetBranchName(Tables, b), Fixed(Copy->BranchR[b], 10, 5),
                        Fixed(Copy->BranchQ[b], 6, 1)});
}

int TShortCircuitStudy::ShortCircuitAll(const std::function<void(int)> &Progress)
{
    const auto &paths = Selection.Paths;
    const int a = static_cast<int>(paths.size());
    // Every run measures against the normal distribution, which the work copy keeps.
    QNormal = Copy->BranchQ;
    for (int b : paths)
        RShort[b] = ShortCircuitResistance(b);

    // hardware_concurrency may report 0, which the clamp turns into 1; no more threads than paths
    // are started, e.g. 8 cores and 3 paths give 3 threads.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(a, 1));
    // One slot per worker, each written once by its own worker and read only after all are joined.
    std::vector<std::unique_ptr<TChunkResult>> chunks(static_cast<std::size_t>(threads));
    // Indexed by path position; each index is written by the single worker owning it, so no lock
    // is needed.
    std::vector<double> newFlow(static_cast<std::size_t>(a), 0.0);
    std::atomic<int> done{0};
    // Holds the lowest failing path index seen, INT_MAX while none failed.
    std::atomic<int> firstFailure{INT_MAX};
    const int maxBranch = MaxBranchNo(Tables);
    const int maxNode = MaxNodeNo(Tables);

    // The solver rebuilds the node lists of the tables it is given, so each
    // worker has its own, copied from one taken here before any worker starts:
    // while the workers run, Progress may process a redraw that solves Tables
    // again.
    const auto tablesAtStart = std::make_unique<const TNetworkTables>(Tables);

    const auto work = [&](int chunk, int from, int to) {
        auto result = std::make_unique<TChunkResult>();
        auto tables = std::make_unique<TNetworkTables>(*tablesAtStart);
        // Each worker has its own resistances so that opening one path never shows in another
        // worker's solve.
        auto r = std::make_unique<TTable<double>>(Copy->BranchR);
        auto q = std::make_unique<TTable<double>>();
        // A worker stops before any index at or past a recorded failure; indices below it keep
        // running, so a lower failing path still gets found and reported.
        for (int i = from; i < to && i < firstFailure.load(); ++i) {
            const int b = paths[static_cast<std::size_t>(i)];
            const double kept = (*r)[b];
            (*r)[b] = RShort[b];
            const CalcResult code = Solve(*tables, maxBranch, maxNode, Copy->BranchNo, Copy->BranchStartNode,
                                          Copy->BranchEndNode, Copy->NodeIsSurface, *r, Copy->BranchAuxDepression, *q,
                                          nullptr);
            (*r)[b] = kept;
            if (code != crSolved) {
                int expected = firstFailure.load();
                // Lowers firstFailure only when i is smaller; a retry reloads expected, so two
                // failing workers leave the smaller index.
                while (i < expected && !firstFailure.compare_exchange_weak(expected, i)) {}
                break;
            }
            newFlow[static_cast<std::size_t>(i)] = (*q)[b];
            // Judge the opening of path b.
            for (int c = 1; c <= maxBranch; ++c) {
                if (!Exists(*Copy, c))
                    continue;
                const double qn = QNormal[c];
                const double qz = (*q)[c];
                bool hit = false;
                switch (tables->BranchType[c]) {
                case sckLongwall:
                case sckFreshening:
                    // Hit when the flow turned or fell by more than half: qn = 10, qz = 4 is a 60
                    // % fall and a hit.
                    hit = qn * qz < 0 || (qn != 0 && (qn - qz) / qn * 100 > 50);
                    break;
                case sckFanSuction:
                    hit = qn * qz < 0 || (qn != 0 && (qn - qz) / qn * 100 > 30);
                    break;
                case sckConnection:
                    // A connection is hit when it turned or its depression q²R drops below 5, the
                    // same bound under which GradeConnection calls it low.
                    hit = qn * qz < 0 || qz * qz * Copy->BranchR[c] < 5;
                    break;
                default:
                    break;
                }
                if (hit)
                    result->PathHits[c] += QStringLiteral("%1; ").arg(b, 3);
                // The first opening always seeds the minimum; after that the opening leaving less
                // air along qn wins, and with >= a later path wins a tie, as in the merge below.
                if (result->MinCause[c] == 0 || AlongAir(result->QMin[c], qn) >= AlongAir(qz, qn)) {
                    result->QMin[c] = qz;
                    result->MinCause[c] = static_cast<std::int16_t>(b);
                }
            }
            ++done;
        }
        chunks[static_cast<std::size_t>(chunk)] = std::move(result);
    };

    std::vector<std::thread> workers;
    // Ceiling division: 10 paths on 4 threads give share 3 and ranges [0,3), [3,6), [6,9), [9,10);
    // a worker whose range starts at or past a still stores an empty result.
    const int share = (a + threads - 1) / threads;
    for (int k = 0; k < threads; ++k)
        workers.emplace_back(work, k, k * share, std::min(a, (k + 1) * share));
    if (Progress) {
        int shown = -1;
        // Polls every 20 ms on the calling thread and stops early on a failure; Progress is called
        // only when the count moved.
        while (done.load() < a && firstFailure.load() == INT_MAX) {
            if (done.load() != shown)
                Progress(shown = done.load());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    for (auto &w : workers)
        w.join();
    if (firstFailure.load() != INT_MAX)
        return paths[static_cast<std::size_t>(firstFailure.load())];
    if (Progress)
        Progress(a);

    // The normal flow is the starting minimum with the branch's own number as cause, so a branch
    // that no opening lowered along its air keeps it.
    QMin = QNormal;
    for (int c = 1; c < TableSize; ++c) {
        MinCause[c] = Copy->BranchNo[c];
        PathHits[c].clear();
    }
    for (const auto &chunk : chunks)
        for (int c = 1; c <= maxBranch; ++c) {
            // Chunks are taken in path order and skipped where they saw no opening, so ties
            // resolve the same way as within a worker and the result equals a one-thread run.
            if (chunk->MinCause[c] != 0
                && AlongAir(QMin[c], QNormal[c]) >= AlongAir(chunk->QMin[c], QNormal[c])) {
                QMin[c] = chunk->QMin[c];
                MinCause[c] = chunk->MinCause[c];
            }
            PathHits[c] += chunk->PathHits[c];
        }
    auto &rows = Rows[sctDoors];
    for (int i = 0; i < a; ++i) {
        const int b = paths[static_cast<std::size_t>(i)];
        const double qz = newFlow[static_cast<std::size_t>(i)];
        QOpened[b] = qz;
        const double qn = QNormal[b];
        QStringList &row = rows[static_cast<std::size_t>(i)];
        // Cut back to the four pre-run columns so a repeated run replaces, not appends, the three
        // run columns.
        row = row.mid(0, 4);
        row << Fixed(RShort[b], 10, 5) << Fixed(qz, 6, 1)
            << (qn == 0 ? QString() : Fixed((qz - qn) / qn * 100, 6, 1));
    }
    return 0;
}

void TShortCircuitStudy::FillResults()
{
    for (int g = 0; g < 4; ++g) {
        Groups[g].clear();
        for (int c = 1; c < TableSize; ++c)
            if (Exists(*Copy, c) && Tables.BranchType[c] == GroupKinds[g])
                Groups[g].push_back(c);
        FillGroupTable(g);
    }
    // Must follow the group tables, which set the StabilityGrade values the network tab shows.
    FillNetworkTable();
}

QString TShortCircuitStudy::EmptyGroupMessage(int group)
{
    static const char *const kinds[4] = {"с признаком лавы!", "с признаком всаса ВМП!", "с признаком подсвежения!",
                                         "с признаком связи между участками!"};
    return QStringLiteral("В схеме отсутствуют ветви\r") + QString::fromUtf8(kinds[group])
           + QStringLiteral("\rПоэтому их список не формируется...");
}

void TShortCircuitStudy::FillGroupTable(int group)
{
    auto &rows = Rows[sctLongwalls + group];
    rows.clear();
    const auto kind = static_cast<TShortCircuitKind>(GroupKinds[group]);
    for (int c : Groups[group]) {
        const double qn = QNormal[c];
        const double qz = QMin[c];
        QString second, third, change, grade;
        if (kind == sckConnection) {
            // |q|·q·R keeps the flow's sign, so a turned connection has a negative depression.
            const double hn = std::fabs(qn) * qn * Copy->BranchR[c];
            const double hz = std::fabs(qz) * qz * Copy->BranchR[c];
            second = Fixed(hn, 6, 1);
            third = Fixed(hz, 6, 1);
            // The percentage is given only when both depressions point the same way; otherwise
            // blank for no normal flow, or "Опрокид.".
            change = qn * qz > 0 ? Percent(hn, hz) : qn == 0 ? QString() : GradeReversed;
            // Graded on the depression along its normal air: a turned
            // connection is weak, whichever way it is drawn.
            grade = GradeConnection(AlongAir(hz, qn));
        } else {
            second = Fixed(qn, 6, 1);
            third = Fixed(qz, 6, 1);
            if (qn == 0) {
                // Nothing flowed normally: no change to grade against.
                grade = GradeNotStudied;
            } else {
                const double d = (qn - qz) / qn * 100;
                // d is still graded when the flow turned: qn = 10, qz = −2 gives d = 120, shown as
                // reversed and graded low.
                change = qn * qz > 0 ? Fixed(d, 6, 1) : GradeReversed;
                grade = GradeFlowChange(kind, d);
            }
        }
        StabilityGrade[c] = grade;
        rows.push_back({QStringLiteral(" %1").arg(c), GetBranchName(Tables, c), second, third, change, grade,
                        QStringLiteral("   %1").arg(MinCause[c])});
    }
}

void TShortCircuitStudy::FillNetworkTable()
{
    auto &rows = Rows[sctNetwork];
    rows.clear();
    Reversed.clear();
    for (int c = 1; c < TableSize; ++c) {
        if (!Exists(*Copy, c))
            continue;
        const double qn = QNormal[c];
        const double qz = QMin[c];
        QString change;
        if (qn * qz > 0) {
            change = Fixed((qn - qz) * (100 / qn), 6, 1);
        } else if (qn != 0) {
            change = GradeReversed;
            Reversed.push_back(c);
        }
        // A door or regulator's depression after opening is the one across it
        // while it stood open; one that is no path was never opened and has none.
        QString hz;
        const int kind = Tables.BranchType[c];
        if (kind == sckDoor || kind == sckRegulator) {
            // Binary search works because Selection.Paths is ascending.
            if (std::binary_search(Selection.Paths.begin(), Selection.Paths.end(), c))
                hz = Fixed(std::fabs(QOpened[c]) * QOpened[c] * RShort[c], 6, 1);
        } else {
            hz = Fixed(std::fabs(qz) * qz * Copy->BranchR[c], 6, 1);
        }
        // Column order 0–8 is number, name, normal flow, least flow, change, normal depression,
        // depression after opening, grade and cause, as ReportValue reads it for sctNetwork.
        rows.push_back({QStringLiteral(" %1").arg(c), GetBranchName(Tables, c), Fixed(qn, 4, 1), Fixed(qz, 4, 1),
                        change, Fixed(std::fabs(qn) * qn * Copy->BranchR[c], 6, 1), hz, StabilityGrade[c],
                        QStringLiteral("   %1").arg(MinCause[c])});
    }
}

QStringList TShortCircuitStudy::ReversedItems() const
{
    QStringList items;
    for (int c : Reversed)
        items << QStringLiteral("%1. %2").arg(c).arg(GetBranchName(Tables, c));
    if (items.isEmpty())
        items << QStringLiteral("Ветви с опрокинувшейся струей отсутствуют");
    return items;
}

bool TShortCircuitStudy::ReportValue(TShortCircuitTab tab, int row, const QString &name, const QString &mineTitle,
                                     QString &value) const
{
    // The mine's name stands in titles and footers, printed also outside the rows.
    if (name == QStringLiteral("НазвШахты")) {
        value = mineTitle;
        return true;
    }
    const auto &rows = Rows[tab];
    // Rows are 1-based as the report's Record counter is; anything outside is unknown, leaving
    // value untouched.
    if (row < 1 || row > static_cast<int>(rows.size()))
        return false;
    const QStringList &cells = rows[static_cast<std::size_t>(row - 1)];
    // A column past a row's end gives an empty text, so a four-column door row before a run prints
    // blanks for the run columns.
    const auto cell = [&](int column) { return column < cells.size() ? cells[column] : QString(); };
    const bool connections = tab == sctConnections;
    const auto path = [&] {
        const int branch = cell(0).trimmed().toInt();
        const QString hits = branch > 0 ? PathHits[branch] : QString();
        // Group rows print the list of paths that hit the branch, falling back to the cause column
        // when none did.
        return QStringLiteral(" ") + (hits.isEmpty() ? cell(6) : hits);
    };
    QString v;
    if (name == QStringLiteral("Номер"))
        v = cell(0);
    else if (name == QStringLiteral("Название"))
        v = (QStringLiteral(" ") + cell(1)).left(45);
    else if (name == QStringLiteral("РасходН") && !connections)
        v = cell(2);
    else if (name == QStringLiteral("СопротН") && tab == sctDoors)
        v = cell(3);
    else if (name == QStringLiteral("РасходЗ") && !connections)
        v = tab == sctDoors ? cell(4) : tab == sctNetwork ? cell(3) : QStringLiteral(" ") + cell(3);
    else if (name == QStringLiteral("СопротЗ") && tab == sctDoors)
        v = cell(5);
    else if (name == QStringLiteral("ДепресН") && connections)
        v = cell(2);
    else if (name == QStringLiteral("ДепресЗ") && connections)
        v = QStringLiteral(" ") + cell(3);
    else if (name == QStringLiteral("Дельта"))
        v = tab == sctDoors ? cell(6) : cell(4);
    else if (name == QStringLiteral("Степень") && tab != sctDoors)
        v = tab == sctNetwork ? cell(7) : cell(5);
    else if (name == QStringLiteral("Путь") && tab != sctDoors)
        v = tab == sctNetwork ? QStringLiteral("   ") + cell(8) : path();
    else
        return false;
    value = v;
    return true;
}

QString TShortCircuitStudy::TemplatePath(const QString &reportsLocation, TShortCircuitTab tab)
{
    static const char *const names[sctCount] = {"Закорачивание (двери)",    "Закорачивание (сеть)",
                                                "Закорачивание (лавы)",     "Закорачивание (всас ВМП)",
                                                "Закорачивание (подсвежение)", "Закорачивание (связи)"};
    QString folder = reportsLocation;
    // Either kind of separator is accepted, and a missing one is added as '/'.
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("Закорачивание/") + QString::fromUtf8(names[tab]) + QStringLiteral(".frf");
}

TShortCircuitReport::TShortCircuitReport(const TShortCircuitStudy &study) : m_study(study)
{
    udZakor.Name = ShortCircuitSourceName;
    // The events keep Record in step with the printed row: it restarts at 1 and counts up, and EOF
    // comes once it passes the current tab's row count, at once for an empty tab.
    udZakor.OnFirst = [this](TfrComponent *) { Record = 1; };
    udZakor.OnNext = [this](TfrComponent *) { ++Record; };
    udZakor.OnCheckEOF = [this](TfrComponent *, bool &eof) { eof = Record > RecordCount(); };
}

bool TShortCircuitReport::GetValue(const QString &name, Variant &value) const
{
    QString text;
    // The study's answer decides; on false the Variant is left as it was.
    if (!m_study.ReportValue(Tab, Record, name, MineTitle, text))
        return false;
    value = text;
    return true;
}
