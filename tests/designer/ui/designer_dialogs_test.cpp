/*
 * Tests the designer's modal dialogs and its colour selector. Most dialogs are opened through
 * their own entry function (EditObjectText, EditDisplayFormat, EditPageOptions and the like) with
 * no parent. Because each entry function blocks in its dialog, every test queues an OnModal driver
 * first. The driver finds widgets by object name through Child in whichever dialog is modal, then
 * accepts or rejects it. A driver may queue a further OnModal before clicking a button that opens
 * a nested dialog. TDialogFixture supplies a counting designer, a dataset registered under "Form1"
 * and a report set as the current document.
 */
#include "../designer_fixture.h"
#include "file_dialog_choice.h"
#include "metafile_builder.h"
#include "designer/dialog_rules.h"
#include "designer/ui/color_selector.h"
#include "designer/ui/designer_dialogs.h"
#include "platform/prompt.h"
#include "platform/ui/file_dialogs.h"
#include "report/report_page.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

namespace {
// Serves as the engine's report designer in these tests. RecordUndoModify only counts calls in
// Undos, so a test can check how many undo steps an edit recorded. Every other override does
// nothing or returns an empty value.
class TCountingDesigner : public TfrReportDesigner
{
public:
    int Undos = 0;
    void AddToolItem(const QString &, const QVariant &, const std::function<void()> &) override {}
    void AddObjectButton(const QVariant &, const QString &, int) override {}
    void RecordUndoModify() override { ++Undos; }
    void RedrawSelection() override {}
    void ShowModal() override {}
    QString ComponentName() const override { return {}; }
    void SetComponentName(const QString &) override {}
    std::unique_ptr<TfrReportDesigner> CreateAnother() const override { return nullptr; }
};

// Drives the next modal dialog and closes it when the driving left it open;
// dialogs opened from it are driven by their own OnModal, so that closing
// them leaves this one to its driver.
void OnModal(std::function<void()> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] {
        // The modal widget is taken before drive runs, since drive may open and close nested
        // dialogs. Afterwards activeModalWidget could be another dialog, and only the one found
        // here is rejected.
        QWidget *mine = QApplication::activeModalWidget();
        drive();
        if (auto *dialog = qobject_cast<QDialog *>(mine); dialog && dialog->isVisible())
            dialog->reject();
    });
}

template <class T> T *Child(const char *name)
{
    QWidget *modal = QApplication::activeModalWidget();
    // Searches only the topmost modal widget and returns nullptr when none is up. While nested
    // dialogs are open, only the innermost one is searched.
    return modal ? modal->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// Expects a modal dialog to be up and accepts whichever dialog is topmost.
void Accept() { qobject_cast<QDialog *>(QApplication::activeModalWidget())->accept(); }

void ChooseRow(QListWidget *list, const QString &text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    // A failed ASSERT here ends only ChooseRow, not the calling test or driver.
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->setCurrentItem(items.front());
}

struct TDialogFixture : TDesignerFixture
{
    TCountingDesigner Designer;
    TfrUserDataset Records;
    TDialogFixture()
    {
        Records.Name = "Records";
        // The dataset named "Records" is registered as "Form1". The cross-band dialog later offers
        // "Records" as a source.
        Engine().Components.Register("Form1", &Records);
        Engine().ReportDesignerInstance = &Designer;
        SetCurrentDocument(&Report);
        // A line without a leading space heads a group, and the indented lines under it are
        // variables. The pickers below list "Шахта" and "Дата замера" without their spaces.
        Report.VariableLines = {"Главные", " Шахта", " Дата замера"};
    }
    ~TDialogFixture()
    {
        // These are cleared in the reverse order of the constructor, so no engine setting points
        // at the fixture's members once they are destroyed.
        SetCurrentDocument(nullptr);
        Engine().ReportDesignerInstance = nullptr;
    }
};

// Opens the text editor on the memo, runs `drive` in it and closes it.
bool InEditor(TfrMemoView &memo, const std::function<void()> &drive)
{
    // This is queued before EditObjectText because that call blocks in the editor. Its result is
    // true only when the editor stored the text, as the Ctrl+Enter and Escape cases show.
    OnModal(drive);
    return EditObjectText({&memo}, nullptr);
}
} // namespace

TEST(TextEditor, InsertsTheChosenFieldInBrackets)
{
    TDialogFixture f;
    TfrMemoView memo;
    struct Case
    {
        QString Source, Item, Expected;
    };
    // Each case names a source in ValCombo and a row in ValList. The other-variables source yields
    // a bracketed special name, a dataset yields the quoted field, and "[Нет]" inserts nothing.
    const Case cases[] = {{OtherVariablesName, "Всего страниц", "[TOTALPAGES]"},
                          {"Orders", "Client", "[Orders.\"Client\"]"},
                          {"Orders", "[Нет]", ""}};
    for (const Case &c : cases) {
        // Lines are cleared for each case, so the check sees only what that case inserted.
        memo.Lines.clear();
        EXPECT_TRUE(InEditor(memo, [&] {
            // The field picker gets its own OnModal, queued before FieldButton opens it. The
            // editor's Accept runs only after the picker has closed.
            OnModal([&] {
                auto *combo = Child<QComboBox>("ValCombo");
                ASSERT_TRUE(combo);
                combo->setCurrentIndex(combo->findText(c.Source));
                ChooseRow(Child<QListWidget>("ValList"), c.Item);
                Accept();
            });
            Child<QPushButton>("FieldButton")->click();
            Accept();
        }));
        EXPECT_EQ(memo.Lines.join(""), c.Expected) << c.Item.toStdString();
    }
}

// Cancelled, confirmed with no variable selected, or with one: only the last
// inserts, in place of the memo's selection, and none of them touches the
// system clipboard.
TEST(TextEditor, VariablePickerInsertsOnlyAChosenVariable)
{
    TDialogFixture f;
    // Each case pairs a way of closing the variable picker with the memo text expected after the
    // editor is accepted.
    const struct
    {
        const char *Name;
        std::function<void()> Pick;
        QStringList Lines;
    } cases[] = {
        {"cancelled", [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject(); }, {"old text"}},
        {"nothing selected",
         [] {
             Child<QListWidget>("Variables")->clearSelection();
             Accept();
         },
         {"old text"}},
        {"a variable",
         [] {
             ChooseRow(Child<QListWidget>("Variables"), "Шахта");
             Accept();
         },
         {"old [Шахта]"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TfrMemoView memo;
        memo.Lines = {"old text"};
        // The clipboard holds "kept" before every case and is checked after it, so an insert made
        // through copy and paste would show.
        QGuiApplication::clipboard()->setText("kept");
        InEditor(memo, [&] {
            // "text" selected: a choice takes its place.
            auto *m1 = Child<QPlainTextEdit>("M1");
            QTextCursor cursor = m1->textCursor();
            cursor.setPosition(4);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            m1->setTextCursor(cursor);
            // VarButton opens the picker. The case's Pick then closes it by rejecting, by
            // accepting with no row selected, or by choosing "Шахта".
            OnModal(c.Pick);
            Child<QPushButton>("VarButton")->click();
            Accept();
        });
        EXPECT_EQ(memo.Lines, c.Lines);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    }

    // Insert in the script memo picks for the script.
    TfrMemoView memo;
    // Only ScriptLines has text, and Lines is checked afterwards to stay empty.
    memo.ScriptLines = {"x := "};
    InEditor(memo, [&] {
        // ScriptCB is checked before M2 takes focus. The Insert key in M2 then opens the same
        // variable picker, and the choice goes into M2 at its end.
        Child<QCheckBox>("ScriptCB")->setChecked(true);
        auto *m2 = Child<QPlainTextEdit>("M2");
        m2->setFocus();
        m2->moveCursor(QTextCursor::End);
        OnModal([] {
            ChooseRow(Child<QListWidget>("Variables"), "Дата замера");
            Accept();
        });
        QTest::keyClick(m2, Qt::Key_Insert);
        Accept();
    });
    EXPECT_TRUE(memo.Lines.isEmpty());
    EXPECT_EQ(memo.ScriptLines, QStringList{"x := [Дата замера]"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST(TextEditor, CtrlEnterStoresOnceEscapeNothingSeveralNotOpened)
{
    TDialogFixture f;
    TfrMemoView memo;
    memo.Lines = {"old"};
    InEditor(memo, [] {
        Child<QPlainTextEdit>("M1")->setPlainText("a\nb");
        Child<QPlainTextEdit>("M2")->setPlainText("x := 1;");
        // Ctrl+Enter in M1 stores both M1 and M2 and closes the editor, so OnModal finds it hidden
        // and does not reject it.
        QTest::keyClick(Child<QPlainTextEdit>("M1"), Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(memo.Lines, (QStringList{"a", "b"}));
    EXPECT_EQ(memo.ScriptLines, QStringList{"x := 1;"});
    // One stored edit records exactly one undo step.
    EXPECT_EQ(f.Designer.Undos, 1);

    EXPECT_FALSE(InEditor(memo, [] {
        Child<QPlainTextEdit>("M1")->setPlainText("changed");
        // Escape closes without storing: the result is false and no undo step is added.
        QTest::keyClick(Child<QPlainTextEdit>("M1"), Qt::Key_Escape);
    }));
    EXPECT_EQ(memo.Lines, (QStringList{"a", "b"}));
    EXPECT_EQ(f.Designer.Undos, 1);

    TfrMemoView other;
    // With two objects no OnModal is queued, so the call must return without showing a modal
    // dialog or the test would block.
    EXPECT_FALSE(EditObjectText({&memo, &other}, nullptr));
}

TEST(FormatDialog, NumberPanelSeparatorAndPattern)
{
    TDialogFixture f;
    TfrMemoView memo;
    // The format dialog opens on this code, and the driver checks the category, kind, decimal
    // count and separator it shows.
    memo.DisplayFormat = 0x0102022C;
    OnModal([] {
        EXPECT_EQ(Child<QListWidget>("CategoryList")->currentItem()->text(), "Число");
        EXPECT_EQ(Child<QListWidget>("KindList")->currentItem()->text(), "1 234,5");
        EXPECT_EQ(Child<QLineEdit>("Edit3")->text(), "2");
        EXPECT_EQ(Child<QLineEdit>("SplEdit")->text(), ",");
        EXPECT_FALSE(Child<QWidget>("PatternPanel")->isVisibleTo(QApplication::activeModalWidget()));
        Child<QLineEdit>("SplEdit")->clear();
        // The separator is cleared and retyped as "."; the expected stored code is then
        // 0x0102022E.
        QTest::keyClicks(Child<QLineEdit>("SplEdit"), ".");
        Accept();
    });
    EXPECT_TRUE(EditDisplayFormat(memo, nullptr));
    EXPECT_EQ(memo.DisplayFormat, 0x0102022E);

    OnModal([] {
        // Row 2 of CategoryList with row 4 of KindList shows the pattern panel instead of the
        // number panel. The pattern from Edit1 goes to FormatText, while category and kind are
        // stored in DisplayFormat and read back with FormatCode.
        Child<QListWidget>("CategoryList")->setCurrentRow(2);
        Child<QListWidget>("KindList")->setCurrentRow(4);
        QWidget *form = QApplication::activeModalWidget();
        EXPECT_TRUE(Child<QWidget>("PatternPanel")->isVisibleTo(form));
        EXPECT_FALSE(Child<QWidget>("NumberPanel")->isVisibleTo(form));
        Child<QLineEdit>("Edit1")->setText("dd.mm");
        Accept();
    });
    EXPECT_TRUE(EditDisplayFormat(memo, nullptr));
    EXPECT_EQ(FormatCode::Category(memo.DisplayFormat), 2);
    EXPECT_EQ(FormatCode::Kind(memo.DisplayFormat), 4);
    EXPECT_EQ(memo.FormatText, "dd.mm");
}

TEST(HighlightDialog, TransparentStoresNoColour)
{
    TDialogFixture f;
    TfrMemoView memo;
    memo.HighlightAttrs.FillColor = 0x00FF00;
    memo.HighlightAttrs.FontStyle = 0x10 | 2;
    OnModal([] {
        // A set fill colour shows as OtherRB checked with FillColorButton enabled. Choosing
        // TransparentRB disables that button.
        EXPECT_TRUE(Child<QRadioButton>("OtherRB")->isChecked());
        EXPECT_TRUE(Child<QPushButton>("FillColorButton")->isEnabled());
        Child<QRadioButton>("TransparentRB")->setChecked(true);
        EXPECT_FALSE(Child<QPushButton>("FillColorButton")->isEnabled());
        Child<QCheckBox>("ItalicCB")->setChecked(true);
        Child<QLineEdit>("Edit1")->setText("Value > 0");
        Accept();
    });
    EXPECT_TRUE(EditHighlight(memo, nullptr));
    // Accepting with TransparentRB checked replaces the green fill with the value the test expects
    // for no colour. The condition typed into Edit1 goes to HighlightCondition.
    EXPECT_EQ(memo.HighlightAttrs.FillColor, 0x1FFFFFFF);
    EXPECT_EQ(memo.HighlightAttrs.FontStyle, 0x10 | 3);
    EXPECT_EQ(memo.HighlightCondition, "Value > 0");
}

TEST(PageOptionsDialog, ShowsMillimetresAndRefusesABadColumnCount)
{
    TDialogFixture f;
    TfrPage page(9, 0, 0, 0);
    page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 36;
    OnModal([] {
        // A label shows its "&" as a mnemonic only when it has a control to lead to.
        for (const QLabel *label : QApplication::activeModalWidget()->findChildren<QLabel *>())
            if (label->text().contains(u'&'))
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        // Margins stored as 36 show in E3 as "10", and "11" typed into E3 is stored back as 39.
        EXPECT_EQ(Child<QLineEdit>("E3")->text(), "10");
        EXPECT_GT(Child<QComboBox>("ComB1")->count(), 1) << "an A4 page offers the papers";
        EXPECT_FALSE(Child<QLineEdit>("E1")->isEnabled());
        Child<QLineEdit>("E3")->setText("11");
        Accept();
    });
    EXPECT_TRUE(EditPageOptions(page, nullptr));
    EXPECT_EQ(page.MarginLeft, 39);
    EXPECT_EQ(page.PaperCode, 9);

    // Each message shown through the prompt is recorded in Asked.
    TScriptedPrompt prompt;
    OnModal([] {
        Child<QLineEdit>("Edit1")->setText("two");
        Child<QRadioButton>("LandscapeRB")->setChecked(true);
        Accept();
    });
    // "two" is not a column count, so the dialog reports it once through the prompt and
    // EditPageOptions returns false. Neither the landscape choice nor any margin reaches the page.
    EXPECT_FALSE(EditPageOptions(page, nullptr));
    EXPECT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(page.Orientation, 0);
    EXPECT_EQ(page.MarginLeft, 39);
}

TEST(BandTypeDialog, DisablesSingleBandsOnlyAndDesignerGridFallsBackTo18)
{
    TDialogFixture f;
    TfrPage page(9, 0, 0, 0);
    auto band = std::make_unique<TfrBandView>();
    // With a page header already on the page, BandType2 is disabled while BandType5 stays enabled.
    // BandType0 is checked first, and clicking BandType5 makes ChooseBandType return btMasterData.
    band->SetBandType(btPageHeader);
    page.TemplateObjects.push_back(std::move(band));
    OnModal([] {
        EXPECT_FALSE(Child<QRadioButton>("BandType2")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>("BandType5")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>("BandType0")->isChecked());
        Child<QRadioButton>("BandType5")->click();
        Accept();
    });
    EXPECT_EQ(ChooseBandType(page, nullptr), btMasterData);

    TDesignerOptions options;
    // A grid size of 6 matches none of Grid4RB, Grid8RB and Grid18RB, so none is checked.
    // Accepting without a choice stores 18.
    options.GridSize = 6;
    OnModal([] {
        for (const char *name : {"Grid4RB", "Grid8RB", "Grid18RB"})
            EXPECT_FALSE(Child<QRadioButton>(name)->isChecked()) << name;
        Accept();
    });
    EXPECT_TRUE(EditDesignerOptions(options, nullptr));
    EXPECT_EQ(options.GridSize, 18);
}

TEST(ColorSelector, PressesPaletteButtonsAndKeepsOpenOnCancel)
{
    QWidget host;
    host.resize(200, 200);
    host.show();
    TColorSelector selector(&host);
    // SetColor checks the palette button for the colour: clBlack presses button 1, while clNone
    // and 0x0080FF both press button 16. After 0x0080FF the other-colour button has an icon.
    selector.SetColor(clBlack);
    EXPECT_TRUE(selector.Button(1)->isChecked());
    selector.SetColor(clNone);
    EXPECT_TRUE(selector.Button(16)->isChecked());
    selector.SetColor(0x0080FF);
    EXPECT_TRUE(selector.Button(16)->isChecked());
    EXPECT_FALSE(selector.OtherButton()->icon().isNull());

    int selected = 0;
    selector.OnColorSelected = [&](TColorSelector &) { ++selected; };
    selector.Color = clWhite;
    // With AskColor returning false, ColorClick(17) keeps the selector open, leaves Color
    // unchanged and does not call OnColorSelected.
    selector.AskColor = [](TColor &) { return false; };
    selector.show();
    selector.ColorClick(17);
    EXPECT_TRUE(selector.isVisible());
    EXPECT_EQ(selector.Color, clWhite);
    EXPECT_EQ(selected, 0);
    // A palette click hides the selector, sets Color to that button's colour (0x0000FF for button
    // 10) and calls OnColorSelected once.
    selector.ColorClick(10);
    EXPECT_FALSE(selector.isVisible());
    EXPECT_EQ(selector.Color, 0x0000FF);
    EXPECT_EQ(selected, 1);
}

TEST(TemplateDialogs, ListPreviewAndLoadBack)
{
    TDialogFixture f;
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The preview image is saved as BMP bytes in memory and written into the template together
    // with its description line.
    image.save(&buffer, "BMP");
    f.Report.TemplatePages.Add();
    f.Report.SaveTemplateFile(dir.filePath("Акт.frt"), {"Акт замера"}, bmp);
    // A directory named like a template must not be listed, so LB1 holds only the real file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.frt"));

    OnModal([] {
        auto *list = Child<QListWidget>("LB1");
        ASSERT_EQ(list->count(), 1);
        // OkButton stays disabled until a row is current. Choosing a row shows the template's
        // description in Memo1 and its image in Image1.
        EXPECT_FALSE(Child<QPushButton>("OkButton")->isEnabled());
        list->setCurrentRow(0);
        EXPECT_TRUE(Child<QPushButton>("OkButton")->isEnabled());
        EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "Акт замера");
        EXPECT_FALSE(Child<QLabel>("Image1")->pixmap().isNull());
        Accept();
    });
    // The result is the full path of the chosen file.
    EXPECT_EQ(ChooseTemplate(dir.path(), nullptr), dir.path() + "/Акт.frt");
}

TEST(VariablesEditor, CancelRestoresAndExpressionField)
{
    TDialogFixture f;
    f.Report.ValueBindings.AddValue("Шахта");
    f.Report.ValueBindings.AddValue("Дата замера");
    OnModal([] {
        // Choosing "Выражение" in ValList enables Edit1, and switching to "Дата" disables and
        // clears it. Accepting then stores Шахта as a special value with index svDate.
        ChooseRow(Child<QListWidget>("VarList"), "Шахта");
        auto *combo = Child<QComboBox>("ValCombo");
        combo->setCurrentIndex(combo->findText(OtherVariablesName));
        auto *edit = Child<QLineEdit>("Edit1");
        ChooseRow(Child<QListWidget>("ValList"), "Выражение");
        EXPECT_TRUE(edit->isEnabled());
        edit->setText("1+1");
        ChooseRow(Child<QListWidget>("ValList"), "Дата");
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(edit->text().isEmpty());
        Accept();
    });
    EXPECT_TRUE(ShowVariablesEditor(f.Report, nullptr));
    EXPECT_EQ(f.Report.ValueBindings.FindVariable("Шахта")->Kind, TfrValue::kindSpecial);
    EXPECT_EQ(f.Report.ValueBindings.FindVariable("Шахта")->SpecialIndex, svDate);

    // A copy is taken so the cancelled edit below can be compared with it.
    const QStringList lines = f.Report.VariableLines;
    OnModal([] {
        ChooseRow(Child<QListWidget>("VarList"), "Шахта");
        auto *combo = Child<QComboBox>("ValCombo");
        combo->setCurrentIndex(combo->findText("Orders"));
        ChooseRow(Child<QListWidget>("ValList"), "Sum");
        // Button3 opens the variable-list editor, whose Memo1 replaces the groups, so afterwards
        // VarList shows only "Новая". Rejecting the main dialog undoes all of it: VariableLines,
        // both bindings and Шахта's value come back, and "Новая" gets no binding.
        OnModal([] {
            Child<QPlainTextEdit>("Memo1")->setPlainText("Главные\n Новая");
            Accept();
        });
        Child<QPushButton>("Button3")->click();
        EXPECT_EQ(Child<QListWidget>("VarList")->count(), 1);
        qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject();
    });
    EXPECT_FALSE(ShowVariablesEditor(f.Report, nullptr));
    EXPECT_EQ(f.Report.VariableLines, lines);
    ASSERT_EQ(f.Report.ValueBindings.Count(), 2);
    EXPECT_EQ(f.Report.ValueBindings.FindVariable("Шахта")->SpecialIndex, svDate);
    EXPECT_EQ(f.Report.ValueBindings.FindVariable("Новая"), nullptr);
}

TEST(BandSourceDialogs, CountsNoneAndCrossBands)
{
    TDialogFixture f;
    TfrBandView band;
    // A number in FormatText shows as the virtual source, with that count in an enabled Edit1.
    // Rejecting leaves the text as it was.
    band.FormatText = "25";
    OnModal([] {
        EXPECT_EQ(Child<QComboBox>("CB1")->currentText(), "Виртуальный");
        EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "25");
        EXPECT_TRUE(Child<QLineEdit>("Edit1")->isEnabled());
        qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject();
    });
    EXPECT_FALSE(EditBandSource(band, nullptr));
    EXPECT_EQ(band.FormatText, "25");

    // "0" shows as "[Нет]" with Edit1 disabled, and accepting writes "[Нет]" back as the text.
    band.FormatText = "0";
    OnModal([] {
        EXPECT_EQ(Child<QComboBox>("CB1")->currentText(), "[Нет]");
        EXPECT_FALSE(Child<QLineEdit>("Edit1")->isEnabled());
        Accept();
    });
    EXPECT_TRUE(EditBandSource(band, nullptr));
    EXPECT_EQ(band.FormatText, "[Нет]");

    TfrPage page(9, 0, 0, 0);
    // Only the master and detail data bands are offered for pairing in LB1, not the title or the
    // cross band itself. Each is listed as its name, a colon and its type.
    for (const auto &[name, kind] : {std::pair{"Title1", btReportTitle}, std::pair{"MasterData1", btMasterData},
                                     std::pair{"DetailData1", btDetailData}, std::pair{"CrossData1", btCrossData}}) {
        auto b = std::make_unique<TfrBandView>();
        b->Name = name;
        b->SetBandType(kind);
        page.TemplateObjects.push_back(std::move(b));
    }
    TfrView &cross = *page.TemplateObjects.back();
    // A bare dataset name applies to every listed band, so accepting writes one "Band=Source;"
    // pair per band.
    cross.FormatText = "Records";
    OnModal([] {
        EXPECT_EQ(Child<QListWidget>("LB1")->count(), 2);
        EXPECT_EQ(Child<QListWidget>("LB1")->item(0)->text(), "MasterData1: Master data");
        EXPECT_EQ(Child<QComboBox>("CB1")->currentText(), "Records");
        Accept();
    });
    EXPECT_TRUE(EditCrossBandSources(cross, page, nullptr));
    EXPECT_EQ(cross.FormatText, "MasterData1=Records;DetailData1=Records;");

    // Names are matched regardless of case and written back with the band's own name. A band with
    // no pair shows "[Нет]" and is stored as 0.
    cross.FormatText = "masterdata1=7;";
    OnModal([] {
        EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "7");
        Child<QListWidget>("LB1")->setCurrentRow(1);
        EXPECT_EQ(Child<QComboBox>("CB1")->currentText(), "[Нет]");
        Accept();
    });
    EXPECT_TRUE(EditCrossBandSources(cross, page, nullptr));
    EXPECT_EQ(cross.FormatText, "MasterData1=7;DetailData1=0;");

    const QString before = cross.FormatText;
    OnModal([] {
        // Changes made before a reject are dropped.
        Child<QComboBox>("CB1")->setCurrentIndex(0);
        qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject();
    });
    EXPECT_FALSE(EditCrossBandSources(cross, page, nullptr));
    EXPECT_EQ(cross.FormatText, before);

    // A page with no band to pair: OK on the empty list keeps the text.
    TfrPage alone(9, 0, 0, 0);
    // The cross band moves into a page of its own, and cross still refers to it because only the
    // owning pointer moves. Clicking the empty list selects nothing.
    alone.TemplateObjects.push_back(std::move(page.TemplateObjects.back()));
    cross.FormatText = "Records";
    OnModal([] {
        QListWidget *bands = Child<QListWidget>("LB1");
        EXPECT_EQ(bands->count(), 0);
        QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        Accept();
    });
    EXPECT_FALSE(EditCrossBandSources(cross, alone, nullptr));
    EXPECT_EQ(cross.FormatText, "Records");
}

TEST(TemplateDialogs, SaveAsTemplateGoesToTheFolderAndLoadsBack)
{
    TDialogFixture f;
    QTemporaryDir templates;
    QTemporaryDir picked;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString bmp = picked.filePath("logo.bmp");
    ASSERT_TRUE(image.save(bmp, "BMP"));
    TEmfBuilder emf;
    // A small metafile is built and written under a .bmp name with its last 8 bytes cut off, to be
    // offered as a picture.
    emf.Brush(1, 0, 0xFF0000).Select(1).Rectangle(0, 0, 12, 8);
    const QByteArray enhanced = emf.Bytes(QRect(0, 0, 12, 8), QRect(0, 0, 318, 212));
    const QString cut = picked.filePath("cut.bmp");
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly) && cutFile.write(enhanced.left(enhanced.size() - 8)) > 0);
    cutFile.close();
    TScriptedPrompt prompt;
    f.Report.TemplatePages.Add();
    f.Report.VariableLines = {"Cat", " Var"};
    // Memo1 takes the description. BrowseButton opens a file dialog, which a nested OnModal drives
    // by picking the file and calling accept by name.
    OnModal([&] {
        Child<QPlainTextEdit>("Memo1")->setPlainText("Сменный\nотчет");
        OnModal([&] {
            QFileDialog *dialog = ShownFileDialog();
            ASSERT_TRUE(dialog);
            PickFile(*dialog, bmp);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Child<QPushButton>("BrowseButton")->click();
        EXPECT_FALSE(Child<QLabel>("Image1")->pixmap().isNull());
        // A metafile cut before its end is refused; the logo stays.
        OnModal([&] {
            QFileDialog *dialog = ShownFileDialog();
            ASSERT_TRUE(dialog);
            PickFile(*dialog, cut);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Child<QPushButton>("BrowseButton")->click();
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_TRUE(prompt.Asked[0].Text.startsWith(QStringLiteral("Неверный формат рисунка: \"%1\".").arg(cut)));
        const QImage shown = Child<QLabel>("Image1")->pixmap().toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(QColor(shown.pixel(1, 1)), QColor(Qt::blue));
        Accept();
    });
    // The template is saved in a folder separate from the picked picture.
    const QString path = templates.path() + "/shift.frt";
    ASSERT_TRUE(SaveReportAsTemplate(f.Report, path, nullptr));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QFile logo(bmp);
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    // The picked file's bytes appear unchanged inside the saved template.
    EXPECT_TRUE(saved.readAll().contains(logo.readAll()));

    TfrReport loaded;
    OnModal([] {
        // Templates are listed by file name without extension. Loading brings back the one page
        // and the variable lines.
        ChooseRow(Child<QListWidget>("LB1"), "shift");
        EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "Сменный\nотчет");
        EXPECT_FALSE(Child<QLabel>("Image1")->pixmap().isNull());
        Accept();
    });
    ASSERT_TRUE(NewReportFromTemplate(loaded, templates.path(), nullptr));
    EXPECT_EQ(loaded.TemplatePages.Count(), 1);
    EXPECT_EQ(loaded.VariableLines, f.Report.VariableLines);
}

// The designer's other pickers with nothing chosen: the field wizard
// confirmed with no field selected, the group condition's field picker
// clicked below its last field and then on "[Нет]". Nothing changes.
TEST(DesignerPickers, NothingChosenChangesNothing)
{
    TDialogFixture f;
    // A click 3 pixels above the viewport's bottom hits no row as long as the list is shorter than
    // its viewport.
    const auto clickBelowLast = [](QListWidget *list) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    };
    TfrPage page(9, 0, 0, 0);
    OnModal([&] {
        clickBelowLast(Child<QListWidget>("FieldsL"));
        Accept();
    });
    // Accepting the wizard with no field returns no objects and adds none to the page.
    EXPECT_TRUE(InsertDBFields(page, TWizardOptions(), "Arial", 10, nullptr).empty());
    EXPECT_TRUE(page.TemplateObjects.empty());

    TfrBandView group;
    group.FormatText = "[Orders.\"Num\"]";
    OnModal([&] {
        OnModal([&] {
            QWidget *picker = QApplication::activeModalWidget();
            auto *fields = Child<QListWidget>("ValList");
            clickBelowLast(fields);
            // A click below the last field keeps the picker open. A single click on "[Нет]" closes
            // it, and Edit1 keeps its condition.
            EXPECT_TRUE(picker->isVisible());
            const auto none = fields->findItems("[Нет]", Qt::MatchExactly);
            ASSERT_EQ(none.size(), 1);
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(none[0]).center());
            EXPECT_FALSE(picker->isVisible());
        });
        Child<QPushButton>("FieldButton")->click();
        EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "[Orders.\"Num\"]");
        Accept();
    });
    EXPECT_TRUE(EditGroupCondition(group, nullptr));
    EXPECT_EQ(group.FormatText, "[Orders.\"Num\"]");
}

TEST(FieldWizard, InsertsTextObjectsForTheChosenFields)
{
    TDialogFixture f;
    TfrPage page(9, 0, 0, 0);
    OnModal([] {
        // The wizard starts on Orders with three fields. Choosing the first and third with a
        // vertical layout gives a label and a field object for each, four in all.
        EXPECT_EQ(Child<QComboBox>("DatasetCB")->currentText(), "Orders");
        auto *fields = Child<QListWidget>("FieldsL");
        ASSERT_EQ(fields->count(), 3);
        fields->item(0)->setSelected(true);
        fields->item(2)->setSelected(true);
        Child<QRadioButton>("VerticalRB")->setChecked(true);
        Accept();
    });
    TWizardOptions options;
    const auto made = InsertDBFields(page, options, "Arial", 10, nullptr);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->Lines, QStringList{"Num"});
    EXPECT_EQ(made[0]->FontStyle, 2);
    // Each label has FontStyle 2. Its field sits to its right, two grid steps past the label's
    // width, and the next pair starts one row lower: ObjectHeight plus one grid step down.
    EXPECT_EQ(made[1]->Lines, QStringList{"[Orders.\"Num\"]"});
    EXPECT_EQ(made[1]->Left, made[0]->Width + 2 * options.Grid);
    EXPECT_EQ(made[2]->Top, options.ObjectHeight + options.Grid);
    EXPECT_EQ(made[3]->Lines, QStringList{"[Orders.\"Sum\"]"});
    // The new objects are also added to the page, each with its own name.
    EXPECT_EQ(page.TemplateObjects.size(), 4u);
    EXPECT_NE(made[0]->Name, made[1]->Name);
}
