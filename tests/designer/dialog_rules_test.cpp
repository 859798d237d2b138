/*
 * Checks the rules behind the designer's dialogs without showing a window. It covers the
 * display-format word and its editing, references to data-set fields and special keywords, page
 * options entered in millimetres, which band types may still be added, cross-band source text and
 * record counts, the variables edit model with its restore and clipboard, the field wizard's
 * layout and the template folder listing. The field and variable tests build a TDesignerFixture
 * first; the expected lists show it supplies the form Form1 with the data set Orders, whose fields
 * are Num, Client and Sum. Each test stands alone and needs no particular order.
 */
#include "designer/dialog_rules.h"
#include "designer/variables_model.h"
#include "designer/wizard_layout.h"
#include "designer_fixture.h"
#include "report/report_page.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

TEST(FormatModel, OpensAndEditsTheWord)
{
    // The model reads category, kind, decimals and separator back out of the single word in
    // Format, and every setter below rewrites that word.
    TfrFormatModel m;
    m.Format = 0x0102022C;
    EXPECT_EQ(TfrFormatModel::Categories()[m.Category()], "Число");
    EXPECT_EQ(TfrFormatModel::Kinds(m.Category())[m.Kind()], "1 234,5");
    EXPECT_EQ(m.Decimals(), 2);
    EXPECT_EQ(m.Separator(), u',');
    EXPECT_TRUE(m.NumberVisible());
    // A separator of "." changes only the low byte, from 2C to 2E. An empty text gives back the
    // comma word, so clearing the field is not a refusal.
    m.SetSeparatorText(QStringLiteral("."));
    EXPECT_EQ(m.Format, 0x0102022E);
    m.SetSeparatorText({});
    EXPECT_EQ(m.Format, 0x0102022C);
    // Decimals beyond a byte would corrupt the kind: refused, word kept.
    EXPECT_FALSE(m.SetDecimalsText(QStringLiteral("256")));
    EXPECT_FALSE(m.SetDecimalsText(QStringLiteral("2x")));
    EXPECT_FALSE(m.SetDecimalsText(QStringLiteral("-1")));
    EXPECT_EQ(m.Format, 0x0102022C);
    // 255 is the largest accepted value. It lands in the second byte from the bottom, turning
    // 0x0102022C into 0x0102FF2C, and leaves the other bytes alone.
    EXPECT_TRUE(m.SetDecimalsText(QStringLiteral("255")));
    EXPECT_EQ(m.Format, 0x0102FF2C);
    // Kind 4 of this category swaps the number fields for the pattern field, so the two visibility
    // flags flip together.
    m.SetKind(4);
    EXPECT_TRUE(m.PatternVisible());
    EXPECT_FALSE(m.NumberVisible());
    // A new category starts again at kind 0 but keeps the low 16 bits, so the decimals FF and the
    // separator set above survive the switch.
    m.SetCategory(FormatCode::fcDate);
    EXPECT_EQ(m.Kind(), 0);
    EXPECT_EQ(m.Format & 0xFFFF, 0xFF2C);
    // The text category offers only the "[Нет]" entry.
    EXPECT_EQ(TfrFormatModel::Kinds(FormatCode::fcText), QStringList{"[Нет]"});
}

TEST(FieldReferences, DataSetFieldsAndSpecialKeywords)
{
    TDesignerFixture f;
    // Only Orders belongs to Form1 in the fixture, so the list has one name.
    EXPECT_EQ(DataSetNames(QStringLiteral("Form1")), QStringList{"Orders"});
    // A field list always begins with "[Нет]" and then gives the fields in order. An unknown data
    // set yields that entry alone rather than an empty list.
    EXPECT_EQ(SourceItems(QStringLiteral("Orders"), false), (QStringList{"[Нет]", "Num", "Client", "Sum"}));
    EXPECT_EQ(SourceItems(QStringLiteral("Missing"), false), QStringList{"[Нет]"});
    // OtherVariablesName asks for the special keywords instead of fields. Without the flag the
    // expression entry "Выражение" is left out (9 items); with it the list has 10.
    const QStringList specials = SourceItems(OtherVariablesName, false);
    ASSERT_EQ(specials.size(), 9);
    EXPECT_FALSE(specials.contains("Выражение"));
    EXPECT_EQ(SourceItems(OtherVariablesName, true).size(), 10);
    // A special item is turned into its keyword by index, for example index 8 into TOTALPAGES. A
    // field becomes the set name followed by the quoted field name, and the "[Нет]" item at index
    // 0 gives empty text.
    EXPECT_EQ(FieldReference(OtherVariablesName, 8, specials[8]), "TOTALPAGES");
    EXPECT_EQ(FieldReference(OtherVariablesName, 1, specials[1]), "PAGE#");
    EXPECT_EQ(FieldReference(OtherVariablesName, 2, specials[2]), "DATE");
    EXPECT_EQ(FieldReference(QStringLiteral("Orders"), 2, "Client"), "Orders.\"Client\"");
    EXPECT_EQ(FieldReference(QStringLiteral("Orders"), 0, "[Нет]"), "");
}

TEST(PageOptions, MillimetresPaperAndBadInput)
{
    // A standard paper (code 9) with no sizes of its own. The margins are kept in page units and
    // shown in millimetres: 36 shows as "10", and "11" goes back as 39.
    TfrPage page(9, 0, 0, 0);
    page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 36;
    page.HonourMargins = -1;
    TPageOptionsInput in = PageOptionsOf(page);
    EXPECT_EQ(in.MarginLeft, "10");
    // Width is shown empty for a paper that has a code of its own.
    EXPECT_EQ(in.Width, "");
    in.MarginLeft = "11";
    ASSERT_TRUE(ApplyPageOptions(in, page));
    EXPECT_EQ(page.MarginLeft, 39);
    // The untouched top goes out as "10" and comes back as 36, so the round trip loses nothing.
    EXPECT_EQ(page.MarginTop, 36);

    // A custom paper stores its size in tenths of a millimetre: 2100 by 2970 shows as 210 by 297.
    // A width that is not a number is not refused; the page takes paper code 9 instead.
    TfrPage custom(256, 2100, 2970, 0);
    in = PageOptionsOf(custom);
    EXPECT_EQ(in.Width, "210");
    EXPECT_EQ(in.Height, "297");
    in.Width = "abc";
    ASSERT_TRUE(ApplyPageOptions(in, custom));
    EXPECT_EQ(custom.PaperCode, 9);

    // Letters or a negative value in one margin or in the column gap still make ApplyPageOptions
    // succeed. However, every margin and the gap come out 0, including those whose text was good.
    struct Case
    {
        const char *field;
        QString TPageOptionsInput::*member;
    };
    for (const Case c : {Case{"letters", &TPageOptionsInput::MarginTop}, Case{"negative", &TPageOptionsInput::ColumnGap}}) {
        TfrPage p(9, 0, 0, 0);
        p.MarginLeft = p.MarginTop = p.ColumnGap = 36;
        TPageOptionsInput bad = PageOptionsOf(p);
        bad.*c.member = c.field == std::string("letters") ? "x" : "-1";
        ASSERT_TRUE(ApplyPageOptions(bad, p));
        EXPECT_EQ(p.MarginLeft + p.MarginTop + p.MarginRight + p.MarginBottom + p.ColumnGap, 0) << c.field;
    }

    // A column count that is letters, negative or empty makes ApplyPageOptions return false before
    // anything is written. Neither the landscape switch nor the 50 mm margin reaches the page.
    for (const char *count : {"x", "-1", ""}) {
        TfrPage p(9, 0, 0, 0);
        TPageOptionsInput bad = PageOptionsOf(p);
        bad.ColumnCount = count;
        bad.Landscape = true;
        bad.MarginLeft = "50";
        EXPECT_FALSE(ApplyPageOptions(bad, p)) << count;
        EXPECT_EQ(p.Orientation, 0);
        EXPECT_EQ(p.MarginLeft, 0);
    }
}

TEST(BandTypes, EnablingAndDefault)
{
    TfrPage page(9, 0, 0, 0);
    // Puts a band of the given kind into the page's template objects, the list the band rules
    // inspect.
    const auto addBand = [&page](int kind) {
        auto band = std::make_unique<TfrBandView>();
        band->SetBandType(kind);
        page.TemplateObjects.push_back(std::move(band));
    };
    // An empty page suggests a report title.
    EXPECT_EQ(DefaultBandType(page), btReportTitle);
    addBand(btPageHeader);
    addBand(btMasterData);
    // A page header already present disables a second one, while master data may be added again.
    EXPECT_FALSE(BandTypeEnabled(page, btPageHeader));
    EXPECT_TRUE(BandTypeEnabled(page, btMasterData));
    // Fills the page with every kind except 4 to 12, 16, 17 and the page header already there.
    // After that the suggested default becomes the master header.
    for (int kind = 0; kind < btNone; ++kind)
        if (!((kind >= 4 && kind <= 12) || kind == 16 || kind == 17) && kind != btPageHeader)
            addBand(kind);
    EXPECT_EQ(DefaultBandType(page), btMasterHeader);
    // Grid size 6 has no entry in the choice list, so its choice is -1. Choice -1 maps to a size
    // of 18.
    EXPECT_EQ(GridSizeFromChoice(GridChoiceOf(6)), 18);
    EXPECT_EQ(GridChoiceOf(6), -1);
}

TEST(BandSources, CrossTextAndRecordCounts)
{
    // The text holds name=value pairs, each ended by ';', and the name is matched without regard
    // to case. A name not listed gives "0", and text with no '=' is returned whole for any name.
    const QString text = QStringLiteral("MasterData1=Orders;DetailData1=5;");
    EXPECT_EQ(CrossBandSource(text, "masterdata1"), "Orders");
    EXPECT_EQ(CrossBandSource(text, "DetailData1"), "5");
    EXPECT_EQ(CrossBandSource(text, "Group1"), "0");
    EXPECT_EQ(CrossBandSource("Orders", "Group1"), "Orders");
    // Pairs are written in the given order, each followed by ';'.
    EXPECT_EQ(CrossBandText({{"A", "Orders"}, {"B", "0"}}), "A=Orders;B=0;");
    // Only positive decimal numbers count. Zero, trailing letters, signs and empty text are
    // refused, and IsRecordCountText rejects zero as well.
    for (const char *good : {"1", "25"})
        EXPECT_TRUE(IsValidRecordCount(good)) << good;
    for (const char *bad : {"0", "12abc", "-3", "", "+4"})
        EXPECT_FALSE(IsValidRecordCount(bad)) << bad;
    EXPECT_TRUE(IsRecordCountText("25"));
    EXPECT_FALSE(IsRecordCountText("0"));
}

TEST(VariablesModel, BindingsListRestoreAndClipboard)
{
    TDesignerFixture f;
    TfrReport &r = f.Report;
    // The category line "Cat" is followed by its variables, each indented by one space; B starts
    // as a special binding.
    r.VariableLines = {"Cat", " A", " B"};
    r.ValueBindings.AddValue("A");
    r.ValueBindings.AddValue("B")->Kind = TfrValue::kindSpecial;
    {
        TfrVariablesEditModel m(r);
        // A data set and field turn A into a field binding on Orders.
        m.StoreBinding("A", "Orders", "Sum", {});
        EXPECT_EQ(r.ValueBindings.FindVariable("A")->Kind, TfrValue::kindField);
        EXPECT_EQ(r.ValueBindings.FindVariable("A")->DataSetName, "Orders");
        // The expression item of the special list stores svExpression, and the expression itself
        // goes into FieldText.
        m.StoreBinding("B", OtherVariablesName, "Выражение", "1+2");
        EXPECT_EQ(r.ValueBindings.FindVariable("B")->SpecialIndex, svExpression);
        EXPECT_EQ(r.ValueBindings.FindVariable("B")->FieldText, "1+2");
        // Applying a new list drops the binding of the removed variable B and adds C unbound.
        m.ApplyVariableList({"Cat", " A", " C"});
        EXPECT_EQ(r.ValueBindings.FindVariable("B"), nullptr);
        ASSERT_NE(r.ValueBindings.FindVariable("C"), nullptr);
        EXPECT_EQ(r.ValueBindings.FindVariable("C")->Kind, TfrValue::kindNone);
        // Copy takes the edited list and bindings. Restore then puts back the report's lines and
        // bindings as they were before the model, with A unbound and B special again.
        m.Copy();
        m.Restore();
    }
    EXPECT_EQ(r.VariableLines, (QStringList{"Cat", " A", " B"}));
    ASSERT_EQ(r.ValueBindings.Count(), 2);
    EXPECT_EQ(r.ValueBindings.FindVariable("A")->Kind, TfrValue::kindNone);
    EXPECT_EQ(r.ValueBindings.FindVariable("B")->Kind, TfrValue::kindSpecial);

    TfrReport other;
    TfrVariablesEditModel m2(other);
    // The clipboard outlives the model, so a model over another report can paste the copied list,
    // together with A's binding to Sum.
    ASSERT_TRUE(TfrVariablesEditModel::ClipboardHasData());
    m2.Paste();
    EXPECT_EQ(other.VariableLines, (QStringList{"Cat", " A", " C"}));
    EXPECT_EQ(other.ValueBindings.FindVariable("A")->FieldText, "Sum");
}

TEST(FieldWizard, VerticalLayoutWithHeaders)
{
    TDesignerFixture f;
    // Each chosen field becomes one entry with a width and the bracketed field reference as its
    // data text.
    const auto fields = InsertedFields("Orders", &f.Orders, {"Num", "Client", "Sum"});
    EXPECT_EQ(fields[0].Width, 5);
    EXPECT_EQ(fields[1].Width, 10);
    EXPECT_EQ(fields[2].Width, 10);
    EXPECT_EQ(fields[0].DataText, "[Orders.\"Num\"]");
    TWizardOptions o;
    o.Grid = 4;
    o.Vertical = true;
    // Seven pixels per character, so every measured width can be worked out by hand.
    const auto width = [](const QString &s, bool) { return 7 * static_cast<int>(s.size()); };
    // Vertical with headers gives a bold header and a data item per field, six in all. Widths are
    // rounded down to the grid of 4: 42 becomes 40 and 35 becomes 32. The item beside a header
    // starts after its width plus 8, and the second row starts at 16 plus one grid step, 20.
    const auto placed = LayOutInsertedFields(fields, o, width);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[0].Left, 0);
    EXPECT_EQ(placed[0].Top, 0);
    EXPECT_TRUE(placed[0].Bold);
    EXPECT_EQ(placed[0].Width, 42 / 4 * 4); // "Num   "
    EXPECT_EQ(placed[1].Left, placed[0].Width + 8);
    EXPECT_EQ(placed[1].Top, 0);
    EXPECT_EQ(placed[1].Width, 35 / 4 * 4);
    EXPECT_EQ(placed[2].Top, 16 + 4);
    EXPECT_EQ(placed[2].Left, 0);

    // Without headers only the three data items remain, spaced by one grid step instead of two.
    o.Vertical = false;
    o.Headers = false;
    const auto flat = LayOutInsertedFields(fields, o, width);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[1].Left, flat[0].Width + 4);
    EXPECT_EQ(flat[1].Text, "[Orders.\"Client\"]");
}

TEST(Templates, ListsFilesOnlyAndSavesIntoTheFolder)
{
    // A file and a folder both end in .frt; only the file is listed, and it is listed without its
    // extension.
    QTemporaryDir dir;
    QFile file(dir.filePath("one.frt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.frt"));
    EXPECT_EQ(TemplateNames(dir.path()), QStringList{"one"});
    // A template is saved into the folder the user chose, whatever the list's folder.
    EXPECT_EQ(TemplateSavePath("/elsewhere/new.frf"), "/elsewhere/new.frt");
    EXPECT_EQ(TemplateSavePath("/elsewhere/new"), "/elsewhere/new.frt");
}
