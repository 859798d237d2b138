// The fan editor window on the sample mine and on a temporary catalogue: what
// it opens on, the working point behind OK, Cancel, a new type entered through
// the popup menu and saved, its deletion, the chart print and the branch
// dialog's fan button.
#include "calc/ui/fan_commands.h"
#include "calc/ui/frm_edit_fan.h"
#include "calc/ui/frm_print_fan.h"
#include "calc/ui/frm_splein.h"
#include "file_bytes.h"
#include "mirror_network.h"
#include "pdf_printer.h"
#include "calc/solver.h"
#include "model/scheme_file.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme/ui/frm_branch.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace {

// The folder path ends with a slash, so a file name can be appended directly, as the copy loop in
// CopySampleCatalogue does with SampleFolder + file.
const QString SampleFolder = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Вентиляторы/");
// The type name of the sample mine's main fan. TSampleMine looks up the installed fan by this
// name, and the tests expect it in the editor's title and type list.
const QString MainFan = QStringLiteral("ВЦД-31,5М");

// Answers every name and efficiency prompt with OK, giving the queued names.
struct TPromptAnswerer
{
    // Polls every 5 ms. Each tick handles at most the one modal window that is active at that
    // moment.
    QTimer Timer;
    QStringList Titles;
    // Names are consumed front first, one per prompt whose edit box is visible. Once the queue is
    // empty, prompts are accepted with whatever text they already hold.
    std::deque<QString> Names;

    // The lambda captures this but is connected with Timer as sender, so the connection goes away
    // with the member Timer and never outlives the answerer.
    TPromptAnswerer()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            // Only TfrmSplein prompts are answered. Any other modal window, such as the editor
            // itself or a message box, makes the tick return and is left to its own driver.
            auto *prompt = qobject_cast<TfrmSplein *>(QApplication::activeModalWidget());
            if (!prompt)
                return;
            // Every prompt seen is recorded in order, so a test can check exactly which prompts
            // appeared, for example only the efficiency prompt on OK.
            Titles << prompt->windowTitle();
            if (!prompt->Edit1->isHidden() && !Names.empty()) {
                prompt->Edit1->setText(Names.front());
                Names.pop_front();
            }
            prompt->btnOk->click();
        });
        Timer.start();
    }
};

// Runs drive inside the editor once it is shown.
void WhenEditorShown(std::function<void(TfrmEditFan &)> drive)
{
    // The zero-delay shot runs only once EditBranchFan has entered the editor's modal loop, so the
    // active modal widget is the editor. It must therefore be scheduled before the blocking call.
    // A failed ASSERT_NE leaves only this lambda, not the test.
    QTimer::singleShot(0, [drive] {
        auto *form = qobject_cast<TfrmEditFan *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        drive(*form);
        // If drive left the editor open, BitBtn10 closes it so the blocking call returns. The
        // cancel test shows this makes EditBranchFan return false. Drives that close the editor
        // through OK skip this.
        if (form->isVisible())
            form->BitBtn10->click();
    });
}

// The sample mine solved, with the branch of its main fan.
struct TSampleMine
{
    // The editor and the branch dialog host keep raw pointers to these tables, so the TSampleMine
    // must outlive every window opened on it.
    std::unique_ptr<TNetworkTables> Tables = std::make_unique<TNetworkTables>();
    TSchemeDocument Doc;
    int Branch = 0;
    InstalledFan Fan;
    // The editor's state, as the fan button makes one for each editor.
    TFanEditor Editor;

    TSampleMine()
    {
        TNetworkTables &t = *Tables;
        // The mine is read and then solved, so BranchQ holds real flows before any editor opens.
        // The first test takes its working flow from them.
        ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), t, Doc);
        CalcAirDistribution(t, MaxBranchNo(t), MaxNodeNo(t), t.BranchNo, t.BranchStartNode, t.BranchEndNode,
                            t.NodeIsSurface, t.BranchR, t.BranchAuxDepression, t.BranchQ);
        // The loop keeps the last matching fan. With no match, Fan and Branch stay default, which
        // the first test rules out by asserting Branch > 0.
        for (int i = 0; i < Doc.InstalledFans.Count(); ++i)
            if (Doc.InstalledFans.Item(i).FanName == MainFan)
                Fan = Doc.InstalledFans.Item(i);
        Branch = Fan.Branch;
        // The editor shares the solved tables and reads types from the sample folder. Tests that
        // write switch the folder to a temporary copy.
        Editor.Tables = Tables.get();
        Editor.Catalogue.Folder = SampleFolder;
    }
};

void AddPointThroughPopup(TfrmEditFan &form, double q, double h)
{
    // PlotX and PlotY read the editor's current plot state, so the type or characteristic must
    // already be chosen and drawn before points are added.
    const QPoint at(PlotX(form.Editor.Plot, q), PlotY(form.Editor.Plot, h));
    form.Image1->ShowReadout(at.x(), at.y());
    form.N3->trigger();
}

QStringList ComboTexts(const QComboBox *combo)
{
    // Texts are collected in index order, so comparing two lists also checks the order of entries.
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Scripted answers, with something done when a box is shown (before it is
// answered).
// Runs OnAsk at the first error box, the one a failed write shows.
struct THookedPrompt : TScriptedPrompt
{
    // Runs before the scripted answer is given, so a hook can change the file system while the
    // error box is up.
    std::function<void()> OnAsk;
    int MessageBox(const QString &text, const QString &caption, int flags) override
    {
        // Only boxes with the error icon fire the hook. Question boxes, like the delete
        // confirmation, pass straight to the scripted answers.
        if (OnAsk && (flags & mb::IconMask) == mb::IconError)
            OnAsk();
        return TScriptedPrompt::MessageBox(text, caption, flags);
    }
};

// A type's file that cannot be written while it stands: a folder in its
// place, the file kept aside until the error is shown.
struct TUnwritableTypeFile
{
    QString File, Aside;
    // The file is renamed aside and a directory of the same name is made in its place, so writing
    // the type file fails even for root.
    TUnwritableTypeFile(const QString &file, const QString &aside, THookedPrompt &prompt) : File(file), Aside(aside)
    {
        EXPECT_TRUE(QFile::rename(File, Aside));
        EXPECT_TRUE(QDir().mkdir(File));
        // The hook clears itself first, so it fires at only one error box. It removes the
        // directory before renaming the file back, since the rename needs the name free. Tests
        // scope the object around the single failing click.
        prompt.OnAsk = [this, &prompt] {
            prompt.OnAsk = nullptr;
            EXPECT_TRUE(QDir().rmdir(File));
            EXPECT_TRUE(QFile::rename(Aside, File));
        };
    }
};

// Counts page objects by "/Type /Page" followed by a newline or a space. "/Type /Pages" is not
// counted, because its next character is "s".
int PdfPages(const QByteArray &pdf) { return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ")); }

} // namespace

TEST(FanEditorWindow, OkOnTheSampleMainFanComputesItsWorkingPoint)
{
    TSampleMine mine;
    // These preconditions pin the sample: the main fan sits on curve index 2 at efficiency 80,
    // which the results below are compared against.
    ASSERT_GT(mine.Branch, 0);
    ASSERT_EQ(mine.Fan.CurveIndex, 2);
    ASSERT_EQ(mine.Fan.Efficiency, 80);
    TNetworkTables &t = *mine.Tables;
    // Snapshots taken to prove that the editor leaves the branch's resistance, auxiliary
    // depression and every flow untouched.
    const double r = t.BranchR[mine.Branch], aux = t.BranchAuxDepression[mine.Branch];
    const TTable<double> flows = t.BranchQ;

    TScriptedPrompt prompt;
    // One Yes is queued, for the single closing question checked below.
    prompt.Answer(idYes);
    // The answerer accepts the efficiency prompt that OK raises. Titles shows that no other prompt
    // appears.
    TPromptAnswerer answerer;
    QString title, rangeText, comboText;
    int chosenCurve = -1;
    WhenEditorShown([&](TfrmEditFan &form) {
        title = form.Editor.Title;
        comboText = form.ComboBox4->currentText();
        chosenCurve = form.ComboBox5->currentIndex();
        EXPECT_FALSE(form.Button2->isHidden());
        form.BitBtn7->click();
        // Read right after the click, while the form object still exists, because EditBranchFan
        // has not yet returned.
        rangeText = form.LastWorkingPoint.RangeText;
    });
    QString name = mine.Fan.FanName;
    // The absolute flow is passed, since the branch's stored flow may be negative depending on how
    // it is drawn.
    double a = aux, b = r, q = std::fabs(t.BranchQ[mine.Branch]);
    int curve = mine.Fan.CurveIndex, efficiency = mine.Fan.Efficiency;
    // On OK, EditBranchFan returns true and writes name, curve, efficiency and the two fit values
    // back through the reference arguments.
    EXPECT_TRUE(EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency));

    EXPECT_EQ(title, QStringLiteral("Характеристики вентилятора ВЦД-31,5М"));
    EXPECT_EQ(comboText, MainFan);
    EXPECT_EQ(chosenCurve, 2);
    EXPECT_EQ(answerer.Titles, QStringList{QStringLiteral("Укажите КПД вентилятора")});
    EXPECT_TRUE(rangeText.startsWith(QStringLiteral("Рабочая точка в диапазоне характеристики "))) << rangeText.toStdString();
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Завершить работу Редактора?"));
    EXPECT_EQ(name, MainFan);
    EXPECT_EQ(curve, 2);
    EXPECT_EQ(efficiency, 80);
    // Exact equality: the outputs are the editor's own fitted values, passed back unchanged.
    EXPECT_EQ(a, mine.Editor.Plot.A);
    EXPECT_EQ(b, mine.Editor.Plot.b);
    EXPECT_EQ(q, mine.Editor.WorkQ);
    // The fit solved a copy: the working flow reaches the branch only
    // through the dialog that opened the editor.
    EXPECT_NE(q, t.BranchQ[mine.Branch]);
    EXPECT_TRUE(t.BranchQ == flows);
    // The fan's parabola meets the network near where the sample has it.
    EXPECT_NEAR(a - b * q * q, aux - r * q * q, 0.1 * (aux - r * q * q));
    EXPECT_EQ(t.BranchR[mine.Branch], r);
    EXPECT_EQ(t.BranchAuxDepression[mine.Branch], aux);
}

TEST(FanEditorWindow, CancelAndAnUnknownFan)
{
    TSampleMine mine;
    TScriptedPrompt prompt;
    {
        WhenEditorShown([](TfrmEditFan &form) {
            // The handler is called directly with the found index. If the type were absent,
            // findText would give -1. The type change is then discarded by the cancel below.
            form.ComboBox4Click(form.ComboBox4->findText(QStringLiteral("ВМЭ-6")));
            EXPECT_EQ(form.Editor.Catalogue.TypeName, QStringLiteral("ВМЭ-6"));
            form.BitBtn10->click();
        });
        QString name = MainFan;
        // Arbitrary inputs, checked afterwards to come back unchanged after a cancel.
        double a = 310, b = 0.03, q = 60;
        int curve = 2, efficiency = 80;
        EXPECT_FALSE(EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency));
        EXPECT_EQ(name, MainFan);
        EXPECT_EQ(a, 310);
        EXPECT_EQ(b, 0.03);
        EXPECT_EQ(efficiency, 80);
    }
    {
        bool plotHidden = false;
        QString typeText;
        WhenEditorShown([&](TfrmEditFan &form) {
            typeText = form.ComboBox4->currentText();
            plotHidden = form.Image1->isHidden();
        });
        // A name missing from the catalogue opens the editor on "Не определен" with the plot
        // hidden. The helper then closes it with BitBtn10.
        QString name = QStringLiteral("Нет такого");
        double a = 1, b = 2, q = 3;
        int curve = 0, efficiency = 75;
        EXPECT_FALSE(EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency));
        EXPECT_EQ(typeText, QStringLiteral("Не определен"));
        EXPECT_TRUE(plotHidden);
    }
    // Neither the cancel nor the unknown fan asks any question.
    EXPECT_TRUE(prompt.Asked.empty());
}

// The editor works on a copy of the sample catalogue, so a test may write to it.
static QString CopySampleCatalogue(const QTemporaryDir &dir, TFanEditor &editor)
{
    // The trailing slash keeps the same convention as SampleFolder, so folder + file names work
    // unchanged. Only *.Fan files are copied.
    const QString folder = dir.path() + u'/';
    for (const QString &file : QDir(SampleFolder).entryList({QStringLiteral("*.Fan")}, QDir::Files))
        EXPECT_TRUE(QFile::copy(SampleFolder + file, folder + file));
    editor.Catalogue.Folder = folder;
    return folder;
}

TEST(FanEditorWindow, ANewTypeEnteredThroughThePopupIsSavedAndDeleted)
{
    TSampleMine mine;
    QTemporaryDir dir;
    // Saving and deleting go to the temporary copy, never to the sample data.
    const QString folder = CopySampleCatalogue(dir, mine.Editor);

    TScriptedPrompt prompt;
    TPromptAnswerer answerer;
    // The first name answers the characteristic's save prompt and the second the type's, in the
    // order Titles confirms below.
    answerer.Names = {QStringLiteral("n=900"), QStringLiteral("Мой-1")};
    QString savedType;
    qint64 savedSize = -1;
    bool deleteShown = false;
    WhenEditorShown([&](TfrmEditFan &form) {
        // The last of the five entries is the new-type entry, chosen by index next.
        ASSERT_EQ(form.ComboBox4->count(), 5);
        EXPECT_EQ(form.ComboBox4->itemText(4), QStringLiteral("BНовый № 4"));
        form.ComboBox4Click(4);
        EXPECT_FALSE(form.SpinEdit1->isHidden());
        // OK stays disabled in new-type mode until a characteristic exists, as the
        // no-characteristics test also shows.
        EXPECT_FALSE(form.BitBtn7->isEnabled());
        EXPECT_EQ(form.ComboBox5->currentText(), QStringLiteral("ХНовая №1"));
        // Four points entered through the popup leave four entries in ComboBox3, and the type list
        // stays disabled while the type is being entered.
        AddPointThroughPopup(form, 20, 400);
        AddPointThroughPopup(form, 40, 350);
        AddPointThroughPopup(form, 60, 250);
        AddPointThroughPopup(form, 80, 100);
        EXPECT_EQ(form.ComboBox3->count(), 4);
        EXPECT_FALSE(form.ComboBox4->isEnabled());
        ASSERT_FALSE(form.BitBtn1->isHidden());
        form.BitBtn1->click();
        savedType = form.ComboBox4->currentText();
        // The size is read inside the drive, before the deletion below removes the file.
        savedSize = QFileInfo(folder + QStringLiteral("Мой-1.Fan")).size();
        deleteShown = !form.BitBtn9->isHidden();
        // The Yes is queued just before the delete, so it answers only the deletion's
        // confirmation.
        prompt.Answer(idYes);
        form.BitBtn9->click();
    });
    QString name;
    double a = 1, b = 2, q = 3;
    int curve = 0, efficiency = 75;
    // The return value is not checked here. The results are the prompt titles and the file state.
    EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency);

    EXPECT_EQ(answerer.Titles,
              QStringList({QStringLiteral("Сохранить характеристику как..."), QStringLiteral("Сохранить тип вентилятора как...")}));
    EXPECT_EQ(savedType, QStringLiteral("Мой-1"));
    // The saved type file is exactly one record of FanTypeRecordSize bytes.
    EXPECT_EQ(savedSize, FanTypeRecordSize);
    EXPECT_TRUE(deleteShown);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Удалить Вентилятор Мой-1 ?"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Мой-1.Fan")));
    // Only the new file is gone. Three type files remain in the copy.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.Fan")}, QDir::Files).size(), 3);
}

// Without a type the lists and buttons keep their place beside the hidden
// plot; for a new type the hint under the plot goes below the title, not
// over it.
TEST(FanEditorWindow, NoTypeAndNewTypeLayOutTheirTexts)
{
    TSampleMine mine;
    TScriptedPrompt prompt;
    bool checked = false;
    WhenEditorShown([&](TfrmEditFan &form) {
        // An unknown name hides the plot, which this layout check relies on.
        ASSERT_TRUE(form.Image1->isHidden());
        // As the user sees it, once the layout has settled.
        QTest::qWait(50);
        EXPECT_EQ(form.ComboBox4->currentText(), QStringLiteral("Не определен"));
        // The type list lies to the right of the hidden plot's geometry, keeping its place instead
        // of sliding over it.
        EXPECT_GT(form.ComboBox4->x(), form.Image1->geometry().right());
        EXPECT_GE(form.ComboBox4->width(), form.ComboBox4->sizeHint().width());

        // The last entry of the type list is the new type.
        form.ComboBox4->setFocus();
        // End selects the last entry, which switches the editor into new-type mode and shows the
        // plot.
        QTest::keyClick(form.ComboBox4, Qt::Key_End);
        ASSERT_TRUE(form.Editor.NewTypeMode);
        ASSERT_FALSE(form.Image1->isHidden());
        // A copy is needed, because plain below is a reference to the same Picture that the redraw
        // replaces.
        const QImage hinted = form.Image1->Picture.copy();
        form.DrawFanPlot();
        const QImage &plain = form.Image1->Picture;
        const TPlotState &plot = form.Editor.Plot;
        // Under the frame, the rows the hint is written in hold nothing else
        // from the plot's left edge to the hint's end.
        int hintRows = 0, overwritten = 0;
        // Scans the rows from two below the plot frame's bottom, skipping the image's outermost
        // row and columns. The pixels that differ after the redraw are taken as the hint.
        for (int y = plot.Bottom + 2; y < plain.height() - 1; ++y) {
            int hintEnd = -1;
            for (int x = 1; x < plain.width() - 1; ++x)
                if (hinted.pixel(x, y) != plain.pixel(x, y))
                    hintEnd = x;
            if (hintEnd < 0)
                continue;
            ++hintRows;
            // Counts non-white pixels of the redrawn picture from plot.Left to the hint's last
            // column, ignoring alpha through the 0xFFFFFF mask. If the hint in a row ends at x =
            // 200 and Left = 40, pixels 40 to 200 must all be white.
            for (int x = plot.Left; x <= hintEnd; ++x)
                overwritten += (plain.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
        EXPECT_GT(hintRows, 0);
        EXPECT_EQ(overwritten, 0);
        checked = true;
    });
    QString name = QStringLiteral("Нет такого");
    double a = 1, b = 2, q = 3;
    int curve = 0, efficiency = 75;
    EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency);
    EXPECT_TRUE(checked);
}

TEST(FanEditorWindow, AFailedSaveKeepsSaveForAnotherTry)
{
    TSampleMine mine;
    QTemporaryDir dir;
    const QString folder = CopySampleCatalogue(dir, mine.Editor);
    // A folder where the type's file should go: the write fails, also as root.
    const QString typeFile = folder + QStringLiteral("Мой-1.Fan");
    // A directory under the type file's name makes the write fail whatever the process's rights.
    ASSERT_TRUE(QDir().mkdir(typeFile));

    TScriptedPrompt prompt;
    TPromptAnswerer answerer;
    // Two names for the failing save and two more for the retry, since each save asks for both
    // names again.
    answerer.Names = {QStringLiteral("n=900"), QStringLiteral("Мой-1"), QStringLiteral("n=900"), QStringLiteral("Мой-1")};
    bool saveShownAfterFailure = false, deleteShownAfterFailure = true;
    std::size_t errors = 0;
    bool saveShownAfterRetry = true;
    QString typeAfterRetry;
    QStringList typesAfterFailure, curvesAfterFailure;
    WhenEditorShown([&](TfrmEditFan &form) {
        // The last entry of the type list is the new type.
        form.ComboBox4Click(form.ComboBox4->count() - 1);
        AddPointThroughPopup(form, 20, 400);
        AddPointThroughPopup(form, 40, 350);
        AddPointThroughPopup(form, 60, 250);
        ASSERT_FALSE(form.BitBtn1->isHidden());
        form.BitBtn1->click();
        // The number of boxes after the failed save. Only the one error box is expected.
        errors = prompt.Asked.size();
        typesAfterFailure = ComboTexts(form.ComboBox4);
        curvesAfterFailure = ComboTexts(form.ComboBox5);
        // After a failure, save must be both visible and enabled, so the user can try again.
        saveShownAfterFailure = !form.BitBtn1->isHidden() && form.BitBtn1->isEnabled();
        deleteShownAfterFailure = !form.BitBtn9->isHidden();
        // Removing the directory lets the retry's write succeed.
        ASSERT_TRUE(QDir().rmdir(typeFile));
        form.BitBtn1->click();
        saveShownAfterRetry = !form.BitBtn1->isHidden();
        typeAfterRetry = form.ComboBox4->currentText();
    });
    QString name;
    double a = 1, b = 2, q = 3;
    int curve = 0, efficiency = 75;
    EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency);

    ASSERT_EQ(errors, 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.contains(QStringLiteral("Мой-1.Fan"))) << prompt.Asked[0].Text.toStdString();
    // The names given to what was not written are not listed.
    EXPECT_EQ(typesAfterFailure.last(), QStringLiteral("BНовый № 4"));
    EXPECT_FALSE(typesAfterFailure.contains(QStringLiteral("Мой-1")));
    EXPECT_EQ(curvesAfterFailure, QStringList{QStringLiteral("ХНовая №1")});
    EXPECT_TRUE(saveShownAfterFailure);
    EXPECT_FALSE(deleteShownAfterFailure);
    EXPECT_FALSE(saveShownAfterRetry);
    EXPECT_EQ(typeAfterRetry, QStringLiteral("Мой-1"));
    // The retry wrote one full type record into the file.
    EXPECT_EQ(QFileInfo(typeFile).size(), FanTypeRecordSize);
}

TEST(FanEditorWindow, OkOnANewTypeWithoutCharacteristics)
{
    TSampleMine mine;
    TScriptedPrompt prompt;
    // Ok answers the box about the missing characteristics; Yes answers the closing question.
    prompt.Answer(idOk);
    prompt.Answer(idYes);
    WhenEditorShown([](TfrmEditFan &form) {
        form.ComboBox4Click(form.ComboBox4->count() - 1);
        EXPECT_FALSE(form.BitBtn7->isEnabled());
        // Choosing a characteristic is enough to enable OK for the new type.
        form.ComboBox5Click(0);
        EXPECT_TRUE(form.BitBtn7->isEnabled());
        form.BitBtn7->click();
    });
    QString name = MainFan;
    double a = 310, b = 0.03, q = 60;
    int curve = 2, efficiency = 80;
    EXPECT_TRUE(EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency));
    ASSERT_EQ(prompt.Asked.size(), 2u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Вентилятор не имеет характеристик.\rЕго тип не определен.\r"
                                                   "Поэтому запись в базу - не производится."));
    // The name comes back as "Не определен", while the a, b and efficiency inputs keep their
    // values.
    EXPECT_EQ(name, QStringLiteral("Не определен"));
    EXPECT_EQ(a, 310);
    EXPECT_EQ(b, 0.03);
    EXPECT_EQ(efficiency, 80);
}

TEST(FanEditorWindow, ThePrintShowsEveryCharacteristicAndPrintsOneLandscapePage)
{
    TScriptedPrompt prompt;
    TPlotState plot;
    // The editor writes into plot, which the working range and the chart title below read.
    TFanEditor e(plot);
    e.Catalogue.Folder = SampleFolder;
    // The editor is opened without a window on the main fan and drawn once on a recording canvas,
    // before the working point is set from the plot's working range.
    e.Open(1, MainFan, 0, 0, 0, 2, 80);
    e.Start();
    TRecordingCanvas canvas;
    e.DrawFanPlot(canvas, 760, 500);
    e.WorkQ = (plot.QminWork + plot.QmaxWork) / 2;
    e.WorkH = 200;
    e.N = FanPower(e.WorkH, e.WorkQ, 80);
    const QRect place(0, 0, 760, 500);
    {
        TfrmPrintFan form(nullptr, e, MainFan, place);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Печать графика характеристики вентилятора"));
        // One series per characteristic, indices 0 to LastCurve.
        ASSERT_EQ(static_cast<int>(form.CurveSeries.size()), e.Catalogue.LastCurve + 1);
        for (int k = 0; k <= e.Catalogue.LastCurve; ++k) {
            // The characteristic at index 2 is drawn with a pen of width 2 and every other one
            // with width 1. Each has more than 10 points.
            EXPECT_EQ(form.CurveSeries[static_cast<std::size_t>(k)]->pen().width(), k == 2 ? 2 : 1) << k;
            EXPECT_GT(form.CurveSeries[static_cast<std::size_t>(k)]->count(), 10);
        }
        // Series1 holds three points, with the working point in the middle.
        EXPECT_EQ(form.Series1->count(), 3);
        EXPECT_EQ(form.Series1->at(1), QPointF(e.WorkQ, e.WorkH));
        EXPECT_EQ(form.Chart->title(), FanChartTitle(plot.A, plot.b, e.WorkQ, e.WorkH, e.N));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fan.pdf"));
        TPdfPrinter printer;
        printer.AnswerFile(pdf);
        form.show();
        // TPdfPrinter answers the file choice with pdf and records the caption of each print
        // dialog.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(printer.Captions, QStringList{QStringLiteral("Печать в файл PDF")});
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(PdfPages(bytes), 1);
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
        ASSERT_TRUE(box.hasMatch());
        // MediaBox width greater than height means a landscape page.
        EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
        EXPECT_TRUE(form.CurveSeries.empty());
    }
    // Outside the working range there are no guides.
    e.WorkQ = plot.QmaxWork + 1;
    TfrmPrintFan outside(nullptr, e, MainFan, place);
    EXPECT_EQ(outside.Series1->count(), 0);
    EXPECT_TRUE(prompt.Asked.empty());
}

// The chart prints on the printer's own page, landscape, whatever paper and
// margins a report or a page setup left on the program's printer; the
// printer gets them back afterwards.
TEST(FanEditorWindow, TheChartPrintsOnThePrintersOwnPageWhateverWasLeftOnIt)
{
    TScriptedPrompt prompt;
    TPlotState plot;
    TFanEditor e(plot);
    e.Catalogue.Folder = SampleFolder;
    e.Open(1, MainFan, 0, 0, 0, 2, 80);
    e.Start();
    TPdfPrinter printer;
    // The program's shared printer device, which this test changes to simulate a report's
    // leftovers.
    QPrinter &device = InstalledQtPrinter()->Device();
    QTemporaryDir dir;
    // The file's paper and the streams that draw (its metadata names the time).
    const auto printed = [&](const QString &name) {
        const QString pdf = dir.filePath(name);
        TfrmPrintFan form(nullptr, e, MainFan, QRect(0, 0, 760, 500));
        printer.AnswerFile(pdf);
        form.show();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        const QByteArray bytes = ReadAll(pdf);
        QList<QByteArray> parts;
        const qsizetype box = bytes.indexOf("/MediaBox");
        // The box is cut up to its closing bracket.
        parts << bytes.mid(box, bytes.indexOf(']', box) - box);
        for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
            const qsizetype to = bytes.indexOf("\nendstream", at);
            if (to < 0)
                break;
            // at + 7 skips the 7 bytes of "stream\n".
            if (const QByteArray stream = bytes.mid(at + 7, to - at - 7); !stream.contains("<?xpacket"))
                parts << stream;
            // The search resumes after this stream's end, so text inside a stream is never taken
            // as a new start.
            at = to + 1;
        }
        return parts;
    };
    const QList<QByteArray> fresh = printed(QStringLiteral("fresh.pdf"));
    // More than one part means at least one drawing stream was found besides the MediaBox.
    ASSERT_GT(fresh.size(), 1);
    // A3 paper with 40 mm margins stands for what a report or a page setup may leave on the
    // device.
    device.setPageSize(QPageSize(QPageSize::A3));
    device.setPageMargins(QMarginsF(40, 40, 40, 40), QPageLayout::Millimeter);
    const QPageLayout left = device.pageLayout();
    // The second print must match the fresh one in paper and streams exactly.
    EXPECT_TRUE(printed(QStringLiteral("after.pdf")) == fresh);
    // The printer gets its altered layout back after printing.
    EXPECT_TRUE(device.pageLayout().isEquivalentTo(left));
    EXPECT_TRUE(prompt.Asked.empty());
}

// From the editor's "Печать": a PDF file that cannot be written is named
// with the reason, and a file choice left empty prints nothing.
TEST(FanEditorWindow, APrintThatCannotBeWrittenTellsWhy)
{
    TSampleMine mine;
    TScriptedPrompt prompt;
    TPdfPrinter printer;
    // A path under /proc, where a file cannot be created.
    const QString unwritable = QStringLiteral("/proc/fan-chart.pdf");
    QString chosen;
    // The printer's file choice returns whatever chosen holds at the time of the print.
    InstalledQtPrinter()->ChoosePdfFile = [&](const QString &) { return chosen; };
    bool chartShown = false;
    const auto printFromEditor = [&](TfrmEditFan &form, const QString &file) {
        chosen = file;
        // Scheduled before the click, so it runs inside the chart window's modal loop and prints
        // from there.
        QTimer::singleShot(0, [&] {
            auto *chart = qobject_cast<TfrmPrintFan *>(QApplication::activeModalWidget());
            ASSERT_NE(chart, nullptr);
            chartShown = true;
            QTest::mouseClick(chart->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    };
    std::size_t askedAfterFailure = 0;
    WhenEditorShown([&](TfrmEditFan &form) {
        // The first print fails and must show an error box; the count after it marks where the
        // second print's boxes begin.
        printFromEditor(form, unwritable);
        askedAfterFailure = prompt.Asked.size();
        // An empty file choice prints nothing and must show no print error.
        printFromEditor(form, QString());
    });
    QString name = mine.Fan.FanName;
    double a = 0, b = 0, q = 0;
    int curve = mine.Fan.CurveIndex, efficiency = mine.Fan.Efficiency;
    EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency);

    EXPECT_TRUE(chartShown);
    ASSERT_GE(askedAfterFailure, 1u);
    // The last box shown by the failing print is the one that tells the reason.
    const QString told = prompt.Asked[askedAfterFailure - 1].Text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Ошибка печати: файл \"") + unwritable + u'"')) << told.toStdString();
    // The message starts with the quoted file name and ends with ")", the reason closing it.
    EXPECT_TRUE(told.endsWith(u')')) << told.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    // The empty file choice told nothing.
    for (std::size_t k = askedAfterFailure; k < prompt.Asked.size(); ++k)
        EXPECT_FALSE(prompt.Asked[k].Text.startsWith(QStringLiteral("Ошибка печати"))) << k;
}

TEST(FanEditorWindow, TheBranchDialogsFanButtonOpensTheEditor)
{
    TSampleMine mine;
    // The global host and hooks point at this mine. Both are reset at the end, so no later test
    // sees pointers to the destroyed mine.
    BranchDialogHost.Tables = mine.Tables.get();
    BranchDialogHost.Doc = &mine.Doc;
    BranchDialogHooks = {};
    BranchDialogHooks.Fan = [](TfrmBranch &dialog) { EditBranchFanCommand(dialog, SampleFolder); };
    {
        TScriptedPrompt prompt;
        prompt.Answer(idYes);
        TPromptAnswerer answerer;
        TfrmBranch dialog;
        dialog.Fill(QStringLiteral("Ветвь"), mine.Branch, false);
        ASSERT_TRUE(dialog.bbtnAuxDepr->isEnabled());
        double a = 0, b = 0, q = 0;
        WhenEditorShown([&](TfrmEditFan &form) {
            form.BitBtn7->click();
            a = form.Editor.Plot.A;
            b = form.Editor.Plot.b;
            q = form.Editor.WorkQ;
        });
        // The click opens the editor modally; the drive scheduled above presses OK.
        dialog.bbtnAuxDepr->click();

        // Each field gets the editor's value in its own format. xqeDepr is | |a| - b·q² |.
        EXPECT_EQ(dialog.edAuxDepr->text(), FormatFixedPD(a, 9, 4));
        EXPECT_EQ(dialog.edRes->text(), FormatFixedPD(b, 12, 8));
        EXPECT_EQ(dialog.edAirDebt->text(), FormatFixedPD(q, 7, 2));
        EXPECT_EQ(dialog.xqeDepr->text(), FormatFixedPD(std::fabs(std::fabs(a) - b * q * q), 9, 4));
        EXPECT_TRUE(dialog.Form().Modified);
        // FindBranch must succeed before the name and curve index are read, and these show the fan
        // record of the branch.
        ASSERT_TRUE(mine.Doc.InstalledFans.FindBranch(mine.Branch));
        EXPECT_EQ(mine.Doc.InstalledFans.GetFanName(), MainFan);
        EXPECT_EQ(mine.Doc.InstalledFans.GetCurveIndex(), 2);
    }
    BranchDialogHost = {};
    BranchDialogHooks = {};
}

TEST(FanEditorWindow, TheWorkingPointIsTheSameWithTheFansBranchDrawnEitherWay)
{
    // The fan button of the branch dialog, then "OK" of the editor, on the
    // sample and on its mirror (the fan's branch and a third of the others
    // drawn the other way).
    const auto fields = [](bool mirrored) {
        // Each call builds its own mine, so mirroring in the second call cannot affect the first.
        TSampleMine mine;
        if (mirrored) {
            // Every third branch is turned, plus the fan's own branch if it is not already among
            // them.
            std::vector<int> turned = EveryNthBranch(*mine.Tables, 3);
            if (std::find(turned.begin(), turned.end(), mine.Branch) == turned.end())
                turned.push_back(mine.Branch);
            MirrorBranches(*mine.Tables, turned);
        }
        BranchDialogHost.Tables = mine.Tables.get();
        BranchDialogHost.Doc = &mine.Doc;
        BranchDialogHooks = {};
        BranchDialogHooks.Fan = [](TfrmBranch &dialog) { EditBranchFanCommand(dialog, SampleFolder); };
        QStringList texts;
        {
            TScriptedPrompt prompt;
            prompt.Answer(idYes);
            TPromptAnswerer answerer;
            TfrmBranch dialog;
            dialog.Fill(QStringLiteral("Ветвь"), mine.Branch, false);
            WhenEditorShown([](TfrmEditFan &form) { form.BitBtn7->click(); });
            dialog.bbtnAuxDepr->click();
            texts << dialog.edAuxDepr->text() << dialog.edRes->text() << dialog.edAirDebt->text()
                  << dialog.xqeDepr->text();
        }
        // The globals are reset before the mine goes out of scope at the end of the lambda.
        BranchDialogHost = {};
        BranchDialogHooks = {};
        return texts;
    };
    const QStringList drawn = fields(false);
    const QStringList mirrored = fields(true);
    ASSERT_EQ(drawn.size(), 4);
    ASSERT_EQ(mirrored.size(), 4);
    // The solves of the two agree within the solver's tolerance.
    const auto number = [](QString text) { return text.trimmed().replace(u',', u'.').toDouble(); };
    EXPECT_GT(number(drawn[0]), 0);
    EXPECT_GT(number(drawn[2]), 0);
    // The depression and the flow keep the fan's direction; the resistance
    // and the depression across the branch have none.
    for (int i = 0; i < 4; ++i) {
        // Fields 0 and 2 are negated when compared. With a drawn flow of 100, the mirrored flow
        // must lie within -100 ± 0.01.
        const double sign = i == 0 || i == 2 ? -1 : 1;
        EXPECT_NEAR(number(mirrored[i]), sign * number(drawn[i]), 1e-4 * number(drawn[i])) << i;
    }
}

// A new characteristic of a stored type that cannot be written leaves no
// name behind; deleting a characteristic whose type file cannot be written
// leaves the editor showing what the file holds, and nothing counts as
// changed; once the file can be written, both go through.
TEST(FanEditorWindow, FailedWritesOfAStoredTypeChangeNothing)
{
    TSampleMine mine;
    // The aside folder holds the moved type file outside the catalogue while a write is meant to
    // fail.
    QTemporaryDir dir, aside;
    const QString folder = CopySampleCatalogue(dir, mine.Editor);
    const QString typeFile = folder + MainFan + QStringLiteral(".Fan");
    ASSERT_TRUE(QFileInfo(typeFile).isFile());
    // The bytes before any write, against which the failed save is checked.
    const QByteArray stored = ReadAll(typeFile);

    THookedPrompt prompt;
    TPromptAnswerer answerer;
    // One name for each of the two save attempts.
    answerer.Names = {QStringLiteral("Моя"), QStringLiteral("Моя")};
    bool checked = false;
    WhenEditorShown([&](TfrmEditFan &form) {
        const QStringList curves = ComboTexts(form.ComboBox5);
        ASSERT_GE(curves.size(), 2);
        form.ComboBox5Click(form.ComboBox5->count() - 1);
        const TPlotState &plot = form.Editor.Plot;
        // Points at fractions of QFull and HFull, so they fall inside the drawn plot.
        AddPointThroughPopup(form, plot.QFull * 0.3, plot.HFull * 0.7);
        AddPointThroughPopup(form, plot.QFull * 0.5, plot.HFull * 0.5);
        AddPointThroughPopup(form, plot.QFull * 0.7, plot.HFull * 0.3);
        ASSERT_FALSE(form.BitBtn1->isHidden());
        {
            // The scope covers only the failing click. The hook restores the file while the error
            // box is shown.
            const TUnwritableTypeFile unwritable(typeFile, aside.filePath(QStringLiteral("saved.Fan")), prompt);
            form.BitBtn1->click();
        }
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_TRUE(prompt.Asked[0].Text.contains(MainFan + QStringLiteral(".Fan"))) << prompt.Asked[0].Text.toStdString();
        // After the failed write, the characteristic list, the file bytes and the save button are
        // all as before.
        EXPECT_EQ(ComboTexts(form.ComboBox5), curves);
        EXPECT_FALSE(form.BitBtn1->isHidden());
        EXPECT_EQ(ReadAll(typeFile), stored);

        // The retry writes without any new box and selects the new characteristic.
        form.BitBtn1->click();
        ASSERT_EQ(prompt.Asked.size(), 1u);
        const QStringList withNew = ComboTexts(form.ComboBox5);
        ASSERT_EQ(withNew.size(), curves.size() + 1);
        EXPECT_EQ(form.ComboBox5->currentText(), QStringLiteral("Моя"));
        const QByteArray withNewBytes = ReadAll(typeFile);
        EXPECT_NE(withNewBytes, stored);

        // The editor's own choices so far count as changes; the delete must not.
        form.Editor.Changed = false;
        ASSERT_FALSE(form.BitBtn9->isHidden());
        const auto unchanged = [&] {
            EXPECT_EQ(ComboTexts(form.ComboBox5), withNew);
            EXPECT_EQ(form.ComboBox5->currentText(), QStringLiteral("Моя"));
            EXPECT_TRUE(form.BitBtn1->isHidden());
            EXPECT_FALSE(form.BitBtn9->isHidden());
            EXPECT_FALSE(form.Editor.Changed);
            EXPECT_EQ(ReadAll(typeFile), withNewBytes);
        };
        // The deletion is confirmed by the characteristic's name; "Нет" deletes nothing.
        const QString question = QStringLiteral("Удалить характеристику Моя ?");
        // No answers the first confirmation, so nothing is deleted.
        prompt.Answer(idNo);
        form.BitBtn9->click();
        ASSERT_EQ(prompt.Asked.size(), 2u);
        EXPECT_EQ(prompt.Asked[1].Text, question);
        EXPECT_EQ(prompt.Asked[1].Caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(prompt.Asked[1].Flags, mb::YesNo | mb::IconQuestion);
        unchanged();
        {
            // The confirmation (Asked[2]) is followed by the error box naming the type file
            // (Asked[3]), and the editor still shows what the file holds.
            const TUnwritableTypeFile unwritable(typeFile, aside.filePath(QStringLiteral("saved.Fan")), prompt);
            form.BitBtn9->click();
        }
        ASSERT_EQ(prompt.Asked.size(), 4u);
        EXPECT_EQ(prompt.Asked[2].Text, question);
        EXPECT_TRUE(prompt.Asked[3].Text.contains(MainFan + QStringLiteral(".Fan"))) << prompt.Asked[3].Text.toStdString();
        unchanged();

        // With the file writable again, the deletion restores the original characteristics, marks
        // a change, and leaves one record in the file.
        form.BitBtn9->click();
        ASSERT_EQ(prompt.Asked.size(), 5u);
        EXPECT_EQ(prompt.Asked[4].Text, question);
        EXPECT_EQ(ComboTexts(form.ComboBox5), curves);
        EXPECT_TRUE(form.Editor.Changed);
        EXPECT_EQ(ReadAll(typeFile).size(), FanTypeRecordSize);
        checked = true;
    });
    QString name = MainFan;
    double a = 0, b = 0, q = 0;
    int curve = mine.Fan.CurveIndex, efficiency = mine.Fan.Efficiency;
    // Opening on MainFan loads its stored type from the copied catalogue.
    EditBranchFan(nullptr, mine.Editor, mine.Branch, name, a, b, q, curve, efficiency);
    EXPECT_TRUE(checked);
}
