/*
 * Builds the node dialog and moves data between its controls and a TNodeForm, which loads, checks
 * and stores the node. Fill copies the form's texts into the controls with m_filling set, so only
 * the user's own typing reaches NoteTyped. OK and "Удалить" first follow the node through anything
 * opened over the dialog, then hand the input to the form. Each branch list opens a branch dialog
 * through EditBranchDialog; afterwards the node is followed again and the lists are rebuilt. The
 * scheme cut-out is copied from the host's image when the host supplies one.
 */
#include "scheme/ui/frm_new_node.h"

#include "platform/ui/qt_canvas.h"
#include "scheme/ui/branch_list_view.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/named_controls.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

TNodeDialogHost NodeDialogHost;

// A host without tables makes every node dialog work on the program's Net.
TNetworkTables &NodeDialogTables() { return NodeDialogHost.Tables ? *NodeDialogHost.Tables : Net; }

namespace {

// The column sets of the lists: number and name, the far end node,
// resistance, depression, additional depression and flow.
constexpr TBranchColumns IncomingColumns = 373;
constexpr TBranchColumns OutgoingColumns = 377;

// The cut-out is centred on the node: for a node at screen point (300, 200), the copied region
// starts at (190, 120).
constexpr int PictureWidth = 220;
constexpr int PictureHeight = 160;

// Shared setup of both branch lists: flat, read-only rows, so a double click opens a branch
// instead of editing a cell.
QTreeWidget *BranchList(QWidget *parent, const char *name, const QString &hint)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(hint);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumHeight(110);
    return list;
}

} // namespace

// The form takes NodeDialogHost's tables and services when the dialog is created, so the host must
// be set up before that.
TfrmNewNode::TfrmNewNode(QWidget *parent) : QDialog(parent), m_form(NodeDialogTables(), NodeDialogHost.Form)
{
    setObjectName(QStringLiteral("frmNewNode"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *grid = new QGridLayout;
    edNodeNo = NamedEdit(this, "edNodeNo");
    spbtnPickNodeNo = new QToolButton(this);
    spbtnPickNodeNo->setObjectName(QStringLiteral("spbtnPickNodeNo"));
    spbtnPickNodeNo->setText(QStringLiteral("№"));
    spbtnPickNodeNo->setAutoRaise(true);
    spbtnPickNodeNo->setToolTip(QStringLiteral("Получить номер узла автоматически"));
    edX = NamedEdit(this, "edX");
    edY = NamedEdit(this, "edY");
    edAltitude = NamedEdit(this, "edAltitude");
    chkbxIsSurface = new QCheckBox(QStringLiteral("Узел поверхности"), this);
    chkbxIsSurface->setObjectName(QStringLiteral("chkbxIsSurface"));
    chkbxIsExit = new QCheckBox(QStringLiteral("Подъем на поверхность"), this);
    chkbxIsExit->setObjectName(QStringLiteral("chkbxIsExit"));
    lblNodePress = new QLabel(QString::fromUtf16(NodePressureNotShown), this);
    lblNodePress->setObjectName(QStringLiteral("lblNodePress"));

    grid->addWidget(new QLabel(QStringLiteral("Номер узла:"), this), 0, 0);
    grid->addWidget(edNodeNo, 0, 1);
    grid->addWidget(spbtnPickNodeNo, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("X:"), this), 1, 0);
    grid->addWidget(edX, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y:"), this), 2, 0);
    grid->addWidget(edY, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Высотная отметка, м:"), this), 3, 0);
    grid->addWidget(edAltitude, 3, 1);
    grid->addWidget(chkbxIsSurface, 4, 0, 1, 3);
    grid->addWidget(chkbxIsExit, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Давление в узле:"), this), 6, 0);
    grid->addWidget(lblNodePress, 6, 1, 1, 2);
    grid->setRowStretch(7, 1);
    top->addLayout(grid);

    ImgNode = new QLabel(this);
    ImgNode->setObjectName(QStringLiteral("ImgNode"));
    ImgNode->setFixedSize(PictureWidth, PictureHeight);
    ImgNode->setFrameShape(QFrame::Panel);
    ImgNode->setFrameShadow(QFrame::Sunken);
    top->addWidget(ImgNode, 0, Qt::AlignTop);

    auto *buttons = new QVBoxLayout;
    bbtnOK = NamedButton(this, "bbtnOK", QStringLiteral("OK"));
    bbtnOK->setDefault(true);
    bbtnCancel = NamedButton(this, "bbtnCancel", QStringLiteral("Отмена"));
    bbtnDelete = NamedButton(this, "bbtnDelete", QStringLiteral("Удалить"));
    for (QPushButton *b : {bbtnOK, bbtnCancel, bbtnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);

    lblInBranches = new QLabel(this);
    lvInBranches = BranchList(this, "lvInBranches", QStringLiteral("Список входящих ветвей"));
    lblOutBranches = new QLabel(this);
    lvOutBranches = BranchList(this, "lvOutBranches", QStringLiteral("Список выходящих ветвей"));
    layout->addWidget(lblInBranches);
    layout->addWidget(lvInBranches, 1);
    layout->addWidget(lblOutBranches);
    layout->addWidget(lvOutBranches, 1);
    resize(640, 560);

    connect(bbtnOK, &QPushButton::clicked, this, &TfrmNewNode::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnDelete, &QPushButton::clicked, this, &TfrmNewNode::bbtnDeleteClick);
    connect(chkbxIsSurface, &QCheckBox::clicked, this, &TfrmNewNode::chkbxIsSurfaceClick);
    connect(chkbxIsExit, &QCheckBox::clicked, this, [this](bool ticked) { m_form.SetExit(ticked); });
    connect(spbtnPickNodeNo, &QToolButton::clicked, this, &TfrmNewNode::spbtnPickNodeNoClick);
    // What the user typed is known from the typing; filling is none.
    const auto typed = [this](TNodeField field) {
        // One handler per edit, bound to its field by value, so each still names its field after
        // the constructor returns.
        return [this, field] {
            if (!m_filling)
                m_form.NoteTyped(field);
        };
    };
    connect(edNodeNo, &QLineEdit::textChanged, this, typed(TNodeField::No));
    connect(edX, &QLineEdit::textChanged, this, typed(TNodeField::X));
    connect(edY, &QLineEdit::textChanged, this, typed(TNodeField::Y));
    connect(edAltitude, &QLineEdit::textChanged, this, typed(TNodeField::Altitude));
    // The double-clicked item is turned into its row index, which OpenBranchOfRow also uses when
    // the caption carries no number.
    for (QTreeWidget *list : {lvInBranches, lvOutBranches})
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this, list](QTreeWidgetItem *item) { OpenBranchOfRow(list, list->indexOfTopLevelItem(item)); });
}

void TfrmNewNode::Fill(const QString &caption, int node, bool deletable)
{
    // Set before any setText, so none of these fills counts as the user's typing.
    m_filling = true;
    // Load comes first, because every control below shows a text or flag that it set.
    m_form.Load(node, deletable);
    setWindowTitle(caption);
    edX->setText(m_form.XText);
    edY->setText(m_form.YText);
    edNodeNo->setText(m_form.NodeNoText);
    bbtnDelete->setEnabled(m_form.Deletable);
    lblNodePress->setText(m_form.PressureText);
    edAltitude->setText(m_form.AltitudeText);
    chkbxIsSurface->setChecked(m_form.IsSurface);
    chkbxIsExit->setChecked(m_form.IsExit);
    DrawCutOut();
    FillNodeBranchLists();
    // Cleared after the cut-out and lists are built, so the dialog starts unmodified.
    m_form.Modified = false;
    m_filling = false;
    edNodeNo->setFocus();
}

bool TfrmNewNode::EditNode(const QString &caption, int &node, bool deletable)
{
    Fill(caption, node, deletable);
    const bool confirmed = exec() == QDialog::Accepted;
    // Where the node is now, renumbered here or in a window over the
    // dialog; 0 when it was deleted.
    node = m_form.FollowNode() ? m_form.Node : 0;
    return confirmed;
}

void TfrmNewNode::DrawCutOut()
{
    // Without both host callbacks, nothing is drawn.
    if (!NodeDialogHost.SchemeImage || !NodeDialogHost.ScreenPoint)
        return;
    const QImage *scheme = NodeDialogHost.SchemeImage();
    const TNetworkTables &t = m_form.Tables();
    const int n = m_form.Node;
    const QPoint at = NodeDialogHost.ScreenPoint(t.NodeX[n], t.NodeY[n]);
    // A node outside the visible scheme keeps the designed picture.
    if (!scheme || !scheme->rect().contains(at))
        return;
    // A new image is made each time, at the label's fixed size.
    m_picture = QImage(PictureWidth, PictureHeight, QImage::Format_RGB32);
    TQtCanvas canvas(&m_picture);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clSilver;
    canvas.Rectangle(0, 0, PictureWidth, PictureHeight);
    // Copies the PictureWidth by PictureHeight region of the scheme centred on the node's screen
    // point.
    canvas.Painter().drawImage(0, 0, *scheme, at.x() - PictureWidth / 2, at.y() - PictureHeight / 2, PictureWidth,
                               PictureHeight);
    // With a clear brush, this second rectangle draws only the black border over the copied
    // scheme; the first rectangle's silver fill is the background beneath it.
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(0, 0, PictureWidth, PictureHeight);
    canvas.End();
    ImgNode->setPixmap(QPixmap::fromImage(m_picture));
}

void TfrmNewNode::FillNodeBranchLists()
{
    const TNetworkTables &t = m_form.Tables();
    const int node = m_form.Node;
    // A branch enters the node when the node is its end and leaves it when the node is its start.
    // Numbers that are not existing branches are skipped through BranchExist.
    FillBranchList(
        lvInBranches, [&](int b) { return BranchExist(t, b) && t.BranchEndNode[b] == node; }, IncomingColumns, t);
    FillBranchList(
        lvOutBranches, [&](int b) { return BranchExist(t, b) && t.BranchStartNode[b] == node; }, OutgoingColumns, t);
    lblInBranches->setText(m_form.IncomingCaption());
    lblOutBranches->setText(m_form.OutgoingCaption());
}

void TfrmNewNode::OpenBranchOfRow(QTreeWidget *list, int row)
{
    const QTreeWidgetItem *item = list->topLevelItem(row);
    // A row past the end of the list gives no item and opens nothing.
    if (!item)
        return;
    // A branch without a name has no number in its caption; the lists are
    // in branch order, so the row still names it.
    std::optional<int> branch = BranchOfRowCaption(item->text(0));
    if (!branch) {
        // Fallback: the row indexes the form's branch list for the same direction. An index past
        // its end leaves the branch unknown, and nothing opens.
        const std::vector<int> rows = list == lvInBranches ? m_form.IncomingBranches() : m_form.OutgoingBranches();
        if (row < static_cast<int>(rows.size()))
            branch = rows[static_cast<std::size_t>(row)];
    }
    // A branch deleted since the lists were filled is not opened.
    if (!branch || !BranchExist(m_form.Tables(), *branch))
        return;
    const auto &canDelete = BranchDialogHost.Form.CanDeleteObject;
    // Without a host check, every branch may be deleted from its dialog.
    const bool deletable = canDelete ? canDelete(*branch) : true;
    // What the branch dialog stored (the node's surface flag through its
    // choice, the node itself through its "Свойства...") is its own: this
    // dialog stores only what the user changes here.
    if (EditBranchDialog(this, QStringLiteral("Ветвь %1").arg(*branch), *branch, deletable))
        m_form.Modified = true;
    // The node and its branches as they are now, whatever the dialog and the
    // windows over it did, confirmed or cancelled.
    if (FollowNode())
        FillNodeBranchLists();
}

bool TfrmNewNode::FollowNode()
{
    // The old number decides whether the title and the edit must change.
    const int was = m_form.Node;
    m_form.NodeNoText = edNodeNo->text();
    if (!m_form.FollowNode()) {
        // A lost node closes the dialog as rejected after the form reports it. Callers must stop
        // on false, as OK and "Удалить" do.
        m_form.ShowNodeLost();
        reject();
        return false;
    }
    // Not renumbered: the title and the edit stay as the user left them.
    if (m_form.Node == was)
        return true;
    if (edNodeNo->text() != m_form.NodeNoText) {
        // The setText is guarded so the new number is not noted as typed. The flag is restored
        // rather than cleared, so a caller that had it set keeps it.
        const bool filling = m_filling;
        m_filling = true;
        edNodeNo->setText(m_form.NodeNoText);
        m_filling = filling;
    }
    // For example, "Узел №7" renumbered to 12 becomes "Узел №12"; a caption of any other form
    // stays as it is.
    setWindowTitle(CaptionRenumbered(windowTitle(), was, m_form.Node));
    return true;
}

void TfrmNewNode::chkbxIsSurfaceClick()
{
    const bool kept = m_form.SetSurface(chkbxIsSurface->isChecked());
    // The form may refuse the tick; the box then shows the flag the form kept.
    chkbxIsSurface->setChecked(kept);
}

void TfrmNewNode::spbtnPickNodeNoClick()
{
    m_form.PickNodeNumber();
    // m_filling is not set here, so the picked number is noted as typed, like a number entered by
    // hand.
    edNodeNo->setText(m_form.NodeNoText);
}

void TfrmNewNode::TakeInput()
{
    m_form.NodeNoText = edNodeNo->text();
    m_form.XText = edX->text();
    m_form.YText = edY->text();
    m_form.AltitudeText = edAltitude->text();
    m_form.IsSurface = chkbxIsSurface->isChecked();
    m_form.IsExit = chkbxIsExit->isChecked();
}

void TfrmNewNode::bbtnOKClick()
{
    // Following first means a node renumbered in a window over the dialog is stored under its
    // current number, and a deleted one is reported instead.
    if (!FollowNode())
        return;
    TakeInput();
    if (!m_form.Apply()) {
        // A surface tick refused shows the node's flag again.
        chkbxIsSurface->setChecked(m_form.IsSurface);
        if (m_form.FocusField) {
            // Indexed by TNodeField's value: No, X, Y and Altitude must be 0 to 3 in this order.
            QLineEdit *edits[] = {edNodeNo, edX, edY, edAltitude};
            edits[static_cast<int>(*m_form.FocusField)]->setFocus();
        }
        return;
    }
    accept();
}

void TfrmNewNode::bbtnDeleteClick()
{
    if (!FollowNode())
        return;
    // A delete the form refuses leaves the dialog open; one it carries out closes the dialog as
    // accepted.
    if (m_form.Delete())
        accept();
}

bool EditNodeDialog(QWidget *owner, const QString &caption, int &node, bool deletable)
{
    // The dialog lives on the stack and is freed on return; node carries its current number back
    // to the caller.
    TfrmNewNode dialog(owner);
    return dialog.EditNode(caption, node, deletable);
}
