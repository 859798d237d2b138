// The program put together as main() does, used as an engineer uses it: a
// start with a refused library, the table editors' "Отмена" after renumbers
// and deletions, the journal plug-in and the studies of the normal air
// distribution run while a fire model holds the tables, values typed while a
// fire model or a study holds a copy of the tables, the scheme after a table,
// and the program's own solves and the user's edits during a fire.
#include "calc/node_pressures.h"
#include "calc/solver.h"
#include "calc/ui/frm_altitude.h"
#include "calc/ui/frm_cntr_air_speed.h"
#include "calc/ui/frm_edit_fan.h"
#include "calc/ui/frm_fixir.h"
#include "calc/ui/frm_pres.h"
#include "calc/ui/frm_q_accelerate.h"
#include "calc/ui/frm_reports1.h"
#include "calc/ui/frm_splein.h"
#include "emergency/fire_zone_report.h"
#include "emergency/stability.h"
#include "emergency/stability_report.h"
#include "emergency/ui/frm_bd_branch.h"
#include "emergency/ui/frm_fr_stab.h"
#include "emergency/ui/frm_gaz_sourse.h"
#include "emergency/ui/frm_pojar.h"
#include "emergency/ui/frm_puti.h"
#include "emergency/ui/frm_reports2.h"
#include "emergency/ui/frm_stabil.h"
#include "emergency/ui/frm_stb_vosph.h"
#include "journal/vj_options.h"
#include "model/plugin_api.h"
#include "model/scheme_file.h"
#include "model/speed_limits.h"
#include "platform/float_format.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/ui/file_dialogs.h"
#include "program_wiring.h"
#include "report/engine.h"
#include "report/report_document.h"
#include "report/report_objects.h"
#include "report/report_page.h"
#include "report/ui/frm_preview.h"
#include "report/ui/frm_print.h"
#include "report/ui/speed_button.h"
#include "report/ui/report_chooser.h"
#include "scheme/branch_table.h"
#include "scheme/mouse_tools.h"
#include "scheme/node_form.h"
#include "scheme/scheme_objects.h"
#include "scheme/ui/cell_grid.h"
#include "scheme/ui/frm_accessories.h"
#include "scheme/ui/fire_tool_hook.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/frm_double_nodes.h"
#include "scheme/ui/frm_mine_tab.h"
#include "scheme/ui/frm_new_node.h"
#include "scheme/ui/frm_nod_tab.h"
#include "scheme/ui/frm_text_prop.h"
#include "scheme/ui/scheme_paint_box.h"
#include "scheme/ui/tabbed_notebook_dlg.h"
#include "scheme/ui/vent_boost_hook.h"
#include "shell/documents.h"
#include "shell/foreign_files.h"
#include "shell/scheme_storage.h"
#include "shell/ui/frm_br_select.h"
#include "shell/ui/frm_find.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/frm_print_scheme.h"
#include "shell/ui/xq_edit.h"
#include "../../model/scheme_test_support.h"
#include "../../shell/kladon_fixture.h"
#include "../../shell/ui/main_window_fixture.h"
#include "file_bytes.h"
#include "file_dialog_choice.h"
#include "metafile_builder.h"
#include "mirror_network.h"
#include "modal.h"
#include "prepared_texts.h"
#include "table_typing.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// Answers as scripted, but first runs an event loop for a moment, as the
// program's message box does while it waits for the user.
class TLoopingPrompt : public TScriptedPrompt
{
public:
    int MessageBox(const QString &text, const QString &caption, int flags) override
    {
        if (WhenAsked)
            WhenAsked();
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        return TScriptedPrompt::MessageBox(text, caption, flags);
    }
    std::function<void()> WhenAsked;
};

template <typename Dialog>
Dialog *Modal()
{
    return qobject_cast<Dialog *>(QApplication::activeModalWidget());
}

// What to do in the dialog that is up.
template <typename Dialog>
std::function<void()> Answer(std::function<void(Dialog &)> drive)
{
    return [drive = std::move(drive)] {
        auto *dialog = Modal<Dialog>();
        ASSERT_NE(dialog, nullptr);
        drive(*dialog);
    };
}

// Opens the dialog of F3 on the grid's row of item n and lets drive answer it.
void F3OnRow(TCellGrid *grid, int n, std::function<void()> drive)
{
    const int row = RowOfItem(grid, n);
    ASSERT_GE(row, 0) << "no row of " << n;
    grid->setCurrentIndex(grid->model()->index(row, 1));
    QTimer::singleShot(0, std::move(drive));
    QTest::keyClick(grid, Qt::Key_F3);
}

// In the node dialog that is up: a double click on the row of branch b in
// either list, drive answering the branch dialog it opens.
void BranchOfNodeDialog(TfrmNewNode &node, int b, std::function<void(TfrmBranch &)> drive)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&node));
    for (QTreeWidget *list : {node.lvOutBranches, node.lvInBranches})
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (BranchOfRowCaption(list->topLevelItem(r)->text(0)) == b) {
                QTreeWidgetItem *row = list->topLevelItem(r);
                list->scrollToItem(row);
                const QPoint at = list->visualItemRect(row).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTimer::singleShot(0, Answer<TfrmBranch>(std::move(drive)));
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                return;
            }
    ADD_FAILURE() << "no row of " << b;
}

// Runs fn on the modal window that is(window) picks once it is up, then
// closes what is open (unless told to leave it); looks no more once *stop
// is set. Unlike WhenModal it lets the message boxes asked before that
// window go by.
void WhenUp(std::function<bool(QWidget &)> is, std::function<void(QWidget &)> fn, std::shared_ptr<bool> stop,
            bool close = true)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [is = std::move(is), fn = std::move(fn), stop, close, weak = std::weak_ptr(poll)] {
        if (*stop)
            return;
        QWidget *window = QApplication::activeModalWidget();
        if (window && window->isVisible() && is(*window)) {
            fn(*window);
            if (close)
                CloseOpenModals();
            return;
        }
        if (auto self = weak.lock())
            QTimer::singleShot(5, [self] { (*self)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

void TypeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// "Развернуть" in the branch dialog, then OK.
void TurnAndConfirm(TfrmBranch &dialog)
{
    dialog.btnDirection->click();
    dialog.bbtnOK->click();
}

// In the branch table that is up: types each text into the cell of branch n
// in its column, one cell after the other, and closes the table with OK.
void TypeAndConfirm(int n, const std::vector<std::pair<int, QString>> &cells)
{
    auto *form = Modal<TfrmMineTab>();
    ASSERT_NE(form, nullptr);
    TypeIntoCells(form->SGMineTab, n, cells);
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
}

void TypeAndConfirm(int n, int column, const QString &text)
{
    TypeAndConfirm(n, {{column, text}});
}

// The user of every fan editor that comes up: "Работа на ШВС", the
// efficiency offered kept, then OK ("Завершить работу Редактора?" gets the
// prompt's first answer, Yes). A timer is not called again while its call
// runs: the efficiency has its own.
struct TFanEditorUser
{
    int Editors = 0;
    // "Отмена" in the editor after the working point, in place of OK.
    bool Cancels = false;
    // "Работа на ШВС" before; without it "Отмена" closes the editor at once.
    bool Fits = true;
    // The working flow the last editor found.
    double WorkQ = 0;
    // The fan each editor came up with.
    QStringList Opened;
    QTimer User, Efficiency;

    TFanEditorUser()
    {
        for (QTimer *timer : {&User, &Efficiency})
            timer->setInterval(5);
        QObject::connect(&Efficiency, &QTimer::timeout, [] {
            if (auto *asked = qobject_cast<TfrmSplein *>(QApplication::activeModalWidget()))
                asked->btnOk->click();
        });
        QObject::connect(&User, &QTimer::timeout, [this] {
            auto *editor = qobject_cast<TfrmEditFan *>(QApplication::activeModalWidget());
            if (!editor || !editor->isVisible())
                return;
            ++Editors;
            Opened << editor->Editor.OpenedName;
            if (Fits) {
                QTest::mouseClick(editor->Button2, Qt::LeftButton);
                WorkQ = editor->Editor.WorkQ;
            }
            QTest::mouseClick(Cancels || !Fits ? editor->BitBtn10 : editor->BitBtn7, Qt::LeftButton);
        });
        User.start();
        Efficiency.start();
    }
};

// The numbers of a text as the program writes them ("107,40  м3/с (-0,72 м3/с = -0,7%)").
std::vector<double> NumbersIn(const QString &text)
{
    std::vector<double> numbers;
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+([,.]\\d+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers.push_back(QString(it.next().captured()).replace(u',', u'.').toDouble());
    return numbers;
}

// Two numbers shown with two decimals, of a network and of its mirror, whose
// solves agree within the solver's tolerance.
bool WithinShownDigit(double x, double y) { return std::fabs(x - y) <= 0.011 + 1e-4 * std::fabs(x); }

// Whether the user's texts of a network and of its mirror tell the same air:
// the same numbers within the last shown digit, the first number of text i
// (a flow or a depression as drawn) times signs[i].
bool SameAirTexts(const QStringList &drawn, const QStringList &mirrored, const std::vector<int> &signs)
{
    if (drawn.size() != mirrored.size() || drawn.size() != static_cast<int>(signs.size()))
        return false;
    for (int i = 0; i < drawn.size(); ++i) {
        const std::vector<double> x = NumbersIn(drawn[i]), y = NumbersIn(mirrored[i]);
        if (x.size() != y.size())
            return false;
        for (std::size_t k = 0; k < x.size(); ++k)
            if (!WithinShownDigit((k == 0 ? signs[static_cast<std::size_t>(i)] : 1) * x[k], y[k]))
                return false;
    }
    return true;
}

// Whether a window's numbers of a network and of its mirror tell the same:
// cell by cell (cells end at ';' or a line break) the same words, and the
// same numbers within the last digit shown whatever their order and sign,
// which follow the drawing (a branch's nodes, its flow as drawn).
bool SameReading(const QString &drawn, const QString &mirrored)
{
    static const QRegularExpression cellEnd(QStringLiteral("[;\n]"));
    static const QRegularExpression notWord(QStringLiteral("[-+0-9.,\\s]"));
    const QStringList a = drawn.split(cellEnd), b = mirrored.split(cellEnd);
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (QString(a[i]).remove(notWord) != QString(b[i]).remove(notWord))
            return false;
        std::vector<double> x = NumbersIn(a[i]), y = NumbersIn(b[i]);
        if (x.size() != y.size())
            return false;
        for (std::vector<double> *v : {&x, &y}) {
            for (double &n : *v)
                n = std::fabs(n);
            std::sort(v->begin(), v->end());
        }
        for (std::size_t k = 0; k < x.size(); ++k)
            if (!WithinShownDigit(x[k], y[k]))
                return false;
    }
    return true;
}

// Whether the paint box shows the tables as they are: a redraw changes nothing.
bool SchemeShowsTables(TfrmMain &window)
{
    const QImage shown = window.PaintBox()->Image().copy();
    window.Redraw();
    return window.PaintBox()->Image() == shown;
}

class ProgramSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Config.isValid() && Program.isValid());
        qputenv("TUNVEX_CONFIG_DIR", Config.path().toUtf8());
        for (const char *folder : {"Шахты", "Plugins", "Символы", "Отчеты", "Вентиляторы", "PLA"})
            QDir(Program.path()).mkpath(QString::fromUtf8(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), Sample()));
        ClearAllItems(Net);
    }
    void TearDown() override { Stop(); }

    QString Sample() const { return Program.filePath(QStringLiteral("Шахты/Демо.mine")); }

    void Put(const char *built, const QString &as)
    {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), Program.filePath(as))) << built;
    }

    // Starts the program on the file as main() does and lets its loop run
    // until the window has come up.
    void Start(const QString &file)
    {
        Engine = std::make_unique<TfrEngineScope>();
        InstallProgramServices();
        Window = std::make_unique<TfrmMain>(QStringList{file}, Program.path());
        TOptionsSet &options = Window->Options();
        options.MinesLocation = Program.filePath(QStringLiteral("Шахты"));
        options.ReportsLocation = Program.filePath(QStringLiteral("Отчеты"));
        options.FanLocations = Program.filePath(QStringLiteral("Вентиляторы"));
        options.PluginsLocation = Program.filePath(QStringLiteral("Plugins"));
        options.SymbolsLocation = Program.filePath(QStringLiteral("Символы"));
        options.PLALocationFolder = Program.filePath(QStringLiteral("PLA"));
        InstallMainWindowCommands(*Window);
        Window->setGeometry(0, 0, 1000, 800);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        for (int i = 0; i < 200 && !Window->Clock().isActive(); ++i)
            QTest::qWait(5);
        ASSERT_TRUE(Window->Clock().isActive());
        QTest::qWait(20);
    }

    void Stop()
    {
        if (!Window)
            return;
        FreeFireWindow();
        Window->SetModified(false);
        Window.reset();
        RemoveProgramServices();
        Engine.reset();
        ClearAllItems(Net);
        // The next start finds the hooks as a new process does.
        FireToolClick = nullptr;
        ShowVentBoost = nullptr;
        SchemeObjects = {};
    }

    QAction *Act(const char *name) { return Window->Action(QString::fromLatin1(name)); }

    // "Моделирование пожара..." on the branch from the window's first page,
    // "На схему": the fire is computed (again) and its model lives on.
    void ModelFire(int branch)
    {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPojar"); },
               [branch](QWidget &) {
                   frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
                   TypeInto(frmPojar->EdInr, QString::number(branch));
                   QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
               },
               stop);
        Act("TaskFire")->trigger();
        *stop = true;
        ASSERT_NE(frmPojar, nullptr);
        ASSERT_EQ(frmPojar->FireBranch(), branch);
    }

    // Демо with one working of each ventilation direction lacking its length,
    // so that each stability study opens the branch table on it; saved.
    QString LackingLengths(int &descending, int &ascending)
    {
        Window->Document().OpenFile(Sample());
        EXPECT_TRUE(CalcAir(nullptr, Net));
        descending = ascending = 0;
        for (int n = 1; n <= MaxBranchNo(Net); ++n) {
            if (!descending && ClassifyStabilityBranch(Net, n, vtDescending) == 1)
                descending = n;
            if (!ascending && ClassifyStabilityBranch(Net, n, vtAscending) == 1)
                ascending = n;
        }
        Net.BranchLength[descending] = 0;
        Net.BranchLength[ascending] = 0;
        const QString file = Program.filePath(QStringLiteral("Шахты/Неполная.mine"));
        EXPECT_TRUE(Window->Document().SaveAs(file, sfMine));
        return file;
    }

    // "ДОП.ДЕПР." of branch n typed in "Таблица ветвей...", OK.
    void TypeAuxDepression(int n, const QString &text)
    {
        WhenModal([=] { TypeAndConfirm(n, bcAuxDepression, text); });
        Act("mnuMuchBranches")->trigger();
    }

    // Gives the command and the first window it opens to fn; false when the
    // command opened none.
    bool GiveCommand(const char *name, std::function<void(QWidget &)> fn = {})
    {
        return Opened([&] { Act(name)->trigger(); }, std::move(fn));
    }

    // Gives the first window that `give` opens to fn; false when it opened none.
    static bool Opened(const std::function<void()> &give, std::function<void(QWidget &)> fn)
    {
        const auto stop = std::make_shared<bool>(false);
        bool opened = false;
        // A study's progress window is no window of its results.
        WhenUp([](QWidget &window) { return !window.inherits("TfrmPrgB"); },
               [&](QWidget &window) {
                   opened = true;
                   if (fn)
                       fn(window);
               },
               stop);
        give();
        QTest::qWait(20);
        *stop = true;
        return opened;
    }

    // Runs give() while every 5 ms the modal window that is up, whichever,
    // is given to fn.
    static void WithEachModal(const std::function<void()> &give, const std::function<void(QWidget &)> &fn)
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (window && window->isVisible())
                fn(*window);
        });
        timer.start();
        give();
    }

    // Opens the main window's menus along `path` with the mouse, as a user
    // does, clicks the last item and gives the first window it opens to fn;
    // false when it opened none.
    bool ChooseFromMenus(const QStringList &path, std::function<void(QWidget &)> fn)
    {
        bool found = false;
        const bool opened = Opened([&] { found = ClickMenus(path); }, std::move(fn));
        return found && opened;
    }

    // Opens the main window's menus along `path` with the mouse and clicks
    // the last item, whatever it opens; false when an item is missing.
    bool ClickMenus(const QStringList &path)
    {
        const auto click = [](QWidget *on, QAction *item) { QTest::mouseClick(on, Qt::LeftButton, {}, ActionPlace(on, item)); };
        QWidget *on = Window->menuBar();
        QList<QAction *> items = Window->menuBar()->actions();
        for (int i = 0; i < path.size(); ++i) {
            const auto found = std::find_if(items.begin(), items.end(), [&](QAction *a) { return a->text() == path[i]; });
            if (found == items.end() || !(*found)->isEnabled() || !(*found)->isVisible()) {
                ADD_FAILURE() << "no item " << path[i].toStdString();
                return false;
            }
            if (i + 1 == path.size()) {
                click(on, *found);
                return true;
            }
            click(on, *found);
            QMenu *menu = (*found)->menu();
            if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); })) {
                ADD_FAILURE() << path[i].toStdString() << " opens no menu";
                return false;
            }
            on = menu;
            items = menu->actions();
        }
        return false;
    }

    // Where an item of a menu or a menu bar is clicked.
    static QPoint ActionPlace(QWidget *on, QAction *item)
    {
        if (auto *bar = qobject_cast<QMenuBar *>(on))
            return bar->actionGeometry(item).center();
        return static_cast<QMenu *>(on)->actionGeometry(item).center();
    }

    // The document written as the menu's "Сохранить как..." does, with the
    // view given (a fire fits the view to its zone, which is saved too).
    QByteArray SavedAs(const QString &name, const TViewport &view)
    {
        const QString file = Program.filePath(QStringLiteral("Шахты/") + name);
        // A new file: the dialog does not ask about overwriting.
        QFile::remove(file);
        Window->View() = view;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("QFileDialog"); },
               [file](QWidget &) {
                   QFileDialog *dialog = ShownFileDialog();
                   ASSERT_NE(dialog, nullptr);
                   PickFile(*dialog, file);
                   static_cast<QDialog *>(dialog)->accept();
               },
               stop);
        Act("FileSaveAs")->trigger();
        *stop = true;
        return ReadAll(file);
    }

    // The document saved under one name, as the program writes it.
    QByteArray Saved()
    {
        const QString file = Program.filePath(QStringLiteral("Шахты/Сравнение.mine"));
        EXPECT_TRUE(Window->Document().SaveAs(file, sfMine));
        return ReadAll(file);
    }

    bool TasksEnabled()
    {
        for (QAction *menu : Window->menuBar()->actions())
            if (menu->text() == QStringLiteral("&Задачи"))
                return menu->isEnabled() && Act("pTaskAirDistribution")->isEnabled() && Act("pmnuFire")->isEnabled();
        ADD_FAILURE() << "no menu Задачи";
        return false;
    }

    static QString Number(double v) { return QString::number(v, 'g', 17) + u' '; }

    // The tables a command reads and writes, as numbers.
    static QString TableNumbers()
    {
        QString text;
        for (int n = 1; n <= MaxBranchNo(Net); ++n)
            text += Number(Net.BranchQ[n]) + Number(Net.BranchAuxDepression[n]) + Number(Net.BranchR[n])
                    + Number(Net.BranchIsFresh[n]) + u'\n';
        return text;
    }

    struct TStudyCommand
    {
        const char *Command;
        // What the command's first window shows, as numbers; may drive it on.
        std::function<QString(QWidget &)> Numbers;
        // The answers to the command's own questions.
        std::vector<int> Answers = {};
    };
    // Every command that computes from the normal air distribution.
    static std::vector<TStudyCommand> StudyCommands()
    {
        return {
            {"TaskDescendingVentl",
             [](QWidget &) {
                 QString text;
                 if (!frmStabil)
                     return QStringLiteral("no table");
                 const TDescendingStability &study = frmStabil->Study;
                 for (int k = 1; k <= study.Count(); ++k)
                     for (int col = 0; col < StabilityColumns; ++col)
                         text += StabilityCellText(Net, study, k, col) + u';';
                 return text;
             }},
            {"TaskAscendVentl",
             [](QWidget &) {
                 QString text;
                 if (!frmStbVosph)
                     return QStringLiteral("no table");
                 const TAscendingStability &study = frmStbVosph->Study;
                 for (int r = 0; r < study.Count(); ++r) {
                     const int b = study.Items[static_cast<std::size_t>(r)];
                     text += QString::number(b) + u':' + Number(study.MaxThermalDepression[static_cast<std::size_t>(b)]);
                     for (const int place : study.ReversalPlaces[static_cast<std::size_t>(r)])
                         text += QString::number(place) + u',';
                     text += u'\n';
                 }
                 return text;
             },
             // The workings lacking data are left out: "Перейти к корректировке?" No.
             {idNo}},
            {"mnuFireDetectionTime",
             [](QWidget &) {
                 QString text;
                 if (!frmReports2)
                     return QStringLiteral("no report manager");
                 for (const TDetectionRecord &r : frmReports2->Report.Results())
                     text += QStringLiteral("%1 %2 %3 %4 %5\n")
                                 .arg(r.FireBranch)
                                 .arg(r.FireTime)
                                 .arg(r.DetectBranch)
                                 .arg(r.DetectUpTime)
                                 .arg(r.DetectDownTime);
                 return text;
             }},
            {"TaskFreshRecalc",
             [](QWidget &window) {
                 auto *dialog = qobject_cast<TfrmGazSourse *>(&window);
                 if (dialog)
                     QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
                 return QString::number(dialog != nullptr);
             }},
            {"TaskFixDepr", {}},
            {"TaskNodePress", {}},
            {"TaskDepressiogram", {}},
            {"TaskShorting", {}},
            {"mnuSpeedCheck", {}},
            {"menuQHFixir", {}},
            {"mnuGetHet", {}},
            {"mnuFastRep",
             [](QWidget &window) {
                 auto *reports = qobject_cast<TfrmReports1 *>(&window);
                 if (!reports)
                     return QStringLiteral("no report manager");
                 // What "Воздухораспределение" prints of the burning working.
                 QString text = Number(reports->Data.QSupplyShafts) + Number(reports->Data.QMainFans);
                 reports->Data.Sources.CurrentBranch = 35;
                 for (const char *name : {"РасхВозд", "ДопДепр", "Депр"}) {
                     Variant value;
                     EXPECT_TRUE(reports->Data.GetValue(QString::fromUtf8(name), value)) << name;
                     text += value.ToString() + u' ';
                 }
                 return text;
             }},
        };
    }

    QTemporaryDir Config, Program;
    TLoopingPrompt Prompt;
    std::unique_ptr<TfrEngineScope> Engine;
    std::unique_ptr<TfrmMain> Window;
};

} // namespace

// A refused symbol library or plug-in is named once the window is up, wired
// whole; afterwards every command stands as after a normal start, and the
// tools that the later parts of the start-up wire work.
TEST_F(ProgramSession, ARefusedLibraryIsNamedOnceTheWindowIsUpAndLeavesEveryToolWorking)
{
    std::map<QString, bool> normal;
    const struct
    {
        const char *Name;
        const char *Library;
        QString As;
        const char *Entry;
    } cases[] = {{"normal start", nullptr, {}, nullptr},
                 {"symbol library", TEST_SYMBOL_THROWING, QStringLiteral("Символы/a.so"), "GetSymbolName"},
                 {"plug-in", TEST_PLUGIN_THROWING, QStringLiteral("Plugins/a.so"), "GetPlugName"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Stop();
        Prompt.Asked.clear();
        if (c.Library)
            Put(c.Library, c.As);
        bool upWhenAsked = false;
        Prompt.WhenAsked = [&] {
            upWhenAsked = Window && Window->isVisible() && BranchCount(Net) > 0 && Act("tbtnFireModelling")->isEnabled();
        };
        Start(Sample());
        Prompt.WhenAsked = nullptr;

        std::map<QString, bool> enabled;
        for (QAction *a : Window->findChildren<QAction *>())
            if (!a->objectName().isEmpty())
                enabled[a->objectName()] = a->isEnabled();
        if (!c.Library) {
            EXPECT_TRUE(Prompt.Asked.empty());
            normal = enabled;
        } else {
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_TRUE(Prompt.Asked[0].Text.contains(Program.filePath(c.As))) << Prompt.Asked[0].Text.toStdString();
            EXPECT_TRUE(Prompt.Asked[0].Text.contains(QLatin1String(c.Entry)));
            EXPECT_TRUE(upWhenAsked);
            EXPECT_EQ(enabled, normal);
        }

        // The tools work: the fire tool is chosen, a text is placed.
        Act("tbtnFireModelling")->trigger();
        EXPECT_TRUE(Act("tbtnFireModelling")->isChecked());
        Act("mnuTexts")->trigger();
        Act("mnuPhones")->trigger();
        EXPECT_TRUE(Act("tbtnPlaceTelephone")->isEnabled());
        ASSERT_TRUE(Act("tbtnText")->isEnabled());
        Act("tbtnText")->trigger();
        EXPECT_TRUE(Act("tbtnText")->isChecked());
        const int texts = Window->Storage().Doc.MapTexts.Count();
        bool asked = false;
        const QPoint at(Window->PaintBox()->width() / 2, Window->PaintBox()->height() / 2);
        // Moving the pointer runs the event loop: the answer waits for the click.
        QTest::mouseMove(Window->PaintBox(), at);
        WhenModal([&] {
            auto *dialog = Modal<TfrmTextProp>();
            ASSERT_NE(dialog, nullptr);
            asked = true;
            QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        });
        QTest::mouseClick(Window->PaintBox(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(asked);
        EXPECT_EQ(Window->Storage().Doc.MapTexts.Count(), texts + 1);
        QFile::remove(Program.filePath(c.As));
    }
}

// "Отмена" in a table gives back exactly the network that was there when
// the table opened, whatever the property dialogs opened with F3 did in
// between: the document saved afterwards is the same, byte for byte.
TEST_F(ProgramSession, CancelInATableGivesBackTheNetworkAsItWasWhateverF3Did)
{
    Start(Sample());
    // F3 on the row of the item, and what is done in its dialog.
    const auto renumber = [](int from, int to) {
        return std::pair{from, Answer<TfrmBranch>([to](TfrmBranch &dialog) {
                             TypeInto(dialog.edNo, QString::number(to));
                             dialog.bbtnOK->click();
                         })};
    };
    const auto remove = [](int n) {
        return std::pair{n, Answer<TfrmBranch>([](TfrmBranch &dialog) { dialog.bbtnDelete->click(); })};
    };
    const auto renumberNode = [](int from, int to) {
        return std::pair{from, Answer<TfrmNewNode>([to](TfrmNewNode &dialog) {
                             TypeInto(dialog.edNodeNo, QString::number(to));
                             dialog.bbtnOK->click();
                         })};
    };
    const int freeNode = MaxNodeNo(Net) + 7;
    using TSteps = std::vector<std::pair<int, std::function<void()>>>;
    const struct
    {
        const char *Name;
        bool Nodes;
        TSteps Steps;
        int GoneAfter;  // an item that the steps took away
    } cases[] = {
        {"single renumber", false, {renumber(8, 69)}, 8},
        {"chain", false, {renumber(8, 69), renumber(7, 8)}, 7},
        {"main fan chain", false, {renumber(4, 69), renumber(5, 4)}, 5},
        {"swap", false, {renumber(8, 69), renumber(7, 8), renumber(69, 7)}, 69},
        {"delete, then the number used again", false, {remove(8), renumber(7, 8)}, 7},
        {"node chain", true, {renumberNode(2, freeNode), renumberNode(3, 2)}, 3},
    };
    // Also while a fire model keeps its copies of the network's flows and
    // depressions: they come back with the network, and the model's end
    // leaves it as before.
    for (const bool burning : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(burning ? "during a fire" : "");
            Window->Document().OpenFile(Sample());
            ASSERT_GT(BranchCount(Net), 10);
            if (burning)
                ModelFire(35);
            const QByteArray before = Saved();
            bool gone = false;
            WhenModal([&] {
                TCellGrid *grid = nullptr;
                if (auto *nodes = Modal<TfrmNodTab>())
                    grid = nodes->SGNodTab;
                else if (auto *branches = Modal<TfrmMineTab>())
                    grid = branches->SGMineTab;
                ASSERT_NE(grid, nullptr);
                QLineEdit *filter = qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget())->cmbDiap->lineEdit();
                for (const auto &[n, drive] : c.Steps) {
                    // The rows of the numbers that exist now.
                    filter->selectAll();
                    QTest::keyClicks(filter, QStringLiteral("1-5000"));
                    F3OnRow(grid, n, drive);
                }
                gone = c.Nodes ? !NodeExist(Net, c.GoneAfter) : !BranchExist(Net, c.GoneAfter);
                qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget())->CancelBtn->click();
            });
            Act(c.Nodes ? "mnuEditNodes" : "mnuMuchBranches")->trigger();
            EXPECT_TRUE(gone);
            EXPECT_TRUE(Saved() == before);
            FreeFireWindow();
            EXPECT_TRUE(Saved() == before);
        }
    }
}

namespace {

// The file commands, the scheme tools and the tables as an engineer uses them.
class DocumentSession : public ProgramSession
{
protected:
    // The tables as a new process has them.
    static void FreshTables() { Net = *std::make_unique<TNetworkTables>(); }

    QString Mine(const QString &name) const { return Program.filePath(QStringLiteral("Шахты/") + name); }

    void OpenByHand(int filter, const QString &file)
    {
        ChooseInFileDialog(OpenDialogFilters()[filter].Text, file);
        Act("FileOpen")->trigger();
    }

    // "Сохранить как..." through its dialog; the bytes written.
    QByteArray SaveAsByHand(const QString &file)
    {
        QFile::remove(file);  // the dialog would ask about overwriting it
        ChooseInFileDialog(SaveDialogFilters()[0].Text, file);
        Act("FileSaveAs")->trigger();
        return ReadAll(file);
    }

    // A click of the current tool on the scheme, drive answering the dialog it opens.
    void ClickScheme(QPoint at, std::function<void()> drive = {})
    {
        QTest::mouseMove(Window->PaintBox(), at);  // pumps the queue: the answer waits for the click
        if (drive)
            WhenModal(std::move(drive));
        QTest::mouseClick(Window->PaintBox(), Qt::LeftButton, {}, at);
    }

    // Two nodes placed and a branch drawn between them, each dialog confirmed.
    void DrawBranch(QPoint from, QPoint to)
    {
        Act("sbtnNode")->trigger();
        for (const QPoint at : {from, to})
            ClickScheme(at, [] { Modal<TfrmNewNode>()->bbtnOK->click(); });
        Act("sbtnBranch")->trigger();
        ClickScheme(from);
        ClickScheme(to, [] { Modal<TfrmBranch>()->bbtnOK->click(); });
    }

    // The middle of the first stretch of branch n on the screen, the view
    // centred on it first when it lies outside.
    QPoint OnBranch(int n)
    {
        const TTurnList &turns = *Net.BranchTurns[n];
        const TViewport &view = Window->Document().View;
        const auto at = [&] {
            return QPoint((view.ScreenX(turns[0].X) + view.ScreenX(turns[1].X)) / 2,
                          (view.ScreenY(turns[0].Y) + view.ScreenY(turns[1].Y)) / 2);
        };
        if (!Window->PaintBox()->rect().contains(at())) {
            Window->CenterOn((turns[0].X + turns[1].X) / 2, (turns[0].Y + turns[1].Y) / 2);
            Window->Redraw();
        }
        return at();
    }

    // "Удалить" in the dialog of the branch clicked on the scheme.
    void DeleteBranchOnScheme(int n)
    {
        Act("sbtnArrow")->trigger();
        ClickScheme(OnBranch(n), [] { Modal<TfrmBranch>()->bbtnDelete->click(); });
        EXPECT_FALSE(BranchPresent(Net, n));
    }

    // A new row typed at the end of the branch table, then OK.
    void AddBranchInTable(int n, int from, int to)
    {
        WhenModal([=] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            TCellGrid *grid = form->SGMineTab;
            // Each key goes to the cell's editor while one is open, else to
            // the grid, as the keyboard sends it with the focus in the table
            // (the main window's own activation may still come in after the
            // table opened, so the focus itself is not asked).
            const auto key = [grid](auto k) {
                QWidget *to = grid;
                for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
                    if (editor->isVisible())
                        to = editor;
                QTest::keyClick(to, k);
            };
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, bcNumber));
            key(Qt::Key_Down);
            for (const int value : {n, from, to}) {
                for (const QChar c : QString::number(value))
                    key(c.toLatin1());
                key(Qt::Key_Tab);
            }
            EXPECT_TRUE(BranchExist(Net, n));
            form->OKBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
    }

    // The branch dialog opened with F3 on the row of branch n in the branch
    // table, drive answering it; then the table's OK.
    void DialogInTable(int n, std::function<void(TfrmBranch &)> drive)
    {
        WhenModal([=] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            F3OnRow(form->SGMineTab, n, Answer<TfrmBranch>(drive));
            form->OKBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
    }

    // The node dialog opened with F3 on the row of node n in the node table,
    // drive answering it; then the table's OK, or its "Отмена".
    void NodeDialogInTable(int n, std::function<void(TfrmNewNode &)> drive, bool ok = true)
    {
        WhenModal([=] {
            auto *table = Modal<TfrmNodTab>();
            ASSERT_NE(table, nullptr);
            F3OnRow(table->SGNodTab, n, Answer<TfrmNewNode>(drive));
            (ok ? table->OKBtn : table->CancelBtn)->click();
        });
        Act("mnuEditNodes")->trigger();
    }

    // The shipped catalogue, as shipped again after a test changed it.
    void CopyFanCatalogue()
    {
        const QDir catalogue(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Вентиляторы"));
        QDir folder(Program.filePath(QStringLiteral("Вентиляторы")));
        for (const QString &file : folder.entryList({QStringLiteral("*.Fan")}, QDir::Files))
            ASSERT_TRUE(folder.remove(file));
        for (const QString &file : catalogue.entryList({QStringLiteral("*.Fan")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(catalogue.filePath(file), folder.filePath(file)));
    }

    // "Развернуть" in the branch dialog, the additional depression negated
    // by hand and each temperature typed at its node: the same air.
    static void TurnInDialog(TfrmBranch &dialog)
    {
        const QString start = dialog.edStTemp->text(), end = dialog.edEndTemp->text();
        dialog.btnDirection->click();
        TypeInto(dialog.edStTemp, end);
        TypeInto(dialog.edEndTemp, start);
        const QString h = dialog.edAuxDepr->text().trimmed();
        if (const std::vector<double> v = NumbersIn(h); !v.empty() && v[0] != 0)
            TypeInto(dialog.edAuxDepr, h.startsWith(u'-') ? h.mid(1) : u'-' + h);
    }

    // The branch turned in the dialog of the branch clicked on the scheme, OK.
    void TurnOnScheme(int n)
    {
        DialogOnScheme(n, [](TfrmBranch &dialog) {
            TurnInDialog(dialog);
            dialog.bbtnOK->click();
        });
    }

    // "Усилить" in the boost window that open() brings up: its flow before
    // the boost and its two places with their flows, empty when no window
    // came up; `during` runs while the window is up.
    QStringList BoostSearch(const std::function<void()> &open, const std::function<void()> &during = {})
    {
        QStringList seen;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmQAccelerate"); },
               [&](QWidget &window) {
                   auto &form = static_cast<TfrmQAccelerate &>(window);
                   QTest::mouseClick(form.btnStop, Qt::LeftButton);
                   seen = QStringList{form.lblOldQ->text(), form.lblBestBrNo1->text(), form.lblQAccelerated1->text(),
                                      form.lblBestBrNo2->text(), form.lblQAccelerated2->text()};
                   if (during)
                       during();
               },
               stop);
        open();
        QTest::qWait(20);
        *stop = true;
        return seen;
    }

    // The dialog of the branch clicked on the scheme, drive answering it.
    void DialogOnScheme(int n, std::function<void(TfrmBranch &)> drive)
    {
        Act("sbtnArrow")->trigger();
        // The pointer comes from elsewhere, onto the branch wherever the view
        // has it.
        QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
        ClickScheme(OnBranch(n), Answer<TfrmBranch>(drive));
    }

    // The branch dialog opened from the node dialog of the branch's start
    // node (F3 in the node table, a double click on the branch's row),
    // drive answering it; then OK in the node dialog and in the table.
    void DialogInNodeDialog(int n, std::function<void(TfrmBranch &)> drive)
    {
        const int node = Net.BranchStartNode[n];
        WhenModal([=] {
            auto *table = Modal<TfrmNodTab>();
            ASSERT_NE(table, nullptr);
            F3OnRow(table->SGNodTab, node, [=] {
                auto *dialog = Modal<TfrmNewNode>();
                ASSERT_NE(dialog, nullptr);
                BranchOfNodeDialog(*dialog, n, drive);
                dialog->bbtnOK->click();
            });
            table->OKBtn->click();
        });
        Act("mnuEditNodes")->trigger();
    }

    // Правка > "Найти объект...", branch n, "Свойства": its dialog, drive
    // answering it; then "Отмена" in the finder.
    void DialogInObjectSearch(int n, std::function<void(TfrmBranch &)> drive)
    {
        WhenModal([=] {
            auto *dialog = Modal<TfrmFind>();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTest::mouseClick(dialog->edBranch, Qt::LeftButton);
            TypeInto(dialog->edBranch, QString::number(n));
            QTimer::singleShot(0, Answer<TfrmBranch>(drive));
            QTest::mouseClick(dialog->bbtnProperty, Qt::LeftButton);
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        });
        Act("spbtnFind")->trigger();
    }

    // The fire window on the page of its fire branch, branch n typed there and
    // the dialog opened beside it, drive answering it; then "Отмена" in the
    // fire window.
    void DialogInFireWindow(int n, std::function<void(TfrmBranch &)> drive)
    {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPojar"); },
               [=](QWidget &) {
                   frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
                   TypeInto(frmPojar->EdInr, QString::number(n));
                   QTimer::singleShot(0, Answer<TfrmBranch>(drive));
                   QTest::mouseClick(frmPojar->BitBtn3, Qt::LeftButton);
                   QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
               },
               stop);
        Act("TaskFire")->trigger();
        *stop = true;
        FreeFireWindow();
    }

    // The boost window of branch n picked on the scheme with its tool, act
    // acting in it while it is up.
    void InBoostWindowFromScheme(int n, std::function<void(TfrmQAccelerate &)> act)
    {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmQAccelerate"); },
               [=](QWidget &window) { act(static_cast<TfrmQAccelerate &>(window)); }, stop);
        QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
        Act("tbtnQAccelerate")->trigger();
        ClickScheme(OnBranch(n));
        QTest::qWait(20);
        *stop = true;
        QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
    }

    // The boost window of branch n, and the branch's dialog from it, drive
    // answering it.
    void DialogInBoostWindow(int n, std::function<void(TfrmBranch &)> drive)
    {
        InBoostWindowFromScheme(n, [=](TfrmQAccelerate &window) {
            QTimer::singleShot(0, Answer<TfrmBranch>(drive));
            QTest::mouseClick(window.spbtnBranchProperty, Qt::LeftButton);
        });
    }

    // Every window that opens the branch dialog, each opening it on a branch
    // with a drive.
    struct TBranchDialogHost
    {
        const char *Name;
        void (DocumentSession::*Open)(int n, std::function<void(TfrmBranch &)> drive);
        bool Solves;  // the window solves the network as it opens
    };
    static const std::vector<TBranchDialogHost> &BranchDialogHosts()
    {
        static const std::vector<TBranchDialogHost> hosts{
            {"from the branch table", &DocumentSession::DialogInTable, false},
            {"on the scheme", &DocumentSession::DialogOnScheme, false},
            {"from the node dialog", &DocumentSession::DialogInNodeDialog, false},
            {"from the object search", &DocumentSession::DialogInObjectSearch, false},
            {"from the fire window", &DocumentSession::DialogInFireWindow, true},
            {"from the boost window", &DocumentSession::DialogInBoostWindow, true},
        };
        return hosts;
    }

    // "Сопр." of branch n typed in its dialog from the branch table.
    void TypeResistance(int n, const char *typed)
    {
        DialogInTable(n, [typed](TfrmBranch &dialog) {
            TypeInto(dialog.edRes, QString::fromLatin1(typed));
            dialog.bbtnOK->click();
        });
    }

    // Правка > "Найти объект...", the node, "Свойства", then "Отмена" in the
    // node dialog and in the finder; what the dialog shows as "Давление в узле".
    QString NodeDialogFound(int node)
    {
        QString pressure;
        WhenModal([&pressure, node] {
            auto *find = Modal<TfrmFind>();
            ASSERT_NE(find, nullptr);
            QTest::mouseClick(find->rbNode, Qt::LeftButton);
            TypeInto(find->edNode, QString::number(node));
            QTimer::singleShot(0, Answer<TfrmNewNode>([&pressure](TfrmNewNode &dialog) {
                                   pressure = dialog.lblNodePress->text();
                                   dialog.bbtnCancel->click();
                               }));
            QTest::mouseClick(find->bbtnProperty, Qt::LeftButton);
            find->CancelBtn->click();
        });
        Act("spbtnFind")->trigger();
        return pressure;
    }

    std::vector<std::pair<const char *, std::function<void()>>> UnsolvableSamples();

    // Вид > Узлы > "Давления (P)" switched, the scheme drawn with it.
    void SwitchPressureLabels()
    {
        Act("mnuNodeP")->trigger();
        Window->Redraw();
    }

    // The ends of branch n swapped through the branch table's node columns:
    // a direct swap is refused, so the start goes to node via first.
    void SwapEndsInTable(int n, int via)
    {
        const QString start = QString::number(Net.BranchStartNode[n]);
        const QString end = QString::number(Net.BranchEndNode[n]);
        WhenModal([=] {
            TypeAndConfirm(n, {{bcStartNode, QString::number(via)}, {bcEndNode, start}, {bcStartNode, end}});
        });
        Act("mnuMuchBranches")->trigger();
    }

    // Renumbers in the branch dialogs opened with F3 in the branch table, then OK.
    void RenumberInTable(const std::vector<std::pair<int, int>> &moves)
    {
        WhenModal([=] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            for (const auto &[from, to] : moves) {
                form->cmbDiap->lineEdit()->selectAll();
                QTest::keyClicks(form->cmbDiap->lineEdit(), QStringLiteral("1-5000"));
                F3OnRow(form->SGMineTab, from, Answer<TfrmBranch>([to](TfrmBranch &dialog) {
                            TypeInto(dialog.edNo, QString::number(to));
                            dialog.bbtnOK->click();
                        }));
            }
            form->OKBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
    }
};

} // namespace

// Whatever the sample mine (accessory texts, belts, ...) held at a number
// stays with it: the next scheme opened, a new one with branches drawn and
// typed in, the mine after a renumbered swap or a deleted branch whose
// number is used again, and the imports save exactly what they save in a
// program that never had the sample mine open.
TEST_F(DocumentSession, NoValueOfAnEarlierDocumentReachesTheNextOnesFile)
{
    const QString empty = Mine(QStringLiteral("Пустая.mine"));
    ASSERT_TRUE(WriteTestScheme(empty, {}, {}));
    // The sample mine without its accessories, as the program saves it.
    const QString plain = Mine(QStringLiteral("Без аксессуаров.mine"));
    {
        auto t = std::make_unique<TNetworkTables>();
        TSchemeDocument doc;
        ReadMineFile(Sample(), *t, doc);
        const std::int16_t accessories = bfConveyor | bfFireWaterPipe | bfElectricCables | bfDegassingPipe;
        for (int b = 1; b <= MaxBranchNo(*t); ++b) {
            t->BranchCableCells[b].clear();
            t->BranchDegasValve[b].clear();
            t->BranchFirePipeDiameter[b].clear();
            t->BranchBeltType[b] = 0;
            t->BranchBeltWidth[b] = 0;
            t->BranchFlags[b] = static_cast<std::int16_t>(t->BranchFlags[b] & ~accessories);
            t->BranchMinSpeed[b] = DefaultMinSpeed(t->BranchType[b]);
            t->BranchMaxSpeed[b] = DefaultMaxSpeed(t->BranchType[b]);
        }
        ASSERT_TRUE(WriteMineFile(plain, *t, doc, LoadedView(doc.MineProperties)));
    }
    const QString vent = Mine(QStringLiteral("Шахта.sp1"));
    QByteArray lines;
    for (int b = 1; b <= 10; ++b)
        lines += QStringLiteral("%1 %2 %3 0.5 1 0 0 0 100 10 0\n").arg(b).arg(b).arg(b % 10 + 1).toLatin1();
    WriteFile(vent, lines);
    // The РЕВОД set writes the tables without creating its branches.
    ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("Шахты/РЕВОД")));
    const QString revod = Mine(QStringLiteral("РЕВОД/MVS.DAT"));
    QByteArray revodLines;
    for (int b = 1; b <= 10; ++b)
        revodLines += QStringLiteral("%1 %2 %3 0.5\n").arg(b).arg(b).arg(b % 10 + 1).toLatin1();
    WriteFile(revod, revodLines);
    WriteFile(Mine(QStringLiteral("РЕВОД/VMP.DAT")), {});
    WriteFile(Mine(QStringLiteral("РЕВОД/UzPov.DAT")), "1\n");
    const QString swapped = Mine(QStringLiteral("Обмен.mine"));
    const QString deleted = Mine(QStringLiteral("Без ветви 8.mine"));
    const QString saved = Mine(QStringLiteral("Сохранено.mine"));

    const struct
    {
        const char *Name;
        std::function<void()> AfterSample;  // done with the sample mine open
        QString Alone;                      // what the other program starts on
        std::function<void()> Steps;        // done in both programs
        bool SavesTheFileOpened;
    } cases[] = {
        {"another scheme", nullptr, empty, [&] { OpenByHand(0, plain); }, true},
        {"New, a branch drawn and one typed in",
         nullptr,
         empty,
         [&] {
             Act("FileNew")->trigger();
             DrawBranch({200, 200}, {500, 300});
             AddBranchInTable(8, 2, 1);
         },
         false},
        {"a swap by renumbers, saved and reopened",
         [&] {
             RenumberInTable({{8, 69}, {7, 8}, {69, 7}});
             SaveAsByHand(swapped);
         },
         empty,
         [&] {
             OpenByHand(0, swapped);
             AddBranchInTable(69, 1, 2);
         },
         false},
        {"a branch deleted on the scheme, its number used again",
         [&] {
             DeleteBranchOnScheme(8);
             SaveAsByHand(deleted);
         },
         deleted,
         [&] { AddBranchInTable(8, 1, 2); },
         false},
        {"a VENT import", nullptr, empty, [&] { OpenByHand(3, vent); }, false},
        {"a РЕВОД import", nullptr, empty, [&] { OpenByHand(2, revod); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Stop();
        FreshTables();
        Start(Sample());
        ASSERT_FALSE(Net.BranchFirePipeDiameter[8].isEmpty());
        if (c.AfterSample)
            c.AfterSample();
        c.Steps();
        EXPECT_TRUE(BranchExist(Net, 8));  // the number whose texts the sample mine had
        const QByteArray afterSample = SaveAsByHand(saved);
        ASSERT_FALSE(afterSample.isEmpty());

        Stop();
        FreshTables();
        Start(c.Alone);
        c.Steps();
        const QByteArray alone = SaveAsByHand(saved);
        EXPECT_TRUE(afterSample == alone);
        if (c.SavesTheFileOpened) {
            EXPECT_TRUE(afterSample == ReadAll(plain));
        }
    }
}

// "Развернуть" keeps each temperature at its node, whoever opens the branch
// dialog: the network then is the mirror of the mine drawn the normal way (the
// same air), and fire 35 has the thermal depression of the normal drawing.
// Ends swapped through the table's node columns are no turn: the values stay
// as the table shows them.
TEST_F(DocumentSession, ATurnedBranchKeepsItsTemperaturesAtTheirNodesWhoeverTurnsIt)
{
    Start(Sample());
    const int b = 35;
    Window->Document().OpenFile(Sample());
    ASSERT_EQ(Net.BranchStartTemp[b], 13.1);
    ASSERT_EQ(Net.BranchEndTemp[b], 15.5);
    ModelFire(b);
    const double normal = frmPojar->Model().ThermalDepression;
    FreeFireWindow();
    ASSERT_GT(normal, 1);

    const auto turn = [](TfrmBranch &dialog) {
        QTest::mouseClick(dialog.btnDirection, Qt::LeftButton);
        EXPECT_EQ(dialog.edStTemp->text(), QStringLiteral("15,5"));
        EXPECT_EQ(dialog.edEndTemp->text(), QStringLiteral("13,1"));
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
    };
    for (const TBranchDialogHost &host : BranchDialogHosts()) {
        SCOPED_TRACE(host.Name);
        Window->Document().OpenFile(Sample());
        ASSERT_EQ(Net.BranchAuxDepression[b], 0);
        auto mirror = std::make_unique<TNetworkTables>(Net);
        MirrorBranches(*mirror, {b});
        ClearNegativeZeros(*mirror);
        (this->*host.Open)(b, turn);
        // The fire and boost windows solve the network as they open: the
        // flows are the file's within the solver's tolerance.
        auto now = std::make_unique<TNetworkTables>(Net);
        for (int i = 1; i <= MaxItems; ++i)
            ASSERT_NEAR(now->BranchQ[i], mirror->BranchQ[i], 0.01) << i;
        now->BranchQ = mirror->BranchQ;
        // What the dialog notes of the user's edit for a fire model is no air.
        now->HeldUserEdits = mirror->HeldUserEdits;
        EXPECT_EQ(TablesDiffer(*now, *mirror), "");
        EXPECT_EQ(Net.BranchStartTemp[b], 15.5);
        EXPECT_EQ(Net.BranchEndTemp[b], 13.1);
        ModelFire(b);
        EXPECT_NEAR(frmPojar->Model().ThermalDepression, normal, 1e-9);
        FreeFireWindow();
    }

    // The ends swapped in three edits of the node columns, through a third node.
    Window->Document().OpenFile(Sample());
    const int start = Net.BranchStartNode[b], end = Net.BranchEndNode[b];
    const double q = Net.BranchQ[b];
    int other = 1;
    while (other == start || other == end || !NodeExist(Net, other))
        ++other;
    for (const auto &[column, node] : {std::pair{bcStartNode, other}, std::pair{bcEndNode, start},
                                       std::pair{bcStartNode, end}}) {
        WhenModal([column, node] { TypeAndConfirm(b, column, QString::number(node)); });
        Act("mnuMuchBranches")->trigger();
    }
    EXPECT_EQ(Net.BranchStartNode[b], end);
    EXPECT_EQ(Net.BranchEndNode[b], start);
    EXPECT_EQ(Net.BranchStartTemp[b], 13.1);
    EXPECT_EQ(Net.BranchEndTemp[b], 15.5);
    EXPECT_EQ(Net.BranchQ[b], q);
}

// A marker is no value: a temperature, an angle and an altitude not given
// show as empty fields in the branch and node dialogs, and OK with another
// change keeps them not given.
TEST_F(DocumentSession, AValueNotGivenShowsAsAnEmptyFieldInTheDialogs)
{
    Start(Sample());
    Window->Document().OpenFile(Sample());
    const int b = 35;
    const int node = Net.BranchStartNode[b];
    Net.BranchStartTemp[b] = TempNotGiven;
    Net.BranchAngle[b] = AngleNotGiven;
    Net.BranchRequiredFlow[b] = ValueNotGiven;
    Net.BranchRequiredFlow[b + 1] = 4.5;
    Net.NodeAltitude[node] = AltitudeNotGiven;
    QStringList shown;
    DialogOnScheme(b, [&](TfrmBranch &dialog) {
        shown << dialog.edStTemp->text() << dialog.edAngle->text() << dialog.xqeQtr->text();
        TypeInto(dialog.edLen, QStringLiteral("121"));
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Net.BranchLength[b], 121);
    EXPECT_EQ(Net.BranchStartTemp[b], TempNotGiven);
    EXPECT_EQ(Net.BranchAngle[b], AngleNotGiven);
    EXPECT_EQ(Net.BranchRequiredFlow[b], ValueNotGiven);
    // A required flow emptied is one not given, as the untouched one above.
    DialogInTable(b + 1, [&](TfrmBranch &dialog) {
        shown << dialog.xqeQtr->text();
        dialog.xqeQtr->selectAll();
        QTest::keyClick(dialog.xqeQtr, Qt::Key_Delete);
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Net.BranchRequiredFlow[b + 1], ValueNotGiven);

    WhenModal([&] {
        auto *table = Modal<TfrmNodTab>();
        ASSERT_NE(table, nullptr);
        F3OnRow(table->SGNodTab, node, Answer<TfrmNewNode>([&](TfrmNewNode &dialog) {
                    shown << dialog.edAltitude->text();
                    QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
                }));
        table->OKBtn->click();
    });
    Act("mnuEditNodes")->trigger();
    EXPECT_EQ(Net.NodeAltitude[node], AltitudeNotGiven);
    EXPECT_EQ(shown, (QStringList{QString(), QString(), QString(), QStringLiteral("4,5"), QString()}));
}

// A sequence made while fire 35 is modelled leaves the network exactly as
// the same sequence made without a fire (solved first, as the fire model
// takes it; F2 at the end where flows matter): the branch dialog stores only
// the field typed, whoever opens it; a renumber, a delete or a new branch
// takes the model's copies along; a recompute after an edit compares against
// the network as it now stands.
TEST_F(DocumentSession, ASequenceMadeDuringAFireSavesAsTheSameWithoutOne)
{
    Start(Sample());
    const TViewport view = Window->View();
    const int fire = 35;
    const auto length = [](const char *typed) {
        return [typed](TfrmBranch &dialog) {
            TypeInto(dialog.edLen, QString::fromLatin1(typed));
            dialog.bbtnOK->click();
        };
    };
    const auto remove = [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); };
    // "Развернуть", and a flow typed, each confirmed.
    const auto turn = [](TfrmBranch &dialog) {
        dialog.btnDirection->click();
        dialog.bbtnOK->click();
    };
    const auto flow = [](const char *typed) {
        return [typed](TfrmBranch &dialog) {
            TypeInto(dialog.edAirDebt, QString::fromLatin1(typed));
            dialog.bbtnOK->click();
        };
    };
    const auto turnAndFlow = [](TfrmBranch &dialog) {
        dialog.btnDirection->click();
        TypeInto(dialog.edAirDebt, QStringLiteral("25"));
        dialog.bbtnOK->click();
    };
    // A working of zone 1 (Лава 1) and another of zone 2 (one only zone 2
    // reaches when there is one).
    const int zone1 = 37;
    int zone2 = 0;
    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    ASSERT_TRUE(frmPojar->Model().InZone1(zone1));
    for (const int b : frmPojar->Zone2())
        if (b != fire && b != zone1 && (!zone2 || !frmPojar->Model().InZone1(b)))
            zone2 = b;
    ASSERT_NE(zone2, 0);
    FreeFireWindow();
    const struct
    {
        const char *Name;
        std::function<void()> Steps;
        bool Solve;  // F2 before the save
    } cases[] = {
        {"a zone's working turned from the table", [&] { DialogInTable(zone1, turn); }, false},
        {"a zone's working turned on the scheme", [&] { DialogOnScheme(zone1, turn); }, false},
        {"a working turned from the node dialog", [&] { DialogInNodeDialog(8, turn); }, false},
        {"the burning working turned", [&] { DialogInTable(fire, turn); }, false},
        {"turned, then released", [&] { DialogInTable(zone1, turn); }, true},
        {"a flow typed from the table", [&] { DialogInTable(7, flow("60")); }, false},
        {"a flow typed on the scheme", [&] { DialogOnScheme(7, flow("60")); }, false},
        {"a flow typed from the node dialog", [&] { DialogInNodeDialog(7, flow("60")); }, false},
        {"turned with a flow typed", [&] { DialogInTable(zone1, turnAndFlow); }, false},
        {"turned twice", [&] { DialogInTable(zone1, turn); DialogOnScheme(zone1, turn); }, false},
        {"a working of zone 1 renumbered", [&] { RenumberInTable({{zone1, 69}}); }, false},
        {"a working of zone 2 renumbered", [&] { RenumberInTable({{zone2, 69}}); }, false},
        {"renumbers chained through the burning working's number",
         [&] { RenumberInTable({{fire, 69}, {7, fire}, {69, 7}}); }, false},
        {"a renumbered working turned", [&] {
             RenumberInTable({{zone1, 69}});
             DialogInTable(69, turn);
         }, false},
        {"the burning working's dialog from the table", [&] { DialogInTable(fire, length("321")); }, true},
        {"the burning working's dialog from the scheme", [&] { DialogOnScheme(fire, length("321")); }, true},
        {"the burning working's dialog from the fire window",
         [&] {
             if (!frmPojar) {
                 DialogInTable(fire, length("321"));
                 return;
             }
             WhenModal([&] {
                 QTimer::singleShot(0, Answer<TfrmBranch>(length("321")));
                 QTest::mouseClick(frmPojar->BitBtn3, Qt::LeftButton);
                 QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
             });
             frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
             Act("TaskFire")->trigger();
         },
         true},
        {"another's dialog", [&] { DialogInTable(7, length("77")); }, true},
        {"the burning working renumbered", [&] { RenumberInTable({{fire, 69}}); }, true},
        {"another renumbered", [&] { RenumberInTable({{7, 69}}); }, false},
        {"renumbered in a chain", [&] { RenumberInTable({{fire, 69}, {7, fire}}); }, false},
        {"deleted", [&] { DialogInTable(8, remove); }, false},
        {"the burning working deleted", [&] { DialogInTable(fire, remove); }, false},
        {"a new branch", [&] { AddBranchInTable(69, 8, 9); }, false},
        {"deleted, its number used again",
         [&] {
             DialogInTable(fire, remove);
             AddBranchInTable(fire, 8, 9);
         },
         false},
        {"an edit, then the fire computed again",
         [&] {
             TypeAuxDepression(7, QStringLiteral("150"));
             if (frmPojar)
                 ModelFire(fire);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        ASSERT_TRUE(CalcAir(nullptr, Net));
        c.Steps();
        if (c.Solve)
            EXPECT_TRUE(GiveCommand("TaskAirDistribution"));
        const QByteArray expected = SavedAs(QStringLiteral("Без пожара.mine"), view);

        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        c.Steps();
        if (c.Solve) {
            Prompt.Answer(idOk);
            EXPECT_TRUE(GiveCommand("TaskAirDistribution"));
            EXPECT_EQ(frmPojar, nullptr);
        }
        EXPECT_TRUE(SavedAs(QStringLiteral("При пожаре.mine"), view) == expected);
        FreeFireWindow();
    }
}

// The program's own solves while fire 35 is modelled do to the normal flows
// what the same solves do without the fire: the node dialog's "Давление в
// узле" and the scheme's "Давления (P)" only show and leave them, the
// reports take the normal air solved; none takes the fire's flows for the
// user's; "Развернуть" of the burning
// working turns the fire's own depression with it; the ends swapped in the
// node columns keep the flow the table shows. Each file saved (during the
// fire, after the fire window is closed, after a plug-in that F2's question
// let run) is the file the same steps save without the fire; the node
// dialog shows the pressure of the distribution on show.
TEST_F(DocumentSession, TheProgramsOwnSolvesDuringAFireSaveAsTheSameWithoutOne)
{
    Put(TEST_PLUGIN_BRANCH_MAKING, QStringLiteral("Plugins/branch.so"));
    Start(Sample());
    const TViewport view = Window->View();
    const int fire = 35;
    const auto turn = TurnAndConfirm;
    // What the node dialog is expected to show: the pressure of node 8 in the
    // distribution the tables show, solved from its depressions.
    const auto pressureShown = [] {
        const auto t = std::make_unique<TNetworkTables>(Net);
        std::vector<double> p;
        EXPECT_EQ(CalcTablesAir(*t), crSolved);
        NodePressuresOfSolved(*t, p);
        return FormatFixedPD(p[8], 6, 2);
    };
    // The fire window opened and closed: the model ends.
    const auto closeFireWindow = [&] {
        if (!frmPojar)
            return;
        WhenModal([] { Modal<TfrmPojar>()->reject(); });
        Act("TaskFire")->trigger();
        EXPECT_EQ(frmPojar, nullptr);
    };
    // The plug-in, after F2's question when a fire model lives.
    const auto plugIn = [&] {
        Window->PluginsMenu()->actions().value(0)->trigger();
        EXPECT_EQ(frmPojar, nullptr);
        EXPECT_TRUE(BranchExist(Net, 69));
    };
    // A value typed over the same text on show, which during the fire is
    // the fire's: the user's value all the same. What was on show last.
    QString onShow;
    const auto typeOver = [&onShow](QLineEdit *TfrmBranch::*field, const char *typed) {
        return [&onShow, field, typed](TfrmBranch &dialog) {
            onShow = (dialog.*field)->text().trimmed();
            TypeInto(dialog.*field, QString::fromUtf8(typed));
            dialog.bbtnOK->click();
        };
    };
    const struct
    {
        const char *Name;
        std::function<void()> Steps;
        // What the fire shows where the user types it, when the case is about that.
        const char *FireShows = nullptr;
        // Done to the mine before it is solved and the fire modelled.
        std::function<void()> Before = {};
    } cases[] = {
        {"the flow on show typed in the dialog on the scheme",
         [&] { DialogOnScheme(fire, typeOver(&TfrmBranch::edAirDebt, "12,05")); }, "12,05"},
        {"the depression on show typed in the dialog from the table",
         [&] { DialogInTable(fire, typeOver(&TfrmBranch::edAuxDepr, "-25,12")); }, "-25,12"},
        {"the burning working drawn turned, its depression on show typed in the table", [&] {
             WhenModal([&] {
                 auto *form = Modal<TfrmMineTab>();
                 ASSERT_NE(form, nullptr);
                 onShow = form->SGMineTab->model()
                              ->index(RowOfItem(form->SGMineTab, fire), bcAuxDepression)
                              .data()
                              .toString()
                              .trimmed();
                 TypeAndConfirm(fire, bcAuxDepression, QStringLiteral("25,12"));
             });
             Act("mnuMuchBranches")->trigger();
         }, "25,12", [&] { DialogOnScheme(fire, turn); }},
        {"the node dialog after an edit", [&] {
             TypeResistance(9, "0,6");
             const QString expected = pressureShown();
             EXPECT_EQ(NodeDialogFound(8), expected);
         }},
        {"the node dialog, then a plug-in", [&] {
             TypeResistance(9, "0,6");
             NodeDialogFound(8);
             plugIn();
         }},
        {"the pressure labels on after an edit", [&] {
             SwitchPressureLabels();
             TypeResistance(9, "0,6");
             Window->Redraw();
         }},
        {"the pressure labels, then a plug-in", [&] {
             SwitchPressureLabels();
             TypeResistance(9, "0,6");
             Window->Redraw();
             plugIn();
         }},
        {"the node altitudes' report after an edit", [&] {
             TypeResistance(9, "0,6");
             // "Печать..." solves for the pressures the report shows.
             EXPECT_TRUE(GiveCommand("mnuNodeAlt", [](QWidget &window) {
                 auto *form = qobject_cast<TfrmAltitude *>(&window);
                 ASSERT_NE(form, nullptr);
                 QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
             }));
         }},
        {"the burning working turned under the pressure labels", [&] {
             SwitchPressureLabels();
             DialogOnScheme(fire, turn);
             Window->Redraw();
         }},
        {"the burning working turned under the labels, the fire window closed", [&] {
             SwitchPressureLabels();
             DialogOnScheme(fire, turn);
             Window->Redraw();
             closeFireWindow();
         }},
        // The fire acts on the same air after the turn: the pressures shown stay.
        {"the burning working turned, then the node dialog", [&] {
             const QString before = NodeDialogFound(8);
             DialogOnScheme(fire, turn);
             EXPECT_EQ(NodeDialogFound(8), before);
         }},
        {"the ends swapped in the node columns", [&] { SwapEndsInTable(36, 33); }},
        {"the ends swapped in the node columns, the fire window closed", [&] {
             SwapEndsInTable(36, 33);
             closeFireWindow();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        if (c.Before)
            c.Before();
        ASSERT_TRUE(CalcAir(nullptr, Net));
        c.Steps();
        const QByteArray expected = SavedAs(QStringLiteral("Без пожара.mine"), view);
        if (Act("mnuNodeP")->isChecked())
            SwitchPressureLabels();

        Window->Document().OpenFile(Sample());
        if (c.Before)
            c.Before();
        ModelFire(fire);
        c.Steps();
        if (c.FireShows)
            EXPECT_EQ(onShow, QString::fromUtf8(c.FireShows));
        EXPECT_TRUE(SavedAs(QStringLiteral("При пожаре.mine"), view) == expected);
        if (Act("mnuNodeP")->isChecked())
            SwitchPressureLabels();
        FreeFireWindow();
    }
}

// Random sequences of edits and of the program's own solves made while fire
// 35 is modelled save what the same sequences save without the fire: turns
// of the burning working and of others, flows, depressions and resistances
// typed, the node dialog, the pressure labels switched, the ends swapped in
// the node columns.
TEST_F(DocumentSession, RandomSequencesDuringAFireSaveAsTheSameWithoutOne)
{
    Start(Sample());
    const TViewport view = Window->View();
    const int fire = 35;
    const auto turn = TurnAndConfirm;
    const auto flow = [](TfrmBranch &dialog) {
        TypeInto(dialog.edAirDebt, QStringLiteral("60"));
        dialog.bbtnOK->click();
    };
    // Texts that the fire shows in the burning working's fields.
    const auto typeOver = [](QLineEdit *TfrmBranch::*field, const char *typed) {
        return [field, typed](TfrmBranch &dialog) {
            TypeInto(dialog.*field, QString::fromUtf8(typed));
            dialog.bbtnOK->click();
        };
    };
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"the burning working turned", [&] { DialogOnScheme(fire, turn); }},
        {"the fire's flow typed", [&] { DialogOnScheme(fire, typeOver(&TfrmBranch::edAirDebt, "12,05")); }},
        {"the fire's depression typed", [&] { DialogInTable(fire, typeOver(&TfrmBranch::edAuxDepr, "-25,12")); }},
        {"Лава 1 turned", [&] { DialogInTable(37, turn); }},
        {"a flow typed", [&] { DialogInTable(7, flow); }},
        {"a depression typed", [&] { TypeAuxDepression(7, QStringLiteral("150")); }},
        {"a resistance typed", [&] { TypeResistance(9, Net.BranchR[9] == 0.6 ? "0,5" : "0,6"); }},
        {"the node dialog", [&] { NodeDialogFound(8); }},
        {"the pressure labels switched", [&] { SwitchPressureLabels(); }},
        {"the ends swapped in the node columns", [&] { SwapEndsInTable(36, 33); }},
    };
    std::mt19937 random(78);
    for (int sequence = 0; sequence < 20; ++sequence) {
        std::vector<std::size_t> chosen(6);
        for (std::size_t &step : chosen)
            step = std::uniform_int_distribution<std::size_t>(0, steps.size() - 1)(random);
        std::string names;
        for (const std::size_t step : chosen)
            names += std::string(steps[step].first) + "; ";
        SCOPED_TRACE(names);
        const auto run = [&](const QString &file) {
            for (const std::size_t step : chosen)
                steps[step].second();
            const QByteArray saved = SavedAs(file, view);
            if (Act("mnuNodeP")->isChecked())
                SwitchPressureLabels();
            return saved;
        };
        Window->Document().OpenFile(Sample());
        ASSERT_TRUE(CalcAir(nullptr, Net));
        const QByteArray expected = run(QStringLiteral("Без пожара.mine"));

        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        EXPECT_TRUE(run(QStringLiteral("При пожаре.mine")) == expected);
        FreeFireWindow();
    }
}

// The sample's ways of not solving: a file of it with R 0 on the four
// branches of one loop (no window takes a resistance of 0), opened; or a dead
// end left by a branch deleted on the scheme. Each keeps flows that no solve
// of the network gives.
std::vector<std::pair<const char *, std::function<void()>>> DocumentSession::UnsolvableSamples()
{
    return {
        {"R 0 on 59, 58, 61, 60",
         [this] {
             for (const int n : {59, 58, 61, 60})
                 Net.BranchR[n] = 0;
             const QString file = Mine(QStringLiteral("Без сопротивлений.mine"));
             ASSERT_TRUE(Window->Document().SaveAs(file, sfMine));
             Window->Document().OpenFile(file);
             ASSERT_EQ(Net.BranchR[59], 0);
         }},
        {"a dead end",
         [this] {
             // A branch of a node underground that has just two.
             BuildNodeBranchLists(Net);
             int gone = 0;
             for (int n = 1; n <= MaxNodeNo(Net) && !gone; ++n)
                 if (NodeExist(Net, n) && !Net.NodeIsSurface[n] && Net.NodeBranchLists[n]->size() == 2)
                     gone = Net.NodeBranchLists[n]->front().Branch;
             ASSERT_NE(gone, 0);
             DeleteBranchOnScheme(gone);
         }},
    };
}

// "Вид" > "Узлы" > "Давления (P)" only shows. On the sample made unsolvable
// a repaint with it leaves the flows, and the file saved, as they were, and
// no node shows a pressure: the scheme looks as without the pressures. On
// the sample as shipped the labels show the pressures of the network solved,
// those a solve in place gave, and still leave its flows as stored.
TEST_F(DocumentSession, PressureLabelsLeaveTheFlowsAndShowNoneThatWasNotComputed)
{
    Start(Sample());
    const TViewport view = Window->View();
    auto cases = UnsolvableSamples();
    cases.insert(cases.begin(), {"as shipped", {}});
    for (const auto &[name, spoil] : cases) {
        SCOPED_TRACE(name);
        Window->Document().OpenFile(Sample());
        if (spoil)
            spoil();
        Prompt.Asked.clear();
        const bool solves = CalcTablesAir(*std::make_unique<TNetworkTables>(Net)) == crSolved;
        ASSERT_EQ(solves, spoil == nullptr);
        const QByteArray before = SavedAs(QStringLiteral("Сравнение.mine"), view);
        const auto flows = std::make_unique<TTable<double>>(Net.BranchQ);
        Window->View() = view;
        Window->Redraw();
        const QImage without = Window->PaintBox()->Image().copy();

        ChooseFromMenus({QStringLiteral("&Вид"), QStringLiteral("Узлы"), QStringLiteral("Давления (&P)")}, {});
        ASSERT_TRUE(Act("mnuNodeP")->isChecked());
        // Repaints as a user causes them: the menu's own, a resize, a scroll back.
        Window->resize(Window->width() - 30, Window->height());
        QTest::qWait(20);
        Window->resize(Window->width() + 30, Window->height());
        Window->View() = view;
        Window->Redraw();
        EXPECT_EQ(Net.BranchQ, *flows);
        std::vector<double> shown;
        EXPECT_EQ(Window->SchemeOverlays().NodePressures(shown), solves);
        if (solves) {
            std::vector<double> inPlace;
            auto solved = std::make_unique<TNetworkTables>(Net);
            ASSERT_EQ(CalcTablesAir(*solved), crSolved);
            NodePressuresOfSolved(*solved, inPlace);
            EXPECT_TRUE(shown.size() == inPlace.size()
                        && std::memcmp(shown.data(), inPlace.data(), shown.size() * sizeof(double)) == 0);
            EXPECT_FALSE(Window->PaintBox()->Image() == without);
        } else {
            EXPECT_TRUE(Window->PaintBox()->Image() == without) << "a node shows a pressure";
        }
        EXPECT_TRUE(SavedAs(QStringLiteral("Сравнение.mine"), view) == before);
        EXPECT_TRUE(Prompt.Asked.empty());
        SwitchPressureLabels();
    }
}

// The node pressure window shows the pressures of the network solved apart:
// one that solves keeps the flows stored (here stale, after a resistance
// typed), one that does not is said so. The report manager, which prints
// flows and pressures of one solve, takes the solve's flows, as every
// command that computes from the air distribution does; a network that
// does not solve keeps its flows there too, and its reports print no
// pressure, not 0.
TEST_F(DocumentSession, PressureWindowAndReportsKeepTheFlowsUnlessTheySolve)
{
    Start(Sample());
    const TViewport view = Window->View();
    auto cases = UnsolvableSamples();
    cases.insert(cases.begin(), {"a resistance typed", [this] { TypeResistance(9, "0,6"); }});
    for (const auto &[name, spoil] : cases) {
        SCOPED_TRACE(name);
        Window->Document().OpenFile(Sample());
        spoil();
        auto solved = std::make_unique<TNetworkTables>(Net);
        const bool solves = CalcTablesAir(*solved) == crSolved;
        ASSERT_EQ(solves, name == std::string("a resistance typed"));
        if (solves)
            ASSERT_NE(solved->BranchQ, Net.BranchQ);
        const QByteArray before = SavedAs(QStringLiteral("Сравнение.mine"), view);
        const auto flows = std::make_unique<TTable<double>>(Net.BranchQ);
        for (const char *command : {"TaskNodePress", "mnuFastRep"}) {
            SCOPED_TRACE(command);
            Prompt.Asked.clear();
            // A node underground with branches: its cell shows its pressure.
            int underground = 1;
            while (!NodeExist(Net, underground) || Net.NodeIsSurface[underground] || IsFreeNode(Net, underground))
                ++underground;
            QString shownUnderground;
            bool pressures = false, reports = false;
            std::vector<double> reported;
            // Every window that comes up is looked at and closed, those
            // that say why the network does not solve too.
            WithEachModal([&] { Act(command)->trigger(); }, [&](QWidget &window) {
                if (auto *form = qobject_cast<TfrmPres *>(&window)) {
                    pressures = true;
                    const QTableWidgetItem *cell = form->StringGrid2->item(underground / 10 + 1, underground % 10 + 1);
                    shownUnderground = cell ? cell->text() : QString();
                }
                if (auto *form = qobject_cast<TfrmReports1 *>(&window)) {
                    reports = true;
                    reported = form->Data.Sources.NodePressures;
                }
                CloseOpenModals();
            });
            // Without a solve the pressure window says why and does not open.
            EXPECT_EQ(pressures, solves && std::string(command) == "TaskNodePress");
            if (solves) {
                EXPECT_EQ(reports, std::string(command) == "mnuFastRep");
                EXPECT_TRUE(Prompt.Asked.empty());
            }
            // The reports print the pressures solved, or none at all.
            if (reports) {
                std::vector<double> p(TableSize, NoNodePressure);
                if (solves)
                    NodePressuresOfSolved(*solved, p);
                EXPECT_TRUE(reported.size() == p.size()
                            && std::memcmp(reported.data(), p.data(), p.size() * sizeof(double)) == 0);
            }
            if (pressures) {
                std::vector<double> p;
                NodePressuresOfSolved(*solved, p);
                EXPECT_EQ(shownUnderground, FloatToStrF(p[underground], ffFixed, 15, 1));
            }
            if (solves && std::string(command) == "mnuFastRep") {
                EXPECT_EQ(Net.BranchQ, solved->BranchQ);
            } else {
                EXPECT_EQ(Net.BranchQ, *flows);
                EXPECT_TRUE(SavedAs(QStringLiteral("Сравнение.mine"), view) == before);
            }
        }
    }
}

// Every command that solves the network as it stands, given as a user gives
// it. On the sample with the loop at R 0 each fails: the box says why and the
// branch table of the resistances 0 opens over the flows stored. "Отмена"
// there leaves the flows, and Ctrl+S writes the file as opened; OK keeps the
// resistance typed there and the flows, and the file is the one that typing
// gives in "Таблица ветвей...". On the sample as shipped, its flows made
// stale by a resistance typed, each stores the flows that a solve in place
// gives, as it did.
TEST_F(DocumentSession, CommandsThatSolveLeaveTheNetworkWhenTheSolveFails)
{
    Start(Sample());
    // A key goes to the main window once it is active again after the last window.
    const auto press = [this](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QTest::keyClick(Window.get(), k, modifiers);
    };
    const auto key = [press](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [press, k, modifiers] { press(k, modifiers); };
    };
    const auto menus = [this](std::initializer_list<const char *> path) {
        QStringList items;
        for (const char *item : path)
            items << QString::fromUtf8(item);
        return [this, items] { ClickMenus(items); };
    };
    const struct
    {
        const char *Name;
        std::function<void()> Give;
    } commands[] = {
        {"F2", key(Qt::Key_F2)},
        {"Пересчитать свежая/исходящая...",
         menus({"&Задачи", "Нормальные условия", "Пересчитать свежая/исходящая..."})},
        {"Контроль скорости воздуха...", menus({"&Задачи", "Нормальные условия", "Контроль скорости воздуха..."})},
        {"Ctrl+F11", key(Qt::Key_F11, Qt::ControlModifier)},
        {"Закорачивание...", menus({"&Задачи", "Нормальные условия", "Закорачивание..."})},
        {"F5", key(Qt::Key_F5)},
        {"Shift+F5", key(Qt::Key_F5, Qt::ShiftModifier)},
        {"F3", key(Qt::Key_F3)},
        {"F4", key(Qt::Key_F4)},
        {"Время обнаружения пожара...", menus({"&Задачи", "Аварийные условия", "Время обнаружения пожара..."})},
    };
    const int typedIn = 59;
    const QString typed = QStringLiteral("0,05");
    const auto ctrlS = [press](const QString &file) {
        QFile::remove(file);
        press(Qt::Key_S, Qt::ControlModifier);
        return ReadAll(file);
    };
    Window->Document().OpenFile(Sample());
    UnsolvableSamples().front().second();
    const QString file = Window->Document().FileName();
    const QByteArray opened = ReadAll(file);
    ASSERT_FALSE(opened.isEmpty());
    WhenModal([&] { TypeAndConfirm(typedIn, bcR, typed); });
    Act("mnuMuchBranches")->trigger();
    ASSERT_EQ(Net.BranchR[typedIn], 0.05);
    const QByteArray edited = ctrlS(file);
    ASSERT_NE(edited, opened);
    const auto reopen = [&] {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(opened) == opened.size());
        out.close();
        Window->Document().OpenFile(file);
    };

    for (const auto &command : commands) {
        SCOPED_TRACE(command.Name);
        for (const char *round : {"Отмена", "OK", "solvable"}) {
            SCOPED_TRACE(round);
            const bool solvable = round == std::string("solvable");
            if (solvable) {
                // The sample as shipped, its flows made stale by a resistance typed.
                Window->Document().OpenFile(Sample());
                TypeResistance(9, "0,6");
            } else {
                reopen();
            }
            const auto flows = std::make_unique<TTable<double>>(Net.BranchQ);
            auto solved = std::make_unique<TNetworkTables>(Net);
            ASSERT_EQ(CalcTablesAir(*solved) == crSolved, solvable);
            if (solvable)
                ASSERT_NE(solved->BranchQ, *flows);
            Prompt.Asked.clear();
            bool tableOpened = false, tableShowsTheFlows = false;
            // Every window that comes up is closed; the branch table that a
            // failure opens is answered as the round says.
            const auto give = [&] {
                command.Give();
                QTest::qWait(20);
            };
            WithEachModal(give, [&](QWidget &window) {
                // The fresh air is marked from the longwalls, as the window offers.
                if (auto *sources = qobject_cast<TfrmGazSourse *>(&window)) {
                    QTest::mouseClick(sources->btnOk, Qt::LeftButton);
                    return;
                }
                auto *table = qobject_cast<TfrmMineTab *>(&window);
                if (!table || solvable || tableOpened) {
                    CloseOpenModals();
                    return;
                }
                tableOpened = true;
                tableShowsTheFlows = Net.BranchQ == *flows;
                if (round == std::string("OK"))
                    TypeAndConfirm(typedIn, bcR, typed);
                else
                    QTest::mouseClick(table->CancelBtn, Qt::LeftButton);
            });
            CloseOpenModals();
            FreeFireWindow();
            if (solvable) {
                EXPECT_EQ(Net.BranchQ, solved->BranchQ);
                EXPECT_TRUE(Prompt.Asked.empty() || !Prompt.Asked[0].Text.startsWith(QStringLiteral("Расчет невозможен.")));
                continue;
            }
            ASSERT_FALSE(Prompt.Asked.empty());
            EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Расчет невозможен. В ряде ветвей не заданы сопротивления."));
            EXPECT_TRUE(tableOpened);
            EXPECT_TRUE(tableShowsTheFlows);
            EXPECT_EQ(Net.BranchQ, *flows);
            EXPECT_TRUE(ctrlS(file) == (round == std::string("OK") ? edited : opened));
        }
    }
    reopen();
}

// "На схему" again after an edit made during the fire gives the pages that
// the same edit made before the fire gives: the first page's flow, the
// reversal page, the warnings.
TEST_F(DocumentSession, AFireComputedAgainAfterAnEditReadsAsTheEditMadeBefore)
{
    Start(Sample());
    const int fire = 35;
    // The fire window shown again: its first page's flow, then its reversal
    // page, closed with "На схему".
    const auto pages = [&] {
        QStringList shown;
        WhenModal([&] {
            shown << frmPojar->lbFlow->text() << frmPojar->lbVentType->text();
            frmPojar->PageControl1->setCurrentIndex(fpReversals);
            QTableWidget *grid = frmPojar->Grids[fpReversals];
            shown << frmPojar->PageLabels[fpReversals]->text()
                  << QString::number(grid->isVisibleTo(frmPojar->PageControl1->widget(fpReversals)));
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    shown << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
        });
        Act("TaskFire")->trigger();
        return shown;
    };
    const auto said = [&] {
        QStringList texts;
        for (const auto &asked : Prompt.Asked)
            texts << asked.Text;
        return texts;
    };

    Window->Document().OpenFile(Sample());
    TypeAuxDepression(7, QStringLiteral("150"));
    Prompt.Asked.clear();
    ModelFire(fire);
    const QStringList warnedBefore = said();
    const QStringList before = pages();
    FreeFireWindow();

    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    const QStringList unedited = pages();
    TypeAuxDepression(7, QStringLiteral("150"));
    Prompt.Asked.clear();
    ModelFire(fire);
    EXPECT_EQ(said(), warnedBefore);
    EXPECT_EQ(pages(), before);
    EXPECT_NE(unedited, before);
    FreeFireWindow();
}

namespace {

// The rows of a grid as they read, with each row's background when it has one.
QStringList GridTexts(QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item = grid->item(r, c);
            cells << (item ? item->text() : QString());
            if (c == 0 && item && item->background().style() != Qt::NoBrush)
                cells << item->background().color().name();
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The route table of the route window that is up: its lines, whether its
// grid shows, whether "Печать..." is enabled, and the grid's rows.
QStringList RouteTableTexts()
{
    QStringList seen{frmPuti->lbRouteFire->text(), frmPuti->lbFresh->text(), frmPuti->lbExit->text(),
                     frmPuti->lbRoute->text(), frmPuti->lbTime->text(),
                     QString::number(frmPuti->grdRoute->isVisibleTo(frmPuti)),
                     QString::number(frmPuti->btnPrint->isEnabled())};
    return seen << GridTexts(frmPuti->grdRoute);
}

// The branches the scheme draws as a route, with their colours.
QStringList RouteOnScheme(TfrmMain &window)
{
    QStringList seen;
    const TSchemeColors &palette = window.Options().Colors;
    for (int b = 1; b <= MaxBranchNo(Net); ++b) {
        const TColor c = window.Document().BranchColors[b];
        if (BranchExist(Net, b) && (c == RouteGreen || c == palette[sciRouteInSmoke]))
            seen << QStringLiteral("маршрут %1: %2").arg(b).arg(c);
    }
    return seen;
}

} // namespace

// Renumbers made while fire 35 is modelled show what the same renumbers
// made before the fire show: the fire window's field and pages with their
// row colours, the zones on the scheme, the zone report's title, and the
// evacuation from a working of the zone with its route.
TEST_F(DocumentSession, RenumbersDuringAFireShowWhatTheSameRenumbersBeforeItShow)
{
    Start(Sample());
    const int fire = 35;
    // What the program shows of the fire with the burning working under
    // its number now; people: the working evacuated (its row), 0 for none.
    const auto shown = [&](int people) {
        // The scheme as the edits left it, then as "На схему" draws it again.
        QStringList seen{Window->windowTitle()};
        const auto scheme = [&] {
            const TSchemeColors &palette = Window->Options().Colors;
            for (int b = 1; b <= MaxBranchNo(Net); ++b) {
                const TColor c = Window->Document().BranchColors[b];
                if (BranchExist(Net, b) && (c == palette[sciFire] || c == palette[sciSmoke] || c == clAqua))
                    seen << QStringLiteral("на схеме %1: %2").arg(b).arg(c);
            }
        };
        scheme();
        WhenModal([&] {
            ASSERT_NE(frmPojar, nullptr);
            seen << frmPojar->EdInr->text();
            for (const int page : {fpEmergencyAir, fpZone1, fpZone2, fpReversals}) {
                if (!frmPojar->PageControl1->isTabVisible(page))
                    continue;
                frmPojar->PageControl1->setCurrentIndex(page);
                seen << frmPojar->PageLabels[page]->text() << GridTexts(frmPojar->Grids[page]);
                TFireZoneReport report(frmPojar->Model(), FirePageCaption(page), QString());
                Variant title;
                report.GetValue(QStringLiteral("Заголовок"), title);
                seen << title.ToString();
            }
            QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
        });
        Act("TaskFire")->trigger();
        scheme();
        if (!people)
            return seen;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   seen << frmPuti->lbFire->text() << GridTexts(frmPuti->grdPeople);
                   for (int r = 0; r < frmPuti->grdPeople->rowCount(); ++r)
                       if (frmPuti->grdPeople->item(r, 0)->text() == QString::number(people))
                           frmPuti->grdPeople->setCurrentCell(r, 0);
                   QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   seen << frmPuti->lbEvacFire->text() << frmPuti->lbEvacWorking->text()
                        << GridTexts(frmPuti->grdEvacuation);
                   QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   seen << frmPuti->lbRouteFire->text() << frmPuti->lbFresh->text() << frmPuti->lbExit->text()
                        << frmPuti->lbRoute->text() << frmPuti->lbTime->text() << GridTexts(frmPuti->grdRoute);
               },
               stop);
        Act("TaskWorkersEvacuate")->trigger();
        *stop = true;
        return seen;
    };
    const struct
    {
        const char *Name;
        std::vector<std::pair<int, int>> Moves;
        int Burning;  // the burning working's number after the moves
        int People;
    } cases[] = {
        {"a working of zone 1", {{37, 69}}, fire, 69},
        {"the burning working", {{fire, 69}}, 69, 37},
        {"the burning working, its number given to another", {{fire, 69}, {7, fire}}, 69, 37},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        RenumberInTable(c.Moves);
        ModelFire(c.Burning);
        const QStringList before = shown(c.People);
        FreeFireWindow();

        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        RenumberInTable(c.Moves);
        EXPECT_EQ(frmPojar->FireBranch(), c.Burning);
        EXPECT_EQ(shown(c.People), before);
        FreeFireWindow();
        if (c.People) {
            // Лава 1 stands in the smoke.
            EXPECT_TRUE(before.filter(QRegularExpression(QStringLiteral("^%1\\|.*в зоне").arg(c.People))).size() == 1)
                << before.join(u'\n').toStdString();
        }
    }

    // The burning working renumbered in the fire window's own "Свойства":
    // the field follows it and "На схему" models the same fire.
    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    QString field;
    WhenModal([&] {
        frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
        QTimer::singleShot(0, Answer<TfrmBranch>([](TfrmBranch &dialog) {
                               TypeInto(dialog.edNo, QStringLiteral("69"));
                               dialog.bbtnOK->click();
                           }));
        QTest::mouseClick(frmPojar->BitBtn3, Qt::LeftButton);
        field = frmPojar->EdInr->text();
        QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
    });
    Act("TaskFire")->trigger();
    EXPECT_EQ(field, QStringLiteral("69"));
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_EQ(frmPojar->FireBranch(), 69);
    FreeFireWindow();
}

// The route window keeps the evacuation working and the routes it shows
// through a renumber made in the branch dialog during the fire: reopened,
// its pages and the route on the scheme read as the same renumber made
// before the fire. A deleted working, or a deleted branch of the route,
// leaves no route drawn or shown, and the window says why; a new branch
// given the freed number is not the working; a table's "Отмена" brings
// both back.
TEST_F(DocumentSession, TheRouteWindowFollowsItsWorkingAndRoutesThroughRenumbersAndDeletes)
{
    Start(Sample());
    const int fire = 35, working = 37;
    const auto route = RouteTableTexts;
    const auto scheme = [&] { return RouteOnScheme(*Window); };
    // F4 from the working's row through "Маршрут" to "Готово".
    const auto evacuate = [&](int people) {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   for (int r = 0; r < frmPuti->grdPeople->rowCount(); ++r)
                       if (frmPuti->grdPeople->item(r, 0)->text() == QString::number(people))
                           frmPuti->grdPeople->setCurrentCell(r, 0);
                   QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act("TaskWorkersEvacuate")->trigger();
        *stop = true;
        ASSERT_NE(frmPuti, nullptr);
        EXPECT_EQ(frmPuti->PeopleBranch(), people);
    };
    // The scheme, then "Вернуться к маршрутам": the route table, back to
    // the first page (the working's row), "Маршрут" again to the table.
    const auto reopened = [&] {
        QStringList seen = scheme();
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   seen << route();
                   while (frmPuti->Page() != TfrmPuti::pgNodes) {
                       QTest::mouseClick(frmPuti->btnBack, Qt::LeftButton);
                       if (frmPuti->Page() == TfrmPuti::pgEvacuation)
                           seen << frmPuti->lbEvacWorking->text() << GridTexts(frmPuti->grdEvacuation);
                   }
                   seen << frmPuti->lbPeople->text() << QString::number(frmPuti->PeopleBranch());
                   while (frmPuti->Page() != TfrmPuti::pgRoute)
                       QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   seen << route();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        EXPECT_TRUE(Act("spbtnWays")->isEnabled());
        Act("spbtnWays")->trigger();
        *stop = true;
        return seen << scheme();
    };
    const auto renumber = [&](int from, int to) {
        DialogOnScheme(from, [to](TfrmBranch &dialog) {
            TypeInto(dialog.edNo, QString::number(to));
            dialog.bbtnOK->click();
        });
        ASSERT_TRUE(BranchExist(Net, to));
    };
    const auto remove = [&](int n) {
        DialogOnScheme(n, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
        ASSERT_FALSE(BranchPresent(Net, n));
    };

    // A branch of the route that is not the working.
    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    evacuate(working);
    ASSERT_NE(frmPuti->ChosenRoute(), nullptr);
    int onRoute = 0, alsoOnRoute = 0;
    for (const TRouteStep &step : frmPuti->ChosenRoute()->Steps)
        if (!onRoute && step.Branch != working)
            onRoute = step.Branch;
        else if (onRoute && !alsoOnRoute && step.Branch != working && step.Branch != onRoute)
            alsoOnRoute = step.Branch;
    ASSERT_NE(onRoute, 0);
    ASSERT_NE(alsoOnRoute, 0);
    FreeFireWindow();

    const struct
    {
        const char *Name;
        std::vector<std::pair<int, int>> Renumbers; // made one after another
        int People; // the working's number after them
    } cases[] = {
        {"the working", {{working, 69}}, 69},
        {"a branch of the route", {{onRoute, 70}}, working},
        // The same numbers stay on the route, each on the other branch.
        {"two branches of the route swapped", {{onRoute, 99}, {alsoOnRoute, onRoute}, {99, alsoOnRoute}}, working},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        for (const auto &[from, to] : c.Renumbers)
            renumber(from, to);
        ModelFire(fire);
        evacuate(c.People);
        const QStringList before = reopened();
        FreeFireWindow();
        // The renumbered branch is the working, or is drawn on the route.
        const int to = c.Renumbers.back().second;
        ASSERT_TRUE(c.People == to ? before.contains(QString::number(to))
                                   : !before.filter(QStringLiteral("маршрут %1:").arg(to)).isEmpty())
            << before.join(u'\n').toStdString();

        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        evacuate(working);
        for (const auto &[from, to] : c.Renumbers)
            renumber(from, to);
        EXPECT_EQ(reopened(), before);
        FreeFireWindow();
    }

    // Deleted in the branch table and the table left with "Отмена": the
    // working and its route come back with the branches.
    for (const int deleted : {working, onRoute}) {
        SCOPED_TRACE(deleted);
        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        evacuate(working);
        const QStringList kept = reopened();
        WhenModal([=] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            F3OnRow(form->SGMineTab, deleted,
                    Answer<TfrmBranch>([](TfrmBranch &dialog) { dialog.bbtnDelete->click(); }));
            EXPECT_FALSE(BranchPresent(Net, deleted));
            form->CancelBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
        ASSERT_TRUE(BranchPresent(Net, deleted));
        EXPECT_EQ(reopened(), kept);
        FreeFireWindow();
    }

    // Deleted during the fire: nothing is drawn, routed or printed from the
    // old numbers, and the window says why; a route built again prints.
    Put(TUNVEX_SOURCE_DIR "/data/Отчеты/Маршруты.frf", QStringLiteral("Отчеты/Маршруты.frf"));
    TPreviewCapture preview;
    const struct
    {
        const char *Name;
        int Deleted;
        QString Said;
    } deletes[] = {
        {"the working", working, TfrmPuti::PeopleLostText()},
        {"a branch of the route", onRoute, TfrmPuti::RouteLostText()},
    };
    for (const auto &c : deletes) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        evacuate(working);
        remove(c.Deleted);
        AddBranchInTable(c.Deleted, 8, 9);
        EXPECT_TRUE(scheme().isEmpty()) << scheme().join(u'\n').toStdString();
        QStringList table;
        int people = -1;
        QString peopleLabel;
        bool printBuilt = false;
        int printedLost = -1;
        std::size_t saidLost = 1;
        const int printed = preview.Shown;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   table = route();
                   const std::size_t asked = Prompt.Asked.size();
                   QTest::mouseClick(frmPuti->btnPrint, Qt::LeftButton);
                   printedLost = preview.Shown;
                   saidLost = Prompt.Asked.size() - asked;
                   while (frmPuti->Page() != TfrmPuti::pgNodes)
                       QTest::mouseClick(frmPuti->btnBack, Qt::LeftButton);
                   people = frmPuti->PeopleBranch();
                   peopleLabel = frmPuti->lbPeople->text();
                   for (int i = 0; i < 2 && frmPuti->Page() != TfrmPuti::pgRoute; ++i)
                       QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   printBuilt = frmPuti->btnPrint->isEnabled();
                   QTest::mouseClick(frmPuti->btnPrint, Qt::LeftButton);
                   QTest::mouseClick(frmPuti->btnCancel, Qt::LeftButton);
               },
               stop);
        // The new branch lacks its length: the data check is left as it is.
        Prompt.Answer(idCancel);
        Act("spbtnWays")->trigger();
        *stop = true;
        ASSERT_GE(table.size(), 7);
        EXPECT_EQ(table[3], c.Said);
        EXPECT_EQ(table[5], QStringLiteral("0"));
        EXPECT_EQ(table[6], QStringLiteral("0"));
        EXPECT_EQ(printedLost, printed);
        EXPECT_EQ(saidLost, 0u);
        EXPECT_TRUE(printBuilt);
        EXPECT_EQ(preview.Shown, printed + 1);
        if (c.Deleted == working) {
            EXPECT_NE(people, working);
            EXPECT_NE(people, 0);
            EXPECT_EQ(peopleLabel, c.Said);
        } else {
            EXPECT_EQ(people, working);
        }
        FreeFireWindow();
    }
}

// A burning working deleted during the fire leaves the fire without a
// branch: the scheme draws no zone and the caption says so, the fire
// window's pages and the zone report say so, F4 asks for the fire again
// instead of routing; a new branch given the freed number is not the fire.
TEST_F(DocumentSession, ABurningWorkingDeletedLeavesTheFireWithoutABranch)
{
    Start(Sample());
    const int fire = 35;
    const QString lost = TFireModel::FireLostText();
    const auto burnAndDelete = [&] {
        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        ASSERT_TRUE(Window->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
        DialogInTable(fire, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
    };
    burnAndDelete();
    AddBranchInTable(fire, 8, 9);
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_EQ(frmPojar->FireBranch(), 0);
    EXPECT_TRUE(frmPojar->Model().FireLost());
    EXPECT_TRUE(Window->windowTitle().endsWith(lost)) << Window->windowTitle().toStdString();
    const TSchemeColors &palette = Window->Options().Colors;
    for (int b = 1; b <= MaxBranchNo(Net); ++b) {
        const TColor c = Window->Document().BranchColors[b];
        EXPECT_TRUE(c != palette[sciFire] && c != palette[sciSmoke] && c != clAqua) << b;
    }

    // The page the window was left on, and the report of it.
    QString label, title;
    int rows = -1;
    bool gridShown = true;
    WhenModal([&] {
        // The field lost its branch, so the window may have gone back to
        // its first page; either page says it.
        const int page = frmPojar->ActivePage();
        if (page == fpFireBranch) {
            label = frmPojar->lbUpst->isVisibleTo(frmPojar) ? frmPojar->lbUpst->text() : QString();
            gridShown = false;
        } else {
            label = frmPojar->PageLabels[page]->text();
            gridShown = frmPojar->Grids[page]->isVisibleTo(frmPojar->Pages[page]);
        }
        TFireZoneReport report(frmPojar->Model(), FirePageCaption(page), QString());
        rows = 0;
        report.frBranches.OnFirst(nullptr);
        for (bool eof = false; report.frBranches.OnCheckEOF(nullptr, eof), !eof; report.frBranches.OnNext(nullptr))
            ++rows;
        Variant value;
        report.GetValue(QStringLiteral("Заголовок"), value);
        title = value.ToString();
        QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
    });
    Act("TaskFire")->trigger();
    EXPECT_EQ(label, lost);
    EXPECT_FALSE(gridShown);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(title.endsWith(lost)) << title.toStdString();
    EXPECT_EQ(frmPojar, nullptr);

    // F4 shows the fire's first page, which says what happened.
    burnAndDelete();
    QString field, said;
    bool routes = true;
    WhenModal([&] {
        ASSERT_NE(frmPojar, nullptr);
        field = frmPojar->EdInr->text();
        said = frmPojar->lbUpst->isVisibleTo(frmPojar) ? frmPojar->lbUpst->text() : QString();
        routes = frmPuti != nullptr;
        QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
    });
    Act("TaskWorkersEvacuate")->trigger();
    EXPECT_TRUE(field.isEmpty()) << field.toStdString();
    EXPECT_EQ(said, lost);
    EXPECT_FALSE(routes);
    EXPECT_EQ(frmPojar, nullptr);
    EXPECT_EQ(frmPuti, nullptr);

    // Routes shown around the fire cannot be reopened without its burning
    // working (they are kept for a table's "Отмена" that brings it back).
    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    const auto stop = std::make_shared<bool>(false);
    WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
           [](QWidget &) {
               QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
               QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
               QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
           },
           stop);
    Act("TaskWorkersEvacuate")->trigger();
    *stop = true;
    ASSERT_NE(frmPuti, nullptr);
    ASSERT_TRUE(Act("spbtnWays")->isEnabled());
    DialogInTable(fire, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
    EXPECT_FALSE(Act("spbtnWays")->isEnabled());
    EXPECT_TRUE(Window->windowTitle().endsWith(lost)) << Window->windowTitle().toStdString();
    FreeFireWindow();
}

namespace {

// "Маршрут" in the route window that is up until its route table shows, or
// a message keeps it where it is.
void ToRouteTable()
{
    for (int page = frmPuti->Page(); page != TfrmPuti::pgRoute; page = frmPuti->Page()) {
        QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
        if (frmPuti->Page() == page)
            return;
    }
}

} // namespace

// The route window judges its workings and names its nodes under the
// numbers they have now: branch and node renumbers, a chain through a freed
// number, a deleted working whose number another takes, and a working of the
// route made impassable (too low, or of an impassable kind) or longer, made
// while a route of each task is kept, give on "Вернуться к маршрутам" (the
// route table, back to the first page with its nodes and the impassable
// list, "Маршрут" again, the route on the scheme) what the same edits made
// before the task give, without a data check that the edits made up.
TEST_F(DocumentSession, TheRouteWindowHoldsItsWorkingsAndNodesUnderTheirNumbersNow)
{
    Start(Sample());
    const int fire = 36, start = 7;
    struct TEdit
    {
        // 'b' a branch renumbered, 'n' a node renumbered, 'c' the same in a
        // node table left with "Отмена", 'd' a branch deleted, 'v' a value
        // typed into the branch table's column To of branch From, 'k' the
        // kind of branch From chosen in its dialog
        char Kind;
        int From, To;
        const char *Text = nullptr;
    };
    const auto make = [&](const TEdit &e) {
        if (e.Kind == 'v') {
            WhenModal([=] { TypeAndConfirm(e.From, e.To, QString::fromUtf8(e.Text)); });
            Act("mnuMuchBranches")->trigger();
        } else if (e.Kind == 'k') {
            DialogInTable(e.From, [=](TfrmBranch &dialog) {
                dialog.cbxType->setCurrentIndex(dialog.cbxType->findText(QString::fromUtf8(e.Text)));
                dialog.bbtnOK->click();
            });
            ASSERT_EQ(BranchTypeName(Net.BranchType[e.From]), QString::fromUtf8(e.Text));
        } else if (e.Kind == 'b') {
            RenumberInTable({{e.From, e.To}});
            ASSERT_TRUE(BranchPresent(Net, e.To));
        } else if (e.Kind == 'd') {
            DialogInTable(e.From, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
            ASSERT_FALSE(BranchPresent(Net, e.From));
        } else {
            NodeDialogInTable(
                e.From,
                [=](TfrmNewNode &dialog) {
                    TypeInto(dialog.edNodeNo, QString::number(e.To));
                    dialog.bbtnOK->click();
                    EXPECT_TRUE(NodeExist(Net, e.To));
                },
                e.Kind == 'n');
            ASSERT_EQ(NodeExist(Net, e.To), e.Kind == 'n');
        }
    };
    // A node's number after the edits.
    const auto node = [](const std::vector<TEdit> &edits, int n) {
        for (const TEdit &e : edits)
            if (e.Kind == 'n' && e.From == n)
                n = e.To;
        return n;
    };
    const auto route = RouteTableTexts;
    const auto scheme = [&] { return RouteOnScheme(*Window); };
    // The task's command, its route from node `from` to node `to` (the
    // working the grid proposes for the evacuation), "Готово".
    const auto task = [&](const char *command, int from, int to) {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   if (frmPuti->pnlNodes->isVisibleTo(frmPuti)) {
                       TypeInto(frmPuti->edStart, QString::number(from));
                       TypeInto(frmPuti->edEnd, QString::number(to));
                   }
                   ToRouteTable();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Prompt.WhenAsked = [&] { Prompt.Answer(idCancel); };
        Act(command)->trigger();
        Prompt.WhenAsked = nullptr;
        *stop = true;
        ASSERT_NE(frmPuti, nullptr);
    };
    // "Вернуться к маршрутам": the table, back to the first page (its nodes
    // and the impassable workings), "Маршрут" on to the table, "Готово";
    // every question asked on the way is answered "Отмена".
    const auto reopened = [&] {
        QStringList seen = scheme();
        const std::size_t asked = Prompt.Asked.size();
        Prompt.WhenAsked = [&] { Prompt.Answer(idCancel); };
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   seen << route();
                   while (frmPuti->Page() != TfrmPuti::pgNodes)
                       QTest::mouseClick(frmPuti->btnBack, Qt::LeftButton);
                   if (frmPuti->pnlNodes->isVisibleTo(frmPuti))
                       seen << frmPuti->edStart->text() << frmPuti->edEnd->text();
                   QTimer::singleShot(0, Answer<TfrmBdBranch>([&](TfrmBdBranch &list) {
                                          seen << GridTexts(list.Grid);
                                          list.reject();
                                      }));
                   QTest::mouseClick(frmPuti->btnBdBranches, Qt::LeftButton);
                   ToRouteTable();
                   seen << route();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act("spbtnWays")->trigger();
        *stop = true;
        Prompt.WhenAsked = nullptr;
        for (std::size_t i = asked; i < Prompt.Asked.size(); ++i)
            seen << QStringLiteral("спрошено: ") + Prompt.Asked[i].Text;
        return seen << scheme();
    };

    const struct
    {
        const char *Name;
        std::vector<TEdit> Edits;
        int End;
    } cases[] = {
        {"a branch renumbered", {{'b', 13, 98}}, 17},
        // The doors of the yard take the number of a passable working.
        {"a chain through a freed number", {{'b', 14, 97}, {'b', 13, 14}}, 17},
        {"a passable working takes the doors' number", {{'b', 13, 98}, {'b', 14, 13}}, 11},
        {"the doors deleted, their number given to another", {{'d', 13, 0}, {'b', 14, 13}}, 11},
        {"the end node renumbered", {{'n', 17, 99}}, 17},
        {"a node of the route takes the end node's number", {{'n', 17, 99}, {'n', 8, 17}}, 17},
        {"the end node renumbered in a node table left with Отмена", {{'c', 17, 99}}, 17},
        // What can be passed, and how fast, changes under a kept route.
        {"a working of the route made too low to pass", {{'v', 64, bcHeight, "0,5"}}, 17},
        {"a working of the route made impassable by its kind", {{'k', 64, 0, "Непроходимая"}}, 17},
        {"a working of the route made longer", {{'v', 64, bcLength, "900"}}, 17},
    };
    const struct
    {
        const char *Command;
        int Task;
    } tasks[] = {{"mnuRazv", rtReconnaissance},
                 {"mnuLikvAvar", rtLiquidation},
                 {"mnuTransp", rtTransport},
                 {"TaskWorkersEvacuate", rtEvacuation}};
    // The transport's route runs through the crosscut at the booster, which
    // the passability cases close.
    const QString crosscut = QStringLiteral("Сбойка у ВМП-2");
    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    task("mnuTransp", start, 17);
    ASSERT_EQ(GetBranchName(Net, 64), crosscut);
    ASSERT_FALSE(reopened().filter(QRegularExpression(QStringLiteral("\\|64\\|") + crosscut + QStringLiteral("\\|"))).isEmpty());
    FreeFireWindow();
    for (const auto &c : cases) {
        for (const auto &t : tasks) {
            SCOPED_TRACE(std::string(c.Name) + ", " + t.Command);
            Window->Document().OpenFile(Sample());
            for (const TEdit &e : c.Edits)
                make(e);
            ModelFire(fire);
            task(t.Command, node(c.Edits, start), node(c.Edits, c.End));
            const QStringList before = reopened();
            FreeFireWindow();
            ASSERT_TRUE(before.filter(QStringLiteral("спрошено")).isEmpty()) << before.join(u'\n').toStdString();
            // A step through the crosscut (its row in the impassable list starts with its number).
            const QRegularExpression step(QStringLiteral("\\|64\\|") + crosscut + QStringLiteral("\\|"));
            if (c.Edits[0].From == 64 && c.Edits[0].To != bcLength) {
                EXPECT_TRUE(before.filter(step).isEmpty()) << before.join(u'\n').toStdString();
            }

            Window->Document().OpenFile(Sample());
            ModelFire(fire);
            task(t.Command, start, c.End);
            for (const TEdit &e : c.Edits)
                make(e);
            EXPECT_EQ(reopened().join(u'\n').toStdString(), before.join(u'\n').toStdString());
            FreeFireWindow();
        }
    }
}

// Renumbers made in the table that the route wizard's data check opens, when
// the task starts or when its route table is shown again, are judged as the
// same renumbers made before the task: the doors given a passable working's
// number are asked about no more, and the route table reads as the route
// computed over the numbers of now.
TEST_F(DocumentSession, RenumbersInTheRouteWizardsTableAreJudgedUnderTheNumbersNow)
{
    Start(Sample());
    const int fire = 36, lacking = 7;
    const std::vector<std::pair<int, int>> moves{{14, 97}, {13, 14}, {8, 99}};
    // The command given over a working lacking its length: the question,
    // answered OK once, then "Отмена"; in the table the length typed again
    // and, unless made before, the moves; the transport route from 7 to 17,
    // "Готово". What the route table and the questions read.
    const auto give = [&](const char *command, int length, bool moved) {
        QStringList seen;
        int questions = 0;
        Prompt.WhenAsked = [&] { Prompt.Answer(++questions == 1 ? idOk : idCancel); };
        const std::size_t asked = Prompt.Asked.size();
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmMineTab"); },
               [&](QWidget &) {
                   auto *form = Modal<TfrmMineTab>();
                   TCellGrid *grid = form->SGMineTab;
                   TypeIntoCells(grid, lacking, {{bcLength, QString::number(length)}});
                   // The cell left for the row's number keeps what was typed.
                   const QModelIndex number = grid->model()->index(RowOfItem(grid, lacking), bcNumber);
                   QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(number).center());
                   for (const auto &[from, to] : moved ? std::vector<std::pair<int, int>>{} : moves) {
                       form->cmbDiap->lineEdit()->selectAll();
                       QTest::keyClicks(form->cmbDiap->lineEdit(), QStringLiteral("1-5000"));
                       F3OnRow(form->SGMineTab, from, Answer<TfrmBranch>([to](TfrmBranch &dialog) {
                                   TypeInto(dialog.edNo, QString::number(to));
                                   dialog.bbtnOK->click();
                               }));
                   }
                   QTest::mouseClick(form->OKBtn, Qt::LeftButton);
               },
               stop);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   if (frmPuti->Page() == TfrmPuti::pgNodes) {
                       TypeInto(frmPuti->edStart, QStringLiteral("7"));
                       TypeInto(frmPuti->edEnd, QStringLiteral("17"));
                       ToRouteTable();
                   }
                   seen << RouteTableTexts();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act(command)->trigger();
        *stop = true;
        Prompt.WhenAsked = nullptr;
        EXPECT_EQ(Net.BranchLength[lacking], length);
        for (std::size_t i = asked; i < Prompt.Asked.size(); ++i)
            seen << QStringLiteral("спрошено: ") + Prompt.Asked[i].Text;
        seen << RouteOnScheme(*Window);
        return seen.join(u'\n').toStdString();
    };
    const auto lacks = [&](bool moved) {
        Window->Document().OpenFile(Sample());
        const int length = Net.BranchLength[lacking];
        Net.BranchLength[lacking] = 0;
        if (moved)
            RenumberInTable(moves);
        ModelFire(fire);
        return length;
    };

    std::string before;
    {
        SCOPED_TRACE("the moves made before the task");
        const int length = lacks(true);
        before = give("mnuTransp", length, true);
        FreeFireWindow();
        ASSERT_NE(before.find("Кратчайший путь"), std::string::npos) << before;
    }
    {
        SCOPED_TRACE("the moves made in the table of the task's start");
        const int length = lacks(false);
        EXPECT_EQ(give("mnuTransp", length, false), before);
        FreeFireWindow();
    }
    {
        // The route kept over Демо whole; then the working's length cleared
        // in "Таблица ветвей", so that the route table shown again asks.
        SCOPED_TRACE("the moves made in the table of the route table shown again");
        Window->Document().OpenFile(Sample());
        const int length = Net.BranchLength[lacking];
        ModelFire(fire);
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   TypeInto(frmPuti->edStart, QStringLiteral("7"));
                   TypeInto(frmPuti->edEnd, QStringLiteral("17"));
                   ToRouteTable();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act("mnuTransp")->trigger();
        *stop = true;
        ASSERT_NE(frmPuti, nullptr);
        WhenModal([=] { TypeAndConfirm(lacking, bcLength, QStringLiteral("0")); });
        Act("mnuMuchBranches")->trigger();
        ASSERT_EQ(Net.BranchLength[lacking], 0);
        EXPECT_EQ(give("spbtnWays", length, false), before);
        FreeFireWindow();
    }
}

// A node the route window holds, deleted, is said plainly: the route whose
// end it was is gone from the route table, the edits that named it are
// empty and "Маршрут" says why, and the node later given its number is not
// taken for it.
TEST_F(DocumentSession, ARouteNodeDeletedIsSaidAndNeverReplacedByItsNumbersNewNode)
{
    Start(Sample());
    // The fan channel's outer end, a node with one working.
    const int fire = 36, lone = 4, channel = 4, renumbered = 52;
    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    // A route from the node to itself: no steps, nothing but the node.
    const auto stop = std::make_shared<bool>(false);
    WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
           [&](QWidget &) {
               TypeInto(frmPuti->edStart, QString::number(lone));
               TypeInto(frmPuti->edEnd, QString::number(lone));
               ToRouteTable();
               QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
           },
           stop);
    Act("mnuRazv")->trigger();
    *stop = true;
    ASSERT_NE(frmPuti, nullptr);
    ASSERT_NE(frmPuti->ChosenRoute(), nullptr);
    ASSERT_EQ(frmPuti->ChosenRoute()->To, lone);

    DialogInTable(channel, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
    NodeDialogInTable(lone, [](TfrmNewNode &dialog) { dialog.bbtnDelete->click(); });
    ASSERT_FALSE(NodeExist(Net, lone));
    NodeDialogInTable(renumbered, [=](TfrmNewNode &dialog) {
        TypeInto(dialog.edNodeNo, QString::number(lone));
        dialog.bbtnOK->click();
    });
    ASSERT_TRUE(NodeExist(Net, lone));

    QString said, start, end, grid;
    bool printable = true;
    const std::size_t asked = Prompt.Asked.size();
    Prompt.WhenAsked = [&] { Prompt.Answer(idCancel); };
    WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
           [&](QWidget &) {
               said = frmPuti->lbRoute->text();
               grid = QString::number(frmPuti->grdRoute->isVisibleTo(frmPuti));
               // Nothing to print: the click on "Печать..." says and shows nothing.
               printable = frmPuti->btnPrint->isEnabled();
               QTest::mouseClick(frmPuti->btnPrint, Qt::LeftButton);
               QTest::mouseClick(frmPuti->btnBack, Qt::LeftButton);
               start = frmPuti->edStart->text();
               end = frmPuti->edEnd->text();
               QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
               EXPECT_EQ(frmPuti->Page(), TfrmPuti::pgNodes);
               QTest::mouseClick(frmPuti->btnCancel, Qt::LeftButton);
           },
           std::make_shared<bool>(false));
    Act("spbtnWays")->trigger();
    Prompt.WhenAsked = nullptr;
    EXPECT_EQ(said, TfrmPuti::NodeLostText());
    EXPECT_EQ(grid, QStringLiteral("0"));
    EXPECT_FALSE(printable);
    EXPECT_EQ(start, QString());
    EXPECT_EQ(end, QString());
    ASSERT_EQ(Prompt.Asked.size(), asked + 1);
    EXPECT_EQ(Prompt.Asked.back().Text, TfrmPuti::NodeLostText());
    EXPECT_EQ(frmPuti, nullptr);
    FreeFireWindow();
}

// A fire set again through a route command after its burning working was
// deleted leaves the caption as the same steps leave it without the earlier
// fire: the route window's "Отменить" the plain caption over the zones of
// the new fire, "Готово" the task's; it never says the working is deleted.
TEST_F(DocumentSession, AFireSetAgainThroughARouteCommandNamesNoDeletedWorking)
{
    Start(Sample());
    const int deleted = 35, fire = 42;
    // F4, the fire typed in the fire window, "Маршрут"; the route window
    // left with "Отменить" or through "Маршрут" with "Готово".
    const auto steps = [&](bool done) {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPojar"); },
               [&](QWidget &) {
                   TypeInto(frmPojar->EdInr, QString::number(fire));
                   QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton);
               },
               stop);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   if (!done) {
                       QTest::mouseClick(frmPuti->btnCancel, Qt::LeftButton);
                       return;
                   }
                   ToRouteTable();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act("TaskWorkersEvacuate")->trigger();
        *stop = true;
        EXPECT_NE(frmPojar, nullptr);
        EXPECT_EQ(Window->Document().BranchColors[fire], Window->Options().Colors[sciFire]);
        return Window->CaptionSuffix();
    };
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "Готово" : "Отменить");
        Window->Document().OpenFile(Sample());
        const QString before = steps(done);
        FreeFireWindow();

        Window->Document().OpenFile(Sample());
        ModelFire(deleted);
        DialogInTable(deleted, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
        ASSERT_EQ(Window->CaptionSuffix(), u' ' + TFireModel::FireLostText());
        EXPECT_EQ(steps(done), before);
        FreeFireWindow();
    }
}

// The boost window follows its branch renumbered in its own "Свойства
// ветви": it names the new number, shows that branch's flow and searches
// it, as the window opened on the renumbered branch does.
TEST_F(DocumentSession, TheBoostWindowSearchesItsBranchRenumberedInItsOwnDialog)
{
    Start(Sample());
    const auto search = [&](int at, std::function<void(TfrmQAccelerate &)> first) {
        QString seen = QStringLiteral("no window");
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmQAccelerate"); },
               [&](QWidget &window) {
                   auto &form = static_cast<TfrmQAccelerate &>(window);
                   if (first)
                       first(form);
                   seen = form.lblBrNo->text() + u'|' + form.lblOldQ->text();
                   QTest::mouseClick(form.btnStop, Qt::LeftButton);
                   seen += u'|' + form.lblOldQ->text() + u'|' + form.lblBestBrNo1->text() + u' '
                           + form.lblQAccelerated1->text() + u'|' + form.lblBestBrNo2->text() + u' '
                           + form.lblQAccelerated2->text();
               },
               stop);
        // The pointer comes onto the branch from elsewhere, as a hand moves
        // it: the scheme names the branch under it anew.
        QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
        Act("tbtnQAccelerate")->trigger();
        ClickScheme(OnBranch(at));
        QTest::qWait(20);
        *stop = true;
        return seen;
    };
    Window->Document().OpenFile(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    RenumberInTable({{35, 70}});
    const QString expected = search(70, {});
    ASSERT_TRUE(expected.startsWith(QStringLiteral("70|14,71 м3/с|"))) << expected.toStdString();

    Window->Document().OpenFile(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    EXPECT_EQ(search(35,
                     [](TfrmQAccelerate &form) {
                         QTimer::singleShot(0, Answer<TfrmBranch>([](TfrmBranch &dialog) {
                                                TypeInto(dialog.edNo, QStringLiteral("70"));
                                                dialog.bbtnOK->click();
                                            }));
                         QTest::mouseClick(form.spbtnBranchProperty, Qt::LeftButton);
                     }),
              expected);
    EXPECT_TRUE(BranchExist(Net, 70));
    // The pointer leaves the scheme, so that a later click there is a move.
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

namespace {

// In the branch dialog that is up: "Усилить проветр.", and in the boost
// window for each move the branch picked from the list when it is not the
// one shown, "…" and its number typed with Enter; "Закрыть".
void RenumberOverDialog(TfrmBranch &dialog, const std::vector<std::pair<int, int>> &moves)
{
    QTimer::singleShot(0, Answer<TfrmQAccelerate>([moves](TfrmQAccelerate &boost) {
        for (const auto &[from, to] : moves) {
            if (boost.lblBrNo->text() != QString::number(from)) {
                QTimer::singleShot(0, Answer<TfrmFind>([from](TfrmFind &find) {
                    TypeInto(find.edBranch, QString::number(from));
                    QTest::mouseClick(find.OKBtn, Qt::LeftButton);
                }));
                QTest::mouseClick(boost.spbtnPickBranchFromList, Qt::LeftButton);
            }
            QTimer::singleShot(0, Answer<TfrmBranch>([to](TfrmBranch &second) {
                EXPECT_EQ(second.windowTitle(), QStringLiteral("Ветвь ") + second.edNo->text());
                TypeInto(second.edNo, QString::number(to));
                QTest::keyClick(second.edNo, Qt::Key_Return);
            }));
            QTest::mouseClick(boost.spbtnBranchProperty, Qt::LeftButton);
        }
        QTest::mouseClick(boost.btnClose, Qt::LeftButton);
    }));
    QTest::mouseClick(dialog.btnQAccelerate, Qt::LeftButton);
}

} // namespace

// A branch dialog under the boost window's "…" that renumbers its branch
// stores its edit into the branch under its new number, showing it: the file
// saved is the one the same renumbers made before the dialog give, whichever
// window opened the dialog. No branch is made for the old number.
TEST_F(DocumentSession, ABranchDialogFollowsItsBranchRenumberedInAWindowOverIt)
{
    Start(Sample());
    using TDrive = std::function<void(TfrmBranch &)>;
    const auto inFireWindow = [&](const TDrive &drive) {
        WhenModal([=] {
            ASSERT_NE(frmPojar, nullptr);
            frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
            QTimer::singleShot(0, Answer<TfrmBranch>(drive));
            QTest::mouseClick(frmPojar->BitBtn3, Qt::LeftButton);
            QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
        });
        Act("TaskFire")->trigger();
    };
    const struct
    {
        const char *Name;
        bool Fire;
        std::function<void(int, const TDrive &)> Open;
    } hosts[] = {
        {"the scheme", false, [&](int n, const TDrive &drive) { DialogOnScheme(n, drive); }},
        {"the branch table", false, [&](int n, const TDrive &drive) { DialogInTable(n, drive); }},
        {"the node dialog", false, [&](int n, const TDrive &drive) { DialogInNodeDialog(n, drive); }},
        {"the fire window", true, [&](int, const TDrive &drive) { inFireWindow(drive); }},
    };
    const struct
    {
        const char *Name;
        std::vector<std::pair<int, int>> Moves;
        QString Typed;  // the number typed in the dialog afterwards
        int Stored;
    } cases[] = {
        {"renumbered", {{35, 70}}, {}, 70},
        {"renumbered, a number typed", {{35, 70}}, QStringLiteral("71"), 71},
        {"a chain through the freed number", {{35, 70}, {36, 35}}, {}, 70},
    };
    const auto edit = [](const QString &typed) {
        return [typed](TfrmBranch &dialog) {
            if (!typed.isEmpty())
                TypeInto(dialog.edNo, typed);
            TypeInto(dialog.edLen, QStringLiteral("321"));
            QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
        };
    };
    // The branch picked from the list is shown on the scheme, where the view
    // is left is not compared.
    const TViewport view = Window->View();
    const auto saved = [&] {
        Window->View() = view;
        Window->Redraw();
        return Saved();
    };
    for (const auto &h : hosts) {
        for (const auto &c : cases) {
            SCOPED_TRACE(h.Name);
            SCOPED_TRACE(c.Name);
            // The same renumbers in the table, then the dialog.
            Window->Document().OpenFile(Sample());
            if (h.Fire)
                ModelFire(35);
            RenumberInTable(c.Moves);
            // A branch picked from the list is selected on the scheme, as
            // Ctrl and a click select it.
            for (std::size_t m = 1; m < c.Moves.size(); ++m) {
                Act("sbtnArrow")->trigger();
                const QPoint at = OnBranch(c.Moves[m].second);
                QTest::mouseMove(Window->PaintBox(), at);
                QTest::mouseClick(Window->PaintBox(), Qt::LeftButton, Qt::ControlModifier, at);
            }
            h.Open(70, edit(c.Typed));
            FreeFireWindow();
            const QByteArray before = saved();
            ASSERT_EQ(Net.BranchLength[c.Stored], 321);

            Window->Document().OpenFile(Sample());
            if (h.Fire)
                ModelFire(35);
            QString number, title;
            h.Open(35, [&](TfrmBranch &dialog) {
                RenumberOverDialog(dialog, c.Moves);
                number = dialog.edNo->text();
                title = dialog.windowTitle();
                edit(c.Typed)(dialog);
            });
            FreeFireWindow();
            EXPECT_EQ(number, QStringLiteral("70"));
            EXPECT_EQ(title, QStringLiteral("Ветвь 70"));
            EXPECT_EQ(Net.BranchLength[c.Stored], 321);
            EXPECT_TRUE(saved() == before);
            EXPECT_TRUE(BranchPresent(Net, 35) == (c.Moves.size() > 1));
            EXPECT_TRUE(c.Moves.size() == 1 || Net.BranchLength[35] != 321);
            EXPECT_TRUE(c.Typed.isEmpty() ? !BranchPresent(Net, 71) : !BranchPresent(Net, 70));
            EXPECT_TRUE(SchemeShowsTables(*Window));
        }
    }
}

// The object search names the branch renumbered in its "Свойства": its OK
// finds the branch under the new number, as after the same renumber made
// before, and as the boost window's picker it hands that number back.
TEST_F(DocumentSession, TheObjectSearchFollowsTheBranchRenumberedInItsDialog)
{
    Start(Sample());
    const auto find = [](const QString &number, bool renumber, QString *shown) {
        return Answer<TfrmFind>([=](TfrmFind &dialog) {
            dialog.rbBranch->click();
            TypeInto(dialog.edBranch, number);
            if (renumber) {
                QTimer::singleShot(0, Answer<TfrmBranch>([](TfrmBranch &branch) {
                    TypeInto(branch.edNo, QStringLiteral("70"));
                    QTest::mouseClick(branch.bbtnOK, Qt::LeftButton);
                }));
                QTest::mouseClick(dialog.bbtnProperty, Qt::LeftButton);
            }
            if (shown)
                *shown = dialog.edBranch->text();
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
    };
    Window->Document().OpenFile(Sample());
    RenumberInTable({{35, 70}});
    WhenModal(find(QStringLiteral("70"), false, nullptr));
    Act("spbtnFind")->trigger();
    const QByteArray before = Saved();

    Window->Document().OpenFile(Sample());
    QString shown;
    WhenModal(find(QStringLiteral("35"), true, &shown));
    Act("spbtnFind")->trigger();
    EXPECT_EQ(shown, QStringLiteral("70"));
    EXPECT_TRUE(Saved() == before);

    // A node renumbered there likewise.
    const int node = Net.BranchStartNode[36];
    const int freeNode = MaxNodeNo(Net) + 1;
    WhenModal(Answer<TfrmFind>([&](TfrmFind &dialog) {
        dialog.rbNode->click();
        TypeInto(dialog.edNode, QString::number(node));
        QTimer::singleShot(0, Answer<TfrmNewNode>([&](TfrmNewNode &nodeDialog) {
            TypeInto(nodeDialog.edNodeNo, QString::number(freeNode));
            QTest::mouseClick(nodeDialog.bbtnOK, Qt::LeftButton);
        }));
        QTest::mouseClick(dialog.bbtnProperty, Qt::LeftButton);
        shown = dialog.edNode->text();
    }));
    Act("spbtnFind")->trigger();
    EXPECT_EQ(shown, QString::number(freeNode));
    EXPECT_FALSE(NodeExist(Net, node));

    // The boost window's "Взять ветвь из списка".
    Window->Document().OpenFile(Sample());
    QString target;
    const auto stop = std::make_shared<bool>(false);
    WhenUp([](QWidget &window) { return window.inherits("TfrmQAccelerate"); },
           [&](QWidget &window) {
               auto &boost = static_cast<TfrmQAccelerate &>(window);
               QTimer::singleShot(0, find(QStringLiteral("35"), true, nullptr));
               QTest::mouseClick(boost.spbtnPickBranchFromList, Qt::LeftButton);
               target = boost.lblBrNo->text();
           },
           stop);
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
    Act("tbtnQAccelerate")->trigger();
    ClickScheme(OnBranch(36));
    QTest::qWait(20);
    *stop = true;
    EXPECT_EQ(target, QStringLiteral("70"));
    EXPECT_TRUE(BranchPresent(Net, 70));
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

namespace {

// In the object search that is up: "Свойства" of each branch in turn, its
// number typed there, then "Отмена" in the search.
std::function<void()> RenumberInSearch(const std::vector<std::pair<int, int>> &moves)
{
    return Answer<TfrmFind>([moves](TfrmFind &find) {
        find.rbBranch->click();
        for (const auto &[from, to] : moves) {
            TypeInto(find.edBranch, QString::number(from));
            QTimer::singleShot(0, Answer<TfrmBranch>([to](TfrmBranch &dialog) {
                                   TypeInto(dialog.edNo, QString::number(to));
                                   dialog.bbtnOK->click();
                               }));
            QTest::mouseClick(find.bbtnProperty, Qt::LeftButton);
        }
        QTest::mouseClick(find.CancelBtn, Qt::LeftButton);
    });
}

// The branch table that a failed solve opens, once it is up: F3 on the row
// of branch n, drive answering the dialog, then the table's OK.
std::unique_ptr<TOnModal> OnFailureTable(int n, std::function<void(TfrmBranch &)> drive)
{
    return std::make_unique<TOnModal>([](QWidget *w) { return qobject_cast<TfrmMineTab *>(w) != nullptr; },
                                      [n, drive](QWidget &w) {
                                          auto &table = static_cast<TfrmMineTab &>(w);
                                          F3OnRow(table.SGMineTab, n, Answer<TfrmBranch>(drive));
                                          table.OKBtn->click();
                                      });
}

// In a branch dialog: the number and the resistance typed, OK.
std::function<void(TfrmBranch &)> NumberAndResistance(int number, const QString &r)
{
    return [number, r](TfrmBranch &dialog) {
        TypeInto(dialog.edNo, QString::number(number));
        TypeInto(dialog.edRes, r);
        dialog.bbtnOK->click();
    };
}

void DeleteInDialog(TfrmBranch &dialog) { dialog.bbtnDelete->click(); }

} // namespace

// A working of the sample that closes a mesh: without resistance the solve
// fails and opens the table of the workings that have none.
constexpr int ZeroRWorking = 36;

// The working without resistance, as a file can hold it (the dialog and the
// table take no resistance of 0).
void TakeResistanceOfZeroRWorking() { Net.BranchR[ZeroRWorking] = 0; }

// The boost window searches the working it names wherever the windows it
// opens put it, and names the places it found as they are now: the picker's
// "Свойства" (the picker then left with "Отмена") and the branch table of a
// search that failed renumber the working, also in a chain through its
// freed number. Each search reads as the same edits made before the window
// opened. A working deleted there is said, and never taken for the one that
// gets its number later.
TEST_F(DocumentSession, TheBoostWindowFollowsItsWorkingThroughTheWindowsItOpens)
{
    Start(Sample());
    const auto labels = [](TfrmQAccelerate &f) {
        return QStringList{f.lblBrNo->text(),         f.lblOldQ->text(),      f.lblBestBrNo1->text(),
                           f.lblQAccelerated1->text(), f.lblBestBrNo2->text(), f.lblQAccelerated2->text()};
    };
    // The boost window of working n from the scheme's tool, drive acting in it.
    const auto inWindow = [&](int n, const std::function<void(TfrmQAccelerate &)> &drive) {
        QStringList seen;
        InBoostWindowFromScheme(n, [&](TfrmQAccelerate &form) {
            drive(form);
            seen = labels(form);
            seen << QString::number(form.spbtnBranchProperty->isEnabled());
        });
        return seen;
    };
    const auto boost = [](TfrmQAccelerate &f) { QTest::mouseClick(f.btnStop, Qt::LeftButton); };
    const auto pick = [](const std::vector<std::pair<int, int>> &moves) {
        return [moves](TfrmQAccelerate &f) {
            QTimer::singleShot(0, RenumberInSearch(moves));
            QTest::mouseClick(f.spbtnPickBranchFromList, Qt::LeftButton);
        };
    };
    // The best place of the working's search in the sample.
    Window->Document().OpenFile(Sample());
    const QString best = inWindow(35, boost).value(2);
    ASSERT_FALSE(best.isEmpty());
    ASSERT_NE(best, QStringLiteral("35"));

    using TDrive = std::function<void(TfrmQAccelerate &)>;
    const struct
    {
        const char *Name;
        std::function<void()> Before;  // the edits made before the window
        int Target;                    // the working's number after them
        int Opened;                    // the working the window is opened on otherwise
        std::function<void()> Prepare; // what is done before the window then
        std::vector<TDrive> Through;   // the same edits through the window's own windows
    } cases[] = {
        {"renumbered in the picker's dialog",
         [&] { RenumberInTable({{35, 70}}); },
         70,
         35,
         {},
         {pick({{35, 70}}), boost}},
        {"a chain through the freed number",
         [&] { RenumberInTable({{35, 70}, {36, 35}}); },
         70,
         35,
         {},
         {pick({{35, 70}, {36, 35}}), boost}},
        {"renumbered in the table of a failed search",
         [&] {
             TakeResistanceOfZeroRWorking();
             DialogInTable(ZeroRWorking, NumberAndResistance(70, QStringLiteral("0,1")));
         },
         70,
         ZeroRWorking,
         [&] { TakeResistanceOfZeroRWorking(); },
         {[&](TfrmQAccelerate &f) {
              const auto table = OnFailureTable(ZeroRWorking, NumberAndResistance(70, QStringLiteral("0,1")));
              boost(f);
          },
          boost}},
        {"a place found renumbered after the search",
         [&] { RenumberInTable({{best.toInt(), 4500}}); },
         35,
         35,
         {},
         {boost, pick({{best.toInt(), 4500}})}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        c.Before();
        const QStringList expected = inWindow(c.Target, boost);
        const QByteArray before = Saved();
        ASSERT_FALSE(expected.value(2).isEmpty());

        Window->Document().OpenFile(Sample());
        if (c.Prepare)
            c.Prepare();
        const QStringList seen = inWindow(c.Opened, [&](TfrmQAccelerate &f) {
            for (const TDrive &step : c.Through)
                step(f);
        });
        EXPECT_EQ(seen.join(u'|').toStdString(), expected.join(u'|').toStdString());
        EXPECT_TRUE(Saved() == before);
    }

    // Deleted in the table of a failed search, its number then given to
    // another working in the picker's dialog: "Усилить" says so and searches
    // nothing, and the dialog of a working that is gone is not offered.
    Window->Document().OpenFile(Sample());
    TakeResistanceOfZeroRWorking();
    Prompt.Asked.clear();
    const QStringList seen = inWindow(ZeroRWorking, [&](TfrmQAccelerate &f) {
        {
            const auto table = OnFailureTable(ZeroRWorking, DeleteInDialog);
            boost(f);
        }
        pick({{35, ZeroRWorking}})(f);
        Prompt.Asked.clear();
        // A search of whatever took the number would fail on the network
        // that the delete left.
        const TOnModal failed([](QWidget *w) { return w->inherits("TTabbedNotebookDlg"); },
                              [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
        boost(f);
    });
    EXPECT_TRUE(BranchExist(Net, ZeroRWorking));
    EXPECT_EQ(seen.join(u'|').toStdString(), QStringLiteral("%1||||||0").arg(ZeroRWorking).toStdString());
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Ветвь %1 удалена из сети. Выберите ветвь снова.").arg(ZeroRWorking));
}

// The fire window's field names the burning working wherever the windows the
// window opens put it: its picker's "Свойства" (the picker then left with
// "Отмена"), the branch table of a computation that failed. "На схему" then
// models the fire that the same edits made before the window give. A
// working deleted there leaves the field empty, never naming the working
// that takes its number later.
TEST_F(DocumentSession, TheFireWindowsFieldFollowsItsWorkingThroughTheWindowsItOpens)
{
    Start(Sample());
    // What the window and the program show of the fire modelled.
    const auto shown = [&] {
        QStringList seen{Window->windowTitle()};
        if (!frmPojar)
            return seen << QStringLiteral("no fire");
        seen << QString::number(frmPojar->FireBranch());
        for (const int b : frmPojar->Model().Zone1())
            seen << QString::number(b);
        return seen;
    };
    using TDrive = std::function<void()>;
    const auto pick = [](const std::vector<std::pair<int, int>> &moves) {
        return [moves] {
            QTimer::singleShot(0, RenumberInSearch(moves));
            QTest::mouseClick(frmPojar->SpeedButton1, Qt::LeftButton);
        };
    };
    const auto toScheme = [] { QTest::mouseClick(frmPojar->bbtSchem, Qt::LeftButton); };
    // The working in the field without resistance, so that the fire's solve
    // fails and opens the table of such workings.
    const auto noResistance = [] { TakeResistanceOfZeroRWorking(); };
    const struct
    {
        const char *Name;
        std::function<void()> Before;
        int Burning;
        int Typed;  // the working typed into the field otherwise
        std::vector<TDrive> Through;
    } cases[] = {
        {"renumbered in the picker's dialog", [&] { RenumberInTable({{35, 70}}); }, 70, 35, {pick({{35, 70}})}},
        {"a chain through the freed number",
         [&] { RenumberInTable({{35, 70}, {36, 35}}); },
         70,
         35,
         {pick({{35, 70}, {36, 35}})}},
        {"renumbered in the table of a failed computation",
         [&] { DialogInTable(ZeroRWorking, NumberAndResistance(70, QStringLiteral("0,1"))); },
         70,
         ZeroRWorking,
         {noResistance, [&] {
              const auto table = OnFailureTable(ZeroRWorking, NumberAndResistance(70, QStringLiteral("0,1")));
              toScheme();
          }}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        c.Before();
        ModelFire(c.Burning);
        const QStringList expected = shown();
        const QByteArray before = Saved();
        FreeFireWindow();

        Window->Document().OpenFile(Sample());
        QString field;
        WhenModal([&] {
            ASSERT_NE(frmPojar, nullptr);
            frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
            TypeInto(frmPojar->EdInr, QString::number(c.Typed));
            for (const TDrive &step : c.Through)
                step();
            field = frmPojar->EdInr->text();
            toScheme();
        });
        Act("TaskFire")->trigger();
        EXPECT_EQ(field, QString::number(c.Burning));
        EXPECT_EQ(shown().join(u'|').toStdString(), expected.join(u'|').toStdString());
        EXPECT_TRUE(Saved() == before);
        FreeFireWindow();
    }

    // Deleted in the table of a failed computation, its number then given
    // to another working in the picker's dialog: the field stays empty and
    // nothing is modelled.
    Window->Document().OpenFile(Sample());
    QString field;
    bool modelled = true;
    WhenModal([&] {
        ASSERT_NE(frmPojar, nullptr);
        TypeInto(frmPojar->EdInr, QString::number(ZeroRWorking));
        noResistance();
        {
            const auto table = OnFailureTable(ZeroRWorking, DeleteInDialog);
            toScheme();
        }
        pick({{35, ZeroRWorking}})();
        field = frmPojar->EdInr->text();
        // A fire in whatever took the number would fail on the network that
        // the delete left.
        const TOnModal failed([](QWidget *w) { return w->inherits("TTabbedNotebookDlg"); },
                              [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
        toScheme();
        modelled = !frmPojar->isVisible() || frmPojar->Model().Computed();
    });
    Act("TaskFire")->trigger();
    EXPECT_TRUE(BranchExist(Net, ZeroRWorking));
    EXPECT_EQ(field, QString());
    EXPECT_FALSE(modelled);
    FreeFireWindow();
}

// Between the branch tool's two clicks the menus stay usable. The start node
// renumbered there, also in a chain through its freed number, or moved, the
// branch starts at that node as it is now: the scheme saves as when the
// same edit is made before the first click. A start node deleted, its
// number given to another node, is said, and no branch is made. A drag of
// the move tool whose release went to a table opened during it moves
// nothing afterwards.
TEST_F(DocumentSession, TheBranchToolsStartNodeFollowsTheEditsMadeBetweenItsClicks)
{
    Start(Sample());
    const TViewport view = Window->View();
    const QPoint first(200, 200), second(500, 200), fourth(500, 400);
    // Nodes 1 and 2 with branch 1, nodes 3 and 4 with branch 2.
    const auto fresh = [&] {
        Act("FileNew")->trigger();
        Window->View() = view;
        Window->Redraw();
        DrawBranch(first, second);
        DrawBranch({200, 400}, fourth);
    };
    const auto renumberNode = [&](int from, int to) {
        NodeDialogInTable(from, [to](TfrmNewNode &dialog) {
            TypeInto(dialog.edNodeNo, QString::number(to));
            dialog.bbtnOK->click();
        });
    };
    const auto moveNode = [&] {
        NodeDialogInTable(1, [](TfrmNewNode &dialog) {
            TypeInto(dialog.edX, QString::number(Net.NodeX[1] + 60));
            dialog.bbtnOK->click();
        });
    };
    const auto branchTo = [&](QPoint at) {
        ClickScheme(at, [] { Modal<TfrmBranch>()->bbtnOK->click(); });
    };
    const auto at = [&](int node) {
        return QPoint(Window->ScreenX(Net.NodeX[node]), Window->ScreenY(Net.NodeY[node]));
    };
    const struct
    {
        const char *Name;
        std::function<void()> Edit;
        int Start;  // the start node's number after the edit
    } cases[] = {
        {"renumbered", [&] { renumberNode(1, 9); }, 9},
        {"a chain through the freed number",
         [&] {
             renumberNode(1, 9);
             renumberNode(2, 1);
         },
         9},
        {"moved", moveNode, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        fresh();
        c.Edit();
        Act("sbtnBranch")->trigger();
        ClickScheme(at(c.Start));
        branchTo(fourth);
        ASSERT_EQ(BranchCount(Net), 3);
        const QByteArray expected = Saved();

        fresh();
        Act("sbtnBranch")->trigger();
        ClickScheme(first);
        c.Edit();
        branchTo(fourth);
        EXPECT_EQ(Net.BranchStartNode[3], c.Start);
        EXPECT_TRUE(Saved() == expected);
    }

    // A start node that the first click placed, deleted, and its number
    // given to another node.
    const QPoint empty(350, 300);
    const auto deleteAndReuse = [&] {
        NodeDialogInTable(5, [](TfrmNewNode &dialog) { dialog.bbtnDelete->click(); });
        renumberNode(4, 5);
    };
    fresh();
    Act("sbtnNode")->trigger();
    ClickScheme(empty, [] { Modal<TfrmNewNode>()->bbtnOK->click(); });
    deleteAndReuse();
    const QByteArray expected = Saved();
    fresh();
    Act("sbtnBranch")->trigger();
    ClickScheme(empty, [] { Modal<TfrmNewNode>()->bbtnOK->click(); });
    ASSERT_TRUE(NodeExist(Net, 5));
    deleteAndReuse();
    Prompt.Asked.clear();
    ClickScheme(QPoint(350, 500), [] {});
    QTest::qWait(20);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, StartNodeLostMessage);
    EXPECT_EQ(BranchCount(Net), 2);
    EXPECT_TRUE(Saved() == expected);
    // The tool starts the next branch as usual.
    ClickScheme(at(5));
    branchTo(second);
    EXPECT_EQ(BranchCount(Net), 3);

    // The move tool pressed on a node, a table opened from the keyboard
    // renumbering the node and giving its number to another, the release
    // going elsewhere.
    const auto chain = [&] {
        renumberNode(2, 9);
        renumberNode(3, 2);
    };
    fresh();
    chain();
    const QByteArray unmoved = Saved();
    fresh();
    Act("tbtnMove")->trigger();
    QTest::mousePress(Window->PaintBox(), Qt::LeftButton, {}, second);
    chain();
    QTest::mouseMove(Window->PaintBox(), QPoint(650, 300));
    QTest::mouseRelease(Window->PaintBox(), Qt::LeftButton, {}, QPoint(650, 300));
    EXPECT_TRUE(Saved() == unmoved);
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

// A colour that a command gave a working on the scheme stays with the
// working: renumbered, also in a chain through its freed number, the scheme
// shows what the same renumbers made before the command show. A working
// deleted takes its colour with it; the working given its number keeps its
// own.
TEST_F(DocumentSession, TheSchemesColoursFollowTheirWorkingsThroughRenumbers)
{
    Start(Sample());
    const struct
    {
        const char *Name;
        std::function<void(int)> Colour;  // the command, on working n
    } commands[] = {
        {"the fire-source search",
         [&](int n) {
             Act("tbtnFindFire")->trigger();
             QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
             ClickScheme(OnBranch(n));
         }},
        {"a selection",
         [&](int n) {
             Act("sbtnArrow")->trigger();
             const QPoint on = OnBranch(n);
             QTest::mouseMove(Window->PaintBox(), on);
             QTest::mouseClick(Window->PaintBox(), Qt::LeftButton, Qt::ControlModifier, on);
         }},
    };
    // Every working's colour, by its number now.
    const auto colours = [&] {
        std::map<int, TColor> shown;
        for (int b = 1; b <= MaxBranchNo(Net); ++b)
            if (BranchExist(Net, b))
                shown[b] = Window->Document().BranchColors[b];
        return shown;
    };
    const struct
    {
        const char *Name;
        std::vector<std::pair<int, int>> Moves;
    } cases[] = {
        {"renumbered", {{35, 70}}},
        {"a chain through the freed number", {{35, 70}, {36, 35}}},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.Name);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            Window->Document().OpenFile(Sample());
            Window->SetStandardColors();
            RenumberInTable(c.Moves);
            command.Colour(70);
            const auto expected = colours();
            ASSERT_NE(expected.at(70), Window->GetSchemeColor(sciBranch));

            Window->Document().OpenFile(Sample());
            Window->SetStandardColors();
            command.Colour(35);
            RenumberInTable(c.Moves);
            EXPECT_EQ(colours(), expected);
            EXPECT_TRUE(SchemeShowsTables(*Window));
        }
        // Deleted, its number given to another working.
        Window->Document().OpenFile(Sample());
        Window->SetStandardColors();
        command.Colour(35);
        auto expected = colours();
        expected[35] = expected.at(36);
        expected.erase(36);
        DialogInTable(35, DeleteInDialog);
        RenumberInTable({{36, 35}});
        EXPECT_EQ(colours(), expected);
    }
}

// The object search's list shows the workings as a dialog opened from its
// "Свойства" left them: renamed and renumbered, the entry names the working
// under its name and number now, and a click on it names that number.
TEST_F(DocumentSession, TheObjectSearchsListShowsTheWorkingsAsItsDialogLeftThem)
{
    Start(Sample());
    QStringList entries;
    QString picked;
    WhenModal(Answer<TfrmFind>([&](TfrmFind &find) {
        find.rbBranch->click();
        TypeInto(find.edBranch, QStringLiteral("35"));
        QTimer::singleShot(0, Answer<TfrmBranch>([](TfrmBranch &dialog) {
                               TypeInto(dialog.edNo, QStringLiteral("70"));
                               TypeInto(dialog.edName, QStringLiteral("Renamed"));
                               dialog.bbtnOK->click();
                           }));
        QTest::mouseClick(find.bbtnProperty, Qt::LeftButton);
        for (int r = 0; r < find.lbBranches->count(); ++r)
            entries << find.lbBranches->item(r)->text();
        TypeInto(find.edBranch, QStringLiteral("1"));
        const QList<QListWidgetItem *> found =
            find.lbBranches->findItems(FindListEntry(QStringLiteral("Renamed"), 70), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        find.lbBranches->scrollToItem(found[0]);
        QTest::mouseClick(find.lbBranches->viewport(), Qt::LeftButton, {},
                          find.lbBranches->visualItemRect(found[0]).center());
        picked = find.edBranch->text();
        find.CancelBtn->click();
    }));
    Act("spbtnFind")->trigger();
    EXPECT_TRUE(entries.contains(FindListEntry(QStringLiteral("Renamed"), 70)));
    EXPECT_TRUE(entries.filter(QStringLiteral("(N35)")).isEmpty());
    EXPECT_EQ(picked, QStringLiteral("70"));
}

// The altitude window's "Печать..." solves the network, and the topology
// report that a failed solve opens may renumber a node. The window then
// shows the nodes as the same edits made before it opened show them.
TEST_F(DocumentSession, TheAltitudeWindowShowsTheNodesAsItsPrintsWindowsLeftThem)
{
    Start(Sample());
    Window->Document().OpenFile(Sample());
    // A working whose end node has one other working: deleted, it leaves
    // that node a dead end.
    int working = 0, node = 0;
    for (int b = 1; b <= MaxBranchNo(Net) && !working; ++b) {
        const int n = Net.BranchEndNode[b];
        if (!BranchExist(Net, b) || Net.NodeIsSurface[n])
            continue;
        int count = 0;
        for (int o = 1; o <= MaxBranchNo(Net); ++o)
            count += BranchExist(Net, o) && (Net.BranchStartNode[o] == n || Net.BranchEndNode[o] == n);
        if (count == 2) {
            working = b;
            node = n;
        }
    }
    ASSERT_NE(working, 0);
    const auto renumber = [](TfrmNewNode &dialog) {
        TypeInto(dialog.edNodeNo, QStringLiteral("4321"));
        dialog.bbtnOK->click();
    };
    const auto altitudes = [&](const std::function<void(TfrmAltitude &)> &drive) {
        QStringList texts;
        WhenModal([&] {
            auto *form = Modal<TfrmAltitude>();
            ASSERT_NE(form, nullptr);
            if (drive)
                drive(*form);
            texts = GridTexts(form->SGAltitude);
        });
        Act("mnuNodeAlt")->trigger();
        return texts;
    };
    DialogInTable(working, DeleteInDialog);
    NodeDialogInTable(node, renumber);
    const QStringList expected = altitudes({});

    Window->Document().OpenFile(Sample());
    DialogInTable(working, DeleteInDialog);
    bool reported = false;
    const QStringList shown = altitudes([&](TfrmAltitude &form) {
        const TOnModal report([](QWidget *w) { return w->inherits("TTabbedNotebookDlg"); }, [&](QWidget &w) {
            auto &dialog = static_cast<TTabbedNotebookDlg &>(w);
            QTableWidget *grid = dialog.Grids[tpDeadEnds];
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0) && grid->item(r, 0)->text() == QString::number(node))
                    grid->setCurrentCell(r, 0);
            for (QPushButton *button : grid->parentWidget()->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Свойства узла")) {
                    QTimer::singleShot(0, Answer<TfrmNewNode>(renumber));
                    QTest::mouseClick(button, Qt::LeftButton);
                    reported = true;
                }
            dialog.OKBtn->click();
        });
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    });
    EXPECT_TRUE(reported);
    EXPECT_FALSE(NodeExist(Net, node));
    EXPECT_EQ(shown, expected);
}

// The surface-node choice names its working as it is now: renumbered and
// renamed in a dialog opened from a node's "Свойства..." whose node dialog
// was then cancelled, the choice reads the working's new number and name.
TEST_F(DocumentSession, TheSurfaceNodeChoiceNamesItsWorkingAsItIsNow)
{
    Start(Sample());
    const int n = 35;
    Window->Document().OpenFile(Sample());
    Net.NodeIsSurface[Net.BranchStartNode[n]] = 1;
    Net.NodeIsSurface[Net.BranchEndNode[n]] = 1;
    QString label;
    DialogOnScheme(n, [&](TfrmBranch &dialog) {
        QTimer::singleShot(0, Answer<TfrmDoubleNodes>([&](TfrmDoubleNodes &choice) {
            QTimer::singleShot(0, Answer<TfrmNewNode>([&](TfrmNewNode &node) {
                BranchOfNodeDialog(node, n, [](TfrmBranch &second) {
                    TypeInto(second.edNo, QStringLiteral("70"));
                    TypeInto(second.edName, QStringLiteral("Renamed"));
                    // Its own closing check asks for the surface node too,
                    // and the dialog closes with the next OK.
                    QTimer::singleShot(0, Answer<TfrmDoubleNodes>([](TfrmDoubleNodes &again) {
                                           QTest::mouseClick(again.bbtnOK, Qt::LeftButton);
                                       }));
                    QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                    QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                });
                QTest::mouseClick(node.bbtnCancel, Qt::LeftButton);
            }));
            QTest::mouseClick(choice.bbtnStartNode, Qt::LeftButton);
            label = choice.lblBranch->text();
            QTest::mouseClick(choice.bbtnOK, Qt::LeftButton);
        }));
        TypeInto(dialog.edLen, QStringLiteral("321"));
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(label, QStringLiteral("Ветвь №70, (Renamed)"));
    EXPECT_EQ(Net.BranchLength[70], 321);
    EXPECT_FALSE(BranchPresent(Net, 35));
}

// A branch dialog whose branch is deleted, and its number given to another,
// in the dialogs its closing check opens (the surface-node choice, a node's
// "Свойства...", a branch of its lists): its next OK says so and stores
// nothing, the other branch keeps its values and the file is the one the same
// delete and renumber give.
TEST_F(DocumentSession, ABranchDialogWhoseBranchWasDeletedOverItStoresNothing)
{
    Start(Sample());
    const int n = 35;
    int start = 0, other = 0;
    const auto prepare = [&] {
        Window->Document().OpenFile(Sample());
        start = Net.BranchStartNode[n];
        Net.NodeIsSurface[start] = 1;
        Net.NodeIsSurface[Net.BranchEndNode[n]] = 1;
        other = 0;
        for (int b = 1; b <= MaxBranchNo(Net) && !other; ++b)
            if (b != n && BranchExist(Net, b) && (Net.BranchStartNode[b] == start || Net.BranchEndNode[b] == start))
                other = b;
        ASSERT_NE(other, 0);
    };
    // In the start node's dialog: the branch deleted, the other given its number, OK.
    const auto deleteAndReuse = [&](TfrmNewNode &node) {
        BranchOfNodeDialog(node, n, [](TfrmBranch &second) { QTest::mouseClick(second.bbtnDelete, Qt::LeftButton); });
        BranchOfNodeDialog(node, other, [n](TfrmBranch &third) {
            TypeInto(third.edNo, QString::number(n));
            QTest::mouseClick(third.bbtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(node.bbtnOK, Qt::LeftButton);
    };
    // The same in the node table's node dialog, before any branch dialog.
    prepare();
    WhenModal([&] {
        auto *table = Modal<TfrmNodTab>();
        ASSERT_NE(table, nullptr);
        F3OnRow(table->SGNodTab, start, Answer<TfrmNewNode>(deleteAndReuse));
        table->OKBtn->click();
    });
    Act("mnuEditNodes")->trigger();
    ASSERT_FALSE(BranchPresent(Net, other));
    const QByteArray before = Saved();
    const int otherLength = Net.BranchLength[n];

    prepare();
    bool stillOpen = false;
    DialogOnScheme(n, [&](TfrmBranch &dialog) {
        TypeInto(dialog.edLen, QStringLiteral("321"));
        QTimer::singleShot(0, Answer<TfrmDoubleNodes>([&](TfrmDoubleNodes &choice) {
            QTimer::singleShot(0, Answer<TfrmNewNode>(deleteAndReuse));
            QTest::mouseClick(choice.bbtnStartNode, Qt::LeftButton);
        }));
        // OK stores the length, then the closing check asks for the surface node.
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
        stillOpen = dialog.isVisible();
        Prompt.Asked.clear();
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, QStringLiteral("Ветвь 35 удалена из сети. Изменения в ней не сохранены."));
    EXPECT_EQ(Net.BranchLength[n], otherLength);
    EXPECT_TRUE(Saved() == before);
    EXPECT_TRUE(SchemeShowsTables(*Window));
}

// A new branch renumbered in a window over its dialog ("Усилить проветр.",
// "…"): OK makes it under the new number, "Отмена" takes it back there, as
// the same renumber made after the branch was drawn.
TEST_F(DocumentSession, ANewBranchRenumberedOverItsDialogIsMadeOrTakenBackUnderItsNewNumber)
{
    Start(Sample());
    const TViewport view = Window->View();
    const auto draw = [&](const std::function<void(TfrmBranch &)> &drive) {
        Act("FileNew")->trigger();
        Window->View() = view;
        Window->Redraw();
        Act("sbtnNode")->trigger();
        for (const QPoint at : {QPoint(200, 200), QPoint(500, 300)})
            ClickScheme(at, [] { Modal<TfrmNewNode>()->bbtnOK->click(); });
        Act("sbtnBranch")->trigger();
        ClickScheme({200, 200});
        ClickScheme({500, 300}, Answer<TfrmBranch>(drive));
    };
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "OK" : "Отмена");
        const auto close = [confirmed](TfrmBranch &dialog) {
            QTest::mouseClick(confirmed ? dialog.bbtnOK : dialog.bbtnCancel, Qt::LeftButton);
        };
        draw(close);
        if (confirmed)
            RenumberInTable({{1, 70}});
        const QByteArray before = Saved();

        QString number;
        draw([&](TfrmBranch &dialog) {
            RenumberOverDialog(dialog, {{1, 70}});
            number = dialog.edNo->text();
            close(dialog);
        });
        EXPECT_EQ(number, QStringLiteral("70"));
        EXPECT_EQ(BranchPresent(Net, 70), confirmed);
        EXPECT_FALSE(BranchPresent(Net, 1));
        EXPECT_TRUE(Saved() == before);
    }
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

// Every tool acts where it is clicked: after a dialog over the scheme closed
// (the arrow's "Ветвь …" and its "Отмена"), a click made without moving the
// pointer there does what the same click does after a move there.
TEST_F(DocumentSession, EveryToolActsWhereItIsClickedAfterADialogOverTheScheme)
{
    Start(Sample());
    const TViewport view = Window->View();
    // Two branches drawn on a new scheme; A lies on the first.
    const QPoint a(350, 200), b(700, 300), c(700, 500), d(600, 130);
    const QPoint node2(500, 200), onSecond(350, 400);
    const struct
    {
        const char *Name;
        const char *Tool;
        const char *Shown;  // the menu item that shows what the tool places, if any
        std::vector<QPoint> Clicks;
        QPoint DragTo;      // the move and selection tools drag from the click to here
    } tools[] = {
        {"arrow", "sbtnArrow", nullptr, {b}, {}},
        {"node", "sbtnNode", nullptr, {b}, {}},
        {"branch", "sbtnBranch", nullptr, {b, c}, {}},
        {"text", "tbtnText", "mnuTexts", {b}, {}},
        {"balloon", "EditPlacePLALabel", "mnuPLA", {b}, {}},
        {"telephone", "tbtnPlaceTelephone", "mnuPhones", {b}, {}},
        {"move", "tbtnMove", nullptr, {node2}, d},
        {"selection", "spbSelection", nullptr, {QPoint(150, 150)}, QPoint(550, 250)},
        {"zoom in", "spbZoomIn", nullptr, {b}, {}},
        {"zoom out", "spbZoomOut", nullptr, {b}, {}},
        {"centre", "spbCenterView", nullptr, {b}, {}},
        {"fire-source search", "tbtnFindFire", nullptr, {onSecond}, {}},
        {"boost", "tbtnQAccelerate", nullptr, {onSecond}, {}},
    };
    for (const auto &t : tools) {
        SCOPED_TRACE(t.Name);
        const auto run = [&](bool moved) {
            Act("FileNew")->trigger();
            Window->View() = view;
            Window->Redraw();
            DrawBranch({200, 200}, node2);
            DrawBranch({200, 400}, {500, 400});
            if (t.Shown && !Act(t.Shown)->isChecked())
                Act(t.Shown)->trigger();
            Prompt.Asked.clear();
            Prompt.Queried.clear();
            // The arrow's dialog over the scheme, closed with "Отмена".
            Act("sbtnArrow")->trigger();
            ClickScheme(a, [] {
                auto *dialog = Modal<TfrmBranch>();
                ASSERT_NE(dialog, nullptr);
                QTest::mouseClick(dialog->bbtnCancel, Qt::LeftButton);
            });
            Act(t.Tool)->trigger();
            // Every window the clicks open is named and confirmed.
            QStringList seen;
            QTimer confirm;
            QObject::connect(&confirm, &QTimer::timeout, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                seen << dialog->windowTitle();
                if (auto *boost = qobject_cast<TfrmQAccelerate *>(dialog)) {
                    seen << boost->lblBrNo->text();
                    QTest::mouseClick(boost->btnClose, Qt::LeftButton);
                    return;
                }
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->isDefault()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                dialog->accept();
            });
            confirm.start(5);
            for (const QPoint at : t.Clicks) {
                Prompt.AnswerText(QStringLiteral("12"));
                if (moved)
                    QTest::mouseMove(Window->PaintBox(), at);
                if (t.DragTo.isNull()) {
                    QTest::mouseClick(Window->PaintBox(), Qt::LeftButton, {}, at);
                } else {
                    QTest::mousePress(Window->PaintBox(), Qt::LeftButton, {}, at);
                    QTest::mouseMove(Window->PaintBox(), t.DragTo);
                    QTest::mouseRelease(Window->PaintBox(), Qt::LeftButton, {}, t.DragTo);
                }
                QTest::qWait(20);
            }
            confirm.stop();
            CloseOpenModals();
            for (const auto &asked : Prompt.Asked)
                seen << asked.Text;
            for (const auto &queried : Prompt.Queried)
                seen << queried.Caption;
            const TViewport &now = Window->View();
            seen << QStringLiteral("%1 %2 %3").arg(now.ScrollX).arg(now.ScrollY).arg(now.ZoomStep);
            for (int n = 1; n <= MaxBranchNo(Net); ++n)
                seen << QString::number(Window->Document().BranchColors[n]);
            // The pointer leaves the scheme for the next run.
            QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
            return std::pair{seen, Saved()};
        };
        const auto expected = run(true);
        const auto clicked = run(false);
        EXPECT_EQ(clicked.first.join(u'\n').toStdString(), expected.first.join(u'\n').toStdString());
        EXPECT_TRUE(clicked.second == expected.second);
    }
}

namespace {

using TBranchDrive = std::function<void(TfrmBranch &)>;
using TNodeDrive = std::function<void(TfrmNewNode &)>;

// Runs drive on the next modal window of type Dialog once it is up over the
// window active now, however long the command takes to bring it up.
template <typename Dialog>
void AwaitDialog(std::function<void(Dialog &)> drive)
{
    const QPointer<QWidget> under = QApplication::activeModalWidget();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive = std::move(drive), under, weak = std::weak_ptr(poll), tries = 0]() mutable {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog && dialog != under && dialog->isVisible()) {
            drive(*dialog);
            return;
        }
        if (++tries > 2000) {
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " came up";
            return;
        }
        if (auto self = weak.lock())
            QTimer::singleShot(5, [self] { (*self)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// A page of the branch dialog brought up as a user does, by its tab.
void ShowPage(TfrmBranch &dialog, const QString &page)
{
    QTabBar *tabs = dialog.pcBranch->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == page) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            ASSERT_EQ(dialog.pcBranch->currentIndex(), i);
            return;
        }
    ADD_FAILURE() << "no page " << page.toStdString();
}

// A click on a check box, on its box.
void ClickBox(QAbstractButton *box)
{
    ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// "Усилить проветр." of the branch dialog and, in the boost window, what in
// does; "Закрыть".
void InBoostWindow(TfrmBranch &dialog, std::function<void(TfrmQAccelerate &)> in)
{
    AwaitDialog<TfrmQAccelerate>([in = std::move(in)](TfrmQAccelerate &boost) {
        in(boost);
        QTest::mouseClick(boost.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(dialog.btnQAccelerate, Qt::LeftButton);
}

// "☰" of the boost window: the object search as a picker, in which in acts;
// left with "Отмена".
void InBoostPicker(TfrmQAccelerate &boost, std::function<void(TfrmFind &)> in)
{
    AwaitDialog<TfrmFind>([in = std::move(in)](TfrmFind &find) {
        in(find);
        QTest::mouseClick(find.CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(boost.spbtnPickBranchFromList, Qt::LeftButton);
}

// "Свойства" of the object search on the branch typed in, drive answering its dialog.
void BranchPropertiesInFind(TfrmFind &find, int branch, TBranchDrive drive)
{
    ClickBox(find.rbBranch);
    TypeInto(find.edBranch, QString::number(branch));
    AwaitDialog<TfrmBranch>(std::move(drive));
    QTest::mouseClick(find.bbtnProperty, Qt::LeftButton);
}

// "Узел" and "Свойства" of the object search, drive answering the node
// dialog; as a picker, the node field keeps what it holds ("1").
void NodePropertiesInFind(TfrmFind &find, TNodeDrive drive)
{
    ClickBox(find.rbNode);
    AwaitDialog<TfrmNewNode>(std::move(drive));
    QTest::mouseClick(find.bbtnProperty, Qt::LeftButton);
}

// Правка > "Найти объект..." (the action given), "Узел" n, "Свойства":
// drive answers the node dialog; then "Отмена" in the finder.
void NodeDialogInSearch(QAction &find, int n, TNodeDrive drive)
{
    WhenModal(Answer<TfrmFind>([=](TfrmFind &search) {
        ClickBox(search.rbNode);
        TypeInto(search.edNode, QString::number(n));
        AwaitDialog<TfrmNewNode>(drive);
        QTest::mouseClick(search.bbtnProperty, Qt::LeftButton);
        QTest::mouseClick(search.CancelBtn, Qt::LeftButton);
    }));
    find.trigger();
}

// Each window that, opened over a branch dialog, opens a second dialog on
// the same branch.
struct TSecondBranchDialog
{
    const char *Name;
    int Branch;
    std::function<void(TfrmBranch &first, const TBranchDrive &second)> Open;
};

std::vector<TSecondBranchDialog> SecondBranchDialogs()
{
    return {
        {"the boost window's …", 35,
         [](TfrmBranch &first, const TBranchDrive &second) {
             InBoostWindow(first, [second](TfrmQAccelerate &boost) {
                 AwaitDialog<TfrmBranch>(second);
                 QTest::mouseClick(boost.spbtnBranchProperty, Qt::LeftButton);
             });
         }},
        {"the object search's Свойства", 35,
         [](TfrmBranch &first, const TBranchDrive &second) {
             const int n = first.Form().Branch;
             InBoostWindow(first, [=](TfrmQAccelerate &boost) {
                 InBoostPicker(boost, [=](TfrmFind &find) { BranchPropertiesInFind(find, n, second); });
             });
         }},
        // Node 1 is the one the picker's node field offers; branch 1 leaves it.
        {"a node dialog's list", 1,
         [](TfrmBranch &first, const TBranchDrive &second) {
             const int n = first.Form().Branch;
             InBoostWindow(first, [=](TfrmQAccelerate &boost) {
                 InBoostPicker(boost, [=](TfrmFind &find) {
                     NodePropertiesInFind(find, [=](TfrmNewNode &node) {
                         BranchOfNodeDialog(node, n, second);
                         QTest::mouseClick(node.bbtnCancel, Qt::LeftButton);
                     });
                 });
             });
         }},
    };
}

// Every kind of field of the branch dialog, edited as a user does.
struct TBranchFieldEdit
{
    const char *Name;
    std::function<void(TfrmBranch &, TScriptedPrompt &)> Edit;
};

std::vector<TBranchFieldEdit> BranchFieldEdits()
{
    return {
        {"a number", [](TfrmBranch &d, TScriptedPrompt &) { TypeInto(d.edLen, QStringLiteral("321")); }},
        {"a temperature", [](TfrmBranch &d, TScriptedPrompt &) { TypeInto(d.edStTemp, QStringLiteral("18")); }},
        {"a box", [](TfrmBranch &d, TScriptedPrompt &) { ClickBox(d.cbFresh); }},
        {"the kind",
         [](TfrmBranch &d, TScriptedPrompt &) {
             d.cbxType->setFocus();
             QTest::keyClick(d.cbxType, Qt::Key_Down);
         }},
        {"labels",
         [](TfrmBranch &d, TScriptedPrompt &) {
             ShowPage(d, QStringLiteral("Вид"));
             for (QCheckBox *box : d.LabelChecks)
                 if (box->text() == QStringLiteral("Название ветви") || box->text() == QStringLiteral("Длина, м"))
                     ClickBox(box);
         }},
        {"an accessory",
         [](TfrmBranch &d, TScriptedPrompt &) {
             ShowPage(d, QStringLiteral("Аксессуары"));
             ClickBox(d.cbxPressedAirPipe);
         }},
        {"an accessory's properties",
         [](TfrmBranch &d, TScriptedPrompt &) {
             ShowPage(d, QStringLiteral("Аксессуары"));
             if (!d.cbxFirePipe->isChecked())
                 ClickBox(d.cbxFirePipe);
             AwaitDialog<TfrmFireWater>([](TfrmFireWater &pipe) {
                 TypeInto(pipe.edDiam, QStringLiteral("4"));
                 QTest::keyClick(pipe.edDiam, Qt::Key_Return);
             });
             QTest::mouseClick(d.bFireWater, Qt::LeftButton);
         }},
        {"a symbol",
         [](TfrmBranch &d, TScriptedPrompt &prompt) {
             ShowPage(d, QStringLiteral("Символы"));
             d.cbSymbolType->setCurrentIndex(d.cbSymbolType->findText(QStringLiteral("Датчик скорости воздуха")));
             prompt.AnswerText(QStringLiteral("100"));
             QTest::mouseClick(d.btnAddSymbol, Qt::LeftButton);
         }},
        {"the telephone",
         [](TfrmBranch &d, TScriptedPrompt &) {
             ShowPage(d, QStringLiteral("Аксессуары"));
             TypeInto(d.edPhone, QStringLiteral("2-17"));
         }},
    };
}

// How the first dialog is left after the second one: OK with nothing
// touched, OK with another field typed, "Отмена".
enum class TFirstClose { Untouched, AnotherField, Cancelled };

} // namespace

// A branch dialog under a window that opens a second dialog on its branch
// stores on OK only what the user changed in it: what the second dialog
// stored stays, every kind of field, whichever window opened it. The file
// saved is the one the same edits made in one dialog give.
TEST_F(DocumentSession, ABranchDialogStoresOnlyWhatWasChangedInItUnderASecondDialog)
{
    Start(Sample());
    const auto edits = BranchFieldEdits();
    const auto other = [](TfrmBranch &d) {
        ShowPage(d, QStringLiteral("Свойства"));
        TypeInto(d.edName, QStringLiteral("Shtrek 2"));
    };
    // The same edits in one dialog, with the other field or without it.
    std::map<std::tuple<int, std::string, bool>, QByteArray> oneDialog;
    const auto expected = [&](int n, const TBranchFieldEdit &edit, bool withOther) {
        const auto key = std::tuple{n, std::string(edit.Name), withOther};
        if (!oneDialog.contains(key)) {
            Window->Document().OpenFile(Sample());
            DialogOnScheme(n, [&](TfrmBranch &d) {
                edit.Edit(d, Prompt);
                if (withOther)
                    other(d);
                QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
            });
            oneDialog[key] = Saved();
        }
        return oneDialog[key];
    };
    for (const auto &host : SecondBranchDialogs()) {
        for (const auto &edit : edits) {
            for (const TFirstClose close : {TFirstClose::Untouched, TFirstClose::AnotherField, TFirstClose::Cancelled}) {
                SCOPED_TRACE(host.Name);
                SCOPED_TRACE(edit.Name);
                SCOPED_TRACE(static_cast<int>(close));
                const QByteArray same = expected(host.Branch, edit, close == TFirstClose::AnotherField);
                Window->Document().OpenFile(Sample());
                bool secondUp = false;
                DialogOnScheme(host.Branch, [&](TfrmBranch &first) {
                    host.Open(first, [&](TfrmBranch &second) {
                        secondUp = true;
                        EXPECT_EQ(second.windowTitle(), QStringLiteral("Ветвь %1").arg(host.Branch));
                        edit.Edit(second, Prompt);
                        QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                    });
                    if (close == TFirstClose::AnotherField)
                        other(first);
                    QTest::mouseClick(close == TFirstClose::Cancelled ? first.bbtnCancel : first.bbtnOK, Qt::LeftButton);
                });
                EXPECT_TRUE(secondUp);
                EXPECT_TRUE(Saved() == same);
            }
        }
    }
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

namespace {

// Every kind of field of the node dialog, edited as a user does.
struct TNodeFieldEdit
{
    const char *Name;
    TNodeDrive Edit;
};

std::vector<TNodeFieldEdit> NodeFieldEdits()
{
    return {
        {"the position", [](TfrmNewNode &d) { TypeInto(d.edX, QStringLiteral("4321")); }},
        {"the altitude", [](TfrmNewNode &d) { TypeInto(d.edAltitude, QStringLiteral("153")); }},
        {"the surface flag", [](TfrmNewNode &d) { ClickBox(d.chkbxIsSurface); }},
        {"the exit flag", [](TfrmNewNode &d) { ClickBox(d.chkbxIsExit); }},
    };
}

// In the node dialog that is up: the branch dialog of branch b from its
// list, in which drive acts; then OK there, or "Отмена" (with the surface
// choice, if it comes, answered by choice).
void InBranchOfNodeDialog(TfrmNewNode &node, int b, TBranchDrive drive, std::function<void(TfrmDoubleNodes &)> choice = {},
                          bool ok = true)
{
    BranchOfNodeDialog(node, b, [=](TfrmBranch &branch) {
        if (drive)
            drive(branch);
        if (choice)
            AwaitDialog<TfrmDoubleNodes>(choice);
        QPushButton *close = ok ? branch.bbtnOK : branch.bbtnCancel;
        QTest::mouseClick(close, Qt::LeftButton);
        // The choice made, the dialog closes at the next try.
        if (branch.isVisible())
            QTest::mouseClick(close, Qt::LeftButton);
    });
}

} // namespace

// A node dialog under windows that change its node (a second dialog on the
// node, the surface choice of one of its branches) stores on OK only what
// the user changed in it: what the other windows stored stays, every kind
// of field. The file saved is the one the same edits made in one dialog give.
TEST_F(DocumentSession, ANodeDialogStoresOnlyWhatWasChangedInItUnderASecondDialog)
{
    Start(Sample());
    const int node = 1;
    const int branch = 1;
    // The picker's node field offers node 1; branch 1 leaves it. Both ends of
    // branch 1 are surface nodes in the cases with the surface choice.
    const auto open = [&](bool bothSurface) {
        Window->Document().OpenFile(Sample());
        ASSERT_EQ(Net.BranchStartNode[branch], node);
        Net.NodeIsSurface[node] = 1;
        Net.NodeLiftToSurface[node] = 0;
        Net.NodeIsSurface[Net.BranchEndNode[branch]] = bothSurface ? 1 : 0;
    };
    // "Найти объект...", "Узел" 1, "Свойства": drive answers the node dialog.
    const auto nodeDialog = [&](TNodeDrive drive) {
        WhenModal(Answer<TfrmFind>([&](TfrmFind &find) {
            NodePropertiesInFind(find, drive);
            QTest::mouseClick(find.CancelBtn, Qt::LeftButton);
        }));
        Act("spbtnFind")->trigger();
    };
    const auto other = [](TfrmNewNode &d) { TypeInto(d.edY, QStringLiteral("-777")); };
    // The end of branch 1 kept as the surface node, in the choice.
    const auto keepEnd = [](TfrmDoubleNodes &choice) {
        ClickBox(choice.rbtnEndNode);
        QTest::mouseClick(choice.bbtnOK, Qt::LeftButton);
    };
    const auto unsurface = [](TfrmNewNode &d) {
        if (d.chkbxIsSurface->isChecked())
            ClickBox(d.chkbxIsSurface);
    };
    struct THost
    {
        const char *Name;
        bool BothSurface;
        // In the first node dialog: the windows over it that change the node by `edit`.
        std::function<void(TfrmNewNode &first, const TNodeDrive &edit)> Over;
        // The same change made alone, before.
        std::function<void(const TNodeDrive &edit)> Before;
    };
    const THost hosts[] = {
        {"the object search's Свойства", false,
         [&](TfrmNewNode &first, const TNodeDrive &edit) {
             InBranchOfNodeDialog(first, branch, [=](TfrmBranch &b) {
                 InBoostWindow(b, [=](TfrmQAccelerate &boost) {
                     InBoostPicker(boost, [=](TfrmFind &find) {
                         NodePropertiesInFind(find, [=](TfrmNewNode &second) {
                             EXPECT_EQ(second.windowTitle(), QStringLiteral("Узел 1"));
                             edit(second);
                             QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                         });
                     });
                 });
             });
         },
         [&](const TNodeDrive &edit) {
             nodeDialog([=](TfrmNewNode &d) {
                 edit(d);
                 QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
             });
         }},
        // The node's "Свойства..." of the choice; it keeps the node on the
        // surface only when the edit is of that flag.
        {"the surface choice's Свойства...", true,
         [&](TfrmNewNode &first, const TNodeDrive &edit) {
             InBranchOfNodeDialog(first, branch, {}, [=](TfrmDoubleNodes &choice) {
                 AwaitDialog<TfrmNewNode>([=](TfrmNewNode &second) {
                     edit(second);
                     unsurface(second);
                     QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                 });
                 QTest::mouseClick(choice.bbtnStartNode, Qt::LeftButton);
             });
         },
         [&](const TNodeDrive &edit) {
             nodeDialog([=](TfrmNewNode &d) {
                 edit(d);
                 unsurface(d);
                 QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
             });
         }},
    };
    for (const THost &host : hosts) {
        for (const TNodeFieldEdit &edit : NodeFieldEdits()) {
            for (const TFirstClose close : {TFirstClose::Untouched, TFirstClose::AnotherField, TFirstClose::Cancelled}) {
                SCOPED_TRACE(host.Name);
                SCOPED_TRACE(edit.Name);
                SCOPED_TRACE(static_cast<int>(close));
                const bool another = close == TFirstClose::AnotherField;
                open(host.BothSurface);
                host.Before(edit.Edit);
                if (another)
                    nodeDialog([&](TfrmNewNode &d) {
                        other(d);
                        QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
                    });
                const QByteArray same = Saved();

                open(host.BothSurface);
                nodeDialog([&](TfrmNewNode &first) {
                    host.Over(first, edit.Edit);
                    if (another)
                        other(first);
                    QTest::mouseClick(close == TFirstClose::Cancelled ? first.bbtnCancel : first.bbtnOK, Qt::LeftButton);
                });
                EXPECT_TRUE(Saved() == same);
            }
        }
    }

    // The choice itself changes the node: the end kept, node 1 is no
    // surface node any more, and the first dialog's OK leaves it so. The node
    // dialog solves the network for its pressure as it opens, here before
    // the choice and there after it: the flows are not what is compared.
    for (const TFirstClose close : {TFirstClose::Untouched, TFirstClose::AnotherField, TFirstClose::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(close));
        const bool another = close == TFirstClose::AnotherField;
        open(true);
        const auto flows = Net.BranchQ;
        DialogInTable(branch, [&](TfrmBranch &b) {
            AwaitDialog<TfrmDoubleNodes>(keepEnd);
            QTest::mouseClick(b.bbtnCancel, Qt::LeftButton);
            QTest::mouseClick(b.bbtnCancel, Qt::LeftButton);
        });
        ASSERT_EQ(Net.NodeIsSurface[node], 0);
        nodeDialog([&](TfrmNewNode &d) {
            if (another)
                other(d);
            QTest::mouseClick(close == TFirstClose::Cancelled ? d.bbtnCancel : d.bbtnOK, Qt::LeftButton);
        });
        Net.BranchQ = flows;
        const QByteArray same = Saved();

        open(true);
        nodeDialog([&](TfrmNewNode &first) {
            InBranchOfNodeDialog(first, branch, {}, keepEnd);
            if (another)
                other(first);
            QTest::mouseClick(close == TFirstClose::Cancelled ? first.bbtnCancel : first.bbtnOK, Qt::LeftButton);
        });
        EXPECT_EQ(Net.NodeIsSurface[node], 0);
        Net.BranchQ = flows;
        EXPECT_TRUE(Saved() == same);
    }
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

// A node dialog follows its node renumbered in a window over it (a second
// node dialog from the object search of the boost window of one of its
// branches): it shows and stores under the new number, as the same renumber
// made before; its branch lists follow a renumber made in a dialog over one
// of its branches, even one that was then cancelled.
TEST_F(DocumentSession, ANodeDialogFollowsItsNodeRenumberedInAWindowOverIt)
{
    Start(Sample());
    const int node = 1;
    const int branch = 1;
    const int freeNode = 99;
    const auto nodeDialog = [&](int n, TNodeDrive drive) { NodeDialogInSearch(*Act("spbtnFind"), n, std::move(drive)); };
    const auto renumberOver = [&](TfrmNewNode &first) {
        InBranchOfNodeDialog(first, branch, [=](TfrmBranch &b) {
            InBoostWindow(b, [=](TfrmQAccelerate &boost) {
                InBoostPicker(boost, [=](TfrmFind &find) {
                    NodePropertiesInFind(find, [=](TfrmNewNode &second) {
                        TypeInto(second.edNodeNo, QString::number(freeNode));
                        QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                    });
                });
            });
        });
    };
    const struct
    {
        const char *Name;
        TNodeDrive Edit;
        int Stored;  // the node's number at the end
    } cases[] = {
        {"an altitude typed", [](TfrmNewNode &d) { TypeInto(d.edAltitude, QStringLiteral("153")); }, freeNode},
        {"a number typed", [](TfrmNewNode &d) { TypeInto(d.edNodeNo, QStringLiteral("55")); }, 55},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        ASSERT_FALSE(NodeExist(Net, freeNode));
        ASSERT_FALSE(NodeExist(Net, 55));
        nodeDialog(node, [](TfrmNewNode &d) {
            TypeInto(d.edNodeNo, QString::number(freeNode));
            QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
        });
        nodeDialog(freeNode, [&](TfrmNewNode &d) {
            c.Edit(d);
            QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
        });
        const QByteArray same = Saved();

        Window->Document().OpenFile(Sample());
        QString number, title;
        nodeDialog(node, [&](TfrmNewNode &first) {
            renumberOver(first);
            number = first.edNodeNo->text();
            title = first.windowTitle();
            c.Edit(first);
            QTest::mouseClick(first.bbtnOK, Qt::LeftButton);
        });
        EXPECT_EQ(number, QString::number(freeNode));
        EXPECT_EQ(title, QStringLiteral("Узел %1").arg(freeNode));
        EXPECT_TRUE(NodeExist(Net, c.Stored));
        EXPECT_FALSE(NodeExist(Net, node));
        EXPECT_FALSE(IsFreeNode(Net, c.Stored));
        EXPECT_TRUE(Saved() == same);
    }

    // The lists: branch 1 renumbered in a dialog over its own, which is then
    // cancelled.
    Window->Document().OpenFile(Sample());
    QStringList rows;
    nodeDialog(node, [&](TfrmNewNode &first) {
        InBranchOfNodeDialog(
            first, branch,
            [](TfrmBranch &b) {
                InBoostWindow(b, [](TfrmQAccelerate &boost) {
                    AwaitDialog<TfrmBranch>([](TfrmBranch &second) {
                        TypeInto(second.edNo, QStringLiteral("70"));
                        QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                    });
                    QTest::mouseClick(boost.spbtnBranchProperty, Qt::LeftButton);
                });
            },
            {}, false);
        for (QTreeWidget *list : {first.lvOutBranches, first.lvInBranches})
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                rows << QString::number(BranchOfRowCaption(list->topLevelItem(r)->text(0)).value_or(0));
        QTest::mouseClick(first.bbtnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(BranchPresent(Net, 70));
    EXPECT_TRUE(rows.contains(QStringLiteral("70"))) << rows.join(u' ').toStdString();
    EXPECT_FALSE(rows.contains(QStringLiteral("1"))) << rows.join(u' ').toStdString();
}

// A surface tick that the node dialog allowed when it was clicked is held to
// the rule again on OK. The far end of branch 1 ticked; over its dialog, in
// the boost window of branch 1, the picker's "Свойства" of node 1 (the node
// its field offers) ticks node 1, which the other end not yet being a
// surface node allows. The first dialog's OK then says so with the click's
// own warning, stores nothing and shows the box cleared; the next OK stores
// the rest. The file is the one the same steps made one dialog at a time
// give, where the click itself is refused.
TEST_F(DocumentSession, ASurfaceTickTheNetworkNoLongerAllowsIsRefusedOnOK)
{
    Start(Sample());
    const int branch = 1, far = 1;
    Window->Document().OpenFile(Sample());
    const int node = Net.BranchEndNode[branch];
    const auto nodeDialog = [&](int n, TNodeDrive drive) { NodeDialogInSearch(*Act("spbtnFind"), n, std::move(drive)); };
    const auto tickAndConfirm = [](TfrmNewNode &d) {
        ClickBox(d.chkbxIsSurface);
        QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
    };
    // The node dialog solves the network for its pressure as it opens, at
    // other moments on the two paths: the flows are not what is compared.
    TTable<double> flows{};
    double altitude = 0;
    const auto open = [&] {
        Window->Document().OpenFile(Sample());
        ASSERT_EQ(Net.BranchStartNode[branch], far);
        ASSERT_EQ(Net.BranchEndNode[branch], node);
        // The sample's node 1 is a surface node: here it is not yet.
        Net.NodeIsSurface[far] = 0;
        ASSERT_FALSE(Net.NodeIsSurface[node]);
        ASSERT_FALSE(SurfaceNeighbourBranch(Net, node));
        ASSERT_FALSE(SurfaceNeighbourBranch(Net, far));
        flows = Net.BranchQ;
        altitude = Net.NodeAltitude[node];
        Prompt.Asked.clear();
    };
    const QString warning = QStringLiteral("Этот узел не может быть узлом поверхности. \nУ ветви №%1 (%2) уже был задан узел поверхности.");

    open();
    const QString expected = warning.arg(branch).arg(Net.BranchName[branch]);
    nodeDialog(far, tickAndConfirm);
    nodeDialog(node, [](TfrmNewNode &d) {
        ClickBox(d.chkbxIsSurface);
        EXPECT_FALSE(d.chkbxIsSurface->isChecked());
        TypeInto(d.edAltitude, QStringLiteral("153"));
        QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
    });
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, expected);
    Net.BranchQ = flows;
    const QByteArray same = Saved();

    open();
    bool refusedOpen = false, refusedTicked = true;
    nodeDialog(node, [&](TfrmNewNode &first) {
        ClickBox(first.chkbxIsSurface);
        ASSERT_TRUE(first.chkbxIsSurface->isChecked());
        TypeInto(first.edAltitude, QStringLiteral("153"));
        InBranchOfNodeDialog(first, branch, [=](TfrmBranch &b) {
            InBoostWindow(b, [=](TfrmQAccelerate &boost) {
                InBoostPicker(boost, [=](TfrmFind &find) { NodePropertiesInFind(find, tickAndConfirm); });
            });
        });
        EXPECT_TRUE(Prompt.Asked.empty());
        EXPECT_EQ(Net.NodeIsSurface[far], 1);
        QTest::mouseClick(first.bbtnOK, Qt::LeftButton);
        refusedOpen = first.isVisible();
        refusedTicked = first.chkbxIsSurface->isChecked();
        EXPECT_EQ(Net.NodeAltitude[node], altitude);
        EXPECT_EQ(Net.NodeIsSurface[node], 0);
        if (refusedOpen)
            QTest::mouseClick(first.bbtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(refusedOpen);
    EXPECT_FALSE(refusedTicked);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, expected);
    EXPECT_EQ(Net.NodeIsSurface[node], 0);
    EXPECT_EQ(Net.NodeIsSurface[far], 1);
    EXPECT_EQ(Net.NodeAltitude[node], 153);
    Net.BranchQ = flows;
    EXPECT_TRUE(Saved() == same);
}

// F3 leaves a cell of either table typed into: the value is checked and
// stored, the row's dialog shows it, and what the dialog then stores of the
// same field stays; a cancelled dialog leaves the typed value. The file is
// the one the typing and the dialog give made in two tables one after the
// other. A value the table refuses keeps the cell and opens no dialog.
TEST_F(DocumentSession, AValueTypedInATableCellIsStoredWhenF3OpensTheDialogOfItsRow)
{
    Start(Sample());
    struct TTableCase
    {
        const char *Name;
        const char *Command;
        int Item, Column;
        QString Typed, Dialogs;
        // The dialog's field of the column.
        std::function<QLineEdit *(QDialog &)> Field;
    };
    const auto grid = [](QWidget &table) { return table.findChild<TCellGrid *>(); };
    const TTableCase cases[] = {
        {"the branch table", "mnuMuchBranches", 35, bcLength, QStringLiteral("321"), QStringLiteral("654"),
         [](QDialog &d) { return static_cast<TfrmBranch &>(d).edLen; }},
        {"the node table", "mnuEditNodes", 8, ncAltitude, QStringLiteral("153"), QStringLiteral("-154"),
         [](QDialog &d) { return static_cast<TfrmNewNode &>(d).edAltitude; }},
    };
    for (const TTableCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The row's dialog: what its field shows, then its own value and OK,
        // or "Отмена".
        QString seen;
        const auto dialog = [&](bool ok) {
            return [&c, &seen, ok] {
                auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                QLineEdit *field = c.Field(*d);
                seen = field->text();
                if (ok)
                    TypeInto(field, c.Dialogs);
                QTest::mouseClick(d->findChild<QPushButton *>(ok ? QStringLiteral("bbtnOK") : QStringLiteral("bbtnCancel")),
                                  Qt::LeftButton);
            };
        };
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(ok ? "dialog confirmed" : "dialog cancelled");
            // One table with the typing, then one with the dialog.
            Window->Document().OpenFile(Sample());
            WhenModal([&] {
                auto &table = *qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget());
                TypeIntoCells(grid(table), c.Item, {{c.Column, c.Typed}});
                QTest::mouseClick(table.OKBtn, Qt::LeftButton);
            });
            Act(c.Command)->trigger();
            WhenModal([&] {
                QWidget &table = *QApplication::activeModalWidget();
                F3OnRow(grid(table), c.Item, dialog(ok));
                QTest::mouseClick(static_cast<TTableEditorForm &>(table).OKBtn, Qt::LeftButton);
            });
            Act(c.Command)->trigger();
            const QByteArray same = Saved();

            Window->Document().OpenFile(Sample());
            QString shown;
            WhenModal([&] {
                auto &table = *qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget());
                TCellGrid *g = grid(table);
                TypeIntoCells(g, c.Item, {{c.Column, c.Typed}});
                QTimer::singleShot(0, dialog(ok));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
                shown = g->model()->index(RowOfItem(g, c.Item), c.Column).data().toString();
                QTest::mouseClick(table.OKBtn, Qt::LeftButton);
            });
            Act(c.Command)->trigger();
            EXPECT_EQ(seen.toStdString(), c.Typed.toStdString());
            EXPECT_EQ(QString(shown).replace(u',', u'.').toDouble(), (ok ? c.Dialogs : c.Typed).toDouble()) << shown.toStdString();
            EXPECT_TRUE(Saved() == same);
        }

        // A refused value: the table says so, no dialog opens, the cell keeps
        // the text being edited.
        Window->Document().OpenFile(Sample());
        const QByteArray sample = Saved();
        Prompt.Asked.clear();
        bool dialogOpened = false;
        WhenModal([&] {
            auto &table = *qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget());
            TCellGrid *g = grid(table);
            TypeIntoCells(g, c.Item, {{c.Column, QStringLiteral("9x")}});
            QWidget *editor = QApplication::focusWidget();
            QTimer::singleShot(0, [&] {
                if (qobject_cast<QDialog *>(QApplication::activeModalWidget()) != &table) {
                    dialogOpened = true;
                    QApplication::activeModalWidget()->close();
                }
            });
            QTest::keyClick(editor, Qt::Key_F3);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activeModalWidget(), &table);
            QTest::mouseClick(table.CancelBtn, Qt::LeftButton);
        });
        Act(c.Command)->trigger();
        EXPECT_FALSE(dialogOpened);
        EXPECT_FALSE(Prompt.Asked.empty());
        EXPECT_TRUE(Saved() == sample);
    }
}

// A fan's entry goes with its deleted branch and is never taken for the
// branch that gets the number. Branch 59 "ВМП-1" (fan ВМЭ-6) deleted: branch
// 65 "ВМП-2" (ВМЦ-8) renumbered to 59 opens the fan editor on its own fan,
// and the file saves one entry for 59, its own; a branch drawn that gets the
// number opens it on none, and the file gives it none. A table in which both
// were done with F3 and then cancelled gives back 59 with its fan. Each file
// is the one the same steps with the file saved and opened again after the
// delete give. (The network the delete leaves cannot be solved: the editor
// is left with "Отмена".)
TEST_F(DocumentSession, ADeletedFansEntryIsNeverTakenForTheBranchThatGetsItsNumber)
{
    CopyFanCatalogue();
    Start(Sample());
    const int deleted = 59, other = 65;
    const auto fanOf = [](const TSchemeDocument &doc, int n) {
        QStringList names;
        for (const InstalledFan &f : doc.InstalledFans.Items())
            if (f.Branch == n)
                names << f.FanName;
        return names.join(u',').toStdString();
    };
    // A node of the scheme on the screen, the view centred on it first when
    // it lies outside.
    const auto nodeOnScreen = [&](int n) {
        const TViewport &view = Window->Document().View;
        const auto at = [&] { return QPoint(view.ScreenX(Net.NodeX[n]), view.ScreenY(Net.NodeY[n])); };
        if (!Window->PaintBox()->rect().contains(at())) {
            Window->CenterOn(Net.NodeX[n], Net.NodeY[n]);
            Window->Redraw();
        }
        return at();
    };
    int start = 0, end = 0;
    const struct
    {
        const char *Name;
        bool Deletes;  // the steps begin with the delete, then the file may be saved and read
        std::function<void()> Take;
        QString Opened;
    } cases[] = {
        {"renumbered", true,
         [&] {
             DialogOnScheme(other, [=](TfrmBranch &d) {
                 TypeInto(d.edNo, QString::number(deleted));
                 QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
             });
         },
         QStringLiteral("ВМЦ-8")},
        {"drawn again between its nodes", true,
         [&] {
             Act("sbtnBranch")->trigger();
             ClickScheme(nodeOnScreen(start));
             ClickScheme(nodeOnScreen(end), [] { Modal<TfrmBranch>()->bbtnOK->click(); });
         },
         QString()},
        {"deleted and renumbered in a table cancelled", false,
         [&] {
             WhenModal([=] {
                 auto *table = Modal<TfrmMineTab>();
                 ASSERT_NE(table, nullptr);
                 F3OnRow(table->SGMineTab, deleted,
                         Answer<TfrmBranch>([](TfrmBranch &d) { QTest::mouseClick(d.bbtnDelete, Qt::LeftButton); }));
                 F3OnRow(table->SGMineTab, other, Answer<TfrmBranch>([=](TfrmBranch &d) {
                             TypeInto(d.edNo, QString::number(deleted));
                             QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
                         }));
                 EXPECT_FALSE(BranchPresent(Net, other));
                 QTest::mouseClick(table->CancelBtn, Qt::LeftButton);
             });
             Act("mnuMuchBranches")->trigger();
         },
         QStringLiteral("ВМЭ-6")},
    };
    QByteArray inOneSession;
    for (const auto &c : cases) {
        for (const bool reopened : {false, true}) {
            if (reopened && !c.Deletes)
                continue;
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(reopened ? "saved and opened again after the delete" : "");
            Window->Document().OpenFile(Sample());
            ASSERT_EQ(fanOf(Window->Storage().Doc, deleted), "ВМЭ-6");
            ASSERT_EQ(fanOf(Window->Storage().Doc, other), "ВМЦ-8");
            start = Net.BranchStartNode[deleted];
            end = Net.BranchEndNode[deleted];
            if (c.Deletes) {
                DeleteBranchOnScheme(deleted);
                if (reopened) {
                    const QString file = Mine(QStringLiteral("Без ВМП-1.mine"));
                    ASSERT_TRUE(Window->Document().SaveAs(file, sfMine));
                    Window->Document().OpenFile(file);
                }
            }
            c.Take();
            ASSERT_TRUE(BranchPresent(Net, deleted));
            TFanEditorUser user;
            user.Fits = false;
            DialogOnScheme(deleted, [](TfrmBranch &d) {
                d.bbtnAuxDepr->click();
                QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
            });
            ASSERT_EQ(user.Opened.size(), 1);
            EXPECT_EQ(user.Opened[0].toStdString(), c.Opened.toStdString());
            const QByteArray saved = Saved();
            TSchemeDocument read;
            const auto tables = std::make_unique<TNetworkTables>();
            ReadMineFile(Program.filePath(QStringLiteral("Шахты/Сравнение.mine")), *tables, read);
            EXPECT_EQ(fanOf(read, deleted), c.Opened.toStdString());
            if (!reopened)
                inOneSession = saved;
            else
                EXPECT_TRUE(saved == inOneSession);
        }
    }
}

namespace {

// A table window's grid walked over every cell without typing, nothing else
// pressed than the keys and the clicks that move between cells and open
// their editors; special is the column whose editor is a popup of choices.
void WalkWithKeys(TCellGrid *grid, int special)
{
    // Each key goes to the cell's editor while one is open, else to the grid.
    const auto editor = [grid]() -> QWidget * {
        for (QLineEdit *edit : grid->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    };
    const auto key = [&](Qt::Key k) {
        QWidget *open = editor();
        QTest::keyClick(open ? open : grid, k);
    };
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    const int cells = grid->model()->rowCount() * grid->model()->columnCount();
    for (int i = 1; i < cells; ++i) {
        if (!editor() && grid->currentIndex().column() != special)
            key(Qt::Key_Right);
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(grid->model()->rowCount() - 1, grid->model()->columnCount() - 1));
}

void WalkWithMouse(TCellGrid *grid, int special)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QModelIndex cell = grid->model()->index(r, c);
            grid->scrollTo(cell);
            const QPoint at = grid->visualRect(cell).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            if (c != special && (r + c) % 2 == 0)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(grid->currentIndex(), cell);
        }
}

} // namespace

// The branch and node tables walked over every cell with the keyboard or
// the mouse, nothing typed, then OK, during a fire (whose emergency set the
// branch table shows, the burning working's negative depression among it)
// and on a mirrored network (every fan drawn against its air): no cell is
// refused and the file saved is the one the table left with "Отмена" gives.
TEST_F(DocumentSession, ATableWalkedOverWithoutTypingStoresNothing)
{
    Start(Sample());
    const struct
    {
        const char *Name;
        std::function<void()> Prepare;
    } networks[] = {
        {"a fire's emergency set",
         [&] {
             Window->Document().OpenFile(Sample());
             ModelFire(35);
         }},
        {"a mirrored network",
         [&] {
             Window->Document().OpenFile(Sample());
             MirrorBranches(Net);
             ClearNegativeZeros(Net);
         }},
    };
    const struct
    {
        const char *Name;
        const char *Command;
        int Special;
    } tables[] = {{"the branch table", "mnuMuchBranches", bcType}, {"the node table", "mnuEditNodes", ncNotes}};
    for (const auto &network : networks) {
        for (const auto &table : tables) {
            SCOPED_TRACE(network.Name);
            SCOPED_TRACE(table.Name);
            network.Prepare();
            WhenModal([] { qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget())->CancelBtn->click(); });
            Act(table.Command)->trigger();
            FreeFireWindow();
            const QByteArray cancelled = Saved();
            for (const bool keys : {true, false}) {
                SCOPED_TRACE(keys ? "keys" : "mouse");
                network.Prepare();
                Prompt.Asked.clear();
                WhenModal([&] {
                    auto *form = qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget());
                    ASSERT_NE(form, nullptr);
                    auto *grid = form->findChild<TCellGrid *>();
                    ASSERT_NE(grid, nullptr);
                    ASSERT_GT(grid->model()->rowCount(), 10);
                    if (keys)
                        WalkWithKeys(grid, table.Special);
                    else
                        WalkWithMouse(grid, table.Special);
                    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
                });
                Act(table.Command)->trigger();
                FreeFireWindow();
                EXPECT_TRUE(Prompt.Asked.empty()) << Prompt.Asked.front().Text.toStdString();
                EXPECT_TRUE(Saved() == cancelled);
            }
        }
    }
}

// A fan drawn against its air has a negative additional depression: typed
// into the branch dialog or the branch table it is taken, with the same
// bound on its size as a positive one, and the file keeps it.
TEST_F(DocumentSession, ANegativeExtraDepressionIsTakenWhereverAFanDrawnAgainstItsAirStands)
{
    Start(Sample());
    const int n = 59;
    const struct
    {
        const char *Typed;
        bool Taken;
    } values[] = {{"-150", true}, {"-9998,99", true}, {"-9999", false}, {"9999", false}};
    for (const auto &v : values) {
        SCOPED_TRACE(v.Typed);
        const QString typed = QString::fromLatin1(v.Typed);
        Window->Document().OpenFile(Sample());
        const QByteArray before = Saved();
        Prompt.Asked.clear();
        bool open = false;
        DialogInTable(n, [&](TfrmBranch &d) {
            TypeInto(d.edAuxDepr, typed);
            QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
            open = d.isVisible();
            if (open)
                QTest::mouseClick(d.bbtnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(open, !v.Taken);
        ASSERT_EQ(Prompt.Asked.size(), v.Taken ? 0u : 1u);
        if (!v.Taken) {
            EXPECT_EQ(Prompt.Asked.front().Text,
                      QStringLiteral("Недопустимое значение в поле \"Доп.депр., мм.в.ст...\": ожидается число больше "
                                     "-9999 и меньше 9999."));
        }
        const QByteArray inDialog = Saved();
        EXPECT_EQ(inDialog == before, !v.Taken);

        Window->Document().OpenFile(Sample());
        Prompt.Asked.clear();
        WhenModal([&] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            TypeIntoCells(form->SGMineTab, n, {{bcAuxDepression, typed}});
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        Act("mnuMuchBranches")->trigger();
        EXPECT_EQ(Prompt.Asked.empty(), v.Taken);
        for (const auto &asked : Prompt.Asked)
            EXPECT_EQ(asked.Text, QStringLiteral("Недопустимое значение"));
        // The depression typed is the same in both windows; a refused one
        // is stored by neither.
        EXPECT_TRUE(Saved() == inDialog);
        if (v.Taken) {
            Window->Document().OpenFile(Program.filePath(QStringLiteral("Шахты/Сравнение.mine")));
            EXPECT_EQ(Net.BranchAuxDepression[n], QString(typed).replace(u',', u'.').toDouble());
        }
    }
}

// The branch and node dialogs opened with F3 from their tables check a typed
// field by the rule of the table's column for that value: what the table
// refuses the dialog refuses, naming the field and what it expects, and
// stores nothing; what the table takes the dialog takes, and both store the
// same.
TEST_F(DocumentSession, EachDialogChecksATypedFieldAsItsTableChecksTheColumn)
{
    Start(Sample());
    const auto expects = [](const char *field, const char *what) {
        return QStringLiteral("Недопустимое значение в поле \"%1\": ожидается %2.")
            .arg(QString::fromUtf8(field), QString::fromUtf8(what));
    };
    const struct
    {
        const char *Field;
        QLineEdit *TfrmBranch::*Edit;
        int Column;  // −1: no column in the table
        const char *Typed;
        QString Refusal;  // empty: taken
    } cases[] = {
        {"Сопр.", &TfrmBranch::edRes, bcR, "-1", expects("Сопр., кмюрг...", "число больше 0 и меньше 9999")},
        {"Сопр.", &TfrmBranch::edRes, bcR, "0,5", {}},
        {"Длина", &TfrmBranch::edLen, bcLength, "0", {}},
        {"Длина", &TfrmBranch::edLen, bcLength, "32768", expects("Длина, м", "целое число от 0 до 32767")},
        {"Сечение", &TfrmBranch::edSquare, bcArea, "0", {}},
        {"Сечение", &TfrmBranch::edSquare, bcArea, "-2", expects("Сечение, м2", "число не меньше 0")},
        {"Нач. темп.", &TfrmBranch::edStTemp, bcStartTemp, "45", expects("Нач. темп., гр.C", "число от -10 до 40")},
        {"Высота", &TfrmBranch::edAltitude, bcHeight, "-1", expects("Высота, м", "число не меньше 0")},
        {"Угол", &TfrmBranch::edAngle, bcAngle, "95", expects("Уг. наклона, гр.", "число от -90 до 90")},
        {"Позиция ПЛА", &TfrmBranch::edPLA, bcPLAPosition, "5001", expects("Номер позиции", "целое число от 0 до 5000")},
        {"Число людей", &TfrmBranch::edPeople, -1, "-3", expects("Число людей на ветви", "целое число от 0 до 32767")},
    };
    const int n = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        SCOPED_TRACE(c.Typed);
        const QString typed = QString::fromLatin1(c.Typed);
        Window->Document().OpenFile(Sample());
        const QByteArray before = Saved();
        Prompt.Asked.clear();
        bool open = false;
        DialogInTable(n, [&](TfrmBranch &d) {
            if (c.Edit == &TfrmBranch::edPLA)
                ShowPage(d, QStringLiteral("ПЛА"));
            TypeInto(d.*c.Edit, typed);
            QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
            open = d.isVisible();
            if (open) {
                // The refused field is shown, on its page.
                EXPECT_TRUE((d.*c.Edit)->isVisible());
                QTest::mouseClick(d.bbtnCancel, Qt::LeftButton);
            }
        });
        EXPECT_EQ(open, !c.Refusal.isEmpty());
        if (c.Refusal.isEmpty()) {
            EXPECT_TRUE(Prompt.Asked.empty());
        } else {
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_EQ(Prompt.Asked[0].Text, c.Refusal);
            EXPECT_TRUE(Saved() == before);
        }
        if (c.Column < 0)
            continue;
        const QByteArray inDialog = Saved();
        Window->Document().OpenFile(Sample());
        Prompt.Asked.clear();
        WhenModal([&] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            TypeIntoCells(form->SGMineTab, n, {{c.Column, typed}});
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        Act("mnuMuchBranches")->trigger();
        EXPECT_EQ(Prompt.Asked.empty(), c.Refusal.isEmpty());
        EXPECT_TRUE(Saved() == inDialog);
    }

    // The node dialog's altitude and the node table's.
    for (const char *typed : {"2000,5", "-2500"}) {
        SCOPED_TRACE(typed);
        const bool taken = typed[0] == '-';
        Window->Document().OpenFile(Sample());
        const QByteArray before = Saved();
        Prompt.Asked.clear();
        NodeDialogInTable(n, [&](TfrmNewNode &d) {
            TypeInto(d.edAltitude, QString::fromLatin1(typed));
            QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
            if (d.isVisible())
                QTest::mouseClick(d.bbtnCancel, Qt::LeftButton);
        });
        ASSERT_EQ(Prompt.Asked.size(), taken ? 0u : 1u);
        if (!taken) {
            EXPECT_EQ(Prompt.Asked[0].Text,
                      QStringLiteral("Недопустимое значение в поле \"Высотная отметка, м\": ожидается число от -2500 до 2000."));
            EXPECT_TRUE(Saved() == before);
        }
        const QByteArray inDialog = Saved();
        Window->Document().OpenFile(Sample());
        Prompt.Asked.clear();
        WhenModal([&] {
            auto *form = Modal<TfrmNodTab>();
            ASSERT_NE(form, nullptr);
            TypeIntoCells(form->SGNodTab, n, {{ncAltitude, QString::fromLatin1(typed)}});
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        Act("mnuEditNodes")->trigger();
        EXPECT_EQ(Prompt.Asked.empty(), taken);
        EXPECT_TRUE(Saved() == inDialog);
    }
}

// A branch or a node renumbered in the dialog opened from its own row, or in
// a window over that dialog, keeps its row in the table shown, under its new
// number.
TEST_F(DocumentSession, AnItemRenumberedFromItsRowKeepsItsRow)
{
    Start(Sample());
    const auto rows = [](TCellGrid *grid) {
        std::vector<int> numbers;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            numbers.push_back(grid->model()->index(r, 0).data().toInt());
        return numbers;
    };
    // "Показать ветви" 30-40: branch 35 renumbered to 70 there, and to 71 in
    // the boost window's … over its dialog.
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "in a window over the dialog" : "in the dialog");
        Window->Document().OpenFile(Sample());
        std::vector<int> shown, expected;
        WhenModal([&] {
            auto *form = Modal<TfrmMineTab>();
            ASSERT_NE(form, nullptr);
            form->cmbDiap->lineEdit()->selectAll();
            QTest::keyClicks(form->cmbDiap->lineEdit(), QStringLiteral("30-40"));
            expected = rows(form->SGMineTab);
            F3OnRow(form->SGMineTab, 35, Answer<TfrmBranch>([over](TfrmBranch &d) {
                        if (over)
                            InBoostWindow(d, [](TfrmQAccelerate &boost) {
                                AwaitDialog<TfrmBranch>([](TfrmBranch &second) {
                                    TypeInto(second.edNo, QStringLiteral("71"));
                                    QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
                                });
                                QTest::mouseClick(boost.spbtnBranchProperty, Qt::LeftButton);
                            });
                        else
                            TypeInto(d.edNo, QStringLiteral("70"));
                        QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
                    }));
            shown = rows(form->SGMineTab);
            form->OKBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
        std::erase(expected, 35);
        expected.push_back(over ? 71 : 70);
        EXPECT_EQ(shown, expected);
    }

    // The node table: a node renumbered to a free number.
    Window->Document().OpenFile(Sample());
    const int node = Net.BranchStartNode[35];
    const int freeNode = MaxNodeNo(Net) + 5;
    std::vector<int> shown, expected;
    WhenModal([&] {
        auto *form = Modal<TfrmNodTab>();
        ASSERT_NE(form, nullptr);
        expected = rows(form->SGNodTab);
        F3OnRow(form->SGNodTab, node, Answer<TfrmNewNode>([=](TfrmNewNode &d) {
                    TypeInto(d.edNodeNo, QString::number(freeNode));
                    QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
                }));
        shown = rows(form->SGNodTab);
        form->OKBtn->click();
    });
    Act("mnuEditNodes")->trigger();
    std::erase(expected, node);
    expected.push_back(freeNode);
    EXPECT_EQ(shown, expected);
}

// The branches picked in "Также для ветвей..." get the dialog's labels
// wherever they are when it is confirmed: a picked branch renumbered in a
// window over the dialog gets them under its new number, and the branch that
// takes its freed number does not, as when the same renumbers came first.
TEST_F(DocumentSession, TheBranchesPickedForTheSameLabelsAreKeptThroughARenumber)
{
    Start(Sample());
    const auto pick = [](TfrmBranch &d, const QString &numbers) {
        ShowPage(d, QStringLiteral("Вид"));
        AwaitDialog<TfrmBrSelect>([numbers](TfrmBrSelect &select) {
            ClickBox(select.rbNumbers);
            TypeInto(select.edNumbers, numbers);
            QTest::mouseClick(select.OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(d.btnSameBranches, Qt::LeftButton);
        for (QCheckBox *box : d.LabelChecks)
            if (box->text() == QStringLiteral("Название ветви"))
                ClickBox(box);
    };
    // Where the view is left (a branch picked from the list is shown) is not compared.
    const TViewport view = Window->View();
    const auto saved = [&] {
        Window->View() = view;
        Window->Redraw();
        return Saved();
    };
    Window->Document().OpenFile(Sample());
    RenumberInTable({{36, 70}, {37, 36}});
    // The branches picked from the boost window's list are selected on the
    // scheme, as Ctrl and a click select them.
    Act("sbtnArrow")->trigger();
    for (const int picked : {70, 36}) {
        const QPoint at = OnBranch(picked);
        QTest::mouseMove(Window->PaintBox(), at);
        QTest::mouseClick(Window->PaintBox(), Qt::LeftButton, Qt::ControlModifier, at);
    }
    DialogOnScheme(35, [&](TfrmBranch &d) {
        pick(d, QStringLiteral("70, 42"));
        QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
    });
    const QByteArray before = saved();
    ASSERT_EQ(Net.BranchLabelFlags[70], Net.BranchLabelFlags[35]);

    Window->Document().OpenFile(Sample());
    DialogOnScheme(35, [&](TfrmBranch &d) {
        pick(d, QStringLiteral("36, 42"));
        RenumberOverDialog(d, {{36, 70}, {37, 36}});
        QTest::mouseClick(d.bbtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(saved() == before);
    QTest::mouseMove(Window->PaintBox(), QPoint(2, 2));
}

// Every table editor brings the menus up to date when it closes, also after
// "Отмена" put back a branch that F3 had deleted.
TEST_F(ProgramSession, MenusFollowTheNetworkAfterCancelInEitherTable)
{
    const QString file = Program.filePath(QStringLiteral("Шахты/Две.mine"));
    ASSERT_TRUE(WriteTestScheme(file, {{100, 100}, {300, 100}, {500, 100}}, {{1, 2}, {2, 3}}));
    Start(file);
    ASSERT_EQ(BranchCount(Net), 2);
    const auto deleteBranch = Answer<TfrmBranch>([](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
    const struct
    {
        const char *Name;
        const char *Command;
        std::function<void(TCellGrid *)> Drive;
    } cases[] = {
        {"branch table", "mnuMuchBranches", [&](TCellGrid *grid) { F3OnRow(grid, 2, deleteBranch); }},
        {"node dialog of the node table", "mnuEditNodes",
         [&](TCellGrid *grid) {
             F3OnRow(grid, 3, Answer<TfrmNewNode>([&](TfrmNewNode &dialog) {
                         QTreeWidget *list = dialog.lvInBranches;
                         ASSERT_GT(list->topLevelItemCount(), 0);
                         QTimer::singleShot(0, deleteBranch);
                         emit list->itemDoubleClicked(list->topLevelItem(0), 0);
                         dialog.bbtnCancel->click();
                     }));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(TasksEnabled());
        bool greyed = false;
        WhenModal([&] {
            auto *form = qobject_cast<TTableEditorForm *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            TCellGrid *grid = form->findChild<TCellGrid *>();
            c.Drive(grid);
            greyed = BranchCount(Net) == 1 && !TasksEnabled();
            form->CancelBtn->click();
        });
        Act(c.Command)->trigger();
        EXPECT_TRUE(greyed);
        EXPECT_EQ(BranchCount(Net), 2);
        EXPECT_TRUE(TasksEnabled());
    }
}

// A plug-in sees the normal air distribution: with a fire model alive, its
// command asks first as "Воздухораспределение..." does; Cancel keeps the
// fire model and runs nothing, OK releases it before the plug-in runs.
TEST_F(ProgramSession, APlugInRunsOnTheNormalAirDistributionNeverOnAFireModel)
{
    Put(KERSTAL_PLUGIN, QStringLiteral("Plugins/Kerstal.so"));
    TVJOptionSet journal;
    journal.CurDir = Program.filePath(QStringLiteral("Шахты"));
    journal.Write();
    Start(Sample());
    ASSERT_TRUE(Act("Plugins1")->isEnabled());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    const TTable<double> normalQ = Net.BranchQ;
    const auto stop = std::make_shared<bool>(false);

    const auto fire = [&] {
        ModelFire(1);
        ASSERT_NE(Net.BranchQ, normalQ);
    };
    const auto isJournal = [](QWidget &window) { return window.objectName() == QStringLiteral("frmKerstal"); };
    const QString question = QStringLiteral("Для расчета нормального воздухораспределения необходимо")
                             + QStringLiteral(" отменить расчет зоны загазирования. Продолжать?");
    for (const int answer : {idCancel, idOk}) {
        SCOPED_TRACE(answer);
        fire();
        Prompt.Asked.clear();
        Prompt.Answer(answer);
        bool ran = false;
        bool normalWhenRun = false;
        const auto watching = std::make_shared<bool>(false);
        WhenUp(isJournal,
               [&](QWidget &) {
                   ran = true;
                   // The scheme behind the journal no longer shows the fire.
                   normalWhenRun = frmPojar == nullptr && Net.BranchQ == normalQ && SchemeShowsTables(*Window);
               },
               watching);
        // The item of "Расширения" (Ctrl+1 is the same action).
        QAction *item = Window->PluginsMenu()->actions().value(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        item->trigger();
        *watching = true;
        ASSERT_FALSE(Prompt.Asked.empty());
        EXPECT_EQ(Prompt.Asked[0].Text, question);
        EXPECT_EQ(Prompt.Asked[0].Flags, mb::OkCancel | mb::IconWarning);
        if (answer == idCancel) {
            EXPECT_FALSE(ran);
            EXPECT_NE(frmPojar, nullptr);
            EXPECT_TRUE(Window->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
        } else {
            EXPECT_TRUE(ran);
            EXPECT_TRUE(normalWhenRun);
            EXPECT_FALSE(Window->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
        }
    }
    // Without a fire model the plug-in runs without a question.
    Prompt.Asked.clear();
    bool ran = false;
    WhenUp(isJournal, [&](QWidget &) { ran = true; }, stop);
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QTest::keyClick(Window.get(), Qt::Key_1, Qt::ControlModifier);
    *stop = true;
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Prompt.Asked.empty());
}

// Every report chooser of the program, opened by its command: a template
// that cannot be built says why on "Печать..." with the message that
// "Просмотр..." gives, and nothing is printed.
TEST_F(ProgramSession, EveryReportChooserSaysWhyATemplateCannotBePrinted)
{
    // The journal's template, which the network reports cannot build, where
    // each chooser looks: F5 lists "Устойчивость*", Shift+F5 its own folder.
    const QString journal = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты/Вентжурнал.frf");
    ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("Отчеты/Уст. при восх")));
    for (const char *as : {"Отчеты/Вентжурнал.frf", "Отчеты/Устойчивость журнала.frf", "Отчеты/Уст. при восх/Вентжурнал.frf"})
        ASSERT_TRUE(QFile::copy(journal, Program.filePath(QString::fromUtf8(as)))) << as;
    Start(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));

    // A print that went ahead would ask for its PDF file here.
    int printed = 0;
    QTimer refuse;
    QObject::connect(&refuse, &QTimer::timeout, [&printed] {
        if (QFileDialog *dialog = ShownFileDialog()) {
            ++printed;
            dialog->reject();
        }
    });
    refuse.start(5);

    const struct
    {
        const char *Host;
        const char *Command;
        QString File;
        // The window between the command and the chooser, and its button.
        const char *Between;
        std::function<void(QWidget &)> Open;
    } hosts[] = {
        {"Отчеты...", "mnuFastRep", QStringLiteral("Вентжурнал.frf"), nullptr, nullptr},
        {"Контроль скорости воздуха...", "mnuSpeedCheck", QStringLiteral("Вентжурнал.frf"), "TfrmCntrAirSpeed",
         [](QWidget &) { QTest::mouseClick(frmCntrAirSpeed->btPrn, Qt::LeftButton); }},
        {"Время обнаружения пожара...", "mnuFireDetectionTime", QStringLiteral("Вентжурнал.frf"), nullptr, nullptr},
        {"F5", "TaskDescendingVentl", QStringLiteral("Устойчивость журнала.frf"), "TfrmStabil",
         [](QWidget &window) { QTest::mouseClick(static_cast<TfrmStabil &>(window).btnPrint, Qt::LeftButton); }},
        {"Shift+F5", "TaskAscendVentl", QStringLiteral("Вентжурнал.frf"), nullptr, nullptr},
    };
    for (const auto &host : hosts) {
        SCOPED_TRACE(host.Host);
        Prompt.Asked.clear();
        QStringList told;
        bool chosen = false;
        const auto stop = std::make_shared<bool>(false);
        if (host.Between)
            WhenUp([&](QWidget &window) { return window.inherits(host.Between); },
                   [&](QWidget &window) { host.Open(window); }, stop);
        WhenUp([](QWidget &window) { return dynamic_cast<TReportChooser *>(&window) != nullptr; },
               [&](QWidget &window) {
                   auto &chooser = dynamic_cast<TReportChooser &>(window);
                   QTreeWidget *list = chooser.lvFindedFiles;
                   for (int i = 0; i < list->topLevelItemCount(); ++i)
                       if (list->topLevelItem(i)->text(0) == host.File) {
                           list->scrollToItem(list->topLevelItem(i));
                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                             list->visualItemRect(list->topLevelItem(i)).center());
                       }
                   ASSERT_TRUE(chosen = chooser.btnPrint->isEnabled());
                   for (QPushButton *button : {chooser.btnPreview, chooser.btnPrint}) {
                       const std::size_t asked = Prompt.Asked.size();
                       QTest::mouseClick(button, Qt::LeftButton);
                       told << (Prompt.Asked.size() == asked + 1 ? Prompt.Asked.back().Text : QStringLiteral("(nothing)"));
                   }
               },
               stop);
        // Shift+F5 first asks whether to list the branches lacking data.
        if (host.Command == std::string_view("TaskAscendVentl"))
            Prompt.Answer(idNo);
        Act(host.Command)->trigger();
        *stop = true;
        CloseOpenModals();
        EXPECT_TRUE(chosen);
        ASSERT_EQ(told.size(), 2);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Возникла ошибка при обработке выражения"))) << told[0].toStdString();
        EXPECT_EQ(told[1].toStdString(), told[0].toStdString());
        EXPECT_EQ(printed, 0);
    }
}

namespace {

// Whether a pixel shows a shading, neither grey nor the page's black and white.
bool Shaded(QRgb pixel)
{
    const QColor c(pixel);
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100;
}

// Pixels (of every other row and column) that show a shading.
int ShadedPixels(const QImage &image)
{
    int shaded = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            shaded += Shaded(image.pixel(x, y));
    return shaded;
}

// Writes the standard template with a picture in its table header,
// repeated on every page: the header as tall as the picture, the bands under
// it moved down.
void SaveTemplateWithPicture(const QString &file, const QByteArray &picture, int width, int height)
{
    TfrReportDocument report;
    report.LoadFromFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Отчеты/Стандартный отчет без сетки.frf"));
    ASSERT_GT(report.TemplatePages.Count(), 0);
    TfrPage &page = report.TemplatePages.GetPage(0);
    TfrBandView *header = nullptr;
    for (const auto &object : page.TemplateObjects)
        if (auto *band = dynamic_cast<TfrBandView *>(object.get());
            band && band->GetBandType() == btMasterHeader && (band->Flags & flags::RepeatOnPages))
            header = band;
    ASSERT_NE(header, nullptr);
    const int below = header->Top + header->Height, taller = height - header->Height;
    for (const auto &object : page.TemplateObjects)
        if (object->Top >= below)
            object->Top += taller;
    header->Height = height;
    auto view = std::make_unique<TfrPictureView>();
    view->Name = QStringLiteral("Picture1");
    view->Left = header->Left + 20;
    view->Top = header->Top;
    view->Width = width;
    view->Height = height;
    view->Flags = flags::Stretched;
    view->Picture = {TfrPicture::gkMetafile, picture};
    page.TemplateObjects.push_back(std::move(view));
    report.SaveToFile(file);
}

// Opens the template of that name from "Отчеты..." (the command given)
// with "Просмотр" and runs look on its preview.
void PreviewFromReports(QAction *reports, const QString &name, const std::function<void(TfrPreviewForm &)> &look)
{
    const auto stop = std::make_shared<bool>(false);
    WhenUp([](QWidget &window) { return dynamic_cast<TfrPreviewForm *>(&window) != nullptr; },
           [&](QWidget &window) { look(dynamic_cast<TfrPreviewForm &>(window)); }, stop);
    WhenUp([](QWidget &window) { return dynamic_cast<TReportChooser *>(&window) != nullptr; },
           [name](QWidget &window) {
               auto &chooser = dynamic_cast<TReportChooser &>(window);
               QTreeWidget *list = chooser.lvFindedFiles;
               const auto found = list->findItems(name, Qt::MatchExactly);
               ASSERT_EQ(found.size(), 1);
               list->scrollToItem(found.first());
               QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
               ASSERT_TRUE(chooser.btnPreview->isEnabled());
               QTest::mouseClick(chooser.btnPreview, Qt::LeftButton);
           },
           stop);
    reports->trigger();
    *stop = true;
    CloseOpenModals();
}

// Whether a pixel is white, grey or black: no shading.
bool Grey(QRgb pixel)
{
    const QColor c(pixel);
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 40;
}

// The bounds of the shaded pixels of an image, and how many within them
// (inset by inset) show no shading.
QRect ShadedBounds(const QImage &image, int &holes, int inset = 0)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Shaded(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    holes = 0;
    const QRect inner = bounds.adjusted(inset, inset, -inset, -inset);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            holes += Grey(image.pixel(x, y));
    return bounds;
}

// The images a PDF file holds, decoded.
std::vector<QImage> PdfImages(const QByteArray &pdf)
{
    std::vector<QImage> images;
    for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0; at = pdf.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype from = pdf.indexOf("stream\n", at) + 7, to = pdf.indexOf("\nendstream", from);
        images.push_back(QImage::fromData(pdf.mid(from, to - from)));
    }
    return images;
}

} // namespace

// A template whose table header, repeated on each page, holds a picture of
// one gradient record that shades the frame's triangle a thousand times:
// previewed from "Отчеты..." and paged with Page Down and Ctrl+Page Down,
// each view the keys move to draws the picture again, shaded wherever the
// header shows, on the first page and on the next.
TEST_F(ProgramSession, ATemplateWithAPictureOfManyGradientTrianglesIsPagedThrough)
{
    Start(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    SaveTemplateWithPicture(Program.filePath(QStringLiteral("Отчеты/Треугольники.frf")), GradientTrianglesEmf(1000), 600,
                            300);

    int pages = 0, shownPages = 0;
    std::vector<int> shaded, positions;
    PreviewFromReports(Act("mnuFastRep"), QStringLiteral("Треугольники.frf"), [&](TfrPreviewForm &preview) {
               pages = preview.PageCount();
               // The zoom is the run's last one: a test before this one may
               // have left a whole page, which Page Down cannot scroll.
               preview.ZoomItems[2]->trigger();
               const auto look = [&] {
                   QApplication::processEvents();
                   shaded.push_back(ShadedPixels(preview.PageBox->grab().toImage()));
                   positions.push_back(preview.VScrollBar->value());
                   shownPages = std::max(shownPages, preview.CurrentPage);
               };
               look();
               for (int i = 0; i < 8; ++i) {
                   QTest::keyClick(&preview, Qt::Key_PageDown);
                   look();
               }
               QTest::keyClick(&preview, Qt::Key_PageDown, Qt::ControlModifier);
               look();
    });

    ASSERT_GT(pages, 1);
    ASSERT_EQ(shaded.size(), 10u);
    EXPECT_GT(shaded.front(), 200);
    EXPECT_GT(positions[8], positions[0]);
    EXPECT_GT(shownPages, 1);
    // The table header comes round again on the next page.
    EXPECT_GT(shaded.back(), 200);
}

// Templates whose picture is a shaded surface written as one gradient
// record a triangle (50, 200 and 3,200 records), 600 x 450 units on the
// page. Previewed from "Отчеты..." at 100 % and at 200 %, the surface is
// shaded over all of it the view shows, without a gap; printed with
// "Печать" to a PDF file, each page holds the surface's shading whole, as
// one image of its bounds at 300 dots an inch, and the file stays small.
TEST_F(ProgramSession, APictureOfManyGradientRecordsIsDrawnWholeInThePreviewAndInPrint)
{
    Start(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    // The surface spans 960 x 710 of its 1000 x 750 units: on the page 576 x
    // 426 units, less as the page is drawn into its printable area.
    const QSize surface(576, 426);
    for (const int cells : {5, 10, 40}) {
        SCOPED_TRACE(cells);
        const QString name = QStringLiteral("Поверхность %1.frf").arg(2 * cells * cells);
        SaveTemplateWithPicture(Program.filePath(QStringLiteral("Отчеты/") + name), SurfaceEmf(cells), 600, 450);
        const QString pdf = Program.filePath(QStringLiteral("Поверхность %1.pdf").arg(2 * cells * cells));
        int pages = 0;
        QSize shown100;
        PreviewFromReports(Act("mnuFastRep"), name, [&](TfrPreviewForm &preview) {
            pages = preview.PageCount();
            // "100%" and "200%" from the zoom menu: the page's top shows.
            for (const int zoom : {100, 200}) {
                SCOPED_TRACE(zoom);
                preview.ZoomItems[zoom == 200 ? 0 : 2]->trigger();
                QApplication::processEvents();
                const QImage shown = preview.PageBox->grab().toImage();
                int holes = 0;
                const QRect bounds = ShadedBounds(shown, holes);
                ASSERT_FALSE(bounds.isEmpty());
                if (zoom == 100) {
                    shown100 = bounds.size();
                    EXPECT_GT(bounds.width(), surface.width() * 0.9);
                    EXPECT_LE(bounds.width(), surface.width());
                    EXPECT_GT(bounds.height(), surface.height() * 0.9);
                    EXPECT_LE(bounds.height(), surface.height());
                } else {
                    // Twice as large, as far as the box shows it.
                    const QRect expected = QRect(bounds.topLeft(), shown100 * 2) & shown.rect();
                    EXPECT_NEAR(bounds.width(), expected.width(), 2);
                    EXPECT_NEAR(bounds.height(), expected.height(), 2);
                }
                EXPECT_EQ(holes, 0);
            }
            // "Печать", its "ОК", then the PDF file's name.
            QFile::remove(pdf);
            const auto stop = std::make_shared<bool>(false);
            // The preview stays open behind them.
            WhenUp([](QWidget &window) { return dynamic_cast<TfrPrintForm *>(&window) != nullptr; },
                   [](QWidget &window) { QTest::mouseClick(dynamic_cast<TfrPrintForm &>(window).Button1, Qt::LeftButton); },
                   stop, false);
            WhenUp([](QWidget &window) { return window.inherits("QFileDialog"); },
                   [&](QWidget &window) { ChooseInFileDialog(static_cast<QFileDialog &>(window), 0, pdf); }, stop,
                   false);
            QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
            *stop = true;
        });
        ASSERT_GT(pages, 1);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The page's shading: what the preview shows at 100 % (in units of
        // about 91 an inch), at 300 dots an inch, shaded throughout.
        const std::vector<QImage> images = PdfImages(written);
        ASSERT_EQ(images.size(), size_t(pages));
        for (const QImage &image : images) {
            EXPECT_NEAR(image.width(), shown100.width() * 300 / 91.0, shown100.width() * 0.03);
            EXPECT_NEAR(image.height(), shown100.height() * 300 / 91.6, shown100.height() * 0.03);
            int holes = 0;
            EXPECT_EQ(ShadedBounds(image, holes, 2).size(), image.size());
            EXPECT_EQ(holes, 0);
        }
        EXPECT_EQ(written.count("/SMask"), written.count("/SMask /None")); // no image has a mask
        // The player of each triangle's own image printed a page of such a
        // surface in 0.4 to 7 MB; the shading of all of them, in under 250 KB.
        EXPECT_LT(written.size(), 250 * 1024 * pages) << written.size();
    }
}

// An extra depression typed into the branch table while a fire model holds
// the tables is the network's own value: releasing the model, computing the
// fire again, showing its pages or saving never put the old value back, and
// the file holds what a user who modelled no fire would have saved.
TEST_F(ProgramSession, AnExtraDepressionTypedWhileAFireModelLivesIsNeverPutBack)
{
    Start(Sample());
    const TViewport view = Window->View();
    // "Воздухораспределение..." and its table, closed again.
    const auto air = [&] { EXPECT_TRUE(GiveCommand("TaskAirDistribution")); };
    const struct
    {
        const char *Name;
        std::function<void()> Between;  // with the fire, after the edit
        bool Solve;                     // F2 at the end (releasing the fire)
    } cases[] = {
        {"saved while the model lives", [] {}, false},
        {"F2", [] {}, true},
        {"the fire computed again, then F2",
         [&] {
             ModelFire(35);
             EXPECT_EQ(Net.BranchAuxDepression[7], 50);
         },
         true},
        {"the emergency page shown, the model cancelled", [&] {
             // The fire window again, its emergency page, "Отмена": the model ends.
             WhenModal([] {
                 frmPojar->PageControl1->setCurrentIndex(fpEmergencyAir);
                 EXPECT_EQ(Net.BranchAuxDepression[7], 50);
                 QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
             });
             Act("TaskFire")->trigger();
             EXPECT_EQ(frmPojar, nullptr);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Without a fire: the normal distribution as the fire model takes it,
        // then the same edit and the same command.
        Window->Document().OpenFile(Sample());
        ASSERT_TRUE(CalcAir(nullptr, Net));
        TypeAuxDepression(7, QStringLiteral("50"));
        ASSERT_EQ(Net.BranchAuxDepression[7], 50);
        if (c.Solve)
            air();
        const QByteArray expected = SavedAs(QStringLiteral("Без пожара.mine"), view);

        Window->Document().OpenFile(Sample());
        ModelFire(35);
        ASSERT_NE(Net.BranchAuxDepression[7], 50);
        TypeAuxDepression(7, QStringLiteral("50"));
        ASSERT_EQ(Net.BranchAuxDepression[7], 50);
        c.Between();
        if (c.Solve) {
            Prompt.Answer(idOk);
            air();
            EXPECT_EQ(frmPojar, nullptr);
        }
        EXPECT_EQ(Net.BranchAuxDepression[7], 50);
        const QByteArray saved = SavedAs(QStringLiteral("После пожара.mine"), view);
        EXPECT_TRUE(saved == expected);
        // The caption says whether the zone is still shown, also after the save.
        EXPECT_EQ(Window->windowTitle().endsWith(QStringLiteral(" Зона загазирования")), frmPojar != nullptr);
        FreeFireWindow();
        EXPECT_EQ(Net.BranchAuxDepression[7], 50);
    }

    // New and Open save the document first when the user says so: the file
    // written then, with the model alive, holds 50.
    for (const char *command : {"FileNew", "FileOpen"}) {
        SCOPED_TRACE(command);
        const QString file = Program.filePath(QStringLiteral("Шахты/%1.mine").arg(QLatin1String(command)));
        ASSERT_TRUE(QFile::copy(Sample(), file));
        Window->Document().OpenFile(file);
        ModelFire(35);
        TypeAuxDepression(7, QStringLiteral("50"));
        Prompt.Answer(idYes);
        // The open dialog, cancelled: the document stays.
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("QFileDialog"); }, [](QWidget &) {}, stop);
        Act(command)->trigger();
        *stop = true;
        Window->Document().OpenFile(file);
        EXPECT_EQ(Net.BranchAuxDepression[7], 50);
    }
}

// A value typed into the branch table that a stability study opens on the
// workings lacking data is still there when the study returns, and saved.
TEST_F(ProgramSession, AValueTypedInTheTableThatAStudyOpensStays)
{
    Start(Sample());
    int descending = 0;
    int ascending = 0;
    const QString file = LackingLengths(descending, ascending);
    ASSERT_GT(descending, 0);
    ASSERT_GT(ascending, 0);
    Window->Document().OpenFile(file);
    const TViewport view = Window->View();
    const struct
    {
        const char *Command;
        int Branch;
    } cases[] = {{"TaskDescendingVentl", descending}, {"TaskAscendVentl", ascending}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // The same value typed in "Таблица ветвей..." after the study's solve.
        Window->Document().OpenFile(file);
        ASSERT_TRUE(CalcAir(nullptr, Net));
        TypeAuxDepression(c.Branch, QStringLiteral("50"));
        ASSERT_EQ(Net.BranchAuxDepression[c.Branch], 50);
        const QByteArray expected = SavedAs(QStringLiteral("Таблица.mine"), view);

        Window->Document().OpenFile(file);
        Prompt.Asked.clear();
        bool typed = false;
        // "Перейти к корректировке?" is answered with its first button, Yes.
        GiveCommand(c.Command, [&](QWidget &window) {
            ASSERT_TRUE(window.inherits("TfrmMineTab")) << window.metaObject()->className();
            TypeAndConfirm(c.Branch, bcAuxDepression, QStringLiteral("50"));
            typed = true;
        });
        ASSERT_TRUE(typed);
        EXPECT_TRUE(std::any_of(Prompt.Asked.begin(), Prompt.Asked.end(), [](const auto &asked) {
            return asked.Text.contains(QStringLiteral("Перейти к корректировке?"));
        }));
        EXPECT_EQ(Net.BranchAuxDepression[c.Branch], 50);
        EXPECT_TRUE(SavedAs(QStringLiteral("Исследование.mine"), view) == expected);
    }
}

// The branch table that the route wizard opens for missing data edits the
// tables under a live fire model: a value typed there outlives the model.
TEST_F(ProgramSession, AValueTypedInTheRouteWizardsTableOutlivesTheFireModel)
{
    Start(Sample());
    // No working has its height: the wizard asks to complete the data.
    Window->Document().OpenFile(Sample());
    for (int n = 1; n <= MaxBranchNo(Net); ++n)
        Net.BranchHeight[n] = 0;
    const QString file = Program.filePath(QStringLiteral("Шахты/Без высот.mine"));
    ASSERT_TRUE(Window->Document().SaveAs(file, sfMine));
    Window->Document().OpenFile(file);
    const TViewport view = Window->View();
    ASSERT_TRUE(CalcAir(nullptr, Net));
    TypeAuxDepression(7, QStringLiteral("50"));
    EXPECT_TRUE(GiveCommand("TaskAirDistribution"));
    const QByteArray expected = SavedAs(QStringLiteral("Без пожара.mine"), view);

    Window->Document().OpenFile(file);
    ModelFire(35);
    // The question about the missing data: OK opens the table; asked again
    // after it, Cancel ends the wizard.
    Prompt.Asked.clear();
    Prompt.Answer(idOk);
    Prompt.Answer(idCancel);
    bool typed = false;
    GiveCommand("mnuRazv", [&](QWidget &window) {
        ASSERT_TRUE(window.inherits("TfrmMineTab")) << window.metaObject()->className();
        TypeAndConfirm(7, bcAuxDepression, QStringLiteral("50"));
        typed = true;
    });
    ASSERT_TRUE(typed);
    ASSERT_FALSE(Prompt.Asked.empty());
    EXPECT_TRUE(Prompt.Asked[0].Text.startsWith(QStringLiteral("Для решения задачи недостаточно информации.")));
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_EQ(Net.BranchAuxDepression[7], 50);
    Prompt.Answer(idOk);
    EXPECT_TRUE(GiveCommand("TaskAirDistribution"));
    EXPECT_EQ(frmPojar, nullptr);
    EXPECT_EQ(Net.BranchAuxDepression[7], 50);
    EXPECT_TRUE(SavedAs(QStringLiteral("После пожара.mine"), view) == expected);
}

// Every command that computes from the normal air distribution asks, with a
// fire model alive, to release it first: "Отмена" keeps the model and runs
// nothing; OK releases it, and the command gives exactly the numbers it
// gives when no fire was modelled.
TEST_F(ProgramSession, CommandsOnTheNormalAirDistributionReleaseAFireModelFirst)
{
    // The report folder of the ascending study's chooser exists: no question
    // about it comes between the commands and their windows.
    ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("Отчеты/") + AscendingTemplateFolder));
    Start(Sample());
    const auto tables = TableNumbers;
    const QString question = QStringLiteral("Для расчета нормального воздухораспределения необходимо")
                             + QStringLiteral(" отменить расчет зоны загазирования. Продолжать?");
    for (const TStudyCommand &c : StudyCommands()) {
        SCOPED_TRACE(c.Command);
        // Without a fire, from the normal distribution as a fire model takes it.
        Window->Document().OpenFile(Sample());
        ASSERT_TRUE(CalcAir(nullptr, Net));
        for (const int answer : c.Answers)
            Prompt.Answer(answer);
        QString expected;
        const bool opens = GiveCommand(c.Command, [&](QWidget &window) {
            expected = c.Numbers ? c.Numbers(window) : QString();
        });
        expected += tables();

        Window->Document().OpenFile(Sample());
        ModelFire(35);
        const QString emergency = tables();
        const QString caption = Window->windowTitle();
        ASSERT_TRUE(caption.endsWith(QStringLiteral(" Зона загазирования")));
        Prompt.Asked.clear();
        Prompt.Answer(idCancel);
        EXPECT_FALSE(GiveCommand(c.Command));
        ASSERT_EQ(Prompt.Asked.size(), 1u);
        EXPECT_EQ(Prompt.Asked[0].Text, question);
        EXPECT_EQ(Prompt.Asked[0].Flags, mb::OkCancel | mb::IconWarning);
        EXPECT_NE(frmPojar, nullptr);
        EXPECT_EQ(tables(), emergency);
        EXPECT_EQ(Window->windowTitle(), caption);

        Prompt.Asked.clear();
        Prompt.Answer(idOk);
        for (const int answer : c.Answers)
            Prompt.Answer(answer);
        QString shown;
        bool releasedFirst = false;
        EXPECT_EQ(GiveCommand(c.Command,
                              [&](QWidget &window) {
                                  releasedFirst = frmPojar == nullptr && SchemeShowsTables(*Window);
                                  shown = c.Numbers ? c.Numbers(window) : QString();
                              }),
                  opens);
        ASSERT_FALSE(Prompt.Asked.empty());
        EXPECT_EQ(Prompt.Asked[0].Text, question);
        EXPECT_EQ(frmPojar, nullptr);
        EXPECT_EQ(releasedFirst, opens);
        EXPECT_FALSE(Window->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
        EXPECT_EQ(shown + tables(), expected);
    }
}

// Every command that computes from the normal air distribution gives, on
// the sample with every flow 0 (a mine drawn by hand, never solved), the
// numbers it gives on the solved sample, and leaves the same tables: each
// takes the air from a solve of its own, never from the flows it finds.
TEST_F(ProgramSession, EveryStudyGivesFromFlowsAllZeroWhatItGivesFromSolvedOnes)
{
    ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("Отчеты/") + AscendingTemplateFolder));
    Start(Sample());
    Window->Document().OpenFile(Sample());
    Net.BranchQ.fill(0);
    const QString unsolved = Program.filePath(QStringLiteral("Шахты/Без расходов.mine"));
    ASSERT_TRUE(Window->Document().SaveAs(unsolved, sfMine));
    for (const TStudyCommand &c : StudyCommands()) {
        SCOPED_TRACE(c.Command);
        QString seen[2];
        TTable<double> solvedFlows{};
        for (const bool solved : {true, false}) {
            Window->Document().OpenFile(solved ? Sample() : unsolved);
            if (solved)
                ASSERT_TRUE(CalcAir(nullptr, Net));
            for (const int answer : c.Answers)
                Prompt.Answer(answer);
            GiveCommand(c.Command, [&](QWidget &window) { seen[solved] = c.Numbers ? c.Numbers(window) : QString(); });
            // A study that solves on a copy leaves the flows it found.
            if (solved)
                solvedFlows = Net.BranchQ;
            else if (std::all_of(Net.BranchQ.begin(), Net.BranchQ.end(), [](double q) { return q == 0; }))
                Net.BranchQ = solvedFlows;
            seen[solved] += TableNumbers();
        }
        EXPECT_EQ(seen[false], seen[true]);
    }
}

// The same commands on the sample with a third of its branches drawn the
// other way (their depressions negated, their temperatures at their nodes)
// tell what they tell on the sample as drawn.
TEST_F(ProgramSession, EveryStudyTellsTheSameOfTheMirroredSample)
{
    ASSERT_TRUE(QDir(Program.path()).mkpath(QStringLiteral("Отчеты/") + AscendingTemplateFolder));
    Start(Sample());
    Window->Document().OpenFile(Sample());
    const std::vector<int> turned = EveryNthBranch(Net, 3);
    MirrorBranches(Net, turned);
    const QString mirrored = Program.filePath(QStringLiteral("Шахты/Развернутые.mine"));
    ASSERT_TRUE(Window->Document().SaveAs(mirrored, sfMine));
    for (const TStudyCommand &c : StudyCommands()) {
        if (!c.Numbers)
            continue;
        SCOPED_TRACE(c.Command);
        QString seen[2];
        for (const bool turn : {false, true}) {
            Window->Document().OpenFile(turn ? mirrored : Sample());
            ASSERT_TRUE(CalcAir(nullptr, Net));
            for (const int answer : c.Answers)
                Prompt.Answer(answer);
            GiveCommand(c.Command, [&](QWidget &window) { seen[turn] = c.Numbers(window); });
        }
        EXPECT_TRUE(SameReading(seen[false], seen[true])) << seen[false].toStdString() << "\n" << seen[true].toStdString();
    }
}

namespace {

// F2's question while a fire model lives.
QString FireReleaseQuestion()
{
    return QStringLiteral("Для расчета нормального воздухораспределения необходимо")
           + QStringLiteral(" отменить расчет зоны загазирования. Продолжать?");
}

} // namespace

// The boost search reads the normal air distribution. From the scheme's tool
// and from the dialog of a branch clicked on the scheme it asks F2's question
// first ("Отмена" opens nothing, OK releases the fire model); inside the fire
// window or a table, which the release would pull the tables from under, it
// searches the normal distribution that the fire model keeps and leaves the
// model as it was.
TEST_F(DocumentSession, TheBoostSearchReadsTheNormalAirDistributionWhileAFireModelLives)
{
    Start(Sample());
    const QString question = FireReleaseQuestion();
    const int burning = 35;
    struct TSeen
    {
        QString Shown = QStringLiteral("no window");
        bool ModelAlive = false;
    };
    // The boost window that open() brings up, searched once.
    const auto boost = [&](const std::function<void()> &open) {
        TSeen seen;
        const QStringList texts = BoostSearch(open, [&] { seen.ModelAlive = frmPojar != nullptr; });
        if (!texts.isEmpty())
            seen.Shown = texts[0] + u'|' + texts[1] + u' ' + texts[2] + u'|' + texts[3] + u' ' + texts[4];
        return seen;
    };
    const auto clickBurning = [&](const char *tool, std::function<void()> drive = {}) {
        Act(tool)->trigger();
        ClickScheme(OnBranch(burning), std::move(drive));
    };
    const auto boostButton = [](TfrmBranch &dialog) { dialog.btnQAccelerate->click(); };

    Window->Document().OpenFile(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    const QString expected = boost([&] { clickBurning("tbtnQAccelerate"); }).Shown;
    ASSERT_TRUE(expected.startsWith(QStringLiteral("14,71 м3/с|"))) << expected.toStdString();

    const struct
    {
        const char *Name;
        std::function<void()> Open;
        bool Asks;
    } cases[] = {
        {"the scheme's tool", [&] { clickBurning("tbtnQAccelerate"); }, true},
        {"the dialog of the branch clicked on the scheme",
         [&] { clickBurning("sbtnArrow", Answer<TfrmBranch>(boostButton)); }, true},
        {"the fire branch's dialog in the fire window",
         [&] {
             WhenModal([&] {
                 ASSERT_NE(frmPojar, nullptr);
                 frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
                 WhenModal(Answer<TfrmBranch>(boostButton));
                 QTest::mouseClick(frmPojar->BitBtn3, Qt::LeftButton);
             });
             Act("TaskFire")->trigger();
         },
         false},
        {"the dialog of F3 in the branch table",
         [&] {
             WhenModal([&] {
                 auto *table = Modal<TfrmMineTab>();
                 ASSERT_NE(table, nullptr);
                 F3OnRow(table->SGMineTab, burning, Answer<TfrmBranch>(boostButton));
             });
             Act("mnuMuchBranches")->trigger();
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        ModelFire(burning);
        const TTable<double> emergencyQ = Net.BranchQ, emergencyH = Net.BranchAuxDepression;
        Prompt.Asked.clear();
        if (c.Asks) {
            Prompt.Answer(idCancel);
            EXPECT_EQ(boost(c.Open).Shown, QStringLiteral("no window"));
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_EQ(Prompt.Asked[0].Text, question);
            ASSERT_NE(frmPojar, nullptr);
            EXPECT_TRUE(Net.BranchQ == emergencyQ && Net.BranchAuxDepression == emergencyH);

            Prompt.Asked.clear();
            Prompt.Answer(idOk);
            const TSeen seen = boost(c.Open);
            EXPECT_EQ(seen.Shown, expected);
            ASSERT_EQ(Prompt.Asked.size(), 1u);
            EXPECT_EQ(Prompt.Asked[0].Text, question);
            EXPECT_FALSE(seen.ModelAlive);
            EXPECT_FALSE(Window->windowTitle().endsWith(QStringLiteral(" Зона загазирования")));
        } else {
            const TSeen seen = boost(c.Open);
            EXPECT_EQ(seen.Shown, expected);
            EXPECT_TRUE(Prompt.Asked.empty());
            EXPECT_TRUE(seen.ModelAlive);
        }
    }
}

// The fan working point ("Работа на ШВС") fits the fan to the normal air
// distribution and its OK stores the parabola into the branch. From the
// dialog of the fan's branch clicked on the scheme, "Расчет" asks F2's
// question first ("Отмена" opens no editor, OK releases the fire model); from
// the branch table, which the release would upset, the editor works on the
// normal distribution the fire model keeps. Either way the branch gets what it
// gets without a fire.
TEST_F(DocumentSession, TheFanWorkingPointFitsTheNormalAirDistributionWhileAFireModelLives)
{
    CopyFanCatalogue();
    Start(Sample());
    const int fan = 4;
    ASSERT_TRUE(Window->Storage().Doc.InstalledFans.FindBranch(fan));
    const QString question = FireReleaseQuestion();
    TFanEditorUser user;
    const int &editors = user.Editors;
    // "Расчет" beside the additional depression in the fan branch's dialog,
    // then the dialog's OK once the editor ran ("Отмена" else); what its
    // fields show of the fan.
    QString shown;
    const auto fanButton = [&](TfrmBranch &dialog) {
        const int before = editors;
        dialog.bbtnAuxDepr->click();
        if (editors == before) {
            dialog.bbtnCancel->click();
            return;
        }
        shown = dialog.edAuxDepr->text() + u'|' + dialog.edRes->text();
        dialog.bbtnOK->click();
    };
    const auto fromScheme = [&] {
        Act("sbtnArrow")->trigger();
        ClickScheme(OnBranch(fan), Answer<TfrmBranch>(fanButton));
    };
    const auto fromTable = [&] {
        WhenModal([&] {
            auto *table = Modal<TfrmMineTab>();
            ASSERT_NE(table, nullptr);
            F3OnRow(table->SGMineTab, fan, Answer<TfrmBranch>(fanButton));
            table->OKBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
    };
    const auto fanValues = [&] {
        return shown + QStringLiteral("|%1|%2").arg(Net.BranchAuxDepression[fan], 0, 'g', 17).arg(Net.BranchR[fan], 0, 'g', 17);
    };

    Window->Document().OpenFile(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    fromScheme();
    ASSERT_EQ(editors, 1);
    const QString expected = fanValues();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("323,59"))) << shown.toStdString();

    // From the scheme: "Отмена" opens no editor and keeps the model.
    Window->Document().OpenFile(Sample());
    ModelFire(35);
    const TTable<double> emergencyQ = Net.BranchQ;
    Prompt.Asked.clear();
    Prompt.Answer(idCancel);
    shown.clear();
    fromScheme();
    EXPECT_EQ(editors, 1);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, question);
    EXPECT_NE(frmPojar, nullptr);
    EXPECT_TRUE(Net.BranchQ == emergencyQ);

    // OK releases the model before the editor opens.
    Prompt.Asked.clear();
    fromScheme();
    EXPECT_EQ(editors, 2);
    ASSERT_FALSE(Prompt.Asked.empty());
    EXPECT_EQ(Prompt.Asked[0].Text, question);
    EXPECT_EQ(frmPojar, nullptr);
    EXPECT_EQ(fanValues(), expected);

    // From the table nothing is asked; the model lives on with the fan's new
    // depression as the network's own, and F2 shows it.
    Window->Document().OpenFile(Sample());
    ModelFire(35);
    Prompt.Asked.clear();
    fromTable();
    EXPECT_EQ(editors, 3);
    for (const auto &asked : Prompt.Asked)
        EXPECT_NE(asked.Text, question);
    ASSERT_NE(frmPojar, nullptr);
    Prompt.Answer(idOk);
    GiveCommand("TaskAirDistribution");
    EXPECT_EQ(frmPojar, nullptr);
    EXPECT_EQ(fanValues(), expected);
}

// The fan's working point ("Расчет" beside "Доп.депр.", "Работа на ШВС", OK
// in the editor and in the dialog) on the fan's branch drawn against its air
// finds the point it finds drawn along it; the dialog shows its depression
// and flow with the drawing's signs, and the saved file holds the same air,
// also when the branch is turned in the dialog the editor is opened from.
// From the scheme, the branch table and the node dialog alike.
TEST_F(DocumentSession, AFanDrawnAgainstItsAirWorksAtTheSamePointAndSavesTheSameAir)
{
    CopyFanCatalogue();
    Start(Sample());
    const int fan = 4;
    TFanEditorUser user;
    // "Доп.депр.", "R", "Расх. возд." and the depression the editor left in the dialog.
    QStringList shown;
    const auto fanButton = [&](bool turnFirst) {
        return [&, turnFirst](TfrmBranch &dialog) {
            const int before = user.Editors;
            if (turnFirst)
                TurnInDialog(dialog);
            dialog.bbtnAuxDepr->click();
            ASSERT_EQ(user.Editors, before + 1);
            shown = QStringList{dialog.edAuxDepr->text(), dialog.edRes->text(), dialog.edAirDebt->text(),
                                dialog.xqeDepr->text()};
            dialog.bbtnOK->click();
        };
    };
    const struct
    {
        const char *Name;
        std::function<void(std::function<void(TfrmBranch &)>)> Open;
    } hosts[] = {
        {"the scheme", [&](auto drive) { DialogOnScheme(fan, drive); }},
        {"the branch table", [&](auto drive) { DialogInTable(fan, drive); }},
        {"the node dialog", [&](auto drive) { DialogInNodeDialog(fan, drive); }},
    };
    // On the sample as it is drawn, F2 first.
    Window->Document().OpenFile(Sample());
    GiveCommand("TaskAirDistribution");
    DialogOnScheme(fan, fanButton(false));
    const QStringList drawn = shown;
    ASSERT_TRUE(drawn.value(0).startsWith(QStringLiteral("323,59"))) << drawn.join(u'|').toStdString();
    ASSERT_TRUE(drawn.value(2).startsWith(QStringLiteral("107,87"))) << drawn.join(u'|').toStdString();
    const QString drawnFile = Mine(QStringLiteral("Вентилятор.mine"));
    ASSERT_TRUE(Window->Document().SaveAs(drawnFile, sfMine));
    const auto expected = ReadDrawnBack(drawnFile);

    for (const auto &host : hosts) {
        for (const bool turnFirst : {false, true}) {
            SCOPED_TRACE(std::string(host.Name) + (turnFirst ? ", turned in the same dialog" : ""));
            Window->Document().OpenFile(Sample());
            if (!turnFirst)
                TurnOnScheme(fan);
            GiveCommand("TaskAirDistribution");
            shown.clear();
            host.Open(fanButton(turnFirst));
            // The resistance and the depression across the fan do not turn.
            EXPECT_TRUE(SameAirTexts(drawn, shown, {-1, 1, -1, 1})) << shown.join(u'|').toStdString();
            EXPECT_EQ(shown.value(1), drawn.value(1));
            const QString file = Mine(QStringLiteral("Вентилятор развернут.mine"));
            ASSERT_TRUE(Window->Document().SaveAs(file, sfMine));
            const auto mirrored = ReadDrawnBack(file, {fan});
            const QStringList differences = AirDifferences(*expected, *mirrored, 0.02, 1e-4);
                    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 8).join(u'\n').toStdString();
        }
    }
}

// The fan fit is a trial: "Расчет" beside "Доп.депр.", "Работа на ШВС" with
// the efficiency offered (the fan would work at 107,87 м3/с), "Отмена" in the
// editor and in the dialog leave the network as it was, its flows included,
// whichever window opened the dialog: the file saved then is the one saved
// without the fit.
TEST_F(DocumentSession, ACancelledFanFitLeavesTheNetworkAsItWas)
{
    CopyFanCatalogue();
    Start(Sample());
    const int fan = 4;
    const QString file = Mine(QStringLiteral("Сохранено.mine"));
    const auto saved = [&] {
        EXPECT_TRUE(Window->Document().SaveAs(file, sfMine));
        return ReadAll(file);
    };
    Window->Document().OpenFile(Sample());
    const auto sample = std::make_unique<TNetworkTables>(Net);
    TFanEditorUser user;
    user.Cancels = true;
    const auto cancel = [](TfrmBranch &dialog) { QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton); };
    const auto fitThenCancel = [&](TfrmBranch &dialog) {
        const int before = user.Editors;
        dialog.bbtnAuxDepr->click();
        EXPECT_EQ(user.Editors, before + 1);
        QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
    };
    for (const TBranchDialogHost &host : BranchDialogHosts()) {
        SCOPED_TRACE(host.Name);
        // The same window without the fit: the windows that solve as they
        // open solve again, and the scheme keeps the view it moved to.
        Window->Document().OpenFile(Sample());
        (this->*host.Open)(fan, cancel);
        const QByteArray withoutFit = saved();

        Window->Document().OpenFile(Sample());
        user.WorkQ = 0;
        (this->*host.Open)(fan, fitThenCancel);
        EXPECT_NEAR(user.WorkQ, 107.87, 0.005);
        if (!host.Solves) {
            EXPECT_EQ(TablesDiffer(Net, *sample), "");
        }
        EXPECT_TRUE(saved() == withoutFit);
    }
}

// A fan fit the user confirms in the editor and in the dialog leaves the
// network with the air of its last solve, as the fan then drives it (4 at
// 107,87 for 108,12, 1 at 42,02 for 42,12); "Отмена" in the dialog after
// the editor's OK leaves the tables as they were; an edit made in a window
// over the dialog after the fit leaves the other flows as they are.
TEST_F(DocumentSession, AConfirmedFanFitLeavesTheAirOfItsLastSolve)
{
    CopyFanCatalogue();
    Start(Sample());
    const int fan = 4;
    TFanEditorUser user;
    const auto fit = [&](TfrmBranch &dialog) {
        const int before = user.Editors;
        dialog.bbtnAuxDepr->click();
        EXPECT_EQ(user.Editors, before + 1);
    };
    for (const TBranchDialogHost &host : BranchDialogHosts()) {
        if (host.Solves)
            continue;
        SCOPED_TRACE(host.Name);
        Window->Document().OpenFile(Sample());
        (this->*host.Open)(fan, [&](TfrmBranch &dialog) {
            fit(dialog);
            QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
        });
        EXPECT_NEAR(Net.BranchQ[fan], 107.87, 0.005);
        EXPECT_NEAR(Net.BranchQ[1], 42.02, 0.005);
    }

    // The installed fan the editor confirmed stays, as the dialog's
    // "Отмена" keeps it; the tables are the sample's.
    Window->Document().OpenFile(Sample());
    const auto sample = std::make_unique<TNetworkTables>(Net);
    DialogOnScheme(fan, [&](TfrmBranch &dialog) {
        fit(dialog);
        QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(TablesDiffer(Net, *sample), "");

    Window->Document().OpenFile(Sample());
    const double q1 = Net.BranchQ[1];
    DialogOnScheme(fan, [&](TfrmBranch &first) {
        fit(first);
        SecondBranchDialogs()[0].Open(first, [](TfrmBranch &second) {
            TypeInto(second.edLen, QStringLiteral("321"));
            QTest::mouseClick(second.bbtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(first.bbtnOK, Qt::LeftButton);
    });
    EXPECT_NEAR(Net.BranchQ[fan], 107.87, 0.005);
    EXPECT_EQ(Net.BranchQ[1], q1);
    EXPECT_EQ(Net.BranchLength[fan], 321);
}

namespace {

// The loop of the sample's local fan 59 and its workings, without their
// resistances as a file holds new workings (the dialog and the table take
// no resistance of 0): every solve fails and opens the branch table on them.
const std::vector<int> UnresistedLoop{59, 58, 61, 60};

// Answers every efficiency prompt, with the value offered or the one given,
// and every name prompt with the next of Names (the name offered when none
// is left).
struct TEfficiencyAnswerer
{
    QTimer Timer;
    int Value = 0;  // 0: the value offered
    QStringList Names;

    TEfficiencyAnswerer()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            auto *asked = qobject_cast<TfrmSplein *>(QApplication::activeModalWidget());
            if (!asked || !asked->isVisible())
                return;
            if (!asked->Edit1->isHidden()) {
                if (!Names.isEmpty())
                    asked->Edit1->setText(Names.takeFirst());
            } else if (Value) {
                asked->SpinEdit1->setValue(Value);
            }
            asked->btnOk->click();
        });
        Timer.start();
    }
};

// The windows that failed solves open over a fit (the branch table of the
// workings without resistance, the topology report): the first is given to
// First, every later one is closed at once; all are counted.
struct TFailureWindows
{
    int Count = 0;
    QTimer Timer;

    explicit TFailureWindows(std::function<void(QWidget &)> first)
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this, first = std::move(first)] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || !window->isVisible()
                || !(qobject_cast<TfrmMineTab *>(window) || window->inherits("TTabbedNotebookDlg")))
                return;
            if (Count++ == 0)
                first(*window);
            else
                static_cast<QDialog *>(window)->reject();
        });
        Timer.start();
    }
};

// The installed fans as the document lists them.
std::string FanEntries(const TSchemeDocument &doc)
{
    QStringList entries;
    for (const InstalledFan &f : doc.InstalledFans.Items())
        entries << QStringLiteral("%1:%2:%3:%4").arg(f.Branch).arg(f.FanName).arg(f.CurveIndex).arg(f.Efficiency);
    return entries.join(u' ').toStdString();
}

} // namespace

// The fit of fan 4 ("Расчет" beside "Доп.депр.", "Работа на ШВС", OK in the
// editor and in the dialog) on a network it cannot solve, the branch table
// or the topology report that its first failure opens used as a user may:
// - the failure is said once, and with no solve the editor offers no working
//   point: the dialog's fields, the file and the fans stay as they were;
// - a fan editor opened over the fit from there (F3 on 59, its "Расчет"; a
//   branch's "Свойства" in the report), left with "Отмена" and the window
//   with "Отмена" or OK, changes nothing of the fit: what its editor and
//   dialog show, the file and the fans are those of the fit without it;
// - resistances given in the table let the fit start again: it finds what
//   it finds with the same resistances typed before it.
TEST_F(DocumentSession, AFanFitOffersNoPointWithoutASolveAndAnEditorOverItChangesNothingOfIt)
{
    CopyFanCatalogue();
    Start(Sample());
    const int fan = 4;
    std::map<int, QString> resistances;
    for (const int b : UnresistedLoop)
        resistances[b] = FormatFixedPD(Net.BranchR[b], 12, 8);
    const auto unresisted = [] {
        for (const int b : UnresistedLoop)
            Net.BranchR[b] = 0;
    };
    const auto disconnected = [this] {
        DialogInTable(59, DeleteInDialog);
        RenumberInTable({{65, 59}});
    };
    const auto typeResistances = [&](TfrmMineTab &table) {
        for (const auto &[b, r] : resistances)
            TypeIntoCells(table.SGMineTab, b, {{bcR, r}});
    };
    TEfficiencyAnswerer efficiency;
    // A second fan editor, from the dialog of a branch of the window that
    // the fit's failure opened: "Отмена" at once, and in the dialog.
    QStringList nested;
    const auto nestedEditor = [&](TfrmBranch &dialog) {
        QTimer::singleShot(0, Answer<TfrmEditFan>([&](TfrmEditFan &editor) {
                               nested << editor.Editor.OpenedName;
                               QTest::mouseClick(editor.BitBtn10, Qt::LeftButton);
                           }));
        QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
        QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
    };
    using TWindowDrive = std::function<void(QWidget &)>;
    const TWindowDrive cancel = [](QWidget &w) { static_cast<QDialog &>(w).reject(); };
    const auto inTable = [&](bool overIt, bool mends, bool ok) -> TWindowDrive {
        return [&, overIt, mends, ok](QWidget &w) {
            auto &table = static_cast<TfrmMineTab &>(w);
            if (overIt) {
                F3OnRow(table.SGMineTab, 59, Answer<TfrmBranch>(nestedEditor));
                // Back in the table, as the user is once the dialog closed.
                table.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&table));
            }
            if (mends)
                typeResistances(table);
            QTest::mouseClick(ok ? table.OKBtn : table.CancelBtn, Qt::LeftButton);
        };
    };
    const TWindowDrive inReport = [&](QWidget &w) {
        auto &report = static_cast<TTabbedNotebookDlg &>(w);
        QTableWidget *grid = report.Grids[static_cast<std::size_t>(report.PageControl1->currentIndex())];
        ASSERT_GT(grid->rowCount(), 0);
        grid->setCurrentCell(0, 0);
        for (QPushButton *button : grid->parentWidget()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Свойства ветви")) {
                QTimer::singleShot(0, Answer<TfrmBranch>(nestedEditor));
                QTest::mouseClick(button, Qt::LeftButton);
            }
        QTest::mouseClick(report.OKBtn, Qt::LeftButton);
    };

    // What the fit's editor shows after "Работа на ШВС" and its dialog after
    // the editor, the dialog's fields before it, the failure windows and the
    // words that no point was found; the file and the fans after the dialog's OK.
    struct TSeen
    {
        QStringList Editor, Fields, Before;
        int FailureWindows = 0, NoPoint = 0;
        QByteArray File;
        std::string Fans;
    };
    const auto fit = [&](const TWindowDrive &onFailure) {
        TSeen seen;
        TFailureWindows failures(onFailure);
        Prompt.Asked.clear();
        const auto fields = [](TfrmBranch &d) {
            return QStringList{d.edAuxDepr->text(), d.edRes->text(), d.edAirDebt->text(), d.xqeDepr->text()};
        };
        DialogOnScheme(fan, [&](TfrmBranch &dialog) {
            seen.Before = fields(dialog);
            QTimer::singleShot(0, Answer<TfrmEditFan>([&](TfrmEditFan &editor) {
                                   QTest::mouseClick(editor.Button2, Qt::LeftButton);
                                   const TFanEditor &e = editor.Editor;
                                   seen.Editor = QStringList{editor.ComboBox4->currentText(), editor.ComboBox5->currentText(),
                                                             QString::number(e.BranchNo), QString::number(e.Plot.A, 'g', 17),
                                                             QString::number(e.Plot.b, 'g', 17), QString::number(e.WorkQ, 'g', 17),
                                                             editor.LastWorkingPoint.ResultLine};
                                   QTest::mouseClick(editor.BitBtn7, Qt::LeftButton);
                               }));
            QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
            seen.Fields = fields(dialog);
            QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
        });
        seen.FailureWindows = failures.Count;
        for (const auto &asked : Prompt.Asked)
            seen.NoPoint += asked.Text.startsWith(QStringLiteral("Рабочая точка не найдена"));
        seen.File = Saved();
        seen.Fans = FanEntries(Window->Storage().Doc);
        return seen;
    };
    // What the editor and the dialog showed, the file and the fans.
    const auto expectSame = [](const TSeen &seen, const TSeen &expected) {
        EXPECT_EQ(seen.Editor, expected.Editor);
        EXPECT_EQ(seen.Fields, expected.Fields);
        EXPECT_TRUE(seen.File == expected.File);
        EXPECT_EQ(seen.Fans, expected.Fans);
    };
    // The dialog opened and confirmed without the fit.
    const auto unfitted = [&] {
        DialogOnScheme(fan, [](TfrmBranch &dialog) { QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton); });
        return std::pair(Saved(), FanEntries(Window->Storage().Doc));
    };

    const struct
    {
        const char *Name;
        std::function<void()> Prepare;
        TWindowDrive Alone, Over;  // the window the failure opens, without and with the editor over the fit
    } failing[] = {
        {"the table left by Отмена", unresisted, cancel, inTable(true, false, false)},
        {"the table left by OK", unresisted, cancel, inTable(true, false, true)},
        {"the topology report", disconnected, cancel, inReport},
    };
    for (const auto &c : failing) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        c.Prepare();
        const auto [file, fans] = unfitted();

        Window->Document().OpenFile(Sample());
        c.Prepare();
        const TSeen alone = fit(c.Alone);
        EXPECT_EQ(alone.FailureWindows, 1);
        EXPECT_EQ(alone.NoPoint, 1);
        EXPECT_EQ(alone.Editor.value(0), QStringLiteral("ВЦД-31,5М"));
        EXPECT_EQ(alone.Editor.value(6), QString());
        EXPECT_EQ(alone.Fields, alone.Before);
        EXPECT_TRUE(alone.File == file);
        EXPECT_EQ(alone.Fans, fans);

        Window->Document().OpenFile(Sample());
        c.Prepare();
        nested.clear();
        const TSeen over = fit(c.Over);
        ASSERT_EQ(nested.size(), 1);
        EXPECT_EQ(over.FailureWindows, 1);
        EXPECT_EQ(over.NoPoint, 1);
        expectSame(over, alone);
    }

    // The resistances typed in the table before the fit.
    Window->Document().OpenFile(Sample());
    unresisted();
    WhenModal([&] {
        auto *table = Modal<TfrmMineTab>();
        ASSERT_NE(table, nullptr);
        typeResistances(*table);
        QTest::mouseClick(table->OKBtn, Qt::LeftButton);
    });
    Act("mnuMuchBranches")->trigger();
    const TSeen before = fit(cancel);
    ASSERT_EQ(before.FailureWindows, 0);
    ASSERT_TRUE(before.Editor.value(6).startsWith(QStringLiteral("  A="))) << before.Editor.join(u'|').toStdString();
    EXPECT_NE(before.Fields, before.Before);
    for (const bool overIt : {false, true}) {
        SCOPED_TRACE(overIt ? "typed in the table of the failure, an editor over the fit first" : "typed in the table of the failure");
        Window->Document().OpenFile(Sample());
        unresisted();
        nested.clear();
        const TSeen mended = fit(inTable(overIt, true, true));
        EXPECT_EQ(nested.size(), overIt ? 1 : 0);
        EXPECT_EQ(mended.FailureWindows, 1);
        EXPECT_EQ(mended.NoPoint, 0);
        expectSame(mended, before);
    }
}

namespace {

const QString MainFanType = QStringLiteral("ВЦД-31,5М");

// The entry of a list chosen as a click on it does.
void ChooseEntry(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// A point placed on the fan editor's plot with "Добавить Точку" where the mouse is.
void AddPointThroughPopup(TfrmEditFan &editor, double q, double h)
{
    editor.Image1->ShowReadout(PlotX(editor.Editor.Plot, q), PlotY(editor.Editor.Plot, h));
    editor.N3->trigger();
}

// A new characteristic of three falling points entered in the editor and
// saved ("Сохранить"; its name from the prompt's answerer).
void SaveNewCharacteristic(TfrmEditFan &editor)
{
    const int entry = editor.ComboBox5->count() - 1;
    ChooseEntry(editor.ComboBox5, editor.ComboBox5->itemText(entry));
    const TPlotState &plot = editor.Editor.Plot;
    for (int i = 0; i < 3; ++i)
        AddPointThroughPopup(editor, plot.QFull * (0.3 + 0.2 * i), plot.HFull * (0.7 - 0.2 * i));
    ASSERT_TRUE(editor.BitBtn1->isVisible());
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
}

// The characteristics a type's file holds, by name; none for no file.
QStringList StoredCharacteristics(const QString &file)
{
    TFanTypeRecord record;
    if (!QFile::exists(file))
        return {};
    ReadFanTypeFile(file, record);
    QStringList names;
    for (int k = 0; k <= record.LastCurve; ++k)
        names << record.CurveNames[static_cast<std::size_t>(k)];
    return names;
}

} // namespace

// The fit of a fan from the dialog of its branch on the scheme ("Расчет"
// beside "Доп.депр.", "Работа на ШВС", OK in the editor and in the dialog)
// on the sample whose workings 59, 58, 61 and 60 have no resistance yet, and
// what it leaves.
class FanFitSession : public DocumentSession
{
protected:
    void SetUp() override
    {
        DocumentSession::SetUp();
        CopyFanCatalogue();
        Start(Sample());
        for (const int b : UnresistedLoop)
            Resistances[b] = FormatFixedPD(Net.BranchR[b], 12, 8);
    }

    // The sample with the loop's resistances taken away.
    void OpenUnresisted()
    {
        Window->Document().OpenFile(Sample());
        for (const int b : UnresistedLoop)
            Net.BranchR[b] = 0;
    }
    void TypeResistances(TfrmMineTab &table)
    {
        for (const auto &[b, r] : Resistances)
            TypeIntoCells(table.SGMineTab, b, {{bcR, r}});
    }

    using TWindowDrive = std::function<void(QWidget &)>;
    using TEditorDrive = std::function<void(TfrmEditFan &)>;
    struct TFitSeen
    {
        // The editor after the fit (A, b, Q, H, its result line) and at its
        // OK (the characteristic it shows); the dialog's fields before the
        // editor and after it, its caption and number after it.
        QStringList Editor;
        QString Shown;
        QStringList Before, Fields;
        QString Caption, Number;
        int FailureWindows = 0;
        QByteArray File;
        std::string Fans;
        QString Flows;
    };

    // The fit of fan n, the editor driven by before ahead of it and by after
    // behind it, the first window a failure opens by onFailure.
    TFitSeen Fit(int n, const TWindowDrive &onFailure, const TEditorDrive &before = {}, const TEditorDrive &after = {})
    {
        TFitSeen seen;
        TFailureWindows failures(onFailure);
        const auto fields = [](TfrmBranch &d) {
            return QStringList{d.edAuxDepr->text(), d.edRes->text(), d.edAirDebt->text(), d.xqeDepr->text(),
                               d.lblDirection->text()};
        };
        DialogOnScheme(n, [&](TfrmBranch &dialog) {
            seen.Before = fields(dialog);
            QTimer::singleShot(0, Answer<TfrmEditFan>([&](TfrmEditFan &editor) {
                                   if (before)
                                       before(editor);
                                   QTest::mouseClick(editor.Button2, Qt::LeftButton);
                                   const TFanEditor &e = editor.Editor;
                                   seen.Editor = QStringList{QString::number(e.Plot.A, 'g', 17), QString::number(e.Plot.b, 'g', 17),
                                                             QString::number(e.WorkQ, 'g', 17), QString::number(e.WorkH, 'g', 17),
                                                             editor.LastWorkingPoint.ResultLine};
                                   if (after)
                                       after(editor);
                                   seen.Shown = editor.ComboBox5->currentText();
                                   QTest::mouseClick(editor.BitBtn7, Qt::LeftButton);
                               }));
            QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
            seen.Fields = fields(dialog);
            seen.Caption = dialog.windowTitle();
            seen.Number = dialog.edNo->text();
            QTest::mouseClick(CancelsDialog ? dialog.bbtnCancel : dialog.bbtnOK, Qt::LeftButton);
        });
        seen.FailureWindows = failures.Count;
        seen.File = Saved();
        seen.Fans = FanEntries(Window->Storage().Doc);
        for (int b = 1; b <= MaxBranchNo(Net); ++b)
            seen.Flows += QString::number(Net.BranchQ[b], 'g', 17) + u' ';
        return seen;
    }

    // The characteristic index of the installed fan on branch n; -1 for none.
    int StoredCurveIndex(int n)
    {
        for (const InstalledFan &f : Window->Storage().Doc.InstalledFans.Items())
            if (f.Branch == n)
                return f.CurveIndex;
        return -1;
    }

    // A second editor over the fit (F3 on 59 in the table its failure
    // opens, its "Расчет"), on the fit's type: act, then "Отмена" in it and
    // in its dialog; then the four resistances typed in the table when
    // mends, and OK, else "Отмена" in it.
    TWindowDrive OverTheFit(TEditorDrive act, bool mends = false)
    {
        return [this, act, mends](QWidget &w) {
            auto &table = static_cast<TfrmMineTab &>(w);
            F3OnRow(table.SGMineTab, 59, Answer<TfrmBranch>([act](TfrmBranch &dialog) {
                        QTimer::singleShot(0, Answer<TfrmEditFan>([act](TfrmEditFan &editor) {
                                               ChooseEntry(editor.ComboBox4, MainFanType);
                                               act(editor);
                                               QTest::mouseClick(editor.BitBtn10, Qt::LeftButton);
                                           }));
                        QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
                        QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
                    }));
            table.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&table));
            if (mends)
                TypeResistances(table);
            QTest::mouseClick(mends ? table.OKBtn : table.CancelBtn, Qt::LeftButton);
        };
    }
    // "Удалить" of a characteristic chosen in the editor.
    static TEditorDrive DeleteCharacteristic(const QString &name)
    {
        return [name](TfrmEditFan &editor) {
            ChooseEntry(editor.ComboBox5, name);
            ASSERT_TRUE(editor.BitBtn9->isVisible());
            QTest::mouseClick(editor.BitBtn9, Qt::LeftButton);
        };
    }
    // What the editor of fan n opens on (type and characteristic) and the
    // words it says then; "Отмена" in it and in its dialog.
    QStringList ReopenedEditor(int n)
    {
        QStringList shown;
        Prompt.Asked.clear();
        DialogOnScheme(n, [&](TfrmBranch &dialog) {
            // The editor is up once what it says on opening was said.
            const auto stop = std::make_shared<bool>(false);
            WhenUp([](QWidget &w) { return qobject_cast<TfrmEditFan *>(&w) != nullptr; },
                   [&](QWidget &w) {
                       auto &editor = static_cast<TfrmEditFan &>(w);
                       shown << editor.ComboBox4->currentText() << editor.ComboBox5->currentText()
                             << (editor.Button2->isVisible() ? "Работа на ШВС" : "");
                       QTest::mouseClick(editor.BitBtn10, Qt::LeftButton);
                   },
                   stop, false);
            QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
            *stop = true;
            QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
        });
        for (const auto &asked : Prompt.Asked)
            shown << asked.Text;
        return shown;
    }
    // The installed fans of the file the document saves now.
    std::string SavedFans()
    {
        Saved();
        TSchemeDocument read;
        const auto tables = std::make_unique<TNetworkTables>();
        ReadMineFile(Program.filePath(QStringLiteral("Шахты/Сравнение.mine")), *tables, read);
        return FanEntries(read);
    }

    std::map<int, QString> Resistances;
    TEfficiencyAnswerer Prompts;
    // "Отмена" in the fit's dialog after the editor, in place of OK.
    bool CancelsDialog = false;
};

// Two fan editors on one type, the second over the first's fit (branch 4's
// editor, "Работа на ШВС", the table its failure opens, F3 on 59, its
// "Расчет", type ВЦД-31,5М): what either saves or deletes stays whatever the
// other saves after it, and the first shows the characteristic it chose,
// found by its name in the file as it stands. Its fit finds no point (the
// table is left with "Отмена"): fan 4 keeps naming the characteristic it
// was fitted on, "Угол +15°", at its index after the second's deletions.
TEST_F(FanFitSession, TwoEditorsOnOneFanTypeKeepWhatEachSavedOrDeleted)
{
    const QString typeFile = Program.filePath(QStringLiteral("Вентиляторы/") + MainFanType + QStringLiteral(".Fan"));
    const QStringList shipped = StoredCharacteristics(typeFile);
    ASSERT_EQ(shipped.size(), 4);
    const int fan = 4;
    const auto choose = [](const QString &name) { return [name](TfrmEditFan &editor) { ChooseEntry(editor.ComboBox5, name); }; };
    const auto fitted = [&] { return StoredCharacteristics(typeFile).value(StoredCurveIndex(fan)).toStdString(); };

    // Both save a characteristic of their own.
    OpenUnresisted();
    Prompts.Names = {QStringLiteral("внутр"), QStringLiteral("внешн")};
    TFitSeen seen = Fit(fan, OverTheFit(SaveNewCharacteristic), {}, SaveNewCharacteristic);
    EXPECT_EQ(StoredCharacteristics(typeFile), shipped + QStringList({"внутр", "внешн"}));
    EXPECT_EQ(seen.Shown, QStringLiteral("внешн"));
    EXPECT_EQ(fitted(), "Угол +15°");

    // The second deletes one ahead of the first's.
    OpenUnresisted();
    seen = Fit(fan, OverTheFit(DeleteCharacteristic(QStringLiteral("внутр"))), choose(QStringLiteral("внешн")));
    EXPECT_EQ(StoredCharacteristics(typeFile), shipped + QStringList({"внешн"}));
    EXPECT_EQ(seen.Shown, QStringLiteral("внешн"));
    EXPECT_EQ(fitted(), "Угол +15°");

    // The second deletes the first's own characteristic and one more, the
    // first saves a new one: what was deleted stays deleted.
    OpenUnresisted();
    Prompts.Names = {QStringLiteral("третья")};
    seen = Fit(fan, OverTheFit([&](TfrmEditFan &editor) {
                   DeleteCharacteristic(QStringLiteral("внешн"))(editor);
                   DeleteCharacteristic(shipped[0])(editor);
               }),
               {}, SaveNewCharacteristic);
    EXPECT_EQ(StoredCharacteristics(typeFile), shipped.mid(1) + QStringList({"третья"}));
    EXPECT_EQ(seen.Shown, QStringLiteral("третья"));
    EXPECT_EQ(fitted(), "Угол +15°");
}

// Fan 59's fit, the table its failure opens, F3 on 59, its "Расчет", type
// ВЦД-31,5М, "Угол 0°", OK in that editor and in its dialog; the four
// resistances typed in the table (after the second editor, whose own fit
// then fails, or before it, when it finds its point and its dialog stores
// it), OK: the first fit finds its point on ВМЭ-6 "Угол 20°", and OK in its
// editor and dialog makes 59 that fan again, its entry, its file and the
// editor it opens next.
TEST_F(FanFitSession, AFitAfterAnEditorOverItStoredAnotherNamesItsOwnCharacteristic)
{
    const int fan = 59;
    for (const bool innerFinds : {false, true}) {
        SCOPED_TRACE(innerFinds ? "the second fit finds its point" : "the second fit finds none");
        OpenUnresisted();
        std::string inner;
        const TFitSeen seen = Fit(fan, [&](QWidget &w) {
            auto &table = static_cast<TfrmMineTab &>(w);
            if (innerFinds)
                TypeResistances(table);
            F3OnRow(table.SGMineTab, fan, Answer<TfrmBranch>([&](TfrmBranch &dialog) {
                        // The second fit's own failure window, "Отмена" at once.
                        QTimer closer;
                        closer.setInterval(5);
                        QObject::connect(&closer, &QTimer::timeout, [&table] {
                            auto *window = qobject_cast<TfrmMineTab *>(QApplication::activeModalWidget());
                            if (window && window != &table && window->isVisible())
                                window->reject();
                        });
                        closer.start();
                        QTimer::singleShot(0, Answer<TfrmEditFan>([](TfrmEditFan &editor) {
                                               ChooseEntry(editor.ComboBox4, MainFanType);
                                               ChooseEntry(editor.ComboBox5, QStringLiteral("Угол 0°"));
                                               QTest::mouseClick(editor.BitBtn7, Qt::LeftButton);
                                           }));
                        QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
                        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
                        inner = FanEntries(Window->Storage().Doc);
                    }));
            table.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&table));
            if (!innerFinds)
                TypeResistances(table);
            QTest::mouseClick(table.OKBtn, Qt::LeftButton);
        });
        EXPECT_EQ(inner.find("59:ВЦД-31,5М:1:") != std::string::npos, innerFinds) << inner;
        ASSERT_TRUE(seen.Editor.value(4).startsWith(QStringLiteral("  A="))) << seen.Editor.join(u'|').toStdString();
        if (!innerFinds) {
            EXPECT_TRUE(seen.Editor.value(4).startsWith(QStringLiteral("  A=180,35"))) << seen.Editor.value(4).toStdString();
        }
        EXPECT_EQ(seen.Shown, QStringLiteral("Угол 20°"));
        EXPECT_EQ(seen.Fields.value(1), FormatFixedPD(seen.Editor.value(1).toDouble(), 12, 8));
        EXPECT_NE(seen.Fans.find("59:ВМЭ-6:0:75"), std::string::npos) << seen.Fans;
        EXPECT_EQ(SavedFans(), seen.Fans);
        EXPECT_EQ(ReopenedEditor(fan), (QStringList{"ВМЭ-6", "Угол 20°", "Работа на ШВС"}));
    }
}

// Fan 59's fit on the network its own loop leaves unsolvable, with 59
// turned in the table its failure opens (F3, "Развернуть" with its
// temperatures and depression, OK) and the four resistances typed there:
// the fit starts again on the branch as it stands and ends as the fit on the
// branch turned and given its resistances before it: the same A, b, Q and H,
// the dialog's fields, the flows, the file and the fans.
TEST_F(FanFitSession, AFitFollowsItsBranchTurnedInTheWindowItsFailureOpens)
{
    const int fan = 59;
    OpenUnresisted();
    DialogInTable(fan, [](TfrmBranch &dialog) {
        TurnInDialog(dialog);
        dialog.bbtnOK->click();
    });
    WhenModal([&] {
        auto *table = Modal<TfrmMineTab>();
        ASSERT_NE(table, nullptr);
        TypeResistances(*table);
        QTest::mouseClick(table->OKBtn, Qt::LeftButton);
    });
    Act("mnuMuchBranches")->trigger();
    const TFitSeen before = Fit(fan, [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    ASSERT_EQ(before.FailureWindows, 0);
    ASSERT_TRUE(before.Editor.value(4).startsWith(QStringLiteral("  A="))) << before.Editor.join(u'|').toStdString();

    OpenUnresisted();
    const TFitSeen turned = Fit(fan, [&](QWidget &w) {
        auto &table = static_cast<TfrmMineTab &>(w);
        F3OnRow(table.SGMineTab, fan, Answer<TfrmBranch>([](TfrmBranch &dialog) {
                    TurnInDialog(dialog);
                    dialog.bbtnOK->click();
                }));
        table.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&table));
        TypeResistances(table);
        QTest::mouseClick(table.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(turned.FailureWindows, 1);
    EXPECT_EQ(turned.Editor, before.Editor);
    EXPECT_EQ(turned.Fields, before.Fields);
    EXPECT_EQ(turned.Flows, before.Flows);
    EXPECT_TRUE(turned.File == before.File);
    EXPECT_EQ(turned.Fans, before.Fans);
}

// A characteristic chosen in the editor (the one it shows, or another),
// then "Работа на ШВС" on the network it cannot solve: the editor says that
// the fan's parameters are not changed, and its OK leaves them so: the
// dialog's fields stay as they were, and with the characteristic it had the
// file and the fans are those of the dialog confirmed without the editor.
TEST_F(FanFitSession, AFitThatFindsNoPointAfterACharacteristicIsChosenChangesNoParameter)
{
    const int fan = 4;
    OpenUnresisted();
    DialogOnScheme(fan, [](TfrmBranch &dialog) { QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton); });
    const QByteArray unfitted = Saved();
    const std::string fans = FanEntries(Window->Storage().Doc);
    const auto cancel = [](QWidget &w) { static_cast<QDialog &>(w).reject(); };
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another characteristic" : "the characteristic shown");
        OpenUnresisted();
        Prompt.Asked.clear();
        const TFitSeen seen = Fit(fan, cancel, [another](TfrmEditFan &editor) {
            ChooseEntry(editor.ComboBox5, another ? editor.ComboBox5->itemText((editor.ComboBox5->currentIndex() + 1) % 4)
                                                  : editor.ComboBox5->currentText());
        });
        EXPECT_EQ(seen.FailureWindows, 1);
        int noPoint = 0;
        for (const auto &asked : Prompt.Asked)
            noPoint += asked.Text.contains(QStringLiteral("Параметры вентилятора не изменены."));
        EXPECT_EQ(noPoint, 1);
        EXPECT_EQ(seen.Fields, seen.Before);
        if (!another) {
            EXPECT_TRUE(seen.File == unfitted);
            EXPECT_EQ(seen.Fans, fans);
        }
    }
}

// Fan 4's branch renumbered 80 in the window its fit's failure opens (the
// branch table's range widened, F3 on 4, the number typed, OK): back from the
// editor the dialog names the branch by its number now, and its OK stores
// the fan on it.
TEST_F(FanFitSession, TheFansBranchRenumberedOverItsFitIsShownByItsNumberNow)
{
    OpenUnresisted();
    const TFitSeen seen = Fit(4, [](QWidget &w) {
        auto &table = static_cast<TfrmMineTab &>(w);
        table.cmbDiap->lineEdit()->selectAll();
        QTest::keyClicks(table.cmbDiap->lineEdit(), QStringLiteral("1-5000"));
        F3OnRow(table.SGMineTab, 4, Answer<TfrmBranch>([](TfrmBranch &dialog) {
                    TypeInto(dialog.edNo, QStringLiteral("80"));
                    dialog.bbtnOK->click();
                }));
        table.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&table));
        QTest::mouseClick(table.OKBtn, Qt::LeftButton);
    }, [](TfrmEditFan &editor) { ChooseEntry(editor.ComboBox5, editor.ComboBox5->currentText()); });
    EXPECT_EQ(seen.Caption, QStringLiteral("Ветвь 80"));
    EXPECT_EQ(seen.Number, QStringLiteral("80"));
    EXPECT_TRUE(BranchPresent(Net, 80));
    EXPECT_FALSE(BranchPresent(Net, 4));
    EXPECT_NE(seen.Fans.find("80:ВЦД-31,5М"), std::string::npos) << seen.Fans;
}

// A characteristic of ВЦД-31,5М deleted in 59's fan editor (type ВЦД-31,5М,
// the characteristic, "Удалить", "Отмена" in it and in its dialog), on its
// own or in an editor over fan 4's fit (from the table its failure opens):
// the main fan 4, fitted on "Угол +15°", still names it when "Угол -15°"
// goes, and its editor opens on it; when "Угол +15°" itself goes, 4 names no
// characteristic, in the document and in its file, and its editor says so
// and shows none as its own. The fit under the deletion follows its
// characteristic by name: it finds its point with the resistances typed in
// the table and stores it under its index now; with its own characteristic
// gone it says so, once, and its OK neither fits again nor changes the fan.
TEST_F(FanFitSession, ACharacteristicDeletedLeavesEveryFanOnItsOwnCharacteristic)
{
    const int fan = 4;
    const QString missing = QStringLiteral("Характеристики, на которой рассчитан вентилятор ВЦД-31,5М, нет в базе."
                                           "\rВыберите характеристику.");
    const QString ownGone = QStringLiteral("Характеристика \"Угол +15°\" вентилятора ВЦД-31,5М удалена из базы."
                                           "\rПараметры вентилятора не изменены.");
    const auto alone = [this](const QString &name) {
        return [this, name] {
            DialogOnScheme(59, [&](TfrmBranch &dialog) {
                QTimer::singleShot(0, Answer<TfrmEditFan>([&](TfrmEditFan &editor) {
                                       ChooseEntry(editor.ComboBox4, MainFanType);
                                       DeleteCharacteristic(name)(editor);
                                       QTest::mouseClick(editor.BitBtn10, Qt::LeftButton);
                                   }));
                QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
                QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
            });
            return TFitSeen{};
        };
    };
    const auto nested = [this](const QString &name, bool mends) {
        return [this, name, mends] { return Fit(fan, OverTheFit(DeleteCharacteristic(name), mends)); };
    };
    // 4's fit on the sample as shipped, then "Расчет" again in its dialog,
    // the characteristic deleted there, "Отмена" in that editor and OK in
    // the dialog: the fan the dialog holds from the fit follows too.
    const auto afterItsFit = [this](const QString &name) {
        return [this, name] {
            Window->Document().OpenFile(Sample());
            DialogOnScheme(fan, [&](TfrmBranch &dialog) {
                QTimer::singleShot(0, Answer<TfrmEditFan>([](TfrmEditFan &editor) {
                                       QTest::mouseClick(editor.Button2, Qt::LeftButton);
                                       QTest::mouseClick(editor.BitBtn7, Qt::LeftButton);
                                   }));
                QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
                QTimer::singleShot(0, Answer<TfrmEditFan>([&](TfrmEditFan &editor) {
                                       DeleteCharacteristic(name)(editor);
                                       QTest::mouseClick(editor.BitBtn10, Qt::LeftButton);
                                   }));
                QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
                QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
            });
            return TFitSeen{};
        };
    };
    const struct
    {
        const char *Name;
        std::function<TFitSeen()> Run;
        std::string Fan;         // 4's entry after it
        QStringList Reopened;    // what 4's editor opens on and says
        QString Said;            // what the fit said last
        int FailureWindows;
    } cases[] = {
        {"one ahead, alone", alone(QStringLiteral("Угол -15°")), "4:ВЦД-31,5М:1:80",
         {"ВЦД-31,5М", "Угол +15°", "Работа на ШВС"}, {}, 0},
        {"its own, alone", alone(QStringLiteral("Угол +15°")), "4:ВЦД-31,5М:255:80", {"ВЦД-31,5М", "", "", missing}, {}, 0},
        {"one ahead, after its fit in the same dialog", afterItsFit(QStringLiteral("Угол -15°")), "4:ВЦД-31,5М:1:75",
         {"ВЦД-31,5М", "Угол +15°", "Работа на ШВС"}, {}, 0},
        {"its own, after its fit in the same dialog", afterItsFit(QStringLiteral("Угол +15°")), "4:ВЦД-31,5М:255:75",
         {"ВЦД-31,5М", "", "", missing}, {}, 0},
        {"one ahead, over its fit", nested(QStringLiteral("Угол -15°"), false), "4:ВЦД-31,5М:1:80",
         {"ВЦД-31,5М", "Угол +15°", "Работа на ШВС"},
         QStringLiteral("Рабочая точка не найдена: расчет воздухораспределения невозможен.\rПараметры вентилятора не изменены."), 1},
        {"one ahead, over its fit, the network mended", nested(QStringLiteral("Угол -15°"), true), "4:ВЦД-31,5М:1:75",
         {"ВЦД-31,5М", "Угол +15°", "Работа на ШВС"}, {}, 1},
        {"its own, over its fit", nested(QStringLiteral("Угол +15°"), false), "4:ВЦД-31,5М:255:80",
         {"ВЦД-31,5М", "", "", missing}, ownGone, 1},
        {"its own, over its fit, the network mended", nested(QStringLiteral("Угол +15°"), true), "4:ВЦД-31,5М:255:80",
         {"ВЦД-31,5М", "", "", missing}, ownGone, 1},
    };
    Prompts.Value = 75;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        CopyFanCatalogue();
        OpenUnresisted();
        const std::string before = FanEntries(Window->Storage().Doc);
        ASSERT_NE(before.find("4:ВЦД-31,5М:2:80"), std::string::npos) << before;
        Prompt.Asked.clear();
        const TFitSeen seen = c.Run();
        QString said;
        for (const auto &asked : Prompt.Asked)
            if (asked.Caption == QStringLiteral("Расчет A и b - не производится!..."))
                said = asked.Text;
        EXPECT_EQ(said, c.Said);
        EXPECT_EQ(seen.FailureWindows, c.FailureWindows);
        if (c.Said == ownGone) {
            EXPECT_EQ(seen.Shown, QString());
            EXPECT_EQ(seen.Fields, seen.Before);
        }
        const std::string fans = FanEntries(Window->Storage().Doc);
        EXPECT_NE(fans.find(c.Fan), std::string::npos) << fans;
        EXPECT_EQ(SavedFans(), fans);
        EXPECT_EQ(ReopenedEditor(fan), c.Reopened);
    }
}

// fan 4's fit on "Угол 0°" of its type, or on type ВМЦ-8, at 75 % (OK in the
// editor), on the sample as shipped or on the one whose fit finds no point
// (the table its failure opens left with "Отмена"), then OK or "Отмена" in
// its dialog: the fans stay as they were, in the document and in its file,
// unless the fit found its point and the dialog's OK stored it; then fan 4
// names what it was fitted on.
TEST_F(FanFitSession, ACancelledDialogOrAFitWithoutAPointLeavesTheFansAsTheyWere)
{
    const int fan = 4;
    Prompts.Value = 75;
    const auto cancel = [](QWidget &w) { static_cast<QDialog &>(w).reject(); };
    const struct
    {
        const char *Name;
        TEditorDrive Choose;
        std::string Fitted;  // 4's entry once the fit is stored
    } choices[] = {
        {"Угол 0°", [](TfrmEditFan &editor) { ChooseEntry(editor.ComboBox5, QStringLiteral("Угол 0°")); },
         "4:ВЦД-31,5М:1:75"},
        {"ВМЦ-8", [](TfrmEditFan &editor) { ChooseEntry(editor.ComboBox4, QStringLiteral("ВМЦ-8")); }, "4:ВМЦ-8:2:75"},
    };
    for (const auto &choice : choices)
        for (const bool solvable : {true, false})
            for (const bool confirmed : {true, false}) {
                SCOPED_TRACE(choice.Name);
                SCOPED_TRACE(solvable ? "the sample" : "no point found");
                SCOPED_TRACE(confirmed ? "the dialog's OK" : "the dialog's Отмена");
                if (solvable)
                    Window->Document().OpenFile(Sample());
                else
                    OpenUnresisted();
                const std::string before = FanEntries(Window->Storage().Doc), shipped = "4:ВЦД-31,5М:2:80";
                const std::string savedBefore = SavedFans();
                ASSERT_NE(before.find(shipped), std::string::npos) << before;
                CancelsDialog = !confirmed;
                const TFitSeen seen = Fit(fan, cancel, choice.Choose);
                CancelsDialog = false;
                ASSERT_EQ(seen.Editor.value(4).startsWith(QStringLiteral("  A=")), solvable)
                    << seen.Editor.join(u'|').toStdString();
                std::string expected = before;
                if (solvable && confirmed)
                    expected.replace(expected.find(shipped), shipped.size(), choice.Fitted);
                EXPECT_EQ(FanEntries(Window->Storage().Doc), expected);
                EXPECT_EQ(SavedFans(), solvable && confirmed ? expected : savedBefore);
            }
}

// Branch 59 (fan ВМЭ-6) deleted with its dialog's "Удалить", on the scheme or
// from the branch table (F3, then OK in the table): its fan goes with it,
// from the document and from its file.
TEST_F(FanFitSession, ADeletedBranchTakesItsFanWithIt)
{
    const int deleted = 59;
    const struct
    {
        const char *Name;
        std::function<void()> Delete;
    } cases[] = {
        {"on the scheme", [&] { DeleteBranchOnScheme(deleted); }},
        {"from the table", [&] {
             WhenModal([=] {
                 auto *table = Modal<TfrmMineTab>();
                 ASSERT_NE(table, nullptr);
                 F3OnRow(table->SGMineTab, deleted,
                         Answer<TfrmBranch>([](TfrmBranch &d) { QTest::mouseClick(d.bbtnDelete, Qt::LeftButton); }));
                 QTest::mouseClick(table->OKBtn, Qt::LeftButton);
             });
             Act("mnuMuchBranches")->trigger();
         }},
        {"by a plug-in", [&] { tunvex_api::DestroyBranch(static_cast<std::int16_t>(deleted)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        const std::string before = FanEntries(Window->Storage().Doc), entry = "59:ВМЭ-6:0:75 ";
        ASSERT_NE(before.find(entry), std::string::npos) << before;
        c.Delete();
        EXPECT_FALSE(BranchPresent(Net, deleted));
        std::string expected = before;
        expected.erase(expected.find(entry), entry.size());
        EXPECT_EQ(FanEntries(Window->Storage().Doc), expected);
        EXPECT_EQ(SavedFans(), expected);
    }
}

// Fan 4 fitted on characteristic "Угол 0°" at 75 % during fire 36 (a branch
// dialog that does not release the model, the fan button, "Работа на ШВС",
// OK in the editor and in the dialog): the file saved during the fire, and
// the one saved after the fire window's "Отмена" ended the model, are the
// file that the same steps save without the fire, the whole air of the fit
// with them.
TEST_F(DocumentSession, AFanFittedDuringAFireLeavesTheAirOfTheSameStepsWithoutIt)
{
    CopyFanCatalogue();
    Start(Sample());
    const TViewport view = Window->View();
    const int fan = 4, fire = 36;
    TEfficiencyAnswerer efficiency;
    efficiency.Value = 75;
    const auto fitOnAngle0 = [](TfrmBranch &dialog) {
        QTimer::singleShot(0, Answer<TfrmEditFan>([](TfrmEditFan &editor) {
                               const int curve = editor.ComboBox5->findText(QStringLiteral("Угол 0°"));
                               ASSERT_GE(curve, 0);
                               editor.ComboBox5->setCurrentIndex(curve);
                               emit editor.ComboBox5->activated(curve);
                               QTest::mouseClick(editor.Button2, Qt::LeftButton);
                               ASSERT_EQ(editor.LastWorkingPoint.Outcome, TWorkingPoint::wpFound);
                               QTest::mouseClick(editor.BitBtn7, Qt::LeftButton);
                           }));
        QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
        QTest::mouseClick(dialog.bbtnOK, Qt::LeftButton);
    };
    // The fire window's "Отмена": the model ends.
    const auto endFire = [this] {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPojar"); },
               [](QWidget &) { QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton); }, stop, false);
        Act("TaskFire")->trigger();
        *stop = true;
        ASSERT_EQ(frmPojar, nullptr);
    };
    // The windows whose branch dialog's fan button keeps the fire model
    // (a dialog straight over the main window asks to release it).
    int hosts = 0;
    for (const TBranchDialogHost &host : BranchDialogHosts()) {
        const std::string_view name = host.Name;
        if (name != "from the branch table" && name != "from the node dialog")
            continue;
        ++hosts;
        SCOPED_TRACE(host.Name);
        Window->Document().OpenFile(Sample());
        ASSERT_TRUE(CalcAir(nullptr, Net));
        const double before = Net.BranchQ[1];
        (this->*host.Open)(fan, fitOnAngle0);
        // The fit moved the air of the whole mine, not only the fan's.
        ASSERT_NE(Net.BranchQ[1], before);
        const QByteArray expected = SavedAs(QStringLiteral("Без пожара.mine"), view);

        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        (this->*host.Open)(fan, fitOnAngle0);
        ASSERT_NE(frmPojar, nullptr);
        EXPECT_TRUE(SavedAs(QStringLiteral("При пожаре.mine"), view) == expected);
        endFire();
        EXPECT_TRUE(SavedAs(QStringLiteral("После пожара.mine"), view) == expected);
    }
    EXPECT_EQ(hosts, 2);
}

// The boost search of a network whose flows are all 0 (a file drawn by
// hand, no F2) takes the target's air from the solve it starts with: opened
// from the branch dialog or from the scheme's tool, on the fan's channel
// drawn either way, it tells what it tells on the solved network, the flows
// with the drawing's signs.
TEST_F(DocumentSession, TheBoostSearchOfAnUnsolvedNetworkTakesTheAirFromItsSolve)
{
    Start(Sample());
    const int target = 4;
    const struct
    {
        const char *Name;
        std::function<void()> Open;
    } hosts[] = {
        {"the branch dialog",
         [&] { DialogOnScheme(target, [](TfrmBranch &dialog) { dialog.btnQAccelerate->click(); }); }},
        {"the scheme's tool",
         [&] {
             Act("tbtnQAccelerate")->trigger();
             ClickScheme(OnBranch(target));
         }},
    };
    // Both drawings saved with their flows all 0.
    QString files[2];
    for (const bool turned : {false, true}) {
        Window->Document().OpenFile(Sample());
        if (turned)
            TurnOnScheme(target);
        Net.BranchQ.fill(0);
        files[turned] = Mine(turned ? QStringLiteral("Канал развернут.mine") : QStringLiteral("Канал.mine"));
        ASSERT_TRUE(Window->Document().SaveAs(files[turned], sfMine));
    }
    QStringList expected;
    for (const auto &host : hosts) {
        for (const bool turned : {false, true}) {
            for (const bool solved : {false, true}) {
                SCOPED_TRACE(std::string(host.Name) + (turned ? ", turned" : "") + (solved ? ", solved" : ", flows all 0"));
                Window->Document().OpenFile(files[turned]);
                if (solved)
                    GiveCommand("TaskAirDistribution");
                const QStringList seen = BoostSearch(host.Open);
                ASSERT_EQ(seen.size(), 5);
                if (expected.isEmpty()) {
                    expected = seen;
                    ASSERT_TRUE(seen[0].startsWith(QStringLiteral("108,12 "))) << seen.join(u'|').toStdString();
                    ASSERT_EQ(seen[1], QStringLiteral("64"));
                    ASSERT_EQ(seen[3], QStringLiteral("58"));
                }
                const int sign = turned ? -1 : 1;
                EXPECT_TRUE(SameAirTexts(expected, seen, {sign, 1, sign, 1, sign})) << seen.join(u'|').toStdString();
                // The places themselves, not only their air.
                EXPECT_EQ(seen[1], expected[1]);
                EXPECT_EQ(seen[3], expected[3]);
            }
        }
    }
}

// The fixed-values study ("Расчет сопротивлений по фиксированным значениям")
// gives branches drawn against their air, each at R 0 with the "Qф" typed,
// the resistances, flows and depressions it gives them drawn along it, the
// flows and the depressions with the drawing's signs, whether the tables held
// solved flows or flows all 0; its "Закрыть" saves the same air. A branch
// alone, and the main crosscut with the doors beside it, whose air the study
// finds in the mine itself.
TEST_F(DocumentSession, TheFixedValuesStudyGivesABranchDrawnEitherWayTheSameResistance)
{
    Start(Sample());
    struct TTyped
    {
        int Branch;
        const char *Qf;
        const char *R;  // what the study finds on the sample as drawn
    };
    const std::vector<TTyped> sets[] = {
        {{10, "5", "3,42353"}},
        {{8, "90", "0,00413"}, {32, "1,25", "29,87184"}},
    };
    for (const std::vector<TTyped> &set : sets) {
        SCOPED_TRACE(set.size() == 1 ? "one branch" : "two branches");
        std::vector<int> branches;
        for (const TTyped &typed : set)
            branches.push_back(typed.Branch);
        QStringList expected;
        std::unique_ptr<TNetworkTables> expectedAir;
        for (const bool turned : {false, true}) {
            for (const bool solved : {true, false}) {
                SCOPED_TRACE(std::string(turned ? "turned" : "as drawn") + (solved ? ", solved" : ", flows all 0"));
                Window->Document().OpenFile(Sample());
                if (turned)
                    for (int b : branches)
                        TurnOnScheme(b);
                if (solved)
                    GiveCommand("TaskAirDistribution");
                else
                    Net.BranchQ.fill(0);
                Prompt.Asked.clear();
                QStringList seen;
                ASSERT_TRUE(GiveCommand("menuQHFixir", [&](QWidget &window) {
                    auto *f = qobject_cast<TfrmFixir *>(&window);
                    ASSERT_NE(f, nullptr);
                    QTableWidget *grid = f->SGTabFixir;
                    const auto rowOf = [grid](int b) {
                        for (int r = 0; r < grid->rowCount(); ++r)
                            if (grid->item(r, fcNumber)->text() == QString::number(b))
                                return r;
                        return -1;
                    };
                    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                    for (const TTyped &typed : set) {
                        const int row = rowOf(typed.Branch);
                        ASSERT_GE(row, 0);
                        for (const auto &[column, text] : {std::pair{int(fcR), QStringLiteral("0")},
                                                           std::pair{int(fcQf), QString::fromUtf8(typed.Qf)}}) {
                            grid->setCurrentCell(row, column);
                            grid->editItem(grid->item(row, column));
                            QWidget *editor = QApplication::focusWidget();
                            ASSERT_NE(editor, nullptr);
                            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClicks(editor, text);
                            QTest::keyClick(editor, Qt::Key_Return);
                            QCoreApplication::processEvents();
                        }
                    }
                    f->mnuStart->trigger();
                    // A refused calculation lists only the branches it could not size.
                    for (int b : branches)
                        for (int column : {fcR, fcQc, fcHc})
                            seen << (rowOf(b) < 0 ? QStringLiteral("not listed") : grid->item(rowOf(b), column)->text());
                    f->mnuClose->trigger();  // "Сохранить результаты редактирования?" Yes
                }));
                for (const auto &asked : Prompt.Asked)
                    EXPECT_FALSE(asked.Text.contains(QStringLiteral("НЕВОЗМОЖНО"))) << asked.Text.toStdString();
                const QString file = Mine(QStringLiteral("Фиксированные.mine"));
                ASSERT_TRUE(Window->Document().SaveAs(file, sfMine));
                auto air = ReadDrawnBack(file, turned ? branches : std::vector<int>{});
                if (expected.isEmpty()) {
                    expected = seen;
                    expectedAir = std::move(air);
                    for (std::size_t i = 0; i < set.size(); ++i)
                        EXPECT_EQ(seen.value(static_cast<int>(3 * i)), QString::fromUtf8(set[i].R));
                    continue;
                }
                const int sign = turned ? -1 : 1;
                std::vector<int> signs;
                for (std::size_t i = 0; i < set.size(); ++i) {
                    EXPECT_EQ(seen.value(static_cast<int>(3 * i)), expected.value(static_cast<int>(3 * i)));
                    signs.insert(signs.end(), {1, sign, sign});
                }
                EXPECT_TRUE(SameAirTexts(expected, seen, signs)) << seen.join(u'|').toStdString();
                // The flows of the file are those the tables held: compared where both were solved.
                if (!solved)
                    air->BranchQ = expectedAir->BranchQ;
                const QStringList differences = AirDifferences(*expectedAir, *air, 0.02, 1e-4);
                EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 8).join(u'\n').toStdString();
            }
        }
    }
}

// The main fan typed at R 0 with the flow it carries and the depression
// across its resistance, in the study opened from the menus: "Расчет" gives
// it back its own resistance without a warning, and "Закрыть" → "Да" writes
// that into the network.
TEST_F(DocumentSession, TheFixedValuesStudyGivesTheMainFanItsOwnResistance)
{
    Start(Sample());
    ASSERT_GT(Net.BranchAuxDepression[4], 0);
    Prompt.Asked.clear();
    QString shown;
    const bool opened = ChooseFromMenus(
        {QStringLiteral("&Задачи"), QStringLiteral("Нормальные условия"),
         QStringLiteral("Расчет сопротивления по фиксированным  Q и H")},
        [&](QWidget &window) {
            auto *f = qobject_cast<TfrmFixir *>(&window);
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            TypeIntoCells(f->SGTabFixir, 4,
                          {{fcR, QStringLiteral("0")}, {fcQf, QStringLiteral("108,12")}, {fcHf, QStringLiteral("9,35")}});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            const int row = RowOfItem(f->SGTabFixir, 4);
            ASSERT_EQ(f->SGTabFixir->item(row, fcHf)->text(), QStringLiteral("9,35"));
            QTest::mouseClick(f->mnuMain, Qt::LeftButton, {}, ActionPlace(f->mnuMain, f->mnuStart));
            shown = f->SGTabFixir->item(RowOfItem(f->SGTabFixir, 4), fcR)->text();
            EXPECT_EQ(f->SGTabFixir->item(RowOfItem(f->SGTabFixir, 4), fcError)->text(), QString());
            Prompt.Answer(idYes);
            QTest::mouseClick(f->mnuMain, Qt::LeftButton, {}, ActionPlace(f->mnuMain, f->mnuClose));
            EXPECT_FALSE(f->isVisible());
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(shown, QStringLiteral("0,00080"));
    ASSERT_FALSE(Prompt.Asked.empty());
    EXPECT_EQ(Prompt.Asked.back().Text, QStringLiteral("Сохранить результаты редактирования?"));
    EXPECT_EQ(Prompt.Asked.size(), 1u) << Prompt.Asked.front().Text.toStdString();
    EXPECT_NEAR(Net.BranchR[4], 0.0008, 0.000005);
    EXPECT_EQ(Net.BranchRequiredFlow[4], 108.12);
    EXPECT_EQ(Net.BranchFixedDepression[4], 9.35);
    EXPECT_TRUE(Window->Document().Modified());
}

// "Сохранить как" → "Файл VENT" while a fire model lives writes the normal
// air distribution, as the scheme file does, and leaves the fire's flows in
// the tables.
TEST_F(DocumentSession, AVentFileWrittenDuringAFireHoldsTheNormalAirDistribution)
{
    Start(Sample());
    const auto saveVent = [&](const QString &name) {
        const QString file = Mine(name + QStringLiteral(".sp"));
        QFile::remove(file);
        ChooseInFileDialog(SaveDialogFilters().value(1).Text, file);
        Act("FileSaveAs")->trigger();
        return std::pair(ReadAll(file), ReadAll(Mine(name + QStringLiteral(".bn"))));
    };
    Window->Document().OpenFile(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    const auto expected = saveVent(QStringLiteral("Без пожара"));
    ASSERT_FALSE(expected.first.isEmpty());
    ASSERT_FALSE(expected.second.isEmpty());

    Window->Document().OpenFile(Sample());
    ModelFire(35);
    const TTable<double> emergencyQ = Net.BranchQ, emergencyH = Net.BranchAuxDepression;
    EXPECT_TRUE(saveVent(QStringLiteral("Пожар")) == expected);
    EXPECT_NE(frmPojar, nullptr);
    EXPECT_TRUE(Net.BranchQ == emergencyQ && Net.BranchAuxDepression == emergencyH);
}

// The toolbar's fire tool shows the zone as "На схему" of F3 does, and the
// caption says so.
TEST_F(DocumentSession, TheFireToolNamesTheZoneInTheCaption)
{
    Start(Sample());
    const QString plain = Window->windowTitle();
    Act("tbtnFireModelling")->trigger();
    ClickScheme(OnBranch(35));
    ASSERT_NE(frmPojar, nullptr);
    EXPECT_EQ(frmPojar->FireBranch(), 35);
    EXPECT_EQ(Window->windowTitle(), plain + QStringLiteral(" Зона загазирования"));
}

// A branch made in the session is held to its kind's limits by the speed
// check at once, as after a save and a reopen, whether it is a new row of the
// branch table, a drawn branch confirmed unchanged or one a plug-in makes.
// The file keeps what it kept: "the kind's limits, taken at the next load"
// for a branch whose limits nobody chose.
TEST_F(DocumentSession, ABranchMadeInTheSessionIsCheckedAgainstItsKindsLimits)
{
    Put(TEST_PLUGIN_BRANCH_MAKING, QStringLiteral("Plugins/branch.so"));
    Start(Sample());
    ASSERT_FALSE(BranchPresent(Net, 69));
    // What the speed window shows of branch n, and whether its filter
    // "Больше макс. скорости" lists it.
    const auto speedCheck = [&](int n) {
        QString shown = QStringLiteral("no window");
        GiveCommand("mnuSpeedCheck", [&](QWidget &window) {
            auto *form = qobject_cast<TfrmCntrAirSpeed *>(&window);
            ASSERT_NE(form, nullptr);
            shown.clear();
            const auto rowTexts = [form, n] {
                for (int r = 0; r < form->sgAirSpeed->rowCount(); ++r) {
                    const QTableWidgetItem *first = form->sgAirSpeed->item(r, 0);
                    if (!first || !first->text().startsWith(QString::number(n) + u'.'))
                        continue;
                    // The number, not the name: an unnamed branch shows a placeholder until it is saved.
                    QStringList cells{QString::number(n)};
                    for (int c = 1; c < form->sgAirSpeed->columnCount(); ++c)
                        cells << (form->sgAirSpeed->item(r, c) ? form->sgAirSpeed->item(r, c)->text() : QString());
                    return cells.join(u'|');
                }
                return QStringLiteral("no row");
            };
            shown = rowTexts();
            form->cmbDiap->setCurrentIndex(sfAboveMax);
            emit form->cmbDiap->activated(sfAboveMax);
            shown += QStringLiteral(" / above the maximum: ") + rowTexts();
        });
        return shown;
    };
    const auto typeCell = [&](int n, int column, const QString &text) {
        WhenModal([=] { TypeAndConfirm(n, column, text); });
        Act("mnuMuchBranches")->trigger();
    };
    const auto resistanceAndArea = [&](int n) {
        typeCell(n, bcR, QStringLiteral("0,004"));
        typeCell(n, bcArea, QStringLiteral("1"));
    };
    const auto onNode = [&](int node) {
        const TViewport &view = Window->Document().View;
        return QPoint(view.ScreenX(Net.NodeX[node]), view.ScreenY(Net.NodeY[node]));
    };
    const struct
    {
        const char *Name;
        // Makes the branch from node 8 to node 9; its number.
        std::function<int()> Make;
        // Nothing chose its limits (the dialog's OK stores those it shows).
        bool LimitsUnchosen;
    } cases[] = {
        {"a new row of the branch table",
         [&] {
             AddBranchInTable(69, 8, 9);
             resistanceAndArea(69);
             return 69;
         },
         true},
        {"a drawn branch confirmed unchanged",
         [&] {
             const int n = GetNewBranchNo(Net, Window->Options().NewObjectsIsFirstFree);
             Act("sbtnBranch")->trigger();
             ClickScheme(onNode(8));
             ClickScheme(onNode(9), [] { Modal<TfrmBranch>()->bbtnOK->click(); });
             resistanceAndArea(n);
             return n;
         },
         false},
        {"a branch a plug-in makes",
         [&] {
             QAction *item = Window->PluginsMenu()->actions().value(0);
             EXPECT_NE(item, nullptr);
             if (item)
                 item->trigger();
             return 69;
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        const int n = c.Make();
        ASSERT_TRUE(BranchExist(Net, n));
        const QString made = speedCheck(n);
        EXPECT_TRUE(made.contains(QStringLiteral("|0,15|6,00 / above the maximum: "))) << made.toStdString();
        EXPECT_FALSE(made.endsWith(QStringLiteral("no row"))) << made.toStdString();

        const QString file = Mine(QStringLiteral("Новая ветвь.mine"));
        ASSERT_TRUE(Window->Document().SaveAs(file, sfMine));
        if (c.LimitsUnchosen) {
            const auto stored = std::make_unique<TNetworkTables>();
            TSchemeDocument doc;
            ReadMineFile(file, *stored, doc);
            EXPECT_EQ(stored->BranchMinSpeed[n], SpeedTypeDefault);
            EXPECT_EQ(stored->BranchMaxSpeed[n], SpeedTypeDefault);
        }
        Window->Document().OpenFile(file);
        EXPECT_EQ(speedCheck(n), made);
    }
}

// Whoever opens the branch table, the scheme shows the tables once it is
// closed: F3 on a row deletes the branch, "Отмена" brings it back, and the
// scheme shows it again before anything else redraws.
TEST_F(ProgramSession, TheSchemeIsRedrawnWhenATableClosesWhoeverOpenedIt)
{
    Start(Sample());
    int descending = 0;
    int ascending = 0;
    const QString lacking = LackingLengths(descending, ascending);
    Window->Document().OpenFile(Sample());
    Net.BranchR[9] = 0;
    Net.BranchR[10] = 0;
    const QString zeroR = Program.filePath(QStringLiteral("Шахты/Нулевые R.mine"));
    ASSERT_TRUE(Window->Document().SaveAs(zeroR, sfMine));
    const struct
    {
        const char *Name;
        QString File;
        const char *Command;
        int Branch;  // the row deleted with F3
    } cases[] = {
        {"the solver's failure", zeroR, "TaskAirDistribution", 9},
        {"descending stability", lacking, "TaskDescendingVentl", descending},
        {"ascending stability", lacking, "TaskAscendVentl", ascending},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(c.File);
        ASSERT_TRUE(BranchExist(Net, c.Branch));
        Prompt.Asked.clear();
        bool deleted = false;
        std::optional<bool> shown;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmMineTab"); },
               [&](QWidget &window) {
                   auto *table = static_cast<TfrmMineTab *>(&window);
                   F3OnRow(table->SGMineTab, c.Branch,
                           Answer<TfrmBranch>([](TfrmBranch &dialog) { dialog.bbtnDelete->click(); }));
                   deleted = !BranchExist(Net, c.Branch);
                   QTest::mouseClick(table->CancelBtn, Qt::LeftButton);
                   // Looked at once the table is gone, before the command goes on.
                   QTimer::singleShot(50, [&] { shown = BranchExist(Net, c.Branch) && SchemeShowsTables(*Window); });
               },
               stop);
        // A study's own window, when the table left it something to show.
        WhenUp(
            [](QWidget &window) {
                return !window.inherits("TfrmMineTab") && !window.inherits("TfrmBranch") && !window.inherits("TfrmPrgB");
            },
               [](QWidget &) {}, stop);
        Act(c.Command)->trigger();
        for (int i = 0; i < 40 && !shown; ++i)
            QTest::qWait(10);
        *stop = true;
        EXPECT_TRUE(deleted);
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(*shown);
    }
}

namespace {

// In the descending-stability table that is up: the temperature typed, as
// the user types it, into the "ТЕМП.В ПАРАЛ." cell of the working's row.
void TypeParallelTemperature(TfrmStabil &table, const QString &working, const QString &text)
{
    QTableWidget *grid = table.Grid;
    for (int row = StabilityHeaderRows; row < grid->rowCount(); ++row) {
        if (!grid->item(row, 1)->text().startsWith(working + QStringLiteral(" (")))
            continue;
        const QRect cell = grid->visualItemRect(grid->item(row, 7));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                editor = open;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        return;
    }
    ADD_FAILURE() << "no row of " << working.toStdString();
}

} // namespace

// The kept descending-stability table shows and prints each working's
// results, with the temperature typed for it, under the working's number
// now: a working renumbered, a chain through its freed number, a node of
// the working renumbered, and a working deleted whose number a new working
// takes, made while the table is kept, give at the next F5 the rows shown
// and printed that the same edits made before the study give. The row of a
// deleted working is gone, and said.
TEST_F(DocumentSession, TheKeptStabilityTableShowsEachWorkingUnderItsNumberNow)
{
    Put(TUNVEX_SOURCE_DIR "/data/Отчеты/Устойчивость.frf", QStringLiteral("Отчеты/Устойчивость.frf"));
    Start(Sample());
    TPreviewCapture preview;
    const QString first = GetBranchName(Net, 35), second = GetBranchName(Net, 42);
    const int node = Net.BranchStartNode[35];
    ASSERT_NE(first, second);
    struct TEdit
    {
        // 'b' branch A renumbered B, 'n' node A renumbered B, 'd' branch A
        // deleted, 'a' branch A added in the table from node B to node C
        char Kind;
        int A, B = 0, C = 0;
    };
    const auto make = [&](const TEdit &e) {
        if (e.Kind == 'b') {
            RenumberInTable({{e.A, e.B}});
        } else if (e.Kind == 'n') {
            NodeDialogInTable(e.A, [=](TfrmNewNode &dialog) {
                TypeInto(dialog.edNodeNo, QString::number(e.B));
                dialog.bbtnOK->click();
            });
            ASSERT_TRUE(NodeExist(Net, e.B));
        } else if (e.Kind == 'd') {
            DialogInTable(e.A, [](TfrmBranch &dialog) { dialog.bbtnDelete->click(); });
            ASSERT_FALSE(BranchPresent(Net, e.A));
        } else {
            AddBranchInTable(e.A, e.B, e.C);
        }
    };
    // What F5 shows, what "Печать..." prints through the chooser's
    // "Просмотр...", and what was said on the way; typed: the working whose
    // temperature is typed (then OK), else the table is left with "Отмена".
    std::vector<std::size_t> saidFrom;
    const auto f5 = [&](const QString &typed) {
        QStringList seen;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmStabil"); },
               [&](QWidget &) {
                   TfrmStabil &table = *frmStabil;
                   if (!typed.isEmpty()) {
                       TypeParallelTemperature(table, typed, QStringLiteral("20"));
                       QTest::mouseClick(table.btnOk, Qt::LeftButton);
                       return;
                   }
                   seen << GridTexts(table.Grid);
                   const int printed = preview.Shown;
                   QTimer::singleShot(0, Answer<TfrmFrStab>([](TfrmFrStab &chooser) {
                                          QTest::mouseClick(chooser.btnPreview, Qt::LeftButton);
                                          chooser.accept();
                                      }));
                   QTest::mouseClick(table.btnPrint, Qt::LeftButton);
                   EXPECT_EQ(preview.Shown, printed + 1);
                   seen << preview.Texts;
                   QTest::mouseClick(table.btnCancel, Qt::LeftButton);
               },
               stop);
        // "Перейти к корректировке?" No: the workings lacking data are left out.
        const std::size_t asked = Prompt.Asked.size();
        Prompt.WhenAsked = [&] { Prompt.Answer(idNo); };
        Act("TaskDescendingVentl")->trigger();
        Prompt.WhenAsked = nullptr;
        *stop = true;
        for (std::size_t i = asked; i < Prompt.Asked.size(); ++i)
            if (!Prompt.Asked[i].Text.endsWith(QStringLiteral("Перейти к корректировке?")))
                seen << QStringLiteral("сказано: ") + Prompt.Asked[i].Text;
        return seen;
    };

    // Of each row of the table only which working it is, and what was typed
    // for it: a kept table is not computed again, so the air of a network
    // changed otherwise than by numbers is the next study's.
    const auto workings = [](const QStringList &seen) {
        QStringList rows;
        for (const QString &row : seen) {
            const QStringList cells = row.split(u'|');
            if (cells.size() > 12)
                rows << QStringList{cells[0], cells[2], cells[3], cells[4], cells[8]}.join(u'|');
            else if (row.startsWith(QStringLiteral("сказано: ")))
                rows << row;
        }
        return rows;
    };
    const auto whole = [](const QStringList &seen) { return seen; };
    const struct
    {
        const char *Name;
        std::vector<TEdit> Edits;
        QString Typed;     // the working whose temperature is typed
        QStringList Said;  // what the kept table says when shown again
        std::function<QStringList(const QStringList &)> Compared;
    } cases[] = {
        {"a working renumbered", {{'b', 35, 70}}, first, {}, whole},
        {"another working given its freed number", {{'b', 35, 70}, {'b', 42, 35}}, first, {}, whole},
        {"a node of the working renumbered", {{'n', node, 99}}, first, {}, whole},
        {"the working deleted, its number given to a new one",
         {{'d', 35}, {'a', 35, 8, 9}},
         second,
         {QStringLiteral("сказано: ") + TfrmStabil::LostRowsText({first + QStringLiteral(" (35)")})},
         workings},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Document().OpenFile(Sample());
        for (const TEdit &e : c.Edits)
            make(e);
        f5(c.Typed);
        ASSERT_NE(frmStabil, nullptr);
        const QStringList before = f5(QString());
        EXPECT_EQ(frmStabil, nullptr);
        // The typed temperature is on the working's row, shown and printed.
        ASSERT_FALSE(before.filter(QStringLiteral("20,00")).isEmpty()) << before.join(u'\n').toStdString();

        Window->Document().OpenFile(Sample());
        f5(c.Typed);
        for (const TEdit &e : c.Edits)
            make(e);
        EXPECT_EQ(c.Compared(f5(QString())).join(u'\n').toStdString(),
                  c.Compared(before + c.Said).join(u'\n').toStdString());
    }
}

// A descending study on a network that cannot be solved shows no table,
// also when a table of an earlier call is kept: the solver says why, as the
// same edit made before the first call gives.
TEST_F(DocumentSession, ADescendingStudyThatCannotBeSolvedShowsNoTable)
{
    Start(Sample());
    std::vector<int> fans;
    for (int n = 1; n <= MaxBranchNo(Net); ++n)
        if (BranchExist(Net, n) && Net.BranchAuxDepression[n] != 0)
            fans.push_back(n);
    ASSERT_FALSE(fans.empty());
    // F5 left with OK; what it showed and said.
    const auto f5 = [&] {
        QStringList seen;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmStabil"); },
               [&](QWidget &) {
                   seen << GridTexts(frmStabil->Grid);
                   QTest::mouseClick(frmStabil->btnOk, Qt::LeftButton);
               },
               stop);
        const std::size_t asked = Prompt.Asked.size();
        Act("TaskDescendingVentl")->trigger();
        *stop = true;
        for (std::size_t i = asked; i < Prompt.Asked.size(); ++i)
            seen << QStringLiteral("сказано: ") + Prompt.Asked[i].Text;
        return seen;
    };
    // No draught: every fan's additional depression typed 0 in the table.
    const auto stopFans = [&] {
        for (const int n : fans)
            TypeAuxDepression(n, QStringLiteral("0"));
    };
    stopFans();
    const QStringList before = f5();
    EXPECT_EQ(before, QStringList{QStringLiteral("сказано: Расчет невозможен. В сети отсутствует источник тяги.")});
    EXPECT_EQ(frmStabil, nullptr);

    Window->Document().OpenFile(Sample());
    ASSERT_GT(f5().size(), 3);
    ASSERT_NE(frmStabil, nullptr);
    stopFans();
    EXPECT_EQ(f5(), before);
    EXPECT_EQ(frmStabil, nullptr);
}

// "Развернуть" of the burning working during its fire, from the scheme or
// from the branch table: the table shows the fire's depression turned at
// once, and the fire window's first page reads as after the same turn made
// before the fire (the flow before the fire with the turn's sign).
TEST_F(DocumentSession, TheBurningWorkingTurnedDuringItsFireReadsAsTurnedBeforeIt)
{
    Start(Sample());
    // A descending working: its fire has a thermal depression, shown with the
    // emergency set after "На схему".
    const int fire = 35;
    // The burning working's "ДОП.ДЕПР." in the branch table that is up.
    const auto cell = [fire] {
        TCellGrid *grid = Modal<TfrmMineTab>()->SGMineTab;
        return grid->model()->index(RowOfItem(grid, fire), bcAuxDepression).data().toString();
    };
    const auto tableCell = [&] {
        QString text;
        WhenModal([&] {
            text = cell();
            Modal<TfrmMineTab>()->OKBtn->click();
        });
        Act("mnuMuchBranches")->trigger();
        return text;
    };
    // The fire window's first page, then "Отмена".
    const auto firstPage = [&] {
        QStringList seen;
        WhenModal([&] {
            ASSERT_NE(frmPojar, nullptr);
            frmPojar->PageControl1->setCurrentIndex(fpFireBranch);
            for (QLabel *label : {frmPojar->lbName, frmPojar->lbLength, frmPojar->lbArea, frmPojar->lbAngle,
                                  frmPojar->lbFlow, frmPojar->lbTemp, frmPojar->lbPLA, frmPojar->lbVentType})
                seen << label->text();
            QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
        });
        Act("TaskFire")->trigger();
        return seen;
    };
    for (const bool fromTable : {false, true}) {
        SCOPED_TRACE(fromTable ? "from the table" : "from the scheme");
        Window->Document().OpenFile(Sample());
        const double flow = Net.BranchQ[fire];
        DialogOnScheme(fire, TurnAndConfirm);
        ModelFire(fire);
        const QString turnedBefore = tableCell();
        const QStringList before = firstPage();
        ASSERT_GE(before.size(), 5);
        ASSERT_NE(flow, 0);
        // The flow before the fire has the sign of the turn.
        EXPECT_EQ(before[4].trimmed().startsWith(u'-'), flow > 0) << before[4].toStdString();

        Window->Document().OpenFile(Sample());
        ModelFire(fire);
        const QString unturned = tableCell();
        QString turned;
        if (fromTable) {
            WhenModal([&] {
                F3OnRow(Modal<TfrmMineTab>()->SGMineTab, fire, Answer<TfrmBranch>(TurnAndConfirm));
                turned = cell();
                Modal<TfrmMineTab>()->OKBtn->click();
            });
            Act("mnuMuchBranches")->trigger();
        } else {
            DialogOnScheme(fire, TurnAndConfirm);
            turned = tableCell();
        }
        EXPECT_NE(turned, unturned);
        EXPECT_EQ(turned, turnedBefore);
        EXPECT_EQ(firstPage(), before);
        FreeFireWindow();
    }
}

// Deleting the burning working in a branch table left with "Отмена" takes
// nothing from the routes kept around its fire: "Вернуться к маршрутам"
// reopens them as they were, the caption names the task again. Deleted for
// good (OK), the routes cannot be reopened and F4 asks for the fire again;
// whichever way they go, the route window leaves no mark in the network.
TEST_F(DocumentSession, ATablesCancelBringsBackTheRoutesThatDeletingTheBurningWorkingTook)
{
    Start(Sample());
    const int fire = 36;
    const auto noMarks = [] {
        return std::all_of(Net.HeldNodeMarks.begin(), Net.HeldNodeMarks.end(), [](auto m) { return m == 0; })
               && std::all_of(Net.HeldMarks.begin(), Net.HeldMarks.end(),
                              [](auto m) { return (m & (EvacuationMark | RouteMark)) == 0; });
    };
    // F4 through "Маршрут" to "Готово".
    const auto evacuate = [&] {
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   ToRouteTable();
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act("TaskWorkersEvacuate")->trigger();
        *stop = true;
    };
    // The caption, the route on the scheme, and "Вернуться к маршрутам": the
    // route table, then "Готово" or "Отменить".
    const auto reopened = [&](bool keep) {
        QStringList seen{Window->windowTitle()};
        seen << RouteOnScheme(*Window);
        if (!Act("spbtnWays")->isEnabled())
            return seen << QStringLiteral("не открыть");
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   seen << RouteTableTexts();
                   QTest::mouseClick(keep ? frmPuti->btnDone : frmPuti->btnCancel, Qt::LeftButton);
               },
               stop);
        Act("spbtnWays")->trigger();
        *stop = true;
        return seen;
    };
    const auto deleteFire = [&](bool ok) {
        WhenModal([this, ok] {
            auto *table = Modal<TfrmMineTab>();
            ASSERT_NE(table, nullptr);
            F3OnRow(table->SGMineTab, fire, Answer<TfrmBranch>([](TfrmBranch &dialog) { dialog.bbtnDelete->click(); }));
            EXPECT_FALSE(BranchPresent(Net, fire));
            EXPECT_TRUE(Window->windowTitle().endsWith(TFireModel::FireLostText()));
            (ok ? table->OKBtn : table->CancelBtn)->click();
        });
        Act("mnuMuchBranches")->trigger();
    };

    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    evacuate();
    ASSERT_NE(frmPuti, nullptr);
    const QStringList kept = reopened(true);
    ASSERT_GT(kept.size(), 8) << kept.join(u'\n').toStdString();
    deleteFire(false);
    ASSERT_TRUE(BranchExist(Net, fire));
    EXPECT_EQ(reopened(true), kept);
    // Given up, the routes leave no mark.
    reopened(false);
    EXPECT_EQ(frmPuti, nullptr);
    EXPECT_TRUE(noMarks());
    FreeFireWindow();

    Window->Document().OpenFile(Sample());
    ModelFire(fire);
    evacuate();
    deleteFire(true);
    const QStringList lost = reopened(true);
    EXPECT_EQ(lost.back(), QStringLiteral("не открыть"));
    EXPECT_TRUE(lost.front().endsWith(TFireModel::FireLostText())) << lost.front().toStdString();
    // F4 asks for the fire again on the fire window's first page.
    int page = -1;
    WhenModal([&] {
        ASSERT_NE(frmPojar, nullptr);
        page = frmPojar->ActivePage();
        QTest::mouseClick(frmPojar->bbtCancel, Qt::LeftButton);
    });
    Act("TaskWorkersEvacuate")->trigger();
    EXPECT_EQ(page, fpFireBranch);
    EXPECT_EQ(frmPuti, nullptr);
    EXPECT_TRUE(noMarks());
    FreeFireWindow();
}

// An evacuation from a working in the smoke with no way to fresh air: the
// route page, shown and printed, names the node the miners leave from and no
// end, and says there is no way; the marker of the missing end is no node.
TEST_F(DocumentSession, AnEvacuationWithoutAWayToFreshAirNamesNoEnd)
{
    Put(TUNVEX_SOURCE_DIR "/data/Отчеты/Маршруты.frf", QStringLiteral("Отчеты/Маршруты.frf"));
    Start(Sample());
    TPreviewCapture preview;
    const int fire = 15;
    ModelFire(fire);
    for (const QString &working : {QStringLiteral("Лава 2"), QStringLiteral("Лава 3")}) {
        SCOPED_TRACE(working.toStdString());
        QString choice, line, time;
        bool gridShown = true;
        int start = 0;
        const int printed = preview.Shown;
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return window.inherits("TfrmPuti"); },
               [&](QWidget &) {
                   while (frmPuti->Page() != TfrmPuti::pgNodes)
                       QTest::mouseClick(frmPuti->btnBack, Qt::LeftButton);
                   QTableWidget *people = frmPuti->grdPeople;
                   for (int r = 0; r < people->rowCount(); ++r)
                       if (people->item(r, 3)->text() == working) {
                           people->setCurrentCell(r, 0);
                           start = Net.BranchQ[people->item(r, 0)->text().toInt()] > 0
                                       ? Net.BranchEndNode[people->item(r, 0)->text().toInt()]
                                       : Net.BranchStartNode[people->item(r, 0)->text().toInt()];
                       }
                   ASSERT_EQ(frmPuti->PeopleBranch() != 0 && start != 0, true);
                   QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   ASSERT_EQ(frmPuti->Page(), TfrmPuti::pgEvacuation);
                   choice = frmPuti->grdEvacuation->item(0, 0)->text();
                   frmPuti->grdEvacuation->setCurrentCell(0, 0);
                   QTest::mouseClick(frmPuti->btnNext, Qt::LeftButton);
                   line = frmPuti->lbRoute->text();
                   time = frmPuti->lbTime->text();
                   gridShown = frmPuti->grdRoute->isVisibleTo(frmPuti);
                   QTest::mouseClick(frmPuti->btnPrint, Qt::LeftButton);
                   QTest::mouseClick(frmPuti->btnDone, Qt::LeftButton);
               },
               stop);
        Act("TaskWorkersEvacuate")->trigger();
        *stop = true;
        EXPECT_EQ(choice, QStringLiteral(" Путь до ближайшего свежего узла по направлению дыма не найден"));
        EXPECT_EQ(line, QStringLiteral("Кратчайший путь вывода горнорабочих из узла  %1").arg(start));
        EXPECT_EQ(time, NoRouteText);
        EXPECT_FALSE(gridShown);
        ASSERT_EQ(preview.Shown, printed + 1);
        const QString texts = preview.Texts.join(u'\n');
        EXPECT_TRUE(texts.contains(line)) << texts.toStdString();
        EXPECT_TRUE(texts.contains(NoRouteText.trimmed())) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("в узел"))) << texts.toStdString();
    }
    FreeFireWindow();
}

namespace {

// What a report's pages are laid out on and show, and what its print wrote.
struct TReportOutput
{
    std::vector<TPrinterInfo> Pages;
    QStringList Texts;
    // Of the printed file: each page's paper, and the streams that draw (its
    // metadata, which names the time of writing, left out).
    QList<QByteArray> Papers;
    QList<QByteArray> Drawing;
};

void ReadPdf(const QByteArray &pdf, TReportOutput &output)
{
    for (qsizetype at = pdf.indexOf("/MediaBox"); at >= 0; at = pdf.indexOf("/MediaBox", at + 1))
        output.Papers << pdf.mid(at, pdf.indexOf(']', at) - at);
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype to = pdf.indexOf("\nendstream", at);
        if (to < 0)
            break;
        const QByteArray stream = pdf.mid(at + 7, to - at - 7);
        if (!stream.contains("<?xpacket"))
            output.Drawing << stream;
        at = to + 1;
    }
}

// "Отчеты...", the standard template, "Просмотр"; in the preview "Печать",
// its "ОК", and the PDF file.
TReportOutput PreviewAndPrintReport(QAction *reports, const QString &pdf)
{
    TReportOutput output;
    QFile::remove(pdf);
    PreviewFromReports(reports, QStringLiteral("Стандартный отчет без сетки.frf"), [&](TfrPreviewForm &preview) {
        TfrReport &report = *preview.PreviewReport;
        for (int i = 0; i < report.PreparedPages.Count(); ++i)
            output.Pages.push_back(report.PreparedPages[i].PrinterInfo);
        output.Texts = PreparedTexts(report);
        const auto stop = std::make_shared<bool>(false);
        WhenUp([](QWidget &window) { return dynamic_cast<TfrPrintForm *>(&window) != nullptr; },
               [&](QWidget &window) {
                   QTest::mouseClick(dynamic_cast<TfrPrintForm &>(window).Button1, Qt::LeftButton);
               },
               stop, false);
        WhenUp([](QWidget &window) { return window.inherits("QFileDialog"); },
               [&](QWidget &window) { ChooseInFileDialog(static_cast<QFileDialog &>(window), 0, pdf); }, stop, false);
        QTest::mouseClick(preview.PrintBtn, Qt::LeftButton);
        *stop = true;
    });
    ReadPdf(ReadAll(pdf), output);
    return output;
}

void ExpectSameOutput(const TReportOutput &output, const TReportOutput &fresh)
{
    ASSERT_FALSE(fresh.Pages.empty());
    EXPECT_EQ(output.Pages, fresh.Pages);
    EXPECT_EQ(output.Texts, fresh.Texts);
    ASSERT_FALSE(fresh.Papers.isEmpty());
    EXPECT_EQ(output.Papers, fresh.Papers);
    ASSERT_FALSE(fresh.Drawing.isEmpty());
    EXPECT_TRUE(output.Drawing == fresh.Drawing);
}

// In the page setup of Qt's print dialog that is up: A4, portrait, margins
// of `mm` each, typed as a user types them, then OK.
void SetUpPage(QWidget &setup, int mm)
{
    // The tab of the page setup.
    auto *page = setup.findChild<QWidget *>(QStringLiteral("pageSetup"));
    ASSERT_NE(page, nullptr);
    if (auto *tabs = setup.findChild<QTabWidget *>(QStringLiteral("tabs"))) {
        const int tab = tabs->indexOf(page->parentWidget());
        ASSERT_GE(tab, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        ASSERT_EQ(tabs->currentIndex(), tab);
    }
    auto *sizes = setup.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    ASSERT_NE(sizes, nullptr);
    const int a4 = sizes->findText(QStringLiteral("A4"));
    ASSERT_GE(a4, 0);
    sizes->setCurrentIndex(a4);
    auto *portrait = setup.findChild<QRadioButton *>(QStringLiteral("portrait"));
    ASSERT_NE(portrait, nullptr);
    // On its circle: the button takes clicks on its circle and caption only.
    QTest::mouseClick(portrait, Qt::LeftButton, {}, QPoint(6, portrait->height() / 2));
    ASSERT_TRUE(portrait->isChecked());
    for (const char *name : {"topMargin", "leftMargin", "rightMargin", "bottomMargin"}) {
        auto *margin = setup.findChild<QDoubleSpinBox *>(QString::fromLatin1(name));
        ASSERT_NE(margin, nullptr) << name;
        margin->selectAll();
        QTest::keyClicks(margin, QString::number(mm));
        QTest::keyClick(margin, Qt::Key_Tab);
        ASSERT_EQ(margin->value(), mm) << name;
    }
    auto *box = setup.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// What the scheme print showed: its printed size and the output file that
// its printer setup offered.
struct TSchemePrintSeen
{
    QString Size;
    QString Offered;
};

// Ctrl+P; "Принтер..." and in Qt's print dialog "Properties" with the page
// set up with margins of `mm` each (none: the setup is only looked at),
// then "Print" to `pdf`; "Отмена".
TSchemePrintSeen SchemePrintSetup(QAction *print, std::optional<int> mm, const QString &pdf)
{
    TSchemePrintSeen seen;
    const auto stop = std::make_shared<bool>(false);
    WhenUp([](QWidget &window) { return qobject_cast<TfrmPrintScheme *>(&window) != nullptr; },
           [&](QWidget &window) {
               auto &dialog = static_cast<TfrmPrintScheme &>(window);
               TOnModal inSetup([](QWidget *w) { return w->inherits("QPrintDialog"); }, [&](QWidget &setup) {
                   auto *file = setup.findChild<QLineEdit *>(QStringLiteral("filename"));
                   ASSERT_NE(file, nullptr);
                   seen.Offered = file->text();
                   if (mm) {
                       TOnModal inProperties([](QWidget *w) { return w->inherits("QPrintPropertiesDialog"); },
                                             [&](QWidget &properties) { SetUpPage(properties, *mm); });
                       QTest::mouseClick(setup.findChild<QPushButton *>(QStringLiteral("properties")), Qt::LeftButton);
                       ASSERT_TRUE(inProperties.Ran);
                   }
                   // A file of its own: the dialog asks nothing.
                   file->setText(pdf);
                   auto *box = setup.findChild<QDialogButtonBox *>();
                   ASSERT_NE(box, nullptr);
                   for (QAbstractButton *button : box->buttons())
                       if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                           QTest::mouseClick(button, Qt::LeftButton);
                           break;
                       }
               });
               QTest::mouseClick(dialog.btnPrinterSetup, Qt::LeftButton);
               EXPECT_TRUE(inSetup.Ran);
               seen.Size = dialog.lblSizeBecome->text();
               QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
           },
           stop);
    print->trigger();
    *stop = true;
    return seen;
}

} // namespace

// The scheme print's printer setup with A4 portrait and margins of 40 mm
// each: the scheme print reads "130 x 217 мм" and keeps its margins through
// the reports printed afterwards, while the standard report, previewed and printed to a PDF
// file, is laid out, shows and prints as before the setup (the same papers,
// the same texts whole, the same drawing). Its setup offers no report's PDF
// as its file.
TEST_F(ProgramSession, EachPrintKeepsItsOwnPageWhateverAnotherWindowSetOnThePrinter)
{
    Put(TUNVEX_SOURCE_DIR "/data/Отчеты/Стандартный отчет без сетки.frf",
        QStringLiteral("Отчеты/Стандартный отчет без сетки.frf"));
    Start(Sample());
    ASSERT_TRUE(CalcAir(nullptr, Net));
    const QString reportPdf = Program.filePath(QStringLiteral("Отчет.pdf"));
    const TReportOutput fresh = PreviewAndPrintReport(Act("mnuFastRep"), reportPdf);
    ASSERT_FALSE(fresh.Pages.empty());
    ASSERT_FALSE(fresh.Texts.filter(QStringLiteral("Главный вентиляционный штрек")).isEmpty());

    const QString schemePdf = Program.filePath(QStringLiteral("Схема.pdf"));
    const QString size40 = QStringLiteral("Что составит область печати размером 130 x 217 мм");
    TSchemePrintSeen seen = SchemePrintSetup(Act("FilePrint"), 40, schemePdf);
    EXPECT_EQ(seen.Size.toStdString(), size40.toStdString());
    EXPECT_NE(seen.Offered, reportPdf);

    {
        SCOPED_TRACE("after the scheme print's setup");
        ExpectSameOutput(PreviewAndPrintReport(Act("mnuFastRep"), reportPdf), fresh);
    }
    // The scheme print's own page after the report's print: opening, the
    // dialog turns it to the sheet's orientation (landscape for the sample),
    // its margins kept.
    seen = SchemePrintSetup(Act("FilePrint"), std::nullopt, schemePdf);
    EXPECT_EQ(seen.Size.toStdString(),
              QStringLiteral("Что составит область печати размером 217 x 130 мм").toStdString());
    EXPECT_NE(seen.Offered, reportPdf);
}

namespace {

// The files of a folder with their bytes.
std::map<QString, QByteArray> FolderFiles(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        files[name] = ReadAll(dir.filePath(name));
    return files;
}

// The question of a save about the files it would replace, as asked.
QString ReplaceQuestion(const QStringList &files)
{
    QStringList named;
    for (const QString &file : files)
        named << u'«' + file + u'»';
    return files.size() == 1 ? QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(named[0])
                             : QStringLiteral("Файлы %1 уже существуют.\nЗаменить их?").arg(named.join(QStringLiteral(", ")));
}

} // namespace

// A scheme without a file of its own (Ctrl+N, a VENT import, a Кладон 5.5
// import) with a branch drawn or typed in, beside a user's file of the name it
// gets ("Новая шахта.MINE" in the folder, or "<шахта> Импортировано из
// Кладон 5.5 (…).Mine"): Ctrl+S, and "Да" to Ctrl+N's question about it,
// open "Сохранить как" on that name. Its "Отмена", or "Нет" to its
// question about that file, write nothing, and the document stays as it
// was, changed; a name of its own is written, and the next Ctrl+S writes
// there without a dialog.
TEST_F(DocumentSession, AFirstSaveOfANewOrImportedSchemeAsksForItsName)
{
    Start(Sample());
    const QString ventFolder = Mine(QStringLiteral("VENT")), kladonFolder = Mine(QStringLiteral("Кладон"));
    ASSERT_TRUE(QDir().mkpath(ventFolder) && QDir().mkpath(kladonFolder));
    const QString vent = ventFolder + QStringLiteral("/Шахта.sp1");
    WriteFile(vent, "1 1 2 0.5 1 0 0 0 100 10 0\n2 2 3 0.5 1 0 0 0 100 10 0\n3 3 1 0.5 1 0 0 0 100 10 0\n");
    const QString kladon = WriteKladonSet(kladonFolder, true);
    // A key of the main window, as pressed once the dialogs before it closed.
    const auto press = [&](Qt::Key key) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QTest::keyClick(Window.get(), key, Qt::ControlModifier);
    };
    // A branch drawn on an empty scheme, else typed into the branch table
    // between the two lowest nodes.
    const auto addBranch = [&] {
        const int branches = BranchCount(Net);
        if (branches == 0) {
            DrawBranch({200, 200}, {500, 300});
        } else {
            std::vector<int> nodes;
            for (int n = 1; n <= MaxItems && nodes.size() < 2; ++n)
                if (NodeExist(Net, n))
                    nodes.push_back(n);
            ASSERT_EQ(nodes.size(), 2u);
            AddBranchInTable(MaxBranchNo(Net) + 1, nodes[0], nodes[1]);
        }
        EXPECT_EQ(BranchCount(Net), branches + 1);
    };
    const struct
    {
        const char *Name;
        std::function<void()> Make;
        QString Named;  // the name the scheme gets, a user's file
    } cases[] = {
        {"Ctrl+N", [&] { press(Qt::Key_N); },
         Mine(QStringLiteral("Новая шахта.MINE"))},
        {"a VENT import", [&] { OpenByHand(3, vent); }, ventFolder + QStringLiteral("/Новая шахта.MINE")},
        {"a Кладон 5.5 import", [&] { OpenByHand(1, kladon); },
         QDir(kladonFolder).filePath(KladonDocumentName(QStringLiteral("ШАХТА"), kladon))},
    };
    enum TWay { Cancelled, NoToTheQuestion, YesToCtrlNsQuestion, OwnName };
    const char *wayNames[] = {"the dialog cancelled", "Нет to its question", "Да to Ctrl+N's question", "a name of its own"};
    for (const auto &c : cases) {
        const QString folder = QFileInfo(c.Named).path();
        const QString own = folder + QStringLiteral("/Своя");
        for (const TWay way : {Cancelled, NoToTheQuestion, YesToCtrlNsQuestion, OwnName}) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(wayNames[way]);
            Window->SetModified(false);
            WriteFile(c.Named, "a user's file");
            c.Make();
            ASSERT_EQ(Window->Document().FileName(), c.Named);
            addBranch();
            ASSERT_TRUE(Window->Document().Modified());
            const int branches = BranchCount(Net);
            const auto before = FolderFiles(folder);
            Prompt.Asked.clear();

            // The dialog's answers: after "Нет" it comes back and is
            // cancelled; after a name of its own, a dialog that came up
            // again would be cancelled.
            using TPick = TFileDialogPicks::TPick;
            const QList<TPick> picks[] = {{TPick{}}, {TPick{c.Named, 0}, TPick{}}, {TPick{}}, {TPick{own, 0}, TPick{}}};
            TFileDialogPicks user(picks[way]);
            switch (way) {
            case Cancelled:
                press(Qt::Key_S);
                break;
            case NoToTheQuestion:
                Prompt.Answer(idNo);
                press(Qt::Key_S);
                ASSERT_EQ(Prompt.Asked.size(), 1u);
                EXPECT_EQ(Prompt.Asked[0].Text, ReplaceQuestion({c.Named}));
                EXPECT_EQ(user.Proposed.value(1), c.Named);  // the dialog came back for another name
                break;
            case YesToCtrlNsQuestion:
                Prompt.Answer(idYes);
                press(Qt::Key_N);
                ASSERT_FALSE(Prompt.Asked.empty());
                EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Сохранение файла"));
                break;
            case OwnName:
                press(Qt::Key_S);
                break;
            }
            EXPECT_EQ(user.Proposed.value(0), c.Named);
            EXPECT_EQ(ReadAll(c.Named), "a user's file");
            if (way != OwnName) {
                EXPECT_TRUE(FolderFiles(folder) == before);
                EXPECT_TRUE(Window->Document().Modified());
                EXPECT_EQ(BranchCount(Net), branches);
                continue;
            }
            const QString ownFile = own + QStringLiteral(".MINE");
            EXPECT_EQ(Window->Document().FileName(), ownFile);
            EXPECT_FALSE(Window->Document().Modified());
            addBranch();
            press(Qt::Key_S);
            EXPECT_EQ(user.Answered, 1);
            EXPECT_FALSE(Window->Document().Modified());
            auto read = std::make_unique<TNetworkTables>();
            TSchemeDocument doc;
            ReadMineFile(ownFile, *read, doc);
            EXPECT_EQ(BranchCount(*read), branches + 1);
            QFile::remove(ownFile);
        }
    }
}

// "Сохранить как" with the name typed without its extension beside files
// that the save writes: the scheme ("Шахта" is written "Шахта.MINE") and
// the VENT pair ("Шахта.sp" with its names "Шахта.bn", either there, or
// both). The question names the files there as they will be written; "Нет"
// brings the dialog back and nothing is written; "Да" writes what a save
// under a new name writes.
TEST_F(DocumentSession, SaveAsAsksAboutTheFilesAsWrittenWhenTheNameIsTypedWithoutItsExtension)
{
    Start(Sample());
    const struct
    {
        const char *Name;
        int Filter;
        QStringList There, Written;
    } cases[] = {
        {"the scheme", 0, {"Шахта.MINE"}, {"Шахта.MINE"}},
        {"VENT, its branch file there", 1, {"Шахта.sp"}, {"Шахта.sp", "Шахта.bn"}},
        {"VENT, its names file there", 1, {"Шахта.bn"}, {"Шахта.sp", "Шахта.bn"}},
        {"VENT, both there", 1, {"Шахта.sp", "Шахта.bn"}, {"Шахта.sp", "Шахта.bn"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = Mine(QStringLiteral("Случай %1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto in = [&](const QString &name) { return folder + u'/' + name; };
        // What a save under a name not there writes.
        {
            TFileDialogPicks user({TFileDialogPicks::TPick{in(QStringLiteral("Эталон")), c.Filter}});
            Act("FileSaveAs")->trigger();
        }
        std::vector<QByteArray> fresh;
        for (const QString &name : c.Written)
            fresh.push_back(ReadAll(in(QString(name).replace(QStringLiteral("Шахта"), QStringLiteral("Эталон")))));
        ASSERT_FALSE(fresh[0].isEmpty());
        QStringList there;
        for (const QString &name : c.There) {
            WriteFile(in(name), "a user's file");
            there << in(name);
        }
        const auto before = FolderFiles(folder);

        Prompt.Asked.clear();
        Prompt.Answer(idNo);
        {
            TFileDialogPicks user({TFileDialogPicks::TPick{in(QStringLiteral("Шахта")), c.Filter}, TFileDialogPicks::TPick{}});
            Act("FileSaveAs")->trigger();
            EXPECT_EQ(user.Proposed.value(1), in(QStringLiteral("Шахта")));
        }
        ASSERT_EQ(Prompt.Asked.size(), 1u);
        EXPECT_EQ(Prompt.Asked[0].Text, ReplaceQuestion(there));
        EXPECT_TRUE(FolderFiles(folder) == before);

        Prompt.Answer(idYes);
        {
            TFileDialogPicks user({TFileDialogPicks::TPick{in(QStringLiteral("Шахта")), c.Filter}});
            Act("FileSaveAs")->trigger();
        }
        for (int i = 0; i < c.Written.size(); ++i)
            EXPECT_TRUE(SameBytes(ReadAll(in(c.Written[i])), fresh[static_cast<std::size_t>(i)])) << c.Written[i].toStdString();
    }
}

// A new fan type (a branch's fan editor, the type list's new-type entry, a
// characteristic of three points, "Сохранить") named as a type the folder
// holds: in other letters ("вмэ-6" for ВМЭ-6), or the entry's own name
// ("BНовый № 5") that a type's file took. The save asks, naming that file;
// "Нет" writes nothing and asks the name again, and the type keeps every
// characteristic; "Да" replaces it with the new one.
TEST_F(FanFitSession, ANewFanTypeNamedAsAStoredOneAsksBeforeReplacingIt)
{
    const QString folder = Program.filePath(QStringLiteral("Вентиляторы"));
    const QString vme6 = folder + QStringLiteral("/ВМЭ-6.Fan");
    const QString taken = folder + QStringLiteral("/BНовый № 5.Fan");
    const QStringList stored = StoredCharacteristics(vme6);
    ASSERT_GE(stored.size(), 2);
    const struct
    {
        const char *Name;
        QString Existing;     // the type file the name meets
        QStringList Names;    // the characteristic's, then the type's
        int Answer;
        QString Written;      // the type file that holds the new characteristic
        const char *Shown;    // the type the editor shows it under then
    } cases[] = {
        {"another letter case, Нет", vme6, {"кривая", "вмэ-6", "ВМЭ-7"}, idNo, folder + QStringLiteral("/ВМЭ-7.Fan"),
         "ВМЭ-7"},
        {"the new-type entry's own name, Нет", taken, {"кривая", "BНовый № 5", "ВМЭ-8"}, idNo,
         folder + QStringLiteral("/ВМЭ-8.Fan"), "ВМЭ-8"},
        {"another letter case, Да", vme6, {"кривая", "вмэ-6"}, idYes, vme6, "ВМЭ-6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(taken);
        ASSERT_TRUE(QFile::copy(vme6, taken));
        const QByteArray existing = ReadAll(c.Existing);
        const QStringList kept = StoredCharacteristics(c.Existing);
        Prompt.Asked.clear();
        Prompt.Answer(c.Answer);
        Prompts.Names = c.Names;
        QString newEntry;
        QStringList shown;
        DialogOnScheme(59, [&](TfrmBranch &dialog) {
            QTimer::singleShot(0, Answer<TfrmEditFan>([&](TfrmEditFan &editor) {
                                   // The last entry, whichever type's file has its text.
                                   const int last = editor.ComboBox4->count() - 1;
                                   newEntry = editor.ComboBox4->itemText(last);
                                   editor.ComboBox4->setCurrentIndex(last);
                                   emit editor.ComboBox4->activated(last);
                                   SaveNewCharacteristic(editor);
                                   shown << editor.ComboBox4->currentText() << editor.ComboBox5->currentText();
                                   QTest::mouseClick(editor.BitBtn10, Qt::LeftButton);
                               }));
            QTest::mouseClick(dialog.bbtnAuxDepr, Qt::LeftButton);
            QTest::mouseClick(dialog.bbtnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(newEntry, QStringLiteral("BНовый № 5"));
        ASSERT_EQ(Prompt.Asked.size(), 1u);
        EXPECT_EQ(Prompt.Asked[0].Text, ReplaceQuestion({c.Existing}));
        EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Сохранить тип вентилятора как..."));
        EXPECT_TRUE(Prompts.Names.isEmpty());  // every name asked
        EXPECT_EQ(StoredCharacteristics(c.Written), QStringList{QStringLiteral("кривая")});
        EXPECT_EQ(shown, (QStringList{QString::fromUtf8(c.Shown), QStringLiteral("кривая")}));
        if (c.Answer == idNo) {
            EXPECT_TRUE(ReadAll(c.Existing) == existing);
            EXPECT_EQ(StoredCharacteristics(c.Existing), kept);
            QFile::remove(c.Written);
        } else {
            ASSERT_TRUE(QFile::remove(vme6));
            ASSERT_TRUE(QFile::copy(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Вентиляторы/ВМЭ-6.Fan"), vme6));
        }
    }
}
