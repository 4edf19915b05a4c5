// Waveform sampling: "JWA,N,d" answers N records of X, Y and Z, "JAA,N,d"
// N single values of the selected sensor, both sampled every d / 3072 s from
// ProbeModel::lightWaveform and sent once the capture would have ended
// (N * d / 3072 s after the command). "SEN,c" selects the sensor (0 X, 1 Y,
// 2 Z) that "STR,40" reports.
//
// Counts from 1 to 32767 are answered (every count the pages offer).
//
// Knobs in ProbeModel::values: "STR,40" the sensor ("1" at start);
// "JWA.instant" "1": the capture's reply leaves at once, without the
// sampling time (tests of large counts);
// "JAA.header" the text in front of the JAA values ("OK00,JA;" by default;
// a probe may answer with a twelve-character "JAA:" header); "JAA" the reply
// data of the bare "JAA" query.

#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <QString>

namespace
{
using Args = QList<QByteArray>;

constexpr double kSampleRate = 3072.0;
constexpr int kMaxSamples = 32767;

bool ReadCapture(const Args& args, int& count, int& interval)
{
    return args.size() == 2 && ProbeModel::ReadInt(args.at(0), 1, kMaxSamples, count)
        && ProbeModel::ReadInt(args.at(1), 1, 100, interval);
}

// The reading at capture time t: the steady reading scaled by the light
// waveform's luminance relative to the colour's own Y.
void ReadingAt(const ProbeModel& m, double t, double& X, double& Y, double& Z)
{
    m.Reading(X, Y, Z);
    if (!m.lightWaveform || !(m.Y > 0))
        return;
    const double scale = m.lightWaveform(t) / m.Y;
    X *= scale;
    Y *= scale;
    Z *= scale;
}

double TimeOf(int i, int interval)
{
    return double(i * interval) / kSampleRate;
}

void DelayForCapture(ProbeModel& m, int count, int interval)
{
    if (m.values.value("JWA.instant") == "1")
        return;
    m.replyDelayMs = int(double(count) * interval * 1000.0 / kSampleRate);
}

QByteArray Number(double v)
{
    return QByteArray::number(v, 'f', 4);
}
} // namespace

void InstallWaveCommands(ProbeModel& m)
{
    if (!m.values.contains("STR,40"))
        m.values["STR,40"] = "1";

    m.SetHandler("SEN", [](ProbeModel& m, const Args& args) -> QByteArray {
        int sensor = 0;
        if (args.size() != 1 || !ProbeModel::ReadInt(args.first(), 0, 2, sensor))
            return "ER10";
        m.values["STR,40"] = QByteArray::number(sensor);
        m.values["SEN"] = args.first();
        return ProbeModel::Ok();
    });

    m.SetHandler("JWA", [](ProbeModel& m, const Args& args) -> QByteArray {
        int count = 0, interval = 0;
        if (!ReadCapture(args, count, interval))
            return "ER10";
        QByteArray r = "OK00,JW;";
        r.reserve(r.size() + count * 30);
        for (int i = 0; i < count; ++i) {
            double X, Y, Z;
            ReadingAt(m, TimeOf(i, interval), X, Y, Z);
            r += Number(X) + ',' + Number(Y) + ',' + Number(Z) + ';';
        }
        DelayForCapture(m, count, interval);
        return r;
    });

    m.SetHandler("JAA", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return ProbeModel::Ok(m.values.value("JAA", "0"));
        int count = 0, interval = 0;
        if (!ReadCapture(args, count, interval))
            return "ER10";
        const int sensor = m.values.value("STR,40", "1").toInt();
        QByteArray r = m.values.value("JAA.header", "OK00,JA;");
        r.reserve(r.size() + count * 10);
        for (int i = 0; i < count; ++i) {
            double XYZ[3];
            ReadingAt(m, TimeOf(i, interval), XYZ[0], XYZ[1], XYZ[2]);
            r += Number(XYZ[qBound(0, sensor, 2)]) + ',';
        }
        DelayForCapture(m, count, interval);
        return r;
    });
}
