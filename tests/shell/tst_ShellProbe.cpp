/*
 * Qt Test suite that drives the probe dialogs (the parameter dialog, the frequency sync dialog,
 * the version dialog and the command console) against a simulated probe on the shared serial port.
 * init() gives each test a fresh SimProbe with its port open and a new qxPublicConfig hub; the
 * test then works the dialogs only through widgets found by object name. The checks look at the
 * exact command lines the simulator received (Sent()), the four status texts kept in
 * SerialPortHolder, the message boxes answered through ModalAnswerer, the hub's signals and the
 * daily log. cleanup() fails a test that raised a box nobody prepared for, and it deletes the scan
 * settings file so the next test starts without one.
 */
#include "DailyLogTail.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "QXCommandTooler.h"
#include "qxPublicConfigNEW.h"
#include "qxSyncFreq.h"
#include "qxVersionInfo.h"

#include "OtherReader.h"
#include "PanelOpen.h"
#include "link/ChannelRecord.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/qxCfgData.h"
#include "link/qxSerialPortSetting.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <memory>

namespace
{
// The probe dialogs also carry the dialog base's hidden form, whose object
// names partly repeat theirs; their own widgets come last.
template <class T> T* Own(QWidget* dialog, const char* name)
{
    // A null result means no widget of that type and name was found. The callers here dereference
    // the result at once, so each object name must match the form exactly.
    const QList<T*> found = dialog->findChildren<T*>(QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.last();
}

// The order is fixed: sync mode, speed mode, averaging, integration time. Every expected status
// list in the tests follows this order.
QStringList StatusTexts()
{
    SerialPortHolder* h = SerialPortHolder::GetInstance();
    return {h->syncModeText, h->speedModeText, h->averagingText, h->integrationTimeText};
}

// QStringList::value returns an empty string for an index it lacks, so SetStatusTexts({}) clears
// all four texts, as init() relies on.
void SetStatusTexts(const QStringList& texts)
{
    SerialPortHolder* h = SerialPortHolder::GetInstance();
    h->syncModeText = texts.value(0);
    h->speedModeText = texts.value(1);
    h->averagingText = texts.value(2);
    h->integrationTimeText = texts.value(3);
}

// Walks the buttons prefix0 to prefix(count-1) and returns the id of the first checked one. It
// returns -1 when none is checked, which the tests read as "the form shows no mode". Each button
// in the range must exist, because Own's result is dereferenced.
int CheckedId(QWidget* dialog, const QString& prefix, int count)
{
    for (int id = 0; id < count; ++id) {
        if (Own<QAbstractButton>(dialog, qPrintable(prefix + QString::number(id)))->isChecked())
            return id;
    }
    return -1;
}

// The parameter dialog as the user gets it: shown first, then read.
bool ShownAndRead(qxPublicConfigNEW& dlg, int timeoutMs = 20000)
{
    // Showing comes first because the dialog's read starts from being shown;
    // paramShowsBeforeItReads checks that nothing goes out before show(). WaitFor returns false on
    // time-out, so the caller's QVERIFY fails instead of hanging.
    dlg.show();
    return WaitFor([&dlg] { return dlg.ReadTried(); }, timeoutMs);
}

// The whole daily log, on from one day's file into the next.
QByteArray DailyLog()
{
    // Tests take DailyLog().size() before an action and read mid(size) afterwards, so they see
    // only the lines the action added.
    return DailyLogTail().Bytes();
}
} // namespace

// Each private slot is one test, run by QtTest in declaration order. A slot named X_data supplies
// the rows of test X, and X reads them with QFETCH or compares against them with QTEST.
class tst_ShellProbe : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once for the whole suite; init and cleanup run around every test and every
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    // Parameter settings
    void paramReadsFillForm();
    void paramReadsEdgeReplies_data();
    void paramReadsEdgeReplies();
    void paramWithoutProbeKeepsStatusTexts();
    void paramUnreadSettingsAreNeverWritten_data();
    void paramUnreadSettingsAreNeverWritten();
    void paramSyncButtonsEnableFields();
    void paramApplySequence_data();
    void paramApplySequence();
    void paramAveragingOutOfRangeStopsAfterChannel_data();
    void paramAveragingOutOfRangeStopsAfterChannel();
    void paramRefusedWriteIsReported_data();
    void paramRefusedWriteIsReported();
    void paramNumberFieldsCarryNoExtraArguments();
    void paramCancelSendsNothing();
    void paramOkWhileApplyingIsIgnored();
    void paramChineseStatusTexts();
    void paramShowsBeforeItReads();
    void paramReadGivesWayToOk();
    void closingMidExchangeFreesThePort_data();
    void closingMidExchangeFreesThePort();

    // Frequency synchronisation
    void syncPortClosed();
    void syncDirect();
    void syncDirectErrorReply();
    void syncFrequencyTextRefused_data();
    void syncFrequencyTextRefused();
    void syncScanPicksSteadiestFrequency_data();
    void syncScanPicksSteadiestFrequency();
    void syncScanRefusesEndlessSettings_data();
    void syncScanRefusesEndlessSettings();
    void syncScanMeasurementFails();
    void syncDirectReplyMustBeANumber_data();
    void syncDirectReplyMustBeANumber();
    void syncScanNeedsTheSpeedModeRead_data();
    void syncScanNeedsTheSpeedModeRead();
    void syncScanCancelledOrOutOfTime_data();
    void syncScanCancelledOrOutOfTime();
    void syncScanIsTheUsersSequence();
    void paramPointAloneIsNoNumber();
    void syncScanWithoutReadableReplies();
    void syncScanFollowsTheRecordedMode_data();
    void syncScanFollowsTheRecordedMode();
    void syncCutByAnUnplug_data();
    void syncCutByAnUnplug();

    // Version
    void versionQueries_data();
    void versionQueries();
    void versionShownFillsFields();
    void versionOkAndEsc();

    // Command console
    void consoleNotices_data();
    void consoleNotices();
    void consoleDebugOffShowsPlaceholder();
    void consoleEmptyCommandDoesNothing();
    void consolePortClosed();
    void consoleReturnSendsOnce();
    void consoleReturnWhileWaitingIsIgnored();
    void consoleDecidedByThePortRule_data();
    void consoleDecidedByThePortRule();
    void consoleWritesChangeTheChannels_data();
    void consoleWritesChangeTheChannels();

    void screenshots();

private:
    // Lists every line the simulator received since the last ClearReceived, in arrival order, as
    // Latin-1 text. The tests compare it with bare command texts such as "STR,1".
    QStringList Sent() const;
    // Sets the value the model answers for a key, such as "STR,7". This holds for replies the
    // simulator builds; fixedReplies, used elsewhere, carries whole raw replies instead.
    void SetValue(const QByteArray& key, const QByteArray& value);
    // Writes the [SyncFreq] group the sync dialog reads its scan step, range and readings per
    // frequency from; cleanup deletes the file again.
    void WriteScanSettings(const QString& step, const QString& range, const QString& times);
    // The probe's luminance varies with the distance between its INT
    // frequency and the display's refresh frequency `refresh`.
    void SetFlicker(double refresh);

    // Owns the simulator; init replaces it before each test and cleanup destroys it after the hub.
    std::unique_ptr<SimProbe> m_probe;
    // Hub passed to the dialogs; QSignalSpy instances listen on it for the channel notice
    // (Signal_RecvUpdateMCH) and the mode notice (Signal_RecvChangeMDS).
    std::unique_ptr<qxPublicConfig> m_hub;
};

void tst_ShellProbe::initTestCase()
{
    // Opens the daily log once for the suite, so DailyLog() can read what the dialogs write during
    // the tests.
    DailyLogFile::GetInstance()->Open();
}

void tst_ShellProbe::init()
{
    // Drops prepared answers and recorded texts left over from the previous test.
    ModalAnswerer::Clear();
    // With debugging off the console shows a placeholder instead of the traffic. Tests that read
    // the console's Tx and Rx lines switch it back on themselves.
    qxCfgData::GetInstance()->debugEnabled = false;
    // Empty status texts, so a test can see which of them a dialog filled in.
    SetStatusTexts({});
    m_probe.reset(new SimProbe);
    m_probe->SteadyReadings();
    QVERIFY(m_probe->IsStarted());
    // The port starts open for every test; tests that need it closed call CloseSharedPort first.
    QVERIFY(m_probe->OpenSharedPort());
    m_hub.reset(new qxPublicConfig(nullptr));
}

void tst_ShellProbe::cleanup()
{
    // Any box that came up without a prepared AcceptNext or Run counts as unexpected. It is
    // checked before Clear wipes the count.
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
    m_hub.reset();
    m_probe.reset();
    // Removes the settings WriteScanSettings wrote, so the next test's sync dialog finds no scan
    // settings file.
    QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
}

QStringList tst_ShellProbe::Sent() const
{
    QStringList out;
    for (const QByteArray& line : m_probe->Sim().ReceivedCommands())
        out << QString::fromLatin1(line);
    return out;
}

void tst_ShellProbe::SetValue(const QByteArray& key, const QByteArray& value)
{
    // The model is changed only under the simulator's lock; the returned guard holds the lock
    // until the end of this scope.
    auto lock = m_probe->Sim().Lock();
    m_probe->Model().values[key] = value;
}

void tst_ShellProbe::WriteScanSettings(const QString& step, const QString& range, const QString& times)
{
    // Example: WriteScanSettings("0.25", "0.5", "4") writes Step=0.25, Range=0.5, MesTimes=4.
    // syncScanPicksSteadiestFrequency then checks that the dialog reports those three values.
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini",
        QStringLiteral("[SyncFreq]\nStep=%1\nRange=%2\nMesTimes=%3\n").arg(step, range, times).toLatin1()));
}

void tst_ShellProbe::SetFlicker(double refresh)
{
    auto lock = m_probe->Sim().Lock();
    // Runs before every measurement the model answers. It reads the frequency from the stored SCS
    // value "mode,frequency" and sets the luminance Y to swing above or below 100 by turns. A
    // frequency close to refresh therefore gives steady readings.
    m_probe->Model().beforeMeasure = [refresh](ProbeModel& m) {
        const QList<QByteArray> scs = m.values.value("SCS").split(',');
        // With no two-part SCS value (a sync mode such as "1" without a frequency), f equals
        // refresh and the swing is zero.
        const double f = scs.size() == 2 ? scs.at(1).toDouble() : refresh;
        // Worked example for refresh 50.30 and "SCS,4,50.25": f = 50.25, swing = 10 * 0.05 = 0.5,
        // so the readings alternate between 99.5 and 100.5.
        const double swing = 10.0 * std::fabs(f - refresh);
        m.Y = 100.0 + (m.measureCount % 2 ? swing : -swing);
    };
}

// ---- parameter settings ----

void tst_ShellProbe::paramReadsFillForm()
{
    // Each SetValue gives the answer to one read query; each of these values is then checked in
    // the form or the status texts below.
    SetValue("STR,1", "4");
    SetValue("STR,28", "59.9400");
    SetValue("STR,17", "16.6700");
    SetValue("STR,7", "1");
    SetValue("STR,8", "16");
    SetValue("STR,31", "2");
    {
        auto lock = m_probe->Sim().Lock();
        // The channel the model reports for the query STR,3, which the combo box below shows as
        // MCH07.
        m_probe->Model().memoryChannel = 7;
    }
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    // The seven queries, in the order the dialog sends them on being shown.
    QCOMPARE(Sent(), (QStringList{"STR,1", "STR,28", "STR,17", "STR,7", "STR,8", "STR,31", "STR,3"}));
    // The value "4" given for STR,1 checks rb_SyncMode4.
    QCOMPARE(CheckedId(&dlg, "rb_SyncMode", 6), 4);
    QCOMPARE(CheckedId(&dlg, "rb_speedMode", 4), 1);
    // "59.9400" is shown with two decimals.
    QCOMPARE(Own<QLineEdit>(&dlg, "le_Vsyncf")->text(), QStringLiteral("59.94"));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_ManualTime")->text(), QStringLiteral("16.67"));
    // Sync mode 4 enables the frequency field and leaves the time field disabled, as in
    // paramSyncButtonsEnableFields.
    QVERIFY(Own<QLineEdit>(&dlg, "le_Vsyncf")->isEnabled());
    QVERIFY(!Own<QLineEdit>(&dlg, "le_ManualTime")->isEnabled());
    QCOMPARE(Own<QLineEdit>(&dlg, "le_avgtime")->text(), QStringLiteral("16"));
    // The value "2" given for STR,31 selects the text "Double-Frame".
    QCOMPARE(Own<QComboBox>(&dlg, "cb_IntegrationTime")->currentText(), QStringLiteral("Double-Frame"));
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memorychannnel")->currentText(), QStringLiteral("MCH07"));
    // The channel list has 100 entries; index 99 is sent as "MCH,99" in paramApplySequence.
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memorychannnel")->count(), 100);
    QVERIFY(!Own<QWidget>(&dlg, "cb_selectmode")->isVisibleTo(&dlg));
    // A successful read rewrites all four status texts from what it read: sync 4 with 59.94
    // becomes "INT:59.94[Hz]" and speed 1 becomes "Fast".
    QCOMPARE(StatusTexts(), (QStringList{"INT:59.94[Hz]", "Fast", "16", "Double-Frame"}));
}

// Each row changes the reply to one query and lists what the form and the status texts must show.
// "earlier" marks a status text the read left unchanged.
void tst_ShellProbe::paramReadsEdgeReplies_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("syncId");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("integrationIndex");
    QTest::addColumn<bool>("integrationEnabled");
    QTest::addColumn<QStringList>("status");
    // Other items: sync 0, frequency 60.0000, time 16.6700, speed 3, averaging 1, integration 1.
    QTest::newRow("no integration setting") << QByteArray("STR,31") << QByteArray("ER10") << 0 << "60.00"
                                            << -1 << false << QStringList{"NTSC:59.94[Hz]", "Auto", "1", ""};
    // A value outside the combo's list leaves it on index -1 but enabled, and the integration
    // status text empty.
    QTest::newRow("integration 5 selects nothing")
        << QByteArray("STR,31") << QByteArray("5") << 0 << "60.00" << -1 << true
        << QStringList{"NTSC:59.94[Hz]", "Auto", "1", ""};
    // A one-character frequency is shown as given, without being padded to two decimals.
    QTest::newRow("one-character frequency stays whole")
        << QByteArray("STR,28") << QByteArray("5") << 0 << "5" << 0 << true
        << QStringList{"NTSC:59.94[Hz]", "Auto", "1", "Single-Frame"};
    // An unknown sync mode checks no button and leaves the sync status text as it was, while the
    // other three texts are still rewritten.
    QTest::newRow("unknown sync mode checks nothing")
        << QByteArray("STR,1") << QByteArray("9") << -1 << "60.00" << 0 << true
        << QStringList{"earlier", "Auto", "1", "Single-Frame"};
    // A refused first query counts as a failed read: none of the four status texts changes.
    QTest::newRow("sync query refused: nothing read")
        << QByteArray("STR,1") << QByteArray("ER10") << -1 << "60.00" << 0 << true
        << QStringList{"earlier", "earlier", "earlier", "earlier"};
    // Sync mode 2 shows "EXT" and, with it, "-----" as the integration text.
    QTest::newRow("EXT") << QByteArray("STR,1") << QByteArray("2") << 2 << "60.00" << 0 << true
                         << QStringList{"EXT", "Auto", "1", "-----"};
    // A mode id that is no number counts as 0.
    QTest::newRow("sync mode with a letter is NTSC")
        << QByteArray("STR,1") << QByteArray("4x") << 0 << "60.00" << 0 << true
        << QStringList{"NTSC:59.94[Hz]", "Auto", "1", "Single-Frame"};
    // Whole replies from here on: the line feed a probe leaves after one
    // reply arrives before the next.
    QTest::newRow("line feed before the sync mode")
        << QByteArray("STR,1") << QByteArray("\nOK00,4") << 4 << "60.00" << 0 << true
        << QStringList{"INT:60.00[Hz]", "Auto", "1", "Single-Frame"};
    // OK selects the channel shown: a garbled channel is not read as MCH00.
    QTest::newRow("garbled channel: not read")
        << QByteArray("STR,3") << QByteArray("OK00,7x") << 0 << "60.00" << 0 << true
        << QStringList{"earlier", "earlier", "earlier", "earlier"};
    // A frequency reply that lacks its comma makes the whole read fail: the field stays empty and
    // no status text changes.
    QTest::newRow("frequency without its comma: not read")
        << QByteArray("STR,28") << QByteArray("OK0059.9400") << 0 << "" << 0 << true
        << QStringList{"earlier", "earlier", "earlier", "earlier"};
}

void tst_ShellProbe::paramReadsEdgeReplies()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, value);
    // Values that already look like whole replies (they start with OK or a line feed) go into
    // fixedReplies and are sent back as they are. Plain values go through SetValue.
    if (value.startsWith("OK") || value.startsWith('\n'))
        m_probe->Sim().Edit([item, value](ProbeModel& m) { m.fixedReplies[item] = value; });
    else
        SetValue(item, value);
    // Marks all four texts, so the row's "earlier" entries show which ones the read did not touch.
    SetStatusTexts({"earlier", "earlier", "earlier", "earlier"});
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    QTEST(CheckedId(&dlg, "rb_SyncMode", 6), "syncId");
    QTEST(Own<QLineEdit>(&dlg, "le_Vsyncf")->text(), "frequency");
    auto* integration = Own<QComboBox>(&dlg, "cb_IntegrationTime");
    QTEST(integration->currentIndex(), "integrationIndex");
    QTEST(integration->isEnabled(), "integrationEnabled");
    QTEST(StatusTexts(), "status");

    // OK sends "VSN" only with an integration item, and the modes only
    // with a known sync mode; with a read that failed it sends nothing.
    m_probe->Sim().ClearReceived();
    dlg.show();
    // After a failed read, OK reads again and reports that in a box. AcceptNext answers that box
    // so cleanup counts no unexpected one.
    if (!dlg.SettingsRead())
        ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbOK")->click();
    const QStringList sent = Sent();
    // After a failed read, everything OK sent must be a read query: the filtered list equal to the
    // full list proves that no write went out.
    if (!dlg.SettingsRead()) {
        QCOMPARE(sent.filter("STR,"), sent);
        return;
    }
    // VSN goes out only when the integration combo has a selection, and SCS and FSC only when a
    // sync mode button is checked.
    QCOMPARE(sent.filter("VSN,").isEmpty(), integration->currentIndex() < 0);
    QCOMPARE(sent.filter("SCS,").isEmpty(), CheckedId(&dlg, "rb_SyncMode", 6) < 0);
    QCOMPARE(sent.filter("FSC,").isEmpty(), CheckedId(&dlg, "rb_SyncMode", 6) < 0);
}

void tst_ShellProbe::paramWithoutProbeKeepsStatusTexts()
{
    // Port closed and no hub: the dialog must not reach the probe at all.
    m_probe->CloseSharedPort();
    SetStatusTexts({"PAL:50.00[Hz]", "Fast", "7", "Single-Frame"});
    qxPublicConfigNEW dlg(nullptr, QString());
    QVERIFY(ShownAndRead(dlg));
    QVERIFY(Sent().isEmpty());
    QVERIFY(!dlg.SettingsRead());
    // The form shows that reading failed, and it keeps both number fields disabled.
    QVERIFY(Own<QLabel>(&dlg, "lb_readFailed")->isVisible());
    QVERIFY(!Own<QLineEdit>(&dlg, "le_Vsyncf")->isEnabled());
    QVERIFY(!Own<QLineEdit>(&dlg, "le_ManualTime")->isEnabled());
    // The status texts set before the dialog opened survive a read that could not happen.
    QCOMPARE(StatusTexts(), (QStringList{"PAL:50.00[Hz]", "Fast", "7", "Single-Frame"}));
}

// Settings that could not be read (the port kept by another reader, or a
// silent probe) are never written back: the form says so, OK sends nothing
// but the reads, and only once they succeed do the writes go out. A silent
// probe is asked once, not seven times, so the dialog opens at once.
void tst_ShellProbe::paramUnreadSettingsAreNeverWritten_data()
{
    // One row has another reader holding the port; the other has a muted probe that never answers.
    QTest::addColumn<bool>("silent");
    QTest::newRow("port kept by another reader") << false;
    QTest::newRow("probe silent") << true;
}

void tst_ShellProbe::paramUnreadSettingsAreNeverWritten()
{
    QFETCH(bool, silent);
    {
        auto lock = m_probe->Sim().Lock();
        m_probe->Model().memoryChannel = 7;
    }
    SetValue("STR,1", "1");
    SetStatusTexts({"PAL:50.00[Hz]", "Fast", "7", "Single-Frame"});
    OtherReader other;
    // A muted probe lets the read run and time out; a reserved port keeps the read waiting for its
    // turn.
    if (silent)
        m_probe->Sim().SetMute(true);
    else
        QVERIFY(other.Reserve());

    // Times the opening. With a silent probe, a read that gave up after the first unanswered query
    // stays within the scaled 8 s.
    QElapsedTimer opening;
    opening.start();
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    if (silent) {
        QVERIFY(ShownAndRead(dlg));
        QVERIFY2(
            opening.elapsed() < TintaroTest::Scaled(8000), qPrintable(QString::number(opening.elapsed())));
        QVERIFY(Own<QLabel>(&dlg, "lb_readFailed")->isVisible());
    } else {
        // The dialog's own read waits for the port; the user may go on.
        dlg.show();
        // After 300 ms the read still has not been tried: it waits for the port while the dialog
        // stays usable.
        WaitMs(300);
        QVERIFY(!dlg.ReadTried());
    }
    // The silent probe got exactly one query; the held port got none.
    QCOMPARE(Sent(), silent ? QStringList{"STR,1"} : QStringList());
    QVERIFY(!dlg.SettingsRead());
    QCOMPARE(StatusTexts(), (QStringList{"PAL:50.00[Hz]", "Fast", "7", "Single-Frame"}));

    // OK while the port is still taken: nothing is written.
    m_probe->Sim().ClearReceived();
    // Answers the box that OK raises, whose text is checked next.
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbOK")->click();
    QCOMPARE(
        ModalAnswerer::LastTexts(), QStringList{"The probe's settings could not be read: nothing was sent."});
    // OK may only have sent read queries; no write went out while the port was taken.
    QCOMPARE(Sent().filter("STR,"), Sent());
    QVERIFY(dlg.isVisible());

    // Once the probe answers, OK reads first; the next OK writes.
    m_probe->Sim().ClearFaults();
    // The faults are cleared and the other reader lets go. The shared port must then be free
    // before OK, so that OK's read can take it.
    other.Release();
    QVERIFY(SimProbe::WaitSharedPortFree(15000));
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    // This first OK only reads, then asks the user to check the values: no write goes out in the
    // same click.
    Own<QPushButton>(&dlg, "pbOK")->click();
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{"The probe's settings have been read. Check them and press OK to send them."});
    QVERIFY(dlg.SettingsRead());
    QVERIFY(!Own<QLabel>(&dlg, "lb_readFailed")->isVisible());
    QCOMPARE(Sent().filter("STR,"), Sent());
    QCOMPARE(StatusTexts().at(0), QStringLiteral("PAL:50.00[Hz]"));
    // The second OK writes the values read: the channel 7 the probe reported, sync 1 as "SCS,1",
    // and "INI" last.
    Own<QPushButton>(&dlg, "pbOK")->click();
    QCOMPARE(Sent().filter("MCH,"), QStringList{"MCH,07"});
    QVERIFY(Sent().contains("SCS,1"));
    QCOMPARE(Sent().last(), QStringLiteral("INI"));
    // The close comes once OK's click has returned.
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }));
}

void tst_ShellProbe::paramSyncButtonsEnableFields()
{
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    auto* freq = Own<QLineEdit>(&dlg, "le_Vsyncf");
    auto* time = Own<QLineEdit>(&dlg, "le_ManualTime");
    // Per case: which sync button is clicked, and whether the frequency and time fields are
    // enabled afterwards.
    const struct {
        int id;
        bool freq;
        bool time;
    } cases[] = {{4, true, false}, {5, false, true}, {1, false, false}, {3, false, false}};
    for (const auto& c : cases) {
        Own<QAbstractButton>(&dlg, qPrintable(QStringLiteral("rb_SyncMode%1").arg(c.id)))->click();
        QCOMPARE(freq->isEnabled(), c.freq);
        QCOMPARE(time->isEnabled(), c.time);
    }
}

// Each row sets the form and lists the writes OK must send in order, MCH, MSC, VSN, SCS, FSC, INI,
// followed by the status texts. The channel index is sent with two digits (7 becomes "MCH,07").
// The integration index i is sent as "VSN,i+1,0" and is left out when the index is -1. SCS carries
// the field only for sync 4 and 5, and the speed button id goes out as "FSC,id".
void tst_ShellProbe::paramApplySequence_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("averaging");
    QTest::addColumn<int>("integration");
    QTest::addColumn<int>("sync");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("status");
    QTest::newRow("INT") << 7 << "10" << 0 << 4 << "59.94" << 1
                         << QStringList{"MCH,07", "MSC,10", "VSN,1,0", "SCS,4,59.94", "FSC,1", "INI"}
                         << QStringList{"INT:59.94[Hz]", "Fast", "10", "Single-Frame"};
    // Under MANUAL the speed and integration status texts read "-----", and the time shows in ms.
    QTest::newRow("MANUAL") << 0 << "1" << 1 << 5 << "16.67" << 3
                            << QStringList{"MCH,00", "MSC,1", "VSN,2,0", "SCS,5,16.67", "FSC,3", "INI"}
                            << QStringList{"MANUAL:16.67[ms]", "-----", "1", "-----"};
    QTest::newRow("EXT without integration item")
        << 99 << "100" << -1 << 2 << "" << 0 << QStringList{"MCH,99", "MSC,100", "SCS,2", "FSC,0", "INI"}
        << QStringList{"EXT", "Slow", "100", "-----"};
    // Speed id 2 shows as "LTDAUTO"; PAL has no field, so "SCS,1".
    QTest::newRow("PAL") << 12 << "50" << 0 << 1 << "" << 2
                         << QStringList{"MCH,12", "MSC,50", "VSN,1,0", "SCS,1", "FSC,2", "INI"}
                         << QStringList{"PAL:50.00[Hz]", "LTDAUTO", "50", "Single-Frame"};
}

void tst_ShellProbe::paramApplySequence()
{
    QFETCH(int, channel);
    QFETCH(QString, averaging);
    QFETCH(int, integration);
    QFETCH(int, sync);
    QFETCH(QString, field);
    QFETCH(int, speed);
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    // Created before the read, so the count below covers both the read and the apply; exactly one
    // channel notice is expected.
    QSignalSpy channelNotice(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    QVERIFY(ShownAndRead(dlg));
    Own<QComboBox>(&dlg, "cb_memorychannnel")->setCurrentIndex(channel);
    Own<QLineEdit>(&dlg, "le_avgtime")->setText(averaging);
    Own<QComboBox>(&dlg, "cb_IntegrationTime")->setCurrentIndex(integration);
    Own<QAbstractButton>(&dlg, qPrintable(QStringLiteral("rb_SyncMode%1").arg(sync)))->click();
    // Only sync 4 uses the frequency field and only sync 5 the time field; the other modes leave
    // both untouched.
    if (sync == 4)
        Own<QLineEdit>(&dlg, "le_Vsyncf")->setText(field);
    if (sync == 5)
        Own<QLineEdit>(&dlg, "le_ManualTime")->setText(field);
    Own<QAbstractButton>(&dlg, qPrintable(QStringLiteral("rb_speedMode%1").arg(speed)))->click();

    // Drops the seven read queries, so Sent() holds only what OK wrote.
    m_probe->Sim().ClearReceived();
    Own<QPushButton>(&dlg, "pbOK")->click();
    QTEST(Sent(), "commands");
    QTEST(StatusTexts(), "status");
    QCOMPARE(channelNotice.count(), 1);
    // After a successful apply the dialog closes on its own, but not within OK's click, hence the
    // wait.
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }));
}

// Averaging must lie between 1 and 100; 0, 101 and an empty field are refused.
void tst_ShellProbe::paramAveragingOutOfRangeStopsAfterChannel_data()
{
    QTest::addColumn<QString>("averaging");
    QTest::newRow("0") << "0";
    QTest::newRow("101") << "101";
    QTest::newRow("empty") << "";
}

void tst_ShellProbe::paramAveragingOutOfRangeStopsAfterChannel()
{
    QFETCH(QString, averaging);
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    // Channel 3 is chosen so the test can show that the channel write goes out before the
    // averaging check.
    Own<QComboBox>(&dlg, "cb_memorychannnel")->setCurrentIndex(3);
    Own<QLineEdit>(&dlg, "le_avgtime")->setText(averaging);
    const QStringList before = StatusTexts();
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbOK")->click();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The range of averaging times is 1-100"});
    // Only the channel went out: the sequence stops at the refused averaging value, and the
    // channel already sent stays written.
    QCOMPARE(Sent(), QStringList{"MCH,03"});
    QVERIFY(dlg.isVisible());
    // The status texts are not touched when the apply stops early.
    QCOMPARE(StatusTexts(), before);
}

// A write the probe refuses or does not answer is reported, ends the
// sequence, and leaves the dialog open and the status texts as they were.
void tst_ShellProbe::paramRefusedWriteIsReported_data()
{
    QTest::addColumn<QByteArray>("mnemonic");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("channel") << QByteArray("MCH") << QByteArray("ER10");
    QTest::newRow("averaging") << QByteArray("MSC") << QByteArray("ER10");
    QTest::newRow("sync mode") << QByteArray("SCS") << QByteArray("ER10");
    QTest::newRow("speed mode") << QByteArray("FSC") << QByteArray("ER10");
    QTest::newRow("store") << QByteArray("INI") << QByteArray("ER10");
    QTest::newRow("sync mode unanswered") << QByteArray("SCS") << QByteArray();
}

void tst_ShellProbe::paramRefusedWriteIsReported()
{
    QFETCH(QByteArray, mnemonic);
    QFETCH(QByteArray, error);
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QSignalSpy channelNotice(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    QVERIFY(ShownAndRead(dlg));
    QVERIFY(dlg.SettingsRead());
    // PAL keeps the SCS write free of a number field, so a refused SCS comes only from the probe.
    Own<QAbstractButton>(&dlg, "rb_SyncMode1")->click();
    const QStringList before = StatusTexts();
    m_probe->Sim().ClearReceived();
    // For the unanswered row, a raw handler returns nothing for the chosen mnemonic and "OK00\r"
    // for every other command.
    if (error.isEmpty()) {
        m_probe->Sim().SetRawHandler([mnemonic](const QByteArray& bytes) {
            return bytes.startsWith(mnemonic) ? QByteArray() : QByteArray("OK00\r");
        });
    } else {
        m_probe->Sim().SetErrorFor(mnemonic, error);
    }
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbOK")->click();
    // OK's click runs the whole sequence before it returns, so the handler can be removed right
    // after it.
    m_probe->Sim().SetRawHandler(nullptr);
    // The failed command is the last one sent: nothing after it went out.
    QVERIFY2(Sent().last().startsWith(mnemonic), qPrintable(Sent().join('|')));
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{
            QStringLiteral("The probe did not take the setting (%1); the settings after it were not sent.")
                .arg(QString::fromLatin1(mnemonic))});
    // The channel notice comes only when MCH was taken; when MCH itself fails it is never emitted.
    QCOMPARE(channelNotice.count(), mnemonic == "MCH" ? 0 : 1);
    QVERIFY(dlg.isVisible());
    // A sync mode the probe took before the failure is the one it runs in.
    QStringList expected = before;
    if (mnemonic != "SCS" && Sent().contains(QStringLiteral("SCS,1")))
        expected[0] = QStringLiteral("PAL:50.00[Hz]");
    QCOMPARE(StatusTexts(), expected);
}

void tst_ShellProbe::paramNumberFieldsCarryNoExtraArguments()
{
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    Own<QAbstractButton>(&dlg, "rb_SyncMode4")->click();
    auto* freq = Own<QLineEdit>(&dlg, "le_Vsyncf");
    freq->clear();
    // Typed keys pass through the field's input filter: comma, semicolon and letters are dropped,
    // so "59,94;INI" leaves "5994".
    QTest::keyClicks(freq, "59,94;INI");
    QCOMPARE(freq->text(), QStringLiteral("5994"));

    // A text that reached the field by other means is not sent either.
    freq->setText("60,0\rINI");
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbOK")->click();
    const QStringList sent = Sent();
    QVERIFY2(sent.filter("SCS").isEmpty(), qPrintable(sent.join('|')));
    QVERIFY(sent.filter("INI").isEmpty());
    // The box names the setting that was refused, "(SCS)".
    QVERIFY(ModalAnswerer::LastTexts().value(0).contains("(SCS)"));
}

// "." passes a digits-and-point pattern but is no number: no "SCS,4,.".
void tst_ShellProbe::paramPointAloneIsNoNumber()
{
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    Own<QAbstractButton>(&dlg, "rb_SyncMode4")->click();
    // A point alone as the frequency under sync mode 4.
    Own<QLineEdit>(&dlg, "le_Vsyncf")->setText(".");
    m_probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbOK")->click();
    // No SCS command may go out for it, in any form.
    QVERIFY2(Sent().filter("SCS").isEmpty(), qPrintable(Sent().join('|')));
}

void tst_ShellProbe::paramCancelSendsNothing()
{
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    m_probe->Sim().ClearReceived();
    // Cancel closes the dialog without sending a single command.
    Own<QPushButton>(&dlg, "pbCancel")->click();
    QVERIFY(!dlg.isVisible());
    QVERIFY(Sent().isEmpty());
}

void tst_ShellProbe::paramOkWhileApplyingIsIgnored()
{
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    QVERIFY(ShownAndRead(dlg));
    Own<QLineEdit>(&dlg, "le_avgtime")->setText("5");
    auto* ok = Own<QPushButton>(&dlg, "pbOK");
    m_probe->Sim().ClearReceived();
    // Slows every reply by 150 ms, so the second click arrives while the first apply is still
    // running.
    m_probe->Sim().SetDelayMs(150);
    // The second click comes while the first one's settings go out.
    When(
        &dlg, [this] { return Sent().contains("MSC,5"); }, [ok] { ok->click(); });
    ok->click();
    // Every write appears once: the second OK was ignored. The values are the form's defaults
    // after the read (sync 0, speed 3) plus averaging 5.
    QCOMPARE(Sent(), (QStringList{"MCH,00", "MSC,5", "VSN,1,0", "SCS,0", "FSC,3", "INI"}));
}

void tst_ShellProbe::paramChineseStatusTexts()
{
    QTranslator zh;
    // Loads the Chinese translation from the resources; the test fails if it cannot be loaded.
    QVERIFY(zh.load(":/Tintaro/Resources/Translation_zh_CN.qm"));
    QCoreApplication::installTranslator(&zh);
    SetValue("STR,1", "1");
    // Speed mode 0 makes the speed status text the translated word for slow, checked below.
    SetValue("STR,7", "0");
    {
        // The inner scope destroys the dialog before the translator is removed.
        qxPublicConfigNEW dlg(nullptr, QString());
        QVERIFY(ShownAndRead(dlg));
        QCOMPARE(dlg.windowTitle(), QString::fromUtf8("测量模式"));
        // The sync and integration texts stay untranslated; only the speed word changes.
        QCOMPARE(
            StatusTexts(), (QStringList{"PAL:50.00[Hz]", QString::fromUtf8("慢速"), "1", "Single-Frame"}));
    }
    QCoreApplication::removeTranslator(&zh);
}

// A slow probe: the dialog is on screen before its first question goes out,
// and the read fills it afterwards.
void tst_ShellProbe::paramShowsBeforeItReads()
{
    SetValue("STR,1", "1");
    // Each reply takes 800 ms, so the form can be looked at while the read is still running.
    m_probe->Sim().SetDelayMs(800);
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    // While it reads, the form shows no mode as the probe's and says why.
    bool readingShown = false;
    int syncShown = -2;
    int speedShown = -2;
    // Fires when the first query has gone out and records what the form showed at that moment.
    When(
        &dlg, [this] { return !Sent().isEmpty(); },
        [&] {
            readingShown = Own<QLabel>(&dlg, "lb_reading")->isVisible();
            syncShown = CheckedId(&dlg, "rb_SyncMode", 6);
            speedShown = CheckedId(&dlg, "rb_speedMode", 4);
        });
    QElapsedTimer clock;
    clock.start();
    dlg.show();
    // show() returns in under 500 ms although seven replies take 800 ms each: the read does not
    // block the opening.
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(Sent().isEmpty());
    QVERIFY(!Own<QLabel>(&dlg, "lb_readFailed")->isVisible());
    QVERIFY(WaitFor([&] { return dlg.ReadTried(); }, 30000));
    QVERIFY(readingShown);
    // During the read no sync or speed button is checked, so no mode is shown as if it were the
    // probe's.
    QCOMPARE(syncShown, -1);
    QCOMPARE(speedShown, -1);
    QVERIFY(!Own<QLabel>(&dlg, "lb_reading")->isVisible());
    // All seven queries went out, and the result fills the form afterwards.
    QCOMPARE(Sent().size(), 7);
    QVERIFY(dlg.SettingsRead());
    QCOMPARE(CheckedId(&dlg, "rb_SyncMode", 6), 1);
}

// OK clicked while the dialog still reads by itself: the read gives way,
// and OK reads in the user's name (and says so) instead of being lost.
void tst_ShellProbe::paramReadGivesWayToOk()
{
    m_probe->Sim().SetDelayMs(300);
    qxPublicConfigNEW dlg(m_hub.get(), QString());
    auto* ok = Own<QPushButton>(&dlg, "pbOK");
    // Clicks OK as soon as the second query goes out, in the middle of the dialog's own read.
    When(
        &dlg, [this] { return Sent().contains("STR,28"); }, [ok] { ok->click(); });
    ModalAnswerer::AcceptNext();
    dlg.show();
    // Exactly one box is answered, the one saying OK read the settings.
    QVERIFY(WaitFor([] { return ModalAnswerer::AnsweredCount() == 1; }, 30000));
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{"The probe's settings have been read. Check them and press OK to send them."});
    QVERIFY(dlg.SettingsRead());
    QCOMPARE(Sent().count("STR,1"), 2); // the dialog's own, then OK's
    // OK that took over a read writes nothing, and the dialog stays open for a second OK.
    QVERIFY(Sent().filter("MCH,").isEmpty());
    QVERIFY(dlg.isVisible());
}

// A dialog closed while it waits for the probe ends its exchange at once:
// Close Port closes the port at once, and nothing more is sent.
void tst_ShellProbe::closingMidExchangeFreesThePort_data()
{
    // Each row names the dialog, the button that starts the exchange (empty when showing starts
    // it), and whether the sync dialog scans.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button"); // clicked to start the exchange; empty: showing starts it
    QTest::addColumn<bool>("scan");
    QTest::newRow("mode setting reading") << "mode"
                                          << "" << false;
    QTest::newRow("mode setting OK") << "mode"
                                     << "pbOK" << false;
    QTest::newRow("frequency sync") << "sync"
                                    << "pbSync" << false;
    QTest::newRow("frequency scan") << "sync"
                                    << "pbSync" << true;
    QTest::newRow("version") << "version"
                             << "" << false;
}

void tst_ShellProbe::closingMidExchangeFreesThePort()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(bool, scan);
    // Small scan settings for the scan row; the exchange is cut long before they matter.
    WriteScanSettings("0.1", "1", "3");
    std::unique_ptr<qxPublicConfig> dlg;
    if (dialog == "mode")
        dlg.reset(new qxPublicConfigNEW(m_hub.get(), QString()));
    else if (dialog == "sync")
        dlg.reset(new qxSyncFreq(m_hub.get()));
    else
        dlg.reset(new qxVersionInfo(m_hub.get()));
    if (scan)
        Own<QCheckBox>(dlg.get(), "cb_scanfreq")->setChecked(true);
    // For the OK row, the first read is made to fail so that OK itself starts a read, which is the
    // exchange that then gets cut. The faults are cleared again before OK.
    if (dialog == "mode" && !button.isEmpty()) {
        // OK with settings that could not be read reads them.
        m_probe->Sim().SetErrorFor("STR", "ER10");
        QVERIFY(ShownAndRead(*static_cast<qxPublicConfigNEW*>(dlg.get())));
        m_probe->Sim().ClearFaults();
    }
    m_probe->Sim().ClearReceived();
    // The probe takes its time: the reply would come only long after the
    // dialog has been closed.
    m_probe->Sim().SetDelayMs(4000);
    const int probeDelayMs = TintaroTest::Scaled(4000);
    QElapsedTimer clock;
    qint64 closedAt = -1;
    qint64 portClosedIn = -1;
    bool portClosed = false;
    QString why;
    int sentAtClose = 0;
    // Fires on the first command, or on the second in the scan, where the speed query goes out
    // first. It then closes the dialog 100 ms later, and 200 ms after that clicks Close Port as
    // the port panel would.
    When(
        dlg.get(), [this, scan] { return Sent().size() >= (scan ? 2 : 1); },
        [&] {
            WaitMs(100);
            sentAtClose = Sent().size();
            closedAt = clock.elapsed();
            dlg->close();
            // The user then goes to the port panel and clicks Close Port.
            QTimer::singleShot(200, dlg.get(), [&] {
                QElapsedTimer portClock;
                portClock.start();
                QObject panel;
                // Close Port must succeed without waiting for the reply still due, and it records
                // how long it took.
                portClosed = PortKeeper::Close(&panel, &why);
                portClosedIn = portClock.elapsed();
            });
        });
    clock.start();
    dlg->show();
    // The button's click blocks while the dialog's sequence runs, so the time at which it returns
    // shows how soon the sequence unwound.
    if (!button.isEmpty()) {
        Own<QPushButton>(dlg.get(), qPrintable(button))->click();
        // The dialog's own sequence has unwound well before the reply was due.
        const qint64 returnedAt = clock.elapsed();
        QVERIFY(closedAt >= 0);
        // Unwinding has to take less than half the probe's delay after the close, which proves it
        // did not wait for the reply.
        QVERIFY2(
            returnedAt - closedAt < probeDelayMs / 2, qPrintable(QString::number(returnedAt - closedAt)));
    }
    QVERIFY(WaitFor([&] { return portClosedIn >= 0; }, 30000));
    QVERIFY2(portClosed, qPrintable(why));
    // The close may not have waited a whole turn of PortKeeper.
    QVERIFY2(portClosedIn < TintaroTest::Scaled(PortKeeper::kTurnWaitMs), // not after a turn's wait
        qPrintable(QString::number(portClosedIn)));
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    QVERIFY(!dlg->isVisible());
    // Another 200 ms pass, and still no command went out after the close and no box came up.
    WaitMs(200);
    QCOMPARE(Sent().size(), sentAtClose);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
}

// ---- frequency synchronisation ----

void tst_ShellProbe::syncPortClosed()
{
    m_probe->CloseSharedPort();
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    // The dialog reports the closed port in a box, sends nothing, and keeps Sync usable.
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Serial port is not opened!"});
    QVERIFY(Sent().isEmpty());
    QVERIFY(Own<QPushButton>(&dlg, "pbSync")->isEnabled());
}

void tst_ShellProbe::syncDirect()
{
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("59.94");
    Own<QPushButton>(&dlg, "pbSync")->click();
    // A direct sync sends MVS with the typed frequency, then SCS mode 4 with the frequency the
    // probe answered.
    QCOMPARE(Sent(), (QStringList{"MVS,59.94", "SCS,4,59.94"}));
    auto* result = Own<QLineEdit>(&dlg, "le_actualfreq");
    QCOMPARE(result->text(), QStringLiteral("59.94"));
    // A successful sync colours the result field green.
    QCOMPARE(result->styleSheet(), QStringLiteral("background:#00FF00;"));
    // The progress bar stays hidden for a direct sync.
    QVERIFY(!Own<QProgressBar>(&dlg, "progressBar")->isVisible());
    QVERIFY(Own<QPushButton>(&dlg, "pbSync")->isEnabled());
}

// The probe's answer to "MVS" goes into "SCS,4,<answer>": a number only.
void tst_ShellProbe::syncDirectReplyMustBeANumber_data()
{
    // Each row is an answer to "MVS,60" that carries no single number and must not go into an SCS
    // command.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("point alone") << QByteArray("OK00,.");
    QTest::newRow("more arguments") << QByteArray("OK00,60,1");
    QTest::newRow("text") << QByteArray("OK00,abc");
    QTest::newRow("nothing") << QByteArray("OK00");
    QTest::newRow("code not first") << QByteArray("MVS,OK00,60");
}

void tst_ShellProbe::syncDirectReplyMustBeANumber()
{
    QFETCH(QByteArray, reply);
    {
        auto lock = m_probe->Sim().Lock();
        // Fixed under the simulator's lock as a whole raw reply to exactly "MVS,60".
        m_probe->Model().fixedReplies["MVS,60"] = reply;
    }
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("60");
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    // Only MVS went out; no SCS was built from the bad answer.
    QCOMPARE(Sent(), QStringList{"MVS,60"});
    // The box quotes the probe's raw answer.
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The probe answered no frequency: " + QString(reply)});
    // A failed sync colours the result field red.
    QCOMPARE(Own<QLineEdit>(&dlg, "le_actualfreq")->styleSheet(), QStringLiteral("background:#FF0000;"));
}

// A speed mode that could not be read is not "restored" as Slow: the scan
// does not start.
void tst_ShellProbe::syncScanNeedsTheSpeedModeRead_data()
{
    // Replies to the speed query that are refused, carry a trailing letter, are empty, or have
    // lost their comma.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("refused") << QByteArray("ER10");
    QTest::newRow("letter after the mode") << QByteArray("OK00,3x");
    QTest::newRow("no mode") << QByteArray("OK00,");
    QTest::newRow("comma lost") << QByteArray("OK003");
}

void tst_ShellProbe::syncScanNeedsTheSpeedModeRead()
{
    QFETCH(QByteArray, reply);
    // Edit changes the model through a callback, like the locked edits elsewhere.
    m_probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["STR,7"] = reply; });
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("60");
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{"The probe's speed mode could not be read: the scan was not started."});
    // Only the speed query went out: no mode was set and no scan step was sent.
    QCOMPARE(Sent(), QStringList{"STR,7"});
    QVERIFY(Own<QPushButton>(&dlg, "pbSync")->isEnabled());
}

// A scan ends when the user cancels it or when it has run for too long;
// the probe's speed mode is put back either way.
void tst_ShellProbe::syncScanCancelledOrOutOfTime_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("out of time") << false;
}

void tst_ShellProbe::syncScanCancelledOrOutOfTime()
{
    QFETCH(bool, cancel);
    // Step 0.1 around 60 with range 1 covers 59.0 to 61.0, that is 21 frequencies of 20 readings
    // each, 420 "MES,1" in all. The cap of 200 below therefore proves the scan ended early.
    WriteScanSettings("0.1", "1", "20");
    // Speed mode 2 is read before the scan, so "FSC,2" must go out at its end.
    SetValue("STR,7", "2");
    // Unscaled 20 ms per reply: 420 readings need over 8 s, well past the 1 s limit of the
    // time-out row.
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20)); // against the scan's own time limit
    qxSyncFreq dlg(m_hub.get());
    // The cancel row gets a limit far beyond the test, so only the cancel click can end it.
    dlg.SetScanTimeLimitMs(cancel ? 600000 : 1000);
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("60");
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    auto* cancelButton = Own<QPushButton>(&dlg, "pbCancelScan");
    QVERIFY(!cancelButton->isVisible());
    bool cancelShown = false;
    if (cancel) {
        // At 800 ms, checks that the cancel button is shown while the scan runs, then clicks it.
        QTimer::singleShot(800, &dlg, [&] {
            cancelShown = cancelButton->isVisible();
            cancelButton->click();
        });
    }
    ModalAnswerer::AcceptNext();
    QElapsedTimer clock;
    clock.start();
    Own<QPushButton>(&dlg, "pbSync")->click();
    // The click returns within 5 s in both rows, long before a full scan would end.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{cancel ? "The scan was cancelled." : "The scan took longer than 1 s and was stopped."});
    if (cancel)
        QVERIFY(cancelShown);
    QVERIFY(Sent().count("MES,1") < 200);
    // The last command puts the speed mode that was read back; no result is shown for an
    // interrupted scan.
    QCOMPARE(Sent().last(), QStringLiteral("FSC,2"));
    QVERIFY(!cancelButton->isVisible());
    QVERIFY(Own<QLineEdit>(&dlg, "le_actualfreq")->text().isEmpty());
}

// The scan is the user's sequence: Close Port during it is refused at once,
// with words that say how to end it, and the scan goes on until cancelled.
void tst_ShellProbe::syncScanIsTheUsersSequence()
{
    WriteScanSettings("0.1", "1", "20");
    SetValue("STR,7", "2");
    // Slow replies keep the scan running while Close Port is tried at 800 ms.
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    qxSyncFreq dlg(m_hub.get());
    dlg.SetScanTimeLimitMs(600000);
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("60");
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    QObject panel;
    QString why;
    bool closed = true;
    PortKeeper::Hold heldAfterClose = PortKeeper::Free;
    qint64 answeredMs = -1;
    int readingsAtClose = -1;
    // At 800 ms, tries Close Port and records the answer, the time it took, the holder and the
    // readings so far, then cancels 300 ms later.
    QTimer::singleShot(800, &dlg, [&] {
        QElapsedTimer clock;
        clock.start();
        closed = PortKeeper::Close(&panel, &why);
        answeredMs = clock.elapsed();
        heldAfterClose = PortKeeper::HoldNow();
        readingsAtClose = Sent().count("MES,1");
        QTimer::singleShot(300, &dlg, [&] { Own<QPushButton>(&dlg, "pbCancelScan")->click(); });
    });
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    // Close Port was refused, and the port holder at that moment was the scan's Sequence.
    QVERIFY(!closed);
    // Refused while the scan still held the port, not after its end, nor
    // after a turn's wait.
    QCOMPARE(heldAfterClose, PortKeeper::Sequence);
    QVERIFY2(answeredMs >= 0 && answeredMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
        qPrintable(QString::number(answeredMs)));
    // The refusal tells the user where to end the scan.
    QCOMPARE(why, QStringLiteral("The frequency sync window is scanning: cancel the scan there first!"));
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The scan was cancelled."});
    // Readings went on after the refusal, until the cancel.
    QVERIFY(Sent().count("MES,1") > readingsAtClose);
    QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    // With the scan over, Close Port now succeeds.
    QVERIFY(PortKeeper::Close(&panel, &why));
}

void tst_ShellProbe::syncDirectErrorReply()
{
    {
        auto lock = m_probe->Sim().Lock();
        // An error answer to "MVS,120" with text after the error code.
        m_probe->Model().fixedReplies["MVS,120"] = "ER10,00,out of range";
    }
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("120");
    Own<QPushButton>(&dlg, "pbSync")->click();
    QCOMPARE(Sent(), QStringList{"MVS,120"});
    auto* result = Own<QLineEdit>(&dlg, "le_actualfreq");
    // The field shows the error's text after the code fields, on red.
    QCOMPARE(result->text(), QStringLiteral("out of range"));
    QCOMPARE(result->styleSheet(), QStringLiteral("background:#FF0000;"));
}

void tst_ShellProbe::syncFrequencyTextRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scan");
    QTest::addColumn<QStringList>("commands");
    // Refused texts: below 10, with a leading zero, above 300, three decimals, and a comma.
    for (const char* t : {"9.5", "060", "300.5", "301", "60.123", "60,1"})
        QTest::newRow(t) << QString::fromLatin1(t) << false << QStringList();
    // With the scan box checked, the speed mode is read and put back ("STR,7", "FSC,3") before the
    // refusal.
    QTest::newRow("scan 301") << "301" << true << QStringList{"STR,7", "FSC,3"};
}

void tst_ShellProbe::syncFrequencyTextRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, scan);
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(scan);
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText(text);
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    QCOMPARE(ModalAnswerer::LastTexts(),
        QStringList{"The range of frequency is 10-300 with two decimal places at most!"});
    // A refused text is replaced by "60" in the field.
    QCOMPARE(Own<QLineEdit>(&dlg, "le_freqsetting")->text(), QStringLiteral("60"));
    QTEST(Sent(), "commands");
}

void tst_ShellProbe::syncScanPicksSteadiestFrequency_data()
{
    QTest::addColumn<double>("refresh");
    QTest::addColumn<QString>("expected");
    // With SetFlicker the swing at f is 10 * |f - refresh|. For 50.30 the distances to 49.50,
    // 49.75, 50.00, 50.25 and 50.50 are 0.80, 0.55, 0.30, 0.05 and 0.20, so 50.25 wins.
    QTest::newRow("nearest") << 50.30 << "50.25";
    // At 49.0 every frequency lies above it, so the lowest one, 49.50, is the steadiest.
    QTest::newRow("edge of range") << 49.0 << "49.50";
    // 50.125 lies 0.125 from both 50.00 and 50.25; the lower one must be chosen.
    QTest::newRow("tie goes to the lower") << 50.125 << "50.00";
}

void tst_ShellProbe::syncScanPicksSteadiestFrequency()
{
    QFETCH(double, refresh);
    QFETCH(QString, expected);
    WriteScanSettings("0.25", "0.5", "4");
    SetFlicker(refresh);
    SetValue("STR,7", "2");
    qxSyncFreq dlg(m_hub.get());
    // The dialog reports the three values from the settings file that WriteScanSettings wrote.
    QCOMPARE(dlg.ScanStep(), 0.25);
    QCOMPARE(dlg.ScanRange(), 0.5);
    QCOMPARE(dlg.ReadingsPerFrequency(), 4);
    QSignalSpy modeNotice(m_hub.get(), &qxPublicConfig::Signal_RecvChangeMDS);
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("50");
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    Own<QPushButton>(&dlg, "pbSync")->click();

    // The scan reads the speed, sets mode 0 and speed 1, then visits the five frequencies 49.50 to
    // 50.50 in steps of 0.25 around 50, taking four readings at each. It sets the steadiest
    // frequency last and puts speed 2 back.
    QStringList commands{"STR,7", "MDS,0", "FSC,1"};
    for (const char* f : {"49.50", "49.75", "50.00", "50.25", "50.50"}) {
        commands << QStringLiteral("SCS,4,") + f;
        for (int i = 0; i < 4; ++i)
            commands << "MES,1";
    }
    commands << QStringLiteral("SCS,4,") + expected << "FSC,2";
    QCOMPARE(Sent(), commands);
    auto* result = Own<QLineEdit>(&dlg, "le_actualfreq");
    QCOMPARE(result->text(), expected);
    QCOMPARE(result->styleSheet(), QStringLiteral("background:#00FF00;"));
    auto* bar = Own<QProgressBar>(&dlg, "progressBar");
    QVERIFY(bar->isVisible());
    // After a finished scan the bar is shown and stands at 100.
    QCOMPARE(bar->value(), 100);
    QCOMPARE(modeNotice.count(), 1);
    // The scan's mode change is told once through the hub, with the mode "0".
    QCOMPARE(modeNotice.first().first().toString(), QStringLiteral("0"));
}

// The scan keeps no copy of the probe's mode: it sets the mode only when
// the record does not know the probe is in it, and a reading during which
// another mode went out is left out of its frequency (the next reading sets
// the mode again), with a word on the failure line.
void tst_ShellProbe::syncScanFollowsTheRecordedMode_data()
{
    // Two flags: whether another dialog already set mode 0 on record, and whether another mode is
    // learned during a reading.
    QTest::addColumn<bool>("knownBefore"); // another dialog put the probe in mode 0 before
    QTest::addColumn<bool>("changedMidReading");
    QTest::newRow("mode unknown") << false << false;
    QTest::newRow("mode 0 known") << true << false;
    QTest::newRow("another mode during a reading") << false << true;
}

void tst_ShellProbe::syncScanFollowsTheRecordedMode()
{
    QFETCH(bool, knownBefore);
    QFETCH(bool, changedMidReading);
    WriteScanSettings("0.25", "0.5", "4");
    SetFlicker(50.30);
    SetValue("STR,7", "2");
    if (knownBefore) {
        qxPublicConfig other(nullptr);
        // The record now knows mode 0, so the scan must not send MDS,0 again; ClearReceived
        // removes that MDS from Sent().
        QVERIFY(other.ExecMDS(QStringLiteral("0")));
        m_probe->Sim().ClearReceived();
    }
    int readings = 0;
    if (changedMidReading) {
        // The record learns of another mode as the first reading goes out.
        qxPublicConfig::SetTransportTap([&readings](const ProbeTransportCall& call) {
            if (call.command.startsWith("MES") && ++readings == 1)
                ProbeState::Instance()->Learn("MDS,8\r", ProbeState::Outcome::Answered, "OK00");
        });
    }
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("50");
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    Own<QPushButton>(&dlg, "pbSync")->click();
    // The scan runs inside the click, so the tap can be removed right afterwards.
    qxPublicConfig::SetTransportTap(nullptr);

    QStringList commands{"STR,7"};
    if (!knownBefore)
        commands << "MDS,0";
    commands << "FSC,1";
    for (const char* f : {"49.50", "49.75", "50.00", "50.25", "50.50"}) {
        commands << QStringLiteral("SCS,4,") + f;
        for (int i = 0; i < 4; ++i) {
            // After the first reading of 49.50 is left out, MDS,0 goes out again before the
            // second; 49.50 still gets four MES, but only three of them count.
            if (changedMidReading && QByteArray(f) == "49.50" && i == 1)
                commands << "MDS,0"; // the mode set again after the left-out reading
            commands << "MES,1";
        }
    }
    commands << "SCS,4,50.25"
             << "FSC,2";
    QCOMPARE(Sent(), commands);
    // Dropping one reading does not change the choice: 50.25 is still nearest 50.30.
    QCOMPARE(Own<QLineEdit>(&dlg, "le_actualfreq")->text(), QStringLiteral("50.25"));
    // The dropped reading leaves its word on the failure line; otherwise the line stays empty.
    QCOMPARE(dlg.FailureText(),
        changedMidReading
            ? QStringLiteral("The display mode changed during the reading: the reading was not kept.")
            : QString());
}

// The probe unplugged while a command of the sync is on its way (the port
// panel that opened the port closes it): the sync ends at once in the words
// every page says for a measurement the port cut, in one box that follows
// the language both ways and in the daily log; no step's own failure, no
// time-out, and nothing more is sent (the speed mode is not put back).
void tst_ShellProbe::syncCutByAnUnplug_data()
{
    // Each row names the command in flight at the unplug, which occurrence of it is meant, whether
    // the dialog scans, the language, and the command's own unscaled wait that the box must beat.
    QTest::addColumn<QString>("cutAt"); // the command on its way at the unplug
    QTest::addColumn<int>("count"); // its how-manieth
    QTest::addColumn<bool>("scan");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<int>("timeoutMs"); // the command's own wait, unscaled
    QTest::newRow("scan, a reading") << "MES,1" << 2 << true << false << 10000;
    // Scan settings 0.1/1/3 give three readings per frequency, so the 4th MES is the first reading
    // of the second frequency.
    QTest::newRow("scan, a reading of the second frequency, Chinese")
        << "MES,1" << 4 << true << true << 10000;
    // The first frequency of that scan is 60 - 1 + 0.1 = 59.10.
    QTest::newRow("scan, the INT mode of a frequency") << "SCS,4,59.10" << 1 << true << false << 5000;
    QTest::newRow("direct, Chinese") << "MVS,60" << 1 << false << true << 5000;
}

void tst_ShellProbe::syncCutByAnUnplug()
{
    QFETCH(QString, cutAt);
    QFETCH(int, count);
    QFETCH(bool, scan);
    QFETCH(bool, chinese);
    QFETCH(int, timeoutMs);
    // Delivers the posted LanguageChange events, so the widgets retranslate before the next check.
    const auto deliver = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    };
    // Switches back to English on every way out of the test, including a failed QVERIFY.
    const auto english = qScopeGuard([&] {
        TintaroTest::UseChinese(false);
        deliver();
    });
    WriteScanSettings("0.1", "1", "3");
    SetValue("STR,7", "2");
    // The command at the cut is never answered.
    m_probe->Sim().Edit([cutAt, count](ProbeModel& m) {
        if (cutAt != "MES,1") {
            m.fixedReplies[cutAt.toLatin1()] = QByteArray();
            return;
        }
        m.beforeMeasure = [count](ProbeModel& model) {
            if (model.measureCount == count)
                model.replyDelayMs = 600000;
        };
    });
    // The port is reopened through the port panel, so the panel owns it and the unplug closes it
    // through the panel.
    m_probe->CloseSharedPort();
    qxSerialPortSetting panel;
    QVERIFY(PanelOpen::On(&panel, *m_probe));
    QVERIFY(TintaroTest::UseChinese(chinese));
    deliver();
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QLineEdit>(&dlg, "le_freqsetting")->setText("60");
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(scan);
    m_probe->Sim().ClearReceived();
    QElapsedTimer sinceCut;
    // When the chosen command has gone out for the count-th time, starts the clock and unplugs the
    // probe.
    When(
        &dlg, [&] { return Sent().count(cutAt) == count; },
        [&] {
            sinceCut.start();
            m_probe->Sim().Unplug();
        });
    const auto said = [] { return qApp->translate("PortCause", "Measurement stopped: serial port lost!"); };
    QStringList shown;
    QStringList followed;
    qint64 shownAfterMs = -1;
    // Handles the one box: records when it came and what it said, switches the language both ways
    // while it is up, then clicks OK.
    ModalAnswerer::Run([&](QWidget* box) {
        shownAfterMs = sinceCut.isValid() ? sinceCut.elapsed() : -1;
        shown = ModalAnswerer::VisibleTexts(box);
        // The box follows the language while it is up, both ways.
        for (bool zh : {!chinese, chinese}) {
            TintaroTest::UseChinese(zh);
            deliver();
            followed << ModalAnswerer::VisibleTexts(box).join(' ');
        }
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    // Size of the log before the sync, so only its new lines are searched below.
    const int logSize = DailyLog().size();
    Own<QPushButton>(&dlg, "pbSync")->click();
    // The failure message includes what was sent and shown, to tell a cut that never happened from
    // a wrong box.
    QVERIFY2(sinceCut.isValid(), qPrintable(Sent().join(' ') + " | " + shown.join(' ')));
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    // One box in all: no second box for the failing step or for putting the speed back.
    QCOMPARE(ModalAnswerer::AllTexts().size(), 1);
    QCOMPARE(shown, QStringList{said()});
    // The box came before the command's own scaled wait ran out, so it was not a time-out.
    QVERIFY2(shownAfterMs >= 0 && shownAfterMs < TintaroTest::Scaled(timeoutMs),
        qPrintable(QString::number(shownAfterMs)));
    // The same words in the other language must differ from these, and the box must have followed
    // both switches.
    TintaroTest::UseChinese(!chinese);
    const QString other = said();
    TintaroTest::UseChinese(chinese);
    QVERIFY(other != said());
    QCOMPARE(followed, (QStringList{other, said()}));
    const QString log = QString::fromUtf8(DailyLog().mid(logSize));
    // The daily log carries the port-lost words as a line entry; no step's own failure text is in
    // it.
    QVERIFY2(log.contains("] " + said()), qPrintable(log));
    for (const char* step : {"Mes failed!", "Set INT mode failed!", "Set frequency failed!"})
        QVERIFY2(!log.contains(qApp->translate("qxSyncFreq", step)), step);
    // The cut command is the last one sent and went out exactly count times.
    QCOMPARE(Sent().last(), cutAt);
    QCOMPARE(Sent().count(cutAt), count);
    WaitMs(200);
    // 200 ms later still nothing followed; in particular the speed mode was not put back.
    QCOMPARE(Sent().last(), cutAt);
    QVERIFY(Own<QPushButton>(&dlg, "pbSync")->isEnabled());
    QVERIFY(Own<QLineEdit>(&dlg, "le_actualfreq")->text().isEmpty());
}

void tst_ShellProbe::syncScanRefusesEndlessSettings_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("times");
    // Settings that would scan without end or without a comparison: a step of zero, below zero or
    // no number, a negative range, or a single reading per frequency.
    QTest::newRow("zero step") << "0"
                               << "1"
                               << "10";
    QTest::newRow("negative step") << "-0.1"
                                   << "1"
                                   << "10";
    QTest::newRow("step no number") << "abc"
                                    << "1"
                                    << "10";
    QTest::newRow("negative range") << "0.1"
                                    << "-1"
                                    << "10";
    QTest::newRow("one reading") << "0.1"
                                 << "1"
                                 << "1";
}

void tst_ShellProbe::syncScanRefusesEndlessSettings()
{
    QFETCH(QString, step);
    QFETCH(QString, range);
    QFETCH(QString, times);
    WriteScanSettings(step, range, times);
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QVERIFY(ModalAnswerer::LastTexts().first().startsWith("Invalid scan settings"));
    // The speed is read and put back as "FSC,3" before the refusal; no mode or frequency goes out.
    QCOMPARE(Sent(), (QStringList{"STR,7", "FSC,3"}));
    QVERIFY(Own<QPushButton>(&dlg, "pbSync")->isEnabled());
}

void tst_ShellProbe::syncScanMeasurementFails()
{
    SetValue("STR,7", "2");
    // Every measurement is refused, so the scan ends after its first reading.
    m_probe->Sim().SetErrorFor("MES", "ER10");
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    const int logSize = DailyLog().size();
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Mes failed!"});
    // With no settings file, the scan around 60 starts at 59.00. After the refused MES only the
    // speed mode 2 that was read goes back.
    QCOMPARE(Sent(), (QStringList{"STR,7", "MDS,0", "FSC,1", "SCS,4,59.00", "MES,1", "FSC,2"}));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_actualfreq")->text(), QString());
    // The bar ends at 100 even for a failed scan.
    QCOMPARE(Own<QProgressBar>(&dlg, "progressBar")->value(), 100);
    QVERIFY(DailyLog().mid(logSize).contains("Mes failed!"));
}

void tst_ShellProbe::syncScanWithoutReadableReplies()
{
    // Step 0.5 with range 0.5 around 60 gives three frequencies, 59.50, 60.00 and 60.50, with
    // three readings each.
    WriteScanSettings("0.5", "0.5", "3");
    {
        auto lock = m_probe->Sim().Lock();
        // A fixed measurement reply that the scan cannot use as a reading.
        m_probe->Model().fixedReplies["MES,1"] = "OK00,P1,0,0.31,0.32,120,0"; // four fields
    }
    qxSyncFreq dlg(m_hub.get());
    dlg.show();
    Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
    const int logSize = DailyLog().size();
    ModalAnswerer::AcceptNext();
    Own<QPushButton>(&dlg, "pbSync")->click();
    // No frequency had readings to compare: nothing is chosen.
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Mes failed!"});
    const QStringList sent = Sent();
    // Three frequencies visited with three readings each, and no fourth SCS to set a chosen one.
    QCOMPARE(sent.filter("SCS,4,").size(), 3); // 59.50, 60.00, 60.50 and no final choice
    QCOMPARE(sent.filter("MES,1").size(), 9);
    // The speed goes back as "FSC,3", the simulator's default speed read.
    QCOMPARE(sent.last(), QStringLiteral("FSC,3"));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_actualfreq")->text(), QString());
    QVERIFY(DailyLog().mid(logSize).contains("Format error!"));
    // The reason appears both in the daily log and on the dialog's failure line.
    QCOMPARE(dlg.FailureText(), QStringLiteral("Format error!"));
}

// ---- version ----

void tst_ShellProbe::versionQueries_data()
{
    QTest::addColumn<QByteArray>("verReply");
    QTest::addColumn<QByteArray>("secondLine");
    QTest::addColumn<QByteArray>("secondReply");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("version");
    // An upper-case "V2" in the VER reply leads to "VID,1", while a lower-case "v2" leads to
    // "VER,1". The simulator's own answer gives "5.00.10".
    QTest::newRow("V2 asks VID") << QByteArray("OK00,VTR2,V2.10") << QByteArray() << QByteArray()
                                 << QStringList{"VER", "VID,1"} << "5.00.10";
    QTest::newRow("lower-case v2 asks VER,1") << QByteArray("OK00,VTR2,v2.10") << QByteArray() << QByteArray()
                                              << QStringList{"VER", "VER,1"} << "5.00.10";
    // A refused VER ends the queries with an empty version.
    QTest::newRow("VER refused") << QByteArray("ER10,V2") << QByteArray() << QByteArray()
                                 << QStringList{"VER"} << "";
    // The VER,1 answer is kept from its first comma on, including later commas: "OK00,5.00,7"
    // gives "5.00,7".
    QTest::newRow("VER,1 keeps everything after the first comma")
        << QByteArray("OK00,VTR2,X1") << QByteArray("VER,1") << QByteArray("OK00,5.00,7")
        << QStringList{"VER", "VER,1"} << "5.00,7";
    // The VID,1 answer keeps only what follows its last comma: "OK00,A,B" gives "B".
    QTest::newRow("VID,1 keeps what follows the last comma")
        << QByteArray("OK00,V2") << QByteArray("VID,1") << QByteArray("OK00,A,B")
        << QStringList{"VER", "VID,1"} << "B";
    // An error answer without a comma is returned whole as the version.
    QTest::newRow("error reply without comma") << QByteArray("OK00,X") << QByteArray("VER,1")
                                               << QByteArray("ER10") << QStringList{"VER", "VER,1"} << "ER10";
}

void tst_ShellProbe::versionQueries()
{
    QFETCH(QByteArray, verReply);
    QFETCH(QByteArray, secondLine);
    QFETCH(QByteArray, secondReply);
    {
        auto lock = m_probe->Sim().Lock();
        m_probe->Model().fixedReplies["VER"] = verReply;
        // The second reply is fixed only in the rows that name it; the others use the simulator's
        // own answer.
        if (!secondLine.isEmpty())
            m_probe->Model().fixedReplies[secondLine] = secondReply;
    }
    qxVersionInfo dlg(m_hub.get());
    // GetMcuVersion queries the probe without the dialog being shown, and the commands it sent are
    // checked next.
    QTEST(dlg.GetMcuVersion(), "version");
    QTEST(Sent(), "commands");
}

void tst_ShellProbe::versionShownFillsFields()
{
    qxVersionInfo dlg(m_hub.get());
    dlg.show();
    auto* mcu = Own<QLineEdit>(&dlg, "le_McuVersion");
    // Showing fills the fields later, so the test waits for the MCU field to become non-empty.
    QVERIFY(WaitFor([&] { return !mcu->text().isEmpty(); }, 5000));
    QCOMPARE(mcu->text(), QStringLiteral("5.00.10"));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_UplayerVersion")->text(), QStringLiteral("1.1.0.34"));

    m_probe->CloseSharedPort();
    qxVersionInfo closed(m_hub.get());
    // With the port closed the version comes back empty.
    QCOMPARE(closed.GetMcuVersion(), QString());
}

void tst_ShellProbe::versionOkAndEsc()
{
    qxVersionInfo dlg(m_hub.get());
    QSignalSpy endWait(&dlg, &qxVersionInfo::Signal_EndWait);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Escape hides the dialog without emitting Signal_EndWait.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(endWait.count(), 0);
    dlg.show();
    Own<QPushButton>(&dlg, "pbOK")->click();
    // OK emits Signal_EndWait exactly once and hides the dialog.
    QCOMPARE(endWait.count(), 1);
    QVERIFY(!dlg.isVisible());
    WaitMs(50);
}

// ---- command console ----

void tst_ShellProbe::consoleNotices_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<int>("channelNotices");
    QTest::addColumn<QStringList>("modeNotices");
    // Each row lists the notices the hub must emit: a channel notice for an accepted MCH, a mode
    // notice carrying the mode for an accepted MDS, and nothing for a refusal, a lower-case
    // command or another command.
    QTest::newRow("MCH accepted") << "MCH,07" << QByteArray() << 1 << QStringList();
    QTest::newRow("MCH refused") << "MCH,07" << QByteArray("ER10") << 0 << QStringList();
    QTest::newRow("MDS 7") << "MDS,7" << QByteArray() << 0 << QStringList{"7"};
    QTest::newRow("MDS refused") << "MDS,7" << QByteArray("ER10") << 0 << QStringList();
    QTest::newRow("lower case") << "mds,7" << QByteArray() << 0 << QStringList();
    QTest::newRow("other") << "MES,1" << QByteArray() << 0 << QStringList();
}

void tst_ShellProbe::consoleNotices()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, error);
    // Debugging is on so the console's log shows the Tx and Rx lines checked below.
    qxCfgData::GetInstance()->debugEnabled = true;
    // The error is tied to the first three characters of the command.
    if (!error.isEmpty())
        m_probe->Sim().SetErrorFor(command.left(3).toLatin1(), error);
    QXCommandTooler console(m_hub.get(), "Command Tool");
    QCOMPARE(console.windowTitle(), QStringLiteral("Command Tool"));
    QSignalSpy channel(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    QSignalSpy mode(m_hub.get(), &qxPublicConfig::Signal_RecvChangeMDS);
    console.show();
    // Types the command key by key, as a user would.
    QTest::keyClicks(Own<QLineEdit>(&console, "le_commandText"), command);
    Own<QPushButton>(&console, "pbSendCmd")->click();

    // The command is sent exactly once, as typed.
    QCOMPARE(Sent(), QStringList{command});
    QTEST(channel.count(), "channelNotices");
    QStringList modes;
    for (const QList<QVariant>& args : mode)
        modes << args.first().toString();
    QTEST(modes, "modeNotices");
    const QString log = Own<QTextEdit>(&console, "textLog")->toPlainText();
    // The Tx line gives the length of the command plus one: "MCH,07" is logged as " Tx 7---
    // MCH,07".
    QVERIFY2(
        log.contains(QStringLiteral(" Tx %1--- %2").arg(command.size() + 1).arg(command)), qPrintable(log));
    QVERIFY2(log.contains(" Rx "), qPrintable(log));
    QVERIFY(Own<QPushButton>(&console, "pbSendCmd")->isEnabled());
    // The command stays in the field after sending.
    QCOMPARE(Own<QLineEdit>(&console, "le_commandText")->text(), command);
}

void tst_ShellProbe::consoleDebugOffShowsPlaceholder()
{
    QXCommandTooler console(m_hub.get(), "Command Tool");
    QSignalSpy channel(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    console.show();
    const int logSize = DailyLog().size();
    Own<QLineEdit>(&console, "le_commandText")->setText("MCH,07");
    Own<QPushButton>(&console, "pbSendCmd")->click();
    const QString log = Own<QTextEdit>(&console, "textLog")->toPlainText();
    // With debugging off the log shows only the placeholder, and neither the log nor the daily log
    // names the command.
    QVERIFY2(log.contains("Is getting data..."), qPrintable(log));
    QVERIFY2(!log.contains("MCH"), qPrintable(log));
    QVERIFY(!DailyLog().mid(logSize).contains("MCH,07"));
    // The channel notice still comes although the traffic is hidden.
    QCOMPARE(channel.count(), 1);
}

void tst_ShellProbe::consoleEmptyCommandDoesNothing()
{
    QXCommandTooler console(m_hub.get(), "Command Tool");
    console.show();
    // Neither the button nor Return sends an empty command, and the log stays empty.
    Own<QPushButton>(&console, "pbSendCmd")->click();
    QTest::keyClick(Own<QLineEdit>(&console, "le_commandText"), Qt::Key_Return);
    QVERIFY(Sent().isEmpty());
    QCOMPARE(Own<QTextEdit>(&console, "textLog")->toPlainText(), QString());
}

void tst_ShellProbe::consolePortClosed()
{
    m_probe->CloseSharedPort();
    qxCfgData::GetInstance()->debugEnabled = true;
    QXCommandTooler console(m_hub.get(), "Command Tool");
    QSignalSpy channel(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    console.show();
    const int logSize = DailyLog().size();
    Own<QLineEdit>(&console, "le_commandText")->setText("MCH,01");
    Own<QPushButton>(&console, "pbSendCmd")->click();
    const QString log = Own<QTextEdit>(&console, "textLog")->toPlainText();
    // With the port closed the Tx line is still logged, then the time-out text in the console and
    // in the daily log, and no notice is emitted.
    QVERIFY2(log.contains(" Tx 7--- MCH,01"), qPrintable(log));
    QVERIFY2(log.contains("Command execution error time out!"), qPrintable(log));
    QCOMPARE(channel.count(), 0);
    QVERIFY(DailyLog().mid(logSize).contains("Command execution error time out!"));
}

void tst_ShellProbe::consoleReturnSendsOnce()
{
    QXCommandTooler console(m_hub.get(), "Command Tool");
    console.show();
    // The window must be active before keys are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(&console));
    auto* edit = Own<QLineEdit>(&console, "le_commandText");
    edit->setFocus();
    QTest::keyClicks(edit, "TYP");
    // Return in the command field sends the command once.
    QTest::keyClick(edit, Qt::Key_Return);
    WaitMs(100);
    QCOMPARE(Sent(), QStringList{"TYP"});
    auto* timeout = Own<QLineEdit>(&console, "le_timeOut");
    timeout->setFocus();
    // Enter in the time-out field sends the same command again, and the console stays open.
    QTest::keyClick(timeout, Qt::Key_Enter);
    WaitMs(100);
    QCOMPARE(Sent(), (QStringList{"TYP", "TYP"}));
    QVERIFY(console.isVisible());
}

void tst_ShellProbe::consoleReturnWhileWaitingIsIgnored()
{
    // A muted probe leaves the reply outstanding until SendRaw supplies it.
    m_probe->Sim().SetMute(true); // the probe answers once Return has been pressed
    QXCommandTooler console(m_hub.get(), "Command Tool");
    console.show();
    auto* edit = Own<QLineEdit>(&console, "le_commandText");
    edit->setText("TYP");
    bool buttonDisabledMeanwhile = false;
    // Once the first TYP is out, records whether Send was disabled, presses Return (which must be
    // ignored), then delivers the reply.
    When(
        &console, [this] { return Sent().size() == 1; },
        [&] {
            buttonDisabledMeanwhile = !Own<QPushButton>(&console, "pbSendCmd")->isEnabled();
            QTest::keyClick(edit, Qt::Key_Return);
            m_probe->Sim().SendRaw("OK00,VTR2-K40\r");
        });
    Own<QPushButton>(&console, "pbSendCmd")->click();
    WaitMs(TintaroTest::Scaled(600));
    QVERIFY(buttonDisabledMeanwhile);
    // Only one TYP went out in all.
    QCOMPARE(Sent(), QStringList{"TYP"});
}

// Send asks the port's rule alone, as every command of the dialog base
// does. Another dialog's background query waiting for its reply gives way
// (the console is not "waiting receive"); another page's sequence or
// download keeps the port, and the console says so in the holder's words,
// in its log and on its failure line, with nothing sent.
void tst_ShellProbe::consoleDecidedByThePortRule_data()
{
    QTest::addColumn<QString>("holder");
    // Three holders of the port: a background query of another dialog, a page's sequence, and a
    // page's download.
    QTest::newRow("another dialog's background query") << "background";
    QTest::newRow("another page's sequence") << "sequence";
    QTest::newRow("another page's download") << "write";
}

void tst_ShellProbe::consoleDecidedByThePortRule()
{
    QFETCH(QString, holder);
    qxCfgData::GetInstance()->debugEnabled = true;
    QXCommandTooler console(m_hub.get(), "Command Tool");
    console.show();
    Own<QLineEdit>(&console, "le_commandText")->setText("TYP");
    auto* send = Own<QPushButton>(&console, "pbSendCmd");
    auto* log = Own<QTextEdit>(&console, "textLog");
    qxPublicConfig other(nullptr);
    m_probe->Sim().ClearReceived();

    if (holder == "background") {
        // Slow replies keep the other dialog's VER waiting when Send is clicked.
        m_probe->Sim().SetDelayMs(600); // the query still waits when Send comes
        bool clicked = false;
        // When VER is seen going out, the console's Send is clicked from inside the wait.
        When(
            &console, [this] { return Sent().contains("VER"); },
            [&] {
                send->click();
                clicked = true;
            });
        {
            // Marks the other dialog's VER as a background query for this scope. Stopped() shows
            // that it gave way to the console.
            const qxPublicConfig::Background stretch(other);
            QString version;
            other.ExecVER(version);
            QVERIFY(stretch.Stopped());
        }
        QVERIFY(clicked);
        // VER was sent before TYP, and the console's reply landed in its log.
        QCOMPARE(Sent(), (QStringList{"VER", "TYP"}));
        const QString text = log->toPlainText();
        QVERIFY2(text.contains(" Rx ") && text.contains("VTR2"), qPrintable(text));
        QVERIFY2(!text.contains("is Waiting receive!"), qPrintable(text));
        QCOMPARE(console.FailureText(), QString());
        QVERIFY(send->isEnabled());
        return;
    }
    const QString words = QStringLiteral("A grey scan is running: stop it there first!");
    // Marks the other page busy with a sequence and its own words, or with a download and no
    // words. For a download the console uses PortKeeper's reason text instead.
    const PageBusy::Scope scope(other.Busy(), holder == "write" ? PageBusy::Write : PageBusy::Sequence,
        holder == "write" ? "" : words);
    const QString said = holder == "write" ? PortKeeper::Reason(PortKeeper::Write) : words;
    send->click();
    WaitMs(100);
    // Nothing was sent; the words appear in the log and on the failure line, no Tx line is
    // written, and Send stays usable.
    QCOMPARE(Sent(), QStringList());
    QVERIFY2(log->toPlainText().contains(said), qPrintable(log->toPlainText()));
    QVERIFY(!log->toPlainText().contains(" Tx "));
    QCOMPARE(console.FailureText(), said);
    QVERIFY(send->isEnabled());
}

// A command typed in the console that writes the probe's memory changes
// what nobody's values were made against, once it went out, whatever its
// answer: a register write the channel the probe is on (any channel when
// that is not known), an erase every channel. What a page read of such a
// channel before is then never written back, and the user's own values are
// asked about first.
void tst_ShellProbe::consoleWritesChangeTheChannels_data()
{
    // Columns: the command sent first, the command under test, how the probe reacts, and which
    // channels count as changed: channel 5, every channel, or none.
    QTest::addColumn<QString>("before"); // typed and sent first; empty: nothing
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("probe"); // "answers", "refuses", "silent"; "closed": the port is
    QTest::addColumn<QString>("changed"); // "05", "every", "none"

    // A register write changes the probe's current channel 5, whether it is answered, refused or
    // left unanswered.
    QTest::newRow("a register write") << "MCH,05"
                                      << "CMW,11,MINE"
                                      << "answers"
                                      << "05";
    QTest::newRow("a register write refused") << "MCH,05"
                                              << "CMW,11,MINE"
                                              << "refuses"
                                              << "05";
    QTest::newRow("a register write unanswered") << "MCH,05"
                                                 << "CMW,0,1.5"
                                                 << "silent"
                                                 << "05";
    // Leading blanks and lower case still count as a register write.
    QTest::newRow("a register write in lower case, with blanks") << "MCH,05"
                                                                 << " cmw,11,mine"
                                                                 << "answers"
                                                                 << "05";
    // Without a known channel a register write counts as changing every channel.
    QTest::newRow("a register write, the probe's channel not known") << QString() << "CMW,11,MINE"
                                                                     << "answers"
                                                                     << "every";
    // An erase changes every channel in each of its three cases.
    QTest::newRow("an erase") << "MCH,05"
                              << "CLR"
                              << "answers"
                              << "every";
    QTest::newRow("an erase refused") << "MCH,05"
                                      << "CLR"
                                      << "refuses"
                                      << "every";
    QTest::newRow("an erase unanswered") << "MCH,05"
                                         << "CLR"
                                         << "silent"
                                         << "every";
    // A register read and a channel switch change nothing.
    QTest::newRow("a register read") << "MCH,05"
                                     << "CMR,11"
                                     << "answers"
                                     << "none";
    QTest::newRow("another channel made current") << "MCH,05"
                                                  << "MCH,06"
                                                  << "answers"
                                                  << "none";
    // With the port closed nothing went out, so nothing changed.
    QTest::newRow("a register write, the port closed") << "MCH,05"
                                                       << "CMW,11,MINE"
                                                       << "closed"
                                                       << "none";
}

void tst_ShellProbe::consoleWritesChangeTheChannels()
{
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(QString, probe);
    QFETCH(QString, changed);
    QXCommandTooler console(m_hub.get(), "Command Tool");
    console.show();
    auto* edit = Own<QLineEdit>(&console, "le_commandText");
    auto* send = Own<QPushButton>(&console, "pbSendCmd");
    // Sending "MCH,05" first makes the probe's state record channel 5; without it the channel
    // stays unknown (-1).
    if (!before.isEmpty()) {
        edit->setText(before);
        send->click();
    }
    QCOMPARE(ProbeState::Instance()->ChannelNumber(), before.isEmpty() ? -1 : 5);

    // A page's values for channels 5 and 6, made now.
    ChannelRecord* record = ChannelRecord::Instance();
    QObject page;
    // Stamps for a page's values made now: read from channel 5, fitted for channel 5, and read
    // from channel 6.
    const ChannelRecord::Made read5 = record->MadeNow(ChannelRecord::Source::Read, 5);
    const ChannelRecord::Made fit5 = record->MadeNow(ChannelRecord::Source::Fit, 5);
    const ChannelRecord::Made read6 = record->MadeNow(ChannelRecord::Source::Read, 6);
    // Lets notices already queued be delivered before the spy starts, so that only the command
    // under test is counted.
    QCoreApplication::processEvents(); // what was told before is heard before
    QSignalSpy heard(record, &ChannelRecord::written);

    if (probe == "refuses")
        m_probe->Sim().SetErrorFor(command.trimmed().left(3).toLatin1(), "ER10");
    else if (probe == "silent")
        m_probe->Sim().SetMute(true);
    else if (probe == "closed")
        m_probe->CloseSharedPort();
    m_probe->Sim().ClearReceived();
    edit->setText(command);
    send->click();
    // One command was sent, or none with the port closed; the faults are cleared right after.
    QCOMPARE(Sent().size(), probe == "closed" ? 0 : 1);
    m_probe->Sim().ClearFaults();

    const auto cause
        = [](bool changes) { return changes ? ChannelRecord::Cause::Console : ChannelRecord::Cause::None; };
    // Channel 5 counts as changed by the console unless the row says "none"; channel 6 only when
    // every channel changed.
    QCOMPARE(record->ChangedSince(5, read5.at, &page), cause(changed != "none"));
    QCOMPARE(record->ChangedSince(6, read6.at, &page), cause(changed == "every"));
    // Values read from a changed channel are refused, while values the user made for it (fit) are
    // asked about; with no change both are written.
    QCOMPARE(record->VerdictOn(read5, &page),
        changed == "none" ? ChannelRecord::Verdict::Write : ChannelRecord::Verdict::Refuse);
    QCOMPARE(record->VerdictOn(fit5, &page),
        changed == "none" ? ChannelRecord::Verdict::Write : ChannelRecord::Verdict::Ask);
    QCOMPARE(record->Overtaken(read6, &page), changed == "every");
    // Whoever listens hears of it from the event loop: nobody's write.
    if (changed == "none") {
        WaitMs(50);
        QCOMPARE(heard.count(), 0);
    } else {
        // The written notice arrives once, through the event loop, with channel -1 for every
        // channel or 5 otherwise, and no writer object.
        QVERIFY(WaitFor([&] { return heard.count() > 0; }, 2000));
        QCOMPARE(heard.count(), 1);
        QCOMPARE(heard.first().at(0).toInt(), changed == "every" ? -1 : 5);
        QCOMPARE(heard.first().at(1).value<QObject*>(), nullptr);
    }
    // The console is ready for the next command in every case.
    QVERIFY(send->isEnabled());
}

// Pictures of the dialogs for a person to look at, in both languages: the
// parameter dialog that could not read the probe and one that did, the
// frequency dialog while it scans, and the version dialog.
void tst_ShellProbe::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    for (bool chinese : {false, true}) {
        const QString lang = chinese ? "zh" : "en";
        QVERIFY(TintaroTest::UseChinese(chinese));
        // A muted probe gives the dialog that could not read, grabbed after 100 ms.
        m_probe->Sim().SetMute(true);
        {
            qxPublicConfigNEW dlg(m_hub.get(), QString());
            dlg.show();
            WaitMs(100);
            QVERIFY(!TintaroTest::Grab(&dlg, "param_unread_" + lang).isEmpty());
        }
        m_probe->Sim().ClearFaults();
        // The shared port must be free before the next dialog can read.
        QVERIFY(SimProbe::WaitSharedPortFree());
        {
            // A slow probe: the dialog while it still reads, then read.
            m_probe->Sim().SetDelayMs(300);
            qxPublicConfigNEW dlg(m_hub.get(), QString());
            // Grabs the dialog while it is still reading, at the second query.
            When(
                &dlg, [this] { return Sent().contains("STR,28"); },
                [&dlg, lang] { TintaroTest::Grab(&dlg, "param_reading_" + lang); });
            m_probe->Sim().ClearReceived();
            dlg.show();
            QVERIFY(WaitFor([&dlg] { return dlg.ReadTried(); }, 20000));
            // Removes the delay before the next dialog.
            m_probe->Sim().SetDelayMs(0);
            QVERIFY(!TintaroTest::Grab(&dlg, "param_read_" + lang).isEmpty());
        }
        {
            WriteScanSettings("0.1", "1", "20");
            SetValue("STR,7", "2");
            m_probe->Sim().SetDelayMs(20);
            qxSyncFreq dlg(m_hub.get());
            dlg.show();
            Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
            // Grabs the scanning dialog at 600 ms, then cancels the scan; AcceptNext answers the
            // cancel box.
            QTimer::singleShot(600, &dlg, [&dlg, lang] {
                TintaroTest::Grab(&dlg, "syncfreq_scanning_" + lang);
                Own<QPushButton>(&dlg, "pbCancelScan")->click();
            });
            ModalAnswerer::AcceptNext();
            Own<QPushButton>(&dlg, "pbSync")->click();
            m_probe->Sim().ClearFaults();
        }
        {
            qxVersionInfo dlg(m_hub.get());
            dlg.show();
            WaitMs(500);
            QVERIFY(!TintaroTest::Grab(&dlg, "version_" + lang).isEmpty());
        }
    }
    // Leaves the application in English for what follows.
    QVERIFY(TintaroTest::UseChinese(false));
}

TINTARO_TEST_MAIN(tst_ShellProbe)
#include "tst_ShellProbe.moc"
