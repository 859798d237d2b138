/*
 * Tests the branch properties dialog, TfrmBranch, by driving its widgets against a small network
 * held in memory. The fixture builds the tables and a scheme document and points the global
 * BranchDialogHost at them, so the dialog reads from and writes to these tables. It counts each
 * ObjectChanged report in Snapshots and resets the host and hooks after every test. Each test
 * opens a dialog with Open, which calls Fill, then works the controls, presses OK, Cancel or
 * Delete, and checks the tables, the document or the scripted prompt. An accessory dialog opened
 * from the branch dialog is modal, so the WhenShown callback that answers it must be registered
 * before the button that opens it is clicked.
 */
#include "scheme/ui/frm_accessories.h"
#include "scheme/ui/frm_branch.h"

#include "platform/prompt.h"
#include "modal.h"
#include "../scheme_test_network.h"
#include "../../model/scheme_test_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Branch 3 from node 1 to node 2 of a three-node network, with a conveyor
// and its belt chosen; the host records what the dialog reports.
struct TFrmBranchTest : ::testing::Test
{
    // Held on the heap so BranchDialogHost keeps a stable pointer to it; t is the shorthand every
    // test uses.
    std::unique_ptr<TNetworkTables> Tables = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *Tables;
    TSchemeDocument Doc;
    // Raised once for each change the dialog reports; tests expect exactly one after a storing OK
    // or a Delete.
    int Snapshots = 0;
    // Collects the messages shown, read back through Asked, and supplies the answers queued with
    // AnswerText.
    TScriptedPrompt Prompt;

    void SetUp() override
    {
        AddTestNode(t, 1, 0, 0);
        AddTestNode(t, 2, 100, 0);
        AddTestNode(t, 3, 100, 100);
        // Branch 3 runs from node 1 to node 2 and branch 4 from node 2 to node 3; only branch 3
        // gets the values below.
        AddTestBranch(t, 3, 1, 2);
        AddTestBranch(t, 4, 2, 3);
        t.BranchLength[3] = 100;
        // A flow of 4 over an area of 8 gives the 0,50 m/s speed label checked on the first page.
        t.BranchQ[3] = 4;
        t.BranchArea[3] = 8;
        t.BranchFlags[3] = bfConveyor;
        // The conveyor dialog shows belt type 2 as "Прочие" and width 5 as "800".
        t.BranchBeltType[3] = 2;
        t.BranchBeltWidth[3] = 5;
        t.BranchCableCells[3] = QStringLiteral("1");
        for (int n : {3, 4}) {
            // With no temperatures given, edStTemp opens empty.
            t.BranchStartTemp[n] = t.BranchEndTemp[n] = TempNotGiven;
            // These limits come back as the texts "0,15" and "6" of cmbMinS and cmbMaxS.
            t.BranchMinSpeed[n] = 0.15;
            t.BranchMaxSpeed[n] = 6;
        }
        // Two seams, so cbxBrLayer holds two items and stored layer 5 matches none of them.
        Doc.Layers = {{QStringLiteral("Пласт А"), 0}, {QStringLiteral("Пласт Б"), 0}};
        BranchDialogHost.Tables = Tables.get();
        BranchDialogHost.Doc = &Doc;
        BranchDialogHost.Form = {};
        // Counts each change report and drops the object it is given.
        BranchDialogHost.Form.ObjectChanged = [this](std::unique_ptr<TMineObject>, TChangeKind) { ++Snapshots; };
        // Boost and ChooseSurfaceNode start unset; a test that needs one sets it before calling
        // Open.
        BranchDialogHooks = {};
    }

    void TearDown() override
    {
        // The host is global and its ObjectChanged lambda captures this, so it must not outlive
        // the fixture.
        BranchDialogHost = {};
        BranchDialogHooks = {};
    }

    // The title is built from n, and deletable decides whether bbtnDelete is enabled; the dialog
    // is not shown, so tests that check visibility or focus call show.
    std::unique_ptr<TfrmBranch> Open(int n = 3, bool deletable = true)
    {
        auto dialog = std::make_unique<TfrmBranch>();
        dialog->Fill(QStringLiteral("Ветвь %1").arg(n), n, deletable);
        return dialog;
    }
};

// Types text over what the edit holds, key by key.
void TypeOver(QLineEdit *edit, const QString &text)
{
    // Selecting everything first makes the keystrokes replace the text; real typing, unlike
    // setText, is what marks a control as changed by the user.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Answers the next modal dialog once it is shown.
template <typename TDialog>
void WhenShown(std::function<void(TDialog &)> drive)
{
    WhenModal([drive] {
        // A dialog of another type makes the cast return null, which fails the assertion inside
        // the callback.
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        drive(*dialog);
    });
}

TEST_F(TFrmBranchTest, SixPagesAndTheCommandsOfLaterWindowsDisabled)
{
    // Opened as not deletable, so Delete must be disabled.
    auto d = Open(3, false);
    QStringList pages;
    for (int i = 0; i < d->pcBranch->count(); ++i)
        pages << d->pcBranch->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Свойства", "Скорость воздуха", "Вид", "ПЛА", "Аксессуары", "Символы"}));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Ветвь 3"));
    EXPECT_EQ(d->lblDirection->text(), QStringLiteral("Из узла 1 к узлу 2"));
    // 4 / 8 = 0.5, shown with a decimal comma and two places.
    EXPECT_EQ(d->lblBrSpeed->text(), QStringLiteral("Скорость воздуха: 0,50 м/с"));
    EXPECT_EQ(d->cbxBrLayer->count(), 2);
    EXPECT_EQ(d->cbxType->count(), BranchTypeCount);
    EXPECT_EQ(d->cmbMinS->currentText(), QStringLiteral("0,15"));
    EXPECT_EQ(d->cmbMaxS->currentText(), QStringLiteral("6"));
    EXPECT_TRUE(d->edStTemp->text().isEmpty());
    EXPECT_FALSE(d->bbtnDelete->isEnabled());
    // Every command in this list is expected to be disabled; objectName identifies the one that
    // fails.
    for (QWidget *w : std::initializer_list<QWidget *>{d->btnResist, d->Button3, d->bbtnAuxDepr, d->bbtnPLAColor,
                                                     d->btnFile, d->btnQAccelerate, d->btnSameBranches, d->edPhone})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->btnCalcAngle->isEnabled());
    EXPECT_TRUE(d->btnAddSymbol->isEnabled());
    EXPECT_TRUE(d->bbtnHelp->isEnabled());
    EXPECT_FALSE(d->Form().Modified);

    // A Boost hook set before Fill enables btnQAccelerate, so the button's state is fixed when the
    // dialog is filled.
    BranchDialogHooks.Boost = [](TfrmBranch &) {};
    EXPECT_TRUE(Open()->btnQAccelerate->isEnabled());
}

TEST_F(TFrmBranchTest, AccessoryButtonsFollowTheirBoxes)
{
    auto d = Open();
    // Each accessory checkbox is paired with the button that opens that accessory's dialog.
    const std::pair<QCheckBox *, QPushButton *> pairs[] = {
        {d->cbxFirePipe, d->bFireWater}, {d->cbxConveyer, d->bCoveyor},
        {d->cbxPowerCords, d->bCable}, {d->cbxDegasationPipe, d->bDeGaze}};
    for (const auto &[box, button] : pairs) {
        EXPECT_EQ(button->isEnabled(), box->isChecked()) << box->objectName().toStdString();
        // The button must follow the box at once, in both directions.
        box->toggle();
        EXPECT_EQ(button->isEnabled(), box->isChecked()) << box->objectName().toStdString();
    }
}

TEST_F(TFrmBranchTest, AnUnchosenConveyorIsStoredAsNone)
{
    auto d = Open();
    WhenShown<TfrmConv>([](TfrmConv &conv) {
        EXPECT_EQ(conv.windowTitle(), QStringLiteral("Свойства конвейера"));
        EXPECT_EQ(conv.cbType->currentText(), QStringLiteral("Прочие"));
        EXPECT_EQ(conv.cbWidth->currentText(), QStringLiteral("800"));
        EXPECT_EQ(conv.cbWidth->count(), 13);
        // Index -1 leaves both combos with no choice before the dialog is accepted.
        conv.cbType->setCurrentIndex(-1);
        conv.cbWidth->setCurrentIndex(-1);
        conv.accept();
    });
    // Accepting the accessory dialog changes only the working copy, which marks the form modified.
    d->bCoveyor->click();
    EXPECT_TRUE(d->Form().Modified);
    d->bbtnOK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // On OK, no belt type is stored as 255 and no width as -1.
    EXPECT_EQ(t.BranchBeltType[3], 255);
    EXPECT_EQ(t.BranchBeltWidth[3], -1);
}

TEST_F(TFrmBranchTest, AConfirmedAccessoryIsLostWithACancelledBranch)
{
    auto d = Open();
    // Ticking power cords enables bCable.
    d->cbxPowerCords->setChecked(true);
    WhenShown<TfrmCableProperty>([](TfrmCableProperty &cables) {
        // The 20 typed characters leave the edit holding exactly CableCellsMaxLength of them.
        QTest::keyClicks(cables.edCables, QStringLiteral("12,14,16,18,20,22,24"));
        EXPECT_EQ(cables.edCables->text().size(), CableCellsMaxLength);
        cables.edCables->setText(QStringLiteral("12,14"));
        cables.accept();
    });
    d->bCable->click();
    // The accepted list lands in the working copy, Form(), not yet in the tables.
    EXPECT_EQ(d->Form().CableCells, QStringLiteral("12,14"));
    d->bbtnCancel->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Cancel discards the working copy: the cells stay "1" and the ticked power cords leave
    // BranchFlags unchanged.
    EXPECT_EQ(t.BranchCableCells[3], QStringLiteral("1"));
    EXPECT_EQ(t.BranchFlags[3], bfConveyor);

    // Cancelling the accessory dialog itself keeps the working copy.
    auto e = Open();
    WhenShown<TfrmFireWater>([](TfrmFireWater &pipe) {
        pipe.edDiam->setText(QStringLiteral("4"));
        pipe.reject();
    });
    e->cbxFirePipe->setChecked(true);
    // Cleared after ticking, so the checks below see only the effect of the rejected accessory
    // dialog.
    e->Form().Modified = false;
    e->bFireWater->click();
    EXPECT_EQ(e->Form().FirePipeDiameter, QString());
    EXPECT_FALSE(e->Form().Modified);
}

TEST_F(TFrmBranchTest, ABadFieldKeepsTheDialogOpenOnIt)
{
    auto d = Open();
    d->show();
    // Starting on another page shows that the error moves back to page 0, which holds edSquare.
    d->pcBranch->setCurrentIndex(2);
    // Two commas make the area unparseable.
    d->edSquare->setText(QStringLiteral("8,0,0"));
    d->edName->setText(QStringLiteral("Новое имя"));
    d->bbtnOK->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->pcBranch->currentIndex(), 0);
    EXPECT_EQ(d->focusWidget(), d->edSquare);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("\"8,0,0\" - неверно заданное число!"));
    // The valid name change is not stored either, because nothing is written while any field is
    // bad.
    EXPECT_EQ(t.BranchName[3], DefaultBranchName);
    d->bbtnCancel->click();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(TFrmBranchTest, TheKindDecidesTheSpeedPage)
{
    auto d = Open();
    d->show();
    d->pcBranch->setCurrentIndex(1);
    // A kind without speed control hides the speed group and explains why in lblNoSpeed.
    d->cbxType->setCurrentIndex(BranchTypeByName(QStringLiteral("ВМП")));
    EXPECT_FALSE(d->gbSpeed->isVisible());
    EXPECT_EQ(d->lblNoSpeed->text(), QStringLiteral("В выработке типа ВМП\n скорость воздуха не контролируется"));
    // For "Лава" the rule limits 0,25 and 4,00 are shown beside the combos.
    d->cbxType->setCurrentIndex(BranchTypeByName(QStringLiteral("Лава")));
    EXPECT_TRUE(d->gbSpeed->isVisible());
    EXPECT_EQ(d->lblMinRule->text(), QStringLiteral("(по ПБ: 0,25 м/с)"));
    EXPECT_EQ(d->lblMaxRule->text(), QStringLiteral("(по ПБ: 4,00 м/с)"));
    // A maximum above the rule is still accepted and stored, with one change report.
    d->cmbMaxS->setCurrentText(QStringLiteral("10"));
    d->bbtnOK->click();
    EXPECT_EQ(t.BranchType[3], BranchTypeByName(QStringLiteral("Лава")));
    EXPECT_EQ(t.BranchMaxSpeed[3], 10);
    EXPECT_EQ(Snapshots, 1);
}

// The window's OK stores the control the user changed and nothing else:
// rounded texts, a seam the list lacks, a limit that no item shows and the
// speed combos of a kind without speed control stay as stored.
TEST_F(TFrmBranchTest, OkStoresOnlyTheControlTheUserChanged)
{
    // Each value has more digits than its field shows, so storing a displayed text would change
    // it.
    for (int n : {3, 4}) {
        t.BranchR[n] = 0.0123456789;
        t.BranchQ[n] = 14.712345678;
        t.BranchAuxDepression[n] = -25.123456789;
        t.BranchArea[n] = 10.123456;
        t.BranchAngle[n] = 12.345678;
        t.BranchAlpha[n] = 0.00123456789;
        t.BranchLayer[n] = 5;
        // 0.3 is a minimum that no item of cmbMinS shows.
        t.BranchMinSpeed[n] = 0.3;
    }
    // Branch 4 becomes a kind without speed control, whose speed combos must not be stored.
    t.BranchType[4] = static_cast<std::uint8_t>(BranchTypeByName(QStringLiteral("ВМП")));
    // The untouched tables; each case restores t from this copy and builds its expectation by
    // applying only that case's stores.
    const auto stored = std::make_unique<TNetworkTables>(t);
    const struct
    {
        const char *Name;
        int Branch;
        std::function<void(TfrmBranch &)> Edit;
        std::function<void(TNetworkTables &)> Stores;
    } cases[] = {
        {"length typed", 3, [](TfrmBranch &d) { TypeOver(d.edLen, QStringLiteral("101")); },
         [](TNetworkTables &t) { t.BranchLength[3] = 101; }},
        {"length typed, kind without speed control", 4, [](TfrmBranch &d) { TypeOver(d.edLen, QStringLiteral("7")); },
         [](TNetworkTables &t) { t.BranchLength[4] = 7; }},
        {"fresh ticked", 3, [](TfrmBranch &d) { d.cbFresh->click(); }, [](TNetworkTables &t) { t.BranchIsFresh[3] = 1; }},
        {"a limit picked", 3, [](TfrmBranch &d) { d.cmbMinS->setCurrentIndex(0); },
         [](TNetworkTables &t) { t.BranchMinSpeed[3] = MinSpeedNotRegulated; }},
        {"a seam picked", 3, [](TfrmBranch &d) { d.cbxBrLayer->setCurrentIndex(1); },
         [](TNetworkTables &t) { t.BranchLayer[3] = 1; }},
        // The rounded text typed over itself is the value the user gives.
        {"the flow typed as shown", 3, [](TfrmBranch &d) { TypeOver(d.edAirDebt, d.edAirDebt->text()); },
         [](TNetworkTables &t) {
             // Typing the shown "14,71" stores the rounded 14.71 instead of 14.712345678 and
             // records the flow as a held user edit.
             t.BranchQ[3] = 14.71;
             t.HeldUserEdits[3] = ueFlow;
         }},
        {"the depression typed as shown", 3, [](TfrmBranch &d) { TypeOver(d.edAuxDepr, d.edAuxDepr->text()); },
         [](TNetworkTables &t) {
             t.BranchAuxDepression[3] = -25.12;
             t.HeldUserEdits[3] = ueAuxDepression;
         }},
        {"the resistance typed, then typed back", 3,
         [](TfrmBranch &d) {
             // edRes shows 0.0123456789 rounded; typing that text back after "1" stores 0.01235,
             // and no held user edit is recorded for resistance.
             const QString shown = d.edRes->text();
             TypeOver(d.edRes, QStringLiteral("1"));
             TypeOver(d.edRes, shown);
         },
         [](TNetworkTables &t) { t.BranchR[3] = 0.01235; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        t = *stored;
        auto expected = std::make_unique<TNetworkTables>(t);
        c.Stores(*expected);
        auto d = Open(c.Branch);
        d->show();
        c.Edit(*d);
        d->bbtnOK->click();
        EXPECT_FALSE(d->isVisible());
        // The check passes when TablesDiffer reports no difference.
        EXPECT_EQ(TablesDiffer(t, *expected), "");
    }
}

TEST_F(TFrmBranchTest, ReverseAndLabelsThroughTheWindow)
{
    auto d = Open();
    // Reversing swaps the end nodes and negates the flow, so 4 becomes -4.
    d->btnDirection->click();
    EXPECT_EQ(d->lblDirection->text(), QStringLiteral("Из узла 2 к узлу 1"));
    EXPECT_EQ(d->edAirDebt->text(), QStringLiteral("-4"));
    // btnRevers ticks every label box, which is stored as all 16 flag bits set.
    d->btnRevers->click();
    for (QCheckBox *box : d->LabelChecks)
        EXPECT_TRUE(box->isChecked());
    d->bbtnOK->click();
    EXPECT_EQ(t.BranchStartNode[3], 2);
    EXPECT_EQ(t.BranchQ[3], -4);
    EXPECT_EQ(static_cast<std::uint16_t>(t.BranchLabelFlags[3]), 0xFFFF);
}

TEST_F(TFrmBranchTest, DeleteDestroysTheBranch)
{
    auto d = Open();
    EXPECT_TRUE(d->bbtnDelete->isEnabled());
    // Delete closes the dialog as rejected, yet the branch is removed and one change is reported.
    d->bbtnDelete->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(BranchPresent(t, 3));
    EXPECT_EQ(Snapshots, 1);
}

TEST_F(TFrmBranchTest, SymbolsPageListsAddsAndStoresLinks)
{
    // Only one symbol type can be chosen in cbSymbolType.
    BranchDialogHost.Form.BranchSymbols = [] {
        return std::vector<TSymbolType>{{QStringLiteral("Dver"), QStringLiteral("Дверь вентиляционная")}};
    };
    // Branch 3's link names a symbol that is not in the list; branch 4's link must survive
    // untouched.
    Doc.SymbolLinks = {TLink(3, 20, QStringLiteral("Lost")), TLink(4, 7, QStringLiteral("Dver"))};
    t.BranchLength[4] = 9;
    // With a length of 9, branch 4 gets no Symbols tab; branch 3, with a length of 100, does.
    EXPECT_FALSE(Open(4)->pcBranch->isTabVisible(5));

    auto d = Open(3);
    EXPECT_TRUE(d->pcBranch->isTabVisible(5));
    ASSERT_EQ(d->cbSymbolType->count(), 1);
    ASSERT_EQ(d->lvSymb->topLevelItemCount(), 1);
    // An unknown symbol name is listed as a missing-symbol row, with its position 20 in the second
    // column.
    EXPECT_EQ(d->lvSymb->topLevelItem(0)->text(0), QStringLiteral("СИМВОЛ Lost ОТСУТСВУЕТ"));
    EXPECT_EQ(d->lvSymb->topLevelItem(0)->text(1), QStringLiteral("20"));

    // The queued "60" answers the position question that btnAddSymbol asks.
    Prompt.AnswerText(QStringLiteral("60"));
    d->cbSymbolType->setCurrentIndex(0);
    d->btnAddSymbol->click();
    ASSERT_EQ(d->lvSymb->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvSymb->topLevelItem(1)->text(0), QStringLiteral("Дверь вентиляционная"));
    d->lvSymb->setCurrentItem(d->lvSymb->topLevelItem(0));
    // The Delete key removes the selected row, here the link to the missing symbol.
    QTest::keyClick(d->lvSymb, Qt::Key_Delete);
    ASSERT_EQ(d->lvSymb->topLevelItemCount(), 1);

    d->bbtnOK->click();
    // Links of other branches keep their place, and branch 3's links are replaced by its remaining
    // one at 60.
    const TLinkList stored{TLink(4, 7, QStringLiteral("Dver")), TLink(3, 60, QStringLiteral("Dver"))};
    EXPECT_EQ(Doc.SymbolLinks, stored);
}

TEST_F(TFrmBranchTest, ABranchBetweenSurfaceNodesCannotBeClosed)
{
    // Both ends on the surface block closing until one of them is changed.
    t.NodeIsSurface[1] = t.NodeIsSurface[2] = 1;
    int asked = 0;
    // Called on Cancel while both ends are surface nodes; clearing node 2's flag lets the second
    // Cancel close the dialog.
    BranchDialogHooks.ChooseSurfaceNode = [&](TfrmBranch &, int branch) {
        EXPECT_EQ(branch, 3);
        ++asked;
        t.NodeIsSurface[2] = 0;
    };
    auto d = Open();
    d->show();
    d->bbtnCancel->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(asked, 1);
    d->bbtnCancel->click();
    EXPECT_FALSE(d->isVisible());
}

} // namespace
