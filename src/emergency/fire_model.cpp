#include "emergency/fire_model.h"

#include "platform/exceptions.h"
#include "platform/float_format.h"
#include "platform/prompt.h"
#include "model/branch_order.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The help topic of the warning that the flow may reverse.
constexpr int ReversalHelpTopic = 90;

const QString NoBranchPrefix = QStringLiteral(" Ветвь ");
const QString NoBranchSuffix = QStringLiteral(" отсутсвует в сети выработок");

// Depressions in the window's texts.
QString DepressionText(double h) { return FloatToStrF(h, ffFixed, 9, 2); }

// Values of the first page: two decimals, at least four characters wide.
QString BranchValueText(double v) { return FloatToStrF(v, ffFixed, 15, 2).rightJustified(4); }

// The marks of the held column.
constexpr std::uint8_t FireMark = 0x01;  // the burning working
constexpr std::uint8_t FieldMark = 0x02; // the branch the window's field names

// The branches with a place, in the order of their places.
std::vector<int> ByPlace(const TTable<std::int32_t> &places)
{
    std::vector<std::pair<std::int32_t, int>> placed;
    for (int b = 1; b <= MaxItems; ++b)
        if (places[b] > 0)
            placed.emplace_back(places[b], b);
    std::sort(placed.begin(), placed.end());
    std::vector<int> list;
    list.reserve(placed.size());
    for (const auto &p : placed)
        list.push_back(p.second);
    return list;
}

void SetPlaces(TTable<std::int32_t> &places, const std::vector<int> &list)
{
    places.fill(0);
    std::int32_t place = 0;
    for (const int b : list)
        if (ValidItemIndex(b) && places[b] == 0)
            places[b] = ++place;
}

} // namespace

QString FirePageCaption(int page)
{
    static const char *const captions[FirePageCount] = {
        "Пожарная ветвь",       "Аварийное воздухораспределение", "Зона загазирования 1",
        "Зона загазирования 2", "Места опрокидывания",            "Зона высоких температур",
        "Параметры очага пожара",
    };
    return page >= 0 && page < FirePageCount ? QString::fromUtf8(captions[page]) : QString();
}

QString FilterBranchNumberText(const QString &text)
{
    QString s = text;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (i == 0 && (c == u'-' || c == u'+') && s.size() > 1)
            continue;
        s.remove(i, 1);
        break;
    }
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (ok && n > MaxFireBranchNo && s.size() >= 2)
        s.remove(s.size() - 2, 1);
    return s;
}

std::vector<TFireLoadRow> FireLoadTableRows(const TFireSeries &a, const TFireSeries &b)
{
    std::vector<TFireLoadRow> rows;
    for (int r = 1; r <= b.Count(); ++r) {
        TFireLoadRow row;
        row.Minute = QString::number(r).rightJustified(3);
        // A minute that the first series lacks, or where it is 0, has no difference.
        if (r <= a.Count() && a[r] != 0)
            row.Difference = FloatToStrF((a[r] - b[r]) / a[r] * 100, ffFixed, 15, 1).rightJustified(4);
        rows.push_back(row);
    }
    return rows;
}

TFireModel::TFireModel(TNetworkTables &t)
    : NormalH(t.HeldNormalH), NormalQ(t.HeldNormalQ), EmergencyH(t.HeldEmergencyH), EmergencyQ(t.HeldEmergencyQ),
      m_t(t), m_zone1Place(t.HeldZone1Place), m_zone2Place(t.HeldZone2Place), m_itemPlace(t.HeldItemPlace),
      m_marks(t.HeldMarks)
{
    NormalH = t.BranchAuxDepression;
    NormalQ = t.BranchQ;
    EmergencyH = NormalH;
    EmergencyQ = NormalQ;
    for (auto *places : {&m_zone1Place, &m_zone2Place, &m_itemPlace})
        places->fill(0);
    m_marks.fill(0);
    // The tables as they stand are the normal set: nothing is left to take.
    m_t.HeldUserEdits.fill(0);
}

TFireModel::~TFireModel()
{
    PutNormal();
    // Nothing of the model stays in the tables after it.
    for (TTable<double> *held : {&NormalH, &NormalQ, &EmergencyH, &EmergencyQ})
        held->fill(0);
    for (auto *places : {&m_zone1Place, &m_zone2Place, &m_itemPlace})
        places->fill(0);
    m_marks.fill(0);
    m_t.HeldUserEdits.fill(0);
}

QString TFireModel::FireLostText()
{
    return QStringLiteral("Горящая выработка удалена из сети. Задайте пожар снова.");
}

int TFireModel::MarkedBranch(std::uint8_t mark, int &hint) const
{
    if (ValidItemIndex(hint) && (m_marks[hint] & mark) && BranchPresent(m_t, hint))
        return hint;
    hint = 0;
    for (int b = 1; b <= MaxItems; ++b)
        if ((m_marks[b] & mark) && BranchPresent(m_t, b))
            return hint = b;
    return 0;
}

void TFireModel::Mark(std::uint8_t mark, int b)
{
    for (auto &m : m_marks)
        m = static_cast<std::uint8_t>(m & ~mark);
    if (ValidItemIndex(b))
        m_marks[b] = static_cast<std::uint8_t>(m_marks[b] | mark);
}

int TFireModel::FireBranch() const
{
    return MarkedBranch(FireMark, m_fireHint);
}

std::optional<int> TFireModel::FieldBranch() const
{
    if (!m_fieldMarked)
        return std::nullopt;
    return MarkedBranch(FieldMark, m_fieldHint);
}

TGasZoneList TFireModel::Zone1() const
{
    return ByPlace(m_zone1Place);
}

TGasZoneList TFireModel::Zone2() const
{
    return ByPlace(m_zone2Place);
}

std::vector<int> TFireModel::Items() const
{
    return ByPlace(m_itemPlace);
}

void TFireModel::TakeUserChanges()
{
    const int fire = FireBranch();
    for (int b = 1; b < TableSize; ++b) {
        const std::uint8_t edits = m_t.HeldUserEdits[b];
        if (edits == 0)
            continue;
        m_t.HeldUserEdits[b] = 0;
        // "Развернуть" swaps the ends and negates the flow shown: both sets
        // turn with the branch, whichever of them the tables hold. The fire
        // goes on acting on its air, so its own depression turns with its
        // working; the user's additional depression stays as it is.
        if (edits & ueTurned) {
            NormalQ[b] = -NormalQ[b];
            EmergencyQ[b] = -EmergencyQ[b];
            if (b == fire)
                EmergencyH[b] = NormalH[b] - (EmergencyH[b] - NormalH[b]);
        }
        if (edits & ueAuxDepression)
            NormalH[b] = EmergencyH[b] = m_t.BranchAuxDepression[b];
        if (edits & ueFlow)
            NormalQ[b] = EmergencyQ[b] = m_t.BranchQ[b];
        m_t.BranchAuxDepression[b] = m_emergencyShown ? EmergencyH[b] : NormalH[b];
    }
}

void TFireModel::Put(bool emergency)
{
    TakeUserChanges();
    m_t.BranchAuxDepression = emergency ? EmergencyH : NormalH;
    m_t.BranchQ = emergency ? EmergencyQ : NormalQ;
    m_emergencyShown = emergency;
}

void TFireModel::PutNormal()
{
    Put(false);
}

void TFireModel::PutEmergency()
{
    Put(true);
}

void TFireModel::TakeNormalFlows(const TTable<double> &q)
{
    // Edits noted before are older than these flows, which replace them.
    TakeUserChanges();
    NormalQ = q;
    if (!m_emergencyShown)
        m_t.BranchQ = q;
}

void TFireModel::SwapNormal()
{
    // Only the outward exchange sees the user's values; the return brings
    // back exactly what the model had left.
    if (!m_swapped)
        TakeUserChanges();
    m_swapped = !m_swapped;
    std::swap(m_t.BranchAuxDepression, NormalH);
    std::swap(m_t.BranchQ, NormalQ);
}

CalcResult TFireModel::QuietSolve(TTable<double> &shownQ)
{
    TakeUserChanges();
    // Solved apart: the sets' flows, and the tables', stay as they are.
    shownQ = m_emergencyShown ? EmergencyQ : NormalQ;
    return CalcAirDistribution(m_t, MaxBranchNo(m_t), MaxNodeNo(m_t), m_t.BranchNo, m_t.BranchStartNode,
                               m_t.BranchEndNode, m_t.NodeIsSurface, m_t.BranchR,
                               m_emergencyShown ? EmergencyH : NormalH, shownQ);
}

TFireBranchInfo TFireModel::ShowFireBranch(int b)
{
    PutNormal();
    m_fieldMarked = BranchExist(m_t, b);
    Mark(FieldMark, m_fieldMarked ? b : 0);
    return DescribeFireBranch(b);
}

TFireBranchInfo TFireModel::DescribeFireBranch(int b)
{
    // A turn of the branch made since is the normal set's too.
    TakeUserChanges();
    TFireBranchInfo info;
    VentKind = 0;
    if (!BranchExist(m_t, b))
        return info;
    info.Exists = true;
    info.Name = GetBranchName(m_t, b);
    info.PLAPosition = QString::number(m_t.BranchPLAPosition[b]);
    info.Length = QString::number(m_t.BranchLength[b]);
    info.Area = BranchValueText(m_t.BranchArea[b]);
    // An angle not given shows nothing (the input check then names it).
    if (m_t.BranchAngle[b] != AngleNotGiven)
        info.Angle = BranchValueText(m_t.BranchAngle[b]);
    info.Flow = BranchValueText(NormalQ[b]);
    // The temperature the fire takes: that of the air entering the working;
    // none shown when it was not given.
    if (FireAirTemperatureGiven(m_t.BranchStartTemp[b], m_t.BranchEndTemp[b], NormalQ[b]))
        info.Temperature =
            BranchValueText(FireAirTemperature(m_t.BranchStartTemp[b], m_t.BranchEndTemp[b], NormalQ[b]));
    if (m_t.BranchLength[b] > 0) {
        VentKind = VentType(m_t.BranchLength[b], m_t.NodeAltitude[m_t.BranchStartNode[b]],
                            m_t.NodeAltitude[m_t.BranchEndNode[b]], NormalQ[b]);
        if (VentKind == vtDescending)
            info.VentTypeText = QStringLiteral("Нисходящее проветривание");
        else if (VentKind == vtAscending)
            info.VentTypeText = QStringLiteral("Восходящее проветривание");
        info.ThermalChoice = VentKind != 0;
    }
    return info;
}

TFireInputCheck TFireModel::CheckInput(const QString &text) const
{
    bool ok = false;
    const int b = text.trimmed().toInt(&ok);
    if (!ok)
        return fiNotNumber;
    if (!BranchExist(m_t, b)) {
        ShowMessageBox(NoBranchPrefix + text + NoBranchSuffix, QString(), mb::Ok | mb::IconError);
        return fiNoBranch;
    }
    QStringList missing;
    if (m_t.BranchLength[b] <= 0)
        missing << QStringLiteral("длину");
    if (m_t.BranchArea[b] < 0.1)
        missing << QStringLiteral(" площадь сечения");
    if (m_t.BranchAngle[b] < 0 || m_t.BranchAngle[b] > 90)
        missing << QStringLiteral(" угол наклона");
    // The item names the end of the working where its air enters.
    if (!FireAirTemperatureGiven(m_t.BranchStartTemp[b], m_t.BranchEndTemp[b], NormalQ[b]))
        missing << (NormalQ[b] >= 0 ? QStringLiteral(" температуру начала") : QStringLiteral(" температуру конца"));
    if (std::fabs(NormalQ[b]) < 0.001)
        missing << QStringLiteral(" расход воздуха");
    if (missing.isEmpty())
        return fiOk;
    ShowMessageBox(QStringLiteral("Недостаточно информации для решения задачи. Задайте ") + missing.join(u',')
                       + QStringLiteral(" в пожарной ветви."),
                   QString(), mb::Ok | mb::IconError);
    return fiIncomplete;
}

bool TFireModel::Compute(const QString &text, TFireInputCheck *check)
{
    TFireInputCheck unused = fiOk;
    TFireInputCheck &result = check ? *check : unused;
    bool isNumber = false;
    const int b = text.trimmed().toInt(&isNumber);
    if (!isNumber || !BranchExist(m_t, b)) {
        result = CheckInput(text);
        return false;
    }
    // The normal distribution is solved first, with the additional
    // depressions as they stand now (the user may have changed some since
    // the model was made): the checks, the ventilation type, the pages and
    // the warnings compare against this one, as they would had the change
    // been made before the fire.
    TakeUserChanges();
    m_t.BranchAuxDepression = NormalH;
    m_emergencyShown = false;
    // A solve that fails leaves the last result and both sets. What the
    // failure opens works on the normal set, as it stands; the depressions
    // and flows the user changes there are taken into both sets.
    const auto solveFailed = [&](CalcResult code) {
        PutNormal();
        ShowCalcError(Owner, code, m_t);
        PutNormal();
        result = fiOk;
        return false;
    };
    if (const CalcResult code = CalcTablesAir(m_t); code != crSolved)
        return solveFailed(code);
    NormalQ = m_t.BranchQ;
    DescribeFireBranch(b);
    result = CheckInput(text);
    if (result != fiOk)
        return false;
    if (UseFireLoad) {
        // Only what was saved in the file counts.
        try {
            LoadFireLoad(FireLoadFolder, FireLoadRec);
        } catch (const Exception &e) {
            ShowMessageBox(e.Message(), QString(), mb::Ok | mb::IconError);
            return false;
        }
    }
    // The zones are found before anything of the last result is replaced,
    // which an emergency distribution that cannot be solved leaves.
    const auto lastSeries = std::tuple(SeriesCount, UpsetMinute, UpsetDepression, ThermalDepression);
    const TGasZoneList zone1 = BuildZone(b, 0);
    CalcResult solved = crSolved;
    const TGasZoneList zone2 = BuildZone(b, VentKind, &solved);
    if (solved != crSolved) {
        std::tie(SeriesCount, UpsetMinute, UpsetDepression, ThermalDepression) = lastSeries;
        return solveFailed(solved);
    }
    Mark(FireMark, b);
    SetPlaces(m_zone1Place, zone1);
    SetPlaces(m_zone2Place, zone2);
    EmergencyH = m_t.BranchAuxDepression;
    EmergencyQ = m_t.BranchQ;
    m_emergencyShown = true;
    m_computed = true;
    WarnAfterCompute();
    return true;
}

TGasZoneList TFireModel::BuildZone(int b, int mode, CalcResult *solved)
{
    const TFireOptions options{UseFireLoad ? &FireLoadRec : nullptr, FireTime};
    TZoneEntryList zone;
    const CalcResult code = ZoneAfterUpset(m_t, b, UseThermal ? mode : 0, TableArrays(m_t), options, SeriesCount,
                                           UpsetMinute, UpsetDepression, zone, &ThermalDepression);
    if (solved)
        *solved = code;
    return ZoneBranches(zone);
}

void TFireModel::WarnAfterCompute()
{
    if (VentKind == vtDescending && UpsetDepression != 0 && UpsetMinute != 0) {
        ShowHelpMessageBox(QStringLiteral("Внимание! При возникновении пожара в этой выработке, возможно через")
                               + QString::number(UpsetMinute) + QStringLiteral(" мин., после начала пламенного горения,")
                               + QStringLiteral("произойдет опрокидывание вентиляционной струи ")
                               + QStringLiteral("при тепловой депрессии пожара ") + DepressionText(UpsetDepression)
                               + QStringLiteral(" даПа. Необходимо предусмотреть мероприятия по обеспечению устойчивости"),
                           QString(), mb::Ok | mb::IconWarning, ReversalHelpTopic);
    } else if (VentKind == vtAscending) {
        const int n = MaxBranchNo(m_t);
        for (int b = 1; b <= n; ++b) {
            if (BranchExist(m_t, b) && FlowSign(NormalQ[b]) != FlowSign(m_t.BranchQ[b])) {
                ShowMessageBox(QStringLiteral("Внимание! При возникновении пожара в этой выработке, возможно нарушение "
                                              "устойчивости вентиляционных струй в других выработках."),
                               QString(), mb::Ok | mb::IconWarning);
                break;
            }
        }
    } else if (VentKind == vtHorizontal && ValidItemIndex(FireBranch()) && m_t.BranchAngle[FireBranch()] > 2.99) {
        ShowMessageBox(QStringLiteral("Внимание! Невозможно определить тип проветривания выработки. Расчеты выполнены "
                                      "без учета тепловой депрессии пожара."),
                       QString(), mb::Ok | mb::IconWarning);
    }
}

void TFireModel::SortItems(std::vector<int> items)
{
    // A fire without its branch lists nothing of itself.
    if (FireLost())
        items.clear();
    TRectPrnList list;
    for (const int b : items)
        AddRectPrn(m_t, b, list);
    std::sort(list.begin(), list.end(), [](const TRectPrn &a, const TRectPrn &b) { return a.Branch < b.Branch; });
    SortRectPrnForReport(list, ReportStyle == 1 ? 1 : 0);
    items.clear();
    for (const auto &item : list)
        items.push_back(item.Branch);
    SetPlaces(m_itemPlace, items);
}

void TFireModel::FillEmergencyAir()
{
    PutEmergency();
    std::vector<int> items;
    const int n = MaxBranchNo(m_t);
    for (int b = 1; b <= n; ++b)
        if (BranchExist(m_t, b))
            items.push_back(b);
    SortItems(std::move(items));
}

void TFireModel::FillZone1()
{
    PutNormal();
    SortItems(Zone1());
}

void TFireModel::FillZone2()
{
    PutEmergency();
    SortItems(Zone2());
}

bool TFireModel::FillReversals()
{
    PutEmergency();
    std::vector<int> items;
    const int n = MaxBranchNo(m_t);
    for (int b = 1; b <= n; ++b)
        if (BranchExist(m_t, b) && FlowSign(NormalQ[b]) != FlowSign(EmergencyQ[b]))
            items.push_back(b);
    SortItems(std::move(items));
    return !Items().empty();
}

bool TFireModel::AnyReversal() const
{
    const int n = MaxBranchNo(m_t);
    for (int b = 1; b <= n; ++b)
        if (BranchExist(m_t, b) && FlowSign(NormalQ[b]) != FlowSign(EmergencyQ[b]))
            return true;
    return false;
}

QString TFireModel::EmergencyAirLabel() const
{
    QString text = QStringLiteral("Возможное аварийное воздухораспределение");
    if (ThermalDepression != 0)
        text += QStringLiteral(" при максимальной тепловой депрессии пожара ") + DepressionText(std::fabs(ThermalDepression))
                + QStringLiteral(" даПа");
    return text;
}

QString TFireModel::Zone1Message() const
{
    return VentKind != 0 ? QStringLiteral("Возможная зона загазирования на начальной стадии пожара") : QString();
}

QString TFireModel::Zone2Message() const
{
    if (UpsetDepression != 0 && UpsetMinute != 0)
        return QStringLiteral("  Данная зона загазирования возможна после опрокидывания вент. струи аварийной выработки "
                              "при максимальной тепловой депрессии пожара ")
               + DepressionText(std::fabs(ThermalDepression)) + QStringLiteral(" даПа.  ") + u'\n'
               + QStringLiteral("  Опрокидывание возможно через ") + QString::number(UpsetMinute)
               + QStringLiteral(" мин., после начала пламенного горения,") + QStringLiteral(" при тепловой депрессии пожара ")
               + DepressionText(UpsetDepression) + QStringLiteral(" даПа.");
    if (VentKind != 0)
        return QStringLiteral("Возможная зона загазирования при максимальной тепловой депрессии пожара ")
               + DepressionText(std::fabs(ThermalDepression)) + QStringLiteral(" даПа");
    return {};
}

QString TFireModel::ReversalsLabel() const
{
    if (UpsetDepression != 0 && UpsetMinute != 0)
        return QStringLiteral("Возможно  через ") + QString::number(UpsetMinute)
               + QStringLiteral(" мин., после начала пламенного горения,")
               + QStringLiteral(" произойдет опрокидывание вент. струи аварийной выработки при ")
               + QStringLiteral("тепловой депрессии пожара ") + DepressionText(UpsetDepression) + QStringLiteral(" даПа");
    // Without a reversal of the burning working the fire may still turn the
    // air of others: the list below names them, so the label must not call
    // the ventilation stable.
    if (AnyReversal())
        return QStringLiteral("Возможно нарушение устойчивости вентиляционных струй в других выработках");
    return QStringLiteral("Сохраняется устойчивое проветривание");
}

QString TFireModel::UpsetLabel() const
{
    if (VentKind == vtDescending && UpsetDepression != 0 && UpsetMinute != 0)
        return QStringLiteral("Возможно через ") + QString::number(UpsetMinute)
               + QStringLiteral(" мин., после начала пламенного горения,")
               + QStringLiteral(" произойдет опрокидывание вент. струи аварийной выработки при ")
               + QStringLiteral("тепловой депрессии пожара ") + DepressionText(UpsetDepression) + QStringLiteral(" даПа");
    return {};
}

QStringList TFireModel::GridHeader(int row)
{
    if (row == 0)
        return {QStringLiteral("ВЕТВЬ"),   QStringLiteral("НАЧ."),   QStringLiteral("КОН."),
                QStringLiteral("РАСХОД,"), QStringLiteral("РАСХОД,"), QStringLiteral("СОПРО-"),
                QStringLiteral("ДЕПРЕС-"), QStringLiteral("ДОП.ДЕ-")};
    return {QString(),                 QStringLiteral("УЗЕЛ"),    QStringLiteral("УЗЕЛ"),
            QStringLiteral("М3/СЕК."), QStringLiteral("М3/МИН."), QStringLiteral("ТИВЛЕН."),
            QStringLiteral("СИЯ"),     QStringLiteral("ПРЕСИЯ")};
}

QStringList TFireModel::GridRow(int b) const
{
    const double q = m_t.BranchQ[b];
    const double r = m_t.BranchR[b];
    const double h = m_t.BranchAuxDepression[b];
    return {QString::number(b) + QStringLiteral(". ") + GetBranchName(m_t, b),
            QString::number(m_t.BranchStartNode[b]),
            QString::number(m_t.BranchEndNode[b]),
            FloatToStrF(q, ffFixed, 10, 2),
            FloatToStrF(q * 60, ffFixed, 9, 1),
            FloatToStrF(r, ffFixed, 11, 5),
            FloatToStrF(BranchDepressionDrop(r, q, h), ffFixed, 9, 1),
            FloatToStrF(h, ffFixed, 9, 2)};
}

bool TFireModel::InZone1(int b) const { return ValidItemIndex(b) && m_zone1Place[b] > 0; }
bool TFireModel::InZone2(int b) const { return ValidItemIndex(b) && m_zone2Place[b] > 0; }

std::optional<TColor> TFireModel::RowColor(int b) const
{
    const bool in1 = InZone1(b);
    if (!in1 && !InZone2(b))
        return std::nullopt;
    if (m_marks[b] & FireMark)
        return TColor(0x0000FF);
    return in1 ? TColor(0x00FFFF) : TColor(0xFFFF00);
}

int TFireModel::ShowZones(TBranchColors &colors, const TSchemeColors &palette, int activePage) const
{
    // Without its burning working the fire is not drawn.
    if (FireLost())
        return activePage;
    if (activePage != fpZone1 && VentKind != 0) {
        ShowZonesOnScheme(colors, palette, Zone1(), Zone2(), FireBranch());
        return fpZone2;
    }
    ShowZoneOnScheme(colors, palette, Zone1(), FireBranch());
    return fpZone1;
}

TRect TFireModel::ZoneBounds() const
{
    std::optional<TRect> rect;
    const auto widen = [&rect](int x, int y) {
        if (!rect) {
            rect = TRect{x, y, x, y};
            return;
        }
        rect->Left = std::min(rect->Left, x);
        rect->Top = std::min(rect->Top, y);
        rect->Right = std::max(rect->Right, x);
        rect->Bottom = std::max(rect->Bottom, y);
    };
    if (FireLost())
        return ZoneRect;
    const int n = MaxBranchNo(m_t);
    // Zone 1 first, so that the rectangle starts at its first branch.
    std::vector<int> order = Zone1();
    for (int b = 1; b <= n; ++b)
        if (!InZone1(b) && InZone2(b))
            order.push_back(b);
    for (const int b : order) {
        if (!BranchExist(m_t, b))
            continue;
        const auto &turns = m_t.BranchTurns[b];
        if (turns && !turns->empty()) {
            for (const TTurn &p : *turns)
                widen(p.X, p.Y);
        } else {
            widen(m_t.NodeX[m_t.BranchStartNode[b]], m_t.NodeY[m_t.BranchStartNode[b]]);
            widen(m_t.NodeX[m_t.BranchEndNode[b]], m_t.NodeY[m_t.BranchEndNode[b]]);
        }
    }
    // Without a zone (or a network) there is nothing to fit: a small square.
    return rect.value_or(TRect{0, 0, 400, 400});
}

TGasZoneList TFireModel::SmokeZone(int activePage) const
{
    if (FireLost())
        return {};
    TGasZoneList list = Zone1();
    if (activePage != fpZone1 && VentKind != 0)
        for (const int b : Zone2())
            if (!InZone1(b))
                list.push_back(b);
    return list;
}
