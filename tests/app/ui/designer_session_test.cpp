// The report designer in the program put together as main() does, opened as
// a user opens it: from "Отчеты..." and "Изменить...", or from a study's
// "Оформление".
#include "calc/ui/frm_depres.h"
#include "calc/ui/frm_reports1.h"
#include "designer/ui/frm_designer.h"
#include "platform/prompt.h"
#include "program_wiring.h"
#include "report/engine.h"
#include "report/report_objects.h"
#include "report/report_page.h"
#include "designer/ui/design_page.h"
#include "shell/ui/frm_main.h"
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
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs act on the modal window that is(window) picks once it is up; the timer
// dies with the object.
class TWhenModal
{
public:
    TWhenModal(std::function<bool(QWidget &)> is, std::function<void(QWidget &)> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, is = std::move(is), act = std::move(act)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !is(*modal))
                return;
            m_timer.stop();
            Ran = true;
            act(*modal);
        });
        m_timer.start(5);
    }
    bool Ran = false;

private:
    QTimer m_timer;
};

template <class T> T *Child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

class DesignerSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TUNVEX_CONFIG_DIR", Config.path().toUtf8());
        ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("Отчеты/Депрессиограмма")));
        for (const char *file : {"Стандартный отчет без сетки.frf", "Маршруты.frf",
                                 "Депрессиограмма/Депрессиограмма.frf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты/") + QString::fromUtf8(file),
                                    Reports(QString::fromUtf8(file))));
        ClearAllItems(Net);
        Engine = std::make_unique<TfrEngineScope>();
        InstallProgramServices();
        Window = std::make_unique<TfrmMain>(QStringList{QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine")},
                                            Program.path());
        Window->Options().ReportsLocation = Program.filePath(QStringLiteral("Отчеты"));
        InstallMainWindowCommands(*Window);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override
    {
        Window->SetModified(false);
        Window.reset();
        RemoveProgramServices();
        Engine.reset();
        ClearAllItems(Net);
    }

    QString Reports(const QString &file) const { return Program.filePath(QStringLiteral("Отчеты/") + file); }

    // "Задачи" → "Отчеты..." → the template → "Изменить...", and inside
    // while the designer is the modal window.
    void DesignFromManager(const QString &file, const std::function<void(TfrDesignerForm &)> &inside)
    {
        TWhenModal inDesigner([](QWidget &w) { return &w == CurrentDesignerForm; },
                              [&](QWidget &w) {
                                  inside(static_cast<TfrDesignerForm &>(w));
                                  CloseOpenModals();
                              });
        TWhenModal inManager([](QWidget &w) { return qobject_cast<TfrmReports1 *>(&w) != nullptr; },
                             [&](QWidget &w) {
                                 auto &manager = static_cast<TfrmReports1 &>(w);
                                 QTreeWidget *list = manager.lvFindedFiles;
                                 for (int i = 0; i < list->topLevelItemCount(); ++i)
                                     if (list->topLevelItem(i)->text(0) == file) {
                                         list->scrollToItem(list->topLevelItem(i));
                                         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                           list->visualItemRect(list->topLevelItem(i)).center());
                                     }
                                 ASSERT_TRUE(manager.btnDesign->isEnabled());
                                 QTest::mouseClick(manager.btnDesign, Qt::LeftButton);
                                 CloseOpenModals();
                             });
        Window->Action(QStringLiteral("mnuFastRep"))->trigger();
        EXPECT_TRUE(inManager.Ran);
        EXPECT_TRUE(inDesigner.Ran);
    }

    // The first text object of the page, double-clicked: the text editor.
    static void DoubleClickFirstText(TfrDesignerForm &form)
    {
        TfrView *text = nullptr;
        for (const auto &v : form.Page->TemplateObjects)
            if (v->ReportObjectType == gtMemo && !text)
                text = v.get();
        ASSERT_NE(text, nullptr);
        const QPoint at(text->Left + 3, text->Top + 3);
        QTest::mouseClick(form.PageView, Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.PageView, Qt::LeftButton, {}, at);
    }

    QTemporaryDir Config, Program;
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
        TfrReport report;
        report.LoadFromFile(Reports(QStringLiteral("Стандартный отчет без сетки.frf")));
        report.VariableLines = {QStringLiteral("Главные"), QStringLiteral(" Шахта"), QStringLiteral(" Дата замера")};
        report.SaveToFile(Reports(withVariables));
    }
    const auto below = [](QListWidget &list) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, list.viewport()->height() - 5));
    };
    const auto on = [](const QString &text) {
        return [text](QListWidget &list) {
            const auto items = list.findItems(text, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << text.toStdString();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(items[0]).center());
        };
    };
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
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        bool picked = false;
        QString before, after;
        DesignFromManager(c.Template, [&](TfrDesignerForm &form) {
            TWhenModal inEditor([](QWidget &w) { return w.windowTitle() == QStringLiteral("Редактор текста"); },
                                [&](QWidget &editor) {
                                    auto *memo = Child<QPlainTextEdit>(editor, "M1");
                                    before = memo->toPlainText();
                                    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
                                    TWhenModal inPicker(
                                        [&](QWidget &w) { return w.windowTitle() == QString::fromUtf8(c.Picker); },
                                        [&](QWidget &picker) {
                                            auto *combo = Child<QComboBox>(picker, "ValCombo");
                                            // "Прочие переменные", the last source.
                                            if (combo)
                                                QTest::keyClick(combo, Qt::Key_End);
                                            auto *list = Child<QListWidget>(picker, c.List);
                                            ASSERT_NE(list, nullptr);
                                            c.Click(*list);
                                            picked = !picker.isVisible();
                                        });
                                    QTest::mouseClick(Child<QPushButton>(editor, c.Button), Qt::LeftButton);
                                    EXPECT_TRUE(inPicker.Ran);
                                    after = memo->toPlainText();
                                    QTest::keyClick(memo, Qt::Key_Escape);
                                });
            DoubleClickFirstText(form);
            EXPECT_TRUE(inEditor.Ran);
            EXPECT_TRUE(form.isVisible());
        });
        EXPECT_TRUE(picked);
        EXPECT_EQ(after, before + c.Inserted);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
}
