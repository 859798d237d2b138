#include "scheme/cell_table.h"

#include "model/number_parser.h"
#include "platform/exceptions.h"
#include "platform/numbers.h"
#include "platform/prompt.h"

#include <algorithm>
#include <memory>

QString InvalidValueText()
{
    return LookupText(QStringLiteral("Недопустимое значение"));
}

void TCellTable::SetCell(int col, int row, const QString &text)
{
    if (row < 1 || row >= RowCount() || col < 0 || col >= ColumnCount() || !Editable(col, row))
        return;
    Cells[static_cast<std::size_t>(row)][col] = text;
    m_typed.insert({col, row});
    Edited = true;
}

bool TCellTable::Editable(int col, int row) const
{
    return col != 0 || !RowExists(row);
}

int TCellTable::RowNumber(int row) const
{
    if (row < 1 || row >= RowCount())
        return 0;
    int n = 0;
    return TryStrToInt(Cell(0, row), n) ? n : 0;
}

void TCellTable::Filter(const QString &filterText, int filterIndex)
{
    ApplyFilter(filterText, filterIndex);
    Fill();
}

void TCellTable::Fill()
{
    const QStringList headers = Headers();
    Cells.clear();
    RowItems.clear();
    Cells.push_back(headers);
    RowItems.push_back(0);
    for (int n = 1; n <= MaxItems; ++n) {
        if (Shown(n)) {
            Cells.push_back(RowTexts(n));
            RowItems.push_back(n);
        }
    }
    // The grid keeps one data row, empty, when nothing is shown.
    if (Cells.size() < 2) {
        QStringList empty;
        for (int c = 0; c < headers.size(); ++c)
            empty << QString();
        Cells.push_back(empty);
        RowItems.push_back(0);
    }
    CurCol = 0;
    CurRow = 1;
    Edited = false;
    m_typed.clear();
}

bool TCellTable::AppendRow()
{
    if (Cell(0, RowCount() - 1).trimmed().isEmpty())
        return false;
    QStringList empty;
    for (int c = 0; c < ColumnCount(); ++c)
        empty << QString();
    Cells.push_back(empty);
    RowItems.push_back(0);
    return true;
}

void TCellTable::RemoveLastRow()
{
    if (RowCount() > 2) {
        Cells.pop_back();
        RowItems.pop_back();
    }
}

bool TCellTable::KeepItemsThrough(const std::function<bool()> &dialog)
{
    const auto kept = KeptMarks();
    std::vector<std::unique_ptr<THeldItems>> held;
    for (const auto &[marks, kind] : kept) {
        held.push_back(std::make_unique<THeldItems>(m_t, kind));
        held.back()->HoldAll(*marks);
    }
    // The current cell, by its item (its row may move or go).
    THeldItem current(m_t, RowKind());
    current.Hold(RowExists(CurRow) ? RowItem(CurRow) : 0);
    const int col = CurCol;

    const bool confirmed = dialog();
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (held[i]->Valid())
            *kept[i].first = held[i]->Held();
    // The rows show the items as the dialog and the windows over it left
    // them, confirmed or not.
    Fill();
    // A confirmed dialog starts the table again from its first cell, a
    // cancelled one leaves the cell where it was.
    const int n = current.Item();
    const auto at = n ? std::find(RowItems.begin(), RowItems.end(), n) : RowItems.end();
    if (!confirmed && at != RowItems.end()) {
        CurCol = col;
        CurRow = static_cast<int>(at - RowItems.begin());
    }
    return confirmed;
}

TLeave TCellTable::LeaveCell(int col, int row)
{
    Edited = false;
    if (CurRow < 1 || CurRow >= RowCount()) {
        CurCol = col;
        CurRow = row;
        return TLeave::Allowed;
    }
    // Going up from an empty new row drops it.
    if (Cell(0, CurRow).trimmed().isEmpty() && LastKey == TGridKey::Up) {
        Fill();
        return TLeave::Refilled;
    }
    if (RowExists(CurRow)) {
        // Only what the user typed is checked and stored: a cell passed over
        // holds a value on show (a model's, a rounded one, one the program
        // itself allows) that is the item's as it stands.
        if (Typed(CurCol, CurRow)) {
            if (!CheckCell(CurCol, CurRow))
                return TLeave::Refused;
            StoreCell(CurCol, CurRow);
            m_typed.erase({CurCol, CurRow});
        }
    } else if (!CheckCell(CurCol, CurRow) || !LeaveNewRowCell(CurCol, CurRow, col, row)) {
        return TLeave::Refused;
    }
    CurCol = col;
    CurRow = row;
    return TLeave::Allowed;
}

void TCellTable::ParseShown(const QString &text, const std::function<void(int)> &show)
{
    SetParseText(text);
    int first = 0;
    int last = 0;
    try {
        while (ParseNextRange(first, last)) {
            if (last < first)
                continue;
            for (int n = std::max(first, 1); n <= std::min(last, MaxItems); ++n)
                show(n);
        }
    } catch (const EConvertError &e) {
        ShowConversionError(e.Message());
    }
}

void TCellTable::ShowTableError(const QString &text)
{
    ShowMessageBox(text, LookupText(QStringLiteral("ОШИБКА")), mb::Ok);
}
