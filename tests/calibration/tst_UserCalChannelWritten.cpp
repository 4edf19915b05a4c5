// The user calibration page and writes into the probe's memory channels, as
// the record of what each channel holds (ChannelRecord) tells them: another
// window's write into the channel whose values the page holds (its name, its
// read of the matrix, its half-written state) makes the page read the
// channel again, until a read of it completes, and Download writes nothing
// read before that write; groups measured before it are composed with the
// matrix they were measured through; a write into another channel, or the
// page's own, changes nothing. The page's complete reads and its own
// download tell the record what the channel holds, whole or part of it, as
// they end.

#include "UserCalPageFixture.h"

#include "ClosePortClick.h"
#include "OtherReader.h"
#include "PortKeeper.h"
#include "UserCalFiles.h"
#include "link/ChannelRecord.h"
#include "link/qxSerialPortSetting.h"

class tst_UserCalChannelWritten : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // Another window that writes into the probe's memory (the factory page's
    // Download, the channel copy, Initialize): it records its writes.
    std::unique_ptr<qxPublicConfig> other;

    // What the other window writes: another calibration's matrix and name.
    static constexpr double kOthers[9] = {1.02, 0.01, 0.0, 0.0, 0.97, 0.02, 0.01, 0.0, 1.05};

    // The other window writes its matrix and name into the channel the probe
    // is on, and records that it wrote `told` (-1: not known which).
    void OtherWrites(int told = 1)
    {
        for (int k = 0; k < 9; ++k)
            QVERIFY(other->ExecCMW(QString::number(k), QString::number(kOthers[k])));
        QVERIFY(other->ExecCMW("11", "Copied"));
        ChannelRecord::Instance()->Written(told, ChannelRecord::Write::Whole, nullptr, other.get());
    }

    // The page shows MCH01 as the other window left it, read whole.
    bool ShowsTheOthersWrite()
    {
        return page->LastReadComplete() && Idle() && ui().le_memorychannelname->text() == "Copied"
            && MatrixShown(ui()) == "1.02 0.97 1.05";
    }

    // The groups' measured values typed in again (as an import does): they
    // belong to no channel, and no write makes them the channel's of before.
    void EnterGroupsAgain()
    {
        const QString file = TestEnv::Current()->AppDir() + "/groups.userRef";
        QVERIFY(page->ExportDataFile(file, 4, UserCalFiles::ReferenceFile));
        QVERIFY(page->ImportDataFile(file, 4));
    }

    // Channel 1 holds what the other window wrote.
    void HoldsTheOthersWrite()
    {
        QCOMPARE(MatrixOf(1), QList<double>(kOthers, kOthers + 9));
        QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
    }

    // The value of the download record's matrix before the download (Z3):
    // the matrix the fit was composed with.
    QString RecordedBefore()
    {
        return QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Z3").toString();
    }

    // Download of the groups measured before the other window's write: the
    // fit is composed with the matrix they were measured through (channel
    // 1's at the start), not with the one the other window wrote; the
    // channel then reads the colours as their references, and holds `name`.
    void DownloadsTheGroupsMeasuredBefore(const QString& name)
    {
        probe->Sim().ClearReceived();
        Download("Download color matrix parameter succeed!");
        QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
        QCOMPARE(Channel(1).name, name);
        QCOMPARE(RecordedBefore(), QStringLiteral("0.97"));
        ChannelReadsTheReferences();
    }

    static QString MatrixShown(const Ui::QXUserCalibration& form)
    {
        return QStringList{form.le_RFlickerX1->text(), form.le_RFlickerY2->text(), form.le_RFlickerZ3->text()}
            .join(' ');
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        other.reset(new qxPublicConfig(nullptr));
        connect(
            other.get(), &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    }
    void cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        probe->Sim().SetDelayMs(0);
        other.reset();
        Cleanup();
    }

    void anotherWindowsWriteIsReadAgain_data();
    void anotherWindowsWriteIsReadAgain();
    void downloadClickedDuringTheReadAgain_data();
    void downloadClickedDuringTheReadAgain();
    void readAgainOwedUntilItCompletes_data();
    void readAgainOwedUntilItCompletes();
    void nameReadBeforeTheWriteIsNotWritten_data();
    void nameReadBeforeTheWriteIsNotWritten();
    void writtenWhileThePageWasAway_data();
    void writtenWhileThePageWasAway();
    void writeIntoAnotherChannelOrItsOwn_data();
    void writeIntoAnotherChannelOrItsOwn();
    void completeReadsAreRecorded();
    void downloadWaitsForTheReadOwed_data();
    void downloadWaitsForTheReadOwed();
    void downloadRecordsTheChannelItWrote_data();
    void downloadRecordsTheChannelItWrote();
    void groupsThroughTwoMatricesAreRefused_data();
    void groupsThroughTwoMatricesAreRefused();
};

void tst_UserCalChannelWritten::anotherWindowsWriteIsReadAgain_data()
{
    QTest::addColumn<int>("told"); // the channel the notice names; -1: not known which
    QTest::addColumn<bool>("shown"); // else the page is shown after the write: the read is owed till then
    QTest::addColumn<bool>("typed"); // the user typed a name for the channel
    QTest::addColumn<bool>("halfWritten"); // an interrupted download of the page's left the channel so
    QTest::newRow("page shown") << 1 << true << false << false;
    QTest::newRow("page not shown") << 1 << false << false << false;
    QTest::newRow("which channel not known") << -1 << true << false << false;
    QTest::newRow("a name typed") << 1 << true << true << false;
    QTest::newRow("the channel was half-written") << 1 << true << false << true;
}

// The page has read MCH01 and measured four groups through it; another
// window writes another calibration into MCH01 and says so. The page reads
// the channel again (a page not shown sends nothing until it is shown): the
// name the probe now holds shows (a typed one stays), with the matrix the
// channel holds and what an interrupted download of its own has become (its
// recovery file retired). Download writes the name shown and a fit composed
// with the matrix the groups were measured through: the colours read as
// their references. The registers read back hold what was written.
void tst_UserCalChannelWritten::anotherWindowsWriteIsReadAgain()
{
    QFETCH(int, told);
    QFETCH(bool, shown);
    QFETCH(bool, typed);
    QFETCH(bool, halfWritten);
    SelectMode("XYZ");
    if (halfWritten) {
        Calibrate(4);
        probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "3"; });
        QVERIFY(DownloadText().startsWith("Solidify color matrix parameter failed!"));
        probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
        QVERIFY2(StateLine().startsWith("MCH01 is half-written"), qPrintable(StateLine()));
    }
    Calibrate(4);
    if (typed) {
        ui().le_memorychannelname->clear();
        QTest::keyClicks(ui().le_memorychannelname, "Mine");
    }
    const QString name = typed ? "Mine" : "Copied";
    if (!shown)
        page->SetPageActive(false);
    OtherWrites(told);
    probe->Sim().ClearReceived();
    if (!shown) {
        WaitMs(TintaroTest::Scaled(500)); // what the notice does has had its chance
        QCOMPARE(Commands(), QList<QByteArray>());
        page->SetPageActive(true);
    }
    QVERIFY(
        WaitFor([this] { return Commands().contains("RPR") && page->LastReadComplete() && Idle(); }, 5000));
    QCOMPARE(ui().le_memorychannelname->text(), name);
    QCOMPARE(MatrixShown(ui()), QStringLiteral("1.02 0.97 1.05"));
    if (halfWritten)
        QVERIFY2(
            StateLine().startsWith(
                "MCH01 was rewritten since a Download left it half-written: its recovery file is retired."),
            qPrintable(StateLine()));
    else
        QCOMPARE(StateLine(), QString());
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);

    DownloadsTheGroupsMeasuredBefore(name);
}

void tst_UserCalChannelWritten::downloadClickedDuringTheReadAgain_data()
{
    QTest::addColumn<bool>("entered"); // the groups' values typed in again after the write
    QTest::newRow("groups measured before the write") << false;
    QTest::newRow("groups typed in again") << true;
}

// Download clicked while the page reads the channel again after another
// window's write (a probe answering in 0.5 s): the click says at once that
// it reads the channel first, waits for the read and then goes ahead with
// what it found, the name the other window wrote. Groups measured before the
// write are composed with the matrix they were measured through; values
// typed in again, which went through no matrix the page knows of, with the
// matrix the other window wrote.
void tst_UserCalChannelWritten::downloadClickedDuringTheReadAgain()
{
    QFETCH(bool, entered);
    SelectMode("XYZ");
    Calibrate(4);
    OtherWrites();
    if (entered)
        EnterGroupsAgain();
    probe->Sim().SetDelayMs(500);
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    bool clicked = false;
    QString said; // the channel-state line as the click returned
    When(
        page, [this] { return Commands().contains("RPR") && ReadsInBackground(page); },
        [&] {
            clicked = true;
            ui().pbDownload->click();
            said = StateLine();
        });
    QVERIFY(WaitFor([&] { return clicked; }, 5000));
    QCOMPARE(said, QStringLiteral("Reading MCH01 before the download..."));
    QVERIFY(WaitFor([this] { return ModalAnswerer::AnsweredCount() == 1 && Idle() && DownloadOver(); },
        DownloadBoundMs()));
    probe->Sim().SetDelayMs(0);
    QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith("Download color matrix parameter succeed!"),
        qPrintable(ModalAnswerer::LastTexts().join('\n')));
    QCOMPARE(StateLine(), QString());
    QCOMPARE(RecordedBefore(), entered ? QStringLiteral("1.05") : QStringLiteral("0.97"));
    QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
    for (int k = 0; k < 9; ++k)
        QCOMPARE(MatrixOf(1)[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
    if (!entered)
        ChannelReadsTheReferences();
}

void tst_UserCalChannelWritten::readAgainOwedUntilItCompletes_data()
{
    QTest::addColumn<QByteArray>("command"); // answered with `reply` ...
    QTest::addColumn<QByteArray>("reply"); // (empty: the probe stays silent)
    QTest::addColumn<int>("times"); // ... this many times, from the read again on
    QTest::addColumn<bool>("reopened"); // the user closes the port inside the read and opens it again
    QTest::newRow("device ID refused twice") << QByteArray("RPR") << QByteArray("ER10") << 2 << false;
    QTest::newRow("device ID unanswered") << QByteArray("RPR") << QByteArray() << 1 << false;
    QTest::newRow("name refused twice") << QByteArray("CMR,11") << QByteArray("ER10") << 2 << false;
    QTest::newRow("register 4 refused twice") << QByteArray("CMR,4") << QByteArray("ER10") << 2 << false;
    QTest::newRow("Close Port inside the read, Open Port") << QByteArray("RPR") << QByteArray() << 1 << true;
}

// Another window wrote MCH01, the channel the page read; the page's read of
// it again fails (the probe refuses a step of it, or does not answer, or the
// user closes the port inside it and opens it again). The read stays owed:
// the page tries again by itself, the user touching nothing else, until it
// shows what the other window wrote; Download then writes the other
// window's name and a fit composed with the matrix the groups were measured
// through (read back).
void tst_UserCalChannelWritten::readAgainOwedUntilItCompletes()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, times);
    QFETCH(bool, reopened);
    SelectMode("XYZ");
    Calibrate(4);
    probe->Sim().Edit([&](ProbeModel& m) {
        m.fixedReplies[command] = reply;
        m.fixedReplyCounts[command] = times;
    });
    qxSerialPortSetting panel;
    ClosePortClick::Answer closed;
    WatchTries();
    if (reopened)
        onTry = [&] {
            if (tries.size() == 1)
                QTimer::singleShot(
                    TintaroTest::Scaled(300), &panel, [&] { closed = ClosePortClick::On(&panel); });
        };
    OtherWrites();
    // The first try fails.
    QVERIFY(WaitFor([this] { return !tries.isEmpty() && Idle(); }, 10000));
    QVERIFY(WaitFor([&] { return reopened ? closed.ms >= 0 : !page->FailureText().isEmpty(); }, 10000));
    QVERIFY(!page->LastReadComplete());
    if (reopened) {
        QCOMPARE(closed.said, QStringList());
        QVERIFY(probe->OpenSharedPort());
    }
    QVERIFY2(WaitFor([this] { return ShowsTheOthersWrite(); }, 30000),
        qPrintable(ui().le_memorychannelname->text() + " " + MatrixShown(ui())));
    QVERIFY(tries.size() >= 2);
    probe->Sim().Edit([&](ProbeModel& m) { QVERIFY(!m.fixedReplies.contains(command)); });
    QCOMPARE(page->FailureText(), QString());
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    DownloadsTheGroupsMeasuredBefore("Copied");
}

void tst_UserCalChannelWritten::nameReadBeforeTheWriteIsNotWritten_data()
{
    QTest::addColumn<QString>("typed"); // the name the user typed before the write; empty: the read one
    QTest::addColumn<QString>("written"); // the name Download writes
    QTest::addColumn<int>("cause"); // what the record counts the change as (ChannelRecord::Cause)
    const int window = int(ChannelRecord::Cause::Window);
    QTest::newRow("the name read before the write") << ""
                                                    << "Copied" << window;
    QTest::newRow("the name read before the console's CMW") << ""
                                                            << "Copied" << int(ChannelRecord::Cause::Console);
    QTest::newRow("the name read before an Erase flash") << ""
                                                         << "Copied" << int(ChannelRecord::Cause::Erase);
    QTest::newRow("a name typed before the write") << "Mine"
                                                   << "Mine" << window;
}

// The page read MCH01's name; another window writes MCH01 (another name)
// while a query of another page's keeps the port, so the page cannot read
// the channel again yet, and the user types the groups' values in again
// and clicks Download. Download's own read does not keep the name read
// before the write: it writes the name the channel holds now (read back),
// whatever changed it (another window, the console, an Erase flash). A
// name the user typed stays the user's, and is written.
void tst_UserCalChannelWritten::nameReadBeforeTheWriteIsNotWritten()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(int, cause);
    SelectMode("XYZ");
    Calibrate(4);
    if (!typed.isEmpty()) {
        ui().le_memorychannelname->clear();
        QTest::keyClicks(ui().le_memorychannelname, typed);
    }
    // Another page's query the probe leaves unanswered for two and a half
    // seconds: nothing of the page's own goes meanwhile, the user's
    // Download waits for it.
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["TYP"] = QByteArray(); });
    OtherReader query;
    for (int k = 0; k < 9; ++k)
        QVERIFY(other->ExecCMW(QString::number(k), QString::number(kOthers[k])));
    QVERIFY(other->ExecCMW("11", "Copied"));
    query.SendAsync("TYP\r", 2500);
    QSignalSpy heard(ChannelRecord::Instance(), &ChannelRecord::written);
    if (ChannelRecord::Cause(cause) == ChannelRecord::Cause::Window)
        ChannelRecord::Instance()->Written(1, ChannelRecord::Write::Whole, nullptr, other.get());
    else
        ChannelRecord::Instance()->Changed(
            ChannelRecord::Cause(cause) == ChannelRecord::Cause::Erase ? -1 : 1, ChannelRecord::Cause(cause));
    EnterGroupsAgain();
    // The page has heard of the write: its read is owed, and waits for the
    // port.
    QVERIFY(WaitFor([&] { return heard.count() == 1; }, 1000));
    QVERIFY(!Commands().contains("RPR"));
    QCOMPARE(query.Ended(), 0);
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Channel(1).name, written);
    QCOMPARE(Commands().contains("CMR,11"), typed.isEmpty());
    for (int k = 0; k < 9; ++k)
        QCOMPARE(MatrixOf(1)[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
    QCOMPARE(RecordedBefore(), QStringLiteral("1.05"));
}

void tst_UserCalChannelWritten::writtenWhileThePageWasAway_data()
{
    QTest::addColumn<QString>("then"); // where the other window leaves the probe
    QTest::newRow("left on the written channel") << "MCH01";
    QTest::newRow("left on another channel, the groups kept") << "MCH05";
}

// While the page is not shown, another window (as the channel copy does)
// selects channels and writes into MCH01, the channel the page read and
// measured its groups through. Left on MCH01, the page reads it again once
// shown and asks nothing. Left on MCH05, the page asks about its groups
// first; kept (Cancel), it reads nothing, and reads MCH01 again once the
// probe is back on it (a notice that asks nothing: the page's own channel).
// Download writes nothing of what was read before the write (read back): the
// name the channel holds, and a fit composed with the matrix the groups were
// measured through.
void tst_UserCalChannelWritten::writtenWhileThePageWasAway()
{
    QFETCH(QString, then);
    SelectMode("XYZ");
    Calibrate(4);
    page->SetPageActive(false);
    if (then == "MCH01")
        QVERIFY(other->ExecMCH("07"));
    QVERIFY(other->ExecMCH("01"));
    OtherWrites(1);
    if (then == "MCH05")
        QVERIFY(other->ExecMCH("05"));
    probe->Sim().ClearReceived();
    if (then == "MCH05")
        ModalAnswerer::RejectNext();
    page->SetPageActive(true);
    if (then == "MCH05") {
        QVERIFY(WaitFor([this] { return ModalAnswerer::AnsweredCount() == 1 && Idle(); }, 5000));
        QCOMPARE(ModalAnswerer::LastTexts().join(' '),
            QStringLiteral("Another window changed the probe's memory channel. Reading it clears the measure "
                           "data: read it now?"));
        ModalAnswerer::Clear();
        WaitMs(TintaroTest::Scaled(500)); // a read has had its chance
        QVERIFY(!Commands().contains("RPR"));
        QVERIFY(other->ExecMCH("01"));
    }
    QVERIFY(
        WaitFor([this] { return Commands().contains("RPR") && page->LastReadComplete() && Idle(); }, 5000));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Copied"));
    QCOMPARE(MatrixShown(ui()), QStringLiteral("1.02 0.97 1.05"));

    DownloadsTheGroupsMeasuredBefore("Copied");
}

void tst_UserCalChannelWritten::writeIntoAnotherChannelOrItsOwn_data()
{
    QTest::addColumn<int>("told");
    QTest::addColumn<bool>("own"); // the write is the page's own
    QTest::newRow("another window wrote MCH05") << 5 << false;
    QTest::newRow("the page's own write of MCH01") << 1 << true;
}

// A write into another channel than the page's (MCH05, which the other
// window changed), or a write of the page's own into its channel, changes
// nothing on the page: nothing is read or asked, the name, the groups and the
// matrix shown stay, and Download writes them (read back).
void tst_UserCalChannelWritten::writeIntoAnotherChannelOrItsOwn()
{
    QFETCH(int, told);
    QFETCH(bool, own);
    SelectMode("XYZ");
    Calibrate(4);
    ui().le_memorychannelname->setText("Shown");
    const QStringList measured = MeasuredTexts();
    const QString matrix = MatrixShown(ui());
    probe->Sim().ClearReceived();
    if (!own)
        probe->Sim().Edit([](ProbeModel& m) {
            std::copy(kOthers, kOthers + 9, m.channels[5].matrix);
            m.channels[5].name = "Copied";
        });
    ChannelRecord::Instance()->Written(
        told, ChannelRecord::Write::Whole, nullptr, own ? static_cast<QObject*>(page.data()) : other.get());
    WaitMs(TintaroTest::Scaled(500)); // what the notice does has had its chance
    QCOMPARE(Commands(), QList<QByteArray>());
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Shown"));
    QCOMPARE(MeasuredTexts(), measured);
    QCOMPARE(MatrixShown(ui()), matrix);
    QCOMPARE(page->FailureText(), QString());
    Download("Download color matrix parameter succeed!");
    for (int k = 0; k < 9; ++k)
        QCOMPARE(MatrixOf(1)[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
    QCOMPARE(Channel(1).name, QStringLiteral("Shown"));
    ChannelReadsTheReferences();
}

// The page's complete reads tell the record what the channel holds: its
// first read, and its read again after another window wrote the channel
// without saying what it holds now. The groups measured through the
// channel after that read carry that matrix: Download composes with it, and
// the colours read as their references.
void tst_UserCalChannelWritten::completeReadsAreRecorded()
{
    ChannelRecord* record = ChannelRecord::Instance();
    const auto recorded = [record](const double(&expected)[9]) {
        const std::optional<ChannelRecord::Matrix> matrix = record->MatrixOf(1);
        if (!matrix)
            return false;
        for (int k = 0; k < 9; ++k)
            if ((*matrix)[k] != double(float(expected[k])))
                return false;
        return true;
    };
    QVERIFY(recorded(kChannelStart));
    OtherWrites();
    QVERIFY(!record->MatrixOf(1));
    QVERIFY(WaitFor([this] { return ShowsTheOthersWrite(); }, 5000));
    QVERIFY(recorded(kOthers));
    SelectMode("XYZ");
    Calibrate(4);
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QCOMPARE(RecordedBefore(), QStringLiteral("1.05"));
    ChannelReadsTheReferences();
}

void tst_UserCalChannelWritten::downloadWaitsForTheReadOwed_data()
{
    QTest::addColumn<QByteArray>(
        "reply"); // the probe's answer to the read's device-ID query; empty: as usual
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("away"); // else another page's query keeps the port
    const QString succeed = "Download color matrix parameter succeed!";
    QTest::newRow("the read completes") << QByteArray() << succeed << false;
    QTest::newRow("the read fails")
        << QByteArray("ER10")
        << "Read memory channel failed, no calibration matrix was generated!\nRead "
           "Device ID failed!"
        << false;
    QTest::newRow("clicked as the user comes back to the page") << QByteArray() << succeed << true;
}

// Another window wrote MCH01 while another page's query keeps the port (the
// probe leaves it unanswered for two and a half seconds), or while the page
// was not shown and the user clicks Download as soon as it is: the page's
// read owed is due and not begun. Download clicked then says at once that it
// reads the channel first, waits for the port and reads it once: it
// downloads, or, when that read fails, says why the download was refused
// with the read's own failure, and writes nothing.
void tst_UserCalChannelWritten::downloadWaitsForTheReadOwed()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, box);
    QFETCH(bool, away);
    SelectMode("XYZ");
    Calibrate(4);
    probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["TYP"] = QByteArray(); });
    OtherReader query;
    if (away)
        page->SetPageActive(false);
    else
        query.SendAsync("TYP\r", 2500);
    QSignalSpy heard(ChannelRecord::Instance(), &ChannelRecord::written);
    OtherWrites();
    // The page has heard of the write; the read it owes waits for the port,
    // or for the page to be shown.
    QVERIFY(WaitFor([&] { return heard.count() == 1; }, 1000));
    QVERIFY(!Commands().contains("RPR") && !ReadsInBackground(page));
    if (away)
        page->SetPageActive(true);
    if (!reply.isEmpty())
        probe->Sim().Edit([&reply](ProbeModel& m) { m.fixedReplies["RPR"] = reply; });
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    QString said;
    QTimer::singleShot(0, page, [&] { said = StateLine(); }); // as the click's wait begins
    ui().pbDownload->click();
    QVERIFY(
        WaitFor([this] { return DownloadOver() && ModalAnswerer::AnsweredCount() == 1; }, DownloadBoundMs()));
    QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith(box),
        qPrintable(ModalAnswerer::LastTexts().join('\n')));
    QCOMPARE(said, QStringLiteral("Reading MCH01 before the download..."));
    // One read of the channel before the first write (or the refusal).
    const QList<QByteArray> sent = Commands();
    int first = 0;
    while (first < sent.size() && !sent[first].startsWith("CMW"))
        ++first;
    QCOMPARE(sent.mid(0, first).count("RPR"), 1);
    QCOMPARE(sent.mid(0, first).count("CMR,0"), reply.isEmpty() ? 1 : 0);
    if (reply.isEmpty()) {
        QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
        ChannelReadsTheReferences();
    } else {
        QVERIFY(CmwRegisters(Commands()).isEmpty());
        HoldsTheOthersWrite();
    }
}

void tst_UserCalChannelWritten::downloadRecordsTheChannelItWrote_data()
{
    QTest::addColumn<QString>("refused"); // the register the probe refuses; empty: none
    QTest::addColumn<bool>("silent"); // the first write goes unanswered
    QTest::addColumn<int>("how"); // how the write into MCH01 is recorded (ChannelRecord::Write); -1: not
    QTest::newRow("written whole") << "" << false << int(ChannelRecord::Write::Whole);
    QTest::newRow("refused at register 5") << "5" << false << int(ChannelRecord::Write::PartWay);
    QTest::newRow("refused at the name") << "11" << false << int(ChannelRecord::Write::PartWay);
    QTest::newRow("the first write unanswered") << "" << true << int(ChannelRecord::Write::Maybe);
    QTest::newRow("refused at the first write") << "0" << false << -1;
}

// The page's download into MCH01 records, as its write ends, that it wrote
// MCH01, whatever the probe's channel is by then (another window's channel
// command took it to MCH05 while the download's box was up): whole, or
// stopped part-way, or perhaps taken, as soon as a write the probe may have
// taken went out; one whose first write was refused changed nothing and
// records nothing. A write whose nine matrix registers were all answered
// leaves the matrix it wrote known, whatever became of the rest; one that
// stopped inside the matrix leaves it half-written and not known. The
// listeners hear of it once the write has ended, and the page's own write
// overtakes none of its own values.
void tst_UserCalChannelWritten::downloadRecordsTheChannelItWrote()
{
    QFETCH(QString, refused);
    QFETCH(bool, silent);
    QFETCH(int, how);
    Calibrate(4);
    ui().le_memorychannelname->setText("Told");
    const ProbeChannel before = Channel(1);
    if (!refused.isEmpty())
        probe->Sim().Edit([&refused](ProbeModel& m) { m.values["CMW.Refuse"] = refused.toLatin1(); });
    if (silent)
        PaceWrites(0, 1);
    ChannelRecord* record = ChannelRecord::Instance();
    const quint64 start = record->Now();
    const ChannelRecord::Made read = record->MadeNow(ChannelRecord::Source::Read, 1);
    QList<QPair<int, QObject*>> heard;
    bool writing = false;
    // What the record held of MCH01 as the write was told.
    std::optional<ChannelRecord::Matrix> matrix;
    bool halfWritten = false;
    // The matrix the download wrote (the page reads the channel again once
    // a write left its matrix not known).
    QList<double> shown;
    QObject listening; // ends with the case
    connect(record, &ChannelRecord::written, &listening, [&](int channel, QObject* writer) {
        heard << qMakePair(channel, writer);
        writing = writing || page->Busy().IsWriting() || PortKeeper::WriteRunning();
        matrix = record->MatrixOf(1);
        halfWritten = record->Holds(1).halfWritten;
    });
    connect(&page->Busy(), &PageBusy::writingChanged, &listening, [&](bool on) {
        if (on)
            for (int k = 0; k < 9; ++k)
                shown << Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble();
    });
    // While the box is up the record of the probe's state learns that
    // another window's channel command took the probe to MCH05.
    ModalAnswerer::Run([&](QWidget* box) {
        ProbeState::Instance()->Learn("MCH,05", ProbeState::Outcome::Answered, "OK00");
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH05"));
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    probe->Sim().ClearReceived();
    ClickDownload();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    const QString box = ModalAnswerer::LastTexts().join('\n');
    QCOMPARE(box.startsWith("Download color matrix parameter succeed!"), refused.isEmpty() && !silent);
    QVERIFY(WaitFor([this] { return Idle(); }, 3000));
    WaitMs(TintaroTest::Scaled(300)); // a write still to come has had its chance
    QVERIFY(!writing);
    const QList<QByteArray> sent = Commands();
    const bool matrixWhole = refused.isEmpty() ? !silent : refused.toInt() > 8;
    if (how < 0) {
        QCOMPARE(heard, (QList<QPair<int, QObject*>>()));
        QCOMPARE(record->Now(), start);
    } else {
        QCOMPARE(heard, (QList<QPair<int, QObject*>>{qMakePair(1, static_cast<QObject*>(page.data()))}));
        QCOMPARE(record->Now(), start + 1);
        QVERIFY(record->ChangedAfter(1, start));
        QVERIFY(!record->Overtaken(read, page.data()));
        QCOMPARE(halfWritten, !matrixWhole);
        QCOMPARE(bool(matrix), matrixWhole);
    }

    // Read back: the writes the probe took, and nothing after them; a matrix
    // written whole is what the record says the channel holds.
    const int taken = CmwRegisters(sent).size() - (refused.isEmpty() && !silent ? 0 : 1);
    const QList<double> now = MatrixOf(1);
    for (int k = 0; k < 9; ++k) {
        QCOMPARE(now[k], k < taken ? shown.value(k) : before.matrix[k]);
        if (matrix)
            QCOMPARE((*matrix)[k], double(float(now[k])));
    }
    QCOMPARE(Channel(1).name, taken == 14 ? ui().le_memorychannelname->text() : before.name);
}

void tst_UserCalChannelWritten::groupsThroughTwoMatricesAreRefused_data()
{
    QTest::addColumn<QList<int>>("before"); // the groups measured before the other window's write
    QTest::addColumn<QString>("refused");
    QTest::newRow("groups 1 and 2 before")
        << QList<int>{1, 2}
        << "Groups 1, 2 were measured through a matrix the memory channel no "
           "longer holds: measure these groups again!";
    QTest::newRow("group 4 before") << QList<int>{4}
                                    << "Group 4 was measured through a matrix the memory channel no longer "
                                       "holds: measure the group again!";
}

// Some groups are measured through MCH01's matrix; another window writes
// another matrix into it, the page reads it again, and the other groups are
// measured through the new one. No one matrix maps all four readings back
// to the probe's own: Download refuses, names the groups to measure again
// and writes nothing, the channel holding what the other window wrote (read
// back). Those groups measured again, the download completes and the
// channel reads the references.
void tst_UserCalChannelWritten::groupsThroughTwoMatricesAreRefused()
{
    QFETCH(QList<int>, before);
    QFETCH(QString, refused);
    SelectMode("XYZ");
    for (int g = 1; g <= 4; ++g)
        TypeRef(g, kColours[g - 1]);
    for (int g : before)
        Measure(g, kColours[g - 1]);
    OtherWrites();
    QVERIFY(WaitFor([this] { return ShowsTheOthersWrite(); }, 5000));
    for (int g = 1; g <= 4; ++g)
        if (!before.contains(g))
            Measure(g, kColours[g - 1]);
    probe->Sim().ClearReceived();
    QCOMPARE(DownloadText(), refused);
    QVERIFY(Log().contains(refused));
    QCOMPARE(CmwRegisters(Commands()), QStringList());
    HoldsTheOthersWrite();

    for (int g : before)
        Measure(g, kColours[g - 1]);
    Download("Download color matrix parameter succeed!");
    ChannelReadsTheReferences();
}

TINTARO_TEST_MAIN(tst_UserCalChannelWritten)
#include "tst_UserCalChannelWritten.moc"
