/*
 * Reads the probe's replies into numbers and kept texts. Every number goes through Classify, which
 * drops white space around a field, takes a leading plus, and sorts the field into a finite
 * number, an undefined value or no number; Number and ReadField are its two faces. The MES, MES,1,
 * FMA and JAD readers split the reply as a QString and keep their fields' texts. The JWA and JAA
 * readers scan Latin-1 bytes through Body and EachPart and append one value per part. The status
 * readers build on StatusValue, which needs "OK00," at the start of the trimmed reply.
 */
#include "ProbeReply.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ProbeReply
{
namespace
{
// Characters before a reply's first field, dropped with mid(); the reply formats in the header
// give each count.
constexpr int kMesHeader = 8;
constexpr int kMes1Header = 10;
constexpr int kWaveHeader = 8;
constexpr int kJaaTaggedHeader = 12;
constexpr int kFmaHeader = 7;
constexpr int kJeitaListHeader = 3;
// Below this luminance a reading is dark.
constexpr double kDarkLimit = 0.000001;

QString Text(double v)
{
    // Six significant digits: 95.045592 gives "95.0456", and NaN gives "nan".
    return QString::number(v, 'g', 6);
}

bool IsSpace(char c)
{
    // The white space of isspace in the C locale, tested without a locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The data part of a reply: `header` characters dropped, then one closing
// separator.
QByteArray Body(const QString& reply, int header, char separator)
{
    // A character outside Latin-1 becomes '?', so a field holding one reads as no number.
    QByteArray body = reply.mid(header).toLatin1();
    // Only one separator is dropped: "1;2;;" leaves "1;2;", whose empty last part then fails as a
    // number.
    if (body.endsWith(separator))
        body.chop(1);
    return body;
}

// Calls `read(begin, end)` for each `separator`-separated part of `body`, in
// order, until one returns false; true when every part was read.
template <class Read> bool EachPart(const QByteArray& body, char separator, Read read)
{
    const char* p = body.constData();
    const char* const bodyEnd = p + body.size();
    for (;;) {
        // An empty body still gives one empty part, so an empty reply fails in both wave readers.
        const char* partEnd = static_cast<const char*>(memchr(p, separator, size_t(bodyEnd - p)));
        if (!partEnd)
            partEnd = bodyEnd;
        if (!read(p, partEnd))
            return false;
        // Checked after the read, so a separator at the end gives a last, empty part.
        if (partEnd == bodyEnd)
            return true;
        p = partEnd + 1;
    }
}

// A field kept as text, as the probe sent it; but a line break the probe put
// around it goes, with the white space beside it: in a table cell or an
// exported line it would start a new line.
QString KeptText(const QString& field)
{
    // Only a field with a line break is trimmed; " 0.3127" alone keeps its space.
    if (field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
        return field.trimmed();
    return field;
}
} // namespace

QString ModeCode(DisplayMode mode)
{
    // The code is the enumerator's integer value.
    return QString::number(static_cast<int>(mode));
}

bool ModeFromCode(const QString& code, DisplayMode& mode)
{
    // Only these five modes have a code; any other text, " 7" too, returns false and leaves
    // `mode`.
    for (DisplayMode m : {DisplayMode::XyLv, DisplayMode::ColourTemperature, DisplayMode::Flicker,
             DisplayMode::XYZ, DisplayMode::Jeita}) {
        if (code == ModeCode(m)) {
            mode = m;
            return true;
        }
    }
    return false;
}

namespace
{
Field Classify(const char* begin, const char* end, double& value)
{
    while (begin < end && IsSpace(*begin))
        ++begin;
    while (end > begin && IsSpace(end[-1]))
        --end;
    // from_chars knows no "+" sign; the probe may send one.
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin < end && *begin == '-')
            return Field::NoNumber;
    }
    if (begin == end)
        return Field::NoNumber;
    double v = 0;
    // from_chars reads the C locale and also takes "inf" and "nan", which end as Undefined below.
    const std::from_chars_result r = std::from_chars(begin, end, v);
    // A number with text after it, such as "1.5x", is refused whole.
    if (r.ptr != end)
        return Field::NoNumber;
    if (r.ec == std::errc::result_out_of_range) {
        // Written as a number, but beyond a double: too large is an
        // infinity, too small no number.
        const double outside = QLocale::c().toDouble(QLatin1String(begin, int(end - begin)));
        // "1e400" gives an infinity and so Undefined; "1e-400" gives no infinity and so NoNumber.
        if (!std::isinf(outside))
            return Field::NoNumber;
        value = outside;
        return Field::Undefined;
    }
    if (r.ec != std::errc())
        return Field::NoNumber;
    value = v;
    return std::isfinite(v) ? Field::Number : Field::Undefined;
}

// A result row's luminance makes it a dark reading: empty, no number, or
// below the limit. NaN and plus infinity are not below it.
bool DarkLuminance(const QString& text)
{
    double v = 0;
    // Minus infinity and "1e-7" are dark; a NaN compares false, so it is not.
    return ReadField(text, v) == Field::NoNumber || v < kDarkLimit;
}
} // namespace

bool Number(const char* begin, const char* end, double& value)
{
    double v = 0;
    // An undefined value is refused as well as text.
    if (Classify(begin, end, v) != Field::Number)
        return false;
    value = v;
    return true;
}

bool Number(const QString& text, double& value)
{
    const QByteArray bytes = text.toLatin1();
    return Number(bytes.constData(), bytes.constData() + bytes.size(), value);
}

Field ReadField(const QString& text, double& value)
{
    const QByteArray bytes = text.toLatin1();
    double v = 0;
    const Field field = Classify(bytes.constData(), bytes.constData() + bytes.size(), v);
    // For Undefined, `value` gets the NaN or the infinity.
    if (field != Field::NoNumber)
        value = v;
    return field;
}

bool ParseMes(const QString& reply, DisplayMode mode, MesReading& out)
{
    QStringList fields = reply.mid(kMesHeader).split(QLatin1Char(';'));
    // "a;b;c;" gives four fields with an empty last one, dropped; "a;b;c;;" gives five and is
    // refused.
    if (fields.size() == 4 && fields.last().isEmpty())
        fields.removeLast();
    if (fields.size() != 3)
        return false;
    MesReading r;
    for (int i = 0; i < 3; ++i) {
        r.text[i] = KeptText(fields[i]);
        // "3127" becomes "0.3127"; "0.3127" and the luminance are kept as they are.
        if (mode == DisplayMode::XyLv && i < 2 && !r.text[i].contains(QLatin1Char('.')))
            r.text[i].prepend(QStringLiteral("0."));
        if (!Number(r.text[i], r.value[i]))
            return false;
    }
    out = r;
    return true;
}

bool Mes1Fields(const QString& reply, DisplayMode mode, Unreadable unreadable, QStringList& fields)
{
    const QStringList parts = reply.mid(kMes1Header).split(QLatin1Char(','));
    const int n = parts.size();
    // Flicker and Jeita replies never count, whatever their fields.
    const bool counted = mode == DisplayMode::ColourTemperature
        ? n == 5 || n == 10
        : (mode == DisplayMode::XyLv || mode == DisplayMode::XYZ) && n == 5;
    if (!counted)
        return false;
    // The luminance is the third field in the xyLv mode and Y otherwise.
    const int luminanceField = mode == DisplayMode::XyLv ? 2 : 1;
    // Refused: all three fields must be finite numbers.
    if (unreadable == Unreadable::Refused) {
        double v = 0;
        for (int i = 0; i < 3; ++i)
            if (!Number(parts[i], v))
                return false;
    } else if (!DarkLuminance(parts[luminanceField])) {
        double v = 0;
        for (int i = 0; i < 3; ++i)
            if (ReadField(parts[i], v) == Field::NoNumber)
                return false;
    }
    // Fields after the third are kept as split.
    fields = parts;
    for (int i = 0; i < 3; ++i)
        fields[i] = KeptText(fields[i]);
    return true;
}

bool ParseMes1(const QString& reply, DisplayMode mode, Unreadable unreadable, Colour& out)
{
    QStringList f;
    if (!Mes1Fields(reply, mode, unreadable, f))
        return false;
    Colour r;
    const int luminanceField = mode == DisplayMode::XyLv ? 2 : 1;
    // A dark reading drops the texts as sent: all five are "0.0".
    if (DarkLuminance(f[luminanceField])) {
        const QString zero = QStringLiteral("0.0");
        r.X = r.Y = r.Z = r.x = r.y = zero;
        out = r;
        return true;
    }
    double a = 0, b = 0, c = 0;
    // Only a result row gets here with a field sent undefined.
    const Field read[3] = {ReadField(f[0], a), ReadField(f[1], b), ReadField(f[2], c)};
    const bool undefined = std::find(read, read + 3, Field::Undefined) != read + 3;
    double derived[2];
    if (mode == DisplayMode::XyLv) {
        r.x = f[0];
        r.y = f[1];
        r.Y = f[2];
        // X = x / y · Lv and Z = (1 - x - y) / y · Lv: x 0.3127, y 0.3290, Lv 100 give "95.0456"
        // and "108.906".
        derived[0] = a / b * c;
        const double rest = 1.0 - a - b;
        derived[1] = rest > 0 ? rest / b * c : 0.0;
        r.X = Text(derived[0]);
        r.Z = rest > 0 ? Text(derived[1]) : QStringLiteral("0.0");
    } else {
        r.X = f[0];
        r.Y = f[1];
        r.Z = f[2];
        const double sum = a + b + c;
        // x = X / (X + Y + Z): X 95.05, Y 100, Z 108.9 give "0.312716" and "0.329002".
        derived[0] = a / sum;
        derived[1] = b / sum;
        r.x = Text(derived[0]);
        r.y = Text(derived[1]);
    }
    if (undefined) {
        // Nothing derived from an undefined value is a number; not even
        // the "0.0" of a Z without room.
        const QString none = Text(std::numeric_limits<double>::quiet_NaN());
        if (mode == DisplayMode::XyLv)
            r.X = r.Z = none;
        else
            r.x = r.y = none;
    } else if (!std::isfinite(derived[0]) || !std::isfinite(derived[1])) {
        return false;
    }
    out = r;
    return true;
}

Flicker ParseFma(const QString& reply, QString& value)
{
    const QString text = reply.mid(kFmaHeader).trimmed();
    if (text.isEmpty()) {
        value.clear();
        return Flicker::Empty;
    }
    // Any ASCII letter makes error text, so "1e2", "nan" and "inf" count as error text, not as
    // numbers.
    for (QChar c : text) {
        const char l = c.toLatin1();
        if ((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')) {
            value = text;
            return Flicker::ErrorText;
        }
    }
    double v = 0;
    // Unreadable leaves `value` as it was.
    if (!Number(text, v))
        return Flicker::Unreadable;
    value = text;
    return Flicker::Value;
}

QString JeitaLevel(const QString& level)
{
    const QString text = level.trimmed();
    // "3.5" becomes "-3.5"; an empty level becomes "-", which reads as no number.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return text;
    return QLatin1Char('-') + text;
}

bool ParseJeitaLevels(const QString& list, JeitaLevels& out)
{
    JeitaLevels r;
    const QString body = list.mid(kJeitaListHeader);
    // White space only: peak 0, `shown` empty, true.
    if (body.trimmed().isEmpty()) {
        out = r;
        return true;
    }
    const QStringList levels = body.split(QLatin1Char(';'));
    double v = 0;
    // With another count only the first level is read: "12.5;13" after the three leading
    // characters gives a peak of -12.5.
    if (levels.size() != kJeitaLevels) {
        if (!Number(JeitaLevel(levels.first()), v))
            return false;
        r.peak = v;
        out = r;
        return true;
    }
    r.shown.reserve(kJeitaLevels);
    for (int k = 0; k < kJeitaLevels; ++k) {
        const QString level = JeitaLevel(levels[k]);
        if (!Number(level, v))
            return false;
        // With the signs added, the highest is the least negative level.
        r.peak = k == 0 ? v : std::max(r.peak, v);
        r.shown << level;
    }
    out = r;
    return true;
}

Jeita::Kind ParseJad(const QString& reply, Jeita& out)
{
    Jeita r;
    // "ER" is looked for first, anywhere; the code is still taken from the third and fourth
    // characters.
    if (reply.contains(QLatin1String("ER"))) {
        r.kind = Jeita::Failed;
        r.code = reply.mid(2, 2);
    } else if (reply.contains(QLatin1String("OK"))) {
        const QStringList parts = reply.split(QLatin1Char(','));
        JeitaLevels levels;
        // An "OK" without levels is no 0 dB reading.
        const bool listed = parts.size() == 2 && !parts[1].mid(kJeitaListHeader).trimmed().isEmpty();
        r.kind = listed && ParseJeitaLevels(parts[1], levels) ? Jeita::Result : Jeita::Malformed;
        if (r.kind == Jeita::Result) {
            r.head = parts[0];
            r.list = parts[1];
            r.outOfRange = reply.contains(QLatin1String("OK04"));
        }
    }
    out = r;
    return r.kind;
}

bool ParseJwa(const QString& reply, QVector<Tristimulus>& records)
{
    // Scanned as bytes: an 8192-sample capture is about 250 kB of text.
    return EachPart(Body(reply, kWaveHeader, ';'), ';', [&records](const char* p, const char* recordEnd) {
        // The bounds of the first three fields; commas after them are only counted.
        const char* starts[3] = {p, p, p};
        const char* ends[3] = {recordEnd, recordEnd, recordEnd};
        int fields = 1;
        for (const char* c = p; c < recordEnd; ++c) {
            if (*c != ',')
                continue;
            if (fields <= 3)
                ends[fields - 1] = c;
            if (fields < 3)
                starts[fields] = c + 1;
            ++fields;
        }
        Tristimulus t;
        // "1,2,3,4,5,6" has six fields and reads 1, 2, 3; "1,2,3,4" is refused.
        if (fields % 3 != 0 || !Number(starts[0], ends[0], t.X) || !Number(starts[1], ends[1], t.Y)
            || !Number(starts[2], ends[2], t.Z))
            return false;
        records.append(t);
        return true;
    });
}

bool ParseJaa(const QString& reply, QVector<double>& values)
{
    const int header = reply.contains(QLatin1String("JAA:")) ? kJaaTaggedHeader : kWaveHeader;
    // Values before the first part that fails stay appended.
    return EachPart(Body(reply, header, ','), ',', [&values](const char* begin, const char* end) {
        double v = 0;
        if (!Number(begin, end, v))
            return false;
        values.append(v);
        return true;
    });
}
} // namespace ProbeReply

namespace ProbeReply
{
namespace
{
const QLatin1String kOkCode("OK00,");
constexpr int kRsdHeader = 5;

// The reply without the white space a probe may leave around it.
QStringRef Trimmed(const QString& reply)
{
    // The ref points into `reply`, so it is used only while the caller's reply lives.
    return QStringRef(&reply).trimmed();
}
} // namespace

bool StatusValue(const QString& reply, QString& value)
{
    const QStringRef text = Trimmed(reply);
    // "\nOK00,5" gives "5"; an error code or text before the code gives false.
    if (!text.startsWith(kOkCode))
        return false;
    value = text.mid(kOkCode.size()).trimmed().toString();
    return true;
}

bool StatusIndex(const QString& reply, int max, int& index)
{
    QString text;
    double v = 0;
    if (!StatusValue(reply, text) || !Number(text, v))
        return false;
    // With a `max` of 99, "7" and "7.0" give 7; "7.5", "-1" and "100" are refused.
    if (v < 0 || v > max || v != std::floor(v))
        return false;
    index = int(v);
    return true;
}

bool ParseGainTable(const QString& data, QStringList& gains)
{
    QStringList read;
    // "1.0;;2.0;" gives "1.0" and "2.0"; empty data gives an empty table and true.
    for (const QStringRef& part : data.splitRef(QLatin1Char(';'))) {
        const QStringRef text = part.trimmed();
        if (text.isEmpty())
            continue;
        double v = 0;
        if (!Number(text.toString(), v))
            return false;
        read << text.toString();
    }
    gains = read;
    return true;
}

bool ParseSpectrum(const QString& reply, int count, QVector<double>& values)
{
    // A reply with no values after the header still gives one field, so a `count` of 1 reads it as
    // 0.
    const QVector<QStringRef> fields = Trimmed(reply).mid(kRsdHeader).split(QLatin1Char(','));
    if (fields.size() != count)
        return false;
    QVector<double> read;
    read.reserve(count);
    for (const QStringRef& field : fields) {
        double v = 0;
        // An empty field keeps its 0.
        if (!field.trimmed().isEmpty() && !Number(field.toString(), v))
            return false;
        read.append(v);
    }
    values = read;
    return true;
}

bool FixedFields(const QString& reply, int first, int width, int count, double* values)
{
    // The last field has no separator after it: 8, 5, 3 need 8 + 3 · 6 - 1 = 25 characters.
    if (count <= 0 || reply.size() < first + count * (width + 1) - 1)
        return false;
    QVector<double> read(count);
    for (int i = 0; i < count; ++i) {
        // The separator characters between the fields are not checked.
        if (!Number(reply.mid(first + i * (width + 1), width), read[i]))
            return false;
    }
    // `values` is written only once every field has read.
    for (int i = 0; i < count; ++i)
        values[i] = read[i];
    return true;
}

bool DeviceId(const QString& reply, QString& id)
{
    QString value;
    if (!StatusValue(reply, value) || value.isEmpty())
        return false;
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control)
            return false;
    id = value;
    return true;
}
} // namespace ProbeReply
