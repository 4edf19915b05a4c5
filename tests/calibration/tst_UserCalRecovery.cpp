// The user calibration page and a half-written memory channel: the recovery
// file a failed download leaves, and the page that completes the channel
// after a restart.

#include "UserCalPageFixture.h"

class tst_UserCalRecovery : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void halfWrittenChannel();
    void restartedPageCompletesTheChannel_data();
    void restartedPageCompletesTheChannel();
    void failedDownloadKeepsTheDaysRecord();
};

void tst_UserCalRecovery::halfWrittenChannel()
{
    SelectMode("XYZ");
    Calibrate(4);
    probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    Download("Solidify color matrix parameter failed!");
    QVERIFY(Log().contains("Solidify color matrix parameter 5 failed!"));
    // No record of a download that did not complete; what the channel held
    // before is in the recovery file.
    QVERIFY(!QFile::exists(RecordPath()));
    {
        QSettings recovery(RecoveryPath(), QSettings::IniFormat);
        QCOMPARE(recovery.value("MatrixParaData_Held/Y2").toFloat(), 1.03f);
        QCOMPARE(recovery.value("MatrixParaData_Held/X1").toFloat(), 0.98f);
    }
    ProbeChannel ch = Channel(1);
    QVERIFY(ch.matrix[4] != 1.03); // written
    QCOMPARE(ch.matrix[5], 0.0); // refused: the old value
    QCOMPARE(ch.name, QStringLiteral("Old 1"));
    QVERIFY(Measured(1)[1] > 0);

    // Again, stopped later: the box says how much is new.
    auto downloadRefusing = [this](const char* reg) {
        probe->Sim().Edit([reg](ProbeModel& m) { m.values["CMW.Refuse"] = reg; });
        return DownloadText();
    };
    const QString text = downloadRefusing("11");
    QVERIFY2(text.contains("Solidify memory channel name failed!") && text.contains("half-written: 12 of 14")
            && text.contains(QDir::toNativeSeparators(RecoveryPath()) + " records this"),
        qPrintable(text));
    QCOMPARE(Channel(1).name, QStringLiteral("Old 1"));

    // Completed with an input changed (the same value typed differently): the
    // fit is composed with the matrix the groups were measured through, the
    // one the channel held before the interrupted download, not with the
    // half-written one.
    probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    Edit("le_Flicker", 'Z', 1)->setText(Edit("le_Flicker", 'Z', 1)->text() + "0");
    Download("Download color matrix parameter succeed!");
    QVERIFY(!QFile::exists(RecoveryPath()));
    QCOMPARE(QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Y2").toString(),
        QStringLiteral("1.03"));
    ChannelReadsTheReferences();

    // A refused first write leaves the channel as it was, says nothing of
    // half-writing and leaves no recovery file.
    Calibrate(4);
    const QList<double> whole = MatrixOf(1);
    QVERIFY(!downloadRefusing("0").contains("half-written"));
    QCOMPARE(MatrixOf(1), whole);
    QVERIFY(!QFile::exists(RecoveryPath()));
}

void tst_UserCalRecovery::restartedPageCompletesTheChannel_data()
{
    QTest::addColumn<QString>("after"); // what the restarted page measures with
    QTest::newRow("values measured before, typed again") << "typed";
    QTest::newRow("all groups measured again") << "measured";
    QTest::newRow("some measured again, some typed") << "mixed";
}

// A download stopped half-way; the program is closed and started again. The
// recovery file tells the new page that the channel is half-written. Its
// download composes the fit with the matrix the measured groups went
// through, the half-written one; values typed in went through no matrix the
// page knows of and ask nothing: the fit composes with what the channel
// holds then too. The download makes the channel whole and the file goes;
// with every group measured again the colours read as their references.
void tst_UserCalRecovery::restartedPageCompletesTheChannel()
{
    QFETCH(QString, after);
    SelectMode("XYZ");
    Calibrate(4);
    QStringList measuredTexts;
    for (int g = 1; g <= 4; ++g)
        for (char row : {'X', 'Y', 'Z'})
            measuredTexts << Edit("le_MFlicker", row, g)->text();
    probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    QVERIFY(DownloadText().startsWith("Solidify color matrix parameter failed!"));
    const QList<double> halfWritten = MatrixOf(1);
    QCOMPARE(halfWritten.mid(5), QList<double>(kChannelStart + 5, kChannelStart + 9));
    QVERIFY(halfWritten.mid(0, 5) != QList<double>(kChannelStart, kChannelStart + 5));
    const QString recovery = RecoveryPath();
    QVERIFY(QFile::exists(recovery));
    QVERIFY(!QFile::exists(RecordPath()));

    // The program goes away and starts again.
    delete page.data();
    hub.reset();
    probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    StartPage();
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
    QVERIFY2(StateLine().startsWith("MCH01 is half-written"), qPrintable(StateLine()));
    SelectMode("XYZ");
    for (int g = 1; g <= 4; ++g)
        TypeRef(g, kColours[g - 1]);
    auto typeMeasured = [&](int g) {
        for (int r = 0; r < 3; ++r)
            Edit("le_MFlicker", "XYZ"[r], g)->setText(measuredTexts[3 * (g - 1) + r]);
    };
    for (int g = 1; g <= 4; ++g) {
        if (after == "typed" || (after == "mixed" && g > 1))
            typeMeasured(g);
        else
            Measure(g, kColours[g - 1]);
    }
    probe->Sim().ClearReceived();
    const QString text = DownloadText();

    QCOMPARE(text, QStringLiteral("Download color matrix parameter succeed!"));
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    QVERIFY(!QFile::exists(recovery));
    QCOMPARE(StateLine(), QString());
    QCOMPARE(QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Y2").toString(),
        QString::number(halfWritten[4], 'g', 6));
    if (after == "measured")
        ChannelReadsTheReferences();
}

// The day's record of the channel's last good download stays as it was when
// a later download fails, whether before or after its first write.
void tst_UserCalRecovery::failedDownloadKeepsTheDaysRecord()
{
    Calibrate(4);
    ui().le_memorychannelname->setText("Good");
    Download("Download color matrix parameter succeed!");
    QFile record(RecordPath());
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray good = record.readAll();
    record.close();
    const QList<double> goodMatrix = MatrixOf(1);

    for (const char* refused : {"0", "3", "12"}) {
        Calibrate(4);
        ui().le_memorychannelname->setText("Bad");
        probe->Sim().Edit([refused](ProbeModel& m) { m.values["CMW.Refuse"] = refused; });
        QVERIFY(!DownloadText().startsWith("Download color matrix parameter succeed!"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(record.readAll(), good);
        record.close();
        // What the probe holds: untouched before the first write, else the
        // registers up to the refused one.
        const ProbeChannel ch = Channel(1);
        if (QByteArray(refused) == "0") {
            QCOMPARE(MatrixOf(1), goodMatrix);
            QVERIFY(!QFile::exists(RecoveryPath()));
        } else {
            QVERIFY(QFile::exists(RecoveryPath()));
        }
        QCOMPARE(ch.name, QByteArray(refused) == "12" ? QStringLiteral("Bad") : QStringLiteral("Good"));
    }
}

TINTARO_TEST_MAIN(tst_UserCalRecovery)
#include "tst_UserCalRecovery.moc"
