#pragma once
// The printer the scheme prints on. The program's printer device (the
// report output's, with its list of CUPS printers and the PDF entry) offers
// its printer here when it starts; without it, one printer of our own: the
// default CUPS printer, or a PDF writer when no printer is installed.
#include <QtCore/QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPrinter;
class QTemporaryFile;

QPrinter &CurrentPrinter();
// The page the current printer starts with (its paper, orientation and
// smallest margins), whatever another print set on it since: a window that
// keeps a page of its own starts from it.
QPageLayout CurrentPrinterFreshPage();
// The printer device's printer of the moment (null: our own) and the page it
// starts with; empty removes them.
void SetCurrentPrinterSource(std::function<QPrinter *()> source, std::function<QPageLayout()> freshPage = {});

// Why a job on the printer could not start, in words for the user: the PDF
// file that cannot be written, or the printer that is missing or not ready.
QString PrintFailureReason(const QPrinter &printer);

// A PDF printed into a draft beside the file chosen: the draft takes the
// file's place only once the print is written whole, so that a print that
// fails midway (a full disk) keeps the file that was there. Where no draft
// can be made (no such folder) the printer writes the file itself, and its
// failure to begin names the file. The printer names the file chosen again
// when the draft goes.
class TPdfDraft
{
public:
    TPdfDraft(QPrinter &printer, const QString &file);
    ~TPdfDraft();
    TPdfDraft(const TPdfDraft &) = delete;
    TPdfDraft &operator=(const TPdfDraft &) = delete;

    // After the print ended: puts the draft in the file's place. Throws an
    // Exception naming the file when the draft is not a whole PDF or the
    // file cannot be written; the file then stays as it was.
    void Commit();

private:
    QPrinter &m_printer;
    QString m_file;
    std::unique_ptr<QTemporaryFile> m_draft;
};
