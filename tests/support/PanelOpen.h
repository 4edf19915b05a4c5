#pragma once

class QWidget;
class SimProbe;

// Opens the program's instrument port on the simulated probe through a port
// settings panel, as the user does in the main window: the panel then follows
// the port, and closes it when the probe is unplugged.
//
//     qxSerialPortSetting panel;
//     probe->CloseSharedPort();
//     QVERIFY(PanelOpen::On(&panel, *probe));
//     probe->Sim().Unplug(); // the panel closes the port
namespace PanelOpen
{

// `panel` is a qxSerialPortSetting. True when the port is open.
bool On(QWidget* panel, SimProbe& probe);

} // namespace PanelOpen
