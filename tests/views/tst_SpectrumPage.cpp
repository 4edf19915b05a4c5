// The spectrum tab driven as a user would against the simulated probe: a
// measurement, the replies it refuses, the export read back, the two views,
// and a probe that fails, stays silent, is slow or is unplugged, and the
// program closed while the page waits.

#include "ProbeFixture.h"

#include "ClosePortClick.h"
#include "ExportNames.h"
#include "PortKeeper.h"

#include "SpectrumChart.h"
#include "link/qxSerialPortSetting.h"
#include "qxSpectrum.h"
#include "ui_qxSpectrum.h"

#include <qcustomplot.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>

// Drives a qxSpectrum page built on the fixture's hub while the fixture's simulated probe answers
// its serial commands, then checks the fields, the chart, the commands sent, the message boxes and
// the exported files. Each test starts the fixture in init, opens the page through Open, edits the
// probe model, and clicks buttons that return only once the page's read or export has ended.
// Commands and message boxes are recorded by the fixture and ModalAnswerer, and any box not
// announced beforehand fails the test in cleanup. The page is destroyed before the fixture stops,
// and the language goes back to English after every test.
class tst_SpectrumPage : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;
    // Rebuilt by Open in each test and reset first in cleanup, so the page goes before the fixture
    // it was built on stops.
    std::unique_ptr<qxSpectrum> page;

    // Only valid after Open, because it dereferences the page.
    Ui::qxSpectrum& ui() { return page->Form(); }

    void Open()
    {
        page.reset(new qxSpectrum(f.hub.get()));
        // The same size that measurementShowsValuesAndPlots restores before its last grab.
        page->resize(1270, 580);
        page->show();
        // Waits for the window to be shown, so grabs and clicks act on a painted page.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Forgets what the probe received so far, so a test sees only the commands sent once the
        // page is up.
        f.probe->Sim().ClearReceived();
    }

    QStringList Shown()
    {
        // Compared as text, so formatting counts: x and y keep four decimals ("0.3290"), Lv keeps
        // what the probe sent ("120").
        return {ui().le_flickerX->text(), ui().le_flickerY->text(), ui().le_flickerLv->text()};
    }

    // Zero when the plot has no graph at all; otherwise the point count of the first graph.
    int GraphPoints() { return page->Plot()->graphCount() ? page->Plot()->graph(0)->data()->size() : 0; }

    QCPColorMap* ColourMap()
    {
        // Returns the first colour map among the plottables; null means the line view, or a
        // spectrum with no value cells.
        for (int i = 0; i < page->Plot()->plottableCount(); ++i) {
            if (auto* map = qobject_cast<QCPColorMap*>(page->Plot()->plottable(i)))
                return map;
        }
        return nullptr;
    }

    // Each reading takes the probe `ms` (of its ten-second time-out); the
    // display mode is set at once.
    void SlowReadings(int ms)
    {
        f.probe->Sim().Edit(
            [ms](ProbeModel& m) { m.beforeMeasure = [ms](ProbeModel& model) { model.replyDelayMs = ms; }; });
    }

    void MeasureOnce()
    {
        ui().pb_Measure->click();
        // The click returns after the read, and 401 values cover 380 to 780 nm in 1 nm steps, as
        // the export's first and last lines show.
        QCOMPARE(page->SpectrumData().size(), 401);
    }

private slots:
    // Opened once for the whole run; tests search f.Log() for the page's failure messages.
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        page.reset();
        f.Stop();
        // A box that no test announced with AcceptNext or Run counts here and fails the test that
        // raised it.
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        // Back to English, whichever language the test switched to.
        TintaroTest::UseChinese(false);
    }

    void startsQuietWithNothingToExport()
    {
        Open();
        // Gives any command the page might send on its own time to arrive before the empty check.
        WaitMs(100);
        QVERIFY(f.Commands().isEmpty());
        QVERIFY(!ui().pb_Export->isEnabled());
        QVERIFY(!ui().pb_Line->isEnabled());
        QCOMPARE(page->windowTitle(), QString("Spectrum"));
        QCOMPARE(page->Plot()->xAxis->label(), QString("Nanometers"));
        QVERIFY(page->PublicConfigPanel()->isHidden());
        // The posted LanguageChange events have to be delivered before the title is checked again;
        // it stays "Spectrum" in Chinese as well.
        QVERIFY(TintaroTest::UseChinese(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(page->windowTitle(), QString("Spectrum"));
        TintaroTest::Grab(page.get(), "spectrum_empty_zh");
    }

    void measurementShowsValuesAndPlots()
    {
        Open();
        f.probe->Sim().Edit([](ProbeModel& m) { m.SetxyLv(0.3127, 0.329, 120); });
        // Counts the hub's notices of a display-mode change; the page's MDS,0 should raise exactly
        // one.
        QSignalSpy notices(f.hub.get(), &qxPublicConfig::Signal_RecvChangeMDS);
        MeasureOnce();
        // The mode is set before the measurement, and the spectrum is read only after the
        // measurement succeeds.
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MES,1", "RSD"}));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), QString("0"));
        QCOMPARE(Shown(), QStringList({"0.3127", "0.3290", "120"})); // as the probe sent them
        // 401 values give 400 points: keys 380 to 779, while the axis runs on to 780.
        QCOMPARE(GraphPoints(), 400);
        QCOMPARE(page->Plot()->graph(0)->data()->at(0)->key, 380.0);
        QCOMPARE(page->Plot()->graph(0)->data()->at(399)->key, 779.0);
        QCOMPARE(page->Plot()->xAxis->range(), QCPRange(380, 780));
        // The axis is compared against the values times 1e6, the scale at which the chart plots
        // them.
        double top = 0;
        for (int i = 0; i < 400; ++i)
            top = qMax(top, page->SpectrumData()[i] * 1e6);
        // The peak shows whole, a little below the top of the value axis.
        QVERIFY(page->Plot()->yAxis->range().upper > top);
        QVERIFY(page->Plot()->yAxis->range().upper < 1.2 * top);
        // The first view after a measurement is the histogram with its colour map, and all three
        // buttons are enabled.
        QVERIFY(ColourMap());
        QVERIFY(ui().pb_Export->isEnabled() && ui().pb_Line->isEnabled() && ui().pb_Measure->isEnabled());
        TintaroTest::Grab(page.get(), "spectrum_hist_en");
        // Each view is grabbed at the minimum size too, then again in Chinese, before the full
        // size is restored.
        page->resize(page->minimumSize());
        TintaroTest::Grab(page.get(), "spectrum_min_en");
        QVERIFY(TintaroTest::UseChinese(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        TintaroTest::Grab(page.get(), "spectrum_min_zh");
        page->resize(1270, 580);
        TintaroTest::Grab(page.get(), "spectrum_hist_zh");
    }

    void toggleSwitchesTheViewInEitherLanguage()
    {
        Open();
        MeasureOnce();
        // The button names the view it switches to: "Line" while the histogram is shown, "Hist."
        // while the line is.
        QCOMPARE(ui().pb_Line->text(), QString("Line"));
        ui().pb_Line->click();
        QCOMPARE(ui().pb_Line->text(), QString("Hist."));
        QVERIFY(!ColourMap());
        QCOMPARE(GraphPoints(), 400);
        TintaroTest::Grab(page.get(), "spectrum_line_en");
        // A language change keeps the chosen view and names the other one.
        QVERIFY(TintaroTest::UseChinese(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // After the language change the line view is still chosen, and the button's text is
        // translated rather than kept.
        QVERIFY(!page->ColourMapView());
        QVERIFY(ui().pb_Line->text() != QString("Hist."));
        TintaroTest::Grab(page.get(), "spectrum_line_zh");
        // Two more clicks prove the toggle keeps working after the language change.
        ui().pb_Line->click();
        QVERIFY(ColourMap());
        ui().pb_Line->click();
        QVERIFY(!ColourMap());
    }

    // The knob picks how the fault is made: empty sets an error reply, "fixed" replaces the whole
    // reply, and any other name edits one model value. valuesShown tells whether MES,1 succeeded,
    // so its x, y and Lv reached the fields before the failure.
    void refusedReplies_data()
    {
        QTest::addColumn<QByteArray>("mnemonic");
        QTest::addColumn<QByteArray>("knob");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("valuesShown");
        // One value short and one value over the 401 expected are both refused.
        QTest::newRow("400 values") << QByteArray("RSD") << QByteArray("RSD.Count") << QByteArray("400")
                                    << "Format error!" << true;
        QTest::newRow("402 values") << QByteArray("RSD") << QByteArray("RSD.Count") << QByteArray("402")
                                    << "Format error!" << true;
        // A value that is neither a number nor left out would be plotted
        // and exported as 0.
        QStringList values;
        for (int i = 0; i < 401; ++i)
            values << QStringLiteral("1.0e-03");
        // Index 200 is given a malformed exponent; the other 400 values stay numeric.
        values[200] = QStringLiteral("1.0e-0x");
        QTest::newRow("RSD text value") << QByteArray("RSD") << QByteArray("fixed")
                                        << ("OK00," + values.join(',')).toLatin1() << "Format error!" << true;
        values[200] = QStringLiteral("nan");
        QTest::newRow("RSD nan value") << QByteArray("RSD") << QByteArray("fixed")
                                       << ("OK00," + values.join(',')).toLatin1() << "Format error!" << true;
        QTest::newRow("RSD error") << QByteArray("RSD") << QByteArray() << QByteArray("ER10")
                                   << "Get SpectrumData failed!" << true;
        // When MES,1 or MDS fails, no new x, y or Lv arrives, so the fields keep the first
        // measurement's values.
        QTest::newRow("MES,1 error") << QByteArray("MES") << QByteArray() << QByteArray("ER10")
                                     << "Mes failed!" << false;
        QTest::newRow("MDS refused") << QByteArray("MDS") << QByteArray() << QByteArray("ER10")
                                     << "Set display mode failed!" << false;
    }

    void refusedReplies()
    {
        QFETCH(QByteArray, mnemonic);
        QFETCH(QByteArray, knob);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        QFETCH(bool, valuesShown);
        Open();
        // A first measurement gives the baseline that the failed read must leave untouched.
        MeasureOnce();
        const QVector<double> before = page->SpectrumData();
        // The new x of 0.64 shows whether the second MES,1 got through to the fields.
        f.probe->Sim().Edit([](ProbeModel& m) { m.SetxyLv(0.64, 0.33, 40); });
        // Another page has set a mode of its own meanwhile: the page sets
        // display mode 0 again before it reads.
        {
            // The scoped config object sets XYZ mode on the probe and is destroyed before the
            // click.
            qxPublicConfig other(nullptr);
            QVERIFY(other.ExecMDS(DisplayMode::XYZ));
        }
        // Only one of the three faults is applied, chosen by the knob.
        if (knob.isEmpty())
            f.probe->Sim().SetErrorFor(mnemonic, value);
        else if (knob == "fixed")
            f.probe->Sim().Edit([mnemonic, value](ProbeModel& m) { m.fixedReplies[mnemonic] = value; });
        else
            f.probe->Sim().Edit([knob, value](ProbeModel& m) { m.values[knob] = value; });
        // The failure box is expected and accepted, so it does not count in cleanup.
        ModalAnswerer::AcceptNext();
        ui().pb_Measure->click();
        // The same text goes to the box, to the log and to FailureText.
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{message});
        QVERIFY2(f.Log().contains(message), qPrintable(f.Log()));
        QCOMPARE(page->FailureText(), message);
        // A refused read keeps the previous spectrum and its 400 points.
        QCOMPARE(page->SpectrumData(), before); // the previous spectrum stays
        QCOMPARE(GraphPoints(), 400);
        QCOMPARE(Shown().first(), valuesShown ? QString("0.6400") : QString("0.3127"));
        QVERIFY(ui().pb_Measure->isEnabled());
    }

    void shortMeasurementReplySendsNoRsd()
    {
        Open();
        // A measurement reply with too few fields: the page must refuse it before asking for the
        // spectrum.
        f.probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["MES,1"] = "OK00,P1,0,0.3,0.3,100"; });
        ModalAnswerer::AcceptNext();
        ui().pb_Measure->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Format error!"});
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MES,1"}));
        // With no spectrum ever read, export stays disabled.
        QVERIFY(page->SpectrumData().isEmpty());
        QVERIFY(!ui().pb_Export->isEnabled());
    }

    void blankValueCountsZero()
    {
        Open();
        // The probe leaves value 150 empty in its RSD reply.
        f.probe->Sim().Edit([](ProbeModel& m) { m.values["RSD.Blank"] = "150"; });
        MeasureOnce();
        // The empty value becomes 0 while its neighbour keeps a positive value.
        QCOMPARE(page->SpectrumData()[150], 0.0);
        QVERIFY(page->SpectrumData()[149] > 0);
    }

    void darkAndHugeSpectra()
    {
        Open();
        // A spectrum of all zeros gives no colour map, and the value axis falls back to 0 to 1.
        f.probe->Sim().Edit([](ProbeModel& m) { m.SetXYZ(0, 0, 0); });
        MeasureOnce();
        QVERIFY(!ColourMap()); // no value cells: only the flat line
        QCOMPARE(page->Plot()->yAxis->range(), QCPRange(0, 1));

        f.probe->Sim().Edit([](ProbeModel& m) {
            m.SetxyLv(0.3127, 0.329, 100);
            // Very large values: the colour map's value cells stop at kMaxValueCells.
            m.values["RSD.Scale"] = "1e6";
        });
        MeasureOnce();
        QVERIFY(ColourMap());
        QCOMPARE(ColourMap()->data()->valueSize(), SpectrumChart::kMaxValueCells);
    }

    void portClosed_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << false << "Serial port is not opened!";
        QTest::newRow("Chinese") << true << "设备未连接！";
    }

    void portClosed()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, message);
        // The language is switched before Open, so the page is built in Chinese.
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        Open();
        // Closes the shared port under the open page, before any command is sent.
        f.SharedPort()->close();
        QString shot;
        // The handler grabs the box and presses its pbOK button; a non-empty shot shows it ran.
        ModalAnswerer::Run([&shot, chinese](QWidget* box) {
            shot = TintaroTest::Grab(box, chinese ? "spectrum_message_zh" : "spectrum_message_en");
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        ui().pb_Measure->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{message});
        QVERIFY(!shot.isEmpty());
        // With the port closed, nothing reaches the probe.
        QVERIFY(f.Commands().isEmpty());
    }

    void silentSlowAndUnpluggedProbe_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // empty: measured
        // A silent probe fails at the first command, the display mode.
        QTest::newRow("silent") << "silent"
                                << "Set display mode failed!";
        // Two seconds per reading stays inside the ten-second time-out.
        QTest::newRow("slow but in time") << "slow"
                                          << "";
        // Slower than the display mode's old half-second wait: the mode
        // gets as long as any command.
        QTest::newRow("every reply after 0.8 s") << "slow replies"
                                                 << "";
        // The probe is unplugged once MES,1 has been sent, while it is still taking its two-second
        // reading.
        QTest::newRow("unplugged during MES,1") << "unplug"
                                                << "Mes failed!";
    }

    void silentSlowAndUnpluggedProbe()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Open();
        if (fault == "silent")
            f.probe->Sim().SetMute(true);
        if (fault == "slow")
            SlowReadings(2000);
        if (fault == "slow replies")
            f.probe->Sim().SetDelayMs(800);
        if (fault == "unplug") {
            SlowReadings(2000);
            When(
                this, [this] { return f.Commands().contains("MES,1"); }, [this] { f.probe->Sim().Unplug(); });
        }
        bool measureOffMeanwhile = false;
        // Checked once the first command is sent, while the click is still busy, so it sees the
        // page in the middle of the read.
        When(
            this, [this] { return !f.Commands().isEmpty(); },
            [&] { measureOffMeanwhile = !ui().pb_Measure->isEnabled(); });
        // A box is announced only for rows that expect a failure.
        if (!message.isEmpty())
            ModalAnswerer::AcceptNext();
        ui().pb_Measure->click();
        // Measure is disabled during the read and enabled again once it ends, in every row.
        QVERIFY(measureOffMeanwhile);
        QVERIFY(ui().pb_Measure->isEnabled());
        if (message.isEmpty()) {
            QCOMPARE(page->SpectrumData().size(), 401);
            QCOMPARE(f.Commands(), QStringList({"MDS,0", "MES,1", "RSD"}));
            QCOMPARE(page->FailureText(), QString());
        } else {
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{message});
            // On failure no spectrum is kept and RSD is never sent.
            QVERIFY(page->SpectrumData().isEmpty());
            QVERIFY(!f.Commands().contains("RSD"));
        }
    }

    void lateReplyDoesNotAnswerTheNextCommand()
    {
        // Slower than the display mode's five seconds: the mode fails, and
        // its late "OK00" is not taken for the next reply. The probe's mode
        // is unknown since, so the next read sets it again.
        Open();
        // Six seconds is past the five-second wait for the display mode.
        f.probe->Sim().SetDelayMs(6000);
        ModalAnswerer::AcceptNext();
        ui().pb_Measure->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Set display mode failed!"});
        QCOMPARE(page->FailureText(), QString("Set display mode failed!"));
        // The late "OK00" can now arrive before the next command's reply.
        f.probe->Sim().SetDelayMs(0);
        f.probe->Sim().Edit([](ProbeModel& m) { m.SetxyLv(0.3, 0.6, 70); });
        MeasureOnce();
        // The second MDS,0 shows the page set the mode again instead of trusting the failed one.
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MDS,0", "MES,1", "RSD"}));
        // The fields hold the new reading, not anything taken from the late reply.
        QCOMPARE(Shown(), QStringList({"0.3000", "0.6000", "70"}));
        QCOMPARE(page->FailureText(), QString()); // the read came through
    }

    // Close Port clicked in the port panel while the probe keeps one of the
    // read's commands unanswered: the port closes at once, unrefused, the
    // read ends, and the page says that the close ended it, or left the
    // display mode unset (not, at the end of the command's time-out, that
    // the probe failed). The next read that comes through takes the line
    // off.
    void portClosedDuringTheRead_data()
    {
        QTest::addColumn<QByteArray>("silent"); // the command left unanswered
        QTest::addColumn<int>("timeoutMs"); // its time-out
        QTest::addColumn<QString>("closed");
        // Only the display mode has a message of its own; the other two commands share one text.
        QTest::newRow("display mode")
            << QByteArray("MDS,0") << 5000 << "Display mode not set: the serial port was closed!";
        QTest::newRow("reading") << QByteArray("MES,1") << 10000
                                 << "The read was ended: the port was closed.";
        QTest::newRow("spectrum") << QByteArray("RSD") << 5000 << "The read was ended: the port was closed.";
    }

    void portClosedDuringTheRead()
    {
        QFETCH(QByteArray, silent);
        QFETCH(int, timeoutMs);
        QFETCH(QString, closed);
        Open();
        // An empty fixed reply makes the probe leave that command unanswered.
        f.probe->Sim().Edit([silent](ProbeModel& m) { m.fixedReplies[silent] = QByteArray(); });
        // A separate port panel; ClosePortClick::On presses its close button and reports the time
        // it took and any texts it showed.
        qxSerialPortSetting panel;
        ClosePortClick::Answer closePort;
        // The panel's close is pressed once the probe has received the silent command.
        When(
            this, [this, silent] { return f.probe->Sim().ReceivedCommands().contains(silent); },
            [&] { closePort = ClosePortClick::On(&panel); });
        // Forgets earlier boxes, so AllTexts later holds only this read's.
        ModalAnswerer::Clear();
        ModalAnswerer::AcceptNext(); // the page's notice
        QElapsedTimer clock;
        clock.start();
        // The whole read has to end well before the silent command's time-out, scaled by
        // TintaroTest::Scaled.
        ui().pb_Measure->click();
        QVERIFY2(
            clock.elapsed() < TintaroTest::Scaled(timeoutMs), qPrintable(QString::number(clock.elapsed())));
        // Not after the silent command's time-out.
        QVERIFY2(closePort.ms >= 0 && closePort.ms < TintaroTest::Scaled(timeoutMs),
            qPrintable(QString::number(closePort.ms)));
        // The panel showed no text of its own while closing.
        QCOMPARE(closePort.said, QStringList());
        QVERIFY(!f.SharedPort()->isOpen());
        // A single box, the page's, carrying the text of the command that was cut off.
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{closed}}); // none from the panel
        ModalAnswerer::Clear();
        QCOMPARE(page->FailureText(), closed);
        QVERIFY2(f.Log().contains(closed), qPrintable(f.Log()));
        QVERIFY(page->SpectrumData().isEmpty());
        QVERIFY(ui().pb_Measure->isEnabled());

        // The probe answers again and the port is reopened; the next read clears FailureText.
        f.probe->Sim().Edit([silent](ProbeModel& m) { m.fixedReplies.remove(silent); });
        QVERIFY(f.probe->OpenSharedPort());
        MeasureOnce();
        QCOMPARE(page->FailureText(), QString());
    }

    void programClosedWhileWaiting()
    {
        Open();
        // Each reading takes 1.5 seconds, so the close comes while the page waits on MES,1.
        SlowReadings(1500);
        // The program-close signal is emitted once MES,1 has been sent.
        When(
            this, [this] { return f.Commands().contains("MES,1"); }, [] { emit qApp->lastWindowClosed(); });
        ui().pb_Measure->click();
        // Waits 600 ms after the click returns, so an RSD sent late would still be recorded.
        WaitMs(600);
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MES,1"})); // no RSD after the close
        // The close ends the read without any box.
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        page.reset();
    }

    // Worked names: "spec" gains ".csv"; "a.csv.txt" is kept and its picture appends ".jpg";
    // "spec2.CSV" is matched without regard to case and loses its suffix for the picture.
    void exportReadsBack_data()
    {
        QTest::addColumn<QString>("name"); // as the dialog hands it back
        QTest::addColumn<QString>("table"); // the file written
        QTest::addColumn<QString>("picture");
        QTest::newRow(".csv") << "spec.csv"
                              << "spec.csv"
                              << "spec.jpg";
        QTest::newRow("no suffix") << "spec"
                                   << "spec.csv"
                                   << "spec.jpg";
        QTest::newRow(".csv inside the name") << "a.csv.txt"
                                              << "a.csv.txt"
                                              << "a.csv.txt.jpg";
        QTest::newRow("upper-case suffix") << "spec2.CSV"
                                           << "spec2.CSV"
                                           << "spec2.jpg";
        QTest::newRow("dotted name") << "spec 2024.06.01"
                                     << "spec 2024.06.01.csv"
                                     << "spec 2024.06.01.jpg";
    }

    void exportReadsBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(QString, picture);
        Open();
        MeasureOnce();
        // A settings file with an empty FilePath section, so no earlier export path is proposed.
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\n");
        // One folder per data row, so the rows' files never collide.
        const QString dir = TestEnv::Current()->Path("exports/" + QString(QTest::currentDataTag()));
        QDir().mkpath(dir);
        const QString file = dir + "/" + table;
        {
            // Answers the save dialog with the path and records its captions and filters; the
            // scope ends the answering.
            FileDialogAnswer answer(dir + "/" + name);
            ui().pb_Export->click();
            QCOMPARE(answer.Captions(), QStringList{"Save File"});
            QCOMPARE(answer.Filters(), QStringList{"file (*.csv)"});
        }
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0); // no message on success
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        // Splitting on LF gives 402 pieces: 401 lines and an empty piece after the final LF.
        QCOMPARE(lines.size(), 402); // 401 lines and the final LF
        // Each line is the wavelength, a comma, then the value with eight decimals.
        QCOMPARE(lines[0], "380," + QByteArray::number(page->SpectrumData()[0], 'f', 8));
        QCOMPARE(lines[400], "780," + QByteArray::number(page->SpectrumData()[400], 'f', 8));
        QVERIFY(lines[401].isEmpty());
        QImage jpeg(dir + "/" + picture, "JPG");
        QVERIFY(!jpeg.isNull());
        // The picture is the plot at its on-screen size.
        QCOMPARE(jpeg.size(), page->Plot()->size());
        QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
        // The table's path is remembered under FilePath/SpectrumPath.
        QCOMPARE(settings.value("FilePath/SpectrumPath").toString(), file);

        // The next export proposes that file; an existing name writes nothing.
        const QByteArray kept
            = TestEnv::Current()->ReadFile("exports/" + QString(QTest::currentDataTag()) + "/" + table);
        // The picture is removed, so its absence afterwards shows the refused export wrote
        // nothing.
        QFile::remove(dir + "/" + picture);
        {
            FileDialogAnswer answer(dir + "/" + name);
            ModalAnswerer::AcceptNext();
            ui().pb_Export->click();
            // The dialog was opened on the remembered file.
            QCOMPARE(answer.Dirs(), QStringList{file});
        }
        // Refused once, with no replace question before.
        QCOMPARE(ModalAnswerer::AllTexts(),
            QList<QStringList>{QStringList{"The file already exists,please rename this file!"}});
        // Refused without writing: no new picture, and the table's bytes match what the first
        // export wrote.
        QVERIFY(!QFile::exists(dir + "/" + picture));
        QFile again(file);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), kept);
        // Removes the settings file, so later rows start from the empty FilePath section again.
        QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
    }

    // The picture beside the table is covered by the name chosen: an
    // existing picture of that name is refused like an existing table, and
    // neither file is written.
    void exportKeepsAnExistingPicture_data()
    {
        QTest::addColumn<QString>("earlier"); // exported first; "" when the user's own picture is there
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picture");
        // "spec3.CSV" names a different table from "spec3.csv" where case counts, but it shares
        // the picture "spec3.jpg", and that is what gets refused.
        QTest::newRow("the table's name in another case") << "spec3.csv"
                                                          << "spec3.CSV"
                                                          << "spec3.jpg";
        QTest::newRow("a picture of the user's") << ""
                                                 << "spec4"
                                                 << "spec4.jpg";
    }

    void exportKeepsAnExistingPicture()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, typed);
        QFETCH(QString, picture);
        Open();
        MeasureOnce();
        const QString dir = TestEnv::Current()->Path("pictures/" + QString(QTest::currentDataTag()));
        QDir().mkpath(dir);
        // Either the user's own file is put in the picture's place, or a first export writes the
        // picture.
        if (earlier.isEmpty()) {
            QVERIFY(TestEnv::Current()->WriteFile(
                "pictures/" + QString(QTest::currentDataTag()) + "/" + picture, "mine"));
        } else {
            FileDialogAnswer answer(dir + "/" + earlier);
            ui().pb_Export->click();
            QVERIFY(QFile::exists(dir + "/" + picture));
        }
        QFile before(dir + "/" + picture);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray kept = before.readAll();
        before.close();
        // The folder's files before the refused export, to show afterwards that none was added.
        const QStringList files = QDir(dir).entryList(QDir::Files);

        ModalAnswerer::AcceptNext();
        FileDialogAnswer answer(dir + "/" + typed);
        ui().pb_Export->click();
        QCOMPARE(ModalAnswerer::LastTexts(),
            QStringList{"The picture " + picture + " already exists,please rename this file!"});
        QCOMPARE(QDir(dir).entryList(QDir::Files), files);
        QFile after(dir + "/" + picture);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The existing picture keeps its bytes.
        QCOMPARE(after.readAll(), kept);
    }

    void exportCancelledOrImpossible()
    {
        Open();
        MeasureOnce();
        {
            // An empty answer is a cancelled dialog: asked once, and no box follows.
            FileDialogAnswer cancel(QString{});
            ui().pb_Export->click();
            QCOMPARE(cancel.Calls(), 1);
        }
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        // A folder that does not exist: the failure goes to FailureText and the log, with no box.
        FileDialogAnswer answer(TestEnv::Current()->Path("no/such/folder/s.csv"));
        ui().pb_Export->click();
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        QCOMPARE(page->FailureText(), QString("Export failed!"));
        QVERIFY2(f.Log().contains("Export failed!"), qPrintable(f.Log()));
    }

    void exportNames_data() { ExportNames::AddRows("csv", ExportNames::Refuses); }

    // A bare name is written as a .csv table, which the dialog's filter
    // lists, beside its .jpg picture ("data.CSV" beside "data.jpg"); an
    // existing table of that name is refused, and a bare file of another
    // type is left alone.
    void exportNames()
    {
        QFETCH(ExportNames::Row, name);
        Open();
        MeasureOnce();
        const QString dir = TestEnv::Current()->Path("names");
        QVERIFY(ExportNames::Prepare(dir, name));
        QList<QStringList> boxes;
        // A name whose table already exists expects the single refusal box.
        if (!name.existing.isEmpty()) {
            ModalAnswerer::AcceptNext();
            boxes << QStringList{"The file already exists,please rename this file!"};
        }
        FileDialogAnswer answer(dir + "/" + name.typed);
        ui().pb_Export->click();
        QCOMPARE(answer.Calls(), 1);
        QCOMPARE(ModalAnswerer::AllTexts(), boxes);
        QStringList written;
        if (!name.written.isEmpty()) {
            const QString table = name.written;
            // Expected files: the table plus its picture, the ".csv" suffix dropped without regard
            // to case ("data.CSV" gives "data.jpg").
            written << table
                    << (table.endsWith(".csv", Qt::CaseInsensitive) ? table.chopped(4) : table) + ".jpg";
        }
        // The folder has to hold exactly the files expected; any fault comes back as text.
        QCOMPARE(ExportNames::FolderFault(dir, name, written), QString());
        // A refused name writes nothing, so there is no table to read back.
        if (name.written.isEmpty())
            return;
        QCOMPARE(ExportNames::Lists(answer.Filters().value(0), name.written), name.listed);
        // 401 LF characters, one for each of the 401 lines.
        QCOMPARE(TestEnv::Current()->ReadFile("names/" + name.written).count('\n'), 401);
    }
};

TINTARO_TEST_MAIN(tst_SpectrumPage)
#include "tst_SpectrumPage.moc"
