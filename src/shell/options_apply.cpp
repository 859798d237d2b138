/*
 * Sizes the sheet against the scheme's bounds, supplies the warning text shown when the sheet is
 * too small, and recolours branches from one colour to another.
 */
#include "shell/options_apply.h"

#include "model/helpers.h"

TRect MinimumSheet(const TRect &schemeBounds)
{
    // The scheme bounds widened through WidenRect with 0.01. Callers use only Right and Bottom,
    // because the sheet runs from (0, 0).
    return WidenRect(schemeBounds, 0.01);
}

bool FitSheetToScheme(std::int32_t &width, std::int32_t &height, const TRect &schemeBounds)
{
    const TRect minimum = MinimumSheet(schemeBounds);
    // When both sides already reach the minimum, the sizes stay as they are and false is returned.
    // When either side falls short, both take the minimum's Right and Bottom, and the result is
    // true.
    if (width >= minimum.Right && height >= minimum.Bottom)
        return false;
    width = minimum.Right;
    height = minimum.Bottom;
    return true;
}

QString SheetTooSmallCaption()
{
    return QStringLiteral("Размер листа меньше размера шахты");
}

QString SheetTooSmallMessage(int width, int height)
{
    // The text shows the current sheet as the rectangle (0, 0)-(width, height).
    return QStringLiteral("Установленный размер листа") + QStringLiteral(" (0, 0)-")
        + QStringLiteral("(%1, %2) ").arg(width).arg(height)
        + QStringLiteral("меньше минимального размера схемы шахты.")
        + QStringLiteral("Будет принят минимальный размер шахты.");
}

void RecolorBranches(const TNetworkTables &t, TTable<TColor> &colors, TColor oldColor, TColor newColor)
{
    // So does a working made later.
    if (colors[0] == oldColor)
        colors[0] = newColor;
    // Only existing branches are recoloured; branches in any colour other than oldColor keep
    // theirs.
    for (int n = 1; n <= MaxItems; ++n)
        if (BranchExist(t, n) && colors[n] == oldColor)
            colors[n] = newColor;
}
