#pragma once

#include "Singleton.h"

#include <QString>

class InstrumentPort;
class QSerialPort;

// Holds the probe's one shared serial port object (and a second one that is
// never opened) and the probe's four status texts, which the parameter
// settings write and the result rows of the measuring views copy.
//
// The port objects are created without parent or settings and are never
// deleted. The instrument port is opened and closed through PortKeeper,
// which keeps it for whoever holds it (the port settings panel names and
// configures it there).
class SerialPortHolder
{
public:
    static SerialPortHolder* GetInstance();

    QSerialPort* GetInstrumentPort();
    // The same port object, with its opened() and closed() signals.
    InstrumentPort* InstrumentPortSignals();
    QSerialPort* GetSecondPort();

    QString syncModeText; // sync mode with its frequency or time
    QString speedModeText; // measuring speed
    QString averagingText; // averaging count
    QString integrationTimeText; // integration time

    // The sync-mode part of the status texts for the mode named `mode`
    // ("NTSC", "PAL", "EXT", "UNIV", "INT", "MANUAL") with the frequency (INT,
    // in Hz) or time (MANUAL, in ms) in `value`: "NTSC:59.94[Hz]",
    // "PAL:50.00[Hz]", "INT:<value>[Hz]", "MANUAL:<value>[ms]", "EXT", "UNIV".
    // MANUAL has no speed and no integration time ("-----"), EXT and UNIV no
    // integration time; the other texts are left as they are.
    static void ApplySyncMode(const QString& mode, const QString& value, QString& syncText,
        QString& speedText, QString& integrationText);
    // The status texts after the probe took "SCS," + `argument`: the mode
    // number (0 NTSC, 1 PAL, 2 EXT, 3 UNIV, 4 INT, 5 MANUAL), then its value
    // after a comma ("4,59.00"). An argument of another form changes nothing.
    void FollowSyncCommand(const QString& argument);

private:
    friend class Singleton<SerialPortHolder>;
    SerialPortHolder();
    ~SerialPortHolder();
    SerialPortHolder(const SerialPortHolder&) = delete;
    SerialPortHolder& operator=(const SerialPortHolder&) = delete;

    InstrumentPort* m_instrumentPort = nullptr;
    QSerialPort* m_secondPort = nullptr;
};
