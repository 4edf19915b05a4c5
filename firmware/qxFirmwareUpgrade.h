#pragma once

#include "FirmwareDialogBase.h"

#include <QSerialPort>

#include <functional>

namespace Ui
{
class qxFirmwareUpgradeWidget;
}

// Upgrades a probe through its serial boot loader: in mode Auto the probe is
// switched into the loader with "COM,1" and "UPD,1" at the configured speed;
// then, at 38400 baud, the handshake and the boot image byte by byte, each
// echoed; then, at 115200 baud, the block count, the start byte and the
// firmware in 4097-byte frames, each acknowledged; at the end the probe's
// greeting is awaited, its version read back and the port closed. Whatever
// the outcome, the port gets back the line settings it had before.
//
// A probe whose version could not be read (one left in its boot loader by a
// failed upgrade) gets this dialog in mode Manual, which starts at the boot
// loader's handshake, with the reason said in the dialog.
class qxFirmwareUpgrade : public FirmwareDialogBase
{
    Q_OBJECT

public:
    qxFirmwareUpgrade(QWidget* parent, QString portPath);
    ~qxFirmwareUpgrade() override;

    void CheckComAndShowVersion();
    // Closes the shared port and opens it on the dialog's port path with
    // these line settings, under the upload's reservation. False with the
    // reason (the port rule's or the port's own) when either step failed.
    bool ReopenPort(qint32 baud, QSerialPort::DataBits dataBits, QSerialPort::StopBits stopBits,
        QSerialPort::Parity parity, QString* why = nullptr);
    static quint8 SumBytes(const QByteArray& bytes);
    // The probe did not say its version: explains it in the dialog and
    // selects mode Manual.
    void SetVersionUnreadable();

public slots:
    void on_pbSelectBinFile_clicked();
    void on_pbUpgrade_clicked();
    void changeEvent(QEvent* event) override;

protected:
    void ShowDialogNote(const QString& text) override;
    void ShowPortWait(bool waiting, const QString& refusal) override;

private:
    // A text for the user, made in the language shown when it is shown.
    using Text = std::function<QString()>;
    enum Outcome {
        Done,
        NotStarted, // nothing was sent: the probe is as it was
        Failed, // show the failure message
    };
    // `cause` says why it did not reach Done, for the user.
    Outcome Upload(const QByteArray& firmware, Text& cause);
    // 8N1 at `baud`; false with the text for the user in `failure`.
    bool ReopenAt(qint32 baud, Text& failure);
    void AwaitGreeting();
    // A new attempt shows nothing of an earlier one.
    void StartClean();
    // What the last attempt came to, else why mode Manual was chosen.
    void ShowAttemptNote();
    QString VersionUnreadableText() const;

    Ui::qxFirmwareUpgradeWidget* m_ui;
    bool m_versionUnreadable = false;
    Text m_attemptNote; // what the last attempt came to; null before one ended
    bool m_inBootLoader = false; // the upload has switched the probe into its boot loader
};
