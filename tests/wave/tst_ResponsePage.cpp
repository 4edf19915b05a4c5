#include "ClosePortClick.h"
#include "DailyLogTail.h"
#include "PanelOpen.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "GreyStep.h"
#include "wave/CustomPlotDrawPoint.h"
#include "wave/qxWaveResponseTime.h"

#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/qxSerialPortSetting.h"
#include "widgets/qxShowRGB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <memory>

namespace
{
template <class T> T* Own(QWidget* page, const char* name)
{
    const QList<T*> found = page->findChildren<T*>(QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.last();
}
// The whole daily log, on from one day's file into the next.
QByteArray DailyLog()
{
    return DailyLogTail().Bytes();
}
} // namespace

class tst_ResponsePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void autoCaptureFindsTheStep();
    void exportWritesMilliseconds();
    void handPickedStretch();
    void refusedRuns_data();
    void refusedRuns();
    void jwaErrorReply();
    void stopOrCloseEndsTheWait_data();
    void stopOrCloseEndsTheWait();
    void stopKeepsTheRunOnItsWay();
    void captureKeepsStopThroughALanguageSwitch();
    void closePortDuringACapture();
    void silentProbeEndsTheRun();
    void modeCommandCutShort_data();
    void modeCommandCutShort();
    void portCutsTheRun_data();
    void portCutsTheRun();
    void failedRunEndsTheCapture_data();
    void failedRunEndsTheCapture();
    void captureKeepsOnlyTheLastRun();
    void runKeepsItsOwnCountAndDecimation_data();
    void runKeepsItsOwnCountAndDecimation();
    void largeCountsAgainstTheSimulator_data();
    void largeCountsAgainstTheSimulator();
    void greyLevelCycle();
    void thresholdRanges();
    void secondStopLandsOnStop_data();
    void secondStopLandsOnStop();
    void logLineKeepsButtonsInPlace_data();
    void logLineKeepsButtonsInPlace();
    void startDecidedByThePortRule_data();
    void startDecidedByThePortRule();
    void runFollowsTheRecordedMode_data();
    void runFollowsTheRecordedMode();
    void screenshots();

private:
    QStringList Sent() const;
    void SetStep(double stepAt);
    void RunUntilIdle(qxWaveResponseTime& page, int timeoutMs = 15000);

    std::unique_ptr<SimProbe> m_probe;
    std::unique_ptr<qxPublicConfig> m_hub;
};

void tst_ResponsePage::initTestCase()
{
    DailyLogFile::GetInstance()->Open();
}

void tst_ResponsePage::init()
{
    ModalAnswerer::Clear();
    m_probe.reset(new SimProbe);
    QVERIFY(m_probe->IsStarted());
    QVERIFY(m_probe->OpenSharedPort());
    m_probe->SteadyReadings();
    m_hub.reset(new qxPublicConfig(nullptr));
    m_probe->Sim().ClearReceived();
}

void tst_ResponsePage::cleanup()
{
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
    m_hub.reset();
    m_probe.reset();
    QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
    TintaroTest::UseChinese(false);
}

QStringList tst_ResponsePage::Sent() const
{
    QStringList out;
    for (const QByteArray& line : m_probe->Sim().ReceivedCommands())
        out << QString::fromLatin1(line);
    return out;
}

void tst_ResponsePage::SetStep(double stepAt)
{
    m_probe->Sim().Edit([stepAt](ProbeModel& m) {
        m.SetxyLv(0.31, 0.33, 10);
        m.lightWaveform = GreyStep(10, 100, stepAt, 0.010);
    });
}

void tst_ResponsePage::RunUntilIdle(qxWaveResponseTime& page, int timeoutMs)
{
    QPushButton* measure = Own<QPushButton>(&page, "pb_Measure");
    QVERIFY(WaitFor(
        [&] {
            return measure->isEnabled() && measure->text() == qApp->translate("qxWaveResponseTime", "Measure")
                && !page.IsRunning();
        },
        timeoutMs));
}

void tst_ResponsePage::autoCaptureFindsTheStep()
{
    SetStep(20 / 60.0); // frame 20 of a 60 Hz display
    qxWaveResponseTime page(m_hub.get());
    QCOMPARE(page.windowTitle(), QStringLiteral("WaveResponseTimeTest"));
    QCOMPARE(Own<QComboBox>(&page, "cb_SamplingNumber")->currentText(), QStringLiteral("4096"));
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(1); // 2048 samples
    QTest::mouseClick(Own<QPushButton>(&page, "pb_Measure"), Qt::LeftButton);
    QCOMPARE(Own<QPushButton>(&page, "pb_Measure")->text(), QStringLiteral("Stop"));
    RunUntilIdle(page);
    QCOMPARE(Sent(), (QStringList{"MDS,8", "JWA,2048,1"}));
    QCOMPARE(page.Times().size(), 2048);

    auto* plot = Own<CustomPlotDrawPoint>(&page, "widget_lv");
    QVERIFY(plot->IsFirstFixed() && plot->IsSecondFixed());
    // The cursors frame the detector's window around the step.
    QVERIFY(plot->FirstPoint().x() < 20 / 60.0);
    QVERIFY(plot->SecondPoint().x() > 20 / 60.0 + 0.010);
    const QStringList labels = page.LabelTexts();
    QCOMPARE(labels.size(), 3);
    QVERIFY(labels.at(0).startsWith("T10\nTime: "));
    QVERIFY(labels.at(1).startsWith("T90\nTime: "));
    QVERIFY(labels.at(2).startsWith("D-Time:"));
    // A linear 10 ms change: 10 % to 90 % takes 8 ms, within a sample either side.
    const double dTime = labels.at(2).mid(7).chopped(3).toDouble();
    QVERIFY2(std::fabs(dTime - 0.008) <= 2.0 / 3072, qPrintable(labels.at(2)));
}

void tst_ResponsePage::exportWritesMilliseconds()
{
    SetStep(20 / 60.0);
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nWaveResponseTimePath=\n"));
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    Own<QLineEdit>(&page, "le_Decimationinterval")->setText("2");
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    QCOMPARE(page.Times().size(), 1024);

    const QString path = TestEnv::Current()->Path("out/rt.csv");
    QDir().mkpath(TestEnv::Current()->Path("out"));
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        page.on_pb_Export_clicked();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export datas successfully!"});
    }
    const QList<QByteArray> lines = TestEnv::Current()->ReadFile("out/rt.csv").split('\n');
    QCOMPARE(lines.size(), 1024 + 2); // header, rows, the empty tail after the last LF
    QCOMPARE(lines.at(0), QByteArray("NO.,Time[ms],x,y,Lv"));
    const QList<QByteArray> first = lines.at(1).split(',');
    QCOMPARE(first.size(), 5);
    QCOMPARE(first.at(0), QByteArray("1"));
    QCOMPARE(first.at(1), QByteArray("0"));
    QVERIFY(std::fabs(first.at(2).toDouble() - 0.31) < 1e-4);
    QVERIFY(std::fabs(first.at(4).toDouble() - 10) < 0.1);
    // Sample 1 at decimation 2 lies 2 / 3072 s = 0.651042 ms in.
    QVERIFY2(lines.at(2).startsWith("2,0.651042,"), lines.at(2).constData());
    // An existing file is not overwritten; an unwritable one is reported.
    {
        FileDialogAnswer again(path);
        ModalAnswerer::AcceptNext();
        page.on_pb_Export_clicked();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The file already exists,please rename this file!"});
    }
    // A name typed without a suffix (as a desktop's dialog hands it back) is
    // the ".csv" file of that name: the existing one is refused once, with
    // no replace question before; a new one written under the full name.
    {
        FileDialogAnswer typed(QStringList{TestEnv::Current()->Path("out/rt"), QString()});
        ModalAnswerer::Clear();
        ModalAnswerer::AcceptNext();
        page.on_pb_Export_clicked();
        QCOMPARE(ModalAnswerer::AllTexts(),
            QList<QStringList>{QStringList{"The file already exists,please rename this file!"}});
        QCOMPARE(TestEnv::Current()->ReadFile("out/rt.csv").count('\n'), 1024 + 1);
    }
    {
        FileDialogAnswer typed(TestEnv::Current()->Path("out/second"));
        ModalAnswerer::AcceptNext();
        page.on_pb_Export_clicked();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export datas successfully!"});
        QCOMPARE(TestEnv::Current()->ReadFile("out/second.csv").count('\n'), 1024 + 1);
        QVERIFY(!QFile::exists(TestEnv::Current()->Path("out/second")));
    }
    {
        FileDialogAnswer missing(TestEnv::Current()->Path("no/such/dir/rt.csv"));
        ModalAnswerer::AcceptNext();
        page.on_pb_Export_clicked();
        QVERIFY(ModalAnswerer::LastTexts().value(0).startsWith("Export datas failed"));
    }
}

void tst_ResponsePage::handPickedStretch()
{
    SetStep(0.2);
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    auto* plot = Own<CustomPlotDrawPoint>(&page, "widget_lv");
    QVERIFY(!plot->IsFirstFixed());
    plot->SetFirstPoint(0.1f);
    plot->SetSecondPoint(0.3f);
    QCOMPARE(page.LabelCount(), 3);
    // A stretch without the step (flat light) gives no label.
    plot->ClearPoints();
    plot->SetFirstPoint(0.25f);
    plot->SetSecondPoint(0.30f);
    QCOMPARE(page.LabelCount(), 0);
}

void tst_ResponsePage::refusedRuns_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QString>("screenFreq");
    QTest::addColumn<QString>("decimation");
    QTest::addColumn<QString>("message");
    QTest::newRow("port closed") << false << "60"
                                 << "1"
                                 << "Serial port is not opened!";
    const QString freq = QStringLiteral("The screen frequency must give at least one sample per frame!");
    QTest::newRow("empty frequency") << true << ""
                                     << "1" << freq;
    QTest::newRow("zero frequency") << true << "0"
                                    << "1" << freq;
    QTest::newRow("frequency above 6144 Hz") << true << "10000"
                                             << "1" << freq;
    QTest::newRow("not a number") << true << "abc"
                                  << "1" << freq;
    const QString range = QStringLiteral("Over range,decimation interval range is 1-100!");
    QTest::newRow("empty decimation") << true << "60"
                                      << "" << range;
    QTest::newRow("decimation 0") << true << "60"
                                  << "0" << range;
    QTest::newRow("decimation 101") << true << "60"
                                    << "101" << range;
}

void tst_ResponsePage::refusedRuns()
{
    QFETCH(bool, portOpen);
    QFETCH(QString, screenFreq);
    QFETCH(QString, decimation);
    QFETCH(QString, message);
    if (!portOpen)
        m_probe->CloseSharedPort();
    qxWaveResponseTime page(m_hub.get());
    Own<QLineEdit>(&page, "le_ScreenFreq")->setText(screenFreq);
    Own<QLineEdit>(&page, "le_Decimationinterval")->setText(decimation);
    ModalAnswerer::AcceptNext();
    page.on_pb_Measure_clicked();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{message}});
    QCOMPARE(Sent(), QStringList());
    QVERIFY(Own<QPushButton>(&page, "pb_Measure")->isEnabled());
    QCOMPARE(Own<QPushButton>(&page, "pb_Measure")->text(), QStringLiteral("Measure"));
}

void tst_ResponsePage::jwaErrorReply()
{
    m_probe->Sim().SetErrorFor("JWA", "ER10");
    qxWaveResponseTime page(m_hub.get());
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    QVERIFY(DailyLog().contains("] Failed to measure waveform!"));
    QVERIFY(Own<QLabel>(&page, "lb_log")->text().contains("Received measure datas format is error!"));
    QCOMPARE(page.FailureText(), QString("Received measure datas format is error!"));
    QCOMPARE(page.Times().size(), 0);

    // Too few samples for the detector's window: said once, no further run.
    m_probe->Sim().SetErrorFor("JWA", QByteArray());
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(true);
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QLineEdit>(&page, "le_ScreenFreq")->setText("2"); // 1536 samples a frame
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    page.on_pb_Measure_clicked();
    QVERIFY(WaitFor([&] { return ModalAnswerer::AnsweredCount() == 1; }, 10000));
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Sampling Number is too low!"});
    WaitMs(300);
    QCOMPARE(Sent().count(QStringLiteral("JWA,1024,1")), 1);
    // No run can find a step: the capture has ended.
    QCOMPARE(Own<QPushButton>(&page, "pb_Measure")->text(), QStringLiteral("Measure"));
    QVERIFY(Own<QPushButton>(&page, "pb_Measure")->isEnabled());
    // The run came and was drawn: the earlier failure is off the page.
    QCOMPARE(page.FailureText(), QString());
}

// A second Stop, or closing the page, ends the wait for a capture at once,
// also a capture of 32767 samples at decimation 100 that the probe answers
// after some 18 minutes (the first Stop keeps waiting for the run on its
// way). The owed reply answers nobody: until it has come the page says the
// probe is still busy instead of sending.
void tst_ResponsePage::stopOrCloseEndsTheWait_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("capture");
    QTest::newRow("Stop twice during a capture") << false << true;
    QTest::newRow("page closed during a capture") << true << true;
    QTest::newRow("page closed during a single run") << true << false;
    QTest::newRow("page closed after one Stop") << true << true;
}

void tst_ResponsePage::stopOrCloseEndsTheWait()
{
    QFETCH(bool, close);
    QFETCH(bool, capture);
    m_probe->Sim().Edit([](ProbeModel& m) { m.lightWaveform = GreyStep(10, 10, 0, 0); }); // no step
    qxWaveResponseTime page(m_hub.get());
    page.show();
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentText("32767");
    Own<QLineEdit>(&page, "le_Decimationinterval")->setText("100");
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(capture);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    const bool stopFirst = !close || QByteArray(QTest::currentDataTag()).contains("Stop");
    QElapsedTimer clock;
    QElapsedTimer firstStop;
    bool keptWaiting = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (!page.IsRunning() || !Sent().contains(QStringLiteral("JWA,32767,100")) || clock.isValid())
            return;
        if (stopFirst && !firstStop.isValid()) {
            firstStop.start();
            page.on_pb_Measure_clicked();
            return;
        }
        if (stopFirst) {
            if (firstStop.elapsed() < 100)
                return;
            // The first Stop waits for the run on its way.
            keptWaiting = page.IsRunning()
                && Own<QLabel>(&page, "lb_log")->text().contains("Press Stop again")
                && Own<QPushButton>(&page, "pb_Measure")->isEnabled();
        }
        clock.start();
        if (close)
            page.close();
        else
            page.on_pb_Measure_clicked();
    });
    poll.start(5);
    page.on_pb_Measure_clicked();
    QVERIFY(WaitFor([&] { return clock.isValid(); }, 5000));
    RunUntilIdle(page, 3000);
    // The capture's wait would have taken minutes.
    QVERIFY2(!page.IsRunning(), qPrintable(QString::number(clock.elapsed())));
    poll.stop();
    QCOMPARE(keptWaiting, stopFirst);
    QCOMPARE(Sent(), (QStringList{"MDS,8", "JWA,32767,100"}));
    QVERIFY(page.Samples().isEmpty());
    // A close held by the run's wait goes once that wait has returned.
    QVERIFY(WaitFor([&] { return page.isVisible() == !close; }));
    QVERIFY(Own<QLabel>(&page, "lb_log")->text().contains("Measurement stopped."));

    // The probe still owes the capture's reply: nothing is sent meanwhile.
    page.show();
    page.on_pb_Measure_clicked();
    QVERIFY(Own<QLabel>(&page, "lb_log")->text().contains("The probe is still sending the stopped capture"));
    QCOMPARE(Sent().size(), 2);
    QCOMPARE(Own<QPushButton>(&page, "pb_Measure")->text(), QStringLiteral("Measure"));
    QVERIFY(Own<QPushButton>(&page, "pb_Measure")->isEnabled());
}

// Stop while a run of the capture is out: the capture sends nothing more,
// and the run that comes within its time-out is drawn and can be exported.
void tst_ResponsePage::stopKeepsTheRunOnItsWay()
{
    m_probe->Sim().Edit([](ProbeModel& m) { m.lightWaveform = GreyStep(10, 10, 0, 0); }); // no step
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nWaveResponseTimePath=\n"));
    qxWaveResponseTime page(m_hub.get());
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    QCOMPARE(Own<QComboBox>(&page, "cb_SamplingNumber")->currentText(), QStringLiteral("4096"));
    QTimer poll;
    bool stopped = false;
    connect(&poll, &QTimer::timeout, [&] {
        if (stopped || !page.IsRunning() || !Sent().contains(QStringLiteral("JWA,4096,1")))
            return;
        stopped = true;
        page.on_pb_Measure_clicked();
    });
    poll.start(2);
    page.on_pb_Measure_clicked();
    RunUntilIdle(page, 5000);
    poll.stop();
    QVERIFY(stopped);
    QCOMPARE(Sent(), (QStringList{"MDS,8", "JWA,4096,1"}));
    QCOMPARE(page.Samples().size(), 4096);
    QCOMPARE(page.Times().size(), 4096);
    QCOMPARE(page.Times().last(), 4095 / 3072.0);
    QVERIFY(Own<QPushButton>(&page, "pb_Export")->isEnabled());
    QVERIFY2(Own<QLabel>(&page, "lb_log")->text().contains("Show wave successfully!"),
        qPrintable(Own<QLabel>(&page, "lb_log")->text()));
    WaitMs(50);
    QCOMPARE(Sent().count(QStringLiteral("JWA,4096,1")), 1);

    const QString path = TestEnv::Current()->Path("kept.csv");
    FileDialogAnswer answer(path);
    ModalAnswerer::AcceptNext();
    page.on_pb_Export_clicked();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export datas successfully!"});
    QCOMPARE(TestEnv::Current()->ReadFile("kept.csv").count('\n'), 4096 + 1);
}

// A capture goes on through a switch to Chinese: its button still offers
// Stop, in Chinese, and Stop ends the capture; back in English it offers
// Measure.
void tst_ResponsePage::captureKeepsStopThroughALanguageSwitch()
{
    m_probe->Sim().Edit([](ProbeModel& m) { m.lightWaveform = GreyStep(10, 10, 0, 0); }); // no step
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    QPushButton* measure = Own<QPushButton>(&page, "pb_Measure");
    const auto runs = [this] { return Sent().filter(QStringLiteral("JWA,")).size(); };
    page.on_pb_Measure_clicked();
    QCOMPARE(measure->text(), QStringLiteral("Stop"));
    QVERIFY(WaitFor([&] { return runs() >= 2; }, 5000));

    QVERIFY(TintaroTest::UseChinese(true));
    QTRY_COMPARE(measure->text(), QString::fromUtf8("停止"));
    QVERIFY(WaitFor([&] { return runs() >= 3; }, 5000)); // still capturing
    page.on_pb_Measure_clicked();
    RunUntilIdle(page, 5000);
    QCOMPARE(measure->text(), QString::fromUtf8("测量"));
    const int sent = runs();
    WaitMs(100);
    QCOMPARE(runs(), sent);

    QVERIFY(TintaroTest::UseChinese(false));
    QTRY_COMPARE(measure->text(), QStringLiteral("Measure"));
}

// A capture goes on until the user stops it: Close Port meanwhile is
// refused at once with words that say how to end it, and the capture goes
// on; after Stop the port closes.
void tst_ResponsePage::closePortDuringACapture()
{
    m_probe->Sim().Edit([](ProbeModel& m) { m.lightWaveform = GreyStep(10, 10, 0, 0); }); // no step
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    qxSerialPortSetting panel;
    const auto runs = [this] { return Sent().filter(QStringLiteral("JWA,")).size(); };
    page.on_pb_Measure_clicked();
    QVERIFY(WaitFor([&] { return runs() >= 2; }, 5000));

    const ClosePortClick::Answer answer = ClosePortClick::On(&panel);
    // Refused while the capture still held the port, not after its end.
    QCOMPARE(answer.heldAtRefusal, PortKeeper::Sequence);
    QVERIFY2(answer.shownMs >= 0 && answer.shownMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
        qPrintable(QString::number(answer.shownMs))); // nor after a turn's wait
    QCOMPARE(answer.said,
        QStringList{"A response-time capture is running: stop the response-time capture on its page first!"});
    QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    const int sent = runs();
    QVERIFY(WaitFor([&] { return runs() > sent; }, 5000)); // still capturing

    page.on_pb_Measure_clicked(); // Stop
    RunUntilIdle(page, 5000);
    QVERIFY(WaitFor([&] { return !page.PortBusy(); }, 5000));
    panel.findChild<QPushButton*>("pbcloseport")->click();
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
}

// A silent probe: the run ends with its time-out and the page is usable.
void tst_ResponsePage::silentProbeEndsTheRun()
{
    m_probe->Sim().SetMute(true);
    qxWaveResponseTime page(m_hub.get());
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    page.on_pb_Measure_clicked();
    RunUntilIdle(page, 3000);
    QVERIFY(Own<QLabel>(&page, "lb_log")->text().contains("Set display mode failed!"));
    QCOMPARE(Sent(), QStringList{"MDS,8"});
}

// The run's mode command on a probe that never answers it, ended by an
// unplug, or refused on an open port: the failure line names what happened.
// (Close Port is refused while a capture runs.)
void tst_ResponsePage::modeCommandCutShort_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("said");
    QTest::newRow("mute probe, unplug") << "" << false << "Display mode not set: serial port lost!";
    QTest::newRow("mute probe, unplug, Chinese") << "" << true << QString("显示模式未设置：串口已断开！");
    QTest::newRow("refused, port open") << "ER10" << false << "Set display mode failed!";
    QTest::newRow("refused, port open, Chinese") << "ER10" << true << QString("设置测量模式失败！");
}

void tst_ResponsePage::modeCommandCutShort()
{
    QFETCH(QString, reply);
    QFETCH(bool, chinese);
    QFETCH(QString, said);
    QVERIFY(TintaroTest::UseChinese(chinese));
    m_probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["MDS,8"] = reply.toLatin1(); });
    qxWaveResponseTime page(m_hub.get());
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    if (reply.isEmpty()) {
        When(
            &page, [&] { return Sent().contains(QStringLiteral("MDS,8")); },
            [&] {
                m_probe->Sim().Unplug();
                PortKeeper::CloseLost();
            });
    }
    page.on_pb_Measure_clicked();
    RunUntilIdle(page, 3000);
    QVERIFY(!page.IsRunning());
    QCOMPARE(Sent(), QStringList{"MDS,8"});
    QCOMPARE(page.FailureText(), said);
    QVERIFY2(Own<QLabel>(&page, "lb_log")->text().contains(said),
        qPrintable(Own<QLabel>(&page, "lb_log")->text()));
}

// The port closes under a run, as in the main window, whose port panel
// follows the port and closes it when the probe goes: while the run's
// samples are awaited, or in the measure delay before the run. The page
// says at once that the port stopped the measurement (or that it never
// started), not a failed waveform, a display mode or a time-out; a capture
// ends with it and nothing more is sent. Close Port is refused while a
// capture runs (closePortDuringACapture), not during a single run. The
// lines follow a change of language, either way.
void tst_ResponsePage::portCutsTheRun_data()
{
    QTest::addColumn<bool>("capture");
    QTest::addColumn<bool>("inDelay");
    QTest::addColumn<bool>("closePort"); // else unplug
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("said");
    const QString lost = "Measurement stopped: serial port lost!";
    const QString closed = "Measurement stopped: the serial port was closed!";
    QTest::newRow("capture, unplug during the run") << true << false << false << false << lost;
    QTest::newRow("capture, unplug during the run, Chinese") << true << false << false << true << lost;
    QTest::newRow("capture, unplug in the delay") << true << true << false << false << lost;
    QTest::newRow("single run, unplug during the run") << false << false << false << false << lost;
    QTest::newRow("single run, Close Port during the run, Chinese")
        << false << false << true << true << closed;
    QTest::newRow("single run, Close Port in the delay")
        << false << true << true << false << "Measurement not started: the serial port was closed!";
}

void tst_ResponsePage::portCutsTheRun()
{
    QFETCH(bool, capture);
    QFETCH(bool, inDelay);
    QFETCH(bool, closePort);
    QFETCH(bool, chinese);
    QFETCH(QString, said);
    QVERIFY(TintaroTest::UseChinese(true));
    const QString saidZh = qApp->translate("PortCause", said.toUtf8().constData());
    QVERIFY(saidZh != said);
    // The probe samples a static screen and never answers the run.
    m_probe->Sim().Edit([](ProbeModel& m) {
        m.lightWaveform = GreyStep(10, 10, 0, 0);
        m.fixedReplies["JWA,1024,1"] = QByteArray();
    });
    m_probe->CloseSharedPort();
    qxSerialPortSetting panel;
    QVERIFY(PanelOpen::On(&panel, *m_probe));
    m_probe->Sim().ClearReceived();
    QVERIFY(TintaroTest::UseChinese(chinese));
    DailyLogTail log;
    log.Mark();

    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(capture);
    Own<QLineEdit>(&page, "le_MesDelay")->setText(inDelay ? "60000" : "0");
    QElapsedTimer sinceCut;
    When(
        &page, [&] { return page.IsRunning() && (inDelay || Sent().contains(QStringLiteral("JWA,1024,1"))); },
        [&] {
            if (closePort)
                QVERIFY(ClosePortClick::On(&panel).said.isEmpty());
            else
                m_probe->Sim().Unplug();
            sinceCut.start();
        });
    page.on_pb_Measure_clicked();
    RunUntilIdle(page, 30000);
    QVERIFY(sinceCut.isValid());
    // At once: well before the run's time-out.
    QVERIFY2(
        sinceCut.elapsed() < TintaroTest::Scaled(10000), qPrintable(QString::number(sinceCut.elapsed())));
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    const QString expected = chinese ? saidZh : said;
    QLabel* logLine = Own<QLabel>(&page, "lb_log");
    QCOMPARE(page.FailureText(), expected);
    TintaroTest::Grab(&page,
        QStringLiteral("responsetime_cut_%1_%2_%3")
            .arg(capture ? "capture" : "run", closePort ? "close" : "unplug", chinese ? "zh" : "en"));
    QVERIFY2(logLine->text().contains(expected), qPrintable(logLine->text()));
    QVERIFY2(log.Text().contains("] " + expected), qPrintable(log.Text()));
    for (const char* text : {"Failed to measure waveform!",
             "Failed to measure waveform! The automatic capture has stopped.", "Set display mode failed!"}) {
        const QString shown = qApp->translate("qxWaveResponseTime", text);
        QVERIFY2(!log.Text().contains(shown), qPrintable(log.Text()));
    }
    QVERIFY2(!log.Text().contains(qApp->translate("PortCause", "Display mode not set: serial port lost!"))
            && !log.Text().contains(qApp->translate("qxPublicConfig", "Command execution error time out!")),
        qPrintable(log.Text()));
    // Nothing more goes out: no next run of a capture.
    const QStringList sent = inDelay ? QStringList() : QStringList{"MDS,8", "JWA,1024,1"};
    QCOMPARE(Sent(), sent);
    WaitMs(100);
    QCOMPARE(Sent(), sent);

    // The lines follow the language, both ways.
    const auto linesRead = [&](const QString& text) {
        return WaitFor([&] { return page.FailureText() == text && logLine->text().contains(text); }, 2000);
    };
    QVERIFY(TintaroTest::UseChinese(!chinese));
    QVERIFY2(linesRead(chinese ? said : saidZh), qPrintable(page.FailureText() + " | " + logLine->text()));
    QVERIFY(TintaroTest::UseChinese(chinese));
    QVERIFY2(linesRead(expected), qPrintable(page.FailureText() + " | " + logLine->text()));
    QVERIFY(TintaroTest::UseChinese(false));

    // Measure then says the port is gone and changes nothing.
    ModalAnswerer::AcceptNext();
    page.on_pb_Measure_clicked();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Serial port is not opened!"});
    QCOMPARE(Own<QPushButton>(&page, "pb_Measure")->text(), QStringLiteral("Measure"));
    QCOMPARE(Sent(), sent);
}

// A capture whose run fails (an error reply, records that do not parse)
// ends: the button reads "Measure" again, the page says why, and no further
// run is sent. (A run the port cuts: portCutsTheRun.)
void tst_ResponsePage::failedRunEndsTheCapture_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("error reply") << "error";
    QTest::newRow("malformed records") << "records";
}

void tst_ResponsePage::failedRunEndsTheCapture()
{
    QFETCH(QString, fault);
    m_probe->Sim().Edit([](ProbeModel& m) { m.lightWaveform = GreyStep(10, 10, 0, 0); }); // no step
    if (fault == "error")
        m_probe->Sim().SetErrorFor("JWA", "ER20");
    else if (fault == "records")
        m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["JWA,1024,1"] = "OK00,JW;1,2,3;4,5;"; });
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    page.on_pb_Measure_clicked();
    QCOMPARE(Own<QPushButton>(&page, "pb_Measure")->text(), QStringLiteral("Stop"));
    RunUntilIdle(page, 8000);
    QVERIFY2(Own<QLabel>(&page, "lb_log")->text().contains("The automatic capture has stopped."),
        qPrintable(Own<QLabel>(&page, "lb_log")->text()));
    QCOMPARE(Sent().count(QStringLiteral("JWA,1024,1")), 1);
    WaitMs(100);
    QCOMPARE(Sent().count(QStringLiteral("JWA,1024,1")), 1);
    QVERIFY(!page.IsRunning());
}

// On a static screen the capture samples again and again: the page keeps
// (and exports) the run on show, not every run since the click.
void tst_ResponsePage::captureKeepsOnlyTheLastRun()
{
    m_probe->Sim().Edit([](ProbeModel& m) {
        m.lightWaveform = GreyStep(10, 10, 0, 0);
        m.values["JWA.instant"] = "1";
    });
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nWaveResponseTimePath=\n"));
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    page.on_pb_Measure_clicked();
    QVERIFY(WaitFor([&] { return Sent().count(QStringLiteral("JWA,1024,1")) >= 4; }, 8000));
    page.on_pb_Measure_clicked(); // Stop
    RunUntilIdle(page, 3000);
    QCOMPARE(page.Samples().size(), 1024);
    QCOMPARE(page.Samples().last().time, 1023 / 3072.0);

    const QString path = TestEnv::Current()->Path("out/last.csv");
    QDir().mkpath(TestEnv::Current()->Path("out"));
    FileDialogAnswer answer(path);
    ModalAnswerer::AcceptNext();
    page.on_pb_Export_clicked();
    QCOMPARE(TestEnv::Current()->ReadFile("out/last.csv").count('\n'), 1024 + 1);
}

// Count and decimation changed while a run is out: the run is parsed, timed,
// analysed and exported with those it was sent with.
void tst_ResponsePage::runKeepsItsOwnCountAndDecimation_data()
{
    QTest::addColumn<bool>("capture");
    QTest::newRow("single run") << false;
    QTest::newRow("capture finding the step") << true;
}

void tst_ResponsePage::runKeepsItsOwnCountAndDecimation()
{
    QFETCH(bool, capture);
    SetStep(20 / 60.0);
    qxWaveResponseTime page(m_hub.get());
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(1); // 2048
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(capture);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    bool changed = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (changed || !page.IsRunning() || !Sent().contains(QStringLiteral("JWA,2048,1")))
            return;
        changed = true;
        // The fields are disabled during the run; what they show must not
        // matter to it either way.
        Own<QLineEdit>(&page, "le_Decimationinterval")->setText("2");
        Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(0);
    });
    poll.start(5);
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    QVERIFY(changed);
    QCOMPARE(Sent().count(QStringLiteral("JWA,2048,1")), 1);
    QCOMPARE(page.RunCount(), 2048);
    QCOMPARE(page.RunDecimation(), 1);
    QCOMPARE(page.Times().size(), 2048);
    QCOMPARE(page.Times().at(1), 1 / 3072.0);
    QCOMPARE(page.Samples().at(2047).time, 2047 / 3072.0);
    if (capture) {
        // The step lies at 0.333 s and the change takes 10 ms (8 ms from 10 % to 90 %).
        auto* plot = Own<CustomPlotDrawPoint>(&page, "widget_lv");
        QVERIFY2(plot->SecondPoint().x() > 20 / 60.0 && plot->SecondPoint().x() < 0.5,
            qPrintable(QString::number(plot->SecondPoint().x())));
        const QStringList labels = page.LabelTexts();
        QCOMPARE(labels.size(), 3);
        const double dTime = labels.at(2).mid(7).chopped(3).toDouble();
        QVERIFY2(std::fabs(dTime - 0.008) <= 2.0 / 3072, qPrintable(labels.at(2)));
    }
}

// The page offers 16384 and 32767 samples; the simulated probe answers them.
void tst_ResponsePage::largeCountsAgainstTheSimulator_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("16384") << 16384;
    QTest::newRow("32767") << 32767;
}

void tst_ResponsePage::largeCountsAgainstTheSimulator()
{
    QFETCH(int, count);
    m_probe->Sim().Edit([](ProbeModel& m) { m.values["JWA.instant"] = "1"; });
    qxWaveResponseTime page(m_hub.get());
    QComboBox* counts = Own<QComboBox>(&page, "cb_SamplingNumber");
    QVERIFY(counts->findText(QString::number(count)) >= 0);
    counts->setCurrentText(QString::number(count));
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    QCOMPARE(Sent(), (QStringList{"MDS,8", QStringLiteral("JWA,%1,1").arg(count)}));
    QCOMPARE(page.Times().size(), count);
    QVERIFY2(Own<QLabel>(&page, "lb_log")->text().contains("Show wave successfully!"),
        qPrintable(Own<QLabel>(&page, "lb_log")->text()));
}

void tst_ResponsePage::greyLevelCycle()
{
    m_probe->Sim().Edit([](ProbeModel& m) { m.replyDelayMs = 0; });
    qxWaveResponseTime page(m_hub.get());
    Own<QGroupBox>(&page, "gb_GrayLevel")->setChecked(true);
    Own<QLineEdit>(&page, "le_IntervalTime")->setText("50");
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("400");
    QStringList shown;
    connect(page.ColorWindow(), &QWidget::windowTitleChanged, [&](const QString& t) { shown << t; });
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    QVERIFY(shown.size() >= 3);
    QCOMPARE(shown.at(0), QStringLiteral("0,0,0"));
    QCOMPARE(shown.at(1), QStringLiteral("255,255,255"));

    // No level ticked: nothing cycles and nothing divides by an empty list.
    for (const char* box : {"cb_GaryLevel1", "cb_GaryLevel2", "cb_GaryLevel3"})
        Own<QCheckBox>(&page, box)->setChecked(false);
    shown.clear();
    page.on_pb_Measure_clicked();
    RunUntilIdle(page);
    QCOMPARE(shown, QStringList());
}

void tst_ResponsePage::thresholdRanges()
{
    qxWaveResponseTime page(m_hub.get());
    QLineEdit* end = Own<QLineEdit>(&page, "le_EndThreshold");
    end->setText("40");
    ModalAnswerer::AcceptNext();
    page.slot_EndThresholdEditingFinished();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The end threshold range is 50 to 100!"});
    QCOMPARE(end->text(), QStringLiteral("90"));
    Own<QLineEdit>(&page, "le_StartThreshold")->setText("20");
    page.slot_StartThresholdEditingFinished();
    QCOMPARE(Own<QSlider>(&page, "hSlider_StartThreshold")->value(), 20);
}

// The first Stop of a capture whose run is out says so on the log line;
// the second click, on the same spot, is a click on Stop again and ends the
// wait. The buttons stay where they were through both.
void tst_ResponsePage::secondStopLandsOnStop_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void tst_ResponsePage::secondStopLandsOnStop()
{
    QFETCH(bool, chinese);
    QVERIFY(TintaroTest::UseChinese(chinese));
    m_probe->Sim().Edit([](ProbeModel& m) { m.lightWaveform = GreyStep(10, 10, 0, 0); }); // no step
    qxWaveResponseTime page(m_hub.get());
    page.show();
    page.resize(page.minimumSizeHint());
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QPushButton* measure = Own<QPushButton>(&page, "pb_Measure");
    QPushButton* exportButton = Own<QPushButton>(&page, "pb_Export");
    QLabel* log = Own<QLabel>(&page, "lb_log");
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentText("32767");
    Own<QLineEdit>(&page, "le_Decimationinterval")->setText("100");
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    const QString stopping = qApp->translate(
        "qxWaveResponseTime", "Stopping: the run on its way is kept. Press Stop again to drop it.");
    auto globalRect = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    // The widget under `spot` (global) takes a click there.
    auto clickAt = [&page](const QPoint& spot) {
        QWidget* under = page.childAt(page.mapFromGlobal(spot));
        if (under)
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(spot));
        return under;
    };

    QRect measureBefore, exportBefore, measureAfter, exportAfter;
    QPoint spot;
    QWidget* firstTarget = nullptr;
    QWidget* secondTarget = nullptr;
    QString logAfterFirst;
    int step = 0;
    QElapsedTimer sinceFirst;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (step == 0 && page.IsRunning() && Sent().contains(QStringLiteral("JWA,32767,100"))) {
            measureBefore = globalRect(measure);
            exportBefore = globalRect(exportButton);
            spot = measureBefore.center();
            firstTarget = clickAt(spot);
            sinceFirst.start();
            step = 1;
        } else if (step == 1 && sinceFirst.elapsed() > 100) {
            // The log line has been laid out by now.
            logAfterFirst = log->text();
            measureAfter = globalRect(measure);
            exportAfter = globalRect(exportButton);
            secondTarget = clickAt(spot);
            step = 2;
        }
    });
    poll.start(5);
    QTest::mouseClick(measure, Qt::LeftButton);
    QVERIFY(WaitFor([&] { return step == 2; }, 5000));
    RunUntilIdle(page, 3000);
    poll.stop();
    QCOMPARE(firstTarget, static_cast<QWidget*>(measure));
    QVERIFY2(logAfterFirst.contains(stopping), qPrintable(logAfterFirst));
    QCOMPARE(measureAfter, measureBefore);
    QCOMPARE(exportAfter, exportBefore);
    QCOMPARE(secondTarget, static_cast<QWidget*>(measure));
    // The second Stop dropped the run at once.
    QVERIFY(page.Samples().isEmpty());
    QVERIFY(log->text().contains(qApp->translate("qxWaveResponseTime", "Measurement stopped.")));
    QCOMPARE(globalRect(measure), measureBefore);
    QVERIFY(TintaroTest::UseChinese(false));
}

// Each text of the log line, in either language, shows whole in the room
// kept for it under the buttons, at the page's smallest size, and the
// buttons are where they are with the line empty.
void tst_ResponsePage::logLineKeepsButtonsInPlace_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("text");
    const char* texts[] = {"Stopping: the run on its way is kept. Press Stop again to drop it.",
        "Measurement stopped.", "The probe is still sending the stopped capture, please try again later!",
        "Set display mode failed!", "Failed to measure waveform!",
        "Failed to measure waveform! The automatic capture has stopped.",
        "Received measure datas format is error!", "Show wave successfully!",
        "Display mode not set: serial port lost!",
        "The display mode changed during the measurement: the waveform was not kept."};
    for (bool zh : {false, true})
        for (const char* t : texts)
            QTest::newRow(qPrintable(QString::fromLatin1(t).left(40) + (zh ? " (zh)" : " (en)")))
                << zh << QString::fromLatin1(t);
}

void tst_ResponsePage::logLineKeepsButtonsInPlace()
{
    QFETCH(bool, chinese);
    QFETCH(QString, text);
    QVERIFY(TintaroTest::UseChinese(chinese));
    qxWaveResponseTime page(m_hub.get());
    page.show();
    page.resize(page.minimumSizeHint());
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    WaitMs(20);
    QPushButton* measure = Own<QPushButton>(&page, "pb_Measure");
    QPushButton* exportButton = Own<QPushButton>(&page, "pb_Export");
    QLabel* log = Own<QLabel>(&page, "lb_log");
    const QRect measureEmpty = measure->geometry();
    const QRect exportEmpty = exportButton->geometry();
    // As the page writes it: rich text in the line's colour.
    log->setText(
        QStringLiteral("<font color=#FF7A7A>%1</font>")
            .arg(qApp->translate("qxWaveResponseTime", text.toLatin1().constData()).toHtmlEscaped()));
    WaitMs(20);
    QCOMPARE(measure->geometry(), measureEmpty);
    QCOMPARE(exportButton->geometry(), exportEmpty);
    QVERIFY2(log->heightForWidth(log->width()) <= log->height(),
        qPrintable(QStringLiteral("needs %1 px, has %2 x %3")
                       .arg(log->heightForWidth(log->width()))
                       .arg(log->width())
                       .arg(log->height())));
    // Nothing of the line lies under a button.
    QVERIFY(!log->geometry().intersects(measure->geometry()));
    QVERIFY(!log->geometry().intersects(exportButton->geometry()));
    log->clear();
    WaitMs(20);
    QCOMPARE(measure->geometry(), measureEmpty);
    QVERIFY(TintaroTest::UseChinese(false));
}

// Start asks the port's rule alone. Another dialog's background query
// waiting for its reply gives way to the run (it is no "stopped capture");
// another page's sequence or download keeps the port, and Start says so in
// the holder's words, on the log line and the failure line.
void tst_ResponsePage::startDecidedByThePortRule_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("another dialog's background query") << "background";
    QTest::newRow("another page's sequence") << "sequence";
    QTest::newRow("another page's download") << "write";
}

void tst_ResponsePage::startDecidedByThePortRule()
{
    QFETCH(QString, holder);
    qxWaveResponseTime page(m_hub.get());
    page.show();
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentText("1024");
    qxPublicConfig other(nullptr);
    QLabel* log = Own<QLabel>(&page, "lb_log");

    if (holder == "background") {
        m_probe->Sim().SetDelayMs(600); // the query still waits when Start comes
        QString logAtStart = QStringLiteral("(not started)");
        When(
            &page, [this] { return Sent().contains("VER"); },
            [&] {
                page.on_pb_Measure_clicked();
                logAtStart = log->text();
            });
        {
            const qxPublicConfig::Background stretch(other);
            QString version;
            other.ExecVER(version);
            QVERIFY(stretch.Stopped());
        }
        RunUntilIdle(page);
        QVERIFY2(logAtStart.isEmpty(), qPrintable(logAtStart));
        QCOMPARE(Sent(), (QStringList{"VER", "MDS,8", "JWA,1024,1"}));
        QCOMPARE(page.Times().size(), 1024);
        QCOMPARE(page.FailureText(), QString());
        return;
    }
    const QString words = QStringLiteral("A grey scan is running: stop it there first!");
    const PageBusy::Scope scope(other.Busy(), holder == "write" ? PageBusy::Write : PageBusy::Sequence,
        holder == "write" ? "" : words);
    const QString said = holder == "write" ? PortKeeper::Reason(PortKeeper::Write) : words;
    page.on_pb_Measure_clicked();
    WaitMs(100);
    QCOMPARE(Sent(), QStringList());
    QVERIFY2(log->text().contains(said), qPrintable(log->text()));
    QCOMPARE(page.FailureText(), said);
    QVERIFY(Own<QPushButton>(&page, "pb_Measure")->isEnabled());
    QVERIFY(!page.IsRunning());
}

// The page keeps no copy of the probe's mode: a run sends the mode only
// when the record does not know the probe is in it, also when a slow probe
// takes 0.8 s over each reply, and a run during which another mode went out
// is not kept.
void tst_ResponsePage::runFollowsTheRecordedMode_data()
{
    QTest::addColumn<QString>("recorded"); // the mode the record holds before Start
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("changedMidRun");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("mode unknown") << "" << 0 << false << QStringList{"MDS,8", "JWA,1024,1"};
    QTest::newRow("mode 8 known") << "8" << 0 << false << QStringList{"JWA,1024,1"};
    QTest::newRow("mode 0 known") << "0" << 0 << false << QStringList{"MDS,8", "JWA,1024,1"};
    QTest::newRow("a probe answering in 0.8 s") << "" << 800 << false << QStringList{"MDS,8", "JWA,1024,1"};
    QTest::newRow("another mode during the reading") << "" << 0 << true << QStringList{"MDS,8", "JWA,1024,1"};
}

void tst_ResponsePage::runFollowsTheRecordedMode()
{
    QFETCH(QString, recorded);
    QFETCH(int, delayMs);
    QFETCH(bool, changedMidRun);
    qxWaveResponseTime page(m_hub.get());
    Own<QCheckBox>(&page, "cb_waveMode")->setChecked(false);
    Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
    Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentText("1024");
    if (!recorded.isEmpty()) {
        qxPublicConfig other(nullptr);
        QVERIFY(other.ExecMDS(recorded));
        m_probe->Sim().ClearReceived();
    }
    m_probe->Sim().SetDelayMs(delayMs);
    if (changedMidRun) {
        // The record learns of another mode as the reading goes out.
        qxPublicConfig::SetTransportTap([](const ProbeTransportCall& call) {
            if (call.command.startsWith("JWA"))
                ProbeState::Instance()->Learn("MDS,0\r", ProbeState::Outcome::Answered, "OK00");
        });
    }
    page.on_pb_Measure_clicked();
    RunUntilIdle(page, 20000);
    qxPublicConfig::SetTransportTap(nullptr);
    QTEST(Sent(), "sent");
    const QString notKept
        = QStringLiteral("The display mode changed during the measurement: the waveform was not kept.");
    if (changedMidRun) {
        QCOMPARE(page.Times().size(), 0);
        QCOMPARE(page.FailureText(), notKept);
        QVERIFY(Own<QLabel>(&page, "lb_log")->text().contains(notKept));
        return;
    }
    QCOMPARE(page.Times().size(), 1024);
    QCOMPARE(page.FailureText(), QString());
    QVERIFY(ProbeState::Instance()->InMode("8"));
}

void tst_ResponsePage::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    SetStep(20 / 60.0);
    for (bool chinese : {false, true}) {
        if (chinese) {
            // The probe still owes the stopped capture's reply: a fresh one.
            cleanup();
            init();
            SetStep(20 / 60.0);
        }
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(20);
        qxWaveResponseTime page(m_hub.get());
        page.show();
        page.resize(page.minimumSizeHint().expandedTo(QSize(1098, 526)));
        Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentIndex(1);
        page.on_pb_Measure_clicked();
        RunUntilIdle(page);
        WaitMs(100);
        QVERIFY(!TintaroTest::Grab(&page, chinese ? "responsetime_zh" : "responsetime_en").isEmpty());
        page.resize(page.minimumSizeHint());
        QVERIFY(!TintaroTest::Grab(&page, chinese ? "responsetime_min_zh" : "responsetime_min_en").isEmpty());

        // A long capture stopped once: the log line says the run on its way
        // is kept, under the buttons.
        Own<QComboBox>(&page, "cb_SamplingNumber")->setCurrentText("32767");
        Own<QLineEdit>(&page, "le_Decimationinterval")->setText("100");
        Own<QLineEdit>(&page, "le_MesDelay")->setText("0");
        page.resize(QSize(1098, 526).expandedTo(page.minimumSizeHint()));
        int step = 0;
        QElapsedTimer sinceStop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (step == 0 && page.IsRunning() && Sent().contains(QStringLiteral("JWA,32767,100"))) {
                page.on_pb_Measure_clicked();
                sinceStop.start();
                step = 1;
            } else if (step == 1 && sinceStop.elapsed() > 100) {
                step = 2;
                TintaroTest::Grab(&page, chinese ? "responsetime_stopping_zh" : "responsetime_stopping_en");
                page.on_pb_Measure_clicked();
            }
        });
        poll.start(5);
        page.on_pb_Measure_clicked();
        QVERIFY(WaitFor([&] { return step == 2; }, 5000));
        RunUntilIdle(page, 3000);
        poll.stop();
    }
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(20);
}

TINTARO_TEST_MAIN(tst_ResponsePage)
#include "tst_ResponsePage.moc"
