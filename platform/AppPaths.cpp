/*
 * Resolves the application directory in this order: an override set here, then TINTARO_APP_DIR,
 * then the executable's folder. An empty override or variable counts as unset.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace
{
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString AppPaths::ApplicationDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    const QString env = qEnvironmentVariable("TINTARO_APP_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

void AppPaths::SetApplicationDir(const QString& dir)
{
    // Setting an empty dir clears the override.
    overrideDir() = dir;
}

QString AppPaths::DocumentsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
