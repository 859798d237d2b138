/*
 * Asks which end of a branch keeps its surface flag and, on OK, applies the answer through
 * KeepSurfaceNode. Before each use, the branch number is read again from a parent TfrmBranch. This
 * is needed because either end's "Свойства..." opens a node dialog that can renumber or delete the
 * branch. Confirming such a node dialog closes this window as rejected, so nothing is applied;
 * cancelling it only refreshes the label.
 */
#include "scheme/ui/frm_double_nodes.h"

#include "scheme/ui/frm_branch.h"
#include "scheme/ui/frm_new_node.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TfrmDoubleNodes::TfrmDoubleNodes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDoubleNodes"));
    setWindowTitle(QStringLiteral("Выберите один узел поверхности"));
    auto *layout = new QVBoxLayout(this);
    auto *error = new QLabel(
        QStringLiteral("Ошибка. Эта ветвь имеет два узла поверхности. Выберите один, который будет узлом поверхности"), this);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: #800000;"));
    layout->addWidget(error);
    lblBranch = new QLabel(this);
    lblBranch->setObjectName(QStringLiteral("lblBranch"));
    layout->addWidget(lblBranch);

    auto *group = new QGroupBox(QStringLiteral("Узлы ветви"), this);
    auto *grid = new QGridLayout(group);
    rbtnStartNode = new QRadioButton(QStringLiteral("Начальный узел"), group);
    rbtnStartNode->setObjectName(QStringLiteral("rbtnStartNode"));
    // With no choice made, OK keeps the start node.
    rbtnStartNode->setChecked(true);
    rbtnEndNode = new QRadioButton(QStringLiteral("Конечный узел"), group);
    rbtnEndNode->setObjectName(QStringLiteral("rbtnEndNode"));
    bbtnStartNode = new QPushButton(QStringLiteral("Свойства..."), group);
    bbtnStartNode->setObjectName(QStringLiteral("bbtnStartNode"));
    bbtnEndNode = new QPushButton(QStringLiteral("Свойства..."), group);
    bbtnEndNode->setObjectName(QStringLiteral("bbtnEndNode"));
    // Only OK is the default button, so Enter applies the choice instead of opening a node's
    // properties.
    for (QPushButton *b : {bbtnStartNode, bbtnEndNode})
        b->setAutoDefault(false);
    grid->addWidget(rbtnStartNode, 0, 0);
    grid->addWidget(bbtnStartNode, 0, 1);
    grid->addWidget(rbtnEndNode, 1, 0);
    grid->addWidget(bbtnEndNode, 1, 1);
    layout->addWidget(group);

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    layout->addWidget(bbtnOK, 0, Qt::AlignRight);
    // There is no cancel button: Escape or closing the window rejects, and nothing is applied.
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnStartNode, &QPushButton::clicked, this, [this] { bbtnStartNodeClick(true); });
    connect(bbtnEndNode, &QPushButton::clicked, this, [this] { bbtnStartNodeClick(false); });
    resize(380, 220);
}

void TfrmDoubleNodes::ChooseSurfaceNode(int branch)
{
    // The label shows the number given here. The number applied is looked up again after exec,
    // since windows opened in the meantime may have changed it.
    m_choiceBranch = branch;
    TNetworkTables &t = NodeDialogTables();
    ShowBranchLabel(branch);
    if (exec() == QDialog::Accepted)
        KeepSurfaceNode(t, ChoiceBranch(), rbtnStartNode->isChecked(), NodeDialogHost.Form);
}

int TfrmDoubleNodes::ChoiceBranch()
{
    // A node's dialog opened from here may renumber or delete the branch of
    // the branch dialog below: the choice is made for that branch, wherever
    // it is now, and for no other that took its number.
    if (auto *dialog = qobject_cast<TfrmBranch *>(parentWidget()))
        m_choiceBranch = dialog->BranchAfter();
    // Without a branch dialog as parent, the number given to ChooseSurfaceNode is returned
    // unchanged.
    return m_choiceBranch;
}

void TfrmDoubleNodes::bbtnStartNodeClick(bool start)
{
    const TNetworkTables &t = NodeDialogTables();
    const int branch = ChoiceBranch();
    // A branch deleted in the meantime (number 0) has no ends to open.
    if (!BranchPresent(t, branch))
        return;
    int node = start ? t.BranchStartNode[branch] : t.BranchEndNode[branch];
    // The node may be deleted only when IsFreeNode allows it. A confirmed node dialog ends this
    // choice as rejected, so KeepSurfaceNode is not called.
    if (EditNodeDialog(this, QStringLiteral("Узел №%1").arg(node), node, IsFreeNode(t, node)))
        done(QDialog::Rejected);
    else if (const int now = ChoiceBranch(); now > 0)
        // A dialog opened from the node's lists may have renumbered or
        // renamed the branch, and then been cancelled.
        ShowBranchLabel(now);
}

void TfrmDoubleNodes::ShowBranchLabel(int branch)
{
    lblBranch->setText(QStringLiteral("Ветвь №%1, (%2)").arg(branch).arg(GetBranchName(NodeDialogTables(), branch)));
}

void ChooseSurfaceNode(QWidget *owner, int branch)
{
    // owner becomes the parent that ChoiceBranch checks, so passing the branch dialog lets the
    // choice follow that dialog's branch.
    TfrmDoubleNodes dialog(owner);
    dialog.ChooseSurfaceNode(branch);
}
