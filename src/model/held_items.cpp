#include "model/held_items.h"

namespace {

// The bits of each column that living keepers hold.
std::uint32_t BitsInUse[2] = {0, 0};

std::uint32_t &InUse(THeldKind kind) { return BitsInUse[kind == THeldKind::Nodes ? 1 : 0]; }

} // namespace

THeldItems::THeldItems(TNetworkTables &t, THeldKind kind) : m_t(t), m_kind(kind)
{
    std::uint32_t &used = InUse(kind);
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        if (!(used & bit)) {
            m_bit = bit;
            used |= bit;
            break;
        }
}

THeldItems::~THeldItems()
{
    Clear();
    InUse(m_kind) &= ~m_bit;
}

TTable<std::uint32_t> &THeldItems::Marks() const
{
    return m_kind == THeldKind::Nodes ? m_t.HeldNodeDialogMarks : m_t.HeldDialogMarks;
}

bool THeldItems::Exists(int n) const
{
    return m_kind == THeldKind::Nodes ? NodeExist(m_t, n) : BranchPresent(m_t, n);
}

void THeldItems::Hold(int n)
{
    if (ValidItemIndex(n) && Exists(n))
        Marks()[n] |= m_bit;
}

void THeldItems::HoldAll(const std::vector<bool> &flags)
{
    Clear();
    for (int n = 1; n <= MaxItems && n < static_cast<int>(flags.size()); ++n)
        if (flags[static_cast<std::size_t>(n)])
            Hold(n);
}

void THeldItems::Clear()
{
    if (!m_bit)
        return;
    for (auto &marks : Marks())
        marks &= ~m_bit;
}

bool THeldItems::Holds(int n) const
{
    return m_bit && ValidItemIndex(n) && (Marks()[n] & m_bit) && Exists(n);
}

int THeldItems::First() const
{
    for (int n = 1; n <= MaxItems; ++n)
        if (Holds(n))
            return n;
    return 0;
}

std::vector<bool> THeldItems::Held() const
{
    std::vector<bool> flags(TableSize, false);
    for (int n = 1; n <= MaxItems; ++n)
        flags[static_cast<std::size_t>(n)] = Holds(n);
    return flags;
}
