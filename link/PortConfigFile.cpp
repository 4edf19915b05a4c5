#include "PortConfigFile.h"

#include "PortLineCheck.h"

#include "platform/AppPaths.h"

#include <QFile>
#include <QSettings>

namespace
{

int readInt(const QSettings& settings, const char* key)
{
    return settings.value(QLatin1String("sysConfig/") + QLatin1String(key), QString()).toString().toInt();
}

QString readText(const QSettings& settings, const char* key)
{
    return settings.value(QLatin1String("sysConfig/") + QLatin1String(key), QString()).toString();
}

// The probe port's number and line settings, which both readers keep.
template <typename Settings> void readProbeLineKeys(const QSettings& settings, Settings& s)
{
    s.portNumber = readInt(settings, "QDLCom");
    s.baudRate = readInt(settings, "BaudRate");
    s.startBits = readInt(settings, "Startbits");
    s.dataBits = readInt(settings, "Databits");
    s.stopBits = readInt(settings, "Stopbits");
    s.parity = readInt(settings, "TestMethods");
}

// A present line key that holds no usable value takes the built-in one and
// is named; a missing key keeps reading as 0.
void checkLineKey(const QSettings& settings, const char* key, bool (*usable)(int), int builtIn, int& value,
    QStringList& invalidKeys)
{
    const QString name = QLatin1String("sysConfig/") + QLatin1String(key);
    if (!settings.contains(name))
        return;
    bool ok = false;
    const int number = settings.value(name).toString().trimmed().toInt(&ok);
    if (ok && usable(number))
        return;
    value = builtIn;
    invalidKeys << QLatin1String(key);
}

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return QString();
    case QSettings::AccessError:
        return QStringLiteral("access denied");
    case QSettings::FormatError:
        return QStringLiteral("format error");
    }
    return QStringLiteral("unknown error");
}

} // namespace

QString PortConfigFile::Path()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//config.ini");
}

int PortConfigFile::ApplyPortModeRule(const QSettings& settings, int currentMode)
{
    if (readText(settings, "Single") == QLatin1String("true"))
        return 0;
    if (readText(settings, "Double") == QLatin1String("true"))
        return 1;
    return currentMode;
}

PortConfigFile::PanelSettings PortConfigFile::ReadPanelSettings(int currentPortMode)
{
    PanelSettings s;
    const QString path = Path();
    s.debugEnabled = true;
    if (!QFile::exists(path)) {
        s.portNumber = 4;
        s.baudRate = 115200;
        s.startBits = 1;
        s.dataBits = 8;
        s.stopBits = 1;
        s.parity = 0;
        s.portMode = 0;
        s.factoryVisible = false;
        return s;
    }

    QSettings settings(path, QSettings::IniFormat);
    readProbeLineKeys(settings, s);
    checkLineKey(
        settings, "QDLCom", [](int n) { return n >= 0 && n <= 9999; }, 4, s.portNumber, s.invalidKeys);
    checkLineKey(
        settings, "BaudRate", [](int n) { return PortLineCheck::BaudRateUsable(n); }, 115200, s.baudRate,
        s.invalidKeys);
    checkLineKey(
        settings, "Startbits", [](int n) { return n >= 0 && n <= 2; }, 1, s.startBits, s.invalidKeys);
    checkLineKey(settings, "Databits", &PortLineCheck::DataBitsUsable, 8, s.dataBits, s.invalidKeys);
    checkLineKey(settings, "Stopbits", &PortLineCheck::StopBitsUsable, 1, s.stopBits, s.invalidKeys);
    // 1, 4 and 5 stay: they select no parity, and Open and Save ask for one.
    checkLineKey(
        settings, "TestMethods", [](int n) { return n >= 0 && n <= 5; }, 0, s.parity, s.invalidKeys);
    s.portMode = ApplyPortModeRule(settings, currentPortMode);

    const QString debug = readText(settings, "UplayerDebug");
    if (debug == QLatin1String("0"))
        s.debugEnabled = false;
    else if (debug == QLatin1String("1"))
        s.debugEnabled = true;

    // Empty, "0" and "false" in any case read as false, anything else as true.
    s.factoryVisible
        = settings.value(QStringLiteral("sysConfig/FactoryCalibrationVisible"), QString()).toBool();
    return s;
}

PortConfigFile::BaseSettings PortConfigFile::ReadBaseSettings(int currentPortMode)
{
    BaseSettings s;
    const QString path = Path();
    if (!QFile::exists(path)) {
        s.refMeterCom = 1;
        s.rmBaudRate = 38400;
        s.rmStartBits = 1;
        s.rmDataBits = 7;
        s.rmStopBits = 2;
        s.rmParity = 2;
        s.portNumber = 4;
        s.baudRate = 115200;
        s.startBits = 1;
        s.dataBits = 7;
        s.stopBits = 2;
        s.parity = 2;
        s.portMode = 0;
        return s;
    }

    QSettings settings(path, QSettings::IniFormat);
    s.refMeterCom = readInt(settings, "RefMeterCom");
    s.rmBaudRate = readInt(settings, "RmBaudRate");
    s.rmStartBits = readInt(settings, "RmStartbits");
    s.rmDataBits = readInt(settings, "RmDatabits");
    s.rmStopBits = readInt(settings, "RmStopbits");
    s.rmParity = readInt(settings, "RmTestMethods");
    readProbeLineKeys(settings, s);
    s.startIp = readText(settings, "StartIP");
    s.localIp = readText(settings, "LocalIp");
    s.portMode = ApplyPortModeRule(settings, currentPortMode);
    return s;
}

bool PortConfigFile::Save(const SaveValues& values, QString* errorText)
{
    QSettings settings(Path(), QSettings::IniFormat);
    // Values set on a file that cannot be written would stay pending in
    // QSettings' per-process cache and be read back by later readers as if
    // they had been saved, so nothing is set unless the file can be written.
    if (!settings.isWritable()) {
        if (errorText)
            *errorText = statusText(QSettings::AccessError);
        return false;
    }
    settings.beginGroup(QStringLiteral("sysConfig"));
    settings.setValue(QStringLiteral("QDLCom"), values.portName.mid(3).toInt());
    settings.setValue(QStringLiteral("BaudRate"), values.baudRate.toInt());
    settings.setValue(QStringLiteral("Databits"), values.dataBits);
    settings.setValue(QStringLiteral("TestMethods"), values.parityNumber);
    settings.setValue(QStringLiteral("Stopbits"), values.stopBits);
    settings.setValue(QStringLiteral("FactoryCalibrationVisible"), values.factoryVisible);
    settings.endGroup();

    // QSettings only reports a file it could not write after a sync; a
    // read-only file or a folder that cannot be made must not look saved.
    settings.sync();
    const QSettings::Status status = settings.status();
    if (status != QSettings::NoError) {
        if (errorText)
            *errorText = statusText(status);
        return false;
    }
    if (errorText)
        errorText->clear();
    return true;
}
