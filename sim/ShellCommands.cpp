// The probe's measuring parameters as the parameter settings and the
// frequency synchronisation set and read them: sync mode with its INT
// frequency or MANUAL time, speed mode, averaging count, integration time,
// the frequency set directly with "MVS", and "INI".
//
// The status items they report ("STR,<item>"): 1 sync mode, 28 the INT
// frequency and 17 the MANUAL time (both with four decimals), 7 speed mode,
// 8 averaging count, 31 integration time. A probe without an integration
// time setting has values["STR,31"] = "ER10"; it then refuses "VSN" too.

#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <QtMath>

namespace
{
using Args = QList<QByteArray>;

bool ReadNumber(const QByteArray& text, double lo, double hi, double& out)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

QByteArray FourDecimals(double v)
{
    return QByteArray::number(v, 'f', 4);
}
} // namespace

void InstallShellCommands(ProbeModel& m)
{
    m.values["STR,1"] = "0";
    m.values["STR,28"] = FourDecimals(60.0);
    m.values["STR,17"] = FourDecimals(16.67);
    m.values["STR,7"] = "3";
    m.values["STR,8"] = "1";
    m.values["STR,31"] = "1";

    // SCS,<mode>[,<frequency or time>]: 0 NTSC, 1 PAL, 2 EXT, 3 UNIV, 4 INT
    // with a frequency of 10 to 300 Hz, 5 MANUAL with a time in ms.
    m.SetHandler("SCS", [](ProbeModel& m, const Args& args) -> QByteArray {
        int mode = 0;
        if (args.isEmpty() || !ProbeModel::ReadInt(args.first(), 0, 5, mode))
            return "ER10";
        double value = 0;
        if (mode == 4) {
            if (args.size() != 2 || !ReadNumber(args.at(1), 10.0, 300.0, value))
                return "ER10";
            m.values["STR,28"] = FourDecimals(value);
        } else if (mode == 5) {
            if (args.size() != 2 || !ReadNumber(args.at(1), 0.01, 10000.0, value))
                return "ER10";
            m.values["STR,17"] = FourDecimals(value);
        } else if (args.size() != 1) {
            return "ER10";
        }
        m.values["SCS"] = args.join(',');
        m.values["STR,1"] = QByteArray::number(mode);
        return ProbeModel::Ok();
    });

    m.SetHandler("FSC", [](ProbeModel& m, const Args& args) -> QByteArray {
        int mode = 0;
        if (args.size() != 1 || !ProbeModel::ReadInt(args.first(), 0, 3, mode))
            return "ER10";
        m.values["FSC"] = args.first();
        m.values["STR,7"] = QByteArray::number(mode);
        return ProbeModel::Ok();
    });

    m.SetHandler("MSC", [](ProbeModel& m, const Args& args) -> QByteArray {
        int count = 0;
        if (args.size() != 1 || !ProbeModel::ReadInt(args.first(), 1, 100, count))
            return "ER10";
        m.values["MSC"] = args.first();
        m.values["STR,8"] = QByteArray::number(count);
        return ProbeModel::Ok();
    });

    // VSN,<frames>,0: 1 single frame, 2 double frame.
    m.SetHandler("VSN", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (m.values.value("STR,31").startsWith("ER"))
            return "ER10";
        int frames = 0;
        if (args.size() != 2 || !ProbeModel::ReadInt(args.first(), 1, 2, frames))
            return "ER10";
        m.values["VSN"] = args.join(',');
        m.values["STR,31"] = QByteArray::number(frames);
        return ProbeModel::Ok();
    });

    // MVS,<frequency>: the probe sets the INT frequency nearest to the one
    // asked that its timer can make (a whole number of microseconds per
    // frame) and answers it.
    m.SetHandler("MVS", [](ProbeModel& m, const Args& args) -> QByteArray {
        double asked = 0;
        if (args.size() != 1 || !ReadNumber(args.first(), 10.0, 300.0, asked))
            return "ER10,00,out of range";
        const double actual = 1e6 / qRound(1e6 / asked);
        m.values["MVS"] = args.first();
        return ProbeModel::Ok(QByteArray::number(actual, 'f', 2));
    });

    m.SetHandler("INI", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (!args.isEmpty())
            return "ER10";
        m.values["INI"] = "1";
        return ProbeModel::Ok();
    });
}
