// The dialog base as a page sees it: its hidden base form, the hub's
// notices, the Tx/Rx log lines, the reply and time-out slots and the typed
// reply dispatcher.

#include "SimProbe.h"
#include "TintaroTest.h"

#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/RegulateLog.h"
#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTextEdit>

#include <memory>

namespace
{

// A page as the program's pages are built: base panels hidden, its own
// notices connected to the hub and the hub's notices to itself.
class StubPage : public qxPublicConfig
{
    Q_OBJECT
public:
    // With a null hub the page is built but stays unconnected, which is how the log, time-out and
    // dispatcher tests use it; derivedPageShowsNoneOfTheBaseForm shows that the argument is not
    // kept as the widget's Qt parent.
    explicit StubPage(qxPublicConfig* hub)
        : qxPublicConfig(hub)
    {
        // Hiding the base panels is what derivedPageShowsNoneOfTheBaseForm relies on: once the
        // page is shown, none of the three base panels and not the text log is visible.
        HideBasePanels();
        setWindowTitle(QStringLiteral("Stub"));
        resize(200, 100);
        // Without a hub there is nothing to relay through, so the notice counters below stay at
        // zero and empty for such a page.
        if (!hub)
            return;
        // The page's three send signals go to the hub's slots, and the hub's receive signals come
        // back to the lambdas below; hubRelaysNoticesToEveryone shows that the sender hears its
        // own notice this way, just as every other connected page does.
        connect(this, &qxPublicConfig::Signal_SendUpdateMCH, hub, &qxPublicConfig::Slot_UpdateMCH);
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
        connect(this, &qxPublicConfig::Signal_SendClosePort, hub, &qxPublicConfig::Slot_PortClosed);
        // channelNotices counts channel notices, modeNotices keeps each mode argument in arrival
        // order, and portNotices counts port-close notices.
        connect(hub, &qxPublicConfig::Signal_RecvUpdateMCH, this, [this] { ++channelNotices; });
        connect(hub, &qxPublicConfig::Signal_RecvChangeMDS, this, [this](QString m) { modeNotices << m; });
        connect(hub, &qxPublicConfig::Signal_RecvClosePort, this, [this] { ++portNotices; });
    }

    // Calls the protected time-out slot directly with an empty port name and zero counts, so
    // timeoutSlot can check its handling without a real request having to time out on the probe.
    void FireTimeout()
    {
        QString port;
        Slot_RecvTimeout(port, 0, 0);
    }
    // Hands a reply straight to the reply slot as if it had come from the port;
    // receivedFrameStopsAtNul uses this to feed bytes that the probe simulator would not send.
    void FireReply(unsigned int type, unsigned int operation, QByteArray reply)
    {
        QString port;
        Slot_RecvMessage(port, type, operation, reply);
    }

    int channelNotices = 0;
    QStringList modeNotices;
    int portNotices = 0;
};

// A fixed clock, installed through LogFormat::SetClock in initTestCase, gives every log line the
// same stamp, so the expected file text can be spelled out byte for byte; the 89 ms show as
// ".089".
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7, 89));

// Returns an empty array when the file can't be opened. A missing file therefore has a "before"
// size of 0, and mid(0) keeps everything written since.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Empty lines are dropped, so the count is the number of lines shown in the pane and not the
// number of line breaks.
QStringList PaneLines(qxPublicConfig& d)
{
    return d.GetTextLog()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The fixture shares one simulated probe, whose shared port stays open for the whole run, plus a
// record of every transport call the pages make.
class tst_DialogBase : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimProbe> probe;
    // Filled by the transport tap that initTestCase installs and emptied in init, so each test
    // sees only the requests its own page sent.
    QList<ProbeTransportCall> calls;

    // Both paths are taken for the fixed clock's date, so the tests read the same files the
    // logging writes into.
    QString DailyPath() const { return DailyLogFile::PathForDate(kNow.date()); }
    QString RegulatePath() const { return RegulateLog::PathForDate(kNow.date()); }

private slots:
    // The order matters: the probe's port is opened, the clock is fixed, and the pcfg directory
    // exists before the daily log file is opened, and each step is verified.
    void initTestCase()
    {
        probe.reset(new SimProbe);
        probe->SteadyReadings();
        QVERIFY(probe->OpenSharedPort());
        LogFormat::SetClock([] { return kNow; });
        QVERIFY(QDir().mkpath(TestEnv::Current()->Path(QStringLiteral("pcfg"))));
        QVERIFY(DailyLogFile::GetInstance()->Open());
        // Every transport call a page makes is appended to calls; xyzChain and dispatcher read the
        // entries' type, operation and command.
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& c) { calls.append(c); });
    }

    // Teardown runs in reverse: the tap and the clock are cleared before the probe is destroyed,
    // so no later call writes into this fixture's list.
    void cleanupTestCase()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        LogFormat::SetClock(nullptr);
        probe.reset();
    }

    // Each test starts with the shared port free, an empty call list, debug logging on, and the
    // simulator's faults and received commands cleared. This is why frameLinesWithDebugOff can
    // switch debug off for itself alone.
    void init()
    {
        QVERIFY(SimProbe::WaitSharedPortFree());
        calls.clear();
        qxCfgData::GetInstance()->debugEnabled = true;
        probe->Sim().ClearFaults();
        probe->Sim().ClearReceived();
    }

    void derivedPageShowsNoneOfTheBaseForm()
    {
        qxPublicConfig hub(nullptr);
        StubPage page(&hub);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.PublicConfigPanel()->isVisible());
        QVERIFY(!page.PublicEditPanel()->isVisible());
        QVERIFY(!page.MakeFilePanel()->isVisible());
        QVERIFY(!page.GetTextLog()->isVisible());
        // The constructor's parent is not used: every dialog is a window.
        QVERIFY(page.parent() == nullptr);
        QVERIFY(!hub.isVisible());
        // No visible top-level window may carry the base form's "Para Setting" title, so building
        // the page must not have shown the base form anywhere.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(w->isVisible() && w->windowTitle() == QLatin1String("Para Setting")));
        // A screenshot saved for a person to look at; nothing checks it.
        page.grab().save(QStringLiteral("/tmp/base_stubpage.png"));
    }

    // A successful MCH or MDS reaches every page connected to the hub, the
    // sender included, before the command method returns.
    void hubRelaysNoticesToEveryone()
    {
        qxPublicConfig hub(nullptr);
        StubPage sender(&hub), other(&hub);

        QVERIFY(sender.ExecMCH(QStringLiteral("05")));
        QCOMPARE(sender.channelNotices, 1);
        QCOMPARE(other.channelNotices, 1);

        QVERIFY(sender.ExecMDS(QStringLiteral("7")));
        QCOMPARE(sender.modeNotices, QStringList{"7"});
        QCOMPARE(other.modeNotices, QStringList{"7"});

        // Once the simulator answers ER10, both commands return false and the other page's counts
        // stay at one channel notice and mode "7". Only successful commands are relayed.
        probe->Sim().SetErrorFor("MDS", "ER10");
        QVERIFY(!sender.ExecMDS(QStringLiteral("0")));
        probe->Sim().SetErrorFor("MCH", "ER10");
        QVERIFY(!sender.ExecMCH(QStringLiteral("06")));
        QCOMPARE(other.modeNotices, QStringList{"7"});
        QCOMPARE(other.channelNotices, 1);

        // A close signal from one page reaches both pages through the hub, the sender included.
        emit other.Signal_SendClosePort();
        QCOMPARE(sender.portNotices, 1);
        QCOMPARE(other.portNotices, 1);
        // The hub only relays; it keeps no notice of its own.
        QCOMPARE(hub.measureMode, QString());
    }

    // The number after Tx or Rx is the frame's length: "MES,1\r" is 6 bytes and "OK00,P1" is 7.
    // The daily file ends each line with "\r\r\n" and the regulate file with "\r\n", after the
    // frame's own "\r".
    void frameLinesWithDebugOn()
    {
        StubPage d(nullptr);
        const QByteArray dailyBefore = ReadAll(DailyPath());
        const QByteArray regulateBefore = ReadAll(RegulatePath());

        d.LogSend(QStringLiteral("MES,1\r"));
        d.LogRecv("OK00,P1");

        const QByteArray daily = ReadAll(DailyPath()).mid(dailyBefore.size());
        QCOMPARE(daily,
            QByteArray("[2026-03-04 05:06:07.089]  Tx 6--- MES,1\r\r\r\n"
                       "[2026-03-04 05:06:07.089]  Rx 7--- OK00,P1\r\r\n"));
        const QByteArray regulate = ReadAll(RegulatePath()).mid(regulateBefore.size());
        QCOMPARE(regulate,
            QByteArray("05:06:07.089  Tx 6--- MES,1\r\r\n"
                       "05:06:07.089  Rx 7--- OK00,P1\r\n"));
        const QStringList lines = PaneLines(d);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QLatin1String("[2026-03-04 05:06:07.089]")));
        QVERIFY(lines.at(0).contains(QLatin1String("Tx 6--- MES,1")));
        QVERIFY(lines.at(1).contains(QLatin1String("Rx 7--- OK00,P1")));
        // Frame lines are drawn in green in the rich-text pane, so the colour shows in the HTML
        // and not in the plain text.
        QVERIFY(d.GetTextLog()->toHtml().contains(QLatin1String("#008000"))); // green
    }

    void frameLinesWithDebugOff()
    {
        // Switched off before the page is built; init switches it back on for the next test.
        qxCfgData::GetInstance()->debugEnabled = false;
        StubPage d(nullptr);
        const QByteArray dailyBefore = ReadAll(DailyPath());
        const QByteArray regulateBefore = ReadAll(RegulatePath());

        d.LogSend(QStringLiteral("MES,1\r"));
        d.LogRecv("OK00,P1");
        // The first placeholder is the pane's first line, so the second goes below it.
        QCOMPARE(PaneLines(d).size(), 2);
        d.LogSend(QStringLiteral("MES,1\r"));
        d.LogRecv("OK00,P1");
        QCOMPARE(PaneLines(d).size(), 2);

        // After a real line a run of placeholders collapses into one.
        d.AppendLog(QStringLiteral("Mes ok"), QStringLiteral("red"));
        d.LogSend(QStringLiteral("MES,1\r"));
        d.LogRecv("OK00,P1");
        d.LogSend(QStringLiteral("MES,1\r"));
        const QStringList lines = PaneLines(d);
        // On failure the message lists the pane's lines joined by "|", which shows where a
        // placeholder line went.
        QVERIFY2(lines.size() == 4, qPrintable(lines.join("|")));
        QVERIFY(lines.at(2).endsWith(QLatin1String("Mes ok")));
        QVERIFY(lines.at(3).endsWith(QLatin1String("Is getting data...")));

        // Neither file gets a frame or a placeholder; the real line goes to both.
        QCOMPARE(ReadAll(DailyPath()).mid(dailyBefore.size()),
            QByteArray("[2026-03-04 05:06:07.089] Mes ok\r\r\n"));
        QCOMPARE(ReadAll(RegulatePath()).mid(regulateBefore.size()), QByteArray("05:06:07.089 Mes ok\r\n"));
    }

    // Probe text is shown literally in the rich-text pane; the daily file
    // keeps the whole text, markup characters included.
    void replyTextIsNotMarkup()
    {
        StubPage d(nullptr);
        const QByteArray dailyBefore = ReadAll(DailyPath());
        const QByteArray regulateBefore = ReadAll(RegulatePath());
        // This is 16 bytes, counted as written: "<b>" is 3, "OK00" is 4, "</b>" is 4 and "&amp;"
        // is 5. The Rx line therefore shows "Rx 16---", and the pane's plain text keeps the tags.
        d.LogRecv("<b>OK00</b>&amp;");
        QVERIFY(d.GetTextLog()->toPlainText().contains(QLatin1String("Rx 16--- <b>OK00</b>&amp;")));
        QCOMPARE(ReadAll(DailyPath()).mid(dailyBefore.size()),
            QByteArray("[2026-03-04 05:06:07.089]  Rx 16--- <b>OK00</b>&amp;\r\r\n"));
        QCOMPARE(ReadAll(RegulatePath()).mid(regulateBefore.size()),
            QByteArray("05:06:07.089  Rx 16--- <b>OK00</b>&amp;\r\n"));
    }

    void receivedFrameStopsAtNul()
    {
        StubPage d(nullptr);
        // The explicit length of 9 keeps the NUL and "tail" inside the array; the constructor that
        // takes only a char pointer would stop at the NUL. The logged line reads "Rx 4--- OK00".
        QByteArray reply("OK00\0tail", 9);
        d.FireReply(CmdTypeMES, 4, reply);
        QVERIFY(d.GetTextLog()->toPlainText().contains(QLatin1String("Rx 4--- OK00")));
        QVERIFY(!d.GetTextLog()->toPlainText().contains(QLatin1String("tail")));
    }

    // Among these rows only operations 4, 6 and 8 emit Signal_Timeout. The log line, its red
    // colour and the reset of recvCounter are checked for every row.
    void timeoutSlot_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("emits");
        QTest::newRow("3") << 3 << false;
        QTest::newRow("4") << 4 << true;
        QTest::newRow("6") << 6 << true;
        QTest::newRow("8") << 8 << true;
        QTest::newRow("9") << 9 << false;
    }
    void timeoutSlot()
    {
        QFETCH(int, operation);
        QFETCH(bool, emits);
        StubPage d(nullptr);
        QSignalSpy spy(&d, &qxPublicConfig::Signal_Timeout);
        d.SetOperateType(operation);
        // Set to a nonzero value so that finding 0 afterwards shows the slot reset the counter.
        d.recvCounter = 7;
        d.FireTimeout();
        QCOMPARE(spy.count(), emits ? 1 : 0);
        QCOMPARE(d.recvCounter, 0);
        QVERIFY(d.GetTextLog()->toPlainText().contains(QLatin1String("Command execution error time out!")));
        QVERIFY(d.GetTextLog()->toHtml().contains(QLatin1String("#ff0000")));
    }

    // A typed request that gets no answer ends in the time-out slot.
    void typedRequestTimesOut()
    {
        StubPage d(nullptr);
        QSignalSpy spy(&d, &qxPublicConfig::Signal_Timeout);
        // A muted simulator answers nothing, so the request can end only through the time-out; the
        // spy waits up to 8 s for it.
        probe->Sim().SetMute(true);
        d.SendSCS(QStringLiteral("1"), 4);
        QVERIFY(spy.wait(8000));
        QVERIFY(SimProbe::WaitSharedPortFree()); // after the grace for a late reply
        QVERIFY(d.GetTextLog()->toPlainText().contains(QLatin1String("Command execution error time out!")));
    }

    // Operation code 5 goes on to the dispatcher (a second Rx line and the
    // signals); other codes are only logged.
    void replySlotDispatchesOperation5Only()
    {
        {
            // The model is changed under the simulator's lock. Its reply is set back to "OK00" at
            // the end so later tests get that reply again.
            auto lock = probe->Sim().Lock();
            probe->Model().zeroCalReply = "OK21";
        }
        // A fresh page for each operation code, so the counts of signals and Rx lines from one
        // pass don't carry into the next.
        for (int op : {4, 5}) {
            StubPage d(nullptr);
            QSignalSpy flick(&d, &qxPublicConfig::SendFlickResult);
            d.SendZRC(QString(), op);
            QVERIFY(WaitFor([&] { return !d.PortBusy(); }, 5000));
            // With operation 5 the reply is logged once by the reply slot and once more by the
            // dispatcher, hence 2 lines; with 4 only the slot logs it.
            const int rxLines = d.GetTextLog()->toPlainText().count(QLatin1String("Rx 4--- OK21"));
            if (op == 5) {
                QCOMPARE(flick.count(), 1);
                QCOMPARE(flick.first().at(0).toString(), QStringLiteral("OK21"));
                QCOMPARE(flick.first().at(1).toString(), QString());
                QCOMPARE(rxLines, 2);
            } else {
                QCOMPARE(flick.count(), 0);
                QCOMPARE(rxLines, 1);
            }
        }
        auto lock = probe->Sim().Lock();
        probe->Model().zeroCalReply = "OK00";
    }

    // An OK reply to XYZ announces the reading and asks STR,0, whose OK00
    // asks STR,5.
    void xyzChain()
    {
        {
            auto lock = probe->Sim().Lock();
            // With X, Y and Z all 100, the first two values checked below are 100 out of the sum
            // of 300, shown as "0.333333", and the third is "100".
            probe->Model().SetXYZ(100, 100, 100);
        }
        StubPage d(nullptr);
        QSignalSpy bright(&d, &qxPublicConfig::SendBrightResult);
        d.SendXYZ(QString(), 5);
        QVERIFY(WaitFor([&] { return probe->Sim().ReceivedCommands().size() >= 3 && !d.PortBusy(); }, 5000));
        // The extra 100 ms lets any further command or signal arrive, so the exact list of three
        // commands and the single bright signal are checked after they could have grown.
        WaitMs(100);
        QCOMPARE(probe->Sim().ReceivedCommands(), (QList<QByteArray>{"XYZ", "STR,0", "STR,5"}));
        QCOMPARE(bright.count(), 1);
        const QList<QVariant> a = bright.first();
        QCOMPARE(a.at(0).toString(), QStringLiteral("0.333333"));
        QCOMPARE(a.at(1).toString(), QStringLiteral("0.333333"));
        QCOMPARE(a.at(2).toString(), QStringLiteral("100"));
        QCOMPARE(a.at(5).toString(), QString());
        // The tap's second and third entries are the two STR requests; the third is checked to
        // carry operation 5, the same code XYZ was sent with.
        QCOMPARE(calls.at(1).type, 4u);
        QCOMPARE(calls.at(2).type, 9u);
        QCOMPARE(calls.at(2).operation, 5u);
    }

    void dispatcher_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("bright");
        QTest::addColumn<int>("flick");
        // bright and flick are the expected signal counts; debug is the expected argument of the
        // debug-info signal; followUp is the first command the page sends on its own; rxLines is
        // the number of Rx lines in the pane.
        QTest::addColumn<QString>("debug"); // "-" for none
        QTest::addColumn<QByteArray>("followUp");
        QTest::addColumn<int>("rxLines");

        const QByteArray mes = "OK00,P1;3127;3290;160.0;";
        const QByteArray xyz = "OK00,P1; 100.0000; 100.0000; 100.0000";
        QTest::newRow("MES OK00") << 32u << mes << 1 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("MES OK04") << 32u << QByteArray("OK04,P1;3127;3290;160.0;") << 1 << 0 << "-"
                                  << QByteArray() << 1;
        QTest::newRow("MES OK08 only")
            << 32u << QByteArray("OK08,P1;3127;3290;160.0;") << 0 << 0 << "-" << QByteArray() << 0;
        QTest::newRow("MES ER15") << 32u << QByteArray("ER15") << 0 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("MES ER22") << 32u << QByteArray("ER22") << 0 << 0 << "ER2" << QByteArray() << 1;
        QTest::newRow("MES ER99") << 32u << QByteArray("ER99") << 0 << 0 << "-" << QByteArray() << 0;
        QTest::newRow("MES not a reading")
            << 32u << QByteArray("OK00,P1;abcd;efgh;ijklm;") << 0 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("XYZ with ER20 too")
            << 31u << (xyz + ",ER20") << 1 << 0 << "-" << QByteArray("STR,0\r") << 1;
        QTest::newRow("XYZ") << 31u << xyz << 1 << 0 << "-" << QByteArray("STR,0\r") << 1;
        QTest::newRow("XYZ ER20") << 31u << QByteArray("ER20") << 0 << 0 << "ER2" << QByteArray() << 1;
        QTest::newRow("command reading") << 33u << mes << 1 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("command error") << 33u << QByteArray("ER10") << 0 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("ZRC OK21") << 35u << QByteArray("OK21") << 0 << 1 << "-" << QByteArray() << 1;
        QTest::newRow("ZRC ER10") << 35u << QByteArray("ER10") << 0 << 0 << "-" << QByteArray() << 0;
        QTest::newRow("STR,0 OK00") << 4u << QByteArray("OK00,0") << 0 << 0 << "-" << QByteArray("STR,5\r")
                                    << 1;
        QTest::newRow("STR,0 ER10") << 4u << QByteArray("ER10") << 0 << 0 << "-" << QByteArray() << 0;
        QTest::newRow("STR,5 OK00") << 9u << QByteArray("OK00,2.5") << 0 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("MDS,6 OK00") << 21u << QByteArray("OK00") << 0 << 0 << "-" << QByteArray() << 1;
        QTest::newRow("MDS,7 OK00") << 22u << QByteArray("OK00") << 0 << 0 << "-" << QByteArray() << 0;
        QTest::newRow("other type") << 24u << QByteArray("OK00") << 0 << 0 << "-" << QByteArray() << 0;
    }
    void dispatcher()
    {
        QFETCH(uint, type);
        QFETCH(QByteArray, reply);
        QFETCH(int, bright);
        QFETCH(int, flick);
        QFETCH(QString, debug);
        QFETCH(QByteArray, followUp);
        QFETCH(int, rxLines);
        StubPage d(nullptr);
        QSignalSpy brightSpy(&d, &qxPublicConfig::SendBrightResult);
        QSignalSpy flickSpy(&d, &qxPublicConfig::SendFlickResult);
        QSignalSpy debugSpy(&d, &qxPublicConfig::Signal_RecvDebugeInfo);
        QString port;
        QByteArray r = reply;
        // Calls the dispatcher directly with operation 5, bypassing the reply slot, so rxLines
        // counts only the lines the dispatcher logs; some rows expect 0.
        d.DispatchReply(port, type, 5, r);
        QCOMPARE(brightSpy.count(), bright);
        QCOMPARE(flickSpy.count(), flick);
        QCOMPARE(debugSpy.count(), debug == QLatin1String("-") ? 0 : 1);
        if (debugSpy.count())
            QCOMPARE(debugSpy.first().at(0).toString(), debug);
        // An empty call list means no follow-up was sent, which matches the rows whose followUp is
        // empty.
        QCOMPARE(calls.isEmpty() ? QByteArray() : calls.first().command, followUp);
        QCOMPARE(d.GetTextLog()->toPlainText().count(QLatin1String(" Rx ")), rxLines);
        // A row that sent a follow-up waits for that request to end before its page is destroyed.
        if (!followUp.isEmpty())
            WaitFor([&] { return !d.PortBusy(); }, 5000);
    }

    void constructionReadsPortConfig()
    {
        TestEnv* env = TestEnv::Current();
        // With the file removed and the mode preset to 1, the first page shows that construction
        // overwrites the mode with 0 and uses 115200 baud, 7 data bits and 2 stop bits.
        QFile::remove(env->Path(QStringLiteral("sysconfig/config.ini")));
        qxCfgData::GetInstance()->serialPortMode = 1;
        {
            StubPage d(nullptr);
            QCOMPARE(qxCfgData::GetInstance()->serialPortMode, 0);
            QCOMPARE(d.baudRate, 115200);
            QCOMPARE(d.databits, 7);
            QCOMPARE(d.stopbits, 2);
            QCOMPARE(d.testMethods, 2);
        }
        // Single=false and Double=true give mode 1 and the file's 9600 baud. The next file has
        // both set to true and gives mode 0.
        QVERIFY(env->WriteFile(QStringLiteral("sysconfig/config.ini"),
            "[sysConfig]\nSingle=false\nDouble=true\nBaudRate=9600\n"));
        {
            StubPage d(nullptr);
            QCOMPARE(qxCfgData::GetInstance()->serialPortMode, 1);
            QCOMPARE(d.baudRate, 9600);
            QCOMPARE(d.databits, 0);
        }
        QVERIFY(env->WriteFile(
            QStringLiteral("sysconfig/config.ini"), "[sysConfig]\nSingle=true\nDouble=true\n"));
        {
            StubPage d(nullptr);
            QCOMPARE(qxCfgData::GetInstance()->serialPortMode, 0);
        }
        QFile::remove(env->Path(QStringLiteral("sysconfig/config.ini")));
    }
};

TINTARO_TEST_MAIN(tst_DialogBase)
#include "tst_DialogBase.moc"
