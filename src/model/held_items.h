#pragma once
// Branches or nodes that a window keeps while the network changes under it
// (a dialog's item, a table's rows, the branches picked in a dialog): a bit
// of the window's own in the held dialog marks, set on the items kept. The
// marks are columns like the others, so they follow an item through a
// renumber, go with it when it is deleted and are never found on an item
// made later at a freed number. Windows open one over another, each with
// its own bit; a bit is free again once its keeper is gone.
#include "model/network.h"

#include <cstdint>
#include <vector>

enum class THeldKind { Branches, Nodes };

class THeldItems
{
public:
    THeldItems(TNetworkTables &t, THeldKind kind);
    ~THeldItems();
    THeldItems(const THeldItems &) = delete;
    THeldItems &operator=(const THeldItems &) = delete;

    // False when every bit is taken: the keeper can only trust numbers.
    bool Valid() const { return m_bit != 0; }
    // Keeps item n (an existing one).
    void Hold(int n);
    // Keeps exactly the existing items flagged by number.
    void HoldAll(const std::vector<bool> &flags);
    void Clear();
    // Item n exists and is kept.
    bool Holds(int n) const;
    // The first kept item by number; 0 when none is left.
    int First() const;
    // The kept items, flagged by number.
    std::vector<bool> Held() const;

private:
    TTable<std::uint32_t> &Marks() const;
    bool Exists(int n) const;

    TNetworkTables &m_t;
    THeldKind m_kind;
    std::uint32_t m_bit = 0;
};
