/*
 * Tests of the export filters, which write texts placed at sheet coordinates out as a plain text
 * grid, CSV, HTML or RTF. The ExportFilters fixture drives one filter over an in-memory buffer,
 * calling BeginDocument, then BeginPage, AddText for each text and EndPage per page, then
 * EndDocument and Finish, and returns the bytes. Reset empties the buffer so several runs in one
 * test compare only their own output. The ReportBuild tests at the end build a real report and
 * export it through ExportTo to files. They check the progress texts, the error raised for a
 * missing folder or a full disk with the old file kept, and that texts off the sheet are left out
 * and reported in one prompt.
 */
#include "build_fixture.h"
#include "file_bytes.h"
#include "metafile_builder.h"
#include "tiny_disk.h"

#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/prompt.h"
#include "report/export_filters.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace {

// A filter on a memory buffer, fed texts as a page replay would.
class ExportFilters : public ::testing::Test
{
protected:
    // Opened here so that a filter made directly in a test body, without Run, writes into the
    // buffer from its first byte.
    void SetUp() override { Buffer.open(QIODevice::WriteOnly); }
    // Closes, clears and reopens write-only, so the next filter starts on an empty buffer rather
    // than appending to the last run's bytes.
    void Reset()
    {
        Buffer.close();
        Buffer.setData({});
        Buffer.open(QIODevice::WriteOnly);
    }

    // Each memo is owned by Memos through a unique_ptr, so the returned reference stays valid
    // while the vector grows, for as long as the fixture lives. The style is narrowed to the
    // 16-bit FontStyle field.
    TfrMemoView &Text(int size = 10, int style = 0, TColor color = clBlack)
    {
        auto memo = std::make_unique<TfrMemoView>();
        memo->FontSize = size;
        memo->FontStyle = static_cast<std::uint16_t>(style);
        memo->FontColor = color;
        Memos.push_back(std::move(memo));
        return *Memos.back();
    }

    // Each page is a list of (x, y, text) given in that order.
    struct TLine
    {
        int X, Y;
        QString Text;
    };
    // With no view given, every text gets a fresh memo of size 10, style 0 and black. Resetting
    // the filter before reading Buffer means anything it writes when destroyed is in the result.
    QByteArray Run(TfrExportFilterClass filterClass, const std::vector<std::vector<TLine>> &pages, TfrView *view = nullptr)
    {
        std::unique_ptr<TfrExportFilter> filter = filterClass(Buffer);
        filter->BeginDocument();
        for (const auto &page : pages) {
            filter->BeginPage();
            for (const TLine &line : page)
                filter->AddText(line.X, line.Y, view ? view : &Text(), line.Text);
            filter->EndPage();
        }
        filter->EndDocument();
        filter->Finish();
        filter.reset();
        return Buffer.data();
    }

    TfrEngineScope Scope;
    QBuffer Buffer;
    std::vector<std::unique_ptr<TfrMemoView>> Memos;
};

} // namespace

TEST_F(ExportFilters, RowsAndColumnsOfTheTextGrid)
{
    // y 8 and 24 round half to even into rows 0 and 2; x 65 is column 10.
    const std::vector<std::vector<TLine>> page{{{65, 8, "b"}, {0, 8, "a"}, {0, 24, "c"}}};
    // The texts arrive as b then a but print a first, so each row is ordered by x. Here b starts
    // at column 10 after nine spaces, the empty row 1 is a bare CR LF, and the text filter ends
    // the page with form feed CR LF. CSV joins the row with semicolons and writes no page end.
    EXPECT_EQ(Run(&MakeExportFilter<TfrTextExportFilter>, page), QByteArray("a         b\r\n\r\nc\r\n\f\r\n"));
    Reset();
    EXPECT_EQ(Run(&MakeExportFilter<TfrCSVExportFilter>, page), QByteArray("a;b\r\n\r\nc\r\n"));
}

// A text left of the sheet's edge is moved to the row's start; the texts
// after it that stood apart from it on the sheet stay apart, one pad at
// least, while texts that overlap on the sheet run together as always.
TEST_F(ExportFilters, TextsLeftOfTheEdgeKeepAPadToTheNextText)
{
    // Expected is written as UTF-8 source text and encoded to cp1251 before the comparison, with
    // the row end added then.
    struct TCase
    {
        const char *Name;
        TfrExportFilterClass Filter;
        std::vector<TLine> Row;
        QByteArray Expected;
    };
    const auto text = &MakeExportFilter<TfrTextExportFilter>;
    const auto csv = &MakeExportFilter<TfrCSVExportFilter>;
    const TCase cases[] = {
        {"the first line of a wrapped text, then one near", text, {{-30, 0, "Чуть"}, {20, 0, "Рядом 1"}}, "Чуть Рядом 1"},
        {"a text far left", text, {{-19000, 0, "далеко"}, {20, 0, "Рядом"}}, "далеко Рядом"},
        {"two left of the edge", text, {{-30, 0, "a"}, {-10, 0, "b"}, {20, 0, "c"}}, "a b c"},
        // y stands in its own column 31.
        {"a chain pushed along", text, {{-30, 0, "Чуть"}, {20, 0, "Рядом 1"}, {60, 0, "x"}, {200, 0, "y"}},
         "Чуть Рядом 1 x                 y"},
        {"a near text beyond the moved one", text, {{-30, 0, "ab"}, {65, 0, "c"}}, "ab        c"},
        {"texts overlapping on the sheet", text, {{0, 0, "abcdef"}, {13, 0, "g"}}, "abcdefg"},
        {"fields of CSV", csv, {{-100, 0, "far"}, {20, 0, "near"}, {70, 0, "next"}, {300, 0, "last"}},
         "far;near;next;;last"},
        {"one field of CSV", csv, {{0, 0, "a"}, {20, 0, "b"}}, "ab"},
    };
    for (const TCase &c : cases) {
        Reset();
        std::vector<TLine> row = c.Row;
        // Handed over from right to left, as a replay may.
        std::reverse(row.begin(), row.end());
        // Only the text filter adds the form feed page end, as in the grid test above.
        QByteArray expected = EncodeCp1251(QString::fromUtf8(c.Expected)) + "\r\n";
        if (c.Filter == text)
            expected += "\f\r\n";
        EXPECT_EQ(Run(c.Filter, {row}), expected) << c.Name;
    }
}

// One page with no texts. The text filter still ends the page, CSV writes nothing, and HTML writes
// its skeleton around an empty table.
TEST_F(ExportFilters, EmptyPages)
{
    struct TCase
    {
        TfrExportFilterClass Filter;
        QByteArray Expected;
    };
    const TCase cases[] = {
        {&MakeExportFilter<TfrTextExportFilter>, "\f\r\n"},
        {&MakeExportFilter<TfrCSVExportFilter>, ""},
        {&MakeExportFilter<TfrHTMExportFilter>, "<HTML>\r\n<Body bgColor=\"#FFFFFF\">\r\n<Table>\r\n</Table>\r\n</Body>\r\n</HTML>\r\n"},
    };
    for (const TCase &c : cases) {
        Reset();
        EXPECT_EQ(Run(c.Filter, {{}}), c.Expected);
    }
}

// No BeginDocument or EndDocument is called here, yet the output holds the whole HTML skeleton.
// The markup characters are escaped. Black plain text gets no Font tag; red at size 8 gets a
// colour and Size=2. White at 36 gets no colour attribute, which leaves two spaces before Size=7.
// Style 2 gives bold, and style 5 gives italic and underline.
TEST_F(ExportFilters, HtmlCellsCarryColourSizeAndStyle)
{
    TfrMemoView &plain = Text();
    TfrMemoView &red = Text(8, 2, clRed);
    std::unique_ptr<TfrExportFilter> filter = MakeExportFilter<TfrHTMExportFilter>(Buffer);
    filter->BeginPage();
    filter->AddText(0, 0, &plain, QStringLiteral("a<b&c"));
    filter->AddText(100, 0, &red, QStringLiteral("text"));
    filter->AddText(0, 16, &Text(36, 5, clWhite), QStringLiteral("big"));
    filter->EndPage();
    filter->Finish();
    EXPECT_EQ(Buffer.data(), QByteArray("<HTML>\r\n<Body bgColor=\"#FFFFFF\">\r\n<Table>\r\n"
                                        "<tr><td>a&lt;b&amp;c</td><td><Font Color=\"#FF0000\" Size=2><b>text</td></tr>\r\n"
                                        "<tr><td><Font  Size=7><i><u>big</td></tr>\r\n"
                                        "</Table>\r\n</Body>\r\n</HTML>\r\n"));
}

TEST_F(ExportFilters, RtfTablesRowsAndPages)
{
    TfrMemoView &a = Text(10, 0, clBlack);
    TfrMemoView &b = Text(10, 4, clRed);
    std::unique_ptr<TfrExportFilter> filter = MakeExportFilter<TfrRTFExportFilter>(Buffer);
    for (int page = 0; page < 3; ++page) {
        filter->BeginPage();
        filter->AddText(13, 0, &a, QStringLiteral("x{\\}"));
        filter->AddText(26, 0, &a, QStringLiteral("y"));
        filter->AddText(39, 0, &b, QStringLiteral("Я"));
        filter->EndPage();
    }
    filter->Finish();
    filter.reset();
    const QByteArray row = "\\pard\\tx200\\tx400\\tx600{\\tab\\f0\\fs20\\cf1 x\\{\\\\\\}\\tab y\\tab\\ul\\cf2 \xDF\\par}\r\n";
    EXPECT_EQ(Buffer.data(), "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Arial}}\r\n{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
                                 + row + "\\page\r\n" + row + "\\page\r\n" + row + "\\par}");
}

// RTF holds a bitmap file in a metafile wrapper and a metafile as it is (a
// WMF without its placeable header, an EMF whole). A PNG kept under the
// bitmap kind is left out rather than written as a broken picture.
TEST_F(ExportFilters, RtfPicturesAreBitmapFilesAndMetafiles)
{
    // A one-pixel bitmap file. The loop writes the header fields: file size 14 + 40 + 4, reserved
    // 0, pixel offset 14 + 40, info header size 40, width 1 and height 1. The hex bytes that
    // follow finish the info header and give the pixel data.
    QByteArray bmp("BM", 2);
    for (std::int32_t v : {14 + 40 + 4, 0, 14 + 40, 40, 1, 1})
        bmp += QByteArray(reinterpret_cast<const char *>(&v), 4);
    bmp += QByteArray::fromHex("01001800000000000000000000000000000000000000000000000000") + QByteArray::fromHex("0000ff00");
    TWmfBuilder wmf;
    wmf.Window(0, 0, 10, 10);
    TEmfBuilder emf;
    emf.Rectangle(0, 0, 10, 10);
    const QByteArray emfBytes = emf.Bytes(QRect(0, 0, 10, 10), QRect(0, 0, 265, 265));
    const QByteArray head = "{\\pict\\wmetafile8\\picw1059\\pich794";
    const struct
    {
        const char *Name;
        TfrPicture Picture;
        // Only a fragment of the picture is compared, so the bytes after it are not checked.
        QByteArray Written; // empty: no picture
    } cases[] = {
        {"bitmap", {TfrPicture::gkBitmap, bmp}, head + " \\picbmp\\picbpp4\r\n0100090000"},
        {"PNG", {TfrPicture::gkBitmap, QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000280000001e")}, {}},
        {"placeable WMF", {TfrPicture::gkMetafile, wmf.Placeable(QRect(0, 0, 10, 10), 96, 0)},
         head + "\\picwgoal800\\pichgoal600\r\n" + wmf.Plain(0).toHex().toUpper() + "\r\n}"},
        {"EMF", {TfrPicture::gkMetafile, emfBytes},
         "{\\pict\\emfblip\\picw1059\\pich794\\picwgoal800\\pichgoal600\r\n" + emfBytes.left(64).toHex().toUpper() + "\r\n"},
        {"damaged metafile", {TfrPicture::gkMetafile, QByteArray("not a metafile")}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TfrPictureView picture;
        picture.Width = 40;
        picture.Height = 30;
        picture.Picture = c.Picture;
        Reset();
        std::unique_ptr<TfrExportFilter> filter = MakeExportFilter<TfrRTFExportFilter>(Buffer);
        filter->BeginPage();
        filter->AddObject(0, 0, &picture);
        filter->EndPage();
        filter->Finish();
        filter.reset();
        // An empty Written means no \pict group may appear anywhere in the output.
        if (c.Written.isEmpty())
            EXPECT_FALSE(Buffer.data().contains("\\pict"));
        else
            EXPECT_TRUE(Buffer.data().contains(c.Written)) << Buffer.data().toStdString();
    }
}

// At font height 16, y 250 * 16 is row 250, so the CSV holds 251 lines and split gives 252 pieces
// counting the empty one after the last line feed. The 300-character text is expected back as its
// first 255 characters.
TEST_F(ExportFilters, TextsPastTheGridAndLongTextsStayWhole)
{
    // Row 250 lies past the 201 rows a page starts with.
    const QString longText(300, u'x');
    const QByteArray out = Run(&MakeExportFilter<TfrCSVExportFilter>, {{{0, 250 * 16, "last"}, {0, 0, longText}}});
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_EQ(lines.size(), 252);
    EXPECT_EQ(lines[0], QByteArray(255, 'x') + '\r');
    EXPECT_EQ(lines[250], "last\r");
}

// The prompt is asked until an answer is accepted. Here 0, abc and -3 are asked again and 20 is
// taken, so the count reaches 4. Past the list's end, value() would return an empty string.
TEST_F(ExportFilters, FontHeightIsAskedUntilItIsAPositiveInteger)
{
    QStringList answers{QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("-3"), QStringLiteral("20")};
    int asked = 0;
    Engine().InputBox = [&](const QString &caption, const QString &prompt, const QString &defaultText) {
        EXPECT_EQ(caption, QStringLiteral("Параметры фильтра"));
        EXPECT_EQ(prompt, QStringLiteral("Средняя высота шрифта:"));
        EXPECT_EQ(defaultText, QStringLiteral("16"));
        return answers.value(asked++);
    };
    // Row 1 at height 20 (it would be row 2 at 16).
    EXPECT_EQ(Run(&MakeExportFilter<TfrCSVExportFilter>, {{{0, 24, "a"}}}), QByteArray("\r\na\r\n"));
    EXPECT_EQ(asked, 4);
    // Sets the height back to the 16 the prompt offered, so tests run after this one place rows as
    // they expect.
    SetExportFontHeight(16);
}

TEST(ExportFilterRegistry, ListsTheFourFiltersInOrder)
{
    QStringList entries;
    // Only the first four entries are compared, so the registry may list more after them.
    for (const TfrExportFilterInfo &info : ExportFilterRegistry())
        entries << info.Description + u'|' + info.Mask;
    EXPECT_EQ(entries.mid(0, 4), QStringList({"Текстовый файл (*.txt)|*.txt", "Файл Rich Text (*.rtf)|*.rtf",
                                              "Файл CSV (*.csv)|*.csv", "Файл HTML (*.htm)|*.htm"}));
}

// ---------------------------------------------------------------- ExportTo

TEST_F(ReportBuild, ExportWritesEveryPageThroughTheFilter)
{
    TfrPage &page = Page();
    page.HonourMargins = 0; // each row at the sheet's top: no empty line above it
    // Three records put one row on each of three sheets, which is why exactly three prepared pages
    // are required.
    Band(page, btMasterData, 0, 40, QStringLiteral("3"), 2);
    Memo(page, 0, 0, 100, 17, QStringLiteral("[LINE#]"));
    Report.PrepareReport();
    ASSERT_EQ(Report.PreparedPages.Count(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("отчет.csv"));
    Progress.Captions.clear();
    Progress.Texts.clear();
    Report.ExportTo(&MakeExportFilter<TfrCSVExportFilter>, file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // CSV writes one line per sheet and nothing between sheets.
    EXPECT_EQ(written.readAll(), QByteArray("1\r\n2\r\n3\r\n"));
    EXPECT_EQ(Progress.Captions, QStringList{"Подготовка отчета"});
    // One progress text per exported page, each giving its number out of the total.
    EXPECT_EQ(Progress.Texts,
              QStringList({"Формируется страница:  1 из 3", "Формируется страница:  2 из 3", "Формируется страница:  3 из 3"}));
    // The export clears the active filter when it ends.
    EXPECT_EQ(Report.ActiveExportFilter, nullptr);

    // A folder that is not there: raised before the progress window shows.
    Progress.Captions.clear();
    EXPECT_THROW(Report.ExportTo(&MakeExportFilter<TfrCSVExportFilter>, dir.filePath(QStringLiteral("нет/отчет.csv"))),
                 EFCreateError);
    // No progress caption was recorded, so the error came before the progress window.
    EXPECT_TRUE(Progress.Captions.isEmpty());
}

// A disk that fills while a report file is written: the writer says so and
// the file that was there keeps what it held. A write that fails in the
// file's buffer shows only when the buffer goes out, after the last write.
TEST_F(ReportBuild, AFullDiskKeepsTheReportFileThatWasThere)
{
    TinyDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tiny disk needs root";
    TfrPage &page = Page();
    Band(page, btMasterData, 0, 40, QStringLiteral("3"), 2);
    Memo(page, 0, 0, 100, 17, QStringLiteral("[LINE#]"));
    Report.PrepareReport();
    const QByteArray old(14000, 'x');
    // Each writer must raise EFCreateError on the full disk, whether it saves a template, a
    // prepared report or an export.
    const std::pair<const char *, std::function<void(const QString &)>> writers[] = {
        {"шаблон.frf", [&](const QString &file) { Report.SaveToFile(file); }},
        {"шаблон.frt", [&](const QString &file) { Report.SaveTemplateFile(file, {QStringLiteral("Смена")}, {}); }},
        {"отчет.frp", [&](const QString &file) { Report.SavePreparedReport(file); }},
        {"отчет.csv", [&](const QString &file) { Report.ExportTo(&MakeExportFilter<TfrCSVExportFilter>, file); }},
    };
    for (const auto &[name, write] : writers) {
        SCOPED_TRACE(name);
        const QString file = disk.Path(QString::fromUtf8(name));
        WriteFile(file, old);
        EXPECT_THROW(write(file), EFCreateError);
        EXPECT_EQ(ReadAll(file), old);
        // Hidden entries are counted too, so no partial or temporary file may be left beside the
        // old one.
        EXPECT_EQ(QDir(disk.Path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Removed so the next writer starts from the same empty disk.
        QFile::remove(file);
    }
}

TEST_F(ReportBuild, TextsBeyondTheSheetAreLeftOutOfEveryExportAndCounted)
{
    TfrPage &page = Page();
    Band(page, btMasterData, 0, 100, QStringLiteral("1"), 2);
    Memo(page, 20, 20, 100, 17, QStringLiteral("near"));
    Memo(page, 300, 60, 100, 17, QStringLiteral("side"));
    Memo(page, 20, 60, 100, 17, QStringLiteral("far"));
    Report.PrepareReport();
    ASSERT_EQ(Report.PreparedPages.Count(), 1);
    QTemporaryDir dir;
    // The last memo moved two milliard units off the sheet on one side, as a
    // prepared report read from a file may have it; off to the left it still
    // shares its row with another text.
    for (const auto &[down, shift] : {std::pair{true, 2000000000}, std::pair{false, 2000000000},
                                      std::pair{true, -2000000000}, std::pair{false, -2000000000}}) {
        // A second report, loaded from a saved file, holds the moved memo, so Report itself can be
        // rebuilt unchanged for the next case.
        TfrReport moved;
        {
            TfrEMFPages &pages = Report.PreparedPages;
            // The page's objects are rebuilt as an editable model, changed, written back with
            // StorePageModel and dropped, so the saved file carries the shift.
            pages.BuildPageModel(0);
            TfrView &far = *pages[0].PageModel->TemplateObjects.back();
            ASSERT_EQ(far.Lines, QStringList{QStringLiteral("far")});
            (down ? far.Top : far.Left) = shift;
            pages.StorePageModel(0);
            pages[0].PageModel.reset();
            const QString frp = dir.filePath(QStringLiteral("far.frp"));
            Report.SavePreparedReport(frp);
            moved.LoadPreparedReport(frp);
            // Rebuilding restores Report's own pages, so the next case again finds the unmoved far
            // memo last.
            Report.PrepareReport();
        }
        for (const TfrExportFilterInfo &filter : ExportFilterRegistry()) {
            TScriptedPrompt prompt;
            // The mask with its star cut off gives the extension, so a mask of *.csv names the
            // file out.csv.
            const QString file = dir.filePath(QStringLiteral("out") + filter.Mask.mid(1));
            moved.ExportTo(filter.FilterClass, file);
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            SCOPED_TRACE(filter.Mask.toStdString() + (down ? " down " : " across ") + std::to_string(shift));
            // The size limit shows that a two-milliard offset did not pad the file with empty rows
            // or columns.
            EXPECT_LT(bytes.size(), 10000);
            EXPECT_TRUE(bytes.contains("near") && bytes.contains("side"));
            EXPECT_FALSE(bytes.contains("far")) << filter.Mask.toStdString();
            // Exactly one prompt per export, giving the count of texts left out.
            ASSERT_EQ(prompt.Asked.size(), 1u) << filter.Mask.toStdString();
            EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Текстов за пределами листа: 1. В файл они не записаны."));
        }
    }
}
