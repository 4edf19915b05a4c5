// The measurement page's take-up of a newly opened port (the probe put into
// the page's mode, its channel, name, tag and model read) in the main window:
// it is what the page does by itself, so it stops when the page is left,
// disables nothing the user needs, and gives way to the user's Measure; and
// Measure clicked while the main window's checks of the new port wait for
// the probe is not refused.

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxPublicConfig.h"
#include "measure/qxFlickerSet.h"
#include "platform/AppPaths.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"
#include "views/qxGamma.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveFormJWA.h"
#include "wave/qxWaveResponseTime.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

namespace
{
// Commands only the page's take-up sends (the main window's checks read the
// channel and the model too).
bool TakeUpCommand(const QByteArray& command)
{
    return command.startsWith("MDS") || command == "CMR,11" || command == "RPR";
}

QList<QByteArray> TakeUpCommands(const QList<QByteArray>& commands)
{
    QList<QByteArray> found;
    for (const QByteArray& command : commands)
        if (TakeUpCommand(command))
            found << command;
    return found;
}

// What a user's action refused for a busy port would say.
bool Refusal(const QString& text)
{
    return text.contains("busy") || text.contains(PortKeeper::Reason(PortKeeper::Exchange))
        || text.contains(PortKeeper::Reason(PortKeeper::Sequence));
}
} // namespace

class tst_PageTakeUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { ModalAnswerer::Clear(); }
    void cleanup()
    {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (port->isOpen())
            port->close();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The user goes to the Gamma tab while the take-up waits for the probe:
    // nothing more of it goes to the probe; back on the page, what is left
    // of it is done.
    void leavingThePageStopsItsTakeUp()
    {
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.SteadyReadings();
        probe.Sim().SetDelayMs(400);
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        QTabWidget* tabs = w.Form().tabWidget;
        QVERIFY(probe.OpenSharedPort());

        int leftAt = -1;
        QObject watch;
        When(
            &watch,
            [&] {
                const QList<QByteArray> received = probe.Sim().ReceivedCommands();
                return received.contains("MDS,0") || received.contains("CMR,11");
            },
            [&] {
                tabs->setCurrentWidget(w.GammaPage());
                leftAt = probe.Sim().ReceivedCommands().size();
            });
        QVERIFY(WaitFor([&] { return leftAt >= 0; }, 30000));
        // Several of the page's ticks, and longer than the main window's
        // checks on this probe.
        WaitMs(qMax(4000, TintaroTest::Scaled(10 * 1000)));
        QCOMPARE(TakeUpCommands(probe.Sim().ReceivedCommands().mid(leftAt)), QList<QByteArray>());
        QVERIFY(!page->TakenUp());

        const int backAt = probe.Sim().ReceivedCommands().size();
        tabs->setCurrentWidget(page);
        QVERIFY(WaitFor(
            [&] { return page->TakenUp() && page->Form().le_devicemodel->text() == "VTR2-K40"; }, 30000));
        const QList<QByteArray> afterReturn = TakeUpCommands(probe.Sim().ReceivedCommands().mid(backAt));
        QVERIFY(afterReturn.contains("CMR,11") && afterReturn.contains("RPR"));
    }

    void measureAtOnceOnANewPort_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("two seconds after Open Port") << "two seconds";
        QTest::newRow("inside the take-up's wait") << "take-up";
        QTest::newRow("inside the take-up's mode command") << "take-up's mode";
    }

    // A probe answering in 1.5 s: the main window's checks and the page's
    // take-up hold it for many seconds. Measure stays usable all along, a
    // click measures, and the display mode goes out once.
    void measureAtOnceOnANewPort()
    {
        QFETCH(QString, when);
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.SteadyReadings();
        probe.Sim().SetDelayMs(1500);
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        QPushButton* measure = page->Form().pbMeasure;

        QStringList offAt;
        bool clicked = false;
        QElapsedTimer clock;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, [&] {
            if (!clicked && !measure->isEnabled())
                offAt << QString::number(clock.elapsed());
        });
        sampler.start(20);
        QVERIFY(probe.OpenSharedPort());
        clock.start();

        QObject watch;
        When(
            &watch,
            [&] {
                if (when == "two seconds")
                    return clock.elapsed() >= 2000;
                return probe.Sim().ReceivedCommands().contains(when == "take-up" ? "CMR,11" : "MDS,0");
            },
            [&] {
                QVERIFY(measure->isEnabled());
                clicked = true;
                QTest::mouseClick(measure, Qt::LeftButton);
            });
        QVERIFY(WaitFor([&] { return clicked; }, 60000));
        QVERIFY(WaitFor([&] { return page->BrightRowCount() == 1; }, 60000));
        QVERIFY2(offAt.isEmpty(), qPrintable("Measure off at ms " + offAt.join(", ")));
        QVERIFY(probe.Sim().ReceivedCommands().contains("MES,1"));
        QVERIFY2(!Refusal(page->FailureText()), qPrintable(page->FailureText()));
        QCOMPARE(page->Form().twMeasureBright->item(0, 3)->text(), QString("0.3127"));
        QVERIFY(WaitFor([&] { return page->TakenUp(); }, 60000));
        const QList<QByteArray> received = probe.Sim().ReceivedCommands();
        QVERIFY2(received.count("MDS,0") == 1, received.join(' ').constData());
    }

    // A probe answering in 1.5 s, Measure 0.6 s after Open Port: what the
    // reading needs (the command under way, then the mode) goes before
    // it, and the rest of the take-up (channel, model, tag) after it, so
    // the reading goes out within a few of the probe's replies.
    void measureSoonAfterOpenGoesBeforeTheReads()
    {
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.SteadyReadings();
        probe.Sim().SetDelayMs(1500);
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        QVERIFY(probe.OpenSharedPort());
        QElapsedTimer clock;
        clock.start();
        QObject watch;
        When(
            &watch, [&] { return clock.elapsed() >= TintaroTest::Scaled(600); },
            [&] { QTest::mouseClick(page->Form().pbMeasure, Qt::LeftButton); });
        QVERIFY(WaitFor([&] { return probe.Sim().ReceivedCommands().contains("MES,1"); }, 60000));
        const qint64 sentAt = clock.elapsed();
        QVERIFY2(sentAt < TintaroTest::Scaled(6000), qPrintable(QString::number(sentAt)));
        QVERIFY(WaitFor([&] { return page->BrightRowCount() == 1; }, 30000));
        QCOMPARE(page->Form().twMeasureBright->item(0, 3)->text(), QString("0.3127"));
        // The take-up's reads follow the reading.
        QVERIFY(WaitFor([&] { return page->Form().le_devicemodel->text() == "VTR2-K40"; }, 60000));
        const QList<QByteArray> received = probe.Sim().ReceivedCommands();
        QVERIFY2(received.lastIndexOf("TYP") > received.indexOf("MES,1"), received.join(' ').constData());
        QVERIFY2(page->FailureText().isEmpty(), qPrintable(page->FailureText()));
    }

    // A probe answering in 1.5 s; Close Port 30 ms after the take-up's
    // mode command went out, Open Port 150 ms later. The probe keeps that
    // command's reply until the second connection is open and either drains
    // it or has sent its own first command, whichever comes first: the reply
    // the first connection was owed is drained on the second, so every
    // command there gets its own reply (the model shown is the probe's, no
    // tab is off).
    void replyOwedAcrossCloseAndOpen()
    {
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.SteadyReadings();
        probe.Sim().SetDelayMs(1500);
        probe.Sim().Edit([](ProbeModel& m) {
            m.fixedReplies["MDS,0"] = QByteArray(); // held: sent by the test
            m.fixedReplyCounts["MDS,0"] = 1;
        });
        // The tabs that follow what the probe can serve are shown (an
        // application folder of its own: settings files are cached by path).
        const QString dir = TestEnv::Current()->Path(QStringLiteral("owed"));
        QDir().mkpath(dir + "/sysconfig");
        AppPaths::SetApplicationDir(dir);
        TestEnv::Current()->WriteFile("owed/sysconfig/setting.ini",
            "[ExtendTab]\nextendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n");
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        QSignalSpy checked(&w, &qxTintaro::Signal_ConnectChecksDone);
        QVERIFY(probe.OpenSharedPort());
        QObject watch;
        bool reopened = false;
        bool released = false;
        int sentBeforeReopen = -1;
        const auto release = [&] {
            QByteArray reply;
            probe.Sim().Edit([&](ProbeModel& m) { reply = m.Answer("MDS,0"); });
            probe.Sim().SendRaw(reply + '\r');
            released = true;
        };
        When(
            &watch, [&] { return probe.Sim().ReceivedCommands().contains("MDS,0"); },
            [&] {
                QTimer::singleShot(TintaroTest::Scaled(30), &watch, [&] {
                    PortKeeper::CloseLost();
                    QTimer::singleShot(TintaroTest::Scaled(150), &watch, [&] {
                        sentBeforeReopen = probe.Sim().ReceivedCount();
                        QVERIFY(probe.OpenSharedPort());
                        reopened = true;
                        When(
                            &watch,
                            [&] {
                                return PortKeeper::HoldNow() == PortKeeper::Drain
                                    || probe.Sim().ReceivedCount() > sentBeforeReopen;
                            },
                            release);
                    });
                });
            });
        QVERIFY(WaitFor([&] { return reopened && released; }, 30000));
        QVERIFY(WaitFor(
            [&] { return page->TakenUp() && !page->Form().le_devicemodel->text().isEmpty(); }, 60000));
        QCOMPARE(page->Form().le_devicemodel->text(), QString("VTR2-K40"));
        QVERIFY(WaitFor([&] { return !checked.isEmpty(); }, 60000));
        QVERIFY(w.WaveFormJWAPage() && w.WaveFormJWAPage()->isEnabled());
        QVERIFY(w.ResponseTimePage() && w.ResponseTimePage()->isEnabled());
        QVERIFY(w.SpectrumPage() && w.SpectrumPage()->isEnabled());
        QVERIFY(SimProbe::WaitSharedPortFree(30000));
        QCOMPARE(page->Form().le_devicemodel->text(), QString("VTR2-K40"));
        QVERIFY2(page->Form().le_rprTag->text() != "CH01", qPrintable(page->Form().le_rprTag->text()));
    }

    // The main window's first check of the new port waits 1.5 s for the
    // probe's version: Measure clicked then ends the checks and measures as
    // soon as that answer has come, not after its time-out (5 s), and is not
    // refused. The measurement's own command is timed, not its row, so that
    // a loaded machine's slower measurement leaves the bound alone.
    void measureDuringTheChecksFirstQuery()
    {
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        probe.SteadyReadings();
        probe.Sim().Edit([](ProbeModel& m) {
            m.SetHandler("VER", [](ProbeModel& m, const QList<QByteArray>& args) -> QByteArray {
                if (args.isEmpty())
                    return ProbeModel::Ok(m.verText);
                m.replyDelayMs = 1500;
                return ProbeModel::Ok(m.firmwareVersion);
            });
        });
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        DailyLogTail log;
        log.Mark();
        QVERIFY(probe.OpenSharedPort());

        QElapsedTimer clock;
        QObject watch;
        When(
            &watch, [&] { return probe.Sim().ReceivedCommands().contains("VER,1"); },
            [&] {
                clock.start();
                QTest::mouseClick(page->Form().pbMeasure, Qt::LeftButton);
            });
        QVERIFY(WaitFor([&] { return probe.Sim().ReceivedCommands().contains("MES,1"); }, 30000));
        const qint64 measuredMs = clock.elapsed();
        QVERIFY2(measuredMs < TintaroTest::Scaled(5000), qPrintable(QString::number(measuredMs)));
        QVERIFY(WaitFor([&] { return page->BrightRowCount() == 1; }, 30000));
        QVERIFY2(!Refusal(page->FailureText()), qPrintable(page->FailureText()));
        QVERIFY2(!Refusal(log.Text()), qPrintable(log.Text()));
        QCOMPARE(page->Form().twMeasureBright->item(0, 3)->text(), QString("0.3127"));
        const QList<QByteArray> received = probe.Sim().ReceivedCommands();
        QVERIFY(received.indexOf("MES,1") > received.indexOf("VER,1"));
    }
};

TINTARO_TEST_MAIN(tst_PageTakeUp)
#include "tst_PageTakeUp.moc"
