/*
 * Tests for the open and save file dialogs and for the Qt translations. Each dialog test registers
 * a callback with WhenModal before calling GetOpenFileName or GetSaveFileName. The callback runs
 * while the modal QFileDialog is shown, finds it through ShownFileDialog, drives its filter combo
 * and name field, and records what it sees. For the overwrite questions, TScriptedPrompt supplies
 * the answers in order and records each question, while TFileDialogPicks supplies the user's
 * choices.
 */
#include "platform/prompt.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/translations.h"
#include "file_dialog_choice.h"
#include "modal.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtGui/QFileSystemModel>

#include <gtest/gtest.h>

namespace {

// Each filter pairs the text shown with its patterns. The first text separates its patterns with
// "; ", and the third pattern has a '?' wildcard; both cases come up in the save test.
const TFileFilters Filters = {{QStringLiteral("Схемы (*.mine; *.min)"), {"*.mine", "*.min"}},
                              {QStringLiteral("Тексты (*.txt)"), {"*.txt"}},
                              {QStringLiteral("Выгрузка (*.sp?)"), {"*.sp?"}}};

// The file names the dialog lists in its folder, once it has read them.
QStringList Listed(QFileDialog &dialog, int expected)
{
    // Without a QFileSystemModel child the list is empty, so the comparisons that use it fail.
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!model)
        return {};
    const QModelIndex root = model->index(dialog.directory().absolutePath());
    QElapsedTimer waited;
    waited.start();
    // The model reads the folder asynchronously, so events are processed for up to five seconds
    // until the expected count appears. After a timeout, whatever has loaded is returned.
    while (model->rowCount(root) != expected && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QStringList names;
    for (int r = 0; r < model->rowCount(root); ++r)
        names << model->index(r, 0, root).data().toString();
    // Sorted, so the comparison does not depend on the model's row order.
    names.sort();
    return names;
}

} // namespace

TEST(FileDialogs, FilterTextsStayWordForWordAndMatchAnyLetterCase)
{
    QTemporaryDir dir;
    // Files of mixed case: a.MINE and c.Min must still match the first filter, and e.dat matches
    // none.
    for (const char *name : {"a.MINE", "b.mine", "c.Min", "d.txt", "e.dat"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList texts, schemes, others;
    int index = -1;
    WhenModal([&] {
        QFileDialog *dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr);
        texts = dialog->nameFilters();
        schemes = Listed(*dialog, 3);
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        // setCurrentIndex alone does not emit the user-interaction signals, so both are emitted by
        // hand to make the dialog switch its filter.
        emit combo->activated(1);
        emit combo->textActivated(combo->itemText(1));
        others = Listed(*dialog, 1);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("d.txt"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString chosen = GetOpenFileName(nullptr, QStringLiteral("Открыть"), dir.path(), Filters, &index);
    EXPECT_EQ(texts, (QStringList{"Схемы (*.mine; *.min)", "Тексты (*.txt)", "Выгрузка (*.sp?)"}));
    EXPECT_EQ(schemes, (QStringList{"a.MINE", "b.mine", "c.Min"}));
    EXPECT_EQ(others, (QStringList{"d.txt"}));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("d.txt")));
    // The index reports the filter the user had active: 1 for the texts.
    EXPECT_EQ(index, 1);
}

TEST(FileDialogs, SaveProposesTheNameAndCancelGivesNothing)
{
    QTemporaryDir dir;
    QString proposed, switched, wildcard, back;
    WhenModal([&] {
        QFileDialog *dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->selectedFiles().value(0);
        // Other filters give the name their own extension, none for a wildcard.
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        // Each switch reads back the name the dialog now proposes for the chosen filter.
        const auto choose = [&](int index) {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            emit combo->textActivated(combo->itemText(index));
            return QFileInfo(dialog->selectedFiles().value(0)).fileName();
        };
        switched = choose(1);
        wildcard = choose(2);
        PickFile(*dialog, dir.filePath(QStringLiteral("plan.txt")));
        back = choose(0);
    });
    int index = 0;
    EXPECT_EQ(GetSaveFileName(nullptr, QStringLiteral("Сохранить как"), dir.filePath(QStringLiteral("plan.mine")),
                              Filters, &index),
              QString());
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("plan.mine")));
    EXPECT_EQ(switched, "plan.txt");
    // The pattern "*.sp?" has a wildcard in its extension, so the name is left without one.
    EXPECT_EQ(wildcard, "plan");
    EXPECT_EQ(back, "plan.mine");  // not the "mine;" of the text
    // No dialog is left open after the call returns.
    EXPECT_EQ(ShownFileDialog(), nullptr);
}

// A save whose document completes the name (".mine" added under the first
// filter; the ".sp" file and its ".bn" beside it under the third): the
// dialog asks before it closes about the files as they will be written,
// named whole, and "Нет" brings it back with the name typed for another.
TEST(FileDialogs, ASaveAsksAboutTheFilesItWritesAndNoKeepsTheDialogForAnotherName)
{
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    for (const char *name : {"Шахта.mine", "Пара.bn"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A folder is no file the save could replace.
    ASSERT_TRUE(QDir().mkdir(path("Папка.mine")));
    // Gives the files a save will write for a chosen name and filter. For example, "Пара" under
    // filter 2 gives Пара.sp and Пара.bn, and only Пара.bn exists, so that is the file asked
    // about. Under other filters, a name without a suffix gets ".mine".
    const TSaveNames written = [](const QString &chosen, int filter) {
        // The base is the name without its last suffix, plus the dot.
        const QString base = QFileInfo(chosen).suffix().isEmpty() ? chosen : chosen.chopped(QFileInfo(chosen).suffix().size() + 1);
        if (filter == 2)
            return QStringList{base + QStringLiteral(".sp"), base + QStringLiteral(".bn")};
        return QStringList{QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".mine") : chosen};
    };
    using TPick = TFileDialogPicks::TPick;
    const QString replaceOne = QStringLiteral("Файл «%1» уже существует.\nЗаменить его?");
    const struct
    {
        const char *Name;
        QList<TFileDialogPicks::TPick> Picks;
        std::vector<int> Answers;
        QString Chosen;          // what the dialog gives
        QStringList Questions;   // what it asked, in order
    } cases[] = {
        {"typed without its extension, Нет, then another name",
         {TPick{path("Шахта"), 0}, TPick{path("Другая"), 0}},
         {idNo},
         path("Другая"),
         {replaceOne.arg(path("Шахта.mine"))}},
        {"typed without its extension, Да", {TPick{path("Шахта"), 0}}, {idYes}, path("Шахта"),
         {replaceOne.arg(path("Шахта.mine"))}},
        {"Нет, then Отмена", {TPick{path("Шахта"), 0}, TPick{}}, {idNo}, QString(), {replaceOne.arg(path("Шахта.mine"))}},
        {"the file written beside the one named", {TPick{path("Пара"), 2}, TPick{}}, {idNo}, QString(),
         {replaceOne.arg(path("Пара.bn"))}},
        {"nothing there to replace", {TPick{path("Новая"), 0}}, {}, path("Новая"), {}},
        {"a folder of the name", {TPick{path("Папка"), 0}}, {}, path("Папка"), {}},
        {"Отмена at once", {TPick{}}, {}, QString(), {}},
    };
    // Each case uses its own prompt and picks. An empty TPick acts as a cancel and gives an empty
    // result.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPrompt prompt;
        for (const int answer : c.Answers)
            prompt.Answer(answer);
        TFileDialogPicks user(c.Picks);
        int index = -1;
        EXPECT_EQ(GetSaveFileName(nullptr, QStringLiteral("Сохранить как"), path("Шахта.mine"), Filters, &index, written),
                  c.Chosen);
        QStringList questions;
        for (const auto &asked : prompt.Asked) {
            questions << asked.Text;
            EXPECT_EQ(asked.Caption, QStringLiteral("Сохранить как"));
            // Every question is a Yes/No warning with No as the default button.
            EXPECT_EQ(asked.Flags, mb::YesNo | mb::IconWarning | mb::DefaultButton2);
        }
        EXPECT_EQ(questions, c.Questions);
        // After "Нет" the dialog came back on the name typed.
        if (c.Answers == std::vector<int>{idNo})
            EXPECT_EQ(user.Proposed.value(1), c.Picks.front().File);
        if (!c.Chosen.isEmpty())
            EXPECT_EQ(index, c.Picks.back().Filter);
        // Whatever was answered, the existing files still hold "old": the dialog only asks and
        // never writes.
        for (const char *name : {"Шахта.mine", "Пара.bn"}) {
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "old");
        }
        EXPECT_EQ(ShownFileDialog(), nullptr);
    }
}

TEST(Translations, QtSpeaksRussian)
{
    // InstallQtTranslations also changes the default locale, as the month-name check shows, so the
    // locale in use before is put back afterwards.
    const QLocale before;
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 10), QStringLiteral("MMM")), QStringLiteral("дек."));
    QLocale::setDefault(before);
}
