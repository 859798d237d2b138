/*
 * Tests editing a prepared page in a second designer opened by Ctrl+E from a preview. The fixture
 * builds a report with a master data band and a memo, prepares two pages and leaves a modeless
 * preview open. Preview and designer windows run modally, so the helpers start a QTimer before the
 * blocking call. The timer's callback runs inside the nested event loop, finds the window it waits
 * for, stops itself, runs the test body and accepts or closes that window so the blocking call
 * returns. Every question a window asks goes to TAsked, which records it and answers as a test
 * chooses.
 */
#include "../../report/build_fixture.h"

#include "designer/design_editing_rules.h"
#include "designer/design_state.h"
#include "designer/ui/design_page.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/dock.h"
#include "designer/ui/frm_insp.h"
#include "designer/ui/frm_designer.h"
#include "platform/prompt.h"
#include "report/ui/frm_preview.h"
#include "report/ui/speed_button.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

namespace {

// Records each message box text and answers with Answer, so no real box blocks a test.
class TAsked : public TPrompt
{
public:
    QStringList Asked;
    // With idNo the answer is no; tests that must keep an edit set idYes first.
    int Answer = idNo;
    int MessageBox(const QString &text, const QString &, int) override
    {
        Asked << text;
        return Answer;
    }
};

class PageEditing : public ReportBuild
{
protected:
    void SetUp() override
    {
        ReportBuild::SetUp();
        // Installed before the designer and preview exist, so any question they ask reaches
        // TAsked; the previous prompt is kept for TearDown.
        previous = SetPrompt(&prompt);
        InstallReportDesigner();
        // The helpers tell a second designer from this one by comparing CurrentDesignerForm with
        // first.
        first = CurrentDesignerForm;
        TfrPage &page = Page();
        Band(page, btMasterData, 0, 100, QStringLiteral("2"), 2);
        Memo(page, 20, 20, 100, 17, QStringLiteral("[LINE#]"));
        Report.PrepareReport();
        // Later tests read both page 0 and page 1, so two prepared pages are required.
        ASSERT_EQ(Report.PreparedPages.Count(), 2);
        // Modeless, ShowReport returns and leaves the preview open for the tests' Ctrl+E.
        Report.ModalPreview = false;
        preview = std::make_unique<TfrPreviewForm>();
        preview->ShowReport(Report);
    }
    void TearDown() override
    {
        // The hooks are removed only when LinkPreviewAndEditors installed them.
        if (linked) {
            SetPreviewOpener(nullptr);
            SetReportDestroyedHook(nullptr);
            RemoveDesignerDialogHooks();
        }
        // SetUp's steps are undone in reverse: preview, designer, prompt, then the base fixture.
        preview.reset();
        RemoveReportDesigner();
        SetPrompt(previous);
        ReportBuild::TearDown();
    }
    // Ctrl+E in the preview, with `inside` run in the second designer.
    void EditFromPreview(const std::function<void(TfrDesignerForm &)> &inside, QWidget *on = nullptr)
    {
        QTimer wait;
        // The key click below blocks while the second designer is modal. Each tick waits until
        // CurrentDesignerForm is a visible form other than first, then stops the timer so inside
        // runs once, and accept() closes that designer so the key click returns.
        QObject::connect(&wait, &QTimer::timeout, [&] {
            TfrDesignerForm *second = CurrentDesignerForm;
            if (second == first || !second->isVisible())
                return;
            wait.stop();
            inside(*second);
            second->accept();
        });
        wait.start(10);
        QTest::keyClick(on ? on : preview->PageBox, Qt::Key_E, Qt::ControlModifier);
        // Stops the timer if no second designer ever appeared.
        wait.stop();
    }
    // Runs `inside` in the first designer, shown as the program shows it, and
    // closes it afterwards.
    void InFirstDesigner(const std::function<void()> &inside)
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // DesignReport blocks until the designer closes; the accept() in this callback is what
            // ends it.
            if (CurrentDesignerForm != first || !first->isVisible())
                return;
            poll.stop();
            inside();
            first->accept();
        });
        poll.start(10);
        Report.DesignReport();
    }
    // The first designer's preview, opened by `open`, and Ctrl+E in it with
    // `inside` run in the second designer; `edited` runs before the preview
    // is closed.
    void EditFromDesignersPreview(const std::function<void()> &open,
                                  const std::function<void(TfrDesignerForm &)> &inside,
                                  const std::function<void()> &edited = {})
    {
        QTimer inPreview;
        QObject::connect(&inPreview, &QTimer::timeout, [&] {
            // The preview opened by open() is modal, so it is found as the active modal widget;
            // Ctrl+E is sent to its PageBox, and Escape then closes it so open() returns.
            auto *shown = dynamic_cast<TfrPreviewForm *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            inPreview.stop();
            EditFromPreview(inside, shown->PageBox);
            if (edited)
                edited();
            QTest::keyClick(shown->PageBox, Qt::Key_Escape);
        });
        inPreview.start(10);
        open();
    }
    // The program's preview opener and the designer's text editor, as the
    // program links them.
    void LinkPreviewAndEditors()
    {
        InstallDesignerDialogHooks();
        InstallPreviewForm();
        linked = true;
    }
    // The text of the memo on a prepared page.
    QStringList PreparedText(int page)
    {
        TfrEMFPages &pages = Report.PreparedPages;
        pages.BuildPageModel(page);
        QStringList text;
        for (auto &view : pages[page].PageModel->TemplateObjects)
            if (view->ReportObjectType == gtMemo)
                text = view->Lines;
        pages[page].PageModel.reset();
        return text;
    }
    // Returns the first memo on a template or designer page, or nullptr.
    static TfrView *MemoOn(TfrPage &page)
    {
        for (auto &view : page.TemplateObjects)
            if (view->ReportObjectType == gtMemo)
                return view.get();
        return nullptr;
    }

    TAsked prompt;
    bool linked = false;
    TPrompt *previous = nullptr;
    TfrDesignerForm *first = nullptr;
    std::unique_ptr<TfrPreviewForm> preview;
};

} // namespace

TEST_F(PageEditing, SecondDesignerAsksOnlyAfterAChange)
{
    bool opened = false;
    EditFromPreview([&](TfrDesignerForm &second) {
        opened = true;
        EXPECT_NE(&second, first);
        EXPECT_FALSE(second.FirstInstance);
        EXPECT_EQ(second.windowTitle(), QStringLiteral("Дизайнер"));
        EXPECT_FALSE(second.Button(QStringLiteral("PgB1"))->isEnabled());
        EXPECT_FALSE(second.Button(QStringLiteral("PgB2"))->isEnabled());
        EXPECT_FALSE(second.Button(QStringLiteral("FileBtn4"))->isEnabled());
        EXPECT_TRUE(second.Panel6->isHidden());
    });
    // With no change, the second designer closes without a question and CurrentDesignerForm is
    // first again.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompt.Asked.isEmpty());
    EXPECT_EQ(CurrentDesignerForm, first);

    // Removing a page is a change, so accepting asks the save question once.
    EditFromPreview([](TfrDesignerForm &second) { second.RemovePage(0); });
    EXPECT_EQ(prompt.Asked, QStringList{QStringLiteral("Сохранить изменения?")});
    EXPECT_EQ(CurrentDesignerForm, first);

    // Closed by "Закрыть" or "Выход" after a change: the preview's question
    // alone, not the designer's too.
    for (const char *close : {"ExitB", "N10"}) {
        SCOPED_TRACE(close);
        prompt.Asked.clear();
        EditFromPreview([close](TfrDesignerForm &second) {
            second.RemovePage(0);
            // A toolbar button is clicked when Button finds one; otherwise the name is taken as a
            // menu item and triggered.
            if (TfrTBButton *b = second.Button(QLatin1String(close)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                second.Item(QLatin1String(close))->trigger();
            EXPECT_FALSE(second.isVisible());
        });
        EXPECT_EQ(prompt.Asked, QStringList{QStringLiteral("Сохранить изменения?")});
    }
}

TEST_F(PageEditing, EditsReachThePreparedPageInEveryNewPreview)
{
    LinkPreviewAndEditors();
    // Taken before any edit; the second designer's memo must show it first, and undo must bring it
    // back.
    const QString original = PreparedText(0).value(0);
    // Selects the memo, gives it `text` through the inspector's text editor,
    // then undoes, redoes, copies and pastes, all on the shown page.
    const auto edit = [&](TfrDesignerForm &second, const QString &text) {
        ASSERT_NE(second.Page, nullptr);
        EXPECT_NE(second.Page, first->Page);
        TfrView *memo = MemoOn(*second.Page);
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->Lines, QStringList{original});
        const QPoint at(memo->Left + 5, memo->Top + 5);
        const auto select = [&] {
            QMouseEvent move(QEvent::MouseMove, at, second.PageView->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
            QApplication::sendEvent(second.PageView, &move);
            QTest::mouseClick(second.PageView, Qt::LeftButton, {}, at);
            ASSERT_EQ(second.Selection.Count, 1);
        };
        select();
        // Clicking SpeedButton1 opens the text editor modally, so this timer, created before the
        // click, fills its first QPlainTextEdit and accepts. The second designer is itself modal
        // and is skipped. The timer deletes itself once done, since nothing else owns it.
        auto *wait = new QTimer;
        QObject::connect(wait, &QTimer::timeout, [wait, text, &second] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == &second)
                return;
            wait->stop();
            wait->deleteLater();
            dialog->findChildren<QPlainTextEdit *>().value(0)->setPlainText(text);
            dialog->accept();
        });
        wait->start(5);
        second.Inspector->SelectRow(irMemo);
        second.Inspector->SpeedButton1->Click();
        EXPECT_EQ(MemoOn(*second.Page)->Lines, QStringList{text});
        const auto key = [&second](Qt::Key k) {
            // Ctrl shortcuts reach the active window; after the editor dialog, second may no
            // longer be active, so it is reactivated and waited for.
            if (QApplication::activeWindow() != &second) {
                second.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&second));
            }
            QTest::keyClick(&second, k, Qt::ControlModifier);
        };
        key(Qt::Key_Z);
        EXPECT_EQ(MemoOn(*second.Page)->Lines, QStringList{original});
        key(Qt::Key_Y);
        EXPECT_EQ(MemoOn(*second.Page)->Lines, QStringList{text});
        // The paste must add exactly one object, and Ctrl+Z must remove it again.
        const size_t count = second.Page->TemplateObjects.size();
        // The inspector's editor keeps the focus: the toolbar copies and pastes.
        select();
        QTest::mouseClick(second.Button(QStringLiteral("CopyB")), Qt::LeftButton);
        QTest::mouseClick(second.Button(QStringLiteral("PstB")), Qt::LeftButton);
        EXPECT_EQ(second.Page->TemplateObjects.size(), count + 1);
        key(Qt::Key_Z);
        EXPECT_EQ(second.Page->TemplateObjects.size(), count);
    };

    // Answering yes to the save question keeps the edit on the prepared page.
    prompt.Answer = idYes;
    EditFromPreview([&](TfrDesignerForm &second) { edit(second, QStringLiteral("первая правка")); });
    EXPECT_EQ(PreparedText(0), QStringList{QStringLiteral("первая правка")});
    // Only the shown page changes; page 1 keeps its own text.
    EXPECT_EQ(PreparedText(1), QStringList{QStringLiteral("2")});
    // The template keeps its own text.
    EXPECT_EQ(MemoOn(Report.TemplatePages.GetPage(0))->Lines, QStringList{QStringLiteral("[LINE#]")});

    // Saving and reloading the prepared report shows that the edit is stored with it, not only in
    // memory.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edited.frp"));
    Report.SavePreparedReport(file);
    Report.PreparedPages.Clear();
    Report.LoadPreparedReport(file);
    EXPECT_EQ(PreparedText(0), QStringList{QStringLiteral("первая правка")});

    // Each preview opened after the last one closed edits its page again,
    // the modal one of the program's windows as well as a modeless one.
    preview.reset();
    const struct
    {
        bool Modal;
        QString Text;
    } runs[] = {{false, QStringLiteral("вторая")}, {false, QStringLiteral("третья")},
                {true, QStringLiteral("четвёртая")}, {true, QStringLiteral("пятая")}};
    for (const auto &run : runs) {
        Report.ModalPreview = run.Modal;
        bool opened = false;
        bool closed = false;
        QTimer poll;
        // ShowReport blocks for a modal preview and returns for a modeless one; the poll finds the
        // visible preview among the top-level widgets in both cases, and qWaitFor below waits
        // until Escape has closed it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrPreviewForm *shown = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = dynamic_cast<TfrPreviewForm *>(w); form && form->isVisible())
                    shown = form;
            if (!shown)
                return;
            poll.stop();
            // Page editing must be available in every newly opened preview, not only in the first.
            EXPECT_TRUE(shown->PageEditing());
            EditFromPreview(
                [&](TfrDesignerForm &second) {
                    opened = true;
                    edit(second, run.Text);
                },
                shown->PageBox);
            EXPECT_EQ(PreparedText(0), QStringList{run.Text});
            QTest::keyClick(shown->PageBox, Qt::Key_Escape);
            closed = true;
        });
        poll.start(10);
        Report.ShowReport();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
        EXPECT_TRUE(opened) << run.Text.toStdString();
        // Lets pending events of the closed preview run before the next run opens another.
        QTest::qWait(1);
    }
}

TEST_F(PageEditing, PageEditedFromTheDesignersPreviewLeavesTheTemplateToTheDesigner)
{
    LinkPreviewAndEditors();
    preview.reset();
    prompt.Answer = idYes;
    bool edited = false;
    InFirstDesigner([&] {
        // The designer's own preview, and Ctrl+E in it.
        EditFromDesignersPreview(
            [&] { first->FileBtn4Click(); },
            [&](TfrDesignerForm &second) {
                MemoOn(*second.Page)->Lines = QStringList{QStringLiteral("на странице")};
                // Marking the second designer modified makes closing it a change, so the yes
                // answer keeps the edit, which is checked on prepared page 0 before the preview
                // closes.
                second.Modified = true;
                edited = true;
            },
            [&] { EXPECT_EQ(PreparedText(0), QStringList{QStringLiteral("на странице")}); });
        // Back in the designer: its page is the template's, with the template's text.
        EXPECT_EQ(CurrentDesignerForm, first);
        // After the second designer closes, the first one's page is again template page 0.
        ASSERT_EQ(first->Page, &Report.TemplatePages.GetPage(0));
        EXPECT_EQ(MemoOn(*first->Page)->Lines, QStringList{QStringLiteral("[LINE#]")});
    });
    EXPECT_TRUE(edited);
    EXPECT_EQ(MemoOn(Report.TemplatePages.GetPage(0))->Lines, QStringList{QStringLiteral("[LINE#]")});
}

TEST_F(PageEditing, SecondDesignerLeavesTheFirstItsArmedToolAndItsPage)
{
    LinkPreviewAndEditors();
    preview.reset();
    const auto move = [](QWidget &surface, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, p, surface.mapToGlobal(p), Qt::NoButton, held, {});
        QApplication::sendEvent(&surface, &e);
    };
    const auto click = [&move](TfrDesignerForm &form, QPoint p) {
        move(*form.PageView, p, Qt::NoButton);
        QTest::mouseClick(form.PageView, Qt::LeftButton, {}, p);
    };
    bool edited = false;
    InFirstDesigner([&] {
        // With no editor opening after an insert, a click inserts an object without a blocking
        // dialog.
        first->Options.EditAfterInsert = false;
        // The text tool armed with Shift stays armed; a click inserts the preview's size.
        QTest::mouseClick(first->Button(QStringLiteral("OB2")), Qt::LeftButton, Qt::ShiftModifier);
        click(*first, {200, 300});
        // The size of this object is the reference; the first designer's rubber frame and its next
        // insert must match it.
        const TfrView &inserted = *first->Page->TemplateObjects.back();
        const QSize size(inserted.Width, inserted.Height);

        // Ctrl+P, and Ctrl+E in the preview.
        EditFromDesignersPreview(
            [&] {
                first->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(first));
                QTest::keyClick(first, Qt::Key_P, Qt::ControlModifier);
            },
            [&](TfrDesignerForm &second) {
                // A tool armed without Shift and put down, then a rubber band on empty paper.
                QTest::mouseClick(second.Button(QStringLiteral("OB2")), Qt::LeftButton);
                // Clicking OB1 after OB2 puts the tool down, so the press at 500,800 on empty
                // paper starts a rubber band instead of an insert.
                QTest::mouseClick(second.Button(QStringLiteral("OB1")), Qt::LeftButton);
                move(*second.PageView, {500, 800}, Qt::NoButton);
                QTest::mousePress(second.PageView, Qt::LeftButton, {}, {500, 800});
                move(*second.PageView, {720, 870}, Qt::LeftButton);
                QTest::mouseRelease(second.PageView, Qt::LeftButton, {}, {720, 870});
                EXPECT_EQ(second.Selection.RubberRect, (TRect{500, 800, 720, 870}));
                // The second designer's rubber band leaves the first designer's frame and
                // selection count as they were.
                const TRect &frame = first->Selection.RubberRect;
                EXPECT_EQ(QSize(frame.Width(), frame.Height()), size);
                EXPECT_EQ(first->Selection.Count, 1);
                // The template pages are away: the first designer holds none, and a
                // resize of its window places no page.
                EXPECT_EQ(first->Page, nullptr);
                first->resize(first->width() - 40, first->height() - 30);
                edited = true;
            });

        // Back in the first designer: its tool, its Shift and its preview's size.
        ASSERT_NE(first->Page, nullptr);
        // The tool armed with Shift is still down, so the next click inserts one more object of
        // the same size and leaves the tool armed with the cross cursor.
        EXPECT_TRUE(first->Button(QStringLiteral("OB2"))->Down());
        const size_t count = first->Page->TemplateObjects.size();
        click(*first, {100, 500});
        ASSERT_EQ(first->Page->TemplateObjects.size(), count + 1);
        const TfrView &next = *first->Page->TemplateObjects.back();
        EXPECT_EQ(QSize(next.Width, next.Height), size);
        EXPECT_TRUE(first->Button(QStringLiteral("OB2"))->Down());
        EXPECT_EQ(first->PageView->Cursor(), TSurfaceCursor::Cross);
    });
    EXPECT_TRUE(edited);
}
