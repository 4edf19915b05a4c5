// The calibration page's channel read, tried again by itself in the
// background, leaves the page and the probe to the user: the page's controls
// stay usable and its Mes measures at once, and the read ends for good when
// the page is left.

#include "BackgroundFixture.h"

#include "measure/qxFlickerSet.h"

class tst_BackgroundPageGivesWay : public QObject, public BackgroundFixture
{
    Q_OBJECT

private slots:
    void init() { InitBackground(); }
    void cleanup() { CleanupBackground(); }

    // While the page asks a probe that leaves the device ID unanswered
    // again, the user types a reference and then measures group 1: the
    // text and the focus stay, the typing takes the failure line off (the
    // try that fails the same way does not say it again; the channel-state
    // line still says the channel is not read), and Mes ends the try and
    // measures at once.
    void pageStaysTheUsers()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        Shape(probe, DeviceIdAnswer::Unanswered);
        qxTintaro w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QXUserCalibration* page = w.UserCalibrationPage();
        Ui::QXUserCalibration& form = page->Form();
        FirstReadFailed(w, probe);
        if (QTest::currentTestFailed())
            return;
        form.le_mestimes->setText("1");
        QLineEdit* ref = form.le_FlickerX1;
        ref->clear();
        ref->setFocus();

        // A try again: what the user works with is on; the reference takes
        // what is typed.
        QStringList off;
        bool typed = false;
        QObject typist; // what waits to act ends with the case
        When(
            &typist, [&] { return ReadWaits(w, probe, 1); },
            [&] {
                QList<QWidget*> controls{form.cb_memorychannnel, form.le_FlickerX1, form.le_FlickerY1,
                    form.le_FlickerZ1, form.le_FlickerX2, form.le_mestimes};
                for (QPushButton* mes : {form.pbmes1, form.pbmes2, form.pbmes3})
                    controls << mes;
                for (QWidget* control : controls)
                    if (!control->isEnabled())
                        off << control->objectName();
                QTest::keyClicks(ref, "0.64");
                typed = true;
            });
        QVERIFY(WaitFor([&] { return typed && !ReadsInBackground(page); }, 30000));
        QVERIFY2(off.isEmpty(), qPrintable(off.join(", ")));
        QCOMPARE(ref->text(), QString("0.64"));
        QVERIFY(ref->hasFocus());
        QCOMPARE(page->FailureText(), QString());
        QVERIFY(form.lb_channelState->isVisibleTo(page) && !form.lb_channelState->text().isEmpty());

        // The next try: Mes of group 1 ends it and measures.
        const int queries = DeviceIdQueries(probe);
        QElapsedTimer clock;
        bool clicked = false;
        QObject mesClick;
        When(
            &mesClick, [&] { return ReadWaits(w, probe, queries); },
            [&] {
                clock.start();
                QTest::mouseClick(form.pbmes1, Qt::LeftButton);
                clicked = true;
            });
        QVERIFY(WaitFor([&] { return clicked; }, 30000));
        QVERIFY(WaitFor([&] { return !ReadsInBackground(page); }, 2 * DeviceIdTimeoutMs()));
        const qint64 endedMs = clock.elapsed();
        auto measured = [&] {
            return form.le_MFlickerX1->text().toDouble() > 0 && form.le_MFlickerY1->text().toDouble() > 0
                && form.le_MFlickerZ1->text().toDouble() > 0;
        };
        // The time the values come is noted as they come: a read the page
        // owes may follow the measurement at once, inside this wait.
        qint64 measuredMs = -1;
        QObject noting;
        When(&noting, measured, [&] { measuredMs = clock.elapsed(); });
        QVERIFY(WaitFor([&] { return measuredMs >= 0; }, 2 * DeviceIdTimeoutMs()));
        QVERIFY2(endedMs < PromptMs(), qPrintable(QString::number(endedMs)));
        // It measures once the reply the ended query still owed has had its
        // time (a late reply never answers the measurement).
        QVERIFY2(measuredMs < DrainBoundMs() + PromptMs(), qPrintable(QString::number(measuredMs)));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        QCOMPARE(ref->text(), QString("0.64"));
    }

    // Leaving the page while its read waits for the probe: Measure on the
    // measurement tab is not refused and does not wait for the read's
    // time-out, and the page asks the probe nothing more.
    void leavingThePageEndsItsRead()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        QVERIFY(probe.IsStarted());
        qxTintaro w;
        w.show();
        QSignalSpy done(&w, &qxTintaro::Signal_ConnectChecksDone);
        qxFlickerSet* measure = w.MeasurePage();
        auto* measureButton = measure->findChild<QPushButton*>("pbMeasure");
        // The measurement page takes the port up first, with a probe that
        // answers everything.
        QVERIFY(probe.OpenSharedPort());
        QVERIFY(WaitFor(
            [&] { return done.count() > 0 && measureButton->isEnabled() && SimProbe::WaitSharedPortFree(0); },
            30000));
        Shape(probe, DeviceIdAnswer::Unanswered);
        w.Form().tabWidget->setCurrentWidget(w.UserCalibrationPage());

        DailyLogTail log;
        QElapsedTimer clock;
        int rows = -1;
        int tappedThen = -1;
        QObject leaver;
        When(
            &leaver, [&] { return ReadWaits(w, probe); },
            [&] {
                log.Mark();
                clock.start();
                rows = measure->BrightRowCount();
                w.Form().tabWidget->setCurrentWidget(measure);
                tappedThen = tapped.size();
                QTest::mouseClick(measureButton, Qt::LeftButton);
            });
        QVERIFY(WaitFor([&] { return rows >= 0 && measure->BrightRowCount() > rows; }, 30000));
        // The page's query gives way at once; the measurement waits only
        // for the reply it still owed to be drained.
        const qint64 measuredMs = clock.elapsed();
        QVERIFY2(measuredMs < DrainBoundMs() + PromptMs(), qPrintable(QString::number(measuredMs)));
        QVERIFY2(RefusalIn(measure->FailureText() + log.Text()).isEmpty(), qPrintable(log.Text()));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);

        // Longer than the pause before the page would ask again, and than
        // a few of its ticks.
        WaitMs(qMax(3000, ProtocolTime::Scaled(3000) + 1500));
        QList<QByteArray> asked;
        for (const QByteArray& command : tapped.mid(tappedThen))
            if (PageReadCommand(command))
                asked << command;
        QCOMPARE(asked, QList<QByteArray>());
    }

    // Pictures of the calibration page with a probe that answers nothing:
    // the channel-state line and the failure line, in English and Chinese.
    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        for (bool chinese : {false, true}) {
            freshAppDir(settingIni("", ""));
            SimProbe probe;
            Shape(probe, DeviceIdAnswer::Mute);
            qxTintaro w;
            // As the user switches, through the Language menu.
            (chinese ? w.Form().actionCHN : w.Form().actionENG)->trigger();
            w.resize(1400, 900);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QXUserCalibration* page = w.UserCalibrationPage();
            w.Form().tabWidget->setCurrentWidget(page);
            QVERIFY(probe.OpenSharedPort());
            QVERIFY(WaitFor(
                [&] {
                    return !page->FailureText().isEmpty() && !ReadsInBackground(page)
                        && page->Form().lb_channelState->isVisibleTo(page);
                },
                30000));
            WaitMs(200);
            QVERIFY(!TintaroTest::Grab(&w,
                QStringLiteral("calibration_silent_probe_%1_%2")
                    .arg(chinese ? "zh" : "en", QGuiApplication::platformName()))
                         .isEmpty());
        }
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_BackgroundPageGivesWay)
#include "tst_BackgroundPageGivesWay.moc"
