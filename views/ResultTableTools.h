#pragma once

#include "ResultTableSnapshot.h"

#include <QString>
#include <QStringList>

class QTableWidget;

// Row handling shared by the result tables of the grey scan and the gamma
// tab: at least 20 rows, numbered result rows, one spare blank row below
// the newest result once the table has grown, and copy and delete of the
// last selected range.
class ResultTableTools
{
public:
    static constexpr int MinimumRows = 20;

    // 20 rows scrolled per item, the column headers, a vertical header at
    // least 70 pixels wide with empty labels.
    static void Init(QTableWidget* table, const QStringList& headers);

    // Counts one more used row and writes `cells` into it, labelled with its
    // number; keeps the spare blank row and scrolls the cell `scrollColumn`
    // of the new row into view unless the user has scrolled up.
    static void PlaceRow(QTableWidget* table, int& usedRows, const QStringList& cells, int scrollColumn);

    // Empties every cell, scrolls to the top, 20 rows with empty labels.
    static void Clear(QTableWidget* table);

    // True when a selected cell has an item (blank rows do not count).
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
