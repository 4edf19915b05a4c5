// Times the response-time analysis of an 8192-sample capture (reply parse,
// step detector, threshold crossings) and the page from the Measure click
// to the curve, cursors and labels painted, with the capture's reply served
// at once by the simulated probe (its exchange included, so an upper bound of
// the time from the reply's last byte). Then the heap held by the page over
// 1,000 runs of an automatic capture that finds no step (a static screen).
// BENCH_SMALLEST=1: two of each, and the heap after 2 and 10 capture runs.

#include "wave/CalcResponseTime.h"
#include "wave/ResponseWaveReply.h"
#include "wave/WaveCaptureDetector.h"
#include "wave/qxWaveResponseTime.h"

#include "link/SerialPortHolder.h"
#include "platform/AppPaths.h"

#include "GreyStep.h"
#include "ProbeSimulator.h"
#include "TintaroResources.h"

#include "BenchStats.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
int Fail(const char* what)
{
    std::fprintf(stderr, "bench_responsetime: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tintaro::InitResources();
    QTemporaryDir dir;
    AppPaths::SetApplicationDir(dir.path());

    const bool smallest = Bench::Smallest();
    const int analyses = smallest ? 2 : 50;
    const int pageRuns = smallest ? 2 : 10;
    const int fewCaptures = smallest ? 2 : 10;
    const int manyCaptures = smallest ? 10 : 1000;

    ProbeSimulator sim;
    if (!sim.Start())
        return Fail("the simulator did not start");
    QByteArray reply;
    sim.Edit([&](ProbeModel& m) {
        m.SetxyLv(0.31, 0.33, 10);
        m.lightWaveform = GreyStep(10, 100, 1.0, 0.010);
        reply = m.Answer("JWA,8192,1");
        m.replyDelayMs = 0; // the capture time is for the reply built here, not for the next command
        m.fixedReplies["JWA,8192,1"] = reply;
        m.fixedReplies["MDS,8"] = "OK00";
    });
    const QString text = QString::fromLatin1(reply);

    std::vector<double> analysis, parse;
    for (int k = 0; k < analyses; ++k) {
        QElapsedTimer t;
        t.start();
        ResponseWaveReply::Data data;
        ResponseWaveReply::Parse(text, 1, data);
        parse.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        WaveCaptureDetector detector;
        detector.SetScreenFrequency(60.0f);
        const int r = detector.Process(data.detectorSamples.size(), data.detectorSamples.constData());
        const int left = r - detector.GetSamplesPerFrame() * detector.GetWindowFrames();
        QVector<double> times, lv;
        for (int i = std::max(0, left); i <= r && i < data.times.size(); ++i) {
            times << data.times[i];
            lv << data.lv[i];
        }
        QVector<ResponseResult> results;
        CalcResponseTime::Run(times, lv, 10, 90, &results);
        analysis.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("reply parse of 8192 samples: median %.3f ms\n", Bench::Median(parse));
    std::printf("analysis of 8192 samples (detector, crossings): median %.3f ms\n", Bench::Median(analysis));

    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setPortName(sim.PortPath());
    port->setBaudRate(115200);
    if (!port->open(QIODevice::ReadWrite))
        return Fail("cannot open the simulator's port");
    qxPublicConfig hub(nullptr);
    qxWaveResponseTime page(&hub);
    page.resize(1098, 526);
    page.show();
    page.findChild<QComboBox*>(QStringLiteral("cb_SamplingNumber"))->setCurrentText(QStringLiteral("8192"));
    page.findChild<QLineEdit*>(QStringLiteral("le_MesDelay"))->setText(QStringLiteral("0"));
    std::vector<double> pageTimes;
    for (int k = 0; k < pageRuns; ++k) {
        QElapsedTimer t;
        t.start();
        page.on_pb_Measure_clicked();
        while (page.LabelCount() == 0 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        page.grab(); // paints the page with its curve and labels
        pageTimes.push_back(t.nsecsElapsed() / 1e6);
        if (page.LabelCount() == 0)
            return Fail("the page drew no labels");
        Bench::WaitUntil([&] { return !page.IsRunning(); }, 30000);
        if (page.IsRunning())
            return Fail("the page's measurement did not end");
    }
    std::printf("page: Measure click to curve, cursors and labels painted: median %.1f ms (%d labels)\n",
        Bench::Median(pageTimes), page.LabelCount());

    // A static screen: the capture samples again and again. The heap in use
    // (not the resident size, which the allocator keeps) after 10 and after
    // 1,000 runs of 1024 samples.
    sim.Edit([](ProbeModel& m) {
        m.lightWaveform = GreyStep(10, 10, 0, 0);
        m.fixedReplies["JWA,1024,1"] = m.Answer("JWA,1024,1");
        m.replyDelayMs = 0;
    });
    page.findChild<QComboBox*>(QStringLiteral("cb_SamplingNumber"))->setCurrentText(QStringLiteral("1024"));
    page.findChild<QCheckBox*>(QStringLiteral("cb_waveMode"))->setChecked(true);
    sim.ClearReceived();
    auto runs = [&] { return sim.ReceivedCount() - 1; }; // after "MDS,8"
    auto heapAfter = [&](int count) {
        QElapsedTimer t;
        t.start();
        while (runs() < count + 1 && t.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return Bench::HeapBytes() / (1024.0 * 1024.0);
    };
    QElapsedTimer total;
    total.start();
    page.on_pb_Measure_clicked();
    const double afterFew = heapAfter(fewCaptures);
    const double afterMany = heapAfter(manyCaptures);
    if (runs() < manyCaptures + 1)
        return Fail("the capture did not run again and again");
    std::printf("capture of 1024-sample runs on a static screen: heap in use %.1f MiB after %d runs, "
                "%.1f MiB after %d runs (%.1f s)\n",
        afterFew, fewCaptures, afterMany, manyCaptures, total.elapsed() / 1000.0);
    page.on_pb_Measure_clicked(); // Stop
    QPushButton* measure = page.findChild<QPushButton*>(QStringLiteral("pb_Measure"));
    Bench::WaitUntil([&] { return !page.IsRunning() && measure->isEnabled(); }, 30000);
    if (page.IsRunning() || !measure->isEnabled())
        return Fail("the capture did not stop");
    return Bench::End("bench_responsetime");
}
