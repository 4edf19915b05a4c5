#pragma once

#include "WaveRun.h"

#include <QString>
#include <QVector>

// The samples of a "JWA" reply as the response-time page reads it: an
// 8-character status header, then records "X,Y,Z" separated by ";" (a final
// ";" dropped). Sample i lies at (i * decimation) / 3072 s; its Lv is Y.
class ResponseWaveReply
{
public:
    struct Data {
        QVector<double> times;
        QVector<double> lv;
        QVector<float> detectorSamples;
        QVector<WaveSample> samples;
    };

    // Appends the records to `out` in order; false at the first record whose
    // field count is not a multiple of 3 (what came before stays).
    static bool Parse(const QString& reply, int decimation, Data& out);
};
