// Kerstal.so loaded as the program loads it, into this test program, which
// exports the program's plug-in API over the program's tables.
#include "designer/design_state.h"
#include "designer/designer_core.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/frm_designer.h"
#include "kerstal_fixture.h"
#include "platform/codepage.h"
#include "report/engine.h"
#include "report/report_objects.h"

#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

TEST_F(KerstalTest, PluginRunsItsWindowAndKeepsItsErrorsToItself)
{
    QLibrary library(QStringLiteral(KERSTAL_PLUGIN));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    using TGetPlugName = const char *(*)();
    using TRunPlugIn = void (*)();
    const auto getName = reinterpret_cast<TGetPlugName>(library.resolve("GetPlugName"));
    const auto run = reinterpret_cast<TRunPlugIn>(library.resolve("RunPlugIn"));
    ASSERT_TRUE(getName && run);
    EXPECT_EQ(DecodeCp1251(QByteArray(getName())), QStringLiteral("Вентжурнал..."));

    // The last folder holds a journal that ends early: the window says so in
    // a message box of its own, opens, and closes; nothing reaches here.
    QFile damaged(Folder.filePath(QStringLiteral("Обрыв.WVJ")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("xqWVJ\x01\x00\x09\x00\x10", 10);
    damaged.close();
    OpenFolderAtStart();

    QStringList seen;
    std::function<void()> step = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << QStringLiteral("box: ") + box->text();
            box->accept();
        } else if (modal && modal->objectName() == QStringLiteral("frmKerstal")) {
            seen << QStringLiteral("window: ") + modal->windowTitle();
            modal->close();
            return;
        }
        QTimer::singleShot(5, step);
    };
    QTimer::singleShot(0, step);
    run();
    ASSERT_EQ(seen.size(), 2) << qPrintable(seen.join(u'\n'));
    EXPECT_TRUE(seen[0].contains(QStringLiteral("Обрыв.WVJ"))) << qPrintable(seen[0]);
    EXPECT_EQ(seen[1], QStringLiteral("window: Вентиляционный журнал (Форма 2) - Kerstal.DLL v1.0.3"));
    // The window wrote its settings on its way out.
    EXPECT_EQ(TVJOptionSet().CurDir, Folder.path());
    // Loaded plug-ins stay loaded for the run.
}

// The record dialog of the plug-in, opened as the user opens it after
// "Обновить": a value the list shows empty (a temperature not given, the
// outgoing values of a record with no outgoing branch) is no value, so its
// field is empty as the list's cell is, and OK with the field empty keeps
// the record's own value, so that the journal saved holds it as it was.
TEST_F(KerstalTest, PluginRecordDialogShowsWhatTheListShowsEmptyEmpty)
{
    QLibrary library(QStringLiteral(KERSTAL_PLUGIN));
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    const auto run = reinterpret_cast<void (*)()>(library.resolve("RunPlugIn"));
    ASSERT_TRUE(run);
    // The intake, branch 2, has no temperature; the exhaust, branch 1, 15 °C.
    Net.BranchStartTemp[2] = TempNotGiven;
    // The second record has no outgoing branch; its values are below what
    // the list shows.
    WriteJournal(QStringLiteral("A"), {{{2, 1}, {3, 0}}});
    const QString file = Folder.filePath(QStringLiteral("A") + JournalExt);
    TBranchRecord none;
    {
        TKerstal j(QStringLiteral("A") + JournalExt);
        LoadJournal(j, Folder.path());
        TBranchRecord &out = j.Items(0)->Items(1)->OutBranch;
        out.Sec = 5e-8;
        out.Speed = -3e-8;
        out.Waternity = 2e-8;
        out.Temperature = TempNotGiven;
        none = out;
        SaveJournal(j, file);
    }
    OpenFolderAtStart();

    QStringList listed, shown, after, boxes;
    bool started = false, closing = false;
    // A look still queued when the run ends finds the test over.
    const auto over = std::make_shared<bool>(false);
    std::function<void()> step = [&, over] {
        if (*over)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            // The refreshed journal is saved.
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
            return;
        }
        if (closing && !modal)
            return;
        auto *tree = modal ? modal->findChild<QTreeWidget *>(QStringLiteral("tvKerstal")) : nullptr;
        if (started || !tree || !tree->topLevelItemCount() || !tree->topLevelItem(0)->childCount()) {
            QTimer::singleShot(5, step);
            return;
        }
        started = true;
        auto *records = modal->findChild<QTreeWidget *>(QStringLiteral("lvRecords"));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        modal->findChild<QAction *>(QStringLiteral("UpdateRecords"))->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        for (int row = 0; row < 2; ++row) {
            QTreeWidgetItem *item = records->topLevelItem(row);
            listed << item->text(4) << item->text(14);
            WhenDialog([&](QDialog *d) {
                if (d->objectName() != QStringLiteral("frmVJRecordInput")) {
                    ADD_FAILURE() << "no record dialog: " << qPrintable(d->windowTitle());
                    d->reject();
                    return;
                }
                for (const char *name : {"edInTemperature", "edExNumber", "edExSec", "edExSpeed", "edExOut",
                                         "edExTemperature", "edExWaternity"})
                    shown << d->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
                QLineEdit *humidity = d->findChild<QLineEdit *>(QStringLiteral("edInWaternity"));
                humidity->selectAll();
                QTest::keyClicks(humidity, QStringLiteral("70"));
                // A message the OK might show is answered, not waited for.
                QTimer::singleShot(5, step);
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
                if (d->isVisible()) {
                    ADD_FAILURE() << "OK left the dialog open";
                    d->reject();
                }
            });
            records->scrollToItem(item);
            const QPoint at = records->visualItemRect(item).center();
            QTest::mouseClick(records->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(records->viewport(), Qt::LeftButton, {}, at);
            item = records->topLevelItem(row);
            after << item->text(4) << item->text(5);
            for (int column = 6; column <= 15; ++column)
                after << item->text(column);
        }
        closing = true;
        QTimer::singleShot(5, step);
        modal->close();
    };
    QTimer::singleShot(0, step);
    run();
    *over = true;

    const QString no;
    // Intake temperatures, then the exhaust's, of the two records.
    EXPECT_EQ(listed, (QStringList{no, QStringLiteral("15,0"), no, no}));
    // The intake temperature and the exhaust's fields, record after record.
    EXPECT_EQ(shown, (QStringList{no, QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("0,83333333"),
                                  QStringLiteral("600"), QStringLiteral("15"), no, no, no, no, no, no, no, no}));
    // The intake temperature and humidity, then the exhaust's ten columns.
    QStringList expectedAfter{no, QStringLiteral("70,0"), QStringLiteral("1"), QStringLiteral("12,0"),
                              QStringLiteral("0,83"), QStringLiteral("600"), no, no, no, no, QStringLiteral("15,0"), no,
                              no, QStringLiteral("70,0")};
    for (int column = 6; column <= 15; ++column)
        expectedAfter << no;
    EXPECT_EQ(after, expectedAfter);
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(u'\n'));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("не был сохранен"))) << qPrintable(boxes[0]);

    TKerstal saved(QStringLiteral("A") + JournalExt);
    LoadJournal(saved, Folder.path());
    const TBranchRecord &kept = saved.Items(0)->Items(1)->OutBranch;
    EXPECT_EQ(kept.Number, 0);
    EXPECT_EQ(kept.Out, 0);
    EXPECT_EQ(kept.Sec, none.Sec);
    EXPECT_EQ(kept.Speed, none.Speed);
    EXPECT_EQ(kept.Temperature, none.Temperature);
    EXPECT_EQ(kept.Waternity, none.Waternity);
    EXPECT_EQ(saved.Items(0)->Items(1)->InBranch.Waternity, 70);
}

// The test program has its own designer, as the program has. The plug-in's
// designer is another one: showing, closing and freeing it leaves the
// program's form, its link to the engine and its clipboard as they were.
TEST_F(KerstalTest, PluginDesignerIsItsOwnAndLeavesTheProgramsDesignerWorking)
{
    TfrEngineScope engine;
    InstallDesignerDialogHooks();
    InstallReportDesigner();
    TfrDesignerForm *const host = CurrentDesignerForm;
    ASSERT_NE(host, nullptr);
    DesignClipboard.push_back(std::make_unique<TfrMemoView>());

    QLibrary library(QStringLiteral(KERSTAL_PLUGIN));
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    const auto run = reinterpret_cast<void (*)()>(library.resolve("RunPlugIn"));
    ASSERT_TRUE(run);
    WriteJournal(QStringLiteral("A"), {{{1, 2}}});
    OpenFolderAtStart();
    TVJOptionSet options;
    options.TypeVJ = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты/Вентжурнал.frf");
    options.Write();

    // Whatever the plug-in's designer is, it is not the program's.
    QWidget *shownDesigner = nullptr;
    QString title;
    QWidget *hostFormMeanwhile = nullptr, *hostInstanceMeanwhile = nullptr;
    std::function<void()> step = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QStringLiteral("frDesignerForm")) {
            shownDesigner = modal;
            title = modal->windowTitle();
            hostFormMeanwhile = CurrentDesignerForm;
            hostInstanceMeanwhile = dynamic_cast<QWidget *>(Engine().ReportDesignerInstance);
            qobject_cast<QDialog *>(modal)->reject();
        } else if (modal && modal->objectName() == QStringLiteral("frmKerstal")) {
            if (shownDesigner) {
                modal->close();
                return;
            }
            auto *tree = modal->findChild<QTreeWidget *>(QStringLiteral("tvKerstal"));
            auto *design = modal->findChild<QAction *>(QStringLiteral("ReportDesigner"));
            if (tree && tree->topLevelItemCount() && design) {
                tree->setCurrentItem(tree->topLevelItem(0));
                QTimer::singleShot(5, step);
                design->trigger();
                return;
            }
        }
        QTimer::singleShot(5, step);
    };
    QTimer::singleShot(0, step);
    run();

    ASSERT_NE(shownDesigner, nullptr);
    EXPECT_EQ(title, QStringLiteral("Дизайнер - Вентжурнал.frf"));
    EXPECT_NE(shownDesigner, host);
    EXPECT_EQ(hostFormMeanwhile, host);
    EXPECT_EQ(hostInstanceMeanwhile, host);
    // The plug-in freed its designer and emptied its clipboard on its way out.
    EXPECT_EQ(CurrentDesignerForm, host);
    EXPECT_EQ(Engine().ReportDesignerInstance, host);
    EXPECT_EQ(DesignClipboard.size(), 1u);
    // Its designer kept its layout where the program's keeps its own.
    EXPECT_TRUE(TSettingsStore(TSettingsScope::User).KeyExists(LibraryRegistryRoot() + QStringLiteral("\\ToolBar\\Panel1")));

    bool hostShown = false;
    QTimer::singleShot(0, [&] {
        hostShown = QApplication::activeModalWidget() == host;
        host->reject();
    });
    TfrReport report;
    report.DesignReport();
    EXPECT_TRUE(hostShown);

    ClearDesignClipboard();
    RemoveReportDesigner();
    RemoveDesignerDialogHooks();
}
