/*
 * Tests the branch dialog's logic (TBranchForm) against network tables and a scheme document that
 * a fixture builds for each test. A test opens a form on a branch with Load, changes it through
 * EditText, the Note… calls or Reverse, then calls Apply. It compares the tables with a copy taken
 * earlier, by TablesDiffer or by the bytes of a saved file. A fixture host turns the form's
 * callbacks into counters and a list of (number, kind) pairs, and TScriptedPrompt answers and
 * records the messages and queries the form raises. Several tests open dialogs over an open one,
 * to check that the outer form still finds its branch after the inner ones renumber or delete it.
 */
#include "scheme/branch_form.h"

#include "model/speed_limits.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "scheme_test_network.h"
#include "../model/scheme_test_support.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

namespace {

// The tables and document after a save and a reload of the file.
void SaveAndReload(TNetworkTables &t, TSchemeDocument &doc)
{
    // The folder and the file are removed when the function returns, so the file only has to last
    // through the reload; a failing ASSERT_TRUE returns early and leaves t and doc as they were.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.mine"));
    ASSERT_TRUE(WriteMineFile(file, t, doc, TSchemeView()));
    // Reading into fresh tables, not into t, means a column the file does not keep cannot survive
    // from the old tables and hide the loss.
    auto reloaded = NewDocumentTables();
    TSchemeDocument reloadedDoc;
    ReadMineFile(file, *reloaded, reloadedDoc);
    t = *reloaded;
    doc = std::move(reloadedDoc); // the telephones keep their addresses
}

// A link of the "Dver" kind, which OpenWithSymbols lists as a known symbol, at the given distance
// in metres from the branch's start.
TLink SymbolLink(int branch, int distance) { return TLink(branch, distance, QStringLiteral("Dver")); }

// Nodes 1, 2, 3; branch 7 from 1 to 2 with a bend point and values in every
// column the dialog does not show; branch 12 from 2 to 3; branch 5 as a
// bystander. The document has a seam, a symbol link, a telephone link and an
// installed fan on branch 7.
struct TBranchFormTest : ::testing::Test
{
    // Tables is declared before t so that it is built first; if the two were swapped, t would bind
    // to a null pointer.
    std::unique_ptr<TNetworkTables> Tables = NewDocumentTables();
    TNetworkTables &t = *Tables;
    TSchemeDocument Doc;
    // Held by pointer so that the address the host stores in its Colors field stays the same for
    // the fixture's whole life.
    std::unique_ptr<TBranchColors> Colors = std::make_unique<TBranchColors>();
    // The number and kind of each snapshot passed to ObjectChanged, in the order they arrive; the
    // snapshots themselves are dropped.
    std::vector<std::pair<int, TChangeKind>> Handed;
    // Counts calls to SetModified whatever flag is passed, so a test can check that one Apply
    // marks the document once or not at all.
    int ModifiedCalls = 0;
    int Redraws = 0;
    bool PLAShown = false;
    // Lives as long as the fixture, so any message or query raised during a test shows up in Asked
    // or Queried.
    TScriptedPrompt Prompt;

    // Also run a second time from the fresh lambda of
    // ADialogFollowsItsBranchThroughWhatWindowsOverItDo, on tables that have just been emptied.
    void SetUp() override
    {
        AddTestNode(t, 1, 0, 0);
        AddTestNode(t, 2, 100, 0);
        AddTestNode(t, 3, 200, 50);
        AddTestBranch(t, 7, 1, 2);
        // Position 1 falls between the branch's two end entries, so the list becomes start, bend
        // at (50, 20), end; the renumber test expects exactly three entries with X of 50 in the
        // middle.
        t.BranchTurns[7]->insert(t.BranchTurns[7]->begin() + 1, TTurn(7, 50, 20));
        t.BranchName[7] = QStringLiteral("Штрек");
        t.BranchLength[7] = 120;
        t.BranchR[7] = 0.05;
        t.BranchQ[7] = 12.5;
        t.BranchArea[7] = 10;
        t.BranchType[7] = 0;
        t.BranchLabelFlags[7] = lfNumber | lfQ;
        t.BranchFlags[7] = bfConveyor | bfElectricCables;
        t.BranchStartTemp[7] = TempNotGiven;
        t.BranchEndTemp[7] = -45;
        // The fixed depression is why a required flow of 5 is refused in
        // ABadFieldShowsTheConverterMessageAndStoresNothing.
        t.BranchFixedDepression[7] = 33;
        t.BranchShortCircuitR[7] = 0.7;
        t.BranchMeasuredDepression[7] = 21;
        t.BranchMeasuredFlow[7] = 11;
        t.BranchNormativeFlow[7] = 9;
        // SpeedLimitsOfTheKinds expects the speed combos to show these branch limits (0,25 and 6)
        // rather than the limits of the kind.
        t.BranchMinSpeed[7] = 0.25;
        t.BranchMaxSpeed[7] = 6;
        t.BranchCableCells[7] = QStringLiteral("3");
        t.BranchBeltType[7] = 1;
        t.BranchBeltWidth[7] = 4;
        // Branch 12 keeps number 12 taken, so typing 12 on branch 7 is a duplicate unless a test
        // destroys 12 first.
        AddTestBranch(t, 12, 2, 3);
        AddTestBranch(t, 5, 1, 3);
        // Branch 5 starts with labels unlike branch 7's, so copying branch 7's labels onto it
        // shows up as a change.
        t.BranchLabelFlags[5] = lfR;

        Doc.Layers.push_back({QStringLiteral("Пласт 1"), 0x00FF00});
        Doc.SymbolLinks.push_back(SymbolLink(7, 40));
        Doc.SymbolLinks.push_back(SymbolLink(5, 20));
        // Add returns the address of the telephone in the list; the renumber test expects this
        // address to move to BranchPhone[12].
        t.BranchPhone[7] = Doc.PhoneList.Add(TTelephone(10, QStringLiteral("77"), 20));
        Doc.InstalledFans.Add(7, QStringLiteral("ВМЦ-6"), 2, 70);
    }

    // Builds a new host on each call, with every callback bound to this fixture's counters;
    // CanDeleteObject allows every deletion.
    TBranchFormHost Host()
    {
        TBranchFormHost host;
        host.ObjectChanged = [this](std::unique_ptr<TMineObject> s, TChangeKind kind) {
            Handed.emplace_back(s->Number, kind);
        };
        host.SetModified = [this](bool) { ++ModifiedCalls; };
        host.Redraw = [this] { ++Redraws; };
        host.CanDeleteObject = [](int) { return true; };
        host.PLAColorsShown = [this] { return PLAShown; };
        host.Colors = Colors.get();
        return host;
    }

    // Load has to run before any edit or Apply; each call makes a separate form, so several forms
    // can be open at once on the same tables.
    std::unique_ptr<TBranchForm> Open(int n)
    {
        auto form = std::make_unique<TBranchForm>(t, Doc, Host());
        form->Load(n);
        return form;
    }
};

TEST_F(TBranchFormTest, OpensWithTheStoredValuesAndUnsetTemperaturesEmpty)
{
    auto f = Open(7);
    EXPECT_EQ(f->Text(TBranchField::No), QStringLiteral("7"));
    // A flow of 12.5 is shown with a comma and two decimals; the speed shown further down is 12.5
    // / 10 m² = 1,25 m/s.
    EXPECT_EQ(f->Text(TBranchField::Q), QStringLiteral("12,50"));
    EXPECT_EQ(f->Text(TBranchField::StartTemp), QString());
    EXPECT_EQ(f->Text(TBranchField::EndTemp), QString());
    EXPECT_EQ(f->DirectionText(), QStringLiteral("Из узла 1 к узлу 2"));
    EXPECT_EQ(f->SpeedText(), QStringLiteral("Скорость воздуха: 1,25 м/с"));
    EXPECT_EQ(f->Layer, 0);
    EXPECT_EQ(f->BeltType, 1);
    EXPECT_EQ(f->AccessoryBits, bfConveyor | bfElectricCables);
    EXPECT_FALSE(f->Modified);

    // Changed elsewhere, the temperatures stay unset.
    f->EditText(TBranchField::R, QStringLiteral("0,06"));
    // Only R was edited, so the Apply must write R and leave both temperatures as stored,
    // including the one not given.
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.BranchStartTemp[7], TempNotGiven);
    EXPECT_EQ(t.BranchEndTemp[7], -45);
    EXPECT_EQ(t.BranchR[7], 0.06);
}

// An angle not given is no value: its field is empty, OK keeps it not given,
// and an angle emptied by the user becomes one not given.
TEST_F(TBranchFormTest, AnAngleNotGivenShowsEmpty)
{
    const struct
    {
        const char *Name;
        double Stored;
        const char *Typed;  // nullptr: left as shown
        QString Shown;
        double Kept;
    } cases[] = {
        {"not given, left alone", AngleNotGiven, nullptr, QString(), AngleNotGiven},
        {"not given, typed", AngleNotGiven, "12", QString(), 12},
        {"given, emptied", 7.5, "", QStringLiteral("7,5"), AngleNotGiven},
    };
    // Each case opens its own form on the stored angle, so one case's Apply does not carry into
    // the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        t.BranchAngle[7] = c.Stored;
        auto f = Open(7);
        EXPECT_EQ(f->Text(TBranchField::Angle), c.Shown);
        // The R edit gives every Apply something to store, so the first case shows that storing
        // other fields leaves an untouched angle not given.
        f->EditText(TBranchField::R, QStringLiteral("0,06"));
        if (c.Typed)
            f->EditText(TBranchField::Angle, QString::fromLatin1(c.Typed));
        ASSERT_TRUE(f->Apply());
        EXPECT_EQ(t.BranchAngle[7], c.Kept);
    }
}

// The label and accessory boxes store the bits the user clicked, each on
// its own: a box left alone keeps what the tables hold, whatever it shows.
TEST_F(TBranchFormTest, OkStoresOnlyTheBoxesClicked)
{
    // A copy of every table, taken before the form opens, for the TablesDiffer checks below.
    const auto before = std::make_unique<TNetworkTables>(t);
    auto f = Open(7);
    // What the window's boxes hold, nothing noted: nothing is stored.
    f->LabelWord = lfName;
    f->AccessoryBits = bfDegassingPipe;
    f->Text(TBranchField::R) = QStringLiteral("no number");
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(TablesDiffer(t, *before), "");
    EXPECT_TRUE(Handed.empty());
    EXPECT_EQ(ModifiedCalls, 0);
    EXPECT_TRUE(Prompt.Asked.empty());

    // "Название ветви" ticked and "Конвейер" cleared, while another window
    // cleared "Номер ветви" and ticked "Электрические кабели" off and on.
    f = Open(7);
    f->LabelWord = lfNumber | lfQ | lfName;
    // Only the bits noted are taken from the form's word; every other bit keeps what the table
    // holds when Apply runs.
    f->NoteLabelsEdited(lfName);
    f->AccessoryBits = bfElectricCables;
    f->NoteAccessoriesEdited(bfConveyor);
    // The tables change after the form opened, as another window would change them. Labels: the
    // table's lfQ plus the noted lfName gives lfQ | lfName. Accessories: the noted conveyor bit is
    // taken from the form (cleared), and the cables and air pipe stay as the table has them.
    t.BranchLabelFlags[7] = lfQ;
    t.BranchFlags[7] = bfConveyor | bfElectricCables | bfCompressedAirPipe;
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.BranchLabelFlags[7], lfQ | lfName);
    EXPECT_EQ(t.BranchFlags[7], bfElectricCables | bfCompressedAirPipe);
    EXPECT_EQ(t.BranchR[7], before->BranchR[7]);
}

// OK stores what the user changed and nothing else: a value whose text is
// rounded, or that no field would accept (a PLA position of 1500), stays bit
// for bit while another field changes; "Развернуть" negates the stored flow.
TEST_F(TBranchFormTest, OnlyTheFieldsTheUserChangedAreStored)
{
    t.BranchR[7] = 0.0123456789;
    t.BranchQ[7] = 14.712345678;
    t.BranchAuxDepression[7] = -25.123456789;
    t.BranchArea[7] = 10.123456;
    t.BranchHeight[7] = 2.345678;
    t.BranchAngle[7] = 12.345678;
    t.BranchAlpha[7] = 0.00123456789;
    t.BranchRequiredFlow[7] = 3.14159265;
    t.BranchEndTemp[7] = 17.777777;
    t.BranchPLAPosition[7] = 1500;
    t.BranchMinSpeed[7] = 0.3;
    // Each case starts again from this copy, so cases do not build on each other.
    const auto stored = std::make_unique<TNetworkTables>(t);
    const struct
    {
        const char *Name;
        std::function<void(TBranchForm &)> Edit;      // in the dialog
        std::function<void(TNetworkTables &)> Stores;  // what it stores
    } cases[] = {
        {"length", [](TBranchForm &f) { f.EditText(TBranchField::Length, QStringLiteral("121")); },
         [](TNetworkTables &t) { t.BranchLength[7] = 121; }},
        {"name",
         [](TBranchForm &f) {
             f.Name = QStringLiteral("Другое");
             f.NoteEdited(TBranchEdit::Name);
         },
         [](TNetworkTables &t) { t.BranchName[7] = QStringLiteral("Другое"); }},
        {"fresh",
         [](TBranchForm &f) {
             f.Fresh = true;
             f.NoteEdited(TBranchEdit::Fresh);
         },
         [](TNetworkTables &t) { t.BranchIsFresh[7] = 1; }},
        {"extra depression", [](TBranchForm &f) { f.EditText(TBranchField::AuxDepression, QStringLiteral("-3")); },
         [](TNetworkTables &t) { t.BranchAuxDepression[7] = -3; }},
        {"kind",
         [](TBranchForm &f) {
             f.Type = 7;
             f.NoteEdited(TBranchEdit::Type);
             // The kind case also shows the kind's limits, as the window does on a kind change;
             // the expected tables still change only the type.
             f.ShowSpeedLimits(7);
         },
         [](TNetworkTables &t) { t.BranchType[7] = 7; }},
        // Texts that differ from the stored values, but that nobody typed.
        {"fields changed without an edit",
         [](TBranchForm &f) {
             f.Text(TBranchField::R) = QStringLiteral("5");
             f.Name = QStringLiteral("Другое");
             f.Fresh = true;
             // Item 0 stores MinSpeedNotRegulated when it is noted (see SpeedLimitsOfTheKinds);
             // here nothing is noted, so nothing changes.
             f.MinSpeedItem = 0;
         },
         [](TNetworkTables &) {}},
        // A turned branch keeps each temperature at its node, the one not
        // given (the start's) too.
        {"reversed",
         [](TBranchForm &f) { ASSERT_TRUE(f.Reverse()); },
         [](TNetworkTables &t) {
             std::swap(t.BranchStartNode[7], t.BranchEndNode[7]);
             std::reverse(t.BranchTurns[7]->begin(), t.BranchTurns[7]->end());
             t.BranchQ[7] = -t.BranchQ[7];
             // Before the turn the start was not given and the end was 17.777777; after it the
             // start holds 17.777777 and the end is not given.
             t.BranchStartTemp[7] = 17.777777;
             t.BranchEndTemp[7] = TempNotGiven;
         }},
        {"reversed twice", [](TBranchForm &f) { f.Reverse(); f.Reverse(); }, [](TNetworkTables &) {}},
        {"reversed, flow typed",
         [](TBranchForm &f) {
             f.Reverse();
             f.EditText(TBranchField::Q, QStringLiteral("-2"));
         },
         [](TNetworkTables &t) {
             std::swap(t.BranchStartNode[7], t.BranchEndNode[7]);
             std::reverse(t.BranchTurns[7]->begin(), t.BranchTurns[7]->end());
             // The typed -2 is stored as typed, not negated again, while the temperatures still
             // swap with the ends.
             t.BranchQ[7] = -2;
             std::swap(t.BranchStartTemp[7], t.BranchEndTemp[7]);
         }},
        // A temperature typed goes with its field's node, typed before the
        // turn or after it.
        {"end temperature typed, then reversed",
         [](TBranchForm &f) {
             f.EditText(TBranchField::EndTemp, QStringLiteral("16"));
             f.Reverse();
             EXPECT_EQ(f.Text(TBranchField::StartTemp), QStringLiteral("16"));
             EXPECT_EQ(f.Text(TBranchField::EndTemp), QString());
         },
         [](TNetworkTables &t) {
             std::swap(t.BranchStartNode[7], t.BranchEndNode[7]);
             std::reverse(t.BranchTurns[7]->begin(), t.BranchTurns[7]->end());
             t.BranchQ[7] = -t.BranchQ[7];
             t.BranchStartTemp[7] = 16;
             t.BranchEndTemp[7] = TempNotGiven;
         }},
        {"reversed, then the start temperature typed",
         [](TBranchForm &f) {
             f.Reverse();
             // The shown temperature is rounded to one decimal; the stored 17.777777 only changes
             // because 12 is then typed, and the second turn puts it back on the end.
             EXPECT_EQ(f.Text(TBranchField::StartTemp), QStringLiteral("17,8"));
             f.EditText(TBranchField::StartTemp, QStringLiteral("12"));
             f.Reverse();
         },
         [](TNetworkTables &t) { t.BranchEndTemp[7] = 12; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The network is restored before each case, and the expected copy is derived from that
        // same state.
        t = *stored;
        auto expected = std::make_unique<TNetworkTables>(t);
        c.Stores(*expected);
        auto f = Open(7);
        // Modified is forced true in every case, so the "changed without an edit" case shows that
        // the flag alone stores nothing.
        f->Modified = true;
        c.Edit(*f);
        ASSERT_TRUE(f->Apply());
        // What the dialog notes for a model is the next test's.
        expected->HeldUserEdits = t.HeldUserEdits;
        EXPECT_EQ(TablesDiffer(t, *expected), "");
    }
}

// A model that holds the flows and depressions (a fire) learns from the
// dialog what the user changed: the flow and the additional depression
// typed, and "Развернуть" (twice is none); nothing else is noted.
TEST_F(TBranchFormTest, TheDialogNotesTheFlowsDepressionsAndTurnsTheUserChanged)
{
    const struct
    {
        const char *Name;
        std::function<void(TBranchForm &)> Edit;
        std::uint8_t Noted;
    } cases[] = {
        {"length", [](TBranchForm &f) { f.EditText(TBranchField::Length, QStringLiteral("121")); }, 0},
        {"resistance", [](TBranchForm &f) { f.EditText(TBranchField::R, QStringLiteral("0,6")); }, 0},
        {"extra depression", [](TBranchForm &f) { f.EditText(TBranchField::AuxDepression, QStringLiteral("-3")); },
         ueAuxDepression},
        {"flow", [](TBranchForm &f) { f.EditText(TBranchField::Q, QStringLiteral("5")); }, ueFlow},
        {"the flow's own text typed over", [](TBranchForm &f) { f.EditText(TBranchField::Q, FormatBranchQ(f.Tables(), 7)); },
         ueFlow},
        {"the flow's text changed without an edit", [](TBranchForm &f) { f.Text(TBranchField::Q) = QStringLiteral("5"); },
         0},
        {"reversed", [](TBranchForm &f) { ASSERT_TRUE(f.Reverse()); }, ueTurned},
        {"reversed twice", [](TBranchForm &f) { f.Reverse(); f.Reverse(); }, 0},
        {"reversed, flow typed",
         [](TBranchForm &f) {
             f.Reverse();
             f.EditText(TBranchField::Q, QStringLiteral("-2"));
         },
         ueTurned | ueFlow},
    };
    const auto stored = std::make_unique<TNetworkTables>(t);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        t = *stored;
        auto f = Open(7);
        f->Modified = true;
        c.Edit(*f);
        ASSERT_TRUE(f->Apply());
        EXPECT_EQ(t.HeldUserEdits[7], c.Noted);
        // Only branch 7 may carry noted bits, checked over every number from 1 to MaxItems.
        for (int n = 1; n <= MaxItems; ++n)
            if (n != 7)
                ASSERT_EQ(t.HeldUserEdits[n], 0) << n;
        // Noted once more, a turn undoes itself and the values stay noted.
        f = Open(7);
        f->Modified = true;
        c.Edit(*f);
        ASSERT_TRUE(f->Apply());
        EXPECT_EQ(t.HeldUserEdits[7], c.Noted & (ueAuxDepression | ueFlow));
    }
}

TEST_F(TBranchFormTest, RenumberingCarriesTheWholeBranch)
{
    // Destroying 12 frees the number, so the renumber below is no duplicate.
    DestroyBranch(t, 12);
    Doc.SymbolLinks.push_back(SymbolLink(12, 30)); // left behind by an earlier branch 12
    auto f = Open(7);
    f->EditText(TBranchField::No, QStringLiteral("12"));
    ASSERT_TRUE(f->Apply());

    // The same checks run on the live tables and on the ones read back after saving, so the move
    // must survive the file too.
    const auto check = [](const TNetworkTables &t, const TSchemeDocument &doc) {
        EXPECT_FALSE(BranchPresent(t, 7));
        ASSERT_TRUE(BranchExist(t, 12));
        EXPECT_EQ(t.BranchName[12], QStringLiteral("Штрек"));
        EXPECT_EQ(t.BranchLabelFlags[12], lfNumber | lfQ);
        // The mask keeps the check to accessory bits; BranchFlags may hold other bits that are not
        // compared here.
        EXPECT_EQ(t.BranchFlags[12] & AccessoryMask, bfConveyor | bfElectricCables);
        EXPECT_EQ(t.BranchFixedDepression[12], 33);
        EXPECT_EQ(t.BranchShortCircuitR[12], 0.7);
        EXPECT_EQ(t.BranchMeasuredDepression[12], 21);
        EXPECT_EQ(t.BranchMeasuredFlow[12], 11);
        EXPECT_EQ(t.BranchCableCells[12], QStringLiteral("3"));
        ASSERT_TRUE(t.BranchTurns[12]);
        ASSERT_EQ(t.BranchTurns[12]->size(), 3u);
        EXPECT_EQ((*t.BranchTurns[12])[1].X, 50);
        // Three links become two, and branch 7's link at distance 40 is now filed under branch 12.
        ASSERT_EQ(doc.SymbolLinks.size(), 2u);
        EXPECT_EQ(doc.SymbolLinks[0].Branch, 12);
        EXPECT_EQ(doc.SymbolLinks[0].Distance, 40);
        EXPECT_EQ(t.BranchPhone[7], nullptr);
        ASSERT_EQ(doc.PhoneList.Count(), 1);
        EXPECT_EQ(t.BranchPhone[12], &doc.PhoneList[0]);
        ASSERT_EQ(doc.InstalledFans.Count(), 1);
        EXPECT_EQ(doc.InstalledFans.Item(0).Branch, 12);
    };
    check(t, Doc);
    EXPECT_FALSE(t.BranchTurns[7]);
    EXPECT_EQ(f->Branch, 12);
    // A renumber is handed as three snapshots in this order: the old number deleted, the new one
    // created, then the new one changed.
    const std::vector<std::pair<int, TChangeKind>> handed{{7, ckDeleted}, {12, ckCreated}, {12, ckChanged}};
    EXPECT_EQ(Handed, handed);
    EXPECT_EQ(ModifiedCalls, 1);

    SaveAndReload(t, Doc);
    check(t, Doc);
}

TEST_F(TBranchFormTest, ADuplicateNumberStoresNothingNotEvenTheLabels)
{
    const auto before = std::make_unique<TNetworkTables>(t);
    const TSchemeDocument docBefore = Doc;
    auto f = Open(7);
    f->LabelWord = lfArea;
    // 0xFFFF notes every label bit as clicked, so the label word would be stored if Apply stored
    // anything at all.
    f->NoteLabelsEdited(0xFFFF);
    f->EditText(TBranchField::R, QStringLiteral("0,5"));
    f->EditText(TBranchField::No, QStringLiteral("12"));
    EXPECT_FALSE(f->Apply());
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Ошибка: Дублирование номера ветви"));
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Эта ветвь не может иметь номер 12. Ветвь №12 уже была определена."));
    // After the refusal the focus goes to the number field.
    EXPECT_EQ(f->FocusField, TBranchField::No);
    // "Отмена" now: every table as it was.
    EXPECT_EQ(TablesDiffer(t, *before), "");
    EXPECT_TRUE(Doc == docBefore);
    EXPECT_TRUE(Handed.empty());
    EXPECT_EQ(ModifiedCalls, 0);
}

// A field is read as its edit box reads it and held to the rule of the
// branch table's column for its value; a refusal the converter does not word
// names the field and what it expects.
TEST_F(TBranchFormTest, ABadFieldShowsTheConverterMessageAndStoresNothing)
{
    // Builds the wording used when the converter accepts the text but the value breaks the
    // column's range.
    const auto expects = [](const char *field, const char *what) {
        return QStringLiteral("Недопустимое значение в поле \"%1\": ожидается %2.")
            .arg(QString::fromUtf8(field), QString::fromUtf8(what));
    };
    struct TCase
    {
        TBranchField Field;
        QString Text;
        QString Message;
    };
    const TCase cases[] = {
        {TBranchField::No, QStringLiteral("0"), QStringLiteral("Целое число должно быть в пределах 1...5000")},
        {TBranchField::No, QStringLiteral("7a"), QStringLiteral("\"7a\" - неверно заданное целое число!")},
        {TBranchField::Length, QStringLiteral("12,5"), QStringLiteral("\"12,5\" - неверно заданное целое число!")},
        {TBranchField::Length, QStringLiteral("40000"), expects("Длина, м", "целое число от 0 до 32767")},
        {TBranchField::Length, QStringLiteral("-1"), expects("Длина, м", "целое число от 0 до 32767")},
        {TBranchField::PLAPosition, QStringLiteral("5001"), expects("Номер позиции", "целое число от 0 до 5000")},
        {TBranchField::R, QStringLiteral("0.0.1"), QStringLiteral("\"0.0.1\" - неверно заданное число!")},
        {TBranchField::R, QStringLiteral("-1"), expects("Сопр., кмюрг...", "число больше 0 и меньше 9999")},
        {TBranchField::R, QStringLiteral("0"), expects("Сопр., кмюрг...", "число больше 0 и меньше 9999")},
        {TBranchField::AuxDepression, QStringLiteral("-9999"),
         expects("Доп.депр., мм.в.ст...", "число больше -9999 и меньше 9999")},
        {TBranchField::AuxDepression, QStringLiteral("9999"),
         expects("Доп.депр., мм.в.ст...", "число больше -9999 и меньше 9999")},
        {TBranchField::Area, QStringLiteral("-0,5"), expects("Сечение, м2", "число не меньше 0")},
        {TBranchField::Height, QStringLiteral("-2"), expects("Высота, м", "число не меньше 0")},
        {TBranchField::StartTemp, QStringLiteral(" "), QStringLiteral("\" \" - неверно заданное число!")},
        {TBranchField::EndTemp, QStringLiteral("41"), expects("Кон. темп., гр.C", "число от -10 до 40")},
        {TBranchField::Angle, QStringLiteral("inf"), QStringLiteral("\"inf\" - неверно заданное число!")},
        {TBranchField::Angle, QStringLiteral("-90,5"), expects("Уг. наклона, гр.", "число от -90 до 90")},
        {TBranchField::People, QStringLiteral("-3"), expects("Число людей на ветви", "целое число от 0 до 32767")},
        {TBranchField::DGSMark, QStringLiteral("-32769"), QStringLiteral("Целое число должно быть в пределах -32768...32767")},
        // Empty, it is a required flow not given; a text that is no number is a fault.
        {TBranchField::RequiredFlow, QStringLiteral("5 м3"), QStringLiteral("\"5 м3\" - неверно заданное число!")},
        {TBranchField::RequiredFlow, QStringLiteral("-1"), expects("Треб.расх(Qtr), м3/с", "число не меньше 0 и меньше 9999")},
        // The branch has a fixed depression.
        {TBranchField::RequiredFlow, QStringLiteral("5"),
         QStringLiteral("Недопустимы у ветви одновременно фиксированные депрессия и расход.")},
    };
    // Each case also ticks labels, renames the branch and edits R before the bad field, so the
    // refusal has to drop those valid changes too.
    const auto before = std::make_unique<TNetworkTables>(t);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Prompt.Asked.clear();
        auto f = Open(7);
        f->LabelWord = lfArea;
        f->NoteLabelsEdited(0xFFFF);
        f->Name = QStringLiteral("Другое");
        f->NoteEdited(TBranchEdit::Name);
        f->EditText(TBranchField::R, QStringLiteral("0,9"));
        f->EditText(c.Field, c.Text);
        EXPECT_FALSE(f->Apply());
        ASSERT_EQ(Prompt.Asked.size(), 1u);
        EXPECT_EQ(Prompt.Asked[0].Text, c.Message);
        // The focus goes to the field that was refused, not to the last one edited.
        EXPECT_EQ(f->FocusField, c.Field);
        EXPECT_EQ(TablesDiffer(t, *before), "");
    }
    // No refusal handed a snapshot, checked over all cases.
    EXPECT_TRUE(Handed.empty());

    // What the branch table takes, the dialog takes too: a negative
    // additional depression of a fan drawn against its air, the bounds. (No
    // symbol is left beyond a length of 0 to warn of.)
    Doc.SymbolLinks.clear();
    // Edge values that must pass: 9998,5 is below the exclusive 9999 bound that is refused above,
    // and 0, -10, 90 and 5000 are inclusive ends.
    const struct
    {
        TBranchField Field;
        const char *Text;
        std::function<double()> Stored;
        double Value;
    } taken[] = {
        {TBranchField::AuxDepression, "-150", [&] { return t.BranchAuxDepression[7]; }, -150},
        {TBranchField::AuxDepression, "9998,5", [&] { return t.BranchAuxDepression[7]; }, 9998.5},
        {TBranchField::Length, "0", [&] { return double(t.BranchLength[7]); }, 0},
        {TBranchField::Area, "0", [&] { return t.BranchArea[7]; }, 0},
        {TBranchField::StartTemp, "-10", [&] { return t.BranchStartTemp[7]; }, -10},
        {TBranchField::Angle, "90", [&] { return t.BranchAngle[7]; }, 90},
        {TBranchField::PLAPosition, "5000", [&] { return double(t.BranchPLAPosition[7]); }, 5000},
    };
    for (const auto &c : taken) {
        SCOPED_TRACE(c.Text);
        Prompt.Asked.clear();
        auto f = Open(7);
        f->EditText(c.Field, QString::fromUtf8(c.Text));
        EXPECT_TRUE(f->Apply());
        EXPECT_TRUE(Prompt.Asked.empty());
        EXPECT_EQ(c.Stored(), c.Value);
    }
}

// With one bend point, reversing the turn list swaps its first and last entries; the X checks
// follow from that.
TEST_F(TBranchFormTest, ReverseSwapsEndsNegatesFlowAndReversesBendPoints)
{
    const TTurnList turns = *t.BranchTurns[7];
    auto f = Open(7);
    ASSERT_TRUE(f->Reverse());
    EXPECT_EQ(f->DirectionText(), QStringLiteral("Из узла 2 к узлу 1"));
    EXPECT_EQ(f->Text(TBranchField::Q), QStringLiteral("-12,5"));
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.BranchStartNode[7], 2);
    EXPECT_EQ(t.BranchEndNode[7], 1);
    EXPECT_EQ(t.BranchQ[7], -12.5);
    ASSERT_EQ(t.BranchTurns[7]->size(), turns.size());
    EXPECT_EQ(t.BranchTurns[7]->front().X, turns.back().X);
    EXPECT_EQ(t.BranchTurns[7]->back().X, turns.front().X);

    // This form opens on the branch already reversed, so two turns leave it as the first Apply
    // stored it: start node 2 and flow -12.5.
    auto twice = Open(7);
    twice->Reverse();
    twice->Reverse();
    ASSERT_TRUE(twice->Apply());
    EXPECT_EQ(t.BranchStartNode[7], 2);
    EXPECT_EQ(t.BranchQ[7], -12.5);
    EXPECT_EQ(t.BranchTurns[7]->front().X, turns.back().X);
}

TEST_F(TBranchFormTest, SpeedLimitsOfTheKinds)
{
    auto f = Open(7);
    // ShowSpeedLimits returns the rule texts of the kind it is given; the combos keep the branch's
    // own limits.
    const TSpeedLimitTexts longwall = f->ShowSpeedLimits(BranchTypeByName(QStringLiteral("Лава")));
    EXPECT_TRUE(longwall.Controlled);
    EXPECT_EQ(longwall.MinRule, QStringLiteral("(по ПБ: 0,25 м/с)"));
    EXPECT_EQ(longwall.MaxRule, QStringLiteral("(по ПБ: 4,00 м/с)"));
    // The combos show the branch's own limits, not the kind's.
    EXPECT_EQ(TBranchForm::MinSpeedItems().value(f->MinSpeedItem), QStringLiteral("0,25"));
    EXPECT_EQ(TBranchForm::MaxSpeedItems().value(f->MaxSpeedItem), QStringLiteral("6"));

    EXPECT_EQ(f->ShowSpeedLimits(BranchTypeByName(QStringLiteral("Камера"))).MinRule,
              QStringLiteral("(по ПБ: не регламентируется)"));
    const TSpeedLimitTexts fan = f->ShowSpeedLimits(BranchTypeByName(QStringLiteral("ВМП")));
    EXPECT_FALSE(fan.Controlled);
    EXPECT_EQ(fan.NoSpeedText, QStringLiteral("В выработке типа ВМП\n скорость воздуха не контролируется"));
    // Not a marker value dressed as a speed.
    t.BranchType[7] = static_cast<std::uint8_t>(BranchTypeByName(QStringLiteral("ВМП")));
    // The speed still comes from flow over area, 12.5 / 10 = 1,25 m/s, even for a kind whose speed
    // is not controlled; with an area of 0 the text is empty.
    EXPECT_EQ(Open(7)->SpeedText(), QStringLiteral("Скорость воздуха: 1,25 м/с"));
    t.BranchArea[7] = 0;
    EXPECT_EQ(Open(7)->SpeedText(), QString());
    t.BranchType[7] = 0;
    t.BranchArea[7] = 10;

    // 0.3 matches no item of the minimum combo, so the index is -1; the unlimited maximum is item
    // 0.
    t.BranchMinSpeed[7] = 0.3;
    t.BranchMaxSpeed[7] = MaxSpeedUnlimited;
    auto g = Open(7);
    EXPECT_EQ(g->MinSpeedItem, -1);
    EXPECT_EQ(g->MaxSpeedItem, 0);
    // A limit that no item shows stays while another field changes; the
    // user's pick replaces it.
    g->Name = QStringLiteral("Другое");
    g->NoteEdited(TBranchEdit::Name);
    ASSERT_TRUE(g->Apply());
    EXPECT_EQ(t.BranchMinSpeed[7], 0.3);
    EXPECT_EQ(t.BranchMaxSpeed[7], MaxSpeedUnlimited);
    auto picked = Open(7);
    picked->MinSpeedItem = 0;
    picked->NoteEdited(TBranchEdit::MinSpeed);
    ASSERT_TRUE(picked->Apply());
    // The minimum combo's item 0 is stored as MinSpeedNotRegulated.
    EXPECT_EQ(t.BranchMinSpeed[7], MinSpeedNotRegulated);

    // A branch without limits of its own (a new one) is shown with those of
    // its kind and keeps being held to the kind's, not taken as unregulated,
    // until the user picks a limit.
    t.BranchMinSpeed[7] = t.BranchMaxSpeed[7] = SpeedTypeDefault;
    auto h = Open(7);
    // For the kind stored as type 0 the combos show 0,15 and 6.
    EXPECT_EQ(TBranchForm::MinSpeedItems().value(h->MinSpeedItem), QStringLiteral("0,15"));
    EXPECT_EQ(TBranchForm::MaxSpeedItems().value(h->MaxSpeedItem), QStringLiteral("6"));
    h->Type = BranchTypeByName(QStringLiteral("Лава"));
    h->NoteEdited(TBranchEdit::Type);
    h->ShowSpeedLimits(h->Type);
    ASSERT_TRUE(h->Apply());
    // After the kind becomes "Лава", the limits resolve to that kind's 0.25 and 4 m/s.
    EXPECT_EQ(BranchMinSpeedLimit(t, 7), 0.25);
    EXPECT_EQ(BranchMaxSpeedLimit(t, 7), 4);
}

TEST_F(TBranchFormTest, AccessoryValuesAreStoredOnlyWithTheConfirmedBranch)
{
    auto f = Open(7);
    // -1 stands for no belt; the byte column keeps the type as 255 and the width as -1.
    f->BeltType = -1;
    f->BeltWidth = -1;
    f->NoteEdited(TBranchEdit::Belt);
    f->CableCells = QStringLiteral("12,14");
    f->NoteEdited(TBranchEdit::CableCells);
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.BranchBeltType[7], 255);
    EXPECT_EQ(t.BranchBeltWidth[7], -1);
    EXPECT_EQ(BeltWidthMillimetres(t.BranchBeltWidth[7]), 0);
    // Width -1 maps to 0 mm; 12 maps to 1500 mm.
    EXPECT_EQ(BeltWidthMillimetres(12), 1500);

    SaveAndReload(t, Doc);
    EXPECT_EQ(t.BranchCableCells[7], QStringLiteral("12,14"));
    // The 255 in the byte column reads back as belt type -1 after the reload.
    EXPECT_EQ(Open(7)->BeltType, -1);
}

TEST_F(TBranchFormTest, LabelsForOtherBranchesMarkTheDocumentModified)
{
    auto f = Open(7);
    // Indexed by branch number, so picked[5] and picked[12] choose those two branches.
    std::vector<bool> picked(TableSize, false);
    picked[5] = picked[12] = true;
    f->SetSameLabels(picked);
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.BranchLabelFlags[5], lfNumber | lfQ);
    EXPECT_EQ(t.BranchLabelFlags[12], lfNumber | lfQ);
    // Copying labels to other branches calls SetModified once and hands no snapshot.
    EXPECT_EQ(ModifiedCalls, 1);
    EXPECT_TRUE(Handed.empty());

    // The branches picked are kept through a renumber and a delete made
    // meanwhile: the number freed and taken by another branch gets nothing.
    t.BranchLabelFlags[5] = t.BranchLabelFlags[12] = 0;
    f = Open(7);
    f->SetSameLabels(picked);
    // The renumber and delete run in other dialogs while f stays open with its picks.
    const auto renumber = [this](int from, int to) {
        auto inner = Open(from);
        inner->EditText(TBranchField::No, QString::number(to));
        ASSERT_TRUE(inner->Apply());
    };
    renumber(12, 40);
    ASSERT_TRUE(Open(5)->Delete());
    // A new branch takes the freed number 5; it was never picked, so it keeps its labels of 0.
    AddTestBranch(t, 5, 1, 2);
    ASSERT_TRUE(f->Apply());
    EXPECT_EQ(t.BranchLabelFlags[40], lfNumber | lfQ);
    EXPECT_EQ(t.BranchLabelFlags[5], 0);
    // The pick list itself now names 40 in place of 12.
    EXPECT_EQ(f->SameLabels()[40], true);
}

TEST_F(TBranchFormTest, APLAColourSpreadsOverItsPosition)
{
    // Branches 7 and 5 share PLA position 3; branch 12 is on another position, so the colour
    // spreads only to 5.
    t.BranchPLAPosition[7] = 3;
    t.BranchPLAPosition[5] = 3;
    PLAShown = true;
    auto host = Host();
    TColor offered = -1;
    // The host is given the current colour, writes back the one chosen and returns true for a
    // confirmed choice.
    host.ChooseColor = [&](TColor &color) {
        offered = color;
        color = 0x0000FF;
        return true;
    };
    t.BranchPLAColor[7] = 0x00FF00;
    TBranchForm f(t, Doc, host);
    f.Load(7);
    ASSERT_TRUE(f.ChoosePLAColor());
    EXPECT_EQ(offered, 0x00FF00);
    ASSERT_TRUE(f.Apply());
    EXPECT_EQ(t.BranchPLAColor[5], 0x0000FF);
    EXPECT_EQ(t.BranchPLAColor[12], 0);
    // The colour also reaches the host's colour table for branch 5.
    EXPECT_EQ((*Colors)[5], 0x0000FF);
    // A colour choice hands no "changed" snapshot.
    EXPECT_TRUE(Handed.empty());
    EXPECT_EQ(Redraws, 1);
}

TEST_F(TBranchFormTest, DeleteDestroysTheBranchAndItsSymbolLinks)
{
    auto f = Open(7);
    // Deleting removes branch 7's links and keeps branch 5's.
    ASSERT_TRUE(f->Delete());
    EXPECT_FALSE(BranchPresent(t, 7));
    ASSERT_EQ(Doc.SymbolLinks.size(), 1u);
    EXPECT_EQ(Doc.SymbolLinks[0].Branch, 5);
    const std::vector<std::pair<int, TChangeKind>> handed{{7, ckDeleted}};
    EXPECT_EQ(Handed, handed);
    EXPECT_EQ(Redraws, 1);
}

// A dialog open on branch 7 while windows opened over it renumber or delete
// that branch: the outer dialog's OK saves what the same steps save when
// made before it opened, and a branch gone is said so with nothing stored.
TEST_F(TBranchFormTest, ADialogFollowsItsBranchThroughWhatWindowsOverItDo)
{
    // Each step runs in a separate dialog that is applied at once, as a window over the outer one
    // would.
    const auto renumber = [this](int from, int to) {
        auto inner = Open(from);
        inner->EditText(TBranchField::No, QString::number(to));
        ASSERT_TRUE(inner->Apply());
    };
    const auto remove = [this](int n) { ASSERT_TRUE(Open(n)->Delete()); };
    // Every case types a length of 321; a number is typed only when the case gives one.
    const auto type = [](TBranchForm &f, const QString &number) {
        f.EditText(TBranchField::Length, QStringLiteral("321"));
        if (!number.isEmpty())
            f.EditText(TBranchField::No, number);
    };
    const struct
    {
        const char *Name;
        std::function<void()> Over;  // done in windows over the dialog
        int Now;                     // the branch's number after them, 0: gone
        QString Typed;               // the number typed in the dialog, if any
        int Stored;                  // where the edit lands; 0: nowhere
    } cases[] = {
        {"renumbered", [&] { renumber(7, 70); }, 70, {}, 70},
        {"renumbered, then a number typed", [&] { renumber(7, 70); }, 70, QStringLiteral("71"), 71},
        {"a number typed, then renumbered", [&] { renumber(7, 70); }, 70, QStringLiteral("71"), 71},
        {"a chain through the freed number", [&] { renumber(7, 70); renumber(12, 7); }, 70, {}, 70},
        {"twice", [&] { renumber(7, 70); renumber(70, 9); }, 9, {}, 9},
        {"deleted", [&] { remove(7); }, 0, {}, 0},
        {"deleted, the number used again", [&] { remove(7); renumber(12, 7); }, 0, {}, 0},
        {"deleted, the number used again, a number typed", [&] { remove(7); renumber(12, 7); }, 0,
         QStringLiteral("71"), 0},
    };
    // One folder serves every save in the test; each save overwrites the same file.
    QTemporaryDir dir;
    // Compares whole states by the bytes of a saved file, so a change in any column or in the
    // document shows.
    const auto saved = [&] {
        const QString file = dir.filePath(QStringLiteral("saved.mine"));
        EXPECT_TRUE(WriteMineFile(file, t, Doc, TSchemeView()));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // The tables are assigned in place, so the fixture's reference t stays valid for SetUp and for
    // every form opened afterwards.
    const auto fresh = [&] {
        *Tables = *NewDocumentTables();
        Doc = TSchemeDocument();
        SetUp();
        Handed.clear();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The case with this prefix types into the outer dialog before the windows over it act;
        // the others type after them.
        const bool typedFirst = std::string_view(c.Name).starts_with("a number typed");
        // The same steps before the dialog opened.
        fresh();
        c.Over();
        if (c.Now) {
            auto f = Open(c.Now);
            type(*f, c.Typed);
            ASSERT_TRUE(f->Apply());
        }
        const QByteArray expected = saved();

        fresh();
        auto outer = Open(7);
        if (typedFirst)
            type(*outer, c.Typed);
        c.Over();
        // The state after the windows over the dialog and before its OK; a lost branch must leave
        // exactly this.
        const QByteArray over = saved();
        if (!typedFirst)
            type(*outer, c.Typed);
        Prompt.Asked.clear();
        EXPECT_EQ(outer->Apply(), c.Stored != 0);
        // A branch that was found saves the same bytes as the steps done first; a lost one changes
        // nothing.
        EXPECT_EQ(saved(), c.Stored ? expected : over);
        if (c.Stored) {
            EXPECT_EQ(outer->Branch, c.Stored);
            EXPECT_EQ(t.BranchLength[c.Stored], 321);
            EXPECT_TRUE(Prompt.Asked.empty());
        } else {
            EXPECT_TRUE(outer->Lost);
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Ветвь 7 удалена из сети. Изменения в ней не сохранены."));
            // "Удалить" takes no other branch for it either.
            EXPECT_TRUE(outer->Delete());
            EXPECT_EQ(saved(), over);
        }
    }
}

// A number shown as the dialog filled it follows the branch; one typed stays.
TEST_F(TBranchFormTest, TheNumberFieldFollowsTheBranchUnlessTyped)
{
    // outer only keeps the number it was filled with; typed has a typed 40 that is never applied.
    auto outer = Open(7);
    auto typed = Open(12);
    typed->EditText(TBranchField::No, QStringLiteral("40"));
    // 7 becomes 70 and 12 becomes 13 through inner dialogs.
    for (const auto &[from, to] : {std::pair{7, 70}, std::pair{12, 13}}) {
        auto inner = Open(from);
        inner->EditText(TBranchField::No, QString::number(to));
        ASSERT_TRUE(inner->Apply());
    }
    ASSERT_TRUE(outer->FollowBranch());
    EXPECT_EQ(outer->Branch, 70);
    EXPECT_EQ(outer->OpenedBranch, 70);
    EXPECT_EQ(outer->Text(TBranchField::No), QStringLiteral("70"));
    ASSERT_TRUE(typed->FollowBranch());
    EXPECT_EQ(typed->Branch, 13);
    // A typed number stays as typed, even though the form now works on branch 13.
    EXPECT_EQ(typed->Text(TBranchField::No), QStringLiteral("40"));
    // Nothing of a dialog stays with its branch once it is gone.
    outer.reset();
    typed.reset();
    // Every mark an open dialog leaves in the tables is cleared when that form is destroyed.
    EXPECT_TRUE(std::all_of(t.HeldDialogMarks.begin(), t.HeldDialogMarks.end(), [](auto m) { return m == 0; }));
}

TEST(SlopeAngle, FromAltitudesAndLength)
{
    // A length of 0 gives 0; a height difference of 60 over 50 m gives no angle; 60 over 120 m is
    // asin(0.5), 30 degrees; 10 over 10 m gives 90.
    EXPECT_EQ(SlopeAngle(100, 160, 0), 0.0);
    EXPECT_FALSE(SlopeAngle(100, 160, 50).has_value());
    EXPECT_NEAR(*SlopeAngle(160, 100, 120), 30.0, 1e-9);
    EXPECT_NEAR(*SlopeAngle(0, 10, 10), 90.0, 1e-9);
}

TEST_F(TBranchFormTest, SlopeAngleCommandAsksBeforeReplacingADifferentAngle)
{
    const QString question =
        QStringLiteral(" Рассчитанная по высотным отметкам и длине ветви\r  величина угла наклона (11,5) отличается от "
                       "значения, \r введенного в базу данных (361,0). \rЗаменить указанный в базе данных угол наклона?");
    // Altitudes 0 and 20 on a length of 100 give 11,5 degrees.
    t.NodeAltitude[1] = 0;
    t.NodeAltitude[2] = 20;
    t.BranchLength[7] = 100;
    // A question answered No keeps the shown text and leaves Modified false; a stored 10.0 takes
    // 11,5 without any question.
    struct TCase
    {
        double Stored;
        int Answer;
        bool Asked;
        const char *Angle;
    } cases[] = {
        {AngleNotGiven, idNo, true, nullptr},
        {AngleNotGiven, idYes, true, "11,5"},
        {10.0, idNo, false, "11,5"},
        {8.5, idYes, true, "11,5"},
        {14.6, idNo, true, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Stored);
        t.BranchAngle[7] = c.Stored;
        auto f = Open(7);
        const QString before = f->Text(TBranchField::Angle);
        TScriptedPrompt prompt;
        prompt.Answer(c.Answer);
        // The command returns true even when the user declines the new angle.
        ASSERT_TRUE(f->CalcSlopeAngle());
        ASSERT_EQ(prompt.Asked.size(), c.Asked ? 1u : 0u);
        if (c.Asked) {
            EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("ВНИМАНИЕ"));
            EXPECT_EQ(prompt.Asked[0].Flags & mb::ButtonsMask, mb::YesNo);
            if (c.Stored == AngleNotGiven)
                EXPECT_EQ(prompt.Asked[0].Text, question);
        }
        EXPECT_EQ(f->Text(TBranchField::Angle), c.Angle ? QString::fromUtf8(c.Angle) : before);
        EXPECT_EQ(f->Modified, c.Angle != nullptr);
    }
}

TEST_F(TBranchFormTest, SlopeAngleFromTheLengthFieldAndItsFaults)
{
    t.NodeAltitude[1] = 100;
    t.NodeAltitude[2] = 160;
    t.BranchAngle[7] = 0;
    auto f = Open(7);
    // The length is read from the field's text, not from the table; a text of 0 gives 0,0 with no
    // message.
    f->Text(TBranchField::Length) = QStringLiteral("0");
    ASSERT_TRUE(f->CalcSlopeAngle());
    EXPECT_EQ(f->Text(TBranchField::Angle), QStringLiteral("0,0"));
    EXPECT_TRUE(Prompt.Asked.empty());

    // The 60 m difference exceeds a length of 50, so the command refuses and moves the focus to
    // the length field.
    f->Text(TBranchField::Length) = QStringLiteral("50");
    EXPECT_FALSE(f->CalcSlopeAngle());
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Невозможно рассчитать угол наклона"));
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Разность высотных отметок (60,0м) превышает длину выработки (50м)."));
    EXPECT_EQ(f->FocusField, TBranchField::Length);

    f->Text(TBranchField::Length) = QStringLiteral("сто");
    EXPECT_FALSE(f->CalcSlopeAngle());
    EXPECT_EQ(Prompt.Asked.back().Text, InvalidNumberMessage(QStringLiteral("сто"), true));
    // After both refusals the angle text still holds the 0,0 of the first call.
    EXPECT_EQ(f->Text(TBranchField::Angle), QStringLiteral("0,0"));
}

// The symbols page on branch 7 (120 m), with one known kind of symbol.
struct TBranchSymbolsTest : TBranchFormTest
{
    // Like Open, but the host lists two known kinds as code and caption; OpenWithSymbols fills the
    // symbols page from them.
    std::unique_ptr<TBranchForm> OpenWithSymbols(int n)
    {
        auto host = Host();
        host.BranchSymbols = [] {
            return std::vector<TSymbolType>{{QStringLiteral("Dver"), QStringLiteral("Дверь вентиляционная")},
                                            {QStringLiteral("DatchikCH4long"), QStringLiteral("Датчик метана")}};
        };
        auto form = std::make_unique<TBranchForm>(t, Doc, host);
        form->Load(n);
        return form;
    }
};

TEST_F(TBranchSymbolsTest, LinksAreListedAddedAndStoredUnderTheBranch)
{
    // A link of a kind the host does not list; it is still shown, under a caption saying it is
    // missing.
    Doc.SymbolLinks.push_back(TLink(7, 60, QStringLiteral("Gone")));
    auto f = OpenWithSymbols(7);
    EXPECT_EQ(f->SymbolTypeItems(), (QStringList{"Дверь вентиляционная", "Датчик метана"}));
    ASSERT_EQ(f->Links.size(), 2u);
    EXPECT_EQ(f->SymbolCaption(f->Links[0]), QStringLiteral("Дверь вентиляционная"));
    EXPECT_EQ(f->SymbolCaption(f->Links[1]), QStringLiteral("СИМВОЛ Gone ОТСУТСВУЕТ"));

    // A text that is no integer is asked again; the name keeps 10 characters.
    Prompt.AnswerText(QStringLiteral("десять"));
    Prompt.AnswerText(QStringLiteral("30"));
    // Index 1 picks the methane sensor; its code "DatchikCH4long" is cut to the ten characters
    // "DatchikCH4".
    ASSERT_TRUE(f->AddSymbol(1));
    ASSERT_EQ(Prompt.Queried.size(), 2u);
    EXPECT_EQ(Prompt.Queried[1].Caption, QStringLiteral("Добавление символа"));
    EXPECT_EQ(Prompt.Queried[1].Prompt, QStringLiteral("Расстояние (метров) от начала выработки"));
    EXPECT_EQ(Prompt.Queried[1].Start, QString());
    EXPECT_EQ(f->Links.back(), TLink(7, 30, QStringLiteral("DatchikCH4")));
    EXPECT_EQ(ModifiedCalls, 1);
    // With no answer left queued the query is cancelled and AddSymbol returns false; index -1
    // names no kind.
    EXPECT_FALSE(f->AddSymbol(0)); // cancelled
    EXPECT_FALSE(f->AddSymbol(-1));

    // A double click asks until the distance lies within 5..115.
    Prompt.AnswerText(QStringLiteral("116"));
    Prompt.AnswerText(QStringLiteral("115"));
    ASSERT_TRUE(f->EditSymbolDistance(0));
    EXPECT_EQ(Prompt.Queried[3].Start, QStringLiteral("40"));
    EXPECT_EQ(f->Links[0].Distance, 115);

    // At this point index 1 is the missing "Gone" link; index 5 lies beyond the list and is
    // refused.
    ASSERT_TRUE(f->DeleteSymbol(1));
    EXPECT_FALSE(f->DeleteSymbol(5));
    // Links of the document change only with OK.
    EXPECT_EQ(Doc.SymbolLinks.size(), 3u);
    ASSERT_TRUE(f->Apply());
    const TLinkList stored{TLink(5, 20, QStringLiteral("Dver")), TLink(7, 115, QStringLiteral("Dver")),
                           TLink(7, 30, QStringLiteral("DatchikCH4"))};
    // Branch 7's links are taken out of the document and the form's list is added after the links
    // of other branches.
    EXPECT_EQ(Doc.SymbolLinks, stored);
    EXPECT_TRUE(Prompt.Asked.empty());
}

TEST_F(TBranchSymbolsTest, DistancesOutsideTheAirwayAreRemovedWithOneWarningEach)
{
    Doc.SymbolLinks.push_back(TLink(7, 48, QStringLiteral("Dver")));
    Doc.SymbolLinks.push_back(TLink(7, 45, QStringLiteral("Dver")));
    auto f = OpenWithSymbols(7);
    EXPECT_EQ(f->Links.size(), 3u);
    EXPECT_TRUE(Prompt.Asked.empty());

    // A length of 50 narrows the range to 5..45: the link at 48 goes with one warning, and the
    // survivors keep their places in the document.
    f->EditText(TBranchField::Length, QStringLiteral("50"));
    ASSERT_TRUE(f->Apply());
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Расстояние от начала выработки выходит за диапазон значений (5-45 м)."));
    const TLinkList stored{TLink(7, 40, QStringLiteral("Dver")), TLink(5, 20, QStringLiteral("Dver")),
                           TLink(7, 45, QStringLiteral("Dver"))};
    EXPECT_EQ(Doc.SymbolLinks, stored);
}

TEST_F(TBranchSymbolsTest, ShortAirwaysHaveNoSymbolsPage)
{
    Doc.SymbolLinks.clear();
    for (int d : {4, 5, 6})
        Doc.SymbolLinks.push_back(TLink(12, d, QStringLiteral("Dver")));
    // Below 10 m there is no page. At 10 m the range is 5..5, so the links at 4 and 6 each bring
    // one warning when the form opens.
    t.BranchLength[12] = 9;
    EXPECT_FALSE(OpenWithSymbols(12)->SymbolsPageVisible());

    t.BranchLength[12] = 10;
    Prompt.Asked.clear();
    auto f = OpenWithSymbols(12);
    EXPECT_TRUE(f->SymbolsPageVisible());
    // Opening already keeps only the one valid distance.
    ASSERT_EQ(f->Links.size(), 1u);
    EXPECT_EQ(f->Links[0].Distance, 5);
    EXPECT_EQ(Prompt.Asked.size(), 2u);
}

TEST_F(TBranchFormTest, SlopeCaptionFallsBackWhenTheAngleCannotBeComputed)
{
    t.NodeAltitude[1] = -100;
    t.NodeAltitude[2] = -40;
    // A difference of 60 over 120 m gives 30,0 in the caption; at 50 m no angle can be computed
    // and the caption shows none.
    EXPECT_EQ(Open(7)->SlopeCaption(), QStringLiteral("Уг. наклона, гр. (30,0) ?>>>"));
    t.BranchLength[7] = 50;
    EXPECT_EQ(Open(7)->SlopeCaption(), QStringLiteral("Уг. наклона, гр. >>>"));
}

} // namespace

namespace {

const QString SamplePath = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine");

// Every column of a branch entry that the file keeps, as text, for comparison
// of one branch under two numbers.
QStringList EntryColumns(const TNetworkTables &t, int n)
{
    // Doubles are written with 17 significant digits, so any change of a single bit shows in the
    // comparison.
    QStringList c;
    for (double v : {t.BranchR[n], t.BranchQ[n], t.BranchAuxDepression[n], t.BranchAlpha[n], t.BranchStartTemp[n],
                     t.BranchEndTemp[n], t.BranchArea[n], t.BranchHeight[n], t.BranchAngle[n],
                     t.BranchRequiredFlow[n], t.BranchFixedDepression[n], t.BranchMeasuredFlow[n],
                     t.BranchMinSpeed[n], t.BranchMaxSpeed[n]})
        c << QString::number(v, 'g', 17);
    for (int v : {int(t.BranchStartNode[n]), int(t.BranchEndNode[n]), int(t.BranchLength[n]),
                  int(t.BranchPLAPosition[n]), int(t.BranchPeople[n]), int(t.BranchFlags[n]),
                  int(t.BranchLabelFlags[n]), int(t.BranchType[n]), int(t.BranchLayer[n]), int(t.BranchPLAColor[n])})
        c << QString::number(v);
    c << t.BranchName[n];
    if (t.BranchTurns[n])
        for (const TTurn &turn : *t.BranchTurns[n])
            c << QStringLiteral("%1:%2").arg(turn.X).arg(turn.Y);
    return c;
}

} // namespace

TEST(BranchFormOnTheSample, RenumberedBranchesKeepEveryValueThroughSaveAndReload)
{
    auto t = NewDocumentTables();
    TSchemeDocument doc;
    ReadMineFile(SamplePath, *t, doc);
    // The limits a loaded document fills in for its branch kinds.
    for (int n = 1; n <= MaxItems; ++n) {
        if (t->BranchMinSpeed[n] == SpeedTypeDefault)
            t->BranchMinSpeed[n] = DefaultMinSpeed(t->BranchType[n]);
        if (t->BranchMaxSpeed[n] == SpeedTypeDefault)
            t->BranchMaxSpeed[n] = DefaultMaxSpeed(t->BranchType[n]);
    }
    // The first existing branch with at least one inner bend point, so the turn list's move is
    // tested too.
    int bent = 0;
    for (int n = 1; n <= MaxBranchNo(*t) && !bent; ++n)
        if (BranchExist(*t, n) && InnerTurnCount(*t, n) > 0)
            bent = n;
    ASSERT_NE(bent, 0);
    // The flow is typed back below as its text, which keeps 15 digits.
    ASSERT_TRUE(TryStrToFloat(FloatToStr(t->BranchQ[bent]), t->BranchQ[bent]));
    // One past the highest number in use, so the renumber is no duplicate and the number is surely
    // free.
    const int k = MaxBranchNo(*t) + 7;
    const std::string before = EntryColumns(*t, bent).join(u'|').toStdString();
    const int count = BranchCount(*t);

    int modified = 0;
    TBranchFormHost host;
    host.SetModified = [&](bool) { ++modified; };
    // Applying with no edit at all must leave the entry exactly as it was and never call
    // SetModified.
    TBranchForm unchanged(*t, doc, host);
    unchanged.Load(bent);
    ASSERT_TRUE(unchanged.Apply());
    EXPECT_EQ(EntryColumns(*t, bent).join(u'|').toStdString(), before);
    EXPECT_EQ(modified, 0);

    TBranchForm f(*t, doc, host);
    f.Load(bent);
    // The shown texts are rounded; typing the stored values back keeps them.
    f.EditText(TBranchField::R, FloatToStr(t->BranchR[bent]));
    f.EditText(TBranchField::Q, FloatToStr(t->BranchQ[bent]));
    f.EditText(TBranchField::AuxDepression, FloatToStr(t->BranchAuxDepression[bent]));
    // The renumber is the only real change; the three typed values only restore the exact stored
    // ones.
    f.EditText(TBranchField::No, QString::number(k));
    ASSERT_TRUE(f.Apply());
    EXPECT_EQ(modified, 1);

    SaveAndReload(*t, doc);
    EXPECT_FALSE(BranchPresent(*t, bent));
    // The branch moved from one number to the other, so the count is unchanged and the old number
    // is empty.
    EXPECT_EQ(BranchCount(*t), count);
    EXPECT_EQ(EntryColumns(*t, k).join(u'|').toStdString(), before);
}
