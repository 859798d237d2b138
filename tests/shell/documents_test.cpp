/*
 * Tests TMineDocument and the free helpers that choose the start file, keep the recent list, list
 * the file filters and build save-as names. TFakeStorage reads a one-node network into the shared
 * tables, records the names read and written, and can fail on request. TFakeWindow records the
 * caption, the save command's state, fits, the mines folder and save-as requests. The fixture
 * opens /mines/a.mine and then clears the tables, counters and recent list, so each test starts
 * from a named, unmodified document. Answers to questions are queued on Prompt before the call
 * that asks them.
 */
#include "platform/exceptions.h"
#include "platform/prompt.h"
#include "shell/documents.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <functional>
#include <memory>

namespace {

// A scheme file in memory: Read loads a network of the given size, Write
// records the names written or fails as told.
class TFakeStorage : public TSchemeStorage
{
public:
    TNetworkTables *Tables = nullptr;
    QString Name;
    bool HasView = false;
    TViewport Stored;
    bool WriteSucceeds = true;
    bool ReadThrows = false;
    bool ReadNothing = false;  // a failing read that found no network
    bool Pictures = false;
    QStringList Written;
    QStringList ReadFiles;
    int Resets = 0;

    // The name is cleared so that the title falls back to the file name.
    void ResetDocumentState() override
    {
        ++Resets;
        Name.clear();
    }
    void Read(const QString &fileName) override
    {
        ReadFiles << fileName;
        // The node is created before any throw, so a failing read with ReadNothing false leaves a
        // network to salvage.
        if (!ReadNothing)
            CreateNode(*Tables, 1);
        if (ReadThrows)
            throw Exception(QStringLiteral("Файл \"%1\" поврежден").arg(fileName));
    }
    bool Write(const QString &fileName) override
    {
        if (!WriteSucceeds)
            return false;
        Written << fileName;
        return true;
    }
    QString MineName() const override { return Name; }
    bool StoredView(TViewport &view) const override
    {
        if (HasView)
            view = Stored;
        return HasView;
    }
    // True only once after Pictures is set, so only the next load sees picture symbols.
    bool TakePictureSymbols() override { return std::exchange(Pictures, false); }
};

class TFakeWindow : public TDocumentWindow
{
public:
    QString Caption;
    bool SaveEnabled = false;
    int Cleared = 0;
    int Fits = 0;
    QString Mines = QStringLiteral("/mines");
    std::function<bool()> SaveAs;
    int SaveAsAsked = 0;

    void DocumentCleared() override { ++Cleared; }
    void CaptionChanged(const QString &caption) override { Caption = caption; }
    void ModifiedChanged(bool modified) override { SaveEnabled = modified; }
    void FitWholeScheme() override { ++Fits; }
    QString MinesFolder() const override { return Mines; }
    void SetMinesFolder(const QString &folder) override { Mines = folder; }
    bool AskSaveAs() override
    {
        ++SaveAsAsked;
        // Without a SaveAs callback, the save-as dialog counts as cancelled.
        return SaveAs && SaveAs();
    }
};

class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest()
    {
        // The storage writes into the same tables the document uses.
        Storage.Tables = Tables.get();
        // The document of a scheme file, which its saves write unasked.
        Doc.OpenFile(QStringLiteral("/mines/a.mine"));
        // Undoes what the opening read and counted, so tests see only their own calls.
        ClearAllItems(*Tables);
        Storage.ReadFiles.clear();
        Storage.Resets = 0;
        Window.Cleared = 0;
        Window.Fits = 0;
        Doc.Recent.SetItems({});
    }

    std::unique_ptr<TNetworkTables> Tables = std::make_unique<TNetworkTables>();
    TFakeStorage Storage;
    TFakeWindow Window;
    // Declared after Tables, Storage and Window, so it is built after the objects its constructor
    // takes.
    TMineDocument Doc{*Tables, Storage, Window};
    TScriptedPrompt Prompt;
};

std::function<bool(const QString &)> ExistsIn(const QStringList &files)
{
    // The set is built from the list, so the predicate does not depend on the argument outliving
    // it.
    return [set = QSet<QString>(files.begin(), files.end())](const QString &f) { return set.contains(f); };
}

} // namespace

TEST(StartDocument, ChoiceOrder)
{
    const QString demo = QStringLiteral("/mines/Демо.mine");
    struct Case
    {
        QStringList Args, Recent, Existing;
        QString Expected;
    };
    // The first argument wins; then the first recent file that exists; then Демо.mine in the mines
    // folder; otherwise the result is empty.
    const Case cases[] = {
        {{"/x/arg.mine"}, {"/x/r.mine"}, {"/x/r.mine", demo}, "/x/arg.mine"},
        {{}, {"/x/gone.mine", "/x/r.mine"}, {"/x/r.mine", demo}, "/x/r.mine"},
        {{}, {"/x/gone.mine"}, {demo}, demo},
        {{}, {}, {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseStartDocument(c.Args, c.Recent, QStringLiteral("/mines"), ExistsIn(c.Existing)),
                  c.Expected)
            << c.Expected.toStdString();
}

TEST(RecentFiles, HeadWithoutDuplicatesAndAtMostTen)
{
    TRecentFiles recent;
    for (int i = 1; i <= 10; ++i)
        recent.Add(QStringLiteral("/m/%1.mine").arg(i));
    // Adding an existing entry moves it to the head without duplicating it.
    recent.Add(QStringLiteral("/m/3.mine"));
    ASSERT_EQ(recent.Items().size(), 10);
    EXPECT_EQ(recent.Items().first(), "/m/3.mine");
    EXPECT_EQ(recent.Items().count("/m/3.mine"), 1);

    // An eleventh name pushes out the oldest entry.
    recent.Add(QStringLiteral("/m/11.mine"));
    EXPECT_EQ(recent.Items().size(), 10);
    EXPECT_FALSE(recent.Items().contains("/m/1.mine")); // the oldest went
}

TEST(RecentFiles, MenuNumbersByPlaceAndShortensTheCurrentFolder)
{
    TRecentFiles recent;
    recent.SetItems({"/start/a.mine", "/gone/b.mine", "/other/c.mine"});
    // The missing b.mine is skipped, but numbering keeps each place: c.mine is &3 with Index 2,
    // and files in /start show only their names.
    const auto entries = recent.MenuEntries(QStringLiteral("/start"),
                                            ExistsIn({"/start/a.mine", "/other/c.mine"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Caption, "&1 a.mine");
    EXPECT_EQ(entries[0].Index, 0);
    EXPECT_EQ(entries[1].Caption, "&3 /other/c.mine");
    EXPECT_EQ(entries[1].Index, 2);
}

TEST(FileFilters, TextsAreThoseOfTheDialogs)
{
    QStringList open, save;
    for (const TFileFilter &f : OpenDialogFilters())
        open << f.Text;
    for (const TFileFilter &f : SaveDialogFilters())
        save << f.Text;
    EXPECT_EQ(open, (QStringList{"Файлы \"Zyr Вентиляция 6.xx\" (*.mine; *.min)", "Файлы \"Кладон 5.5\" (*.nf?)",
                                 "Файлы программы РЕВОД (*.dat)", "Файлы программы VENT (*.sp?)"}));
    EXPECT_EQ(OpenDialogFilters()[0].Patterns, (QStringList{"*.mine", "*.min"}));
    EXPECT_EQ(save, (QStringList{"Файл Zyr Вентиляция (*.MINE)", "Файл VENT (*.sp?)"}));
    EXPECT_EQ(SaveDialogFilters()[0].Patterns, (QStringList{"*.MINE", "*.MIN"}));
}

TEST(SaveAsNames, MineNaming)
{
    // A name without an extension gets .MINE; .min or .Mine is kept as written.
    EXPECT_EQ(MineSaveAsName("/d/plan"), "/d/plan.MINE");
    EXPECT_EQ(MineSaveAsName("/d/plan.min"), "/d/plan.min");
    EXPECT_EQ(MineSaveAsName("/d/plan.Mine"), "/d/plan.Mine");
}

TEST_F(DocumentTest, CaptionAndTitle)
{
    // The title is the file name until the storage gives a mine name.
    EXPECT_EQ(Doc.FormatCaption(), "Zyr \"Ворбаль\": - [/mines/a.mine]");
    EXPECT_EQ(Doc.GetMineTitle(), "a.mine");
    Storage.Name = QStringLiteral("Шахта 1");
    EXPECT_EQ(Doc.GetMineTitle(), "Шахта 1");
}

TEST_F(DocumentTest, UnsavedChangesQuestion)
{
    // An unmodified document returns true without asking anything.
    EXPECT_TRUE(Doc.ConfirmSaveChanges());
    EXPECT_TRUE(Prompt.Asked.empty());

    Doc.SetModified(true);
    // Cancel returns false and keeps the changes pending.
    Prompt.Answer(idCancel);
    EXPECT_FALSE(Doc.ConfirmSaveChanges());
    EXPECT_TRUE(Doc.Modified());
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Caption, "Сохранение файла");
    EXPECT_EQ(Prompt.Asked[0].Text, "Файл \"/mines/a.mine\" не был сохранен.\nСохранить?");
    EXPECT_EQ(Prompt.Asked[0].Flags, mb::YesNoCancel | mb::IconWarning);

    // No confirms without writing and clears the modified state.
    Prompt.Answer(idNo);
    EXPECT_TRUE(Doc.ConfirmSaveChanges());
    EXPECT_FALSE(Doc.Modified());
    EXPECT_TRUE(Storage.Written.isEmpty());

    Doc.SetModified(true);
    // Yes writes to the current file, then clears the modified state and disables the save
    // command.
    Prompt.Answer(idYes);
    EXPECT_TRUE(Doc.ConfirmSaveChanges());
    EXPECT_EQ(Storage.Written, QStringList{"/mines/a.mine"});
    EXPECT_FALSE(Doc.Modified());
    EXPECT_FALSE(Window.SaveEnabled);
}

TEST_F(DocumentTest, FailedSaveKeepsTheDocumentModified)
{
    Doc.SetModified(true);
    Storage.WriteSucceeds = false;
    // A failed write keeps the document modified and the save command enabled.
    EXPECT_FALSE(Doc.Save());
    EXPECT_TRUE(Doc.Modified());
    EXPECT_TRUE(Window.SaveEnabled);
    // Answering Yes to the question then cancels the command.
    Prompt.Answer(idYes);
    EXPECT_FALSE(Doc.ConfirmSaveChanges());
    EXPECT_TRUE(Doc.Modified());
}

TEST_F(DocumentTest, NewDocumentInTheMinesFolder)
{
    CreateNode(*Tables, 5);
    Doc.SetModified(true);
    // Cancelling the question leaves the network in place.
    Prompt.Answer(idCancel);
    EXPECT_FALSE(Doc.NewDocument());
    EXPECT_TRUE(NodeExist(*Tables, 5));

    Prompt.Answer(idNo);
    // A new document clears the tables, takes "Новая шахта.MINE" in the mines folder and resets
    // the zoom step to LastZoomStep.
    EXPECT_TRUE(Doc.NewDocument());
    EXPECT_FALSE(NodeExist(*Tables, 5));
    EXPECT_EQ(Doc.FileName(), "/mines/Новая шахта.MINE");
    EXPECT_EQ(Window.Caption, "Zyr \"Ворбаль\": - [/mines/Новая шахта.MINE]");
    EXPECT_FALSE(Doc.Modified());
    EXPECT_EQ(Doc.View.ZoomStep, LastZoomStep);
    // A file of that name there is not the new scheme's: Save asks for a name.
    EXPECT_TRUE(Doc.SaveAsksForName());
    Doc.SetModified(true);
    // Save goes through AskSaveAs, which returns false here, so nothing is written.
    EXPECT_FALSE(Doc.Save());
    EXPECT_EQ(Window.SaveAsAsked, 1);
    EXPECT_TRUE(Storage.Written.isEmpty());
    EXPECT_TRUE(Doc.Modified());
}

TEST_F(DocumentTest, OpenResetsReadsAndCompletes)
{
    // A non-default value, so the check below shows that loading resets per-branch defaults.
    Tables->BranchMinSpeed[9] = 3;
    Doc.OpenFile(QStringLiteral("/x/b.mine"));
    EXPECT_EQ(Storage.ReadFiles, QStringList{"/x/b.mine"});
    EXPECT_EQ(Storage.Resets, 1);
    EXPECT_EQ(Window.Cleared, 1);
    EXPECT_EQ(Tables->BranchMinSpeed[9], SpeedTypeDefault);
    EXPECT_EQ(Doc.Recent.Items().first(), "/x/b.mine");
    EXPECT_EQ(Window.Caption, "Zyr \"Ворбаль\": - [/x/b.mine]");
    EXPECT_EQ(Window.Fits, 1);  // no stored view: the whole scheme is fitted
    EXPECT_FALSE(Doc.Modified());
}

TEST_F(DocumentTest, StoredViewIsAppliedWithinTheZoomTable)
{
    Storage.HasView = true;
    Storage.Stored.Zoom = 3.5;
    Storage.Stored.ScrollX = 10;
    Storage.Stored.ScrollY = 20;
    Storage.Stored.ZoomStep = 4;
    Doc.OpenFile(QStringLiteral("/x/b.mine"));
    EXPECT_EQ(Doc.View.Zoom, 3.5);
    EXPECT_EQ(Doc.View.ScrollX, 10);
    EXPECT_EQ(Doc.View.ZoomStep, 4);
    EXPECT_EQ(Window.Fits, 0);

    Storage.Stored.Zoom = -1;  // a damaged properties record
    Storage.Stored.ZoomStep = 200;
    Storage.Stored.ScrollY = -40;  // stored offsets go through the setters: never negative
    Doc.OpenFile(QStringLiteral("/x/b.mine"));
    // Step 200 is clamped to LastZoomStep, and the invalid zoom is replaced by that step's entry
    // in ZoomFactors.
    EXPECT_EQ(Doc.View.ZoomStep, LastZoomStep);
    EXPECT_EQ(Doc.View.Zoom, ZoomFactors[LastZoomStep]);
    EXPECT_EQ(Doc.View.ScrollY, 0);
}

TEST_F(DocumentTest, PictureSymbolsLeftOnLoadMarkTheDocumentModified)
{
    Storage.Pictures = true;
    Doc.OpenFile(QStringLiteral("/x/b.mine"));
    // Picture symbols reported after a load mark the document modified.
    EXPECT_TRUE(Doc.Modified());
}

TEST_F(DocumentTest, AFailedReadWithNothingReadDoesNotKeepTheFileName)
{
    Storage.ReadThrows = true;
    Storage.ReadNothing = true;
    EXPECT_THROW(Doc.OpenFile(QStringLiteral("/x/bad.mine")), Exception);
    // With nothing read, the document falls back to a new scheme: new name, unmodified, not added
    // to recent.
    EXPECT_EQ(Doc.FileName(), "/mines/Новая шахта.MINE");
    EXPECT_EQ(Window.Caption, "Zyr \"Ворбаль\": - [/mines/Новая шахта.MINE]");
    EXPECT_FALSE(Doc.Recent.Items().contains("/x/bad.mine"));
    EXPECT_FALSE(Doc.Modified());
    EXPECT_TRUE(Doc.SaveAsksForName());  // as any new scheme
}

TEST_F(DocumentTest, ASalvagedNetworkIsSavedOnlyUnderAChosenName)
{
    Storage.ReadThrows = true;
    EXPECT_THROW(Doc.OpenFile(QStringLiteral("/x/bad.mine")), Exception);
    // Node 1 survives, the bad file's name is kept for Save As to propose, the view is fitted, and
    // the file is not added to recent.
    EXPECT_TRUE(NodeExist(*Tables, 1));
    EXPECT_EQ(Doc.FileName(), "/x/bad.mine");  // the name Save As proposes
    EXPECT_TRUE(Doc.Modified());
    EXPECT_EQ(Window.Fits, 1);
    EXPECT_FALSE(Doc.Recent.Items().contains("/x/bad.mine"));

    // Save, and Yes to the question about unsaved changes, ask for a name;
    // the dialog cancelled, nothing is written and the document stays changed.
    EXPECT_FALSE(Doc.Save());
    Prompt.Answer(idYes);
    EXPECT_FALSE(Doc.ConfirmSaveChanges());
    // Save and a Yes answer each asked for a name, so the count is 2.
    EXPECT_EQ(Window.SaveAsAsked, 2);
    EXPECT_TRUE(Storage.Written.isEmpty());
    EXPECT_TRUE(Doc.Modified());

    // A name chosen: written there, and later saves go there without asking.
    Window.SaveAs = [this] { return Doc.SaveAs(QStringLiteral("/x/kept"), sfMine); };
    EXPECT_TRUE(Doc.Save());
    Doc.SetModified(true);
    EXPECT_TRUE(Doc.Save());
    EXPECT_EQ(Window.SaveAsAsked, 3);
    EXPECT_EQ(Storage.Written, (QStringList{"/x/kept.MINE", "/x/kept.MINE"}));
    EXPECT_FALSE(Doc.Modified());

    // A later good load asks no more.
    Storage.ReadThrows = true;
    EXPECT_THROW(Doc.OpenFile(QStringLiteral("/x/bad.mine")), Exception);
    Storage.ReadThrows = false;
    // A good load after a failed one stops Save from asking for a name.
    Doc.OpenFile(QStringLiteral("/x/good.mine"));
    EXPECT_FALSE(Doc.SaveAsksForName());
}

TEST_F(DocumentTest, OpenChosenFollowsTheFolderAndImportsGetANewName)
{
    // Opening a chosen file moves the mines folder to that file's folder.
    Doc.OpenChosen(QStringLiteral("/y/c.mine"), ofMine);
    EXPECT_EQ(Window.Mines, "/y");
    EXPECT_EQ(Doc.FileName(), "/y/c.mine");

    // No reader of the format yet: the open document stays as it was.
    CreateNode(*Tables, 4);
    // With no Import set, a foreign format throws before the open document changes.
    EXPECT_THROW(Doc.OpenChosen(QStringLiteral("/z/d.dat"), ofRevod), Exception);
    EXPECT_TRUE(NodeExist(*Tables, 4));
    EXPECT_EQ(Doc.FileName(), "/y/c.mine");

    QString imported;
    // An imported network gets the new-scheme name in the imported file's folder, and Save asks
    // for a name.
    Doc.Import = [&](TOpenFilter, const QString &file) {
        imported = file;
        CreateNode(*Tables, 2);
    };
    Doc.OpenChosen(QStringLiteral("/z/d.dat"), ofRevod);
    EXPECT_EQ(imported, "/z/d.dat");
    EXPECT_TRUE(NodeExist(*Tables, 2));
    EXPECT_EQ(Doc.FileName(), "/z/Новая шахта.MINE");
    EXPECT_TRUE(Doc.SaveAsksForName());
    // Also under the name an import gives it.
    Doc.Import = [&](TOpenFilter, const QString &) { Doc.SetFileName(QStringLiteral("/z/Шахта Импортировано.Mine")); };
    Doc.OpenChosen(QStringLiteral("/z/d.nf1"), ofKladon);
    EXPECT_EQ(Doc.FileName(), "/z/Шахта Импортировано.Mine");
    EXPECT_TRUE(Doc.SaveAsksForName());
}

TEST_F(DocumentTest, SaveAsNamesAndFolder)
{
    Doc.SetModified(true);
    // SaveAs adds .MINE, renames the document, moves the mines folder and clears the modified
    // state.
    EXPECT_TRUE(Doc.SaveAs(QStringLiteral("/w/plan"), sfMine));
    EXPECT_EQ(Storage.Written, QStringList{"/w/plan.MINE"});
    EXPECT_EQ(Doc.FileName(), "/w/plan.MINE");
    EXPECT_EQ(Window.Mines, "/w");
    EXPECT_FALSE(Doc.Modified());

    QString sp, bn;
    Doc.ExportVent = [&](const QString &a, const QString &b) { sp = a, bn = b; };
    Doc.SetModified(true);
    // An export returns false, passes the .sp1 and .bn1 names to ExportVent, and leaves the
    // document's name and modified state alone.
    EXPECT_FALSE(Doc.SaveAs(QStringLiteral("/w/x.sp1"), sfVent));
    EXPECT_EQ(sp, "/w/x.sp1");
    EXPECT_EQ(bn, "/w/x.bn1");
    EXPECT_EQ(Doc.FileName(), "/w/plan.MINE");  // an export keeps the document's name
    EXPECT_TRUE(Doc.Modified());
}

// The pair is named so that opening the branch file finds its names.
TEST(SaveAsNames, TheVentPairKeepsTheChosenExtension)
{
    // The sp in an extension becomes bn in the same case with its digit kept; a name without an
    // extension, a dot only in the folder, or an extension like .spool gets .sp and .bn added.
    const std::pair<const char *, std::pair<const char *, const char *>> cases[] = {
        {"/w/x", {"/w/x.sp", "/w/x.bn"}},
        {"/w/x.sp", {"/w/x.sp", "/w/x.bn"}},
        {"/w/mine.SP2", {"/w/mine.SP2", "/w/mine.BN2"}},
        {"/w/mine.Sp2", {"/w/mine.Sp2", "/w/mine.Bn2"}},
        {"/w.sp1/plan", {"/w.sp1/plan.sp", "/w.sp1/plan.bn"}},
        {"/w/x.spool", {"/w/x.spool.sp", "/w/x.spool.bn"}},
    };
    for (const auto &[chosen, pair] : cases) {
        EXPECT_EQ(VentSaveAsName(QString::fromUtf8(chosen)), QString::fromUtf8(pair.first)) << chosen;
        EXPECT_EQ(VentNamesFileName(QString::fromUtf8(chosen)), QString::fromUtf8(pair.second)) << chosen;
    }
}

TEST_F(DocumentTest, AFailedImportLeavesWhatWasReadToBeSalvaged)
{
    Doc.OpenChosen(QStringLiteral("/y/c.mine"), ofMine);
    // A node read before the throw is kept, so the document is marked modified, gets a new name
    // and asks for one on save.
    Doc.Import = [&](TOpenFilter, const QString &file) {
        CreateNode(*Tables, 3);
        throw Exception(QStringLiteral("Ошибка чтения файла \"%1\", строка 2").arg(file));
    };
    EXPECT_THROW(Doc.OpenChosen(QStringLiteral("/z/d.sp1"), ofVent), Exception);
    EXPECT_TRUE(NodeExist(*Tables, 3));
    EXPECT_EQ(Doc.FileName(), "/z/Новая шахта.MINE");
    EXPECT_TRUE(Doc.Modified());
    EXPECT_TRUE(Doc.SaveAsksForName());

    // Nothing read: a new document, unmodified.
    Doc.Import = [](TOpenFilter, const QString &) { throw Exception(QStringLiteral("нет")); };
    // Cleared first, so the check shows that a failed open with nothing read does not set it.
    Doc.SetModified(false);
    EXPECT_THROW(Doc.OpenChosen(QStringLiteral("/z/e.sp1"), ofVent), Exception);
    EXPECT_EQ(NodeCount(*Tables), 0);
    EXPECT_FALSE(Doc.Modified());
}

TEST_F(DocumentTest, StartDocumentFallsBackToANewScheme)
{
    // With no arguments, no recent files and nothing existing, a new scheme is made and nothing is
    // read.
    Doc.OpenStartDocument({}, ExistsIn({}));
    EXPECT_EQ(Doc.FileName(), "/mines/Новая шахта.MINE");
    EXPECT_TRUE(Storage.ReadFiles.isEmpty());
    EXPECT_FALSE(Doc.Modified());

    // The missing file is skipped and the first recent file that exists is read.
    Doc.Recent.SetItems({"/gone.mine", "/r.mine"});
    Doc.OpenStartDocument({}, ExistsIn({"/r.mine"}));
    EXPECT_EQ(Storage.ReadFiles, QStringList{"/r.mine"});
}
