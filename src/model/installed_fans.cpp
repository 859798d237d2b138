/*
 * Keeps the fans installed on branches as a list with one current entry, and reads and writes it
 * as one fixed-size record per fan. A tie is a number set both on an entry and in the branch's
 * HeldFanTie place, so an entry can be told from a later branch given the same number; an entry
 * with tie 0 is matched by number alone. Curve index moves are logged so that a saved copy put
 * back later has its curve indices moved too.
 */
#include "model/installed_fans.h"

#include "model/robust_stream.h"
#include "model/scheme_file.h"
#include "platform/codepage.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>

namespace {

QString CutName(const QString &name)
{
    return name.left(InstalledFan::MaxNameLength);
}

} // namespace

void TInstFanList::Add(int branch, const QString &fanName, int curveIndex, int efficiency)
{
    InstalledFan fan;
    fan.FanName = CutName(fanName);
    // The casts keep only 16 bits of the branch number and 8 of the curve index and efficiency.
    fan.Branch = static_cast<std::int16_t>(branch);
    fan.CurveIndex = static_cast<std::uint8_t>(curveIndex);
    fan.Efficiency = static_cast<std::uint8_t>(efficiency);
    m_items.push_back(fan);
}

void TInstFanList::SetItems(std::vector<InstalledFan> items)
{
    m_items = std::move(items);
    m_current = -1;
}

bool TInstFanList::FindBranch(int branch)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [branch](const InstalledFan &f) { return f.Branch == branch; });
    // The first entry with that number becomes current, tied or not; −1 and false when none.
    m_current = it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    return m_current >= 0;
}

std::uint32_t TInstFanList::NewTie(const TNetworkTables &t) const
{
    // Above every tie in use, also those of entries whose branch is gone: a
    // tie is never given twice.
    std::uint32_t last = 0;
    // Ties in the column and in the list both count; e.g. column highest 4 and list highest 6 give
    // 7.
    for (const std::uint32_t held : t.HeldFanTie)
        last = std::max(last, held);
    for (const InstalledFan &fan : m_items)
        last = std::max(last, fan.Tie);
    return last + 1;
}

std::uint32_t TInstFanList::TieOf(TNetworkTables &t, int n) const
{
    std::uint32_t &tie = t.HeldFanTie[n];
    // A branch gets a tie the first time a fan is added to it, and later fans on it share that
    // tie.
    if (!tie)
        tie = NewTie(t);
    return tie;
}

bool TInstFanList::OfBranch(const TNetworkTables &t, const InstalledFan &fan, int n)
{
    if (fan.Branch != n || !BranchPresent(t, n))
        return false;
    // An untied entry is accepted by number alone; a tied one also needs the branch's place to
    // carry the same tie.
    return fan.Tie == 0 || t.HeldFanTie[n] == fan.Tie;
}

void TInstFanList::TieToBranches(TNetworkTables &t)
{
    // One look for the ties in use, however many entries the file held.
    std::uint32_t next = NewTie(t);
    // E.g. with next at 3 and place 5 empty, two untied fans on present branch 5 both get 3 and
    // place 5 gets 3; an untied fan on an absent branch gets 4 of its own, so it never matches a
    // branch later made at that number.
    for (InstalledFan &fan : m_items) {
        if (fan.Tie)
            continue;
        if (BranchPresent(t, fan.Branch)) {
            std::uint32_t &tie = t.HeldFanTie[fan.Branch];
            if (!tie)
                tie = next++;
            fan.Tie = tie;
        } else {
            fan.Tie = next++;
        }
    }
}

bool TInstFanList::FindBranchFan(const TNetworkTables &t, int n)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const InstalledFan &f) { return OfBranch(t, f, n); });
    m_current = it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    return m_current >= 0;
}

void TInstFanList::AddBranchFan(TNetworkTables &t, int n, const QString &fanName, int curveIndex, int efficiency)
{
    if (!ValidItemIndex(n))
        return;
    const std::uint32_t tie = TieOf(t, n);
    Add(n, fanName, curveIndex, efficiency);
    m_items.back().Tie = tie;
}

void TInstFanList::FollowBranch(const TNetworkTables &t, int from, int to)
{
    if (!ValidItemIndex(to))
        return;
    // Tied entries are matched by the tie found at the new number, so the column has to be there
    // before this call; untied ones move only if they had the old number.
    const std::uint32_t tie = t.HeldFanTie[to];
    for (InstalledFan &fan : m_items)
        if (fan.Tie ? fan.Tie == tie : fan.Branch == from)
            fan.Branch = static_cast<std::int16_t>(to);
}

void TInstFanList::RemoveBranchFans(const TNetworkTables &t, int n)
{
    if (!ValidItemIndex(n))
        return;
    // Entries tied to another branch that now carries number n are kept; current is reset since
    // positions shift.
    std::erase_if(m_items, [&](const InstalledFan &f) { return OfBranch(t, f, n); });
    m_current = -1;
}

namespace {

std::uint8_t MovedCurve(const std::vector<int> &moves, std::uint8_t curve)
{
    // An index past the list (or one already naming none) names nothing the
    // moves know of.
    if (curve >= moves.size())
        return curve;
    // E.g. moves {0, −1, 1}: curve 2 becomes 1, curve 1 becomes NoCurve, and curve 3 stays 3.
    const int to = moves[curve];
    return to < 0 ? TInstFanList::NoCurve : static_cast<std::uint8_t>(to);
}

} // namespace

void TInstFanList::FollowCurves(const QString &fanName, const std::vector<int> &moves)
{
    for (InstalledFan &fan : m_items)
        if (fan.FanName == fanName)
            fan.CurveIndex = MovedCurve(moves, fan.CurveIndex);
    // Every move is logged by fan name, so PutBack can replay those made after a copy was saved.
    m_curveMoves.push_back({fanName, moves});
}

std::uint8_t TInstFanList::CurveAfterMoves(int mark, const QString &fanName, std::uint8_t curve) const
{
    for (std::size_t i = static_cast<std::size_t>(std::max(mark, 0)); i < m_curveMoves.size(); ++i)
        if (m_curveMoves[i].FanName == fanName)
            curve = MovedCurve(m_curveMoves[i].Moves, curve);
    return curve;
}

void TInstFanList::PutBack(const TInstFanList &saved)
{
    m_items = saved.m_items;
    m_current = -1;
    // A saved copy's indices predate later moves; replaying them keeps each naming the same curve,
    // e.g. saved curve 2, then moves {0, −1, 1} for that fan: 2 becomes 1.
    for (InstalledFan &fan : m_items)
        fan.CurveIndex = CurveAfterMoves(saved.CurveMovesMark(), fan.FanName, fan.CurveIndex);
}

const InstalledFan &TInstFanList::Current() const
{
    // Both overloads throw EListError unless a find has left a current entry; the mutable one
    // casts the const result back.
    if (m_current < 0 || m_current >= Count())
        throw EListError(QStringLiteral("Вентилятор не был найден в списке"));
    return m_items[static_cast<std::size_t>(m_current)];
}

InstalledFan &TInstFanList::Current()
{
    return const_cast<InstalledFan &>(std::as_const(*this).Current());
}

QString TInstFanList::GetFanName() const { return Current().FanName; }
std::uint8_t TInstFanList::GetEfficiency() const { return Current().Efficiency; }
std::uint8_t TInstFanList::GetCurveIndex() const { return Current().CurveIndex; }
void TInstFanList::SetFanName(const QString &name) { Current().FanName = CutName(name); }
void TInstFanList::SetEfficiency(std::uint8_t efficiency) { Current().Efficiency = efficiency; }
void TInstFanList::SetCurveIndex(std::uint8_t index) { Current().CurveIndex = index; }

void TInstFanList::Clear()
{
    m_items.clear();
    m_current = -1;
    m_curveMoves.clear();
}

void TInstFanList::WriteToStream(TRobustFileStream &s) const
{
    std::vector<const InstalledFan *> entries;
    for (const InstalledFan &fan : m_items)
        entries.push_back(&fan);
    WriteEntries(s, entries);
}

void TInstFanList::WriteToStream(TRobustFileStream &s, const TNetworkTables &t) const
{
    std::vector<const InstalledFan *> entries;
    for (const InstalledFan &fan : m_items)
        if (!BranchPresent(t, fan.Branch) || OfBranch(t, fan, fan.Branch))
            entries.push_back(&fan);
    WriteEntries(s, entries);
}

void TInstFanList::WriteEntries(TRobustFileStream &s, const std::vector<const InstalledFan *> &entries)
{
    // The buffer starts zeroed, so unused name bytes are written as zeros. Each record holds the
    // name length at 0, name bytes from 1, spare at 33, branch as little-endian int16 at 34,
    // efficiency at 36 and curve at 37.
    QByteArray data(static_cast<qsizetype>(entries.size()) * InstalledFan::Size, '\0');
    char *p = data.data();
    for (const InstalledFan *fan : entries) {
        // The name is cut in bytes after encoding, so the length byte never exceeds MaxNameLength.
        const QByteArray name = EncodeCp1251(fan->FanName).left(InstalledFan::MaxNameLength);
        p[0] = static_cast<char>(name.size());
        std::memcpy(p + 1, name.constData(), static_cast<std::size_t>(name.size()));
        p[33] = static_cast<char>(fan->Spare);
        qToLittleEndian(fan->Branch, p + 34);
        p[36] = static_cast<char>(fan->Efficiency);
        p[37] = static_cast<char>(fan->CurveIndex);
        p += InstalledFan::Size;
    }
    WriteRecordHeader(s, {RecordTag, static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(entries.size())});
    s.WriteBytes(data);
}

void TInstFanList::ReadFromStream(TRobustFileStream &s, const TRecordHeader &header)
{
    if (header.Count <= 0)
        return;
    // ReadBytes refuses a count that runs past the end before allocating.
    const QByteArray data = s.ReadBytes(static_cast<qint64>(header.Count) * InstalledFan::Size);
    const char *p = data.constData();
    for (int i = 0; i < header.Count; ++i, p += InstalledFan::Size) {
        InstalledFan fan;
        // A length byte above MaxNameLength is clamped, so decoding never runs past the name
        // field.
        const int length = std::min<int>(static_cast<std::uint8_t>(p[0]), InstalledFan::MaxNameLength);
        fan.FanName = DecodeCp1251(p + 1, length);
        fan.Spare = static_cast<std::uint8_t>(p[33]);
        fan.Branch = qFromLittleEndian<std::int16_t>(p + 34);
        fan.Efficiency = static_cast<std::uint8_t>(p[36]);
        fan.CurveIndex = static_cast<std::uint8_t>(p[37]);
        // Read entries are appended to the list, not put in place of it, and no tie is assigned
        // here.
        m_items.push_back(fan);
    }
}
