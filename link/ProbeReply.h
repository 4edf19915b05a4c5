#pragma once

#include "DisplayMode.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The reply formats of the probe's measuring and sampling commands, read in
// one place. Every field a format reads must be a finite number in the C
// locale (blanks around it are allowed); one that is not fails the whole
// reply, so a damaged reply never turns into a reading.
namespace ProbeReply
{
// The "MDS," argument of a mode ("0", "1", "6", "7", "8"), and back.
QString ModeCode(DisplayMode mode);
bool ModeFromCode(const QString& code, DisplayMode& mode);

// A number field: false for an empty text, text that is not wholly a
// number, and infinities or NaN.
bool Number(const QString& text, double& value);
bool Number(const char* begin, const char* end, double& value);

// "MES": an 8-character header, then three ";"-separated fields (x, y, Lv
// in the xyLv mode, X, Y, Z otherwise); one closing ";" is allowed (the
// fixed-column form). In the xyLv mode an x or y without a point is in
// ten-thousandths and gets "0." in front ("3127" is 0.3127). `text` keeps
// the fields so (the luminance as sent), `value` their numbers.
struct MesReading {
    QString text[3];
    double value[3] = {0, 0, 0};
};
bool ParseMes(const QString& reply, DisplayMode mode, MesReading& out);

// "MES,1": a 10-character header, then ","-separated fields: five in the
// xyLv and XYZ modes, five or ten in the colour-temperature mode; the
// first three are x, y, Lv (xyLv) or X, Y, Z and must be numbers, the rest
// carry nothing read. False in the other modes.
bool Mes1Fields(const QString& reply, DisplayMode mode, QStringList& fields);

// The colour of a "MES,1" reply: the three fields as sent and the two
// values derived from them (x, y from X, Y, Z; X and Z from x, y, Lv, Z "0.0"
// when 1 - x - y is not above 0), six significant digits. A luminance below
// 1e-6 is a dark reading: all five texts "0.0". False, `out` untouched,
// when the fields are rejected or a derived value is not finite.
struct Colour {
    QString X, Y, Z, x, y;
};
bool ParseMes1(const QString& reply, DisplayMode mode, Colour& out);

// "JWA,N,d": an 8-character header, then records "X,Y,Z" separated by ";"
// (one closing ";" dropped); fields after the third are ignored. Records
// are appended in order; false at the first record with a field count that
// is not a multiple of 3 or a field that is not a number (what came before
// stays).
struct Tristimulus {
    double X = 0;
    double Y = 0;
    double Z = 0;
};
bool ParseJwa(const QString& reply, QVector<Tristimulus>& records);

// "JAA,N,d": a 12-character header when the reply holds "JAA:", else 8, then
// values separated by "," (one closing "," dropped). Appends like ParseJwa.
bool ParseJaa(const QString& reply, QVector<double>& values);
} // namespace ProbeReply

// Status values, gain table and spectrum. A number field follows Number();
// a reply whose fields do not read is refused whole and its output left as
// it was.
namespace ProbeReply
{
// The value of an "OK00," reply ("STR,<item>", "MVS", "RPR"): the text after
// the code and its comma, white space around it dropped. The code must open
// the reply (after white space, such as the line feed a probe may leave
// before it); false otherwise, so an error reply or a garbled one has no
// value.
bool StatusValue(const QString& reply, QString& value);

// The value of an "OK00," reply as a whole number from 0 to `max` (a
// channel, a mode id, a sensor); false when StatusValue() fails or the value
// is no such number.
bool StatusIndex(const QString& reply, int max, int& index);

// The gain table of "RGM", given the data after the status code and its
// comma: values separated by ";", empty parts (white space only included)
// dropped. Every value must be a number; the texts are kept as sent, less
// the white space around them.
bool ParseGainTable(const QString& data, QStringList& gains);

// "RSD": a 5-character header ("OK00,"), then `count` values separated by
// ",". An empty value (white space only included) counts as 0: the probe
// leaves one out where it has nothing to send. Any other value must be a
// number; false when one is not or the count differs.
bool ParseSpectrum(const QString& reply, int count, QVector<double>& values);

// `count` fixed-width number fields of `width` characters, the first at
// `first`, each separated from the next by one character ("OK00,MES" and
// "12.34;56.78;90.12" read with 8, 5, 3). False when the reply is too short
// or a field is not a number.
bool FixedFields(const QString& reply, int first, int width, int count, double* values);
} // namespace ProbeReply
