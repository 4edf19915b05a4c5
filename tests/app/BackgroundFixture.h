// What the tests of the program's own background work share: probes that
// keep the calibration page's channel read waiting, a record of every command
// the program hands to its readers, an answerer that writes down each modal
// window, and the program's real time-outs for a case that needs them.

#pragma once

#include "DailyLogTail.h"
#include "MainWindowFixture.h"

#include "link/ProtocolTime.h"
#include "link/SerialPortReader.h"
#include "ui_QXUserCalibration.h"

#include <QElapsedTimer>

#include <optional>

// How the probe answers the calibration page's device-ID query ("RPR").
enum class DeviceIdAnswer {
    Mute, // the probe answers nothing at all
    Unanswered, // everything but the device ID
    Refused, // "ER10"
};
Q_DECLARE_METATYPE(DeviceIdAnswer)

class BackgroundFixture : public MainWindowFixture
{
protected:
    // The program's own time-outs and the probe's pace in real time, from
    // construction to destruction.
    class RealTime
    {
    public:
        explicit RealTime(SimProbe& probe)
            : m_probe(probe)
        {
            ProtocolTime::SetScale(1.0);
            m_probe.Sim().SetTimeScale(1.0);
        }
        ~RealTime()
        {
            ProtocolTime::SetScale(TintaroTest::TimeScale());
            m_probe.Sim().SetTimeScale(TintaroTest::TimeScale());
        }
        RealTime(const RealTime&) = delete;
        RealTime& operator=(const RealTime&) = delete;

    private:
        SimProbe& m_probe;
    };

    // Every command handed to a reader since the tap was set, in order.
    QList<QByteArray> tapped;

    void InitBackground()
    {
        Init();
        tapped.clear();
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& call) { tapped << call.command; });
    }

    void CleanupBackground()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        Cleanup();
    }

    static void Shape(SimProbe& probe, DeviceIdAnswer answer)
    {
        switch (answer) {
        case DeviceIdAnswer::Mute:
            probe.Sim().SetMute(true);
            break;
        case DeviceIdAnswer::Unanswered:
            probe.Sim().Edit([](ProbeModel& m) {
                m.SetHandler("RPR", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
            });
            break;
        case DeviceIdAnswer::Refused:
            probe.Sim().Edit([](ProbeModel& m) { m.fixedReplies["RPR"] = "ER10"; });
            break;
        }
    }

    // The device-ID query's time-out as the program runs it now.
    static int DeviceIdTimeoutMs() { return ProtocolTime::Scaled(5000); }
    // What counts as at once: a second, or half the query's time-out where
    // that is shorter, so that waiting for the time-out shows at any scale.
    static int PromptMs() { return qMin(1000, DeviceIdTimeoutMs() / 2); }
    // How long the next command may wait for the reply an ended query still
    // owes: until its time-out, plus the transport's grace.
    static int DrainBoundMs() { return DeviceIdTimeoutMs() + ProtocolTime::Scaled(2000); }

    static int DeviceIdQueries(SimProbe& probe) { return probe.Sim().ReceivedCommands().count("RPR"); }

    // The page reads by itself (its take-up, a read owed): its reader is in
    // a background stretch.
    static bool ReadsInBackground(const QObject* page)
    {
        const auto* reader = page->findChild<SerialPortReader*>(QString(), Qt::FindDirectChildrenOnly);
        return reader && reader->InBackground();
    }

    // The page's read runs in the background and its device-ID query (the
    // `after`-th one or later) is with the probe.
    static bool ReadWaits(qxTintaro& w, SimProbe& probe, int after = 0)
    {
        return ReadsInBackground(w.UserCalibrationPage()) && DeviceIdQueries(probe) > after;
    }

    // The calibration tab is shown, the port opened, and `act` runs once the
    // page's read has its device-ID query with the probe (inside the read's
    // wait, as a user's click would).
    static void WhileTheReadWaits(qxTintaro& w, SimProbe& probe, std::function<void()> act)
    {
        w.Form().tabWidget->setCurrentWidget(w.UserCalibrationPage());
        QVERIFY(probe.OpenSharedPort());
        bool acted = false;
        QObject watch; // what waits to act ends with the case
        When(
            &watch, [&w, &probe] { return ReadWaits(w, probe); },
            [act, &acted] {
                act();
                acted = true;
            });
        QVERIFY(WaitFor([&] { return acted; }, 30000));
    }

    // The calibration tab shown, the port opened and the page's first read
    // failed on the probe's device ID.
    static constexpr const char* kDeviceIdFailed = "Read Device ID failed!";
    static void FirstReadFailed(qxTintaro& w, SimProbe& probe)
    {
        QXUserCalibration* page = w.UserCalibrationPage();
        w.Form().tabWidget->setCurrentWidget(page);
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor(
            [&] { return page->FailureText() == kDeviceIdFailed && !ReadsInBackground(page); }, 30000));
    }

    // A command of the calibration page's channel read.
    static bool PageReadCommand(const QByteArray& command)
    {
        return command.startsWith("RPR") || command.startsWith("STR,3") || command.startsWith("CMR")
            || command.startsWith("MCH");
    }

    // Why a user's action on the port was refused, in any form.
    static QStringList Refusals()
    {
        return {PortKeeper::Reason(PortKeeper::Exchange), PortKeeper::Reason(PortKeeper::Write),
            PortKeeper::Reason(PortKeeper::Run), PortKeeper::Reason(PortKeeper::Reservation),
            QStringLiteral("The probe is busy")};
    }

    static QString RefusalIn(const QString& text)
    {
        for (const QString& refusal : Refusals())
            if (text.contains(refusal))
                return refusal;
        return QString();
    }

    // Answers the next `count` modal windows and writes each down in `seen`:
    // a message box by its text (and accepted), any other dialog by its class.
    // The login takes the upgrade's password; every other dialog is closed
    // with Cancel.
    static void WriteDownModals(QStringList& seen, int count)
    {
        for (int i = 0; i < count; ++i) {
            ModalAnswerer::Run([&seen](QWidget* modal) {
                const QString name = QString::fromLatin1(modal->metaObject()->className());
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (name == QLatin1String("qxMessageDlg")) {
                    seen << ModalAnswerer::VisibleTexts(modal).join(' ');
                    if (!ModalAnswerer::ClickButton(modal, "pbOK") && dialog)
                        dialog->accept();
                    return;
                }
                seen << name;
                if (name == QLatin1String("qxLogin")) {
                    modal->findChild<QLineEdit*>("lineEdit")->setText("907281");
                    ModalAnswerer::ClickButton(modal, "pbOK");
                } else if (dialog) {
                    dialog->reject();
                }
            });
        }
    }
};
