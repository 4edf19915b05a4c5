#pragma once

#include <QList>
#include <QString>

// The factory page's data files: INI text as QSettings writes it. A reference
// file (".factoryRef") holds the reference and measured values of the colour
// groups in use, a result file (".factoryResult") the correction matrix and
// the variable-gain table. Each value is the text of one edit, stored under
// the last two characters of that edit's object name.
namespace FactoryCalFiles
{
enum Kind { Reference = 0, Result = 1 };

// What an imported value must look like (the whole text):
// Unsigned       digits, at most one point, digits, optionally "e+" or "e-"
//                and digits; every part optional (the empty text passes);
// Signed         the same after an optional "-";
// Chromaticity   an optional "0", a point and at least one digit.
enum class Pattern { Unsigned, Signed, Chromaticity };
bool Matches(Pattern pattern, const QString& text);

struct Field {
    QString group; // "MatrixRefData", "MatrixMesData", "MatrixParaData", "VGData"
    QString object; // the edit's object name; the key is its last two characters
    Pattern pattern = Pattern::Unsigned;
    QString text; // the value

    QString Key() const { return object.right(2); }
};

// The fields of a file kind in reading order: reference files group by group
// (X1, Y1, Z1, X2, ...) of the first groupCount groups, reference values
// first; result files the matrix column by column, then gains _1 … _8. The
// x and y of colour groups are chromaticities in the xyLv mode. Empty for
// an unknown kind or more than five groups.
QList<Field> Fields(int kind, unsigned groupCount, bool xyLvMode);

// Writes the fields. Every group they name is removed first, so no value of
// an older file of that name survives in those groups. False when the file
// could not be written.
bool Write(const QString& path, const QList<Field>& fields);

// Reads the fields' texts in order (a missing key reads as the empty text)
// and stops at the first that does not match its pattern (whose text then
// holds the value that failed). Returns how many were read and matched:
// fields.size() when all did. Uses the GB18030 code page.
int Read(const QString& path, QList<Field>& fields);

// The folder of a chosen file: backslashes made "/", the part before the
// last "/".
QString FolderOf(const QString& path);
} // namespace FactoryCalFiles
