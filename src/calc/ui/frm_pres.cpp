/*
 * Shows node pressures in a dialog as a cross table: row header gives the tens of a node number,
 * column header its units. RunNodePressures first solves flows into a separate table; the window
 * then snapshots the network, takes those flows, builds flow layers and propagates pressures
 * through them before filling the table.
 */
#include "calc/ui/frm_pres.h"

#include "calc/node_pressures.h"
#include "calc/ui/frm_reports1.h"
#include "platform/guard.h"
#include "platform/ui/column_fit.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {
// Column 0 is the tens header; columns 1 to 10 hold units 0 to 9.
const int PressureColumnWidths[] = {45, 44, 46, 47, 46, 44, 46, 46, 50, 48, 50};
}

void FillNodeCrossGrid(QTableWidget &grid, const std::vector<QString> &texts, int maxNode)
{
    grid.clearContents();
    grid.setColumnCount(11);
    // One header row plus one row per ten up to maxNode: maxNode 57 gives 7 rows, with bases 0,
    // 10, …, 50.
    grid.setRowCount(maxNode / 10 + 2);
    auto set = [&grid](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (row == 0 || column == 0)
            item->setBackground(grid.palette().button());
        grid.setItem(row, column, item);
    };
    set(0, 0, QString());
    for (int c = 1; c <= 10; ++c)
        set(0, c, QString::number(c - 1));
    for (int row = 1; row < grid.rowCount(); ++row) {
        const int base = (row - 1) * 10;
        set(row, 0, QString::number(base));
        for (int c = 1; c <= 10; ++c) {
            // Node n lands at row n / 10 + 1, column n % 10 + 1; node 0 and numbers beyond
            // MaxItems stay empty, so texts is indexed by node number.
            const int n = base + c - 1;
            set(row, c, n >= 1 && n <= MaxItems ? texts[static_cast<std::size_t>(n)] : QString());
        }
    }
    WidenColumnsToContents(grid);
}

// Uses the network's own branch flows.
TfrmPres::TfrmPres(QWidget *owner, const TNetworkTables &t) : TfrmPres(owner, t, t.BranchQ) {}

TfrmPres::TfrmPres(QWidget *owner, const TNetworkTables &t, const TTable<double> &q) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPres"));
    setWindowTitle(QStringLiteral("Давление в узлах, ДаПа"));
    StringGrid2 = new QTableWidget(this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setColumnCount(11);
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->verticalHeader()->setDefaultSectionSize(18);
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 11; ++c)
        StringGrid2->setColumnWidth(c, PressureColumnWidths[c]);
    bbtPrn = new QPushButton(QStringLiteral("Печать..."), this);
    bbtPrn->setObjectName(QStringLiteral("bbtPrn"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtPrn, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { PreviewNetworkTemplate(this, NodeCrossTableTemplate); }); });

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bbtPrn);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid2, 1);
    layout->addLayout(bottom);
    // The window's width is taken after the fill: the column widths plus 40 for the margins.
    FillPressureTable(t, q);
    int width = 0;
    for (int c = 0; c < 11; ++c)
        width += StringGrid2->columnWidth(c);
    resize(width + 40, 480);
}

void TfrmPres::FillPressureTable(const TNetworkTables &t, const TTable<double> &q)
{
    const auto w = std::make_unique<TTraversalWorkArrays>();
    w->TakeSnapshot(t);
    // The given flows replace the snapshot's before the adjacency, layers and pressures are built
    // from the work arrays.
    w->BranchQ = q;
    w->BuildAdjacency();
    BuildFlowLayers(*w);
    PropagatePressures(*w);
    FillNodeCrossGrid(*StringGrid2, PressureCellTexts(*w), w->MaxNode);
}

bool RunNodePressures(QWidget *owner, TNetworkTables &t)
{
    const auto q = std::make_unique<TTable<double>>();
    const CalcResult code = CalcTablesAirApart(t, *q);
    // Anything other than crSolved shows the error and opens no window.
    if (code != crSolved) {
        ShowCalcError(owner, code, t);
        return false;
    }
    TfrmPres form(owner, t, *q);
    // True only when the window closes through "Закрыть"; Escape returns false.
    return form.exec() == QDialog::Accepted;
}
