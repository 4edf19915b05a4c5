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

// `path` with ".type" added unless its file name already ends in that type
// (in any case): for the files the program reads back by their type, so
// that "panel.OLED" gives "panel.OLED.userRef" and "a.USERREF" stays. Dots
// that end the file name are dropped first; an empty type, or a file name
// that is empty or dots alone, gives `path` unchanged.
QString WithType(const QString& path, const QString& type);

// How a save completes the name typed.
enum SuffixRule {
    KeepTypedExtension, // WithExtension: a CSV or a picture named "data.txt" stays so
    AlwaysOfType, // WithType: a file the program reads back by its type
};
QString Completed(const QString& path, const QString& suffix, SuffixRule rule);

// The file of type `other` written beside `path`, a file of type `own`:
// `path` (without the dots that end it) with its extension `own`, in any
// case, replaced by `other`; any other name gets ".other" added, so that the
// two never share a name ("spec.CSV" gives "spec.jpg", "spec.txt" gives
// "spec.txt.jpg").
QString Beside(const QString& path, const QString& own, const QString& other);

} // namespace FileNames
