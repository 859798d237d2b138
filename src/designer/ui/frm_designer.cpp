/*
 * Builds and runs the report designer window: a menu bar, four docks holding six toolbars, a page
 * tab bar, a scroll box with the design page, a status bar and the inspector. Menu items and
 * buttons are created disabled and found by name; a command runs when DesignerHooks holds a
 * non-empty entry under that name, and EnableHooked enables those entries each time the form is
 * shown. SetPage is the way a template page becomes the edited one: it clears undo, selection and
 * scrolling and redraws. showEvent and hideEvent read and write the options and toolbar places.
 * InstallReportDesigner makes the first, hidden form that the engine and the report chooser use.
 */
#include "designer/ui/frm_designer.h"

#include "designer/design_state.h"
#include "designer/ui/color_selector.h"
#include "designer/ui/design_page.h"
#include "designer/ui/dock.h"
#include "designer/ui/frm_insp.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/ui/qt_canvas.h"
#include "report/engine.h"
#include "report/library.h"
#include "report/report_page.h"
#include "report/ui/report_chooser.h"
#include "report/ui/speed_button.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontDatabase>
#include <QtGui/QShowEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

// Command name to command. Menu items look their command up here when triggered, and EnableHooked
// enables only the names with a non-empty entry. operator[] lookups elsewhere can add empty
// entries, which EnableHooked skips.
std::map<QString, std::function<void(TfrDesignerForm &)>> DesignerHooks;
// Called once in the constructor to make the inspector's Memo editor; when it is empty, MemoEditor
// stays unset.
std::function<TPropEditor *(QWidget *owner)> DesignerMemoEditorFactory;
// Set by the constructor and by each program show; the destructor falls back to FirstForm.
TfrDesignerForm *CurrentDesignerForm = nullptr;

namespace {

// Only the first designer form registers the wizard and names its file.
bool FirstInstanceFlag = true;
// The form made by InstallReportDesigner and deleted by RemoveReportDesigner.
TfrDesignerForm *FirstForm = nullptr;

// A 16 x 16 glyph: a short sign on the transparent (olive) background.
QImage Glyph(const QString &sign)
{
    // The olive fill is the colour the comment above treats as transparent, so it must not be used
    // in a sign.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 0));
    QPainter p(&image);
    QFont f(QStringLiteral("Arial"));
    // A sign of more than one character gets 9-pixel type so it fits in 16 pixels; a single sign
    // such as "+" gets 13.
    f.setPixelSize(sign.size() > 1 ? 9 : 13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    // The text box is one pixel shorter than the image, which places the sign one pixel higher.
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, sign);
    return image;
}

} // namespace

TfrDesignerForm::TfrDesignerForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frDesignerForm"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    // The newest form becomes current before anything else is built, because the wizard lambda
    // below reaches the form through this pointer.
    CurrentDesignerForm = this;
    // Copied before FirstInstanceFlag is cleared at the end, so only the first form built after an
    // install (or after RemoveReportDesigner) is the first instance.
    FirstInstance = FirstInstanceFlag;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);
    auto *status = new QStatusBar(this);
    StatusUnits = new QLabel(status);
    // Wide enough for the longest units name, "Миллиметры", in the font of the platform.
    StatusUnits->setFixedWidth(std::max(75, StatusUnits->fontMetrics().horizontalAdvance(UnitsName(1)) + 8));
    StatusPos = new QLabel(status);
    StatusPos->setFixedWidth(230);
    // An elided label, so a long message cannot widen the status bar or the window.
    StatusText = new TElidedLabel(status);
    status->addWidget(StatusUnits);
    status->addWidget(StatusPos);
    status->addWidget(StatusText, 1);
    layout->addWidget(status);

    frDock1 = new TfrDock(m_client, QStringLiteral("frDock1"), TDockAlign::Top);
    frDock2 = new TfrDock(m_client, QStringLiteral("frDock2"), TDockAlign::Left);
    frDock3 = new TfrDock(m_client, QStringLiteral("frDock3"), TDockAlign::Bottom);
    frDock4 = new TfrDock(m_client, QStringLiteral("frDock4"), TDockAlign::Right);
    for (TfrDock *d : {frDock1, frDock2, frDock3, frDock4})
        d->OnResized = [this] { LayoutClient(); };

    Tab1 = new QTabBar(m_client);
    Tab1->setObjectName(QStringLiteral("Tab1"));
    Tab1->setExpanding(false);
    connect(Tab1, &QTabBar::currentChanged, this, [this](int index) {
        // The index check stops re-entry: SetPage sets CurPage before it calls setCurrentIndex, so
        // the signal it causes sees index == CurPage and does nothing. An index of -1 from an
        // emptied tab bar is ignored.
        if (index >= 0 && index != CurPage)
            SetPage(index);
    });
    ScrollBox1 = new QScrollArea(m_client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    // The page surface is created before the toolbars, so that toolbar code can already reach it.
    PageView = new TfrDesignerPage(this);

    // Toolbars come before menus, because AddItem copies each item's icon from the button of the
    // same name.
    BuildToolBars();
    BuildMenus(menuBar);

    for (int i = 0; i < AddInClassCount; ++i)
        AddObjectButton(AddInClassRegistry[i].ButtonBitmap, AddInClassRegistry[i].ButtonHint, 10 + i);
    if (FirstInstance && EngineRunning()) {
        RegisterDesignerTool(QStringLiteral("Вставка полей БД в отчет"), QVariant(), [] {
            // The lambda goes through CurrentDesignerForm, so the wizard acts on whichever form is
            // current when it is chosen.
            if (CurrentDesignerForm && DesignerHooks[QStringLiteral("InsertDBFields")])
                DesignerHooks[QStringLiteral("InsertDBFields")](*CurrentDesignerForm);
        });
        // The registration above reached this form only when it was linked.
        if (Engine().ReportDesignerInstance != this)
            for (const TfrToolsInfo &tool : Engine().DesignerToolRegistry)
                AddToolItem(tool.Caption, tool.Bitmap, tool.OnClick);
    }
    Inspector = new TfrInspForm(this);
    if (DesignerMemoEditorFactory)
        MemoEditor = DesignerMemoEditorFactory(this);
    const char *rows[] = {"Name", "Left", "Top", "Width", "Height", "Visible"};
    // Rows 0 to 5 of the inspector bind InspValues[0] to [5] in the order of the names; the Memo
    // row binds InspValues[6].
    for (int i = 0; i < 6; ++i)
        Inspector->AddItem(QLatin1String(rows[i]), &InspValues[i]);
    Inspector->AddItem(QStringLiteral("Memo"), &InspValues[6], MemoEditor, 1);
    // Shown empty until a selection fills it.
    Inspector->Empty = true;
    ConnectEditing();
    ConnectCommands();
    if (!FirstInstance)
        for (const char *name : {"PgB1", "PgB2"})
            Button(QLatin1String(name))->setEnabled(false);
    if (!FirstInstance)
        for (const char *name : {"N29", "N30"})
            Item(QLatin1String(name))->setEnabled(false);
    ConnectSurfaceCommands();
    // Cleared after construction, so every later form, CreateAnother's included, is not a first
    // instance.
    FirstInstanceFlag = false;
    // Also sets the window title, which carries the file name only for the first instance.
    SetFileName(QStringLiteral("Untitled"));
    resize(1000, 700);
}

TfrDesignerForm::~TfrDesignerForm()
{
    // Ends any help pick before the form goes away.
    EndHelpPick();
    if (CurrentDesignerForm == this)
        CurrentDesignerForm = FirstForm != this ? FirstForm : nullptr;
    if (EngineRunning() && Engine().ReportDesignerInstance == this)
        Engine().ReportDesignerInstance = nullptr;
}

TfrTBButton *TfrDesignerForm::AddButton(TfrToolBar *bar, const QString &name, const QString &glyph,
                                        const QString &hint, int tag, int group, bool toggle, int length)
{
    // The button is registered in m_buttons under its name; a second button with the same name
    // replaces the first in the map.
    auto *b = new TfrTBButton(bar);
    b->setObjectName(name);
    b->SetFlat(true);
    if (!glyph.isEmpty())
        b->SetGlyph(Glyph(glyph));
    b->setToolTip(hint);
    // The tag is stored as a widget property, which ToolTag and other handlers can read back.
    b->setProperty("tag", tag);
    b->SetGroupIndex(group);
    // toggle sets AllowAllUp, so the button can be raised again with every other button of its
    // group up.
    b->SetAllowAllUp(toggle);
    b->resize(length, 22);
    bar->AddControl(b, length);
    m_buttons[name] = b;
    // Until the editing and command parts arrive, only the buttons that work now answer.
    b->setEnabled(false);
    return b;
}

void TfrDesignerForm::AddSeparator(TfrToolBar *bar)
{
    auto *s = new TfrTBSeparator(bar);
    s->resize(8, 22);
    bar->AddControl(s, 8);
}

void TfrDesignerForm::BuildToolBars()
{
    Panel2 = new TfrToolBar(m_client, QStringLiteral("Panel2"), QStringLiteral("Стандартная"));
    Panel3 = new TfrToolBar(m_client, QStringLiteral("Panel3"), QStringLiteral("Текст"));
    Panel1 = new TfrToolBar(m_client, QStringLiteral("Panel1"), QStringLiteral("Прямоугольник"));
    Panel6 = new TfrToolBar(m_client, QStringLiteral("Panel6"), QStringLiteral("Мастера"));
    Panel4 = new TfrToolBar(m_client, QStringLiteral("Panel4"), QStringLiteral("Объекты"));
    Panel5 = new TfrToolBar(m_client, QStringLiteral("Panel5"), QStringLiteral("Выравнивание"));

    // The numbers passed are the tags that handlers read back from the "tag" property.
    AddButton(Panel2, QStringLiteral("FileBtn1"), QStringLiteral("□"), QStringLiteral("Новый отчет"), 40);
    AddButton(Panel2, QStringLiteral("FileBtn2"), QStringLiteral("⌂"), QStringLiteral("Открыть отчет"), 41);
    AddButton(Panel2, QStringLiteral("FileBtn3"), QStringLiteral("▼"), QStringLiteral("Сохранить отчет"), 42);
    AddButton(Panel2, QStringLiteral("FileBtn4"), QStringLiteral("◎"), QStringLiteral("Предварительный просмотр"), 43);
    AddSeparator(Panel2);
    AddButton(Panel2, QStringLiteral("CutB"), QStringLiteral("✂"), QStringLiteral("Вырезать"), 44);
    AddButton(Panel2, QStringLiteral("CopyB"), QStringLiteral("❐"), QStringLiteral("Копировать"), 45);
    AddButton(Panel2, QStringLiteral("PstB"), QStringLiteral("▤"), QStringLiteral("Вставить"), 46);
    AddSeparator(Panel2);
    AddButton(Panel2, QStringLiteral("UndoB"), QStringLiteral("↶"), QStringLiteral("Отменить последнее действие"), 47);
    AddButton(Panel2, QStringLiteral("RedoB"), QStringLiteral("↷"), QStringLiteral("Повторить отмененное действие"), 48);
    AddSeparator(Panel2);
    AddButton(Panel2, QStringLiteral("ZB1"), QStringLiteral("▲"), QStringLiteral("Переместить объект наверх"), 49);
    AddButton(Panel2, QStringLiteral("ZB2"), QStringLiteral("▽"), QStringLiteral("Переместить объект вниз"), 50);
    AddButton(Panel2, QStringLiteral("SelAllB"), QStringLiteral("▣"), QStringLiteral("Выделить все"), 51);
    AddSeparator(Panel2);
    AddButton(Panel2, QStringLiteral("PgB1"), QStringLiteral("+"), QStringLiteral("Добавить страницу"), 52);
    AddButton(Panel2, QStringLiteral("PgB2"), QStringLiteral("−"), QStringLiteral("Удалить страницу"), 53);
    AddButton(Panel2, QStringLiteral("PgB3"), QStringLiteral("▯"), QStringLiteral("Опции страницы"), 54);
    AddSeparator(Panel2);
    AddButton(Panel2, QStringLiteral("GB1"), QStringLiteral("#"), QStringLiteral("Координатная сетка"), 55, 1, true);
    AddButton(Panel2, QStringLiteral("GB2"), QStringLiteral("⌗"), QStringLiteral("Выравнивать объекты по сетке"), 56, 2,
              true);
    AddButton(Panel2, QStringLiteral("GB3"), QStringLiteral("⊞"), QStringLiteral("Расположить объекты по сетке"), 57);
    AddSeparator(Panel2);
    // Help is a toggle alone in group 100, so it can stay down without raising any other button.
    AddButton(Panel2, QStringLiteral("HelpBtn"), QStringLiteral("?"), QStringLiteral("Показать справку"), 0, 100, true);
    TfrTBButton *exit =
        AddButton(Panel2, QStringLiteral("ExitB"), QString(), QStringLiteral("Закрыть окно"), 58, 0, false, 66);
    exit->SetCaption(QStringLiteral("Закрыть"));
    TfrTBButton *pgb2 = Button(QStringLiteral("PgB2"));
    pgb2->setEnabled(true);
    // PgB2 is enabled and handled here, not through the hook table.
    pgb2->OnClick = [this] { PgB2Click(); };

    // The font list is empty until showEvent fills it with the installed families.
    auto *fonts = new QComboBox(Panel3);
    fonts->setObjectName(QStringLiteral("C2"));
    fonts->setToolTip(QStringLiteral("Шрифт"));
    fonts->resize(130, 21);
    Panel3->AddControl(fonts, 132);
    auto *sizes = new QComboBox(Panel3);
    sizes->setObjectName(QStringLiteral("C3"));
    sizes->setToolTip(QStringLiteral("Размер шрифта"));
    for (int s : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        sizes->addItem(QString::number(s));
    sizes->resize(45, 21);
    Panel3->AddControl(sizes, 47);
    // Both combos start disabled.
    fonts->setEnabled(false);
    sizes->setEnabled(false);
    AddSeparator(Panel3);
    AddButton(Panel3, QStringLiteral("FnB1"), QStringLiteral("B"), QStringLiteral("Утолщение"), 9, 0, true);
    AddButton(Panel3, QStringLiteral("FnB2"), QStringLiteral("I"), QStringLiteral("Курсив"), 10, 0, true);
    AddButton(Panel3, QStringLiteral("FnB3"), QStringLiteral("U"), QStringLiteral("Подчеркивание"), 18, 0, true);
    AddButton(Panel3, QStringLiteral("ClB2"), QStringLiteral("A"), QStringLiteral("Цвет текста"), 17);
    AddButton(Panel3, QStringLiteral("HlB1"), QStringLiteral("!"), QStringLiteral("Атрибуты выделения"), 59);
    AddSeparator(Panel3);
    AddButton(Panel3, QStringLiteral("AlB1"), QStringLiteral("≡"), QStringLiteral("Выровнять текст влево"), 11, 4);
    AddButton(Panel3, QStringLiteral("AlB3"), QStringLiteral("☰"), QStringLiteral("Центровка текста"), 13, 4);
    AddButton(Panel3, QStringLiteral("AlB2"), QStringLiteral("≣"), QStringLiteral("Выровнять текст вправо"), 12, 4);
    AddButton(Panel3, QStringLiteral("AlB8"), QStringLiteral("▤"), QStringLiteral("Выровнять по ширине"), 22, 4);
    AddSeparator(Panel3);
    AddButton(Panel3, QStringLiteral("AlB6"), QStringLiteral("⊤"), QStringLiteral("Выровнять по верхнему краю"), 15, 6);
    AddButton(Panel3, QStringLiteral("AlB5"), QStringLiteral("↕"), QStringLiteral("Равномерно по высоте"), 15, 6);
    AddButton(Panel3, QStringLiteral("AlB7"), QStringLiteral("⊥"), QStringLiteral("Выровнять по нижнему краю"), 15, 6);
    AddButton(Panel3, QStringLiteral("AlB4"), QStringLiteral("↻"),
              QStringLiteral("Горизонтальное/вертикальное расположение текста"), 14, 5, true);

    // The four line buttons are independent toggles in group 0.
    AddButton(Panel1, QStringLiteral("FrB1"), QStringLiteral("▔"), QStringLiteral("Верхняя линия прямоугольника"), 1, 0, true);
    AddButton(Panel1, QStringLiteral("FrB2"), QStringLiteral("▏"), QStringLiteral("Левая линия прямоугольника"), 2, 0, true);
    AddButton(Panel1, QStringLiteral("FrB3"), QStringLiteral("▁"), QStringLiteral("Нижняя линия прямоугольника"), 3, 0, true);
    AddButton(Panel1, QStringLiteral("FrB4"), QStringLiteral("▕"), QStringLiteral("Правая линия прямоугольника"), 4, 0, true);
    AddButton(Panel1, QStringLiteral("FrB5"), QStringLiteral("□"), QStringLiteral("Все линии рамки"), 20);
    AddButton(Panel1, QStringLiteral("FrB6"), QStringLiteral("⬚"), QStringLiteral("Без рамки"), 21);
    AddSeparator(Panel1);
    AddButton(Panel1, QStringLiteral("ClB1"), QStringLiteral("▩"), QStringLiteral("Фон прямоугольника"), 5);
    AddButton(Panel1, QStringLiteral("ClB3"), QStringLiteral("▢"), QStringLiteral("Цвет рамки"), 19);
    auto *width = new QLineEdit(QStringLiteral("1"), Panel1);
    width->setObjectName(QStringLiteral("E1"));
    width->setToolTip(QStringLiteral("Толщина рамки"));
    width->resize(26, 20);
    width->setEnabled(false);
    Panel1->AddControl(width, 28);
    // The frame width's spin buttons, one above the other.
    auto *spin = new QWidget(Panel1);
    spin->resize(12, 22);
    // Two 11-pixel buttons stacked at offsets 0 and 11 fill the 22-pixel height of the toolbar.
    for (auto [name, sign, top] : {std::tuple{"SB1", "▴", 0}, std::tuple{"SB2", "▾", 11}}) {
        auto *b = new TfrSpeedButton(spin);
        b->setObjectName(QLatin1String(name));
        b->SetCaption(QString::fromUtf8(sign));
        b->setGeometry(0, top, 12, 11);
        b->setEnabled(false);
    }
    Panel1->AddControl(spin, 14);

    // OB1 carries tag -1, the value ToolTag takes as the select tool; all object buttons share
    // group 1 with the add-in buttons, so one of them is down at a time.
    AddButton(Panel4, QStringLiteral("OB1"), QStringLiteral("↖"), QStringLiteral("Выбрать объект"), -1, 1);
    AddButton(Panel4, QStringLiteral("OB2"), QStringLiteral("T"), QStringLiteral("Вставить прямоугольник с текстом"), 0, 1);
    AddButton(Panel4, QStringLiteral("OB3"), QStringLiteral("═"), QStringLiteral("Вставить секцию"), 2, 1);
    AddButton(Panel4, QStringLiteral("OB4"), QStringLiteral("▨"), QStringLiteral("Вставить рисунок"), 1, 1);
    AddButton(Panel4, QStringLiteral("OB5"), QStringLiteral("⧉"), QStringLiteral("Вставить вложенный отчет"), 3, 1);
    AddButton(Panel4, QStringLiteral("OB6"), QStringLiteral("╲"), QStringLiteral("Рисовать линии"), 4, 1);

    const QStringList alignHints = {
        QStringLiteral("Выровнять левые края"), QStringLiteral("Центрировать по горизонтали"),
        QStringLiteral("Центрировать по горизонтали в окне"), QStringLiteral("Расположить равномерно по ширине"),
        QStringLiteral("Выровнять правые края"), QStringLiteral("Выровнять верхние края"),
        QStringLiteral("Центрировать по вертикали"), QStringLiteral("Центрировать по вертикали в окне"),
        QStringLiteral("Расположить равномерно по высоте"), QStringLiteral("Выровнять нижние края")};
    const QStringList alignSigns = {"⇤", "⇹", "⊟", "⇿", "⇥", "⤒", "⇕", "⊡", "↨", "⤓"};
    // Align1 to Align10 all carry tag 60; the hint and sign lists must stay ten long and in the
    // same order.
    for (int i = 0; i < 10; ++i)
        AddButton(Panel5, QStringLiteral("Align%1").arg(i + 1), alignSigns[i], alignHints[i], 60);

    // Default places: standard, text and rectangle in the top dock's rows,
    // objects on the left, the alignment palette on the right.
    Panel2->PlaceInDock(frDock1, 0, 0);
    // Row 26 is the second row of the top dock, under the standard bar at row 0.
    Panel3->PlaceInDock(frDock1, 0, 26);
    Panel1->PlaceInDock(frDock1, Panel3->width(), 26);
    // Each bar starts where the one before it ends: with Panel3 300 and Panel1 200 pixels wide,
    // Panel6 starts at x = 500.
    Panel6->PlaceInDock(frDock1, Panel3->width() + Panel1->width(), 26);
    Panel4->PlaceInDock(frDock2, 0, 0);
    Panel5->PlaceInDock(frDock4, 0, 0);
    // At least 26 pixels wide, so the empty wizard bar keeps room for its grip.
    Panel6->resize(std::max(26, Panel6->width()), 26);
}

QAction *TfrDesignerForm::AddItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                                  const QString &button)
{
    // Items start disabled, like buttons, until EnableHooked or a caller enables them.
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setEnabled(false);
    if (TfrTBButton *b = button.isEmpty() ? nullptr : Button(button))
        a->setIcon(QIcon(QPixmap::fromImage(b->StateImage(bsUp))));
    m_items[name] = a;
    return a;
}

void TfrDesignerForm::BuildMenus(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    AddItem(file, QStringLiteral("N23"), QStringLiteral("&Создать..."), QKeySequence(QStringLiteral("Ctrl+N")),
            QStringLiteral("FileBtn1"));
    AddItem(file, QStringLiteral("N19"), QStringLiteral("&Открыть..."), QKeySequence(QStringLiteral("Ctrl+O")),
            QStringLiteral("FileBtn2"));
    AddItem(file, QStringLiteral("N20"), QStringLiteral("&Сохранить"), QKeySequence(QStringLiteral("Ctrl+S")),
            QStringLiteral("FileBtn3"));
    AddItem(file, QStringLiteral("N17"), QStringLiteral("Сохранить &как..."));
    file->addSeparator();
    AddItem(file, QStringLiteral("N42"), QStringLiteral("Список &переменных..."));
    file->addSeparator();
    AddItem(file, QStringLiteral("N8"), QStringLiteral("Параметры от&чета..."));
    AddItem(file, QStringLiteral("N25"), QStringLiteral("Параметры ст&раницы..."));
    AddItem(file, QStringLiteral("N39"), QStringLiteral("Предварительный прос&мотр"),
            QKeySequence(QStringLiteral("Ctrl+P")), QStringLiteral("FileBtn4"));
    file->addSeparator();
    AddItem(file, QStringLiteral("N10"), QStringLiteral("Вы&ход"), {}, QStringLiteral("ExitB"));

    QMenu *edit = bar->addMenu(QStringLiteral("&Правка"));
    AddItem(edit, QStringLiteral("N46"), QStringLiteral("&Отменить"), QKeySequence(QStringLiteral("Ctrl+Z")),
            QStringLiteral("UndoB"));
    AddItem(edit, QStringLiteral("N48"), QStringLiteral("&Повторить"), QKeySequence(QStringLiteral("Ctrl+Y")),
            QStringLiteral("RedoB"));
    edit->addSeparator();
    AddItem(edit, QStringLiteral("N11"), QStringLiteral("&Вырезать"), QKeySequence(QStringLiteral("Ctrl+X")),
            QStringLiteral("CutB"));
    AddItem(edit, QStringLiteral("N12"), QStringLiteral("&Копировать"), QKeySequence(QStringLiteral("Ctrl+C")),
            QStringLiteral("CopyB"));
    AddItem(edit, QStringLiteral("N13"), QStringLiteral("Вс&тавить"), QKeySequence(QStringLiteral("Ctrl+V")),
            QStringLiteral("PstB"));
    AddItem(edit, QStringLiteral("N27"), QStringLiteral("&Удалить"), QKeySequence(QStringLiteral("Del")));
    AddItem(edit, QStringLiteral("N28"), QStringLiteral("Выделить в&се"), QKeySequence(QStringLiteral("Ctrl+A")),
            QStringLiteral("SelAllB"));
    AddItem(edit, QStringLiteral("N36"), QStringLiteral("&Редактировать..."));
    edit->addSeparator();
    AddItem(edit, QStringLiteral("N29"), QStringLiteral("До&бавить страницу"), {}, QStringLiteral("PgB1"));
    QAction *removePage = AddItem(edit, QStringLiteral("N30"), QStringLiteral("У&далить страницу"), {},
                                  QStringLiteral("PgB2"));
    // Enabled at once and connected directly to PgB2Click, like the PgB2 button.
    removePage->setEnabled(true);
    connect(removePage, &QAction::triggered, this, [this] { PgB2Click(); });
    edit->addSeparator();
    AddItem(edit, QStringLiteral("N32"), QStringLiteral("Объект &наверх"), {}, QStringLiteral("ZB1"));
    AddItem(edit, QStringLiteral("N33"), QStringLiteral("Объект вни&з"), {}, QStringLiteral("ZB2"));

    QMenu *service = bar->addMenu(QStringLiteral("&Сервис"));
    QMenu *panels = service->addMenu(QStringLiteral("&Панели инструментов"));
    panels->setObjectName(QStringLiteral("N37"));
    int n = 1;
    for (const char *caption : {"&Прямоугольник", "&Стандартная", "&Текст", "&Объекты", "&Инспектор", "&Выравнивание",
                                "&Мастера"})
        AddItem(panels, QStringLiteral("Pan%1").arg(n++), QString::fromUtf8(caption))->setCheckable(true);
    MastMenu = service->addMenu(QStringLiteral("&Мастера"));
    MastMenu->setObjectName(QStringLiteral("MastMenu"));
    // Stays disabled until AddToolItem puts a tool in it.
    MastMenu->setEnabled(false);
    AddItem(service, QStringLiteral("N14"), QStringLiteral("&Опции..."));

    QMenu *help = bar->addMenu(QStringLiteral("?"));
    AddItem(help, QStringLiteral("N22"), QStringLiteral("&Вызов справки"), QKeySequence(QStringLiteral("F1")));
    AddItem(help, QStringLiteral("N35"), QStringLiteral("&Подсказка"), QKeySequence(QStringLiteral("Shift+F1")));
    help->addSeparator();
    AddItem(help, QStringLiteral("N34"), QStringLiteral("О &программе..."));

    Popup1 = new QMenu(this);
    AddItem(Popup1, QStringLiteral("N2"), QStringLiteral("&Вырезать"), QKeySequence(QStringLiteral("Ctrl+X")));
    AddItem(Popup1, QStringLiteral("N1"), QStringLiteral("&Копировать"), QKeySequence(QStringLiteral("Ctrl+C")));
    AddItem(Popup1, QStringLiteral("N3"), QStringLiteral("Вс&тавить"), QKeySequence(QStringLiteral("Ctrl+V")));
    AddItem(Popup1, QStringLiteral("N5"), QStringLiteral("&Удалить"), QKeySequence(QStringLiteral("Del")));
    AddItem(Popup1, QStringLiteral("N16"), QStringLiteral("Выделить в&се"), QKeySequence(QStringLiteral("Ctrl+A")));
    Popup1->addSeparator();
    AddItem(Popup1, QStringLiteral("N6"), QStringLiteral("&Редактор..."));
    // Shortcuts of the context menu are those of the main menu.
    for (QAction *a : Popup1->actions())
        a->setShortcut({});

    // Every item, context menu included, is connected here, and the hook is looked up at trigger
    // time, so a hook installed or removed after construction is honoured; a missing or empty hook
    // does nothing.
    for (auto &[name, action] : m_items)
        connect(action, &QAction::triggered, this, [this, name] {
            if (auto hook = DesignerHooks.find(name); hook != DesignerHooks.end() && hook->second)
                hook->second(*this);
        });
}

void TfrDesignerForm::EnableHooked()
{
    // Runs on each show, so hooks installed after the form was built get their items and buttons
    // too.
    for (auto &[name, hook] : DesignerHooks) {
        if (!hook)
            continue;
        // A hook name with no item or button of that name, such as InsertDBFields, is skipped.
        if (QAction *a = Item(name))
            a->setEnabled(true);
        if (TfrTBButton *b = Button(name)) {
            b->setEnabled(true);
            // The button's OnClick replaces any handler set earlier for that name.
            b->OnClick = [this, name] { DesignerHooks[name](*this); };
        }
    }
}

TfrTBButton *TfrDesignerForm::Button(const QString &name) const
{
    const auto it = m_buttons.find(name);
    // nullptr for an unknown name; callers that dereference the result pass names created in
    // BuildToolBars.
    return it == m_buttons.end() ? nullptr : it->second;
}

QAction *TfrDesignerForm::Item(const QString &name) const
{
    const auto it = m_items.find(name);
    return it == m_items.end() ? nullptr : it->second;
}

// The six toolbars that options reading and writing and the gray-button setting go through, in the
// same order each time.
std::vector<TfrToolBar *> TfrDesignerForm::ToolBars() const { return {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6}; }

void TfrDesignerForm::AddToolItem(const QString &caption, const QVariant &bitmap, const std::function<void()> &onClick)
{
    QAction *a = MastMenu->addAction(caption);
    // An empty onClick is checked here, so a tool without a handler does nothing when chosen.
    connect(a, &QAction::triggered, this, [onClick] {
        if (onClick)
            onClick();
    });
    // The first tool added enables the wizard menu.
    MastMenu->setEnabled(true);
    Panel6->resize(26, 26);
    auto *b = new TfrTBButton(Panel6);
    b->SetFlat(true);
    // A bitmap that is not an image, or a null image, gets the fallback sign.
    b->SetGlyph(bitmap.canConvert<QImage>() && !bitmap.value<QImage>().isNull() ? bitmap.value<QImage>()
                                                                                  : Glyph(QStringLiteral("✦")));
    b->setToolTip(caption);
    // Every wizard button carries tag 36.
    b->setProperty("tag", 36);
    b->resize(22, 22);
    b->OnClick = onClick;
    Panel6->AddControl(b, 22);
    // The menu action takes the button's up image, so menu and bar show the same picture.
    a->setIcon(QIcon(QPixmap::fromImage(b->StateImage(bsUp))));
    // The bar is fitted again after each added button.
    Panel6->FitLength();
}

void TfrDesignerForm::AddObjectButton(const QVariant &bitmap, const QString &hint, int tag)
{
    auto *b = new TfrTBButton(Panel4);
    // Named AddIn plus its tag, and registered in m_buttons, so the button can be found by name.
    b->setObjectName(QStringLiteral("AddIn%1").arg(tag));
    b->SetFlat(true);
    b->SetGroupIndex(1);
    b->SetGlyph(bitmap.canConvert<QImage>() && !bitmap.value<QImage>().isNull() ? bitmap.value<QImage>()
                                                                                : Glyph(QStringLiteral("◆")));
    b->setToolTip(hint);
    b->setProperty("tag", tag);
    b->resize(22, 22);
    // Added disabled like the built-in object buttons.
    b->setEnabled(false);
    Panel4->AddControl(b, 22);
    m_buttons[b->objectName()] = b;
}

// The selection is redrawn by repainting the whole page.
void TfrDesignerForm::RedrawSelection() { RedrawPage(); }

void TfrDesignerForm::ShowModal()
{
    // Maximised to the whole screen by the window itself: there may be no
    // window manager to do it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // exec blocks until the designer closes; showEvent and hideEvent do the per-run setup and
    // teardown.
    exec();
}

std::unique_ptr<TfrReportDesigner> TfrDesignerForm::CreateAnother() const
{
    // Built after the first form, so it is not a first instance: its page and preview commands
    // stay disabled.
    auto form = std::make_unique<TfrDesignerForm>();
    // It edits a prepared page that the preview keeps; the preview asks.
    form->HostKeepsTemplate = true;
    return form;
}

void TfrDesignerForm::SetFileName(const QString &name)
{
    FileName = name;
    // Backslashes become slashes so that QFileInfo parses paths written with either separator.
    const QFileInfo file(QString(name).replace(u'\\', u'/'));
    if (file.isAbsolute())
        FilesFolder = file.absolutePath();
    if (FirstInstance)
        setWindowTitle(Title + QStringLiteral(" - ") + file.fileName());
    else
        setWindowTitle(Title);
}

void TfrDesignerForm::SetPage(int n)
{
    TfrReportDocument *report = CurrentDocument();
    // With no document or no pages, nothing changes, and Page keeps its old value.
    if (!report || report->TemplatePages.Count() == 0)
        return;
    // An out-of-range index is clamped: 5 with three pages gives 2, and -1 gives 0.
    n = std::clamp(n, 0, report->TemplatePages.Count() - 1);
    // Undo and redo steps are cleared whenever SetPage runs, even when it selects the same page
    // again.
    ClearUndo();
    ClearRedo();
    // CurPage is set before the tab changes, so the tab bar's signal sees it as already current.
    CurPage = n;
    Page = &report->TemplatePages.GetPage(n);
    UpdateTabs();
    Tab1->setCurrentIndex(n);
    // ResetSelection runs after Page is set, so it deselects objects of the new page.
    ResetSelection();
    // Bands are sorted before the surface is sized and drawn.
    OrderBands(*Page);
    PageView->PlacePage();
    // Each page shown starts scrolled to its top left.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    RedrawPage();
}

std::vector<std::uint32_t> TfrDesignerForm::PageObjectIDs() const
{
    std::vector<std::uint32_t> ids;
    // No page gives an empty list; the IDs follow the order of the template objects.
    if (Page)
        for (const auto &v : Page->TemplateObjects)
            ids.push_back(v->ObjectID);
    return ids;
}

void TfrDesignerForm::ShowPageAgain(const std::vector<std::uint32_t> &before)
{
    TfrReportDocument *report = CurrentDocument();
    // No document or a stale CurPage goes to SetPage, which clamps the index or does nothing.
    if (!report || CurPage < 0 || CurPage >= report->TemplatePages.Count()) {
        SetPage(CurPage);
        return;
    }
    // Taken afresh: the preview's page editing reads the template anew.
    Page = &report->TemplatePages.GetPage(CurPage);
    // Any change in the object list, whether an addition, a removal or a new order, rebuilds
    // through SetPage, which drops the selection and the undo steps.
    if (PageObjectIDs() != before) {
        SetPage(CurPage);
        return;
    }
    // The objects may have been read anew (a prepared page was edited from
    // the preview): the count comes from their flags, and the object clicked
    // last may have gone with them.
    Selection.Count = int(SelectedObjects(*Page).size());
    Selection.LastClicked = nullptr;
    UpdateTabs();
    Tab1->setCurrentIndex(CurPage);
    PageView->PlacePage();
    PageView->ComputeSelectionBounds();
    SyncToolbars();
    RedrawPage();
}

void TfrDesignerForm::UpdateTabs()
{
    TfrReportDocument *report = CurrentDocument();
    const int count = report ? report->TemplatePages.Count() : 0;
    // Signals are blocked, so removing or adding tabs cannot call SetPage through currentChanged.
    const QSignalBlocker block(Tab1);
    // With the same count only the captions that differ are updated; with three tabs and four
    // pages, every tab is removed and four are added.
    if (Tab1->count() == count) {
        for (int i = 0; i < count; ++i)
            if (Tab1->tabText(i) != PageTabName(i))
                Tab1->setTabText(i, PageTabName(i));
        return;
    }
    while (Tab1->count() > 0)
        Tab1->removeTab(0);
    for (int i = 0; i < count; ++i)
        Tab1->addTab(PageTabName(i));
}

void TfrDesignerForm::ResetSelection()
{
    // Page flags are cleared only when there is a page, while the form's counters are reset in any
    // case.
    if (Page)
        DeselectAll(*Page, Selection);
    Selection.Count = 0;
    Selection.LastClicked = nullptr;
    Selection.RectValid = false;
    StatusPos->clear();
    StatusText->clear();
    // Commands and the inspector are refreshed last, so that they see the empty selection.
    EnableCommands();
    RefreshInfo();
}

void TfrDesignerForm::RedrawPage() { PageView->DrawPage(); }

void TfrDesignerForm::PgB2Click()
{
    // The current page is removed only when the user answers yes.
    if (ShowMessageBox(QStringLiteral("Удалить страницу?"), QStringLiteral("Подтверждение"),
                       mb::YesNo | mb::IconQuestion)
        == idYes)
        RemovePage(CurPage);
}

void TfrDesignerForm::RemovePage(int n)
{
    Modified = FileModified = true;
    TfrReportDocument *report = CurrentDocument();
    if (report && n >= 0 && n < report->TemplatePages.Count()) {
        // The last page is cleared instead of deleted, so the report keeps at least one page.
        if (report->TemplatePages.Count() == 1) {
            report->TemplatePages.GetPage(0).Clear();
            SetPage(0);
        } else {
            report->TemplatePages.Delete(n);
            {
                // The tab is removed with signals blocked, so that the index change it causes does
                // not run SetPage while the tab bar and the pages disagree.
                const QSignalBlocker block(Tab1);
                Tab1->removeTab(n);
                Tab1->setCurrentIndex(0);
            }
            // Called with the deleted index after the deletion and before the page is shown again.
            FixSubReportPages(report->TemplatePages, n);
            SetPage(0);
        }
    }
    // Cleared again here, so this also holds when n was out of range and SetPage did not run.
    ClearUndo();
    ClearRedo();
}

void TfrDesignerForm::SetGridSize(int n)
{
    // An unchanged size does not cause a redraw.
    if (Options.GridSize == n)
        return;
    Options.GridSize = n;
    RedrawPage();
}

void TfrDesignerForm::SetGridShow(bool b)
{
    // Returns early only when both the option and the GB1 button already agree, so a button out of
    // step is set again.
    if (Options.GridShow == b && Button(QStringLiteral("GB1"))->Down() == b)
        return;
    Options.GridShow = b;
    Button(QStringLiteral("GB1"))->SetDown(b);
    RedrawPage();
}

void TfrDesignerForm::SetGridAlign(bool b)
{
    // Sets the GB2 button but, unlike the other grid setters, does not redraw.
    Options.GridAlign = b;
    Button(QStringLiteral("GB2"))->SetDown(b);
}

void TfrDesignerForm::SetUnits(int u)
{
    Options.Units = u;
    // The status label shows the name that UnitsName gives for u.
    StatusUnits->setText(UnitsName(u));
    // The inspector and the read-out show their numbers in the new units.
    RefreshInfo();
}

void TfrDesignerForm::SetGrayButtons(bool b)
{
    Options.GrayButtons = b;
    for (TfrToolBar *bar : ToolBars())
        for (QWidget *w : bar->Controls())
            if (auto *sb = dynamic_cast<TfrSpeedButton *>(w))
                sb->SetGrayedInactive(b);
}

namespace {

// Where a toolbar is now: in its dock, or its float window's screen place.
TToolBarState CurrentState(const TfrToolBar &bar)
{
    TToolBarState s;
    s.Floating = bar.Floating;
    s.Visible = bar.IsShown();
    // A bar flagged floating without a float window reports its own position.
    const bool floating = bar.Floating && bar.FloatForm;
    s.X = floating ? bar.FloatForm->x() : bar.x();
    s.Y = floating ? bar.FloatForm->y() : bar.y();
    s.Width = bar.width();
    s.Height = bar.height();
    // A bar that is in no dock stores an empty dock name.
    s.DockName = bar.ParentDock() ? bar.ParentDock()->objectName() : QString();
    return s;
}

} // namespace

void TfrDesignerForm::ReadOptions()
{
    TSettingsStore store(TSettingsScope::User);
    // Grid size and alignment are set before SetGridShow, whose redraw then uses the new size.
    const TDesignerOptions o = ReadDesignerOptions(store, objectName());
    SetGridSize(o.GridSize);
    SetGridAlign(o.GridAlign);
    SetGridShow(o.GridShow);
    SetUnits(o.Units);
    SetGrayButtons(o.GrayButtons);
    Options.EditAfterInsert = o.EditAfterInsert;
    Options.Lang = o.Lang;

    const std::vector<TfrDock *> docks{frDock1, frDock2, frDock3, frDock4};
    for (TfrToolBar *bar : ToolBars()) {
        // Each bar is hidden first, so its stored visibility decides whether it shows again.
        bar->SetShown(false);
        // CurrentState is the starting value of s, which ReadToolBarState is then given.
        TToolBarState s = CurrentState(*bar);
        ReadToolBarState(store, bar->objectName(), s);
        bar->resize(s.Width, s.Height);
        if (s.Floating) {
            bar->FloatAtPos(s.X, s.Y);
        } else {
            bar->move(s.X, s.Y);
            for (TfrDock *d : docks)
                if (d->objectName() == s.DockName && (d != bar->ParentDock() || bar->Floating))
                    bar->PlaceInDock(d, s.X, s.Y);
            bar->FitLength();
        }
        // The wizards' toolbar holds its grip alone until a tool is added.
        if (bar == Panel6 && Panel6->Controls().size() < 2)
            s.Visible = false;
        // A float window goes through ShowToolWindow, so it is held back while the form is still
        // being shown.
        if (bar->Floating && bar->FloatForm)
            ShowToolWindow(bar->FloatForm, s.Visible);
        else
            bar->SetShown(s.Visible);
    }
    // At least 26 by 26, so the wizard bar keeps room for its grip whatever was read.
    Panel6->resize(std::max(26, Panel6->width()), std::max(26, Panel6->height()));
    for (TfrDock *d : docks)
        d->ArrangeRows();
    LayoutClient();

    // Only the inspector's place and visibility persist; it comes back unrolled.
    TFormState insp{!Inspector->isHidden(), Inspector->x(), Inspector->y(), Inspector->width(), Inspector->height()};
    // An inspector still at (0, 0) gets a default place: with a form 1000 wide and FullWidth 200
    // it goes to x 760, y 120.
    if (insp.X == 0 && insp.Y == 0) {
        insp.X = width() - Inspector->FullWidth - 40;
        insp.Y = 120;
    }
    // Hidden first, so the stored visibility decides through ShowToolWindow.
    Inspector->hide();
    ReadFormState(store, Inspector->objectName(), insp);
    // Only the position read is used; the size is always the inspector's full size.
    Inspector->setGeometry(insp.X, insp.Y, Inspector->FullWidth, Inspector->FullHeight);
    Inspector->Panel1->show();
    ShowToolWindow(Inspector, insp.Visible);
}

void TfrDesignerForm::ShowToolWindow(QWidget *window, bool shown)
{
    // Hiding is never held; a window to be shown during the hold is hidden and queued.
    if (shown && m_holdToolWindows) {
        window->hide();
        m_heldToolWindows.emplace_back(window);
        return;
    }
    window->setVisible(shown);
}

void TfrDesignerForm::setVisible(bool visible)
{
    // Hiding, or showing an already visible form, goes straight to QDialog.
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    // Tool windows shown while the dialog itself is being shown, for example from ReadOptions in
    // showEvent, are queued by ShowToolWindow.
    m_holdToolWindows = true;
    QDialog::setVisible(true);
    m_holdToolWindows = false;
    // Now the designer is the modal window: what it shows is not blocked.
    for (const QPointer<QWidget> &window : std::exchange(m_heldToolWindows, {}))
        if (window)
            window->show();
}

void TfrDesignerForm::WriteOptions()
{
    TSettingsStore store(TSettingsScope::User);
    WriteDesignerOptions(store, objectName(), Options);
    for (TfrToolBar *bar : ToolBars()) {
        // AddToolItem runs only for the first instance, so another form's wizard bar holds no
        // tools and its state is not written.
        if (!FirstInstance && bar == Panel6)
            continue;
        // Positions are taken before the bars are hidden below, so the written visibility is the
        // one seen on screen.
        WriteToolBarState(store, bar->objectName(), CurrentState(*bar));
    }
    for (TfrToolBar *bar : ToolBars())
        bar->SetShown(false);
    // The inspector's state is written before it is hidden, for the same reason.
    WriteFormState(store, Inspector->objectName(),
                   {!Inspector->isHidden(), Inspector->x(), Inspector->y(), Inspector->width(), Inspector->height()});
    Inspector->hide();
}

void TfrDesignerForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous shows from the window system, such as a restore, skip the per-run reset.
    if (e->spontaneous())
        return;
    CurrentDesignerForm = this;
    Modified = false;
    FileModified = false;
    EngineMode = 0;
    if (auto *fonts = findChild<QComboBox *>(QStringLiteral("C2"))) {
        fonts->clear();
        // The families are read afresh on each show.
        fonts->addItems(QFontDatabase::families());
        // Arial is present where a metric-compatible face stands in for it.
        fonts->setCurrentText(QStringLiteral("Arial"));
        // When no family is named Arial, the name is put first and selected, so the combo still
        // shows Arial.
        if (fonts->currentText() != QStringLiteral("Arial")) {
            fonts->insertItem(0, QStringLiteral("Arial"));
            fonts->setCurrentIndex(0);
        }
    }
    if (auto *sizes = findChild<QComboBox *>(QStringLiteral("C3")))
        sizes->setCurrentText(QStringLiteral("10"));
    // SetPage(0) starts each run on the first page, with empty undo and redo.
    SetPage(0);
    // Sets the title and folder again from the stored name.
    SetFileName(FileName);
    // Also runs when SetPage returned early for a document without pages.
    ResetSelection();
    PageView->ResetState();
    // Each run starts with the select tool down.
    Button(QStringLiteral("OB1"))->SetDown(true);
    // Hooks are enabled before the lines below, so a non-first form has PgB1 and N29 disabled
    // again even though they are hooked.
    EnableHooked();
    if (!FirstInstance)
        for (const char *name : {"PgB1", "PgB2", "FileBtn4"})
            Button(QLatin1String(name))->setEnabled(false);
    if (!FirstInstance)
        for (const char *name : {"N29", "N30", "N39"})
            Item(QLatin1String(name))->setEnabled(false);
    // Options and toolbar places are read last, after the buttons they set already exist.
    ReadOptions();
}

void TfrDesignerForm::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    // Undo steps point into the pages, so they are cleared before the pages can change.
    ClearUndo();
    ClearRedo();
    // A palette dropped in this run does not wait for the next one.
    if (ColorSelector)
        ColorSelector->hide();
    // Writes the options and places and hides the toolbars and inspector, so the next run starts
    // from what was stored.
    WriteOptions();
    // The host may free or replace the pages before the next run: nothing
    // here may lead into them until SetPage gives the designer its page again.
    Page = nullptr;
    Selection.LastClicked = nullptr;
}

void TfrDesignerForm::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The client area is laid out again after every resize.
    LayoutClient();
}

void TfrDesignerForm::LayoutClient()
{
    const int w = m_client->width();
    const int h = m_client->height();
    const int top = frDock1->height();
    const int bottom = frDock3->height();
    // The top and bottom docks span the full width, and the left and right docks fill the height
    // between them. With a 1000 × 700 client, top 52, bottom 0, left 30 and right 40: midH 648,
    // and the tabs and scroll box start at x 30 and are 930 wide.
    frDock1->setGeometry(0, 0, w, top);
    frDock3->setGeometry(0, h - bottom, w, bottom);
    const int midH = std::max(1, h - top - bottom);
    frDock2->setGeometry(0, top, frDock2->width(), midH);
    frDock4->setGeometry(w - frDock4->width(), top, frDock4->width(), midH);
    const int left = frDock2->width();
    const int right = frDock4->width();
    const int tabH = Tab1->sizeHint().height();
    Tab1->setGeometry(left, top, std::max(1, w - left - right), tabH);
    // The max(1, …) terms keep every size positive when the window is smaller than its docks.
    ScrollBox1->setGeometry(left, top + tabH, std::max(1, w - left - right), std::max(1, midH - tabH));
}

// ---------------------------------------------------------------- install

void InstallReportDesigner()
{
    // A second call while a form exists does nothing.
    if (FirstForm)
        return;
    FirstForm = new TfrDesignerForm;
    // The first form stays hidden until a report is designed; it also becomes CurrentDesignerForm
    // through its constructor.
    FirstForm->hide();
    if (EngineRunning())
        Engine().ReportDesignerInstance = FirstForm;
    ReportChooserHooks.Design = [](TfrReport &report, const QString &file) {
        if (CurrentDesignerForm)
            CurrentDesignerForm->SetFileName(file);
        report.DesignReport();
        // Returns the current form's template file after designing, or the given file when there
        // is no form.
        return CurrentDesignerForm ? CurrentDesignerForm->TemplateFile() : file;
    };
}

void RemoveReportDesigner()
{
    // The chooser hook is cleared before the form it points at is deleted.
    ReportChooserHooks.Design = nullptr;
    delete FirstForm;
    FirstForm = nullptr;
    // Reset so that the form a later install makes is again a first instance.
    FirstInstanceFlag = true;
    // The copies are report objects: free them while the engine and the
    // application still exist, not from a static destructor.
    ClearDesignClipboard();
}
