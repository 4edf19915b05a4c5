#include "qxSyncFreq.h"
#include "ui_qxSyncFreq.h"

#include "FormSlots.h"
#include "SyncFreqRules.h"
#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>

#include <limits>

namespace
{
const char kWhite[] = "background:#FFFFFF;";
const char kGreen[] = "background:#00FF00;";
const char kRed[] = "background:#FF0000;";
} // namespace

qxSyncFreq::qxSyncFreq(QWidget* parent)
    : qxPublicConfig(parent)
    , m_ui(new Ui::qxSyncFreq)
    , m_scanLimitMs(SyncFreqRules::MaxScanMs)
{
    HideBasePanels();
    m_ui->setupUi(this);
    FormSlots::BindClicked(this, m_ui->pbSync, SLOT(on_pbSync_clicked()));
    DialogLook::Apply(this);
    m_ui->progressBar->hide();
    m_ui->pbCancelScan->hide();
    connect(m_ui->pbCancelScan, &QPushButton::clicked, this, &qxSyncFreq::CancelScan);

    m_step = 0.1;
    m_range = 1.0;
    m_readings = 10;
    ReadSyncFreqSettings();

    if (auto* hub = qobject_cast<qxPublicConfig*>(parent))
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
}

qxSyncFreq::~qxSyncFreq()
{
    delete m_ui;
}

void qxSyncFreq::ReadSyncFreqSettings()
{
    const QString file = AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//setting.ini");
    if (!QFileInfo::exists(file))
        return;
    QSettings settings(file, QSettings::IniFormat);
    const QString step = settings.value(QStringLiteral("SyncFreq/Step")).toString();
    const QString range = settings.value(QStringLiteral("SyncFreq/Range")).toString();
    const QString times = settings.value(QStringLiteral("SyncFreq/MesTimes")).toString();
    if (!step.isEmpty())
        m_step = step.toDouble();
    if (!range.isEmpty())
        m_range = range.toDouble();
    if (!times.isEmpty())
        m_readings = times.toInt(nullptr, 10);
}

bool qxSyncFreq::CheckFreqText()
{
    if (SyncFreqRules::IsValidFreqText(m_ui->le_freqsetting->text()))
        return true;
    Report([] { return tr("The range of frequency is 10-300 with two decimal places at most!"); });
    m_ui->le_freqsetting->setText(QStringLiteral("60"));
    return false;
}

bool qxSyncFreq::ParseMesReply(QString reply, QString& Lv, QString& x, QString& y)
{
    ProbeReply::Colour colour;
    // The readings of one frequency are averaged: one that does not read is
    // skipped, not taken as 0.
    if (!ProbeReply::ParseMes1(reply, DisplayMode::XyLv, ProbeReply::Unreadable::Refused, colour))
        return false;
    Lv = colour.Y;
    x = colour.x;
    y = colour.y;
    return true;
}

void qxSyncFreq::WriteLog(QString text, QString colour)
{
    Q_UNUSED(colour);
    DailyLogFile::GetInstance()->WriteLine(
        QStringLiteral("[") + LogFormat::PaneTime(LogFormat::Now()) + QStringLiteral("] ") + text);
}

void qxSyncFreq::Report(const TextMaker& text)
{
    // A dialog closed under its sync says nothing more to anybody.
    if (m_run != Run::Closing)
        ShowNotice(text);
    WriteLog(text(), QStringLiteral("red"));
}

void qxSyncFreq::SetResult(const QString& text, const QString& background)
{
    m_ui->le_actualfreq->setText(text);
    m_ui->le_actualfreq->setStyleSheet(background);
}

void qxSyncFreq::on_pbSync_clicked()
{
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (!port->isOpen()) {
        ShowNotice([] { return tr("Serial port is not opened!"); });
        return;
    }

    if (m_run != Run::Idle)
        return;
    // Marked before the first command: a close while a command waits for
    // its turn or its reply ends that wait, and the window goes only once
    // the sync has returned.
    m_run = Run::Syncing;
    SetResult(QString(), QString::fromLatin1(kWhite));
    m_ui->pbSync->setEnabled(false);
    if (m_ui->cb_scanfreq->isChecked()) {
        // The scan measures in its own speed mode and then puts back the
        // probe's: a mode that could not be read is not guessed.
        QString reply;
        int savedSpeed = 0;
        const bool known = ExecSTR(QStringLiteral("7"), reply)
            && ProbeReply::StatusIndex(reply, std::numeric_limits<int>::max(), savedSpeed);
        if (!known) {
            Report(StepFailureFollowing(PortCause::MeasureStart,
                [] { return tr("The probe's speed mode could not be read: the scan was not started."); }));
        } else {
            // The scan is the user's sequence: whoever asks for the port
            // meanwhile is told at once how to end it.
            const PageBusy::Scope busy(Busy(), PageBusy::Sequence,
                [] { return tr("The frequency sync window is scanning: cancel the scan there first!"); });
            m_ui->progressBar->setValue(0);
            m_ui->progressBar->show();
            m_ui->pbCancelScan->show();
            ScanFrequency();
            m_ui->pbCancelScan->hide();
            m_ui->progressBar->setValue(100);
            // Closed under the scan: the port is the user's at once. A port
            // that went has nobody to tell (the scan has said why it ended).
            if (m_run == Run::Closing || !port->isOpen())
                WriteLog(tr("The probe's speed mode could not be set back to %1!").arg(savedSpeed),
                    QStringLiteral("red"));
            else if (!ExecFSC(QString::number(savedSpeed, 10)))
                Report([savedSpeed] {
                    return tr("The probe's speed mode could not be set back to %1!").arg(savedSpeed);
                });
        }
    } else {
        m_ui->progressBar->hide();
        SetFrequencyDirect();
    }
    m_ui->pbSync->setEnabled(true);
    // A close held back during the sync's commands goes through once this
    // has returned.
    if (m_run != Run::Closing)
        m_run = Run::Idle;
}

void qxSyncFreq::ScanFrequency()
{
    if (!CheckFreqText())
        return;
    // Settings that would scan without end, or leave a frequency without a
    // deviation, are refused before the probe is touched.
    if (!SyncFreqRules::AreScanSettingsValid(m_step, m_range, m_readings)) {
        Report([] {
            return tr("Invalid scan settings: the step must be above 0, the range not negative and the "
                      "readings at least 2!");
        });
        return;
    }
    // The probe's mode is the record's: it is set only when the record does
    // not know the probe is in it, here and again before every reading. A
    // mode command that the port's close ended, or its rule kept back, says
    // so: the probe did not refuse it.
    const auto modeFailed = [this] {
        return FailureWordsFollowing(PortCause::ModeCommand, [] { return tr("Set display mode failed!"); });
    };
    // A step of the scan that the port's close (an unplug: Close Port is
    // refused while the scan runs) cut short stops the measurement: the
    // words every page says for that, not the step's.
    const auto stepFailed
        = [this](const TextMaker& words) { return StepFailureFollowing(PortCause::Measurement, words); };
    if (!EnsureDisplayMode(DisplayMode::XyLv)) {
        Report(modeFailed());
        return;
    }
    if (!ExecFSC(QString::number(ScanSpeedMode, 10))) {
        Report(stepFailed([] { return tr("Set auto speed mode failed!"); }));
        return;
    }

    m_scanClock.start();
    const double nominal = m_ui->le_freqsetting->text().toDouble();
    const QStringList frequencies = SyncFreqRules::ScanFrequencies(nominal, m_range, m_step);
    SyncFreqChooser chooser;
    for (int k = 0; k < frequencies.size(); ++k) {
        const QString& freq = frequencies.at(k);
        if (ScanStopped())
            return;
        if (!ExecSCS(QStringLiteral("4,") + freq)) {
            Report(stepFailed([] { return tr("Set INT mode failed!"); }));
            return;
        }
        QVector<double> readings;
        for (int i = 0; i < m_readings; ++i) {
            if (ScanStopped())
                return;
            if (!EnsureDisplayMode(DisplayMode::XyLv)) {
                const bool open = SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
                Report(open ? modeFailed() : stepFailed(modeFailed()));
                return;
            }
            const quint64 modeEpoch = ProbeState::Instance()->ModeEpoch();
            QString reply;
            if (!ExecMES1(reply)) {
                Report(stepFailed([] { return tr("Mes failed!"); }));
                return;
            }
            if (!ProbeState::Instance()->InMode(ProbeReply::ModeCode(DisplayMode::XyLv))
                || ProbeState::Instance()->ModeEpoch() != modeEpoch) {
                // Another mode went out before the reading came: it may be a
                // reading of that mode, and is left out.
                const TextMaker text = [] {
                    return tr("The display mode changed during the reading: the reading was not kept.");
                };
                WriteLog(text(), QStringLiteral("red"));
                ShowFailureLine(text);
                continue;
            }
            QString Lv, x, y;
            if (!ParseMesReply(reply, Lv, x, y)) {
                // The reading is left out of the frequency's spread.
                WriteLog(tr("Format error!"), QStringLiteral("red"));
                ShowFailureLine([] { return tr("Format error!"); });
                continue;
            }
            readings.append(Lv.toDouble());
        }
        chooser.Offer(freq, readings);
        const int progress = SyncFreqRules::ProgressAfterPass(k, m_range, m_step);
        if (progress >= 0)
            m_ui->progressBar->setValue(progress);
    }

    // Every frequency lost its readings to unreadable replies.
    if (!chooser.HasChoice()) {
        Report([] { return tr("Mes failed!"); });
        return;
    }
    if (!ExecSCS(QStringLiteral("4,") + chooser.Best())) {
        Report(stepFailed([] { return tr("Set INT mode failed!"); }));
        return;
    }
    SetResult(chooser.Best(), QString::fromLatin1(kGreen));
}

void qxSyncFreq::SetFrequencyDirect()
{
    if (!CheckFreqText())
        return;
    QString reply;
    // The probe measures the display's frequency: a command that the
    // port's close cut short stopped a measurement.
    if (!ExecMVS(m_ui->le_freqsetting->text(), reply)) {
        Report(StepFailureFollowing(PortCause::Measurement, [] { return tr("Set frequency failed!"); }));
        return;
    }
    if (reply.contains(QLatin1String("OK00"))) {
        // The probe's answer goes into a command: a number only.
        QString frequency;
        if (!ProbeReply::StatusValue(reply, frequency) || !SyncFreqRules::IsPlainNumber(frequency)) {
            SetResult(QString(), QString::fromLatin1(kRed));
            Report([reply] { return tr("The probe answered no frequency: %1").arg(reply); });
            return;
        }
        SetResult(frequency, QString::fromLatin1(kGreen));
        if (m_run == Run::Closing)
            return;
        if (!ExecSCS(QStringLiteral("4,") + m_ui->le_actualfreq->text()))
            Report(StepFailureFollowing(PortCause::Measurement, [] { return tr("Set INT mode failed!"); }));
    } else if (reply.contains(QLatin1String("ER"))) {
        SetResult(reply.mid(8), QString::fromLatin1(kRed));
    }
}

void qxSyncFreq::CancelScan()
{
    if (m_run == Run::Syncing)
        m_run = Run::Cancelled;
}

void qxSyncFreq::CloseRequestedWhileBusy()
{
    if (m_run != Run::Idle) {
        m_run = Run::Closing;
        AbortWait(); // the reply still owed is drained by the transport
    }
}

void qxSyncFreq::hideEvent(QHideEvent* event)
{
    if (m_run != Run::Idle) {
        m_run = Run::Closing;
        AbortWait(); // the reply still owed is drained by the transport
    }
    qxPublicConfig::hideEvent(event);
}

bool qxSyncFreq::ScanStopped()
{
    if (m_run == Run::Closing)
        return true;
    if (m_run == Run::Cancelled) {
        Report([] { return tr("The scan was cancelled."); });
        return true;
    }
    if (m_scanClock.elapsed() > m_scanLimitMs) {
        Report([seconds = m_scanLimitMs / 1000] {
            return tr("The scan took longer than %1 s and was stopped.").arg(seconds);
        });
        return true;
    }
    return false;
}

void qxSyncFreq::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
}
