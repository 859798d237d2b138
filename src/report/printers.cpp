/*
 * Keeps the printer model that report pages are laid out against: the device's printer list with
 * the printer-less entry appended after it, the chosen paper, and the paper codes and names
 * offered. With a device and a real printer selected, paper changes go through the device-mode
 * block: ApplySettings writes what was asked, then ReadPrinterState reads back what the driver
 * kept, so the fields hold the driver's answer. On the printer-less entry, or with no device, the
 * built-in PaperTable supplies papers and sizes, and FillPrinterInfo lays the page out with fixed
 * 5 mm margins. Sizes are kept in tenths of a millimetre and turned into design pixels through the
 * per-inch constants. ParsePageList and TPageList decide which pages a print job takes.
 */
#include "report/printers.h"

#include "platform/numbers.h"

#include <algorithm>

namespace {

// AttachPrinter appends this entry after the device's printers. IsVirtual then compares indexes,
// so it is the entry's position, not its text, that marks it.
const QString VirtualPrinterName = QStringLiteral("Принтер по умолчанию");

int Convert(double value) { return static_cast<int>(Round(value)); }

} // namespace

// An inch holds dpi dots and DesignPixelsPerInchX design pixels. For example, 4960 dots at 600 dpi
// give 4960 × 90.998 / 600 ≈ 752.3, so 752. A device that reports no resolution (dpi ≤ 0) gives 0
// instead of dividing by zero.
int DotsToDesignX(int dots, int dpi) { return dpi > 0 ? Convert(dots * DesignPixelsPerInchX / dpi) : 0; }
int DotsToDesignY(int dots, int dpi) { return dpi > 0 ? Convert(dots * DesignPixelsPerInchY / dpi) : 0; }
// An inch is 254 tenths of a millimetre, so 2100 tenths (210 mm) give 2100 × 90.998 / 254 ≈ 752.3,
// that is 752 pixels across.
int TenthMmToDesignX(int tenths) { return Convert(tenths * DesignPixelsPerInchX / 254); }
int TenthMmToDesignY(int tenths) { return Convert(tenths * DesignPixelsPerInchY / 254); }

// These are the papers of the printer-less entry, in tenths of a millimetre and portrait.
// ApplySettings copies codes and names in this order and swaps width and height for landscape. The
// last entry is the custom code with no size, so a custom paper keeps the PaperWidth and
// PaperHeight already set.
const std::array<TPaperInfo, 67> PaperTable = {{
    {1, "Letter, 8 1/2 x 11\"", 2159, 2794},
    {2, "Letter small, 8 1/2 x 11\"", 2159, 2794},
    {3, "Tabloid, 11 x 17\"", 2794, 4318},
    {4, "Ledger, 17 x 11\"", 4318, 2794},
    {5, "Legal, 8 1/2 x 14\"", 2159, 3556},
    {6, "Statement, 5 1/2 x 8 1/2\"", 1397, 2159},
    {7, "Executive, 7 1/4 x 10 1/2\"", 1842, 2667},
    {8, "A3 297 x 420 мм", 2970, 4200},
    {9, "A4 210 x 297 мм", 2100, 2970},
    {10, "A4 small sheet, 210 x 297 мм", 2100, 2970},
    {11, "A5 148 x 210 мм", 1480, 2100},
    {12, "B4 250 x 354 мм", 2500, 3540},
    {13, "B5 182 x 257 мм", 1820, 2570},
    {14, "Folio, 8 1/2 x 13\"", 2159, 3302},
    {15, "Quarto Sheet, 215 x 275 мм", 2150, 2750},
    {16, "10 x 14\"", 2540, 3556},
    {17, "11 x 17\"", 2794, 4318},
    {18, "Note, 8 1/2 x 11\"", 2159, 2794},
    {19, "9 Envelope, 3 7/8 x 8 7/8\"", 984, 2254},
    {20, "#10 Envelope, 4 1/8  x 9 1/2\"", 1048, 2413},
    {21, "#11 Envelope, 4 1/2 x 10 3/8\"", 1143, 2635},
    {22, "#12 Envelope, 4 3/4 x 11\"", 1207, 2794},
    {23, "#14 Envelope, 5 x 11 1/2\"", 1270, 2921},
    {24, "C Sheet, 17 x 22\"", 4318, 5588},
    {25, "D Sheet, 22 x 34\"", 5588, 8636},
    {26, "E Sheet, 34 x 44\"", 8636, 11176},
    {27, "DL Envelope, 110 x 220 мм", 1100, 2200},
    {28, "C5 Envelope, 162 x 229 мм", 1620, 2290},
    {29, "C3 Envelope,  324 x 458 мм", 3240, 4580},
    {30, "C4 Envelope,  229 x 324 мм", 2290, 3240},
    {31, "C6 Envelope,  114 x 162 мм", 1140, 1620},
    {32, "C65 Envelope, 114 x 229 мм", 1140, 2290},
    {33, "B4 Envelope,  250 x 353 мм", 2500, 3530},
    {34, "B5 Envelope,  176 x 250 мм", 1760, 2500},
    {35, "B6 Envelope,  176 x 125 мм", 1760, 1250},
    {36, "Italy Envelope, 110 x 230 мм", 1100, 2300},
    {37, "Monarch Envelope, 3 7/8 x 7 1/2\"", 984, 1905},
    {38, "6 3/4 Envelope, 3 5/8 x 6 1/2\"", 920, 1651},
    {39, "US Std Fanfold, 14 7/8 x 11\"", 3778, 2794},
    {40, "German Std Fanfold, 8 1/2 x 12\"", 2159, 3048},
    {41, "German Legal Fanfold, 8 1/2 x 13\"", 2159, 3302},
    {42, "B4 (ISO) 250 x 353 мм", 2500, 3530},
    {43, "Japanese Postcard 100 x 148 мм", 1000, 1480},
    {44, "9 x 11\"", 2286, 2794},
    {45, "10 x 11\"", 2540, 2794},
    {46, "15 x 11\"", 3810, 2794},
    {47, "Envelope Invite 220 x 220 мм", 2200, 2200},
    {50, "Letter Extra 9/275 x 12\"", 2355, 3048},
    {51, "Legal Extra 9/275 x 15\"", 2355, 3810},
    {52, "Tabloid Extra 11.69 x 18\"", 2969, 4572},
    {53, "A4 Extra 9.27 x 12.69\"", 2354, 3223},
    {54, "Letter Transverse 8/275 x 11\"", 2101, 2794},
    {55, "A4 Transverse 210 x 297 мм", 2100, 2970},
    {56, "Letter Extra Transverse 9/275 x 12\"", 2355, 3048},
    {57, "SuperASuperAA4 227 x 356 мм", 2270, 3560},
    {58, "SuperBSuperBA3 305 x 487 мм", 3050, 4870},
    {59, "Letter Plus 8.5 x 12.69\"", 2159, 3223},
    {60, "A4 Plus 210 x 330 мм", 2100, 3300},
    {61, "A5 Transverse 148 x 210 мм", 1480, 2100},
    {62, "B5 (JIS) Transverse 182 x 257 мм", 1820, 2570},
    {63, "A3 Extra 322 x 445 мм", 3220, 4450},
    {64, "A5 Extra 174 x 235 мм", 1740, 2350},
    {65, "B5 (ISO) Extra 201 x 276 мм", 2010, 2760},
    {66, "A2 420 x 594 мм", 4200, 5940},
    {67, "A3 Transverse 297 x 420 мм", 2970, 4200},
    {68, "A3 Extra Transverse 322 x 445 мм", 3220, 4450},
    {256, "Другой", 0, 0},
}};

namespace {
// This is the object PrinterSettings points to unless another one is installed.
TPrinterSettings DefaultPrinterSettings;
} // namespace

TPrinterSettings *PrinterSettings = &DefaultPrinterSettings;

void TPrinterSettings::AttachPrinter(TPrinterDevice *printer)
{
    Printer = printer;
    // The list is rebuilt from scratch. The device's printers are taken only when it lists any,
    // and then PrinterIndex follows the device's current printer and its state is read.
    Printers.clear();
    PrinterIndex = 0;
    if (Printer && !Printer->Printers().isEmpty()) {
        Printers = Printer->Printers();
        PrinterIndex = Printer->PrinterIndex();
        ReadPrinterState();
    }
    // The entry goes last, so VirtualPrinterIndex equals the device's printer count. With no
    // device that is 0, which is also the PrinterIndex set above, so IsVirtual holds.
    Printers << VirtualPrinterName;
    VirtualPrinterIndex = static_cast<int>(Printers.size()) - 1;
    // Without a printer the printer-less entry is the current one: its paper
    // table must be there from the start, not only after a paper change.
    if (IsVirtual())
        ApplySettings();
}

void TPrinterSettings::SelectPrinter(int index)
{
    PrinterIndex = index;
    // The printer-less entry needs no device: its papers come from PaperTable.
    if (IsVirtual()) {
        ApplySettings();
        return;
    }
    // SetPrinterIndex gives the driver's defaults, which ReadPrinterState copies into the fields.
    // With no device, or a device without printers, only PrinterIndex changes.
    if (Printer && !Printer->Printers().isEmpty()) {
        Printer->SetPrinterIndex(index);
        ReadPrinterState();
    }
}

void TPrinterSettings::SetPaper(int code, int width, int height, int orientation)
{
    // Others print on the same printer (the charts, the scheme, a page set
    // up in the print dialog) and may have turned it or widened its margins
    // since: what the device holds counts, not what was set.
    if (SameSettings(code, width, height, orientation) && DeviceHoldsPaper())
        return;
    // The fields are stored before ApplySettings, which reads them to build the device mode or to
    // look up the table size.
    PaperCode = code;
    PaperWidth = width;
    PaperHeight = height;
    Orientation = static_cast<std::uint8_t>(orientation);
    ApplySettings();
}

bool TPrinterSettings::DeviceHoldsPaper() const
{
    if (IsVirtual() || !Printer)
        return true;
    // A device whose margins were widened by a page setup never counts as holding the paper, so
    // SetPaper applies the paper again.
    if (!Printer->HoldsDeviceMargins())
        return false;
    const TDeviceMode mode = Printer->GetDeviceMode();
    // Orientation here is 0/1 and the device's is 1/2, so landscape 1 must meet 2. A field the
    // driver does not report is not compared: a block without the paper-size field matches any
    // code.
    if ((mode.Fields & dm::Orientation) && mode.Orientation != (Orientation == 1 ? 2 : 1))
        return false;
    return !(mode.Fields & dm::PaperSize) || mode.PaperSize == PaperCode;
}

// Only the custom code compares sizes. Two requests for code 9 match whatever widths are passed,
// while custom 2100 × 2970 and custom 2100 × 3000 differ.
bool TPrinterSettings::SameSettings(int code, int width, int height, int orientation) const
{
    if (PaperCode != code || Orientation != orientation)
        return false;
    return code != CustomPaperCode || (PaperWidth == width && PaperHeight == height);
}

// This is a linear search over the first PaperCodeCount codes. An unknown code falls back to the
// last entry's index, which for the built-in table is the custom paper; the result is −1 when no
// codes are loaded.
int TPrinterSettings::FindPaperIndex(int code) const
{
    for (int i = 0; i < PaperCodeCount; ++i)
        if (PaperCodes[i] == code)
            return i;
    return PaperCodeCount - 1;
}

bool TPrinterSettings::HasDevModeField(unsigned bit) const { return (m_deviceMode.Fields & bit) != 0; }

void TPrinterSettings::AddDevModeField(unsigned bit) { m_deviceMode.Fields |= bit; }

QString TPrinterSettings::CurrentPrinterName() const
{
    // An index that is negative or past the list gives an empty name rather than failing.
    return PrinterIndex >= 0 && PrinterIndex < Printers.size() ? Printers[PrinterIndex] : QString();
}

// Copies what the device reports into the fields. Paper code and orientation keep their values
// when the driver's block lacks those fields, while the size falls to 0 when the printer cannot
// give it.
void TPrinterSettings::ReadPrinterState()
{
    if (!Printer)
        return;
    const QStringList names = Printer->Printers();
    const int index = Printer->PrinterIndex();
    DeviceName = index >= 0 && index < names.size() ? names[index] : QString();
    // The driver name is cut to its first 63 characters.
    DriverName = Printer->DriverName().left(63);
    m_deviceMode = Printer->GetDeviceMode();
    DotsPerInchX = Printer->DpiX();
    DotsPerInchY = Printer->DpiY();
    if (HasDevModeField(dm::PaperSize))
        PaperCode = m_deviceMode.PaperSize;
    // The device's 2 (landscape) is stored as 1, and any other value as portrait 0.
    if (HasDevModeField(dm::Orientation))
        Orientation = m_deviceMode.Orientation == 2 ? 1 : 0;
    int w = 0, h = 0;
    // Dots are turned into tenths of a millimetre. For example, 4960 dots at 600 dpi are 8.267 in,
    // and × 254 ≈ 2099.7, so 2100.
    if (Printer->PhysicalPageSize(w, h) && DotsPerInchX > 0 && DotsPerInchY > 0) {
        PaperWidth = Convert(static_cast<double>(w) / DotsPerInchX * 254);
        PaperHeight = Convert(static_cast<double>(h) / DotsPerInchY * 254);
    } else {
        PaperWidth = 0;
        PaperHeight = 0;
    }
    // The codes are zeroed first so stale codes past the new count do not remain. Codes beyond the
    // array's 256 slots are dropped.
    PaperCodes.fill(0);
    const std::vector<int> codes = Printer->PaperCodes();
    PaperCodeCount = static_cast<int>(std::min<size_t>(codes.size(), PaperCodes.size()));
    for (int i = 0; i < PaperCodeCount; ++i)
        PaperCodes[i] = static_cast<std::uint16_t>(codes[i]);
    PaperNames = Printer->PaperNames();
}

void TPrinterSettings::ApplySettings()
{
    // This branch reloads the built-in papers on every call. For a non-custom code found in the
    // table it also sets the size: code 9 with Orientation 1 gives 2970 × 2100. A code not in the
    // table keeps the size already held.
    if (IsVirtual() || !Printer) {
        PaperNames.clear();
        PaperCodes.fill(0);
        for (size_t i = 0; i < PaperTable.size(); ++i) {
            PaperNames << QString::fromUtf8(PaperTable[i].Name);
            PaperCodes[i] = static_cast<std::uint16_t>(PaperTable[i].Code);
        }
        PaperCodeCount = static_cast<int>(PaperTable.size());
        if (PaperCode != CustomPaperCode) {
            for (const TPaperInfo &paper : PaperTable) {
                if (paper.Code != PaperCode)
                    continue;
                PaperWidth = Orientation == 1 ? paper.Height : paper.Width;
                PaperHeight = Orientation == 1 ? paper.Width : paper.Height;
                break;
            }
        }
        return;
    }
    // The block starts from the driver's current one, so fields not touched here keep the driver's
    // values.
    m_deviceMode = Printer->GetDeviceMode();
    // Only a custom paper sends its size, and both fields are flagged so that the driver reads
    // them.
    if (PaperCode == CustomPaperCode) {
        AddDevModeField(dm::PaperLength);
        m_deviceMode.PaperLength = PaperHeight;
        AddDevModeField(dm::PaperWidth);
        m_deviceMode.PaperWidth = PaperWidth;
    }
    // Paper size and orientation are written only when the driver's block already carries those
    // fields.
    if (HasDevModeField(dm::PaperSize))
        m_deviceMode.PaperSize = PaperCode;
    if (HasDevModeField(dm::Orientation))
        m_deviceMode.Orientation = Orientation == 1 ? 2 : 1;
    // The driver may keep other values than those asked for, so reading back makes the fields show
    // what it kept.
    Printer->SetDeviceMode(m_deviceMode);
    ReadPrinterState();
}

void TPrinterSettings::FillPrinterInfo(TPrinterInfo &info) const
{
    // Without a device, the page is the paper with a 5 mm margin on each side. Code 9 portrait
    // gives 752 × 1071 design pixels, offsets of 18 and a printable area of 716 × 1035. The
    // Device* fields are left as they were.
    if (IsVirtual() || !Printer) {
        info.PageWidth = TenthMmToDesignX(PaperWidth);
        info.PageHeight = TenthMmToDesignY(PaperHeight);
        info.OffsetX = TenthMmToDesignX(50);
        info.OffsetY = TenthMmToDesignY(50);
        info.PrintableWidth = info.PageWidth - 2 * info.OffsetX;
        info.PrintableHeight = info.PageHeight - 2 * info.OffsetY;
        return;
    }
    // The Device* fields take the dots as given. The design fields convert them with the
    // resolution read last by ReadPrinterState, and a resolution of 0 gives 0.
    const TDeviceGeometry g = Printer->Geometry();
    info.DevicePageWidth = g.PhysicalWidth;
    info.DevicePageHeight = g.PhysicalHeight;
    info.DeviceOffsetX = g.PhysicalOffsetX;
    info.DeviceOffsetY = g.PhysicalOffsetY;
    info.DevicePrintableWidth = g.PrintableWidth;
    info.DevicePrintableHeight = g.PrintableHeight;
    info.PageWidth = DotsToDesignX(g.PhysicalWidth, DotsPerInchX);
    info.PageHeight = DotsToDesignY(g.PhysicalHeight, DotsPerInchY);
    info.OffsetX = DotsToDesignX(g.PhysicalOffsetX, DotsPerInchX);
    info.OffsetY = DotsToDesignY(g.PhysicalOffsetY, DotsPerInchY);
    info.PrintableWidth = DotsToDesignX(g.PrintableWidth, DotsPerInchX);
    info.PrintableHeight = DotsToDesignY(g.PrintableHeight, DotsPerInchY);
}

// Ranges include both ends, so a reversed range such as (5, 3) never matches.
bool TPageList::Contains(int page) const
{
    if (m_all)
        return true;
    for (const auto &[first, last] : m_ranges)
        if (page >= first && page <= last)
            return true;
    return false;
}

// Blanks are dropped and a comma is appended so the last number is stored by the same branch as
// the others. Tracing "1,5-7": "1" then ',' stores (1, 1); "5" then '-' keeps 5 as the start; "7"
// then ',' stores (5, 7).
TPageList ParsePageList(const QString &text)
{
    QString s = text;
    s.remove(u' ');
    TPageList pages;
    // An empty or all-blank text leaves m_all true, meaning every page.
    if (s.isEmpty())
        return pages;
    pages.m_all = false;
    s += u',';
    QString number;
    bool range = false;
    int rangeStart = 0;
    for (const QChar c : s) {
        if (c == u'-') {
            rangeStart = StrToInt(number);
            range = true;
            number.clear();
        } else if (c == u',') {
            const int last = StrToInt(number);
            pages.m_ranges.emplace_back(range ? rangeStart : last, last);
            range = false;
            number.clear();
        } else {
            number += c;
        }
    }
    return pages;
}
