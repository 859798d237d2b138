/*
 * Free functions over the network tables that the main window's commands call: branch label bits,
 * the length of the selection, Q/H/R baselines, the colour table for each colouring mode, the
 * count of reversal-zone branches, and the lookup of PLA document files. Each loop walks item
 * numbers 1 to MaxItems. Place 0 of a table is read or written only in SetStandardColors, where it
 * is the colour table's default. None of these functions shows anything: the message builders
 * return a TMessage, and the caller passes it to ShowMessageBox.
 */
#include "shell/main_commands.h"

#include "model/helpers.h"
#include "platform/prompt.h"

#include <QtCore/QDir>

// True when at least one existing branch has every bit of mask set. A branch counts as existing
// here when BranchNo[n] == n. With a mask of 0, any existing branch matches.
bool AnyBranchHasLabelBits(const TNetworkTables &t, std::int32_t mask)
{
    for (int n = 1; n <= MaxItems; ++n)
        if (t.BranchNo[n] == n && (t.BranchLabelFlags[n] & mask) == mask)
            return true;
    return false;
}

void SetBranchLabelBits(TNetworkTables &t, std::int32_t bits, bool on)
{
    // Zero bits change nothing. The node label items and mnuThickBr carry 0, so for them the
    // caller only redraws.
    if (bits == 0)
        return;
    for (int n = 1; n <= MaxItems; ++n) {
        if (!BranchExist(t, n))
            continue;
        // Reading through uint16 stops a negative stored short from sign-extending. A flag word of
        // 0x8000 reads as 32768, so clearing bits leaves the upper half of the int32 at zero, and
        // the cast back to int16 keeps the original top bit.
        std::int32_t flags = static_cast<std::uint16_t>(t.BranchLabelFlags[n]);
        flags = on ? (flags | bits) : (flags & ~bits);
        t.BranchLabelFlags[n] = static_cast<std::int16_t>(flags);
    }
}

int SelectedBranchesLength(const TNetworkTables &t)
{
    int sum = 0;
    for (int n = 1; n <= MaxItems; ++n)
        if (IsBranchSelected(t, n))
            sum += t.BranchLength[n];
    return sum;
}

TMessage PathLengthMessage(const TNetworkTables &t)
{
    // The count comes from SelectedBranchCount and the length from the branches that
    // IsBranchSelected reports. %1 takes the count and %2 the summed BranchLength.
    const int count = SelectedBranchCount(t);
    if (count > 0)
        return {LookupText(QStringLiteral("Сумма длин %1 выбранных ветвей %2 м."))
                    .arg(count).arg(SelectedBranchesLength(t)),
                LookupText(QStringLiteral("Длина пути")), mb::Ok | mb::IconInformation};
    // With nothing selected, the text says how to select branches, and a warning icon replaces the
    // information icon.
    return {LookupText(QStringLiteral(
                "Для подсчета суммарной длины выработок необходимо сначала с помощью инструментов "
                "\"Выделить ветви\" или \"Поиск\" выбрать (удерживая нажатой клавишу <Ctrl>) "
                "интересующие вас  "))
                + LookupText(QStringLiteral(
                    "ветви и после этого еще раз выбрать из меню \"Задачи/Длина пути...\"")),
            LookupText(QStringLiteral("Не выбрано ни одной ветви")), mb::Ok | mb::IconWarning};
}

void TakeQHRBaseline(TNetworkTables &t)
{
    // Only existing branches get a baseline. The depression baseline is computed by
    // BranchDepression rather than copied from a table.
    for (int n = 1; n <= MaxItems; ++n) {
        if (!BranchExist(t, n))
            continue;
        t.BranchQBaseline[n] = t.BranchQ[n];
        t.BranchHBaseline[n] = BranchDepression(t, n);
        t.BranchRBaseline[n] = t.BranchR[n];
    }
}

void SetStandardColors(const TNetworkTables &t, TBranchColors &colors, std::int32_t branchColor)
{
    // Place 0 is the colour of a working that nobody coloured yet.
    colors[0] = branchColor;
    for (int n = 1; n <= MaxItems; ++n)
        colors[n] = IsBranchSelected(t, n) ? SelectionColor : branchColor;
}

void FillPLAColors(const TNetworkTables &t, TBranchColors &colors)
{
    // Copies every place from 1 to MaxItems, whether the branch exists or not. Place 0 keeps its
    // colour, and the selection is not shown in this mode.
    for (int n = 1; n <= MaxItems; ++n)
        colors[n] = t.BranchPLAColor[n];
}

void FillLayerColors(const TNetworkTables &t, const std::vector<std::int32_t> &layerColors,
                     TBranchColors &colors)
{
    const std::size_t count = layerColors.size();
    for (int n = 1; n <= MaxItems; ++n) {
        // Selected branches always show SelectionColor. A layer number outside the list takes
        // layer 0's colour. With no layer colours at all, the branch keeps the colour it had.
        if (IsBranchSelected(t, n))
            colors[n] = SelectionColor;
        else if (count > 0)
            colors[n] = layerColors[t.BranchLayer[n] < count ? t.BranchLayer[n] : 0];
    }
}

int ReversalZoneCount(const TNetworkTables &t)
{
    // Counts only the existing branches for which IsReversalZone is true.
    int count = 0;
    for (int n = 1; n <= MaxItems; ++n)
        if (BranchExist(t, n) && IsReversalZone(t, n))
            ++count;
    return count;
}

QString PLADocumentFolder(const QString &plaFolder, const QString &mineName)
{
    // The folder of one mine's PLA texts: the PLA folder, then a subfolder named after the mine,
    // with a trailing slash.
    return AddTrailingSlash(plaFolder) + mineName + u'/';
}

QString PLADocumentMask(int position)
{
    // Precision 3 pads the number with zeros: position 7 gives "007*.*", and 1234 gives "1234*.*".
    return QString::asprintf("%.3d*.*", position);
}

QStringList FindPLADocuments(const QString &plaFolder, const QString &mineName, int position)
{
    // A folder that does not exist gives an empty list. Hidden and system files are included, and
    // names come back sorted.
    const QDir dir(PLADocumentFolder(plaFolder, mineName));
    return dir.entryList({PLADocumentMask(position)}, QDir::Files | QDir::Hidden | QDir::System,
                         QDir::Name);
}

TMessage NoPLADocumentsMessage(const QString &plaFolder, int position)
{
    const QString lf = QStringLiteral("\n");
    const QString cr = QStringLiteral("\r");
    const QString text =
        LookupText(QStringLiteral("В папке \"%1\", указанной как папка с файлами текста ПЛА (см."))
        + LookupText(QStringLiteral("меню \"Настройки/Расположение/Папки/ПЛА\") "))
        + LookupText(QStringLiteral("не найдено ни одного файла для позиции %2.")) + lf + lf
        + LookupText(QStringLiteral("Возможные причины этого:")) + cr + cr
        + LookupText(QStringLiteral("1. Неверно указан путь к папке с файлами ПЛА.")) + lf
        + LookupText(QStringLiteral("(см. меню \"Настройки/Расположение.../Папки/ПЛА\")")) + lf + lf
        + LookupText(QStringLiteral("2. Название файла для этой позиции не соответствует заданному шаблону.")) + lf
        + LookupText(QStringLiteral("(см. меню \"Настройки/Поддержка ПЛА...\")")) + lf + lf
        + LookupText(QStringLiteral("3. Для позиции %2 не создано ни одного файла.")) + lf
        + LookupText(QStringLiteral("(создайте файл с соответствующим названием)"));
    // The two-argument arg fills %1 with the folder and every %2 with the position in a single
    // pass. A folder path that itself contains "%2" is therefore not expanded again.
    return {text.arg(plaFolder, QString::number(position)), LookupText(QStringLiteral("Не найдено файлов ПЛА")),
            mb::Ok | mb::IconWarning};
}
