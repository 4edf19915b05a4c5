// The factory calibration page's answer to a click that comes while the
// page itself talks to a slow probe: the click follows the work, or is
// refused at once on the failure line; the commands never interleave.

#include "FactoryPageFixture.h"

#include <QComboBox>
#include <QTimer>

class tst_FactoryClicks : public QObject, public FactoryPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void clickWhileThePageWorks_data();
    void clickWhileThePageWorks();
    void putOffBehindTheRefusal_data();
    void putOffBehindTheRefusal();
};

void tst_FactoryClicks::clickWhileThePageWorks_data()
{
    QTest::addColumn<QString>("during"); // "read", "measure" (group 1) or "download" (the channel read)
    QTest::addColumn<QString>("click"); // "read", "measure" (group 2), "channel" (MCH08), "download",
                                        // "erase"
    QTest::addColumn<QString>("refusal"); // said at once; empty: the click follows the work
    const QString measuring
        = "The factory calibration page is measuring a group: try again when its readings are done!";
    const QString writing = "The factory calibration page is writing the memory channel: try again when the "
                            "download has finished!";
    QTest::newRow("read, Read") << "read"
                                << "read" << QString();
    QTest::newRow("read, measure group 2") << "read"
                                           << "measure" << QString();
    QTest::newRow("read, channel picked") << "read"
                                          << "channel" << QString();
    QTest::newRow("measure, Read") << "measure"
                                   << "read" << measuring;
    QTest::newRow("measure, Download") << "measure"
                                       << "download" << measuring;
    QTest::newRow("measure, channel picked") << "measure"
                                             << "channel" << measuring;
    QTest::newRow("download, Read") << "download"
                                    << "read" << writing;
    QTest::newRow("download, Download again") << "download"
                                              << "download" << writing;
    QTest::newRow("download, Erase") << "download"
                                     << "erase" << writing;
}

// A click that comes while the page itself talks to a slow probe is never
// lost: after a read it runs once the read has returned, its commands after
// the read's; during a group measurement, which goes on until its readings
// are done, and during a download, it is refused at once on the failure
// line and sends nothing; a download's refusal goes once the write has ended.
void tst_FactoryClicks::clickWhileThePageWorks()
{
    QFETCH(QString, during);
    QFETCH(QString, click);
    QFETCH(QString, refusal);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    ui().le_mestimes->setText("2");
    Model([](ProbeModel& m) { m.SetXYZ(kColours[0].X, kColours[0].Y, kColours[0].Z); });

    // What the work sends when nobody clicks meanwhile.
    probe->Sim().ClearReceived();
    QPushButton* work = during == "read" ? ui().pbRead : during == "measure" ? ui().pbmes1 : ui().pbDownload;
    // The channel read gives the matrix a download writes back, with this white.
    if (during == "download")
        TypeReference(4, "0.3127", "0.329", "100");
    // A download's success box is answered; its writes go on after the
    // click, until that box has been answered.
    auto runWork = [&] {
        if (during != "download") {
            work->click();
            return true;
        }
        ModalAnswerer::AcceptNext();
        work->click();
        return WaitFor([this] { return !Downloading(); }, 60000);
    };
    QVERIFY(runWork());
    // The date a download writes is left out: the work is compared command by command.
    auto heads = [&](const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines)
            out << (during == "download" ? line.section(',', 0, 1) : line);
        return out;
    };
    const QStringList alone = heads(Commands());
    QVERIFY(!alone.isEmpty());
    QCOMPARE(page->FailureText(), QString());
    page->ClearMesData();

    probe->Sim().SetDelayMs(1500);
    probe->Sim().ClearReceived();
    bool clicked = false;
    bool busyAfter = false;
    QString lineAfter;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        // A download is caught once it writes, past its checks.
        if (clicked || !page->SequenceRunning() || Commands().isEmpty()
            || (during == "download" && !page->Busy().IsWriting()))
            return;
        clicked = true;
        poll.stop();
        if (click == "read")
            ui().pbRead->click();
        else if (click == "measure")
            ui().pbmes2->click();
        else if (click == "download")
            ui().pbDownload->click();
        else if (click == "erase")
            ui().pbEraseFlash->click();
        else
            ui().cb_memorychannnel->setCurrentIndex(ui().cb_memorychannnel->findText("MCH08"));
        busyAfter = page->SequenceRunning();
        lineAfter = page->FailureText();
    });
    poll.start();
    QVERIFY(runWork());
    QVERIFY(clicked);
    QVERIFY(busyAfter); // the click returned at once, inside the work
    QCOMPARE(lineAfter, refusal);
    QVERIFY(WaitFor([this] { return !page->SequenceRunning(); }, 60000));
    WaitMs(TintaroTest::Scaled(3000)); // anything put off has its chance
    QVERIFY(WaitFor([this] { return !page->SequenceRunning(); }, 60000));
    probe->Sim().SetDelayMs(0);

    // The work ran whole and first; a click put off runs after it.
    const QStringList sent = heads(Commands());
    QVERIFY2(sent.mid(0, alone.size()) == alone, qPrintable(sent.join(' ')));
    const QStringList after = sent.mid(alone.size());
    if (!refusal.isEmpty()) {
        QVERIFY2(after.isEmpty(), qPrintable(after.join(' ')));
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
        QVERIFY(PaneText().contains(refusal));
        // The refusal of a click during a download goes once the write has
        // ended (the log keeps it).
        if (during == "download")
            QCOMPARE(page->FailureText(), QString());
        return;
    }
    QCOMPARE(page->FailureText(), QString());
    if (click == "read") {
        QCOMPARE(after, alone);
    } else if (click == "measure") {
        QVERIFY(after.filter(QRegularExpression("^MES")).size() == 2);
        QVERIFY(Edit("le_MFlickerY2")->text().toDouble() > 0.0);
    } else {
        QVERIFY2(!after.isEmpty() && after.first().startsWith("MCH") && after.first().endsWith("08"),
            qPrintable(after.join(' ')));
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH08"));
        QCOMPARE(ui().le_memorychannelname->text(), QString("Panel 8"));
    }
}

void tst_FactoryClicks::putOffBehindTheRefusal_data()
{
    QTest::addColumn<QString>("what"); // "erase": Erase clicked while Download asks the channel;
                                       // "notice": another window's channel notice under the refusal
    QTest::addColumn<bool>("confirmed"); // OK on the questions that follow the refusal
    QTest::newRow("Erase, both questions confirmed") << "erase" << true;
    QTest::newRow("Erase, the second question declined") << "erase" << false;
    QTest::newRow("channel notice, read confirmed") << "notice" << true;
    QTest::newRow("channel notice, declined") << "notice" << false;
}

// Download asks the probe which channel it is on; the probe was moved to
// another one, so Download is refused in a box. What comes meanwhile (Erase
// clicked while the query waits for its answer, a channel notice while the
// refusal is up) waits until that box has been answered: the refusal is
// seen as it is, and then the put-off action asks its own questions in its
// own boxes, whose answers count.
void tst_FactoryClicks::putOffBehindTheRefusal()
{
    QFETCH(QString, what);
    QFETCH(bool, confirmed);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH07"));
    TypeReference(4, "0.3127", "0.329", "100");
    if (what == "notice")
        Edit("le_MFlickerX1")->setText("0.64"); // measurements a read would clear
    Model([](ProbeModel& m) { m.memoryChannel = 5; });
    const QString refusal = "The probe is on memory channel MCH05, not on MCH07: download refused!";
    const QString notice = "Another window changed the probe's memory channel. Reading it clears the measure "
                           "data and the generated matrix: read it now?";
    const QString erase1 = "All settings will be erased, are you sure?";
    const QString erase2 = "All settings will be erased, please confirm again!";

    // The refusal's box: what it shows when it is answered.
    QString refusalAtAnswer;
    ModalAnswerer::Run([&](QWidget* box) {
        if (what == "notice") {
            emit hub->Signal_RecvUpdateMCH();
            WaitMs(TintaroTest::Scaled(300)); // the notice has had its chance
        }
        refusalAtAnswer = ModalAnswerer::VisibleTexts(box).join(' ');
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    if (what == "erase") {
        ModalAnswerer::AcceptNext();
        if (confirmed)
            ModalAnswerer::AcceptNext();
        else
            ModalAnswerer::RejectNext();
    } else if (confirmed) {
        ModalAnswerer::AcceptNext();
    } else {
        ModalAnswerer::RejectNext();
    }

    probe->Sim().ClearReceived();
    probe->Sim().SetDelayMs(1500);
    bool clicked = what != "erase";
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (clicked || !page->Busy().IsBusy() || !Commands().contains("STR,3"))
            return;
        clicked = true;
        poll.stop();
        ui().pbEraseFlash->click(); // put off behind the query
        probe->Sim().SetDelayMs(0); // the query's answer keeps its time
    });
    poll.start();
    ui().pbDownload->click();
    QVERIFY(clicked);
    // The refusal was seen as it is, and answered by the user.
    QCOMPARE(refusalAtAnswer, refusal);
    QVERIFY(WaitFor([] { return ModalAnswerer::Pending() == 0; }, 20000));
    QVERIFY(WaitFor([this] { return !page->SequenceRunning(); }, 20000));
    probe->Sim().SetDelayMs(0);
    const QList<QStringList> boxes = ModalAnswerer::AllTexts();
    QStringList texts;
    for (const QStringList& box : boxes)
        texts << box.join(' ');
    QStringList expected{refusal};
    if (what == "erase")
        expected << erase1 << erase2;
    else
        expected << notice;
    QCOMPARE(texts, expected);
    QCOMPARE(Writes().filter(QRegularExpression("^CMW")), QStringList());

    if (what == "erase") {
        // OK on both erases the probe: its channels hold nothing any more.
        QCOMPARE(Commands().contains("CLR"), confirmed);
        QList<QStringList> registers = Registers();
        const QStringList erased{"", "", "0", "0", "0", "1", "0", "0", "0", "1", "0", "0", "0", "1"};
        Model([&](ProbeModel& m) { QCOMPARE(m.memoryChannel, confirmed ? 0 : 5); });
        QCOMPARE(registers[0] == erased, confirmed); // channel 7
        QCOMPARE(registers[0][0], QString(confirmed ? "" : "Panel 7"));
        if (confirmed)
            QVERIFY2(PaneText().contains("Erase flash succeed!"), qPrintable(PaneText()));
    } else {
        // The notice's read follows the answer: the channel the probe is on
        // now, the measurements gone; declined, the page keeps them.
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString("MCH05"));
        QCOMPARE(Commands().contains("CMR,11"), confirmed);
        QCOMPARE(Edit("le_MFlickerX1")->text(), QString(confirmed ? "0.0" : "0.64"));
    }

    // The page takes the next click: Read reads the channel the probe is on.
    probe->Sim().ClearReceived();
    ui().pbRead->click();
    QVERIFY(WaitFor([this] { return !page->SequenceRunning(); }, 20000));
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QVERIFY(Commands().contains("CMR,11"));
    QCOMPARE(
        ui().cb_memorychannnel->currentText(), QString(what == "erase" && confirmed ? "ALL00" : "MCH05"));
}

TINTARO_TEST_MAIN(tst_FactoryClicks)
#include "tst_FactoryClicks.moc"
