/*
 * Hands out one printer for printing: the one the installed source returns when it is non-null,
 * else a printer of our own built on first use. The fresh page follows the same choice but needs
 * both callbacks, so a source without a page callback still gets our own printer's first page.
 * PrintFailureReason turns a printer that refused a job into a message for the user.
 */
#include "platform/ui/current_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <memory>

namespace {
std::function<QPrinter *()> Source;
std::function<QPageLayout()> SourceFreshPage;

// Our own printer and the page it started with.
struct TOwnPrinter
{
    // High resolution; when the system lists no printers, output goes to PDF instead.
    TOwnPrinter() : Printer(QPrinter::HighResolution)
    {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            Printer.setOutputFormat(QPrinter::PdfFormat);
        // Taken at construction, before any print can change the printer's page.
        FreshPage = Printer.pageLayout();
    }
    QPrinter Printer;
    QPageLayout FreshPage;
};

TOwnPrinter &OwnPrinter()
{
    // Built on first use only, and then kept for the program's run.
    static TOwnPrinter own;
    return own;
}

} // namespace

QPrinter &CurrentPrinter()
{
    if (Source)
        if (QPrinter *printer = Source())
            return *printer;
    return OwnPrinter().Printer;
}

QPageLayout CurrentPrinterFreshPage()
{
    if (Source && SourceFreshPage && Source())
        return SourceFreshPage();
    return OwnPrinter().FreshPage;
}

void SetCurrentPrinterSource(std::function<QPrinter *()> source, std::function<QPageLayout()> freshPage)
{
    Source = std::move(source);
    SourceFreshPage = std::move(freshPage);
}

QString PrintFailureReason(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (file.isEmpty())
            return QStringLiteral("не задан файл PDF");
        const QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("файл \"%1\" не записать: нет папки \"%2\"")
                .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder));
        // Opened for appending, the file is tried without losing what it holds.
        const bool existed = QFileInfo::exists(file);
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return QStringLiteral("файл \"%1\" не открывается для записи (%2)")
                .arg(QDir::toNativeSeparators(file), probe.errorString());
        probe.close();
        if (!existed)
            probe.remove();
        // The file opens, so all that can be said is that the write failed.
        return QStringLiteral("файл \"%1\" не удалось записать").arg(QDir::toNativeSeparators(file));
    }
    const QString name = printer.printerName();
    // Checked before the name: with no printers installed, an empty name is reported as that
    // rather than as no choice made.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return QStringLiteral("в системе не установлен ни один принтер");
    if (name.isEmpty())
        return QStringLiteral("не выбран принтер");
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return QStringLiteral("принтер \"%1\" не найден в системе").arg(name);
    if (info.state() == QPrinter::Error)
        return QStringLiteral("принтер \"%1\" сообщает об ошибке").arg(name);
    // A printer found and not in an error state gets the general message.
    return QStringLiteral("принтер \"%1\" не принял задание").arg(name);
}
