// Parsing of the sampling replies, the run list's cap, the statistics and
// the CSV layouts of the waveform export.

#include "TintaroTest.h"

#include "WaveExport.h"
#include "WaveRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

// Each slot builds its own WaveRun, list or temporary directory, so the tests share no state and
// can run in any order.
class tst_WaveRuns : public QObject
{
    Q_OBJECT

private slots:
    // The rows trace SampleTime as index × interval / 3072: 1024 × 3 / 3072 gives exactly 1.0, and
    // index 0 gives 0 for any interval.
    void sampleTimes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("interval");
        QTest::addColumn<double>("time");
        QTest::newRow("interval 3, sample 1024") << 1024 << 3 << 1.0;
        QTest::newRow("interval 1, last of 4096") << 4095 << 1 << 4095 / 3072.0;
        QTest::newRow("first") << 0 << 7 << 0.0;
        QTest::newRow("interval 100, last of 8192") << 8191 << 100 << 819100 / 3072.0;
    }

    void sampleTimes()
    {
        QFETCH(int, index);
        QFETCH(int, interval);
        QFETCH(double, time);
        QCOMPARE(WaveRun::SampleTime(index, interval), time);
    }

    // A JW reply holds ';'-separated X,Y,Z records after its header; the sensor argument picks the
    // plotted field (0 → X, 1 → Y, 2 → Z), as firstPlotted shows with 20, 40 and 45.
    void jwaRecords_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<bool>("good");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("xyPoints");
        QTest::addColumn<double>("firstPlotted");

        QTest::newRow("Y sensor, final ;") << "OK00,JW;20,40,40;10,20,10;" << 1 << true << 2 << 2 << 40.0;
        QTest::newRow("no final ;") << "OK00,JW;20,40,40;10,20,10" << 1 << true << 2 << 2 << 40.0;
        // Only the Y sensor fills xPoints and yPoints; X and Z runs leave them empty.
        QTest::newRow("X sensor: no x,y curves")
            << "OK00,JW;20,40,40;10,20,10;" << 0 << true << 2 << 0 << 20.0;
        QTest::newRow("Z sensor") << "OK00,JW;20,40,45;" << 2 << true << 1 << 0 << 45.0;
        // Fields past the third are ignored rather than failing the parse.
        QTest::newRow("six fields: first three used") << "OK00,JW;1,2,3,4,5,6;" << 1 << true << 1 << 1 << 2.0;
        // An empty record fails the parse but keeps the samples read before it, so good is false
        // with one sample.
        QTest::newRow("empty record in between") << "OK00,JW;1,2,3;;4,5,6;" << 1 << false << 1 << 1 << 2.0;
        // Fewer than three fields give no sample at all; firstPlotted is never read here because
        // samples is 0.
        QTest::newRow("two fields") << "OK00,JW;1,2;" << 1 << false << 0 << 0 << qQNaN();
        QTest::newRow("text field stops the run") << "OK00,JW;1,2,3;a,2,b;" << 1 << false << 1 << 1 << 2.0;
    }

    void jwaRecords()
    {
        QFETCH(QString, reply);
        QFETCH(int, sensor);
        QFETCH(bool, good);
        QFETCH(int, samples);
        QFETCH(int, xyPoints);
        QFETCH(double, firstPlotted);

        WaveRun run;
        // The interval of 3 only scales sample times; these rows check counts and values, not
        // times.
        QCOMPARE(WaveRun::ParseJwa(reply, 3, sensor, run), good);
        QCOMPARE(run.samples.size(), samples);
        QCOMPARE(run.xPoints.size(), xyPoints);
        QCOMPARE(run.yPoints.size(), xyPoints);
        // first() on an empty vector must not be called, hence the guard for the two-field row.
        if (samples > 0) {
            QCOMPARE(run.values.first(), firstPlotted);
            // The first plot point sits at x = 0 with the plotted value as its height.
            QCOMPARE(run.points.first(), QPointF(0, firstPlotted));
        }
    }

    void jwaSampleFields()
    {
        WaveRun run;
        // The record 20,40,40 sums to 100, so x is 20/100 and y is 40/100 of that sum.
        QVERIFY(WaveRun::ParseJwa("OK00,JW;20,40,40;0,0,0;", 3, 0, run));
        const WaveSample& s = run.samples[0];
        QCOMPARE(s.x, 0.2);
        QCOMPARE(s.y, 0.4);
        QCOMPARE(s.Lv, 40.0); // Lv is Y whatever the plotted sensor
        QCOMPARE(s.X, 20.0);
        QCOMPARE(s.Z, 40.0);
        // At interval 3, sample 1 lies 3/3072 after sample 0.
        QCOMPARE(run.samples[1].time, 3 / 3072.0);
        QVERIFY(std::isnan(run.samples[1].x)); // X + Y + Z = 0
    }

    // A JA reply is a flat comma list of one sensor's values after a fixed-length header: 8
    // characters for "OK00,JA;", 12 for "OK00,JAA:01,".
    void jaaValues_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QVector<double>>("values");
        // A trailing comma leaves an empty last field that ends the list without failing.
        QTest::newRow("8-character header") << "OK00,JA;1.5,2.5," << 1 << true << QVector<double>{1.5, 2.5};
        QTest::newRow("JAA: header of 12") << "OK00,JAA:01,7,8" << 1 << true << QVector<double>{7, 8};
        // A reply shorter than the header gives no values and fails.
        QTest::newRow("short reply: no samples") << "OK00" << 1 << false << QVector<double>{};
        // As with JW, a non-number fails the parse but keeps the values read before it.
        QTest::newRow("text value stops the run") << "OK00,JA;4,x,5" << 1 << false << QVector<double>{4};
    }

    void jaaValues()
    {
        QFETCH(QString, reply);
        QFETCH(int, sensor);
        QFETCH(bool, good);
        QFETCH(QVector<double>, values);
        WaveRun run;
        QCOMPARE(WaveRun::ParseJaa(reply, 1, sensor, run), good);
        QCOMPARE(run.values, values);
        QCOMPARE(run.samples.size(), values.size());
        // JA runs never get x,y curves, whatever the sensor.
        QVERIFY(run.xPoints.isEmpty());
    }

    // The one value lands in the column of the chosen sensor: X for sensor 0, both Lv and Y for
    // sensor 1; the other columns stay 0.
    void jaaStoresTheSensorsColumn()
    {
        WaveRun x, y;
        QVERIFY(WaveRun::ParseJaa("OK00,JA;5,", 1, 0, x));
        QCOMPARE(x.samples[0].X, 5.0);
        QCOMPARE(x.samples[0].Lv, 0.0);
        QCOMPARE(x.samples[0].Y, 0.0);
        QVERIFY(WaveRun::ParseJaa("OK00,JA;5,", 1, 1, y));
        QCOMPARE(y.samples[0].Lv, 5.0);
        QCOMPARE(y.samples[0].Y, 5.0);
        QCOMPARE(y.samples[0].X, 0.0);
    }

    // 101 appends into a list capped at 100 drop the oldest run: run i starts at time i, so the
    // survivors start at 1 and end at 100.
    void runListKeepsTheLatestHundred()
    {
        WaveRunList list;
        for (int i = 0; i < 101; ++i)
            list.Append({WaveSample{double(i)}});
        QCOMPARE(list.Count(), 100);
        QCOMPARE(list.Runs().first().first().time, 1.0);
        QCOMPARE(list.Runs().last().first().time, 100.0);
    }

    void statistics()
    {
        // The mean of 3, 9, 1, 7 is 20 / 4 = 5; an empty input has no mean and gives NaN.
        const WaveStats s = WaveStats::Of({3, 9, 1, 7});
        QCOMPARE(s.max, 9.0);
        QCOMPARE(s.min, 1.0);
        QCOMPARE(s.mean, 5.0);
        QVERIFY(std::isnan(WaveStats::Of({}).mean));
    }

    // RunsCsv writes one block per run, side by side, each a header, rows numbered from 1 and a
    // closing blank line; an empty list gives an empty string, not a header.
    void exportLayouts()
    {
        QCOMPARE(WaveExport::RunsCsv({}), QString());

        // Fields are time, x, y, Lv, X, Y, Z. A zero in any of the last six, -0.0 included, prints
        // as ---, while time 0 prints as 0; 1/3072 prints with six significant digits as
        // 0.000325521.
        const QVector<WaveSample> one
            = {{0, 0.3, 0.3, 100, 95, 100, 0}, {1 / 3072.0, 0.31, -0.0, 101, 96, 101, 108}};
        QCOMPARE(WaveExport::RunsCsv({one}),
            QString("NO.,Time,x,y,Lv,X,Y,Z\n"
                    "1,0,0.3,0.3,100,95,100,---\n"
                    "2,0.000325521,0.31,---,101,96,101,108\n"
                    "\n"));

        // NaN x and y print as nan, not ---, while the zero columns still print ---.
        const QVector<WaveSample> nan = {{0, qQNaN(), qQNaN(), 0, 0, 0, 0}};
        QCOMPARE(WaveExport::RunsCsv({nan}).split('\n').at(1), QString("1,0,nan,nan,---,---,---,---"));

        // Runs side by side; a shorter run leaves its fields empty.
        const QVector<WaveSample> short1 = {{0, 0, 0, 5, 0, 5, 0}};
        const QStringList lines = WaveExport::RunsCsv({one, short1}).split('\n');
        // The output ends in a blank line and a final newline, so splitting gives the header, two
        // rows, an empty line and an empty tail: five pieces.
        QCOMPARE(lines.size(), 5);
        // Blocks are joined by a ", ," separator column.
        QCOMPARE(lines[0], QString("NO.,Time,x,y,Lv,X,Y,Z, ,NO.,Time,x,y,Lv,X,Y,Z"));
        QCOMPARE(lines[1], QString("1,0,0.3,0.3,100,95,100,---, ,1,0,---,---,5,---,5,---"));
        // Where the short run has no row, its eight fields stay empty: the separator plus seven
        // commas, so the line holds 2 × 7 + 2 commas.
        QCOMPARE(lines[2], QString("2,0.000325521,0.31,---,101,96,101,108, ,") + QString(7, QChar(',')));
        QCOMPARE(lines[2].count(','), 2 * 7 + 2);
        QCOMPARE(lines[3], QString());

        // ValuesCsv has no closing blank line; with no values it is just the header. Only the
        // second member of each pair is printed.
        QCOMPARE(WaveExport::ValuesCsv({}), QString("NO.,Value\n"));
        QCOMPARE(WaveExport::ValuesCsv({{0, 1.5}, {0.1, 2.25}}), QString("NO.,Value\n1,1.5\n2,2.25\n"));
    }

    // A missing directory fails and fills error; the /dev/full call passes no error pointer, so
    // that argument is optional.
    void writeFileReportsFailures()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(WaveExport::WriteFile(dir.filePath("a.csv"), "x\n", &error));
        QFile f(dir.filePath("a.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("x\n"));
        QVERIFY(!WaveExport::WriteFile(dir.filePath("missing/b.csv"), "x\n", &error));
        QVERIFY(!error.isEmpty());
        if (QFile::exists("/dev/full")) // a device that takes no byte
            QVERIFY(!WaveExport::WriteFile("/dev/full", QString(70000, 'x')));
    }
};

TINTARO_TEST_MAIN(tst_WaveRuns)
#include "tst_WaveRuns.moc"
