/*
 * Keeps QTableWidget result tables in shape. Tables have a floor of MinimumRows rows, and the
 * caller owns a row counter (usedRows) that PlaceRow and RemoveSelectedRows update in place.
 * Vertical header labels carry the row numbers. Cells and labels are set as fresh QTableWidgetItem
 * objects handed to the table. Snapshot copies the headers, labels and texts into a plain
 * structure, so the exports can work without the widget.
 */
#include "ResultTableTools.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace
{
bool RowHasItem(QTableWidget* table, int row)
{
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->item(row, c))
            return true;
    }
    return false;
}

void SetLabel(QTableWidget* table, int row, const QString& text)
{
    table->setVerticalHeaderItem(row, new QTableWidgetItem(text));
}
} // namespace

void ResultTableTools::Init(QTableWidget* table, const QStringList& headers)
{
    table->setRowCount(MinimumRows);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setMinimumWidth(70);
    for (int r = 0; r < MinimumRows; ++r)
        SetLabel(table, r, QString());
}

void ResultTableTools::PlaceRow(
    QTableWidget* table, int& usedRows, const QStringList& cells, int scrollColumn)
{
    // When usedRows goes from 19 to 20, the table grows to 21 rows. Row index 19 gets label 20,
    // and index 20 stays as a blank spare. Below 20 used rows, the table keeps its 20 rows.
    ++usedRows;
    if (usedRows >= MinimumRows) {
        table->setRowCount(usedRows + 1);
        SetLabel(table, usedRows, QString());
    }
    const int row = usedRows - 1;
    if (row >= table->rowCount())
        table->setRowCount(row + 1);
    SetLabel(table, row, QString::number(usedRows));
    for (int c = 0; c < cells.size() && c < table->columnCount(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));

    QScrollBar* bar = table->verticalScrollBar();
    // Scrolls while the table is still filling its first 20 rows, or when the scroll bar sits
    // within two steps of its bottom. Otherwise the user's scroll position is kept.
    if ((usedRows > 1 && usedRows < MinimumRows) || bar->value() >= bar->maximum() - 2)
        table->scrollToItem(table->item(row, scrollColumn), QAbstractItemView::PositionAtBottom);
}

void ResultTableTools::Clear(QTableWidget* table)
{
    table->clearContents();
    table->scrollToTop();
    table->setRowCount(MinimumRows);
    for (int r = 0; r < MinimumRows; ++r)
        SetLabel(table, r, QString());
}

bool ResultTableTools::HasSelectedItem(QTableWidget* table)
{
    return !table->selectedItems().isEmpty();
}

QString ResultTableTools::SelectionText(QTableWidget* table)
{
    if (!HasSelectedItem(table))
        return QString();
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty())
        return QString();
    const QTableWidgetSelectionRange range = ranges.last();
    QString text;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            // A row stops at its first cell without an item and then adds no line feed.
            if (!item)
                break;
            text += item->text() + (c == range.rightColumn() ? QLatin1Char('\n') : QLatin1Char('\t'));
        }
    }
    return text;
}

void ResultTableTools::CopySelection(QTableWidget* table)
{
    QApplication::clipboard()->setText(SelectionText(table));
}

void ResultTableTools::RemoveSelectedRows(QTableWidget* table, int& usedRows)
{
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty())
        return;
    const int top = ranges.last().topRow();
    // Rows past the last used one are not counted. Removing index top each time works because the
    // next selected row moves up into it. For example, rows 3 to 5 selected with usedRows 10
    // remove three rows and leave usedRows at 7.
    const int bottom = qMin(ranges.last().bottomRow(), usedRows - 1);
    for (int r = top; r <= bottom; ++r) {
        table->removeRow(top);
        --usedRows;
    }
    if (table->rowCount() < MinimumRows)
        table->setRowCount(MinimumRows);
    for (int r = 0; r < table->rowCount(); ++r) {
        // Rows without items inside the used range, such as separators, get an empty label, while
        // the others are numbered by position, not by result count.
        const bool numbered = r < usedRows && RowHasItem(table, r);
        SetLabel(table, r, numbered ? QString::number(r + 1) : QString());
    }
}

ResultTableSnapshot ResultTableTools::Snapshot(QTableWidget* table)
{
    ResultTableSnapshot snapshot;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (QTableWidgetItem* h = table->horizontalHeaderItem(c))
            snapshot.header << h->text();
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        ResultTableSnapshot::Row row;
        row.label = RowLabel(table, r);
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            // Absent items become nullopt, so the exports can tell a missing cell from one with
            // empty text.
            row.cells.append(item ? std::optional<QString>(item->text()) : std::nullopt);
        }
        snapshot.rows.append(row);
    }
    return snapshot;
}

QString ResultTableTools::RowLabel(QTableWidget* table, int row)
{
    QTableWidgetItem* item = table->verticalHeaderItem(row);
    return item ? item->text() : QString();
}
