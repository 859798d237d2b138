/*
 * Supplies fixtures for the scheme-file tests. NewDocumentTables gives blank tables,
 * MakeFullScheme fills a grid network and a document with per-item values, and TablesDiffer
 * reports the first saved table in which two networks disagree, where an empty string means they
 * match. TSchemeBytes, Int16s and Doubles assemble file contents by hand, copying each value's
 * bytes in host byte order, and WriteAllBytes puts them on disk. ReadAllBytes returns a file's
 * whole contents.
 */
#pragma once
// Helpers of the scheme-file tests: tables as a new document leaves them, a
// network that fills every saved table, a comparison of tables, and a builder
// of hand-made files.
#include "generated_network.h"
#include "model/scheme_file.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <cstring>
#include <memory>
#include <string>

// Tables as the document reset leaves them: every item destroyed, speed limits
// taken from the branch type at the next load.
inline std::unique_ptr<TNetworkTables> NewDocumentTables()
{
    auto t = std::make_unique<TNetworkTables>();
    // Indices run from 1 to MaxItems, so slot 0 of every table stays as the constructor left it.
    for (int n = 1; n <= MaxItems; ++n) {
        DestroyBranch(*t, n);
        DestroyNode(*t, n);
        t->BranchMinSpeed[n] = SpeedTypeDefault;
        t->BranchMaxSpeed[n] = SpeedTypeDefault;
        t->BranchGasLayerControl[n] = 0;
    }
    return t;
}

// A grid network with every saved table filled with values of its own, and a
// document with properties, layers, fans and overlay records.
inline void MakeFullScheme(TNetworkTables &t, TSchemeDocument &doc)
{
    // The loop below touches only items that exist, so NodeExist and BranchPresent on this grid
    // decide which indices get values.
    MakeGridNetwork(t, 40);
    for (int n = 1; n <= MaxItems; ++n) {
        if (NodeExist(t, n)) {
            // Each value depends on n, so a value that lands on the wrong item shows up as a
            // difference. Node 3, for example, gets altitude -303.25 and lift-to-surface true,
            // since 3 % 3 == 0.
            t.NodeAltitude[n] = -300.25 - n;
            t.NodeLiftToSurface[n] = n % 3 == 0;
            t.Node3dX[n] = 1000.5 + n; // node numbers stay below the branch numbers
            t.Node3dY[n] = -n * 0.5;
        }
        if (!BranchPresent(t, n))
            continue;
        // For n = 7 this gives length 70, PLA position 3 and 2 people, each narrowed to int16.
        t.BranchLength[n] = static_cast<std::int16_t>(10 * n);
        t.BranchPLAPosition[n] = static_cast<std::int16_t>(n % 4);
        t.BranchPeople[n] = static_cast<std::int16_t>(n % 5);
        t.BranchQ[n] = 1.0 / n;
        t.BranchAlpha[n] = 0.0012 * n;
        t.BranchStartTemp[n] = 12.5;
        t.BranchEndTemp[n] = 14 + n * 0.1;
        t.BranchHeight[n] = 2.5;
        t.BranchAngle[n] = n % 30;
        // Odd branches get bfConveyor and even ones bfElectricCables. Only branch 3 also gets
        // bfSelected.
        t.BranchFlags[n] = static_cast<std::int16_t>((n % 2 ? bfConveyor : bfElectricCables) | (n == 3 ? bfSelected : 0));
        t.BranchType[n] = static_cast<std::uint8_t>(n % 27);
        t.BranchDGSMark[n] = static_cast<std::int16_t>(n % 2);
        t.BranchIsFresh[n] = n % 2;
        t.BranchGasLayerControl[n] = n % 5 == 0;
        t.BranchPLAColor[n] = 0x00FF00 + n;
        t.BranchGivenDepression[n] = 3.25;
        // Only multiples of 3 get a real required flow, so both forms occur: n = 6 gives 4.5 and n
        // = 7 gives ValueNotGiven.
        t.BranchRequiredFlow[n] = n % 3 ? ValueNotGiven : 4.5;
        t.BranchLayer[n] = static_cast<std::uint8_t>(n % 2);
        t.BranchFixedDepression[n] = ValueNotGiven;
        t.BranchShortCircuitR[n] = 0.5 * n;
        t.BranchMeasuredDepression[n] = 7.75;
        t.BranchMeasuredFlow[n] = 8.5;
        t.BranchNormativeFlow[n] = 9.25;
        // Odd branches get limits 0.25 and 4, and even ones get the MinSpeedNotRegulated and
        // MaxSpeedUnlimited markers.
        t.BranchMinSpeed[n] = n % 2 ? 0.25 : MinSpeedNotRegulated;
        t.BranchMaxSpeed[n] = n % 2 ? 4 : MaxSpeedUnlimited;
        t.BranchBeltType[n] = static_cast<std::uint8_t>(n % 3);
        t.BranchBeltWidth[n] = static_cast<std::int16_t>(n % 4);
        // Every byte of the record is n truncated to uint8, so an index of 300 would fill it with
        // 44.
        t.BranchExtraRecord[n].fill(static_cast<std::uint8_t>(n));
        if (n % 3 == 0) {
            // Only every third branch gets these Cyrillic texts. For n = 9 they are "ЯКНО-9",
            // "З-9" and "109 мм".
            t.BranchCableCells[n] = QStringLiteral("ЯКНО-%1").arg(n);
            t.BranchDegasValve[n] = QStringLiteral("З-%1").arg(n);
            t.BranchFirePipeDiameter[n] = QStringLiteral("%1 мм").arg(100 + n);
        }
        if (n % 4 == 0) {
            // Dereferences the optional without a check, so a present branch with n % 4 == 0 must
            // already have a turn list. Inserting at begin() + 1 needs at least one turn in it.
            // For n = 4 the points (4, 40, -5) and (4, 43, 70000) go after the first turn.
            auto &turns = *t.BranchTurns[n];
            turns.insert(turns.begin() + 1, {TTurn(n, 10 * n, -5), TTurn(n, 10 * n + 3, 70000)});
        }
    }
    // Branch 5 is set to the default name explicitly, while branch 6 gets a long non-ASCII name
    // with quotes and a № sign.
    t.BranchName[5] = DefaultBranchName;
    t.BranchName[6] = QStringLiteral("Конвейерный штрек №6 «Западный»");

    doc.MineProperties.MineName = QStringLiteral("Шахта «Северная»");
    doc.MineProperties.SheetWidth = 2970;
    doc.MineProperties.SheetHeight = 2100;
    doc.MineProperties.Remarks = QStringLiteral("Пласт k8, горизонт -300 м");
    doc.Layers = {{QStringLiteral("Пласт k8"), 0x0000FF}, {QStringLiteral("Пласт l1"), 0x00FF00}};
    // The first fan sits on the branch number stored at the index MaxBranchNo returns, and the
    // second on branch number 9.
    doc.InstalledFans.Add(t.BranchNo[MaxBranchNo(t)], QStringLiteral("ВЦД-31,5"), 2, 80);
    doc.InstalledFans.Add(9, QStringLiteral("ВМЭ-6"), 0, 75);
    // The first balloon reuses branch 3's PLA position, which is 3 % 4 = 3. The second has a
    // negative coordinate.
    doc.BalloonList.Add(TPLABaloon(t, 120, t.BranchPLAPosition[3], 80));
    doc.BalloonList.Add(TPLABaloon(t, -40, 777, 300));
    doc.PhoneList.Add(TTelephone(100, QStringLiteral("12"), 50));
    // The value Add returns is stored as branch 8's phone. TablesDiffer compares this only for
    // null or non-null.
    t.BranchPhone[8] = doc.PhoneList.Add(TTelephone(640, QStringLiteral("Диспетчер 2-15"), 410));
    doc.SymbolLinks = {TLink(2, 30, QStringLiteral("Dver")), TLink(4, 10, QStringLiteral("Fan"))};
    TMapText title;
    title.SetText(QStringLiteral("Вентиляционный ствол №2"));
    title.SetPos(30, 20);
    title.SetFontName(QStringLiteral("Times New Roman"));
    title.SetSizeFactor(3);
    title.SetStyle(ts::Bold | ts::Underline);
    title.SetColor(0x0000C0);
    doc.MapTexts.Add(title);
    TMapText note;
    note.SetText(QStringLiteral("Изолированный участок"));
    note.SetPos(700, -15);
    note.SetFontName(QStringLiteral("Arial"));
    // This note keeps the default size factor, style and color and sets only Reserved to a nonzero
    // value.
    note.Reserved = 0x01020304;
    doc.MapTexts.Add(note);
}

// The first difference between the saved tables of two networks, or empty.
inline std::string TablesDiffer(const TNetworkTables &a, const TNetworkTables &b)
{
// Compares elements 1 to MaxItems as raw bytes and, on a mismatch, returns the table's name
// through the stringizing operator. Because the comparison is bytewise, doubles are compared by
// their bit patterns, and any padding inside an element also counts.
#define TUNVEX_SAME_POD(table) \
    if (std::memcmp(a.table.data() + 1, b.table.data() + 1, sizeof(a.table[0]) * MaxItems) != 0) \
        return #table;
    TUNVEX_SAME_POD(NodeNo) TUNVEX_SAME_POD(NodeX) TUNVEX_SAME_POD(NodeY) TUNVEX_SAME_POD(NodeAltitude)
    TUNVEX_SAME_POD(NodeLiftToSurface) TUNVEX_SAME_POD(NodeIsSurface) TUNVEX_SAME_POD(NodeFlags)
    TUNVEX_SAME_POD(Node3dX) TUNVEX_SAME_POD(Node3dY) TUNVEX_SAME_POD(HeldNodeMarks) TUNVEX_SAME_POD(BranchNo)
    TUNVEX_SAME_POD(BranchStartNode) TUNVEX_SAME_POD(BranchEndNode) TUNVEX_SAME_POD(BranchLength)
    TUNVEX_SAME_POD(BranchPLAPosition) TUNVEX_SAME_POD(BranchPeople) TUNVEX_SAME_POD(BranchR)
    TUNVEX_SAME_POD(BranchAuxDepression) TUNVEX_SAME_POD(BranchQ) TUNVEX_SAME_POD(BranchAlpha)
    TUNVEX_SAME_POD(BranchStartTemp) TUNVEX_SAME_POD(BranchEndTemp) TUNVEX_SAME_POD(BranchArea)
    TUNVEX_SAME_POD(BranchHeight) TUNVEX_SAME_POD(BranchAngle) TUNVEX_SAME_POD(BranchFlags)
    TUNVEX_SAME_POD(BranchLabelFlags) TUNVEX_SAME_POD(BranchType) TUNVEX_SAME_POD(BranchDGSMark)
    TUNVEX_SAME_POD(BranchIsFresh) TUNVEX_SAME_POD(BranchPLAColor) TUNVEX_SAME_POD(BranchGivenDepression)
    TUNVEX_SAME_POD(BranchRequiredFlow) TUNVEX_SAME_POD(BranchLayer) TUNVEX_SAME_POD(BranchFixedDepression)
    TUNVEX_SAME_POD(BranchShortCircuitR) TUNVEX_SAME_POD(BranchMeasuredDepression)
    TUNVEX_SAME_POD(BranchMeasuredFlow) TUNVEX_SAME_POD(BranchNormativeFlow) TUNVEX_SAME_POD(BranchMinSpeed)
    TUNVEX_SAME_POD(BranchMaxSpeed) TUNVEX_SAME_POD(BranchBeltType) TUNVEX_SAME_POD(BranchBeltWidth)
    TUNVEX_SAME_POD(BranchGasLayerControl) TUNVEX_SAME_POD(BranchExtraRecord)
    TUNVEX_SAME_POD(HeldNormalH) TUNVEX_SAME_POD(HeldNormalQ) TUNVEX_SAME_POD(HeldEmergencyH)
    TUNVEX_SAME_POD(HeldEmergencyQ) TUNVEX_SAME_POD(HeldMarks)
    TUNVEX_SAME_POD(HeldZone1Place) TUNVEX_SAME_POD(HeldZone2Place) TUNVEX_SAME_POD(HeldItemPlace)
    TUNVEX_SAME_POD(HeldUserEdits) TUNVEX_SAME_POD(HeldStudyPlace) TUNVEX_SAME_POD(BranchSchemeColor)
#undef TUNVEX_SAME_POD
    for (int n = 1; n <= MaxItems; ++n) {
        // The tables left after the macro hold strings, pointers and optional lists, which can't
        // be compared bytewise. They are checked per index, and each message ends in " at n".
        const std::string at = " at " + std::to_string(n);
        if (a.BranchName[n] != b.BranchName[n])
            return "BranchName" + at;
        if ((a.BranchPhone[n] == nullptr) != (b.BranchPhone[n] == nullptr))
            return "BranchPhone" + at;
        if (a.BranchCableCells[n] != b.BranchCableCells[n] || a.BranchDegasValve[n] != b.BranchDegasValve[n] ||
            a.BranchFirePipeDiameter[n] != b.BranchFirePipeDiameter[n])
            return "branch texts" + at;
        if (a.BranchTurns[n].has_value() != b.BranchTurns[n].has_value())
            return "BranchTurns presence" + at;
        // The presence check above guarantees that both optionals are engaged here. Turn points
        // are compared only by Number, X and Y.
        if (a.BranchTurns[n]) {
            const TTurnList &x = *a.BranchTurns[n], &y = *b.BranchTurns[n];
            if (x.size() != y.size())
                return "BranchTurns size" + at;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (x[i].Number != y[i].Number || x[i].X != y[i].X || x[i].Y != y[i].Y)
                    return "BranchTurns point" + at;
        }
    }
    // An empty string means no table differed.
    return {};
}

// Reads the whole file into memory. The QFile destructor closes the file when f leaves scope.
inline QByteArray ReadAllBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// WriteOnly truncates an existing file. The destructor flushes and closes it.
inline void WriteAllBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Builds scheme files byte by byte.
class TSchemeBytes
{
public:
    // Always copies exactly 6 bytes of magic, so the string passed must have at least 6
    // characters. After it come the version as int16, SchemeHeaderSize as int32 and a zero int32,
    // which makes 16 bytes in all.
    TSchemeBytes &Header(const char *magic = "xqMine", std::int16_t version = SchemeFileVersion)
    {
        m_bytes.append(magic, 6);
        Int16(version).Int32(SchemeHeaderSize).Int32(0);
        return *this;
    }
    // Writes a 10-byte record header, made of the tag, the byte length of data and count, and then
    // the data. Count is written as given and is never checked against the data.
    TSchemeBytes &Record(std::int16_t tag, std::int32_t count, const QByteArray &data)
    {
        Int16(tag).Int32(static_cast<std::int32_t>(data.size())).Int32(count);
        m_bytes += data;
        return *this;
    }
    // Each value is copied from memory, so the bytes come out in host byte order.
    TSchemeBytes &Int16(std::int16_t v) { return Raw(&v, 2); }
    TSchemeBytes &Int32(std::int32_t v) { return Raw(&v, 4); }
    TSchemeBytes &Double(double v) { return Raw(&v, 8); }
    TSchemeBytes &Raw(const void *p, int size)
    {
        m_bytes.append(static_cast<const char *>(p), size);
        return *this;
    }
    // Appends bytes with no record header in front of them.
    TSchemeBytes &Bytes(const QByteArray &b)
    {
        m_bytes += b;
        return *this;
    }
    const QByteArray &Data() const { return m_bytes; }
    void Save(const QString &path) const { WriteAllBytes(path, m_bytes); }

private:
    QByteArray m_bytes;
};

// Data of a packed int16 record.
inline QByteArray Int16s(std::initializer_list<std::int16_t> values)
{
    // Each value takes 2 bytes in host order, so {1, 2} gives a 4-byte array ready for Record.
    QByteArray b;
    for (std::int16_t v : values)
        b.append(reinterpret_cast<const char *>(&v), 2);
    return b;
}

inline QByteArray Doubles(std::initializer_list<double> values)
{
    // Each value takes 8 bytes in host order, so three doubles give 24 bytes.
    QByteArray b;
    for (double v : values)
        b.append(reinterpret_cast<const char *>(&v), 8);
    return b;
}
