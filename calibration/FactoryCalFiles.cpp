/*
 * Describes, writes and reads the factory page's INI files. Fields lists a file kind's edits with
 * group, object name and pattern. Write stores each text under group/Key, clearing every named
 * group before its first field. Read fills the texts back in the same order and stops at the first
 * one that fails its pattern.
 */
#include "FactoryCalFiles.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>

namespace FactoryCalFiles
{

namespace
{
const QString kRefGroup = QStringLiteral("MatrixRefData");
const QString kMesGroup = QStringLiteral("MatrixMesData");
const QString kParaGroup = QStringLiteral("MatrixParaData");
const QString kGainGroup = QStringLiteral("VGData");

// A literal "e" in the exponent: in QRegularExpression "\e" is the escape
// character, not the letter.
const QRegularExpression& Expression(Pattern pattern)
{
    // Every group is optional, so the empty text and a lone point both match. Only a lower-case e
    // is accepted.
    static const QRegularExpression unsignedNumber(
        QStringLiteral("\\A(?:(\\d*)(\\.{0,1})(\\d*)(e\\+|e\\-){0,1}(\\d*))\\z"));
    static const QRegularExpression signedNumber(
        QStringLiteral("\\A(?:(-{0,1})(\\d*)(\\.{0,1})(\\d*)(e\\+|e\\-){0,1}(\\d*))\\z"));
    // Accepts ".5" and "0.5", but not "1.0", "00.5" or a text without digits after the point.
    static const QRegularExpression chromaticity(QStringLiteral("\\A(?:(0{0,1})\\.(\\d+))\\z"));
    switch (pattern) {
    case Pattern::Signed:
        return signedNumber;
    case Pattern::Chromaticity:
        return chromaticity;
    case Pattern::Unsigned:
        break;
    }
    return unsignedNumber;
}

void AddGroupFields(
    QList<Field>& fields, const QString& group, const QString& prefix, unsigned groupCount, bool xyLvMode)
{
    for (unsigned g = 1; g <= groupCount; ++g) {
        for (const char axis : {'X', 'Y', 'Z'}) {
            Field f;
            f.group = group;
            f.object = prefix + QLatin1Char(axis) + QString::number(g);
            // In xyLv mode X and Y are chromaticities and Z stays unsigned. Group 2 of
            // "le_Flicker" gives le_FlickerX2, le_FlickerY2 and le_FlickerZ2, with keys X2, Y2 and
            // Z2.
            f.pattern = xyLvMode && axis != 'Z' ? Pattern::Chromaticity : Pattern::Unsigned;
            fields << f;
        }
    }
}
} // namespace

bool Matches(Pattern pattern, const QString& text)
{
    return Expression(pattern).match(text).hasMatch();
}

QList<Field> Fields(int kind, unsigned groupCount, bool xyLvMode)
{
    QList<Field> fields;
    // More than five groups gives an empty list, as does an unknown kind, which matches neither
    // branch.
    if (groupCount > 5)
        return fields;
    if (kind == Reference) {
        AddGroupFields(fields, kRefGroup, QStringLiteral("le_Flicker"), groupCount, xyLvMode);
        AddGroupFields(fields, kMesGroup, QStringLiteral("le_MFlicker"), groupCount, xyLvMode);
    } else if (kind == Result) {
        for (int column = 1; column <= 3; ++column) {
            for (const char row : {'X', 'Y', 'Z'}) {
                // The list runs column by column: le_RFlickerX1, Y1, Z1, then X2 and so on. Its
                // keys are "X1", "Y1", and so on.
                fields << Field{kParaGroup,
                    QStringLiteral("le_RFlicker") + QLatin1Char(row) + QString::number(column),
                    Pattern::Signed, QString()};
            }
        }
        // The key is the last two characters, so le_VariableGain_3 is stored as "_3".
        for (int n = 1; n <= 8; ++n)
            fields << Field{kGainGroup, QStringLiteral("le_VariableGain_") + QString::number(n),
                Pattern::Signed, QString()};
    }
    return fields;
}

bool Write(const QString& path, const QList<Field>& fields)
{
    QSettings settings(path, QSettings::IniFormat);
    // Each group is removed only before its first field, so later fields of the same group are not
    // wiped.
    QSet<QString> cleared;
    for (const Field& f : fields) {
        if (!cleared.contains(f.group)) {
            settings.remove(f.group);
            cleared.insert(f.group);
        }
        settings.setValue(f.group + QLatin1Char('/') + f.Key(), f.text);
    }
    settings.sync();
    // sync() writes the file out, and status() then reports whether that failed.
    return settings.status() == QSettings::NoError;
}

int Read(const QString& path, QList<Field>& fields)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("GB18030");
    for (int i = 0; i < fields.size(); ++i) {
        Field& f = fields[i];
        // A missing key reads as the empty text, which Unsigned and Signed accept but Chromaticity
        // refuses.
        f.text = settings.value(f.group + QLatin1Char('/') + f.Key()).toString();
        if (!Matches(f.pattern, f.text))
            return i;
    }
    return fields.size();
}

QString FolderOf(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without any "/", lastIndexOf gives -1 and left(-1) returns the whole text. For example,
    // "C:\a\b.ini" gives "C:/a".
    return p.left(p.lastIndexOf(QLatin1Char('/')));
}

} // namespace FactoryCalFiles
