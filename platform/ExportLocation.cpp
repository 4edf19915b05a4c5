/*
 * Keeps the saved or exported path for each key in the sysconfig settings INI under the
 * application directory. It reads and writes only while that file already exists.
 */
#include "ExportLocation.h"

#include "platform/AppPaths.h"

#include <QFile>
#include <QSettings>

namespace ExportLocation
{
namespace
{
QString SettingsPath()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
}
} // namespace

QString Load(const QString& key, const QString& fallback)
{
    if (!QFile::exists(SettingsPath()))
        return fallback;
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    const QString last = settings.value(key).toString();
    return last.isEmpty() ? fallback : last;
}

void Save(const QString& key, const QString& path)
{
    // Without the file nothing is written, so this call never creates it.
    if (!QFile::exists(SettingsPath()))
        return;
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setValue(key, path);
}
} // namespace ExportLocation
