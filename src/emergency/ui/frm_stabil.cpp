/*
 * Shows the descending-ventilation stability study in an editable grid and keeps it between calls.
 * RunDescendingStability makes the single window; it computes the study unless the study was
 * edited, and an edited study is instead brought to the network's current numbers by
 * FollowNetwork, which reports the rows it lost. An empty study or a dialog closed other than with
 * OK frees the window. FillTable writes the header rows and then one row per working, and every
 * move off a cell, as well as OK, passes through LeaveCell, which stores a changed text or keeps
 * the cursor on bad text. The study's places are held in the network after each compute or row
 * deletion and are released by the destructor.
 */
#include "emergency/ui/frm_stabil.h"

#include "emergency/ui/frm_fr_stab.h"
#include "emergency/ui/frm_pojar.h"
#include "emergency/ui/frm_prg_b.h"
#include "platform/guard.h"
#include "platform/prompt.h"
#include "shell/ui/frm_main.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at the window being
// destroyed.
TfrmStabil *frmStabil = nullptr;

namespace {

// The fire load counts when the fire window exists with its check box on.
TFireOptions StabilityFireOptions()
{
    TFireOptions options;
    // The fire time comes from the main window when there is one. The fire load is read from the
    // fans folder into the shared FireLoadRec on each call, and only while the fire window's check
    // box is on; options.Load then points at that shared record.
    if (frmMain)
        options.FireTime = frmMain->GetFireTime();
    if (frmPojar && frmPojar->ChkPNagr->isChecked()) {
        if (frmMain)
            FireLoadFolder = frmMain->GetFansFolder();
        LoadFireLoad(FireLoadFolder, FireLoadRec);
        options.Load = &FireLoadRec;
    }
    return options;
}

// Rows below StabilityHeaderRows are headers; data row r shows study item k = r -
// StabilityHeaderRows + 1, counted from 1.
bool DataCell(int row) { return row >= StabilityHeaderRows; }

} // namespace

TfrmStabil::TfrmStabil(QWidget *owner, TNetworkTables &t) : QDialog(owner), m_t(t)
{
    frmStabil = this;
    setWindowTitle(QStringLiteral("Устойчивость проветривания наклонных выработок"));
    Grid = new QTableWidget(this);
    Grid->setColumnCount(StabilityColumns);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, the edit key or any typed key; the event filter takes
    // Delete away from the grid on columns that cannot be edited.
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    Grid->installEventFilter(this);
    // One width in pixels per column, so the array must have exactly StabilityColumns entries.
    const int widths[StabilityColumns] = {32, 210, 80, 70, 60, 60, 60, 70, 70, 120, 120, 110};
    for (int c = 0; c < StabilityColumns; ++c)
        Grid->setColumnWidth(c, widths[c]);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnPrint = new QPushButton(QStringLiteral("Печать..."), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnPrint, btnOk, btnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    resize(1100, 420);

    connect(btnOk, &QPushButton::clicked, this, &TfrmStabil::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmStabil::reject);
    connect(btnPrint, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnPrintClick(); }); });
    // Each move of the current cell validates the cell that was left.
    connect(Grid, &QTableWidget::currentCellChanged, this, &TfrmStabil::CurrentCellChanged);
}

TfrmStabil::~TfrmStabil()
{
    // Releases the network marks that the compute or a deletion held for the study's workings.
    ReleaseStudyPlaces(m_t);
    if (frmStabil == this)
        frmStabil = nullptr;
}

QStringList TfrmStabil::FollowNetwork()
{
    return FollowStudyPlaces(m_t, Study);
}

QString TfrmStabil::LostRowsText(const QStringList &rows)
{
    return QStringLiteral("Выработки удалены из сети, их строки убраны из таблицы: ") + rows.join(QStringLiteral(", "))
           + u'.';
}

void TfrmStabil::Compute()
{
    TfrmPrgB progress(parentWidget(), QStringLiteral("Расчет устойчивости проветривания наклонных выработок"));
    progress.show();
    // The network marks are held again whatever the result, and any result other than crSolved is
    // reported over the owner.
    const CalcResult result =
        ComputeDescendingStability(m_t, Study, StabilityFireOptions(), progress, EditLackingBranches);
    progress.hide();
    HoldStudyPlaces(m_t, Study);
    if (result != crSolved)
        ShowCalcError(parentWidget(), result, m_t);
}

void TfrmStabil::FillTable()
{
    // Blocking the grid's signals keeps currentCellChanged, and with it LeaveCell, from running
    // while the items are rebuilt.
    const QSignalBlocker block(Grid);
    Grid->clearContents();
    const int count = Study.Count();
    // With no items, one empty data row is still shown under the headers; its k is 1, which
    // exceeds the count of 0, so no cell in it becomes editable.
    Grid->setRowCount(count > 0 ? count + StabilityHeaderRows : StabilityHeaderRows + 1);
    const QBrush headerBrush = palette().button();
    for (int row = 0; row < Grid->rowCount(); ++row)
        for (int c = 0; c < StabilityColumns; ++c) {
            auto *item = new QTableWidgetItem;
            if (!DataCell(row)) {
                item->setText(StabilityHeaderText(c, row));
                item->setBackground(headerBrush);
                item->setTextAlignment(Qt::AlignCenter);
                item->setFlags(Qt::ItemIsEnabled);
            } else {
                const int k = row - StabilityHeaderRows + 1;
                item->setText(StabilityCellText(m_t, Study, k, c));
                item->setForeground(Qt::black);
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (StabilityColumnEditable(c) && k <= count)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                // The first three data columns are shaded like the headers.
                if (c < 3)
                    item->setBackground(headerBrush);
            }
            Grid->setItem(row, c, item);
        }
}

bool TfrmStabil::LeaveCell(int row, int column)
{
    if (!DataCell(row) || !StabilityColumnEditable(column))
        return true;
    const QTableWidgetItem *item = Grid->item(row, column);
    const QTableWidgetItem *number = Grid->item(row, 0);
    if (!item || !number)
        return true;
    // The item is read from the number in column 0 rather than from the row; a number outside
    // 1..Count() means there is nothing to store.
    const int k = number->text().toInt();
    if (k < 1 || k > Study.Count())
        return true;
    // Passing through a cell is no edit: an unchanged text keeps the stored
    // value whole (the cell shows it rounded) and the table is recomputed next time.
    if (item->text() == StabilityCellText(m_t, Study, k, column))
        return true;
    // A false result keeps the caller on this cell.
    return StoreStabilityCell(Study, k, column, item->text());
}

void TfrmStabil::CurrentCellChanged(int row, int column, int previousRow, int previousColumn)
{
    // m_returning drops the signal raised by the setCurrentCell call below; previousRow is
    // negative when there was no current cell.
    if (m_returning || previousRow < 0)
        return;
    if (LeaveCell(previousRow, previousColumn))
        return;
    // The selection stays on the cell with the bad text.
    m_returning = true;
    Grid->setCurrentCell(previousRow, previousColumn);
    m_returning = false;
}

void TfrmStabil::DeleteRow(int row)
{
    // Header rows and the empty placeholder row (k beyond the count) are ignored.
    const int k = row - StabilityHeaderRows + 1;
    if (!DataCell(row) || k > Study.Count())
        return;
    const int b = Study.Items[static_cast<std::size_t>(k - 1)];
    if (ShowMessageBox(DeleteStabilityQuestion(b), QString(), mb::YesNo | mb::IconWarning) != idYes)
        return;
    // The column is taken before FillTable rebuilds the grid.
    const int column = std::max(Grid->currentColumn(), 0);
    DeleteStabilityItem(Study, k);
    // The remaining items are held again, because deleting shifts the numbering of the study.
    HoldStudyPlaces(m_t, Study);
    FillTable();
    // The cursor moves to the row above, but never above the first data row.
    Grid->setCurrentCell(std::max(row - 1, StabilityHeaderRows), column);
}

bool TfrmStabil::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete on an editable column reaches the grid as an ordinary key; on any other column it
        // deletes the row, and the key is consumed.
        if (key->key() == Qt::Key_Delete && !StabilityColumnEditable(Grid->currentColumn())) {
            const int row = Grid->currentRow();
            GuardedCall([this, row] { DeleteRow(row); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmStabil::showEvent(QShowEvent *event)
{
    // The grid is refilled only when there is something to show.
    if (Study.Count() > 0)
        FillTable();
    QDialog::showEvent(event);
}

void TfrmStabil::accept()
{
    // Leaving the grid (its editor committed as the focus left it) stores
    // its cell, or keeps the window on a bad one.
    if (!LeaveCell(Grid->currentRow(), Grid->currentColumn()))
        return;
    QDialog::accept();
}

void TfrmStabil::btnPrintClick()
{
    // Runs a modal chooser over the same study.
    TfrmFrStab chooser(this, m_t, Study);
    chooser.exec();
}

void FreeStabilityWindow()
{
    // When there is no window this deletes nullptr and does nothing; the destructor clears
    // frmStabil.
    delete frmStabil;
}

void RunDescendingStability(TfrmMain &mainWindow)
{
    // The constructor stores the new window in frmStabil.
    if (!frmStabil)
        new TfrmStabil(&mainWindow, Net);
    TfrmStabil *form = frmStabil;
    // An unedited study is recomputed on every call; an edited one is kept as it is.
    if (!form->StabilityEdited()) {
        form->Compute();
    } else {
        // The kept table shows each working where it is now, with its own
        // results; the rows of workings deleted meanwhile are gone, and said.
        const QStringList lost = form->FollowNetwork();
        if (!lost.isEmpty())
            ShowMessageBox(TfrmStabil::LostRowsText(lost), QString(), mb::Ok | mb::IconWarning);
    }
    // Nothing to show: the window is freed without being shown.
    if (form->Study.Count() <= 0) {
        FreeStabilityWindow();
        return;
    }
    // After OK the window stays, hidden, and Study.Edited decides what the next call does.
    if (form->exec() != QDialog::Accepted)
        FreeStabilityWindow();
}
