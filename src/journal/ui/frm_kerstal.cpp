/*
 * A window over all journals of one folder: a tree on the left holds each journal with its rubrics
 * beneath it, and a list on the right holds the records of the selected rubric, or of every rubric
 * when a journal is selected. Tree nodes and list rows keep the address of their model object in
 * item data, so every command reads the current tree node, casts it back and then calls
 * FillRecordList, UpdateActions and UpdateStatus to bring list, actions and status bar in line.
 * m_journals owns the journals and m_fileless marks those created here that have no file yet,
 * which decides how rename, delete and save treat a file of the same name. m_filling is set
 * whenever the code itself builds or renames tree items, so that itemChanged reaches NodeEdited
 * only for the user's own edits. Commands go through Run, and closing goes through CloseQuery,
 * which offers to save each modified journal.
 */
#include "journal/ui/frm_kerstal.h"

#include "journal/form2_text.h"
#include "journal/journal_file.h"
#include "journal/journal_find.h"
#include "journal/ui/frm_find.h"
#include "journal/ui/frm_options.h"
#include "journal/ui/frm_property.h"
#include "journal/ui/frm_rubric_property.h"
#include "journal/ui/frm_text_preview.h"
#include "journal/ui/frm_vj_record_input.h"
#include "journal/ui/journal_icons.h"
#include "journal/ui/journal_reports.h"
#include "platform/exceptions.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/ui/file_dialogs.h"
#include "report/engine.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// RoleKind holds a TNodeKind on tree nodes only; RoleObject holds the object's address as quintptr
// on tree nodes (journal or rubric) and on list rows (record).
constexpr int RoleKind = Qt::UserRole;
constexpr int RoleObject = Qt::UserRole + 1;
// The kinds start at 1, so an item without RoleKind data, which reads back as 0, matches neither
// kind.
enum TNodeKind { nkJournal = 1, nkRubric = 2 };

const QString Caption = QStringLiteral("Вентиляционный журнал (Форма 2) - Kerstal.DLL v1.0.3");
// Filters of the open dialog: journal files first, then any file.
const TFileFilter JournalFilter{QStringLiteral("Файлы вентжурналов (*.WVJ)"), {QStringLiteral("*.WVJ")}};
const TFileFilter AllFiles{QStringLiteral("Все файлы (*)"), {QStringLiteral("*")}};
// Save as: 1 the journal, 2 DOS text, 3 Windows text.
const TFileFilters SaveFilters = {
    {QStringLiteral("Файл вентжурнала (*.WVJ)"), {QStringLiteral("*.WVJ")}},
    {QStringLiteral("Текстовый файл MS DOS (*.TXT)"), {QStringLiteral("*.txt")}},
    {QStringLiteral("Текстовый файл MS Windows (*.TXT)"), {QStringLiteral("*.txt")}}};
// Extension given to the two text formats of Save as (filters 2 and 3).
const QString TextExt = QStringLiteral(".TXT");

// Sixteen headings: six for the incoming branch, then ten for the outgoing one with its four gas
// columns; FillRecordItem fills columns in this same order.
const QStringList RecordColumns = {
    QStringLiteral("№"), QStringLiteral("S, кв. м"), QStringLiteral("V, м/с"), QStringLiteral("Q, м3/мин"),
    QStringLiteral("T, гр. C"), QStringLiteral("Влажн., %"), QStringLiteral("№"), QStringLiteral("S, кв. м"),
    QStringLiteral("V, м/с"), QStringLiteral("Q, м3/мин"), QStringLiteral("CH4/H2, %"), QStringLiteral("CO2, %"),
    QStringLiteral("O2, %"), QStringLiteral("CO, %"), QStringLiteral("T, гр. C"), QStringLiteral("Влажн., %")};

// Shown by SaveChecked when writing throws EFCreateError; like the window's other messages it
// breaks lines with \r.
const QString CannotSave = QStringLiteral(
    "Не удается сохранить файл вентжурнала.\r\rВозможные причины этого:\r\r"
    "   o   Вы делаете попытку записи на защищенное от записи устройство (диск).\r\r"
    "   o   Файл, в который вы пытаетесь сохранить вентжурнал, имеет атрибут \"Только для чтения\".\r\r"
    "   o   На диске который вы выбрали для сохранения нет свободного места.\r\r"
    "Для решения этой проблемы попытайтесь сохранить файл на другом диске или под другим именем");

// A tree node shows the journal's file name without the journal extension.
QString NodeText(const TKerstal &journal) { return RemoveFileExt(journal.FileName, JournalExt); }

// The file Save as writes for the chosen name under the filter (1 to 3).
QString SaveAsPath(const QString &chosen, int filter)
{
    // Only filter 1 takes the journal extension; filters 2 and 3 take TextExt, both through
    // AddFileExt.
    return AddFileExt(chosen, filter == 1 ? JournalExt : TextExt);
}

} // namespace

// Builds the widgets, the actions and the menus, wires the signals, then takes the network's
// branch tables and may open the last folder.
TfrmKerstal::TfrmKerstal(const TJournalNetwork &net, QWidget *parent) : QDialog(parent), m_net(net)
{
    setObjectName(QStringLiteral("frmKerstal"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // Fixed smallest size of the window, in pixels.
    setMinimumSize(593, 430);

    // The journal icon gets a second picture for the Selected mode, so a selected journal node is
    // drawn with the open-journal picture.
    QIcon journalIcon = JournalIcon(imgJournal);
    journalIcon.addPixmap(JournalIcon(imgJournalOpen).pixmap(16), QIcon::Selected);
    m_journalIcon = journalIcon;
    m_rubricIcon = JournalIcon(imgRubric);
    m_recordIcon = JournalIcon(imgRecord);
    m_blankIcon = JournalIcon(imgBlankSheet);

    // The tree allows no edit triggers: names are edited only through Rename, whose editItem opens
    // the editor anyway; double-click opens properties instead of expanding, and the popup menu is
    // built from the actions added in CreateMenus.
    tvKerstal = new QTreeWidget(this);
    tvKerstal->setObjectName(QStringLiteral("tvKerstal"));
    tvKerstal->setHeaderHidden(true);
    tvKerstal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvKerstal->setExpandsOnDoubleClick(false);
    tvKerstal->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The list is flat, one row selected at a time and not edited in place; its key presses go
    // through eventFilter.
    lvRecords = new QTreeWidget(this);
    lvRecords->setObjectName(QStringLiteral("lvRecords"));
    lvRecords->setRootIsDecorated(false);
    lvRecords->setUniformRowHeights(true);
    lvRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lvRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvRecords->setColumnCount(static_cast<int>(RecordColumns.size()));
    lvRecords->setHeaderLabels(RecordColumns);
    lvRecords->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvRecords->header()->setStretchLastSection(false);
    lvRecords->installEventFilter(this);

    // Bar above the list with two panels for the incoming and outgoing totals of a rubric, filled
    // by UpdateStatus.
    auto *sumBar = new QWidget(this);
    auto *sumLayout = new QHBoxLayout(sumBar);
    sumLayout->setContentsMargins(2, 1, 2, 1);
    for (int i = 0; i < 2; ++i) {
        stsBarSum[i] = new QLabel(sumBar);
        stsBarSum[i]->setObjectName(QStringLiteral("stsBarSum%1").arg(i + 1));
        stsBarSum[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sumLayout->addWidget(stsBarSum[i], 1);
    }
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(1);
    rightLayout->addWidget(sumBar);
    rightLayout->addWidget(lvRecords, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tvKerstal);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 760});

    // Three permanent panels: rubric count, record counts and a rubric name; only the third
    // stretches.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stsbMain"));
    status->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        stsbMain[i] = new QLabel(status);
        stsbMain[i]->setObjectName(QStringLiteral("stsbMain%1").arg(i + 1));
        stsbMain[i]->setMinimumWidth(i == 2 ? 200 : 120);
        status->addPermanentWidget(stsbMain[i], i == 2 ? 1 : 0);
    }
    // Needs the total panels made above.
    ResetFlowBar();

    // Actions must exist before the menus that list them; CreateMenus puts its menu bar on
    // layout(), so the layout is made between the two, and the toolbar named tbMain exists only
    // after CreateMenus.
    CreateActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateMenus();
    layout->addWidget(findChild<QToolBar *>(QStringLiteral("tbMain")));
    layout->addWidget(splitter, 1);
    layout->addWidget(status);

    // Every change of the current tree node refills the list and the actions through NodeSelected,
    // inside Run.
    connect(tvKerstal, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { Run([&] { NodeSelected(current); }); });
    // itemChanged also fires when the code sets an item's text or data; m_filling holds those back
    // so that only an edit by the user renames.
    connect(tvKerstal, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) {
        if (!m_filling)
            Run([&] { NodeEdited(node); });
    });
    // Double-click opens the properties only while that command is enabled, that is while a node
    // is current.
    connect(tvKerstal, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ViewProperty->isEnabled())
            ViewProperty->trigger();
    });
    // A change of record row only touches the rubric-name panel, so it is not run through Run.
    connect(lvRecords, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { RecordFocused(current); });
    connect(lvRecords, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { Run([&] { EditRecordItem(item); }); });

    // The file choosers are members so that the commands ask through them; both commands leave off
    // when one is empty. The open dialog reads JournalsDir at the time it is called.
    ChooseOpenFile = [this] { return GetOpenFileName(this, QString(), JournalsDir, {JournalFilter, AllFiles}, nullptr); };
    ChooseReportFile = [this](const QString &title) {
        return GetOpenFileName(this, title, QString(),
                               {{QStringLiteral("Файлы отчетов (*.frf)"), {QStringLiteral("*.frf")}}, AllFiles}, nullptr);
    };
    // The report component is named, owned by this window's object name and fed from the print's
    // strings dataset; frMainGetValue answers its value requests.
    frMain.Name = QStringLiteral("frMain");
    frMain.OwnerName = objectName();
    frMain.Dataset = &Print.frStringsDataset;
    frMain.OnGetValue = [this](const QString &name, Variant &value) { frMainGetValue(name, value); };

    // What the window shows at opening.
    BranchInfo = m_net.GetBranchInfoBlock();
    JournalsDir = StartFolder();
    if (Options.OpenLast) {
        // A remembered folder that is gone leaves the start folder.
        if (!Options.CurDir.isEmpty() && QDir(Options.CurDir).exists())
            JournalsDir = Options.CurDir;
        // Run keeps an error of OpenJournals, thrown after the journals found have been shown,
        // inside GuardedCall rather than letting it leave the constructor.
        Run([this] { OpenJournals(JournalsDir); });
    }
    UpdateActions();
    UpdateStatus();
    // Sized first, then centred on the primary screen's free area, since rect() must already have
    // the new size.
    resize(1020, 620);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Writes the options, then empties list and tree under m_filling so that no item change reaches
// NodeEdited while the items, which point into m_journals, are removed.
TfrmKerstal::~TfrmKerstal()
{
    WriteOptions();
    m_filling = true;
    lvRecords->clear();
    tvKerstal->clear();
}

// The one path by which commands run: each is handed to GuardedCall.
void TfrmKerstal::Run(const std::function<void()> &command)
{
    GuardedCall(command);
}

// A failure to write the options is shown in a box and goes no further; called on exit and from
// the destructor.
void TfrmKerstal::WriteOptions()
{
    try {
        Options.Write();
    } catch (const Exception &e) {
        ShowMessageBox(e.Message(), Caption, mb::Ok | mb::IconError);
    }
}

// ---- Actions and menus -------------------------------------------------------------

void TfrmKerstal::CreateActions()
{
    // Makes an action with an optional shortcut valid in the whole window, connects it to the
    // member command through Run and adds it to the window, so its shortcut works whether or not a
    // menu shows it. A null command would leave the action unconnected.
    const auto action = [this](const QString &name, const QString &caption, const QKeySequence &key,
                               void (TfrmKerstal::*command)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        if (command)
            connect(a, &QAction::triggered, this, [this, command] { Run([&] { (this->*command)(); }); });
        addAction(a);
        return a;
    };
    NewKerstal = action(QStringLiteral("NewKerstal"), QStringLiteral("Создать вентжурнал"), QKeySequence(QStringLiteral("Ctrl+N")),
                        &TfrmKerstal::NewKerstalExecute);
    NewRubric = action(QStringLiteral("NewRubric"), QStringLiteral("Создать рубрику"), QKeySequence(QStringLiteral("Ctrl+R")),
                       &TfrmKerstal::NewRubricExecute);
    NewRecord = action(QStringLiteral("NewRecord"), QStringLiteral("Новая запись"), QKeySequence(Qt::Key_Insert),
                       &TfrmKerstal::NewRecordExecute);
    ViewProperty = action(QStringLiteral("ViewProperty"), QStringLiteral("Свойства..."),
                          QKeySequence(Qt::ALT | Qt::Key_Return), &TfrmKerstal::ViewPropertyExecute);
    FileExit = action(QStringLiteral("FileExit"), QStringLiteral("Выход"), QKeySequence(QStringLiteral("Alt+X")),
                      &TfrmKerstal::FileExitExecute);
    FilePreview = action(QStringLiteral("FilePreview"), QStringLiteral("Предварительный просмотр..."),
                         QKeySequence(QStringLiteral("Ctrl+V")), &TfrmKerstal::FilePreviewExecute);
    FilePrint = action(QStringLiteral("FilePrint"), QStringLiteral("Печать..."), QKeySequence(QStringLiteral("Ctrl+P")),
                       &TfrmKerstal::FilePrintExecute);
    ReportDesigner = action(QStringLiteral("ReportDesigner"), QStringLiteral("Дизайнер отчетов"), QKeySequence(),
                            &TfrmKerstal::ReportDesignerExecute);
    Delete = action(QStringLiteral("Delete"), QStringLiteral("Удалить..."), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                    &TfrmKerstal::DeleteExecute);
    FileOpen = action(QStringLiteral("FileOpen"), QStringLiteral("&Открыть..."), QKeySequence(QStringLiteral("Ctrl+O")),
                      &TfrmKerstal::FileOpenExecute);
    // Save as is made by hand because its command takes the filter to start with; from the menu it
    // starts with filter 1, the journal format.
    FileSaveAs = new QAction(QStringLiteral("Сохранить как..."), this);
    FileSaveAs->setObjectName(QStringLiteral("FileSaveAs"));
    FileSaveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    connect(FileSaveAs, &QAction::triggered, this, [this] { Run([this] { FileSaveAsExecute(1); }); });
    addAction(FileSaveAs);
    UpdateRecords = action(QStringLiteral("UpdateRecords"), QStringLiteral("Обновить венжурнал"),
                           QKeySequence(QStringLiteral("Ctrl+U")), &TfrmKerstal::UpdateRecordsExecute);
    FindBranch = action(QStringLiteral("FindBranch"), QStringLiteral("Найти ветвь..."), QKeySequence(QStringLiteral("Ctrl+F")),
                        &TfrmKerstal::FindBranchExecute);
    Rename = action(QStringLiteral("Rename"), QStringLiteral("Переименовать"), QKeySequence(Qt::Key_F2), &TfrmKerstal::RenameExecute);
    FileSave = action(QStringLiteral("FileSave"), QStringLiteral("Сохранить"), QKeySequence(QStringLiteral("Ctrl+S")),
                      &TfrmKerstal::FileSaveExecute);
    EditOptions = action(QStringLiteral("EditOptions"), QStringLiteral("Параметры..."), QKeySequence(),
                         &TfrmKerstal::EditOptionsExecute);
}

// Builds the menu bar, the tree's popup menu, the icons and the toolbar from the actions of
// CreateActions.
void TfrmKerstal::CreateMenus()
{
    auto *menuBar = new QMenuBar(this);
    layout()->setMenuBar(menuBar);
    QMenu *file = menuBar->addMenu(QStringLiteral("&Файл"));
    file->addActions({NewKerstal, FileOpen, FileSave, FileSaveAs});
    file->addSeparator();
    file->addActions({FilePreview, FilePrint});
    file->addSeparator();
    file->addAction(EditOptions);
    file->addSeparator();
    file->addAction(FileExit);
    QMenu *edit = menuBar->addMenu(QStringLiteral("&Правка"));
    edit->addActions({NewRubric, NewRecord, Rename, Delete});
    edit->addSeparator();
    edit->addActions({FindBranch, UpdateRecords});
    edit->addSeparator();
    edit->addAction(ViewProperty);

    // The tree view commands only expand or collapse nodes, so they are connected directly, not
    // through Run.
    const auto treeCommand = [this](const QString &caption, std::function<void()> command) {
        auto *a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, std::move(command));
        return a;
    };
    QAction *expand = treeCommand(QStringLiteral("Развернуть"), [this] {
        if (QTreeWidgetItem *node = tvKerstal->currentItem())
            tvKerstal->expandRecursively(tvKerstal->indexFromItem(node));
    });
    QAction *expandAll = treeCommand(QStringLiteral("Развернуть всё"), [this] { tvKerstal->expandAll(); });
    // Collapses the current node and its direct children; deeper levels keep their state, and with
    // no current node nothing happens.
    QAction *collapse = treeCommand(QStringLiteral("Свернуть"), [this] {
        QTreeWidgetItem *node = tvKerstal->currentItem();
        for (int i = 0; node && i < node->childCount(); ++i)
            node->child(i)->setExpanded(false);
        if (node)
            node->setExpanded(false);
    });
    QAction *collapseAll = treeCommand(QStringLiteral("Свернуть всё"), [this] { tvKerstal->collapseAll(); });
    QMenu *view = menuBar->addMenu(QStringLiteral("&Вид"));
    view->addActions({expand, expandAll, collapse, collapseAll});

    QMenu *help = menuBar->addMenu(QStringLiteral("&?"));
    QAction *helpItem = help->addAction(QStringLiteral("&Справка..."), this, [this] { HelpExecute(); });
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    QAction *about = help->addAction(QStringLiteral("&О программе..."), this, [this] { AboutExecute(); });
    about->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    // Added to the window as well, so F1 and Ctrl+F1 work while the focus is anywhere in it.
    addAction(helpItem);
    addAction(about);

    // The tree's popup menu.
    const auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    tvKerstal->addActions({NewKerstal, NewRubric, separator(), Rename, Delete, separator(), ViewProperty,
                           separator(), expand, collapse});

    const auto icon = [this](QAction *a, QStyle::StandardPixmap pixmap) { a->setIcon(style()->standardIcon(pixmap)); };
    icon(FileOpen, QStyle::SP_DialogOpenButton);
    icon(FileSave, QStyle::SP_DialogSaveButton);
    icon(FilePreview, QStyle::SP_FileDialogContentsView);
    icon(FindBranch, QStyle::SP_FileDialogDetailedView);
    icon(UpdateRecords, QStyle::SP_BrowserReload);
    icon(Delete, QStyle::SP_TrashIcon);
    icon(ViewProperty, QStyle::SP_FileDialogInfoView);
    FilePrint->setIcon(JournalIcon(imgRecord));
    ReportDesigner->setIcon(m_rubricIcon);

    // The toolbar is named tbMain because the constructor finds it by that name to put it into the
    // layout.
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A split button: its main part triggers a new journal, its arrow opens a menu with new
    // journal and new rubric.
    auto *create = new QToolButton(toolbar);
    create->setObjectName(QStringLiteral("tbtnCreate"));
    create->setText(QStringLiteral("Создать"));
    create->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    create->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *createMenu = new QMenu(create);
    createMenu->addActions({NewKerstal, NewRubric});
    create->setMenu(createMenu);
    create->setPopupMode(QToolButton::MenuButtonPopup);
    connect(create, &QToolButton::clicked, NewKerstal, &QAction::trigger);
    toolbar->addWidget(create);
    toolbar->addActions({FileOpen, FileSave});
    toolbar->addSeparator();
    toolbar->addActions({FilePreview, FilePrint, ReportDesigner});
    toolbar->addSeparator();
    toolbar->addActions({FindBranch, UpdateRecords});
    toolbar->addSeparator();
    toolbar->addActions({Delete, ViewProperty});
}

// ---- Tree and list -----------------------------------------------------------------

QTreeWidgetItem *TfrmKerstal::JournalNode(int index) const
{
    // Top-level items are the journals in the order they were added.
    return tvKerstal->topLevelItem(index);
}

// Finds the tree node whose stored address equals the rubric, searching the second level of every
// journal; nullptr when no node holds it.
QTreeWidgetItem *TfrmKerstal::RubricNode(const TRubric *rubric) const
{
    for (int i = 0; i < tvKerstal->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tvKerstal->topLevelItem(i);
        for (int j = 0; j < node->childCount(); ++j)
            if (node->child(j)->data(0, RoleObject).value<quintptr>() == reinterpret_cast<quintptr>(rubric))
                return node->child(j);
    }
    return nullptr;
}

// The current node's object as a journal, only when the node is of journal kind; nullptr otherwise
// or with no current node.
TKerstal *TfrmKerstal::SelectedJournal() const
{
    const QTreeWidgetItem *node = tvKerstal->currentItem();
    if (!node || node->data(0, RoleKind).toInt() != nkJournal)
        return nullptr;
    return reinterpret_cast<TKerstal *>(node->data(0, RoleObject).value<quintptr>());
}

// Same as SelectedJournal for a rubric node.
TRubric *TfrmKerstal::SelectedRubric() const
{
    const QTreeWidgetItem *node = tvKerstal->currentItem();
    if (!node || node->data(0, RoleKind).toInt() != nkRubric)
        return nullptr;
    return reinterpret_cast<TRubric *>(node->data(0, RoleObject).value<quintptr>());
}

// The journal of the current node: the node itself when it is a journal, the owner of its rubric
// when it is a rubric.
TKerstal *TfrmKerstal::CurrentJournal() const
{
    if (TKerstal *journal = SelectedJournal())
        return journal;
    if (TRubric *rubric = SelectedRubric())
        return rubric->OwnerJournal;
    return nullptr;
}

// A row with no stored address, such as the placeholder row of InsertRecord before it is filled,
// gives nullptr, as does a null item.
TRubricRecord *TfrmKerstal::ItemRecord(const QTreeWidgetItem *item) const
{
    return item ? reinterpret_cast<TRubricRecord *>(item->data(0, RoleObject).value<quintptr>()) : nullptr;
}

// Rubric nodes are editable so that Rename can open the in-place editor on them.
QTreeWidgetItem *TfrmKerstal::MakeRubricNode(TRubric *rubric)
{
    auto *node = new QTreeWidgetItem(QStringList{rubric->Name});
    node->setIcon(0, m_rubricIcon);
    node->setData(0, RoleKind, nkRubric);
    node->setData(0, RoleObject, QVariant::fromValue(reinterpret_cast<quintptr>(rubric)));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

// Builds the journal node with one child per rubric under m_filling and adds it last, as the next
// top-level item.
QTreeWidgetItem *TfrmKerstal::AddToTree(TKerstal *journal)
{
    const QScopedValueRollback filling(m_filling, true);
    auto *node = new QTreeWidgetItem(QStringList{NodeText(*journal)});
    node->setIcon(0, m_journalIcon);
    node->setData(0, RoleKind, nkJournal);
    node->setData(0, RoleObject, QVariant::fromValue(reinterpret_cast<quintptr>(journal)));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    for (int i = 0; i < journal->Count(); ++i)
        node->addChild(MakeRubricNode(journal->Items(i)));
    tvKerstal->addTopLevelItem(node);
    return node;
}

// Uses the record picture only when both the incoming and the outgoing branch numbers are found in
// the network tables; otherwise the blank sheet marks a record whose part cannot be refreshed.
QIcon TfrmKerstal::RecordImage(const TRubricRecord &record) const
{
    const bool known = BranchInNetwork(m_net, BranchInfo, record.InBranch.Number) &&
                       BranchInNetwork(m_net, BranchInfo, record.OutBranch.Number);
    return known ? m_recordIcon : m_blankIcon;
}

// Fills all sixteen columns, right-aligning every one after the first, and stores the record's
// address in the row, which is how ItemRecord, DeleteExecute and FindNext find it again.
void TfrmKerstal::FillRecordItem(QTreeWidgetItem *item, const TRubricRecord &r)
{
    const TBranchRecord &in = r.InBranch;
    const TExtendedBranchRecord &out = r.OutBranch;
    const QString texts[] = {FormatNumber(in),  FormatSec(in),         FormatSpeed(in),      FormatOut(in),
                             FormatTemperature(in), FormatWaternity(in), FormatNumber(out), FormatSec(out),
                             FormatSpeed(out), FormatOut(out),         out.CH4,              out.CO2,
                             out.O2,           out.CO,                 FormatTemperature(out), FormatWaternity(out)};
    for (int c = 0; c < 16; ++c) {
        item->setText(c, texts[c]);
        if (c > 0)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setIcon(0, RecordImage(r));
    item->setData(0, RoleObject, QVariant::fromValue(reinterpret_cast<quintptr>(&r)));
}

// Rebuilds the list from scratch: one rubric's records, or those of every rubric of a selected
// journal in rubric order; with no node selected the list stays empty. Rows are added in a single
// call, then the status follows.
void TfrmKerstal::FillRecordList()
{
    lvRecords->clear();
    QList<QTreeWidgetItem *> items;
    const auto addRubric = [&](const TRubric &rubric) {
        for (int i = 0; i < rubric.Count(); ++i) {
            auto *item = new QTreeWidgetItem;
            FillRecordItem(item, *rubric.Items(i));
            items.append(item);
        }
    };
    if (const TRubric *rubric = SelectedRubric())
        addRubric(*rubric);
    else if (const TKerstal *journal = SelectedJournal())
        for (int i = 0; i < journal->Count(); ++i)
            addRubric(*journal->Items(i));
    lvRecords->addTopLevelItems(items);
    UpdateStatus();
}

// JournalIndex becomes the row of the node's journal among the top-level items, or -1 with no
// current node; the node is expanded so that its rubrics show.
void TfrmKerstal::NodeSelected(QTreeWidgetItem *current)
{
    JournalIndex = -1;
    if (current) {
        QTreeWidgetItem *top = current->parent() ? current->parent() : current;
        JournalIndex = tvKerstal->indexOfTopLevelItem(top);
        current->setExpanded(true);
    }
    FillRecordList();
    UpdateActions();
}

void TfrmKerstal::RecordFocused(QTreeWidgetItem *current)
{
    // Leaves the panel as it is for a placeholder row or no row.
    if (const TRubricRecord *record = ItemRecord(current); record && record->Rubric)
        stsbMain[2]->setText(record->Rubric->Name);
}

// Enables the commands by the current node: most need any node, the designer also needs the
// install hook, Save needs a modified current journal and a new record needs a rubric. The
// new-rubric caption says whether it will go before the selected rubric or after the journal's
// last; with no node it keeps its last caption.
void TfrmKerstal::UpdateActions()
{
    const bool selected = tvKerstal->currentItem() != nullptr;
    for (QAction *a : {Delete, ViewProperty, FilePreview, FilePrint, FileSaveAs, UpdateRecords, Rename, NewRubric})
        a->setEnabled(selected);
    // The designer comes with the designer's own library.
    ReportDesigner->setEnabled(selected && bool(JournalDesignerHooks.Install));
    const TKerstal *journal = CurrentJournal();
    FileSave->setEnabled(journal && journal->Modified);
    NewRecord->setEnabled(SelectedRubric() != nullptr);
    if (SelectedRubric())
        NewRubric->setText(QStringLiteral("Вставить рубрику"));
    else if (SelectedJournal())
        NewRubric->setText(QStringLiteral("Добавить рубрику"));
}

// Counts rubrics, the records shown and the journal's records: with 3 rubrics and 10 records and a
// rubric of 4 selected, the panels read 3 and 4 of 10; with the journal selected, 10 of 10.
void TfrmKerstal::UpdateStatus()
{
    const TKerstal *journal = CurrentJournal();
    // Without a current journal there is nothing to count.
    if (!journal) {
        for (QLabel *panel : stsbMain)
            panel->clear();
        ResetFlowBar();
        return;
    }
    const TRubric *rubric = SelectedRubric();
    stsbMain[0]->setText(QStringLiteral("Рубрик: %1").arg(journal->Count()));
    stsbMain[1]->setText(QStringLiteral("Записей: %1 из %2")
                             .arg(rubric ? rubric->Count() : journal->TotalRecords())
                             .arg(journal->TotalRecords()));
    if (rubric) {
        stsbMain[2]->setText(rubric->Name);
        stsBarSum[0]->clear();
        stsBarSum[1]->clear();
        // A rubric of type rtNoTotals leaves both total panels empty.
        if (rubric->RubricType != rtNoTotals) {
            stsBarSum[0]->setText(QStringLiteral("Поступающая струя: %1 м3/мин").arg(rubric->InTotal()));
            stsBarSum[1]->setText(QStringLiteral("Исходящая струя: %1 м3/мин").arg(rubric->OutTotal()));
        }
        return;
    }
    // A whole journal has no one rubric's totals: the totals and the name of
    // the rubric selected before would no longer be true.
    ResetFlowBar();
    // With a journal selected the third panel names the rubric of the focused row, or is cleared.
    const TRubricRecord *record = ItemRecord(lvRecords->currentItem());
    stsbMain[2]->setText(record && record->Rubric ? record->Rubric->Name : QString());
}

// The total panels without figures, as shown when no rubric is selected.
void TfrmKerstal::ResetFlowBar()
{
    stsBarSum[0]->setText(QStringLiteral("Поступающая струя"));
    stsBarSum[1]->setText(QStringLiteral("Исходящая струя"));
}

// ---- Commands ----------------------------------------------------------------------

bool TfrmKerstal::JournalNameTaken(const QString &fileName, const TKerstal *except) const
{
    const QString wanted = AddFileExt(fileName, JournalExt);
    const QString own = except ? AddFileExt(except->FileName, JournalExt) : QString();
    for (const auto &journal : m_journals)
        if (journal.get() != except && AddFileExt(journal->FileName, JournalExt).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    // The folder's journals are all opened whatever the letter case of their names.
    const QStringList files = QDir(JournalsDir).entryList({QStringLiteral("*.WVJ")}, QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0 && file != own)
            return true;
    return false;
}

namespace {

// Names the refused journal without its extension.
void RefuseName(const QString &name)
{
    ShowMessageBox(QStringLiteral("Вентжурнал с именем \"%1\" уже есть.\r\rЗадайте другое имя: при записи "
                                  "файл другого вентжурнала был бы заменен.")
                       .arg(RemoveFileExt(name, JournalExt)),
                   QStringLiteral("Вентжурнал"), mb::Ok | mb::IconWarning);
}

} // namespace

// The number in the new name is the count of all tree nodes: two journals with three and one
// rubrics give 6. A name already taken creates nothing. The new journal has no file yet, so it
// goes into m_fileless.
void TfrmKerstal::NewKerstalExecute()
{
    int nodes = 0;
    for (int i = 0; i < tvKerstal->topLevelItemCount(); ++i)
        nodes += 1 + tvKerstal->topLevelItem(i)->childCount();
    const QString name = QStringLiteral("Новый Вентжурнал %1").arg(nodes);
    if (JournalNameTaken(name, nullptr)) {
        RefuseName(name);
        return;
    }
    m_journals.push_back(std::make_unique<TKerstal>(name));
    m_fileless.insert(m_journals.back().get());
    AddToTree(m_journals.back().get());
    UpdateActions();
}

// The new rubric is numbered by the journal's rubric count before it is added. With a rubric
// selected it goes before that rubric, in the journal and in the tree at the same place; with a
// journal selected it goes after the last. Its node then becomes current, which selects it and
// refills the list.
void TfrmKerstal::NewRubricExecute()
{
    QTreeWidgetItem *selected = tvKerstal->currentItem();
    TKerstal *journal = CurrentJournal();
    if (!selected || !journal)
        return;
    auto made = std::make_unique<TRubric>(journal);
    made->Name = QStringLiteral("Новая Рубрика %1").arg(journal->Count());
    made->Remarks.clear();
    QTreeWidgetItem *node = nullptr;
    {
        const QScopedValueRollback filling(m_filling, true);
        if (const TRubric *before = SelectedRubric()) {
            TRubric *rubric = journal->Insert(journal->IndexOf(before), std::move(made));
            node = MakeRubricNode(rubric);
            QTreeWidgetItem *parent = selected->parent();
            parent->insertChild(parent->indexOfChild(selected), node);
        } else {
            TRubric *rubric = journal->Add(std::move(made));
            node = MakeRubricNode(rubric);
            selected->addChild(node);
        }
    }
    journal->Modified = true;
    tvKerstal->setCurrentItem(node);
    FillRecordList();
    UpdateActions();
}

// The position is clamped to 0 through the rubric's count. A placeholder row shows where the
// record will go while the record dialog is open; only an accepted record is put into the rubric
// and drawn, a cancelled one is dropped with its row. Callers have a rubric selected, so list rows
// and the rubric's indexes match.
void TfrmKerstal::InsertRecord(TRubric *rubric, int position)
{
    position = std::clamp(position, 0, rubric->Count());
    auto *item = new QTreeWidgetItem(QStringList{QStringLiteral("Новая запись")});
    lvRecords->insertTopLevelItem(position, item);
    auto record = std::make_unique<TRubricRecord>(rubric);
    item->setIcon(0, RecordImage(*record));
    lvRecords->setCurrentItem(item);
    if (EditRecord(*record, m_net, this)) {
        TRubricRecord *inserted = rubric->Insert(position, std::move(record));
        FillRecordItem(item, *inserted);
    } else {
        delete item;
    }
}

// A new record goes before the selected row, or to the top when no row is selected.
void TfrmKerstal::NewRecordExecute()
{
    TRubric *rubric = SelectedRubric();
    if (!rubric)
        return;
    QTreeWidgetItem *current = lvRecords->currentItem();
    const int position = current && current->isSelected() ? lvRecords->indexOfTopLevelItem(current) : 0;
    InsertRecord(rubric, position);
    UpdateActions();
    UpdateStatus();
}

// A row without a record (a placeholder) does nothing; an accepted edit redraws the row and the
// totals.
void TfrmKerstal::EditRecordItem(QTreeWidgetItem *item)
{
    TRubricRecord *record = ItemRecord(item);
    if (!record)
        return;
    if (EditRecord(*record, m_net, this)) {
        FillRecordItem(item, *record);
        UpdateActions();
        UpdateStatus();
    }
}

// m_filling keeps the node's new text from reaching NodeEdited, which for a journal would rename
// its file a second time.
void TfrmKerstal::ViewPropertyExecute()
{
    QTreeWidgetItem *node = tvKerstal->currentItem();
    const QScopedValueRollback filling(m_filling, true);
    if (TKerstal *journal = SelectedJournal()) {
        if (EditJournalProperties(*journal, JournalsDir, this))
            node->setText(0, NodeText(*journal));
    } else if (TRubric *rubric = SelectedRubric()) {
        if (EditRubricProperties(*rubric, this))
            node->setText(0, rubric->Name);
    }
    // The journal may now be modified, which Save offers.
    UpdateActions();
    UpdateStatus();
}

// Opens the in-place editor; its commit emits itemChanged and so reaches NodeEdited.
void TfrmKerstal::RenameExecute()
{
    if (QTreeWidgetItem *node = tvKerstal->currentItem())
        tvKerstal->editItem(node);
}

void TfrmKerstal::NodeEdited(QTreeWidgetItem *node)
{
    RenameNode(node, node->text(0));
}

// For a rubric the text becomes its name, and the journal is marked modified only when the name
// really changed. For a journal the node first shows the current name again, so that a refused or
// failed rename leaves the old name in view; a blank or unchanged name does nothing.
void TfrmKerstal::RenameNode(QTreeWidgetItem *node, const QString &text)
{
    const QScopedValueRollback filling(m_filling, true);
    const QVariant object = node->data(0, RoleObject);
    if (node->data(0, RoleKind).toInt() == nkRubric) {
        auto *rubric = reinterpret_cast<TRubric *>(object.value<quintptr>());
        node->setText(0, text);
        if (rubric->Name != text) {
            rubric->Name = text;
            rubric->OwnerJournal->Modified = true;
        }
        UpdateStatus();
        UpdateActions();
        return;
    }
    auto *journal = reinterpret_cast<TKerstal *>(object.value<quintptr>());
    const QString cleaned = CleanFileName(text);
    const QString newName = AddFileExt(cleaned, JournalExt);
    node->setText(0, NodeText(*journal));
    if (cleaned.trimmed().isEmpty() || newName == AddFileExt(journal->FileName, JournalExt))
        return;
    // A name of another open journal or of another file in the folder is refused before any file
    // is touched.
    if (JournalNameTaken(newName, journal)) {
        RefuseName(newName);
        return;
    }
    // A journal that was never saved has no file yet: a file of its old name
    // is another's and stays as it is.
    const QString oldPath = OwnPath(*journal);
    const QString newPath = JournalPath(JournalsDir, newName);
    // A journal with a file on disk is renamed there first; when that fails the journal keeps its
    // old name. A journal without a file only changes its name.
    if (!m_fileless.contains(journal) && QFileInfo::exists(oldPath) && !QFile::rename(oldPath, newPath)) {
        ShowMessageBox(QStringLiteral("Не удается переименовать файл вентжурнала \"%1\".").arg(oldPath),
                       QStringLiteral("Вентжурнал"), mb::Ok | mb::IconError);
        return;
    }
    journal->FileName = newName;
    node->setText(0, NodeText(*journal));
}

// -1 in both marks that no search is under way, so the next FindNext starts from the top.
void TfrmKerstal::ForgetFind()
{
    FoundRubric = -1;
    FoundRecord = -1;
}

// Acts on the widget that has the focus: in the tree it deletes the current journal or rubric,
// elsewhere the selected row of the list. Every question defaults to its second button, and any
// answer but Yes deletes nothing.
void TfrmKerstal::DeleteExecute()
{
    QTreeWidgetItem *node = tvKerstal->currentItem();
    const QString two = QStringLiteral("\r\r");
    if (tvKerstal->hasFocus()) {
        if (!node) {
            UpdateActions();
            return;
        }
        if (TKerstal *journal = SelectedJournal()) {
            const QString question = QStringLiteral("Вы полностью уничтожаете вентжурнал \"") + node->text(0) +
                                     QStringLiteral("\".") + two + QStringLiteral("ФАЙЛ вентжурнала будет также уничтожен.") +
                                     two + QStringLiteral("Удалить вентжурнал?");
            if (ShowMessageBox(question, QStringLiteral("Удаление вентжурнала"),
                               mb::YesNoCancel | mb::IconError | mb::DefaultButton2) != idYes) {
                UpdateActions();
                return;
            }
            // A file left behind would bring the journal back at the next
            // opening. A journal never saved has none: a file of its name is
            // another's.
            QFile file(OwnPath(*journal));
            // When the journal's file cannot be removed the journal stays open, with the reason
            // shown.
            if (!m_fileless.contains(journal) && file.exists() && !file.remove()) {
                ShowMessageBox(QStringLiteral("Не удается удалить файл вентжурнала \"%1\".\r\r%2")
                                   .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()),
                               QStringLiteral("Удаление вентжурнала"), mb::Ok | mb::IconError);
                UpdateActions();
                return;
            }
            // The node goes first, then the print's reference, then the journal itself, so that
            // nothing is left pointing at the freed journal.
            delete node;
            Print.Forget(journal);
            m_fileless.remove(journal);
            std::erase_if(m_journals, [&](const auto &j) { return j.get() == journal; });
        } else if (TRubric *rubric = SelectedRubric()) {
            const QString question = QStringLiteral("Вы удаляете рубрику \"") + rubric->Name + QStringLiteral("\".") + two +
                                     QStringLiteral("Удалить?");
            if (ShowMessageBox(question, QStringLiteral("Удаление рубрики"),
                               mb::YesNoCancel | mb::IconWarning | mb::DefaultButton2) != idYes) {
                UpdateActions();
                return;
            }
            TKerstal *journal = rubric->OwnerJournal;
            // The node goes before the rubric it points to; the journal then counts as modified.
            delete node;
            journal->Delete(journal->IndexOf(rubric));
            journal->Modified = true;
        }
        // Deleting shifts rubric and record indexes, so a running search starts again from the
        // top.
        ForgetFind();
        if (tvKerstal->topLevelItemCount() == 0)
            lvRecords->clear();
        FillRecordList();
    } else if (QTreeWidgetItem *item = lvRecords->currentItem(); item && item->isSelected()) {
        TRubricRecord *record = ItemRecord(item);
        if (!record) {
            UpdateActions();
            return;
        }
        TRubric *rubric = record->Rubric;
        const QString question = QStringLiteral("Вы удаляете запись из рубрики \"") + rubric->Name +
                                 QStringLiteral("\".") + two + QStringLiteral("Удалить запись?");
        if (ShowMessageBox(question, QStringLiteral("Удаление записи"), mb::YesNoCancel | mb::IconInformation) == idYes) {
            // The row goes before its record is freed; the row that takes the focus is selected,
            // so that Delete can be pressed again at once.
            delete item;
            rubric->Delete(rubric->IndexOf(record));
            rubric->OwnerJournal->Modified = true;
            ForgetFind();
            if (QTreeWidgetItem *focused = lvRecords->currentItem())
                focused->setSelected(true);
            UpdateStatus();
        }
    }
    UpdateActions();
}

// Empties tree and list under m_filling before the journals they point to are freed, and drops the
// print's journal, the set of journals without files and the search.
void TfrmKerstal::ClearJournals()
{
    {
        const QScopedValueRollback filling(m_filling, true);
        tvKerstal->clear();
        lvRecords->clear();
    }
    Print.Forget(Print.PrintJournal);
    m_fileless.clear();
    m_journals.clear();
    ForgetFind();
    UpdateStatus();
}

// Replaces all journals with those of the folder, which becomes JournalsDir. A loading error is
// thrown only after the journals that did load are in the tree, so they stay open.
void TfrmKerstal::OpenJournals(const QString &folder)
{
    ClearJournals();
    JournalsDir = folder;
    TOpenedJournals opened = OpenAllJournals(folder);
    for (auto &journal : opened.Journals) {
        m_journals.push_back(std::move(journal));
        AddToTree(m_journals.back().get());
    }
    // The first journal is current whichever widget has the focus, so that
    // its records show and its commands work at once.
    if (QTreeWidgetItem *first = tvKerstal->topLevelItem(0))
        tvKerstal->setCurrentItem(first);
    UpdateActions();
    if (!opened.Error.isEmpty())
        throw Exception(opened.Error);
}

void TfrmKerstal::FileOpenExecute()
{
    // Cancelling the save question keeps the open journals and opens nothing.
    if (!CloseQuery())
        return;
    const QString file = ChooseOpenFile ? ChooseOpenFile() : QString();
    // Any chosen file selects its folder: every journal in it is opened. The folder is kept for
    // the next start with native separators.
    if (!file.isEmpty()) {
        const QString folder = QFileInfo(file).absolutePath();
        Options.CurDir = QDir::toNativeSeparators(folder);
        OpenJournals(folder);
    }
    raise();
    activateWindow();
}

// Only EFCreateError is turned into the message and false; any other error of SaveJournal goes on
// to the caller.
bool TfrmKerstal::SaveChecked(TKerstal &journal, const QString &path)
{
    try {
        SaveJournal(journal, path);
    } catch (const EFCreateError &) {
        ShowMessageBox(CannotSave, QStringLiteral("Ошибка при записи файла"), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

// Where the journal's own file is: its name with the extension, in the current folder.
QString TfrmKerstal::OwnPath(const TKerstal &journal) const
{
    return JournalPath(JournalsDir, AddFileExt(journal.FileName, JournalExt));
}

// A journal never saved may share its name with a file of another journal, so replacing that file
// is asked about first. After a successful write the journal has a file and leaves m_fileless.
bool TfrmKerstal::SaveOwnFile(TKerstal &journal)
{
    const QString path = OwnPath(journal);
    if (m_fileless.contains(&journal) && !ConfirmReplace({path}, QStringLiteral("Вентжурнал")))
        return false;
    if (!SaveChecked(journal, path))
        return false;
    m_fileless.remove(&journal);
    return true;
}

// True only for a path in the current folder whose name, without regard to case, is that of
// another open journal, or is the journal's own name in other letter case. For journal "Shaft",
// shaft.WVJ gives true and Shaft.WVJ gives false.
bool TfrmKerstal::OtherJournalFile(const QString &path, const TKerstal *journal) const
{
    const QFileInfo file(path);
    if (QFileInfo(file.absolutePath()) != QFileInfo(JournalsDir))
        return false;
    // The folder's journals are all opened whatever the letter case of their
    // names: the journal's own name in other letters would be a second journal.
    for (const auto &other : m_journals) {
        const QString name = AddFileExt(other->FileName, JournalExt);
        if (name.compare(file.fileName(), Qt::CaseInsensitive) == 0
            && (other.get() != journal || name != file.fileName()))
            return true;
    }
    return false;
}

void TfrmKerstal::FileSaveExecute()
{
    if (TKerstal *journal = CurrentJournal(); journal && journal->Modified)
        SaveOwnFile(*journal);
    UpdateActions();
}

// filter is 1-based and the dialog's index 0-based. asked gives the dialog the paths whose
// replacement it should confirm; for another journal's file it gives none, and the choice is then
// refused and the dialog opened again with that name proposed, until the user cancels or picks an
// allowed file.
void TfrmKerstal::FileSaveAsExecute(int filter)
{
    TKerstal *journal = CurrentJournal();
    if (!journal)
        return;
    QString proposed = QDir(JournalsDir).filePath(RemoveFileExt(journal->FileName, JournalExt));
    // The dialog asks about the file as it will be written. The file of
    // another journal of the window is not offered for replacing: that
    // journal would then hold what its file no longer does.
    const auto asked = [this, journal](const QString &chosen, int index) {
        const QString path = SaveAsPath(chosen, index + 1);
        return index == 0 && OtherJournalFile(path, journal) ? QStringList() : QStringList{path};
    };
    for (;;) {
        int index = filter - 1;
        const QString chosen =
            GetSaveFileName(this, FileSaveAs->text().remove(u'&'), proposed, SaveFilters, &index, asked);
        if (chosen.isEmpty())
            return;
        filter = index + 1;
        if (filter == 1 && OtherJournalFile(SaveAsPath(chosen, filter), journal)) {
            RefuseName(QFileInfo(SaveAsPath(chosen, filter)).fileName());
            proposed = chosen;
            continue;
        }
        SaveAsChosen(chosen, filter);
        return;
    }
}

// The text formats only export the journal's form-2 text at the options' lines per page, leaving
// the journal as it was.
void TfrmKerstal::SaveAsChosen(const QString &fileName, int filter)
{
    TKerstal *journal = CurrentJournal();
    if (!journal)
        return;
    const QString path = SaveAsPath(fileName, filter);
    if (filter == 2 || filter == 3) {
        ExportForm2Text(*journal, path, filter == 2, Options.LinesPerPage);
        return;
    }
    // A copy elsewhere leaves the journal's own file as old as it was.
    const bool ownFile = QFileInfo(path) == QFileInfo(OwnPath(*journal));
    const bool modified = journal->Modified;
    if (SaveChecked(*journal, path)) {
        if (ownFile)
            m_fileless.remove(journal);
        else
            journal->Modified = modified;
    }
    UpdateActions();
}

void TfrmKerstal::FilePreviewExecute()
{
    const TKerstal *journal = CurrentJournal();
    if (!journal)
        return;
    // A modal text preview; its save callback opens Save as on the DOS text filter.
    TfrmTextPreview preview(QStringLiteral("Предварительный просмотр"), BuildForm2Text(*journal, Options.LinesPerPage),
                            this, [this] { Run([this] { FileSaveAsExecute(2); }); });
    preview.exec();
}

void TfrmKerstal::PrepareReports()
{
    StartJournalReports();
    // The components are registered once under the window's name; the report setup runs on every
    // call.
    if (!Engine().Components.HasForm(objectName())) {
        Engine().Components.Register(objectName(), &frMain);
        Engine().Components.Register(objectName(), &Print.frStringsDataset);
        Engine().Components.Register(objectName(), &Print.frUserDatasetRec);
    }
}

void TfrmKerstal::FilePrintExecute()
{
    const TKerstal *journal = CurrentJournal();
    if (!journal)
        return;
    PrepareReports();
    // The journal is loaded into the print datasets before any template is read.
    Print.StartPrint(*journal, Options.LinesPerPage);
    QString path = Options.TypeVJ;
    // The chosen file serves this print only: the next one asks again.
    if (!QFileInfo(path).isFile()) {
        // When the template in the options is not a file, another is asked for; cancelling prints
        // nothing.
        path = ChooseReportFile ? ChooseReportFile(QStringLiteral("Отчет ") + Options.TypeVJ
                                                   + QStringLiteral(" не найден. Укажите другой"))
                                : QString();
        if (path.isEmpty())
            return;
    }
    frMain.LoadFromFile(path);
    // A template that fails to build is told, not dropped without a word.
    const bool built = frMain.PrepareReport();
    if (!frMain.ShowBuildError() && built)
        frMain.ShowPreparedReport();
    raise();
    activateWindow();
}

void TfrmKerstal::ReportDesignerExecute()
{
    const TKerstal *journal = CurrentJournal();
    if (!journal || !JournalDesignerHooks.Install)
        return;
    PrepareReports();
    // The designer's preview builds this journal: its form-2 lines, not
    // those of an earlier print, head the pages.
    Print.StartPrint(*journal, Options.LinesPerPage);
    // The designer opens even when the template file is missing; the file name goes to the hook
    // only when it is set.
    if (QFileInfo(Options.TypeVJ).isFile())
        frMain.LoadFromFile(Options.TypeVJ);
    if (JournalDesignerHooks.SetFileName)
        JournalDesignerHooks.SetFileName(Options.TypeVJ);
    frMain.DesignReport();
    raise();
    activateWindow();
}

void TfrmKerstal::UpdateRecordsExecute()
{
    TKerstal *journal = CurrentJournal();
    if (!journal)
        return;
    // The refreshed journal's log replaces any earlier log window, which shows without blocking
    // and deletes itself when closed.
    const QStringList log = RefreshFromNetwork(*journal, m_net);
    delete m_refreshLog;
    m_refreshLog = new TfrmTextPreview(QStringLiteral("Результаты обновления"), log.join(u'\n'), this);
    m_refreshLog->setAttribute(Qt::WA_DeleteOnClose);
    m_refreshLog->setModal(false);
    // Beside the window where the screen has room, so that the records stay in sight.
    m_refreshLog->adjustSize();
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        const QRect frame = frameGeometry();
        // With the window's frame right at 1000 and a 400-wide log on a screen ending at 1919, the
        // log goes to x 1001; with the frame right at 1700 it would pass the edge, so it goes to
        // 1519. It never starts left of the screen's free area.
        const int x = frame.right() + 1 + m_refreshLog->width() <= room.right() ? frame.right() + 1
                                                                                 : room.right() - m_refreshLog->width();
        m_refreshLog->move(std::max(x, room.left()), frame.top());
    }
    m_refreshLog->show();
    // Each row is redrawn from its record, since the refresh changed the records in place.
    for (int i = 0; i < lvRecords->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvRecords->topLevelItem(i);
        if (const TRubricRecord *record = ItemRecord(item))
            FillRecordItem(item, *record);
    }
    UpdateStatus();
    UpdateActions();
}

void TfrmKerstal::FindBranchExecute()
{
    if (!CurrentJournal())
        return;
    // One find window is made on first use and reused; its callback runs FindNext through Run.
    if (!m_find)
        m_find = new TfrmFind([this](const QString &text) { Run([&] { FindNext(text); }); }, this);
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void TfrmKerstal::FindNext(const QString &text)
{
    TKerstal *journal = CurrentJournal();
    if (!journal)
        return;
    // A search continues only while a list row is still selected and an earlier hit exists;
    // otherwise it starts again.
    QTreeWidgetItem *selected = lvRecords->currentItem();
    if (!selected || !selected->isSelected())
        ForgetFind();
    int startRubric = 0;
    int startRecord = 0;
    if (FoundRubric != -1) {
        // From the record after the selected one; a record of another journal,
        // or one deleted meanwhile, starts the search from the top.
        const TRubricRecord *record = ItemRecord(selected);
        const int rubric = record ? journal->IndexOf(record->Rubric) : -1;
        if (rubric >= 0) {
            startRubric = rubric;
            startRecord = record->Rubric->IndexOf(record) + 1;
            FoundRecord = startRecord;
        }
    }
    const std::optional<TJournalHit> hit = FindRecord(*journal, text, startRubric, startRecord);
    if (!hit) {
        ForgetFind();
        ShowMessageBox(QStringLiteral("Поиск завершен"), QStringLiteral("Поиск завершен"), mb::Ok | mb::IconInformation);
        return;
    }
    // The hit's rubric and record are kept 1-based; -1 means no search.
    FoundRubric = hit->Rubric + 1;
    FoundRecord = hit->Record + 1;
    QTreeWidgetItem *rubricNode = RubricNode(journal->Items(hit->Rubric));
    if (!rubricNode)
        return;
    // Making the rubric current fills the list with that rubric's records, so the hit's record
    // index is also its row.
    tvKerstal->setCurrentItem(rubricNode);
    tvKerstal->setFocus();
    // The rubric shows for a moment before the record is picked out in it.
    QPointer<TfrmKerstal> alive(this);
    QEventLoop wait;
    QTimer::singleShot(FindDelay, &wait, &QEventLoop::quit);
    wait.exec();
    if (!alive)
        return;
    QTreeWidgetItem *item = lvRecords->topLevelItem(hit->Record);
    if (!item)
        return;
    lvRecords->setCurrentItem(item);
    item->setSelected(true);
    lvRecords->setFocus();
    lvRecords->scrollToItem(item);
    if (m_find) {
        // Adds the row's top, the list's offset in the window and the window's y, then 100 pixels,
        // so the find window moves below the found row; it never goes above 0.
        const int top = lvRecords->visualItemRect(item).top() + y() + lvRecords->mapTo(this, QPoint(0, 0)).y() + 100;
        m_find->move(m_find->x(), std::max(top, 0));
    }
}

void TfrmKerstal::EditOptionsExecute()
{
    kerstal::EditOptions(Options, this);
}

// Asks about each modified journal in turn. Cancel stops the asking and keeps the window; No skips
// the journal; Yes saves it, and an error while saving counts as not saved while the rest are
// still asked. With three modified journals where the first save fails, the second is answered No
// and the third saved, the result is false.
bool TfrmKerstal::CloseQuery()
{
    // A journal that cannot be saved keeps the window open; the others are still asked about.
    bool allSaved = true;
    for (int i = 0; i < JournalCount(); ++i) {
        TKerstal &journal = *Journal(i);
        if (!journal.Modified)
            continue;
        const int answer =
            ShowMessageBox(QStringLiteral("Файл венжурнала \"%1\" не был сохранен.\r\rСохранить?").arg(journal.FileName),
                           QStringLiteral("Вентжурнал - Сохранение файла"), mb::YesNoCancel | mb::IconQuestion);
        if (answer == idCancel) {
            allSaved = false;
            break;
        }
        if (answer != idYes)
            continue;
        bool saved = false;
        GuardedCall([&] { saved = SaveOwnFile(journal); });
        allSaved = allSaved && saved;
    }
    if (!allSaved)
        raise();
    return allSaved;
}

// Esc and the window's close button go through reject in QDialog, so the window closes only when
// CloseQuery agrees.
void TfrmKerstal::reject()
{
    if (CloseQuery())
        QDialog::reject();
}

void TfrmKerstal::FileExitExecute()
{
    // The options are written even when CloseQuery then keeps the window open.
    WriteOptions();
    reject();
}

// Each paragraph gets a bullet prefix and a blank line after it; a rule of 53 tildes follows, then
// one line per shortcut, each starting on a new line.
QString TfrmKerstal::HelpText()
{
    const QString b = QStringLiteral("о   ");
    const QString two = QStringLiteral("\r\r");
    QString text;
    for (const QString &p : {
             QStringLiteral("В левой части окна - список вентжурналов и их рубрик."),
             QStringLiteral("В правой части окна - список записей выбранной рубрики или всего вентжурнала, если выделен вентжурнал."),
             QStringLiteral("Символ чистого листка в списке записей означает отсутствие номера входящей или выходящей ветви в "
                            "базе данных программы (соответствующая часть такой записи не может быть обновлена автоматически)."),
             QStringLiteral("По умолчанию каждая рубрика имеет тип \"Обычная\"(с подсчетом итогов)"),
             QStringLiteral("Для подсчета процентов или отказа от подсчета итогов не забудьте указать тип рубрики в свойствах "
                            "рубрики (<Alt> + <Enter> или <Двойной щелчок> на рубрике)"),
             QStringLiteral("Файлы вентжурналов имеют расширение *.WVJ "),
             QStringLiteral("При открытии какого либо вентжурнала - открываются также ВСЕ вентжурналы в указанной вами папке, "
                            "расширение имени файла отбрасывается, при записи вентжурнала - расширение .WVJ дописывается к "
                            "имени файла."),
             QStringLiteral("Название вентжурнала в левой части окна используется для имени файла вентжурнала и поэтому не "
                            "может включать специальные символы, запрещенные для имен файлов (это символы :, \\, ?, *, /, |, "
                            "<, >, \"). Такие символы будет заменены символом подчеркивания."),
             QStringLiteral("Вставить запись в рубрику (перед выделенной записью) можно клавишей <Ins>, <Стрелка вниз> на "
                            "последней или <Стрелка вверх> на первой записи также добавляет, соответственно, запись в конец "
                            "или в начало")})
        text += b + p + two;
    text += QString(53, u'~');
    for (const QString &line : {QStringLiteral("<Ctrl> + <N> - создать новый вентжурнал."),
                                QStringLiteral("<Ctrl> + <R> - создать новую рубрику."),
                                QStringLiteral("<Ins> - создать новую запись (выберите рубрику!)"),
                                QStringLiteral("<Ctrl> + <U> - обновление вентжурнала"),
                                QStringLiteral("<Ctrl> + <Del> - удалить выделенную запись/рубрику/вентжурнал"),
                                QStringLiteral("<F2> - переименовать рубрику/вентжурнал"),
                                QStringLiteral("<Alt> + <Enter> или <Двойной щелчок> - свойства выделенной записи/рубрики/вентжурнала"),
                                QStringLiteral("<Alt> + <X> - выход")})
        text += u'\r' + line;
    return text;
}

void TfrmKerstal::HelpExecute()
{
    ShowMessageBox(HelpText(), QStringLiteral("Справка"), mb::Ok | mb::IconInformation);
}

void TfrmKerstal::AboutExecute()
{
    ShowMessageBox(QStringLiteral("Kerstal v1.0.3\r\rВентиляционный журнал (форма 2): замеры поступающей и исходящей "
                                  "струи по ветвям вентиляционной сети, сгруппированные в рубрики, с обновлением из "
                                  "открытой схемы, итогами и печатью."),
                   QStringLiteral("О программе"), mb::Ok | mb::IconInformation);
}

bool TfrmKerstal::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the record list are handled; all else goes on to QDialog.
    if (watched != lvRecords || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    QTreeWidgetItem *current = lvRecords->currentItem();
    const bool itemSelected = current && current->isSelected();
    TRubric *rubric = SelectedRubric();
    const int row = current ? lvRecords->indexOfTopLevelItem(current) : -1;
    // With a rubric and a row selected and no modifiers, Up on the first row inserts a record at
    // the top and Down on the last row adds one at the end; both keys are consumed.
    if (key->modifiers() == Qt::NoModifier && rubric && itemSelected) {
        if (key->key() == Qt::Key_Up && row == 0) {
            Run([&] { InsertRecord(rubric, 0); });
            UpdateStatus();
            return true;
        }
        if (key->key() == Qt::Key_Down && row == lvRecords->topLevelItemCount() - 1) {
            Run([&] { InsertRecord(rubric, rubric->Count()); });
            UpdateStatus();
            return true;
        }
    }
    // Return or Enter edits the current row and is consumed even when there is no row.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        if (current)
            Run([&] { EditRecordItem(current); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
