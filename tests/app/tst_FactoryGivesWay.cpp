// The factory calibration page takes a newly opened port up by itself: of a
// probe here whose every answer takes 800 ms once the page's read has begun.
// Close Port in the middle
// of it closes at once, and leaving the tab ends it: nothing of it goes to the
// probe afterwards, nothing fails, and the page goes on with it when it is
// shown again.

#include "BackgroundFixture.h"

class tst_FactoryGivesWay : public QObject, public BackgroundFixture
{
    Q_OBJECT

    // What only the factory page's channel read sends (the other pages read
    // the channel number and name too).
    static int FactoryReads(SimProbe& probe)
    {
        int n = 0;
        for (const QByteArray& c : probe.Sim().ReceivedCommands()) {
            if (c == "CMR,12" || c == "FCS,1" || c == "RGM"
                || QRegularExpression("^CMR,[0-8]$").match(c).hasMatch())
                ++n;
        }
        return n;
    }

private slots:
    void init() { InitBackground(); }
    void cleanup() { CleanupBackground(); }

    void takeUpGivesWay_data()
    {
        QTest::addColumn<bool>("leaveTab"); // else Close Port on the factory tab
        QTest::newRow("Close Port") << false;
        QTest::newRow("Measure tab, then Close Port") << true;
    }

    void takeUpGivesWay()
    {
        QFETCH(bool, leaveTab);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(page);
        w.Form().tabWidget->setCurrentWidget(page);
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        w.PortSetting()->show();
        auto* closeButton = w.PortSetting()->findChild<QPushButton*>("pbcloseport");
        QObject slowDown;
        When(
            &slowDown, [&] { return probe.Sim().ReceivedCommands().contains("FCS,1"); },
            [&] { probe.Sim().SetDelayMs(800); });

        DailyLogTail log;
        QElapsedTimer clock;
        qint64 closedMs = -1;
        int readsAtLeaving = -1;
        bool acted = false;
        QObject actor;
        When(
            &actor,
            [&] {
                return probe.Sim().ReceivedCommands().contains("CMR,1")
                    && page->TakeUpState() == QXFactoryCalibration::TakeUp::Running;
            },
            [&] {
                acted = true;
                log.Mark();
                if (leaveTab) {
                    w.Form().tabWidget->setCurrentWidget(w.MeasurePage());
                    readsAtLeaving = FactoryReads(probe);
                }
                clock.start();
                QTest::mouseClick(closeButton, Qt::LeftButton);
                if (!port->isOpen())
                    closedMs = clock.elapsed();
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return acted; }, 30000));
        QVERIFY(WaitFor([&] { return w.Form().le_port->text() == "Not Open"; }, 10000));
        // Within the answer the probe owed, not after the whole read.
        QVERIFY2(closedMs >= 0 && closedMs < ProtocolTime::Scaled(800) + PromptMs(),
            qPrintable(QString::number(closedMs)));
        if (leaveTab) {
            WaitMs(ProtocolTime::Scaled(800) * 4 + 300);
            QCOMPARE(FactoryReads(probe), readsAtLeaving);
        }
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        const QString logged = log.Text();
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(logged));
        QVERIFY2(!logged.contains("failed!"), qPrintable(logged));
        QCOMPARE(page->FailureText(), QString());
        w.PortSetting()->hide();

        // The port opened again, with the factory tab shown, is taken up.
        probe.Sim().SetDelayMs(0);
        w.Form().tabWidget->setCurrentWidget(page);
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return page->TakeUpState() == QXFactoryCalibration::TakeUp::Done; }, 30000));
        QCOMPARE(page->Form().cb_memorychannnel->currentText(), QString("MCH07"));
        QCOMPARE(page->Form().le_RFlickerX1->text(), QString("1.5"));
        QCOMPARE(page->FailureText(), QString());
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_FactoryGivesWay)
#include "tst_FactoryGivesWay.moc"
