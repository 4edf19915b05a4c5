/*
 * Helpers that keep a QTableWidget of results at no fewer than MinimumRows rows. Filled rows carry
 * numbered labels, and once the table has grown there is one blank row with an empty label below
 * the newest. PlaceRow adds one row at a time and follows the bottom. AppendRows adds a batch with
 * model signals blocked, then emits one headerDataChanged and one dataChanged for the whole block.
 * RemoveSelectedRows deletes through RemoveRows and renumbers through LabelRows, which writes only
 * labels that differ. Callers keep the usedRows count and pass it by reference for these functions
 * to update.
 */
#include "ResultTableTools.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace
{
// A result cell holds one text, set once. Kept in the cell itself, it
// spares each cell the list of (role, value) pairs a QTableWidgetItem
// allocates; other roles, and a text set later, take the usual way.
class ResultCell : public QTableWidgetItem
{
public:
    explicit ResultCell(const QString& text)
        : m_text(text)
    {
    }

    QVariant data(int role) const override
    {
        // Display and edit roles read m_text until setData has written either role. After that,
        // and for every other role, the base item answers.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && !m_changed)
            return m_text;
        return QTableWidgetItem::data(role);
    }

    void setData(int role, const QVariant& value) override
    {
        // A text written later goes into the base item's role list. m_text is emptied because
        // data() no longer returns it.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            m_changed = true;
            m_text = QString();
        }
        QTableWidgetItem::setData(role, value);
    }

    QTableWidgetItem* clone() const override
    {
        // The base clone copies only the values the base item holds, so an unchanged m_text is set
        // on the copy, which is a plain QTableWidgetItem.
        QTableWidgetItem* copy = QTableWidgetItem::clone();
        if (!m_changed)
            copy->setText(m_text);
        return copy;
    }

private:
    QString m_text;
    bool m_changed = false;
};

// True when any column of the row has an item. An item with an empty text counts; only a missing
// item does not.
bool RowHasItem(QTableWidget* table, int row)
{
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->item(row, c))
            return true;
    }
    return false;
}

// Runs a layout the view has put off, so that its scroll range counts every
// row (QTableView::indexAt lays out first when a layout is pending).
void Settle(QTableWidget* table)
{
    table->indexAt(QPoint());
}

void SetLabel(QTableWidget* table, int row, const QString& text)
{
    table->setVerticalHeaderItem(row, new QTableWidgetItem(text));
}
} // namespace

void ResultTableTools::Init(QTableWidget* table, const QStringList& headers)
{
    // Each of the MinimumRows rows gets an empty label item, so no row shows the number
    // QTableWidget gives a row without a header item.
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
    // The new row is counted before it is placed. Once the count reaches MinimumRows, the table
    // grows to usedRows + 1 rows. Example: usedRows 19 becomes 20, the table becomes 21 rows, row
    // 19 gets the cells and row 20 stays blank.
    ++usedRows;
    if (usedRows >= MinimumRows) {
        table->setRowCount(usedRows + 1);
        SetLabel(table, usedRows, QString());
    }
    const int row = usedRows - 1;
    // Covers a table holding fewer rows than the count, even below MinimumRows.
    if (row >= table->rowCount())
        table->setRowCount(row + 1);
    SetLabel(table, row, QString::number(usedRows));
    for (int c = 0; c < cells.size() && c < table->columnCount(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));

    // Below MinimumRows, every row but the first scrolls. After that, the view follows only if it
    // already stood at the bottom, so a user who scrolled up keeps their place.
    if ((usedRows > 1 && usedRows < MinimumRows) || AtBottom(table))
        ShowAtBottom(table, row, scrollColumn);
}

bool ResultTableTools::AtBottom(QTableWidget* table)
{
    Settle(table);
    const QScrollBar* bar = table->verticalScrollBar();
    // Per-item scrolling makes one step one row. Example: a view at the bottom before a row was
    // added stands one step above the new maximum, which is still within the two-step margin.
    return bar->value() >= bar->maximum() - 2 * bar->singleStep();
}

void ResultTableTools::ShowAtBottom(QTableWidget* table, int row, int column)
{
    Settle(table);
    // Scrolls only when the new row has an item in that column. A row with fewer cells is not
    // scrolled to.
    if (QTableWidgetItem* item = table->item(row, column))
        table->scrollToItem(item, QAbstractItemView::PositionAtBottom);
}

void ResultTableTools::Clear(QTableWidget* table)
{
    // clearContents keeps the header items, so the labels of the remaining rows are reset below.
    table->clearContents();
    table->scrollToTop();
    table->setRowCount(MinimumRows);
    for (int r = 0; r < MinimumRows; ++r)
        SetLabel(table, r, QString());
}

bool ResultTableTools::HasSelectedItem(QTableWidget* table)
{
    // Stops at the first selected cell that has an item. A selection covering only blank rows
    // gives false.
    for (const QTableWidgetSelectionRange& range : table->selectedRanges()) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
                if (table->item(r, c))
                    return true;
            }
        }
    }
    return false;
}

QString ResultTableTools::SelectionText(QTableWidget* table)
{
    if (!HasSelectedItem(table))
        return QString();
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty())
        return QString();
    // With several selected ranges, only the last one is copied.
    const QTableWidgetSelectionRange range = ranges.last();
    QString text;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            // A row stops at its first cell without an item. Only a row that reaches rightColumn
            // ends with a newline.
            if (!item)
                break;
            // Example: a full 2x2 selection of a, b over c, d gives "a\tb\nc\td\n".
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
    // Rows at or past usedRows, the spare and padding rows, are kept. Example: range 18..22 with
    // usedRows 20 gives bottom 19, so two rows go and usedRows becomes 18.
    const int bottom = qMin(ranges.last().bottomRow(), usedRows - 1);
    if (bottom >= top) {
        RemoveRows(table, top, bottom - top + 1);
        usedRows -= bottom - top + 1;
    }
    // Padding rows added here have no label item. A missing item never matches a text in
    // LabelRows, so each of them gets an empty label item.
    if (table->rowCount() < MinimumRows)
        table->setRowCount(MinimumRows);
    // The lambda captures usedRows after it was lowered. After row 3 of 10 is removed, every row
    // from 3 on moves up and gets its new number.
    LabelRows(table, 0, table->rowCount() - 1, [table, usedRows](int r) {
        const bool numbered = r < usedRows && RowHasItem(table, r);
        return numbered ? QString::number(r + 1) : QString();
    });
}

QTableWidgetItem* ResultTableTools::NewCell(const QString& text)
{
    return new ResultCell(text);
}

void ResultTableTools::AppendRows(QTableWidget* table, int& usedRows, const QList<NewRow>& rows)
{
    if (rows.isEmpty())
        return;
    // first is the index of the first new row. Example: usedRows 18 plus 3 rows gives used 21,
    // which is at least MinimumRows, so the table grows to 22 rows and row 21 is the spare.
    const int first = usedRows;
    usedRows += rows.size();
    const int used = usedRows;
    const bool spareRow = used >= MinimumRows;
    if (spareRow)
        table->setRowCount(used + 1);
    else if (table->rowCount() < used)
        table->setRowCount(used);

    QAbstractItemModel* model = table->model();
    const int columns = table->columnCount();
    {
        // The view hears of the block below once, not of every cell.
        const QSignalBlocker hold(model);
        for (int i = 0; i < rows.size(); ++i) {
            const int row = first + i;
            table->setVerticalHeaderItem(row, NewCell(rows[i].label));
            const QStringList& cells = rows[i].cells;
            for (int c = 0; c < cells.size() && c < columns; ++c)
                table->setItem(row, c, NewCell(cells[c]));
        }
        if (spareRow)
            table->setVerticalHeaderItem(used, new QTableWidgetItem(QString()));
    }
    // The blocked model sent nothing, so these two signals are the view's only notice of the
    // block. The header range includes the spare row when one was made.
    emit model->headerDataChanged(Qt::Vertical, first, spareRow ? used : used - 1);
    // With no columns there is no valid index pair to report.
    if (columns > 0)
        emit model->dataChanged(model->index(first, 0), model->index(used - 1, columns - 1));
}

void ResultTableTools::RemoveRows(QTableWidget* table, int top, int count)
{
    // count is cut to the rows from top to the end. A negative top, or a top past the end, removes
    // nothing.
    count = std::min(count, table->rowCount() - top);
    if (top >= 0 && count > 0)
        table->model()->removeRows(top, count);
}

void ResultTableTools::LabelRows(
    QTableWidget* table, int first, int last, const std::function<QString(int row)>& label)
{
    QAbstractItemModel* model = table->model();
    int changedFirst = -1;
    int changedLast = -1;
    {
        const QSignalBlocker hold(model);
        // The range reported runs from the first to the last changed row and includes unchanged
        // rows between them, so one signal covers all changes.
        for (int row = first; row <= last; ++row) {
            const QString text = label(row);
            const QTableWidgetItem* item = table->verticalHeaderItem(row);
            // A row without an item always counts as changed, even for an empty text.
            if (item && item->text() == text)
                continue;
            // A new item, not setText: a header item that changes its text
            // is looked for among all the labels.
            table->setVerticalHeaderItem(row, NewCell(text));
            if (changedFirst < 0)
                changedFirst = row;
            changedLast = row;
        }
    }
    if (changedFirst >= 0)
        emit model->headerDataChanged(Qt::Vertical, changedFirst, changedLast);
}

ResultTableSnapshot ResultTableTools::Snapshot(QTableWidget* table)
{
    ResultTableSnapshot snapshot;
    // Columns without a header item are left out, so header can be shorter than a row's cells.
    for (int c = 0; c < table->columnCount(); ++c) {
        if (QTableWidgetItem* h = table->horizontalHeaderItem(c))
            snapshot.header << h->text();
    }
    // Every table row is read, padding and spare rows included. Cells without an item become
    // nullopt.
    for (int r = 0; r < table->rowCount(); ++r) {
        ResultTableSnapshot::Row row;
        row.label = RowLabel(table, r);
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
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
