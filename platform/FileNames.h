#pragma once

#include <QString>

// How the program reads and completes the name of a file it writes, the same
// for every save and export.
//
// An extension is a run of letters (A-Z, a-z) after the last dot of the
// file name ("csv", "userRef", "TXT"). Digits after a dot belong to the name, as in a
// date or a version ("panel A 2024.06.01", "gamma2.2", "panel_v1.2"), and so
// does anything with a blank or another sign. Extensions are compared
// without case.
namespace FileNames
{

// The extension of the file name of `path`, as typed; "" when it has none.
// A dot in a folder's name is no extension of the file.
QString Extension(const QString& path);

// `path` with ".extension" added when its file name has no extension. Dots
// that end the file name are dropped first ("name." gives "name.csv",
// "data.csv." gives "data.csv"). An extension
// the user typed stays, whatever its case ("data.txt", "data.CSV"). An
// empty extension, or a file name that is empty or dots alone, gives `path`
// unchanged.
QString WithExtension(const QString& path, const QString& extension);

// The file of type `other` written beside `path`, a file of type `own`:
// `path` (without the dots that end it) with its extension `own`, in any
// case, replaced by `other`; any other name gets ".other" added, so that the
// two never share a name ("spec.CSV" gives "spec.jpg", "spec.txt" gives
// "spec.txt.jpg").
QString Beside(const QString& path, const QString& own, const QString& other);

} // namespace FileNames
