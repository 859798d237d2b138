#include "platform/ui/pdf_output.h"

#include "platform/exceptions.h"
#include "platform/prompt.h"
#include "platform/ui/current_printer.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>
#include <QtPrintSupport/QPrinter>

namespace {

Exception PrintError(const QString &reason)
{
    return Exception(LookupText(QStringLiteral("Ошибка печати")) + QStringLiteral(": ") + reason);
}

} // namespace

TPdfOutput::TPdfOutput() = default;

TPdfOutput::~TPdfOutput() { Drop(); }

void TPdfOutput::Start(QPrinter &printer, const QString &file)
{
    Drop();
    printer.setOutputFileName(file);
    auto target = std::make_unique<QSaveFile>(file);
    if (!target->open(QIODevice::WriteOnly))
        throw PrintError(PrintFailureReason(printer));
    auto work = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tunvex-print-XXXXXX.pdf"));
    if (!work->open())
        throw PrintError(QStringLiteral("не создается рабочий файл (%1)").arg(work->errorString()));
    work->close();
    printer.setOutputFileName(work->fileName());
    m_printer = &printer;
    m_file = std::move(target);
    m_work = std::move(work);
}

void TPdfOutput::Commit()
{
    if (!m_file)
        return;
    const QString file = m_file->fileName();
    QFile work(m_work->fileName());
    bool written = work.open(QIODevice::ReadOnly);
    while (written && !work.atEnd()) {
        const QByteArray block = work.read(1 << 20);
        written = !block.isEmpty() && m_file->write(block) == block.size();
    }
    // A write that failed in the buffer shows only in the flush; the commit
    // alone would put the cut file in place.
    written = written && m_file->flush() && m_file->commit();
    Drop();
    if (!written)
        throw PrintError(QStringLiteral("файл \"%1\" не удалось записать").arg(QDir::toNativeSeparators(file)));
}

void TPdfOutput::Drop()
{
    // A save file that was not committed leaves the chosen file as it was;
    // the work file goes with its object.
    if (!m_file)
        return;
    m_printer->setOutputFileName(m_file->fileName());
    m_file.reset();
    m_work.reset();
    m_printer = nullptr;
}
