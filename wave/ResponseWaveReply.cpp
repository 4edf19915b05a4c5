#include "ResponseWaveReply.h"

#include <QByteArray>

#include <charconv>

namespace
{
// The number at the start of [begin, end) as the text's own toDouble reads
// it: 0 for anything that is not entirely a number.
double Field(const char* begin, const char* end)
{
    if (begin == end)
        return 0;
    // from_chars: no locale, so a "." is the decimal point whatever the
    // system's language; a leading "+" is not part of its grammar.
    if (*begin == '+')
        ++begin;
    double v = 0;
    const std::from_chars_result r = std::from_chars(begin, end, v);
    return r.ec == std::errc() && r.ptr == end ? v : 0;
}
} // namespace

bool ResponseWaveReply::Parse(const QString& reply, int decimation, Data& out)
{
    // Scanned as bytes: the reply is ASCII, and an 8192-sample capture is
    // about 250 kB of text.
    QByteArray body = reply.mid(8).toLatin1();
    if (body.endsWith(';'))
        body.chop(1);
    const char* p = body.constData();
    const char* const bodyEnd = p + body.size();
    int i = 0;
    for (;;) {
        const char* recordEnd = static_cast<const char*>(memchr(p, ';', size_t(bodyEnd - p)));
        if (!recordEnd)
            recordEnd = bodyEnd;
        // Field boundaries of this record.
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
        if (fields % 3 != 0)
            return false;
        const double X = Field(starts[0], ends[0]);
        const double Y = Field(starts[1], ends[1]);
        const double Z = Field(starts[2], ends[2]);
        const double sum = X + Y + Z;
        WaveSample s;
        s.time = double(qint64(i) * decimation) / 3072.0;
        s.x = X / sum;
        s.y = Y / sum;
        s.Lv = Y;
        s.X = X;
        s.Y = Y;
        s.Z = Z;
        out.times.append(s.time);
        out.lv.append(Y);
        out.detectorSamples.append(float(Y));
        out.samples.append(s);
        ++i;
        if (recordEnd == bodyEnd)
            break;
        p = recordEnd + 1;
    }
    return true;
}
