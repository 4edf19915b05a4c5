#pragma once

#include "FirmwareDialogBase.h"

class QTimer;

namespace Ui
{
class qxFirmwareUpgradeARMWidget;
}

// Upgrades a probe whose firmware version begins with "5.00" through the USB
// DFU download tool "DfuSeCommand.exe" in the application folder: puts the
// probe into DFU mode (on command from build 1586 on, by hand before), runs
// the tool on the chosen "*.dfu" file, follows its output on the progress
// bar and reports the result. The serial port only carries the queries and
// the DFU-entry command. The file is checked before the probe is touched or
// the user is told to restart it; once the tool runs, a close waits for it
// to end, since a download cut short leaves the probe's flash erased.
class qxFirmwareUpgradeArm : public FirmwareDialogBase
{
    Q_OBJECT

public:
    qxFirmwareUpgradeArm(QWidget* parent, QString portPath);
    ~qxFirmwareUpgradeArm() override;

    void ShowMcuVersion();
    // The manual DFU instructions in a message box of their own.
    void ShowManualDfuSteps(const QString& text);

    // The DFU-entry command's guard value.
    static QString DfuGuard() { return QStringLiteral("0x5A3C"); }
    // A tool that prints nothing for this long is taken as hung and stopped.
    void SetToolSilenceLimitMs(int ms) { m_silenceLimitMs = ms; }
    // Where the tool is looked for (the application folder).
    static QString ToolPath();

public slots:
    void on_pbSelectBinFile_clicked();
    void on_pbUpgrade_clicked();
    void on_le_BinFileName_textChanged();
    void changeEvent(QEvent* event) override;
    void updateVersion();

protected:
    void ShowDialogNote(const QString& text) override;
    void ShowPortWait(bool waiting, const QString& refusal) override;

private:
    bool RunTool(const QString& file, QString& output);
    void VersionWaitStep();

    Ui::qxFirmwareUpgradeARMWidget* m_ui;
    int m_silenceLimitMs = 120000;
    QTimer* m_versionTimer = nullptr;
    qint64 m_versionWaitStart = 0;
    bool m_versionPortSeen = false;
};
