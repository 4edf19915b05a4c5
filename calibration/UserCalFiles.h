#pragma once

#include "UserCalGroups.h"

#include <QString>

// The user calibration's INI files: the reference file (*.userRef, the
// reference and measured groups) and the download record (also the errors
// and the channel's matrix before and after), and the remembered folders of
// the file dialogs in sysconfig/setting.ini.
//
// A value's key is its row letter and group digit ("X1" .. "Z5"; for the
// matrices row letter and column digit). Values are the edits' texts.
namespace UserCalFiles
{

enum Kind { ReferenceFile, DownloadRecord };

// The import patterns, matched against a whole value.
bool MatchesNumber(const QString& value); // digits, one point, e+/e- exponent; all optional
bool MatchesChroma(const QString& value); // an optional 0, a point, digits

struct ImportFault {
    QString value; // the value that failed its pattern
    bool chroma = false; // the chromaticity pattern (else the number pattern)
};

// Reads groups 1..N of a reference file into texts, in the order reference
// X, Y, Z of group 1, ..., then measured; stops at the first value that fails
// its pattern (the values before it are already taken). A missing key or an
// empty value leaves the text as it is. False when N > 5 or on a fault.
bool Import(const QString& path, unsigned groupCount, bool xyLv, UserCalTexts& texts, ImportFault* fault);

// Writes groups 1..N (a record also the errors, `before` and texts.para).
// Keys already in the file that are not written stay. False when N > 5 or
// when the file could not be written.
bool Export(const QString& path, unsigned groupCount, Kind kind, const UserCalTexts& texts,
    const double before[3][3] = nullptr);

// The folder part of a path ("\" read as "/").
QString FolderOf(const QString& path);
// Start folder of the import (0) or export (1) dialog.
QString GetFileDir(int which);
// Remembers the folder, only when setting.ini exists.
void SetFileDir(int which, const QString& folder);

} // namespace UserCalFiles
