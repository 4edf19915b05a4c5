/*
 * Builds the value the port panel keeps for a failed Open and turns it into words. Each factory
 * sets one reason on a default value, which is a value where nothing failed. Text and LogText
 * check the reasons in one order: the form's problem, then another open port, then the port's
 * error. Text is made when it is called, in the language shown then. LogText stays in English and,
 * for the port's error, gives the system's text.
 */
#include "PortOpenFailure.h"

PortOpenFailure PortOpenFailure::OfForm(PortLineCheck::Problem problem)
{
    PortOpenFailure failure;
    failure.m_problem = problem;
    return failure;
}

PortOpenFailure PortOpenFailure::OfPort(
    const QString& portName, QSerialPort::SerialPortError error, const QString& systemText)
{
    PortOpenFailure failure;
    // A failed open that names no error still failed.
    failure.m_error = error == QSerialPort::NoError ? QSerialPort::UnknownError : error;
    failure.m_portName = portName;
    failure.m_systemText = systemText;
    return failure;
}

PortOpenFailure PortOpenFailure::OfOtherPortOpen(const QString& openPort, const QString& pickedPort)
{
    PortOpenFailure failure;
    failure.m_openPort = openPort;
    // The picked port is kept as the port name, so Text can name both the open port and the picked
    // one.
    failure.m_portName = pickedPort;
    return failure;
}

QString PortOpenFailure::LogText() const
{
    // The panel's log lines are English whatever the language shown.
    switch (m_problem) {
    case PortLineCheck::Usable:
        break;
    case PortLineCheck::NoPort:
        return QStringLiteral("No port chosen");
    case PortLineCheck::NoBaudRate:
        return QStringLiteral("No baud rate chosen");
    case PortLineCheck::BadDataBits:
        return QStringLiteral("Invalid data bits value");
    case PortLineCheck::NoParity:
        return QStringLiteral("No parity chosen");
    case PortLineCheck::BadStopBits:
        return QStringLiteral("Invalid stop bits value");
    }
    // Reached only with a usable form: another open port is told before any port error.
    if (!m_openPort.isEmpty())
        return QStringLiteral("%1 is open").arg(m_openPort);
    return m_systemText;
}

QString PortOpenFailure::Text() const
{
    if (m_problem != PortLineCheck::Usable)
        return PortLineCheck::Text(m_problem);
    if (!m_openPort.isEmpty())
        return tr("%1 is open: press Close Port first to open %2.").arg(m_openPort, m_portName);
    // Kinds without words of their own fall through to the general texts below.
    switch (m_error) {
    case QSerialPort::NoError:
        return QString();
    case QSerialPort::DeviceNotFoundError:
        return tr("%1 was not found: is the probe plugged in?").arg(m_portName);
    case QSerialPort::PermissionError:
        // Also a device that another program (or another port object) has
        // locked: the system tells both the same way.
        return tr("%1 may not be opened: another program uses it, or this user may not open it (on Linux: "
                  "the dialout group).")
            .arg(m_portName);
    case QSerialPort::OpenError:
        return tr("%1 is open already.").arg(m_portName);
    case QSerialPort::UnsupportedOperationError:
        return tr("%1 is no serial port, or it does not take these settings.").arg(m_portName);
    case QSerialPort::ResourceError:
        return tr("%1 went away while it was opened: plug the probe in again.").arg(m_portName);
    default:
        break;
    }
    // For example "COM3" with a timeout and the system text "Timed out" gives "COM3 could not be
    // opened: Timed out".
    if (m_systemText.isEmpty())
        return tr("%1 could not be opened.").arg(m_portName);
    return tr("%1 could not be opened: %2").arg(m_portName, m_systemText);
}
