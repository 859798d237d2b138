#include "model/held_items.h"

namespace {

// The bits of each held column that living holders own. Holders come and go
// one inside another (dialogs over dialogs) or live on (a tool, a kept
// window); a bit is free again once its holder is gone.
std::uint32_t BranchBitsInUse = 0;
std::uint32_t NodeBitsInUse = 0;

std::uint32_t &BitsInUse(THeldKind kind)
{
    return kind == THeldKind::Branch ? BranchBitsInUse : NodeBitsInUse;
}

void ClearBit(TTable<std::uint32_t> &column, std::uint32_t bit)
{
    for (auto &m : column)
        m &= ~bit;
}

} // namespace

THeldItem::THeldItem(TNetworkTables &t, THeldKind kind) : m_t(t), m_kind(kind)
{
    std::uint32_t &inUse = BitsInUse(kind);
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        if (!(inUse & bit)) {
            m_bit = bit;
            inUse |= bit;
            break;
        }
}

THeldItem::~THeldItem()
{
    ClearBit(Column(), m_bit);
    BitsInUse(m_kind) &= ~m_bit;
}

TTable<std::uint32_t> &THeldItem::Column() const
{
    return m_kind == THeldKind::Branch ? m_t.HeldDialogMarks : m_t.HeldNodeHolds;
}

bool THeldItem::Exists(int n) const
{
    // A branch is found by its number alone, whatever its end nodes.
    return ValidItemIndex(n) && (m_kind == THeldKind::Branch ? BranchPresent(m_t, n) : NodeExist(m_t, n));
}

void THeldItem::Hold(int n)
{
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
    for (int n = 1; n <= MaxItems; ++n)
        if ((column[n] & m_bit) && Exists(n))
            return m_number = n;
    return 0;
}
