/*
 * Builds and runs the modal dialog that edits one branch of the network: numbers, type, speed
 * limits, the labels shown on the scheme, PLA position and colour, accessories, phone and symbols.
 * A TBranchForm holds the branch's values; Fill loads it and ShowForm copies it into the controls
 * with m_filling set, so the change signals record nothing. After that, each user change marks the
 * form modified and notes which field or bit was touched. OK follows the branch, since its number
 * can change while the dialog is open, then TakeInput copies the controls back and Apply stores
 * them. Commands served by other windows come through BranchDialogHooks, and done keeps the dialog
 * open while the branch joins two surface nodes.
 */
#include "scheme/ui/frm_branch.h"

#include "platform/help.h"
#include "platform/prompt.h"
#include "platform/ui/qt_canvas.h"
#include "scheme/ui/frm_accessories.h"
#include "scheme/ui/named_controls.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

// Read by the constructor: Tables picks the network tables (the global Net when null), Doc the
// document, and Form is handed to TBranchForm.
TBranchDialogHost BranchDialogHost;
// Optional commands served by other windows. Buttons wired through hook() copy their command when
// the dialog is built, while PhoneNumber, StorePhone, SelectBranches and ChooseSurfaceNode are
// read again each time they are used.
TBranchDialogHooks BranchDialogHooks;

namespace {

constexpr int HelpTopicBranch = 10;
// Index of the sixth tab, the one CreatePageSymbols adds, because the constructor creates the
// pages in that order; moving a CreatePage call would make Fill and pcBranchChange act on the
// wrong tab.
constexpr int SymbolsPage = 5;

TNetworkTables &HostTables() { return BranchDialogHost.Tables ? *BranchDialogHost.Tables : Net; }

// Without a document the branch has no seams, links or fans to carry: the
// dialog gets a stand-in of its own, so that what one dialog wrote into it
// never reaches another dialog (one opened over it, or a later one).
std::unique_ptr<TSchemeDocument> StandInDocument()
{
    // Returns null when the host has a document, so the constructor then binds the form to
    // BranchDialogHost.Doc instead.
    return BranchDialogHost.Doc ? nullptr : std::make_unique<TSchemeDocument>();
}

// A control whose window is not there yet stays disabled.
void EnableWhenHooked(QWidget *control, bool hooked) { control->setEnabled(hooked); }

} // namespace

// m_form is given m_standIn when one was made, otherwise the host's document; the initializer
// reads m_standIn, so that member has to be set up before m_form.
TfrmBranch::TfrmBranch(QWidget *parent)
    : QDialog(parent), m_standIn(StandInDocument()),
      m_form(HostTables(), m_standIn ? *m_standIn : *BranchDialogHost.Doc, BranchDialogHost.Form)
{
    setObjectName(QStringLiteral("frmBranch"));
    auto *layout = new QHBoxLayout(this);
    pcBranch = new QTabWidget(this);
    pcBranch->setObjectName(QStringLiteral("pcBranch"));
    layout->addWidget(pcBranch, 1);
    // The pages must exist before the connects below, since the buttons and edits being connected
    // are created inside these calls.
    CreatePageProperties();
    CreatePageSpeed();
    CreatePageView();
    CreatePagePLA();
    CreatePageAccessories();
    CreatePageSymbols();

    auto *buttons = new QVBoxLayout;
    bbtnDelete = NamedButton(this, "bbtnDelete", QStringLiteral("Удалить"));
    btnFile = NamedButton(this, "btnFile", QStringLiteral("Текст ПЛА"));
    btnQAccelerate = NamedButton(this, "btnQAccelerate", QStringLiteral("Усилить проветр."));
    bbtnHelp = NamedButton(this, "bbtnHelp", QStringLiteral("Помощь"));
    bbtnCancel = NamedButton(this, "bbtnCancel", QStringLiteral("Отмена"));
    bbtnOK = NamedButton(this, "bbtnOK", QStringLiteral("OK"));
    bbtnOK->setDefault(true);
    for (QPushButton *b : {bbtnOK, bbtnCancel, bbtnDelete, btnFile, btnQAccelerate, bbtnHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(bbtnOK, &QPushButton::clicked, this, &TfrmBranch::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnDelete, &QPushButton::clicked, this, &TfrmBranch::bbtnDeleteClick);
    connect(bbtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpTopicBranch); });
    connect(btnDirection, &QPushButton::clicked, this, &TfrmBranch::btnDirectionClick);
    connect(btnRevers, &QPushButton::clicked, this, &TfrmBranch::btnReversClick);
    connect(btnSameBranches, &QPushButton::clicked, this, &TfrmBranch::btnSameBranchesClick);
    connect(bCoveyor, &QPushButton::clicked, this, &TfrmBranch::bCoveyorClick);
    connect(bFireWater, &QPushButton::clicked, this, &TfrmBranch::bFireWaterClick);
    connect(bDeGaze, &QPushButton::clicked, this, &TfrmBranch::bDeGazeClick);
    connect(bCable, &QPushButton::clicked, this, &TfrmBranch::bCableClick);

    // The commands that other windows serve.
    const TBranchDialogHooks &h = BranchDialogHooks;
    // Each hooked command runs between two FollowBranch calls: the first closes the dialog if the
    // branch is gone, the second picks up a renumbering the command may have caused and updates
    // the number field and title. The std::function is copied into the slot, so later changes to
    // the hook do not reach this dialog.
    const auto hook = [this](QPushButton *button, const std::function<void(TfrmBranch &)> &command) {
        EnableWhenHooked(button, bool(command));
        connect(button, &QPushButton::clicked, this, [this, command] {
            if (command && FollowBranch()) {
                command(*this);
                FollowBranch();
            }
        });
    };
    hook(btnResist, h.CalcResistance);
    hook(Button3, h.WindowResistance);
    hook(bbtnAuxDepr, h.Fan);
    hook(btnFile, h.PLADocuments);
    hook(btnQAccelerate, h.Boost);
    // These three are looked up when used, so only their enabled state is fixed here.
    EnableWhenHooked(btnSameBranches, bool(h.SelectBranches));
    EnableWhenHooked(edPhone, bool(h.PhoneNumber));
    EnableWhenHooked(bbtnPLAColor, bool(BranchDialogHost.Form.ChooseColor));
    connect(btnCalcAngle, &QPushButton::clicked, this, &TfrmBranch::btnCalcAngleClick);
    connect(bbtnPLAColor, &QPushButton::clicked, this, &TfrmBranch::bbtnPLAColorClick);
    connect(btnAddSymbol, &QPushButton::clicked, this, &TfrmBranch::btnAddSymbolClick);
    connect(btnDeleteSymbol, &QPushButton::clicked, this, &TfrmBranch::btnDeleteSymbolClick);
    connect(lvSymb, &QTreeWidget::itemDoubleClicked, this, &TfrmBranch::lvSymbDblClick);
    // Delete and Enter on the symbol list are handled in eventFilter.
    lvSymb->installEventFilter(this);
    connect(pcBranch, &QTabWidget::currentChanged, this, &TfrmBranch::pcBranchChange);

    // Wired after all pages exist, because WireChanges reads LabelChecks and the accessory boxes
    // that only the page builders fill.
    WireChanges();
    pcBranch->setCurrentIndex(0);
}

void TfrmBranch::CreatePageProperties()
{
    auto *page = new QWidget(pcBranch);
    auto *grid = new QGridLayout(page);
    const auto label = [&](const QString &caption, int row, int column) {
        grid->addWidget(new QLabel(caption, page), row, column);
    };
    edNo = NamedEdit(page, "edNo");
    xqePosDGS = NamedEdit(page, "xqePosDGS");
    edName = NamedEdit(page, "edName");
    lblDirection = new QLabel(page);
    lblDirection->setObjectName(QStringLiteral("lblDirection"));
    btnDirection = NamedButton(page, "btnDirection", QStringLiteral("Развернуть"));
    cbxType = new QComboBox(page);
    cbxType->setObjectName(QStringLiteral("cbxType"));
    cbxType->addItems(GetBranchTypeList());
    cbFresh = NamedCheck(page, "cbFresh", QStringLiteral("Свежая"));
    cbxZonaRevers = NamedCheck(page, "cbxZonaRevers", QStringLiteral("Зона реверсирования"));
    edRes = NamedEdit(page, "edRes");
    btnResist = NamedButton(page, "btnResist", QStringLiteral("Расчет"));
    Button3 = NamedButton(page, "Button3", QStringLiteral("Rокна, кмюрг..."));
    edAuxDepr = NamedEdit(page, "edAuxDepr");
    bbtnAuxDepr = NamedButton(page, "bbtnAuxDepr", QStringLiteral("Расчет"));
    xqeQtr = NamedEdit(page, "xqeQtr");
    edAirDebt = NamedEdit(page, "edAirDebt");
    xqeDepr = NamedEdit(page, "xqeDepr");
    // Depression is shown, not entered: ShowForm writes it and TakeInput never reads it back.
    xqeDepr->setReadOnly(true);
    edStTemp = NamedEdit(page, "edStTemp");
    edEndTemp = NamedEdit(page, "edEndTemp");
    edLen = NamedEdit(page, "edLen");
    edSquare = NamedEdit(page, "edSquare");
    xqeAlpha = NamedEdit(page, "xqeAlpha");
    edAngle = NamedEdit(page, "edAngle");
    btnCalcAngle = NamedButton(page, "btnCalcAngle", QStringLiteral("Уг. наклона, гр. >>>"));
    edAltitude = NamedEdit(page, "edAltitude");
    edPeople = NamedEdit(page, "edPeople");

    label(QStringLiteral("Номер ветви, №"), 0, 0);
    grid->addWidget(edNo, 0, 1);
    label(QStringLiteral("Признак ДГС"), 0, 3);
    grid->addWidget(xqePosDGS, 0, 4);
    label(QStringLiteral("Название"), 1, 0);
    grid->addWidget(edName, 1, 1, 1, 5);
    grid->addWidget(lblDirection, 2, 0, 1, 2);
    grid->addWidget(btnDirection, 2, 2);
    label(QStringLiteral("Тип"), 3, 0);
    grid->addWidget(cbxType, 3, 1, 1, 2);
    grid->addWidget(cbFresh, 3, 3);
    grid->addWidget(cbxZonaRevers, 3, 4, 1, 2);
    label(QStringLiteral("Сопр., кмюрг..."), 4, 0);
    grid->addWidget(edRes, 4, 1);
    grid->addWidget(btnResist, 4, 2);
    grid->addWidget(Button3, 4, 3);
    label(QStringLiteral("Доп.депр., мм.в.ст..."), 5, 0);
    grid->addWidget(edAuxDepr, 5, 1);
    grid->addWidget(bbtnAuxDepr, 5, 2);
    label(QStringLiteral("Треб.расх(Qtr), м3/с"), 6, 0);
    grid->addWidget(xqeQtr, 6, 1);
    label(QStringLiteral("Расх. возд., м3/с."), 6, 3);
    grid->addWidget(edAirDebt, 6, 4);
    label(QStringLiteral("Депрессия, мм.в.ст."), 7, 0);
    grid->addWidget(xqeDepr, 7, 1);
    label(QStringLiteral("Нач. темп., гр.C"), 8, 0);
    grid->addWidget(edStTemp, 8, 1);
    label(QStringLiteral("Кон. темп., гр.C"), 8, 3);
    grid->addWidget(edEndTemp, 8, 4);
    label(QStringLiteral("Длина, м"), 9, 0);
    grid->addWidget(edLen, 9, 1);
    label(QStringLiteral("Сечение, м2"), 9, 3);
    grid->addWidget(edSquare, 9, 4);
    label(QStringLiteral("Коэф. аэродин. сопр."), 10, 0);
    grid->addWidget(xqeAlpha, 10, 1);
    grid->addWidget(btnCalcAngle, 10, 3);
    grid->addWidget(edAngle, 10, 4);
    label(QStringLiteral("Высота, м"), 11, 0);
    grid->addWidget(edAltitude, 11, 1);
    label(QStringLiteral("Число людей на ветви"), 11, 3);
    grid->addWidget(edPeople, 11, 4);
    grid->setRowStretch(12, 1);
    pcBranch->addTab(page, QStringLiteral("Свойства"));
}

void TfrmBranch::CreatePageSpeed()
{
    auto *page = new QWidget(pcBranch);
    auto *layout = new QVBoxLayout(page);
    lblBrSpeed = new QLabel(page);
    lblBrSpeed->setObjectName(QStringLiteral("lblBrSpeed"));
    QFont bold = lblBrSpeed->font();
    bold.setBold(true);
    lblBrSpeed->setFont(bold);
    layout->addWidget(lblBrSpeed);

    gbSpeed = new QGroupBox(page);
    gbSpeed->setObjectName(QStringLiteral("gbSpeed"));
    auto *grid = new QGridLayout(gbSpeed);
    cmbMinS = new QComboBox(gbSpeed);
    cmbMinS->setObjectName(QStringLiteral("cmbMinS"));
    cmbMinS->addItems(TBranchForm::MinSpeedItems());
    cmbMaxS = new QComboBox(gbSpeed);
    cmbMaxS->setObjectName(QStringLiteral("cmbMaxS"));
    cmbMaxS->addItems(TBranchForm::MaxSpeedItems());
    lblMinRule = new QLabel(gbSpeed);
    lblMaxRule = new QLabel(gbSpeed);
    grid->addWidget(new QLabel(QStringLiteral("Минимальная скорость:"), gbSpeed), 0, 0);
    grid->addWidget(cmbMinS, 0, 1);
    grid->addWidget(lblMinRule, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Максимальная скорость:"), gbSpeed), 2, 0);
    grid->addWidget(cmbMaxS, 2, 1);
    grid->addWidget(lblMaxRule, 3, 1);
    layout->addWidget(gbSpeed);

    lblNoSpeed = new QLabel(page);
    lblNoSpeed->setObjectName(QStringLiteral("lblNoSpeed"));
    layout->addWidget(lblNoSpeed);
    cbxCtrlGasLayer = NamedCheck(page, "cbxCtrlGasLayer", QStringLiteral("Контроль слоевого скопления"));
    layout->addWidget(cbxCtrlGasLayer);
    layout->addStretch();
    pcBranch->addTab(page, QStringLiteral("Скорость воздуха"));
}

void TfrmBranch::CreatePageView()
{
    auto *page = new QWidget(pcBranch);
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Показывать на схеме"), page);
    auto *grid = new QGridLayout(group);
    // Label boxes go into columns of eight: entry 10 lands in row 10 % 8 = 2, column 10 / 8 = 1.
    // LabelChecks[i] keeps the same order as LabelBoxes[i], which ShowForm, TakeInput and
    // WireChanges rely on.
    for (std::size_t i = 0; i < LabelBoxes.size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(LabelBoxes[i].Caption), group);
        box->setProperty("Tag", LabelBoxes[i].Bit);
        LabelChecks[i] = box;
        grid->addWidget(box, static_cast<int>(i % 8), static_cast<int>(i / 8));
        // The box for lfNumber also gets its own member and object name.
        if (LabelBoxes[i].Bit == lfNumber) {
            cbxBrNo = box;
            box->setObjectName(QStringLiteral("cbxBrNo"));
        }
    }
    layout->addWidget(group);
    auto *row = new QHBoxLayout;
    btnRevers = NamedButton(page, "btnRevers", QStringLiteral("Установить/Сбросить все"));
    btnSameBranches = NamedButton(page, "btnSameBranches", QStringLiteral("Также для ветвей..."));
    row->addWidget(btnRevers);
    row->addWidget(btnSameBranches);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    pcBranch->addTab(page, QStringLiteral("Вид"));
}

void TfrmBranch::CreatePagePLA()
{
    auto *page = new QWidget(pcBranch);
    auto *grid = new QGridLayout(page);
    edPLA = NamedEdit(page, "edPLA");
    shBranchColor = new QFrame(page);
    shBranchColor->setObjectName(QStringLiteral("shBranchColor"));
    shBranchColor->setFrameShape(QFrame::Box);
    shBranchColor->setFixedSize(40, 40);
    shBranchColor->setAutoFillBackground(true);
    bbtnPLAColor = NamedButton(page, "bbtnPLAColor", QStringLiteral("Изменить..."));
    grid->addWidget(new QLabel(QStringLiteral("Номер позиции"), page), 0, 0);
    grid->addWidget(edPLA, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Цвет позиции"), page), 1, 0);
    grid->addWidget(shBranchColor, 1, 1, Qt::AlignLeft);
    grid->addWidget(bbtnPLAColor, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    pcBranch->addTab(page, QStringLiteral("ПЛА"));
}

void TfrmBranch::CreatePageAccessories()
{
    auto *page = new QWidget(pcBranch);
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    // Row r takes its caption from AccessoryBoxes[r], so the calls below must follow that table's
    // order, the same order AccessoryChecks returns; a null button pointer gives a row without a
    // properties button.
    const auto row = [&](int r, const char *name, QPushButton **button, const char *buttonName) {
        auto *box = NamedCheck(page, name, QString::fromUtf8(AccessoryBoxes[static_cast<std::size_t>(r)].Caption));
        grid->addWidget(box, r, 0);
        if (button) {
            *button = NamedButton(page, buttonName, QStringLiteral("Свойства ..."));
            grid->addWidget(*button, r, 1);
        }
        return box;
    };
    cbxFirePipe = row(0, "cbxFirePipe", &bFireWater, "bFireWaterPipe");
    cbxConveyer = row(1, "cbxConveyer", &bCoveyor, "bCoveyor");
    cbxPowerCords = row(2, "cbxPowerCords", &bCable, "bCable");
    // This row has no properties button, so UpdateAccessoryButtons has nothing to enable for it.
    cbxPressedAirPipe = row(3, "cbxPressedAirPipe", nullptr, nullptr);
    cbxDegasationPipe = row(4, "cbxDegasationPipe", &bDeGaze, "bDeGaze");
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto *seam = new QHBoxLayout;
    cbxBrLayer = new QComboBox(page);
    cbxBrLayer->setObjectName(QStringLiteral("cbxBrLayer"));
    // m_form already exists here, so the seam list comes from the document the form was bound to.
    cbxBrLayer->addItems(m_form.LayerItems());
    seam->addWidget(new QLabel(QStringLiteral("Принадлежит пласту"), page));
    seam->addWidget(cbxBrLayer, 1);
    layout->addLayout(seam);

    auto *phone = new QGroupBox(QStringLiteral("Телефон:"), page);
    auto *phoneRow = new QHBoxLayout(phone);
    edPhone = NamedEdit(phone, "edPhone");
    edPhone->setMaxLength(TTelephone::MaxNumberLength); // what the scheme file keeps
    edPhone->setToolTip(QStringLiteral("(для удаления - введите пустую строку)"));
    phoneRow->addWidget(new QLabel(QStringLiteral("Номер"), phone));
    phoneRow->addWidget(edPhone, 1);
    layout->addWidget(phone);
    layout->addStretch();
    pcBranch->addTab(page, QStringLiteral("Аксессуары"));
}

void TfrmBranch::CreatePageSymbols()
{
    auto *page = new QWidget(pcBranch);
    auto *layout = new QVBoxLayout(page);
    lvSymb = new QTreeWidget(page);
    lvSymb->setObjectName(QStringLiteral("lvSymb"));
    lvSymb->setRootIsDecorated(false);
    lvSymb->setHeaderLabels({QStringLiteral("Название символа"), QStringLiteral("Расстояние от начала выработки")});
    lvSymb->header()->resizeSection(0, 250);
    lvSymb->header()->resizeSection(1, 200);
    layout->addWidget(lvSymb, 1);
    auto *row = new QHBoxLayout;
    cbSymbolType = new QComboBox(page);
    cbSymbolType->setObjectName(QStringLiteral("cbSymbolType"));
    btnAddSymbol = NamedButton(page, "Button1", QStringLiteral("Добавить"));
    btnDeleteSymbol = NamedButton(page, "Button2", QStringLiteral("Удалить"));
    row->addWidget(cbSymbolType, 1);
    row->addWidget(btnAddSymbol);
    row->addWidget(btnDeleteSymbol);
    layout->addLayout(row);
    pcBranch->addTab(page, QStringLiteral("Символы"));
}

void TfrmBranch::WireChanges()
{
    // changed(e) builds a slot that passes the control itself to edNameChange, which has to tell
    // the type combo apart from the rest.
    const auto changed = [this](QObject *sender) { return [this, sender] { edNameChange(sender); }; };
    for (QLineEdit *e : {xqePosDGS, edName, edNo, edRes, edAuxDepr, xqeQtr, edAirDebt, edStTemp, edEndTemp, edLen,
                         edSquare, xqeAlpha, edAngle, edAltitude, edPeople, edPLA, edPhone})
        connect(e, &QLineEdit::textChanged, this, changed(e));
    std::vector<QCheckBox *> boxes{cbFresh, cbxZonaRevers, cbxCtrlGasLayer, cbxFirePipe, cbxConveyer,
                                   cbxPowerCords, cbxPressedAirPipe, cbxDegasationPipe};
    // The label boxes join the list, so toggling any of them also marks the form modified.
    boxes.insert(boxes.end(), LabelChecks.begin(), LabelChecks.end());
    for (QCheckBox *b : boxes)
        connect(b, &QCheckBox::toggled, this, changed(b));
    for (QComboBox *c : {cbxType, cmbMinS, cmbMaxS, cbxBrLayer})
        connect(c, &QComboBox::currentIndexChanged, this, changed(c));

    // What the user changed is known from the change itself: a field typed
    // into or written by a command, a box clicked, an item chosen. Filling
    // the controls is none of these.
    const auto note = [this](auto what) {
        return [this, what] {
            if (!m_filling)
                m_form.NoteEdited(what);
        };
    };
    // Each numeric field notes itself through FieldEdit; Name and Phone are noted separately
    // below.
    for (int i = 0; i < BranchFieldCount; ++i) {
        const auto field = static_cast<TBranchField>(i);
        connect(FieldEdit(field), &QLineEdit::textChanged, this, note(field));
    }
    connect(edName, &QLineEdit::textChanged, this, note(TBranchEdit::Name));
    connect(edPhone, &QLineEdit::textChanged, this, note(TBranchEdit::Phone));
    connect(cbFresh, &QCheckBox::toggled, this, note(TBranchEdit::Fresh));
    connect(cbxZonaRevers, &QCheckBox::toggled, this, note(TBranchEdit::ReversalZone));
    connect(cbxCtrlGasLayer, &QCheckBox::toggled, this, note(TBranchEdit::GasLayerControl));
    connect(cbxType, &QComboBox::currentIndexChanged, this, note(TBranchEdit::Type));
    connect(cbxBrLayer, &QComboBox::currentIndexChanged, this, note(TBranchEdit::Layer));
    connect(cmbMinS, &QComboBox::currentIndexChanged, this, note(TBranchEdit::MinSpeed));
    connect(cmbMaxS, &QComboBox::currentIndexChanged, this, note(TBranchEdit::MaxSpeed));
    // Label and accessory boxes note the bit of their own box, not a field, so the form learns
    // which single flags the user changed.
    for (std::size_t i = 0; i < LabelBoxes.size(); ++i) {
        const auto bit = static_cast<std::uint16_t>(LabelBoxes[i].Bit);
        connect(LabelChecks[i], &QCheckBox::toggled, this, [this, bit] {
            if (!m_filling)
                m_form.NoteLabelsEdited(bit);
        });
    }
    // AccessoryChecks()[i] is paired with AccessoryBoxes[i]; the two orders must match or the
    // wrong bit would be noted.
    for (std::size_t i = 0; i < AccessoryBoxes.size(); ++i) {
        const std::int16_t bit = AccessoryBoxes[i].Bit;
        connect(AccessoryChecks()[i], &QCheckBox::toggled, this, [this, bit] {
            if (!m_filling)
                m_form.NoteAccessoriesEdited(bit);
        });
    }
}

// ShowForm, TakeInput and WireChanges pair entry i of this array with AccessoryBoxes[i].
std::array<QCheckBox *, 5> TfrmBranch::AccessoryChecks() const
{
    // In the order of AccessoryBoxes.
    return {cbxFirePipe, cbxConveyer, cbxPowerCords, cbxPressedAirPipe, cbxDegasationPipe};
}

// Shared slot for every edit, box and combo. Modified is set even while filling, which is why Fill
// resets it afterwards. Only a type the user picks redraws the speed page here; during filling,
// ShowForm does that itself. The accessory buttons follow their boxes on every change.
void TfrmBranch::edNameChange(QObject *sender)
{
    // Filling the controls fires this too; the opening clears the flag after.
    m_form.Modified = true;
    if (sender == cbxType && !m_filling)
        ShowSpeedLimits(cbxType->currentIndex());
    UpdateAccessoryButtons();
}

void TfrmBranch::UpdateAccessoryButtons()
{
    bFireWater->setEnabled(cbxFirePipe->isChecked());
    bCoveyor->setEnabled(cbxConveyer->isChecked());
    bCable->setEnabled(cbxPowerCords->isChecked());
    bDeGaze->setEnabled(cbxDegasationPipe->isChecked());
}

// Maps each field to its edit. Count gives nullptr, and the loops up to BranchFieldCount call
// methods on the result unchecked, so every field below the count needs a case here.
QLineEdit *TfrmBranch::FieldEdit(TBranchField field) const
{
    switch (field) {
    case TBranchField::No: return edNo;
    case TBranchField::Length: return edLen;
    case TBranchField::PLAPosition: return edPLA;
    case TBranchField::R: return edRes;
    case TBranchField::AuxDepression: return edAuxDepr;
    case TBranchField::Q: return edAirDebt;
    case TBranchField::StartTemp: return edStTemp;
    case TBranchField::EndTemp: return edEndTemp;
    case TBranchField::Area: return edSquare;
    case TBranchField::Height: return edAltitude;
    case TBranchField::Angle: return edAngle;
    case TBranchField::People: return edPeople;
    case TBranchField::Alpha: return xqeAlpha;
    case TBranchField::RequiredFlow: return xqeQtr;
    case TBranchField::DGSMark: return xqePosDGS;
    case TBranchField::Count: break;
    }
    return nullptr;
}

// With no speed control for the type, the group is hidden and only the explanatory text shows.
// Otherwise the rule texts are set and the combos moved to the form's items; m_filling is saved
// and restored rather than cleared, so a call from ShowForm stays inside its filling span and the
// moves are never noted as edits.
void TfrmBranch::ShowSpeedLimits(int type)
{
    const TSpeedLimitTexts texts = m_form.ShowSpeedLimits(type);
    gbSpeed->setVisible(texts.Controlled);
    lblNoSpeed->setVisible(!texts.Controlled);
    if (!texts.Controlled) {
        lblNoSpeed->setText(texts.NoSpeedText);
        return;
    }
    lblMinRule->setText(texts.MinRule);
    lblMaxRule->setText(texts.MaxRule);
    const bool filling = m_filling;
    m_filling = true;
    cmbMinS->setCurrentIndex(m_form.MinSpeedItem);
    cmbMaxS->setCurrentIndex(m_form.MaxSpeedItem);
    m_filling = filling;
}

void TfrmBranch::ShowPLAColor()
{
    QPalette palette = shBranchColor->palette();
    palette.setColor(QPalette::Window, TColorToQColor(m_form.PLAColor));
    shBranchColor->setPalette(palette);
}

// Copies the form into every control with m_filling set, so the note slots record nothing,
// although edNameChange still fires and sets Modified.
void TfrmBranch::ShowForm()
{
    m_filling = true;
    const TBranchForm &f = m_form;
    edName->setText(f.Name);
    for (int i = 0; i < BranchFieldCount; ++i)
        FieldEdit(static_cast<TBranchField>(i))->setText(f.Texts[static_cast<std::size_t>(i)]);
    xqeDepr->setText(f.Depression);
    cbFresh->setChecked(f.Fresh);
    cbxZonaRevers->setChecked(f.ReversalZone);
    // A stored type past the end of the list shows as no selection: with five types, a Type of 7
    // gives index -1, and Fill's TakeInput then stores -1 in the form.
    cbxType->setCurrentIndex(f.Type < cbxType->count() ? f.Type : -1);
    cbxBrLayer->setCurrentIndex(f.Layer);
    for (std::size_t i = 0; i < LabelBoxes.size(); ++i)
        LabelChecks[i]->setChecked(f.LabelWord & LabelBoxes[i].Bit);
    const std::array<QCheckBox *, 5> accessories = AccessoryChecks();
    for (std::size_t i = 0; i < accessories.size(); ++i)
        accessories[i]->setChecked(f.AccessoryBits & AccessoryBoxes[i].Bit);
    cbxCtrlGasLayer->setChecked(f.GasLayerControl);
    ShowPLAColor();
    lblDirection->setText(f.DirectionText());
    btnCalcAngle->setText(f.SlopeCaption());
    lblBrSpeed->setText(f.SpeedText());
    // Called here because edNameChange skips it while filling.
    ShowSpeedLimits(f.Type);
    UpdateAccessoryButtons();
    m_filling = false;
}

// Reads every control back into the form. The label and accessory words are rebuilt from zero so
// that cleared boxes clear their bits. Depression and the phone are not read here.
void TfrmBranch::TakeInput()
{
    TBranchForm &f = m_form;
    f.Name = edName->text();
    for (int i = 0; i < BranchFieldCount; ++i)
        f.Texts[static_cast<std::size_t>(i)] = FieldEdit(static_cast<TBranchField>(i))->text();
    f.Fresh = cbFresh->isChecked();
    f.ReversalZone = cbxZonaRevers->isChecked();
    f.GasLayerControl = cbxCtrlGasLayer->isChecked();
    f.Type = cbxType->currentIndex();
    f.Layer = cbxBrLayer->currentIndex();
    f.MinSpeedItem = cmbMinS->currentIndex();
    f.MaxSpeedItem = cmbMaxS->currentIndex();
    f.LabelWord = 0;
    for (std::size_t i = 0; i < LabelBoxes.size(); ++i)
        if (LabelChecks[i]->isChecked())
            f.LabelWord |= static_cast<std::uint16_t>(LabelBoxes[i].Bit);
    const std::array<QCheckBox *, 5> accessories = AccessoryChecks();
    f.AccessoryBits = 0;
    for (std::size_t i = 0; i < accessories.size(); ++i)
        if (accessories[i]->isChecked())
            f.AccessoryBits |= AccessoryBoxes[i].Bit;
}

// Loads the branch, shows it, then resets the change tracking, so a freshly opened dialog counts
// as unedited.
void TfrmBranch::Fill(const QString &caption, int branch, bool deletable)
{
    m_form.Load(branch);
    m_shownBranch = branch;
    setWindowTitle(caption);
    ShowForm();
    // The phone is set after ShowForm, outside the filling span, so its change is noted;
    // ClearEdits below drops that again.
    const bool hasPhone = bool(BranchDialogHooks.PhoneNumber);
    edPhone->setText(hasPhone ? BranchDialogHooks.PhoneNumber(branch) : QString());
    bbtnDelete->setEnabled(deletable);
    // Cleared first so that a second Fill does not add the symbol types twice.
    cbSymbolType->clear();
    cbSymbolType->addItems(m_form.SymbolTypeItems());
    FillSymbolList();
    pcBranch->setTabVisible(SymbolsPage, m_form.SymbolsPageVisible());
    // What the controls show now (a combo without the stored item shows
    // none) is as filled: nothing of it is the user's yet.
    TakeInput();
    // Drops the edits noted during filling, such as the phone above, and the Modified flag that
    // every change signal sets, so only later user changes count.
    m_form.ClearEdits();
    m_form.Modified = false;
    m_form.PLAColorChanged = false;
    edNo->setFocus();
}

bool TfrmBranch::EditBranch(const QString &caption, int branch, bool deletable)
{
    Fill(caption, branch, deletable);
    return exec() == QDialog::Accepted;
}

// On a lost branch, reject goes through done, whose own FollowBranch check also fails, so the
// dialog closes instead of waiting on a surface node.
bool TfrmBranch::FollowBranch()
{
    if (!FollowBranchQuietly()) {
        m_form.ShowBranchLost();
        reject();
        return false;
    }
    return true;
}

bool TfrmBranch::FollowBranchQuietly()
{
    // Kept to tell whether following changed the branch number.
    const int was = m_shownBranch;
    // What the user typed in the number stays; a number shown as it was
    // filled follows the branch.
    m_form.Text(TBranchField::No) = edNo->text();
    if (!m_form.FollowBranch())
        return false;
    lblDirection->setText(m_form.DirectionText());
    // Same number: only the direction label needed refreshing.
    if (m_form.Branch == was)
        return true;
    m_shownBranch = m_form.Branch;
    // Shown as 12 and untouched, with the branch now 15, the text becomes 15; if the user typed
    // 20, the 20 stays.
    if (!m_form.Edited(TBranchField::No))
        m_form.Text(TBranchField::No) = QString::number(m_form.Branch);
    if (edNo->text() != m_form.Text(TBranchField::No)) {
        // Not the user's edit: no flag changes.
        const bool modified = m_form.Modified;
        const bool filling = m_filling;
        m_filling = true;
        edNo->setText(m_form.Text(TBranchField::No));
        m_filling = filling;
        m_form.Modified = modified;
    }
    setWindowTitle(CaptionRenumbered(windowTitle(), was, m_form.Branch));
    return true;
}

// Swaps a trailing number only when it is exactly the old one: "Branch 12" going from 12 to 15
// gives "Branch 15", while "Branch 112" is left alone because a digit comes before the matched 12.
// A caption equal to the number is replaced whole.
QString CaptionRenumbered(const QString &caption, int was, int now)
{
    const QString old = QString::number(was);
    if (!caption.endsWith(old) || (caption.size() > old.size() && caption[caption.size() - old.size() - 1].isDigit()))
        return caption;
    return caption.chopped(old.size()) + QString::number(now);
}

// Gives 0 when the branch can no longer be followed.
int TfrmBranch::BranchAfter()
{
    // Asked while the dialog is up (the surface-node choice), the number
    // field follows too: its next OK stores under the number now.
    return FollowBranchQuietly() ? m_form.Branch : 0;
}

// Follows first so Apply stores under the branch's current number. On failure the dialog stays
// open and focus moves to the field the form names. The phone is stored only when it was edited
// and the hook is set, and accept still passes through the surface-node check in done.
void TfrmBranch::bbtnOKClick()
{
    if (!FollowBranch())
        return;
    TakeInput();
    if (!m_form.Apply()) {
        if (m_form.FocusField)
            FocusField(*m_form.FocusField);
        return;
    }
    if (m_form.Edited(TBranchEdit::Phone) && BranchDialogHooks.StorePhone)
        BranchDialogHooks.StorePhone(m_form.Branch, edPhone->text());
    accept();
}

// Selects the tab whose page contains the edit, then focuses it.
void TfrmBranch::FocusField(TBranchField field)
{
    // The page that holds the field (the PLA position has its own).
    QLineEdit *edit = FieldEdit(field);
    for (int i = 0; i < pcBranch->count(); ++i)
        if (pcBranch->widget(i)->isAncestorOf(edit))
            pcBranch->setCurrentIndex(i);
    edit->setFocus();
}

// The length is copied from its edit first, because TakeInput has not run. The resulting angle is
// written outside filling, so it is noted as an Angle edit.
void TfrmBranch::btnCalcAngleClick()
{
    m_form.Text(TBranchField::Length) = edLen->text();
    if (!m_form.CalcSlopeAngle()) {
        if (m_form.FocusField)
            FocusField(*m_form.FocusField);
        return;
    }
    edAngle->setText(m_form.Text(TBranchField::Angle));
}

void TfrmBranch::bbtnPLAColorClick()
{
    // The swatch is repainted only when a colour was chosen.
    if (m_form.ChoosePLAColor())
        ShowPLAColor();
}

// Rows are rebuilt in Links order, so a row's index equals the link's index, which the delete and
// distance handlers pass to the form.
void TfrmBranch::FillSymbolList()
{
    lvSymb->clear();
    for (const TLink &link : m_form.Links) {
        auto *item = new QTreeWidgetItem(lvSymb);
        item->setText(0, m_form.SymbolCaption(link));
        item->setText(1, QString::number(link.Distance));
    }
}

void TfrmBranch::btnAddSymbolClick()
{
    // The form gets the length as typed, not as last taken by TakeInput.
    m_form.Text(TBranchField::Length) = edLen->text();
    if (m_form.AddSymbol(cbSymbolType->currentIndex()))
        FillSymbolList();
}

void TfrmBranch::btnDeleteSymbolClick()
{
    // With no current row, nothing happens.
    QTreeWidgetItem *item = lvSymb->currentItem();
    if (item && m_form.DeleteSymbol(lvSymb->indexOfTopLevelItem(item)))
        FillSymbolList();
}

void TfrmBranch::lvSymbDblClick()
{
    // Acts on the current item, and on the length as typed.
    QTreeWidgetItem *item = lvSymb->currentItem();
    m_form.Text(TBranchField::Length) = edLen->text();
    if (item && m_form.EditSymbolDistance(lvSymb->indexOfTopLevelItem(item)))
        FillSymbolList();
}

// Delete is consumed even with no selection, in which case the delete handler does nothing. Enter
// re-enters the distance from the row's second column, and the list is rebuilt whatever the
// result. Other keys and objects go to the base filter.
bool TfrmBranch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvSymb && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QTreeWidgetItem *item = lvSymb->currentItem();
        if (key == Qt::Key_Delete) {
            btnDeleteSymbolClick();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
            m_form.Text(TBranchField::Length) = edLen->text();
            m_form.ReenterSymbolDistance(lvSymb->indexOfTopLevelItem(item), item->text(1));
            FillSymbolList();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmBranch::pcBranchChange(int page)
{
    // Runs on every tab change; only a switch to the symbols tab while the form disallows symbols
    // is undone.
    if (page != SymbolsPage || m_form.SymbolsPageVisible())
        return;
    // The tab is hidden for short airways; a way round to it is closed too.
    pcBranch->setCurrentIndex(0);
    pcBranch->setTabVisible(SymbolsPage, false);
    ShowMessageBox(QStringLiteral("Слишком короткая ветвь.\rСимволы можно ставить на ветвь от 10м."),
                   QStringLiteral("Предупреждение"), mb::Ok | mb::IconWarning);
}

void TfrmBranch::bbtnDeleteClick()
{
    // done(Rejected) passes through the override below, so the surface-node check also applies
    // after a delete.
    if (m_form.Delete())
        done(QDialog::Rejected);
}

// Reversal changes only the flow and the two temperatures. Their typed texts go into the form
// first, and the results are written back with m_filling set so they are not noted as edits. When
// Reverse reports no negation, the Properties page opens with focus on the air flow field.
void TfrmBranch::btnDirectionClick()
{
    const std::array turned{TBranchField::Q, TBranchField::StartTemp, TBranchField::EndTemp};
    for (const TBranchField f : turned)
        m_form.Text(f) = FieldEdit(f)->text();
    const bool negated = m_form.Reverse();
    lblDirection->setText(m_form.DirectionText());
    const bool filling = m_filling;
    m_filling = true;
    for (const TBranchField f : turned)
        FieldEdit(f)->setText(m_form.Text(f));
    m_filling = filling;
    if (!negated) {
        pcBranch->setCurrentIndex(0);
        edAirDebt->setFocus();
    }
}

void TfrmBranch::btnReversClick()
{
    // TakeInput first, so toggling starts from the boxes as shown. Setting the boxes afterwards
    // happens outside filling, so each changed box notes its bit.
    TakeInput();
    m_form.ToggleAllLabels();
    for (std::size_t i = 0; i < LabelBoxes.size(); ++i)
        LabelChecks[i]->setChecked(m_form.LabelWord & LabelBoxes[i].Bit);
}

void TfrmBranch::btnSameBranchesClick()
{
    // Any earlier selection is cleared first and is set again only when the user confirms, so
    // cancelling leaves none. The flags start all false, one per table entry.
    m_form.SetSameLabels({});
    if (!BranchDialogHooks.SelectBranches)
        return;
    std::vector<bool> flags(TableSize, false);
    if (BranchDialogHooks.SelectBranches(*this, flags))
        m_form.SetSameLabels(flags);
}

void TfrmBranch::bCoveyorClick() { EditConveyor(m_form, this); }

void TfrmBranch::bFireWaterClick()
{
    // The diameter is both input and output. A confirmed edit marks the form modified and notes
    // the edit itself, since no control changed.
    if (!EditFirePipe(m_form.FirePipeDiameter, m_form.FirePipeDiameter, this))
        return;
    m_form.Modified = true;
    m_form.NoteEdited(TBranchEdit::FirePipeDiameter);
}

void TfrmBranch::bDeGazeClick()
{
    if (!EditDegasPipe(m_form.DegasValve, m_form.DegasValve, this))
        return;
    m_form.Modified = true;
    m_form.NoteEdited(TBranchEdit::DegasValve);
}

void TfrmBranch::bCableClick()
{
    if (!EditCables(m_form.CableCells, m_form.CableCells, this))
        return;
    m_form.Modified = true;
    m_form.NoteEdited(TBranchEdit::CableCells);
}

// Every close passes here: OK, Cancel, Delete and a lost branch. While the hook is set and a
// followable branch joins two surface nodes, the hook runs and the dialog stays open; the next
// close checks again.
void TfrmBranch::done(int result)
{
    // A branch between two surface nodes is a short circuit past the whole
    // mine: the user must take the flag from one end before the dialog closes.
    const TNetworkTables &t = m_form.Tables();
    if (BranchDialogHooks.ChooseSurfaceNode && m_form.FollowBranch()) {
        const int n = m_form.Branch;
        const int start = t.BranchStartNode[n];
        const int end = t.BranchEndNode[n];
        // Both ends are checked with ValidItemIndex before NodeIsSurface is indexed.
        if (ValidItemIndex(start) && ValidItemIndex(end) && t.NodeIsSurface[start] && t.NodeIsSurface[end]) {
            BranchDialogHooks.ChooseSurfaceNode(*this, n);
            return;
        }
    }
    QDialog::done(result);
}

// The dialog lives on the stack, so each call starts with new controls and, without a host
// document, a document of its own. numberAfter, when given, receives the branch's number after the
// dialog closes, or 0 if it can no longer be followed.
bool EditBranchDialog(QWidget *owner, const QString &caption, int branch, bool deletable, int *numberAfter)
{
    TfrmBranch dialog(owner);
    dialog.pcBranch->setCurrentIndex(0);
    const bool confirmed = dialog.EditBranch(caption, branch, deletable);
    if (numberAfter)
        *numberAfter = dialog.BranchAfter();
    return confirmed;
}
