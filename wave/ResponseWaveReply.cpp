/*
 * Converts JWA tristimulus records into wave samples, appending each one to all four lists of Data
 * so that they stay index-aligned.
 */
#include "ResponseWaveReply.h"

#include "link/ProbeReply.h"

bool ResponseWaveReply::Parse(const QString& reply, int decimation, Data& out)
{
    QVector<ProbeReply::Tristimulus> records;
    const bool ok = ProbeReply::ParseJwa(reply, records);
    for (int i = 0; i < records.size(); ++i) {
        const ProbeReply::Tristimulus& r = records[i];
        const double sum = r.X + r.Y + r.Z;
        WaveSample s;
        // The qint64 product cannot overflow; e.g. i 3072 with decimation 2 gives 2 s.
        s.time = double(qint64(i) * decimation) / 3072.0;
        s.x = r.X / sum;
        s.y = r.Y / sum;
        s.Lv = r.Y;
        s.X = r.X;
        s.Y = r.Y;
        s.Z = r.Z;
        out.times.append(s.time);
        out.lv.append(r.Y);
        out.detectorSamples.append(float(r.Y));
        out.samples.append(s);
    }
    return ok;
}
