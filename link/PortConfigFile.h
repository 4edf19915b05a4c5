#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The probe port's settings file, "sysconfig/config.ini" in the application
// directory (group "sysConfig"). Two readers take it: the port settings
// panel, which opens the port, and the dialog base. They assume different
// values when the file is missing. Only the panel's Save writes it, and only
// its own six keys; every other key in the file is kept.
//
// Integer keys are read as text and converted, so a key missing from an
// existing file reads as 0. For the panel, a probe line key that is present
// but holds no usable value (not a number, or data bits outside 5..8, stop
// bits outside 1..3, parity outside 0..5, baud rate not above 0) takes the
// built-in value instead and is named in PanelSettings::invalidKeys.
class PortConfigFile
{
public:
    // What the port settings panel takes from the file.
    struct PanelSettings {
        int portNumber = 0; // "COM" + this number is the port to select
        int baudRate = 0;
        int startBits = 0;
        int dataBits = 0;
        int stopBits = 0;
        int parity = 0; // 0 none, 2 even, 3 odd (QSerialPort::Parity numbering)
        int portMode = 0; // 0 single port, 1 double port
        bool debugEnabled = true;
        bool factoryVisible = false;
        QStringList invalidKeys; // keys whose values were replaced by the built-in ones
    };

    // What the dialog base keeps from the file. Only baudRate is ever applied
    // to a port (by the serial boot-loader upgrade); portMode goes to
    // qxCfgData::serialPortMode.
    struct BaseSettings {
        int refMeterCom = 0;
        int rmBaudRate = 0;
        int rmStartBits = 0;
        int rmDataBits = 0;
        int rmStopBits = 0;
        int rmParity = 0;
        int portNumber = 0;
        int baudRate = 0;
        int startBits = 0;
        int dataBits = 0;
        int stopBits = 0;
        int parity = 0;
        QString startIp;
        QString localIp;
        int portMode = 0;
    };

    // The panel's six keys as Save writes them.
    struct SaveValues {
        QString portName; // "COM12" is stored as 12
        QString baudRate; // the baud list's text, stored as an integer
        QString dataBits; // stored as typed
        QString parityNumber; // "0", "2", "3", or empty with no parity chosen
        QString stopBits; // stored as typed
        bool factoryVisible = false;
    };

    // Full path of the file.
    static QString Path();

    // Single/double rule: "true" in Single (exact, case-sensitive) gives 0;
    // otherwise "true" in Double gives 1; otherwise the mode stays as it is.
    static int ApplyPortModeRule(const QSettings& settings, int currentMode);

    // The panel's reader. currentPortMode is kept when the file names no mode.
    static PanelSettings ReadPanelSettings(int currentPortMode);
    // The dialog base's reader; it never touches the debug flag.
    static BaseSettings ReadBaseSettings(int currentPortMode);

    // Writes the six keys, creating the file when it is missing. Returns false
    // when the file could not be written; errorText then says why.
    static bool Save(const SaveValues& values, QString* errorText = nullptr);
};
