#pragma once
// The user's pick in the program's open and save dialogs.
#include "modal.h"
#include "platform/ui/file_dialogs.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <deque>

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

// The user of the program's file dialog each time it comes up (a save
// dialog comes up again after "Нет" to its question): the next pick, a
// filter (counted from 0; -1 keeps the one shown) and a file chosen and
// accepted, or "Отмена" for an empty file and once the picks are used up.
// Records the name each showing proposed.
struct TFileDialogUser
{
    struct TPick
    {
        QString File;
        int Filter = -1;
    };
    std::deque<TPick> Picks;
    QStringList Proposed;
    QTimer Timer;

    explicit TFileDialogUser(std::deque<TPick> picks = {}) : Picks(std::move(picks))
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            QFileDialog *dialog = ShownFileDialog();
            if (!dialog || !dialog->isVisible())
                return;
            Proposed << dialog->selectedFiles().value(0);
            const TPick pick = Picks.empty() ? TPick{} : Picks.front();
            if (!Picks.empty())
                Picks.pop_front();
            if (pick.File.isEmpty())
                dialog->reject();
            else
                ChooseInFileDialog(*dialog, pick.Filter, pick.File);
        });
        Timer.start();
    }
};
