// The exported plug-in API on the program's tables, and the plug-in host of
// the main window with real plug-in libraries built beside the tests.
#define TUNVEX_API_QUALIFIED
#include "model/plugin_api.h"

#include "model/network.h"
#include "platform/codepage.h"
#include "platform/guard.h"
#include "platform/prompt.h"
#include "scheme/viewport.h"
#include "shell/plugin_host.h"
#include "shell/scheme_ini.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/plugin_menu.h"
#include "modal.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

namespace api = tunvex_api;

namespace {

// Each test has its own settings, start folder and plug-ins folder, and
// leaves the global tables empty.
class PluginHostTest : public ::testing::Test
{
protected:
    // The settings folder is set through TUNVEX_CONFIG_DIR before the test body makes any window,
    // so each window reads and writes this test's temporary settings. Net is a global table set
    // shared by every test, so it is emptied here as well as in TearDown.
    void SetUp() override
    {
        // ASSERT in SetUp stops the test body when any of the three temporary folders could not be
        // made, so no test runs on an empty path.
        ASSERT_TRUE(Config.isValid() && Folder.isValid() && Plugins.isValid());
        qputenv("TUNVEX_CONFIG_DIR", Config.path().toUtf8());
        ClearAllItems(Net);
    }
    // Emptying again on the way out means the next test starts on empty tables even if this one
    // failed midway.
    void TearDown() override { ClearAllItems(Net); }

    // Puts a built test plug-in into the plug-ins folder under another name.
    void Put(const char *built, const QString &as)
    {
        // Built plug-ins sit in TUNVEX_TEST_PLUGINS as "<name>.so". Copying lets one library
        // appear under several names, and the copied name sets its place in the scan order.
        // QFile::copy does not overwrite, so each target name must be new within a test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TUNVEX_TEST_PLUGINS "/%1.so").arg(QLatin1String(built)),
                                Plugins.filePath(as)))
            << built;
    }

    // A main window over the plug-ins folder; the host scans at once when
    // loadAtStart is set, as the program's start does.
    std::unique_ptr<TfrmMain> Window(bool loadAtStart)
    {
        // No files to open and Folder as the start folder. Both options are set before
        // TPluginHost::Install, so a scan made when the host is installed already looks in Plugins
        // with the chosen start setting.
        auto w = std::make_unique<TfrmMain>(QStringList{}, Folder.path());
        w->Options().LoadPluginsAtStartup = loadAtStart;
        w->Options().PluginsLocation = Plugins.path();
        TPluginHost::Install(*w);
        return w;
    }

    // Key clicks reach the window's shortcuts only once it is active. The first activation also
    // starts a new document, so OneBranch must come after this call or its items would be lost.
    static void Activate(TfrmMain &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Opening "Расширения" as the user does.
    static void OpenMenu(TfrmMain &w) { emit w.PluginsMenu()->aboutToShow(); }

    // Each entry is "text|shortcut" in menu order. An action without a shortcut gives "text|", as
    // the tenth plug-in does below.
    static QStringList Items(const TfrmMain &w)
    {
        QStringList items;
        for (QAction *a : w.PluginsMenu()->actions())
            items << a->text() + u'|' + a->shortcut().toString();
        return items;
    }

    // Two nodes and branch 1 between them (once the window is shown: its
    // first activation starts a new document).
    static void OneBranch(const QString &name, double q)
    {
        // Nodes 1 and 2 come first, so the branch's start and end written below refer to items
        // that exist.
        CreateNode(Net, 1);
        CreateNode(Net, 2);
        CreateBranch(Net, 1);
        Net.BranchStartNode[1] = 1;
        Net.BranchEndNode[1] = 2;
        // The name goes through SetBranchName, the same call the later tests use to rename, rather
        // than a direct write to the table.
        SetBranchName(Net, 1, name);
        Net.BranchQ[1] = q;
    }

    QTemporaryDir Config;
    QTemporaryDir Folder;
    QTemporaryDir Plugins;
    // Records each message the program puts up in Asked, with its Caption, Text and Flags, so the
    // checks can read them instead of a box appearing.
    TScriptedPrompt Prompt;
};

} // namespace

TEST_F(PluginHostTest, ExportsHandOutTheProgramsTables)
{
    // Before any drawing set a font, the font block is empty.
    api::FontInfoBlock font{"x", 7};
    // The block starts filled with "x" and 7 so the check proves the call overwrites it with a
    // null name and size 0.
    api::GetFontInfoBlock(&font);
    EXPECT_EQ(font.Name, nullptr);
    EXPECT_EQ(font.Size, 0);

    OneBranch(QStringLiteral("Штрек №1"), 10);
    // The API hands out 8-bit text, so the expected value is the Cyrillic name encoded in code
    // page 1251.
    EXPECT_STREQ(api::GetBranchName(1), EncodeCp1251(QStringLiteral("Штрек №1")).constData());
    // The text stays where it is while the name does not change.
    EXPECT_EQ(api::GetBranchName(1), api::GetBranchName(1));
    // Index 0, a free number (2), one past the 5000-item table and a negative number all give an
    // empty string, not null, so EXPECT_STREQ can compare them.
    for (int n : {0, 2, 5001, -1})
        EXPECT_STREQ(api::GetBranchName(n), "") << n;
    // NodeExist answers 0 for numbers far past the table (40000) as well as for free numbers
    // inside it.
    for (auto [n, exists] : {std::pair{1, true}, {0, false}, {3, false}, {5001, false}, {40000, false}})
        EXPECT_EQ(api::NodeExist(n), exists ? 1 : 0) << n;
    // ValidItemIndex checks only the range 1..5000, whether or not an item is there: 5000 is valid
    // with no node 5000.
    for (auto [n, valid] : {std::pair{1, true}, {5000, true}, {0, false}, {5001, false}})
        EXPECT_EQ(api::ValidItemIndex(n), valid ? 1 : 0) << n;
    EXPECT_EQ(api::GetMaxItemsCount(), 5000);
    EXPECT_EQ(api::BranchCount(), 1);
    EXPECT_EQ(api::NodeCount(), 2);

    // Zero-initialised so an entry the call leaves unset shows up as a null pointer mismatch.
    api::BranchInfoBlock b{};
    api::GetBranchInfoBlock(&b);
    // Each entry must be the address of item 1 of its table, not a copy, so a plug-in reads and
    // writes the live tables. Both arrays list the same 18 tables in the same order.
    const void *branchEntries[] = {b.BranchNo, b.BranchStartNode, b.BranchEndNode, b.BranchLength,
                                   b.BranchPLAPosition, b.BranchPeople, b.BranchR, b.BranchAuxDepression,
                                   b.BranchQ, b.BranchAlpha, b.BranchStartTemp, b.BranchEndTemp,
                                   b.BranchArea, b.BranchHeight, b.BranchAngle, b.BranchFlags,
                                   b.BranchLabelFlags, b.BranchIsFresh};
    const void *branchTables[] = {&Net.BranchNo[1], &Net.BranchStartNode[1], &Net.BranchEndNode[1],
                                  &Net.BranchLength[1], &Net.BranchPLAPosition[1], &Net.BranchPeople[1],
                                  &Net.BranchR[1], &Net.BranchAuxDepression[1], &Net.BranchQ[1],
                                  &Net.BranchAlpha[1], &Net.BranchStartTemp[1], &Net.BranchEndTemp[1],
                                  &Net.BranchArea[1], &Net.BranchHeight[1], &Net.BranchAngle[1],
                                  &Net.BranchFlags[1], &Net.BranchLabelFlags[1], &Net.BranchIsFresh[1]};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(branchEntries[i], branchTables[i]) << "branch block entry " << i;
    api::NodeInfoBlock nb{};
    api::GetNodeInfoBlock(&nb);
    const void *nodeEntries[] = {nb.NodeNo, nb.NodeX, nb.NodeY, nb.NodeLiftToSurface, nb.NodeIsSurface,
                                 nb.NodeAltitude};
    // Same rule for the six node tables: entry [0] is item 1.
    const void *nodeTables[] = {&Net.NodeNo[1], &Net.NodeX[1], &Net.NodeY[1], &Net.NodeLiftToSurface[1],
                                &Net.NodeIsSurface[1], &Net.NodeAltitude[1]};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(nodeEntries[i], nodeTables[i]) << "node block entry " << i;
    // These two exports hand out single tables by pointer, again starting at item 1.
    EXPECT_EQ(api::PQtr(), &Net.BranchRequiredFlow[1]);
    EXPECT_EQ(api::PPriznDGS(), &Net.BranchDGSMark[1]);

    // Item n is at offset n - 1: a write through the block lands on the item.
    b.BranchQ[0] = 42;
    EXPECT_EQ(Net.BranchQ[1], 42);
    // A renamed branch hands out its new name.
    SetBranchName(Net, 1, QStringLiteral("Уклон"));
    EXPECT_STREQ(api::GetBranchName(1), EncodeCp1251(QStringLiteral("Уклон")).constData());
}

// A name handed out stays readable for the whole run, as the tables do: a
// library that holds the pointer (a symbol library between two paints, a
// plug-in while its window is open) while the branch is renamed, renumbered
// or deleted and another takes its number reads the text it was given, never
// freed bytes. Each call hands out the name the branch has now.
TEST_F(PluginHostTest, NamesHandedOutStayReadableWhateverHappensToTheirBranch)
{
    OneBranch(QStringLiteral("Штрек №1"), 10);
    const QByteArray was = EncodeCp1251(QStringLiteral("Штрек №1"));
    // Taken before any change, this pointer is then held across every step below.
    const char *held = api::GetBranchName(1);
    // Steps run in order, each on the state the previous one left: branch 1 renamed, then moved to
    // number 7 (so the name is asked at 7), then a new branch 1 with a longer name, then branch 7
    // deleted, after which number 7 gives an empty string.
    const struct
    {
        const char *Change;
        std::function<void()> Do;
        int Asked;
        const char *Now;
    } changes[] = {
        {"renamed", [] { SetBranchName(Net, 1, QStringLiteral("Уклон")); }, 1, "Уклон"},
        {"renumbered", [] { MoveBranchEntry(Net, 1, 7); }, 7, "Уклон"},
        {"another at its number",
         [] {
             CreateBranch(Net, 1);
             Net.BranchStartNode[1] = 2;
             Net.BranchEndNode[1] = 1;
             // A name longer than the earlier ones, so its text needs more bytes than any name
             // handed out before.
             SetBranchName(Net, 1, QStringLiteral("Сбойка с длинным названием для другого буфера"));
         },
         1, "Сбойка с длинным названием для другого буфера"},
        {"deleted", [] { DestroyBranch(Net, 7); }, 7, ""},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.Change);
        c.Do();
        EXPECT_STREQ(api::GetBranchName(c.Asked), EncodeCp1251(QString::fromUtf8(c.Now)).constData());
        // After every step the held pointer still reads the original encoded name, whatever the
        // branch now is.
        EXPECT_STREQ(held, was.constData());
    }
}

TEST_F(PluginHostTest, HostServicesActOnTheMainWindow)
{
    auto w = Window(false);
    EXPECT_FALSE(w->Document().Modified());
    // No branch 7 exists, as the tables are empty, yet the call still marks the document modified.
    api::TouchBranch(7);
    EXPECT_TRUE(w->Document().Modified());
    // Cleared so the next call's effect is seen on its own; TouchNode(0) also marks modified with
    // index 0.
    w->SetModified(false);
    api::TouchNode(0);
    EXPECT_TRUE(w->Document().Modified());

    EXPECT_EQ(api::MainApp(), static_cast<void *>(qApp));
    // The form pointer is compared through the QWidget base, so it is the address of that
    // subobject as a void pointer.
    EXPECT_EQ(api::GetMainFormPtr(), static_cast<void *>(static_cast<QWidget *>(w.get())));
    EXPECT_EQ(api::MainWindowHandle(), w->winId());
    // The background the API reports is scheme colour 0 of the window.
    EXPECT_EQ(api::GetBackColor(), w->GetSchemeColor(0));

    // The label size depends on the view's current ZoomStep, so it is read from LabelFontSizes the
    // same way here.
    const int labelSize = LabelFontSizes[static_cast<std::size_t>(w->View().ZoomStep)];
    api::SetDefaultFont();
    api::FontInfoBlock font{};
    api::GetFontInfoBlock(&font);
    EXPECT_STREQ(font.Name, EncodeCp1251(SchemeFontName).constData());
    EXPECT_EQ(font.Size, labelSize);
    std::int32_t size = 0;
    // GetFontInf returns the same name and writes the size through its argument.
    EXPECT_STREQ(api::GetFontInf(&size), EncodeCp1251(SchemeFontName).constData());
    EXPECT_EQ(size, labelSize);

    // New numbers follow the numbering setting.
    OneBranch(QString(), 0);
    CreateBranch(Net, 3);
    w->Options().NewObjectsIsFirstFree = true;
    EXPECT_EQ(api::GetNewBranchNo(), 2);
    w->Options().NewObjectsIsFirstFree = false;
    EXPECT_EQ(api::GetNewBranchNo(), 4);
}

TEST_F(PluginHostTest, RoundTripPluginReadsAndWritesTheNetwork)
{
    // A single plug-in, so it is item 1 with Ctrl+1.
    Put("roundtrip_plugin", QStringLiteral("roundtrip.so"));
    auto w = Window(false);
    Activate(*w);
    OneBranch(QStringLiteral("Штрек №1"), 10);
    OpenMenu(*w);
    ASSERT_EQ(Items(*w), (QStringList{"Проверка расширений|Ctrl+1"}));

    QString title;
    QString text;
    // The handler reads whichever modal QMessageBox is active and accepts it. If the active modal
    // widget is not a message box, title and text stay empty and the checks below fail.
    WhenModal([&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    // Ctrl+1 runs the plug-in through its menu shortcut. The plug-in reads the counts and branch
    // 1, adds 1 to its flow and shows the result.
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(title, "Проверка расширений");
    EXPECT_EQ(text, "Узлов: 2, ветвей: 1.\nВетвь 1 «Штрек №1»: расход 10 стал 11.");
    EXPECT_EQ(Net.BranchQ[1], 11);
    EXPECT_TRUE(w->Document().Modified());
    // The plug-in's own box is a QMessageBox, not a program prompt, so Prompt records nothing.
    EXPECT_TRUE(Prompt.Asked.empty());
}

TEST_F(PluginHostTest, ScanKeepsLibrariesWithBothEntryPointsInNameOrder)
{
    // Only m.so (Quiet B) and z.so (Quiet A) become items, in file-name order m before z. c.so,
    // d.so, the .so.bak copy and the text file x.so give no item.
    Put("quiet_a_plugin", QStringLiteral("z.so"));
    Put("quiet_b_plugin", QStringLiteral("m.so"));
    Put("name_only_plugin", QStringLiteral("c.so"));
    Put("needs_missing_plugin", QStringLiteral("d.so"));
    Put("quiet_a_plugin", QStringLiteral("a.so.bak"));
    QFile text(Plugins.filePath(QStringLiteral("x.so")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();

    auto w = Window(false);
    Activate(*w);
    EXPECT_TRUE(Items(*w).isEmpty());  // not scanned before the menu opens
    OpenMenu(*w);
    EXPECT_EQ(Items(*w), (QStringList{"Quiet B|Ctrl+1", "Quiet A|Ctrl+2"}));
    EXPECT_TRUE(Prompt.Asked.empty());
    // The library without RunPlugIn was released, the accepted ones stay.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    EXPECT_FALSE(mapped.contains(Plugins.filePath(QStringLiteral("c.so"))));
    EXPECT_TRUE(mapped.contains(Plugins.filePath(QStringLiteral("z.so"))));

    // A reference, so each read sees what the plug-ins write: Quiet B writes 2 and Quiet A writes
    // 1. Ctrl+3 has no plug-in and leaves the reset 0.
    double &mark = Net.BranchRequiredFlow[1];
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(mark, 2);
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(mark, 1);
    mark = 0;
    QTest::keyClick(w.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(mark, 0);

    // The folder is scanned once per run.
    Put("quiet_a_plugin", QStringLiteral("b.so"));
    OpenMenu(*w);
    EXPECT_EQ(Items(*w).size(), 2);
}

TEST_F(PluginHostTest, PluginsPastTheNinthHaveNoShortcutButRunFromTheirItem)
{
    // Field width 2 padded with '0' gives p01..p10, so p10 sorts after p09 and is the tenth item.
    for (int i = 1; i <= 10; ++i)
        Put("quiet_a_plugin", QStringLiteral("p%1.so").arg(i, 2, 10, QLatin1Char('0')));
    auto w = Window(true);  // scanned at start, without the menu
    const QStringList items = Items(*w);
    ASSERT_EQ(items.size(), 10);
    // Only the first nine items get Ctrl+1..Ctrl+9.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(items[i], QStringLiteral("Quiet A|Ctrl+%1").arg(i + 1));
    EXPECT_EQ(items[9], "Quiet A|");
    // The tenth item is run by triggering its action; Quiet A writes 1.
    w->PluginsMenu()->actions()[9]->trigger();
    EXPECT_EQ(Net.BranchRequiredFlow[1], 1);
}

TEST_F(PluginHostTest, UserScanOfAnEmptyFolderSaysSoOnce)
{
    auto w = Window(false);
    OpenMenu(*w);
    // Opening the menu on an empty folder is the user's scan and brings exactly one information
    // box.
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Caption, "Не найдено ни одного Plug-ins");
    EXPECT_EQ(Prompt.Asked[0].Flags, mb::Ok | mb::IconInformation);
    // The folder path is shown with a trailing slash and the message lists the possible causes.
    const QString expected =
        "В папке, указанной как папка модулей расширений, - \n\n\"" + Plugins.path() + "/\" -\n\n"
        "не удалось найти ни одного модуля расширений.\n\nВозможные причины этого:\n\n"
        "o Ссылка на папку модулей расширения ошибочно указывает на другую папку.\n\n"
        "o В папке, указанной как папка модулей расширений нет ни одного модуля расширения.\n\n"
        "o Написанный вами модуль расширения имеет ошибки в части интерфейса с Zyr Венитиляцией.\n\n"
        "Если Вы имеете расширения и хотите их использовать,\n"
        "поместите их в папку PLUGINS или укажите явно папку с Plug-ins -\n"
        "(см. меню \"Настройки/Расположение/Папки расширений\")";
    EXPECT_EQ(Prompt.Asked[0].Text, expected);
    // A second opening makes no second box, since the folder is scanned once per run.
    OpenMenu(*w);
    EXPECT_EQ(Prompt.Asked.size(), 1u);
}

TEST_F(PluginHostTest, StartScanOfAnEmptyFolderSaysNothingThenOrLater)
{
    // A library with only a name entry is not kept, so the folder counts as empty.
    Put("name_only_plugin", QStringLiteral("half.so"));
    auto w = Window(true);
    OpenMenu(*w);
    EXPECT_TRUE(Items(*w).isEmpty());
    // After the silent start scan, opening the menu does not scan or ask either.
    EXPECT_TRUE(Prompt.Asked.empty());
}

TEST_F(PluginHostTest, ExceptionLeavingAPluginIsShownAndTheProgramGoesOn)
{
    Put("throwing_plugin", QStringLiteral("a.so"));
    Put("quiet_b_plugin", QStringLiteral("b.so"));
    auto w = Window(true);
    Activate(*w);
    OneBranch(QStringLiteral("Штрек"), 5);
    // a.so sorts first, so Ctrl+1 runs the throwing plug-in. Its exception text is shown under the
    // application title and the tables are left with their one branch.
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, "Расширение сломалось");
    EXPECT_EQ(Prompt.Asked[0].Caption, ApplicationTitle);
    EXPECT_EQ(BranchCount(Net), 1);
    // The program goes on: Ctrl+2 still runs Quiet B, which writes 2.
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Net.BranchRequiredFlow[1], 2);
}

TEST_F(PluginHostTest, PluginWhoseNameThrowsIsSkippedByNameAtStartAndFromTheMenu)
{
    Put("throwing_name_plugin", QStringLiteral("a.so"));
    Put("quiet_b_plugin", QStringLiteral("b.so"));
    for (const bool atStart : {true, false}) {
        // Cleared on each pass so the single expected box is counted per pass.
        Prompt.Asked.clear();
        auto w = Window(atStart);
        // At start the box waits until the window has come up.
        EXPECT_TRUE(Prompt.Asked.empty());
        // FormActivate brings up the box delayed at start; in the menu pass the scan happens only
        // once the menu opens.
        w->FormActivate();
        if (!atStart)
            OpenMenu(*w);
        EXPECT_EQ(Items(*w), (QStringList{"Quiet B|Ctrl+1"})) << atStart;
        ASSERT_EQ(Prompt.Asked.size(), 1u) << atStart;
        const QString text = Prompt.Asked[0].Text;
        // The message names the library's path and the GetPlugName entry and ends with the
        // exception's text, and uses the error icon.
        EXPECT_TRUE(text.contains(Plugins.filePath(QStringLiteral("a.so")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("GetPlugName")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("Имя потеряно")));
        EXPECT_EQ(Prompt.Asked[0].Flags, mb::Ok | mb::IconError);
    }
}
