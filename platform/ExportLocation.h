#pragma once

#include <QString>

// Where a page last saved or exported, kept in "//sysconfig//setting.ini" under a
// key such as "FilePath/SpectrumPath", only while that file exists (the main
// window writes it at start-up).
namespace ExportLocation
{
// The key's text, or `fallback` when the file or the text is missing.
QString Load(const QString& key, const QString& fallback);
void Save(const QString& key, const QString& path);
} // namespace ExportLocation
