/*
 * Owns the probe's shared port objects and the status texts built from sync commands.
 * FollowSyncCommand checks an "SCS," argument and maps its number to a mode name. ApplySyncMode
 * then formats the sync text and blanks the speed or integration texts that the mode lacks.
 */
#include "SerialPortHolder.h"

#include "InstrumentPort.h"

#include <QSerialPort>
#include <QStringList>

SerialPortHolder* SerialPortHolder::GetInstance()
{
    return Singleton<SerialPortHolder>::GetInstance();
}

SerialPortHolder::SerialPortHolder()
    : m_instrumentPort(new InstrumentPort)
    , m_secondPort(new QSerialPort)
{
}

// The port objects live until the process ends: the worker thread and late
// signal deliveries may still reach them while static objects are destroyed.
SerialPortHolder::~SerialPortHolder() = default;

QSerialPort* SerialPortHolder::GetInstrumentPort()
{
    return m_instrumentPort;
}

InstrumentPort* SerialPortHolder::InstrumentPortSignals()
{
    return m_instrumentPort;
}

QSerialPort* SerialPortHolder::GetSecondPort()
{
    return m_secondPort;
}

void SerialPortHolder::ApplySyncMode(const QString& mode, const QString& value, QString& syncText,
    QString& speedText, QString& integrationText)
{
    const QString none = QStringLiteral("-----");
    QString sync = mode;
    if (mode == QLatin1String("PAL")) {
        sync += QStringLiteral(":50.00[Hz]");
    } else if (mode == QLatin1String("INT")) {
        sync += QLatin1Char(':') + value + QStringLiteral("[Hz]");
    } else if (mode == QLatin1String("MANUAL")) {
        sync += QLatin1Char(':') + value + QStringLiteral("[ms]");
        speedText = none;
        integrationText = none;
    } else if (mode == QLatin1String("NTSC")) {
        sync += QStringLiteral(":59.94[Hz]");
    } else {
        integrationText = none;
    }
    syncText = sync;
}

void SerialPortHolder::FollowSyncCommand(const QString& argument)
{
    static const char* const names[] = {"NTSC", "PAL", "EXT", "UNIV", "INT", "MANUAL"};
    const QStringList parts = argument.split(QLatin1Char(','));
    bool ok = false;
    const int id = parts.first().toInt(&ok, 10);
    // Modes 4 and 5 need exactly one value after a comma, the others none: "4,59.00" passes, while
    // "4" and "1,5" are rejected.
    if (!ok || id < 0 || id > 5 || parts.size() != (id >= 4 ? 2 : 1))
        return;
    // parts.value(1) gives an empty string for the modes that take no value.
    ApplySyncMode(QLatin1String(names[id]), parts.value(1), syncModeText, speedModeText, integrationTimeText);
}
