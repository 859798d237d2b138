/*
 * Refreshes journal measurements from the network's branch tables. RefreshFromNetwork reads the
 * tables once and refreshes each record's intake and outgoing measurement through
 * RefreshMeasurement. It marks the journal modified whenever a measurement was written, and
 * returns a log holding one OK or error entry per rubric between two tilde rules.
 */
#include "journal/refresh.h"

#include "model/network.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString TildeLine(33, u'~');

std::int32_t FlowPerMinute(double q)
{
    // The value is q times 60, rounded and clamped to the int32 range; for example, q = 2.5 gives
    // 150.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(Round(60 * q), lo, hi));
}

} // namespace

bool BranchInNetwork(const TJournalNetwork &net, const TJournalBranchTables &tables, int n)
{
    // Branch numbers start at 1; a branch counts only when its index is valid and the table slot
    // at n-1 holds n itself.
    return net.ValidItemIndex(n) && tables.BranchNo[n - 1] == n;
}

TRefreshResult RefreshMeasurement(const TJournalNetwork &net, const TJournalBranchTables &tables,
                                  TBranchRecord &m)
{
    const int n = m.Number;
    // A branch that is not found leaves the measurement untouched.
    if (!BranchInNetwork(net, tables, n))
        return TRefreshResult::NotInNetwork;
    // A working drawn against its air has a negative flow; the journal
    // measures the air itself.
    const double q = tables.BranchQ[n - 1];
    const double air = std::fabs(q);
    const double area = tables.BranchArea[n - 1];
    // A zero area makes the speed infinite or NaN. The speed is then stored as 0 and ZeroSection
    // is returned, but the area, flow, temperature and name are still written.
    const double speed = air / area;
    m.Sec = area;
    m.Out = FlowPerMinute(air);
    m.Speed = std::isfinite(speed) ? speed : 0;
    // The temperature is taken at the end the air enters: the start node's for a flow of 0 or
    // more, the end node's for a negative flow.
    const double temperature = q >= 0 ? tables.BranchStartTemp[n - 1] : tables.BranchEndTemp[n - 1];
    m.Temperature = temperature <= TempNotGiven ? 0 : temperature;
    m.Name = net.GetBranchName(n);
    return std::isfinite(speed) ? TRefreshResult::Refreshed : TRefreshResult::ZeroSection;
}

QStringList RefreshFromNetwork(TKerstal &journal, const TJournalNetwork &net)
{
    QStringList log{QStringLiteral("Обновление вентжурнала \"%1\"").arg(journal.FileName), TildeLine};
    const TJournalBranchTables tables = net.GetBranchInfoBlock();

    // The message of one measurement, empty when it refreshed or names no branch.
    auto refresh = [&](TBranchRecord &m, const QString &zeroSection, const QString &missing) {
        // A measurement with no branch number is skipped and leaves Modified as it was.
        if (m.Number == 0)
            return QString();
        switch (RefreshMeasurement(net, tables, m)) {
        case TRefreshResult::NotInNetwork:
            // A branch missing from the network does not set Modified.
            return missing.arg(m.Number);
        case TRefreshResult::ZeroSection:
            journal.Modified = true;
            return zeroSection.arg(m.Number);
        case TRefreshResult::Refreshed:
            journal.Modified = true;
            break;
        }
        return QString();
    };

    for (int i = 0; i < journal.Count(); ++i) {
        TRubric &rubric = *journal.Items(i);
        QStringList errors;
        for (int j = 0; j < rubric.Count(); ++j) {
            TRubricRecord &record = *rubric.Items(j);
            QString line = refresh(record.InBranch, QStringLiteral("Поступающая: Ветвь № %1: сечение = 0"),
                                   QStringLiteral("Пост.: Ветвь № %1: нет в БД"));
            const QString out = refresh(record.OutBranch, QStringLiteral("Исх.: Ветвь № %1: сечение = 0"),
                                        QStringLiteral("Исх.: Ветвь № %1: нет в БД"));
            // Both messages of a record share one line, three spaces apart; an outgoing error
            // alone starts the line.
            if (!out.isEmpty())
                line += QStringLiteral("   ") + out;
            if (!line.isEmpty())
                errors.append(line);
        }
        if (errors.isEmpty()) {
            log.append(QStringLiteral("Рубрика: \"%1\" - OK!").arg(rubric.Name));
        } else {
            log.append(QStringLiteral("Рубрика: \"%1\" - Ошибки:").arg(rubric.Name));
            log.append(errors);
        }
    }
    log.append(TildeLine);
    log.append(QStringLiteral("Обновление закончено"));
    return log;
}
