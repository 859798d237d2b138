/*
 * Runs the fire modelling dialog over a TFireModel that the dialog owns. The first page describes
 * the branch named in the number field. Leaving that page, or pressing "На схему" on it, runs
 * Compute, and each result page is then filled from the model as a text above an eight-column
 * grid. The window lives in the global frmPojar: the constructor sets it and the destructor clears
 * it, and CreateFireWindow builds a window only after CalcAir succeeds. InstallFireCommands sets
 * up the menu commands, some of the hooks and the fire tool callback, and it reacts to the main
 * window clearing the document or editing the network.
 */
#include "emergency/ui/frm_pojar.h"

#include "calc/ui/air_commands.h"
#include "emergency/fire_zone_report.h"
#include "emergency/ui/fire_branch_dialog.h"
#include "emergency/ui/frm_fr_stab.h"
#include "emergency/ui/frm_p_nagr.h"
#include "platform/help.h"
#include "platform/prompt.h"
#include "platform/ui/qt_canvas.h"
#include "report/template_preview.h"
#include "scheme/ui/fire_tool_hook.h"
#include "shell/scheme_storage.h"
#include "shell/ui/frm_find.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/xq_edit.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

// InstallFireCommands sets PickBranch and PrintZoneReport. Every call site in this file tests a
// hook before calling it, so an unset hook disables the control or skips the step.
TFireWindowHooks FireWindowHooks;
// Points to the one window. CreateFireWindow hands this back instead of making a second window,
// and the destructor clears it only while it still names that instance.
TfrmPojar *frmPojar = nullptr;

namespace {

// FillGrid indexes GridHeader and GridRow up to this count, so each must give at least eight
// strings. Column 0 holds left-aligned text and the others hold right-aligned values.
const int GridColumns = 8;
// Item rows start below these bold header rows, so item k sits in grid row k + 2.
const int HeaderRows = 2;

// What the main window's caption carries while a zone is shown on the scheme.
QString ZoneCaptionSuffix() { return u' ' + QStringLiteral("Зона загазирования"); }

// The branch's value labels share a minimum width of 90 pixels.
QLabel *ValueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setMinimumWidth(90);
    return label;
}

// The result pages form one contiguous range. The constructor's grid loop, FillResultPage and
// UpdatePrintButton all rely on it, so any page placed between these two gets a grid and a label.
bool IsResultPage(int page) { return page >= fpEmergencyAir && page <= fpReversals; }

// FollowZonesOnScheme and Compute compare the main window's caption with this text to tell whether
// it reports a lost fire.
QString FireLostCaptionSuffix() { return u' ' + TFireModel::FireLostText(); }

// After an edit of the network the zones on the scheme are those of the
// model as it now stands: a renumbered branch keeps its colour, a number
// freed or used again loses it, and a fire whose burning working was
// deleted leaves the scheme and says so in the caption.
void FollowZonesOnScheme(TfrmMain &mainWindow)
{
    if (!frmPojar)
        return;
    TFireModel &model = frmPojar->Model();
    // What the user changed is the model's at once: a table shows the
    // burning working's fire depression turned with it, not at the next page.
    model.TakeUserChanges();
    // An uncomputed model has no zones to show. A visible window is left alone, so only a window
    // hidden after OK has its zones redrawn here.
    if (!model.Computed() || frmPojar->isVisible())
        return;
    // The standard colours come back first, so a branch no longer in a zone loses its colour
    // before ShowZones paints the zones of the page last active.
    mainWindow.SetStandardColors();
    model.ShowZones(mainWindow.Document().BranchColors, mainWindow.Options().Colors, frmPojar->ActivePage());
    if (model.FireLost()) {
        // Routes around a fire that has no branch cannot be reopened; they
        // are kept, so that a table's "Отмена" that brings the working back
        // brings them back too.
        mainWindow.SetRoutesExist(false);
        mainWindow.SetCaptionSuffix(FireLostCaptionSuffix());
        return;
    }
    // If the caption still names the lost fire, an earlier pass found the working gone and this
    // pass finds it again. The caption then returns to the zone's text, and the hook learns that
    // the fire came back.
    const bool back = mainWindow.CaptionSuffix() == FireLostCaptionSuffix();
    if (back)
        mainWindow.SetCaptionSuffix(ZoneCaptionSuffix());
    if (FireWindowHooks.ZonesRecoloured)
        FireWindowHooks.ZonesRecoloured(back);
}

} // namespace

// frmPojar is set before any widget exists. The model is built over the tables passed in and gets
// this window as its Owner.
TfrmPojar::TfrmPojar(QWidget *owner, TNetworkTables &t) : QDialog(owner), m_model(std::make_unique<TFireModel>(t))
{
    frmPojar = this;
    m_model->Owner = this;
    setWindowTitle(QStringLiteral("Моделирование пожара"));
    resize(1000, 600);

    PageControl1 = new QTabWidget(this);
    // Tabs are added in page order, so a tab's index equals its fp* constant. Every setTabEnabled,
    // setTabVisible and setCurrentIndex call in this file relies on that.
    for (int p = 0; p < FirePageCount; ++p) {
        Pages[p] = new QWidget;
        PageControl1->addTab(Pages[p], FirePageCaption(p));
    }
    PageControl1->setTabToolTip(fpZone1, QStringLiteral("на момент возникновения пожара"));
    PageControl1->setTabToolTip(fpZone2, QStringLiteral("при максимальной тепловой депрессии пожара"));
    // The two pages of later studies stay empty.
    for (const int p : {fpHighTemp, fpFireSource}) {
        PageControl1->setTabVisible(p, false);
        PageControl1->setTabEnabled(p, false);
    }

    // The fire branch.
    auto *page = Pages[fpFireBranch];
    EdInr = new TxqEdit(page);
    // The field refuses numbers outside 1..MaxFireBranchNo. EdInrChanged also filters the text
    // after each change.
    EdInr->SetIntRange(1, MaxFireBranchNo);
    EdInr->setMaximumWidth(80);
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Выбрать ветвь"));
    BitBtn3 = new QPushButton(QStringLiteral("Свойства"), page);
    lbName = new QLabel(page);
    QFont bold = lbName->font();
    bold.setBold(true);
    lbName->setFont(bold);
    lbPLA = ValueLabel(page);
    lbLength = ValueLabel(page);
    lbArea = ValueLabel(page);
    lbAngle = ValueLabel(page);
    lbFlow = ValueLabel(page);
    lbTemp = ValueLabel(page);
    lbVentType = new QLabel(page);
    lbUpst = new QLabel(page);
    lbUpst->setFont(bold);
    lbUpst->setWordWrap(true);
    // The label stays hidden until ShowReversalLabel gives it a non-empty text.
    lbUpst->setVisible(false);

    rgHt = new QGroupBox(QStringLiteral("Тепловую депрессию пожара"), page);
    rbThermalOn = new QRadioButton(QStringLiteral("Учитывать"), rgHt);
    rbThermalOff = new QRadioButton(QStringLiteral("Не учитывать"), rgHt);
    // Only rbThermalOn's toggled signal is connected. The two radios share a parent, so turning
    // either one on toggles rbThermalOn and reaches rgHtClick.
    rbThermalOn->setChecked(true);
    auto *rgLayout = new QVBoxLayout(rgHt);
    rgLayout->addWidget(rbThermalOn);
    rgLayout->addWidget(rbThermalOff);

    auto *loadGroup = new QGroupBox(QStringLiteral("Учёт пожарной нагрузки (эксперимент)"), page);
    ChkPNagr = new QCheckBox(QStringLiteral("Пожарная нагрузка =>"), loadGroup);
    BtNagruz = new QPushButton(QStringLiteral("Характеристика"), loadGroup);
    auto *loadLayout = new QHBoxLayout(loadGroup);
    loadLayout->addWidget(ChkPNagr);
    loadLayout->addWidget(BtNagruz);

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(EdInr);
    numberRow->addWidget(SpeedButton1);
    numberRow->addWidget(BitBtn3);
    numberRow->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Номер пожарной выработки:"), numberRow);
    form->addRow(QString(), lbName);
    form->addRow(QStringLiteral("Длина выработки, м:"), lbLength);
    form->addRow(QStringLiteral("Площадь сечения, м2:"), lbArea);
    form->addRow(QStringLiteral("Угол наклона, грд.:"), lbAngle);
    form->addRow(QStringLiteral("Расход воздуха до пожара, м3/с:"), lbFlow);
    form->addRow(QStringLiteral("Температура до пожара, грд. C:"), lbTemp);
    form->addRow(QStringLiteral("Позиция ПЛА, №:"), lbPLA);
    auto *choices = new QVBoxLayout;
    choices->addWidget(rgHt);
    choices->addWidget(loadGroup);
    choices->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(choices);
    auto *firstLayout = new QVBoxLayout(page);
    firstLayout->addLayout(top);
    firstLayout->addWidget(lbVentType);
    firstLayout->addWidget(lbUpst);
    firstLayout->addStretch();

    // The result pages: a text above the grid, shown only when there is one.
    for (int p = fpEmergencyAir; p <= fpReversals; ++p) {
        PageLabels[p] = new QLabel(Pages[p]);
        PageLabels[p]->setWordWrap(true);
        PageLabels[p]->setFont(bold);
        auto *grid = new QTableWidget(Pages[p]);
        grid->setColumnCount(GridColumns);
        grid->horizontalHeader()->setVisible(false);
        grid->verticalHeader()->setVisible(false);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setColumnWidth(0, 220);
        for (int c = 1; c < GridColumns; ++c)
            grid->setColumnWidth(c, 74);
        Grids[p] = grid;
        auto *layout = new QVBoxLayout(Pages[p]);
        layout->addWidget(PageLabels[p]);
        layout->addWidget(grid, 1);
    }

    bbtPrint = new QPushButton(QStringLiteral("Печать..."), this);
    bbtCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbtSchem = new QPushButton(QStringLiteral("&На схему"), this);
    bbtSchem->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbtPrint);
    buttons->addStretch();
    buttons->addWidget(bbtCancel);
    buttons->addWidget(bbtSchem);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // Every change of the text reaches EdInrChanged and so redisplays the branch. This covers
    // typed changes and those set by FollowField, reject, the picker and the fire tool.
    connect(EdInr, &QLineEdit::textChanged, this, &TfrmPojar::EdInrChanged);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmPojar::PageChanged);
    connect(rbThermalOn, &QRadioButton::toggled, this, &TfrmPojar::rgHtClick);
    // The fire load choice goes straight into the model, and its characteristic button is enabled
    // only while the box is checked.
    connect(ChkPNagr, &QCheckBox::toggled, this, [this](bool checked) {
        m_model->UseFireLoad = checked;
        BtNagruz->setEnabled(checked);
    });
    connect(BtNagruz, &QPushButton::clicked, this, &TfrmPojar::BtNagruzClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPojar::SpeedButton1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmPojar::BitBtn3Click);
    // OK closes the dialog only when bbtSchemClick succeeds. After a failed computation the window
    // stays open.
    connect(bbtSchem, &QPushButton::clicked, this, [this] {
        if (bbtSchemClick())
            accept();
    });
    // Cancel goes through the overridden reject, which puts the last computed branch back into the
    // field first.
    connect(bbtCancel, &QPushButton::clicked, this, &TfrmPojar::reject);
    connect(bbtPrint, &QPushButton::clicked, this, [this] {
        if (FireWindowHooks.PrintZoneReport)
            FireWindowHooks.PrintZoneReport(*this);
    });

    // The report style and fire time are read once, here. Without a main window the model keeps
    // its own values.
    if (frmMain) {
        m_model->ReportStyle = frmMain->GetReportStyle();
        m_model->FireTime = frmMain->GetFireTime();
    }
    SetActivePage(fpFireBranch);
    // ShowFireBranch is also called directly, so the first page is filled whether or not clearing
    // the field emitted a change. An empty field is passed to the model as branch 0.
    EdInr->clear();
    ShowFireBranch();
    bbtPrint->setEnabled(false);
}

TfrmPojar::~TfrmPojar()
{
    if (FireWindowHooks.ResultsGone)
        FireWindowHooks.ResultsGone();
    // The model puts the normal flows and depressions back as it goes.
    m_model.reset();
    if (frmMain) {
        frmMain->Storage().ExchangeForWrite = nullptr;
        frmMain->SetStandardColors();
        // No zone, and no route over it, is left to name in the caption.
        frmMain->SetCaptionSuffix(QString());
    }
    if (frmPojar == this)
        frmPojar = nullptr;
}

int TfrmPojar::ActivePage() const
{
    return m_page;
}

void TfrmPojar::SetActivePage(int page)
{
    // m_changingPage makes PageChanged ignore the currentChanged that setCurrentIndex emits. A
    // programmatic switch therefore never runs Compute, and the page is filled here instead.
    m_changingPage = true;
    PageControl1->setCurrentIndex(page);
    m_changingPage = false;
    m_page = page;
    FillPage(page);
    UpdatePrintButton();
    ShowReversalLabel();
}

TGasZoneList TfrmPojar::SmokeZone() const
{
    return m_model->SmokeZone(m_page);
}

// m_filtering blocks the nested call that the setText of the filtered text causes. The outer call
// alone then calls ShowFireBranch, once, for the final text. The cursor is clamped to the new
// length: if three characters filter down to "12" with the cursor at 3, it lands at 2.
void TfrmPojar::EdInrChanged(const QString &text)
{
    if (m_filtering)
        return;
    const QString filtered = FilterBranchNumberText(text);
    if (filtered != text) {
        m_filtering = true;
        const int cursor = EdInr->cursorPosition();
        EdInr->setText(filtered);
        EdInr->setCursorPosition(std::min<int>(cursor, filtered.size()));
        m_filtering = false;
    }
    ShowFireBranch();
}

void TfrmPojar::ShowFireBranch()
{
    bool ok = false;
    // Text that does not parse goes to the model as branch 0.
    const int b = EdInr->text().trimmed().toInt(&ok);
    const TFireBranchInfo info = m_model->ShowFireBranch(ok ? b : 0);
    SetBranchLabels(info);
    lbUpst->clear();
    lbUpst->setVisible(false);
    // Each newly shown branch starts without fire load. If the box was checked, unchecking it also
    // clears the model's UseFireLoad through the box's toggled handler.
    ChkPNagr->setChecked(false);
    ChkPNagr->setEnabled(info.Exists);
    BtNagruz->setEnabled(false);
    BitBtn3->setEnabled(info.Exists && FireBranchDialogReady());
    SpeedButton1->setEnabled(bool(FireWindowHooks.PickBranch));
    // fpZone2 is not in this list: the model alone decides whether that tab is visible, below.
    for (const int p : {fpEmergencyAir, fpZone1, fpReversals})
        PageControl1->setTabEnabled(p, info.Exists);
    rgHt->setEnabled(info.ThermalChoice);
    PageControl1->setTabVisible(fpZone2, m_model->Zone2Visible());
}

// Unlike ShowFireBranch, this only rewrites the labels. The fire load, thermal and tab controls
// keep their state.
void TfrmPojar::DescribeFieldBranch()
{
    bool ok = false;
    const int b = EdInr->text().trimmed().toInt(&ok);
    SetBranchLabels(m_model->DescribeFireBranch(ok ? b : 0));
}

void TfrmPojar::SetBranchLabels(const TFireBranchInfo &info)
{
    lbName->setText(info.Name);
    lbPLA->setText(info.PLAPosition);
    lbLength->setText(info.Length);
    lbArea->setText(info.Area);
    lbAngle->setText(info.Angle);
    lbFlow->setText(info.Flow);
    lbTemp->setText(info.Temperature);
    lbVentType->setText(info.VentTypeText);
}

void TfrmPojar::rgHtClick()
{
    m_model->UseThermal = rbThermalOn->isChecked();
    // Fire load is allowed only while the thermal group is enabled, thermal depression is on and
    // the field names an existing branch.
    ChkPNagr->setEnabled(rgHt->isEnabled() && m_model->UseThermal && BranchExist(m_model->Tables(), EdInr->text().toInt()));
    // Unchecking the box when it is disabled also clears the model's UseFireLoad through the
    // toggled handler.
    if (!ChkPNagr->isEnabled())
        ChkPNagr->setChecked(false);
    BtNagruz->setEnabled(ChkPNagr->isEnabled() && ChkPNagr->isChecked());
    // Visibility of the second zone's tab is read again after UseThermal changes.
    PageControl1->setTabVisible(fpZone2, m_model->Zone2Visible());
}

bool TfrmPojar::Compute()
{
    // The controls are copied into the model just before the computation, so it works from what
    // the window shows now.
    m_model->UseThermal = rbThermalOn->isChecked();
    m_model->UseFireLoad = ChkPNagr->isChecked();
    if (frmMain)
        FireLoadFolder = frmMain->GetFansFolder();
    TFireInputCheck check = fiOk;
    if (!m_model->Compute(EdInr->text(), &check)) {
        // The windows that a failed solve opens (the topology report, the
        // branch table) may have renumbered or deleted the branch named.
        FollowField();
        // Focus goes back to the field only when the number was not a number or named no branch.
        // Other failures leave focus where it is.
        if (check == fiNotNumber || check == fiNoBranch)
            EdInr->setFocus();
        return false;
    }
    // The normal distribution was solved again: what the first page says of
    // it follows.
    const TFireBranchInfo info = m_model->DescribeFireBranch(m_model->FireBranch());
    lbFlow->setText(info.Flow);
    lbVentType->setText(info.VentTypeText);
    rgHt->setEnabled(info.ThermalChoice);
    PageControl1->setTabVisible(fpZone2, m_model->Zone2Visible());
    // Hook users drop what they built on the zones of the previous computation.
    if (FireWindowHooks.ResultsGone)
        FireWindowHooks.ResultsGone();
    // The fire is set again, whoever asked: the caption no longer says its
    // working was deleted, and names what the command that set it names.
    if (frmMain && frmMain->CaptionSuffix() == FireLostCaptionSuffix())
        frmMain->SetCaptionSuffix(QString());
    return true;
}

void TfrmPojar::PageChanged(int index)
{
    if (m_changingPage)
        return;
    const int previous = m_page;
    // Only leaving the first page runs Compute. A move between result pages just refills the page.
    // On failure the tab goes back under m_changingPage, and m_page keeps fpFireBranch.
    if (previous == fpFireBranch && index != fpFireBranch && !Compute()) {
        // The page change is refused: the user stays on the fire branch.
        m_changingPage = true;
        PageControl1->setCurrentIndex(fpFireBranch);
        m_changingPage = false;
        ShowReversalLabel();
        return;
    }
    m_page = index;
    FillPage(index);
    UpdatePrintButton();
    ShowReversalLabel();
}

void TfrmPojar::FillPage(int page)
{
    if (page == fpFireBranch) {
        // The branch as it stands: a turn made since the last computation
        // reads as the same turn made before it.
        DescribeFieldBranch();
        return;
    }
    FillResultPage(page);
}

void TfrmPojar::FillResultPage(int page)
{
    if (!IsResultPage(page))
        return;
    QString message;
    bool gridShown = true;
    switch (page) {
    case fpEmergencyAir:
        // Each Fill call comes before FillGrid, which then reads Items() without naming a page.
        m_model->FillEmergencyAir();
        message = m_model->EmergencyAirLabel();
        break;
    case fpZone1:
        m_model->FillZone1();
        message = m_model->Zone1Message();
        break;
    case fpZone2:
        m_model->FillZone2();
        message = m_model->Zone2Message();
        break;
    case fpReversals:
        // Only the reversals page can hide its grid, when FillReversals returns false.
        gridShown = m_model->FillReversals();
        message = m_model->ReversalsLabel();
        break;
    }
    // A lost fire overrides every page: the page shows the loss text and hides its grid.
    if (m_model->FireLost()) {
        message = TFireModel::FireLostText();
        gridShown = false;
    }
    PageLabels[page]->setText(message);
    PageLabels[page]->setVisible(!message.isEmpty());
    Grids[page]->setVisible(gridShown);
    // The grid is filled even when hidden, so showing it later needs no refill.
    FillGrid(Grids[page]);
}

void TfrmPojar::FillGrid(QTableWidget *grid)
{
    const std::vector<int> items = m_model->Items();
    grid->clearContents();
    // An empty list still gets one blank row under the headers. For example, 0 items give 3 rows
    // and 5 items give 7.
    grid->setRowCount(int(items.size()) + HeaderRows + (items.empty() ? 1 : 0));
    QFont bold = grid->font();
    bold.setBold(true);
    for (int r = 0; r < HeaderRows; ++r) {
        const QStringList header = TFireModel::GridHeader(r);
        for (int c = 0; c < GridColumns; ++c) {
            auto *item = new QTableWidgetItem(header[c]);
            item->setFont(bold);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(grid->palette().button());
            grid->setItem(r, c, item);
        }
    }
    for (int k = 0; k < int(items.size()); ++k) {
        const int b = items[k];
        const QStringList cells = m_model->GridRow(b);
        // A row without a colour keeps the default look. A coloured row gets black text over the
        // colour the model gives.
        const std::optional<TColor> color = m_model->RowColor(b);
        for (int c = 0; c < GridColumns; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (color) {
                item->setBackground(TColorToQColor(*color));
                item->setForeground(Qt::black);
            }
            grid->setItem(k + HeaderRows, c, item);
        }
    }
}

void TfrmPojar::UpdatePrintButton()
{
    bool enabled = IsResultPage(m_page) && bool(FireWindowHooks.PrintZoneReport);
    // isVisibleTo(page) asks about the grid itself, so the answer does not depend on whether the
    // dialog is shown yet. With a hidden reversals grid the page has nothing to print.
    if (m_page == fpReversals && !Grids[fpReversals]->isVisibleTo(Pages[fpReversals]))
        enabled = false;
    bbtPrint->setEnabled(enabled);
}

void TfrmPojar::ShowReversalLabel()
{
    // The lost-fire text comes first. Otherwise the label shows the model's upset text after a
    // computation, and no text before one.
    const QString text = m_model->FireLost()   ? TFireModel::FireLostText()
                         : m_model->Computed() ? m_model->UpsetLabel()
                                               : QString();
    lbUpst->setText(text);
    lbUpst->setVisible(!text.isEmpty());
}

bool TfrmPojar::bbtSchemClick()
{
    // Only the first page computes here. A result page was computed when the user left the first
    // page. setResult(0) marks the dialog as rejected.
    if (m_page == fpFireBranch && !Compute()) {
        setResult(0);
        return false;
    }
    if (frmMain) {
        frmMain->SetStandardColors();
        // ShowZones returns the page whose zone it painted, and the window switches to that page.
        const int page = m_model->ShowZones(frmMain->Document().BranchColors, frmMain->Options().Colors, m_page);
        // With the thermal depression left out the second zone is the first.
        SetActivePage(page == fpZone2 && !PageControl1->isTabVisible(fpZone2) ? fpZone1 : page);
    } else {
        // Without a main window, zone 1 is chosen when it is active, when VentKind is 0, or when
        // the second zone is not visible.
        SetActivePage(m_page == fpZone1 || m_model->VentKind == 0 || !m_model->Zone2Visible() ? fpZone1 : fpZone2);
    }
    // mnuFireNewClick fits the scheme view to this rectangle after OK.
    m_model->ZoneRect = m_model->ZoneBounds();
    return true;
}

void TfrmPojar::reject()
{
    // The branch of the last computation comes back, with the normal set.
    const int fire = m_model->FireBranch();
    // The branch of the last computation comes back, or an empty field when there is none. For
    // example, with fire 17 and the field at "23", the field becomes "17".
    const QString last = fire > 0 ? QString::number(fire) : QString();
    // A different text reaches ShowFireBranch through EdInrChanged. An equal text would not
    // change, so ShowFireBranch is called directly in that case.
    if (EdInr->text() != last)
        EdInr->setText(last);
    else
        ShowFireBranch();
    QDialog::reject();
}

void TfrmPojar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (frmMain)
        FireLoadFolder = frmMain->GetFansFolder();
    // Renumbers or deletions made while the window was hidden reach the field first. The page is
    // then refilled from the model as it stands.
    FollowField();
    if (m_page == fpFireBranch)
        EdInr->setFocus();
    FillPage(m_page);
    UpdatePrintButton();
    ShowReversalLabel();
}

void TfrmPojar::SpeedButton1Click()
{
    if (!FireWindowHooks.PickBranch)
        return;
    QString text;
    const int b = FireWindowHooks.PickBranch(this, text);
    // Only a positive result names a branch. -1 means nothing was chosen.
    if (b > 0)
        EdInr->setText(QString::number(b));
    else
        // The picker's "Свойства" may have renumbered or deleted the branch
        // the field names.
        FollowField();
}

void TfrmPojar::BitBtn3Click()
{
    bool ok = false;
    const int b = EdInr->text().toInt(&ok);
    if (!ok || !BranchExist(m_model->Tables(), b))
        return;
    EditFireBranch(this, QStringLiteral("Ветвь ") + EdInr->text(), b);
    // A renumber made there is followed; the branch is shown in any case.
    const QString before = EdInr->text();
    FollowField();
    if (EdInr->text() == before)
        ShowFireBranch();
}

void TfrmPojar::FollowField()
{
    // No value means there is nothing to follow. A value of 0 means the branch was deleted, and
    // the field is emptied.
    const std::optional<int> b = m_model->FieldBranch();
    if (!b)
        return;
    const QString text = *b > 0 ? QString::number(*b) : QString();
    if (EdInr->text() != text)
        EdInr->setText(text);
}

void TfrmPojar::BtNagruzClick()
{
    const TNetworkTables &t = m_model->Tables();
    bool ok = false;
    const int b = EdInr->text().toInt(&ok);
    // A wrong number is reported even when the fire load box is unchecked.
    if (!ok || !BranchExist(t, b)) {
        ShowMessageBox(QStringLiteral(" Ветвь ") + EdInr->text() + QStringLiteral(" отсутсвует в сети выработок"), QString(),
                       mb::Ok | mb::IconError);
        EdInr->setFocus();
        return;
    }
    if (!ChkPNagr->isChecked())
        return;
    if (frmMain)
        FireLoadFolder = frmMain->GetFansFolder();
    // Every value is indexed by branch b. The altitudes are those of its start and end nodes, and
    // the air temperature is derived from its end temperatures and its normal flow.
    ShowFireLoadForm(this, m_model->FireTime, t.BranchLength[b], m_model->NormalQ[b], t.BranchArea[b],
                     t.NodeAltitude[t.BranchStartNode[b]], t.NodeAltitude[t.BranchEndNode[b]], t.BranchAngle[b],
                     FireAirTemperature(t.BranchStartTemp[b], t.BranchEndTemp[b], m_model->NormalQ[b]));
}

TfrmPojar *CreateFireWindow(QWidget *owner)
{
    // An existing window is returned as it is, without solving again.
    if (frmPojar)
        return frmPojar;
    if (!CalcAir(owner, Net))
        return nullptr;
    auto *window = new TfrmPojar(owner, Net);
    if (frmMain) {
        // The exchange tests frmPojar each time it runs, and the destructor removes it again.
        frmMain->Storage().ExchangeForWrite = [] {
            if (frmPojar)
                frmPojar->Model().SwapNormal();
        };
    }
    return window;
}

void FreeFireWindow()
{
    // The destructor clears frmPojar. With no window, delete of nullptr does nothing.
    delete frmPojar;
}

void mnuFireNewClick(TfrmMain &mainWindow)
{
    // Only a new window is sent to the first page. An existing window, hidden after OK, reopens on
    // the page it last showed.
    if (!frmPojar) {
        if (!CreateFireWindow(&mainWindow)) {
            mainWindow.Redraw();
            return;
        }
        frmPojar->SetActivePage(fpFireBranch);
    }
    frmPojar->bbtSchem->setText(QStringLiteral("&На схему"));
    // exec shows the dialog modally. After OK the window stays alive and hidden, and its zones
    // stay on the scheme.
    if (frmPojar->exec() == QDialog::Accepted) {
        mainWindow.SetCaptionSuffix(ZoneCaptionSuffix());
        mainWindow.FitRect(frmPojar->ZoneRect());
    } else {
        mainWindow.SetCaptionSuffix(QString());
        // Any other close frees the window, and with it the model's hold on the tables.
        FreeFireWindow();
    }
    mainWindow.Redraw();
}

void InstallFireCommands(TfrmMain &mainWindow)
{
    // The handlers capture the main window by pointer, so it must outlive them.
    TfrmMain *w = &mainWindow;
    mainWindow.SetCommandHandler(QStringLiteral("TaskFire"), [w] { mnuFireNewClick(*w); });
    mainWindow.SetCommandHandler(QStringLiteral("pmnuFire"), [w] { mnuFireNewClick(*w); });
    FireWindowHooks.PickBranch = [](QWidget *owner, QString &text) { return PickBranch(owner, text); };
    FireWindowHooks.PrintZoneReport = [](TfrmPojar &window) {
        TFireZoneReport data(window.Model(), FirePageCaption(window.ActivePage()),
                             frmMain ? frmMain->GetMineTitle() : QString());
        PreviewTemplateFile(QStringLiteral("frmPojar"), QDir(ReportsFolder()).filePath(FireZoneTemplate),
                            {&data.frBranches},
                            [&data](const QString &name, Variant &value) { data.GetValue(name, value); });
    };
    FireModelHooks.Exists = [] { return frmPojar != nullptr; };
    FireModelHooks.Free = [] { FreeFireWindow(); };
    FireModelHooks.QuietSolve = [](TTable<double> &q) { return frmPojar->Model().QuietSolve(q); };
    FireModelHooks.TakeNormalFlows = [](const TTable<double> &q) { frmPojar->Model().TakeNormalFlows(q); };
    // A cleared document takes the window with it.
    QObject::connect(&mainWindow, &TfrmMain::documentCleared, &mainWindow, [] { FreeFireWindow(); });
    QObject::connect(&mainWindow, &TfrmMain::networkEdited, &mainWindow, [w] { FollowZonesOnScheme(*w); });
    FireToolClick = [](int branch) {
        // The fire tool can create the window with no owner. Setting the field redisplays the
        // branch, and bbtSchemClick on the first page then computes. A failed computation still
        // returns true.
        if (!frmPojar && !CreateFireWindow(nullptr))
            return false;
        frmPojar->EdInr->setText(QString::number(branch));
        frmPojar->SetActivePage(fpFireBranch);
        // The zone stands on the scheme as after "На схему" of the window.
        if (frmPojar->bbtSchemClick() && frmMain)
            frmMain->SetCaptionSuffix(ZoneCaptionSuffix());
        return true;
    };
}
