#pragma once
// The user's pick in the program's open and save dialogs.
#include "modal.h"
#include "platform/ui/file_dialogs.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

// Puts `file` into the dialog's name field as QFileDialog::selectFile does,
// also when the field has the focus: selectFile leaves a focused field as it
// is, and the field takes the focus once the shown dialog is activated, which
// on a loaded machine can come before the test's pick. The dialog would then
// refuse its empty name, or take the name it proposed, without a word.
inline void PickFile(QFileDialog &dialog, const QString &file)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const bool focused = edit && edit->hasFocus();
    if (focused)
        edit->clearFocus();
    dialog.selectFile(file);
    if (focused)
        edit->setFocus(Qt::OtherFocusReason);
}

// Picks the file under the filter in the file dialog that opens next.
inline void ChooseInFileDialog(const QString &filterText, const QString &file)
{
    WhenModal([=] {
        QFileDialog *dialog = ShownFileDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(filterText);
        PickFile(*dialog, file);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// In a file dialog already up, among other modal windows that stay open:
// picks the filter at its place in the file-type box, as a user does, then
// the file, and accepts.
inline void ChooseInFileDialog(QFileDialog &dialog, int filter, const QString &file)
{
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (combo && filter >= 0 && filter < combo->count()) {
        combo->setCurrentIndex(filter);
        emit combo->activated(filter);
        emit combo->textActivated(combo->itemText(filter));
    }
    PickFile(dialog, file);
    QMetaObject::invokeMethod(&dialog, "accept");
}

// Answers the program's file dialog each time it shows, in turn: picks the
// file under the filter (its place in the file-type box; -1 keeps the one
// shown) and accepts, or cancels for an empty file. A save dialog that asks
// about a file and hears "Нет" shows again: the next pick answers it. Picks
// left over when the object goes are dropped. Proposed keeps the name each
// showing answered had proposed.
class TFileDialogPicks
{
public:
    struct TPick
    {
        QString File;
        int Filter = -1;
    };
    explicit TFileDialogPicks(QList<TPick> picks) : m_picks(std::move(picks))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QFileDialog *dialog = ShownFileDialog();
            if (!dialog || !dialog->isVisible() || m_picks.isEmpty())
                return;
            const TPick pick = m_picks.takeFirst();
            ++Answered;
            Proposed << dialog->selectedFiles().value(0);
            if (pick.File.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseInFileDialog(*dialog, pick.Filter, pick.File);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the file dialog refused " << pick.File.toStdString();
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    int Answered = 0;  // how many times a dialog was answered
    QStringList Proposed;

private:
    QList<TPick> m_picks;
    QTimer m_timer;
};
