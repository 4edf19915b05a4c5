/*
 * Builds the CSV text of waveform exports, writes it to disk and keeps the last export path in an
 * INI settings file. RunsCsv lays runs side by side, one eight-column group per run built by
 * Group, with Value turning zeros into "---"; ValuesCsv writes a single series. WriteFile encodes
 * with the locale codec. LoadWaveFormPath and SaveWaveFormPath share SettingsFile and kPathKey,
 * and saving does nothing until the settings file already exists.
 */
#include "WaveExport.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>

namespace
{
const QString kHeader = QStringLiteral("NO.,Time,x,y,Lv,X,Y,Z");
// Between groups this adds a column holding a single space, so the groups stay visually apart in a
// spreadsheet.
const QString kGroupSeparator = QStringLiteral(", ,");

// Only an exact zero becomes "---", so a real zero reading looks the same as an unset channel;
// other values keep 6 significant digits, e.g. 0.123456789 gives "0.123457".
QString Value(double v)
{
    return v == 0 ? QStringLiteral("---") : QString::number(v, 'g', 6);
}

// `number` is the 1-based line number. Time bypasses Value, so the first sample's time reads "0"
// rather than "---".
QString Group(int number, const WaveSample& s)
{
    return QString::number(number) + QLatin1Char(',') + QString::number(s.time, 'g', 6) + QLatin1Char(',')
        + Value(s.x) + QLatin1Char(',') + Value(s.y) + QLatin1Char(',') + Value(s.Lv) + QLatin1Char(',')
        + Value(s.X) + QLatin1Char(',') + Value(s.Y) + QLatin1Char(',') + Value(s.Z);
}

// The fields of a run that has no sample at this line.
const QString kEmptyGroup = QStringLiteral(",,,,,,,");

QString SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}

const QString kPathKey = QStringLiteral("FilePath/WaveFormPath");
} // namespace

QString WaveExport::RunsCsv(const QList<QVector<WaveSample>>& runs)
{
    if (runs.isEmpty())
        return QString();
    int lines = 0;
    for (const QVector<WaveSample>& run : runs)
        lines = std::max(lines, run.size());

    QString text;
    // This is only a capacity hint: about 64 characters per group per line, with 2 extra lines for
    // the header and the trailing empty line.
    text.reserve((lines + 2) * runs.size() * 64);
    QStringList headers;
    for (int r = 0; r < runs.size(); ++r)
        headers << kHeader;
    text += headers.join(kGroupSeparator) + QLatin1Char('\n');
    for (int j = 0; j < lines; ++j) {
        for (int r = 0; r < runs.size(); ++r) {
            if (r)
                text += kGroupSeparator;
            const QVector<WaveSample>& run = runs[r];
            // kEmptyGroup's seven commas make eight empty fields, so the groups after a short run
            // stay in their columns.
            text += j < run.size() ? Group(j + 1, run[j]) : kEmptyGroup;
        }
        text += QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    return text;
}

QString WaveExport::ValuesCsv(const QVector<QPointF>& points)
{
    QString text = QStringLiteral("NO.,Value\n");
    for (int i = 0; i < points.size(); ++i)
        text += QStringLiteral("%1,%2").arg(i + 1).arg(points[i].y(), 0, 'g', 6) + QLatin1Char('\n');
    return text;
}

bool WaveExport::WriteFile(const QString& path, const QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
    // A short write or a failed flush counts as failure.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (error && !written)
        *error = file.errorString();
    file.close();
    // Closing can still fail after a good write, so the device error is checked again after
    // close().
    return written && file.error() == QFileDevice::NoError;
}

QString WaveExport::LoadWaveFormPath()
{
    // Fallback is the application folder with a trailing separator in native form.
    const QString fallback = QDir::toNativeSeparators(AppPaths::ApplicationDir() + QStringLiteral("/"));
    if (!QFileInfo::exists(SettingsFile()))
        return fallback;
    const QString path = QSettings(SettingsFile(), QSettings::IniFormat).value(kPathKey).toString();
    // An unset or empty key also gives the fallback.
    return path.isEmpty() ? fallback : path;
}

void WaveExport::SaveWaveFormPath(const QString& path)
{
    // The settings file is never created here; if it is missing, the path is simply not
    // remembered.
    if (!QFileInfo::exists(SettingsFile()))
        return;
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(kPathKey, path);
}
