/*
 * The dialog that searches for the branch where a stopping most raises a chosen branch's flow. The
 * constructor builds the labels and buttons. "Усилить" reaches RunVentBoost, which hands
 * RunBoostSearch a callback, ShowTrial. ShowTrial shows each trial, pumps events so that "Стоп"
 * can clear m_running, and returns that flag to tell the search whether to go on. The target and
 * the two places found are kept as held items, so FollowNetwork can show them under their current
 * numbers after any window that may edit the network. InstallVentBoost fills the global hooks that
 * open this window and the windows it opens.
 */
#include "calc/ui/frm_q_accelerate.h"

#include "calc/ui/air_commands.h"
#include "platform/prompt.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/vent_boost_hook.h"
#include "shell/main_commands.h"
#include "shell/ui/frm_find.h"
#include "shell/ui/frm_main.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

// Filled by InstallVentBoost. SetRunning and FollowNetwork enable the property and list buttons
// only for the members that are set.
TVentBoostHooks VentBoostHooks;

namespace {

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // The minimum width keeps the value column from shrinking when a label is cleared between
    // searches.
    label->setMinimumWidth(260);
    return label;
}

QToolButton *SpeedButton(QWidget *parent, const char *name, const QString &hint, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(glyph);
    button->setToolTip(hint);
    // The button shows only a glyph, so the hint also serves as its accessible name.
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setMinimumSize(28, 28);
    return button;
}

} // namespace

TfrmQAccelerate::TfrmQAccelerate(QWidget *owner, TNetworkTables &t, int branchNo, TNormalAir normalAir)
    : QDialog(owner), m_t(t), m_normalAir(std::move(normalAir)), m_target(t, THeldKind::Branches),
      m_best(t, THeldKind::Branches), m_second(t, THeldKind::Branches)
{
    // Held before ShowTarget and SetRunning below, because both read Target().
    m_target.Hold(branchNo);
    setObjectName(QStringLiteral("frmQAccelerate"));
    setWindowTitle(LookupText(QStringLiteral("Усиление проветривания")));

    lblBrNo = ValueLabel(this, "lblBrNo");
    lblOldQ = ValueLabel(this, "lblOldQ");
    lblBestBrNo1 = ValueLabel(this, "lblBestBrNo1");
    lblQAccelerated1 = ValueLabel(this, "lblQAccelerated1");
    lblBestBrNo2 = ValueLabel(this, "lblBestBrNo2");
    lblQAccelerated2 = ValueLabel(this, "lblQAccelerated2");
    lblBrProcessed = ValueLabel(this, "lblBrProcessed");
    lblCurrentQProcessed = ValueLabel(this, "lblCurrentQProcessed");
    // Hidden, yet ShowTrial still writes each solved trial's flow into it.
    lblCurrentQProcessed->hide();

    prbCurrBranch = new QProgressBar(this);
    prbCurrBranch->setObjectName(QStringLiteral("prbCurrBranch"));
    prbCurrBranch->setTextVisible(false);
    // At least 1: a range of 0 to 0, which a network without branches would give, makes Qt show a
    // busy indicator instead of a bar.
    prbCurrBranch->setRange(0, std::max(1, MaxBranchNo(m_t)));
    prbCurrBranch->setValue(0);

    btnStop = new QPushButton(LookupText(QStringLiteral("Усилить")), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    // The default button, so Enter starts the search.
    btnStop->setDefault(true);
    btnClose = new QPushButton(LookupText(QStringLiteral("Закрыть")), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    spbtnBranchProperty = SpeedButton(this, "spbtnBranchProperty", LookupText(QStringLiteral("Свойства ветви")),
                                      QStringLiteral("…"));
    spbtnPickBranchFromScheme = SpeedButton(this, "spbtnPickBranchFromScheme",
                                            LookupText(QStringLiteral("Взять ветвь со схемы")), QStringLiteral("↖"));
    spbtnPickBranchFromList = SpeedButton(this, "spbtnPickBranchFromList",
                                          LookupText(QStringLiteral("Взять ветвь из списка")), QStringLiteral("☰"));

    const auto caption = [this](const char *text) { return new QLabel(LookupText(QString::fromUtf8(text)), this); };
    auto *target = new QGridLayout;
    target->addWidget(caption("Усиление проветривания ветви:"), 0, 0);
    target->addWidget(lblBrNo, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(spbtnBranchProperty);
    buttons->addWidget(spbtnPickBranchFromScheme);
    buttons->addWidget(spbtnPickBranchFromList);
    target->addLayout(buttons, 0, 2);
    target->addWidget(caption("Расход до усиления:"), 1, 0);
    target->addWidget(lblOldQ, 1, 1, 1, 2);
    target->addWidget(caption("Сопротивление перемычки:"), 2, 0);
    // The stopping's resistance is fixed text, not an input.
    target->addWidget(caption("1,0 кМюрг"), 2, 1, 1, 2);
    target->setColumnStretch(1, 1);

    // Builds the box for one place; it is called once for the best place and once for the second.
    const auto place = [&](QLabel *number, QLabel *flow) {
        auto *box = new QGroupBox(this);
        auto *grid = new QGridLayout(box);
        grid->addWidget(caption("Место установки перемычки:"), 0, 0);
        grid->addWidget(number, 0, 1);
        grid->addWidget(caption("Расход после усиления:"), 1, 0);
        grid->addWidget(flow, 1, 1);
        grid->setColumnStretch(1, 1);
        return box;
    };

    auto *search = new QGridLayout;
    search->addWidget(caption("Поиск ветви:"), 0, 0);
    search->addWidget(lblBrProcessed, 0, 1);
    search->addWidget(lblCurrentQProcessed, 0, 2);
    search->addWidget(prbCurrBranch, 1, 0, 1, 3);
    search->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnStop);
    bottom->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(target);
    layout->addWidget(place(lblBestBrNo1, lblQAccelerated1));
    layout->addWidget(place(lblBestBrNo2, lblQAccelerated2));
    layout->addLayout(search);
    layout->addLayout(bottom);

    connect(btnStop, &QPushButton::clicked, this, &TfrmQAccelerate::btnStopClick);
    // Closing accepts. Escape and the title-bar close go through reject instead.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(spbtnBranchProperty, &QToolButton::clicked, this, &TfrmQAccelerate::spbtnBranchPropertyClick);
    // The boost tool of the scheme opens the window again for the branch picked.
    connect(spbtnPickBranchFromScheme, &QToolButton::clicked, this, &QDialog::close);
    connect(spbtnPickBranchFromList, &QToolButton::clicked, this, &TfrmQAccelerate::spbtnPickBranchFromListClick);

    // ShowTarget records m_shownTarget and the target's flow before the buttons are first enabled.
    ShowTarget(branchNo);
    SetRunning(false);
}

TfrmQAccelerate::~TfrmQAccelerate() = default;

// The copy made by m_normalAir is stored in normal so that the returned reference stays valid.
// Callers keep normal alive for as long as they use the result. If the callback is unset or
// returns null, m_t is used.
const TNetworkTables &TfrmQAccelerate::SearchedTables(std::unique_ptr<TNetworkTables> &normal) const
{
    if (m_normalAir)
        normal = m_normalAir();
    return normal ? *normal : m_t;
}

void TfrmQAccelerate::ShowTargetFlow()
{
    std::unique_ptr<TNetworkTables> normal;
    const TNetworkTables &t = SearchedTables(normal);
    const int target = Target();
    // A deleted target reads as 0, so no flow is looked up for it.
    if (target)
        lblOldQ->setText(FormatBoostTargetFlow(t.BranchQ[target]));
    else
        lblOldQ->clear();
}

void TfrmQAccelerate::ShowTarget(int target)
{
    // FollowNetwork compares against this to notice that the target was renumbered.
    m_shownTarget = target;
    lblBrNo->setText(QString::number(target));
    ShowTargetFlow();
}

void TfrmQAccelerate::ShowTargetLost() const
{
    // Item() is 0 once the branch is deleted, so the message names it by Number().
    ShowMessageBox(LookupText(QStringLiteral("Ветвь %1 удалена из сети. Выберите ветвь снова.")).arg(m_target.Number()),
                   QString(), mb::Ok | mb::IconError);
}

void TfrmQAccelerate::FollowNetwork()
{
    // For example, if the branch dialog renumbered target 5 to 7, Target() gives 7, which differs
    // from m_shownTarget 5, so the label and flow are refreshed. If the target was deleted, only
    // its flow is cleared and its old number stays shown.
    const int target = Target();
    if (target && target != m_shownTarget)
        ShowTarget(target);
    else if (!target)
        lblOldQ->clear();
    spbtnBranchProperty->setEnabled(!m_running && VentBoostHooks.EditBranch && target);
    // A place that the search named is shown against its working only.
    const struct
    {
        const THeldItem &Place;
        QLabel *Number;
        QLabel *Flow;
    } places[] = {{m_best, lblBestBrNo1, lblQAccelerated1}, {m_second, lblBestBrNo2, lblQAccelerated2}};
    for (const auto &p : places) {
        // An empty label means the last search named no place here. RunVentBoost cleared it and
        // the search did not name one.
        if (p.Number->text().isEmpty())
            continue;
        // The place still exists: only its number is updated, and its flow stays as found.
        if (const int n = p.Place.Item()) {
            p.Number->setText(QString::number(n));
        } else if (p.Place.Lost()) {
            p.Number->setText(LookupText(QStringLiteral("Ветвь %1 удалена из сети")).arg(p.Place.Number()));
            p.Flow->clear();
        }
    }
}

void TfrmQAccelerate::SetRunning(bool running)
{
    // While running, only btnStop stays usable, relabelled "Стоп".
    m_running = running;
    btnStop->setText(LookupText(running ? QStringLiteral("Стоп") : QStringLiteral("Усилить")));
    btnClose->setEnabled(!running);
    spbtnPickBranchFromScheme->setEnabled(!running);
    spbtnBranchProperty->setEnabled(!running && VentBoostHooks.EditBranch && Target());
    spbtnPickBranchFromList->setEnabled(!running && VentBoostHooks.PickBranch);
}

// Escape and the window's close button both end up here.
void TfrmQAccelerate::reject()
{
    // The search must end through "Стоп" before the window can go.
    if (!m_running)
        QDialog::reject();
}

void TfrmQAccelerate::btnStopClick()
{
    // A deleted target cannot be searched, so the message is shown and nothing starts.
    if (!m_running && !Target()) {
        ShowTargetLost();
        return;
    }
    // A click during a search comes in through processEvents in ShowTrial. Here m_running turns
    // false, so RunVentBoost is not entered again and ShowTrial's return value stops the search.
    SetRunning(!m_running);
    if (m_running)
        RunVentBoost();
}

bool TfrmQAccelerate::ShowTrial(const TBoostState &state, const TBoostTrial &trial)
{
    // The flow before the boost is the one the search solved for, which the
    // tables may not have held.
    lblOldQ->setText(FormatBoostTargetFlow(state.Q0));
    lblBrProcessed->setText(QString::number(trial.Branch));
    // Only a solved trial has a flow to show.
    if (trial.Code == crSolved)
        lblCurrentQProcessed->setText(FormatBoostFlow(trial.Q, state.Q0));
    // A place is shown once a trial named it: with a single candidate there
    // is no second place.
    if (state.BestBranch != 0) {
        lblBestBrNo1->setText(QString::number(state.BestBranch));
        lblQAccelerated1->setText(FormatBoostFlow(state.Best, state.Q0));
    }
    if (state.SecondBranch != 0) {
        lblBestBrNo2->setText(QString::number(state.SecondBranch));
        lblQAccelerated2->setText(FormatBoostFlow(state.Second, state.Q0));
    }
    // The bar's range is the highest branch number, so it shows where the trial's number falls,
    // not how many trials are done.
    prbCurrBranch->setValue(trial.Branch);
    // The search holds the event loop, so the labels are painted at once.
    repaint();
    // Here a click on "Стоп" is received, between two trials.
    QCoreApplication::processEvents();
    return m_running;
}

void TfrmQAccelerate::RunVentBoost()
{
    const int target = Target();
    // Checked again because RunVentBoost is public and may be called without btnStopClick.
    if (!target) {
        SetRunning(false);
        ShowTargetLost();
        return;
    }
    // Cleared so that only places this search names are shown and followed by FollowNetwork.
    for (QLabel *label : {lblBestBrNo1, lblQAccelerated1, lblBestBrNo2, lblQAccelerated2, lblBrProcessed})
        label->clear();
    ShowTarget(target);
    std::unique_ptr<TNetworkTables> normal;
    const TNetworkTables &t = SearchedTables(normal);
    // The range comes from the searched tables, which may be the normal-air copy rather than m_t.
    prbCurrBranch->setRange(0, std::max(1, MaxBranchNo(t)));
    prbCurrBranch->setValue(0);
    // m_state receives the places, Q0, Stopped and the failure count read below.
    const CalcResult code = RunBoostSearch(
        t, target, m_state, [this](const TBoostState &s, const TBoostTrial &trial) { return ShowTrial(s, trial); },
        SolveOwnTables, Threads);
    // Only a search that ran to its end fills the bar and restates the flow it solved for.
    if (!m_state.Stopped && code == crSolved) {
        lblOldQ->setText(FormatBoostTargetFlow(m_state.Q0));
        prbCurrBranch->setValue(prbCurrBranch->maximum());
    }
    // Held even after a stop, so the places named so far stay followed. A branch number of 0 holds
    // nothing.
    m_best.Hold(m_state.BestBranch);
    m_second.Hold(m_state.SecondBranch);
    // Needed also when the search ended by itself, because m_running is still true then.
    SetRunning(false);
    // The network that cannot be solved as it is, or the first trial that
    // failed, is told once.
    if (code != crSolved)
        ShowCalcError(this, code, m_t);
    else if (m_state.Failed > 0)
        ShowCalcError(this, m_state.FirstFailure, m_t);
    // After the messages, since windows opened from a failed search may renumber or delete
    // branches.
    FollowNetwork();
}

void TfrmQAccelerate::spbtnBranchPropertyClick()
{
    if (!VentBoostHooks.EditBranch)
        return;
    const int target = Target();
    if (!target)
        return;
    // The number the dialog returns is not used: m_target already follows the branch.
    VentBoostHooks.EditBranch(this, target, LookupText(QStringLiteral("Ветвь")) + u' ' + lblBrNo->text());
    // The window searches the branch it names, wherever the dialog put it;
    // its flow is shown again either way.
    FollowNetwork();
    ShowTargetFlow();
}

void TfrmQAccelerate::spbtnPickBranchFromListClick()
{
    if (!VentBoostHooks.PickBranch)
        return;
    QString text;
    const int branch = VentBoostHooks.PickBranch(this, text);
    // The picker's "Свойства" may have renumbered or deleted the branch
    // searched, whether a branch was picked or not.
    if (!ValidItemIndex(branch)) {
        FollowNetwork();
        return;
    }
    // The new target is held and m_shownTarget set first. Otherwise the FollowNetwork below would
    // see a changed number and replace the picker's text with the bare number.
    m_target.Hold(branch);
    m_shownTarget = branch;
    lblBrNo->setText(text.isEmpty() ? QString::number(branch) : text);
    ShowTargetFlow();
    FollowNetwork();
}

namespace {

// The boost window for a branch of the program's tables, opened from window
// from (the main window for the scheme's boost tool).
void OpenVentBoost(QWidget *from, int branchNo)
{
    // An invalid number opens nothing.
    if (!ValidItemIndex(branchNo))
        return;
    TfrmQAccelerate::TNormalAir normalAir;
    if (frmMain) {
        // When the fire model can be released for this caller but releasing fails, the window does
        // not open.
        if (CanReleaseFireModel(*frmMain, from) && !ReleaseFireModel(*frmMain))
            return;
        normalAir = [] { return NormalAirCopy(*frmMain); };
    }
    // Owned by frmMain even when opened from the branch dialog, whose only role is the release
    // check above.
    TfrmQAccelerate form(frmMain, Net, branchNo, normalAir);
    form.exec();
}

} // namespace

void InstallVentBoost()
{
    ShowVentBoost = [](int branchNo) { OpenVentBoost(frmMain, branchNo); };
    // "Усилить проветр." of the branch dialog, for the branch it was opened on.
    BranchDialogHooks.Boost = [](TfrmBranch &dialog) { OpenVentBoost(&dialog, dialog.Form().OpenedBranch); };
    VentBoostHooks.PickBranch = [](QWidget *owner, QString &text) { return PickBranch(owner, text); };
    VentBoostHooks.EditBranch = [](QWidget *owner, int branch, const QString &caption) {
        // Starts as the branch, so it still names it when the dialog leaves the number unchanged.
        int after = branch;
        EditBranchDialog(owner, caption, branch, false, &after);
        return after;
    };
}
