#pragma once
// The file of a print job on a PDF writer. The printer writes a work file;
// when the job ends well the work file takes the chosen file's place in one
// step, so a job that fails or is aborted midway leaves the file that was
// there as it was, and no half-written PDF where the user's file was.
#include <QtCore/QString>

#include <memory>

class QPrinter;
class QSaveFile;
class QTemporaryFile;

class TPdfOutput
{
public:
    TPdfOutput();
    ~TPdfOutput();
    TPdfOutput(const TPdfOutput &) = delete;
    TPdfOutput &operator=(const TPdfOutput &) = delete;

    // Points the printer at a work file for `file`. A file that cannot be
    // written raises the print error that names it, before anything is printed.
    void Start(QPrinter &printer, const QString &file);
    bool Active() const { return m_file != nullptr; }
    // Once the printer's painter has ended: the work file replaces the
    // chosen file. A failure raises the print error that names the file,
    // which stays as it was.
    void Commit();
    // Drops the work file; the chosen file stays as it was. Both end with
    // the printer naming the chosen file again.
    void Drop();

private:
    QPrinter *m_printer = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QTemporaryFile> m_work;
};
