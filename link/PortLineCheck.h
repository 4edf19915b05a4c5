#pragma once

#include <QCoreApplication>
#include <QString>

// Whether the probe port's line settings, as the port settings panel's form
// and config.ini hold them, are ones a serial port can use. Some serial back
// ends quietly replace a value they do not know by a default and open
// anyway, so what is refused here must never reach the port; the panel
// neither opens the port with it nor saves it.
//
// Numbers follow QSerialPort: stop bits 1 one, 2 two, 3 one and a half;
// parity 0 none, 2 even, 3 odd, 4 space, 5 mark.
class PortLineCheck
{
    Q_DECLARE_TR_FUNCTIONS(PortLineCheck)

public:
    // The first field of the form that no port can use, in the form's order.
    enum Problem { Usable, NoPort, NoBaudRate, BadDataBits, NoParity, BadStopBits };

    // The form's fields as the user left them.
    struct Fields {
        QString portName; // empty: no port chosen
        QString baudRate; // the baud list's text; empty: none chosen
        QString dataBits; // as typed
        int parity = -1; // the chosen item's number; -1: none chosen
        QString stopBits; // as typed
    };

    // Every field, the port choice included: what Open needs.
    static Problem Check(const Fields& fields);
    // The line settings alone: what Save stores. The port saved is only
    // preselected until the port list's first refresh.
    static Problem CheckLine(const Fields& fields);

    static constexpr int kDataBitsLowest = 5;
    static constexpr int kDataBitsHighest = 8;
    static constexpr int kStopBitsLowest = 1;
    static constexpr int kStopBitsHighest = 3;

    static bool DataBitsUsable(int bits);
    static bool StopBitsUsable(int code);
    static bool BaudRateUsable(qint64 baud);
    static bool ParityUsable(int parity);
    // A field's number: decimal digits only, no sign, blank or fraction; -1
    // for anything else.
    static qint64 Number(const QString& text);

    // What the user is told; empty for Usable.
    static QString Text(Problem problem);
};
