/*
 * Checks the response-time analysis helpers through Qt data-driven test rows. The first is a
 * detector that turns a screen frequency into samples per frame and reports the sample index a few
 * frames past a brightness step. The second is a routine that finds where a level trace crosses a
 * start and an end threshold. The third is a parser of the probe's waveform reply. The detector
 * rows use noise-free runs built frame by frame by StepRun, and the crossing rows use sample
 * indices as times.
 */
#include "TintaroTest.h"

#include "wave/CalcResponseTime.h"
#include "wave/ResponseWaveReply.h"
#include "wave/WaveCaptureDetector.h"

#include <cmath>
#include <limits>

namespace
{
// Noise-free frames: level a, then b from frame `stepFrame` on.
QVector<float> StepRun(int frames, int spf, int stepFrame, float a, float b)
{
    QVector<float> v;
    for (int f = 0; f < frames; ++f)
        for (int s = 0; s < spf; ++s)
            v << (f < stepFrame ? a : b);
    // The result holds frames * spf samples, frame by frame.
    return v;
}
} // namespace

class tst_ResponseAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void samplesPerFrame_data();
    void samplesPerFrame();
    void detector_data();
    void detector();
    void detectorRingWrapsAround();
    void crossings_data();
    void crossings();
    void flatAndNoisyStretches();
    void replyParse_data();
    void replyParse();
};

void tst_ResponseAnalysis::samplesPerFrame_data()
{
    QTest::addColumn<float>("hz");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("spf");
    // Expected counts match 3072 / hz rounded to nearest: 3072 / 60 = 51.2 gives 51, and 3072 /
    // 120 = 25.6 gives 26.
    QTest::newRow("60 Hz") << 60.0f << 51 << 51;
    QTest::newRow("50 Hz") << 50.0f << 61 << 61;
    QTest::newRow("120 Hz") << 120.0f << 26 << 26;
    QTest::newRow("144 Hz") << 144.0f << 21 << 21;
    QTest::newRow("6144 Hz: half a sample rounds up") << 6144.0f << 1 << 1;
    // An unusable frequency returns 2 and leaves samples per frame at 51, the value a new detector
    // already uses in the detector rows.
    QTest::newRow("zero") << 0.0f << 2 << 51;
    QTest::newRow("above 6144 Hz") << 10000.0f << 2 << 51;
    QTest::newRow("negative") << -60.0f << 2 << 51;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 2 << 51;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 2 << 51;
}

void tst_ResponseAnalysis::samplesPerFrame()
{
    QFETCH(float, hz);
    QFETCH(int, result);
    QFETCH(int, spf);
    WaveCaptureDetector d;
    QCOMPARE(d.SetScreenFrequency(hz), result);
    QCOMPARE(d.GetSamplesPerFrame(), spf);
    QCOMPARE(WaveCaptureDetector::IsUsableFrequency(hz), result != 2);
}

void tst_ResponseAnalysis::detector_data()
{
    QTest::addColumn<QVector<float>>("samples");
    QTest::addColumn<int>("result");
    // 611 is one short of twelve 51-sample frames (612), and with that few samples Process returns
    // 3.
    QTest::newRow("611 samples at 60 Hz") << QVector<float>(611, 1.0f) << 3;
    QTest::newRow("constant") << QVector<float>(3000, 5.0f) << 0;
    // A step is reported at the first sample five frames after it begins: frame 7 gives 12 * 51 =
    // 612.
    QTest::newRow("step at frame 7") << StepRun(40, 51, 7, 10.0f, 100.0f) << (7 + 5) * 51;
    QTest::newRow("step at frame 20, falling") << StepRun(40, 51, 20, 100.0f, 10.0f) << (20 + 5) * 51;
    // Frame sums 100 then 102 are within 2 % of 102; 100 then 103 is a step.
    QTest::newRow("2 % is no step") << StepRun(40, 51, 10, 100.0f / 51, 102.0f / 51) << 0;
    // Each frame sums 51 equal samples, so dividing by 51 makes the frame sums exactly 100 and
    // 103; the step at frame 10 reports 15 * 51 = 765.
    QTest::newRow("3 % is a step") << StepRun(40, 51, 10, 100.0f / 51, 103.0f / 51) << 15 * 51;
}

void tst_ResponseAnalysis::detector()
{
    QFETCH(QVector<float>, samples);
    QFETCH(int, result);
    WaveCaptureDetector d;
    QCOMPARE(d.Process(samples.size(), samples.constData()), result);
    // A second call without a buffer returns 3 after fewer than 612 samples, otherwise 4.
    QCOMPARE(d.Process(samples.size(), nullptr), samples.size() < 612 ? 3 : 4);
}

void tst_ResponseAnalysis::detectorRingWrapsAround()
{
    // 260 frames: the step at frame 230 lies past the ring's 200 slots.
    const QVector<float> run = StepRun(260, 26, 230, 10.0f, 50.0f);
    WaveCaptureDetector d;
    QCOMPARE(d.SetScreenFrequency(120.0f), 26);
    // At 26 samples per frame the expected index is 235 * 26 = 6110.
    QCOMPARE(d.Process(run.size(), run.constData()), (230 + 5) * 26);
}

void tst_ResponseAnalysis::crossings_data()
{
    QTest::addColumn<QVector<double>>("lv");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<QVector<QPointF>>("points"); // t1, t2 of each result
    // Rising 0,0,10,100,100 with thresholds 10 and 90 meets the start at index 2 (level 10) and
    // the end at index 3 (level 100), so dTime is 1.
    QTest::newRow("rising") << QVector<double>{0, 0, 10, 100, 100} << 10.0 << 90.0
                            << QVector<QPointF>{{2, 10}, {3, 100}};
    // When falling, t1 is the later point (index 3, level 0) and t2 the earlier (index 1, level
    // 100).
    QTest::newRow("falling") << QVector<double>{100, 100, 50, 0, 0} << 10.0 << 90.0
                             << QVector<QPointF>{{3, 0}, {1, 100}};
    QTest::newRow("equal thresholds")
        << QVector<double>{0, 0, 100, 100} << 50.0 << 50.0 << QVector<QPointF>{{2, 100}, {2, 100}};
    // Each rise and each fall gives its own result, in order of occurrence.
    QTest::newRow("two transitions") << QVector<double>{0, 100, 100, 0, 0} << 10.0 << 90.0
                                     << QVector<QPointF>{{0, 0}, {1, 100}, {3, 0}, {2, 100}};
    QTest::newRow("one sample") << QVector<double>{5} << 10.0 << 90.0 << QVector<QPointF>{};
    // An end threshold of 101 lies above the top level, so nothing is reported.
    QTest::newRow("level not crossed") << QVector<double>{0, 100} << 0.0 << 101.0 << QVector<QPointF>{};
}

void tst_ResponseAnalysis::crossings()
{
    QFETCH(QVector<double>, lv);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QVector<QPointF>, points);
    QVector<double> times;
    // Times are the sample indices, so each expected point reads as (index, level).
    for (int i = 0; i < lv.size(); ++i)
        times << i;
    QVector<ResponseResult> results;
    CalcResponseTime::Run(times, lv, start, end, &results);
    QCOMPARE(results.size(), points.size() / 2);
    for (int r = 0; r < results.size(); ++r) {
        QCOMPARE(results[r].t1, points[2 * r]);
        QCOMPARE(results[r].t2, points[2 * r + 1]);
        // The absolute difference keeps the check valid for falling results, where t1 comes after
        // t2.
        QCOMPARE(results[r].dTime, std::fabs(points[2 * r].x() - points[2 * r + 1].x()));
    }
}

void tst_ResponseAnalysis::flatAndNoisyStretches()
{
    QVector<double> times, flat, noisy;
    for (int i = 0; i < 5000; ++i) {
        times << i / 3072.0;
        flat << 42.0;
        noisy << (i % 2 ? 1.0 : 0.0);
    }
    QVector<ResponseResult> results;
    CalcResponseTime::Run(times, flat, 10, 90, &results);
    QVERIFY(results.isEmpty());
    CalcResponseTime::Run(times, noisy, 10, 90, &results);
    // The list is capped: 5000 alternating samples fill exactly kMaxResults entries.
    QCOMPARE(results.size(), CalcResponseTime::kMaxResults);
}

void tst_ResponseAnalysis::replyParse_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("decimation");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    // With decimation 2, times step by 2 / 3072 s; lv takes each record's second field, and x is
    // the first field over the sum of all three, 1 / (1 + 2 + 3).
    QTest::newRow("two records") << "OK00,JW,1,2,3;4,5,6;" << 2 << true << 2;
    QTest::newRow("six fields") << "OK00,JW,1,2,3,7,8,9" << 1 << true << 1;
    // The four-field record makes Parse return false, yet the record before it stays in samples.
    QTest::newRow("four fields stop") << "OK00,JW,1,2,3;4,5,6,7;1,1,1" << 1 << false << 1;
    QTest::newRow("error reply") << "ER10" << 1 << false << 0;
}

void tst_ResponseAnalysis::replyParse()
{
    QFETCH(QString, reply);
    QFETCH(int, decimation);
    QFETCH(bool, ok);
    QFETCH(int, count);
    ResponseWaveReply::Data data;
    QCOMPARE(ResponseWaveReply::Parse(reply, decimation, data), ok);
    QCOMPARE(data.samples.size(), count);
    // Only the two-records row has field values worth checking one by one.
    if (QTest::currentDataTag() == QLatin1String("two records")) {
        QCOMPARE(data.times, (QVector<double>{0, 2 / 3072.0}));
        QCOMPARE(data.lv, (QVector<double>{2, 5}));
        QCOMPARE(data.samples[0].x, 1 / 6.0);
        QCOMPARE(data.samples[1].x, 4 / 15.0);
    }
}

TINTARO_TEST_MAIN(tst_ResponseAnalysis)
#include "tst_ResponseAnalysis.moc"
