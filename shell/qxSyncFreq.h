#pragma once

#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QString>

namespace Ui
{
class qxSyncFreq;
}

// Synchronises the probe's internal sync mode (INT) to the refresh frequency
// of the display under test: either the typed frequency is set directly and
// the probe answers with the frequency it achieved, or a range around it is
// scanned and the frequency whose luminance readings vary least is kept.
class qxSyncFreq : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxSyncFreq(QWidget* parent);
    ~qxSyncFreq() override;

    void ReadSyncFreqSettings();
    bool CheckFreqText();
    void ScanFrequency();
    void SetFrequencyDirect();
    bool ParseMesReply(QString reply, QString& Lv, QString& x, QString& y);
    void WriteLog(QString text, QString colour);

    double ScanStep() const { return m_step; }
    double ScanRange() const { return m_range; }
    int ReadingsPerFrequency() const { return m_readings; }

    // The speed mode the scan measures in ("Fast").
    static const int ScanSpeedMode = 1;
    // How long a whole scan may run (SyncFreqRules::MaxScanMs unless set).
    void SetScanTimeLimitMs(int ms) { m_scanLimitMs = ms; }

protected slots:
    void changeEvent(QEvent* event) override;

protected:
    // Closing the dialog ends its exchange at once and stops what it runs.
    void hideEvent(QHideEvent* event) override;
    // A close during the sync (its commands' waits included) ends it; the
    // window closes when it has.
    void CloseRequestedWhileBusy() override;
    // Escape and the title bar's close while a command of the sync waits
    // for its turn or its reply: the wait ends and the close follows once
    // the sync has returned.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_pbSync_clicked();
    void CancelScan();

private:
    // Message box with OK only, then the same text to the daily log.
    void Report(const QString& text);
    void SetResult(const QString& text, const QString& background);
    // True when the user cancelled the scan or it ran out of time (then
    // reported).
    bool ScanStopped();
    // A close while the sync runs outside the scan's sequence: ends the
    // sync's wait and holds the close until it has returned (true).
    bool HoldCloseWhileSyncing();

    Ui::qxSyncFreq* m_ui;
    double m_step = 0.1;
    double m_range = 1.0;
    int m_readings = 10;
    int m_scanLimitMs;
    // What the dialog runs: nothing, a sync (direct or a scan), a scan the
    // user cancelled, or the dialog closed under it.
    enum class Run { Idle, Syncing, Cancelled, Closing };
    Run m_run = Run::Idle;
    bool m_syncing = false; // a sync runs (set before its first command)
    // A close came outside the scan's sequence: it follows once the sync
    // has returned.
    bool m_closeAfterSync = false;
    QElapsedTimer m_scanClock;
};
