#pragma once

#include <QString>
#include <QVector>

#include <optional>

class QTableWidget;

// The CSV file of the main measurement page: a header line with a blank and
// the column headers, then one line per data row with the row's label and
// its cells. Every field is followed by a comma, lines end with a line feed
// alone, a comma inside a field becomes a blank. The text is written with
// the locale's text codec, without a byte-order mark.
class MeasureCsv
{
public:
    using Cell = std::optional<QString>; // no value: the table has no item there

    // The part of a result table that the file holds: the column headers and
    // the rows from the top down to the first row without a label.
    struct Snapshot {
        QVector<Cell> headers;
        QVector<QString> labels;
        QVector<QVector<Cell>> rows;
    };

    static Snapshot FromTable(const QTableWidget* table);

    // The file's text. With `colourTable` the columns 6 to 11 (u', v', Tcp,
    // Duv, dominant wavelength, purity) are computed again from the row's X,
    // Y, Z and x, y cells, with six significant digits, instead of being
    // copied from the rounded cells.
    static QString BuildText(const Snapshot& table, bool colourTable);

    // Writes the text, truncating the file. False with the reason in `error`
    // when the file does not open or the text is not written in full.
    static bool WriteFile(const QString& path, const QString& text, QString* error = nullptr);

    // A field as written: commas replaced by blanks.
    static QString Field(const QString& text);

    // The folder the save dialog opens in: the file saved last, as the
    // settings file of the application folder keeps it ("FilePath/MesPath"),
    // else the program's folder (with the platform's separators, ending in
    // one, so that the dialog opens inside it).
    static QString SaveFolder();
    // Keeps `path`, a file just saved, for the next save (only when the
    // settings file exists).
    static void RememberSaved(const QString& path);
};
