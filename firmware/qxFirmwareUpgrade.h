#pragma once

#include "FirmwareDialogBase.h"

#include <QSerialPort>

namespace Ui
{
class qxFirmwareUpgradeWidget;
}

// Upgrades a probe through its serial boot loader: in mode Auto the probe is
// switched into the loader with "COM,1" and "UPD,1" at the configured speed;
// then, at 38400 baud, the handshake and the boot image byte by byte, each
// echoed; then, at 115200 baud, the block count, the start byte and the
// firmware in 4097-byte frames, each acknowledged; at the end the probe's
// greeting is awaited, its version read back and the port closed.
class qxFirmwareUpgrade : public FirmwareDialogBase
{
    Q_OBJECT

public:
    qxFirmwareUpgrade(QWidget* parent, QString portPath);
    ~qxFirmwareUpgrade() override;

    void CheckComAndShowVersion();
    void ReopenPort(qint32 baud, QSerialPort::DataBits dataBits, QSerialPort::StopBits stopBits,
        QSerialPort::Parity parity);
    static quint8 SumBytes(const QByteArray& bytes);

public slots:
    void on_pbSelectBinFile_clicked();
    void on_pbUpgrade_clicked();
    void changeEvent(QEvent* event) override;

private:
    bool Upload(const QByteArray& firmware); // false: show the failure message
    void ReopenAt(qint32 baud);

    Ui::qxFirmwareUpgradeWidget* m_ui;
};
