/*
 * Shortens a number text until the caller's fits test accepts it: first fewer decimals in fixed
 * form, then exponent form with five down to zero digits.
 */
#include "NumberFit.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString NumberFit::Fit(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (fits(text))
        return text;
    // A number (sign, digits, decimals, exponent), then a unit of no
    // digits, points, signs or exponents.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:(\\d+)(?:\\.(\\d*))?|\\.(\\d+)))(?:[eE]([+-]?\\d+))?([^\\d.eE+-]*)$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return text;
    bool ok = false;
    const QString exponent = m.captured(5);
    const double value = QLocale::c().toDouble(
        m.captured(1) + (exponent.isEmpty() ? QString() : QLatin1Char('e') + exponent), &ok);
    if (!ok || !std::isfinite(value))
        return text;
    const QString unit = m.captured(6);
    // The decimals the text carries: those written, less the exponent.
    const int written = m.captured(3).size() + m.captured(4).size();
    // Example: "1.2345e2" has 4 written decimals less exponent 2, so 2 decimals (123.45). A
    // negative exponent adds decimals instead.
    const int decimals = std::max(0, written - exponent.toInt());
    QString shortest = text;
    // Without an exponent, the written precision has already failed, so the loop starts one lower.
    // With one, the full fixed form is new text and is tried first.
    for (int d = exponent.isEmpty() ? decimals - 1 : decimals; d >= 0; --d) {
        shortest = QString::number(value, 'f', d) + unit;
        if (fits(shortest))
            return shortest;
    }
    for (int digits = 5; digits >= 0; --digits) {
        const QString candidate = QString::number(value, 'e', digits) + unit;
        // shortest starts as the last fixed form tried (no decimals), or as the text itself if
        // none was tried. When nothing fits, the caller gets the shortest candidate seen.
        if (candidate.size() < shortest.size())
            shortest = candidate;
        if (fits(candidate))
            return candidate;
    }
    return shortest;
}
