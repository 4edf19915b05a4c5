#include "ProbeCommands.h"
#include "ProbeModel.h"

// Measurement replies of the simulated probe in every display mode, and the
// JEITA flicker reading.
//
// Test knobs (ProbeModel::values):
//   "MES1.TcpFields" "5" gives the short five-field reply in mode 1 (the
//                    default is the ten-field one);
//   "FMA"            the flicker value answered to "MES" in mode 6;
//   "JAD.Code"       the status of the JEITA reply ("OK00", "OK04", ...);
//   "JAD.Levels"     its ";"-separated level list (60 values by default).

namespace
{
using Args = QList<QByteArray>;

QByteArray num(double v)
{
    return QByteArray::number(v, 'g', 6);
}

// A ten-field reply: X, Y, Z, then x, y and zeros.
QByteArray TcpReply(ProbeModel& m)
{
    ++m.measureCount;
    if (m.beforeMeasure)
        m.beforeMeasure(m);
    double X, Y, Z;
    m.Reading(X, Y, Z);
    QByteArray r = "OK00,P1,1,";
    r += num(X) + ',' + num(Y) + ',' + num(Z);
    r += ',' + QByteArray::number(ProbeModel::Chroma(X, Y, Z), 'f', 4) + ','
        + QByteArray::number(ProbeModel::Chroma(Y, X, Z), 'f', 4);
    r += ",0,0,0,0,0";
    return r;
}

QByteArray FlickerReply(ProbeModel& m)
{
    ++m.measureCount;
    if (m.beforeMeasure)
        m.beforeMeasure(m);
    // Seven characters before the value.
    return "OK00,F," + m.values.value("FMA", "3.21");
}

QByteArray DefaultLevels()
{
    QList<QByteArray> levels;
    for (int hz = 6; hz <= 65; ++hz)
        levels << QByteArray::number(20.0 + (hz - 6) * 0.5, 'f', 1);
    return levels.join(';');
}
} // namespace

void InstallMeasureCommands(ProbeModel& m)
{
    m.SetHandler("MES", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return m.displayMode == 6 ? FlickerReply(m) : m.MeasureReply();
        if (args.first() != "1")
            return "ER10";
        // In FMA mode the probe answers "MES,1" as it answers "MES".
        if (m.displayMode == 6)
            return FlickerReply(m);
        if (m.displayMode == 1 && m.values.value("MES1.TcpFields") != "5")
            return TcpReply(m);
        return m.MeasureReply1();
    });

    m.SetHandler("JAD", [](ProbeModel& m, const Args&) -> QByteArray {
        ++m.measureCount;
        const QByteArray code = m.values.value("JAD.Code", "OK00");
        if (code.startsWith("ER"))
            return code;
        const QByteArray levels = m.values.value("JAD.Levels", DefaultLevels());
        return code + ",JA:" + levels;
    });
}
