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
    // A close (or Escape) during the sync, while one of its commands waits
    // for its turn or its reply or while it shows a message, ends it; the
    // window closes when the sync has returned.
    void CloseRequestedWhileBusy() override;

private slots:
    void on_pbSync_clicked();
    void CancelScan();

private:
    // Message box with OK only, then the same text to the daily log.
    void Report(const TextMaker& text);
    void SetResult(const QString& text, const QString& background);
    // True when the user cancelled the scan or it ran out of time (then
    // reported).
    bool ScanStopped();

    Ui::qxSyncFreq* m_ui;
    double m_step = 0.1;
    double m_range = 1.0;
    int m_readings = 10;
    int m_scanLimitMs;
    // What the dialog runs: nothing, a sync (direct or a scan), a scan the
    // user cancelled, or the dialog closed under it.
    enum class Run { Idle, Syncing, Cancelled, Closing };
    Run m_run = Run::Idle;
    QElapsedTimer m_scanClock;
};
