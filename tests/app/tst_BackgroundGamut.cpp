// Another dialog's group of readings is never split by what the calibration
// page asks the probe by itself: the colour gamut dialog measures group after
// group while the page tries its channel read again and again.

#include "BackgroundFixture.h"

#include "link/SerialPortReader.h"
#include "ui_qxColorGamut.h"
#include "views/qxColorGamut.h"

class tst_BackgroundGamut : public QObject, public BackgroundFixture
{
    Q_OBJECT

private slots:
    void init() { InitBackground(); }
    void cleanup() { CleanupBackground(); }

    // The colour gamut dialog measures group after group while the page
    // asks the probe its device ID again and again; groups begin with the
    // page idle, while its query is with the probe, and with the user coming
    // to the calibration tab between two readings: no command of the page
    // lands between two readings of a group, and every group succeeds.
    void gamutGroupsStayWhole_data()
    {
        QTest::addColumn<DeviceIdAnswer>("answer");
        QTest::newRow("device ID refused") << DeviceIdAnswer::Refused;
        QTest::newRow("device ID unanswered") << DeviceIdAnswer::Unanswered;
    }

    void gamutGroupsStayWhole()
    {
        QFETCH(DeviceIdAnswer, answer);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        Shape(probe, answer);
        probe.Sim().Edit([](ProbeModel& m) {
            // Each reading takes the probe a while: a group lasts about as
            // long as the pauses between groups, so that the page's tries
            // fall due within groups as often as between them.
            m.beforeMeasure = [](ProbeModel& p) { p.replyDelayMs = 800; };
            // A refusal takes the probe a second too: a group can begin while
            // the page's query is with the probe.
            if (m.fixedReplies.contains("RPR")) {
                m.fixedReplies.remove("RPR");
                m.SetHandler("RPR", [](ProbeModel& p, const QList<QByteArray>&) {
                    p.replyDelayMs = 1000;
                    return QByteArray("ER10");
                });
            }
        });
        qxTintaro w;
        w.show();
        FirstReadFailed(w, probe);
        if (QTest::currentTestFailed())
            return;

        w.Form().actionColorGamut->trigger();
        qxColorGamut* gamut = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<qxColorGamut*>(top))
                gamut = found;
        QVERIFY(gamut);
        QVERIFY(QTest::qWaitForWindowExposed(gamut));
        DailyLogTail log;
        log.Mark();

        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        QTabWidget* tabs = w.Form().tabWidget;
        // How a group begins: with the page idle; while the page's query is
        // with the probe; or with the page idle and the user coming back to
        // the calibration tab between the group's two readings (the page's
        // read is due then: coming to the page tries it).
        enum Begin { Idle, InTheRead, TabBetweenReadings };
        QStringList faults;
        auto measureGroup = [&](int group, Begin begin) {
            const int n = group % 4 + 1;
            QLineEdit* x = gamut->findChild<QLineEdit*>(QStringLiteral("le_MFlickerX%1").arg(n));
            x->setText("0.0");
            const int from = probe.Sim().ReceivedCommands().size();
            bool flipped = false;
            QObject flipper;
            if (begin == TabBetweenReadings) {
                When(
                    &flipper,
                    [&] {
                        return gamut->Busy().IsBusy() && !SerialPortReader::PortInUse(port)
                            && probe.Sim().ReceivedCommands().mid(from).count("MES") == 1;
                    },
                    [&] {
                        tabs->setCurrentWidget(w.MeasurePage());
                        tabs->setCurrentWidget(w.UserCalibrationPage());
                        flipped = true;
                    });
            }
            QTest::mouseClick(
                gamut->findChild<QPushButton*>(QStringLiteral("pbmes%1").arg(n)), Qt::LeftButton);
            if (begin == TabBetweenReadings && !flipped)
                faults << QStringLiteral("group %1: no tab change between its readings").arg(group);
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands().mid(from);
            const int first = sent.indexOf("MES");
            const int last = sent.lastIndexOf("MES");
            if (first < 0 || first == last)
                faults << QStringLiteral("group %1: readings %2").arg(group).arg(sent.count("MES"));
            for (int i = first + 1; first >= 0 && i < last; ++i)
                if (PageReadCommand(sent[i]))
                    faults << QStringLiteral("group %1: %2 between its readings")
                                  .arg(group)
                                  .arg(QString::fromLatin1(sent[i]));
            if (qAbs(x->text().toDouble() - 0.3127) > 0.01)
                faults << QStringLiteral("group %1: x %2").arg(group).arg(x->text());
        };
        for (int group = 0; group < 9; ++group) {
            const Begin begin = Begin(group % 3);
            if (begin != InTheRead) {
                measureGroup(group, begin);
                // Pauses of varying length, so that the page's ticks meet
                // every moment of a group.
                WaitMs(150 + (group * 173) % 500);
                continue;
            }
            bool measured = false;
            const int queries = DeviceIdQueries(probe);
            QObject inRead;
            When(
                &inRead, [&] { return ReadWaits(w, probe, queries); },
                [&] {
                    measureGroup(group, InTheRead);
                    measured = true;
                });
            QVERIFY(WaitFor([&] { return measured; }, 30000));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        const QString logged = log.Text();
        QVERIFY2(!logged.contains("Measurement is failed!"), qPrintable(logged));
        QVERIFY2(!logged.contains("Set display mode failed!"), qPrintable(logged));
        QVERIFY2(RefusalIn(logged).isEmpty(), qPrintable(logged));
        gamut->close();
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_BackgroundGamut)
#include "tst_BackgroundGamut.moc"
