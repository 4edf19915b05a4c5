/*
 * Turns a probe's measurement reply into the sixteen texts of a result row, recomputes the derived
 * colour values from measured texts, and formats values and timestamps for the result tables.
 * MeasureReply does the parsing and colour arithmetic; this code orders its outputs.
 */
#include "ColourResultRow.h"

#include "link/MeasureReply.h"

#include <cmath>

bool ColourResultRow::Build(
    const QString& label, const QString& reply, const QString& elapsed, QStringList& row)
{
    QString X, Y, Z, x, y, dt;
    // A step is a result row: level 0 reads dark even where the probe leaves
    // its luminance empty.
    if (!MeasureReply::ParseMeasureReply(
            reply, MeasureReply::ModeXyLv, ProbeReply::Unreadable::Zero, elapsed, X, Y, Z, x, y, dt))
        return false;
    QString tcp, duv, u, v, wave, purity;
    MeasureReply::CalcTcpDuv(X, Y, Z, tcp, duv, u, v);
    MeasureReply::CalcDominantWave(x, y, wave, purity);
    // Positions 7 to 9 (L*, a*, b*) stay empty.
    row = QStringList{
        label, X, Y, Z, x, y, dt, QString(), QString(), QString(), tcp, duv, u, v, wave, purity};
    return true;
}

QStringList ColourResultRow::Derived(
    const QString& X, const QString& Y, const QString& Z, const QString& x, const QString& y)
{
    QString tcp, duv, u, v, wave, purity;
    MeasureReply::CalcTcpDuv(X, Y, Z, tcp, duv, u, v);
    MeasureReply::CalcDominantWave(x, y, wave, purity);
    return QStringList{u, v, tcp, duv, wave, purity};
}

QString ColourResultRow::TableText(const QString& value, int decimals)
{
    if (value == QLatin1String("nan"))
        return QStringLiteral("--");
    // A text that is neither "nan" nor a number reads as 0, so "abc" with 2 decimals gives "0.00".
    const double number = value.toDouble();
    if (std::isnan(number))
        return QStringLiteral("--");
    return QString::number(number, 'f', decimals);
}

QString ColourResultRow::DateCell(const QDateTime& now)
{
    // The first ten characters are the date, "yyyy/MM/dd".
    return now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).left(10);
}

QString ColourResultRow::TimeCell(const QDateTime& now)
{
    // The last nine are the time with its leading blank, " hh:mm:ss".
    return now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).right(9);
}
