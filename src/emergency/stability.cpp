/*
 * Picks the inclined workings ventilated in one direction and judges whether their air keeps its
 * direction when a fire is imagined in each. SelectStabilityBranches runs ClassifyStabilityBranch
 * over every branch number. AskAboutLackingData turns the lacking list into a question and the
 * count to go on with. The descending study then runs CalcUpsetTimeEx per working on copies of the
 * resistance, depression and flow tables. The ascending study adds the fire's depression to the
 * working and solves again into a private flow array. Descending results are kept by branch number
 * and tied to their workings through network edits by the HeldStudyPlace column.
 */
#include "emergency/stability.h"

#include "emergency/table_hooks.h"
#include "model/branch_values.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

double Altitude(const TNetworkTables &t, int node)
{
    // A node index that ValidItemIndex rejects reads as altitude 0, so a branch with an unset end
    // never indexes outside NodeAltitude.
    return ValidItemIndex(node) ? t.NodeAltitude[node] : 0.0;
}

double SlopeOf(const TNetworkTables &t, int b)
{
    // The classifier, the table's slope column and the ascending fire all take the slope from
    // here, so they agree. StabilitySlopeText reads a value of −1 or below as no slope.
    return BranchSlope(t.BranchLength[b], Altitude(t, t.BranchStartNode[b]), Altitude(t, t.BranchEndNode[b]),
                       t.BranchAngle[b]);
}

QString DirectionWord(int direction)
{
    return direction == vtDescending ? QStringLiteral("нисходящим") : QStringLiteral("восходящим");
}

} // namespace

bool EditLackingBranches(const QString &range)
{
    // An unset hook gives false, so the lacking-data question then goes on as if the table had not
    // been closed with OK.
    return TableEditorHooks.EditBranchTable && TableEditorHooks.EditBranchTable(-1, range) == 1;
}

bool StabilityExcludedType(int type)
{
    // These type codes are skipped before flow or altitudes are looked at, so such branches are
    // never listed as lacking data either.
    switch (type) {
    case 1: case 2: case 8: case 10: case 14: case 15: case 16:
        return true;
    default:
        return false;
    }
}

int ClassifyStabilityBranch(const TNetworkTables &t, int n, int direction)
{
    // Excluded types and reversal zones give 0, not −1, so they are neither judged nor reported.
    if (StabilityExcludedType(t.BranchType[n]) || IsReversalZone(t, n))
        return 0;
    const double zStart = Altitude(t, t.BranchStartNode[n]);
    const double zEnd = Altitude(t, t.BranchEndNode[n]);
    // The altitude difference is rounded before the sign test. A difference that Round takes to 0
    // makes the product below 0, so a level working is skipped, not reported as lacking. Example:
    // zStart 100, zEnd 80, Q 15 gives dz × Q = 300 > 0, descending.
    const double dz = static_cast<double>(Round(zStart - zEnd));
    const double q = t.BranchQ[n];
    // Descending: the air flows from the higher end down (dz × Q > 0).
    if (!(-direction * dz * q > 0))
        return 0;
    // A working that passed the direction test but has no length can give neither a slope nor a
    // fire series, so it counts as lacking data.
    const int l = t.BranchLength[n];
    if (l == 0)
        return -1;
    const double slope = SlopeOf(t, n);
    // The working counts as inclined when its length is at least the height it spans, or its slope
    // lies in 3…90.5. Example: l 50, dz 20 passes the first test; l 10, dz 20 passes only through
    // the slope. Failing both gives −1. VentType must match the direction and Q must be nonzero,
    // else 0.
    if (l >= std::fabs(dz) || (slope >= 3 && slope <= 90.5)) {
        // A fire is computed only from a given temperature of the air
        // entering the working; without it the working lacks data.
        if (VentType(l, zStart, zEnd, q) == direction && q != 0)
            return t.BranchArea[n] > 0.001 && FireAirTemperatureGiven(t.BranchStartTemp[n], t.BranchEndTemp[n], q)
                       ? 1
                       : -1;
        return 0;
    }
    return -1;
}

bool SelectStabilityBranches(const TNetworkTables &t, int direction, TStabilitySelection &selection,
                             TStudyProgress *progress)
{
    // Clearing first keeps a reused selection from carrying branches of an earlier run or
    // direction.
    selection = {};
    const int maxBranch = MaxBranchNo(t);
    if (progress)
        progress->SetMax(maxBranch);
    // Branch numbers run 1…MaxBranchNo. A slot whose BranchNo differs from its index holds no
    // branch and is passed over.
    for (int n = 1; n <= maxBranch; ++n) {
        if (progress) {
            progress->Step();
            if (progress->Cancelled()) {
                // On cancel only Items is emptied; Lacking keeps what was found so far. The false
                // result tells the caller to stop.
                selection.Items.clear();
                return false;
            }
        }
        if (t.BranchNo[n] != n)
            continue;
        // Walking in number order keeps both lists ascending, so the joined Lacking text reads
        // like "3, 7, 12".
        const int verdict = ClassifyStabilityBranch(t, n, direction);
        if (verdict > 0)
            selection.Items.push_back(n);
        else if (verdict < 0)
            selection.Lacking << QString::number(n);
    }
    return true;
}

int AskAboutLackingData(int direction, const TStabilitySelection &selection, const TEditBranchRange &edit)
{
    const int count = static_cast<int>(selection.Items.size());
    const QString list = selection.Lacking.join(QStringLiteral(", "));
    const QString word = DirectionWord(direction);
    // When both lists are filled there is a warning. Yes, followed by the editor closing with OK,
    // gives 0, so no study is run on the data just changed. No, or an editor not closed with OK,
    // goes on with the judgeable branches.
    if (!list.isEmpty() && count > 0) {
        QString text = direction == vtDescending
                           ? QStringLiteral("Ветви %1 - с нисходящим проветриванием,\rно для расчета по ним не хватает "
                                            "информации и они не будут включены в таблицу.\rПерейти к корректировке?")
                           : QStringLiteral("Ветви %1 - с восходящим проветриванием,\r но для расчета по ним не хватает "
                                            "информации и они не будут включены в таблицу. \rПерейти к корректировке?");
        if (ShowMessageBox(text.arg(list), LookupText(QStringLiteral("ВНИМАНИЕ")), mb::YesNo | mb::IconWarning)
                == idYes
            && edit && edit(list))
            return 0;
        return count;
    }
    // When only lacking branches are found, nothing can be judged whatever the answer, so the
    // result is 0 even after editing.
    if (!list.isEmpty()) {
        const QString text = QStringLiteral("Ветви %1 - с %2 проветриванием, но для расчета не хватает информации."
                                            "\rПерейти к корректировке?")
                                 .arg(list, word);
        if (ShowMessageBox(text, LookupText(QStringLiteral("ОШИБКА")), mb::YesNo | mb::IconError) == idYes && edit)
            edit(list);
        return 0;
    }
    // No branch found at all: the message points at the altitudes, which decide the direction. The
    // count returned is 0.
    if (count == 0) {
        const QString text = direction == vtDescending
                                 ? QStringLiteral("Не найдены ветви с нисходящим проветриванием. Проверьте высотные отметки.")
                                 : QStringLiteral("Не найдены ветви с восходящим проветриванием.Проверьте высотные отметки.");
        ShowMessageBox(text, LookupText(QStringLiteral("ОШИБКА")), mb::Ok | mb::IconError);
    }
    // Here the count is positive and nothing lacks data, so no question is asked.
    return count;
}

QString StabilityNumberText(double value)
{
    return FormatFixedPD(value, 5, 2);
}

QString StabilitySlopeText(const TNetworkTables &t, int b)
{
    const double slope = SlopeOf(t, b);
    // The computed slope is preferred. A stored angle below AngleNotGiven stands in when the
    // altitudes give none. Otherwise the cell stays empty.
    if (slope > -1)
        return StabilityNumberText(slope);
    if (t.BranchAngle[b] < AngleNotGiven)
        return StabilityNumberText(t.BranchAngle[b]);
    return QString();
}

QString StabilitySpeedText(const TNetworkTables &t, int b)
{
    const double s = t.BranchArea[b];
    // Air speed is Q / S, e.g. Q 12, S 8 gives 1.5. Without a positive area the cell stays empty
    // and no division by zero happens.
    return s > 0 ? StabilityNumberText(t.BranchQ[b] / s) : QString();
}

// ---- descending ----

TDescendingStability::TDescendingStability()
    : MaxThermalDepression(TableSize, 0.0), CriticalDepression(TableSize, 0.0),
      RaisedCriticalDepression(TableSize, 0.0), ParallelTemperature(TableSize, TempNotGiven),
      Verdict(TableSize, QStringLiteral("  ")), ReversalMinute(TableSize, 0)
{
}

CalcResult ComputeDescendingStability(TNetworkTables &t, TDescendingStability &study, const TFireOptions &options,
                                      TStudyProgress &progress, const TEditBranchRange &edit)
{
    // Reversal minutes are cleared before the solve, so a failed or cancelled run shows none from
    // an earlier study.
    std::fill(study.ReversalMinute.begin(), study.ReversalMinute.end(), 0);
    // The normal distribution is solved into the tables' own flows first. On failure the solver's
    // result goes back to the caller with no items.
    const CalcResult solved = CalcTablesAir(t);
    if (solved != crSolved) {
        study.Items.clear();
        return solved;
    }
    TStabilitySelection selection;
    SelectStabilityBranches(t, vtDescending, selection);
    const int count = AskAboutLackingData(vtDescending, selection, edit);
    // A count of 0 (nothing found, or the branch table closed with OK) leaves the study empty.
    study.Items = count > 0 ? selection.Items : std::vector<int>();
    if (study.Items.empty())
        return crSolved;

    // Each fire is computed on fresh copies; the tables stay as solved.
    struct TCopies
    {
        TTable<double> R, H, Q;
    };
    // The three tables are copied afresh before each working. Each fire then starts from the
    // solved state, not from what CalcUpsetTimeEx left after the previous one.
    const auto copies = std::make_unique<TCopies>();
    progress.SetMax(study.Count());
    for (const int b : study.Items) {
        // A cancel empties the study but still returns crSolved, because the normal distribution
        // was solved.
        if (progress.Cancelled()) {
            study.Items.clear();
            break;
        }
        copies->R = t.BranchR;
        copies->H = t.BranchAuxDepression;
        copies->Q = t.BranchQ;
        int seriesCount = 0;
        int minute = 0;
        double hmax = 0;
        double hcr = 0;
        const bool upset = CalcUpsetTimeEx(t, b, {copies->R, copies->H, copies->Q}, options, seriesCount, minute,
                                           hmax, hcr);
        study.MaxThermalDepression[b] = hmax;
        study.CriticalDepression[b] = hcr;
        // Results go in by branch number, not position, so deleting or sorting rows does not
        // separate a working from its values.
        study.Verdict[b] = upset ? UnstableText : StableText;
        study.ReversalMinute[b] = minute;
        progress.Step();
    }
    return crSolved;
}

void HoldStudyPlaces(TNetworkTables &t, TDescendingStability &study)
{
    // All places are zeroed first so that only the current positions hold one. The row texts are
    // captured here so a row whose working later disappears can still be named.
    t.HeldStudyPlace.fill(0);
    study.ItemTexts.assign(study.Items.size(), QString());
    for (int k = 1; k <= study.Count(); ++k) {
        const int b = study.Items[static_cast<std::size_t>(k - 1)];
        // A branch number outside the tables holds no place, but its row still gets a text.
        if (ValidItemIndex(b))
            t.HeldStudyPlace[b] = k;
        study.ItemTexts[static_cast<std::size_t>(k - 1)] = StabilityCellText(t, study, k, 1);
    }
}

QStringList FollowStudyPlaces(TNetworkTables &t, TDescendingStability &study)
{
    const int count = study.Count();
    // now[k] is the branch that holds place k now; index 0 is unused.
    std::vector<int> now(static_cast<std::size_t>(count) + 1, 0);
    for (int b = 1; b <= MaxItems; ++b) {
        const int k = t.HeldStudyPlace[b];
        // The first branch found with place k keeps it, and any later one is ignored. Branches not
        // present are skipped, so a deleted working leaves its place empty.
        if (k >= 1 && k <= count && BranchPresent(t, b) && now[static_cast<std::size_t>(k)] == 0)
            now[static_cast<std::size_t>(k)] = b;
    }
    // The results move with their workings into fresh tables, so that a
    // chain of renumbers through a freed number moves each once.
    TDescendingStability moved;
    moved.Edited = study.Edited;
    QStringList lost;
    for (int k = 1; k <= count; ++k) {
        const int from = study.Items[static_cast<std::size_t>(k - 1)];
        const int to = now[static_cast<std::size_t>(k)];
        // Place k was found nowhere: the row's saved text, or its old number, is returned and the
        // row leaves the study.
        if (to == 0) {
            const std::size_t at = static_cast<std::size_t>(k - 1);
            lost << (at < study.ItemTexts.size() && !study.ItemTexts[at].isEmpty() ? study.ItemTexts[at]
                                                                                   : QString::number(from));
            continue;
        }
        moved.Items.push_back(to);
        if (!ValidItemIndex(from))
            continue;
        moved.MaxThermalDepression[to] = study.MaxThermalDepression[from];
        moved.CriticalDepression[to] = study.CriticalDepression[from];
        moved.RaisedCriticalDepression[to] = study.RaisedCriticalDepression[from];
        moved.ParallelTemperature[to] = study.ParallelTemperature[from];
        moved.Verdict[to] = study.Verdict[from];
        moved.ReversalMinute[to] = study.ReversalMinute[from];
    }
    // Sorting gives the order a fresh study would list. The values are keyed by number, so they
    // stay with their workings.
    std::sort(moved.Items.begin(), moved.Items.end());
    study = std::move(moved);
    // Places are held again at the new positions, and the row texts are refreshed.
    HoldStudyPlaces(t, study);
    return lost;
}

void ReleaseStudyPlaces(TNetworkTables &t)
{
    t.HeldStudyPlace.fill(0);
}

QString StabilityHeaderText(int column, int row)
{
    static const char *const headers[StabilityColumns][StabilityHeaderRows] = {
        {"N", "", ""},
        {"", "ВЫРАБОТКА", ""},
        {"УЧАСТОК", "НА", "СХЕМЕ"},
        {"ДЛИНА", "УЧАСТКА,", " м"},
        {"УГОЛ", "НАКЛ.,", "град."},
        {"ПЛОЩ.", "СЕЧЕН.,", "кв.м"},
        {"СКОР.", "ВОЗД.,", " м/с"},
        {"ТЕМП.В ", "ПАРАЛ.", "В-КЕ,C"},
        {"МАКС.", "ТЕПЛ.", "ДЕПР.,Па"},
        {"КРИТИЧ.ДЕПР.,Па", "БЕЗ ПОВЫШ.", "УСТОЙЧИВОС."},
        {"КРИТИЧ.ДЕПР.,Па", "С ПОВЫШ.", "УСТОЙЧИВОС."},
        {"ЗАКЛЮЧЕНИЕ", "ПО УСТОЙЧИ-", "ВОСТИ"},
    };
    // Out-of-range cells read as empty, not as an index outside the header array.
    if (column < 0 || column >= StabilityColumns || row < 0 || row >= StabilityHeaderRows)
        return QString();
    return QString::fromUtf8(headers[column][row]);
}

QString StabilityCellText(const TNetworkTables &t, const TDescendingStability &study, int k, int column)
{
    if (k < 1 || k > study.Count())
        return QString();
    const int b = study.Items[static_cast<std::size_t>(k - 1)];
    // Zero stands for not computed or not entered, so such cells stay empty.
    const auto nonZero = [](double v) { return v != 0 ? StabilityNumberText(v) : QString(); };
    switch (column) {
    case 0:
        return QString::number(k);
    case 1:
        return GetBranchName(t, b) + QStringLiteral(" (") + QString::number(b) + u')';
    case 2:
        return QString::number(t.BranchStartNode[b]) + QStringLiteral(" - ") + QString::number(t.BranchEndNode[b]);
    case 3:
        return t.BranchLength[b] != 0 ? QString::number(t.BranchLength[b]) : QString();
    case 4:
        return StabilitySlopeText(t, b);
    case 5:
        return t.BranchArea[b] > 0 ? StabilityNumberText(t.BranchArea[b]) : QString();
    case 6:
        return StabilitySpeedText(t, b);
    case 7:
        // The temperature shows only when above TempNotGiven, the value every row starts with.
        return study.ParallelTemperature[b] > TempNotGiven ? StabilityNumberText(study.ParallelTemperature[b])
                                                           : QString();
    case 8:
        return nonZero(study.MaxThermalDepression[b]);
    case 9:
        return nonZero(study.CriticalDepression[b]);
    case 10:
        return nonZero(study.RaisedCriticalDepression[b]);
    case 11:
        return study.Verdict[b];
    default:
        return QString();
    }
}

bool StabilityColumnEditable(int column)
{
    // Only the parallel temperature, the raised critical depression and the verdict are typed in.
    // The other columns come from the network or the study.
    return column == 7 || column == 10 || column == 11;
}

bool StoreStabilityCell(TDescendingStability &study, int k, int column, const QString &text)
{
    // An out-of-range row or a read-only column is not refused (true), and nothing is marked
    // edited.
    if (k < 1 || k > study.Count() || !StabilityColumnEditable(column))
        return true;
    double value = 0;
    const bool empty = text.trimmed().isEmpty();
    // The verdict column takes any text. An empty numeric cell keeps the stored value but still
    // marks the study edited.
    if (column != 11 && !empty && !TryStrToFloat(text, value)) {
        ShowMessageBox(LookupText(QStringLiteral("Недопустимое значение")), LookupText(QStringLiteral("ОШИБКА")),
                       mb::Ok | mb::IconError);
        return false;
    }
    // The value is stored under the working's branch number, where StabilityCellText reads it.
    const int b = study.Items[static_cast<std::size_t>(k - 1)];
    if (column == 7 && !empty)
        study.ParallelTemperature[b] = value;
    else if (column == 10 && !empty)
        study.RaisedCriticalDepression[b] = value;
    else if (column == 11)
        study.Verdict[b] = text;
    study.Edited = true;
    return true;
}

void DeleteStabilityItem(TDescendingStability &study, int k)
{
    if (k < 1 || k > study.Count())
        return;
    // Only the position is removed. The values stored by branch number stay but are no longer
    // shown.
    study.Items.erase(study.Items.begin() + (k - 1));
    study.Edited = true;
}

QString DeleteStabilityQuestion(int branch)
{
    // The question text is looked up through LookupText, and the branch number is appended after
    // it.
    return LookupText(QStringLiteral("Удалить ветвь")) + u' ' + QString::number(branch) + u'?';
}

// ---- ascending ----

TAscendingStability::TAscendingStability() : MaxThermalDepression(TableSize, 0.0) {}

void ComputeAscendingStability(TNetworkTables &t, TAscendingStability &study, int fireTime,
                               TStudyProgress &progress, const TEditBranchRange &edit)
{
    // Everything is reset first, so every early return below leaves an empty study.
    std::fill(study.MaxThermalDepression.begin(), study.MaxThermalDepression.end(), 0.0);
    study.Items.clear();
    study.ReversalPlaces.clear();

    TStabilitySelection selection;
    // A cancel during selection returns with no items.
    if (!SelectStabilityBranches(t, vtAscending, selection, &progress))
        return;
    // Zero or less means nothing to judge, or the user chose to edit the lacking branches.
    if (AskAboutLackingData(vtAscending, selection, edit) <= 0)
        return;
    study.Items = selection.Items;

    const int maxBranch = MaxBranchNo(t);
    const int maxNode = MaxNodeNo(t);
    // Solves go into this private array, so BranchQ keeps the normal distribution. Every working
    // is compared with the same baseline.
    const auto q = std::make_unique<TTable<double>>();
    // One list per position, filled only when its solve succeeds.
    study.ReversalPlaces.resize(study.Items.size());
    progress.SetMax(study.Count());
    for (std::size_t r = 0; r < study.Items.size(); ++r) {
        progress.Step();
        if (progress.Cancelled()) {
            study.Items.clear();
            study.ReversalPlaces.clear();
            return;
        }
        const int b = study.Items[r];
        TFireSeries series;
        // The fire is computed from the working's length, area, slope, flow and the temperature of
        // the air entering it, over fireTime minutes.
        FireDepression(series, t.BranchLength[b], t.BranchArea[b], SlopeOf(t, b), t.BranchQ[b],
                       FireAirTemperature(t.BranchStartTemp[b], t.BranchEndTemp[b], t.BranchQ[b]), fireTime);
        // Only the working's own depression is tried and given back: a value
        // typed into the branch table that the study opened stays.
        const TRestoreOnExit restore(t.BranchAuxDepression[b]);
        // An empty series (a working too short to burn) adds nothing. The
        // fire drives the air the way it already flows, whichever way the
        // working is drawn, and a fan in the working keeps working.
        study.MaxThermalDepression[b] = series.Last();
        // The sign of the normal flow sets the sign: with Q = −8 the series' last value is
        // subtracted, pushing along the existing flow.
        t.BranchAuxDepression[b] += FlowSign(t.BranchQ[b]) * series.Last();
        // The array is zeroed before each solve, so no flows from the previous working carry over.
        q->fill(0.0);
        const CalcResult result = CalcAirDistribution(t, maxBranch, maxNode, t.BranchNo, t.BranchStartNode,
                                                      t.BranchEndNode, t.NodeIsSurface, t.BranchR,
                                                      t.BranchAuxDepression, *q);
        // Only an internal failure of the solver can stop this solve; its
        // flows mean nothing, so the row lists no place.
        if (result != crSolved)
            continue;
        std::vector<int> &places = study.ReversalPlaces[r];
        // Every existing branch whose flow sign differs from the normal distribution is a reversal
        // place, collected in branch-number order.
        for (int k = 1; k <= maxBranch; ++k)
            if (BranchExist(t, k) && FlowSign(t.BranchQ[k]) != FlowSign((*q)[k]))
                places.push_back(k);
    }
}
