/*
 * Checks the form's line settings before the port is opened or they are saved. Check refuses a
 * blank port name first, then CheckLine tests baud rate, data bits, parity and stop bits in that
 * order and returns the first field that fails. Text turns that result into the line shown to the
 * user.
 */
#include "PortLineCheck.h"

#include <QSerialPort>

#include <limits>

bool PortLineCheck::DataBitsUsable(int bits)
{
    return bits >= kDataBitsLowest && bits <= kDataBitsHighest;
}

bool PortLineCheck::StopBitsUsable(int code)
{
    return code >= kStopBitsLowest && code <= kStopBitsHighest;
}

bool PortLineCheck::BaudRateUsable(qint64 baud)
{
    // Number gives -1 for text that is not digits, so the lower bound refuses it too. The upper
    // bound keeps the rate within qint32, the type LineSettings stores it in.
    return baud > 0 && baud <= std::numeric_limits<qint32>::max();
}

bool PortLineCheck::ParityUsable(int parity)
{
    switch (parity) {
    case QSerialPort::NoParity:
    case QSerialPort::EvenParity:
    case QSerialPort::OddParity:
    case QSerialPort::SpaceParity:
    case QSerialPort::MarkParity:
        return true;
    default:
        return false;
    }
}

qint64 PortLineCheck::Number(const QString& text)
{
    // Ten digits at most keeps toLongLong within qint64. For example, "9999999999" still parses,
    // and BaudRateUsable then refuses it.
    if (text.isEmpty() || text.size() > 10)
        return -1;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return text.toLongLong();
}

PortLineCheck::Problem PortLineCheck::Check(const Fields& fields)
{
    // A name of blanks alone counts as no port chosen.
    if (fields.portName.trimmed().isEmpty())
        return NoPort;
    return CheckLine(fields);
}

PortLineCheck::Problem PortLineCheck::CheckLine(const Fields& fields)
{
    if (!BaudRateUsable(Number(fields.baudRate)))
        return NoBaudRate;
    const qint64 dataBits = Number(fields.dataBits);
    if (dataBits < 0 || !DataBitsUsable(int(dataBits)))
        return BadDataBits;
    if (!ParityUsable(fields.parity))
        return NoParity;
    const qint64 stopBits = Number(fields.stopBits);
    if (stopBits < 0 || !StopBitsUsable(int(stopBits)))
        return BadStopBits;
    return Usable;
}

QString PortLineCheck::Text(Problem problem)
{
    switch (problem) {
    case Usable:
        return QString();
    case NoPort:
        return tr("No port is chosen: pick the probe's port in the list.");
    case NoBaudRate:
        return tr("No baud rate is chosen: pick one in the list.");
    case BadDataBits:
        return tr("Data bits must be 5, 6, 7 or 8.");
    case NoParity:
        return tr("No parity is chosen: pick one in the list.");
    case BadStopBits:
        return tr("Stop bits must be 1, 2 or 3 (3 is one and a half).");
    }
    return QString();
}
