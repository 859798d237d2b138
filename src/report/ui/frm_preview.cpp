/*
 * Shows prepared report pages in a window with a toolbar, a page box, scroll bars and a zoom menu,
 * and runs opening, saving, export, printing, text search, page editing and key commands.
 * ShowReport binds a report and calls ResetView, which calls FormResize. FormResize computes each
 * page's PageRect in layout coordinates for the zoom mode, then sets the scroll ranges and scrolls
 * to the current page. PaintPages shifts those rectangles by ScrollOffsetX/Y, the negated scroll
 * bar values, and draws the visible pages into an off-screen image. The Ready flag turns painting
 * grey while a layout or a search runs. m_programmaticScroll stops scrolling done by code from
 * changing the current page.
 */
#include "report/ui/frm_preview.h"

#include "platform/exceptions.h"
#include "platform/guard.h"
#include "platform/help.h"
#include "platform/numbers.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt_canvas.h"
#include "report/report.h"
#include "report/report_page.h"
#include "report/ui/frm_preview_search.h"
#include "report/ui/frm_print.h"
#include "report/ui/speed_button.h"

#include <QtCore/QFileInfo>
#include <QtGui/QActionGroup>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

// Kept across preview windows: SetZoom stores the zoom here and ResetView reads it back. ZoomMode
// 0 uses Scale as a fixed factor; 1, 2 and 3 are the fit-width, whole-page and two-page modes that
// FormResize turns into a Scale.
double LastPreviewScale = 1.0;
int LastPreviewZoomMode = 0;

namespace {

// Pixel gap before, between and after pages in the layout; scrolling to a page or a search hit
// also leaves this gap above it.
constexpr int PageGap = 10;
// A page whose shifted top lies more than this many pixels below the box's top is marked not
// visible, whatever the paint region.
constexpr int LoadLimit = 2000;
const QColor BoxGrey(0x80, 0x80, 0x80);
// Name of the dynamic property that holds a widget's help topic; in help mode, eventFilter reads
// it from the clicked widget and its parents, and skips a tag of 0.
const char *const HelpTagProperty = "helpTag";

// A glyph from the style's icons, on the olive that buttons take as transparent.
QImage StandardGlyph(QStyle::StandardPixmap icon)
{
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(QColor(128, 128, 0));
    QPainter p(&glyph);
    // The icon is painted over the olive fill, so its transparent pixels keep the olive.
    p.drawPixmap(0, 0, QApplication::style()->standardIcon(icon).pixmap(16, 16));
    return glyph;
}

void SetHelpTag(QWidget *widget, int tag) { widget->setProperty(HelpTagProperty, tag); }

// Moves a page rectangle from layout coordinates into page-box coordinates; callers pass
// ScrollOffsetX/Y, which are negative once the view has scrolled.
TRect Shifted(const TRect &r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// Draws one prepared page; a page that fails to draw is left blank. Drawing
// runs inside paint events and searches, where no exception may escape, and
// the file's pages were checked when it was read.
void DrawPage(TfrEMFPages &pages, int index, TCanvas &canvas, const TRect &rect)
{
    try {
        pages.Draw(index, canvas, rect);
    } catch (...) {
        // The failing page's model is dropped and the exception goes no further.
        pages[index].PageModel.reset();
    }
}

} // namespace

// ---------------------------------------------------------------- page box

TPBox::TPBox(TfrPreviewForm *preview, QWidget *parent) : QWidget(parent), Preview(preview)
{
    // PaintPages covers the whole event region, either with the page image or with grey, so Qt
    // need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void TPBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    try {
        // PaintPages allocates an image the size of the whole box on each paint, which can throw.
        Preview->PaintPages(painter, event->rect());
    } catch (...) {
        // Out of memory for the page image: the box stays grey.
        painter.fillRect(event->rect(), BoxGrey);
    }
}

void TPBox::mousePressEvent(QMouseEvent *event)
{
    Preview->PageBoxClicked(event->position().toPoint(), event->button(), event->globalPosition().toPoint());
}

void TPBox::resizeEvent(QResizeEvent *)
{
    // The box's size decides the fit-mode scale and the number of pages per row, so the whole
    // layout is computed again.
    Preview->FormResize();
}

// ---------------------------------------------------------------- window

TfrPreviewForm::TfrPreviewForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // Qt::Window makes the dialog a top-level window with its own frame; WA_DeleteOnClose frees it
    // on close, which the opener installed below relies on since it creates each form with new and
    // keeps no pointer.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *tools = new QWidget(this);
    tools->setAutoFillBackground(true);
    QPalette face = tools->palette();
    face.setColor(QPalette::Window, QColor(192, 192, 192));
    tools->setPalette(face);
    auto *toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    toolLayout->setSpacing(1);
    // Makes a flat toolbar button 25 pixels high. SP_CustomBase stands for "no glyph" and is used
    // by the zoom and exit buttons, which show captions instead. A help tag of 0, as on the help
    // button, gives no help topic.
    const auto button = [&](const QString &hint, int tag, QStyle::StandardPixmap icon, int width) {
        auto *b = new TfrSpeedButton(tools);
        b->SetFlat(true);
        b->setToolTip(hint);
        b->setFixedSize(width, 25);
        if (icon != QStyle::SP_CustomBase)
            b->SetGlyph(StandardGlyph(icon));
        SetHelpTag(b, tag);
        toolLayout->addWidget(b);
        return b;
    };
    ProcBtn = button(QStringLiteral("Масштаб"), 200, QStyle::SP_CustomBase, 60);
    LoadBtn = button(QStringLiteral("Открыть отчет"), 201, QStyle::SP_DialogOpenButton, 25);
    SaveBtn = button(QStringLiteral("Сохранить отчет в файле"), 202, QStyle::SP_DialogSaveButton, 25);
    PrintBtn = button(QStringLiteral("Печать отчета"), 203, QStyle::SP_FileDialogDetailedView, 25);
    FindBtn = button(QStringLiteral("Поиск"), 204, QStyle::SP_FileDialogContentsView, 25);
    HelpBtn = button(QStringLiteral("Показать справку"), 0, QStyle::SP_DialogHelpButton, 25);
    // StartHelpMode acts only while this button reports Down, and EndHelpMode releases it with
    // SetDown(false).
    HelpBtn->SetGroupIndex(1);
    HelpBtn->SetAllowAllUp(true);
    ExitBtn = button(QStringLiteral("Выход"), 205, QStyle::SP_CustomBase, 60);
    ExitBtn->SetCaption(QStringLiteral("Выход"));
    toolLayout->addStretch();

    PageBox = new TPBox(this, this);
    SetHelpTag(PageBox, 207);
    VScrollBar = new QScrollBar(Qt::Vertical, this);
    HScrollBar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar *bar : {VScrollBar, HScrollBar}) {
        bar->setSingleStep(10);
        bar->setPageStep(200);
        // A starting range only; PlaceScrollRanges replaces both ranges at every layout.
        bar->setRange(0, 32000);
    }
    PgUp = new TfrSpeedButton(this);
    // The page-up and page-down buttons are as wide as the vertical bar and sit below it in the
    // same column.
    PgUp->setFixedSize(VScrollBar->sizeHint().width(), 16);
    PgUp->SetGlyph(StandardGlyph(QStyle::SP_ArrowUp));
    PgDown = new TfrSpeedButton(this);
    PgDown->setFixedSize(VScrollBar->sizeHint().width(), 16);
    PgDown->SetGlyph(StandardGlyph(QStyle::SP_ArrowDown));
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(VScrollBar, 1);
    right->addWidget(PgUp);
    right->addWidget(PgDown);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(PageBox, 1);
    middle->addLayout(right);

    Label1 = new QLabel(this);
    Label1->setFixedWidth(120);
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetHelpTag(Label1, 206);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->addWidget(Label1);
    bottom->addWidget(HScrollBar, 1);
    // This spacing makes the horizontal bar stop where the vertical bar's column begins.
    bottom->addSpacing(VScrollBar->sizeHint().width());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    ProcMenu = new QMenu(this);
    auto *group = new QActionGroup(ProcMenu);
    const auto zoomItem = [&](const QString &text, int tag) {
        QAction *action = ProcMenu->addAction(text);
        action->setCheckable(true);
        action->setData(tag);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag] { SetZoom(tag); });
        ZoomItems << action;
    };
    // The item data is the tag SetZoom receives: a percentage for fixed zooms, or 1, 2 or 3 for
    // the fit modes. The action group keeps one item checked.
    for (const int percent : {200, 150, 100, 75, 50, 25, 10})
        zoomItem(QString::number(percent) + u'%', percent);
    zoomItem(QStringLiteral("По ширине страницы"), 1);
    zoomItem(QStringLiteral("Страница целиком"), 2);
    zoomItem(QStringLiteral("Две страницы"), 3);
    // Item 2 is the 100% entry; ResetView later checks the item that matches the stored zoom.
    ZoomItems[2]->setChecked(true);
    EditSeparator = ProcMenu->addSeparator();
    EditPageItem = ProcMenu->addAction(QStringLiteral("Редактировать страницу"), this, [this] { GuardedCall([this] { EditPage(); }); });
    AddPageItem = ProcMenu->addAction(QStringLiteral("Добавить страницу"), this, [this] { GuardedCall([this] { AddPage(); }); });
    DeletePageItem = ProcMenu->addAction(QStringLiteral("Удалить страницу"), this, [this] { GuardedCall([this] { DeletePage(); }); });

    // Opens the zoom menu just below the button; passing false hides the page-editing items.
    ProcBtn->OnClick = [this] { PopupZoomMenu(ProcBtn->mapToGlobal(QPoint(0, ProcBtn->height())), false); };
    LoadBtn->OnClick = [this] { GuardedCall([this] { OpenClick(); }); };
    SaveBtn->OnClick = [this] { GuardedCall([this] { SaveClick(); }); };
    PrintBtn->OnClick = [this] { GuardedCall([this] { PrintClick(); }); };
    FindBtn->OnClick = [this] { GuardedCall([this] { FindClick(); }); };
    HelpBtn->OnClick = [this] { StartHelpMode(); };
    ExitBtn->OnClick = [this] { reject(); };
    // GoToPage clamps its argument, so these buttons need no check at the first or last page.
    PgUp->OnClick = [this] { GoToPage(CurrentPage - 1); };
    PgDown->OnClick = [this] { GoToPage(CurrentPage + 1); };
    // Vertical scrolling goes through VerticalScrolled so that the current page follows the view;
    // horizontal scrolling only moves the offset.
    connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int position) { VerticalScrolled(position); });
    connect(HScrollBar, &QScrollBar::valueChanged, this, [this](int position) {
        ScrollOffsetX = -position;
        PageBox->update();
    });

    // Keys reach the window before its controls; the zoom menu keeps its own.
    for (QWidget *child : findChildren<QWidget *>())
        if (child != ProcMenu && !ProcMenu->isAncestorOf(child))
            child->installEventFilter(this);
    // A starting size only; ShowReport later sets the geometry to the whole primary screen.
    resize(900, 700);
}

TfrPreviewForm::~TfrPreviewForm()
{
    // Ends help mode so the override cursor is popped. The help file is put back here only while
    // the window is active, because changeEvent already puts it back on deactivation.
    EndHelpMode();
    if (isActiveWindow())
        SetHelpFile(SavedHelpFile);
    // The destroyed-report hook sets PreviewReport to null before closing, so this line never
    // reaches a report that no longer exists.
    if (PreviewReport)
        PreviewReport->PreparedPages.Clear();
}

// Gives 0 without a report, so the page loops in this class do nothing once PreviewReport is null.
int TfrPreviewForm::PageCount() const { return PreviewReport ? PreviewReport->PreparedPages.Count() : 0; }

bool TfrPreviewForm::PageEditing() const { return ReportDesigner() != nullptr; }

void TfrPreviewForm::ShowReport(TfrReport &report)
{
    PreviewReport = &report;
    // Printing is offered only when a printer device lists at least one printer; PrintClick and
    // Ctrl+P check the button's state again.
    PrintBtn->setEnabled(ReportPrinter() && !ReportPrinter()->Printers().isEmpty());
    const bool editing = PageEditing();
    EditSeparator->setVisible(editing);
    EditPageItem->setVisible(editing);
    AddPageItem->setVisible(editing);
    DeletePageItem->setVisible(editing);
    ResetView();
    VScrollBar->setValue(0);
    HScrollBar->setValue(0);
    // The report's own setting applies only without a designer. With a designer it becomes false,
    // and then the stored user setting replaces it. A missing key, or a value that fails to read,
    // leaves it false.
    bool grayed = report.GrayedButtons;
    if (TfrReportDesigner *designer = ReportDesigner()) {
        grayed = false;
        TSettingsStore store(TSettingsScope::User);
        const QString key = QStringLiteral("Software\\Kvadrep\\") + ApplicationTitle + QStringLiteral("\\Form\\")
                            + designer->ComponentName();
        if (store.OpenKeyReadOnly(key)) {
            try {
                grayed = store.ReadBool(QStringLiteral("GrayButtons"));
            } catch (const ESettingsError &) {
            }
        }
    }
    SetGrayedButtons(grayed);
    // Kept so that changeEvent and the destructor can restore the help file that was in use before
    // the preview.
    SavedHelpFile = HelpFile();
    m_modal = report.ModalPreview;
    // Maximized is the whole screen, also where no window manager says so.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowState(Qt::WindowMaximized);
    // exec blocks until the window closes, so m_modal also decides the result reject reports; show
    // returns at once.
    if (m_modal)
        exec();
    else
        show();
}

void TfrPreviewForm::SetGrayedButtons(bool grayed)
{
    for (TfrSpeedButton *b : {ProcBtn, LoadBtn, SaveBtn, PrintBtn, FindBtn, HelpBtn, ExitBtn})
        b->SetGrayedInactive(grayed);
}

void TfrPreviewForm::ResetView()
{
    Scale = LastPreviewScale;
    ZoomMode = LastPreviewZoomMode;
    for (QAction *item : ZoomItems) {
        const int tag = item->data().toInt();
        // In a fit mode the item with that tag is checked. Otherwise only a percentage item (tag
        // above 3) equal to the rounded scale is checked. For example, Scale 0.75 checks "75%",
        // while a scale such as 0.83 left by a fit mode matches no item, and the previous check
        // stays.
        if (ZoomMode != 0 ? tag == ZoomMode : tag > 3 && tag == Round(Scale * 100))
            item->setChecked(true);
    }
    CurrentPage = 1;
    ShowPageNumber();
    ScrollOffsetX = ScrollOffsetY = 0;
    // The flag keeps VerticalScrolled from picking a current page while the view is put back to
    // page 1.
    m_programmaticScroll = true;
    VScrollBar->setValue(0);
    HScrollBar->setValue(0);
    m_programmaticScroll = false;
    FormResize();
    // Every page's visibility is cleared and its model dropped, so the next paint decides which
    // pages to draw afresh.
    for (int i = 0; i < PageCount(); ++i) {
        TfrPreparedPage &page = PreviewReport->PreparedPages[i];
        page.Visible = false;
        page.PageModel.reset();
    }
    PageBox->update();
}

void TfrPreviewForm::FormResize()
{
    if (!PreviewReport)
        return;
    // Until the layout ends, PaintPages fills the box grey instead of drawing pages with half-set
    // rectangles.
    Ready = false;
    const int count = PageCount();
    const int W = PageBox->width();
    const int H = PageBox->height();
    if (count > 0) {
        // The current page, clamped into range, gives the size that the fit modes scale to.
        const TPrinterInfo &info = PreviewReport->PreparedPages[std::clamp(CurrentPage, 1, count) - 1].PrinterInfo;
        // Bounded below by 1, so a page of zero size cannot cause a division by zero.
        const double w = std::max(1, info.PageWidth);
        const double h = std::max(1, info.PageHeight);
        // Fit modes leave PageGap on each side: for example, width fit in a box 1020 pixels wide
        // with a 1000-unit page gives (1020 - 20) / 1000 = 1.0. Two pages in a row take three
        // gaps, hence W - 30 over twice the width.
        if (ZoomMode == 1)
            Scale = (W - 20) / w;
        else if (ZoomMode == 2)
            Scale = (H - 20) / h;
        else if (ZoomMode == 3)
            Scale = (W - 30) / (2 * w);
    }
    // Shows the scale as a rounded percentage, for example 0.833 as "83%".
    ProcBtn->SetCaption(QString::number(Round(Scale * 100)) + u'%');
    const auto scaled = [this](int v) { return static_cast<int>(Round(v * Scale)); };

    // A greedy pass over the page widths finds the most pages that fit side by side. In a box 1000
    // pixels wide with pages 300 pixels wide, x goes 320, 630, 940, and the fourth page would
    // reach 1250, so rows hold 3. The result is never below 1.
    int perRow = 0;
    {
        int x = PageGap, inRow = 0;
        for (int i = 0; i < count; ++i) {
            const int s = scaled(PreviewReport->PreparedPages[i].PrinterInfo.PageWidth);
            if (x + s + PageGap <= W) {
                x += s + PageGap;
                ++inRow;
            } else {
                perRow = std::max(perRow, inRow);
                inRow = 0;
                x = PageGap;
            }
        }
        perRow = std::max({perRow, inRow, 1});
    }
    // Whole-page mode places one page per row and two-page mode places two, whatever the widths
    // allow.
    if (ZoomMode == 2)
        perRow = 1;
    else if (ZoomMode == 3)
        perRow = 2;

    int y = PageGap;
    for (int first = 0; first < count; first += perRow) {
        int x = PageGap, rowHeight = 0;
        for (int i = first; i < std::min(count, first + perRow); ++i) {
            TfrPreparedPage &page = PreviewReport->PreparedPages[i];
            const int sw = scaled(page.PrinterInfo.PageWidth);
            const int sh = scaled(page.PrinterInfo.PageHeight);
            // A single page narrower than the box is centred: a 600-pixel page in an 800-pixel box
            // starts at 100.
            const int left = perRow == 1 && sw < W ? (W - sw) / 2 : x;
            page.PageRect = {left, y, left + sw, y + sh};
            x += sw + PageGap;
            rowHeight = std::max(rowHeight, sh);
        }
        // Each row advances by its tallest page, so pages of mixed sizes do not overlap.
        y += rowHeight + PageGap;
    }
    PlaceScrollRanges();
    ShowPageTop();
    Ready = true;
    PageBox->update();
}

void TfrPreviewForm::PlaceScrollRanges()
{
    int right = 0, bottom = 0;
    for (int i = 0; i < PageCount(); ++i) {
        const TRect &r = PreviewReport->PreparedPages[i].PageRect;
        right = std::max(right, r.Right);
        bottom = std::max(bottom, r.Bottom);
    }
    // The range is the overflow plus PageGap, so the last page's outer gap can be scrolled into
    // view; when everything fits the range is 0 and the bar is disabled.
    const int h = right - PageBox->width();
    const int v = bottom - PageBox->height();
    m_programmaticScroll = true;
    HScrollBar->setRange(0, h > 0 ? h + PageGap : 0);
    VScrollBar->setRange(0, v > 0 ? v + PageGap : 0);
    m_programmaticScroll = false;
    HScrollBar->setEnabled(HScrollBar->maximum() != 0);
    VScrollBar->setEnabled(VScrollBar->maximum() != 0);
    // Setting a smaller range can clamp the value, so the offsets are read back from the bars.
    ScrollOffsetX = -HScrollBar->value();
    ScrollOffsetY = -VScrollBar->value();
}

void TfrPreviewForm::ShowPageTop()
{
    if (CurrentPage < 1 || CurrentPage > PageCount())
        return;
    m_programmaticScroll = true;
    // Scrolls so that PageGap pixels show above the page: a page whose top is at 1210 gives the
    // value 1200. The bar clamps the value to its range, so the offset is read back.
    VScrollBar->setValue(PreviewReport->PreparedPages[CurrentPage - 1].PageRect.Top - PageGap);
    m_programmaticScroll = false;
    ScrollOffsetY = -VScrollBar->value();
    PageBox->update();
}

void TfrPreviewForm::ShowPageNumber()
{
    Label1->setText(QStringLiteral("Стр. ") + QString::number(CurrentPage) + u'/' + QString::number(PageCount()));
}

void TfrPreviewForm::VerticalScrolled(int position)
{
    ScrollOffsetY = -position;
    // Scrolling done by code leaves alone the page that GoToPage or FindNext chose.
    if (!m_programmaticScroll) {
        // The page under the line just below the box's top is the current one.
        const int line = 11 - ScrollOffsetY;
        for (int i = 0; i < PageCount(); ++i) {
            const TRect &r = PreviewReport->PreparedPages[i].PageRect;
            if (r.Top < line && line < r.Bottom) {
                CurrentPage = i + 1;
                ShowPageNumber();
                break;
            }
        }
    }
    PageBox->update();
}

void TfrPreviewForm::GoToPage(int page)
{
    if (PageCount() == 0)
        return;
    // Out-of-range requests land on the first or last page; GoToPage(0) shows page 1.
    CurrentPage = std::clamp(page, 1, PageCount());
    ShowPageNumber();
    ShowPageTop();
}

void TfrPreviewForm::SetZoom(int tag)
{
    ScrollOffsetX = 0;
    // Tags 1 to 3 select a fit mode, whose scale FormResize computes; any other tag is a
    // percentage, so 75 gives Scale 0.75.
    if (tag >= 1 && tag <= 3) {
        ZoomMode = tag;
    } else {
        ZoomMode = 0;
        Scale = tag / 100.0;
    }
    for (QAction *item : ZoomItems)
        if (item->data().toInt() == tag)
            item->setChecked(true);
    m_programmaticScroll = true;
    HScrollBar->setValue(0);
    m_programmaticScroll = false;
    FormResize();
    // Stored after FormResize, so a fit mode's computed scale is what the next preview window
    // starts with.
    LastPreviewScale = Scale;
    LastPreviewZoomMode = ZoomMode;
    PageBox->update();
}

void TfrPreviewForm::PopupZoomMenu(const QPoint &global, bool editing)
{
    // The page-editing items show only in the right-click popup and only while a designer exists;
    // each popup sets their visibility again.
    const bool shown = editing && PageEditing();
    EditSeparator->setVisible(shown);
    EditPageItem->setVisible(shown);
    AddPageItem->setVisible(shown);
    DeletePageItem->setVisible(shown);
    ProcMenu->popup(global);
}

void TfrPreviewForm::PaintPages(QPainter &painter, const QRect &region)
{
    const QSize size = PageBox->size();
    // Without a layout, a report or a box size, the region is filled grey.
    if (!Ready || !PreviewReport || size.isEmpty()) {
        painter.fillRect(region, BoxGrey);
        return;
    }
    // The whole box is drawn into this image on each paint and copied at the origin, whatever the
    // region asked for.
    QImage image(size, QImage::Format_RGB32);
    image.fill(BoxGrey);
    TQtCanvas canvas(&image);
    TfrEMFPages &pages = PreviewReport->PreparedPages;
    const QRect paintRegion = region.intersected(QRect(QPoint(0, 0), size));
    std::vector<TRect> rects(pages.Count());
    for (int i = 0; i < pages.Count(); ++i) {
        TfrPreparedPage &page = pages[i];
        rects[i] = Shifted(page.PageRect, ScrollOffsetX, ScrollOffsetY);
        const TRect &r = rects[i];
        // Visible is true only for pages whose shifted rectangle meets the paint region and lies
        // within the LoadLimit band; FindNext saves and restores this flag around its own drawing.
        if (r.Top > LoadLimit || r.Bottom < 0)
            page.Visible = false;
        else
            page.Visible = paintRegion.intersects(QRect(r.Left, r.Top, r.Width(), r.Height()));
    }
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};
    for (int i = 0; i < pages.Count(); ++i) {
        const TRect &r = rects[i];
        if (!pages[i].Visible)
            continue;
        // Each visible page gets a frame with the default pen and brush, plus lines along its
        // bottom and right edges that start one pixel in.
        canvas.Rectangle(r);
        canvas.MoveTo(r.Left + 1, r.Bottom);
        canvas.LineTo(r.Right, r.Bottom);
        canvas.LineTo(r.Right, r.Top + 1);
    }
    for (int i = 0; i < pages.Count(); ++i) {
        TfrPreparedPage &page = pages[i];
        if (!page.Visible) {
            // Pages that are not visible are still passed to DrawPage, with an empty rectangle.
            DrawPage(pages, i, canvas, {});
            continue;
        }
        const TRect &r = rects[i];
        TRect target = r;
        // Such a page is drawn into its printable area only, moved by the scaled printer offsets:
        // an OffsetX of 20 at Scale 0.5 starts it 10 pixels right of the frame.
        if (!page.HonourMargins) {
            const TPrinterInfo &info = page.PrinterInfo;
            target.Left = r.Left + static_cast<int>(Round(info.OffsetX * Scale));
            target.Top = r.Top + static_cast<int>(Round(info.OffsetY * Scale));
            target.Right = target.Left + static_cast<int>(Round(info.PrintableWidth * Scale));
            target.Bottom = target.Top + static_cast<int>(Round(info.PrintableHeight * Scale));
        }
        // The clip lies one pixel inside the frame, so the page's content cannot paint over it.
        canvas.SetClipRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
        DrawPage(pages, i, canvas, target);
        canvas.ClearClipRect();
    }
    // The canvas is finished before its image is copied to the box.
    canvas.End();
    painter.drawImage(0, 0, image);
}

void TfrPreviewForm::PageBoxClicked(const QPoint &at, Qt::MouseButton button, const QPoint &global)
{
    // A right click opens the zoom menu with the page-editing items, where a designer allows them.
    if (button == Qt::RightButton) {
        PopupZoomMenu(global, true);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // A left click on a page makes it current and scrolls to its top.
    for (int i = 0; i < PageCount(); ++i) {
        const TRect r = Shifted(PreviewReport->PreparedPages[i].PageRect, ScrollOffsetX, ScrollOffsetY);
        if (at.x() >= r.Left && at.x() < r.Right && at.y() >= r.Top && at.y() < r.Bottom) {
            GoToPage(i + 1);
            break;
        }
    }
}

// ---------------------------------------------------------------- commands

void TfrPreviewForm::OpenPreparedFile(const QString &fileName)
{
    // Any exception from loading reaches the caller; the toolbar and Ctrl+O run OpenClick through
    // GuardedCall.
    PreviewReport->LoadPreparedReport(fileName);
    CurrentPage = 1;
    FormResize();
    ShowPageNumber();
    ShowPageTop();
    PageBox->update();
}

namespace {

// The chosen name with the extension of the save dialog's filter in place of
// its own: ".frp" for a prepared report, the export filter's otherwise.
QString SavedFileName(const QString &chosen, int filterIndex)
{
    const QFileInfo info(chosen);
    // Filter 0 is the prepared-report entry, and export filters follow in registry order, hence
    // index - 1. mid(1) drops the mask's first character, so a mask "*.txt" gives ".txt".
    // completeBaseName drops only the last suffix: "/tmp/a.b.doc" with filter 0 becomes
    // "/tmp/a.b.frp".
    const QString extension =
        filterIndex <= 0 ? QStringLiteral(".frp") : ExportFilterRegistry().at(filterIndex - 1).Mask.mid(1);
    return info.path() + u'/' + info.completeBaseName() + extension;
}

} // namespace

void TfrPreviewForm::SavePreparedFile(const QString &fileName)
{
    // A file saved from here always gets the ".frp" extension.
    PreviewReport->SavePreparedReport(SavedFileName(fileName, 0));
}

void TfrPreviewForm::OpenClick()
{
    const QString name = GetOpenFileName(this, QString(), QString(),
                                         {{QStringLiteral("Файл отчета (*.frp)"), {QStringLiteral("*.frp")}}}, nullptr);
    if (!name.isEmpty())
        OpenPreparedFile(name);
}

void TfrPreviewForm::SaveClick()
{
    // The list's order must match SavedFileName's indexing: the prepared-report entry first, then
    // each export filter as the registry lists it.
    TFileFilters filters{{QStringLiteral("Файл отчета (*.frp)"), {QStringLiteral("*.frp")}}};
    for (const TfrExportFilterInfo &filter : ExportFilterRegistry())
        filters.append({filter.Description, {filter.Mask}});
    int index = 0;
    // The dialog asks about the file as it will be written, its extension
    // given by the filter.
    const QString name = GetSaveFileName(this, QString(), QString(), filters, &index,
                                         [](const QString &chosen, int filter) {
                                             return QStringList{SavedFileName(chosen, filter)};
                                         });
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    if (index <= 0) {
        SavePreparedFile(name);
        return;
    }
    PreviewReport->ExportTo(ExportFilterRegistry().at(index - 1).FilterClass, SavedFileName(name, index));
}

void TfrPreviewForm::PrintClick()
{
    TPrinterDevice *printer = ReportPrinter();
    if (!printer || !PrintBtn->isEnabled())
        return;
    // The printer index is kept so that a change of printer in the print dialog can be detected.
    const int oldIndex = printer->PrinterIndex();
    TfrPrintForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    const int newIndex = printer->PrinterIndex();
    // After a change of printer, a rebuildable report is prepared again for the new one; if
    // ChangePrinter fails, nothing is printed.
    if (newIndex != oldIndex && PreviewReport->Rebuildable) {
        if (!PreviewReport->ChangePrinter(oldIndex, newIndex))
            return;
        PreviewReport->PrepareReport();
    }
    const QString pages = form.PageList(CurrentPage);
    const int copies = form.Copies();
    PreviewReport->PrintPreparedReport(pages, copies);
    // Printing may have rebuilt the pages, so the view goes back to page 1 at the stored zoom.
    ResetView();
}

void TfrPreviewForm::FindClick()
{
    TfrPreviewSearchForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    SearchCaseSensitive = form.CB1->isChecked();
    // Without case matching, the text is upper-cased once here and each recorded text once in
    // FindNext.
    SearchText = SearchCaseSensitive ? form.Edit1->text() : form.Edit1->text().toUpper();
    // From the start, the search begins at page 1. Otherwise it moves to the current page, unless
    // the last search sits on that page. For example, after a hit on page 3 (SearchPage 2) with
    // page 3 current, SearchRecord is kept and the search goes on after that hit.
    if (form.RB1->isChecked()) {
        SearchPage = 0;
        SearchRecord = 0;
    } else if (CurrentPage != SearchPage + 1) {
        SearchPage = CurrentPage - 1;
        SearchRecord = 0;
    }
    FindNext();
}

void TfrPreviewForm::FindNext()
{
    if (!PreviewReport)
        return;
    // While pages are drawn for the search, PaintPages only fills grey.
    Ready = false;
    SearchHit = false;
    TfrEMFPages &pages = PreviewReport->PreparedPages;
    for (int i = SearchPage; i < pages.Count(); ++i) {
        TfrPreparedPage &page = pages[i];
        // The page's texts in drawing order, at its design size.
        TRecordingCanvas record;
        const bool wasVisible = page.Visible;
        // A page is drawn only while marked visible, so the flag is raised for the recording and
        // put back afterwards.
        page.Visible = true;
        DrawPage(pages, i, record, {0, 0, page.PrinterInfo.PageWidth, page.PrinterInfo.PageHeight});
        int hit = -1;
        // On the page where the last hit was found, the search resumes after that hit's record.
        for (int n = SearchRecord; n < static_cast<int>(record.Ops.size()); ++n) {
            const TRecordingCanvas::TOp &op = record.Ops[n];
            if (op.Kind != TRecordingCanvas::TOpKind::TextOut)
                continue;
            const QString text = SearchCaseSensitive ? op.Text : op.Text.toUpper();
            // An empty search text matches nothing.
            if (!SearchText.isEmpty() && text.contains(SearchText)) {
                hit = n;
                // The hit's box is in the page's design coordinates: the text's position and its
                // extent in the recorded font.
                record.Font = op.Font;
                const TSize extent = record.TextExtent(op.Text);
                HitRect = {op.At.X, op.At.Y, op.At.X + extent.cx, op.At.Y + extent.cy};
                break;
            }
        }
        if (hit >= 0) {
            SearchHit = true;
            SearchPage = i;
            SearchRecord = hit + 1;
            CurrentPage = i + 1;
            ShowPageNumber();
            m_programmaticScroll = true;
            // Scrolls so that the hit's top-left corner lands PageGap from the box's corner:
            // HitRect.Top 400 at Scale 0.5 on a page whose top is at 1210 gives 200 + 1210 - 10 =
            // 1400.
            VScrollBar->setValue(static_cast<int>(Round(HitRect.Top * Scale)) + page.PageRect.Top - PageGap);
            HScrollBar->setValue(static_cast<int>(Round(HitRect.Left * Scale)) + page.PageRect.Left - PageGap);
            m_programmaticScroll = false;
            ScrollOffsetX = -HScrollBar->value();
            ScrollOffsetY = -VScrollBar->value();
            break;
        }
        // With no hit, the page's flag is restored and a model loaded only for the search is
        // dropped. The next page is then searched from its first record. After a full miss
        // SearchPage equals the page count, so the next F3 starts over at the current page.
        page.Visible = wasVisible;
        if (!wasVisible)
            page.PageModel.reset();
        SearchRecord = 0;
        SearchPage = i + 1;
    }
    Ready = true;
    PageBox->update();
}

void TfrPreviewForm::EditPage()
{
    if (!PageEditing() || PageCount() == 0)
        return;
    // Edits the current page by its index, then lays out and redraws the view from page 1.
    PreviewReport->EditPreparedPage(CurrentPage - 1);
    ResetView();
}

void TfrPreviewForm::AddPage()
{
    if (!PageEditing() || PreviewReport->TemplatePages.Count() == 0)
        return;
    // A copy of the first template page is inserted before the current page.
    PreviewReport->PreparedPages.Insert(CurrentPage - 1, PreviewReport->TemplatePages.GetPage(0));
    ResetView();
}

void TfrPreviewForm::DeletePage()
{
    // At least two pages are needed, so the report is never left without pages.
    if (!PageEditing() || PageCount() < 2)
        return;
    if (ShowMessageBox(QStringLiteral("Удалить страницу?"), QStringLiteral("Подтверждение"), mb::YesNo | mb::IconQuestion) != idYes)
        return;
    PreviewReport->PreparedPages.Delete(CurrentPage - 1);
    ResetView();
}

// ---------------------------------------------------------------- keys, help

bool TfrPreviewForm::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Returns true when the key was used, so that neither the dialog nor the focused control
    // handles it again.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const auto moveBar = [](QScrollBar *bar, int step) {
        if (bar->isEnabled())
            bar->setValue(bar->value() + step);
    };
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (VScrollBar->isEnabled())
            VScrollBar->setFocus();
        const bool back = key == Qt::Key_Up || key == Qt::Key_PageUp;
        // With Ctrl, Up or PgUp goes to the previous page and Down or PgDown to the next. Without
        // it, arrows scroll by the single step of 10 and page keys by the page step of 200.
        if (ctrl)
            GoToPage(CurrentPage + (back ? -1 : 1));
        else
            moveBar(VScrollBar, (key == Qt::Key_Up || key == Qt::Key_Down ? VScrollBar->singleStep() : VScrollBar->pageStep())
                                    * (back ? -1 : 1));
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (HScrollBar->isEnabled())
            HScrollBar->setFocus();
        moveBar(HScrollBar, HScrollBar->singleStep() * (key == Qt::Key_Left ? -1 : 1));
        return true;
    case Qt::Key_Home:
        // Home and End act only with Ctrl: Ctrl+Home scrolls to the top, Ctrl+End goes to the last
        // page.
        if (!ctrl)
            return false;
        VScrollBar->setValue(0);
        return true;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        GoToPage(PageCount());
        return true;
    case Qt::Key_Space:
        PopupZoomMenu(ProcBtn->mapToGlobal(QPoint(0, ProcBtn->height())), false);
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        break;
    }
    if (!ctrl) {
        // F3 repeats the search. If the view has moved to another page, it restarts there;
        // otherwise it resumes after the last hit.
        if (key == Qt::Key_F3 && !SearchText.isEmpty()) {
            if (CurrentPage != SearchPage + 1) {
                SearchPage = CurrentPage - 1;
                SearchRecord = 0;
            }
            FindNext();
            return true;
        }
        if (key == Qt::Key_Delete && PageEditing()) {
            GuardedCall([this] { DeletePage(); });
            return true;
        }
        if (key == Qt::Key_Insert && PageEditing()) {
            GuardedCall([this] { AddPage(); });
            return true;
        }
        // F3 is still taken when there is nothing to search for.
        return key == Qt::Key_F3;
    }
    switch (key) {
    case Qt::Key_O:
        GuardedCall([this] { OpenClick(); });
        return true;
    case Qt::Key_S:
        GuardedCall([this] { SaveClick(); });
        return true;
    case Qt::Key_P:
        // Ctrl+P and Ctrl+E are taken even when they do nothing.
        if (PrintBtn->isEnabled())
            GuardedCall([this] { PrintClick(); });
        return true;
    case Qt::Key_F:
        GuardedCall([this] { FindClick(); });
        return true;
    case Qt::Key_E:
        if (PageEditing())
            GuardedCall([this] { EditPage(); });
        return true;
    default:
        return false;
    }
}

void TfrPreviewForm::keyPressEvent(QKeyEvent *event)
{
    if (!HandleKey(event->key(), event->modifiers()))
        QDialog::keyPressEvent(event);
}

bool TfrPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Key presses on the filtered children come here first, so the preview's keys work
        // whichever control has focus.
        if (HandleKey(key->key(), key->modifiers()))
            return true;
    }
    // In help mode the next press is swallowed. It ends the mode and shows the first nonzero help
    // tag found from the clicked widget up to the form. A press on the help button itself only
    // ends the mode.
    if (m_helpMode && event->type() == QEvent::MouseButtonPress) {
        // The click after the help button names the control to explain.
        EndHelpMode();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget != HelpBtn) {
            for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
                const QVariant tag = w->property(HelpTagProperty);
                if (tag.isValid() && tag.toInt() != 0) {
                    ShowHelpTopic(tag.toInt());
                    break;
                }
            }
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrPreviewForm::StartHelpMode()
{
    // Help mode starts only when the button is down and the mode is not already on, so the
    // override cursor is pushed once and EndHelpMode pops it once.
    if (!HelpBtn->Down() || m_helpMode)
        return;
    m_helpMode = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void TfrPreviewForm::EndHelpMode()
{
    if (!m_helpMode)
        return;
    m_helpMode = false;
    QApplication::restoreOverrideCursor();
    HelpBtn->SetDown(false);
}

void TfrPreviewForm::changeEvent(QEvent *event)
{
    // A window opened over the preview (a designer by Ctrl+E, the print
    // dialog) ends its help mode: the help cursor is not that window's.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        EndHelpMode();
    // While the preview is active it uses its own help file; otherwise the one saved in ShowReport
    // is restored.
    if (event->type() == QEvent::ActivationChange)
        SetHelpFile(isActiveWindow() ? QStringLiteral("KRuser.hlp") : SavedHelpFile);
    QDialog::changeEvent(event);
}

// A modal preview's exec reports Accepted whichever way the window closes.
void TfrPreviewForm::reject()
{
    // Either way the window goes, and its pages with it.
    done(m_modal ? Accepted : Rejected);
}

// Installs the engine's input box when the engine runs, a hook that closes the previews of a
// destroyed report, and the opener that makes a new preview window for each request, ignoring its
// third argument.
void InstallPreviewForm()
{
    // The engine's input box (INPUT in scripts, the export filters' height):
    // cancelling it gives the default text.
    if (EngineRunning())
        Engine().InputBox = [](const QString &caption, const QString &prompt, const QString &defaultText) {
            bool ok = false;
            const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal,
                                                       defaultText, &ok);
            return ok ? text : defaultText;
        };
    SetReportDestroyedHook([](TfrReport *report) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *preview = dynamic_cast<TfrPreviewForm *>(window); preview && preview->PreviewReport == report) {
                // The pointer is cleared before close, so neither the window nor its destructor
                // reaches the destroyed report.
                preview->PreviewReport = nullptr;
                preview->close();
            }
    });
    SetPreviewOpener([](TfrReport &report, const QString &caption, bool) {
        // The window has no parent and is freed by WA_DeleteOnClose when it closes.
        auto *form = new TfrPreviewForm;
        form->setWindowTitle(caption);
        form->ShowReport(report);
    });
}
