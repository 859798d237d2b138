#pragma once
// Typing into the cells of a table window as a user does: a double click
// opens the cell's editor, and the text is typed over, key by key.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The grid's row of item n, −1 when it has none.
inline int RowOfItem(QTableView *grid, int n)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QString::number(n))
            return r;
    return -1;
}

// Types each text into the cell of item n in its column, one cell after the other.
inline void TypeIntoCells(QTableView *grid, int n, const std::vector<std::pair<int, QString>> &cells)
{
    const int row = RowOfItem(grid, n);
    ASSERT_GE(row, 0) << "no row of " << n;
    for (const auto &[column, text] : cells) {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
}
