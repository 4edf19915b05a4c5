// What the main measurement page keeps and shows of its readings: results
// across a reconnect of the probe, a measurement begun on a newly opened
// port (the same probe or another) before the page took it up, JEITA levels
// with and without a sign, readings without a hue, and the white point from
// setting.ini.

#include "PageFixture.h"

#include "FileDialogAnswer.h"
#include "OtherReader.h"
#include "PortKeeper.h"
#include "ProbeState.h"

#include <QDir>
#include <QFileInfo>
#include <qcustomplot.h>

#include <cmath>

class tst_PageReadings : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    // The shared port goes away and comes back; the probe may have
    // restarted in between (display mode 0).
    void Reconnect()
    {
        f.SharedPort()->close();
        f.page->UpdateWidget();
        f.probe->Sim().Edit([](ProbeModel& m) { m.displayMode = 0; });
        QVERIFY(f.SharedPort()->open(QIODevice::ReadWrite));
        f.page->UpdateWidget();
        QVERIFY(WaitFor(
            [this] { return f.ui().pbMeasure->isEnabled() && !f.ui().le_devicemodel->text().isEmpty(); },
            5000));
    }

    QList<QByteArray> SaveCsv()
    {
        const QString path = TestEnv::Current()->Path("readings.csv");
        QFile::remove(path); // a new file: no replace question
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        f.ui().pbSaveAs->click();
        return TestEnv::Current()->ReadFile("readings.csv").split('\n');
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void reconnectKeepsResults_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("probeMode");
        QTest::newRow("XYZ") << "rb_ColorXYZ" << 7;
        QTest::newRow("FMA") << "rb_FMA" << 6;
        QTest::newRow("dominant wavelength") << "rb_DominantWave" << 0;
    }

    void reconnectKeepsResults()
    {
        QFETCH(QString, mode);
        QFETCH(int, probeMode);
        QAbstractButton* button = f.page->findChild<QAbstractButton*>(mode);
        QVERIFY(button);
        button->click();
        f.probe->Sim().Edit([](ProbeModel& m) { m.displayMode = 3; }); // changed behind the page's back
        const bool flicker = mode == "rb_FMA";
        QTableWidget* table = flicker ? f.flicker() : f.bright();
        auto rows = [this, flicker] { return flicker ? f.page->FlickRowCount() : f.page->BrightRowCount(); };
        f.probe->Sim().Edit([probeMode](ProbeModel& m) { m.displayMode = probeMode; });
        for (int n = 1; n <= 3; ++n) {
            f.ui().pbMeasure->click();
            QVERIFY(WaitFor([&] { return rows() == n; }, 5000));
        }
        const QString first = PageFixture::Text(table, 0, 0);
        const QString box = f.ui().le_FlickerY->text();

        Reconnect();

        QCOMPARE(rows(), 3); // no question asked, nothing cleared
        QCOMPARE(PageFixture::Text(table, 0, 0), first);
        QCOMPARE(PageFixture::Label(table, 2), QString("3"));
        QVERIFY(button->isChecked());
        QVERIFY(table->isVisible() || !f.page->isVisible());
        QCOMPARE(f.ui().le_FlickerY->text(), box);
        // The probe is put back into the page's mode.
        QCOMPARE(f.probe->Model().displayMode, probeMode);
        QCOMPARE(f.page->TrendKeys().size(), 3);

        // Measuring goes on below the kept rows.
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return rows() == 4; }, 5000));
        QCOMPARE(PageFixture::Label(table, 3), QString("4"));
    }

    void reconnectWithoutResultsStartsOver()
    {
        f.ui().rb_ColorXYZ->click();
        Reconnect();
        QVERIFY(f.ui().rb_Color->isChecked());
        QCOMPARE(f.page->measureMode, QString("0"));
        QCOMPARE(f.probe->Model().displayMode, 0);
    }

    // A Measure click on a port the page has not taken up yet: the port was
    // closed and opened again, on the same probe or another, and the page's
    // look at it (once a second) has not come, or never saw it closed. The
    // start takes the port up first: it puts the probe into the page's mode
    // and reads its channel, name, tag and model, shown during the run and
    // after it; the run keeps the user's settings, and the page's looks
    // during and after it change nothing. A second click or a tab switch in
    // the start's waits (for another page's exchange, for its own reads)
    // breaks nothing: the click adds nothing, and says so; leaving gives a
    // run's start up and a single measurement goes on. A port closed and
    // opened again during the start's wait is lost, whether or not the page
    // has heard of the close.
    void firstLookAtThePortDuringAStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("waits"); // the start waits for another page's exchange
        QTest::addColumn<QString>("before"); // the port before the click: "" taken up by the page;
                                             // "seen" closed (the page's look saw it) and opened
                                             // again; "another": the same, on another probe;
                                             // "another unseen": no look in between
        QTest::addColumn<QString>("during"); // "": the page's look comes in the start's wait, or
                                             // after its first result; "Stop": then the user
                                             // stops the run; "second click", "tab left": in
                                             // the wait; "tab left in the reads": while the
                                             // probe's tag is read; "reopened" (another page says
                                             // it closed), "reopened unnoticed": the port closed
                                             // and opened again in the wait
        QTest::newRow("JEITA chain, its start waiting") << "JEITA chain" << true << "seen"
                                                        << "";
        QTest::newRow("JEITA chain, running") << "JEITA chain" << false << "seen"
                                              << "Stop";
        QTest::newRow("threaded run, its start waiting") << "threaded run" << true << "seen"
                                                         << "";
        QTest::newRow("single measurement, waiting") << "single measurement" << true << "seen"
                                                     << "";
        QTest::newRow("single measurement, another probe") << "single measurement" << false << "another"
                                                           << "";
        QTest::newRow("single JEITA measurement, another probe, its close unseen")
            << "single JEITA measurement" << false << "another unseen"
            << "";
        QTest::newRow("threaded run, another probe") << "threaded run" << false << "another"
                                                     << "";
        QTest::newRow("threaded run, another probe, its close unseen, waiting")
            << "threaded run" << true << "another unseen"
            << "";
        QTest::newRow("JEITA chain, another probe") << "JEITA chain" << false << "another"
                                                    << "";
        QTest::newRow("JEITA chain, another probe, its close unseen, running")
            << "JEITA chain" << false << "another unseen"
            << "Stop";
        QTest::newRow("single measurement, another probe, a second click in the wait")
            << "single measurement" << true << "another"
            << "second click";
        QTest::newRow("threaded run, another probe, a second click in the wait")
            << "threaded run" << true << "another"
            << "second click";
        QTest::newRow("single measurement, another probe, the tab left in the wait")
            << "single measurement" << true << "another"
            << "tab left";
        QTest::newRow("JEITA chain, another probe, the tab left in the wait")
            << "JEITA chain" << true << "another"
            << "tab left";
        QTest::newRow("threaded run, another probe, the tab left in the reads")
            << "threaded run" << false << "another"
            << "tab left in the reads";
        QTest::newRow("JEITA chain, its start waiting, the port opened anew") << "JEITA chain" << true << ""
                                                                              << "reopened";
        QTest::newRow("threaded run, its start waiting, the port opened anew") << "threaded run" << true << ""
                                                                               << "reopened";
        QTest::newRow("JEITA chain, its start waiting, the port opened anew unnoticed")
            << "JEITA chain" << true << ""
            << "reopened unnoticed";
    }

    void firstLookAtThePortDuringAStart()
    {
        QFETCH(QString, kind);
        QFETCH(bool, waits);
        QFETCH(QString, before);
        QFETCH(QString, during);
        const bool chain = kind == "JEITA chain";
        const bool jeita = chain || kind == "single JEITA measurement";
        const bool single = kind.startsWith("single");
        const bool stopped = during == "Stop";
        const bool lost = during.startsWith("reopened");
        const bool left = during.startsWith("tab left");
        const QString count = stopped ? "1000" : "3";
        f.page->show();
        if (jeita)
            f.ui().rb_MeasureJEITA->click();
        // The page's own mode notice is settled: the click goes straight to
        // its wait for the turn.
        ProbeState::Instance()->Learn("MDS," + f.page->measureMode, ProbeState::Outcome::Answered, "OK00");
        if (!single)
            f.SetCont(count, "0", "100");

        // The probe on the port at the click: another has a model, tag and
        // channel of its own, and a display mode the page does not use.
        SimProbe* on = f.probe.get();
        std::unique_ptr<SimProbe> second;
        if (before.startsWith("another")) {
            second.reset(new SimProbe);
            QVERIFY(second->IsStarted());
            second->SteadyReadings();
            second->Sim().Edit([](ProbeModel& m) {
                m.model = "VTR2-K80";
                m.deviceTag = "SIM0002";
                m.memoryChannel = 3;
                m.channels[3].name = QStringLiteral("Second 3");
                m.displayMode = 7;
            });
            on = second.get();
        }
        if (!before.isEmpty()) {
            PortKeeper::CloseLost(); // the port panel closes the port
            if (!before.endsWith("unseen"))
                f.page->UpdateWidget(); // the page's look sees it closed
            QVERIFY(on->OpenSharedPort()); // and opens it again
        }
        auto received = [](SimProbe* probe) {
            QStringList lines;
            for (const QByteArray& line : probe->Sim().ReceivedCommands())
                lines << QString::fromLatin1(line);
            return lines;
        };
        const QString measuring = jeita ? "JAD" : "MES,1";
        const QByteArray tag = on->Model().deviceTag;
        const QStringList probeShown{QString::fromLatin1(on->Model().model),
            on->Model().channels[on->Model().memoryChannel].name,
            QString("MCH%1").arg(on->Model().memoryChannel, 2, 10, QChar('0')), QString::fromLatin1(tag)};
        auto shown = [this] {
            return QStringList{f.ui().le_devicemodel->text(), f.ui().le_memoryname->text(),
                f.ui().cb_memorychannnel->currentText(), f.ui().le_rprTag->text()};
        };
        f.probe->Sim().ClearReceived();
        on->Sim().ClearReceived();
        // Another page's exchange that the probe answers when the test says,
        // and the probe's tag that it gives when the test has acted.
        on->Sim().Edit([during](ProbeModel& m) {
            m.SetHandler("HLD", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
            if (during == "tab left in the reads")
                m.fixedReplies["RPR"] = QByteArray();
        });
        OtherReader other;
        if (waits) {
            other.SendAsync("HLD\r", 5000);
            QVERIFY(other.PortBusy());
        }

        bool inClick = false;
        bool acted = false;
        int rowsAtLook = -1;
        auto rows = [this] { return f.page->FlickRowCount() + f.page->BrightRowCount(); };
        When(
            f.page.get(),
            [&] {
                if (during == "tab left in the reads")
                    return received(on).contains("RPR");
                return waits ? inClick : rows() >= 1;
            },
            [&] {
                if (lost) {
                    // The port panel closes the port and opens it again;
                    // another page's watch may say it closed.
                    PortKeeper::CloseLost();
                    f.probe->OpenSharedPort();
                    if (during == "reopened")
                        f.hub->Slot_PortClosed();
                }
                if (during == "second click")
                    QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
                if (left)
                    f.page->SetPageActive(false);
                else
                    f.page->UpdateWidget(); // the page's look at the port
                acted = true;
                rowsAtLook = rows();
                if (waits)
                    on->Sim().SendRaw("OK00\r"); // the other page's exchange ends
                if (during == "tab left in the reads")
                    on->Sim().SendRaw("OK00," + tag + "\r");
            });
        QStringList shownAtFirstResult;
        When(
            f.page.get(), [&] { return rows() >= 1; }, [&] { shownAtFirstResult = shown(); });
        inClick = true;
        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
        inClick = false;
        if (stopped) {
            // The run goes on after the look; then the user stops it.
            QVERIFY(WaitFor([&] { return acted && rows() >= rowsAtLook + 3; }, 10000));
            QVERIFY(f.page->RunActive());
            f.ui().pbStop->click();
        }
        QVERIFY(WaitFor([&] { return acted; }, 10000));
        QVERIFY(WaitFor([&] { return !f.page->RunActive() && f.ui().pbMeasure->isEnabled(); }, 15000));
        // (A start given up in the wait returns before the exchange's end.)
        QVERIFY(WaitFor([&] { return other.Ended() == (waits ? 1 : 0); }, 5000));
        if (left)
            f.page->SetPageActive(true);

        if (lost) {
            QCOMPARE(f.page->FailureText(), QString("Measurement not started: serial port lost!"));
            WaitMs(100); // nothing is on its way to the probe
            QCOMPARE(rows(), 0);
            QVERIFY(!f.Commands().contains("JAD") && !f.Commands().contains("MES,1"));
            QVERIFY(!PortKeeper::RunActive());
            QVERIFY(!f.SyncMeasuring());
            return;
        }
        if (left && !single) {
            // Leaving gives the start up: nothing measured, nothing sent
            // for it. The page shows the probe on the port, whether the
            // start or the page's look took it up.
            QCOMPARE(
                f.page->FailureText(), QString("Measurement stopped on leaving the page: 0 of 3 results."));
            WaitMs(100);
            QCOMPARE(rows(), 0);
            QCOMPARE(received(on).count(measuring), 0);
            QVERIFY(!PortKeeper::RunActive());
            f.page->UpdateWidget();
            QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled() && shown() == probeShown; }, 5000));
            if (during == "tab left in the reads") {
                // Taken up by the start: the settings stay.
                QVERIFY(f.ui().rb_Cont->isChecked());
                QCOMPARE(f.ui().le_Count->text(), count);
                QCOMPARE(f.ui().le_InterValSec->text(), QString("100"));
            }
            return;
        }
        // (Measure is off during a run's start; a single measurement's second
        // click says why it adds nothing.)
        const QString said = single && during == "second click"
            ? QString("A measurement is already under way: this click adds none.")
            : QString();
        QCOMPARE(f.page->FailureText(), said);
        QVERIFY2(!f.Log().contains("serial port lost"), qPrintable(f.Log()));
        QVERIFY(WaitFor([&] { return rows() == (single ? 1 : stopped ? rows() : 3); }, 5000));
        QVERIFY(SimProbe::WaitSharedPortFree());
        WaitMs(50);
        const int taken = rows();
        QVERIFY(taken >= 1);
        const QStringList sent = received(on);
        QCOMPARE(sent.count(measuring), taken);
        // Taken up before it measured: the probe put into the page's mode;
        // a run reads its details first and shows them during the run, a
        // single reading comes first and the details follow it.
        if (!before.isEmpty()) {
            const int mode = sent.indexOf(jeita ? "MDS,8" : "MDS,0");
            QVERIFY2(mode >= 0 && mode < sent.indexOf(measuring), qPrintable(sent.join(' ')));
            if (single) {
                QVERIFY(WaitFor([&] { return received(on).contains("TYP"); }, 5000));
                QVERIFY2(received(on).indexOf("TYP") > received(on).indexOf(measuring),
                    qPrintable(received(on).join(' ')));
            } else {
                QVERIFY2(sent.indexOf("TYP") >= 0 && sent.indexOf("TYP") < sent.indexOf(measuring),
                    qPrintable(sent.join(' ')));
            }
            QCOMPARE(on->Model().displayMode, jeita ? 8 : 0);
        }
        if (!single || before.isEmpty())
            QCOMPARE(shownAtFirstResult, probeShown);
        QVERIFY(WaitFor([&] { return shown() == probeShown; }, 5000));
        // The user's settings stay.
        auto settingsKept = [&] {
            QVERIFY(jeita ? f.ui().rb_MeasureJEITA->isChecked() : f.ui().rb_Color->isChecked());
            QCOMPARE(f.ui().rb_Single->isChecked(), single);
            if (single)
                return;
            QCOMPARE(f.ui().le_Count->text(), count);
            QCOMPARE(f.ui().le_InterValSec->text(), QString("100"));
        };
        settingsKept();
        if (QTest::currentTestFailed())
            return;

        // The page's next look finds the port taken up: nothing is asked,
        // nothing reset.
        on->Sim().ClearReceived();
        f.page->UpdateWidget();
        WaitMs(200);
        QCOMPARE(received(on), QStringList());
        QCOMPARE(shown(), probeShown);
        settingsKept();
        QCOMPARE(rows(), taken);
        QCOMPARE(f.page->FailureText(), said);
    }

    void jeitaLevelsWithAndWithoutSign_data()
    {
        QTest::addColumn<QByteArray>("levels");
        QTest::newRow("unsigned") << QByteArray("20.0;49.5");
        QTest::newRow("signed") << QByteArray("-20.0;-49.5");
    }

    void jeitaLevelsWithAndWithoutSign()
    {
        QFETCH(QByteArray, levels);
        QList<QByteArray> all;
        all << levels.split(';');
        for (int hz = 8; hz <= 65; ++hz)
            all << (levels.startsWith('-') ? "-60.0" : "60.0");
        f.probe->Sim().Edit([all](ProbeModel& m) { m.values["JAD.Levels"] = all.join(';'); });
        f.ui().rb_MeasureJEITA->click();
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->FlickRowCount() == 1; }, 5000));
        QCOMPARE(PageFixture::Text(f.flicker(), 0, 1), QString("-20.0"));
        QCOMPARE(PageFixture::Text(f.flicker(), 0, 2), QString("-49.5"));
        QCOMPARE(PageFixture::Text(f.flicker(), 0, 3), QString("-60.0"));
        QCOMPARE(PageFixture::Text(f.flicker(), 0, 0), QString("-20")); // the peak
        QCOMPARE(f.page->TrendSeries(1).value(0), -20.0);
    }

    // A dark reading (and an error row of the colour-temperature mode) has
    // no hue: "--" in the table, the boxes and the saved file.
    void readingsWithoutHue_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("errorRow");
        QTest::newRow("dark, xyLv") << "rb_Color" << false;
        QTest::newRow("dark, dominant wavelength") << "rb_DominantWave" << false;
        QTest::newRow("error row, Tcp,duv") << "rb_Tcpduv" << true;
    }

    void readingsWithoutHue()
    {
        QFETCH(QString, mode);
        QFETCH(bool, errorRow);
        f.page->findChild<QAbstractButton*>(mode)->click();
        f.probe->Sim().Edit([errorRow](ProbeModel& m) {
            if (errorRow)
                m.SetHandler("MES", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray("ER21"); });
            else
                m.SetXYZ(0, 0, 0);
        });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 1; }, 5000));
        QCOMPARE(PageFixture::Text(f.bright(), 0, 10), QString("--"));
        QCOMPARE(PageFixture::Text(f.bright(), 0, 11), QString("--"));
        if (mode == "rb_DominantWave") {
            QCOMPARE(f.ui().le_FlickerY->text(), QString("--"));
            QCOMPARE(f.ui().le_FlickerZ->text(), QString("--"));
        }
        const QList<QByteArray> lines = SaveCsv();
        QVERIFY(lines.size() >= 2);
        const QList<QByteArray> cells = lines[1].split(',');
        QVERIFY2(cells.size() > 12, lines[1].constData());
        QCOMPARE(cells[11], QByteArray("--")); // after the row label: column 10
        QCOMPARE(cells[12], QByteArray("--"));
    }

    void whitePointOutsideTheLocusIsRefused_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("refused");
        QTest::newRow("White_y 0.9") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=0.3333\nWhite_y=0.9\n")
                                     << true;
        QTest::newRow("keys missing") << QByteArray("[FilePath]\nMesPath=\n") << false;
        QTest::newRow("D65") << QByteArray("[WhitePoint_DominantWave]\nWhite_x=0.3127\nWhite_y=0.329\n")
                             << false;
    }

    void whitePointOutsideTheLocusIsRefused()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, refused);
        QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", ini));
        setWhiteCoordinate(0.1, 0.1);
        f.ui().rb_DominantWave->click();
        double x = 0, y = 0;
        getWhiteCoordinate(&x, &y);
        const bool d65 = ini.contains("0.3127");
        QCOMPARE(x, d65 ? 0.3127 : 0.3333);
        QCOMPARE(y, d65 ? 0.329 : 0.3333);
        QCOMPARE(f.Log().count("not inside the spectral locus"), refused ? 1 : 0);

        f.probe->Sim().Edit([](ProbeModel& m) { m.SetxyLv(0.64, 0.33, 50); });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 1; }, 5000));
        const double wave = PageFixture::Text(f.bright(), 0, 10).toDouble();
        QVERIFY2(wave > 600 && wave < 620, qPrintable(PageFixture::Text(f.bright(), 0, 10)));
    }

    void valueLabelsSurviveALanguageChange_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("xyLv") << "rb_Color" << QStringList{"x:", "y:", "Lv:"};
        QTest::newRow("XYZ") << "rb_ColorXYZ" << QStringList{"X:", "Y:", "Z:"};
        QTest::newRow("Tcp,duv") << "rb_Tcpduv" << QStringList{"Lv:", "Tcp:", "duv:"};
        QTest::newRow("dominant wavelength") << "rb_DominantWave" << QStringList{"Lv:", "λd:", "Pe:"};
    }

    void valueLabelsSurviveALanguageChange()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, labels);
        f.page->findChild<QAbstractButton*>(mode)->click();
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(f.page.get(), &change);
        QCOMPARE((QStringList{f.ui().lb_X->text(), f.ui().lb_Y->text(), f.ui().lb_LV->text()}), labels);
    }

    // The page after a continuous run in each mode, for a look.
    void afterAContinuousRun_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("xyLv") << "rb_Color" << false;
        QTest::newRow("XYZ") << "rb_ColorXYZ" << false;
        QTest::newRow("FMA") << "rb_FMA" << false;
        QTest::newRow("JEITA") << "rb_MeasureJEITA" << false;
        QTest::newRow("Tcp,duv") << "rb_Tcpduv" << true;
        QTest::newRow("dominant wavelength") << "rb_DominantWave" << true;
    }

    void afterAContinuousRun()
    {
        QFETCH(QString, mode);
        QFETCH(bool, chinese);
        TintaroTest::UseChinese(chinese);
        f.page->resize(1218, 600);
        f.page->show();
        f.page->findChild<QAbstractButton*>(mode)->click();
        f.VaryColour([](int n, double& x, double& y, double& lv) {
            x = 0.30 + 0.02 * std::sin(n / 4.0);
            y = 0.32 + 0.02 * std::cos(n / 5.0);
            lv = 100 + 10 * std::sin(n / 3.0);
        });
        f.SetCont("30");
        f.ui().pbMeasure->click();
        const bool flicker = mode == "rb_FMA" || mode == "rb_MeasureJEITA";
        QVERIFY(WaitFor(
            [&] {
                return !f.ui().pbStop->isEnabled()
                    && (flicker ? f.page->FlickRowCount() : f.page->BrightRowCount()) == 30;
            },
            20000));
        WaitMs(300);
        QCOMPARE(f.page->TrendPlot()->graph(0)->dataCount(), 30);
        QVERIFY(!f.Log().contains("Format error!"));
        const QString name = QString("measure-run-%1%2")
                                 .arg(QString(QTest::currentDataTag()).replace(QRegExp("[^A-Za-z]"), ""))
                                 .arg(chinese ? "-zh" : "");
        QVERIFY(!TintaroTest::Grab(f.page.get(), name).isEmpty());
        TintaroTest::UseChinese(false);
    }
};

TINTARO_TEST_MAIN(tst_PageReadings)
#include "tst_PageReadings.moc"
