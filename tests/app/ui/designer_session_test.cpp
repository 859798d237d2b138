// The report designer in the program put together as main() does, opened as
// a user opens it: from "Отчеты..." and "Изменить...", or from a study's
// "Оформление".
#include "calc/ui/frm_depres.h"
#include "calc/ui/frm_reports1.h"
#include "calc/ui/frm_zakor.h"
#include "calc/solver.h"
#include "designer/ui/frm_designer.h"
#include "platform/prompt.h"
#include "program_wiring.h"
#include "report/engine.h"
#include "report/report_objects.h"
#include "report/report_page.h"
#include "report/ui/frm_preview.h"
#include "report/ui/speed_button.h"
#include "designer/ui/design_page.h"
#include "shell/ui/frm_main.h"
#include "file_dialog_choice.h"
#include "modal.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// Looks up a descendant of window by object name and type and returns null when none matches, so a
// caller that needs the widget must check it.
template <class T> T *Child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Each test gets its own empty config directory and a program directory holding copies of four
// report templates. The main window is opened on the demo mine and its menu commands are installed
// before any test step runs.
class DesignerSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The config variable points at the fresh temporary directory before any program service
        // or window is created.
        qputenv("TUNVEX_CONFIG_DIR", Config.path().toUtf8());
        // Both study templates sit in subfolders, so these folders must exist before the copies
        // below.
        for (const char *folder : {"Отчеты/Депрессиограмма", "Отчеты/Закорачивание"})
            ASSERT_TRUE(QDir(Program.path()).mkpath(QString::fromUtf8(folder)));
        // Tests save into and replace these templates, so they work on copies in the temporary
        // program folder and the source data stays as it is.
        for (const char *file : {"Стандартный отчет без сетки.frf", "Маршруты.frf",
                                 "Депрессиограмма/Депрессиограмма.frf", "Закорачивание/Закорачивание (двери).frf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты/") + QString::fromUtf8(file),
                                    Reports(QString::fromUtf8(file))));
        // Net is emptied here and again in TearDown, so each test starts from the same state
        // whatever ran before it.
        ClearAllItems(Net);
        // The engine scope is created before the services and the window, and TearDown releases
        // them in reverse order.
        Engine = std::make_unique<TfrEngineScope>();
        InstallProgramServices();
        Window = std::make_unique<TfrmMain>(QStringList{QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine")},
                                            Program.path());
        // The report manager lists templates from this location, which is why it points at the
        // copied templates.
        Window->Options().ReportsLocation = Program.filePath(QStringLiteral("Отчеты"));
        InstallMainWindowCommands(*Window);
        Window->show();
        // Mouse clicks sent before the window is exposed could miss, so SetUp waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override
    {
        // The modified flag is cleared before the window is destroyed, whatever the test changed
        // in the mine.
        Window->SetModified(false);
        Window.reset();
        RemoveProgramServices();
        Engine.reset();
        ClearAllItems(Net);
    }

    // The file may name a subfolder, as in "Депрессиограмма/Депрессиограмма.frf".
    QString Reports(const QString &file) const { return Program.filePath(QStringLiteral("Отчеты/") + file); }

    // "Задачи" → "Отчеты..." → the template → "Изменить...", and inside
    // while the designer is the modal window.
    void DesignFromManager(const QString &file, const std::function<void(TfrDesignerForm &)> &inside)
    {
        // Both handlers are registered before the menu action fires: trigger returns only after
        // the manager and the designer have run, which is why Ran is checked after it. When inside
        // returns, CloseOpenModals closes whatever it left open, so the manager's design click can
        // return.
        TOnModal inDesigner([](QWidget *w) { return w == CurrentDesignerForm; },
                            [&](QWidget &w) {
                                inside(static_cast<TfrDesignerForm &>(w));
                                CloseOpenModals();
                            });
        TOnModal inManager([](QWidget *w) { return qobject_cast<TfrmReports1 *>(w) != nullptr; },
                           [&](QWidget &w) {
                               auto &manager = static_cast<TfrmReports1 &>(w);
                               // Every row whose first column equals file is clicked; a name that
                               // matches no row leaves the selection as it was.
                               QTreeWidget *list = manager.lvFindedFiles;
                               for (int i = 0; i < list->topLevelItemCount(); ++i)
                                   if (list->topLevelItem(i)->text(0) == file) {
                                       // Scrolling first keeps the item's rectangle inside the
                                       // viewport, so the click lands on it.
                                       list->scrollToItem(list->topLevelItem(i));
                                       QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                         list->visualItemRect(list->topLevelItem(i)).center());
                                   }
                               // A failing ASSERT here returns only from this handler, not from
                               // the test.
                               ASSERT_TRUE(manager.btnDesign->isEnabled());
                               QTest::mouseClick(manager.btnDesign, Qt::LeftButton);
                               // The designer has closed by now; this closes the manager, so
                               // trigger can return.
                               CloseOpenModals();
                           });
        // "mnuFastRep" is the command that opens the report manager.
        Window->Action(QStringLiteral("mnuFastRep"))->trigger();
        EXPECT_TRUE(inManager.Ran);
        EXPECT_TRUE(inDesigner.Ran);
    }

    // The first text object of the page, double-clicked: the text editor.
    static void DoubleClickFirstText(TfrDesignerForm &form)
    {
        // Picks the first gtMemo in TemplateObjects order; the test fails here if the page has
        // none.
        TfrView *text = nullptr;
        for (const auto &v : form.Page->TemplateObjects)
            if (v->ReportObjectType == gtMemo && !text)
                text = v.get();
        ASSERT_NE(text, nullptr);
        // The object's Left and Top are used directly as PageView coordinates, 3 pixels inside its
        // top-left corner; the single click selects it before the double click opens the editor.
        const QPoint at(text->Left + 3, text->Top + 3);
        QTest::mouseClick(form.PageView, Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.PageView, Qt::LeftButton, {}, at);
    }

    // Both temporary directories are deleted with the fixture.
    QTemporaryDir Config, Program;
    // Answers given to Prompt with Answer are used for the questions that follow, and Asked
    // records the text of each question put.
    TScriptedPrompt Prompt;
    std::unique_ptr<TfrEngineScope> Engine;
    std::unique_ptr<TfrmMain> Window;
};

} // namespace

// "Переменная" and "Поле из &БД" of the text editor: a click that chooses
// nothing (in an empty list, below the last variable, on "[Нет]") inserts
// nothing and the designer goes on; a choice goes in at the cursor. The
// clipboard keeps what it held either way.
TEST_F(DesignerSession, TheTextEditorsPickersInsertOnlyWhatIsChosen)
{
    // The standard report has no variables; a copy of it gets two.
    const QString withVariables = QStringLiteral("С переменными.frf");
    {
        // Variable lines starting with a space belong to the category line above them; the cases
        // below look up "Шахта" by its exact text, without the space.
        TfrReport report;
        report.LoadFromFile(Reports(QStringLiteral("Стандартный отчет без сетки.frf")));
        report.VariableLines = {QStringLiteral("Главные"), QStringLiteral(" Шахта"), QStringLiteral(" Дата замера")};
        report.SaveToFile(Reports(withVariables));
    }
    // Clicks 10 pixels from the left and 5 above the bottom of the viewport, below the last item
    // of a short list, so no item is hit.
    const auto below = [](QListWidget &list) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, list.viewport()->height() - 5));
    };
    // Fails the case unless exactly one item has the text, then clicks that item's centre.
    const auto on = [](const QString &text) {
        return [text](QListWidget &list) {
            const auto items = list.findItems(text, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << text.toStdString();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(items[0]).center());
        };
    };
    // Button is the editor button that opens the picker, Picker is the picker's window title and
    // List the name of its list. Inserted is what must appear after the old text.
    const struct
    {
        const char *Name;
        QString Template;
        const char *Button, *Picker, *List;
        std::function<void(QListWidget &)> Click;
        QString Inserted;
    } cases[] = {
        {"an empty variable list", QStringLiteral("Стандартный отчет без сетки.frf"), "VarButton", "Переменные",
         "Variables", below, QString()},
        {"below the last variable", withVariables, "VarButton", "Переменные", "Variables", below, QString()},
        {"a variable", withVariables, "VarButton", "Переменные", "Variables", on(QStringLiteral("Шахта")),
         QStringLiteral("[Шахта]")},
        {"no field", withVariables, "FieldButton", "Вставка поля БД", "ValList", on(QStringLiteral("[Нет]")),
         QString()},
        {"a special value", withVariables, "FieldButton", "Вставка поля БД", "ValList",
         on(QStringLiteral("Всего страниц")), QStringLiteral("[TOTALPAGES]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Setting the clipboard before each case shows whether inserting went through it: the text
        // must still be "kept" afterwards.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        bool picked = false;
        QString before, after;
        // Three nested modal levels: designer, text editor, picker. Each handler is registered
        // before the action that opens its window.
        DesignFromManager(c.Template, [&](TfrDesignerForm &form) {
            TOnModal inEditor([](QWidget *w) { return w->windowTitle() == QStringLiteral("Редактор текста"); },
                              [&](QWidget &editor) {
                                  auto *memo = Child<QPlainTextEdit>(editor, "M1");
                                  before = memo->toPlainText();
                                  // Ctrl+End puts the cursor after the last character, so an
                                  // insertion at the cursor shows up as a suffix: "a variable"
                                  // turns "X" into "X[Шахта]".
                                  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
                                  TOnModal inPicker(
                                      [&](QWidget *w) { return w->windowTitle() == QString::fromUtf8(c.Picker); },
                                      [&](QWidget &picker) {
                                          // Only some pickers have this combo, hence the null
                                          // check; End selects its last entry.
                                          auto *combo = Child<QComboBox>(picker, "ValCombo");
                                          // "Прочие переменные", the last source.
                                          if (combo)
                                              QTest::keyClick(combo, Qt::Key_End);
                                          auto *list = Child<QListWidget>(picker, c.List);
                                          ASSERT_NE(list, nullptr);
                                          c.Click(*list);
                                          // The picker must close after every click, including the
                                          // ones that choose nothing; each case expects picked.
                                          picked = !picker.isVisible();
                                      });
                                  QTest::mouseClick(Child<QPushButton>(editor, c.Button), Qt::LeftButton);
                                  EXPECT_TRUE(inPicker.Ran);
                                  after = memo->toPlainText();
                                  // The text is read before Esc closes the editor, so only the
                                  // editor's contents are checked, not the template.
                                  QTest::keyClick(memo, Qt::Key_Escape);
                              });
            DoubleClickFirstText(form);
            EXPECT_TRUE(inEditor.Ran);
            // The designer must still be open after the editor closes, even when the picker chose
            // nothing.
            EXPECT_TRUE(form.isVisible());
        });
        EXPECT_TRUE(picked);
        EXPECT_EQ(after, before + c.Inserted);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
}

// A study's "Оформление" → the designer: what it shows when "Закрыть" is
// pressed is what the study's "Сохранить" writes, to the file that template
// belongs to. Another template opened there (Ctrl+O) goes back to its own
// file; a new one replaces the study's template only when the user says so.
// The study prints through its template afterwards in every case.
TEST_F(DesignerSession, AStudySavesWhatItsDesignerShowsToItsOwnFile)
{
    // The studies are opened only after the calculation succeeds.
    ASSERT_TRUE(CalcAir(Window.get()));
    // Ctrl+O opens this copy, so its texts can be compared before and after each case without
    // touching "Маршруты.frf".
    const QString routes = Reports(QStringLiteral("Маршруты (копия).frf"));
    ASSERT_TRUE(QFile::copy(Reports(QStringLiteral("Маршруты.frf")), routes));
    // The texts of a template's objects, page by page.
    const auto texts = [](const QString &file) {
        TfrReport report;
        report.LoadFromFile(file);
        QStringList all;
        for (int i = 0; i < report.TemplatePages.Count(); ++i)
            for (const auto &v : report.TemplatePages.GetPage(i).TemplateObjects)
                all << v->Lines;
        return all;
    };
    const QStringList routesTexts = texts(routes);
    const auto open = [&](TfrDesignerForm &form) {
        TOnModal inFiles([](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; },
                         [&](QWidget &w) { ChooseInFileDialog(static_cast<QFileDialog &>(w), 0, routes); });
        // The file dialog is answered with the routes copy; the designer's FileName must then name
        // that file.
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(inFiles.Ran);
        EXPECT_EQ(form.FileName, routes);
    };
    const auto create = [](TfrDesignerForm &form) {
        // "FileBtn1" starts a new template in the designer.
        QTest::mouseClick(form.Button(QStringLiteral("FileBtn1")), Qt::LeftButton);
    };
    const struct
    {
        const char *Name;
        std::function<void(TfrDesignerForm &)> InDesigner;
        // A nonzero Answer is scripted before "Сохранить", and exactly one question with the
        // expected text must then be asked.
        int Answer;  // to the question before the study's template is replaced; 0: none asked
        bool OwnReplaced;
    } cases[] = {
        {"its own template", [](TfrDesignerForm &) {}, 0, false},
        {"another template opened", open, 0, false},
        {"a new template, not replacing", create, idNo, false},
        {"a new template, replacing", create, idYes, true},
    };
    // Own is the study's template. Opening runs before the command and Prepare in the study's
    // window, before the designer is opened.
    const struct
    {
        const char *Command, *Window;
        QString Own;
        // The window's "Оформление", "Сохранить" and "Печать".
        std::function<std::array<QPushButton *, 3>(QWidget &)> Buttons;
        // Between the command and the window, and in it before the designer.
        std::function<void()> Opening;
        std::function<void(QWidget &)> Prepare;
    } studies[] = {
        {"TaskDepressiogram", "TfrmDepres", Reports(QStringLiteral("Депрессиограмма/Депрессиограмма.frf")),
         [](QWidget &w) {
             auto &f = static_cast<TfrmDepres &>(w);
             return std::array{f.btnDesig, f.btnSave, f.btnShow};
         },
         [] {}, [](QWidget &) {}},
        {"TaskShorting", "TfrmZakor", Reports(QStringLiteral("Закорачивание/Закорачивание (двери).frf")),
         [](QWidget &w) {
             auto &f = static_cast<TfrmZakor &>(w);
             return std::array{f.btnDesign, f.btnSave, f.btnPrint};
         },
         [this] { Prompt.Answer(idOk); },
         [this](QWidget &w) {
             auto &f = static_cast<TfrmZakor &>(w);
             // Yes is scripted for the question that the start button asks; the doors page is then
             // chosen before the designer opens.
             Prompt.Answer(idYes);
             QTest::mouseClick(f.btnStart, Qt::LeftButton);
             f.Pages->setCurrentIndex(sctDoors);
         }},
    };
    for (const auto &study : studies) {
        // The own template must have texts and differ from routes; otherwise the checks at the end
        // could not tell which file was written.
        const QStringList ownTexts = texts(study.Own);
        ASSERT_FALSE(ownTexts.isEmpty());
        ASSERT_NE(routesTexts, ownTexts);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(study.Command) + ", " + c.Name);
            bool designed = false, previewed = false;
            TOnModal inStudy([&](QWidget *w) { return w->inherits(study.Window); }, [&](QWidget &w) {
                study.Prepare(w);
                // Asked is cleared after Prepare, so only questions from the designer, "Сохранить"
                // and "Печать" are counted.
                Prompt.Asked.clear();
                const auto [design, save, print] = study.Buttons(w);
                TOnModal inDesigner([](QWidget *d) { return d == CurrentDesignerForm; }, [&](QWidget &d) {
                    auto &form = static_cast<TfrDesignerForm &>(d);
                    // The designer is activated and the test waits for it, so the Ctrl+O key click
                    // reaches it.
                    form.activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                    c.InDesigner(form);
                    // "ExitB" closes the designer; designed records that it did.
                    QTest::mouseClick(form.Button(QStringLiteral("ExitB")), Qt::LeftButton);
                    designed = !form.isVisible();
                });
                QTest::mouseClick(design, Qt::LeftButton);
                // "Сохранить" must be enabled after the designer closes, whatever was done inside
                // it.
                ASSERT_TRUE(save->isEnabled());
                if (c.Answer)
                    Prompt.Answer(c.Answer);
                QTest::mouseClick(save, Qt::LeftButton);
                // Registered only now, after "Сохранить", and used for the preview that "Печать"
                // opens; closing it lets the print click return.
                TOnModal inPreview(
                    [](QWidget *p) { return p->windowTitle().startsWith(QStringLiteral("Предварительный просмотр")); },
                    [&](QWidget &p) {
                        previewed = true;
                        p.close();
                    });
                QTest::mouseClick(print, Qt::LeftButton);
                EXPECT_TRUE(inPreview.Ran);
                // Closes the study window so the command's trigger returns.
                CloseOpenModals();
            });
            study.Opening();
            Window->Action(QString::fromLatin1(study.Command))->trigger();
            EXPECT_TRUE(inStudy.Ran);
            EXPECT_TRUE(designed);
            EXPECT_TRUE(previewed);
            if (c.Answer) {
                ASSERT_EQ(Prompt.Asked.size(), 1u);
                // The question puts the study's template path between two "\r"-separated lines.
                EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Заменить шаблон отчёта\r") + study.Own
                                                    + QStringLiteral("\rшаблоном из дизайнера?"));
            } else {
                // In the cases without an Answer, any question asked is itself a failure, reported
                // with its text.
                for (const auto &asked : Prompt.Asked)
                    ADD_FAILURE() << asked.Text.toStdString();
            }
            // Only "a new template, replacing" empties the own template; every case leaves the
            // routes copy as it was.
            EXPECT_EQ(texts(study.Own), c.OwnReplaced ? QStringList() : ownTexts);
            EXPECT_EQ(texts(routes), routesTexts);
        }
    }
}

// A text whose first line is longer than the screen is wide, typed into an
// object of the standard report: the status line cuts it, the designer
// keeps the screen's width, while the object is selected and after another is.
TEST_F(DesignerSession, ALongFirstLineIsCutInTheStatusLineAndTheWindowKeepsItsWidth)
{
    // Each length runs in a fresh designer on the same template.
    for (const int length : {215, 1300}) {
        SCOPED_TRACE(length);
        const QString line = QString(length, u'W');
        DesignFromManager(QStringLiteral("Стандартный отчет без сетки.frf"), [&](TfrDesignerForm &form) {
            // The width before the edit, which must fit on the screen, is the reference for every
            // check below.
            const QRect screen = form.screen()->geometry();
            const int width = form.width();
            ASSERT_LE(width, screen.width());
            std::vector<TfrView *> texts;
            for (const auto &v : form.Page->TemplateObjects)
                if (v->ReportObjectType == gtMemo)
                    texts.push_back(v.get());
            // At least two texts are needed to move the selection away from the edited one and
            // back.
            ASSERT_GE(texts.size(), 2u);
            const auto click = [&](TfrView *text) {
                QTest::mouseClick(form.PageView, Qt::LeftButton, {}, QPoint(text->Left + 3, text->Top + 3));
            };
            TOnModal inEditor([](QWidget *w) { return w->windowTitle() == QStringLiteral("Редактор текста"); },
                              [&](QWidget &editor) {
                                  auto *memo = Child<QPlainTextEdit>(editor, "M1");
                                  // Ctrl+A then typing replaces the whole text with the one line;
                                  // Ctrl+Enter closes the editor and keeps the text, as the Lines
                                  // check after it shows.
                                  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
                                  QTest::keyClicks(memo, line);
                                  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
                              });
            DoubleClickFirstText(form);
            ASSERT_TRUE(inEditor.Ran);
            ASSERT_EQ(texts[0]->Lines.value(0), line);
            QApplication::processEvents();
            // Selects the edited text, another one, then the edited one again; after each, the
            // width is unchanged and the minimum size hint still fits the screen.
            for (TfrView *selected : {texts[0], texts[1], texts[0]}) {
                click(selected);
                QApplication::processEvents();
                EXPECT_EQ(form.width(), width);
                EXPECT_LE(form.minimumSizeHint().width(), screen.width());
            }
            // StatusText holds the whole line, while ShownText is cut to fit. Example: if shown is
            // "WWW…", chopped(1) gives "WWW", which must begin the line, and "WWW…" must fit the
            // label's contents width.
            EXPECT_EQ(form.StatusText->text(), line);
            const QString shown = form.StatusText->ShownText();
            EXPECT_TRUE(shown.endsWith(u'…')) << shown.size();
            EXPECT_TRUE(line.startsWith(shown.chopped(1)));
            EXPECT_LE(form.StatusText->fontMetrics().horizontalAdvance(shown), form.StatusText->contentsRect().width());
            // No is scripted for the question that closing the edited template can ask.
            Prompt.Answer(idNo);
            QTest::mouseClick(form.Button(QStringLiteral("ExitB")), Qt::LeftButton);
        });
    }
}

namespace {

// A click as the window system gives it: to the widget's window, where a
// mouse grab or a modal window decides which widget gets it.
void ClickAsUser(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    // The click goes to the window's handle at the widget's centre mapped into window coordinates,
    // so a mouse grab or modal window redirects it as it would a real click; clicks sent straight
    // to the widget bypass that.
    QWidget *window = widget->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

QPushButton *ButtonCaptioned(QWidget &window, const QString &caption)
{
    // Mnemonic ampersands are removed before comparing, so "&Отмена" matches "Отмена"; the first
    // match wins, and null is returned when none matches.
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text().remove(u'&') == caption)
            return button;
    return nullptr;
}

// Nothing of a help pick is left: no mouse grab, no help cursor.
void ExpectNoPickLeft()
{
    // Both are checked because a pick holds a mouse grab and sets a help cursor.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

// "?" or Shift+F1 starts the designer's help pick. A window that opens
// before its click takes the mouse and ends the pick: the preview (Ctrl+P)
// closes with "Выход", the second designer that Ctrl+E opens in it closes
// with its close button after a help pick of its own, the text editor (Enter
// on a selected text) closes with "Отмена". Esc ends the pick; the next
// click does what it does without one. The preview's own help mode ends
// likewise when the second designer opens over it.
TEST_F(DesignerSession, AWindowOpenedDuringTheHelpPickTakesTheMouse)
{
    // start(true) uses Shift+F1; start(false) clicks "HelpBtn" as a user would, through the
    // window.
    const auto start = [](bool key) {
        return [key](TfrDesignerForm &form) {
            if (key)
                QTest::keyClick(&form, Qt::Key_F1, Qt::ShiftModifier);
            else
                ClickAsUser(form.Button(QStringLiteral("HelpBtn")));
        };
    };
    // Ctrl+P in the designer opens the preview; inside it, Ctrl+E opens a second designer. Each
    // level checks that no pick is left behind from the level before.
    const auto preview = [this](TfrDesignerForm &form) {
        bool previewClosed = false, secondClosed = false;
        TOnModal inPreview([](QWidget *w) { return dynamic_cast<TfrPreviewForm *>(w) != nullptr; }, [&](QWidget &w) {
            auto &shown = static_cast<TfrPreviewForm &>(w);
            ExpectNoPickLeft();
            TOnModal inSecond(
                [&form](QWidget *d) { return d != &form && dynamic_cast<TfrDesignerForm *>(d) != nullptr; },
                [&](QWidget &d) {
                    auto &second = static_cast<TfrDesignerForm &>(d);
                    EXPECT_TRUE(QTest::qWaitForWindowActive(&second));
                    ExpectNoPickLeft();
                    EXPECT_FALSE(form.HelpPickWaits());
                    // Its own pick: the click names the grid button and leaves it as it was.
                    ClickAsUser(second.Button(QStringLiteral("HelpBtn")));
                    EXPECT_TRUE(second.HelpPickWaits());
                    EXPECT_TRUE(second.Button(QStringLiteral("HelpBtn"))->Down());
                    // The grid button's state is remembered first: during the pick a click on it
                    // must only name its help topic, answered by the message, and leave the state
                    // unchanged.
                    const bool grid = second.Button(QStringLiteral("GB1"))->Down();
                    Prompt.Asked.clear();
                    ClickAsUser(second.Button(QStringLiteral("GB1")));
                    EXPECT_FALSE(second.HelpPickWaits());
                    EXPECT_EQ(second.Button(QStringLiteral("GB1"))->Down(), grid);
                    ASSERT_EQ(Prompt.Asked.size(), 1u);
                    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Раздел справки 455 недоступен."));
                    ExpectNoPickLeft();
                    ClickAsUser(second.Button(QStringLiteral("ExitB")));
                    secondClosed = !second.isVisible();
                });
            // The preview's own help mode ends as the second designer opens.
            ClickAsUser(shown.HelpBtn);
            EXPECT_NE(QApplication::overrideCursor(), nullptr);
            // Ctrl+E is sent to PageBox, the preview's page widget, which opens the second
            // designer.
            QTest::keyClick(shown.PageBox, Qt::Key_E, Qt::ControlModifier);
            EXPECT_TRUE(inSecond.Ran);
            EXPECT_FALSE(shown.HelpBtn->Down());
            ClickAsUser(shown.ExitBtn);
            previewClosed = !shown.isVisible();
        });
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(inPreview.Ran);
        EXPECT_TRUE(secondClosed);
        EXPECT_TRUE(previewClosed);
    };
    // Enter on the single selected text opens the text editor; "Отмена" must close it.
    const auto editor = [](TfrDesignerForm &form) {
        bool closed = false;
        TOnModal inEditor([](QWidget *w) { return w->windowTitle() == QStringLiteral("Редактор текста"); },
                          [&](QWidget &w) {
                              ExpectNoPickLeft();
                              ClickAsUser(ButtonCaptioned(w, QStringLiteral("Отмена")));
                              closed = !w.isVisible();
                          });
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_TRUE(inEditor.Ran);
        EXPECT_TRUE(closed);
    };
    // After Esc the pick is over and the designer stays open; two clicks on the grid button toggle
    // it and then restore it, showing clicks work normally again.
    const auto escape = [](TfrDesignerForm &form) {
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.HelpPickWaits());
        EXPECT_FALSE(form.Button(QStringLiteral("HelpBtn"))->Down());
        ExpectNoPickLeft();
        EXPECT_TRUE(form.isVisible());
        // The grid button works again.
        TfrTBButton *grid = form.Button(QStringLiteral("GB1"));
        const bool down = grid->Down();
        ClickAsUser(grid);
        EXPECT_NE(grid->Down(), down);
        ClickAsUser(grid);
        EXPECT_EQ(grid->Down(), down);
    };
    const struct
    {
        const char *Name;
        std::function<void(TfrDesignerForm &)> Start, Then;
    } cases[] = {
        {"\"?\", Ctrl+P", start(false), preview},
        {"Shift+F1, Ctrl+P", start(true), preview},
        {"\"?\", Enter", start(false), editor},
        {"Shift+F1, Enter", start(true), editor},
        {"\"?\", Esc", start(false), escape},
        {"Shift+F1, Esc, Enter", start(true),
         [&](TfrDesignerForm &form) {
             QTest::keyClick(&form, Qt::Key_Escape);
             editor(form);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        DesignFromManager(QStringLiteral("Стандартный отчет без сетки.frf"), [&](TfrDesignerForm &form) {
            // Activation is awaited so key clicks such as Shift+F1 and Enter reach the form.
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            // One text selected, for Enter.
            TfrView *text = nullptr;
            for (const auto &v : form.Page->TemplateObjects)
                if (v->ReportObjectType == gtMemo && !text)
                    text = v.get();
            ASSERT_NE(text, nullptr);
            QTest::mouseClick(form.PageView, Qt::LeftButton, {}, QPoint(text->Left + 3, text->Top + 3));
            // Exactly one object must be selected, because Enter opens the editor for the
            // selection.
            ASSERT_EQ(form.Selection.Count, 1);
            c.Start(form);
            ASSERT_TRUE(form.HelpPickWaits());
            // The pick must hold a mouse grab before the case's next step, or the step would not
            // test that a new window takes the mouse.
            ASSERT_NE(QWidget::mouseGrabber(), nullptr);
            c.Then(form);
            EXPECT_FALSE(form.HelpPickWaits());
            ExpectNoPickLeft();
            // The designer must close from "ExitB" with no pick left, in every case.
            ClickAsUser(form.Button(QStringLiteral("ExitB")));
            EXPECT_FALSE(form.isVisible());
        });
        // Checked again after the designer and manager have closed, so nothing of the pick remains
        // in the application.
        ExpectNoPickLeft();
    }
}
