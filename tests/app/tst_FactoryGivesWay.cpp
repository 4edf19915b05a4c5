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
    // the channel number and name too), handed to a reader from `from` on.
    int FactoryReads(int from) const
    {
        int n = 0;
        for (const QByteArray& c : tapped.mid(from)) {
            if (c == "CMR,12\r" || c == "FCS,1\r" || c == "RGM\r"
                || QRegularExpression("^CMR,[0-8]\r$").match(QString::fromLatin1(c)).hasMatch())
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
        // The probe slows down as the page's read goes on (before it has the
        // command).
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
            tapped << call.command;
            if (call.command == "FCS,1\r")
                probe.Sim().SetDelayMs(800);
        });

        DailyLogTail log;
        QElapsedTimer clock;
        qint64 closedMs = -1;
        int readsAtLeaving = -1;
        bool acted = false;
        QObject actor;
        When(
            &actor,
            [&] {
                return tapped.contains("CMR,1\r")
                    && page->TakeUpState() == QXFactoryCalibration::TakeUp::Running;
            },
            [&] {
                acted = true;
                log.Mark();
                if (leaveTab) {
                    w.Form().tabWidget->setCurrentWidget(w.MeasurePage());
                    readsAtLeaving = tapped.size();
                    return;
                }
                clock.start();
                QTest::mouseClick(closeButton, Qt::LeftButton);
                if (!port->isOpen())
                    closedMs = clock.elapsed();
            });
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor([&] { return acted; }, 30000));
        if (leaveTab) {
            // Nothing of the read goes to the probe once its tab is left.
            WaitMs(ProtocolTime::Scaled(800) * 4 + 300);
            QCOMPARE(FactoryReads(readsAtLeaving), 0);
            clock.start();
            QTest::mouseClick(closeButton, Qt::LeftButton);
            if (!port->isOpen())
                closedMs = clock.elapsed();
        }
        QVERIFY(WaitFor([&] { return w.Form().le_port->text() == "Not Open"; }, 10000));
        // Within the answer the probe owed, not after the whole read.
        QVERIFY2(closedMs >= 0 && closedMs < ProtocolTime::Scaled(800) + PromptMs(),
            qPrintable(QString::number(closedMs)));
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
        QVERIFY(WaitFor(
            [&] {
                return page->TakeUpState() == QXFactoryCalibration::TakeUp::Done && !page->ChannelReadOwed();
            },
            30000));
        QCOMPARE(page->Form().cb_memorychannnel->currentText(), QString("MCH07"));
        QCOMPARE(page->Form().le_RFlickerX1->text(), QString("1.5"));
        QCOMPARE(page->FailureText(), QString());
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_FactoryGivesWay)
#include "tst_FactoryGivesWay.moc"
