/*
 * Implements the program's printer on Qt as a list of system printer names followed by one PDF
 * entry. Each selection builds a fresh QPrinter and remembers its untouched page layout. Device
 * modes map to and from QPageSize Windows ids, and custom sizes are given in tenths of a
 * millimetre. A job runs BeginDoc, then NewPage between pages, then EndDoc or Abort, painting
 * through a TQtCanvas. A PDF job also goes through TPdfOutput, which commits at EndDoc and drops
 * on Abort or a failed start. InstallQtPrinter makes one instance and hands it to the report
 * printer, the printer settings and the current-printer source, and RemoveQtPrinter detaches it in
 * the reverse order.
 */
#include "report/ui/qt_printer.h"

#include "platform/exceptions.h"
#include "platform/prompt.h"
#include "platform/ui/current_printer.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/pdf_output.h"
#include "platform/ui/qt_canvas.h"
#include "report/report.h"

#include <QtCore/QDir>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>

const QString TQtPrinter::PdfPrinterName = QStringLiteral("Печать в файл PDF");

namespace {

std::unique_ptr<TQtPrinter> Installed;

// QPageSize for a paper code, or a custom size in tenths of a millimetre.
QPageSize PageSizeFor(const TDeviceMode &mode)
{
    // Both the custom code and a code that Qt maps to no known size fall through to an exact
    // custom size.
    if (mode.PaperSize != CustomPaperCode) {
        const QPageSize::PageSizeId id = QPageSize::id(mode.PaperSize);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    // A missing dimension defaults to 2100 × 2970 tenths, so a custom paper with neither set comes
    // out as 210 × 297 mm.
    const int width = mode.PaperWidth > 0 ? mode.PaperWidth : 2100;
    const int length = mode.PaperLength > 0 ? mode.PaperLength : 2970;
    // A custom size is always given upright; the orientation turns it.
    return QPageSize(QSizeF(std::min(width, length) / 10.0, std::max(width, length) / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

} // namespace

TQtPrinter::TQtPrinter(bool systemPrinters)
{
    if (systemPrinters)
        m_systemPrinters = QPrinterInfo::availablePrinterNames();
    // When the default printer is not in the list, indexOf gives -1 and index 0 is chosen. With an
    // empty list, 0 is the PDF entry.
    const int defaultIndex = static_cast<int>(m_systemPrinters.indexOf(QPrinterInfo::defaultPrinterName()));
    Select(defaultIndex >= 0 ? defaultIndex : 0);
}

TQtPrinter::~TQtPrinter()
{
    if (m_canvas)
        Abort();
}

// The PDF entry sits one past the system printers. With two printers, index 2 is the PDF entry.
bool TQtPrinter::IsPdf() const { return m_index >= m_systemPrinters.size(); }

QStringList TQtPrinter::Printers() const { return QStringList(m_systemPrinters) << PdfPrinterName; }

void TQtPrinter::Select(int index)
{
    // The clamp allows size() itself, so an out-of-range index lands on the PDF entry. With three
    // printers, index 7 becomes 3.
    m_index = std::clamp(index, 0, static_cast<int>(m_systemPrinters.size()));
    // A new QPrinter for each selection keeps the previous printer's paper, orientation and
    // margins from carrying over.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (IsPdf()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        m_printer->setPrinterName(m_systemPrinters[m_index]);
    }
    SetDeviceMargins();
    m_printer->setFullPage(false);
    // This is taken after the device margins are set, so FreshPageLayout returns the selected
    // printer's starting page.
    m_freshLayout = m_printer->pageLayout();
}

void TQtPrinter::SetDeviceMargins()
{
    // A real printer is asked for zero margins and its driver raises them to its minimum. What it
    // keeps is then recorded.
    const double mm = IsPdf() ? PdfUnprintableMm : 0;
    m_printer->setPageMargins(QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter);
    // A printer's driver keeps at least its own smallest margins.
    m_deviceMargins = m_printer->pageLayout().margins(QPageLayout::Millimeter);
}

bool TQtPrinter::HoldsDeviceMargins() const
{
    // The margins are compared exactly, so any user change to them makes this false.
    return m_printer->pageLayout().margins(QPageLayout::Millimeter) == m_deviceMargins;
}

QPageLayout TQtPrinter::FreshPageLayout() const { return m_freshLayout; }

void TQtPrinter::SetPrinterIndex(int index) { Select(index); }

QString TQtPrinter::DriverName() const { return IsPdf() ? QStringLiteral("pdf") : QStringLiteral("cups"); }

TDeviceMode TQtPrinter::GetDeviceMode() const
{
    TDeviceMode mode;
    mode.Fields = dm::Orientation | dm::PaperSize;
    const QPageLayout layout = m_printer->pageLayout();
    const int windowsId = layout.pageSize().windowsId();
    mode.PaperSize = windowsId > 0 ? windowsId : CustomPaperCode;
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    // For example, A4 is 210 × 297 mm, which gives 2100 and 2970.
    mode.PaperWidth = static_cast<int>(std::lround(mm.width() * 10));
    mode.PaperLength = static_cast<int>(std::lround(mm.height() * 10));
    // Landscape is 2 and portrait is 1, the same values SetDeviceMode reads.
    mode.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    return mode;
}

void TQtPrinter::SetDeviceMode(const TDeviceMode &mode)
{
    // Orientation turns the upright size from PageSizeFor. The margins are reset afterwards, so
    // any margins set earlier are discarded.
    m_printer->setPageOrientation(mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer->setPageSize(PageSizeFor(mode));
    // The printer's smallest margins are its unprintable border.
    SetDeviceMargins();
}

int TQtPrinter::DpiX() const { return m_printer->resolution(); }
int TQtPrinter::DpiY() const { return m_printer->resolution(); }

bool TQtPrinter::PhysicalPageSize(int &width, int &height) const
{
    const QRect paper = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    width = paper.width();
    height = paper.height();
    return true;
}

TDeviceGeometry TQtPrinter::Geometry() const
{
    const QPageLayout layout = m_printer->pageLayout();
    const int dpi = m_printer->resolution();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect page = layout.paintRectPixels(dpi);
    // Offsets are the printable rectangle's corner measured from the sheet, in pixels at the
    // printer's resolution. For example, a 5 mm margin at 600 dpi is about 118 pixels.
    return {paper.width(), paper.height(), page.left() - paper.left(), page.top() - paper.top(), page.width(), page.height()};
}

std::vector<int> TQtPrinter::PaperCodes() const
{
    std::vector<int> codes;
    if (IsPdf()) {
        // The PDF entry offers every paper in PaperTable.
        for (const TPaperInfo &paper : PaperTable)
            codes.push_back(paper.Code);
        return codes;
    }
    for (const QPageSize &size : QPrinterInfo::printerInfo(m_systemPrinters[m_index]).supportedPageSizes())
        if (size.windowsId() > 0 && std::find(codes.begin(), codes.end(), size.windowsId()) == codes.end())
            codes.push_back(size.windowsId());
    codes.push_back(CustomPaperCode);
    return codes;
}

QStringList TQtPrinter::PaperNames() const
{
    QStringList names;
    for (const int code : PaperCodes()) {
        const auto row = std::find_if(PaperTable.begin(), PaperTable.end(), [code](const TPaperInfo &p) { return p.Code == code; });
        // The name comes from PaperTable when the code is listed there, and from Qt otherwise.
        names << (row != PaperTable.end() ? QString::fromUtf8(row->Name) : QPageSize(QPageSize::id(code)).name());
    }
    return names;
}

void TQtPrinter::BeginDoc(const QString &title)
{
    // A job that an error left open ends without replacing anything.
    Abort();
    m_printer->setDocName(title);
    if (IsPdf()) {
        // With no chooser, or an empty answer, this returns without a canvas. Printing() is then
        // false and Canvas() hands out the discard canvas.
        const QString file = ChoosePdfFile ? ChoosePdfFile(title) : QString();
        if (file.isEmpty())
            return;
        m_pdf.Start(*m_printer, file);
    }
    // A file that cannot be written, or a printer that refuses the job, is
    // told by name: the job prints nothing.
    auto canvas = std::make_unique<TQtCanvas>(m_printer.get(), true);
    // An inactive painter means the device refused. The PDF work file is dropped before the throw.
    if (!canvas->Painter().isActive()) {
        m_pdf.Drop();
        throw Exception(LookupText(QStringLiteral("Ошибка печати")) + QStringLiteral(": ") + PrintFailureReason(*m_printer));
    }
    m_canvas = std::move(canvas);
}

void TQtPrinter::NewPage()
{
    if (m_canvas)
        m_printer->newPage();
}

void TQtPrinter::EndDoc()
{
    if (m_canvas)
        m_canvas->End();
    // The canvas is released even when the job never started, and only after that does the PDF
    // output commit.
    m_canvas.reset();
    m_pdf.Commit();
}

void TQtPrinter::Abort()
{
    if (m_canvas) {
        // The printer aborts before the canvas ends, so the job is cancelled rather than finished.
        m_printer->abort();
        m_canvas->End();
        m_canvas.reset();
    }
    m_pdf.Drop();
}

TCanvas *TQtPrinter::Canvas()
{
    if (m_canvas)
        return m_canvas.get();
    if (!m_discard)
        m_discard = std::make_unique<TRecordingCanvas>(DpiX(), DpiY(), true);
    m_discard->Clear();
    return m_discard.get();
}

void InstallQtPrinter()
{
    // A second install does nothing, so the existing printer and its hooks stay in place.
    if (Installed)
        return;
    Installed = std::make_unique<TQtPrinter>();
    Installed->ChoosePdfFile = [](const QString &title) {
        QString name = title;
        name.remove(QStringLiteral("Kvadrep: "));
        // Slashes would read as directories. For example, the title "A/B" is offered as "A_B.pdf"
        // in the home directory.
        name.replace(u'/', u'_');
        return GetSaveFileName(QApplication::activeWindow(), TQtPrinter::PdfPrinterName,
                               QDir::home().filePath(name + QStringLiteral(".pdf")),
                               {{QStringLiteral("Документ PDF (*.pdf)"), {QStringLiteral("*.pdf")}}}, nullptr);
    };
    SetReportPrinter(Installed.get());
    PrinterSettings->AttachPrinter(Installed.get());
    // The scheme prints on the same printer, on a page of its own.
    SetCurrentPrinterSource([] { return Installed ? &Installed->Device() : nullptr; },
                            [] { return Installed ? Installed->FreshPageLayout() : QPageLayout(); });
}

void RemoveQtPrinter()
{
    if (!Installed)
        return;
    // The hooks are detached in the reverse order of install, before the printer they point to is
    // destroyed.
    SetCurrentPrinterSource({});
    PrinterSettings->AttachPrinter(nullptr);
    SetReportPrinter(nullptr);
    Installed.reset();
}

TQtPrinter *InstalledQtPrinter() { return Installed.get(); }
