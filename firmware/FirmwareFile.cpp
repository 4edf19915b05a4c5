#include "FirmwareFile.h"

#include <QFileInfo>

FirmwareFile::Verdict FirmwareFile::Check(const QString& path, const QString& suffix, qint64 maxSize)
{
    if (path.isEmpty())
        return NoName;
    const QFileInfo info(path);
    if (!info.isFile())
        return Missing;
    // The name's own suffix, after its last dot: "app.csv.bin" is firmware,
    // "app.bin.csv" and a bare "bin" are not.
    if (info.fileName().section(QLatin1Char('.'), -1).compare(suffix, Qt::CaseInsensitive) != 0
        || !info.fileName().contains(QLatin1Char('.')))
        return WrongType;
    const qint64 size = info.size();
    if (size <= 0)
        return Empty;
    if (maxSize >= 0 && size > maxSize)
        return TooLarge;
    return Usable;
}
