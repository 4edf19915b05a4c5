/*
 * Reads and writes the user calibration's INI files through QSettings, keying each value by a row
 * letter and a group or column digit. The dialogs' remembered folders live in setting.ini under
 * the application folder. Import checks each value against its pattern before taking it. Export
 * writes whole sections and reports success only if the flush succeeded and the file exists. Each
 * function opens its own QSettings, so no call order is required.
 */
#include "UserCalFiles.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace UserCalFiles
{

namespace
{

// The row index 0..2 picks the letter: Key(1, 3) gives "Y3".
const char kRows[] = "XYZ";

QString Key(int row, int digit)
{
    return QLatin1Char(kRows[row]) + QString::number(digit);
}

QString SettingsFile()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}

QString FolderKey(int which)
{
    // 0 selects the import folder; any other value selects the export folder.
    return which == 0 ? QStringLiteral("FilePath/ImportPath") : QStringLiteral("FilePath/ExportPath");
}

void WriteGroups(QSettings& s, const QString& section, const QString (&values)[5][3], unsigned n)
{
    s.beginGroup(section);
    // Only groups 1..n are written, so keys of higher groups already in the file stay.
    for (unsigned g = 0; g < n; ++g)
        for (int r = 0; r < 3; ++r)
            s.setValue(Key(r, g + 1), values[g][r]);
    s.endGroup();
}

} // namespace

bool MatchesNumber(const QString& value)
{
    // Every part is optional: "12.5e+3" and ".5" match, while a leading minus sign does not.
    static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*(?:e\\+|e\\-)?\\d*$"));
    return pattern.match(value).hasMatch();
}

bool MatchesChroma(const QString& value)
{
    // "0.31" and ".31" match but "1.0" does not, so accepted chromaticities are below 1.
    static const QRegularExpression pattern(QStringLiteral("^0?\\.\\d+$"));
    return pattern.match(value).hasMatch();
}

bool Import(const QString& path, unsigned groupCount, bool xyLv, UserCalTexts& texts, ImportFault* fault)
{
    // The text arrays hold five groups, so a larger count is refused before anything is read.
    if (groupCount > 5)
        return false;
    QSettings s(path, QSettings::IniFormat);
    s.setIniCodec("GB18030-0");
    const struct {
        const char* section;
        QString (*values)[3];
    } parts[] = {{"MatrixRefData", texts.ref}, {"MatrixMesData", texts.mes}};
    for (const auto& part : parts) {
        for (unsigned g = 0; g < groupCount; ++g) {
            for (int r = 0; r < 3; ++r) {
                const QString value
                    = s.value(QLatin1String(part.section) + QLatin1Char('/') + Key(r, g + 1)).toString();
                // In xyLv mode rows 0 and 1 are chromaticities; row 2 and every XYZ value use the
                // number pattern.
                const bool chroma = xyLv && r < 2;
                if (!(chroma ? MatchesChroma(value) : MatchesNumber(value))) {
                    if (fault)
                        *fault = ImportFault{value, chroma};
                    return false;
                }
                // A missing key reads as an empty value, which passes the number pattern but fails
                // the chroma one; an empty value that gets here keeps the text already present.
                if (!value.isEmpty())
                    part.values[g][r] = value;
            }
        }
    }
    return true;
}

bool Export(
    const QString& path, unsigned groupCount, Kind kind, const UserCalTexts& texts, const double before[3][3])
{
    if (groupCount > 5)
        return false;
    const QFileInfo info(path);
    // The folder must exist before QSettings can create the file in it.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    {
        QSettings s(path, QSettings::IniFormat);
        WriteGroups(s, QStringLiteral("MatrixRefData"), texts.ref, groupCount);
        WriteGroups(s, QStringLiteral("MatrixMesData"), texts.mes, groupCount);
        if (kind == DownloadRecord) {
            WriteGroups(s, QStringLiteral("MatrixErrorData"), texts.err, groupCount);
            s.beginGroup(QStringLiteral("MatrixParaData_Before"));
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    s.setValue(Key(r, c + 1), QString::number(before ? before[r][c] : 0.0, 'g', 6));
            s.endGroup();
            s.beginGroup(QStringLiteral("MatrixParaData"));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    s.setValue(Key(r, c + 1), texts.para[r][c]);
            s.endGroup();
        }
        // The flush happens before the status check, and the scope closes the settings before the
        // existence check.
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    return QFileInfo::exists(path);
}

QString FolderOf(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:\a\b.ini" gives "C:/a"; with no separator, lastIndexOf returns -1 and left(-1) returns
    // the whole string.
    return p.left(p.lastIndexOf(QLatin1Char('/')));
}

QString GetFileDir(int which)
{
    QString dir = AppPaths::ApplicationDir() + QLatin1Char('/');
    // The application folder with a trailing slash is the default; a stored non-empty folder
    // overrides it.
    if (QFile::exists(SettingsFile())) {
        QSettings s(SettingsFile(), QSettings::IniFormat);
        const QString stored = s.value(FolderKey(which)).toString();
        if (!stored.isEmpty())
            dir = stored;
    }
    return dir;
}

void SetFileDir(int which, const QString& folder)
{
    // setting.ini is never created here.
    if (!QFile::exists(SettingsFile()))
        return;
    QSettings s(SettingsFile(), QSettings::IniFormat);
    s.setValue(FolderKey(which), folder);
}

} // namespace UserCalFiles
