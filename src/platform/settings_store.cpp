/*
 * Keeps a settings tree in one text file per scope, read whole into a list of sections and written
 * whole back after every change. Key checks, deletes and writes reload the file first; value reads
 * search the sections as of the last such reload. Keys and value names match without regard to
 * case; a subkey is any section whose name starts with its key and a backslash. OpenKey sets the
 * current key the value calls need, and writing with none open throws.
 */
#include "platform/settings_store.h"

#include "platform/paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

// File layout: one section per key, one line per value, the kind before the
// data:
//   [Software\Zyr\ZyrVentilation\2002.xx\/opt/tunvex/tunvex\View]
//   Phones=dword:1
//   Password=sz:secret
//   Colors=hex:c0c0c000ff000000...
// Names and texts are escaped once with %XX for the few characters that would
// break a line apart; everything else, backslashes included, stays as it is.

namespace {

// Writes each character that must be kept apart as % and two upper-case hex digits: "a=b" escaped
// as a name becomes "a%3Db", and " x" becomes "%20x".
QString Escape(const QString &text, QStringView specials)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Blanks at either end would be lost to the trimming of lines.
        const bool edgeBlank = (c == u' ' || c == u'\t') && (i == 0 || i == text.size() - 1);
        if (c == u'%' || c == u'\n' || c == u'\r' || edgeBlank || specials.contains(c))
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A % needs two characters after it that read as hex; otherwise it is kept literally, so
        // "50%" reads back as "50%".
        if (text[i] == u'%' && i + 2 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Section names also escape the brackets so a name cannot end its header early; value names escape
// '=' so the first '=' of a line ends the name, and '[' and ';' so no value line reads as a header
// or a comment.
constexpr QStringView SectionSpecials = u"[]";
constexpr QStringView NameSpecials = u"=[];";

QString StoreFileName(TSettingsScope scope)
{
    return ConfigFolder()
        + (scope == TSettingsScope::Machine ? QStringLiteral("/machine.ini") : QStringLiteral("/user.ini"));
}

// Case-insensitive: "View" and "VIEW" name the same key or value.
bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString CleanKey(QString key)
{
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

} // namespace

TSettingsStore::TSettingsStore(TSettingsScope scope) : m_fileName(StoreFileName(scope)) {}

TSettingsStore::TSettingsStore(const QString &fileName) : m_fileName(fileName) {}

void TSettingsStore::Reload() const
{
    // Clearing first makes a missing or unreadable file an empty store.
    m_sections.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    TSection *section = nullptr;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray raw : lines) {
        // Trimming also drops the carriage return of CRLF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = Unescape(line.mid(1, line.size() - 2));
            // A header repeated in the file joins the section already read, matched without case.
            section = FindSection(name);
            if (!section) {
                m_sections.append({name, {}});
                section = &m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The kind is the text between the first '=' and the next ':', so data may hold more of
        // both: Password=sz:a:b gives kind sz and data a:b.
        const qsizetype colon = line.indexOf(u':', eq + 1);
        // Lines before any header, without a name, or without a kind are skipped.
        if (!section || eq <= 0 || colon < 0)
            continue;
        TValue value;
        value.Name = Unescape(line.left(eq));
        const QString kind = line.mid(eq + 1, colon - eq - 1);
        const QString data = line.mid(colon + 1);
        if (kind == u"sz") {
            value.Kind = TValueKind::String;
            value.Data = Unescape(data).toUtf8();
        } else if (kind == u"dword") {
            value.Kind = TValueKind::Integer;
            // Integers stay as their decimal text and are parsed only when read.
            value.Data = data.toLatin1();
        } else if (kind == u"hex") {
            value.Kind = TValueKind::Binary;
            value.Data = QByteArray::fromHex(data.toLatin1());
        } else {
            continue;
        }
        auto same = [&](const TValue &v) { return SameName(v.Name, value.Name); };
        // A name repeated within a section keeps its last value.
        section->Values.removeIf(same);
        section->Values.append(value);
    }
}

void TSettingsStore::SaveFile() const
{
    // The folder is made first so the first save into a fresh configuration can succeed.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QByteArray out;
    for (const TSection &section : m_sections) {
        out += '[' + Escape(section.Name, SectionSpecials).toUtf8() + "]\n";
        for (const TValue &value : section.Values) {
            out += Escape(value.Name, NameSpecials).toUtf8() + '=';
            switch (value.Kind) {
            case TValueKind::String:
                // String data is held as UTF-8 and escaped only with the base set, so '=' and ':'
                // in it stay literal.
                out += "sz:" + Escape(QString::fromUtf8(value.Data), {}).toUtf8();
                break;
            case TValueKind::Integer:
                out += "dword:" + value.Data;
                break;
            default:
                out += "hex:" + value.Data.toHex();
                break;
            }
            out += '\n';
        }
        out += '\n';
    }
    QSaveFile file(m_fileName);
    // A write that failed in the buffer (a full disk) shows only in the
    // flush; the commit alone would put the cut file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush() || !file.commit())
        throw ESettingsError(QStringLiteral("Не удается записать настройки в файл \"%1\"").arg(m_fileName));
}

TSettingsStore::TSection *TSettingsStore::FindSection(const QString &key) const
{
    for (TSection &section : m_sections)
        if (SameName(section.Name, key))
            return &section;
    return nullptr;
}

bool TSettingsStore::KeyExists(const QString &key) const
{
    Reload();
    const QString clean = CleanKey(key);
    // The trailing backslash lets Software\X match Software\X\View but not a sibling Software\Xy.
    const QString below = clean + u'\\';
    for (const TSection &section : m_sections)
        if (SameName(section.Name, clean) || section.Name.startsWith(below, Qt::CaseInsensitive))
            return true;
    return false;
}

// A key that exists only through its subkeys opens without a section of its own; the first Write
// adds one.
bool TSettingsStore::OpenKey(const QString &key, bool canCreate)
{
    const QString clean = CleanKey(key);
    // A failed open leaves no key current, so later reads find nothing or throw and writes throw.
    m_currentKey.clear();
    if (!KeyExists(clean)) {
        if (!canCreate)
            return false;
        // The new empty section is saved at once, so later reloads still see the key.
        m_sections.append({clean, {}});
        SaveFile();
    }
    m_currentKey = clean;
    return true;
}

void TSettingsStore::CloseKey()
{
    m_currentKey.clear();
}

bool TSettingsStore::DeleteKey(const QString &key)
{
    Reload();
    const QString clean = CleanKey(key);
    const QString below = clean + u'\\';
    // The key goes with all its subkeys; nothing is written when none matched.
    const qsizetype removed = m_sections.removeIf([&](const TSection &s) {
        return SameName(s.Name, clean) || s.Name.startsWith(below, Qt::CaseInsensitive);
    });
    if (removed)
        SaveFile();
    return removed > 0;
}

// Searches the sections in memory without reloading; null when no key is open, the key has no
// section, or the name is absent.
const TSettingsStore::TValue *TSettingsStore::Find(const QString &name) const
{
    if (m_currentKey.isEmpty())
        return nullptr;
    const TSection *section = FindSection(m_currentKey);
    if (!section)
        return nullptr;
    for (const TValue &value : section->Values)
        if (SameName(value.Name, name))
            return &value;
    return nullptr;
}

bool TSettingsStore::ValueExists(const QString &name) const
{
    return Find(name) != nullptr;
}

TSettingsStore::TValueKind TSettingsStore::GetValueKind(const QString &name) const
{
    const TValue *value = Find(name);
    return value ? value->Kind : TValueKind::None;
}

QStringList TSettingsStore::GetValueNames() const
{
    QStringList names;
    if (const TSection *section = m_currentKey.isEmpty() ? nullptr : FindSection(m_currentKey))
        for (const TValue &value : section->Values)
            names << value.Name;
    return names;
}

bool TSettingsStore::DeleteValue(const QString &name)
{
    if (m_currentKey.isEmpty())
        return false;
    Reload();
    TSection *section = FindSection(m_currentKey);
    if (!section || !section->Values.removeIf([&](const TValue &v) { return SameName(v.Name, name); }))
        return false;
    SaveFile();
    return true;
}

// A missing value and one of another kind throw alike.
const TSettingsStore::TValue &TSettingsStore::Require(const QString &name, TValueKind kind) const
{
    const TValue *value = Find(name);
    if (!value || value->Kind != kind)
        throw ESettingsError(QStringLiteral("Неверный тип данных для \"%1\"").arg(name));
    return *value;
}

bool TSettingsStore::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

int TSettingsStore::ReadInteger(const QString &name) const
{
    bool ok = false;
    // Integer text that is no number also throws here rather than at load: dword:abc fails only
    // when read.
    const int result = Require(name, TValueKind::Integer).Data.toInt(&ok);
    if (!ok)
        throw ESettingsError(QStringLiteral("Неверный тип данных для \"%1\"").arg(name));
    return result;
}

QString TSettingsStore::ReadString(const QString &name) const
{
    // A missing string reads as empty, but one of another kind still throws through Require.
    if (!Find(name))
        return QString();
    return QString::fromUtf8(Require(name, TValueKind::String).Data);
}

QByteArray TSettingsStore::ReadBinaryData(const QString &name) const
{
    return Require(name, TValueKind::Binary).Data;
}

void TSettingsStore::Write(const QString &name, TValueKind kind, const QByteArray &data)
{
    if (m_currentKey.isEmpty())
        throw ESettingsError(QStringLiteral("Не удается записать \"%1\": раздел не открыт").arg(name));
    // Reloading first keeps changes made to the file since the last load, as the whole file is
    // written back.
    Reload();
    TSection *section = FindSection(m_currentKey);
    if (!section) {
        m_sections.append({m_currentKey, {}});
        section = &m_sections.last();
    }
    bool replaced = false;
    // Replacing keeps the name's first spelling and its place; a new name goes to the end.
    for (TValue &value : section->Values) {
        if (SameName(value.Name, name)) {
            value.Kind = kind;
            value.Data = data;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        section->Values.append({name, kind, data});
    SaveFile();
}

void TSettingsStore::WriteBool(const QString &name, bool value)
{
    // true is stored as dword:1, and any non-zero number reads back as true.
    WriteInteger(name, value ? 1 : 0);
}

void TSettingsStore::WriteInteger(const QString &name, int value)
{
    Write(name, TValueKind::Integer, QByteArray::number(value));
}

void TSettingsStore::WriteString(const QString &name, const QString &value)
{
    Write(name, TValueKind::String, value.toUtf8());
}

void TSettingsStore::WriteBinaryData(const QString &name, const QByteArray &value)
{
    Write(name, TValueKind::Binary, value);
}
