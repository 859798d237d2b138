/*
 * Tests for the settings store, the INI reader, the configuration folders and file associations,
 * each working in its own temporary folder. TSettingsStore keeps typed values under
 * backslash-separated keys in one INI file: a key is opened, then values are written or read, and
 * several store objects can share one file. TIniFile reads INI text by Windows rules, and an
 * unreadable or missing file gives the defaults. The folder tests and the association test point
 * TUNVEX_CONFIG_DIR at the temporary folder and put the old value back at the end.
 */
#include "platform/file_association.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "tiny_disk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An ASSERT in a void helper only returns from the helper. The QFile destructor at the closing
// brace flushes and closes the file before the caller reads it.
void WriteFile(const QString &name, const QByteArray &content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// The writing store is destroyed in its own scope before a second object opens the same file, so
// every value must already be on disk. The read side changes the letter case of keys and names to
// show that lookups ignore case.
TEST(SettingsStore, ValuesKeepTheirKindAcrossStoreObjects)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("machine.ini"));
    const QString key = QStringLiteral("Software\\Zyr\\ZyrVentilation\\2002.xx\\/opt/tun vex/bin/tunvex");
    {
        TSettingsStore store(file);
        // A read-only open does not create a missing key; OpenKey with true does.
        EXPECT_FALSE(store.OpenKeyReadOnly(key));
        ASSERT_TRUE(store.OpenKey(key, true));
        store.WriteBool(QStringLiteral("GridIsOn"), true);
        store.WriteInteger(QStringLiteral("FireTime"), -90);
        // Texts that would break a line or the file's syntax apart.
        store.WriteString(QStringLiteral("Password"), QStringLiteral(" a=b;[c]%20\nd\\ "));
        store.WriteString(QStringLiteral("MinesLocation"), QStringLiteral("/дом/Шахты"));
        // The binary value holds a zero byte and a 0xFF byte, so it has to survive the file's text
        // form unchanged.
        store.WriteBinaryData(QStringLiteral("Colors"), QByteArray("\x00\xff\x10", 3));
    }
    TSettingsStore store(file);
    EXPECT_TRUE(store.KeyExists(QStringLiteral("software\\zyr")));
    // "Software\\Zy" is a prefix of an existing key but not a whole segment of it, so it does not
    // count as a key.
    EXPECT_FALSE(store.KeyExists(QStringLiteral("Software\\Zy")));
    ASSERT_TRUE(store.OpenKeyReadOnly(key.toUpper()));
    EXPECT_TRUE(store.ReadBool(QStringLiteral("gridison")));
    EXPECT_EQ(store.ReadInteger(QStringLiteral("FireTime")), -90);
    EXPECT_EQ(store.ReadString(QStringLiteral("Password")), QStringLiteral(" a=b;[c]%20\nd\\ "));
    EXPECT_EQ(store.ReadString(QStringLiteral("MinesLocation")), QStringLiteral("/дом/Шахты"));
    EXPECT_EQ(store.ReadBinaryData(QStringLiteral("Colors")), QByteArray("\x00\xff\x10", 3));
    // The five values written, each counted once.
    EXPECT_EQ(store.GetValueNames().size(), 5);
}

// A typed read throws when the name is missing or holds another kind. A missing string is the one
// exception: it reads as an empty QString.
TEST(SettingsStore, TypedReadsFailOnMissingOrOtherKindsExceptMissingText)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("s.ini")));
    ASSERT_TRUE(store.OpenKey(QStringLiteral("K"), true));
    store.WriteString(QStringLiteral("Text"), QStringLiteral("1"));
    store.WriteInteger(QStringLiteral("Number"), 1);
    EXPECT_THROW(store.ReadInteger(QStringLiteral("Missing")), ESettingsError);
    EXPECT_THROW(store.ReadBool(QStringLiteral("Text")), ESettingsError);
    EXPECT_THROW(store.ReadString(QStringLiteral("Number")), ESettingsError);
    EXPECT_THROW(store.ReadBinaryData(QStringLiteral("Number")), ESettingsError);
    EXPECT_EQ(store.ReadString(QStringLiteral("Missing")), QString());
    // Rewriting a value changes its kind.
    store.WriteInteger(QStringLiteral("text"), 0);
    // "text" replaced "Text", since names ignore case, and made it an integer. An integer 0 reads
    // as bool false, while the earlier string read as bool threw.
    EXPECT_FALSE(store.ReadBool(QStringLiteral("Text")));
    EXPECT_TRUE(store.DeleteValue(QStringLiteral("TEXT")));
    EXPECT_FALSE(store.ValueExists(QStringLiteral("Text")));
    // Nothing is written without an open key.
    store.CloseKey();
    EXPECT_THROW(store.WriteInteger(QStringLiteral("Number"), 2), ESettingsError);
}

// The three writes alternate between two objects. If either object rewrote the file from its own
// old copy, b's File0 or a's Phones would be lost, and the third object would not find both.
TEST(SettingsStore, WritesOfTwoObjectsDoNotUndoEachOther)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.ini"));
    TSettingsStore a(file), b(file);
    a.OpenKey(QStringLiteral("K\\View"), true);
    b.OpenKey(QStringLiteral("K\\RecentFiles"), true);
    a.WriteBool(QStringLiteral("Phones"), true);
    b.WriteString(QStringLiteral("File0"), QStringLiteral("/a.mine"));
    a.WriteBool(QStringLiteral("Text"), true);
    TSettingsStore c(file);
    ASSERT_TRUE(c.OpenKeyReadOnly(QStringLiteral("K\\RecentFiles")));
    EXPECT_EQ(c.ReadString(QStringLiteral("File0")), QStringLiteral("/a.mine"));
    ASSERT_TRUE(c.OpenKeyReadOnly(QStringLiteral("K\\View")));
    EXPECT_TRUE(c.ReadBool(QStringLiteral("Phones")));
    // Deleting "K" also removes its subkeys.
    EXPECT_TRUE(c.DeleteKey(QStringLiteral("K")));
    EXPECT_FALSE(c.KeyExists(QStringLiteral("K\\View")));
}

// A disk that fills while the settings are written: the write says so and
// the file keeps the settings it held.
TEST(SettingsStore, AFullDiskKeepsTheSettingsFile)
{
    // TinyDisk mounts a small filesystem so that the disk can really fill up.
    TinyDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tiny disk needs root";
    const QString file = disk.Path(QStringLiteral("settings.ini"));
    TSettingsStore store(file);
    ASSERT_TRUE(store.OpenKey(QStringLiteral("Software\\Kvadrep"), true));
    store.WriteString(QStringLiteral("Kept"), QString(3000, u'к'));
    // What is left of the disk is too little for a second copy.
    WriteFile(disk.Path(QStringLiteral("filler")), QByteArray(8000, 'x'));
    // The failed write throws instead of failing silently. A fresh object then still reads "Kept",
    // so the old file was neither truncated nor replaced by a partial one.
    EXPECT_THROW(store.WriteString(QStringLiteral("Added"), QStringLiteral("value")), ESettingsError);
    TSettingsStore again(file);
    // OpenKey with false must find the existing key and creates nothing.
    ASSERT_TRUE(again.OpenKey(QStringLiteral("Software\\Kvadrep"), false));
    EXPECT_EQ(again.ReadString(QStringLiteral("Kept")), QString(3000, u'к'));
}

// The machine and user scopes map to machine.ini and user.ini in the configuration folder, and the
// data folder is its "share" subfolder. A failing EXPECT does not return, so the environment is
// always restored.
TEST(SettingsStore, ScopesLiveInTheConfigurationFolder)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("TUNVEX_CONFIG_DIR");
    qputenv("TUNVEX_CONFIG_DIR", dir.path().toUtf8());
    EXPECT_EQ(ConfigFolder(), dir.path());
    EXPECT_EQ(TSettingsStore(TSettingsScope::Machine).FileName(), dir.filePath(QStringLiteral("machine.ini")));
    EXPECT_EQ(TSettingsStore(TSettingsScope::User).FileName(), dir.filePath(QStringLiteral("user.ini")));
    EXPECT_EQ(DataHomeFolder(), dir.filePath(QStringLiteral("share")));
    qputenv("TUNVEX_CONFIG_DIR", old);
}

TEST(IniFile, WindowsRulesForNamesValuesAndNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    // The text covers these cases: a key before any section, padded and quoted values, a duplicate
    // key, a ';' comment, hex, non-numeric and empty values, and the same section opened twice
    // under another case.
    WriteFile(file,
              "orphan=1\r\n"
              "[Fonts]\r\n"
              "  NAME = \"Times New Roman\" \r\n"
              "Name=second\r\n"
              "; charset=5\r\n"
              "[TEST]\r\n"
              "Hex=0x1F\r\n"
              "Bad=yes\r\n"
              "Zero=0\r\n"
              "Empty=\r\n"
              "[fonts]\r\n"
              "charset=204\r\n");
    const TIniFile ini(file);
    // Surrounding spaces and double quotes are removed, and the first "Name" wins over the later
    // "second".
    EXPECT_EQ(ini.ReadString(QStringLiteral("fonts"), QStringLiteral("name"), QString()), QStringLiteral("Times New Roman"));
    // Both [Fonts] blocks count as one section, and the commented charset=5 is ignored, so the
    // value is 204.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("fonts"), QStringLiteral("charset"), 0), 204);
    // A 0x prefix is read as hex: 0x1F gives 31.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("test"), QStringLiteral("hex"), 0), 31);
    // Text that is not a number gives the default, 7.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("test"), QStringLiteral("bad"), 7), 7);
    // "yes" is no number, so the bool default comes back. "0" gives false, and an empty value also
    // falls back to the default.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("test"), QStringLiteral("bad"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("test"), QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("test"), QStringLiteral("empty"), true));
    // An empty value still exists, so ReadString returns it empty rather than the default "d".
    EXPECT_EQ(ini.ReadString(QStringLiteral("test"), QStringLiteral("empty"), QStringLiteral("d")), QString());
    // A key that comes before any section header cannot be reached through an empty section name.
    EXPECT_FALSE(ini.ValueExists(QString(), QStringLiteral("orphan")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("none"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(IniFile, Reads1251AndMissingFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    WriteFile(file, "[fonts]\nname=\xc0\xf0\xe8\xe0\xeb\n");  // "Ариал" in 1251
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("fonts"), QStringLiteral("name"), QString()), QStringLiteral("Ариал"));
    // A missing file reads as defaults without throwing.
    EXPECT_EQ(TIniFile(dir.filePath(QStringLiteral("none.ini"))).ReadInteger(QStringLiteral("a"), QStringLiteral("b"), 3), 3);
}

TEST(FileAssociation, WritesMimeTypeAndDesktopEntryUnderTheDataFolder)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("TUNVEX_CONFIG_DIR");
    qputenv("TUNVEX_CONFIG_DIR", dir.path().toUtf8());
    TFileAssociation a{QStringLiteral("tunvex-mine"), QStringLiteral("application/x-tunvex-mine"),
                       QStringLiteral("Файл <шахта>"), {QStringLiteral("*.mine")}, QStringLiteral("Tunvex"),
                       QStringLiteral("/opt/my \"tun\"/tunvex")};
    // The MIME package goes to share/mime/packages and the desktop entry to share/applications,
    // both named after the first field.
    EXPECT_TRUE(RegisterFileAssociation(a));
    QFile mime(dir.filePath(QStringLiteral("share/mime/packages/tunvex-mine.xml")));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(mime.readAll());
    // The description is XML-escaped, so "<" and ">" become entities.
    EXPECT_TRUE(xml.contains(QStringLiteral("<comment>Файл &lt;шахта&gt;</comment>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("pattern=\"*.mine\" case-sensitive=\"false\"")));
    QFile desktop(dir.filePath(QStringLiteral("share/applications/tunvex-mine.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    // Inside the quoted Exec argument, each inner quote is escaped with a backslash. The desktop
    // file's string escaping then doubles that backslash, and %f passes the chosen file.
    EXPECT_TRUE(QString::fromUtf8(desktop.readAll()).contains(QStringLiteral("Exec=\"/opt/my \\\\\"tun\\\\\"/tunvex\" %f\n")));
    qputenv("TUNVEX_CONFIG_DIR", old);
}
