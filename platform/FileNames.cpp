/*
 * Completes file names typed in a save dialog. Trailing dots are dropped, and a suffix is appended
 * unless the name already has an extension (WithExtension) or already ends in that type
 * (WithType). An extension counts only after the last dot of the file name and only when it is all
 * ASCII letters. Beside swaps one extension for another.
 */
#include "FileNames.h"

#include <QFileInfo>

namespace FileNames
{
namespace
{
// Where the file name starts in `path`: after the last separator.
int FileNameStart(const QString& path)
{
    return path.size() - QFileInfo(path).fileName().size();
}

bool IsLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The length of `path` without the dots that end its file name; 0 when the
// file name is empty or nothing but dots.
int LengthWithoutTrailingDots(const QString& path)
{
    const int start = FileNameStart(path);
    int end = path.size();
    while (end > start && path.at(end - 1) == QLatin1Char('.'))
        --end;
    return end == start ? 0 : end;
}
} // namespace

QString Extension(const QString& path)
{
    const int start = FileNameStart(path);
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name, as in "a.b/report", lies before the file name start and does not
    // count.
    if (dot < start || dot == path.size() - 1)
        return QString();
    // Only ASCII letters count. For "report.v2" this returns empty, so WithExtension gives
    // "report.v2.csv".
    for (int i = dot + 1; i < path.size(); ++i) {
        if (!IsLetter(path.at(i)))
            return QString();
    }
    return path.mid(dot + 1);
}

QString WithExtension(const QString& path, const QString& extension)
{
    const int end = LengthWithoutTrailingDots(path);
    if (end == 0 || extension.isEmpty())
        return path;
    const QString name = path.left(end);
    return Extension(name).isEmpty() ? name + QLatin1Char('.') + extension : name;
}

QString WithType(const QString& path, const QString& type)
{
    const int end = LengthWithoutTrailingDots(path);
    if (end == 0 || type.isEmpty())
        return path;
    const QString name = path.left(end);
    // Case is ignored: "DATA.CSV" with type "csv" stays as it is, while "data.txt" becomes
    // "data.txt.csv".
    return Extension(name).compare(type, Qt::CaseInsensitive) == 0 ? name : name + QLatin1Char('.') + type;
}

QString Completed(const QString& path, const QString& suffix, SuffixRule rule)
{
    return rule == AlwaysOfType ? WithType(path, suffix) : WithExtension(path, suffix);
}

QString Beside(const QString& path, const QString& own, const QString& other)
{
    const int end = LengthWithoutTrailingDots(path);
    const QString name = end == 0 ? path : path.left(end);
    const QString extension = Extension(name);
    if (!extension.isEmpty() && extension.compare(own, Qt::CaseInsensitive) == 0)
        return name.left(name.size() - extension.size()) + other;
    return name + QLatin1Char('.') + other;
}

} // namespace FileNames
