/*
 * Builds the gamma tab's CSV text in two blocks. The first block has one line per level of the
 * first record and reads each record's normalised luminance and Δx, Δy, Δz series through
 * EntryOfLevel, so a record without a value for a level leaves blank fields. The second block
 * walks the table snapshot and groups its rows into sections using the parallel rowColours list.
 * Each row's derived columns are rewritten through ColourResultRow::Derived.
 */
#include "GammaExport.h"

#include "ColourResultRow.h"

#include <cmath>

namespace
{
QString Number(double v)
{
    // Differences of equal values come out as rounding dust (5.55112e-17).
    if (std::abs(v) < 1e-12)
        return QStringLiteral("0");
    return QString::number(v, 'g', 6);
}

QString ValueAt(const GammaCurveData& record, const QVector<double>& series, int levelIndex)
{
    // A negative entry, or one past the end of the series, gives an empty field, which keeps the
    // column count of the line.
    const int entry = record.EntryOfLevel(levelIndex);
    if (entry < 0 || entry >= series.size())
        return QString();
    return Number(series[entry]);
}

QString HeaderText(const ResultTableSnapshot& table)
{
    QString text;
    for (const QString& h : table.header)
        text += h + QLatin1Char(',');
    return text + QLatin1Char('\n');
}

QString RowText(const ResultTableSnapshot::Row& row, int columnCount)
{
    QString text;
    for (int c = 0; c < columnCount; ++c) {
        // Columns 7 to 12 are replaced by the values Derived returns from the row's columns 1 to
        // 5. Setting c to 12 lets the loop's increment resume at column 13.
        if (c == 7) {
            const QStringList derived
                = ColourResultRow::Derived(row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5));
            for (const QString& d : derived)
                text += d + QLatin1Char(',');
            c = 12;
            continue;
        }
        if (c >= row.cells.size() || !row.cells[c])
            continue;
        QString cell = *row.cells[c];
        cell.replace(QLatin1Char(','), QLatin1Char(' '));
        text += cell + QLatin1Char(',');
    }
    return text + QLatin1Char('\n');
}
} // namespace

QString GammaExport::DifferenceGroup(const QString& colourName)
{
    const QString p = colourName.left(1);
    return QStringLiteral("%1_Δx,%1_Δy,%1_Δz").arg(p);
}

QString GammaExport::Text(const QList<GammaCurveData>& records, const ResultTableSnapshot& table,
    const QStringList& rowColours, const QString& date)
{
    QString text = QStringLiteral("Date,") + date + QLatin1Char('\n');
    if (records.isEmpty())
        return text;

    QString header = QStringLiteral("Tone");
    for (const GammaCurveData& r : records)
        header += QLatin1Char(',') + r.colorName;
    const QString names = header;
    // A difference group is added for each of these names found anywhere in the joined header,
    // always in this fixed order.
    for (const char* name : {"Red", "Green", "Blue", "White"}) {
        if (names.contains(QLatin1String(name)))
            header += QLatin1Char(',') + DifferenceGroup(QLatin1String(name));
    }
    text += header + QLatin1Char('\n');

    const GammaCurveData& first = records.first();
    for (int i = 0; i < first.levels.size(); ++i) {
        text += Number(first.levels[i]);
        for (const GammaCurveData& r : records)
            text += QLatin1Char(',') + ValueAt(r, r.lvNorm, i);
        for (const GammaCurveData& r : records) {
            text += QLatin1Char(',') + ValueAt(r, r.dx, i);
            text += QLatin1Char(',') + ValueAt(r, r.dy, i);
            text += QLatin1Char(',') + ValueAt(r, r.dz, i);
        }
        text += QLatin1Char('\n');
    }
    text += QLatin1Char('\n');

    const QString tableHeader = HeaderText(table);
    QString section;
    for (int r = 0; r < table.rows.size(); ++r) {
        const QString colour = rowColours.value(r);
        if (colour.isEmpty())
            continue;
        // Consecutive rows of one colour share a section. For colours Red, Red, empty, Green, the
        // empty row is dropped and Green opens a new section after a blank line.
        if (colour != section) {
            if (!section.isEmpty())
                text += QLatin1Char('\n');
            text += colour + QLatin1Char('\n') + tableHeader;
            section = colour;
        }
        text += RowText(table.rows[r], table.header.size());
    }
    return text;
}
