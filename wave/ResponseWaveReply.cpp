#include "ResponseWaveReply.h"

#include <QStringList>

bool ResponseWaveReply::Parse(const QString& reply, int decimation, Data& out)
{
    QString body = reply.mid(8);
    if (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    const QStringList records = body.split(QLatin1Char(';'));
    for (int i = 0; i < records.size(); ++i) {
        const QStringList fields = records.at(i).split(QLatin1Char(','));
        if (fields.size() % 3 != 0)
            return false;
        const double X = fields.at(0).toDouble();
        const double Y = fields.at(1).toDouble();
        const double Z = fields.at(2).toDouble();
        const double sum = X + Y + Z;
        WaveSample s;
        s.time = double(qint64(i) * decimation) / 3072.0;
        s.x = X / sum;
        s.y = Y / sum;
        s.Lv = Y;
        out.times.append(s.time);
        out.lv.append(Y);
        out.detectorSamples.append(float(Y));
        out.samples.append(s);
    }
    return true;
}
