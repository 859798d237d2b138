// The resistance windows: the block and the calculator from the main window
// on the sample mine, the support graphs, the door with a window, and the
// branch dialog's buttons that open them.
#include "calc/resistance.h"
#include "calc/ui/frm_okno.h"
#include "calc/ui/frm_r_block.h"
#include "calc/ui/frm_resist.h"
#include "calc/ui/frm_resist_gr.h"
#include "calc/ui/resist_commands.h"
#include "platform/prompt.h"
#include "platform/ui/qt_canvas.h"
#include "scheme/ui/frm_branch.h"
#include "shell/ui/branch_dialog_host.h"
#include "shell/ui/frm_main.h"

#include "modal.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The path is built at compile time from TUNVEX_SOURCE_DIR.
const QString SampleMine = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine");

// Drives the next modal dialog of the type once it is shown, then closes
// what a failed check left open; the timer dies with this object, so that it
// never fires into a later test.
template <typename TDialog>
struct TWhenShown
{
    // The timer has a zero delay, so it fires at the first event processing, which is inside the
    // modal loop of whatever the next call opens. The object must therefore be built before that
    // call. If the active modal widget is not a TDialog, the single shot is spent and Shown stays
    // false. The lambda captures this, so the object must stay where it was built.
    explicit TWhenShown(std::function<void(TDialog &)> drive)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, drive] {
            auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            Shown = true;
            drive(*dialog);
            // CloseOpenModals lets the blocking call return even when an ASSERT inside drive
            // stopped it before it closed the dialog.
            CloseOpenModals();
        });
        timer.start(0);
    }
    QTimer timer;
    bool Shown = false;
};

class ResistanceCommands : public ::testing::Test
{
protected:
    // Each test starts with the sample mine loaded into the global Net and the resistance commands
    // installed.
    void SetUp() override
    {
        qputenv("TUNVEX_CONFIG_DIR", config.path().toUtf8());
        ClearAllItems(Net);
        w = std::make_unique<TfrmMain>(QStringList{SampleMine}, folder.path());
        InstallResistanceCommands(*w);
        w->FormActivate();
        ASSERT_GT(BranchCount(Net), 10);
        // The modified flag is cleared so that any later Modified() result reflects only the
        // dialog under test.
        w->SetModified(false);
        // A copy of the loaded tables is taken here. TablesUnchanged compares against it, and the
        // last test restores Net from it before each case.
        before = std::make_unique<TNetworkTables>(Net);
    }
    void TearDown() override
    {
        // The window is destroyed first. The hooks that InstallBranchDialogHost may have set are
        // reset before Net is cleared.
        w.reset();
        BranchDialogHooks = {};
        ClearAllItems(Net);
    }
    // Compares whole arrays, but only the six branch arrays that the resistance windows can write.
    bool TablesUnchanged() const
    {
        return Net.BranchR == before->BranchR && Net.BranchLength == before->BranchLength
               && Net.BranchAlpha == before->BranchAlpha && Net.BranchArea == before->BranchArea
               && Net.BranchMeasuredDepression == before->BranchMeasuredDepression
               && Net.BranchMeasuredFlow == before->BranchMeasuredFlow;
    }
    // Counts the slots from 1 to MaxItems whose BranchNo is positive. This is the number of branch
    // rows the block should list under its header rows.
    int Rows() const
    {
        int n = 0;
        for (int b = 1; b <= MaxItems; ++b)
            n += Net.BranchNo[b] > 0;
        return n;
    }

    QTemporaryDir config, folder;
    TScriptedPrompt prompt;
    std::unique_ptr<TfrmMain> w;
    std::unique_ptr<TNetworkTables> before;
};

} // namespace

TEST_F(ResistanceCommands, RBlockCancelAndOkWithoutTypingLeaveTheDocument)
{
    ASSERT_TRUE(w->Action("TaskRBlock")->isEnabled());
    EXPECT_EQ(w->Action("TaskRBlock")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
    // The loop runs once cancelling with Button2 and once accepting with Button1, with nothing
    // typed. Both runs must leave the tables and the modified flag as they were.
    for (const bool ok : {false, true}) {
        TWhenShown<TfrmRBlock> drive([&](TfrmRBlock &f) {
            EXPECT_EQ(f.windowTitle(), "R-Блок");
            EXPECT_EQ(f.minimumSize(), QSize(636, 460));
            EXPECT_EQ(f.StringGrid1->rowCount(), RBlockHeaderRows + Rows());
            EXPECT_EQ(f.StringGrid1->item(0, rcMeasuredH)->text(), "Hизмр.,");
            EXPECT_EQ(f.StringGrid1->item(1, rcMeasuredH)->text(), "мм в ст");
            // Only the inputs edit.
            EXPECT_FALSE(f.StringGrid1->item(2, rcMeasuredR)->flags() & Qt::ItemIsEditable);
            EXPECT_TRUE(f.StringGrid1->item(2, rcAlpha)->flags() & Qt::ItemIsEditable);
            // A header row stays read-only even in an input column.
            EXPECT_FALSE(f.StringGrid1->item(1, rcAlpha)->flags() & Qt::ItemIsEditable);
            (ok ? f.Button1 : f.Button2)->click();
        });
        w->Action("TaskRBlock")->trigger();
        EXPECT_TRUE(drive.Shown);
        EXPECT_TRUE(TablesUnchanged());
        EXPECT_FALSE(w->Document().Modified());
    }
    EXPECT_TRUE(prompt.Asked.empty());
}

TEST_F(ResistanceCommands, RBlockTypingChecksTheCellAndOkModifies)
{
    // A branch with a given resistance and no geometry: clearing its R
    // leaves the measured values to fill it.
    int branch = 0;
    // Picks the first existing branch that has a resistance already set.
    for (int b = 1; b <= MaxItems && !branch; ++b)
        if (Net.BranchNo[b] > 0 && Net.BranchR[b] > 0)
            branch = b;
    ASSERT_GT(branch, 0);
    Net.BranchAlpha[branch] = 0;
    // With its given R cleared, these alone would be out of range.
    Net.BranchMeasuredDepression[branch] = 25;
    Net.BranchMeasuredFlow[branch] = 0.1;
    TWhenShown<TfrmRBlock> drive([&](TfrmRBlock &f) {
        QTableWidget *grid = f.StringGrid1;
        int row = 0;
        // BranchOfRow maps a data row, counted below the header rows, to its branch number; the
        // loop finds the row of the chosen branch.
        while (f.Block().BranchOfRow(row) != branch)
            ++row;
        // The type helper selects the cell, opens its line editor, replaces the text and presses
        // Return.
        const auto type = [&](int column, const QString &text) {
            grid->setCurrentCell(RBlockHeaderRows + row, column);
            grid->editItem(grid->item(RBlockHeaderRows + row, column));
            auto *editor = qobject_cast<QLineEdit *>(
                grid->indexWidget(grid->model()->index(RBlockHeaderRows + row, column)));
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            // The delegate commits the editor's text from the event queue.
            QApplication::processEvents();
        };
        // "abc" is refused with one message, and the cell falls back to the text the block itself
        // holds for it.
        type(rcMeasuredH, "abc");
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_EQ(prompt.Asked[0].Text, "Число abc\rНАБРАНО НЕВЕРНО!!!\r\rПОВТОРИТЕ ВВОД ВНИМАТЕЛЬНЕЙ!...");
        EXPECT_EQ(grid->item(RBlockHeaderRows + row, rcMeasuredH)->text(), f.Block().CellText(rcMeasuredH, row));
        // 1001 breaks the limits for H and raises the second message.
        type(rcMeasuredH, "1001");
        ASSERT_EQ(prompt.Asked.size(), 2u);
        EXPECT_TRUE(prompt.Asked[1].Text.startsWith("Соблюдайте ограничения значений,\r"));

        // The resistances wait for the grid to lose the focus: no R and
        // Q 0,1 in between is not judged.
        const QString measuredR = grid->item(RBlockHeaderRows + row, rcMeasuredR)->text();
        // R is cleared while Q is still 0,1. Nothing is judged while the grid keeps the focus, so
        // there is no message and the measured R does not change.
        type(rcActualR, "0");
        type(rcMeasuredQ, "50");
        EXPECT_EQ(prompt.Asked.size(), 2u);
        EXPECT_EQ(grid->item(RBlockHeaderRows + row, rcMeasuredR)->text(), measuredR);
        // Moving within the grid does not leave it.
        grid->setCurrentCell(RBlockHeaderRows + row, rcAlpha);
        EXPECT_EQ(grid->item(RBlockHeaderRows + row, rcMeasuredR)->text(), measuredR);
        // Moving the focus to the combo box makes the grid lose it, and the row is then computed:
        // R = 25 / 50² = 25 / 2500 = 0.01.
        f.ComboBox1->setFocus();
        // H 25 and Q 50: the measured column shows 0,01.
        EXPECT_EQ(grid->item(RBlockHeaderRows + row, rcMeasuredR)->text(), " 0,01000");
        EXPECT_EQ(prompt.Asked.size(), 2u);

        // Typed and clicked away from at once: the click on Ok takes the
        // focus from the open editor, whose text counts.
        grid->setCurrentCell(RBlockHeaderRows + row, rcMeasuredQ);
        grid->editItem(grid->item(RBlockHeaderRows + row, rcMeasuredQ));
        auto *editor = qobject_cast<QLineEdit *>(
            grid->indexWidget(grid->model()->index(RBlockHeaderRows + row, rcMeasuredQ)));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "100");
        // No Return is pressed; the click on Ok commits the open editor's 100. This gives R = 25 /
        // 100² = 0.0025, checked below.
        QTest::mouseClick(f.Button1, Qt::LeftButton);
    });
    w->Action("TaskRBlock")->trigger();
    ASSERT_TRUE(drive.Shown);
    EXPECT_DOUBLE_EQ(Net.BranchR[branch], 0.0025);
    EXPECT_EQ(Net.BranchMeasuredDepression[branch], 25);
    EXPECT_EQ(Net.BranchMeasuredFlow[branch], 100);
    EXPECT_TRUE(w->Document().Modified());
}

TEST_F(ResistanceCommands, FreeCalculatorChecksItsInputsAndChangesNothing)
{
    EXPECT_EQ(w->Action("TaskCalcResist")->shortcut(), QKeySequence(Qt::Key_F12));
    bool graphShown = false;
    TWhenShown<TfrmResist> drive([&](TfrmResist &f) {
        EXPECT_EQ(f.windowTitle(), "Расчет аэродинамического сопротивления");
        EXPECT_EQ(f.edL->text(), "0");
        EXPECT_EQ(f.edS->text(), "0,0");
        EXPECT_EQ(f.edAlfa->text(), "0,00");

        // With no shape chosen, one click raises two messages: the shape error and then the
        // bad-input error.
        f.btResist->click();
        ASSERT_EQ(prompt.Asked.size(), 2u);
        EXPECT_EQ(prompt.Asked[0].Text, "Укажите форму поперечного сечения");
        EXPECT_EQ(prompt.Asked[0].Flags, mb::Ok | mb::IconError);
        EXPECT_EQ(prompt.Asked[1].Text, "Исходные данные заданы неверно");

        f.Shapes->button(0)->setChecked(true);
        f.edS->setText("9");
        f.edAlfa->setText("10");
        // A shape, an area and an alpha are given but the length is still 0. This raises one more
        // message and puts the focus on edL.
        f.btResist->click();
        ASSERT_EQ(prompt.Asked.size(), 3u);
        EXPECT_EQ(prompt.Asked[2].Text, "Исходные данные заданы неверно");
        EXPECT_EQ(f.focusWidget(), f.edL);

        // With L 100, S 9, alpha 10 and shape 0, the computed R is about 0.0016461. The button's
        // caption shows it as 0,00165.
        f.edL->setText("100");
        f.btResist->click();
        EXPECT_EQ(prompt.Asked.size(), 3u);
        EXPECT_EQ(f.btResist->text(), "Сопротивление: 0,00165кмюрг");
        EXPECT_NEAR(f.R, 0.0016461, 5e-8);

        // Areas just outside 5 to 16 each raise the graph refusal, taking the message count from 3
        // to 5.
        for (const char *refused : {"4,99", "16,01"}) {
            f.edS->setText(refused);
            f.btGrafik->click();
            EXPECT_EQ(prompt.Asked.back().Text,
                      "Использование графика невозможно\r      ПРИ СЕЧЕНИИ МЕНЕЕ 5 м2\r      или БОЛЕЕ 16 м2 !!!");
        }
        EXPECT_EQ(prompt.Asked.size(), 5u);
        for (const char *accepted : {"5", "16"}) {
            f.edS->setText(accepted);
            // This helper is built before btGrafik is clicked, because that click blocks in the
            // graph window's own modal loop. The graph window must receive the length 100.
            TWhenShown<TfrmResistGr> graph([&](TfrmResistGr &g) {
                graphShown = true;
                EXPECT_EQ(g.L, 100);
                g.reject();
            });
            f.btGrafik->click();
            EXPECT_TRUE(graph.Shown) << accepted;
        }
        EXPECT_EQ(prompt.Asked.size(), 5u);
        f.btOk->click();
    });
    w->Action("TaskCalcResist")->trigger();
    EXPECT_TRUE(drive.Shown);
    EXPECT_TRUE(graphShown);
    EXPECT_TRUE(TablesUnchanged());
    EXPECT_FALSE(w->Document().Modified());
}

TEST(SupportGraphs, ReadingTheRedCurve)
{
    TPlotState plot;
    TSupportCurves curves;
    // Fills the plot geometry and the curve table that each drawing below reads.
    LoadSupportCurves(plot, curves);
    QImage image(700, 500, QImage::Format_RGB32);
    struct TCase
    {
        int Type;
        double S;
        double Expected;   // specific resistance × 100
        double Tolerance;  // pixels
    };
    // Type 1 at 9 m² lies on a point of the table; type 8 at 5 m² just under
    // the top of the plot; no type chosen reads the top edge.
    // The curve is read at its lowest red pixel, which on the steep part lies
    // a few pixels under the line's centre.
    const TCase cases[] = {{0, 9, 0.72, 1.5}, {7, 5, 13.97, 6}, {-1, 9, 14, 0}};
    for (const TCase &c : cases) {
        // Each case draws on a new canvas over the same 700 by 500 image, with only the chosen
        // type highlighted.
        TQtCanvas canvas(&image);
        canvas.Font.Name = QStringLiteral("Arial");
        canvas.Font.Size = 8;
        DrawResistanceGraphs(canvas, image.width(), image.height(), plot, curves, c.Type);
        const TGraphReading r = ReadGraphResistance(canvas, plot, c.S, 100);
        // The expected value and the pixel tolerance are both scaled by 100 / 100000. For the
        // first case this is 0.72 · 100 / 100000 = 0.00072.
        EXPECT_NEAR(r.R, c.Expected * 100 / 100000, c.Tolerance * plot.HPerPixel * 100 / 100000) << c.Type;
        if (c.Type == 7)
            EXPECT_LT(r.R, 14 * 100 / 100000.0);
        if (c.Type < 0)
            EXPECT_EQ(r.Y, plot.Top);
    }
}

TEST(SupportGraphs, WindowReadsOnlyTheChosenCurve)
{
    TScriptedPrompt prompt;
    double S = 9, R = 0.5;
    TWhenShown<TfrmResistGr> drive([&](TfrmResistGr &g) {
        EXPECT_EQ(g.Label2->text(), "Сечение S=9,0");
        // Before any curve is chosen, the R label reads "?". Clicks across the whole width change
        // neither S nor the label.
        EXPECT_EQ(g.Label3->text(), "Сопротивление R=?");
        // No curve is red yet: clicks do nothing.
        for (int x = 0; x < g.ImGraf->width(); x += 7)
            g.ImGrafMouseDown(x, g.ImGraf->height() / 2);
        EXPECT_EQ(g.S, 9);
        EXPECT_EQ(g.Label3->text(), "Сопротивление R=?");

        g.CmType->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the test emits it itself to make the window
        // pick curve 0.
        emit g.CmType->activated(0);
        EXPECT_NEAR(g.R, 0.00072, 1.5 * g.Plot.HPerPixel * 100 / 100000);
        EXPECT_EQ(g.Label2->text(), "Сечение: 9,0 м2");
        EXPECT_TRUE(g.Label3->text().startsWith("Сопротивление: 0,000"));

        // A click on the red curve further left takes that point.
        const QImage &image = g.ImGraf->Image;
        const int x = g.Plot.Left + (g.Plot.Right - g.Plot.Left) / 4;
        int y = -1;
        // Scans down from the plot's top for the first pixel that is pure red once alpha is masked
        // off, in the column a quarter of the way across.
        for (int yy = g.Plot.Top; yy < g.Plot.Bottom && y < 0; ++yy)
            if ((image.pixel(x, yy) & 0xFFFFFF) == 0xFF0000)
                y = yy;
        ASSERT_GE(y, 0);
        // Hovering over the curve shows Label4 and hides Label2; the click brings Label2 back.
        g.ImGrafMouseMove(x, y);
        EXPECT_TRUE(g.Label4->isVisibleTo(&g));
        EXPECT_FALSE(g.Label2->isVisibleTo(&g));
        g.ImGrafMouseDown(x, y);
        // The click's area comes from GraphAreaAt at that x. Left of S 9, it gives a smaller area
        // and a larger R on this curve.
        EXPECT_NEAR(g.S, GraphAreaAt(g.Plot, x), 1e-12);
        EXPECT_LT(g.S, 9);
        EXPECT_GT(g.R, 0.00072);
        EXPECT_TRUE(g.Label2->isVisibleTo(&g));
        g.btOk->click();
    });
    // Ok makes the call return true and write the read S and R back.
    EXPECT_TRUE(ResistanceFromGraph(nullptr, 100, S, R));
    EXPECT_TRUE(drive.Shown);
    EXPECT_LT(S, 9);
    EXPECT_GT(R, 0.00072);

    const double keptS = S, keptR = R;
    TWhenShown<TfrmResistGr> cancel([](TfrmResistGr &g) {
        g.CmType->setCurrentIndex(3);
        emit g.CmType->activated(3);
        g.btCancel->click();
    });
    // Choosing a curve and then cancelling returns false and leaves S and R as they were.
    EXPECT_FALSE(ResistanceFromGraph(nullptr, 100, S, R));
    EXPECT_EQ(S, keptS);
    EXPECT_EQ(R, keptR);
    EXPECT_TRUE(prompt.Asked.empty());
}

TEST(DoorWindow, ReadsTheWindowAreaAndComputes)
{
    TScriptedPrompt prompt;
    double R = 0.01;
    // The call gets 0.01 and 10. The window shows them as "0,01000" and "10,0" and starts the area
    // at "10,00". Ok pressed without "Расчёт" leaves R as it came in.
    TWhenShown<TfrmOkno> keep([&](TfrmOkno &f) {
        EXPECT_EQ(f.windowTitle(), "Расчет сопротивления двери с окном");
        EXPECT_EQ(f.EdOkno->text(), "10,00");
        EXPECT_EQ(f.eLbSvir->text(), "10,0");
        EXPECT_EQ(f.eLbVirab->text(), "0,01000");
        EXPECT_EQ(f.EdSumma->text(), "0,01000");
        EXPECT_TRUE(f.EdRegul->isReadOnly());
        f.EdOkno->setText("2");
        f.btOk->click();
    });
    EXPECT_TRUE(CalcWindowResistance(nullptr, R, 10));
    EXPECT_EQ(R, 0.01);

    TWhenShown<TfrmOkno> compute([&](TfrmOkno &f) {
        f.EdOkno->setText("0,5");
        // EdOknoExit accepts 0,5 into WindowArea. It refuses 0.005 with the range message and puts
        // back the last accepted area, formatted as "   0.50".
        EXPECT_TRUE(f.EdOknoExit());
        EXPECT_EQ(f.WindowArea, 0.5);
        f.EdOkno->setText("0.005");
        EXPECT_FALSE(f.EdOknoExit());
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_EQ(prompt.Asked[0].Text, "Число вне допустимого диапазона: \r   0.01 ...   10.00 !");
        EXPECT_EQ(f.EdOkno->text(), "   0.50");
        EXPECT_EQ(f.WindowArea, 0.5);

        // Enter in the edit presses "Расчёт" with the area typed there.
        f.EdOkno->setText("2");
        f.BtBStart->click();
        EXPECT_EQ(f.EdRegul->text(), "0,02736");
        // The sum is the incoming 0,01000 plus the computed 0,02736, which gives 0,03736.
        EXPECT_EQ(f.EdSumma->text(), "0,03736");
        f.EdOkno->setText("10");
        f.BtBStart->click();
        // At area 10 the added resistance is 0,00000.
        EXPECT_EQ(f.EdRegul->text(), "0,00000");
        f.EdOkno->setText("2");
        f.BtBStart->click();
        // The help button raises one message, as topic 100 is not available.
        f.BtBHelp->click();
        ASSERT_EQ(prompt.Asked.size(), 2u);
        EXPECT_EQ(prompt.Asked[1].Text, "Раздел справки 100 недоступен.");
        f.btOk->click();
    });
    EXPECT_TRUE(CalcWindowResistance(nullptr, R, 10));
    // Ok returns the incoming 0.01 plus the unrounded 0.0273569.
    EXPECT_NEAR(R, 0.01 + 0.0273569, 5e-8);

    TWhenShown<TfrmOkno> cancel([](TfrmOkno &f) {
        f.EdOkno->setText("2");
        f.BtBStart->click();
        f.btCancel->click();
    });
    double kept = 0.02;
    // Cancelling after a computation returns false and leaves the value passed in unchanged.
    EXPECT_FALSE(CalcWindowResistance(nullptr, kept, 10));
    EXPECT_EQ(kept, 0.02);
}

TEST_F(ResistanceCommands, BranchDialogButtonsFillItsEdits)
{
    // Installs the hooks that TearDown resets; the dialog is then filled for the first existing
    // branch.
    InstallBranchDialogHost(*w);
    int b = 0;
    for (int n = 1; n <= MaxItems && !b; ++n)
        if (BranchExist(Net, n))
            b = n;
    TfrmBranch dialog(w.get());
    dialog.Fill(QStringLiteral("Ветвь"), b, true);
    EXPECT_TRUE(dialog.btnResist->isEnabled());
    EXPECT_TRUE(dialog.Button3->isEnabled());

    dialog.edLen->setText("100");
    dialog.edSquare->setText("9");
    dialog.edRes->setText("0,5");
    dialog.xqeAlpha->setText("10");
    // The form's modified flag is cleared so that only the calculator's answer can set it.
    dialog.Form().Modified = false;
    // The calculator opens already filled from the dialog's length, area and alpha edits. The same
    // inputs as the free calculator give 0,00165 again.
    TWhenShown<TfrmResist> geometry([](TfrmResist &f) {
        EXPECT_EQ(f.edL->text(), "100");
        EXPECT_EQ(f.edS->text(), "9,0");
        EXPECT_EQ(f.edAlfa->text(), "10,00");
        f.Shapes->button(0)->setChecked(true);
        f.btResist->click();
        f.btOk->click();
    });
    dialog.btnResist->click();
    ASSERT_TRUE(geometry.Shown);
    EXPECT_EQ(dialog.edRes->text(), "0,00165");
    EXPECT_EQ(dialog.edSquare->text(), "9,00");
    EXPECT_EQ(dialog.xqeAlpha->text(), "10");
    EXPECT_TRUE(dialog.Form().Modified);

    dialog.edRes->setText("abc");
    dialog.Button3->click();
    ASSERT_EQ(prompt.Asked.size(), 1u);
    // An unreadable R is refused before any door window exists, so frmOkno stays null.
    EXPECT_EQ(prompt.Asked[0].Text, "Число ==> abc набрано с ошибками !\r");
    EXPECT_EQ(frmOkno, nullptr);

    dialog.edRes->setText("0,01");
    dialog.edSquare->setText("10");
    // The door window starts from the dialog's R. With area 2 it returns 0,01 + 0,02736 = 0,03736,
    // as in the door test.
    TWhenShown<TfrmOkno> door([](TfrmOkno &f) {
        EXPECT_EQ(f.eLbVirab->text(), "0,01000");
        f.EdOkno->setText("2");
        f.BtBStart->click();
        f.btOk->click();
    });
    dialog.Button3->click();
    ASSERT_TRUE(door.Shown);
    EXPECT_EQ(dialog.edRes->text(), "0,03736");
    // The branch dialog's edits change, but Net does not.
    EXPECT_TRUE(TablesUnchanged());
}

// Values typed in the block are computed before "Ok" closes it, whichever
// cell was selected last and however the grid was left: branch 1 takes
// R = 25 / 50² from its measured H and Q, and an out-of-range pair on a
// second branch is warned about once.
TEST_F(ResistanceCommands, RBlockComputesTypedValuesHoweverTheGridIsLeft)
{
    enum class TEnd { Enter, TabToName, EditorOpen };
    enum class TLeave { ClickName, ClickOk, KeyOnOk };
    struct TCase
    {
        const char *Name;
        TEnd End;
        TLeave Leave;
    };
    const TCase cases[] = {
        {"Enter, then the name cell clicked, then Ok", TEnd::Enter, TLeave::ClickName},
        {"Tab on to the name cell, then Ok", TEnd::TabToName, TLeave::ClickOk},
        {"Enter, then Ok clicked", TEnd::Enter, TLeave::ClickOk},
        {"the editor still open when Ok is clicked", TEnd::EditorOpen, TLeave::ClickOk},
        {"the name cell clicked, then Ok pressed while the grid keeps the focus", TEnd::Enter, TLeave::KeyOnOk},
    };
    int second = 0;
    // Picks the first existing branch after branch 1. The case needs branch 1 to exist and to hold
    // number 1.
    for (int b = 2; b <= MaxItems && !second; ++b)
        if (Net.BranchNo[b] > 0)
            second = b;
    ASSERT_TRUE(Net.BranchNo[1] == 1 && second > 0);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the loaded tables, a cleared modified flag and no recorded
        // messages.
        Net = *before;
        w->SetModified(false);
        prompt.Asked.clear();
        TWhenShown<TfrmRBlock> drive([&](TfrmRBlock &f) {
            QTableWidget *grid = f.StringGrid1;
            const auto rowOf = [&f](int branch) {
                int row = 0;
                while (f.Block().BranchOfRow(row) != branch)
                    ++row;
                return RBlockHeaderRows + row;
            };
            // Returns the cell's open line editor, or null when none is open.
            const auto editor = [grid](int row, int column) {
                return qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(row, column)));
            };
            // Typed into the cell's editor; last tells how the last value ends.
            const auto type = [&](int row, int column, const QString &text, bool last) {
                grid->setCurrentCell(row, column);
                grid->editItem(grid->item(row, column));
                QLineEdit *edit = editor(row, column);
                ASSERT_NE(edit, nullptr);
                edit->selectAll();
                QTest::keyClicks(edit, text);
                if (last && c.End == TEnd::EditorOpen)
                    return;
                if (last && c.End == TEnd::TabToName) {
                    // From the flow over alpha, length and area to the name.
                    for (int column = rcMeasuredQ; column < rcName; ++column) {
                        // Each Tab goes to whatever holds the focus, since the first Tab may close
                        // the editor. Events are processed after each Tab so the commit and the
                        // move happen before the next one.
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        QApplication::processEvents();
                    }
                    EXPECT_EQ(grid->currentColumn(), rcName);
                    return;
                }
                QTest::keyClick(edit, Qt::Key_Return);
                QApplication::processEvents();
            };
            const int row2 = rowOf(second);
            // The second branch gets H 25 and Q 0,1, the pair that must be warned about once.
            // Branch 1 gets 25 and 50, which gives R = 25 / 2500 = 0.01.
            type(row2, rcActualR, "0", false);
            type(row2, rcMeasuredH, "25", false);
            type(row2, rcMeasuredQ, "0,1", false);
            const int row1 = rowOf(1);
            type(row1, rcActualR, "0", false);
            type(row1, rcMeasuredH, "25", false);
            type(row1, rcMeasuredQ, "50", true);
            // Typing alone raises no message while the grid still holds the focus.
            EXPECT_TRUE(prompt.Asked.empty());
            if (c.Leave == TLeave::ClickName || c.Leave == TLeave::KeyOnOk) {
                const QRect name = grid->visualItemRect(grid->item(row1, rcName));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, name.center());
                EXPECT_EQ(grid->currentColumn(), rcName);
            }
            if (c.Leave == TLeave::KeyOnOk) {
                // The grid keeps the focus while Ok is pressed.
                ASSERT_TRUE(grid->hasFocus());
                // animateClick presses Ok without taking the focus away from the grid. The wait
                // lets the delayed release turn into the click.
                f.Button1->animateClick();
                QTest::qWait(300);
            } else {
                QTest::mouseClick(f.Button1, Qt::LeftButton);
            }
        });
        w->Action("TaskRBlock")->trigger();
        ASSERT_TRUE(drive.Shown);
        EXPECT_DOUBLE_EQ(Net.BranchR[1], 0.01);
        EXPECT_EQ(Net.BranchMeasuredDepression[1], 25);
        EXPECT_EQ(Net.BranchMeasuredFlow[1], 50);
        // Exactly one message is expected, and it names the second branch.
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_TRUE(prompt.Asked[0].Text.startsWith(
            QStringLiteral("По данным измерений сопротивление ветви %1\rравно ").arg(second)))
            << prompt.Asked[0].Text.toStdString();
        EXPECT_TRUE(w->Document().Modified());
    }
}
