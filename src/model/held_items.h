#pragma once
// What a window keeps of branches or nodes while control goes back to the
// event loop: a dialog's item, a table's rows, the branches picked in a
// dialog, a study's target, a tool's first click. Windows opened meanwhile
// may renumber an item, delete it, or give its number to another; a keeper
// marks its items with a bit of its own in the tables' held column
// (HeldDialogMarks for branches, HeldNodeDialogMarks for nodes). The marks
// are columns like the others, so they follow an item through a renumber,
// go with it when it is deleted, come back with the tables when a table is
// cancelled and are never found on an item made later at a freed number.
// Keepers live one inside another (dialogs over dialogs) or on (a tool, a
// kept window), each with its own bit; a bit is free again once its keeper
// is gone.
#include "model/network.h"

#include <cstdint>
#include <vector>

enum class THeldKind { Branches, Nodes };

// Any number of items of one kind.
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
    // The kept items, flagged by number.
    std::vector<bool> Held() const;

private:
    TTable<std::uint32_t> &Marks() const;
    bool Exists(int n) const;

    TNetworkTables &m_t;
    THeldKind m_kind;
    std::uint32_t m_bit = 0;
};

// One item, found again under its number now.
class THeldItem
{
public:
    THeldItem(TNetworkTables &t, THeldKind kind);
    ~THeldItem();
    THeldItem(const THeldItem &) = delete;
    THeldItem &operator=(const THeldItem &) = delete;

    // Holds item n in place of what was held; an n that names no item holds
    // nothing.
    void Hold(int n);
    // The held item under its number now; 0 when nothing is held or the item
    // was deleted.
    int Item() const;
    // An item was given to hold (it may be gone since).
    bool Holds() const { return m_holding; }
    // Something was held and is gone.
    bool Lost() const { return m_holding && Item() == 0; }
    // The number the item had when it was last found.
    int Number() const { return m_number; }

private:
    TTable<std::uint32_t> &Column() const;
    bool Exists(int n) const;

    TNetworkTables &m_t;
    THeldKind m_kind;
    std::uint32_t m_bit = 0;  // 0 when every bit was taken: the number is trusted
    bool m_holding = false;
    mutable int m_number = 0;
};
