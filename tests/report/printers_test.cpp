/*
 * Exercises TPrinterSettings against two devices: the built-in virtual printer, used when nothing
 * is attached or the system lists no printer, and TFakePrinter, which answers from its own mode
 * and geometry. Each test builds settings, attaches a device with AttachPrinter, picks paper with
 * SetPaper and reads the layout back with FillPrinterInfo, so the device is always asked before
 * the layout is read. ParsePageList is tested on its own.
 */
#include "report/printers.h"

#include "fake_printer.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(PrinterSettings, VirtualPrinterLaysOutA4WithFiveMillimetreMargins)
{
    // As the engine starts without a printer: A4 portrait, the paper table loaded.
    TPrinterSettings settings;
    // With nothing attached, the list holds only the virtual printer's entry, and IsVirtual
    // reports it.
    ASSERT_EQ(settings.Printers, QStringList{QStringLiteral("Принтер по умолчанию")});
    EXPECT_TRUE(settings.IsVirtual());
    EXPECT_EQ(settings.FindPaperIndex(9), 8);
    TPrinterInfo info;
    settings.FillPrinterInfo(info);
    // The margins come off both sides: the printable width 716 is 752 less twice the offset 18,
    // and the printable height 1035 is 1071 less 36.
    EXPECT_EQ(info.PageWidth, 752);
    EXPECT_EQ(info.PageHeight, 1071);
    EXPECT_EQ(info.OffsetX, 18);
    EXPECT_EQ(info.OffsetY, 18);
    EXPECT_EQ(info.PrintableWidth, 716);
    EXPECT_EQ(info.PrintableHeight, 1035);
    // The table holds 67 codes, so index 66 is its last entry; FindPaperIndex answers 66 both for
    // the custom code 256 and for 49.
    EXPECT_EQ(settings.PaperCodeCount, 67);
    EXPECT_EQ(settings.PaperNames[8], QStringLiteral("A4 210 x 297 мм"));
    EXPECT_EQ(settings.FindPaperIndex(256), 66);
    EXPECT_EQ(settings.FindPaperIndex(49), 66);

    // Orientation 1 is landscape, and the stored size comes back swapped. Its unit is tenths of a
    // millimetre, as 2100 against the name's 210 x 297 shows.
    settings.SetPaper(9, 0, 0, 1);
    EXPECT_EQ(settings.PaperWidth, 2970);
    EXPECT_EQ(settings.PaperHeight, 2100);
    settings.FillPrinterInfo(info);
    // The two directions have their own scales, so the pixels do not just swap.
    EXPECT_EQ(info.PageWidth, 1064);
    EXPECT_EQ(info.PageHeight, 758);

    // A custom size keeps the size it was given.
    settings.SetPaper(256, 1000, 500, 0);
    EXPECT_EQ(settings.PaperWidth, 1000);
    EXPECT_EQ(settings.PaperHeight, 500);

    // A printing system that lists no printer leaves the same table.
    TFakePrinter none;
    // Clearing Names makes the fake list no printer, so the settings keep the virtual printer's
    // table.
    none.Names.clear();
    TPrinterSettings fresh;
    fresh.AttachPrinter(&none);
    EXPECT_TRUE(fresh.IsVirtual());
    EXPECT_EQ(fresh.PaperCodeCount, 67);
    EXPECT_EQ(fresh.FindPaperIndex(9), 8);
}

TEST(PrinterSettings, CustomSizeIsComparedBySizeOthersByCodeAndOrientation)
{
    TPrinterSettings settings;
    settings.SetPaper(9, 0, 0, 0);
    // For a listed code the sizes passed in are ignored, so 123 x 456 still matches; orientation 1
    // against 0 does not.
    EXPECT_TRUE(settings.SameSettings(9, 123, 456, 0));
    EXPECT_FALSE(settings.SameSettings(9, 2100, 2970, 1));
    settings.SetPaper(256, 1000, 500, 0);
    // For the custom code 256, width and height are compared exactly, and one tenth off in height
    // fails.
    EXPECT_TRUE(settings.SameSettings(256, 1000, 500, 0));
    EXPECT_FALSE(settings.SameSettings(256, 1000, 501, 0));
}

TEST(PrinterSettings, RealPrinterAnswersWithWhatItHas)
{
    TFakePrinter printer;
    TPrinterSettings settings;
    settings.AttachPrinter(&printer);
    // Two device printers, with the virtual entry appended after them at index 2.
    EXPECT_EQ(settings.Printers.size(), 3);
    EXPECT_EQ(settings.VirtualPrinterIndex, 2);
    EXPECT_EQ(settings.PrinterIndex, 0);
    EXPECT_EQ(settings.DriverName, QStringLiteral("fake.drv"));
    // The paper table now comes from the device's three codes, and its default A4 mode gives 2100
    // x 2970.
    EXPECT_EQ(settings.PaperCodeCount, 3);
    EXPECT_EQ(settings.PaperWidth, 2100);
    EXPECT_EQ(settings.PaperHeight, 2970);

    // Settings orientation 1 reaches the device as its orientation 2. A3 in landscape swaps the
    // fake's 7016 x 9921, so the device page width is 9921.
    settings.SetPaper(8, 0, 0, 1);
    EXPECT_EQ(printer.Mode.PaperSize, 8);
    EXPECT_EQ(printer.Mode.Orientation, 2);
    TPrinterInfo info;
    settings.FillPrinterInfo(info);
    EXPECT_EQ(info.DevicePageWidth, 9921);
    EXPECT_EQ(info.DeviceOffsetX, 100);
    // Design units come from device dots through DotsToDesignX/Y at the device's 600 dpi. The
    // printable height is the unswapped 7016 less the 120-dot margin at top and at bottom.
    EXPECT_EQ(info.PageWidth, DotsToDesignX(9921, 600));
    EXPECT_EQ(info.OffsetY, DotsToDesignY(120, 600));
    EXPECT_EQ(info.PrintableHeight, DotsToDesignY(7016 - 240, 600));

    printer.Refused = {11};
    settings.SetPaper(11, 0, 0, 0);
    // The fake answers a refused code with A4, and the settings keep what the device answered, not
    // what was asked.
    EXPECT_EQ(settings.PaperCode, 9);

    // Index 2 is the virtual entry; selecting 1 hands that index to the device.
    settings.SelectPrinter(2);
    EXPECT_TRUE(settings.IsVirtual());
    settings.SelectPrinter(1);
    EXPECT_EQ(printer.Index, 1);
    EXPECT_EQ(settings.CurrentPrinterName(), QStringLiteral("Плоттер"));
}

TEST(PageList, TextsGiveThePagesToPrint)
{
    struct Case
    {
        const char *text;
        std::vector<int> in;
        std::vector<int> out;
    };
    // Each text has pages it must admit and pages it must not. A reversed range admits nothing, an
    // empty text admits every page, and a range up to 2000000000 is taken whole without admitting
    // 0.
    const Case cases[] = {
        {"1,3,5-7", {1, 3, 5, 6, 7}, {2, 4, 8, 9}},
        {" 2 - 4 ", {2, 3, 4}, {1, 5}},
        {"5-3", {}, {1, 3, 4, 5, 9}},
        {"", {1, 2, 9, 1000}, {}},
        {"1-2000000000", {1, 1999999999}, {0}},
    };
    for (const Case &c : cases) {
        const TPageList pages = ParsePageList(QString::fromUtf8(c.text));
        for (int n : c.in)
            EXPECT_TRUE(pages.Contains(n)) << c.text << " " << n;
        for (int n : c.out)
            EXPECT_FALSE(pages.Contains(n)) << c.text << " " << n;
    }
    // Letters, an empty item, a range without its start and a range without its end all throw
    // EConvertError.
    for (const char *bad : {"1,x", "1,,2", "-3", "1-"})
        EXPECT_THROW(ParsePageList(QString::fromUtf8(bad)), EConvertError) << bad;
}

// Another part of the program turned the shared printer (a chart prints
// landscape), gave it another paper or widened its margins (a page setup):
// the settings read what the device holds, and a page asking for the paper
// set before gets it back, laid out as before.
TEST(PrinterSettings, APrinterTurnedBehindTheSettingsIsTurnedBack)
{
    const struct
    {
        const char *Name;
        std::function<void(TFakePrinter &)> Change;
        // What the settings read from the device when attached again.
        int Code, Orientation;
    } changes[] = {
        {"turned to A3", [](TFakePrinter &p) { p.Mode.Orientation = 2, p.Mode.PaperSize = 8; }, 8, 1},
        {"turned", [](TFakePrinter &p) { p.Mode.Orientation = 2; }, 9, 1},
        {"margins widened", [](TFakePrinter &p) { p.ExtraMargin = 945; }, 9, 0},
    };
    // Each change runs twice, once with the settings kept attached and once attached again. The
    // next SetPaper(9, ...) must then bring back portrait A4 on the device and the same layout as
    // before.
    for (const auto &change : changes)
        for (const bool reattached : {false, true}) {
            SCOPED_TRACE(std::string(change.Name) + (reattached ? ", attached again" : ", kept attached"));
            TFakePrinter printer;
            TPrinterSettings settings;
            settings.AttachPrinter(&printer);
            settings.SetPaper(9, 0, 0, 0);
            TPrinterInfo before;
            settings.FillPrinterInfo(before);
            // Applying the change straight to the fake stands for another part of the program
            // using the same device.
            change.Change(printer);
            if (reattached) {
                settings.AttachPrinter(&printer);
                EXPECT_EQ(settings.PaperCode, change.Code);
                EXPECT_EQ(settings.Orientation, change.Orientation);
            }
            // The fake clears ExtraMargin only in SetDeviceMode, so the widened-margins case
            // passes only if SetPaper sends the mode even when the code and orientation already
            // match what the settings hold.
            settings.SetPaper(9, 0, 0, 0);
            // Device orientation 1 is portrait, the counterpart of settings orientation 0.
            EXPECT_EQ(printer.Mode.Orientation, 1);
            EXPECT_EQ(printer.Mode.PaperSize, 9);
            TPrinterInfo info;
            settings.FillPrinterInfo(info);
            EXPECT_EQ(info, before);
        }
}
