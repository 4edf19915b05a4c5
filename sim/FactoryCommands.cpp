// The probe's factory commands: raw and factory modes, erasing all settings
// and the variable-gain table.
//
//   "RAW"            the next reading reports the sensor's raw values (the
//                    channel matrix is skipped for that one reading)
//   "FCS,0"/"FCS,1"  enter / leave factory mode; "FCS" reports it (0 in it)
//   "CLR"            erases every setting: all channels back to the identity
//                    matrix with no name, date or white point, channel 00
//                    selected, the gain table gone, factory mode left
//   "RGE"            generates the gain table from the light in front of the
//                    probe, which must be a white of about 400 cd/m2 (raw Y
//                    200 to 600); otherwise ER85
//   "RGM"            reads the gain table: eight values, each followed by
//                    ";"; ER84 while there is none (after CLR)
//   "RGU <table>"    writes it: eight numbers above 0, each followed by ";"
//
// Knobs in ProbeModel::values: "CLR.Reply" and "RGE.Reply" replace the reply
// of a command that otherwise succeeds (e.g. "ER10"); the command then
// changes nothing.

#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <QStringList>

namespace
{
using Args = QList<QByteArray>;

const QByteArray kNoGainTable = "ER84";
const QByteArray kNoWhite = "ER85";

// "a;b;...;" with eight positive numbers (a missing last ";" is accepted).
bool ValidGainTable(const QByteArray& table)
{
    QList<QByteArray> parts = table.split(';');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != 8)
        return false;
    for (const QByteArray& p : parts) {
        bool ok = false;
        const double v = p.toDouble(&ok);
        if (!ok || !(v > 0))
            return false;
    }
    return true;
}

// What a command answers when a test has set an override reply for it.
bool Override(ProbeModel& m, const QByteArray& mnemonic, QByteArray& reply)
{
    const auto it = m.values.constFind(mnemonic + ".Reply");
    if (it == m.values.constEnd() || it.value().isEmpty())
        return false;
    reply = it.value();
    return true;
}
} // namespace

void InstallFactoryCommands(ProbeModel& m)
{
    m.SetHandler("RAW", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (!args.isEmpty())
            return "ER10";
        m.rawForNextReading = true;
        return ProbeModel::Ok();
    });

    m.SetHandler("FCS", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return m.factoryMode ? ProbeModel::Ok(QByteArray("0")) : ProbeModel::Ok(QByteArray("1"));
        if (args.first() == "0")
            m.factoryMode = true;
        else if (args.first() == "1")
            m.factoryMode = false;
        else
            return "ER10";
        return ProbeModel::Ok();
    });

    m.SetHandler("CLR", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (!args.isEmpty())
            return "ER10";
        QByteArray reply;
        if (Override(m, "CLR", reply))
            return reply;
        for (ProbeChannel& c : m.channels)
            c = ProbeChannel();
        m.memoryChannel = 0;
        m.gainTable.clear();
        m.factoryMode = false;
        m.rawForNextReading = false;
        return ProbeModel::Ok();
    });

    m.SetHandler("RGE", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (!args.isEmpty())
            return "ER10";
        QByteArray reply;
        if (Override(m, "RGE", reply))
            return reply;
        // The sensor's own Y, without any channel correction.
        const bool raw = m.rawMode;
        m.rawMode = true;
        double rx = 0, ry = 0, rz = 0;
        m.Reading(rx, ry, rz);
        m.rawMode = raw;
        if (!(ry >= 200 && ry <= 600))
            return kNoWhite;
        // Each of the eight gain stages drifts a little with the white's level.
        QByteArray table;
        for (int k = 0; k < 8; ++k)
            table += QByteArray::number(1.0 + 0.002 * (k + 1) * (ry / 400.0 - 1.0) + 0.001 * k, 'f', 4) + ';';
        m.gainTable = table;
        return ProbeModel::Ok();
    });

    m.SetHandler("RGM", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (!args.isEmpty())
            return "ER10";
        if (m.gainTable.isEmpty())
            return kNoGainTable;
        return ProbeModel::Ok(m.gainTable);
    });

    m.SetHandler("RGU", [](ProbeModel& m, const Args& args) -> QByteArray {
        // "RGU 1;2;..." splits at the blank; the table holds no commas.
        const QByteArray table = args.join(',');
        if (args.size() != 1 || !ValidGainTable(table))
            return "ER10";
        m.gainTable = table.endsWith(';') ? table : table + ';';
        return ProbeModel::Ok();
    });
}
