// The user calibration page and writes into the probe's memory channels:
// another window's write into the channel whose values the page holds (its
// name, its read of the matrix, its half-written state) makes the page read
// the channel again, and Download writes nothing read or measured before that
// write; a write into another channel, or the page's own notice, changes
// nothing. The page's own download tells the other windows which channel it
// wrote, whole or part of it, once its write has ended.

#include "UserCalPageFixture.h"

#include "PortKeeper.h"

class tst_UserCalChannelWritten : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    // Another window that writes into the probe's memory (the factory page's
    // Download, the channel copy, Initialize): its notice reaches the page
    // through the hub.
    std::unique_ptr<qxPublicConfig> other;

    // What the other window writes: another calibration's matrix and name.
    static constexpr double kOthers[9] = {1.02, 0.01, 0.0, 0.0, 0.97, 0.02, 0.01, 0.0, 1.05};

    // The other window writes its matrix and name into the channel the probe
    // is on, and tells the pages that it wrote `told` (-1: not known which).
    void OtherWrites(int told)
    {
        for (int k = 0; k < 9; ++k)
            QVERIFY(other->ExecCMW(QString::number(k), QString::number(kOthers[k])));
        QVERIFY(other->ExecCMW("11", "Copied"));
        emit other->Signal_SendChannelWritten(told, other.get());
    }

    // Channel 1 holds what the other window wrote.
    void HoldsTheOthersWrite()
    {
        QCOMPARE(MatrixOf(1), QList<double>(kOthers, kOthers + 9));
        QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
    }

    // Download's refusal of the groups measured before the other window's
    // write.
    static inline const QString kMeasuredBefore = QStringLiteral(
        "Group 1 was measured through MCH01 before another window wrote into it: measure it again");

    // Download refuses the groups measured before the other window's write,
    // and writes nothing: channel 1 holds that write.
    void RefusesTheGroupsMeasuredBefore()
    {
        probe->Sim().ClearReceived();
        QCOMPARE(DownloadText(), kMeasuredBefore);
        QVERIFY(CmwRegisters(Commands()).isEmpty());
        HoldsTheOthersWrite();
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
        connect(other.get(), &qxPublicConfig::Signal_SendChannelWritten, hub.get(),
            &qxPublicConfig::Slot_ChannelWritten);
        connect(
            other.get(), &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    }
    void cleanup()
    {
        other.reset();
        Cleanup();
    }

    void anotherWindowsWriteIsReadAgain_data();
    void anotherWindowsWriteIsReadAgain();
    void downloadClickedDuringTheReadAgain();
    void writtenWhileThePageWasAway_data();
    void writtenWhileThePageWasAway();
    void noticeOfAnotherChannelOrItsOwn_data();
    void noticeOfAnotherChannelOrItsOwn();
    void downloadTellsTheChannelItWrote_data();
    void downloadTellsTheChannelItWrote();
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
// recovery file retired). Download refuses the groups measured before the
// write, and writes nothing; measured again, it writes the name shown and a
// fit composed with what the channel holds now: the colours read as their
// references. The registers read back hold, each time, what was written.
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

    RefusesTheGroupsMeasuredBefore();

    Calibrate(4);
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    QCOMPARE(Channel(1).name, name);
    QCOMPARE(QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Z3").toString(),
        QStringLiteral("1.05"));
    ChannelReadsTheReferences();
}

// Download clicked while the page reads the channel again after another
// window's write (a probe answering in 0.5 s): the click waits for the read
// and then goes ahead with what it found. The groups measured before the
// write are refused, and nothing is written.
void tst_UserCalChannelWritten::downloadClickedDuringTheReadAgain()
{
    Calibrate(4);
    OtherWrites(1);
    probe->Sim().SetDelayMs(500);
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    bool clicked = false;
    When(
        page, [this] { return Commands().contains("RPR") && page->ReadState().TryRunning(); },
        [&] {
            clicked = true;
            ui().pbDownload->click();
        });
    QVERIFY(WaitFor([&] { return clicked; }, 5000));
    QVERIFY(
        WaitFor([this] { return ModalAnswerer::AnsweredCount() == 1 && Idle() && DownloadOver(); }, 10000));
    probe->Sim().SetDelayMs(0);
    QCOMPARE(ModalAnswerer::LastTexts().join('\n'), kMeasuredBefore);
    QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Copied"));
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    HoldsTheOthersWrite();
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
// Download writes nothing of what was read or measured
// before the write (read back), and once the groups are measured again it
// writes the name the channel holds and a fit composed with its matrix.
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

    RefusesTheGroupsMeasuredBefore();
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    QCOMPARE(Channel(1).name, QStringLiteral("Copied"));
    ChannelReadsTheReferences();
}

void tst_UserCalChannelWritten::noticeOfAnotherChannelOrItsOwn_data()
{
    QTest::addColumn<int>("told");
    QTest::addColumn<bool>("own"); // the notice is the page's own
    QTest::newRow("another window wrote MCH05") << 5 << false;
    QTest::newRow("the page's own notice of MCH01") << 1 << true;
}

// A notice of a write into another channel than the page's (MCH05, which
// the other window changed), or the page's own notice of its channel, changes
// nothing on the page: nothing is read or asked, the name, the groups and the
// matrix shown stay, and Download writes them (read back).
void tst_UserCalChannelWritten::noticeOfAnotherChannelOrItsOwn()
{
    QFETCH(int, told);
    QFETCH(bool, own);
    SelectMode("XYZ");
    Calibrate(4);
    ui().le_memorychannelname->setText("Shown");
    const QStringList measured = MeasuredTexts();
    const QString matrix = MatrixShown(ui());
    probe->Sim().ClearReceived();
    if (own) {
        emit page->Signal_SendChannelWritten(told, page.data());
    } else {
        probe->Sim().Edit([](ProbeModel& m) {
            std::copy(kOthers, kOthers + 9, m.channels[5].matrix);
            m.channels[5].name = "Copied";
        });
        emit other->Signal_SendChannelWritten(told, other.get());
    }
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

void tst_UserCalChannelWritten::downloadTellsTheChannelItWrote_data()
{
    QTest::addColumn<QString>("refused"); // the register the probe refuses; empty: none
    QTest::addColumn<bool>("silent"); // the first write goes unanswered
    QTest::addColumn<bool>("told"); // the pages hear of a write into MCH01
    QTest::newRow("written whole") << "" << false << true;
    QTest::newRow("refused at register 5") << "5" << false << true;
    QTest::newRow("the first write unanswered") << "" << true << true;
    QTest::newRow("refused at the first write") << "0" << false << false;
}

// The page's download into MCH01 tells the pages, through the hub, that it
// wrote MCH01, whatever the probe's channel is by then (another window's
// channel command took it to MCH05 while the download's box was up). A
// download that stopped
// part-way tells it too, as soon as a write the probe may have taken went
// out; one whose first write was refused changed nothing and tells nothing.
// The notice comes once the write has ended.
void tst_UserCalChannelWritten::downloadTellsTheChannelItWrote()
{
    QFETCH(QString, refused);
    QFETCH(bool, silent);
    QFETCH(bool, told);
    Calibrate(4);
    ui().le_memorychannelname->setText("Told");
    const ProbeChannel before = Channel(1);
    if (!refused.isEmpty())
        probe->Sim().Edit([&refused](ProbeModel& m) { m.values["CMW.Refuse"] = refused.toLatin1(); });
    if (silent)
        PaceWrites(0, 1);
    QList<QPair<int, QObject*>> heard;
    bool writing = false;
    connect(hub.get(), &qxPublicConfig::Signal_RecvChannelWritten, this, [&](int channel, QObject* writer) {
        heard << qMakePair(channel, writer);
        writing = writing || page->Busy().IsWriting() || PortKeeper::WriteRunning();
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
    WaitMs(TintaroTest::Scaled(300)); // a notice still to come has had its chance
    if (told)
        QCOMPARE(heard, (QList<QPair<int, QObject*>>{qMakePair(1, static_cast<QObject*>(page.data()))}));
    else
        QCOMPARE(heard, (QList<QPair<int, QObject*>>()));
    QVERIFY(!writing);

    // Read back: the writes the probe took, and nothing after them.
    const int taken = CmwRegisters(Commands()).size() - (refused.isEmpty() && !silent ? 0 : 1);
    const QList<double> now = MatrixOf(1);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(now[k],
            k < taken ? Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble() : before.matrix[k]);
    QCOMPARE(Channel(1).name, taken == 14 ? ui().le_memorychannelname->text() : before.name);
}

TINTARO_TEST_MAIN(tst_UserCalChannelWritten)
#include "tst_UserCalChannelWritten.moc"
