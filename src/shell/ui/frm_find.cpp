/*
 * The "find object" dialog, and the branch and node pickers built on it. Four radio buttons choose
 * which field OK reads; their ids in m_modes equal TFindMode, and moving focus into a field
 * switches the mode through eventFilter. In branch mode the number edit, the first-letters edit
 * and the sorted list keep one another in step, and m_driver names the control the user works in,
 * so only that control's handler writes to the others. OK turns the chosen object into a scheme
 * point, then centres and marks it. Properties opens the node or branch dialog and afterwards
 * follows renumbering through THeldItem.
 */
#include "shell/ui/frm_find.h"

#include "model/branch_values.h"
#include "model/held_items.h"
#include "platform/prompt.h"
#include "platform/ui/qt_canvas.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/frm_new_node.h"
#include "scheme/ui/named_controls.h"
#include "scheme/ui/scheme_paint_box.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/xq_edit.h"

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Width in characters of the name part of a list entry. The list uses a monospace font, so the
// numbers after it line up.
constexpr int EntryWidth = 50;

QString RangeMessage()
{
    // States the range of valid numbers, from 1 to GetMaxItemsCount().
    return LookupText(QStringLiteral("Диапазон допустимых номеров ветвей и узлов")) + QStringLiteral(" 1-")
           + QString::number(GetMaxItemsCount());
}

void ShowRangeMessage()
{
    ShowMessageBox(RangeMessage(), QString(), mb::Ok | mb::IconWarning);
}

// The integer of an edit, or false; a text of spaces is no number either.
bool PlainInt(const QLineEdit *edit, int &value)
{
    // toInt on the trimmed text: " 12 " gives 12, while "12a" or an empty text gives false.
    bool ok = false;
    value = edit->text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString FindListEntry(const QString &name, int branch)
{
    // Example: the name "Штрек" for branch 12 is padded with spaces to 50 characters and followed
    // by "  (N12)". A longer name is cut to 47 characters plus "...", so the name part is always
    // exactly 50.
    QString text = name.isEmpty() ? DefaultBranchName : name;
    if (text.size() > EntryWidth)
        text = text.left(EntryWidth - 3) + QStringLiteral("...");
    return text.leftJustified(EntryWidth, u' ') + QStringLiteral("  (N") + QString::number(branch) + u')';
}

void MarkSchemePoint(TfrmMain &w, int x, int y)
{
    // The view is centred and redrawn first, because a redraw repaints the whole image and would
    // erase a dot drawn before it.
    w.CenterOn(x, y);
    w.Redraw();
    TSchemePaintBox *box = w.PaintBox();
    // Without a paint box the view is still centred; only the dot is skipped.
    if (!box)
        return;
    const int sx = w.ScreenX(x);
    const int sy = w.ScreenY(y);
    {
        // The canvas lives in its own block, so it is finished with the image before update()
        // repaints the widget.
        TQtCanvas canvas(&box->Image());
        canvas.Brush.Color = clRed;
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Ellipse(sx - 2, sy - 2, sx + 2, sy + 2);
    }
    box->update();
}

TfrmFind::TfrmFind(TfrmMain &mainWindow, QWidget *parent)
    : QDialog(parent ? parent : &mainWindow), m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(LookupText(QStringLiteral("Найти объект")));

    rgrpFind = new QGroupBox(LookupText(QStringLiteral("Искать объект")), this);
    rgrpFind->setObjectName(QStringLiteral("rgrpFind"));
    m_modes = new QButtonGroup(this);
    auto *modeLayout = new QVBoxLayout(rgrpFind);
    // Button ids 0 to 3 follow this order and equal fmNode to fmPLA; Mode() and SetMode rely on
    // that match.
    QRadioButton **radios[] = {&rbNode, &rbBranch, &rbPoint, &rbPLA};
    const char *captions[] = {"Узел", "Ветвь", "Позиция схемы", "Позиция ПЛА"};
    for (int i = 0; i < 4; ++i) {
        *radios[i] = new QRadioButton(LookupText(QString::fromUtf8(captions[i])), rgrpFind);
        m_modes->addButton(*radios[i], i);
        modeLayout->addWidget(*radios[i]);
    }
    rbNode->setChecked(true);

    const auto edit = [this](const char *name, const char *text) {
        QLineEdit *e = NamedEdit(this, name);
        e->setText(QString::fromLatin1(text));
        // Every field is watched, as the list is below, so that entering one switches the mode.
        e->installEventFilter(this);
        return e;
    };
    edNode = edit("edNode", "1");
    edBranch = edit("edBranch", "1");
    edX = edit("edX", "0");
    edY = edit("edY", "0");
    edFirstLetters = edit("edFirstLetters", "");
    xqePLAPos = new TxqEdit(this);
    xqePLAPos->setObjectName(QStringLiteral("xqePLAPos"));
    // The same range of 1 to 1000 that xqePLAPosChange checks before it enables OK.
    xqePLAPos->SetIntRange(1, 1000);
    xqePLAPos->setText(QStringLiteral("1"));
    xqePLAPos->installEventFilter(this);
    lbBranches = new QListWidget(this);
    lbBranches->setObjectName(QStringLiteral("lbBranches"));
    lbBranches->installEventFilter(this);
    // A monospace font keeps the padded entries from FindListEntry aligned.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    lbBranches->setFont(mono);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));

    OKBtn = NamedButton(this, "OKBtn", QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = NamedButton(this, "CancelBtn", LookupText(QStringLiteral("Отмена")));
    bbtnProperty = NamedButton(this, "bbtnProperty", LookupText(QStringLiteral("Свойства")));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(LookupText(QStringLiteral("Узел")), this), 0, 0);
    fields->addWidget(edNode, 0, 1);
    fields->addWidget(new QLabel(LookupText(QStringLiteral("Ветвь")), this), 1, 0);
    fields->addWidget(edBranch, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("X"), this), 2, 0);
    fields->addWidget(edX, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Y"), this), 3, 0);
    fields->addWidget(edY, 3, 1);
    fields->addWidget(new QLabel(LookupText(QStringLiteral("Позиция ПЛА")), this), 4, 0);
    fields->addWidget(xqePLAPos, 4, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(rgrpFind);
    top->addLayout(fields);
    auto *nameLabel = new QLabel(LookupText(QStringLiteral("&1) Введите первые буквы названия ветви:")), this);
    nameLabel->setBuddy(edFirstLetters);
    auto *listLabel = new QLabel(LookupText(QStringLiteral("&2) Или выберите название ветви из списка:")), this);
    listLabel->setBuddy(lbBranches);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label2);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(bbtnProperty);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(nameLabel);
    layout->addWidget(edFirstLetters);
    layout->addWidget(listLabel);
    layout->addWidget(lbBranches, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    // The list is filled and the buttons set before any signal is connected. The window is not
    // visible yet, so rgrpFindClick moves no focus.
    FillBranchList(true);
    rgrpFindClick();

    connect(m_modes, &QButtonGroup::idClicked, this, &TfrmFind::rgrpFindClick);
    // textEdited fires only when the user types, not on setText. The handlers that write into the
    // other branch controls therefore do not set each other off.
    connect(edBranch, &QLineEdit::textEdited, this, [this] {
        m_driver = drBranchEdit;
        edBranchChange();
    });
    connect(edFirstLetters, &QLineEdit::textEdited, this, [this] {
        m_driver = drName;
        edFirstLettersChange();
    });
    connect(lbBranches, &QListWidget::itemClicked, this, [this] {
        m_driver = drList;
        lbBranchesClick();
    });
    // currentRowChanged also fires when edFirstLettersChange or SelectListEntry moves the row. The
    // driver check keeps those moves from rewriting the fields.
    connect(lbBranches, &QListWidget::currentRowChanged, this, [this] {
        if (m_driver == drList)
            lbBranchesClick();
    });
    connect(edNode, &QLineEdit::textEdited, this, &TfrmFind::edNodeChange);
    connect(xqePLAPos, &QLineEdit::textEdited, this, &TfrmFind::xqePLAPosChange);
    connect(OKBtn, &QPushButton::clicked, this, &TfrmFind::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Runs through the main window's RunCommand, like the menu commands.
    connect(bbtnProperty, &QPushButton::clicked, this, [this] { m_main.RunCommand([this] { bbtnPropertyClick(); }); });
}

void TfrmFind::FillBranchList(bool opening)
{
    struct TItem
    {
        QString Text;
        int Branch;
    };
    std::vector<TItem> items;
    for (int n = 1; n <= MaxItems; ++n)
        if (BranchExist(Net, n))
            items.push_back({FindListEntry(Net.BranchName[n], n), n});
    // Sorted case-insensitively by the whole entry text, number included. Two branches with the
    // same name therefore sort by their numbers as text, so "(N12)" comes before "(N5)".
    std::stable_sort(items.begin(), items.end(), [](const TItem &a, const TItem &b) {
        return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
    });
    // The list is not cleared here; callers that refill it clear it first. Each row keeps its
    // branch number under Qt::UserRole.
    for (const TItem &item : items) {
        auto *entry = new QListWidgetItem(item.Text, lbBranches);
        entry->setData(Qt::UserRole, item.Branch);
    }
    // The label shows the number of rows, which is one per existing branch.
    Label2->setText(LookupText(QStringLiteral("Всего ветвей")) + u' ' + QString::number(lbBranches->count()));
    if (opening)
        edFirstLetters->clear();
}

bool TfrmFind::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus entry switches the mode, and the event still goes on to QDialog.
    if (event->type() == QEvent::FocusIn) {
        // Each branch control also records itself as the one that drives the others.
        if (watched == edBranch) {
            SetMode(fmBranch);
            m_driver = drBranchEdit;
        } else if (watched == edFirstLetters) {
            SetMode(fmBranch);
            m_driver = drName;
        } else if (watched == lbBranches) {
            if (Mode() != fmBranch)
                SetMode(fmBranch);
            m_driver = drList;
        } else if (watched == edNode) {
            SetMode(fmNode);
        } else if (watched == edX || watched == edY) {
            SetMode(fmPoint);
        } else if (watched == xqePLAPos) {
            SetMode(fmPLA);
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TfrmFind::Mode() const { return m_modes->checkedId(); }

void TfrmFind::SetMode(TFindMode mode)
{
    // The early return also ends the chain rgrpFindClick, setFocus, FocusIn, SetMode once the mode
    // is already right.
    if (Mode() == mode)
        return;
    m_modes->button(mode)->setChecked(true);
    rgrpFindClick();
}

void TfrmFind::EnableButtons(bool enabled)
{
    OKBtn->setEnabled(enabled);
    // Properties is offered only for nodes and branches.
    bbtnProperty->setEnabled(enabled && (Mode() == fmNode || Mode() == fmBranch));
}

void TfrmFind::edBranchChange()
{
    // Only a change typed into the number edit acts here; text written into it by other handlers
    // is ignored.
    if (m_driver != drBranchEdit)
        return;
    int n = 0;
    // When ReadEdits fails, the range message appears unless the field is simply empty. Either way
    // both buttons are turned off.
    if (!ReadEdits([&] { n = EditToInt(edBranch); })) {
        if (!edBranch->text().trimmed().isEmpty())
            ShowRangeMessage();
        EnableButtons(false);
        return;
    }
    const bool exists = BranchExist(Net, n);
    EnableButtons(exists);
    // A number with no branch disables the buttons, leaves no list row selected and empties the
    // name field.
    SelectListEntry(n);
    edFirstLetters->setText(exists ? Net.BranchName[n] : QString());
}

void TfrmFind::edFirstLettersChange()
{
    if (m_driver != drName)
        return;
    // Selects the first row, in list order, whose entry starts with the typed text, ignoring case,
    // and writes that row's number. Empty text matches the first row. When nothing matches, the
    // selection and the number are cleared and the buttons are turned off.
    const QString typed = edFirstLetters->text();
    for (int row = 0; row < lbBranches->count(); ++row) {
        const QListWidgetItem *item = lbBranches->item(row);
        if (item->text().startsWith(typed, Qt::CaseInsensitive)) {
            lbBranches->setCurrentRow(row);
            edBranch->setText(QString::number(item->data(Qt::UserRole).toInt()));
            EnableButtons(true);
            return;
        }
    }
    lbBranches->setCurrentRow(-1);
    edBranch->clear();
    EnableButtons(false);
}

void TfrmFind::lbBranchesClick()
{
    const QListWidgetItem *item = lbBranches->currentItem();
    // With no current row, for example while the list is empty, nothing changes.
    if (!item)
        return;
    const int n = item->data(Qt::UserRole).toInt();
    edBranch->setText(QString::number(n));
    edFirstLetters->setText(Net.BranchName[n]);
    EnableButtons(BranchExist(Net, n));
}

void TfrmFind::edNodeChange()
{
    int n = 0;
    if (!PlainInt(edNode, n)) {
        if (!edNode->text().trimmed().isEmpty())
            ShowRangeMessage();
        EnableButtons(false);
        return;
    }
    // ValidItemIndex is checked first, so NodeExist is only asked about an index in range.
    EnableButtons(ValidItemIndex(n) && NodeExist(Net, n));
}

void TfrmFind::xqePLAPosChange()
{
    int position = 0;
    // Only OK follows the PLA field; Properties stays as UpdateButtons left it.
    OKBtn->setEnabled(PlainInt(xqePLAPos, position) && position >= 1 && position <= 1000
                      && FindBranchByPLAPosition(Net, position) > 0);
}

void TfrmFind::UpdateButtons()
{
    // The buttons follow the field of the mode chosen.
    int n = 0;
    // Recomputes the buttons from the current mode's field, without the messages that the change
    // handlers show.
    switch (Mode()) {
    case fmNode:
        EnableButtons(PlainInt(edNode, n) && ValidItemIndex(n) && NodeExist(Net, n));
        break;
    case fmBranch:
        EnableButtons(PlainInt(edBranch, n) && BranchExist(Net, n));
        break;
    case fmPoint:
        // Any point can be shown, so OK is always on in this mode.
        EnableButtons(true);
        break;
    default:
        // PLA mode: OK follows the position field, and Properties stays off.
        xqePLAPosChange();
        bbtnProperty->setEnabled(false);
        break;
    }
}

void TfrmFind::rgrpFindClick()
{
    const int mode = Mode();
    UpdateButtons();
    // While the window is hidden (during construction, or before exec) only the buttons change.
    if (!isVisible())
        return;
    QWidget *field = mode == fmNode ? static_cast<QWidget *>(edNode)
                     : mode == fmBranch ? static_cast<QWidget *>(edBranch)
                     : mode == fmPoint  ? static_cast<QWidget *>(edX)
                                        : static_cast<QWidget *>(xqePLAPos);
    // Focus moves only when the field is enabled and not already focused. In branch mode it also
    // never leaves the name edit or the list, since those are branch controls too. The fields that
    // Pick disables are never focused.
    if (field->isEnabled() && !field->hasFocus() && !(mode == fmBranch && (edFirstLetters->hasFocus() || lbBranches->hasFocus())))
        field->setFocus();
}

bool TfrmFind::FindPoint(int branch, int node, int &x, int &y)
{
    int start = 0;
    // Each mode yields scheme coordinates in x and y. The result is false when the object or a
    // number is missing, and x and y are then left untouched.
    switch (Mode()) {
    case fmNode:
        if (!NodeExist(Net, node))
            return false;
        x = Net.NodeX[node];
        y = Net.NodeY[node];
        return true;
    case fmBranch:
        if (!BranchExist(Net, branch))
            return false;
        // Branch mode also selects the branch in the colour table, then uses the position of the
        // branch's start node.
        SelectBranch(Net, m_main.Document().BranchColors, branch);
        start = Net.BranchStartNode[branch];
        break;
    case fmPoint: {
        int px = 0, py = 0;
        if (!ReadEdits([&] {
                px = EditToInt(edX);
                py = EditToInt(edY);
            }))
            return false;
        x = px;
        y = py;
        return true;
    }
    default: {
        int position = 0;
        // PLA mode uses the branch that FindBranchByPLAPosition returns for the position; 0 or
        // less means no such branch.
        const int b = PlainInt(xqePLAPos, position) ? FindBranchByPLAPosition(Net, position) : 0;
        if (b <= 0)
            return false;
        start = Net.BranchStartNode[b];
        break;
    }
    }
    // The start node must be a valid index before its coordinates are read.
    if (!ValidItemIndex(start))
        return false;
    x = Net.NodeX[start];
    y = Net.NodeY[start];
    return true;
}

void TfrmFind::OKBtnClick()
{
    int branch = 0, node = 0;
    // Both number fields are read whatever the mode. If ReadEdits fails, the dialog stays open.
    if (!ReadEdits([&] {
            branch = EditToInt(edBranch);
            node = EditToInt(edNode);
        }))
        return;
    int x = 0, y = 0;
    // The dialog closes as accepted even when no point was found; only a found point is centred
    // and marked.
    if (FindPoint(branch, node, x, y))
        MarkSchemePoint(m_main, x, y);
    accept();
}

void TfrmFind::bbtnPropertyClick()
{
    int n = 0;
    // Properties needs an existing object of the current mode; in other modes it does nothing.
    if (Mode() == fmNode) {
        if (!ReadEdits([&] { n = EditToInt(edNode); }) || !NodeExist(Net, n))
            return;
    } else if (Mode() == fmBranch) {
        if (!ReadEdits([&] { n = EditToInt(edBranch); }) || !BranchExist(Net, n))
            return;
    } else {
        return;
    }
    // The dialog, and the windows opened from it, may renumber or delete any
    // item: the fields name their items as they are now, so that what OK
    // finds, or a picker hands back, is the item renumbered there, never one
    // that took its old number; a deleted one is no longer named.
    THeldItem node(Net, THeldKind::Nodes);
    THeldItem branch(Net, THeldKind::Branches);
    int typed = 0;
    // A field is followed only when it holds a number.
    if (PlainInt(edNode, typed))
        node.Hold(typed);
    if (PlainInt(edBranch, typed))
        branch.Hold(typed);
    if (Mode() == fmNode)
        EditNodeDialog(this, LookupText(QStringLiteral("Узел")) + u' ' + QString::number(n), n, false);
    else
        EditBranchDialog(this, LookupText(QStringLiteral("Ветвь")) + u' ' + QString::number(n), n, false);
    // After the dialog, both fields show the present numbers of the items they held.
    FollowField(edNode, node);
    FollowField(edBranch, branch);
    // Names and numbers of the list as they are now.
    lbBranches->clear();
    FillBranchList(false);
    // The branch field may now hold a new number, so the selected list row follows it.
    if (PlainInt(edBranch, typed))
        SelectListEntry(typed);
    // The buttons are recomputed, since the object may be gone.
    UpdateButtons();
}

void TfrmFind::FollowField(QLineEdit *field, const THeldItem &held)
{
    // A field with no held item keeps its text.
    if (!held.Holds())
        return;
    const int now = held.Item();
    int shown = 0;
    // Text that already equals the number is left alone, so the user's typing is not rewritten.
    if (PlainInt(field, shown) && shown == now)
        return;
    // A deleted item, reported as a number of 0 or less, empties the field.
    field->setText(now > 0 ? QString::number(now) : QString());
}

void TfrmFind::SelectListEntry(int branch)
{
    // The selection is cleared first, so a number that is not in the list leaves no row selected.
    lbBranches->setCurrentRow(-1);
    for (int row = 0; row < lbBranches->count(); ++row)
        if (lbBranches->item(row)->data(Qt::UserRole).toInt() == branch) {
            lbBranches->setCurrentRow(row);
            break;
        }
}

int TfrmFind::Pick(TFindMode mode, QLineEdit *picked, QLineEdit *other)
{
    // The other number field and both point fields are disabled, so rgrpFindClick never focuses
    // them; SetMode then fixes the mode.
    other->setEnabled(false);
    edX->setEnabled(false);
    edY->setEnabled(false);
    SetMode(mode);
    OKBtn->setText(QStringLiteral("Ok"));
    // Cancel gives -1. OK gives the picked field as a number, or 0 when the text is not one.
    if (exec() != QDialog::Accepted)
        return -1;
    return picked->text().trimmed().toInt();
}

int TfrmFind::PickBranch() { return Pick(fmBranch, edBranch, edNode); }

int TfrmFind::PickNode() { return Pick(fmNode, edNode, edBranch); }

void ShowFindObject(TfrmMain &mainWindow)
{
    TfrmFind dialog(mainWindow);
    dialog.exec();
}

int PickBranch(QWidget *owner, QString &text)
{
    // Without a main window no picker opens: the result is -1 and text is untouched.
    if (!frmMain)
        return -1;
    TfrmFind dialog(*frmMain, owner);
    const int branch = dialog.PickBranch();
    // The branch field's text is handed back after a cancel too.
    text = dialog.edBranch->text();
    return branch;
}

int PickNode(QWidget *owner)
{
    if (!frmMain)
        return -1;
    TfrmFind dialog(*frmMain, owner);
    return dialog.PickNode();
}
