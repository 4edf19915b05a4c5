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
};

void tst_FactoryClicks::clickWhileThePageWorks_data()
{
    QTest::addColumn<QString>("during"); // "read", "measure" (group 1) or "download" (the channel read)
    QTest::addColumn<QString>("click"); // "read", "measure" (group 2), "channel" (MCH08), "download"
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
}

// A click that comes while the page itself talks to a slow probe is never
// lost: after a read it runs once the read has returned, its commands after
// the read's; during a group measurement, which goes on until its readings
// are done, it is refused at once on the failure line and sends nothing.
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
    // A download's success box is answered.
    auto runWork = [&] {
        if (during == "download")
            ModalAnswerer::AcceptNext();
        work->click();
    };
    runWork();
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
        else
            ui().cb_memorychannnel->setCurrentIndex(ui().cb_memorychannnel->findText("MCH08"));
        busyAfter = page->SequenceRunning();
        lineAfter = page->FailureText();
    });
    poll.start();
    runWork();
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

TINTARO_TEST_MAIN(tst_FactoryClicks)
#include "tst_FactoryClicks.moc"
