#pragma once

#include "FirmwareFile.h"

#include "link/PageBusy.h"
#include "link/qxPublicConfig.h"

#include <QString>

// What the two firmware dialogs share: the firmware file choice with its
// remembered folder, the probe's port type and firmware version, and the
// guard that keeps a running upgrade whole. While an upgrade or a version
// read runs, a second upgrade is ignored and a close request waits until it
// has ended (the dialog says so); during an upgrade the dialog reserves the
// probe's port, so no other page or timer can talk to the probe in between.
// An upgrade that waits for its turn on the port says so in the dialog
// meanwhile; one that cannot have the port does not start and says why.
class FirmwareDialogBase : public qxPublicConfig
{
    Q_OBJECT

public:
    FirmwareDialogBase(QWidget* parent, const QString& portPath);
    ~FirmwareDialogBase() override;

    QString PortPath() const { return m_portPath; }

    // Open-file dialog with the caption "Open File" in the dialog's own
    // translation context, starting in LoadUpgradePath(); remembers the
    // chosen file's folder. Empty when cancelled.
    QString SelectBinFile(const QString& filter);
    QString LoadUpgradePath();
    void SaveUpgradePath(const QString& folder);
    // Status item 30: 1 when the probe is attached through its COM link; 0
    // for anything else, a failed exchange included.
    int GetPortType();
    // "VER", then "VID,1" when its text holds "V2", else "VER,1"; empty when
    // "VER" fails.
    QString ReadMcuVersion();

    bool IsRunning() const { return m_running; }
    bool IsBusy() const { return Busy().IsBusy(); }
    // A close was asked for while busy; the dialog closes when idle.
    bool ClosePending() const { return Busy().ClosePending(); }

protected:
    // Starts an upgrade run: false when one is running already, or, after a
    // message with the reason, when another holds the port: another page's
    // exchange or busy stretch that outlasts a moment, a download into the
    // probe's memory, a continuous run, another upgrade. A run holds the
    // port reservation until EndRun().
    bool BeginRun();
    void EndRun();
    // Marks a stretch that talks to the probe; a close waits for its end.
    void EnterBusy();
    void LeaveBusy();
    // A close request arrived while busy: the dialog says in itself that it
    // closes once the upgrade has ended.
    void CloseRequestedWhileBusy() override;
    // Says in a box why the file at `path` cannot be this upgrade's
    // firmware (a `verdict` of FirmwareFile::Check other than NoName and
    // Missing, which each dialog says in its own words), naming the file.
    void ShowFileRefusal(
        FirmwareFile::Verdict verdict, const QString& path, const QString& suffix, qint64 maxSize);
    // A line of explanation in the dialog itself; empty hides it.
    virtual void ShowDialogNote(const QString& text) = 0;
    // An upgrade waits for its turn on the port (`waiting`): the dialog says
    // so (PortWaitText()) and takes no second attempt. The wait has ended:
    // the dialog takes attempts again, and `refusal` says why the upgrade
    // does not go (empty when it goes, or when a close ended the wait).
    virtual void ShowPortWait(bool waiting, const QString& refusal) = 0;
    bool WaitingForPort() const { return m_waitingForPort; }
    QString PortWaitText() const;
    // Grows the dialog so that a wrapped text its layout gained is seen
    // whole, without squashing the rows above it.
    void GrowToFit();
    // Runs the event loop for `ms`, sleeping; also after the application was
    // asked to quit.
    static void SleepEvents(int ms);

public:
    // How long an upgrade click waits at most for the port held by another
    // exchange before it says the probe is busy; negative: as long as the
    // port rule gives that holder.
    void SetPortWaitMs(int ms) { m_portWaitMs = ms; }

private:
    QString m_portPath;
    bool m_running = false;
    bool m_waitingForPort = false;
    int m_portWaitMs = -1;
};
