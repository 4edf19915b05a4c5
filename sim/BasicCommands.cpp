#include "ProbeCommands.h"
#include "ProbeModel.h"

namespace
{
using Args = QList<QByteArray>;

// A setting without a reply value: stores its argument text and says OK00.
void installSetting(ProbeModel& m, const QByteArray& mnemonic)
{
    m.SetHandler(mnemonic, [mnemonic](ProbeModel& m, const Args& args) -> QByteArray {
        m.values[mnemonic] = args.join(',');
        return ProbeModel::Ok();
    });
}
} // namespace

void InstallBasicCommands(ProbeModel& m)
{
    m.SetHandler("VER", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return ProbeModel::Ok(m.verText);
        if (args.first() == "1")
            return ProbeModel::Ok(m.firmwareVersion);
        return "ER10";
    });
    m.SetHandler(
        "VID", [](ProbeModel& m, const Args&) -> QByteArray { return ProbeModel::Ok(m.firmwareVersion); });
    m.SetHandler("TYP", [](ProbeModel& m, const Args&) -> QByteArray { return ProbeModel::Ok(m.model); });
    m.SetHandler("RPR", [](ProbeModel& m, const Args&) -> QByteArray { return ProbeModel::Ok(m.deviceTag); });

    m.SetHandler("MDS", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return ProbeModel::Ok(QByteArray::number(m.displayMode));
        if (!ProbeModel::ReadInt(args.first(), 0, 9, m.displayMode))
            return "ER10";
        return ProbeModel::Ok();
    });
    m.SetHandler("MCH", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return ProbeModel::Ok(QString::asprintf("%02d", m.memoryChannel));
        if (!ProbeModel::ReadInt(args.first(), 0, 99, m.memoryChannel))
            return "ER10";
        return ProbeModel::Ok();
    });
    // Status items. Item 3 is the current memory channel; the others come
    // from values["STR,<item>"] ("0" when unset). A value that starts with
    // "ER" is answered as it is, so a test can make one item fail.
    m.SetHandler("STR", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.isEmpty())
            return "ER10";
        const QByteArray item = args.first();
        if (item == "3")
            return ProbeModel::Ok(QByteArray::number(m.memoryChannel));
        const QByteArray value = m.values.value("STR," + item, "0");
        if (value.startsWith("ER") || value.startsWith("OK"))
            return value;
        return ProbeModel::Ok(value);
    });

    m.SetHandler("ZRC", [](ProbeModel& m, const Args&) -> QByteArray { return m.zeroCalReply; });

    // Settings and plain actions that only acknowledge.
    // (The sync, speed, averaging and integration settings belong to the
    // shell's set, which checks their arguments; the factory commands RAW, FCS,
    // CLR, RGE, RGM and RGU to FactoryCommands.cpp; UPD and UDP to
    // FirmwareCommands.cpp; SEN to WaveCommands.cpp.)
    for (const char* mn : {"PRE", "GSM", "SWD", "SNF", "ARS", "COM", "RST", "CKR", "IDO", "IDP"})
        installSetting(m, mn);
}
