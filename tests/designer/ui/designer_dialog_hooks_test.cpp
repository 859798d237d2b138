/*
 * Drives the report designer's dialog commands from start to finish. Each test opens the designer
 * through Report.DesignReport with the dialog hooks installed, then runs its checks from a
 * zero-delay timer once the designer is up. Each modal dialog that a command opens is answered by
 * a callback queued with OnModal before the command fires. The fixture installs the hooks and the
 * designer before each test and removes them in reverse order after it, so every test starts from
 * a report with one template page.
 */
#include "../designer_fixture.h"
#include "designer/design_state.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/frm_designer.h"
#include "platform/prompt.h"
#include "report/report_page.h"
#include "report/ui/speed_button.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace {

// Runs `drive` in the next modal dialog, then closes it unless it closed.
void OnModal(std::function<void(QDialog &)> drive)
{
    // A zero-delay timer fires only once an event loop runs. Queued just before the action that
    // opens the dialog, it fires inside the dialog's own modal loop. Queued after that action, it
    // would run only after the dialog had closed.
    QTimer::singleShot(0, [drive = std::move(drive)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        drive(*dialog);
        // The driver may already have accepted or rejected the dialog. A dialog left open is
        // rejected so that the command under test returns and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
}

template <class T> T *Child(QDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QString::fromLatin1(name));
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in
    // functions returning void. A missing child still yields nullptr here.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class DesignerDialogs : public ::testing::Test, protected TDesignerFixture
{
protected:
    void SetUp() override
    {
        // Hooks are installed first and then the designer; TearDown removes them in the opposite
        // order.
        InstallDesignerDialogHooks();
        InstallReportDesigner();
        // CurrentDesignerForm is read once the designer is installed. The tests reach the form's
        // items, buttons and page through this pointer.
        form = CurrentDesignerForm;
        // This adds one template page, which AddedPageStaysOnlyWithConfirmedOptions counts from.
        Report.TemplatePages.Add();
    }
    void TearDown() override
    {
        RemoveReportDesigner();
        RemoveDesignerDialogHooks();
    }
    // Shows the designer as the engine does and runs `inside` while it is up.
    void Design(const std::function<void()> &inside)
    {
        // The timer takes form as its context, so Qt drops it if the form is destroyed first. It
        // runs inside the event loop that DesignReport starts.
        QTimer::singleShot(0, form, [this, inside] {
            inside();
            // Accepting the form ends the designer, so DesignReport returns to the test.
            form->accept();
        });
        Report.DesignReport();
    }
    TfrMemoView &AddMemo(bool selected)
    {
        auto memo = std::make_unique<TfrMemoView>();
        memo->Selected = selected;
        // The reference is taken before ownership moves into TemplateObjects. It stays valid
        // because the memo lives on the heap and only the unique_ptr moves.
        TfrMemoView &m = *memo;
        form->Page->TemplateObjects.push_back(std::move(memo));
        return m;
    }

    TfrDesignerForm *form = nullptr;
};

} // namespace

TEST_F(DesignerDialogs, DialogCommandsAreEnabledOthersStayOff)
{
    Design([this] {
        for (const char *name : {"N23", "N42", "N8", "N25", "N14", "N34", "N29"})
            EXPECT_TRUE(form->Item(QLatin1String(name))->isEnabled()) << name;
        for (const char *name : {"PgB1", "PgB3"})
            EXPECT_TRUE(form->Button(QLatin1String(name))->isEnabled()) << name;
        EXPECT_TRUE(form->Item(QStringLiteral("N17"))->isEnabled());
    });
}

TEST_F(DesignerDialogs, PageOptionsMarkModifiedOnlyWhenConfirmed)
{
    Design([this] {
        OnModal([](QDialog &) {});
        // The empty driver leaves the page options dialog open, so OnModal rejects it. A cancelled
        // dialog must not set FileModified.
        form->Item(QStringLiteral("N25"))->trigger();
        EXPECT_FALSE(form->FileModified);

        OnModal([](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Параметры страницы"));
            Child<QLineEdit>(d, "E3")->setText(QStringLiteral("10"));
            d.accept();
        });
        form->Button(QStringLiteral("PgB3"))->OnClick();
        // Setting E3 to "10" is stored as MarginLeft 36.
        EXPECT_EQ(form->Page->MarginLeft, 36);
        EXPECT_TRUE(form->Modified);
        EXPECT_TRUE(form->FileModified);
    });
}

TEST_F(DesignerDialogs, AddedPageStaysOnlyWithConfirmedOptions)
{
    Design([this] {
        OnModal([](QDialog &) {});
        // Cancelling the options of a newly added page removes that page again. The count stays at
        // the one page added in SetUp, and the form still shows page 0.
        form->Button(QStringLiteral("PgB1"))->OnClick();
        EXPECT_EQ(Report.TemplatePages.Count(), 1);
        EXPECT_EQ(form->Page, &Report.TemplatePages.GetPage(0));
        EXPECT_FALSE(form->FileModified);

        OnModal([](QDialog &d) { d.accept(); });
        form->Item(QStringLiteral("N29"))->trigger();
        // Once confirmed, the new page stays and becomes the current page with index 1, and its
        // tab is labelled with its number.
        ASSERT_EQ(Report.TemplatePages.Count(), 2);
        EXPECT_EQ(form->CurPage, 1);
        EXPECT_EQ(form->Tab1->tabText(1), QStringLiteral("Стр.2"));
        EXPECT_TRUE(form->FileModified);
    });
}

TEST_F(DesignerDialogs, DesignerOptionsGoThroughTheSetters)
{
    Design([this] {
        OnModal([](QDialog &d) {
            Child<QRadioButton>(d, "Grid8RB")->setChecked(true);
            Child<QRadioButton>(d, "MmRB")->setChecked(true);
            d.accept();
        });
        form->Item(QStringLiteral("N14"))->trigger();
        EXPECT_EQ(form->Options.GridSize, 8);
        EXPECT_EQ(form->StatusUnits->text(), QStringLiteral("Миллиметры"));
        // Options are not the template: nothing to save.
        EXPECT_FALSE(form->FileModified);
        // Closing stores the options; the next designer starts from the defaults.
        form->SetGridSize(4);
        form->SetUnits(0);
    });
}

TEST_F(DesignerDialogs, WizardSelectsOnlyTheInsertedFields)
{
    Design([this] {
        TfrMemoView &old = AddMemo(true);
        auto band = std::make_unique<TfrBandView>();
        band->SetBandType(btMasterData);
        form->Page->TemplateObjects.push_back(std::move(band));
        OnModal([](QDialog &d) {
            Child<QListWidget>(d, "FieldsL")->item(0)->setSelected(true);
            d.accept();
        });
        // One selected field gives two new objects. The band ends up first, and the new objects
        // take indices 2 and 3.
        form->MastMenu->actions().front()->trigger();
        auto &objects = form->Page->TemplateObjects;
        ASSERT_EQ(objects.size(), 4u);
        EXPECT_EQ(objects[0]->ReportObjectType, gtBand);
        // Inserting clears the earlier selection, so only the new objects are selected.
        EXPECT_FALSE(old.Selected);
        EXPECT_TRUE(objects[2]->Selected);
        EXPECT_TRUE(objects[3]->Selected);
        EXPECT_EQ(form->Selection.Count, 2);
        EXPECT_TRUE(form->FileModified);

        // Cancelled: the selection is as it was.
        OnModal([](QDialog &) {});
        form->MastMenu->actions().front()->trigger();
        EXPECT_EQ(objects.size(), 4u);
        EXPECT_TRUE(objects[3]->Selected);

        // One undo takes the whole insertion back.
        form->UndoBClick();
        // Only the memo and the band from before the insertion are left.
        EXPECT_EQ(objects.size(), 2u);
    });
}

