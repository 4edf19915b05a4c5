#include "SyncFreqRules.h"

#include <QRegularExpression>
#include <cmath>

namespace
{
// The loop limits are widened by this much so that a frequency that lands a
// rounding error beyond the end is still visited.
const double kEdge = 0.00001;
// A scan longer than this would run for days; such settings are refused.
const double kMaxPasses = 100000.0;
} // namespace

bool SyncFreqRules::IsValidFreqText(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:(?:[1-9][0-9]|[12][0-9]{2})(?:\\.[0-9]{0,2})?|300(?:\\.0{1,2})?)$"));
    return re.match(text).hasMatch();
}

bool SyncFreqRules::IsPlainNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    return re.match(text).hasMatch();
}

bool SyncFreqRules::AreScanSettingsValid(double step, double range, int readings)
{
    if (!std::isfinite(step) || !std::isfinite(range))
        return false;
    if (step <= 0.0 || range < 0.0 || readings < 2 || readings > MaxReadings)
        return false;
    return (2.0 * range + kEdge) / step <= kMaxPasses;
}

QStringList SyncFreqRules::ScanFrequencies(double nominal, double range, double step)
{
    QStringList out;
    if (!AreScanSettingsValid(step, range, 2) || !std::isfinite(nominal))
        return out;
    const double end = nominal + range + kEdge;
    for (double f = nominal - range - kEdge; f <= end; f += step)
        out << QString::number(f, 'f', 2);
    return out;
}

int SyncFreqRules::ProgressAfterPass(int k, double range, double step)
{
    if (step <= 0.0)
        return -1;
    int passes = static_cast<int>((2.0 * range + kEdge) / step);
    // A range narrower than half a step scans one frequency: that pass ends it.
    if (passes <= 0)
        passes = 1;
    const int value = static_cast<int>((k + 1) * 100.0 / passes);
    return (value < 0 || value > 100) ? -1 : value;
}

double SyncFreqRules::SampleDeviation(const QVector<double>& readings)
{
    const int n = readings.size();
    if (n < 2)
        return std::nan("");
    double sum = 0.0;
    for (double r : readings)
        sum += r;
    const double mean = sum / n;
    double sq = 0.0;
    for (double r : readings)
        sq += (r - mean) * (r - mean);
    return std::sqrt(sq / (n - 1));
}

bool SyncFreqChooser::Offer(const QString& freqText, const QVector<double>& readings)
{
    if (readings.size() < 2)
        return false;
    const double s = SyncFreqRules::SampleDeviation(readings);
    if (m_best.isEmpty() || m_deviation > s) {
        m_deviation = s;
        m_best = freqText;
    }
    return true;
}
