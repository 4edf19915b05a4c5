/*
 * Turns a result table into CSV text and writes it to disk. FromTable copies the headers and the
 * labelled rows into a Snapshot, and BuildText builds one line per row from that Snapshot. Every
 * field goes through Field and is followed by a comma. For the colour table, BuildText replaces
 * columns 6 to 11 with values computed again through MeasureReply from columns 0 to 4. WriteFile
 * encodes the text with the locale codec, and SaveFolder and RememberSaved keep the last save
 * location under "FilePath/MesPath".
 */
#include "MeasureCsv.h"

#include "link/MeasureReply.h"
#include "platform/AppPaths.h"
#include "platform/ExportLocation.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTextCodec>

namespace
{
// Columns 6 to 11 of the colour table hold derived values.
constexpr int kFirstDerived = 6;
constexpr int kLastDerived = 11;

// A column past the row's end and a cell without an item both give an empty string, so a short row
// still reaches the colour calculations.
QString CellText(const QVector<MeasureCsv::Cell>& row, int column)
{
    if (column < row.size() && row[column])
        return *row[column];
    return QString();
}

void Append(QString& line, const QString& text)
{
    line += MeasureCsv::Field(text);
    line += QLatin1Char(',');
}
} // namespace

QString MeasureCsv::Field(const QString& text)
{
    QString field = text;
    field.replace(QLatin1Char(','), QLatin1Char(' '));
    return field;
}

MeasureCsv::Snapshot MeasureCsv::FromTable(const QTableWidget* table)
{
    Snapshot s;
    const int columns = table->columnCount();
    for (int c = 0; c < columns; ++c) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(c);
        s.headers << (item ? Cell(item->text()) : Cell());
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* label = table->verticalHeaderItem(r);
        // Reading stops at the first row whose label is missing or empty, so labelled rows below a
        // gap are not saved.
        if (!label || label->text().isEmpty())
            break;
        s.labels << label->text();
        QVector<Cell> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            row << (item ? Cell(item->text()) : Cell());
        }
        s.rows << row;
    }
    return s;
}

QString MeasureCsv::BuildText(const Snapshot& table, bool colourTable)
{
    QString text;
    QString line;
    // The leading blank field sits above the label column. Headers without an item are left out,
    // not written as empty fields.
    Append(line, QStringLiteral(" "));
    for (const Cell& header : table.headers) {
        if (header)
            Append(line, *header);
    }
    text += line + QLatin1Char('\n');

    for (int r = 0; r < table.rows.size(); ++r) {
        const QVector<Cell>& row = table.rows[r];
        line.clear();
        Append(line, table.labels.value(r));
        QStringList derived;
        if (colourTable) {
            QString Tcp, Duv, u, v, wave, purity;
            MeasureReply::CalcTcpDuv(CellText(row, 0), CellText(row, 1), CellText(row, 2), Tcp, Duv, u, v);
            MeasureReply::CalcDominantWave(CellText(row, 3), CellText(row, 4), wave, purity);
            // The order here sets the columns: derived[0] goes to column 6 (u') and derived[2] to
            // column 8 (Tcp). Shown writes "--" for a value that parses as infinite or NaN.
            for (const QString& value : {u, v, Tcp, Duv, wave, purity})
                derived << MeasureReply::Shown(value);
        }
        for (int c = 0; c < row.size(); ++c) {
            // Columns 6 to 11 are always written for the colour table, even where the table has no
            // item.
            if (colourTable && c >= kFirstDerived && c <= kLastDerived)
                Append(line, derived[c - kFirstDerived]);
            else if (row[c])
                Append(line, *row[c]);
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

bool MeasureCsv::WriteFile(const QString& path, const QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
    // A partial write or a failed flush returns the device's error text, leaving the file
    // truncated.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    // An error that shows up only when the file closes still counts as a failed save.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString MeasureCsv::SaveFolder()
{
    return ExportLocation::Load(QStringLiteral("FilePath/MesPath"),
        QDir::toNativeSeparators(QDir(AppPaths::ApplicationDir()).absolutePath() + QLatin1Char('/')));
}

void MeasureCsv::RememberSaved(const QString& path)
{
    ExportLocation::Save(QStringLiteral("FilePath/MesPath"), path);
}
