#include "platform/ui/current_printer.h"

#include "platform/exceptions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>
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
    TOwnPrinter() : Printer(QPrinter::HighResolution)
    {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            Printer.setOutputFormat(QPrinter::PdfFormat);
        FreshPage = Printer.pageLayout();
    }
    QPrinter Printer;
    QPageLayout FreshPage;
};

TOwnPrinter &OwnPrinter()
{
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
        return QStringLiteral("файл \"%1\" не удалось записать").arg(QDir::toNativeSeparators(file));
    }
    const QString name = printer.printerName();
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return QStringLiteral("в системе не установлен ни один принтер");
    if (name.isEmpty())
        return QStringLiteral("не выбран принтер");
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return QStringLiteral("принтер \"%1\" не найден в системе").arg(name);
    if (info.state() == QPrinter::Error)
        return QStringLiteral("принтер \"%1\" сообщает об ошибке").arg(name);
    return QStringLiteral("принтер \"%1\" не принял задание").arg(name);
}

TPdfDraft::TPdfDraft(QPrinter &printer, const QString &file) : m_printer(printer), m_file(file)
{
    const QFileInfo info(file);
    auto draft = std::make_unique<QTemporaryFile>(
        QDir(info.absolutePath()).filePath(u'.' + info.completeBaseName() + QStringLiteral(".XXXXXX.pdf")));
    if (draft->open()) {
        draft->close();
        m_draft = std::move(draft);
    }
    m_printer.setOutputFileName(m_draft ? m_draft->fileName() : file);
}

TPdfDraft::~TPdfDraft()
{
    m_printer.setOutputFileName(m_file);
}

void TPdfDraft::Commit()
{
    if (!m_draft)
        return;
    const auto failed = [this](const QString &why) {
        return Exception(QStringLiteral("Ошибка печати: файл \"%1\" не удалось записать (%2)")
                             .arg(QDir::toNativeSeparators(m_file), why));
    };
    QFile draft(m_draft->fileName());
    if (!draft.open(QIODevice::ReadOnly))
        throw failed(draft.errorString());
    const QByteArray pdf = draft.readAll();
    // The PDF writer says nothing of a write that failed; a document cut
    // short lacks its end mark.
    if (!pdf.trimmed().endsWith("%%EOF"))
        throw failed(QStringLiteral("документ записан не полностью"));
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw failed(file.errorString());
}
