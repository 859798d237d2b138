// The fan catalogue: the 8300-byte record of a "*.Fan" file, the type and
// characteristic lists, the axis ranges, and damaged or missing files.
#include "calc/fan_catalogue.h"
#include "platform/prompt.h"

#include "file_bytes.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Points(3, 2) gives Q 2, 4, 6 and H 100, 97, 88: Q grows by qScale per point and H falls as 100 −
// 3i². LastIndex is count − 1, so a count of 1 gives 0, and 0 gives −1.
TFanCurve Points(int count, double qScale, std::uint8_t flag = 1)
{
    TFanCurve c;
    c.Flag = flag;
    c.LastIndex = count - 1;
    for (int i = 0; i < count; ++i) {
        c.Q[i] = qScale * (i + 1);
        c.H[i] = 100 - 3 * i * i;
    }
    return c;
}

// These read the encoded record as little-endian at a byte offset, whatever the host's byte order.
std::int32_t Int32At(const QByteArray &bytes, int offset) { return qFromLittleEndian<std::int32_t>(bytes.constData() + offset); }
double DoubleAt(const QByteArray &bytes, int offset) { return qFromLittleEndian<double>(bytes.constData() + offset); }

// Each test gets its own temporary folder, a plot state the catalogue writes its axis ranges into,
// and a scripted prompt that records each question in Asked, answers with what Answer set, and
// counts Beeps.
class FanCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder ends with a slash because the catalogue's own messages join it directly to
        // text, as the empty-folder message shows.
        catalogue.Folder = dir.path() + u'/';
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    // A type file with characteristics of the given point counts.
    void WriteType(const QString &name, std::initializer_list<int> counts, double qAxis = 0)
    {
        // Curve k gets Points(count, 1.5 + k) and the name "Кр k". For counts {3, 4}, curve 1 has
        // four points at a scale of 2.5, so its largest Q is 10.
        std::array<TFanCurve, MaxFanCurves> curves{};
        QStringList names;
        int k = 0;
        for (const int count : counts) {
            curves[k] = Points(count, 1.5 + k);
            names << QStringLiteral("Кр %1").arg(k);
            ++k;
        }
        TFanTypeRecord record;
        PackFanCurves(record, name, curves, names, qAxis, 0);
        WriteFanTypeFile(Path(name + QStringLiteral(".Fan")), record);
    }

    QTemporaryDir dir;
    TPlotState plot;
    // plot is declared before catalogue, so it exists when the catalogue is bound to it.
    TFanCatalogue catalogue{plot};
    TScriptedPrompt prompt;
};

} // namespace

TEST_F(FanCatalogue, RecordLayoutAndRoundTrip)
{
    std::array<TFanCurve, MaxFanCurves> curves{};
    // Curve 0 has Q 2, 4, 6, and curve 1, flagged 0, has Q 10, 20, 30, 40.
    curves[0] = Points(3, 2);
    curves[1] = Points(4, 10, 0);
    const QStringList names{QStringLiteral("Пятнадцать букв"), QStringLiteral("Вторая")};
    TFanTypeRecord record;
    ASSERT_TRUE(PackFanCurves(record, QStringLiteral("Очень длинное имя типа вентилятора"), curves, names, 55, 165));
    const QByteArray bytes = EncodeFanTypeRecord(record);
    // Whatever the curves, the encoded record is always 8300 bytes.
    ASSERT_EQ(bytes.size(), 8300);

    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 23);
    // LastCurve 1 at offset 24 means two curves, and their flags follow at bytes 28 and 29.
    EXPECT_EQ(Int32At(bytes, 24), 1);
    EXPECT_EQ(bytes[28], 1);
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes.mid(44, 11), QByteArray("\x0A\xCF\xFF\xF2\xED\xE0\xE4\xF6\xE0\xF2\xFC", 11)); // "Пятнадцать"
    // The last point index of each curve sits at offset 220 onward: 2 and 3, then 0 for unused
    // curves.
    EXPECT_EQ(Int32At(bytes, 220), 2);
    EXPECT_EQ(Int32At(bytes, 224), 3);
    EXPECT_EQ(Int32At(bytes, 228), 0);
    // The flows of all curves are stored back to back from offset 284, so curve 1 begins at the
    // fourth slot and the slot after its last point is 0.
    const double flows[] = {2, 4, 6, 10, 20, 30, 40, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(DoubleAt(bytes, 284 + 8 * i), flows[i]) << i;
    // The fifth stored H is curve 1's second point: 100 − 3 × 1² = 97.
    EXPECT_EQ(DoubleAt(bytes, 4292 + 8 * 4), 97);
    // The two values passed after the names to PackFanCurves land at offsets 4284 and 8292.
    EXPECT_EQ(DoubleAt(bytes, 4284), 55);
    EXPECT_EQ(DoubleAt(bytes, 8292), 165);

    // Read back through the catalogue and packed again: the same bytes.
    const QString name = QStringLiteral("ВОД-21");
    WriteFile(Path(name + QStringLiteral(".Fan")), bytes);
    catalogue.TypeName = name;
    ASSERT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrLoaded);
    // Only the first word of the first name is read back. After the two curves comes the new
    // entry, numbered 3.
    EXPECT_EQ(catalogue.CurveList, (QStringList{"Пятнадцать", "Вторая", "ХНовая № 3"}));
    EXPECT_EQ(catalogue.Curves[1], curves[1]);
    // The file name differs from the packed type name, so that name is restored before repacking,
    // letting the round trip reproduce the bytes exactly.
    catalogue.TypeList[catalogue.TypeIndex] = QStringLiteral("Очень длинное имя типа вентилятора");
    ASSERT_EQ(catalogue.PackFanType(), 0);
    EXPECT_EQ(EncodeFanTypeRecord(catalogue.Record), bytes);
}

// A curve with a single point (LastIndex 0) is left out, and the curves after it move down one
// slot.
TEST_F(FanCatalogue, PackingDropsCharacteristicsOfOnePoint)
{
    catalogue.Curves[0] = Points(3, 1);
    catalogue.Curves[1] = Points(1, 2, 1);
    catalogue.Curves[2] = Points(2, 3, 0);
    catalogue.CurveList = {QStringLiteral("Первая"), QStringLiteral("Одна точка"), QStringLiteral("Третья")};
    catalogue.TypeList = {NoFanTypeEntry, QStringLiteral("ВМП")};
    catalogue.TypeIndex = 1;
    ASSERT_EQ(catalogue.PackFanType(), 0);
    const TFanTypeRecord &r = catalogue.Record;
    EXPECT_EQ(r.LastCurve, 1);
    EXPECT_EQ(r.CurveNames[1], QStringLiteral("Третья"));
    EXPECT_EQ(r.CurveFlags[1], 0);
    EXPECT_EQ(r.LastPoint[1], 1);
    // Slot 3 is the third curve's first Q, at a scale of 3, stored right after curve 0's three
    // points. Only five points are stored, so slot 5 stays 0.
    EXPECT_EQ(r.PointQ[3], 3);
    EXPECT_EQ(r.PointQ[5], 0);

    // With every curve cut to one point nothing is packed: the result is 1 and LastCurve is −1.
    for (TFanCurve &c : catalogue.Curves)
        c.LastIndex = 0;
    EXPECT_EQ(catalogue.PackFanType(), 1);
    EXPECT_EQ(catalogue.Record.LastCurve, -1);
}

TEST_F(FanCatalogue, CharacteristicListAndAxisRanges)
{
    struct Case
    {
        std::initializer_list<int> Counts;
        double QAxis;
        QStringList Entries;
        double QFull;
    };
    const Case cases[] = {
        {{}, 0, {"ХНовая № 1"}, 5.5},
        {{3, 4}, 0, {"Кр 0", "Кр 1", "ХНовая № 3"}, (10 + 5) * 1.1}, // largest Q 2.5 × 4 = 10
        {{3, 4}, 40, {"Кр 0", "Кр 1", "ХНовая № 3"}, 40},
        {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 0, {}, 0},
    };
    for (const Case &c : cases) {
        WriteType(QStringLiteral("Тип"), c.Counts, c.QAxis);
        catalogue.TypeName = QStringLiteral("Тип");
        ASSERT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrLoaded);
        EXPECT_EQ(catalogue.LastCurve, static_cast<int>(c.Counts.size()) - 1);
        if (c.Counts.size() == 16) {
            EXPECT_EQ(catalogue.CurveList.size(), 16);
            continue;
        }
        EXPECT_EQ(catalogue.CurveList, c.Entries);
        // The Q axis end equals the full range, and the pan step is a tenth of it, for example
        // 1.65 for 16.5.
        EXPECT_DOUBLE_EQ(plot.QFull, c.QFull);
        EXPECT_DOUBLE_EQ(plot.QEnd, c.QFull);
        EXPECT_DOUBLE_EQ(plot.QPanStep, c.QFull / 10);
    }
    // The new entry begins with a Cyrillic Х, the new type's with a Latin B.
    EXPECT_EQ(NewFanCurveEntry(1).at(0), QChar(0x0425));
    EXPECT_EQ(NewFanTypeEntry(3).at(0), QChar(u'B'));

    // Each pair is a largest value and the range it yields. Zero yields the 5.5 default seen for
    // an empty type.
    const std::pair<double, double> ranges[] = {{23.4, 27.5}, {25, 33}, {0, 5.5}};
    for (const auto &[largest, range] : ranges)
        EXPECT_DOUBLE_EQ(FanAxisRange(largest), range) << largest;
}

TEST_F(FanCatalogue, TypeListFromTheFolder)
{
    for (const char *name : {"ВОД-11", "ВЦ-25", "ВМ-4"})
        WriteType(QString::fromUtf8(name), {3});
    // Another letter case still lists; hidden files and other files do not.
    QFile::rename(Path(QStringLiteral("ВМ-4.Fan")), Path(QStringLiteral("ВМ-4.FAN")));
    WriteFile(Path(QStringLiteral(".скрытый.Fan")), QByteArray(8300, '\0'));
    WriteFile(Path(QStringLiteral("FireLoad.dat")), QByteArray(72, '\0'));

    catalogue.TypeName = QStringLiteral("ВЦ-25");
    EXPECT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrLoaded);
    // The list is sorted, with "Не определен" first and a new-type entry whose number is one more
    // than the types found: three types give 4.
    EXPECT_EQ(catalogue.TypeList, (QStringList{"Не определен", "ВМ-4", "ВОД-11", "ВЦ-25", "BНовый № 4"}));
    EXPECT_EQ(catalogue.TypeIndex, 3);
    EXPECT_TRUE(prompt.Asked.empty());

    // The chosen name is matched with letter case, so "вц-25" is not found, and nothing is chosen.
    catalogue.TypeName = QStringLiteral("вц-25");
    EXPECT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrNoType);
    EXPECT_EQ(catalogue.TypeIndex, 0);

    // Fifty types plus "Не определен" make 51 entries. At that size no new-type entry is added.
    for (int i = 4; i <= 50; ++i)
        WriteType(QStringLiteral("Т%1").arg(i), {2});
    catalogue.ScanFanTypes();
    EXPECT_EQ(catalogue.TypeList.size(), 51);
    EXPECT_FALSE(catalogue.TypeList.last().startsWith(u'B'));
}

// An empty folder leaves only "Не определен" and asks one information question that names the
// folder.
TEST_F(FanCatalogue, EmptyFolderIsReported)
{
    catalogue.TypeName = QStringLiteral("ВОД-11");
    EXPECT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrNoType);
    EXPECT_EQ(catalogue.TypeList, QStringList{"Не определен"});
    EXPECT_EQ(catalogue.TypeIndex, 0);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("В базе нет ветиляторов !\rПуть ") + catalogue.Folder
                                        + QStringLiteral("\rНе приводит к цели !"));
    EXPECT_EQ(prompt.Asked[0].Flags, mb::Ok | mb::IconInformation);
}

TEST_F(FanCatalogue, DamagedAndMissingFilesChangeNothing)
{
    WriteType(QStringLiteral("Исправный"), {3, 4});
    WriteType(QStringLiteral("Образец"), {3, 4});
    const QByteArray sound = ReadAll(Path(QStringLiteral("Образец.Fan")));
    // Each damaged case copies the sound file's bytes and changes them.
    const auto damaged = [&](auto change) {
        QByteArray bytes = sound;
        change(bytes);
        return bytes;
    };
    const auto putInt = [](QByteArray &b, int offset, std::int32_t v) { qToLittleEndian(v, b.data() + offset); };
    const std::pair<const char *, QByteArray> cases[] = {
        {"short", sound.left(8299)},
        {"LastCurve 16", damaged([&](QByteArray &b) { putInt(b, 24, 16); })},
        {"LastCurve -2", damaged([&](QByteArray &b) { putInt(b, 24, -2); })},
        {"LastPoint 102", damaged([&](QByteArray &b) { putInt(b, 224, 102); })},
        {"501 points", damaged([&](QByteArray &b) {
             // Five curves of 100 points each are declared, and then the fifth is given 101, for
             // 501 points in all.
             putInt(b, 24, 4);
             for (int k = 0; k < 5; ++k)
                 putInt(b, 220 + 4 * k, 99);
             putInt(b, 236, 100);
         })},
        {"NaN", damaged([](QByteArray &b) {
             // This puts a NaN in the H of the second stored point.
             qToLittleEndian(std::numeric_limits<double>::quiet_NaN(), b.data() + 4292 + 8);
         })},
    };
    for (const auto &[what, bytes] : cases) {
        const QString name = QStringLiteral("Повреждён");
        WriteFile(Path(name + QStringLiteral(".Fan")), bytes);
        catalogue.TypeName = QStringLiteral("Исправный");
        // A sound type is loaded first, so the following checks can show that a failed load leaves
        // its record, curves, list and Q axis untouched.
        ASSERT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrLoaded) << what;
        const TFanTypeRecord record = catalogue.Record;
        const auto curves = catalogue.Curves;
        const QStringList curveList = catalogue.CurveList;
        const double qFull = plot.QFull;

        prompt.Asked.clear();
        catalogue.TypeIndex = static_cast<int>(catalogue.TypeList.indexOf(name));
        // Each damaged file fails to load with exactly one error message naming the file.
        EXPECT_EQ(catalogue.LoadFanType(), TFanCatalogue::lrFailed) << what;
        ASSERT_EQ(prompt.Asked.size(), 1u) << what;
        EXPECT_TRUE(prompt.Asked[0].Text.contains(name + QStringLiteral(".Fan"))) << what;
        EXPECT_EQ(prompt.Asked[0].Flags, mb::Ok | mb::IconError);
        EXPECT_EQ(catalogue.Record, record) << what;
        EXPECT_EQ(catalogue.Curves, curves) << what;
        EXPECT_EQ(catalogue.CurveList, curveList) << what;
        EXPECT_EQ(plot.QFull, qFull) << what;

        // Chosen when the folder is listed, it leaves no type chosen.
        catalogue.TypeName = name;
        // When the folder is listed with the damaged type chosen, the load fails and the choice
        // falls back to "Не определен".
        EXPECT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrFailed) << what;
        EXPECT_EQ(catalogue.TypeIndex, 0) << what;
    }

    // A file gone since the folder was listed.
    catalogue.TypeName = QStringLiteral("Исправный");
    catalogue.ScanFanTypes();
    // The file is removed after the listing, so loading it fails at the read and reports the file.
    QFile::remove(Path(QStringLiteral("Образец.Fan")));
    prompt.Asked.clear();
    catalogue.TypeIndex = static_cast<int>(catalogue.TypeList.indexOf(QStringLiteral("Образец")));
    EXPECT_EQ(catalogue.LoadFanType(), TFanCatalogue::lrFailed);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.contains(QStringLiteral("Образец.Fan")));
}

TEST_F(FanCatalogue, WritingAndDeleting)
{
    WriteType(QStringLiteral("вм-6"), {3});
    QFile::rename(Path(QStringLiteral("вм-6.Fan")), Path(QStringLiteral("вм-6.fan")));
    catalogue.TypeName = QStringLiteral("вм-6");
    ASSERT_EQ(catalogue.ScanFanTypes(), TFanCatalogue::lrLoaded);

    // A new type saved under an existing name replaces that file, whatever
    // the letter case of its extension.
    catalogue.Curves[1] = Points(5, 1);
    catalogue.CurveList[1] = QStringLiteral("Новая");
    // Index 2 is the new-type entry. Renamed to an existing type, it writes over that type's
    // ".fan" file instead of adding a second file, and the choice moves to the existing entry,
    // index 1.
    catalogue.TypeIndex = 2;
    catalogue.TypeList[2] = QStringLiteral("вм-6");
    ASSERT_EQ(catalogue.PackFanType(), 0);
    ASSERT_TRUE(catalogue.WriteFanType());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"вм-6.fan"});
    EXPECT_EQ(catalogue.TypeIndex, 1);
    EXPECT_EQ(catalogue.LastCurve, 1);

    // Answering No keeps the file and makes no beep. Answering Yes deletes it, beeps once and
    // resets the choice to "Не определен".
    prompt.Answer(idNo);
    EXPECT_FALSE(catalogue.DeleteFanType());
    EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Удалить Вентилятор вм-6 ?"));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("вм-6.fan"))));
    EXPECT_EQ(prompt.Beeps, 0);

    prompt.Answer(idYes);
    EXPECT_TRUE(catalogue.DeleteFanType());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("вм-6.fan"))));
    EXPECT_EQ(prompt.Beeps, 1);
    EXPECT_EQ(catalogue.TypeIndex, 0);
    EXPECT_EQ(catalogue.TypeName, QStringLiteral("Не определен"));

    // A folder that is not there: the write is reported naming the file.
    catalogue.Folder = dir.filePath(QStringLiteral("нет/"));
    catalogue.TypeList = {NoFanTypeEntry, QStringLiteral("ВМ-8")};
    catalogue.TypeIndex = 1;
    prompt.Asked.clear();
    EXPECT_FALSE(catalogue.WriteFanType());
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.contains(QStringLiteral("ВМ-8.Fan")));
}

// Two editors on one type, each with the catalogue it read: a save or a
// delete writes its own change onto what the file holds when written, so
// that the other's saves and deletions stay; FollowFiles shows the file as
// it stands, and only reads it again when it changed.
TEST_F(FanCatalogue, TwoEditorsOnOneTypeKeepEachOthersChanges)
{
    const QString type = QStringLiteral("вм-6");
    const auto open = [&](TFanCatalogue &c) {
        c.Folder = catalogue.Folder;
        c.TypeName = type;
        ASSERT_EQ(c.ScanFanTypes(), TFanCatalogue::lrLoaded);
    };
    // add fills the slot after LastCurve, packs and writes, so each editor adds on top of the last
    // curve it knows.
    const auto add = [](TFanCatalogue &c, const QString &name, int points) {
        const int k = c.LastCurve + 1;
        c.Curves[k] = Points(points, 2.5 + points);
        c.CurveList[k] = name;
        ASSERT_EQ(c.PackFanType(), 0);
        ASSERT_TRUE(c.WriteFanType());
    };
    const auto erase = [](TFanCatalogue &c, const QString &name) {
        const int k = static_cast<int>(c.CurveList.indexOf(name));
        ASSERT_GE(k, 0);
        ClearFanCurve(c.Curves[k]);
        // The type is deleted only when RecordToWrite, the record as it will be written, holds no
        // curve. In the last case the outer editor empties its own list, but the file keeps
        // "внутр", so it writes instead of deleting.
        if (c.PackFanType() == 1 && c.RecordToWrite().LastCurve < 0)
            EXPECT_TRUE(c.DeleteFanType());
        else
            EXPECT_TRUE(c.WriteFanType());
    };
    // stored reads the type's file as it now stands, or gives "нет файла" when there is none.
    const auto stored = [&] {
        TFanTypeRecord record;
        if (!QFile::exists(Path(type + QStringLiteral(".Fan"))))
            return QStringList{QStringLiteral("нет файла")};
        ReadFanTypeFile(Path(type + QStringLiteral(".Fan")), record);
        QStringList names;
        for (int k = 0; k <= record.LastCurve; ++k)
            names << record.CurveNames[k];
        return names;
    };
    // Every question is answered Yes, so deletions go through.
    prompt.Answer(idYes);
    const struct
    {
        const char *Name;
        std::function<void(TFanCatalogue &inner)> Inner;
        std::function<void(TFanCatalogue &outer)> Outer;
        QStringList Stored;
    } cases[] = {
        {"both add", [&](auto &c) { add(c, QStringLiteral("внутр"), 3); },
         [&](auto &c) { add(c, QStringLiteral("внешн"), 4); }, {"Кр 0", "Кр 1", "внутр", "внешн"}},
        {"one deletes, the other adds", [&](auto &c) { erase(c, QStringLiteral("Кр 0")); },
         [&](auto &c) { add(c, QStringLiteral("внешн"), 4); }, {"Кр 1", "внешн"}},
        {"one adds, the other deletes", [&](auto &c) { add(c, QStringLiteral("внутр"), 3); },
         [&](auto &c) { erase(c, QStringLiteral("Кр 1")); }, {"Кр 0", "внутр"}},
        {"both delete the same", [&](auto &c) { erase(c, QStringLiteral("Кр 0")); },
         [&](auto &c) { erase(c, QStringLiteral("Кр 0")); }, {"Кр 1"}},
        {"one deletes the type, the other adds", [&](auto &c) {
             erase(c, QStringLiteral("Кр 0"));
             erase(c, QStringLiteral("Кр 1"));
         }, [&](auto &c) { add(c, QStringLiteral("внешн"), 4); }, {"внешн"}},
        {"one adds, the other deletes its last", [&](auto &c) { add(c, QStringLiteral("внутр"), 3); },
         [&](auto &c) {
             erase(c, QStringLiteral("Кр 0"));
             erase(c, QStringLiteral("Кр 1"));
         }, {"внутр"}},
    };
    // The type's file with two characteristics, read by both editors.
    struct TEditors
    {
        TPlotState InnerPlot, OuterPlot;
        TFanCatalogue Inner{InnerPlot}, Outer{OuterPlot};
    };
    // Each case rewrites the file with two curves and opens both editors on it, the outer first.
    // The inner one then acts first.
    const auto twoEditors = [&] {
        QFile::remove(Path(type + QStringLiteral(".Fan")));
        WriteType(type, {3, 4});
        auto editors = std::make_unique<TEditors>();
        open(editors->Outer);
        open(editors->Inner);
        return editors;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto editors = twoEditors();
        c.Inner(editors->Inner);
        c.Outer(editors->Outer);
        EXPECT_EQ(stored(), c.Stored);
    }

    // The lists follow the file: read again only when it changed.
    const auto editors = twoEditors();
    TFanCatalogue &inner = editors->Inner, &outer = editors->Outer;
    TPlotState &outerPlot = editors->OuterPlot;
    // While the file is unchanged, FollowFiles returns lrNoType and keeps this zoom. Once the
    // inner editor adds a curve, it reads the file again, and the list gains "внутр" and the new
    // entry numbered 4.
    outerPlot.QStart = 1;  // a zoom, which a read would reset
    EXPECT_EQ(outer.FollowFiles(), TFanCatalogue::lrNoType);
    EXPECT_EQ(outerPlot.QStart, 1);
    add(inner, QStringLiteral("внутр"), 3);
    EXPECT_EQ(outer.FollowFiles(), TFanCatalogue::lrLoaded);
    EXPECT_EQ(outer.CurveList, (QStringList{"Кр 0", "Кр 1", "внутр", NewFanCurveEntry(4)}));
    EXPECT_EQ(outer.ChosenTypeText(), type);
    erase(inner, QStringLiteral("Кр 0"));
    erase(inner, QStringLiteral("Кр 1"));
    erase(inner, QStringLiteral("внутр"));
    // Erasing the last curve deletes the file, so following it fails and nothing is chosen.
    EXPECT_EQ(outer.FollowFiles(), TFanCatalogue::lrFailed);
    EXPECT_EQ(outer.TypeIndex, 0);
}

TEST(FanNames, RefusedCharacters)
{
    // Each character here, including tab, DEL and code point 0x4E2D, must be refused in a name.
    // The next set, including Cyrillic letters, №, the euro sign and brackets, must be accepted.
    for (const QChar c : QStringLiteral("!\"*./:?[]\\^`{}\t\x7F") + QChar(0x4E2D))
        EXPECT_TRUE(IsRefusedNameChar(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral("-<>|№ ,АяЁё€09Az()"))
        EXPECT_FALSE(IsRefusedNameChar(c)) << int(c.unicode());
}
