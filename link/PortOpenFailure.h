#pragma once

#include "PortLineCheck.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QString>

// Why the port settings panel's last Open did not open the picked port, as
// the panel tells it beside its lamp: a field of the form that no port can
// use, the port's own error, or another port that is open already. A value,
// not a text: its words are made in the language shown when they are asked
// for, so they follow a language switch.
//
// The port's error is told by its kind, in the program's own words, with
// the port name the user picked; the system's text is kept for the log.
class PortOpenFailure
{
    Q_DECLARE_TR_FUNCTIONS(PortOpenFailure)

public:
    PortOpenFailure() = default; // nothing failed

    static PortOpenFailure OfForm(PortLineCheck::Problem problem);
    static PortOpenFailure OfPort(
        const QString& portName, QSerialPort::SerialPortError error, const QString& systemText);
    // `openPort` is open and stays open; `pickedPort` opens only after
    // Close Port.
    static PortOpenFailure OfOtherPortOpen(const QString& openPort, const QString& pickedPort);

    bool Failed() const
    {
        return m_problem != PortLineCheck::Usable || m_error != QSerialPort::NoError || !m_openPort.isEmpty();
    }
    PortLineCheck::Problem Problem() const { return m_problem; }
    QSerialPort::SerialPortError Error() const { return m_error; }
    // For the daily log, untranslated: the system's own words for the
    // port's error, or the form's problem.
    QString LogText() const;
    // What the user is told, in the language shown now; empty when nothing
    // failed.
    QString Text() const;

private:
    PortLineCheck::Problem m_problem = PortLineCheck::Usable;
    QSerialPort::SerialPortError m_error = QSerialPort::NoError;
    QString m_portName;
    QString m_systemText;
    QString m_openPort; // the port that is open instead, when that is the reason
};
