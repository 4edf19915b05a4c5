/*
 * Writes the grey scan table as CSV from a snapshot. It reads cells by column index and recomputes
 * columns 7 to 12 from columns 1 to 5.
 */
#include "GreyScanCsv.h"

#include "ColourResultRow.h"

namespace
{
QString Cell(const ResultTableSnapshot::Row& row, int column)
{
    QString text = row.Text(column);
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    return text + QLatin1Char(',');
}
} // namespace

QString GreyScanCsv::Text(const ResultTableSnapshot& table)
{
    QString text = QStringLiteral(" ,");
    for (const QString& h : table.header)
        text += h + QLatin1Char(',');
    text += QLatin1Char('\n');

    for (const ResultTableSnapshot::Row& row : table.rows) {
        // Rows after the first unnumbered one are not written, even if they are numbered.
        if (row.label.isEmpty())
            break;
        text += row.label + QLatin1Char(',');
        // Columns 7 to 12 are skipped here, and the derived values take their place before columns
        // 13 to 15.
        for (int c = 0; c <= 6; ++c)
            text += Cell(row, c);
        const QStringList derived
            = ColourResultRow::Derived(row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5));
        for (const QString& d : derived)
            text += d + QLatin1Char(',');
        for (int c = 13; c <= 15; ++c)
            text += Cell(row, c);
        text += QLatin1Char('\n');
    }
    return text;
}
