/*
 * Supplies the fire zone report with its rows and the values its template names. The constructor
 * keeps the page's list once and wires frBranches: OnFirst resets the row index and the totals,
 * OnNext adds the current row's flow to both totals and then moves on, and OnCheckEOF ends at the
 * list's end or at MaxItems. GetValue answers the header names directly, and the row names for the
 * branch at ReportRow, read from the tables as they stand.
 */
#include "emergency/fire_zone_report.h"

#include <cmath>

// A lost fire gives an empty list, so the report prints no rows.
TFireZoneReport::TFireZoneReport(const TFireModel &model, const QString &pageCaption, const QString &mineTitle)
    : m_model(model), m_items(model.FireLost() ? std::vector<int>() : model.Items()), m_caption(pageCaption), m_mineTitle(mineTitle)
{
    frBranches.Name = QStringLiteral("frBranches");
    frBranches.OnFirst = [this](TfrComponent *) {
        ReportRow = 0;
        TotalQ = 0;
        TotalQMin = 0;
    };
    frBranches.OnNext = [this](TfrComponent *) {
        const auto &items = m_items;
        // The totals take the row being left before the index moves; rows with flows 2 and 3 give
        // TotalQ 5 and TotalQMin 300.
        if (ReportRow >= 0 && ReportRow < static_cast<int>(items.size())) {
            const double q = m_model.Tables().BranchQ[items[ReportRow]];
            TotalQ += q;
            TotalQMin += q * 60;
        }
        ++ReportRow;
    };
    frBranches.OnCheckEOF = [this](TfrComponent *, bool &eof) {
        // The rows end at the list's size or at MaxItems, whichever comes first.
        eof = ReportRow >= MaxItems || ReportRow >= static_cast<int>(m_items.size());
    };
}

bool TFireZoneReport::GetValue(const QString &name, Variant &value) const
{
    const TNetworkTables &t = m_model.Tables();
    if (name == QStringLiteral("НазвШахты")) {
        value = m_mineTitle;
        return true;
    }
    if (name == QStringLiteral("Заголовок")) {
        // Without its burning working the fire is named as lost, not by a stale number.
        value = m_model.FireLost() ? m_caption + QStringLiteral(". ") + TFireModel::FireLostText()
                                   : m_caption + QStringLiteral(". Пожар в ветви: ") + GetBranchName(t, m_model.FireBranch());
        return true;
    }
    if (name == QStringLiteral("ВСек")) {
        value = TotalQ;
        return true;
    }
    if (name == QStringLiteral("ВМин")) {
        value = TotalQMin;
        return true;
    }
    const auto &items = m_items;
    // An index outside the list reads branch 0's entries.
    const int b = ReportRow >= 0 && ReportRow < static_cast<int>(items.size()) ? items[ReportRow] : 0;
    const double q = t.BranchQ[b];
    const double r = t.BranchR[b];
    const double h = t.BranchAuxDepression[b];
    if (name == QStringLiteral("НазвВыработки"))
        value = GetBranchName(t, b);
    else if (name == QStringLiteral("НачУзел"))
        value = int(t.BranchStartNode[b]);
    else if (name == QStringLiteral("КонУзел"))
        value = int(t.BranchEndNode[b]);
    else if (name == QStringLiteral("РасходВСек"))
        value = q;
    else if (name == QStringLiteral("РасходВМин"))
        value = q * 60;
    else if (name == QStringLiteral("Сопр"))
        value = r;
    else if (name == QStringLiteral("Депрессия"))
        value = BranchDepressionDrop(r, q, h);
    else if (name == QStringLiteral("ДопДепрессия"))
        value = h;
    else
        return false;
    return true;
}
