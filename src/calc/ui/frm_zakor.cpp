/*
 * Runs the short-circuiting study window. `RunShortCircuiting` solves the air first, then builds
 * the dialog over a `TShortCircuitStudy` made from the tables, selects the paths and shows the
 * study's start message; only when that message lets the window open does it fill the "Двери" tab
 * and run the dialog. "Закоротить" checks the paths' geometry, short-circuits every path with a
 * progress bar, then fills the result tabs, hiding the group tabs that have no rows. The report
 * buttons share one `TStudyReport`: its values come from `ReportData` over the same study, the
 * template follows the active tab, and `EnableSave` keeps saving tied to that tab's template.
 */
#include "calc/ui/frm_zakor.h"

#include "calc/ui/frm_reports1.h"
#include "platform/guard.h"
#include "platform/help.h"
#include "platform/prompt.h"
#include "shell/ui/frm_main.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at that form, so it
// is null when no form of this kind exists.
TfrmZakor *frmZakor = nullptr;

namespace {

constexpr int HelpTopic = 30;

// Indexed by `TShortCircuitTab`; tabs are added in this order and never removed, so a tab's index
// in `Pages` equals its enum value, which `ActiveTab` and `SetTabShown` rely on.
const char *const TabCaptions[sctCount] = {"Двери", "Вся сеть", "Лавы", "Всас ВМП", "Подсвежение", "Связи"};

// Header rows: the name and the unit of each column.
QStringList HeaderLines(TShortCircuitTab tab, bool afterRun)
{
    // Branch and name come first on every tab; `FillGrid` right-aligns every column but the name
    // (column 1).
    QStringList h{QStringLiteral("\nВЕТВЬ"), QStringLiteral("\nНАЗВАНИЕ")};
    const QString qn = QStringLiteral("Qнор,\nм3/с"), qz = QStringLiteral("Qзак,\nм3/с");
    const QString grade = QStringLiteral("Степень\nуст."), cause = QStringLiteral("№Ветви\nзакор.");
    switch (tab) {
    case sctDoors:
        h << QStringLiteral("Rнорм,\nкмюрг") << QStringLiteral("Qнорм\nм3/с");
        // Before a run the doors tab has 4 columns and afterwards 7; since `FillGrid` writes only
        // `columnCount` cells per row, any extra cells a row holds stay hidden until
        // `btnStartClick` switches the headers.
        if (afterRun)
            h << QStringLiteral("Rзакор.\nкмюрг") << QStringLiteral("Qзакор\nм3/с") << QStringLiteral("Измене-\nние Q,%");
        break;
    case sctNetwork:
        h << qn << qz << QStringLiteral("ИзмQ,\n%") << QStringLiteral("Hнор,\nдаПа") << QStringLiteral("Hзак,\nдаПа")
          << grade << cause;
        break;
    case sctConnections:
        h << QStringLiteral("Hнор,\nдаПа") << QStringLiteral("Hзак,\nдаПа") << QStringLiteral("ИзмH,\n%") << grade
          << cause;
        break;
    default:
        h << qn << qz << QStringLiteral("ИзмQ,\n%") << grade
          << (tab == sctFreshening ? QStringLiteral("Ветвь\nзакор.") : cause);
        break;
    }
    return h;
}

void Warn(const QString &text)
{
    ShowMessageBox(LookupText(text), QString(), mb::Ok | mb::IconWarning);
}

} // namespace

// The members must be built in this order: `ReportData` reads `*Study`, and `Report`'s value
// callback forwards to `ReportData`. The report is registered under "frmZakor" with the dataset
// `udZakor`.
TfrmZakor::TfrmZakor(QWidget *owner, const TNetworkTables &t)
    : QDialog(owner), Study(std::make_unique<TShortCircuitStudy>(t)), ReportData(*Study),
      Report(QStringLiteral("frmZakor"), {&ReportData.udZakor},
             [this](const QString &name, Variant &value) { return ReportData.GetValue(name, value); })
{
    frmZakor = this;
    setObjectName(QStringLiteral("frmZakor"));
    setWindowTitle(QStringLiteral("Закорачивание"));
    setMinimumSize(600, 450);
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);

    PanelTop = new QWidget(this);
    auto *top = new QHBoxLayout(PanelTop);
    LabelHint = new QLabel(QStringLiteral("Для проведения закорачивания - нажать 'Закоротить' "), PanelTop);
    btnStart = new QPushButton(QStringLiteral("Закоротить"), PanelTop);
    btnStart->setToolTip(QStringLiteral("Начать поочередное открытие дверей"));
    btnHelp = new QPushButton(QStringLiteral("Справка"), PanelTop);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), PanelTop);
    top->addWidget(LabelHint, 1);
    top->addWidget(btnStart);
    top->addWidget(btnHelp);
    top->addWidget(btnClose);
    layout->addWidget(PanelTop);

    Pages = new QTabWidget(this);
    for (int k = 0; k < sctCount; ++k) {
        Tabs[k] = new QWidget(Pages);
        auto *page = new QVBoxLayout(Tabs[k]);
        // Only the whole-network tab gets the combo box of reversed branches, placed above its
        // grid.
        if (k == sctNetwork) {
            LabelReversed = new QLabel(
                QStringLiteral("Список всех ветвей сети, в которых произошло опрокидывание струи "), Tabs[k]);
            ReversedList = new QComboBox(Tabs[k]);
            LabelNetwork = new QLabel(QStringLiteral("Таблица всех ветвей шахтной сети "), Tabs[k]);
            page->addWidget(LabelReversed);
            page->addWidget(ReversedList);
            page->addWidget(LabelNetwork);
        }
        Grids[k] = new QTableWidget(Tabs[k]);
        // Read-only grids with no row numbers; each tab starts with its before-run headers.
        Grids[k]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Grids[k]->verticalHeader()->hide();
        page->addWidget(Grids[k]);
        Pages->addTab(Tabs[k], QString::fromUtf8(TabCaptions[k]));
        SetHeaders(static_cast<TShortCircuitTab>(k), false);
    }
    layout->addWidget(Pages, 1);

    PanelProgress = new QWidget(this);
    auto *progress = new QVBoxLayout(PanelProgress);
    LabelProgress = new QLabel(PanelProgress);
    ProgressBar = new QProgressBar(PanelProgress);
    progress->addWidget(LabelProgress);
    progress->addWidget(ProgressBar);
    layout->addWidget(PanelProgress);
    // Hidden until a run starts; `btnStartClick` shows it in place of the tabs.
    PanelProgress->hide();

    PanelReport = new QWidget(this);
    auto *report = new QHBoxLayout(PanelReport);
    report->addWidget(new QLabel(QStringLiteral("Подготовка, оформление  и печать отчета:"), PanelReport), 1);
    btnDesign = new QPushButton(QStringLiteral("Оформление"), PanelReport);
    btnPrint = new QPushButton(QStringLiteral("Печать"), PanelReport);
    btnSave = new QPushButton(QStringLiteral("Сохранение"), PanelReport);
    for (QPushButton *b : {btnDesign, btnPrint, btnSave})
        report->addWidget(b);
    // Saving waits for a loaded template.
    btnDesign->setEnabled(TStudyReport::CanDesign());
    // Both buttons are enabled once, according to whether the report hooks were installed when the
    // form was built.
    btnPrint->setEnabled(TStudyReport::CanShow());
    btnSave->setEnabled(false);
    layout->addWidget(PanelReport);

    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpTopic); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Only the report actions go through `GuardedCall`, since loading, previewing and saving a
    // template can raise.
    connect(btnDesign, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnDesignClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnPrintClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnSaveClick(); }); });
    // The held template may belong to the tab just left, so changing tabs re-checks whether saving
    // is allowed.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { EnableSave(); });
}

TfrmZakor::~TfrmZakor()
{
    if (frmZakor == this)
        frmZakor = nullptr;
}

void TfrmZakor::SetHeaders(TShortCircuitTab tab, bool afterRun)
{
    const QStringList h = HeaderLines(tab, afterRun);
    // The column count comes from the header list, so any header change also changes how many
    // cells each row shows.
    Grids[tab]->setColumnCount(static_cast<int>(h.size()));
    Grids[tab]->setHorizontalHeaderLabels(h);
}

void TfrmZakor::FillGrid(TShortCircuitTab tab)
{
    QTableWidget *grid = Grids[tab];
    const auto &rows = Study->Rows[tab];
    // One row per `QStringList` of the study's rows for this tab; a row shorter than the header
    // gets empty cells.
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QStringList &cells = rows[static_cast<std::size_t>(r)];
            auto *item = new QTableWidgetItem(c < cells.size() ? cells[c] : QString());
            if (c != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
}

void TfrmZakor::SetTabShown(TShortCircuitTab tab, bool shown)
{
    // Hides the tab without removing it, so tab indices keep matching the enum.
    Pages->setTabVisible(tab, shown);
}

// The state before a run, or after a failed run: only "Двери" is shown and the report panel is
// hidden, because there are no results to print yet.
void TfrmZakor::ShowOpenedState()
{
    Pages->show();
    PanelTop->show();
    PanelReport->hide();
    PanelProgress->hide();
    for (int k = 0; k < sctCount; ++k)
        SetTabShown(static_cast<TShortCircuitTab>(k), k == sctDoors);
    Pages->setCurrentIndex(sctDoors);
}

void TfrmZakor::ShowPaths()
{
    ShowOpenedState();
    FillGrid(sctDoors);
    setWindowTitle(QStringLiteral("Список путей закорачивания (%1 дверей)").arg(Study->Selection.Paths.size()));
}

TShortCircuitTab TfrmZakor::ActiveTab() const
{
    return static_cast<TShortCircuitTab>(Pages->currentIndex());
}

QString TfrmZakor::SelectShortCircuitTemplate()
{
    // Tab and mine title are stored in `ReportData` before the path is taken, so the report's
    // values come from the tab whose template is used; with no main window the title is empty.
    ReportData.Tab = ActiveTab();
    ReportData.MineTitle = frmMain ? frmMain->GetMineTitle() : QString();
    return TShortCircuitStudy::TemplatePath(NetworkReportsFolder(), ReportData.Tab);
}

void TfrmZakor::btnPrintClick()
{
    const QString file = SelectShortCircuitTemplate();
    // A template that fails to load is no longer there to be saved.
    btnSave->setEnabled(false);
    Report.Show(file);
    EnableSave();
}

void TfrmZakor::btnDesignClick()
{
    btnSave->setEnabled(false);
    // After the designer, `LoadedFile` may name another file or be empty, and `EnableSave` judges
    // that result.
    Report.Design(SelectShortCircuitTemplate());
    EnableSave();
}

// The active tab's path is used only when the held template has no file of its own.
void TfrmZakor::btnSaveClick() { Report.Save(SelectShortCircuitTemplate()); }

void TfrmZakor::EnableSave()
{
    // Another tab's template is not offered for saving on this one.
    bool otherTabs = false;
    // Set when the loaded file is the template of any tab other than the active one, hidden tabs
    // included. For example, after printing on "Двери" and switching to "Лавы", the loaded file is
    // the doors template, so "Сохранение" is disabled.
    for (int tab = 0; tab < sctCount; ++tab)
        otherTabs = otherTabs
                    || (tab != ActiveTab()
                        && Report.LoadedFile()
                               == TShortCircuitStudy::TemplatePath(NetworkReportsFolder(), TShortCircuitTab(tab)));
    btnSave->setEnabled(Report.CanSave() && !otherTabs);
}

void TfrmZakor::btnStartClick()
{
    // The number of paths with missing geometry; when there are some and the user does not answer
    // Yes, nothing changes.
    const int missing = Study->CheckPathGeometry();
    if (missing > 0
        && ShowMessageBox(LookupText(TShortCircuitStudy::GeometryQuestion(missing)), QString(),
                          mb::YesNo | mb::IconQuestion)
               != idYes)
        return;
    const int a = static_cast<int>(Study->Selection.Paths.size());
    PanelProgress->show();
    Pages->hide();
    PanelTop->hide();
    PanelReport->hide();
    // The bar's range is the number of paths, and the callback passes the count of paths done so
    // far.
    ProgressBar->setRange(0, a);
    ProgressBar->setValue(0);
    const QString previousCaption = windowTitle();
    setWindowTitle(QStringLiteral("ВНИМАНИЕ! Начат процесс закорачивания..."));
    // The value returned is the number of failed paths. `processEvents` runs without user input
    // events, so the window repaints during the run but clicks and keys cannot start anything.
    const int failed = Study->ShortCircuitAll([this](int done) {
        LabelProgress->setText(QStringLiteral("Поочередно произведено закорачивание %1 ПУТЕЙ !!!").arg(done));
        ProgressBar->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (failed != 0) {
        Warn(TShortCircuitStudy::FailureMessage(failed));
        // The paths stay as they were, so the user can close or try again.
        ShowOpenedState();
        setWindowTitle(previousCaption);
        return;
    }
    setWindowTitle(QStringLiteral("Результаты проведения закорачивания"));
    // The headers change before filling so the after-run columns exist when the rows are written.
    SetHeaders(sctDoors, true);
    FillGrid(sctDoors);
    // The doors grid is filled before `FillResults`; the other tabs are filled after it.
    Study->FillResults();
    Pages->show();
    PanelReport->show();
    PanelTop->show();
    PanelProgress->hide();
    SetTabShown(sctDoors, true);
    SetTabShown(sctNetwork, true);
    // Groups 0 to 3 map to the four tabs that follow `sctLongwalls` in enum order ("Лавы" through
    // "Связи"). A group with no rows hides its tab and warns.
    for (int g = 0; g < 4; ++g) {
        const auto tab = static_cast<TShortCircuitTab>(sctLongwalls + g);
        const bool any = !Study->Groups[g].empty();
        SetTabShown(tab, any);
        if (any)
            FillGrid(tab);
        else
            Warn(TShortCircuitStudy::EmptyGroupMessage(g));
    }
    // The whole-network tab is always shown once a run succeeds.
    FillGrid(sctNetwork);
    ReversedList->clear();
    ReversedList->addItems(Study->ReversedItems());
    ReversedList->setCurrentIndex(0);
}

bool RunShortCircuiting(QWidget *mainWindow, TNetworkTables &t)
{
    // If the air solve fails, no window is built.
    if (!CalcAir(mainWindow, t))
        return false;
    // The form lives on this stack frame, so `frmZakor` points at it only while this call runs.
    TfrmZakor form(mainWindow, t);
    form.Study->SelectShortCircuitPaths();
    bool information = true, opens = false;
    // `information` and `opens` are out-parameters: the first picks the icon, and the second
    // decides whether the window opens at all after the message.
    const QString text = form.Study->StartMessage(information, opens);
    ShowMessageBox(LookupText(text), QString(), mb::Ok | (information ? mb::IconInformation : mb::IconWarning));
    if (!opens)
        return false;
    form.ShowPaths();
    // Only "Закрыть" calls `accept`; closing the window any other way returns false.
    return form.exec() == QDialog::Accepted;
}
