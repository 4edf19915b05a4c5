#pragma once

#include "PortKeeper.h"
#include "PortLineCheck.h"
#include "PortOpenFailure.h"
#include "platform/PortWatch.h"

#include <QDialog>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QComboBox;
class QEvent;
class SerialPortReader;
class qxMessageDlg;

namespace Ui
{
class qxSerialPortSetting;
}

// The port settings panel: the user picks the probe's serial port and line
// settings, opens and closes the shared instrument port and saves the
// settings to config.ini.
//
// A one-second timer keeps the port list current while the panel lives,
// shown or not. Once the port has been opened from the panel, every refresh
// that finds the shared port closed while the remembered port is listed and
// selected opens it again with the form's settings (after an unplug, after
// Save, after anyone else closed it) - until the user presses Close Port.
// The re-open waits quietly while someone holds the port (PortKeeper: a
// page that writes into the probe, a run, an upgrade); Open, Close and
// Save are refused then, with a notice that says why.
//
// The data-bits and stop-bits fields take only digits a port can use;
// Open and Save refuse a form that still holds something no port can use
// (an emptied field, the 0 of a key that config.ini lacks, no baud rate or
// parity chosen). Why the last Open (or a refused Save) left the port as it
// was shows under the lamp until the next Open, Close Port or Save. Open
// while another port is open leaves that one open: the list shows it again
// and the line under the lamp says Close Port comes first.
class qxSerialPortSetting : public QDialog
{
    Q_OBJECT
public:
    explicit qxSerialPortSetting(QWidget* parent = nullptr);
    ~qxSerialPortSetting() override;

    // Rebuilds the port list when the system's ports changed (sorted by name,
    // the remembered port selected when listed), then applies the port choice.
    void RefreshPortList(QComboBox* combo);
    // Names the shared port after the selected port, applies the form's line
    // settings and opens it read-write. A form that no port can use is
    // refused before the port is touched.
    bool ApplySettingsAndOpen();
    // Shows `failure` under the lamp, in the language shown (an empty
    // failure empties the line).
    void ShowOpenFailure(const PortOpenFailure& failure);
    // One line "[time] text" to the daily log file; the colour is dropped.
    void AppendLog(QString text, QString colour);

    // Lamp style sheets by colour word: "RED", "GREEN", "BLACK", "GRAY";
    // empty for any other word.
    static QString LampStyleSheet(const QString& colour);
    // Sets the lamp's style sheet; any other word leaves the lamp as it is.
    static void SetLampStyle(QWidget* lamp, QString colour);

signals:
    void Signal_QdlVersion(QString strVersion);

public slots:
    void ReadSysConfig();
    void UpdateSerialPortLst();
    void handleSerialError(QSerialPort::SerialPortError error);
    void changeEvent(QEvent* event) override;

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void Slot_RecvMessage(QString& portName, unsigned int type, unsigned int operation, QByteArray& data);
    void Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation);
    void Slot_ComError(QString& portName, QString& errorText);
    void on_pbopenport_clicked();
    void on_pbcloseport_clicked();
    void on_pbsave_clicked();
    void on_cbQDLCom_currentIndexChanged(QString text);

private:
    QString DeviceName() const;
    // The device of the port that is open; when none is, of the port that
    // was open last (it may have left the list: the probe unplugged), and
    // the picked one's when none has been open.
    QString OpenDeviceName() const;
    // Open found the shared port open: it stays open, and the panel names
    // it (the log, the list); another port picked is told to wait for
    // Close Port under the lamp.
    void KeepOpenPort();
    PortLineCheck::Fields FormFields() const;
    // The failure line keeps room for three lines of text, shown or not, so
    // that nothing moves when it fills.
    void ReserveFailureLine();
    // A refused action: a red line in the daily log and the notice, which
    // follows a change of language. The port rule's words for an action for
    // `purpose`, or the panel's own made by `text`. A notice that names who
    // holds the port is true only while `holds()` is (the rule's words:
    // while that holder keeps the port for `purpose`), and goes by itself
    // once it no longer is, whether the user answered it or not.
    void ShowRefusal(const QString& text, PortKeeper::Purpose purpose);
    void ShowRefusal(const std::function<QString()>& text, std::function<bool()> holds);
    // The shared port closes: a line under the lamp that names it as the
    // open port says no more what is true; its device is remembered as the
    // port that was open.
    void PortClosing();
    // Waits for the turn on the port; a close (or hide) of the panel ends the
    // wait: `closed` is then true, and what the wait was for is not done.
    QString AwaitTurnWhileShown(PortKeeper::Purpose purpose, bool& closed);
    bool DeviceGone() const;

    Ui::qxSerialPortSetting* ui = nullptr;
    qxMessageDlg* m_messageDlg = nullptr;
    bool m_openedFromPanel = false; // arms the automatic re-open
    QTimer m_refreshTimer;
    PortWatch m_portWatch; // the port list, rescanned when /dev changes
    QString m_rememberedPort; // last non-empty port name the list showed
    QString m_closedDevice; // the device of the port that was open last, once closed
    SerialPortReader* m_reader = nullptr;
    QStringList m_lastPortList; // as the system listed them at the last rebuild
    PortOpenFailure m_openFailure; // why the last open failed, as shown under the lamp
    QString m_openRefusal; // why the last open was refused (someone held the port)
    bool m_waitingForTurn = false; // Open, Close Port or Save waits for the port
    bool m_closedWhileWaiting = false; // the panel was closed during that wait

    // As read from config.ini.
    int m_portNumber = 0;
    int m_baudRate = 0;
    int m_startBits = 0;
    int m_dataBits = 0;
    int m_stopBits = 0;
    int m_parity = 0;
    bool m_factoryVisible = false; // written back unchanged by Save
};
