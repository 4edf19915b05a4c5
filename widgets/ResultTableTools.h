#pragma once

#include "ResultTableSnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTableWidget;
class QTableWidgetItem;

// Row handling shared by the result tables of the measurement page, the
// grey scan and the gamma tab: at least 20 rows, labelled result rows, one
// spare blank row below the newest result once the table has grown, and
// copy and delete of selected rows. Rows are added, removed and relabelled
// in blocks, each block told to the view once, so that the cost of a change
// does not grow with the rows already in the table.
class ResultTableTools
{
public:
    static constexpr int MinimumRows = 20;

    // A result row to add: its label and its cells, left to right.
    struct NewRow {
        QString label;
        QStringList cells;
    };

    // A cell or row label showing `text`, lighter than a plain
    // QTableWidgetItem: it keeps the text itself instead of in a list of
    // roles.
    static QTableWidgetItem* NewCell(const QString& text);

    // Adds `rows` below the `usedRows` rows in use and counts them: the
    // table grows once (at least 20 rows, and once it has grown one blank
    // row with an empty label below the newest), every label and cell is set
    // once, and the view hears of the whole block once.
    static void AppendRows(QTableWidget* table, int& usedRows, const QList<NewRow>& rows);

    // Removes `count` rows from `top` on in one step (those of them the
    // table has).
    static void RemoveRows(QTableWidget* table, int top, int count);

    // Gives rows `first` to `last` the labels `label(row)`; only labels that
    // change are written, and the view hears of them once.
    static void LabelRows(
        QTableWidget* table, int first, int last, const std::function<QString(int row)>& label);

    // 20 rows scrolled per item, the column headers, a vertical header at
    // least 70 pixels wide with empty labels.
    static void Init(QTableWidget* table, const QStringList& headers);

    // Counts one more used row and writes `cells` into it, labelled with its
    // number; keeps the spare blank row and scrolls the cell `scrollColumn`
    // of the new row into view unless the user has scrolled up.
    static void PlaceRow(QTableWidget* table, int& usedRows, const QStringList& cells, int scrollColumn);

    // True while the view stands at its last rows (at most two steps above
    // the bottom), judged on the rows the table holds now.
    static bool AtBottom(QTableWidget* table);
    // Scrolls the cell into view at the bottom, against the rows the table
    // holds now (a scroll against a layout still pending would stop short).
    static void ShowAtBottom(QTableWidget* table, int row, int column);

    // Empties every cell, scrolls to the top, 20 rows with empty labels.
    static void Clear(QTableWidget* table);

    // True when a selected cell has an item (blank rows do not count); looks
    // no further than the first one.
    static bool HasSelectedItem(QTableWidget* table);

    // The last selected range as tab-separated lines; a row ends at its
    // first cell without an item (blank rows give nothing).
    static QString SelectionText(QTableWidget* table);
    // SelectionText onto the clipboard (an empty text when nothing is
    // selected).
    static void CopySelection(QTableWidget* table);

    // Removes the rows of the last selected range that lie above `usedRows`,
    // lowering it for each, then renumbers: rows holding results are
    // numbered by position, rows without any item (the separators between
    // the colours of a scan) keep an empty label; at least 20 rows remain.
    static void RemoveSelectedRows(QTableWidget* table, int& usedRows);

    // The texts the exports read.
    static ResultTableSnapshot Snapshot(QTableWidget* table);

    // The label text of a row ("" without a header item).
    static QString RowLabel(QTableWidget* table, int row);
};
