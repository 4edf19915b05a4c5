// The JWA waveform page against the simulated probe, driven through its
// buttons: the device refresh and the 8192 rule, single and continuous runs,
// the sensors, Stop, the run cap, exchanges that wait for the run, a silent,
// slow or unplugged probe, the curve boxes and the export.

#include "ClosePortClick.h"
#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "FlickerLight.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "WaitFor.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/ProtocolTime.h"
#include "link/qxSerialPortSetting.h"
#include "qxWaveFormJWA.h"
#include "ui_qxWaveFormJWA.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <QSerialPort>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <memory>

using namespace QtCharts;

class tst_WaveFormJWA : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxWaveFormJWA> page;
    DailyLogTail logTail;

    Ui::qxWaveFormJWA& ui() { return page->Form(); }

    void Edit(const std::function<void(ProbeModel&)>& edit) { probe->Sim().Edit(edit); }

    QStringList Commands()
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    QString Log() { return logTail.Text(); }

    // The refresh tick that finds the port newly open.
    void Refresh()
    {
        QMetaObject::invokeMethod(page.get(), "UpdateWidget");
        QVERIFY(WaitFor([this] { return !page->PortBusy(); }));
    }

    void StartPage(const QByteArray& firmware = "5.00.1594")
    {
        Edit([firmware](ProbeModel& m) {
            m.firmwareVersion = firmware;
            m.lightWaveform = FlickerLight(m.Y, {{60, 10}});
        });
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxWaveFormJWA(hub.get()));
        page->resize(page->minimumSizeHint().expandedTo(QSize(1110, 600)));
        Refresh();
        probe->Sim().ClearReceived();
    }

    void Choose(int count, int interval)
    {
        ui().cb_SamplingNumber->setCurrentText(QString::number(count));
        ui().le_Decimationinterval->setText(QString::number(interval));
    }

    // One single run; waits for it to end.
    void MeasureOnce(int waitMs = 8000)
    {
        ui().rb_Continuous->setChecked(false);
        QVERIFY(ui().pb_Measure->isEnabled());
        ui().pb_Measure->click();
        QVERIFY(WaitFor([this] { return ui().pb_Measure->isEnabled() && !page->IsWaiting(); }, waitMs));
    }

    // Runs `action` once from inside the page's wait for its samples (the
    // page waits in a nested event loop, so the test acts from a timer).
    void DuringCapture(std::function<void()> action)
    {
        auto* poll = new QTimer(page.get());
        connect(poll, &QTimer::timeout, poll, [this, poll, action] {
            if (!page->IsSampling())
                return;
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start(10);
    }

    int CountOf(const QString& prefix)
    {
        int n = 0;
        for (const QString& c : Commands())
            n += c.startsWith(prefix);
        return n;
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }

    void init()
    {
        ModalAnswerer::Clear();
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\n");
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
        QVERIFY(probe->OpenSharedPort());
        logTail.Mark();
        qxPublicConfig::SetTransportTap(nullptr);
    }

    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        TintaroTest::UseChinese(false);
        page.reset();
        hub.reset();
        probe.reset();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void sendsNothingUntilAsked()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxWaveFormJWA(hub.get()));
        WaitMs(300);
        QVERIFY(Commands().isEmpty());
        QVERIFY(!page->IsPageActive());
        QCOMPARE(page->windowTitle(), QString("WaveForm"));
        QVERIFY(!page->PublicConfigPanel()->isVisibleTo(page.get()));
        QCOMPARE(ui().cb_SamplingNumber->currentText(), QString("512"));
        QCOMPARE(ui().le_Decimationinterval->text(), QString("1"));
        QVERIFY(ui().rb_SensorY->isChecked());
        QVERIFY(ui().rb_SensorY->isEnabled());
        QVERIFY(ui().cb_changemode->isHidden() && ui().rb_Nomal->isHidden() && ui().chb_SyncMode->isHidden());
    }

    void refreshReadsBuildAndSensor_data()
    {
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<QByteArray>("sensor"); // STR,40
        QTest::addColumn<bool>("has8192");
        QTest::addColumn<bool>("radiosWith8192");
        QTest::addColumn<int>("checked");

        QTest::newRow("1591") << QByteArray("5.00.1591") << QByteArray("1") << false << true << 1;
        QTest::newRow("1592") << QByteArray("5.00.1592") << QByteArray("2") << true << false << 2;
        QTest::newRow("1593") << QByteArray("5.00.1593") << QByteArray("0") << true << false << 0;
        QTest::newRow("1594") << QByteArray("5.00.1594") << QByteArray("1") << true << true << 1;
        QTest::newRow("STR without number: X")
            << QByteArray("5.00.1594") << QByteArray("OK00") << true << true << 0;
        QTest::newRow("STR out of range: unchanged")
            << QByteArray("5.00.1594") << QByteArray("7") << true << true << 1;
        QTest::newRow("STR fails: unchanged")
            << QByteArray("5.00.1594") << QByteArray("ER10") << true << true << 1;
        QTest::newRow("STR with a letter after the number: X")
            << QByteArray("5.00.1594") << QByteArray("2x") << true << true << 0;
        // The line feed a probe leaves after one reply, before the next.
        QTest::newRow("STR after a line feed")
            << QByteArray("5.00.1594") << QByteArray("\nOK00,2") << true << true << 2;
    }

    void refreshReadsBuildAndSensor()
    {
        QFETCH(QByteArray, firmware);
        QFETCH(QByteArray, sensor);
        QFETCH(bool, has8192);
        QFETCH(bool, radiosWith8192);
        QFETCH(int, checked);
        Edit([sensor](ProbeModel& m) {
            if (sensor.startsWith('\n'))
                m.fixedReplies["STR,40"] = sensor;
            else
                m.values["STR,40"] = sensor;
        });
        StartPage(firmware);
        QCOMPARE(ui().cb_SamplingNumber->findText("8192") >= 0, has8192);
        QVERIFY(ui().rb_SensorX->isEnabled());
        QCOMPARE(ui().rb_SensorZ->isChecked(), checked == 2);
        QCOMPARE(ui().rb_SensorX->isChecked(), checked == 0);
        QCOMPARE(ui().rb_SensorY->isChecked(), checked == 1);
        QVERIFY(Commands().isEmpty()); // checking a radio sends no SEN
        if (!has8192)
            return;
        ui().cb_SamplingNumber->setCurrentText("8192");
        QCOMPARE(ui().rb_SensorX->isEnabled(), radiosWith8192);

        // A second refresh does not add the item again.
        QMetaObject::invokeMethod(page.get(), "Slot_ClosePort");
        Refresh();
        QCOMPARE(ui().cb_SamplingNumber->count(), 8);
    }

    void singleRunShowsStatisticsChartsAndFlicker()
    {
        StartPage();
        Choose(1024, 3); // bins of 1 Hz: 60 Hz lies on bin 60
        MeasureOnce();
        // The port was newly open: the display mode goes first.
        QCOMPARE(Commands(), (QStringList{"MDS,8", "JWA,1024,3"}));
        QCOMPARE(page->MeasureState(), 1);
        QCOMPARE(page->Runs().Count(), 1);
        const QVector<WaveSample>& run = page->Runs().Runs().first();
        QCOMPARE(run.size(), 1024);
        QCOMPARE(run[1023].time, 1023 * 3 / 3072.0);

        QVERIFY(std::abs(ui().le_max->text().toDouble() - 110) < 0.2);
        QVERIFY(std::abs(ui().le_min->text().toDouble() - 90) < 0.2);
        QVERIFY(std::abs(ui().le_ave->text().toDouble() - 100) < 0.2);
        QVERIFY2(std::abs(ui().le_flicker->text().toDouble() - 20 * std::log10(0.05)) < 0.05,
            qPrintable(ui().le_flicker->text()));
        QVERIFY2(std::abs(ui().le_freq->text().toDouble() - 60) < 0.01, qPrintable(ui().le_freq->text()));
        QCOMPARE(page->SeriesLv()->count(), 1024);
        QCOMPARE(page->SeriesX()->count(), 1024);
        const double max = ui().le_max->text().toDouble(), min = ui().le_min->text().toDouble();
        QVERIFY(std::abs(page->AxisLv()->max() - (max + (max - min) / 4)) < 1e-3);
        QVERIFY(std::abs(page->AxisLv()->min() - (min - (max - min) / 4)) < 1e-3);
        QVERIFY(ui().pb_Export->isEnabled());
        QVERIFY(ui().chb_x->isVisibleTo(page.get()));

        // A second Measure sends no mode and starts a new run list.
        probe->Sim().ClearReceived();
        MeasureOnce();
        QCOMPARE(Commands(), QStringList{"JWA,1024,3"});
        QCOMPARE(page->Runs().Count(), 1);

        TintaroTest::Grab(page.get(), "wave_jwa_run_en");
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50); // the language change is posted
        QCOMPARE(ui().pb_Measure->text(), QString::fromUtf8("测量"));
        TintaroTest::Grab(page.get(), "wave_jwa_run_zh");
    }

    void sensorRules()
    {
        StartPage();
        ui().rb_SensorZ->click();
        QVERIFY(WaitFor([this] { return CountOf("SEN,2") == 1; }));
        Edit([](ProbeModel& m) { QCOMPARE(m.values.value("STR,40"), QByteArray("2")); });
        Choose(64, 1);
        MeasureOnce();
        QCOMPARE(ui().chb_Lv->text(), QString("Z"));
        QCOMPARE(page->AxisLv()->titleText(), QString("Z"));
        QVERIFY(!ui().chb_x->isVisibleTo(page.get()));
        QVERIFY(!page->AxisXY()->isVisible());
        QVERIFY(!ui().lb_unit3->isVisibleTo(page.get()));
        QCOMPARE(page->SeriesX()->count(), 0);
        TintaroTest::Grab(page.get(), "wave_jwa_sensor_z_en");
        const WaveSample s = page->Runs().Runs().first().first();
        QVERIFY(s.Lv > 90 && s.Z > 90 && s.x > 0.3); // samples carry every channel

        // 8192 values with the Y sensor: JAA; no x,y curves, units shown.
        ui().rb_SensorY->click();
        QVERIFY(WaitFor([this] { return CountOf("SEN,1") == 1; }));
        Choose(8192, 1);
        MeasureOnce();
        QVERIFY(Commands().contains("JAA,8192,1"));
        QCOMPARE(page->Runs().Runs().first().size(), 8192);
        QCOMPARE(page->SeriesLv()->count(), 8192);
        QVERIFY(!ui().chb_x->isVisibleTo(page.get()));
        QVERIFY(!page->AxisXY()->isVisible());
        QVERIFY(ui().lb_unit3->isVisibleTo(page.get()));
        QCOMPARE(ui().chb_Lv->text(), QString("Y(Lv)"));
        const WaveSample j = page->Runs().Runs().first().first();
        QCOMPARE(j.x, 0.0);
        QVERIFY(j.Lv > 100 && j.Y == j.Lv && j.X == 0);
        QVERIFY2(std::abs(ui().le_freq->text().toDouble() - 60) < 0.2, qPrintable(ui().le_freq->text()));
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        QCOMPARE(ui().chb_Lv->text(), QString("Y(Lv)"));
        TintaroTest::Grab(page.get(), "wave_jwa_8192_zh");
    }

    void continuousLoopKeepsTheLatestHundredRuns()
    {
        StartPage();
        Choose(64, 1);
        ui().rb_Continuous->setChecked(true);
        ui().pb_Measure->click();
        QCOMPARE(page->MeasureState(), 2);
        QCOMPARE(ui().pb_Measure->text(), QString("Stop"));
        QVERIFY(!ui().cb_SamplingNumber->isEnabled() && !ui().pb_Export->isEnabled());
        QVERIFY(WaitFor([this] { return CountOf("JWA,64,1") >= 104; }, 30000));
        QCOMPARE(page->Runs().Count(), 100);

        ui().pb_Measure->click(); // Stop
        QCOMPARE(page->MeasureState(), 0);
        QCOMPARE(ui().pb_Measure->text(), QString("Measure"));
        QVERIFY(WaitFor([this] { return ui().pb_Measure->isEnabled() && !page->IsWaiting(); }));
        const int sent = CountOf("JWA");
        WaitMs(200);
        QCOMPARE(CountOf("JWA"), sent); // the loop has ended
        QCOMPARE(page->Runs().Count(), 100); // kept for the export

        MeasureOnce();
        QCOMPARE(page->Runs().Count(), 1);
    }

    void stopWaitsForTheRunInFlight()
    {
        StartPage();
        Choose(4096, 1); // 1.3 s per capture
        ui().rb_Continuous->setChecked(true);
        bool stopped = false, measureDisabled = false, exportDisabled = false;
        DuringCapture([&] {
            ui().pb_Measure->click();
            stopped = page->MeasureState() == 0;
            measureDisabled = !ui().pb_Measure->isEnabled();
            exportDisabled = !ui().pb_Export->isEnabled();
        });
        ui().pb_Measure->click();
        QVERIFY(WaitFor([&] { return stopped && ui().pb_Measure->isEnabled() && !page->IsWaiting(); }, 8000));
        QVERIFY(measureDisabled);
        QVERIFY(exportDisabled);
        QVERIFY(ui().pb_Export->isEnabled());
        QCOMPARE(page->Runs().Count(), 0); // the late run is not recorded
        QVERIFY(ui().le_max->text().isEmpty());
        WaitMs(100);
        QCOMPARE(CountOf("JWA"), 1);
    }

    void exchangesDuringARunWaitForIt()
    {
        StartPage();
        Choose(4096, 3); // a 4 s capture: the look below comes early in it
        ui().rb_Continuous->setChecked(true);
        QStringList whileWaiting;
        int stateAfterSwitch = -1;
        DuringCapture([&] {
            // A sensor click and a tab switch while the capture runs.
            ui().rb_SensorX->click();
            page->SetPageActive(false);
            stateAfterSwitch = page->MeasureState();
            QTimer::singleShot(TintaroTest::Scaled(300), page.get(), [&] { whileWaiting = Commands(); });
        });
        ui().pb_Measure->click();
        QVERIFY(WaitFor([this] { return CountOf("SEN,0") == 1; }, 8000));
        QCOMPARE(stateAfterSwitch, 0);
        QCOMPARE(whileWaiting, (QStringList{"MDS,8", "JWA,4096,3"}));
        QVERIFY(WaitFor([this] { return ui().pb_Measure->isEnabled(); }));
        // What the page asks by itself after the run waits for the page.
        WaitMs(300);
        QCOMPARE(Commands(), (QStringList{"MDS,8", "JWA,4096,3", "SEN,0"}));
        page->SetPageActive(true);
        QMetaObject::invokeMethod(page.get(), "UpdateWidget");
        QVERIFY(WaitFor([this] { return CountOf("STR,40") == 1; }, 8000));
        QCOMPARE(Commands(), (QStringList{"MDS,8", "JWA,4096,3", "SEN,0", "VER,1", "STR,40"}));
        QVERIFY(ui().rb_SensorX->isChecked());
        WaitMs(200);
        QCOMPARE(CountOf("JWA"), 1);
        QVERIFY(!Log().contains("Command execution error time out!"));
    }

    // The continuous loop is the user's sequence: Close Port while it runs
    // is refused at once with the page's own words and the loop goes on;
    // after Stop the port closes.
    void closePortDuringTheLoop()
    {
        StartPage();
        Choose(4096, 1); // 1.3 s per capture
        ui().rb_Continuous->setChecked(true);
        qxSerialPortSetting panel;
        ClosePortClick::Answer answer;
        DuringCapture([&] { answer = ClosePortClick::On(&panel); });
        ui().pb_Measure->click();
        QVERIFY(WaitFor([&] { return answer.ms >= 0 && CountOf("JWA") >= 2; }, 10000));
        // Refused while the run still held the port, not after its end.
        QCOMPARE(answer.heldAtRefusal, PortKeeper::Sequence);
        QVERIFY2(answer.shownMs >= 0 && answer.shownMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(answer.shownMs))); // nor after a turn's wait
        const QStringList said = answer.said;
        QCOMPARE(said,
            QStringList{"A continuous waveform measurement is running: stop it on the waveform page first!"});
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QCOMPARE(page->MeasureState(), 2);

        ui().pb_Measure->click(); // Stop
        QVERIFY(WaitFor([this] { return ui().pb_Measure->isEnabled() && !page->IsWaiting(); }, 8000));
        panel.findChild<QPushButton*>("pbcloseport")->click();
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    }

    // What the page asks by itself on a newly opened port (the firmware
    // build, the sensor) gives way: Close Port during it closes at once,
    // unrefused; leaving the page ends it and it is asked when the page is
    // back.
    void deviceQueryGivesWay_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("Close Port") << "close";
        QTest::newRow("the page left") << "leave";
    }
    void deviceQueryGivesWay()
    {
        QFETCH(QString, user);
        Edit([](ProbeModel& m) { m.fixedReplies["VER,1"] = QByteArray(); }); // mute on the version
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxWaveFormJWA(hub.get()));
        page->SetPageActive(true);
        qxSerialPortSetting panel;
        ClosePortClick::Answer answer;
        int sentAtLeaving = -1;
        QObject actor;
        When(
            &actor, [this] { return Commands().contains("VER,1"); },
            [&] {
                if (user == "close") {
                    answer = ClosePortClick::On(&panel);
                } else {
                    page->SetPageActive(false);
                    sentAtLeaving = probe->Sim().ReceivedCount();
                }
            });
        QMetaObject::invokeMethod(page.get(), "UpdateWidget");
        QVERIFY(WaitFor([&] { return answer.ms >= 0 || sentAtLeaving >= 0; }, 5000));
        if (user == "close") {
            QVERIFY2(answer.ms < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
                qPrintable(QString::number(answer.ms))); // not after a turn's wait
            QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
            QVERIFY2(!Log().contains("busy"), qPrintable(Log()));
            return;
        }
        // Nothing more is asked while the page is away.
        WaitMs(ProtocolTime::Scaled(5000) + 300);
        QCOMPARE(probe->Sim().ReceivedCount(), sentAtLeaving);
        QVERIFY(!Commands().contains("STR,40"));
        // Back on the page, what was owed is asked.
        Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
        QVERIFY(WaitFor([] { return SimProbe::WaitSharedPortFree(0); }, ProtocolTime::Scaled(8000)));
        page->SetPageActive(true);
        QMetaObject::invokeMethod(page.get(), "UpdateWidget");
        QVERIFY(WaitFor([this] { return Commands().contains("STR,40"); }, ProtocolTime::Scaled(8000)));
    }

    // The page's own refresh of the probe's state (the build and the sensor,
    // asked when it finds the port newly open) is background work: it never
    // ends the user's measurement and gives way to it. Continuous started at
    // once on coming to the page runs on past the refresh tick; Measure
    // clicked while the refresh waits for the probe measures. What the
    // refresh did not ask is asked once the user's run has ended.
    void refreshGivesWayToTheUsersRun_data()
    {
        QTest::addColumn<QString>("inside"); // the refresh's query the click lands in; empty: none
        QTest::addColumn<bool>("continuous");
        QTest::newRow("Continuous at once on coming to the page") << "" << true;
        QTest::newRow("Measure inside the refresh's VER,1") << "VER,1" << false;
        QTest::newRow("Measure inside the refresh's STR,40") << "STR,40" << false;
        QTest::newRow("Continuous inside the refresh's VER,1") << "VER,1" << true;
    }

    void refreshGivesWayToTheUsersRun()
    {
        QFETCH(QString, inside);
        QFETCH(bool, continuous);
        Edit([](ProbeModel& m) {
            m.firmwareVersion = "5.00.1594";
            m.lightWaveform = FlickerLight(m.Y, {{60, 10}});
        });
        // The port was opened on another tab; the user comes to the page.
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxWaveFormJWA(hub.get()));
        Choose(64, 1);
        ui().rb_Continuous->setChecked(continuous);
        QElapsedTimer onThePage;
        onThePage.start();
        page->SetPageActive(true);
        if (inside.isEmpty()) {
            ui().pb_Measure->click();
        } else {
            probe->Sim().SetDelayMs(600); // the refresh still waits when the click comes
            QObject actor;
            bool clicked = false;
            When(
                &actor, [&] { return Commands().contains(inside); },
                [&] {
                    probe->Sim().SetDelayMs(0);
                    ui().pb_Measure->click();
                    clicked = true;
                });
            QMetaObject::invokeMethod(page.get(), "UpdateWidget"); // the tick that finds the port newly open
            QVERIFY(clicked);
        }
        if (continuous) {
            // Past two refresh ticks, and more than a handful of waveforms.
            QVERIFY(WaitFor([&] { return onThePage.elapsed() > 2300 && page->Runs().Count() > 5; }, 15000));
            QCOMPARE(page->MeasureState(), 2);
            QCOMPARE(ui().pb_Measure->text(), QString("Stop"));
            QCOMPARE(CountOf("VER,1"), inside.isEmpty() ? 0 : 1); // nothing asked while the loop runs
            ui().pb_Measure->click(); // Stop
        }
        QVERIFY(WaitFor([this] { return ui().pb_Measure->isEnabled() && !page->IsWaiting(); }, 8000));
        QVERIFY(page->Runs().Count() >= 1);
        QVERIFY(!ui().le_max->text().isEmpty());
        QCOMPARE(CountOf("MDS,8"), 1);
        QVERIFY2(!Log().contains("Set display mode failed!"), qPrintable(Log()));
        QVERIFY2(!Log().contains("Sampling measure is failed!"), qPrintable(Log()));
        QCOMPARE(page->FailureText(), QString());
        const auto askedAfterTheRun = [this] {
            const QStringList c = Commands();
            const int lastRun = c.lastIndexOf("JWA,64,1");
            return c.lastIndexOf("VER,1") > lastRun && c.lastIndexOf("STR,40") > lastRun;
        };
        QVERIFY(WaitFor(askedAfterTheRun, 5000));
    }

    // A sensor picked while the page's own query of a newly opened port
    // waits for the probe goes out once that query has returned; when the
    // page's notice is up by then (the query ran under it), only once the
    // notice has been answered, never under it.
    void sensorPutOffBehindThePagesNotice()
    {
        Edit([](ProbeModel& m) { m.fixedReplies["VER,1"] = QByteArray(); }); // the query waits
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxWaveFormJWA(hub.get()));
        ui().chb_x->click();
        ui().chb_y->click();
        QStringList sentInQuery;
        QStringList sentUnderNotice;
        bool noticeUp = false;
        ModalAnswerer::Run([&](QWidget* notice) {
            QObject watch;
            When(
                &watch, [this] { return Commands().contains("VER,1"); },
                [&] {
                    sentInQuery = Commands();
                    ui().rb_SensorZ->click();
                });
            // The refresh tick that finds the port newly open, under the
            // notice; it returns once the query has.
            QMetaObject::invokeMethod(page.get(), "UpdateWidget");
            WaitMs(TintaroTest::Scaled(500));
            sentUnderNotice = Commands();
            noticeUp = notice->isVisible();
            if (!ModalAnswerer::ClickButton(notice, "pbOK"))
                notice->close();
        });
        ui().chb_Lv->click(); // the last curve: the page's notice
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"At least one curve must be checked to show!"});
        QCOMPARE(sentInQuery, QStringList{"VER,1"});
        QVERIFY(noticeUp);
        QCOMPARE(sentUnderNotice, QStringList{"VER,1"});
        // Answered, the sensor goes out.
        QVERIFY(WaitFor([this] { return Commands().contains("SEN,2"); }, ProtocolTime::Scaled(5000) + 2000));
        QCOMPARE(Commands(), QStringList({"VER,1", "SEN,2"}));
        QVERIFY(ui().rb_SensorZ->isChecked());
    }

    // The page keeps no copy of the probe's mode: a reading sends the mode
    // only when the record does not know the probe is in it (a probe that
    // takes 0.8 s over each reply included), and a reading during which
    // another mode went out is not kept: the run shown before stays.
    void readingFollowsTheRecordedMode_data()
    {
        QTest::addColumn<bool>("measuredBefore"); // the page measured (in mode 8) before
        QTest::addColumn<QString>("recorded"); // the mode another dialog set then; empty: none
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("changedMidRun");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("mode unknown") << false << "" << 0 << false << QStringList{"MDS,8", "JWA,512,1"};
        QTest::newRow("mode 8 set by another dialog")
            << false << "8" << 0 << false << QStringList{"JWA,512,1"};
        QTest::newRow("mode 0 set by another dialog after the page's run")
            << true << "0" << 0 << false << QStringList{"MDS,8", "JWA,512,1"};
        QTest::newRow("a probe answering in 0.8 s")
            << false << "" << 800 << false << QStringList{"MDS,8", "JWA,512,1"};
        QTest::newRow("another mode during the reading")
            << true << "" << 0 << true << QStringList{"JWA,512,1"};
    }

    void readingFollowsTheRecordedMode()
    {
        QFETCH(bool, measuredBefore);
        QFETCH(QString, recorded);
        QFETCH(int, delayMs);
        QFETCH(bool, changedMidRun);
        StartPage();
        Choose(512, 1);
        QString maxBefore;
        if (measuredBefore) {
            MeasureOnce();
            maxBefore = ui().le_max->text();
            QVERIFY(!maxBefore.isEmpty());
        }
        if (!recorded.isEmpty()) {
            qxPublicConfig other(nullptr);
            QVERIFY(other.ExecMDS(recorded));
        }
        probe->Sim().ClearReceived();
        probe->Sim().SetDelayMs(delayMs);
        if (changedMidRun) {
            // The record learns of another mode as the reading goes out.
            qxPublicConfig::SetTransportTap([](const ProbeTransportCall& call) {
                if (call.command.startsWith("JWA"))
                    ProbeState::Instance()->Learn("MDS,0\r", ProbeState::Outcome::Answered, "OK00");
            });
        }
        MeasureOnce(15000);
        qxPublicConfig::SetTransportTap(nullptr);
        QTEST(Commands(), "sent");
        if (changedMidRun) {
            const QString notKept = QStringLiteral(
                "The display mode changed during the measurement: the waveform was not kept.");
            QCOMPARE(page->FailureText(), notKept);
            QVERIFY(Log().contains(notKept));
            QCOMPARE(page->Runs().Count(), 0);
            QCOMPARE(ui().le_max->text(), maxBefore);
            QCOMPARE(page->SeriesLv()->count(), 512);
            return;
        }
        QCOMPARE(page->Runs().Count(), 1);
        QCOMPARE(page->Runs().Runs().first().size(), 512);
        QCOMPARE(page->FailureText(), QString());
        QVERIFY(ProbeState::Instance()->InMode("8"));
    }

    // The port closed under a read the probe does not answer: the page
    // says at once that the close ended the read, or left the display mode
    // unset (not that it ran out of time), the user's close apart from the
    // device gone, keeps the run shown before, and a loop ends with it. A single run is
    // closed by Close Port in the port panel, which closes at once; the
    // loop is the user's sequence, which Close Port leaves alone, so its
    // port closes as the device goes.
    void closeEndsTheRead_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<bool>("inTheMode"); // closed while the display mode goes out
        QTest::addColumn<bool>("closePort"); // else the device is gone
        QTest::addColumn<QString>("ended");
        QTest::newRow("single run: Close Port")
            << false << false << true << "The read was ended: the port was closed.";
        QTest::newRow("single run, while its mode goes out: Close Port")
            << false << true << true << "Display mode not set: the serial port was closed!";
        QTest::newRow("continuous loop: the device gone")
            << true << false << false << "The read was ended: serial port lost!";
    }

    void closeEndsTheRead()
    {
        QFETCH(bool, continuous);
        QFETCH(bool, inTheMode);
        QFETCH(bool, closePort);
        QFETCH(QString, ended);
        StartPage();
        Choose(512, 1);
        MeasureOnce();
        const QString max = ui().le_max->text();
        if (inTheMode) // the record no longer knows the probe's mode: it goes out first
            ProbeState::Instance()->Learn("MDS,0\r", ProbeState::Outcome::NoAnswer);
        probe->Sim().SetMute(true);
        ui().rb_Continuous->setChecked(continuous);
        qxSerialPortSetting panel;
        ClosePortClick::Answer answer;
        QElapsedTimer sinceClose;
        const auto close = [&] {
            sinceClose.start();
            if (closePort)
                answer = ClosePortClick::On(&panel);
            else
                PortKeeper::CloseLost();
        };
        if (inTheMode)
            When(
                page.get(), [this] { return page->IsWaiting() && Commands().endsWith("MDS,8"); }, close);
        else
            DuringCapture(close);
        ui().pb_Measure->click();
        QVERIFY(WaitFor(
            [&] { return sinceClose.isValid() && ui().pb_Measure->isEnabled() && !page->IsWaiting(); },
            8000));
        QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));
        if (closePort) {
            QVERIFY2(answer.ms >= 0
                    && answer.ms < TintaroTest::Scaled(PortKeeper::kTurnWaitMs), // not after a turn's wait
                qPrintable(QString::number(answer.ms)));
            QCOMPARE(answer.said, QStringList());
            QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>()); // no box, nor the page's
            ModalAnswerer::Clear();
        }
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QCOMPARE(page->FailureText(), ended);
        QVERIFY(Log().contains(ended));
        QVERIFY(!Log().contains("Sampling measure is failed!"));
        QVERIFY(!Log().contains("Set display mode failed!"));
        if (inTheMode)
            QCOMPARE(CountOf("JWA"), 1); // nothing sampled after the mode's read ended
        QCOMPARE(page->MeasureState(), 0);
        QCOMPARE(ui().pb_Measure->text(), QString("Measure"));
        QCOMPARE(ui().le_max->text(), max);
        WaitMs(300); // no run follows to say anything else
        QCOMPARE(page->FailureText(), ended);
        QVERIFY(!Log().contains("Serial port is not opened!"));
    }

    void languageChangeKeepsOneLoop()
    {
        StartPage();
        Choose(64, 1);
        ui().rb_Continuous->setChecked(true);
        ui().pb_Measure->click();
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50); // the language change is posted
        QCOMPARE(ui().pb_Measure->text(), QString::fromUtf8("停止"));
        ui().pb_Measure->click(); // stops; never a second loop
        QCOMPARE(page->MeasureState(), 0);
        QVERIFY(WaitFor([this] { return ui().pb_Measure->isEnabled() && !page->IsWaiting(); }));
        const int sent = CountOf("JWA");
        WaitMs(200);
        QCOMPARE(CountOf("JWA"), sent);
        QCOMPARE(ui().pb_Measure->text(), QString::fromUtf8("测量"));
    }

    void captureTimeOutGrowsWithTheCapture()
    {
        StartPage();
        Choose(64, 1);
        MeasureOnce(); // sets the display mode
        QList<int> timeouts;
        qxPublicConfig::SetTransportTap([&timeouts](const ProbeTransportCall& call) {
            if (call.command.startsWith("JWA") || call.command.startsWith("JAA"))
                timeouts << call.timeoutMs;
        });
        Choose(4096, 3); // a 4 s capture
        probe->Sim().SetDelayMs(7000); // answered after 11 s, within 10 s + 4 s
        MeasureOnce(20000);
        QCOMPARE(timeouts,
            QList<int>{
                qxPublicConfig::SamplingTimeoutMs(4096, 3, 115200, qxPublicConfig::kJwaBytesPerSample)});
        QCOMPARE(page->Runs().Count(), 1);
        QCOMPARE(page->Runs().Runs().first().size(), 4096);
        QVERIFY(!Log().contains("Sampling measure is failed!"));
    }

    // A decimation typed while a run is out does not reach that run: its
    // spectrum uses the decimation it was sent with (a 60 Hz light reads 60 Hz,
    // not 20 Hz or 180 Hz).
    void decimationChangedMidRunKeepsTheRunsOwn_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("typed");
        QTest::newRow("3, then 1") << 3 << "1";
        QTest::newRow("1, then 9") << 1 << "9";
    }

    void decimationChangedMidRunKeepsTheRunsOwn()
    {
        QFETCH(int, sent);
        QFETCH(QString, typed);
        StartPage();
        Choose(1024, sent);
        MeasureOnce(); // sets the display mode
        DuringCapture([this, typed] { ui().le_Decimationinterval->setText(typed); });
        MeasureOnce();
        QCOMPARE(ui().le_Decimationinterval->text(), typed);
        QCOMPARE(page->Runs().Runs().first()[1].time, sent / 3072.0);
        QVERIFY2(std::abs(ui().le_freq->text().toDouble() - 60) < 0.3, qPrintable(ui().le_freq->text()));
    }

    void silentProbeFailsTheRunAndKeepsTheLastOne()
    {
        StartPage();
        Choose(64, 1);
        MeasureOnce();
        const QString max = ui().le_max->text();
        probe->Sim().SetMute(true);
        MeasureOnce(15000);
        QVERIFY(Log().contains("Sampling measure is failed!"));
        QCOMPARE(page->Runs().Count(), 0); // the new measurement started empty
        QCOMPARE(ui().le_max->text(), max); // the last good run stays shown
        QCOMPARE(page->SeriesLv()->count(), 64);
    }

    void errorRepliesAndBadRecords()
    {
        StartPage();
        Choose(64, 1);
        probe->Sim().SetErrorFor("JWA", "ER20");
        MeasureOnce();
        QVERIFY(Log().contains("Sampling measure is failed!"));
        probe->Sim().ClearFaults();
        Edit([](ProbeModel& m) { m.fixedReplies["JWA,64,1"] = "OK00,JW;1,2,3;4,5;"; });
        MeasureOnce();
        QVERIFY(Log().contains("Received measure datas format is error!"));
        QCOMPARE(page->FailureText(), QString("Received measure datas format is error!"));
        QCOMPARE(page->Runs().Count(), 0);
        QVERIFY(ui().le_max->text().isEmpty());

        // A run that comes through takes the failure line off.
        Edit([](ProbeModel& m) { m.fixedReplies.remove("JWA,64,1"); });
        MeasureOnce();
        QCOMPARE(page->Runs().Count(), 1);
        QCOMPARE(page->FailureText(), QString());
    }

    void failedDisplayModeStopsBeforeSampling()
    {
        StartPage();
        probe->Sim().SetErrorFor("MDS", "ER10");
        ui().rb_Continuous->setChecked(true);
        ui().pb_Measure->click();
        QVERIFY(WaitFor([this] { return CountOf("STR,40") == 1; }));
        QCOMPARE(Commands(), (QStringList{"MDS,8", "VER,1", "STR,40"}));
        QVERIFY(Log().contains("Set display mode failed!"));
        QCOMPARE(page->MeasureState(), 0);
        QCOMPARE(ui().pb_Measure->text(), QString("Measure"));
        QVERIFY(ui().pb_Measure->isEnabled() && ui().rb_Continuous->isEnabled());
        WaitMs(100);
        QCOMPARE(CountOf("JWA"), 0);
    }

    void unplugMidRun()
    {
        StartPage();
        Choose(64, 1);
        MeasureOnce();
        Choose(4096, 1);
        bool unplugged = false;
        DuringCapture([&] {
            probe->Sim().Unplug();
            unplugged = true;
        });
        ui().pb_Measure->click();
        QVERIFY(
            WaitFor([&] { return unplugged && ui().pb_Measure->isEnabled() && !page->IsWaiting(); }, 20000));
        QVERIFY(Log().contains("Sampling measure is failed!"));
        QCOMPARE(page->SeriesLv()->count(), 64); // the last good run stays
    }

    void windowClosedMidWaitEndsTheLoop()
    {
        StartPage();
        Choose(2048, 1);
        ui().rb_Continuous->setChecked(true);
        bool closed = false;
        DuringCapture([&] {
            page->close();
            closed = true;
        });
        ui().pb_Measure->click();
        QVERIFY(WaitFor([&] { return closed && !page->IsWaiting(); }, 8000));
        WaitMs(300);
        QCOMPARE(CountOf("JWA"), 1);
        QCOMPARE(page->MeasureState(), 0);
        QVERIFY(ui().pb_Measure->isEnabled());
    }

    void portClosedAndDecimationChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        for (const char* t : {"1", "99", "100", "7"})
            QTest::newRow(t) << QString(t) << true;
        for (const char* t : {"0", "101", "07", "1.5", ""})
            QTest::newRow(qPrintable(QString("reject '%1'").arg(t))) << QString(t) << false;
    }

    void portClosedAndDecimationChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        StartPage();
        if (!accepted)
            ModalAnswerer::AcceptNext();
        ui().le_Decimationinterval->setText(text);
        QCOMPARE(ui().le_Decimationinterval->text(), accepted ? text : QString("1"));
        if (!accepted)
            QCOMPARE(
                ModalAnswerer::LastTexts(), QStringList{"Over range,decimation interval range is 1-100!"});

        probe->CloseSharedPort();
        ModalAnswerer::AcceptNext();
        ui().pb_Measure->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Serial port is not opened!"});
        QCOMPARE(page->MeasureState(), 0);
    }

    void curveBoxes()
    {
        StartPage();
        // Before a run: visibility and the right axis title, no range.
        ui().chb_x->click();
        QVERIFY(!page->SeriesX()->isVisible());
        QCOMPARE(page->AxisXY()->titleText(), QString("y"));
        QCOMPARE(page->AxisXY()->max(), 1.0);

        Choose(64, 1);
        MeasureOnce();
        const double yMax = page->SeriesY()->points().first().y();
        QVERIFY(page->AxisXY()->max() > yMax);
        QVERIFY(page->AxisXY()->max() < 0.5);
        ui().chb_y->click(); // x and y off: title and range stay
        QCOMPARE(page->AxisXY()->titleText(), QString("y"));
        ModalAnswerer::AcceptNext();
        ui().chb_Lv->click(); // the last curve
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"At least one curve must be checked to show!"});
        QVERIFY(ui().chb_Lv->isChecked());
        QVERIFY(page->SeriesLv()->isVisible());
    }

    void exportRuns()
    {
        StartPage();
        const QString path = TestEnv::Current()->Path("runs.csv");
        {
            // No run: an empty file, still reported as done.
            FileDialogAnswer answer(TestEnv::Current()->Path("empty.csv"));
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export datas successfully!"});
            QCOMPARE(TestEnv::Current()->ReadFile("empty.csv"), QByteArray());
        }
        Choose(64, 1);
        ui().rb_Continuous->setChecked(true);
        ui().pb_Measure->click();
        QVERIFY(WaitFor([this] { return page->Runs().Count() >= 2; }));
        ui().pb_Measure->click();
        QVERIFY(WaitFor([this] { return ui().pb_Export->isEnabled(); }));
        const int runs = page->Runs().Count();
        {
            FileDialogAnswer answer(path);
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            QCOMPARE(answer.Dirs().first(), TestEnv::Current()->Path("empty.csv"));
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export datas successfully!"});
        }
        const QList<QByteArray> lines = TestEnv::Current()->ReadFile("runs.csv").split('\n');
        QCOMPARE(lines.size(), 64 + 3); // header, 64 lines, the empty line, and after its LF
        QCOMPARE(lines[0].count("NO.,Time,x,y,Lv,X,Y,Z"), runs);
        QVERIFY(lines[1].startsWith("1,0,0."));
        QCOMPARE(lines[1].count(", ,1,0,"), runs - 1);
        {
            // The same file again: refused, nothing written.
            FileDialogAnswer answer(path);
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            QCOMPARE(answer.Dirs().first(), path);
            QCOMPARE(
                ModalAnswerer::LastTexts(), QStringList{"The file already exists,please rename this file!"});
        }
        {
            // Typed without its suffix, as a desktop's dialog hands it back:
            // the same ".csv" file, refused once with no replace question.
            FileDialogAnswer answer(TestEnv::Current()->Path("runs"));
            ModalAnswerer::Clear();
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            QCOMPARE(ModalAnswerer::AllTexts(),
                QList<QStringList>{QStringList{"The file already exists,please rename this file!"}});
            QCOMPARE(TestEnv::Current()->ReadFile("runs.csv").split('\n').size(), 64 + 3);
        }
        {
            // A new name without a suffix is written as a ".csv" file.
            FileDialogAnswer answer(TestEnv::Current()->Path("runs_again"));
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export datas successfully!"});
            QVERIFY(QFile::exists(TestEnv::Current()->Path("runs_again.csv")));
            QVERIFY(!QFile::exists(TestEnv::Current()->Path("runs_again")));
        }
        {
            // A file that cannot be written: said so, the path is not kept.
            FileDialogAnswer answer(TestEnv::Current()->Path("missing/dir/x.csv"));
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The file could not be written!"});
        }
        {
            FileDialogAnswer answer{QString()}; // cancelled
            ui().pb_Export->click();
            QCOMPARE(answer.Dirs().first(), TestEnv::Current()->Path("runs_again.csv"));
        }
    }

    void screenshotsAtMinimumSize()
    {
        TINTARO_SCREENSHOTS_ONLY();
        StartPage();
        Choose(512, 1);
        MeasureOnce();
        page->resize(page->minimumSizeHint());
        TintaroTest::Grab(page.get(), "wave_jwa_min_en");
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50); // the language change is posted
        page->resize(page->minimumSizeHint());
        TintaroTest::Grab(page.get(), "wave_jwa_min_zh");
    }
};

TINTARO_TEST_MAIN(tst_WaveFormJWA)
#include "tst_WaveFormJWA.moc"
