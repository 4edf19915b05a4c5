#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <cmath>

namespace
{
using Args = QList<QByteArray>;

QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 7);
}

bool readNumber(const QByteArray& text, double& out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    out = v;
    return true;
}
} // namespace

// Registers of the current channel: 0-8 the matrix row by row, 11 the name,
// 12 the calibration date, 13 the dump of all channels (read only), 14-16 the
// white point x, y, Lv. Registers 9 and 10 and anything past 16 answer ER10.
// Test knob: values["CMW.Refuse"], a ","-separated list of registers whose
// writes the probe refuses with ER11 (the register keeps its value).
void InstallMemoryCommands(ProbeModel& m)
{
    m.SetHandler("CMR", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.size() != 1)
            return "ER10";
        bool ok = false;
        const int reg = args.first().toInt(&ok);
        if (!ok)
            return "ER10";
        const ProbeChannel& c = m.channels[m.memoryChannel];
        if (reg >= 0 && reg <= 8)
            return ProbeModel::Value(number(c.matrix[reg]));
        switch (reg) {
        case 11:
            return ProbeModel::Value(c.name.toLatin1());
        case 12:
            return ProbeModel::Value(c.date.toLatin1());
        case 13:
            return m.ChannelDump();
        case 14:
            return ProbeModel::Value(number(c.whiteX));
        case 15:
            return ProbeModel::Value(number(c.whiteY));
        case 16:
            return ProbeModel::Value(number(c.whiteLv));
        default:
            return "ER10";
        }
    });

    m.SetHandler("CMW", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.size() < 2)
            return "ER10";
        bool ok = false;
        const int reg = args.first().toInt(&ok);
        if (!ok)
            return "ER10";
        // The value is everything after the register's comma (a name may hold commas).
        const QByteArray value = args.mid(1).join(',');
        if (m.values.value("CMW.Refuse").split(',').contains(args.first().trimmed()))
            return "ER11";
        ProbeChannel& c = m.channels[m.memoryChannel];
        double v = 0;
        if (reg >= 0 && reg <= 8) {
            if (!readNumber(value, v))
                return "ER10";
            c.matrix[reg] = v;
            return ProbeModel::Ok();
        }
        switch (reg) {
        case 11:
            c.name = QString::fromLatin1(value);
            return ProbeModel::Ok();
        case 12:
            c.date = QString::fromLatin1(value);
            return ProbeModel::Ok();
        case 14:
        case 15:
        case 16:
            if (!readNumber(value, v))
                return "ER10";
            (reg == 14 ? c.whiteX : reg == 15 ? c.whiteY : c.whiteLv) = v;
            return ProbeModel::Ok();
        default:
            return "ER10";
        }
    });
}
