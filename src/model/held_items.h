#pragma once
// What a window keeps of one branch or one node while control goes back to
// the event loop: a dialog's item, a study's target, a tool's first click.
// Windows opened meanwhile may renumber the item, delete it, or give its
// number to another; the holder marks its item with a bit of its own in the
// tables' held column, which follows the item through a renumber, goes with
// it when it is deleted and comes back with the tables when a table is
// cancelled, so that it finds its item again and never another one.
#include "model/network.h"

enum class THeldKind { Branch, Node };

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
