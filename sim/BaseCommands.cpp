// Commands of the dialog base's command set that the basic and memory sets
// do not answer: the XYZ reading, JEITA flicker and the read-out commands.
// Later sets may replace any of them.

#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <QtMath>

namespace
{
using Args = QList<QByteArray>;

// The XYZ reading in fixed columns: X, Y and Z nine characters wide at
// positions 8, 18 and 28, behind an eight-character header.
QByteArray XyzReply(const ProbeModel& m)
{
    double X, Y, Z;
    m.Reading(X, Y, Z);
    return "OK00,P1;" + QString::asprintf("%9.4f;%9.4f;%9.4f", X, Y, Z).toLatin1();
}

// `count` luminance samples of a 60 Hz ripple around the current Y.
QByteArray Samples(const ProbeModel& m, int count, int interval)
{
    QByteArray r = ProbeModel::Ok(QByteArray());
    r += ',';
    const double dt = qMax(1, interval) / 3072.0;
    for (int i = 0; i < count; ++i) {
        if (i)
            r += ',';
        r += QByteArray::number(m.Y * (1.0 + 0.05 * qSin(2 * M_PI * 60 * dt * i)), 'f', 4);
    }
    return r;
}
} // namespace

void InstallBaseCommands(ProbeModel& m)
{
    m.SetHandler("XYZ", [](ProbeModel& m, const Args&) -> QByteArray {
        ++m.measureCount;
        if (m.beforeMeasure)
            m.beforeMeasure(m);
        return XyzReply(m);
    });
    // High-speed sampling and the zero-range reading.
    for (const char* mn : {"MSS", "HSS", "RAD"}) {
        m.SetHandler(mn, [](ProbeModel& m, const Args& args) -> QByteArray {
            if (args.isEmpty() || args.first().isEmpty())
                return "ER10";
            return Samples(m, 16, 1);
        });
    }
    m.SetHandler("CZR", [](ProbeModel&, const Args& args) -> QByteArray {
        bool ok = false;
        const int n = args.value(0).toInt(&ok);
        if (!ok || n < 0)
            return "ER10";
        return ProbeModel::Ok(QByteArray("0.0000"));
    });

    // The reference-meter read-out: FGD and FSD acknowledge, FFD gives the
    // data over several replies, the last one ending in "E".
    m.SetHandler("FGD", [](ProbeModel&, const Args&) -> QByteArray { return ProbeModel::Ok(); });
    m.SetHandler("FSD", [](ProbeModel& m, const Args&) -> QByteArray {
        m.values["FFD.left"] = "2";
        return "OK00,FS;0.1";
    });
    m.SetHandler("FFD", [](ProbeModel& m, const Args&) -> QByteArray {
        int left = m.values.value("FFD.left", "0").toInt();
        if (left > 0)
            m.values["FFD.left"] = QByteArray::number(--left);
        return left > 0 ? QByteArray("OK00,FD;0.2") : QByteArray("OK00,FD;0.3E");
    });
}
