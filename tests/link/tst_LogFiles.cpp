/*
 * Checks the log line formatting and the two log files against a clock the test controls.
 * LogFormat builds a timestamped, coloured pane line, and FileLine strips it down to the line
 * written to file. DailyLogFile is one shared instance that writes lines to a file named after the
 * current day in the documents folder. RegulateLog writes each line of a text, with a short time
 * in front, to a per-day file under the application's pcfg folder. Each test starts from a fixed
 * clock and freshly made folders, and cleanup closes the daily file before those folders are
 * deleted.
 */
#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/RegulateLog.h"
#include "platform/AppPaths.h"

#include "TintaroTest.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace
{

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QDateTime At(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

class tst_LogFiles : public QObject
{
    Q_OBJECT

    QDateTime m_now;

    void SetNow(const QDateTime& t) { m_now = t; }

private slots:
    void init()
    {
        // Every timestamp the formatters and both logs produce comes from m_now through this
        // clock, so the expected bytes can be spelled out exactly.
        LogFormat::SetClock([this] { return m_now; });
        SetNow(At(2026, 3, 4, 10, 11, 12, 345));
        QDir().mkpath(AppPaths::DocumentsDir());
        QDir().mkpath(AppPaths::ApplicationDir() + "/pcfg");
    }

    void cleanup()
    {
        // The shared instance outlives each test, so its file is closed before the folder holding
        // it is removed.
        DailyLogFile::GetInstance()->Close();
        QDir(AppPaths::ApplicationDir() + "/pcfg").removeRecursively();
        QDir(AppPaths::DocumentsDir()).removeRecursively();
        // Passing an empty function replaces the lambda that captures this test object.
        LogFormat::SetClock({});
    }

    void paneAndFileLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("file");

        // Pane and file lines both begin with the clock's time in square brackets, with
        // milliseconds, followed by one space.
        const QString t = "[2026-03-04 10:11:12.345] ";
        QTest::newRow("plain red") << "Command execution error time out!"
                                   << "red"
                                   << "<font color=red>" + t + "Command execution error time out!</font>"
                                   << t + "Command execution error time out!";
        QTest::newRow("tx frame keeps its CR")
            << LogFormat::TxLine("MES,1\r") << "green"
            << "<font color=green>" + t + " Tx 6--- MES,1\r</font>" << t + " Tx 6--- MES,1\r";
        QTest::newRow("the file keeps text after '<'")
            << "Rx <OK00> a<b"
            << "red"
            << "<font color=red>" + t + "Rx <OK00> a<b</font>" << t + "Rx <OK00> a<b";
        QTest::newRow("percent signs stay")
            << "50% %1 %2"
            << "green"
            << "<font color=green>" + t + "50% %1 %2</font>" << t + "50% %1 %2";
    }

    void paneAndFileLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(QString, pane);
        QFETCH(QString, file);
        const QString built = LogFormat::PaneLine(LogFormat::Now(), text, colour);
        QCOMPARE(built, pane);
        QCOMPARE(LogFormat::FileLine(built), file);
    }

    void frameLines()
    {
        QCOMPARE(LogFormat::TxLine("MES,1\r"), QString(" Tx 6--- MES,1\r"));
        QCOMPARE(LogFormat::RxLine("OK00,1"), QString(" Rx 6--- OK00,1"));
        // An empty frame gives a length of 0 and no text after the dashes.
        QCOMPARE(LogFormat::RxLine(""), QString(" Rx 0--- "));
    }

    void dailyFileBytes()
    {
        DailyLogFile* log = DailyLogFile::GetInstance();
        QVERIFY(log->Open());
        const QString path = AppPaths::DocumentsDir() + "/2026-03-04";
        QCOMPARE(QFileInfo(log->FileName()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());

        const QString pane = LogFormat::PaneLine(LogFormat::Now(), LogFormat::TxLine("MES,1\r"), "green");
        // WriteLine adds no time of its own; this line carries one only because it went through
        // PaneLine and FileLine.
        QVERIFY(log->WriteLine(LogFormat::FileLine(pane)));
        SetNow(At(2026, 3, 4, 10, 11, 13, 7));
        // Although the clock has moved on, the bytes below show no time for this line: the daily
        // file writes exactly what it is given.
        QVERIFY(log->WriteLine(QString::fromUtf8("Is it 等待?")));

        // Every line ends in CR CR LF, and the first has one CR more, taken from the frame. The
        // Chinese text is stored as UTF-8.
        QCOMPARE(ReadAll(path),
            QByteArray("[2026-03-04 10:11:12.345]  Tx 6--- MES,1\r\r\r\n"
                       "Is it \xe7\xad\x89\xe5\xbe\x85?\r\r\n"));

        // Opening again appends instead of truncating.
        QVERIFY(log->Open());
        QVERIFY(log->WriteLine("third"));
        // The earlier bytes are still at the start of the file, with the new line after them.
        QVERIFY(ReadAll(path).endsWith("?\r\r\nthird\r\r\n"));
        QVERIFY(ReadAll(path).startsWith("[2026-03-04 10:11:12.345]"));
    }

    // Every line of both logs carries its time: an entry whose text holds
    // line breaks (a failure and the note under it, as its page shows them)
    // is written as one line per line of text, each with the entry's time,
    // blank lines left out. A daily line written without a time (the fit's
    // matrices) is written as it is given.
    void entryWithLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stamped"); // the daily line begins with the time
        QTest::addColumn<QByteArray>("daily");
        QTest::addColumn<QByteArray>("regulate");

        const QByteArray d = "[2026-03-04 10:11:12.345] ";
        const QByteArray r = "10:11:12.345 ";
        const QByteArray note = "The memory channel is half-written: 13 of 14 values are new.";
        // A leading break produces no empty line: the stamp goes on the note itself.
        QTest::newRow("leading break") << "\n" + QString(note) << true << d + note + "\r\r\n"
                                       << r + note + "\r\n";
        QTest::newRow("break in the middle")
            << "Solidify color matrix parameter 3 failed!\n" + QString(note) << true
            << d + "Solidify color matrix parameter 3 failed!\r\r\n" + d + note + "\r\r\n"
            << r + "Solidify color matrix parameter 3 failed!\r\n" + r + note + "\r\n";
        QTest::newRow("CR LF") << "first\r\nsecond" << true << d + "first\r\r\n" + d + "second\r\r\n"
                               << r + "first\r\n" + r + "second\r\n";
        QTest::newRow("trailing break") << "Download stopped: serial port lost!\n"
                                        << true << d + "Download stopped: serial port lost!\r\r\n"
                                        << r + "Download stopped: serial port lost!\r\n";
        QTest::newRow("blank lines between")
            << "one\n\n  \r\ntwo" << true << d + "one\r\r\n" + d + "two\r\r\n"
            << r + "one\r\n" + r + "two\r\n";
        QTest::newRow("paragraph separator")
            << QString("one") + QChar(0x2029) + "two" << true << d + "one\r\r\n" + d + "two\r\r\n"
            << r + "one\r\n" + r + "two\r\n";
        // When only breaks are given, each log still gets one stamped empty line.
        QTest::newRow("breaks only") << "\n\n" << true << d + "\r\r\n" << r + "\r\n";
        QTest::newRow("a line without a time")
            << "[1, 0, 0]\n[0, 1, 0]\n[0, 0, 1]" << false
            << QByteArray("[1, 0, 0]\n[0, 1, 0]\n[0, 0, 1]\r\r\n")
            << r + "[1, 0, 0]\r\n" + r + "[0, 1, 0]\r\n" + r + "[0, 0, 1]\r\n";
    }

    void entryWithLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(bool, stamped);
        QFETCH(QByteArray, daily);
        QFETCH(QByteArray, regulate);

        DailyLogFile* log = DailyLogFile::GetInstance();
        QVERIFY(log->Open());
        // Stamped lines go through the pane and file formatting as the program's entries do;
        // unstamped ones reach the daily file as raw text.
        const QString line
            = stamped ? LogFormat::FileLine(LogFormat::PaneLine(LogFormat::Now(), text, "red")) : text;
        QVERIFY(log->WriteLine(line));
        // The regulate log gets the raw text and stamps each line itself.
        RegulateLog::Write(text);

        QCOMPARE(ReadAll(AppPaths::DocumentsDir() + "/2026-03-04"), daily);
        QCOMPARE(ReadAll(RegulateLog::PathForDate(QDate(2026, 3, 4))), regulate);
    }

    void dailyFileFollowsTheDate()
    {
        DailyLogFile* log = DailyLogFile::GetInstance();
        // One millisecond before midnight, so the next write is the first one of a new day.
        SetNow(At(2026, 3, 4, 23, 59, 59, 999));
        QVERIFY(log->Open());
        QVERIFY(log->WriteLine("before midnight"));
        SetNow(At(2026, 3, 5, 0, 0, 0, 0));
        // The write after midnight goes to the new day's file without any call to Open.
        QVERIFY(log->WriteLine("after midnight"));

        const QString dir = AppPaths::DocumentsDir();
        QCOMPARE(ReadAll(dir + "/2026-03-04"), QByteArray("before midnight\r\r\n"));
        QCOMPARE(ReadAll(dir + "/2026-03-05"), QByteArray("after midnight\r\r\n"));
        QVERIFY(log->FileName().endsWith("2026-03-05"));

        // A write with no open file re-opens by itself when the name differs...
        log->Close();
        SetNow(At(2026, 3, 6, 8, 0, 0, 0));
        QVERIFY(log->WriteLine("next day"));
        QCOMPARE(ReadAll(dir + "/2026-03-06"), QByteArray("next day\r\r\n"));
        // ...but after Close on the same day it has nothing to write to.
        log->Close();
        // After Close on the same day the file name does not differ, so nothing re-opens and the
        // write returns false.
        QVERIFY(!log->WriteLine("lost"));
        QCOMPARE(ReadAll(dir + "/2026-03-06"), QByteArray("next day\r\r\n"));
    }

    // A missing documents folder is created; one that cannot be (a file in
    // its place) makes Open() fail with a reason, and lines are swallowed.
    void dailyFileCreatesTheDocumentsFolder()
    {
        QDir(AppPaths::DocumentsDir()).removeRecursively();
        DailyLogFile* log = DailyLogFile::GetInstance();
        QVERIFY(log->Open());
        QVERIFY(log->ErrorText().isEmpty());
        QVERIFY(log->WriteLine("kept"));
        QCOMPARE(ReadAll(AppPaths::DocumentsDir() + "/2026-03-04"), QByteArray("kept\r\r\n"));

        log->Close();
        QDir(AppPaths::DocumentsDir()).removeRecursively();
        // A plain file at the folder's path keeps the folder from being made.
        QFile blocker(AppPaths::DocumentsDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!log->Open());
        QVERIFY(log->ErrorText().contains(QDir::toNativeSeparators(AppPaths::DocumentsDir())));
        QVERIFY(log->WriteLine("nowhere")); // reported as written, as the callers expect
        // Removing the blocker and remaking the folder leaves a usable folder for cleanup, and the
        // last Open shows the log recovers.
        QVERIFY(QFile::remove(AppPaths::DocumentsDir()));
        QVERIFY(QDir().mkpath(AppPaths::DocumentsDir()));
        QVERIFY(log->Open());
    }

    void regulateFileBytes()
    {
        RegulateLog::Write(LogFormat::TxLine("MES,1\r"));
        SetNow(At(2026, 3, 4, 10, 11, 12, 400));
        // This is 400 ms within the same second, so only the milliseconds tell the two short times
        // apart.
        RegulateLog::Write("a<b");

        const QString folder = AppPaths::ApplicationDir() + "/pcfg/RegulateLogFlie";
        QVERIFY(QFileInfo(folder).isDir());
        // The regulate file is named year-month-day with no zero padding and a .txt ending.
        const QString path = folder + "/2026-3-4.txt";
        QCOMPARE(QFileInfo(RegulateLog::PathForDate(QDate(2026, 3, 4))).absoluteFilePath(),
            QFileInfo(path).absoluteFilePath());
        // The regulate log gets the whole text, '<' and all.
        QCOMPARE(ReadAll(path),
            QByteArray("10:11:12.345  Tx 6--- MES,1\r\r\n"
                       "10:11:12.400 a<b\r\n"));
        // Nothing lands beside the folder under a name holding backslashes.
        const QStringList stray
            = QDir(AppPaths::ApplicationDir()).entryList(QStringList() << "*\\*", QDir::Files);
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(", ")));
    }

    void regulateFileNamedByDayWithoutPadding_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("single digits") << QDate(2027, 1, 9) << "2027-1-9.txt";
        QTest::newRow("double digits") << QDate(2026, 12, 31) << "2026-12-31.txt";
    }

    void regulateFileNamedByDayWithoutPadding()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        SetNow(QDateTime(date, QTime(1, 2, 3, 4)));
        RegulateLog::Write("x");
        // The short time is zero-padded: 1:02:03.004 is written as 01:02:03.004.
        QCOMPARE(ReadAll(AppPaths::ApplicationDir() + "/pcfg/RegulateLogFlie/" + name),
            QByteArray("01:02:03.004 x\r\n"));
    }

    // The folders of the regulate log are created; when they cannot be,
    // the daily log says so once.
    void regulateLogCreatesItsFolders()
    {
        QDir(AppPaths::ApplicationDir() + "/pcfg").removeRecursively();
        RegulateLog::Write("kept");
        QCOMPARE(ReadAll(RegulateLog::PathForDate(QDate(2026, 3, 4))), QByteArray("10:11:12.345 kept\r\n"));

        QDir(AppPaths::ApplicationDir() + "/pcfg").removeRecursively();
        // A file named pcfg stops both the pcfg folder and the RegulateLogFlie folder below it
        // from being created.
        QFile blocker(AppPaths::ApplicationDir() + "/pcfg");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The daily log has to be open to receive the notice about the missing folder.
        QVERIFY(DailyLogFile::GetInstance()->Open());
        RegulateLog::Write("dropped");
        RegulateLog::Write("dropped again");
        const QByteArray daily = ReadAll(AppPaths::DocumentsDir() + "/2026-03-04");
        // Two failing writes still leave the notice in the daily file exactly once.
        QCOMPARE(daily.count("The regulate log folder"), 1);
        QVERIFY(daily.contains("RegulateLogFlie could not be created!"));
        QVERIFY(QFile::remove(AppPaths::ApplicationDir() + "/pcfg"));
    }
};

TINTARO_TEST_MAIN(tst_LogFiles)
#include "tst_LogFiles.moc"
