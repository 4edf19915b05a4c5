#pragma once

#include "DisplayMode.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The reply formats of the probe's measuring and sampling commands, read in
// one place. A number field is a finite number in the C locale, white space
// around it allowed (a reply may carry a CR or LF inside). What a field
// that does not read as a number means is said per reader: a dark reading
// or the probe's own error text is a result, while a reading that feeds a
// fit or an average, or a bright reading with a damaged field, is refused,
// so a damaged reply never turns into a wrong value.
namespace ProbeReply
{
// The "MDS," argument of a mode ("0", "1", "6", "7", "8"), and back.
QString ModeCode(DisplayMode mode);
bool ModeFromCode(const QString& code, DisplayMode& mode);

// A number field: false for an empty text, text that is not wholly a
// number once white space around it is dropped, and infinities or NaN.
bool Number(const QString& text, double& value);
bool Number(const char* begin, const char* end, double& value);

// What a number field holds: a finite number; an undefined value (NaN, an
// infinity, or a number too large for a double, as a reading over the
// probe's range may come), `value` then NaN or the infinity; or no number
// at all (empty, other text, a magnitude too small for a double).
enum class Field { Number, Undefined, NoNumber };
Field ReadField(const QString& text, double& value);

// "MES": every field must be a number; the readers of this reply average
// or fit it. An 8-character header, then three ";"-separated fields (x, y, Lv
// in the xyLv mode, X, Y, Z otherwise); one closing ";" is allowed (the
// fixed-column form). In the xyLv mode an x or y without a point is in
// ten-thousandths and gets "0." in front ("3127" is 0.3127). `text` keeps
// the fields so (the luminance as sent, less a line break around it),
// `value` their numbers.
struct MesReading {
    QString text[3];
    double value[3] = {0, 0, 0};
};
bool ParseMes(const QString& reply, DisplayMode mode, MesReading& out);

// What a "MES,1" reading whose fields do not all read as numbers is.
enum class Unreadable {
    // Refused: the reading feeds a fit or an average, where a 0 taken for
    // a damaged field would move the result; an undefined value is refused
    // too.
    Refused,
    // A result row: a luminance that is empty or does not read counts as 0,
    // so the reading is dark (the probe leaves Lv empty in the dark). A
    // bright reading whose other fields do not read is still refused. An
    // undefined value is no dark reading: the row keeps it as sent, and the
    // values derived from it are undefined ("nan"), never a number.
    Zero,
};

// "MES,1": a 10-character header, then ","-separated fields: five in the
// xyLv and XYZ modes, five or ten in the colour-temperature mode; the
// first three are x, y, Lv (xyLv) or X, Y, Z and must read as `unreadable`
// says (they are kept as sent, less a line break around them), the rest
// carry nothing read. False in the other modes.
bool Mes1Fields(const QString& reply, DisplayMode mode, Unreadable unreadable, QStringList& fields);

// The colour of a "MES,1" reply: the three fields as sent (less a line
// break around them) and the two values derived from them (x, y from X, Y,
// Z; X and Z from x, y, Lv, Z "0.0" when 1 - x - y is not above 0), six
// significant digits. A luminance below 1e-6 (minus infinity included) is
// a dark reading: all five texts "0.0"; NaN, plus infinity and an
// over-range luminance are not. With `Unreadable::Zero`, a field sent
// undefined makes both derived values "nan". False, `out` untouched, when
// the fields are rejected or a value derived from numbers is not finite.
struct Colour {
    QString X, Y, Z, x, y;
};
bool ParseMes1(const QString& reply, DisplayMode mode, Unreadable unreadable, Colour& out);

// The value of a reply to "MES" in FMA mode: the text after the
// seven-character header, white space around it dropped.
enum class Flicker {
    Value, // a number: the flicker in percent
    Empty, // no value: shown "-", charted as 0
    ErrorText, // holds a letter A to Z: the probe's own error text ("Over")
    Unreadable, // digits and signs that make no number: refused
};
Flicker ParseFma(const QString& reply, QString& value);

// A JEITA level as shown: the probe sends levels in dB below the reference
// without their sign; one that carries a sign is kept.
QString JeitaLevel(const QString& level);

// The level list of a "JAD" reply: three leading characters, then levels
// separated by ";". With exactly 60 levels `shown` holds them as JeitaLevel
// shows them and `peak` is the highest; with any other count `shown` stays
// empty and `peak` is the first level. False when a level so used does not
// read as a number: its 0 would be taken for the highest level there is.
// An empty list (the form of a failed reply) gives a peak of 0.
constexpr int kJeitaLevels = 60;
struct JeitaLevels {
    QStringList shown;
    double peak = 0;
};
bool ParseJeitaLevels(const QString& list, JeitaLevels& out);

// A reply to "JAD". Any "ER" makes it failed, its third and fourth
// characters (the code after a leading "ER") being its code. Otherwise one
// with "OK" and exactly two ","-separated parts whose level list is there
// and reads is a result ("OK04": outside of the measurement range), one
// with "OK" but not so is malformed, and one with neither is unrecognised.
struct Jeita {
    enum Kind { Result, Failed, Malformed, Unrecognised };
    Kind kind = Unrecognised;
    QString code; // Failed
    QString head; // Result: the part before the ","
    QString list; // Result: the level list, as sent
    bool outOfRange = false; // Result
};
Jeita::Kind ParseJad(const QString& reply, Jeita& out);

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

// The probe's device ID, the value of its "OK00," reply to "RPR" (white
// space around it dropped, as StatusValue() reads it). The ID names the
// files kept per probe, so a reply that does not give one whole is no ID:
// false for an empty value and for one holding a control character (a line
// break inside is a garbled reply, not part of the ID); `id` is then left as
// it was.
bool DeviceId(const QString& reply, QString& id);
} // namespace ProbeReply
