// What the main measurement page keeps and shows of its readings: results
// across a reconnect of the probe, a measurement begun before the page took
// a newly opened port up, JEITA levels with and without a sign,
// readings without a hue, and the white point from setting.ini.

#include "PageFixture.h"

#include "FileDialogAnswer.h"
#include "OtherReader.h"
#include "PortKeeper.h"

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

    // A Measure click before the page has looked at a newly opened port
    // (its first look comes a second after it is shown or the port opened):
    // the start, waiting for another page's exchange, or the chain it began,
    // lost nothing, and goes on; the page takes the port up after it. A
    // port closed and opened again during the start's wait is lost, whether
    // or not the page has heard of the close.
    void firstLookAtThePortDuringAStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("waits"); // the start waits for another page's exchange
        QTest::addColumn<QString>("reopened"); // the port closed and opened again meanwhile:
                                               // "" no, "noticed" another page says it
                                               // closed, "unnoticed" nobody does
        QTest::newRow("JEITA chain, its start waiting") << "JEITA chain" << true << "";
        QTest::newRow("JEITA chain, running") << "JEITA chain" << false << "";
        QTest::newRow("threaded run, its start waiting") << "threaded run" << true << "";
        QTest::newRow("single measurement, waiting") << "single measurement" << true << "";
        QTest::newRow("JEITA chain, its start waiting, the port opened anew")
            << "JEITA chain" << true << "noticed";
        QTest::newRow("threaded run, its start waiting, the port opened anew")
            << "threaded run" << true << "noticed";
        QTest::newRow("JEITA chain, its start waiting, the port opened anew unnoticed")
            << "JEITA chain" << true << "unnoticed";
    }

    void firstLookAtThePortDuringAStart()
    {
        QFETCH(QString, kind);
        QFETCH(bool, waits);
        QFETCH(QString, reopened);
        const bool chain = kind == "JEITA chain";
        f.page->show();
        if (chain)
            f.ui().rb_MeasureJEITA->click();
        // The page's own mode notice is settled: the click goes straight to
        // its wait for the turn.
        f.page->Slot_ChangeMesMode(f.page->measureMode);
        if (kind != "single measurement")
            f.SetCont(chain && !waits ? "1000" : "3");
        if (reopened.isEmpty()) {
            // The page saw the port go; it is open again (the port panel),
            // and the page has not looked at it since.
            PortKeeper::CloseLost();
            f.page->UpdateWidget();
            QVERIFY(f.probe->OpenSharedPort());
        }
        f.probe->Sim().ClearReceived();
        // Another page's exchange that the probe answers when the test says.
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetHandler("HLD", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
        });
        OtherReader other;
        if (waits) {
            other.SendAsync("HLD\r", 5000);
            QVERIFY(other.PortBusy());
        }

        bool inClick = false;
        bool looked = false;
        int rowsAtLook = -1;
        auto rows = [this] { return f.page->FlickRowCount() + f.page->BrightRowCount(); };
        When(
            f.page.get(), [&] { return waits ? inClick : rows() >= 1; },
            [&] {
                if (!reopened.isEmpty()) {
                    // The port panel closes the port and opens it again;
                    // another page's watch may say it closed.
                    PortKeeper::CloseLost();
                    f.probe->OpenSharedPort();
                    if (reopened == "noticed")
                        f.hub->Slot_PortClosed();
                }
                f.page->UpdateWidget(); // the page's look at the port
                looked = true;
                rowsAtLook = rows();
                if (waits)
                    f.probe->Sim().SendRaw("OK00\r"); // the other page's exchange ends
            });
        inClick = true;
        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
        inClick = false;
        if (!waits) {
            // The chain goes on after the look; then the user stops it.
            QVERIFY(WaitFor([&] { return looked && rows() >= rowsAtLook + 3; }, 10000));
            QVERIFY(f.page->RunActive());
            f.ui().pbStop->click();
        }
        QVERIFY(looked);
        QVERIFY(WaitFor([&] { return !f.page->RunActive() && f.ui().pbMeasure->isEnabled(); }, 15000));
        QCOMPARE(other.Ended(), waits ? 1 : 0);

        if (!reopened.isEmpty()) {
            QCOMPARE(f.page->FailureText(), QString("Measurement not started: serial port lost!"));
            WaitMs(100); // nothing is on its way to the probe
            QCOMPARE(rows(), 0);
            QVERIFY(!f.Commands().contains("JAD") && !f.Commands().contains("MES,1"));
            QVERIFY(!PortKeeper::RunActive());
            QVERIFY(!f.SyncMeasuring());
            return;
        }
        QCOMPARE(f.page->FailureText(), QString());
        QVERIFY2(!f.Log().contains("serial port lost"), qPrintable(f.Log()));
        if (waits)
            QVERIFY(WaitFor([&] { return rows() == (kind == "single measurement" ? 1 : 3); }, 5000));
        QVERIFY(SimProbe::WaitSharedPortFree());
        WaitMs(50);
        const int taken = rows();
        QCOMPARE(chain ? f.Commands().count("JAD") : f.Commands().count("MES,1"), taken);

        // The page's next look takes the port up: the page resets (its
        // results stay) and reads the channel.
        f.probe->Sim().ClearReceived();
        f.page->UpdateWidget();
        QVERIFY(WaitFor(
            [&] { return f.ui().pbMeasure->isEnabled() && !f.ui().le_devicemodel->text().isEmpty(); }, 5000));
        QVERIFY2(f.Commands().contains("TYP"), qPrintable(f.Commands().join(' ')));
        QVERIFY(f.ui().rb_Single->isChecked());
        QCOMPARE(rows(), taken);
        QCOMPARE(f.page->FailureText(), QString());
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
