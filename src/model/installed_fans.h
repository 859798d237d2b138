#pragma once
// Which catalogue fan the user installed in which branch. The fan's effect on
// the network lives in the branch's resistance and additional depression; this
// list only remembers the choice so that the fan editor opens with it again.
// It is saved with the scheme as one record of 38-byte entries.
#include "model/network.h"
#include "platform/exceptions.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TRobustFileStream;
struct TRecordHeader;

// Raised when a field of the current entry is used while no entry is current.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

struct InstalledFan
{
    static constexpr int Size = 38;        // bytes of one stored entry
    static constexpr int MaxNameLength = 32;

    QString FanName;
    std::uint8_t Spare = 0;     // byte 33 of the entry; carried as read
    std::int16_t Branch = 0;
    std::uint8_t Efficiency = 0; // per cent
    std::uint8_t CurveIndex = 0; // characteristic of the fan model
    // The tie of the branch whose fan this is (the network's HeldFanTie), 0
    // for none; held in memory only.
    std::uint32_t Tie = 0;

    // The entries as a file holds them.
    bool operator==(const InstalledFan &o) const
    {
        return FanName == o.FanName && Spare == o.Spare && Branch == o.Branch && Efficiency == o.Efficiency
               && CurveIndex == o.CurveIndex;
    }
};

class TInstFanList
{
public:
    static constexpr std::int16_t RecordTag = 35;
    static constexpr std::uint8_t DefaultEfficiency = 75;
    // The characteristic index of an entry whose characteristic was deleted
    // from the catalogue: past every type's list, so that the entry names no
    // other one, and a byte as the file has always held.
    static constexpr std::uint8_t NoCurve = 255;

    // Appends an entry (name cut to 32 characters); the current entry stays.
    void Add(int branch, const QString &fanName, int curveIndex, int efficiency);
    // Makes the first entry of the branch current; false and no current entry
    // when the branch has none.
    bool FindBranch(int branch);
    bool HasCurrent() const { return m_current >= 0; }

    // The entries belong to the branches of a network through their ties. A
    // branch deleted takes its entries with it (RemoveBranchFans); an entry
    // whose branch is gone otherwise (a file holds it so) stays, and is
    // written under its number while no branch holds it; it is never found
    // for a branch that takes the number later, whether made there or
    // renumbered to it. An entry that was never tied (one of Add) goes by
    // its number alone.
    //
    // After a read: each entry of a present branch is tied to it, any other
    // to a tie no branch holds.
    void TieToBranches(TNetworkTables &t);
    // FindBranch for branch n's own entries only.
    bool FindBranchFan(const TNetworkTables &t, int n);
    // Add for branch n, tied to it.
    void AddBranchFan(TNetworkTables &t, int n, const QString &fanName, int curveIndex, int efficiency);
    // Branch `from` was renumbered to `to`, its tie with it: its entries follow.
    void FollowBranch(const TNetworkTables &t, int from, int to);
    // Branch n is deleted: its entries go with it.
    void RemoveBranchFans(const TNetworkTables &t, int n);

    // The catalogue's characteristics of fan type fanName moved (moves: per
    // characteristic its index now, -1 when it was deleted): every entry on
    // that type follows its characteristic, and an entry on a deleted one
    // names none (NoCurve). Kept in order, so that an entry held apart (a
    // copy of the list, a fan a dialog has yet to store) can follow too.
    void FollowCurves(const QString &fanName, const std::vector<int> &moves);
    // How far the list has followed: a mark to follow from later.
    int CurveMovesMark() const { return static_cast<int>(m_curveMoves.size()); }
    // A characteristic index of fan type fanName as it is after the moves
    // followed since mark.
    std::uint8_t CurveAfterMoves(int mark, const QString &fanName, std::uint8_t curve) const;
    // The entries of saved, a copy of this list taken earlier, put back,
    // each following the moves made since the copy was taken.
    void PutBack(const TInstFanList &saved);

    // Fields of the current entry; EListError when there is none.
    QString GetFanName() const;
    std::uint8_t GetEfficiency() const;
    std::uint8_t GetCurveIndex() const;
    void SetFanName(const QString &name);
    void SetEfficiency(std::uint8_t efficiency);
    void SetCurveIndex(std::uint8_t index);

    // The whole record: header, then every entry's 38 bytes.
    void WriteToStream(TRobustFileStream &s) const;
    // The record for the network as it stands: an entry whose branch is gone
    // is left out while another branch holds its number, which the file
    // would give it.
    void WriteToStream(TRobustFileStream &s, const TNetworkTables &t) const;
    // Appends the entries of one record whose header was read.
    void ReadFromStream(TRobustFileStream &s, const TRecordHeader &header);

    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    const InstalledFan &Item(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    const std::vector<InstalledFan> &Items() const { return m_items; }
    // Replaces every entry; no entry is current afterwards.
    void SetItems(std::vector<InstalledFan> items);
    // The entries and the current one; how they came to be is no part of it.
    bool operator==(const TInstFanList &o) const { return m_items == o.m_items && m_current == o.m_current; }

private:
    InstalledFan &Current();
    const InstalledFan &Current() const;
    // A tie that no branch and no entry holds.
    std::uint32_t NewTie(const TNetworkTables &t) const;
    // Branch n's tie, made when it has none.
    std::uint32_t TieOf(TNetworkTables &t, int n) const;
    // The entry is branch n's: tied to it, or never tied and under its number.
    static bool OfBranch(const TNetworkTables &t, const InstalledFan &fan, int n);
    static void WriteEntries(TRobustFileStream &s, const std::vector<const InstalledFan *> &entries);

    std::vector<InstalledFan> m_items;
    int m_current = -1;
    struct TCurveMoves
    {
        QString FanName;
        std::vector<int> Moves;
    };
    std::vector<TCurveMoves> m_curveMoves;
};
