// The variable picker of the text editor.
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/dialog_helpers.h"
#include "report/report.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

namespace {
// The category shown when the picker last closed, whether it was accepted or not; it is selected
// again on the next opening if it is still listed.
QString LastVariableCategory;

class TfrVarForm : public QDialog
{
public:
    TfrVarForm(const TfrReport &report, QWidget *parent) : QDialog(parent), m_report(report)
    {
        setWindowTitle(QStringLiteral("Переменные"));
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("&Категория:"), this);
        Categories = Named<QComboBox>(this, "Categories");
        label->setBuddy(Categories);
        Variables = Named<QListWidget>(this, "Variables");
        layout->addWidget(label);
        layout->addWidget(Categories);
        layout->addWidget(Variables);
        QStringList categories;
        report.GetCategories(categories);
        Categories->addItems(categories);
        const int last = categories.indexOf(LastVariableCategory);
        // Falls back to the first category, or to no selection (-1) when the report has none.
        Categories->setCurrentIndex(last >= 0 ? last : (categories.isEmpty() ? -1 : 0));
        Fill();
        // Connected after the first Fill, so setting the initial index does not fill the list
        // twice.
        connect(Categories, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
        // The filter is on the viewport because mouse events go there, not to the list itself.
        Variables->viewport()->installEventFilter(this);
        connect(Variables, &QListWidget::itemActivated, this, [this] { accept(); });
    }

    void done(int result) override
    {
        // done runs for both accept and reject, so the category is remembered either way.
        LastVariableCategory = Categories->currentText();
        QDialog::done(result);
    }

    QComboBox *Categories;
    QListWidget *Variables;

protected:
    // A press anywhere in the list, on an empty part too, closes with OK.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == Variables->viewport() && event->type() == QEvent::MouseButtonRelease) {
            accept();
            // Returning false lets the list still handle the release itself.
            return false;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void Fill()
    {
        QStringList names;
        // The combo index matches the position in the report's category list, because the combo
        // was filled from that list in order; it is -1 when the list is empty.
        m_report.GetCategoryVariables(Categories->currentIndex(), names);
        Variables->clear();
        Variables->addItems(names);
    }
    const TfrReport &m_report;
};
} // namespace

bool ChooseVariable(const TfrReport &report, QString &name, QWidget *parent)
{
    TfrVarForm form(report, parent);
    // A click below the last variable, or in an empty list, closes the
    // picker as well: only a selected variable is a choice.
    if (form.exec() != QDialog::Accepted)
        return false;
    // Accepted without a selected item counts as no choice, and name is left unchanged.
    const QListWidgetItem *item = form.Variables->currentItem();
    if (!item || !item->isSelected())
        return false;
    name = item->text();
    return true;
}
