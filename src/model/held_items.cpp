/*
 * Gives each living keeper one bit of a 32-bit word per kind and sets that bit in the held column
 * at the items it keeps, so finding a kept item is a scan of the column for the bit. Bits are
 * taken on construction, then cleared from the whole column and given back on destruction.
 */
#include "model/held_items.h"

namespace {

// The bits of each held column that living keepers own, whichever class
// keeps them.
std::uint32_t BitsInUse[2] = {0, 0};

std::uint32_t &InUse(THeldKind kind) { return BitsInUse[kind == THeldKind::Nodes ? 1 : 0]; }

std::uint32_t TakeBit(THeldKind kind)
{
    std::uint32_t &used = InUse(kind);
    // The lowest free bit is taken, e.g. used 0b0111 gives 0b1000; once all 32 are used the shift
    // runs out to 0 and 0 is returned.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        if (!(used & bit)) {
            used |= bit;
            return bit;
        }
    return 0;
}

TTable<std::uint32_t> &Column(TNetworkTables &t, THeldKind kind)
{
    return kind == THeldKind::Nodes ? t.HeldNodeDialogMarks : t.HeldDialogMarks;
}

// A branch is found by its number alone, whatever its end nodes.
bool ItemExists(const TNetworkTables &t, THeldKind kind, int n)
{
    return ValidItemIndex(n) && (kind == THeldKind::Nodes ? NodeExist(t, n) : BranchPresent(t, n));
}

void ClearBit(TTable<std::uint32_t> &column, std::uint32_t bit)
{
    if (!bit)
        return;
    for (auto &m : column)
        m &= ~bit;
}

} // namespace

THeldItems::THeldItems(TNetworkTables &t, THeldKind kind) : m_t(t), m_kind(kind), m_bit(TakeBit(kind)) {}

THeldItems::~THeldItems()
{
    Clear();
    InUse(m_kind) &= ~m_bit;
}

TTable<std::uint32_t> &THeldItems::Marks() const { return Column(m_t, m_kind); }

bool THeldItems::Exists(int n) const { return ItemExists(m_t, m_kind, n); }

void THeldItems::Hold(int n)
{
    if (Exists(n))
        Marks()[n] |= m_bit;
}

void THeldItems::HoldAll(const std::vector<bool> &flags)
{
    Clear();
    // Place 0 of flags is ignored, and flags shorter than the tables leave the higher numbers
    // unheld.
    for (int n = 1; n <= MaxItems && n < static_cast<int>(flags.size()); ++n)
        if (flags[static_cast<std::size_t>(n)])
            Hold(n);
}

void THeldItems::Clear() { ClearBit(Marks(), m_bit); }

// A keeper with no bit has no marks to find, so it holds nothing.
bool THeldItems::Holds(int n) const { return m_bit && Exists(n) && (Marks()[n] & m_bit); }

std::vector<bool> THeldItems::Held() const
{
    std::vector<bool> flags(TableSize, false);
    for (int n = 1; n <= MaxItems; ++n)
        flags[static_cast<std::size_t>(n)] = Holds(n);
    return flags;
}

THeldItem::THeldItem(TNetworkTables &t, THeldKind kind) : m_t(t), m_kind(kind), m_bit(TakeBit(kind)) {}

THeldItem::~THeldItem()
{
    ClearBit(Column(), m_bit);
    InUse(m_kind) &= ~m_bit;
}

TTable<std::uint32_t> &THeldItem::Column() const { return ::Column(m_t, m_kind); }

bool THeldItem::Exists(int n) const { return ItemExists(m_t, m_kind, n); }

void THeldItem::Hold(int n)
{
    // The old mark is cleared first, so at most one item carries this keeper's bit.
    ClearBit(Column(), m_bit);
    m_holding = Exists(n);
    m_number = m_holding ? n : 0;
    if (m_holding)
        Column()[n] |= m_bit;
}

int THeldItem::Item() const
{
    if (!m_holding)
        return 0;
    if (!m_bit)
        return Exists(m_number) ? m_number : 0;
    const TTable<std::uint32_t> &column = Column();
    if (Exists(m_number) && (column[m_number] & m_bit))
        return m_number;
    // The item was renumbered: its bit is found at its new number, which is remembered for the
    // next call.
    for (int n = 1; n <= MaxItems; ++n)
        if ((column[n] & m_bit) && Exists(n))
            return m_number = n;
    return 0;
}
