/*
 * Implements the scheme print dialog and the printer behind it. TQtSchemePrinter wraps a QPrinter,
 * gives the page sizes and a canvas, and handles the PDF output around one print run.
 * TSchemePrintPrinter keeps one QPrinter for the scheme print. That printer follows the program's
 * current printer unless a different one was chosen in this dialog's setup. TfrmPrintScheme lets
 * the user set the printed size either in millimetres or as sheets across and down, and shows what
 * the other choice would come to. On OK it builds a page plan from that size, the document's sheet
 * and the scheme bounds, and prints each page through the main window's drawing. ShowPrintScheme
 * opens the dialog modally on the kept printer.
 */
#include "shell/ui/frm_print_scheme.h"

#include "model/geometry_queries.h"
#include "platform/exceptions.h"
#include "platform/prompt.h"
#include "platform/ui/current_printer.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt_canvas.h"
#include "scheme/ui/named_controls.h"
#include "shell/scheme_storage.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/xq_edit.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

// A replaceable hook that asks where the PDF goes. btnOkClick checks it for null first, and an
// empty result cancels the print.
std::function<QString(QWidget *, const QString &)> ChooseSchemePdfFile = [](QWidget *parent, const QString &proposed) {
    return GetSaveFileName(parent, QStringLiteral("PDF"), proposed,
                           {{QStringLiteral("Документ PDF (*.pdf)"), {QStringLiteral("*.pdf")}}}, nullptr);
};

TQtSchemePrinter::TQtSchemePrinter(QPrinter &printer) : m_printer(printer) {}

TQtSchemePrinter::~TQtSchemePrinter() = default;

// The printable area of the page, as the printer's painter sees it.
int TQtSchemePrinter::HorzSize() const { return m_printer.widthMM(); }
int TQtSchemePrinter::VertSize() const { return m_printer.heightMM(); }
// Page size in device pixels, next to the millimetre sizes above; together they give the pixels
// per millimetre.
int TQtSchemePrinter::HorzRes() const { return m_printer.width(); }
int TQtSchemePrinter::VertRes() const { return m_printer.height(); }
int TQtSchemePrinter::LogPixelsX() const { return m_printer.logicalDpiX(); }
int TQtSchemePrinter::LogPixelsY() const { return m_printer.logicalDpiY(); }

void TQtSchemePrinter::BeginDoc(const QString &title)
{
    m_printer.setDocName(title);
    // The PDF output starts only when the printer writes a PDF and already has a file name; other
    // outputs go straight to the printer.
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty())
        m_pdf.Start(m_printer, m_printer.outputFileName());
    auto canvas = std::make_unique<TQtCanvas>(&m_printer, true);
    // If the painter could not start on the printer, the started PDF output is dropped and the
    // error carries the reason. m_canvas is set only after this check passes, so a failed BeginDoc
    // leaves no canvas behind.
    if (!canvas->Painter().isActive()) {
        m_pdf.Drop();
        throw Exception(LookupText(QStringLiteral("Ошибка печати")) + QStringLiteral(": ") + PrintFailureReason(m_printer));
    }
    m_canvas = std::move(canvas);
}

void TQtSchemePrinter::NewPage() { m_printer.newPage(); }

void TQtSchemePrinter::EndDoc()
{
    // The painter is ended before the PDF is committed, so the page content is finished when the
    // commit runs. EndDoc also works when BeginDoc failed and no canvas exists.
    if (m_canvas)
        static_cast<TQtCanvas &>(*m_canvas).End();
    m_canvas.reset();
    m_pdf.Commit();
}

TCanvas &TQtSchemePrinter::Canvas() { return *m_canvas; }

namespace {

// Which printer a printer prints on: a PDF file or a named one.
QString PrinterIdentity(const QPrinter &printer)
{
    // Any two PDF printers count as the same, whatever file they write to. Named printers differ
    // by name.
    return printer.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF")
                                                         : QStringLiteral("printer:") + printer.printerName();
}

} // namespace

TSchemePrintPrinter::TSchemePrintPrinter() = default;

TSchemePrintPrinter::~TSchemePrintPrinter() = default;

QPrinter &TSchemePrintPrinter::Printer()
{
    // The scheme print's printer is rebuilt only when the program's printer has changed since it
    // was built. Suppose it was built while the program printed on "printer:A", so m_followed is
    // "printer:A". If the user then picks PDF in this dialog's setup, its identity "PDF" differs
    // from m_followed, and it is kept even after the program switches to "printer:B". If nothing
    // was chosen here, that switch gives "printer:B", which differs from m_followed, so a new
    // printer is made.
    QPrinter &program = CurrentPrinter();
    const QString followed = PrinterIdentity(program);
    // A printer chosen in the scheme's own setup stays this print's.
    const bool chosenHere = m_printer && PrinterIdentity(*m_printer) != m_followed;
    if (m_printer && (chosenHere || followed == m_followed))
        return *m_printer;
    // The new printer takes its output, full-page flag and a fresh page layout from the program's
    // printer. It then records which printer it follows.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (program.outputFormat() == QPrinter::PdfFormat)
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    else
        m_printer->setPrinterName(program.printerName());
    m_printer->setFullPage(program.fullPage());
    m_printer->setPageLayout(CurrentPrinterFreshPage());
    m_followed = followed;
    return *m_printer;
}

namespace {

int PlainInt(const QLineEdit *edit)
{
    // QString::toInt gives 0 for text that is not an integer. The labels therefore show 0-based
    // counts while the user types, without raising an error as EditToInt does on OK.
    return edit->text().trimmed().toInt();
}

TxqEdit *IntEdit(QWidget *parent, const char *name, const QString &text, int min, int max)
{
    auto *edit = new TxqEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->IntMin = min;
    edit->IntMax = max;
    edit->setText(text);
    return edit;
}

} // namespace

TfrmPrintScheme::TfrmPrintScheme(TfrmMain &mainWindow, QPrinter &printer)
    : QDialog(&mainWindow), m_main(mainWindow), m_printer(printer), m_device(printer)
{
    setObjectName(QStringLiteral("frmPrintScheme"));
    setWindowTitle(LookupText(QStringLiteral("Печать схемы")));

    rgPrintWhat = new QGroupBox(LookupText(QStringLiteral("Я хочу распечатать")), this);
    rgPrintWhat->setObjectName(QStringLiteral("rgPrintWhat"));
    auto *whatLayout = new QVBoxLayout(rgPrintWhat);
    // Only the first radio is checked, because the layout is still empty when it is added. The
    // whole group is then disabled, so this choice is shown but cannot be changed.
    for (const char *item : {"ЛИСТ схемы полностью", "Только СХЕМУ ШАХТЫ", "Только ВИДИМУЮ ОБЛАСТЬ схемы шахты"}) {
        auto *radio = new QRadioButton(LookupText(QString::fromUtf8(item)), rgPrintWhat);
        radio->setChecked(whatLayout->count() == 0);
        whatLayout->addWidget(radio);
    }
    rgPrintWhat->setEnabled(false);

    rbtnSizeRequired = new QRadioButton(LookupText(QStringLiteral("Я хочу задать размер в миллиметрах")), this);
    rbtnSizeRequired->setObjectName(QStringLiteral("rbtnSizeRequired"));
    // These defaults are overwritten below by the document's sheet size. The millimetre edits
    // accept 0 to 3000, and the sheet-count edits 1 to 20.
    xqeReqX = IntEdit(this, "xqeReqX", QStringLiteral("1200"), 0, 3000);
    xqeReqY = IntEdit(this, "xqeReqY", QStringLiteral("1000"), 0, 3000);
    cbxUnits = new QComboBox(this);
    cbxUnits->setObjectName(QStringLiteral("cbxUnits"));
    cbxUnits->addItems({QStringLiteral("мм"), QStringLiteral("см"), QStringLiteral("м")});
    cbxUnits->setEnabled(false);
    lblSheetsRequared = new QLabel(this);
    lblSheetsRequared->setObjectName(QStringLiteral("lblSheetsRequared"));

    rbtnUseSheets = new QRadioButton(LookupText(QStringLiteral("Я хочу задать размер схемы количеством листов")), this);
    rbtnUseSheets->setObjectName(QStringLiteral("rbtnUseSheets"));
    rbtnUseSheets->setChecked(true);
    auto *sizeKinds = new QButtonGroup(this);
    sizeKinds->addButton(rbtnSizeRequired);
    sizeKinds->addButton(rbtnUseSheets);
    xqeReqPagesByX = IntEdit(this, "xqeReqPagesByX", QStringLiteral("1"), 1, 20);
    xqeReqPagesByY = IntEdit(this, "xqeReqPagesByY", QStringLiteral("1"), 1, 20);
    lblSizeBecome = new QLabel(this);
    lblSizeBecome->setObjectName(QStringLiteral("lblSizeBecome"));

    btnPrinterSetup = NamedButton(this, "btnPrinterSetup", LookupText(QStringLiteral("Принтер...")));
    btnPrinterSetup->setToolTip(LookupText(QStringLiteral("Настройка принтера и выбор бумаги")));
    btnOk = NamedButton(this, "btnOk", LookupText(QStringLiteral("&OK")));
    btnOk->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel", LookupText(QStringLiteral("Отмена")));

    auto *sizes = new QGridLayout;
    sizes->addWidget(rbtnSizeRequired, 0, 0, 1, 5);
    sizes->addWidget(xqeReqX, 1, 1);
    sizes->addWidget(new QLabel(QStringLiteral("x"), this), 1, 2);
    sizes->addWidget(xqeReqY, 1, 3);
    sizes->addWidget(cbxUnits, 1, 4);
    sizes->addWidget(lblSheetsRequared, 2, 1, 1, 4);
    sizes->addWidget(rbtnUseSheets, 3, 0, 1, 5);
    sizes->addWidget(xqeReqPagesByX, 4, 1);
    sizes->addWidget(new QLabel(QStringLiteral("x"), this), 4, 2);
    sizes->addWidget(xqeReqPagesByY, 4, 3);
    sizes->addWidget(lblSizeBecome, 5, 1, 1, 4);
    sizes->setColumnMinimumWidth(0, 16);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrinterSetup);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgPrintWhat);
    layout->addLayout(sizes);
    layout->addLayout(buttons);

    // The sheet of the document, taken as millimetres; the edits' handlers
    // are connected only after they are set.
    const TMineProperties &p = m_main.Storage().Doc.MineProperties;
    xqeReqX->setText(QString::number(p.SheetWidth));
    xqeReqY->setText(QString::number(p.SheetHeight));
    // A sheet wider than it is tall prints in landscape. For example, 1200 × 1000 gives landscape.
    m_printer.setPageOrientation(p.SheetHeight < p.SheetWidth ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Fills both summary labels once from the starting values, because their handlers are not
    // connected yet.
    xqeReqXExit();
    xqeReqPagesByXExit();

    for (TxqEdit *edit : {xqeReqX, xqeReqY}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmPrintScheme::xqeReqXExit);
        edit->installEventFilter(this);
    }
    for (TxqEdit *edit : {xqeReqPagesByX, xqeReqPagesByY}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmPrintScheme::xqeReqPagesByXExit);
        edit->installEventFilter(this);
    }
    connect(btnPrinterSetup, &QPushButton::clicked, this, &TfrmPrintScheme::btnPrinterSetupClick);
    // OK runs as a command, so an error raised while printing is shown and the program goes on.
    connect(btnOk, &QPushButton::clicked, this, [this] { m_main.RunCommand([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmPrintScheme::eventFilter(QObject *watched, QEvent *event)
{
    // Giving focus to an edit selects the size kind that edit belongs to. The event is still
    // passed to the base filter, so the focus change itself goes ahead.
    if (event->type() == QEvent::FocusIn) {
        if (watched == xqeReqX || watched == xqeReqY)
            rbtnSizeRequired->setChecked(true);
        else if (watched == xqeReqPagesByX || watched == xqeReqPagesByY)
            rbtnUseSheets->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintScheme::xqeReqXExit()
{
    // The sheets needed in each direction come from the requested millimetres and the printable
    // width or height of one page. The label shows both counts and their product.
    const int nx = PagesFor(PlainInt(xqeReqX), m_device.HorzSize());
    const int ny = PagesFor(PlainInt(xqeReqY), m_device.VertSize());
    lblSheetsRequared->setText(
        LookupText(QStringLiteral("Для чего потребуется %1 x %2 = %3 лист(-а, -ов) бумаги")).arg(nx).arg(ny).arg(nx * ny));
}

void TfrmPrintScheme::xqeReqPagesByXExit()
{
    // The printed area is the pages in each direction times the printable millimetres of one page.
    // For example, 2 pages across at 190 mm gives 380 mm.
    lblSizeBecome->setText(LookupText(QStringLiteral("Что составит область печати размером %1 x %2 мм"))
                               .arg(m_device.HorzSize() * PlainInt(xqeReqPagesByX))
                               .arg(m_device.VertSize() * PlainInt(xqeReqPagesByY)));
}

void TfrmPrintScheme::btnPrinterSetupClick()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    // The dialog's result is ignored, and both labels are refreshed either way. The paper or
    // printer may have changed, and m_device reads its sizes from the same printer.
    dialog.exec();
    xqeReqXExit();
    xqeReqPagesByXExit();
}

void TfrmPrintScheme::btnOkClick()
{
    int width = 0, height = 0;
    if (rbtnUseSheets->isChecked()) {
        int across = 0, down = 0;
        // If ReadEdits returns false, the edits could not be read, and the dialog stays open.
        if (!ReadEdits([&] {
                across = EditToInt(xqeReqPagesByX);
                down = EditToInt(xqeReqPagesByY);
            }))
            return;
        // The size in millimetres is worked out before the count check, but it is used only after
        // that check passes.
        width = across * m_device.HorzSize();
        height = down * m_device.VertSize();
        if (across < 1 || down < 1) {
            ShowMessageBox(LookupText(QStringLiteral("Количество листов должно быть не меньше 1.")),
                           LookupText(QStringLiteral("Печать схемы")), mb::Ok | mb::IconWarning);
            return;
        }
    } else {
        if (!ReadEdits([&] {
                width = EditToInt(xqeReqX);
                height = EditToInt(xqeReqY);
            }))
            return;
        if (width < 1 || height < 1) {
            ShowMessageBox(LookupText(QStringLiteral("Размер схемы должен быть не меньше 1 мм.")),
                           LookupText(QStringLiteral("Печать схемы")), mb::Ok | mb::IconWarning);
            return;
        }
    }
    const TMineProperties &p = m_main.Storage().Doc.MineProperties;
    const TSchemePrintPlan plan = MakeSchemePrintPlan(width, height, m_device, p.SheetWidth, p.SheetHeight, SchemeBounds(Net));
    // A plan with no pages in a direction ends OK silently, and the dialog stays open.
    if (plan.PagesX < 1 || plan.PagesY < 1)
        return;

    // A PDF is proposed beside the scheme, named after the mine.
    if (m_printer.outputFormat() == QPrinter::PdfFormat) {
        const QString scheme = m_main.Document().FileName();
        // A scheme never saved has no file name, so the PDF is proposed in the home folder.
        const QString folder = scheme.isEmpty() ? QDir::homePath() : QFileInfo(scheme).absolutePath();
        const QString proposed = QDir(folder).filePath(m_main.GetMineTitle() + QStringLiteral(".pdf"));
        const QString file = ChooseSchemePdfFile ? ChooseSchemePdfFile(this, proposed) : QString();
        if (file.isEmpty())
            return;
        m_printer.setOutputFileName(file);
    }

    const QString caption = windowTitle();
    TSchemePrintHost host;
    host.View = &m_main.View();
    // The host connects the print loop to the main window: drawing goes to the printer canvas,
    // each page paints the scheme, and the screen view is redrawn afterwards.
    host.SetPrinterTarget = [this](TCanvas *canvas) { m_main.SetPrintTarget(canvas); };
    host.PaintPage = [this](TCanvas &canvas) { m_main.PaintScheme(canvas); };
    host.PageDone = [this](int page, int pages) {
        setWindowTitle(LookupText(QStringLiteral("Идет печать схемы: лист %1 из %2")).arg(page).arg(pages));
        // Processing events lets the changed title repaint between pages.
        QApplication::processEvents();
    };
    host.Redraw = [this] { m_main.Redraw(); };
    const QString title = QStringLiteral("Zyr \"Ворбаль\" - %1").arg(m_main.GetMineTitle());
    try {
        PrintSchemePages(m_device, title, plan, host);
    } catch (...) {
        setWindowTitle(caption);
        throw;
    }
    setWindowTitle(caption);
    // The dialog closes only after every page has printed.
    accept();
}

void ShowPrintScheme(TfrmMain &mainWindow)
{
    // The dialog works on the scheme print's own kept printer, so a setup chosen here carries over
    // to the next scheme print in this run.
    TfrmPrintScheme dialog(mainWindow, mainWindow.SchemePrinter().Printer());
    dialog.exec();
}
