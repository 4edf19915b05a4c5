#pragma once

#include "WaveRun.h"

#include <QString>
#include <QVector>

// The samples of a "JWA" reply (format in ProbeReply) as the response-time
// page reads them. Sample i lies at (i * decimation) / 3072 s; its Lv is Y.
class ResponseWaveReply
{
public:
    struct Data {
        QVector<double> times;
        QVector<double> lv;
        QVector<float> detectorSamples;
        QVector<WaveSample> samples;
    };

    // Appends the records to `out` in order; false when the reply is
    // rejected (the records before the faulty one stay).
    static bool Parse(const QString& reply, int decimation, Data& out);
};
