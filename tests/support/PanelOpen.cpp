/*
 * Drives a serial-port settings panel to open the simulated probe. It lists the probe as COM7,
 * refreshes the panel, picks COM7 at 115200 and clicks open, then reports whether the instrument
 * port is open.
 */
#include "PanelOpen.h"

#include "SimProbe.h"
#include "link/SerialPortHolder.h"
#include "link/qxSerialPortSetting.h"

#include <QComboBox>
#include <QPushButton>
#include <QSerialPort>

namespace PanelOpen
{

bool On(QWidget* widget, SimProbe& probe)
{
    auto* panel = qobject_cast<qxSerialPortSetting*>(widget);
    // A widget that is not such a panel gives false.
    if (!panel)
        return false;
    probe.ListAs(QStringLiteral("COM7"));
    // The refresh is needed before the combo can show COM7.
    panel->UpdateSerialPortLst();
    auto* ports = panel->findChild<QComboBox*>(QStringLiteral("cbQDLCom"));
    auto* baud = panel->findChild<QComboBox*>(QStringLiteral("cbBaudRate"));
    auto* open = panel->findChild<QPushButton*>(QStringLiteral("pbopenport"));
    // False when a child widget is missing or COM7 is not listed.
    if (!ports || !baud || !open || ports->findText(QStringLiteral("COM7")) < 0)
        return false;
    ports->setCurrentIndex(ports->findText(QStringLiteral("COM7")));
    baud->setCurrentText(QStringLiteral("115200"));
    open->click();
    return SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
}

} // namespace PanelOpen
