#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The rules of the refresh-frequency synchronisation, kept apart from the
// dialog so they can be checked without a probe.
class SyncFreqRules
{
public:
    // A nominal frequency as the user may type it: 10 to 299 with two or
    // three digits and no leading zero, optionally with a point and up to two
    // decimals, or 300, 300.0, 300.00.
    static bool IsValidFreqText(const QString& text);

    // A number as it may go into a command argument: decimal digits with at
    // most one point, at least one digit ("." alone is no number).
    static bool IsPlainNumber(const QString& text);

    // Whether a scan with these settings ends in a sensible number of passes,
    // every frequency can have a sample deviation, and the readings per
    // frequency stay within MaxReadings.
    static bool AreScanSettingsValid(double step, double range, int readings);
    static const int MaxReadings = 100;
    // The longest a whole scan may run before it is stopped.
    static const int MaxScanMs = 10 * 60 * 1000;

    // The frequency texts a scan visits around `nominal`, in order: from
    // nominal - range to nominal + range by `step`, each with two decimals.
    // Empty when the settings are not valid.
    static QStringList ScanFrequencies(double nominal, double range, double step);

    // The progress bar value after pass `k` (from 0), or -1 when the value
    // lies outside 0..100 and the bar is left as it is.
    static int ProgressAfterPass(int k, double range, double step);

    // Sample standard deviation (divisor n - 1); needs at least two values.
    static double SampleDeviation(const QVector<double>& readings);
};

// Keeps the frequency whose readings vary least. A frequency with fewer than
// two readings has no deviation and never becomes the choice; on equal
// deviations the one offered first (the lower frequency) stays.
class SyncFreqChooser
{
public:
    // Returns false when the frequency was not taken as a candidate.
    bool Offer(const QString& freqText, const QVector<double>& readings);
    bool HasChoice() const { return !m_best.isEmpty(); }
    QString Best() const { return m_best; }
    double BestDeviation() const { return m_deviation; }

private:
    QString m_best;
    double m_deviation = 0.0;
};
