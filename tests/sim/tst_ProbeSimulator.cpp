/*
 * Tests the probe simulator at two levels: ProbeModel alone, where Answer turns one command line
 * into its reply text, and a running ProbeSimulator behind a serial link that a real QSerialPort
 * opens. The model tests cover reply strings, fixed replies, handler ownership, the memory
 * registers and the channel dump, measurement formats and reading noise. The link tests cover CR
 * framing, injected faults, delays, muting, reply order, unplug and replug, and raw and byte-wise
 * exchanges. Reader records each arriving chunk with its time, so tests can wait for a byte count
 * and measure gaps. Two tests run the separate simulator program, and one checks how the fixture
 * lists a link under a port name and opens the shared instrument port.
 */
#include "ProbeModel.h"
#include "ProbeSimulator.h"
#include "SimProbe.h"
#include "TintaroTest.h"
#include "link/SerialPortHolder.h"
#include "platform/PortPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>

#include <sys/stat.h>

namespace
{
// Gathers what arrives on a port, one entry per readyRead, and when.
struct Reader {
    // The port is held by reference, so a Reader must not outlive the port it watches.
    QSerialPort& port;
    // One entry per readAll in the readyRead handler, so tests can see how a reply was split
    // across reads.
    QList<QByteArray> chunks;
    QList<qint64> chunkTimes; // ms since the reader was made
    // Concatenation of every chunk. Tests clear it between exchanges, but chunks and chunkTimes
    // are never cleared, so ArrivalOf always indexes from the first byte ever received.
    QByteArray all;
    QElapsedTimer clock;
    // Kept so the destructor can cut the connection; the lambda captures this, and a later
    // readyRead would otherwise run on a destroyed Reader.
    QMetaObject::Connection c;
    explicit Reader(QSerialPort& p)
        : port(p)
    {
        // Started before connecting, so every recorded time is measured from construction.
        clock.start();
        // readyRead is only delivered while the event loop runs, so data lands in these lists
        // during the test's waits.
        c = QObject::connect(&port, &QSerialPort::readyRead, [this] {
            const QByteArray b = port.readAll();
            chunks.append(b);
            chunkTimes.append(clock.elapsed());
            all += b;
        });
    }
    ~Reader() { QObject::disconnect(c); }
    // Counts against all, so after a test clears all, n counts only the bytes received since the
    // clear.
    bool WaitBytes(int n, int timeoutMs = 5000)
    {
        return WaitFor([&] { return all.size() >= n; }, timeoutMs);
    }
    // When the byte at `index` of everything received arrived; -1 if not yet.
    qint64 ArrivalOf(int index) const
    {
        // Walks the chunks adding their sizes until the running end passes index. With chunks of 2
        // and 3 bytes, indexes 0 and 1 give the first chunk's time, 2 to 4 the second's, and 5
        // gives -1.
        int end = 0;
        for (int i = 0; i < chunks.size(); ++i) {
            end += chunks[i].size();
            if (index < end)
                return chunkTimes[i];
        }
        return -1;
    }
};

// lstat does not follow a symbolic link, so a link counts as existing even if its target is gone,
// and as absent once the link itself is removed.
bool linkExists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Only Error, Trailing, Doubled and DoubledOther change the simulator's settings in pty(); the
// other values leave it as it starts and differ only in the bytes sent.
enum Fault { None, Error, Trailing, Doubled, DoubledOther, Unknown, TwoInOneWrite };
} // namespace
// Needed so QTest::addColumn<Fault> can store the enum in a data row.
Q_DECLARE_METATYPE(Fault)

class tst_ProbeSimulator : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls each *_data slot to build the rows for the slot of the same name, then runs
    // that slot once per row.
    void modelReplies_data();
    void modelReplies();
    void waveCountsOfThePages_data();
    void waveCountsOfThePages();
    void memoryRegisters();
    void channelDumpLayout();
    void measurementFollowsMode();
    void measureReplyColumns_data();
    void measureReplyColumns();
    void eachCommandHasOneOwner();
    void readingNoise();
    void receivedHistoryIsBounded();
    void commandSetsAreInstalled();
    void programFaultOptions();

    void pty_data();
    void pty();
    void splitReplyComesInTwoReads();
    void delayAndMute();
    void repliesKeepTheCommandsOrder_data();
    void repliesKeepTheCommandsOrder();
    void nothingUnasked();
    void unplugAndReplug();
    void rawHandler();
    void byteModeFromACommand();
    void modelChangesWhileRunning();
    void program();
    void fixtureListsAndOpensSharedPort();
};

// Each row lists setup commands that must each be answered with OK00 before the checked command's
// reply is compared.
void tst_ProbeSimulator::modelReplies_data()
{
    QTest::addColumn<QByteArrayList>("setup"); // commands sent first
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    // The versioned forms VER,1 and VID,1 give the same firmware string, while bare VER gives a
    // reply that holds V2.
    QTest::newRow("version") << QByteArrayList() << QByteArray("VER,1") << QByteArray("OK00,5.00.10");
    QTest::newRow("mcu version") << QByteArrayList() << QByteArray("VID,1") << QByteArray("OK00,5.00.10");
    QTest::newRow("ver holds V2") << QByteArrayList() << QByteArray("VER") << QByteArray("OK00,VTR2,V2.10");
    QTest::newRow("model") << QByteArrayList() << QByteArray("TYP") << QByteArray("OK00,VTR2-K40");
    // An unknown mnemonic and an empty line both give ER01, while a known command with a bad
    // argument gives ER10.
    QTest::newRow("unknown") << QByteArrayList() << QByteArray("QQQ,1") << QByteArray("ER01");
    QTest::newRow("empty line") << QByteArrayList() << QByteArray("") << QByteArray("ER01");
    QTest::newRow("mode set") << QByteArrayList() << QByteArray("MDS,7") << QByteArray("OK00");
    QTest::newRow("mode bad") << QByteArrayList() << QByteArray("MDS,x") << QByteArray("ER10");
    QTest::newRow("mode read") << QByteArrayList{"MDS,8"} << QByteArray("MDS") << QByteArray("OK00,8");
    QTest::newRow("channel") << QByteArrayList() << QByteArray("MCH,05") << QByteArray("OK00");
    // Channel 100 is refused; the dump in channelDumpLayout lists 100 channels, 0 to 99.
    QTest::newRow("channel 100") << QByteArrayList() << QByteArray("MCH,100") << QByteArray("ER10");
    // Status field 3 follows the channel chosen by MCH, and an unset field such as 41 reads 0.
    QTest::newRow("channel status") << QByteArrayList{"MCH,12"} << QByteArray("STR,3")
                                    << QByteArray("OK00,12");
    QTest::newRow("unset status") << QByteArrayList() << QByteArray("STR,41") << QByteArray("OK00,0");
    QTest::newRow("sync mode status")
        << QByteArrayList{"SCS,2"} << QByteArray("STR,1") << QByteArray("OK00,2");
    QTest::newRow("speed status") << QByteArrayList{"FSC,1"} << QByteArray("STR,7") << QByteArray("OK00,1");
    QTest::newRow("integration status")
        << QByteArrayList{"VSN,2,0"} << QByteArray("STR,31") << QByteArray("OK00,2");
    QTest::newRow("zero calibration") << QByteArrayList() << QByteArray("ZRC") << QByteArray("OK00");
}

void tst_ProbeSimulator::modelReplies()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    ProbeModel m;
    // QVERIFY2 names the failing setup command, which would otherwise surface only as a mismatch
    // on the checked reply.
    for (const QByteArray& s : setup)
        QVERIFY2(m.Answer(s).startsWith("OK00"), s.constData());
    QCOMPARE(m.Answer(command), reply);
}

// Every sampling count the waveform pages offer is answered with that many
// records (or values); counts outside 1 to 32767 are refused.
void tst_ProbeSimulator::waveCountsOfThePages_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("records"); // -1: refused
    // One row per count at decimation 1; the row name carries the count.
    for (int n : {1024, 2048, 4096, 8192, 16384, 32767})
        QTest::newRow(qPrintable(QString("JWA %1").arg(n)))
            << QByteArray("JWA," + QByteArray::number(n) + ",1") << n;
    // The largest count at decimation 100 checks that the reply delay scales with the third field.
    QTest::newRow("JWA 32767 at d 100") << QByteArray("JWA,32767,100") << 32767;
    QTest::newRow("JAA 8192") << QByteArray("JAA,8192,1") << 8192;
    QTest::newRow("JWA 32768") << QByteArray("JWA,32768,1") << -1;
    QTest::newRow("JWA 0") << QByteArray("JWA,0,1") << -1;
    // A decimation of 0 is refused like a count outside the range.
    QTest::newRow("JWA decimation 0") << QByteArray("JWA,1024,0") << -1;
}

void tst_ProbeSimulator::waveCountsOfThePages()
{
    QFETCH(QByteArray, command);
    QFETCH(int, records);
    ProbeModel m;
    const QByteArray reply = m.Answer(command);
    if (records < 0) {
        QCOMPARE(reply, QByteArray("ER10"));
        return;
    }
    QVERIFY(reply.startsWith("OK00,"));
    // JWA records are separated by ';', JAA values by ','. mid(8) skips "OK00," and three more
    // characters, and the separators left must equal the record count.
    const char separator = command.startsWith("JWA") ? ';' : ',';
    QCOMPARE(reply.mid(8).count(separator), records);
    // The capture takes its sampling time unless told to answer at once.
    QCOMPARE(m.replyDelayMs, int(double(records) * command.split(',').at(2).toInt() * 1000.0 / 3072.0));
    // Reset first, so the check below shows the instant answer left the delay at 0 rather than
    // reading the value from the first answer.
    m.replyDelayMs = 0;
    m.values["JWA.instant"] = "1";
    QCOMPARE(m.Answer(command).mid(8).count(separator), records);
    QCOMPARE(m.replyDelayMs, 0);
}

void tst_ProbeSimulator::memoryRegisters()
{
    ProbeModel m(ProbeModel::BasicSetsOnly);
    QCOMPARE(m.Answer("MCH,07"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMW,0,2.5"), QByteArray("OK00"));
    // Numbers come back in shortest form: -1.25e-3 is read as -0.00125.
    QCOMPARE(m.Answer("CMW,8,-1.25e-3"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMW,11,Lab, A"), QByteArray("OK00")); // a name keeps its commas
    QCOMPARE(m.Answer("CMW,12,2026-12-12 10:11:12"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMW,14,0.3127"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMW,16,250"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMR,0"), QByteArray("OK00,2.5"));
    // Register 4 was never written and reads 1.
    QCOMPARE(m.Answer("CMR,4"), QByteArray("OK00,1"));
    QCOMPARE(m.Answer("CMR,8"), QByteArray("OK00,-0.00125"));
    QCOMPARE(m.Answer("CMR,11"), QByteArray("OK00,Lab, A"));
    QCOMPARE(m.Answer("CMR,12"), QByteArray("OK00,2026-12-12 10:11:12"));
    QCOMPARE(m.Answer("CMR,14"), QByteArray("OK00,0.3127"));
    QCOMPARE(m.Answer("CMR,16"), QByteArray("OK00,250"));

    // Registers belong to the current channel.
    QCOMPARE(m.Answer("MCH,08"), QByteArray("OK00"));
    // A fresh channel shows its defaults: register 0 reads 1 and the name register reads empty.
    QCOMPARE(m.Answer("CMR,0"), QByteArray("OK00,1"));
    QCOMPARE(m.Answer("CMR,11"), QByteArray("OK00,"));

    // Refusals leave the channel as it was.
    for (const char* bad : {"CMW,0,abc", "CMW,13,1", "CMW,9,1", "CMW,15,", "CMW", "CMR,9", "CMR,17", "CMR,x"})
        QVERIFY2(m.Answer(bad).startsWith("ER"), bad);
    // These fields are the targets of the refused CMW,0,abc and CMW,15, so they must still hold
    // their values from before.
    QCOMPARE(m.channels[8].matrix[0], 1.0);
    QCOMPARE(m.channels[8].whiteY, 0.0);
}

// The dump as the program reads it: "OK00," then one line per channel,
// LF-separated, seven ";" fields each behind a label of fixed length.
void tst_ProbeSimulator::channelDumpLayout()
{
    ProbeModel m(ProbeModel::BasicSetsOnly);
    m.Answer("MCH,03");
    for (int k = 0; k < 9; ++k)
        m.Answer("CMW," + QByteArray::number(k) + "," + QByteArray::number(k + 1));
    m.Answer("CMW,11,Panel 3");
    m.Answer("CMW,12,2026-05-06 07:08:09");
    m.Answer("CMW,14,0.3");
    m.Answer("CMW,15,0.31");
    m.Answer("CMW,16,99.5");
    m.channels[5].whiteX = qQNaN();

    // The dump is parsed both with and without a final LF, and the line count must be 100 either
    // way.
    for (bool trailingLf : {true, false}) {
        m.dumpTrailingLf = trailingLf;
        const QByteArray reply = m.Answer("CMR,13");
        QVERIFY(reply.startsWith("OK00,"));
        QVERIFY(!reply.contains('\r'));
        // mid(5) drops "OK00,"; the rest is the channel lines.
        QString body = QString::fromLatin1(reply.mid(5));
        QCOMPARE(body.endsWith('\n'), trailingLf);
        if (body.endsWith('\n'))
            body.chop(1);
        const QStringList lines = body.split('\n');
        QCOMPARE(lines.size(), 100);
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList f = lines[i].split(';');
            QCOMPARE(f.size(), 7);
            // Each field is read past a label of fixed length: 3 characters for the index, 7 for
            // the matrix, 5 for name and timestamp, 2 for each white coordinate and 3 for the last
            // value. Changing a label's length breaks these offsets.
            QCOMPARE(f[0].mid(3).toInt(), i);
            QCOMPARE(f[1].mid(7).split(',').size(), 9);
        }
        const QStringList f3 = lines[3].split(';');
        const QStringList matrix = f3[1].mid(7).split(',');
        for (int k = 0; k < 9; ++k)
            QCOMPARE(matrix[k].toFloat(), float(k + 1));
        QCOMPARE(f3[2].mid(5), QString("Panel 3"));
        QCOMPARE(f3[3].mid(5), QString("2026-05-06 07:08:09"));
        QCOMPARE(f3[4].mid(2).toFloat(), 0.3f);
        QCOMPARE(f3[5].mid(2).toFloat(), 0.31f);
        QCOMPARE(f3[6].mid(3).toFloat(), 99.5f);
        QVERIFY(lines[5].split(';')[4].mid(2).contains("nan"));
    }
}

void tst_ProbeSimulator::measurementFollowsMode()
{
    ProbeModel m;
    // Noise off, so the printed values match the set colour exactly.
    m.readingNoise = false;
    m.SetXYZ(95.04, 100, 108.9);

    // In mode 7 the reply from character 10 on is five comma fields, the first three X, Y and Z.
    m.Answer("MDS,7");
    QByteArray r = m.Answer("MES,1");
    QCOMPARE(r.left(4), QByteArray("OK00"));
    QList<QByteArray> f = r.mid(10).split(',');
    QCOMPARE(f.size(), 5);
    QCOMPARE(f[0].toDouble(), 95.04);
    QCOMPARE(f[1].toDouble(), 100.0);
    QCOMPARE(f[2].toDouble(), 108.9);

    // In mode 0 x and y are printed with four decimals, so 0.329 appears as "0.3290", and Lv is
    // the third field.
    m.SetxyLv(0.3127, 0.329, 250);
    m.Answer("MDS,0");
    f = m.Answer("MES,1").mid(10).split(',');
    QCOMPARE(f.size(), 5);
    QCOMPARE(f[0], QByteArray("0.3127"));
    QCOMPARE(f[1], QByteArray("0.3290"));
    QCOMPARE(f[2].toDouble(), 250.0);

    // The hook sees every measurement and may change the colour.
    int calls = 0;
    // The hook runs before each measurement; the first MES after it sets Lv 1 and the second Lv 2,
    // which the next line reads.
    m.beforeMeasure = [&](ProbeModel& pm) { pm.SetxyLv(0.3, 0.3, ++calls); };
    m.Answer("MES,1");
    QCOMPARE(m.Answer("MES,1").mid(10).split(',')[2], QByteArray("2"));
    // Counts every MES that was answered: two before the hook was set and two after.
    QCOMPARE(m.measureCount, 4);
    QCOMPARE(m.Answer("MES,2"), QByteArray("ER10"));
}

// "MES" answers in the fixed columns the typed dispatcher reads: four digits
// of x and y at 8..11 and 13..16, Lv in the five characters before the last.
void tst_ProbeSimulator::measureReplyColumns_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("Lv");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("D65 at 250") << 0.3127 << 0.329 << 250.0 << QByteArray("OK00,P1;3127;3290;250.0;");
    QTest::newRow("dim") << 0.64 << 0.33 << 0.5 << QByteArray("OK00,P1;6400;3300;0.500;");
    // Four digits with leading zeros: y 0.06 prints as "0600", and Lv 12.346 rounds to "12.35" to
    // keep five characters.
    QTest::newRow("two digits") << 0.15 << 0.06 << 12.346 << QByteArray("OK00,P1;1500;0600;12.35;");
    // A large Lv is printed without a decimal point to stay within five characters.
    QTest::newRow("bright") << 0.3 << 0.6 << 12345.0 << QByteArray("OK00,P1;3000;6000;12345;");
}

void tst_ProbeSimulator::measureReplyColumns()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, Lv);
    QFETCH(QByteArray, reply);
    ProbeModel m;
    m.readingNoise = false;
    m.SetxyLv(x, y, Lv);
    // In x, y, Lv mode; in X, Y, Z mode the reply lists X, Y and Z, which
    // the calibration pages read.
    for (const char* mode : {"MDS,0"}) {
        m.Answer(mode);
        const QByteArray r = m.Answer("MES");
        QCOMPARE(r, reply);
        // In "OK00,P1;3127;3290;250.0;" characters 8 to 11 are "3127" and 13 to 16 are "3290".
        QCOMPARE(r.mid(8, 4).toInt(), qRound(x * 10000));
        QCOMPARE(r.mid(13, 4).toInt(), qRound(y * 10000));
        // right(6).left(5) drops the final ';'. The 0.1 % tolerance covers rounding: 12.346
        // printed as 12.35 differs by 0.004, within 0.0123.
        QVERIFY(qAbs(r.right(6).left(5).toDouble() - Lv) <= Lv * 1e-3);
    }
}

// Every mnemonic has one owning command set; a set that installs one again
// would silently change what another set answers.
void tst_ProbeSimulator::eachCommandHasOneOwner()
{
    ProbeModel m;
    // DoubleInstalls lists each mnemonic installed by more than one command set; joined, they form
    // the failure message.
    QVERIFY2(m.DoubleInstalls().isEmpty(), m.DoubleInstalls().join(' ').constData());
    // A test may still replace any handler afterwards.
    m.SetHandler("MES", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray("OK00,T"); });
    QCOMPARE(m.Answer("MES"), QByteArray("OK00,T"));
    // Replacing a handler through SetHandler after construction is not counted as a double
    // install.
    QVERIFY(m.DoubleInstalls().isEmpty());
}

// Readings vary within 0.1 % on Y and 2e-4 on x and y, repeat from the same
// seed, and are exact with the noise off.
void tst_ProbeSimulator::readingNoise()
{
    ProbeModel m;
    QVERIFY(m.readingNoise);
    m.SetxyLv(0.3127, 0.329, 200);
    // minY starts far above any reading so the first reading replaces it.
    double minY = 1e9, maxY = 0, maxDx = 0, maxDy = 0;
    QList<double> first;
    for (int i = 0; i < 2000; ++i) {
        double X, Y, Z;
        m.Reading(X, Y, Z);
        minY = qMin(minY, Y);
        maxY = qMax(maxY, Y);
        maxDx = qMax(maxDx, qAbs(ProbeModel::Chroma(X, Y, Z) - 0.3127));
        // Swapping X and Y in Chroma yields the y coordinate, which is why this result is compared
        // with 0.329.
        maxDy = qMax(maxDy, qAbs(ProbeModel::Chroma(Y, X, Z) - 0.329));
        if (i < 5)
            first << Y;
    }
    // With Y at 200, every reading must lie in 199.8 to 200.2.
    QVERIFY(minY >= 200 * 0.999 && maxY <= 200 * 1.001);
    // The lower bounds here and below show the noise is really present over 2000 readings, not
    // only bounded.
    QVERIFY2(maxY - minY > 200 * 1e-3, "Y does not vary");
    QVERIFY(maxDx <= 2e-4 + 1e-12 && maxDy <= 2e-4 + 1e-12);
    QVERIFY(maxDx > 1e-4 && maxDy > 1e-4);

    // The first five readings from construction come back, so construction and SeedReadingNoise
    // start the noise from the same seed.
    m.SeedReadingNoise();
    for (double expected : first) {
        double X, Y, Z;
        m.Reading(X, Y, Z);
        QCOMPARE(Y, expected);
    }

    m.readingNoise = false;
    double X, Y, Z;
    m.Reading(X, Y, Z);
    QCOMPARE(Y, 200.0);
    QCOMPARE(ProbeModel::Chroma(X, Y, Z), 0.3127);
}

void tst_ProbeSimulator::commandSetsAreInstalled()
{
    // A handler can be replaced and removed; a fixed reply wins over all.
    ProbeModel m(ProbeModel::BasicSetsOnly);
    m.SetHandler("TYP", [](ProbeModel&, const QList<QByteArray>& args) -> QByteArray {
        // The handler receives the fields after the mnemonic: "TYP" has none and "TYP,a,b" two.
        return "OK00,X" + QByteArray::number(args.size());
    });
    QCOMPARE(m.Answer("TYP"), QByteArray("OK00,X0"));
    QCOMPARE(m.Answer("TYP,a,b"), QByteArray("OK00,X2"));
    // Fixed replies are keyed by the whole line and answer before any handler.
    m.fixedReplies["TYP,a,b"] = "ER22";
    QCOMPARE(m.Answer("TYP,a,b"), QByteArray("ER22"));
    // A counted fixed reply (here a silent probe) is given that many times,
    // then the line is answered as usual; an uncounted one stays.
    m.fixedReplies["TYP,a"] = QByteArray();
    m.fixedReplyCounts["TYP,a"] = 2;
    // Count 2: this and the next "TYP,a" are silent, then the third reaches the handler, while the
    // uncounted "TYP,a,b" keeps its reply throughout.
    QCOMPARE(m.Answer("TYP,a"), QByteArray());
    QCOMPARE(m.Answer("TYP,a,b"), QByteArray("ER22"));
    QCOMPARE(m.Answer("TYP,a"), QByteArray());
    QCOMPARE(m.Answer("TYP,a"), QByteArray("OK00,X1"));
    // Once the count is used up, both the reply and its count are removed.
    QVERIFY(!m.fixedReplies.contains("TYP,a") && !m.fixedReplyCounts.contains("TYP,a"));
    QCOMPARE(m.Answer("TYP,a,b"), QByteArray("ER22"));
    m.RemoveHandler("TYP");
    // Without a handler the mnemonic is unknown and gets ER01.
    QCOMPARE(m.Answer("TYP"), QByteArray("ER01"));
    m.SetHandler("QUIET", [](ProbeModel&, const QList<QByteArray>&) { return QByteArray(); });
    // An empty reply from a handler means the probe stays silent.
    QCOMPARE(m.Answer("QUIET"), QByteArray());

    // The third argument false drops V2 from the bare VER reply, as --no-v2 does for the program.
    m.SetProfile("4.10.2", "VTR2-K20", false);
    QCOMPARE(m.Answer("VER,1"), QByteArray("OK00,4.10.2"));
    QVERIFY(!m.Answer("VER").contains("V2"));
}

void tst_ProbeSimulator::pty_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expected");

    // Commands end with CR and each reply ends with CR.
    QTest::newRow("reply") << None << QByteArray("VER,1\r") << QByteArray("OK00,5.00.10\r");
    QTest::newRow("error code") << Error << QByteArray("MES,1\r") << QByteArray("ER10\r");
    QTest::newRow("error only for its command") << Error << QByteArray("MDS,7\r") << QByteArray("OK00\r");
    // The trailing bytes follow the reply's CR.
    QTest::newRow("trailing bytes") << Trailing << QByteArray("TYP\r") << QByteArray("OK00,VTR2-K40\rxy");
    QTest::newRow("doubled") << Doubled << QByteArray("MCH,05\r") << QByteArray("OK00\rOK00\r");
    // The second copy of the reply is replaced by the given code.
    QTest::newRow("doubled, other") << DoubledOther << QByteArray("MCH,05\r") << QByteArray("OK00\rER10\r");
    QTest::newRow("unknown") << Unknown << QByteArray("XXX\r") << QByteArray("ER01\r");
    // Both commands in one write are answered in order, and the second sees the channel set by the
    // first.
    QTest::newRow("two commands in one write")
        << TwoInOneWrite << QByteArray("MCH,07\rSTR,3\r") << QByteArray("OK00\rOK00,7\r");
    QTest::newRow("LF after CR is no command")
        << None << QByteArray("VER,1\r\n") << QByteArray("OK00,5.00.10\r");
}

void tst_ProbeSimulator::pty()
{
    QFETCH(Fault, fault);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expected);

    SimProbe probe;
    QVERIFY(probe.IsStarted());
    ProbeSimulator& sim = probe.Sim();
    switch (fault) {
    case Error:
        sim.SetErrorFor("MES", "ER10");
        break;
    case Trailing:
        sim.SetTrailingBytes("xy");
        break;
    case Doubled:
        sim.SetDoubledReplies(true);
        break;
    case DoubledOther:
        sim.SetDoubledReplies(true, "ER10");
        break;
    default:
        break;
    }
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);
    port.write(sent);
    QVERIFY(reader.WaitBytes(expected.size()));
    WaitMs(100); // nothing more follows
    QCOMPARE(reader.all, expected);
    // Keeps only the parts ended by a CR: "VER,1\r\n" splits into "VER,1" and "\n", and only
    // "VER,1" is kept, so a leftover LF must not be recorded as a command.
    const QList<QByteArray> lines = sent.split('\r').mid(0, sent.count('\r'));
    QCOMPARE(sim.ReceivedCommands(), lines);
    // With all commands already received, a zero timeout succeeds at once; one more command never
    // arrives within 50 ms.
    QVERIFY(sim.WaitForCommands(lines.size(), 0));
    QVERIFY(!sim.WaitForCommands(lines.size() + 1, 50));
}

void tst_ProbeSimulator::splitReplyComesInTwoReads()
{
    SimProbe probe;
    // The reply is cut after two bytes with a pause between the pieces long enough that the port
    // reads them separately.
    probe.Sim().SetSplitReply(true, 2, 300);
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);
    port.write("MCH,01\r");
    QVERIFY(reader.WaitBytes(5));
    QCOMPARE(reader.all, QByteArray("OK00\r"));
    QCOMPARE(reader.chunks.size(), 2);
    QCOMPARE(reader.chunks.first(), QByteArray("OK"));
}

void tst_ProbeSimulator::delayAndMute()
{
    SimProbe probe;
    ProbeSimulator& sim = probe.Sim();
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);

    // A second of real time at any time scale: far from the look below,
    // and measured as a whole.
    sim.SetDelayMs(TintaroTest::Unscaled(1000));
    QElapsedTimer clock;
    clock.start();
    port.write("TYP\r");
    // Waiting for the command's receipt first makes the next check show a reply held back, not one
    // still in transit.
    QVERIFY(WaitFor([&] { return sim.ReceivedCommands().size() == 1; }));
    WaitMs(100);
    QVERIFY(reader.all.isEmpty()); // the reply is still held back
    QVERIFY(reader.WaitBytes(14));
    // 990 rather than 1000 leaves room for timer granularity.
    QVERIFY2(clock.elapsed() >= 990, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reader.all, QByteArray("OK00,VTR2-K40\r"));

    sim.SetDelayMs(0);
    // Muted, the command is still recorded but gets no reply.
    sim.SetMute(true);
    // Cleared so the later WaitBytes counts only the next reply.
    reader.all.clear();
    port.write("VER,1\r");
    QVERIFY(WaitFor([&] { return sim.ReceivedCommands().size() == 2; }));
    WaitMs(300);
    QVERIFY(reader.all.isEmpty());
    QCOMPARE(sim.ReceivedCommands().last(), QByteArray("VER,1"));

    sim.SetMute(false);
    port.write("VER,1\r");
    QVERIFY(reader.WaitBytes(13));
    QCOMPARE(reader.all, QByteArray("OK00,5.00.10\r"));

    sim.ClearReceived();
    QVERIFY(sim.ReceivedCommands().isEmpty());
}

// Two commands sent back to back, the first one slow: the probe works on one
// command at a time, so the quick one's reply never overtakes the slow
// one's, and its own time counts from when the slow reply went out.
void tst_ProbeSimulator::repliesKeepTheCommandsOrder_data()
{
    QTest::addColumn<int>("probeMs"); // the probe's time per command, real ms
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("erring"); // the quick command gets an error code
    QTest::addColumn<QByteArray>("second"); // the quick command's reply

    QTest::newRow("a quick command after a slow one") << 0 << false << false << QByteArray("OK00,VTR2-K40\r");
    QTest::newRow("a slow probe") << 500 << false << false << QByteArray("OK00,VTR2-K40\r");
    QTest::newRow("split replies") << 300 << true << false << QByteArray("OK00,VTR2-K40\r");
    QTest::newRow("an error code") << 500 << false << true << QByteArray("ER22\r");
}

void tst_ProbeSimulator::repliesKeepTheCommandsOrder()
{
    QFETCH(int, probeMs);
    QFETCH(bool, split);
    QFETCH(bool, erring);
    QFETCH(QByteArray, second);

    SimProbe probe;
    ProbeSimulator& sim = probe.Sim();
    // The slow command takes 600 ms of its own, real time at any scale.
    const int slowMs = TintaroTest::Unscaled(600);
    // Edit installs the handler on the model of the running simulator; the handler sets a delay
    // for its own reply only.
    sim.Edit([slowMs](ProbeModel& m) {
        m.SetHandler("SLW", [slowMs](ProbeModel& model, const QList<QByteArray>&) {
            model.replyDelayMs = slowMs;
            return ProbeModel::Ok(QByteArray("SLOW"));
        });
    });
    // The 0 row adds no per-command time, so its gap check below always holds.
    sim.SetDelayMs(TintaroTest::Unscaled(probeMs));
    if (split)
        sim.SetSplitReply(true, 2, TintaroTest::Unscaled(100));
    if (erring)
        sim.SetErrorFor("TYP", "ER22");
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);

    // Both commands go in one write, so the second is already waiting when the slow one starts.
    port.write("SLW\rTYP\r");
    const QByteArray first = "OK00,SLOW\r";
    QVERIFY(reader.WaitBytes(first.size() + second.size()));
    WaitMs(100); // nothing more follows
    QCOMPARE(reader.all, first + second);
    if (split) // each reply in its two pieces, one after the other
        QCOMPARE(reader.chunks, (QList<QByteArray>{"OK", first.mid(2), "OK", second.mid(2)}));
    // The quick command's work began when the slow reply had gone out.
    const qint64 gap = reader.ArrivalOf(first.size()) - reader.ArrivalOf(first.size() - 1);
    // Half of probeMs leaves room for timer and scheduling slack; with probeMs 500 the gap must
    // reach 250 ms.
    QVERIFY2(gap >= probeMs / 2, qPrintable(QString("%1 ms after the slow reply").arg(gap)));
}

void tst_ProbeSimulator::nothingUnasked()
{
    SimProbe probe;
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);
    // For 300 ms with no command sent, nothing may arrive.
    WaitMs(300);
    QVERIFY(reader.all.isEmpty());
    // SendRaw writes its bytes as given, with no CR framing added, so all 9 arrive unchanged.
    probe.Sim().SendRaw("OK00\rjunk");
    QVERIFY(reader.WaitBytes(9));
    QCOMPARE(reader.all, QByteArray("OK00\rjunk"));
}

void tst_ProbeSimulator::unplugAndReplug()
{
    SimProbe probe;
    ProbeSimulator& sim = probe.Sim();
    const QString path = probe.PortPath();
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    QList<QSerialPort::SerialPortError> errors;
    // QSerialPort may also signal NoError; only real errors are collected.
    connect(&port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError)
            errors.append(e);
    });

    // A reply in flight is lost with the pty.
    sim.SetDelayMs(2000);
    port.write("VER,1\r");
    QVERIFY(WaitFor([&] { return sim.ReceivedCommands().size() == 1; }));
    sim.Unplug();
    QVERIFY(!sim.IsPlugged());
    QVERIFY(!linkExists(path));
    QVERIFY(WaitFor([&] { return !errors.isEmpty(); }));
    port.close();
    QSerialPort again;
    again.setPortName(path);
    // While unplugged, the path cannot be opened.
    QVERIFY(!again.open(QIODevice::ReadWrite));

    sim.SetDelayMs(0);
    sim.Replug();
    QVERIFY(sim.IsPlugged());
    QVERIFY(linkExists(path));
    // Replug restores the same path, so a client can reopen by name.
    QCOMPARE(sim.PortPath(), path);
    QSerialPort fresh;
    QVERIFY(probe.OpenPort(&fresh));
    Reader reader(fresh);
    fresh.write("TYP\r");
    QVERIFY(reader.WaitBytes(14));
    QCOMPARE(reader.all, QByteArray("OK00,VTR2-K40\r")); // nothing of the old reply

    // Stopping also removes the link.
    sim.Stop();
    QVERIFY(!linkExists(path));
}

void tst_ProbeSimulator::rawHandler()
{
    SimProbe probe;
    ProbeSimulator& sim = probe.Sim();
    // The raw handler sees each write's bytes before any line parsing.
    sim.SetRawHandler([](const QByteArray& bytes) {
        return bytes == QByteArray("\x7f") ? QByteArray("\x79") : QByteArray();
    });
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);
    port.write("\x7f");
    QVERIFY(reader.WaitBytes(1));
    QCOMPARE(reader.all, QByteArray("\x79"));
    // Clearing the handler returns the simulator to line handling.
    sim.SetRawHandler(nullptr);
    port.write("VER,1\r");
    QVERIFY(reader.WaitBytes(14));
    // all was not cleared, so mid(1) skips the single raw reply; 14 bytes is that byte plus the 13
    // of the VER reply.
    QCOMPARE(reader.all.mid(1), QByteArray("OK00,5.00.10\r"));
}

// A command that enters a byte-wise exchange from inside the model; the bytes
// after its CR in the same write already belong to that exchange.
void tst_ProbeSimulator::byteModeFromACommand()
{
    SimProbe probe;
    probe.Sim().Edit([](ProbeModel& m) {
        m.SetHandler("UPD", [](ProbeModel& m, const QList<QByteArray>&) -> QByteArray {
            // Set from inside the handler, so every later write goes to this function; it answers
            // one byte per byte received, and a single zero byte clears it and answers "Q".
            m.byteHandler = [](ProbeModel& m, const QByteArray& bytes) -> QByteArray {
                if (bytes == QByteArray(1, '\0')) {
                    m.byteHandler = nullptr;
                    return "Q";
                }
                return QByteArray(bytes.size(), '\x79');
            };
            return ProbeModel::Ok();
        });
    });
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);
    // The byte after the CR in the same write already reaches the byte handler and is answered
    // with one byte.
    port.write("UPD,1\r\x7f");
    QVERIFY(reader.WaitBytes(6));
    QCOMPARE(reader.all, QByteArray("OK00\r\x79"));
    port.write(QByteArray(1, '\0'));
    QVERIFY(reader.WaitBytes(7));
    port.write("VER,1\r");
    // 20 bytes: 5 for the OK, 1 for the byte reply, 1 for "Q" and 13 for the VER reply.
    QVERIFY(reader.WaitBytes(20));
    QCOMPARE(reader.all, QByteArray("OK00\r\x79QOK00,5.00.10\r"));
    // Bytes taken in byte mode are recorded as entries too, one per write.
    QCOMPARE(
        probe.Sim().ReceivedCommands(), (QList<QByteArray>{"UPD,1", "\x7f", QByteArray(1, '\0'), "VER,1"}));
}

void tst_ProbeSimulator::modelChangesWhileRunning()
{
    SimProbe probe;
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    Reader reader(port);
    probe.Sim().Edit([](ProbeModel& m) { m.SetProfile("4.01.0", "VTR2-K10", false); });
    {
        // Direct access to Model() is wrapped in the lock; the block ends and releases it before
        // any command is sent.
        auto lock = probe.Sim().Lock();
        probe.Model().channels[0].name = "Edited";
    }
    // Register 11 holds the channel name, as in memoryRegisters, so CMR,11 reads the edited name
    // of channel 0.
    port.write("VER,1\rTYP\rCMR,11\r");
    const QByteArray expected = "OK00,4.01.0\rOK00,VTR2-K10\rOK00,Edited\r";
    QVERIFY(reader.WaitBytes(expected.size()));
    QCOMPARE(reader.all, expected);
}

void tst_ProbeSimulator::program()
{
    const QString exe = QCoreApplication::applicationDirPath() + "/tintaro-sim";
    QVERIFY2(QFileInfo::exists(exe), qPrintable(exe));
    QTemporaryDir dir;
    // The link goes into a subdirectory that does not yet exist; the check below requires the
    // program to create it.
    const QString link = dir.path() + "/sub/COM7";
    QProcess proc;
    proc.start(exe, {"--link", link, "--version", "4.20.1", "--model", "VTR2-K20", "--no-v2"});
    QVERIFY(proc.waitForStarted());
    // The program's first output begins with the link path, which the test treats as the sign that
    // the link is ready.
    QVERIFY(proc.waitForReadyRead(10000));
    QVERIFY(proc.readAllStandardOutput().startsWith(link.toLocal8Bit()));
    QVERIFY(linkExists(link));

    QSerialPort port;
    port.setPortName(link);
    QVERIFY(port.open(QIODevice::ReadWrite));
    Reader reader(port);
    port.write("VER,1\rTYP\rVER\r");
    QVERIFY(reader.WaitBytes(38));
    // With --no-v2 the bare VER reply carries no V2.
    QCOMPARE(reader.all, QByteArray("OK00,4.20.1\rOK00,VTR2-K20\rOK00,VTR1,1.10\r"));
    port.close();

    // On termination the program exits normally with code 0 and removes its link.
    proc.terminate();
    QVERIFY(proc.waitForFinished(10000));
    QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
    QCOMPARE(proc.exitCode(), 0);
    QVERIFY(!linkExists(link));

    QProcess bad;
    // An option missing its value makes the program exit with code 2.
    bad.start(exe, {"--model"});
    QVERIFY(bad.waitForFinished(10000));
    QCOMPARE(bad.exitCode(), 2);
}

// The program takes the simulator's fault settings on its command line.
void tst_ProbeSimulator::programFaultOptions()
{
    const QString exe = QCoreApplication::applicationDirPath() + "/tintaro-sim";
    QTemporaryDir dir;
    const QString link = dir.path() + "/COM9";
    QProcess proc;
    proc.start(
        exe, {"--link", link, "--delay", "400", "--error", "TYP=ER22", "--trailing", "#", "--no-noise"});
    QVERIFY(proc.waitForStarted());
    QVERIFY(proc.waitForReadyRead(10000));

    QSerialPort port;
    port.setPortName(link);
    QVERIFY(port.open(QIODevice::ReadWrite));
    Reader reader(port);
    QElapsedTimer clock;
    clock.start();
    port.write("TYP\r");
    QVERIFY(reader.WaitBytes(6));
    // 350 rather than 400 leaves room for timer slack.
    QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reader.all, QByteArray("ER22\r#"));
    reader.all.clear();
    port.write("MDS,0\rMES\r");
    QVERIFY(reader.WaitBytes(32));
    // The trailing "#" follows every reply, and without noise the default measurement prints
    // exactly.
    QCOMPARE(reader.all, QByteArray("OK00\r#OK00,P1;3127;3290;100.0;\r#"));
    port.close();
    proc.terminate();
    QVERIFY(proc.waitForFinished(10000));

    // A non-number delay, an error without "=" and a non-number split are each rejected with exit
    // code 2.
    for (const QStringList& bad : {QStringList{"--link", link, "--delay", "soon"},
             QStringList{"--link", link, "--error", "TYP"}, QStringList{"--link", link, "--split", "x"}}) {
        QProcess p;
        p.start(exe, bad);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
    }
}

// A long run keeps only the latest received commands, but counts them all.
void tst_ProbeSimulator::receivedHistoryIsBounded()
{
    SimProbe probe;
    ProbeSimulator& sim = probe.Sim();
    // Muted, so no replies are sent while the burst is taken in.
    sim.SetMute(true);
    QSerialPort port;
    QVERIFY(probe.OpenPort(&port));
    // 500 commands more than the history holds, so the oldest 500 must be dropped.
    const int total = ProbeSimulator::kReceivedHistory + 500;
    QByteArray burst;
    for (int i = 0; i < total; ++i)
        burst += "N" + QByteArray::number(i) + '\r';
    port.write(burst);
    // ReceivedCount counts every command, including those dropped from the history.
    QVERIFY(WaitFor([&] { return sim.ReceivedCount() == total; }, 10000));
    const QList<QByteArray> kept = sim.ReceivedCommands();
    QCOMPARE(kept.size(), ProbeSimulator::kReceivedHistory);
    QCOMPARE(kept.last(), "N" + QByteArray::number(total - 1));
    // total minus kReceivedHistory is 500, so the oldest kept command is "N500".
    QCOMPARE(kept.first(), "N" + QByteArray::number(total - ProbeSimulator::kReceivedHistory));
    // WaitForCommands compares with the full count, not the size of the kept list.
    QVERIFY(sim.WaitForCommands(total, 100));
}

void tst_ProbeSimulator::fixtureListsAndOpensSharedPort()
{
    auto names = [] {
        QStringList out;
        for (const PortEntry& e : PortPaths::AvailablePorts())
            out << e.name;
        return out;
    };
    {
        SimProbe probe;
        // ListAs makes the port list and DevicePath map the name to this probe's link.
        probe.ListAs("COM7");
        QVERIFY(names().contains("COM7"));
        QCOMPARE(PortPaths::DevicePath("COM7"), probe.PortPath());
        SimProbe other;
        other.ListAs("COM4");
        QCOMPARE(PortPaths::DevicePath("COM4"), other.PortPath());
        other.ListAs("COM7"); // a newer listing takes the name
        QCOMPARE(PortPaths::DevicePath("COM7"), other.PortPath());
        // A probe holds one listed name, so relisting other as COM7 drops COM4.
        QVERIFY(!names().contains("COM4"));
        // probe takes COM7 back, so the unplug below affects the listed name.
        probe.ListAs("COM7");
        probe.Sim().Unplug(); // listed only while the link exists
        QVERIFY(!names().contains("COM7"));
        probe.Sim().Replug();
        QVERIFY(names().contains("COM7"));

        // Opens the shared instrument port from SerialPortHolder on this probe's link.
        QVERIFY(probe.OpenSharedPort());
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        QVERIFY(port->isOpen());
        QCOMPARE(port->baudRate(), 115200);
        port->write("TYP\r");
        QVERIFY(WaitFor([&] { return port->bytesAvailable() >= 14; }));
        QCOMPARE(port->readAll(), QByteArray("OK00,VTR2-K40\r"));
    }
    // When both probes are destroyed at the block's end, the shared port is closed and the listing
    // is gone.
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QVERIFY(!names().contains("COM7"));
}

TINTARO_TEST_MAIN(tst_ProbeSimulator)
#include "tst_ProbeSimulator.moc"
