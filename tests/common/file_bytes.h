#pragma once
// Whole-file reads and writes for tests that build or inspect files byte by byte.
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <algorithm>

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Equal bytes, or where they part: the first differing offset, both sizes and
// the bytes around that offset on either side (gtest's dump of two arrays
// stops after their first 32 bytes).
inline ::testing::AssertionResult SameBytes(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const qsizetype common = std::min(actual.size(), expected.size());
    qsizetype at = 0;
    while (at < common && actual[at] == expected[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 8);
    const auto around = [&](const QByteArray &bytes) { return bytes.mid(from, at - from + 8).toHex(' ').toStdString(); };
    return ::testing::AssertionFailure() << "the bytes differ first at offset " << at << " (0x" << std::hex << at
                                         << std::dec << "); " << actual.size() << " bytes against " << expected.size()
                                         << " expected; from offset " << from << ":\n  actual:   " << around(actual)
                                         << "\n  expected: " << around(expected);
}
