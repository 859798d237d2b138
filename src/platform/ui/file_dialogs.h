#pragma once
// The open and save dialogs. Each filter shows its own text word for word
// (texts such as "(*.mine; *.min)" are not Qt's pattern syntax) and matches
// file names by its own patterns, whatever their letter case.
#include "platform/file_filter.h"

#include <functional>

class QFileDialog;
class QWidget;

// The chosen file, empty when cancelled; filterIndex gives the chosen
// filter, counted from 0.
QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const TFileFilters &filters, int *filterIndex);
// The files a save writes for the name chosen under the filter chosen
// (counted from 0): the name as the document completes it (an extension
// added), and any file written beside it.
using TSaveNames = std::function<QStringList(const QString &chosen, int filterIndex)>;

// Proposes `proposed` (folder and name). Before it closes, the dialog asks
// about every file the save will write that exists already (`names`, else
// the chosen name itself), naming them; "Нет" keeps it open for another name.
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                        const TFileFilters &filters, int *filterIndex, const TSaveNames &names = {});

// The dialog on show while one of the two runs, else null (for tests).
QFileDialog *ShownFileDialog();
