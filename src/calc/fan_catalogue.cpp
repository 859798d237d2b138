/*
 * Stores each fan type as one fixed-size little-endian record in a ".Fan" file in the catalogue
 * folder. Each curve has its own header slot, and all points share one pool in which curve k's
 * points directly follow curve k-1's. TFanCatalogue lists the files, loads the chosen type into
 * the editor's curves, and keeps the record as read in Loaded. Before writing, it packs the curves
 * back into Record and merges them, whole curve by whole curve, with what the file holds now.
 * Failures are shown in message boxes, and the selection falls back to entry 0.
 */
#include "calc/fan_catalogue.h"

#include "model/robust_stream.h"
#include "platform/codepage.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Offsets of the record's fields.
constexpr int OffTypeName = 0;
constexpr int OffLastCurve = 24;
constexpr int OffCurveFlags = 28;
constexpr int OffCurveNames = 44;
// Each name slot holds a length byte followed by the text.
constexpr int CurveNameSize = FanCurveNameCapacity + 1;
constexpr int OffLastPoint = 220;
constexpr int OffPointQ = 284;
constexpr int OffQAxisMax = 4284;
constexpr int OffPointH = 4292;
constexpr int OffHAxisMax = 8292;
// These checks tie the offsets to the sizes, so the fields lie back to back without gaps and the
// record ends exactly at FanTypeRecordSize.
static_assert(OffCurveNames + MaxFanCurves * CurveNameSize == OffLastPoint);
static_assert(OffPointQ + FanPointPoolSize * 8 == OffQAxisMax);
static_assert(OffHAxisMax + 8 == FanTypeRecordSize);

// Truncating to capacity characters keeps the byte count within capacity, because cp1251 uses one
// byte per character. The buffer is zero-filled, so unused bytes stay zero.
void PutString(char *at, const QString &text, int capacity)
{
    const QByteArray bytes = EncodeCp1251(text.left(capacity));
    at[0] = static_cast<char>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), at + 1);
}

// The length byte is clamped to capacity, so a damaged length cannot read into the next field.
QString GetString(const char *at, int capacity)
{
    const int length = std::min<int>(static_cast<unsigned char>(at[0]), capacity);
    return DecodeCp1251(at + 1, length);
}

const QString ErrorCaption = QStringLiteral("Ошибка");

void ShowFileError(const Exception &e)
{
    ShowMessageBox(e.Message(), LookupText(ErrorCaption), mb::Ok | mb::IconError);
}

QString ShownName(const QString &fileName) { return QDir::toNativeSeparators(fileName); }

} // namespace

void ClearFanRecord(TFanTypeRecord &record) { record = TFanTypeRecord{}; }

// Every pool slot is written, used or not, so every file has the same size.
QByteArray EncodeFanTypeRecord(const TFanTypeRecord &record)
{
    QByteArray bytes(FanTypeRecordSize, '\0');
    char *data = bytes.data();
    PutString(data + OffTypeName, record.TypeName, FanTypeNameCapacity);
    qToLittleEndian(record.LastCurve, data + OffLastCurve);
    for (int k = 0; k < MaxFanCurves; ++k) {
        data[OffCurveFlags + k] = static_cast<char>(record.CurveFlags[k]);
        PutString(data + OffCurveNames + k * CurveNameSize, record.CurveNames[k], FanCurveNameCapacity);
        qToLittleEndian(record.LastPoint[k], data + OffLastPoint + 4 * k);
    }
    for (int i = 0; i < FanPointPoolSize; ++i) {
        qToLittleEndian(record.PointQ[i], data + OffPointQ + 8 * i);
        qToLittleEndian(record.PointH[i], data + OffPointH + 8 * i);
    }
    qToLittleEndian(record.QAxisMax, data + OffQAxisMax);
    qToLittleEndian(record.HAxisMax, data + OffHAxisMax);
    return bytes;
}

// Returns an empty string on success and a message otherwise. It decodes into a temporary and
// assigns record only at the end, so a failed decode leaves record unchanged. Bytes past the
// record size are ignored.
QString DecodeFanTypeRecord(const QByteArray &bytes, TFanTypeRecord &record)
{
    if (bytes.size() < FanTypeRecordSize)
        return QStringLiteral("Файл короче %1 байт").arg(FanTypeRecordSize);
    const char *data = bytes.constData();
    TFanTypeRecord read;
    read.TypeName = GetString(data + OffTypeName, FanTypeNameCapacity);
    read.LastCurve = qFromLittleEndian<std::int32_t>(data + OffLastCurve);
    // The message shows a count, LastCurve + 1, rather than the index.
    if (read.LastCurve < -1 || read.LastCurve >= MaxFanCurves)
        return QStringLiteral("Неверное число характеристик: %1").arg(read.LastCurve + 1);
    int points = 0;
    for (int k = 0; k < MaxFanCurves; ++k) {
        read.CurveFlags[k] = static_cast<std::uint8_t>(data[OffCurveFlags + k]);
        read.CurveNames[k] = GetString(data + OffCurveNames + k * CurveNameSize, FanCurveNameCapacity);
        read.LastPoint[k] = qFromLittleEndian<std::int32_t>(data + OffLastPoint + 4 * k);
        // Slots of curves past LastCurve are read but not checked.
        if (k > read.LastCurve)
            continue;
        if (read.LastPoint[k] < -1 || read.LastPoint[k] > MaxCurvePointIndex)
            return QStringLiteral("Неверное число точек характеристики %1: %2").arg(k + 1).arg(read.LastPoint[k] + 1);
        // A LastPoint of -1 takes no pool entries. LastPoint values 4 and 6 take 5 + 7 = 12.
        points += read.LastPoint[k] + 1;
    }
    if (points > FanPointPoolSize)
        return QStringLiteral("Точек больше %1: %2").arg(FanPointPoolSize).arg(points);
    for (int i = 0; i < FanPointPoolSize; ++i) {
        read.PointQ[i] = qFromLittleEndian<double>(data + OffPointQ + 8 * i);
        read.PointH[i] = qFromLittleEndian<double>(data + OffPointH + 8 * i);
        // Only the used pool entries must be finite. The rest may hold anything.
        if (i < points && !(std::isfinite(read.PointQ[i]) && std::isfinite(read.PointH[i])))
            return QStringLiteral("Точка %1 не задана числом").arg(i + 1);
    }
    read.QAxisMax = qFromLittleEndian<double>(data + OffQAxisMax);
    read.HAxisMax = qFromLittleEndian<double>(data + OffHAxisMax);
    if (!std::isfinite(read.QAxisMax) || !std::isfinite(read.HAxisMax))
        return QStringLiteral("Масштаб осей не задан числом");
    record = read;
    return {};
}

void ReadFanTypeFile(const QString &fileName, TFanTypeRecord &record)
{
    try {
        TRobustFileStream s(fileName, TRobustFileStream::fmOpenRead);
        // Reads at most one record. A shorter file is rejected by the decode step.
        const QByteArray bytes = s.ReadBytes(std::min<qint64>(s.Size(), FanTypeRecordSize));
        const QString damage = DecodeFanTypeRecord(bytes, record);
        if (!damage.isEmpty())
            throw Exception(damage);
    } catch (const Exception &e) {
        // Open, read and decode errors all come back with the file name prefixed.
        throw Exception(QStringLiteral("Ошибка чтения файла \"%1\". %2").arg(ShownName(fileName), e.Message()));
    }
}

void WriteFanTypeFile(const QString &fileName, const TFanTypeRecord &record)
{
    try {
        TRobustFileStream s(fileName, TRobustFileStream::fmCreate);
        s.WriteBytes(EncodeFanTypeRecord(record));
        s.Commit();
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("Ошибка записи файла \"%1\". %2").arg(ShownName(fileName), e.Message()));
    }
}

// Copies the editor's curves into record, dropping any curve with fewer than two points and
// closing the gap. If editor curve 0 has one point and curve 1 has four, record curve 0 is editor
// curve 1 at pool entries 0..3. Points past MaxCurvePointIndex are dropped. Returns false when no
// curve was kept.
bool PackFanCurves(TFanTypeRecord &record, const QString &typeName,
                   const std::array<TFanCurve, MaxFanCurves> &curves, const QStringList &curveNames, double qFull,
                   double hFull)
{
    record = TFanTypeRecord{};
    record.TypeName = typeName.left(FanTypeNameCapacity);
    record.LastCurve = -1;
    int pool = 0;
    for (int i = 0; i < MaxFanCurves; ++i) {
        const TFanCurve &curve = curves[i];
        const int last = std::min(curve.LastIndex, MaxCurvePointIndex);
        // The pool holds 500 points; the editor's 16 × 15 never fill it.
        if (last < 1 || pool + last + 1 > FanPointPoolSize)
            continue;
        const int k = ++record.LastCurve;
        record.CurveFlags[k] = curve.Flag;
        // The name is taken by the editor's index i, so it follows its curve through the
        // compaction.
        record.CurveNames[k] = curveNames.value(i).left(FanCurveNameCapacity);
        record.LastPoint[k] = last;
        for (int j = 0; j <= last; ++j, ++pool) {
            record.PointQ[pool] = curve.Q[j];
            record.PointH[pool] = curve.H[j];
        }
    }
    // The axis ranges are stored as given.
    record.HAxisMax = hFull;
    record.QAxisMax = qFull;
    return record.LastCurve >= 0;
}

namespace {

// A characteristic as a file holds it.
struct TStoredCurve
{
    // The defaulted == compares flag, name and every point exactly. It is the only test used to
    // match curves between records.
    std::uint8_t Flag = 0;
    QString Name;
    std::vector<double> Q, H;
    bool operator==(const TStoredCurve &) const = default;
};

std::vector<TStoredCurve> StoredCurves(const TFanTypeRecord &record)
{
    std::vector<TStoredCurve> curves;
    int pool = 0;
    // The bounds on k and pool keep a record that was never validated from reading past its
    // arrays.
    for (int k = 0; k <= record.LastCurve && k < MaxFanCurves; ++k) {
        TStoredCurve curve{record.CurveFlags[k], record.CurveNames[k], {}, {}};
        for (int j = 0; j <= record.LastPoint[k] && pool < FanPointPoolSize; ++j, ++pool) {
            curve.Q.push_back(record.PointQ[pool]);
            curve.H.push_back(record.PointH[pool]);
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

// The curves of from that are not in taken (each of taken matches one).
std::vector<TStoredCurve> CurvesWithout(std::vector<TStoredCurve> from, const std::vector<TStoredCurve> &taken)
{
    // Each curve in taken removes at most one equal curve, the first found, so duplicates are
    // removed once per match.
    for (const TStoredCurve &curve : taken)
        if (const auto at = std::find(from.begin(), from.end(), curve); at != from.end())
            from.erase(at);
    return from;
}

} // namespace

// Three-way merge by whole curves. base is the record as loaded, mine is the editor's, and now is
// the file as it stands. Curves removed by the editor leave now, and curves added by the editor
// are appended; an edited curve counts as one removed and one added. For base {A,B}, mine {A,C}
// and now {A,B,D}, the result is {A,D,C}. Curves that do not fit after that point are dropped.
TFanTypeRecord MergeFanTypeChange(const TFanTypeRecord &base, const TFanTypeRecord &mine, const TFanTypeRecord &now)
{
    const std::vector<TStoredCurve> baseCurves = StoredCurves(base), mineCurves = StoredCurves(mine);
    std::vector<TStoredCurve> curves = CurvesWithout(StoredCurves(now), CurvesWithout(baseCurves, mineCurves));
    for (const TStoredCurve &added : CurvesWithout(mineCurves, baseCurves))
        curves.push_back(added);
    TFanTypeRecord merged;
    merged.TypeName = mine.TypeName;
    merged.LastCurve = -1;
    int pool = 0;
    for (const TStoredCurve &curve : curves) {
        const int points = static_cast<int>(curve.Q.size());
        // A full type keeps what it holds.
        if (merged.LastCurve + 1 >= MaxFanCurves || pool + points > FanPointPoolSize)
            break;
        const int k = ++merged.LastCurve;
        merged.CurveFlags[k] = curve.Flag;
        merged.CurveNames[k] = curve.Name;
        merged.LastPoint[k] = points - 1;
        for (int j = 0; j < points; ++j, ++pool) {
            merged.PointQ[pool] = curve.Q[static_cast<std::size_t>(j)];
            merged.PointH[pool] = curve.H[static_cast<std::size_t>(j)];
        }
    }
    // An axis range is taken from the editor only if it changed since loading; otherwise the
    // file's current value stays.
    merged.QAxisMax = mine.QAxisMax != base.QAxisMax ? mine.QAxisMax : now.QAxisMax;
    merged.HAxisMax = mine.HAxisMax != base.HAxisMax ? mine.HAxisMax : now.HAxisMax;
    return merged;
}

// For each curve of before, gives the index of the first equal curve in after that is not yet
// claimed, or -1. For before {A,B} and after {B,A} it gives [1, 0].
std::vector<int> FanCurveMoves(const TFanTypeRecord &before, const TFanTypeRecord &after)
{
    const std::vector<TStoredCurve> was = StoredCurves(before), now = StoredCurves(after);
    std::vector<bool> taken(now.size(), false);
    std::vector<int> moves;
    for (const TStoredCurve &curve : was) {
        int to = -1;
        for (std::size_t k = 0; k < now.size() && to < 0; ++k)
            if (!taken[k] && now[k] == curve) {
                taken[k] = true;
                to = static_cast<int>(k);
            }
        moves.push_back(to);
    }
    return moves;
}

// Rounds down to a multiple of 5, adds 5, then adds a 10% margin. For 23: 4·5 + 5 = 25, then 27.5.
// For 25 it gives 33, and for 0 it gives 5.5.
double FanAxisRange(double largest) { return (std::floor(largest / 5) * 5 + 5) * 1.1; }

QString NewFanTypeEntry(int fileCount)
{
    return QStringLiteral("B") + LookupText(QStringLiteral("Новый №")) + QStringLiteral(" %1").arg(fileCount + 1);
}

QString NewFanCurveEntry(int number)
{
    return QStringLiteral("Х") + LookupText(QStringLiteral("Новая №")) + QStringLiteral(" %1").arg(number);
}

// Refuses the listed punctuation, control characters, DEL, and any character that does not survive
// a round trip through cp1251.
bool IsRefusedNameChar(QChar c)
{
    static const QString forbidden = QStringLiteral("!\"*./:?[]\\^`{}");
    if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
        return true;
    // Characters 1251 lacks come back as '?', which is refused itself.
    return DecodeCp1251(EncodeCp1251(QString(c))) != QString(c);
}

// Reuses an existing file whose name matches regardless of case, hidden or system files included.
// Otherwise it builds the path with the ".Fan" extension.
QString TFanCatalogue::TypeFileName(const QString &typeName) const
{
    const QDir dir(Folder);
    const QString wanted = typeName + QStringLiteral(".Fan");
    // Compared one by one: a name may hold characters that a pattern would read.
    const QStringList present = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : present)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(wanted);
}

// Entry 0 is the no-type entry. Entries 1..FileCount are the files, sorted ignoring case, with the
// 4-character extension stripped.
void TFanCatalogue::ListFanTypes()
{
    TypeList = {NoFanTypeEntry};
    const QDir dir(Folder);
    const QStringList files = dir.entryList({QStringLiteral("*.Fan")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    FileCount = static_cast<int>(files.size());
    for (const QString &file : files)
        TypeList << file.left(file.size() - 4);
    // The new-type entry, at FileCount + 1, appears only when at least one file exists and there
    // is room for another.
    if (FileCount > 0 && FileCount < MaxFanTypeFiles)
        TypeList << NewFanTypeEntry(FileCount);
}

TFanCatalogue::TLoadResult TFanCatalogue::ScanFanTypes()
{
    ListFanTypes();
    if (FileCount == 0) {
        TypeIndex = 0;
        ShowMessageBox(LookupText(QStringLiteral("В базе нет ветиляторов !")) + u'\r' + LookupText(QStringLiteral("Путь "))
                           + Folder + u'\r' + LookupText(QStringLiteral("Не приводит к цели !")),
                       ApplicationTitle, mb::Ok | mb::IconInformation);
        return lrNoType;
    }
    TypeIndex = 0;
    // Selects the entry equal to TypeName, the last one if several match, or entry 0 if none does.
    for (int i = 0; i < TypeList.size(); ++i)
        if (TypeList[i] == TypeName)
            TypeIndex = i;
    const TLoadResult result = LoadFanType();
    if (result == lrFailed)
        TypeIndex = 0;
    return result;
}

// Re-lists the folder and reselects the same text. A type whose file has gone returns lrFailed
// with entry 0 selected. A file whose content equals Loaded returns lrNoType and leaves the editor
// as it is. Otherwise the type is reloaded, which replaces the editor's curves.
TFanCatalogue::TLoadResult TFanCatalogue::FollowFiles()
{
    if (TypeIndex <= 0 || TypeIndex > FileCount)
        return lrNoType;
    const QString chosen = ChosenTypeText();
    ListFanTypes();
    TypeIndex = 0;
    for (int i = 1; i <= FileCount; ++i)
        if (TypeList[i] == chosen)
            TypeIndex = i;
    if (TypeIndex == 0)
        return lrFailed;
    TFanTypeRecord read;
    try {
        ReadFanTypeFile(TypeFileName(chosen), read);
    } catch (const Exception &e) {
        ShowFileError(e);
        TypeIndex = 0;
        return lrFailed;
    }
    if (read == Loaded)
        return lrNoType;
    const TLoadResult result = LoadFanType();
    if (result == lrFailed)
        TypeIndex = 0;
    return result;
}

TFanCatalogue::TLoadResult TFanCatalogue::LoadFanType()
{
    // The new-type entry has no file; the editor starts a new type for it.
    if (TypeIndex <= 0 || TypeIndex > FileCount)
        return lrNoType;
    TFanTypeRecord read;
    try {
        ReadFanTypeFile(TypeFileName(ChosenTypeText()), read);
    } catch (const Exception &e) {
        ShowFileError(e);
        return lrFailed;
    }
    // Loaded keeps the state as read, to serve as the base for the merge in RecordToWrite.
    Record = Loaded = read;
    for (TFanCurve &curve : Curves)
        ClearFanCurve(curve);
    m_plot.QFormat = m_plot.HFormat = TAxisLabelFormat{5, 1};
    LastCurve = Record.LastCurve;
    CurveList.clear();
    double largestQ = 0, largestH = 0;
    int pool = 0;
    for (int k = 0; k <= LastCurve; ++k) {
        CurveList << Record.CurveNames[k];
        TFanCurve &curve = Curves[k];
        curve.LastIndex = Record.LastPoint[k];
        curve.Flag = Record.CurveFlags[k];
        for (int j = 0; j <= curve.LastIndex; ++j, ++pool) {
            curve.Q[j] = Record.PointQ[pool];
            curve.H[j] = Record.PointH[pool];
            largestQ = std::max(largestQ, curve.Q[j]);
            largestH = std::max(largestH, curve.H[j]);
        }
    }
    // A stored range that is not positive is derived from the largest point instead. Those maxima
    // start at 0, so all-negative values give 5.5.
    const double qFull = Record.QAxisMax > 0 ? Record.QAxisMax : FanAxisRange(largestQ);
    const double hFull = Record.HAxisMax > 0 ? Record.HAxisMax : FanAxisRange(largestH);
    SetFullRanges(m_plot, qFull, hFull);
    // The new-curve entry is numbered one-based, one past the last curve, and only while a slot is
    // free.
    if (LastCurve < MaxFanCurves - 1)
        CurveList << NewFanCurveEntry(LastCurve + 2);
    return lrLoaded;
}

int TFanCatalogue::PackFanType()
{
    // Returns 0 on success and 1 when no curve has at least two points.
    return PackFanCurves(Record, ChosenTypeText(), Curves, CurveList, m_plot.QFull, m_plot.HFull) ? 0 : 1;
}

TFanTypeRecord TFanCatalogue::RecordToWrite() const
{
    // A new type is the editor's own whole.
    if (TypeIndex <= 0 || TypeIndex > FileCount)
        return Record;
    const QString fileName = TypeFileName(ChosenTypeText());
    TFanTypeRecord now;
    // An empty now makes the merge keep only the curves the editor added since loading.
    now.LastCurve = -1;
    // A file deleted meanwhile gets the editor's change alone.
    if (QFile::exists(fileName)) {
        try {
            ReadFanTypeFile(fileName, now);
        } catch (const Exception &) {
            // A damaged file is replaced, as it always was.
            return Record;
        }
    }
    return MergeFanTypeChange(Loaded, Record, now);
}

bool TFanCatalogue::WriteFanType()
{
    try {
        WriteFanTypeFile(TypeFileName(ChosenTypeText()), RecordToWrite());
    } catch (const Exception &e) {
        ShowFileError(e);
        return false;
    }
    // Rescanning lists a newly created file and reloads the type as it was written, merged content
    // included.
    ScanFanTypes();
    return true;
}

// Asks for confirmation first. On a failed removal it shows the reason and keeps the selection.
bool TFanCatalogue::DeleteFanType()
{
    const QString name = ChosenTypeText();
    if (ShowMessageBox(LookupText(QStringLiteral("Удалить Вентилятор")) + u' ' + name + QStringLiteral(" ?"),
                       LookupText(QStringLiteral("Подтверждение")), mb::YesNo | mb::IconQuestion)
        != idYes)
        return false;
    Beep();
    const QString fileName = TypeFileName(name);
    QFile file(fileName);
    if (!file.remove()) {
        ShowMessageBox(QStringLiteral("Не удается удалить файл \"%1\". %2").arg(ShownName(fileName), file.errorString()),
                       LookupText(ErrorCaption), mb::Ok | mb::IconError);
        return false;
    }
    // After a successful removal nothing is selected, so the rescan loads no type.
    TypeIndex = 0;
    TypeName = NoFanTypeEntry;
    ScanFanTypes();
    return true;
}
