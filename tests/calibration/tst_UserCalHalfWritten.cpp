// The user calibration page and a memory channel that an interrupted
// download left half-written, across a restart: what the pages say of the
// channel when they read it, a recovery file that cannot be read or written,
// a channel rewritten elsewhere meanwhile, and the device ID that names the
// file.

#include "UserCalPageFixture.h"

#include "UserDownloadRecovery.h"
#include "qxFlickerSet.h"
#include "qxMemeryCHInfo.h"
#include "ui_qxFlickerSet.h"

#include <QAbstractButton>

#include <algorithm>

class tst_UserCalHalfWritten : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void recoveryFileUnusable_data();
    void recoveryFileUnusable();
    void restartedPageSaysHalfWritten();
    void channelRewrittenElsewhere_data();
    void channelRewrittenElsewhere();
    void deviceIdsNeverShareAFile();
    void noDownloadWithoutDeviceId();
    void screenshots();

private:
    QString Datas() { return TestEnv::Current()->AppDir() + "/Datas"; }
    // Types the four references, and the measured values as given (values
    // measured before, or elsewhere: not measured through the channel now).
    void TypeGroups(const QStringList& measured)
    {
        for (int g = 1; g <= 4; ++g) {
            TypeRef(g, kColours[g - 1]);
            for (int r = 0; r < 3; ++r)
                Edit("le_MFlicker", "XYZ"[r], g)->setText(measured[3 * (g - 1) + r]);
        }
    }
    QStringList MeasuredTexts()
    {
        QStringList texts;
        for (int g = 1; g <= 4; ++g)
            for (char row : {'X', 'Y', 'Z'})
                texts << Edit("le_MFlicker", row, g)->text();
        return texts;
    }
    // Closes the page and starts it again: a program started anew.
    void Restart()
    {
        delete page.data();
        hub.reset();
        StartPage();
        SelectMode("XYZ");
    }
    // A download into MCH01 refused at register `reg` (XYZ mode, four groups).
    void HalfWrite(const char* reg)
    {
        SelectMode("XYZ");
        Calibrate(4);
        probe->Sim().Edit([reg](ProbeModel& m) { m.values["CMW.Refuse"] = reg; });
        QVERIFY(!DownloadText().startsWith("Download color matrix parameter succeed!"));
        probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
        QCOMPARE(QDir(Datas()).entryList({"*.recovery"}).size(), 1);
    }
};

void tst_UserCalHalfWritten::recoveryFileUnusable_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("measuredAgain"); // every group measured after the restart
    QTest::newRow("unreadable, groups measured before") << "unreadable" << false;
    QTest::newRow("unreadable, every group measured again") << "unreadable" << true;
    QTest::newRow("cannot be written") << "unwritable" << true;
}

// A recovery file that cannot be read says that the channel may be
// half-written; it asks nothing of the download, which composes the fit with
// the matrix the measured groups went through (values typed in again, with
// what the channel holds), makes the channel whole and removes the file.
// Without a file that can be written the page writes nothing: should the
// download stop half-way, nothing would tell of it after a restart.
void tst_UserCalHalfWritten::recoveryFileUnusable()
{
    QFETCH(QString, fault);
    QFETCH(bool, measuredAgain);
    SelectMode("XYZ");
    Calibrate(4);
    if (fault == "unreadable") {
        const QStringList measured = MeasuredTexts();
        QVERIFY(QDir().mkpath(Datas()));
        TestEnv::Current()->WriteFile("Datas/" + QFileInfo(RecoveryPath()).fileName(),
            "[MemoryChannel]\nDeviceId=SIM0001\nChannel=MCH01\n");
        Restart();
        QVERIFY2(StateLine().startsWith("MCH01 may be half-written: its recovery file cannot be read")
                && StateLine().contains("or delete the file")
                && ui().lb_channelState->toolTip().endsWith(QDir::toNativeSeparators(RecoveryPath())),
            qPrintable(StateLine()));
        if (measuredAgain)
            Calibrate(4);
        else
            TypeGroups(measured);
    } else {
        QDir(Datas()).removeRecursively();
        TestEnv::Current()->WriteFile("Datas", "a file where the folder should be");
    }
    const ProbeChannel before = Channel(1);
    probe->Sim().ClearReceived();
    const QString text = DownloadText();
    if (fault == "unreadable") {
        QCOMPARE(text, QStringLiteral("Download color matrix parameter succeed!"));
        QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
        QVERIFY(!QFile::exists(RecoveryPath()));
        QCOMPARE(StateLine(), QString());
        ChannelReadsTheReferences();
        return;
    }
    QVERIFY2(text.startsWith("Write recovery file"), qPrintable(text));
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(MatrixOf(1), QList<double>(before.matrix, before.matrix + 9));
    QCOMPARE(Channel(1).name, before.name);
    QVERIFY(Measured(1)[1] > 0);
}

// A download stopped after 3 of its 14 writes; the program starts again. The
// first read of the channel says it is half-written, here, on the
// measurement page's channel read and in the channel table, and the page
// keeps saying it, in either language, until a download completes. The line
// moves no button; the reads change nothing in the probe.
void tst_UserCalHalfWritten::restartedPageSaysHalfWritten()
{
    page->resize(page->minimumSizeHint().expandedTo(QSize(1000, 700)));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QList<QAbstractButton*> buttons = page->findChildren<QAbstractButton*>();
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](QWidget* b) { return !b->isVisible(); }),
        buttons.end());
    QVERIFY(buttons.contains(ui().pbDownload) && buttons.contains(ui().pbHelp));
    auto places = [&buttons] {
        QList<QRect> rects;
        for (QAbstractButton* b : buttons)
            rects << QRect(b->mapToGlobal(QPoint()), b->size());
        return rects;
    };
    SelectMode("XYZ");
    Calibrate(4);
    QApplication::processEvents();
    const QList<QRect> placed = places();
    QCOMPARE(StateLine(), QString());

    probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "3"; });
    const QString failed = DownloadText();
    probe->Sim().Edit([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    const QString file = QDir::toNativeSeparators(RecoveryPath());
    QVERIFY2(failed.contains("half-written: 3 of 14") && failed.contains(file + " records this")
            && !file.contains("//") && !file.contains("\\\\"),
        qPrintable(failed));
    QVERIFY2(StateLine().startsWith("MCH01 is half-written: a Download begun "), qPrintable(StateLine()));
    QCOMPARE(places(), placed);
    const QList<double> halfWritten = MatrixOf(1);

    Restart();
    QCOMPARE(page->LastChannelState(), QXUserCalibration::ChannelState::HalfWritten);
    QVERIFY2(StateLine().startsWith("MCH01 is half-written: a Download begun ")
            && StateLine().contains("Measurements through it are wrong until a Download into it completes."),
        qPrintable(StateLine()));
    QVERIFY(Log().contains("] MCH01 is half-written"));
    // Every later read says it again, in the language shown.
    page->pbRead_clicked();
    QVERIFY(StateLine().startsWith("MCH01 is half-written"));
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(50);
    QVERIFY2(StateLine().startsWith(QString::fromUtf8("MCH01只写入了一部分")), qPrintable(StateLine()));
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(50);
    QVERIFY(StateLine().startsWith("MCH01 is half-written"));

    // The measurement page's channel read.
    {
        qxPublicConfig measureHub(nullptr);
        qxFlickerSet measure(&measureHub);
        measure.UpdateWidget();
        QVERIFY(WaitFor([&] { return measure.Form().pbMeasure->isEnabled(); }, 5000));
        measure.Form().pbreadmemorych->click();
        QVERIFY2(
            measure.FailureText() == "MCH01 may be half-written by an interrupted user calibration Download!",
            qPrintable(measure.FailureText()));
    }
    // The channel table (Show All) of this probe.
    {
        qxMemeryCHInfo table(hub.get());
        table.SetDeviceId(page->DeviceId());
        table.RefreshTable();
        QCOMPARE(table.HalfWrittenChannels(), QStringList{"MCH01"});
        QVERIFY(table.FailureText().contains("MCH01"));
        // Another probe's table marks nothing.
        table.SetDeviceId("SIM0002");
        table.RefreshTable();
        QCOMPARE(table.HalfWrittenChannels(), QStringList());
    }
    QCOMPARE(MatrixOf(1), halfWritten);

    // A download that completes makes the channel whole: the line goes.
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    QCOMPARE(StateLine(), QString());
    QVERIFY(!QFile::exists(RecoveryPath()));
    ChannelReadsTheReferences();
    page->pbRead_clicked();
    QCOMPARE(StateLine(), QString());
}

void tst_UserCalHalfWritten::channelRewrittenElsewhere_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("restored"); // put back to the matrix it held before the download
    QTest::newRow("while the program was closed") << "closed" << false;
    QTest::newRow("while the page waited with measured values") << "waiting" << false;
    QTest::newRow("put back as it was, while the program was closed") << "closed" << true;
}

// A half-written channel rewritten meanwhile by something else (the factory
// page, the channel copy, another computer) no longer holds what the recovery
// file describes: the next read retires the file and says so. The download
// composes the fit with the matrix the groups were measured through, the one
// the channel held before the half-write; values typed in after a restart
// went through no matrix the page knows of, and are composed with what the
// channel holds now. Measured through the channel again, the colours read
// as their references.
void tst_UserCalHalfWritten::channelRewrittenElsewhere()
{
    QFETCH(QString, when);
    QFETCH(bool, restored);
    HalfWrite("5");
    const QStringList measured = MeasuredTexts();
    const QString recovery = RecoveryPath();
    QList<double> rewritten(kChannelStart, kChannelStart + 9);
    if (!restored)
        rewritten[8] = 0.95;
    probe->Sim().Edit(
        [&rewritten](ProbeModel& m) { std::copy(rewritten.begin(), rewritten.end(), m.channels[1].matrix); });

    if (when == "closed") {
        Restart();
        QCOMPARE(page->LastChannelState(), QXUserCalibration::ChannelState::Retired);
        QVERIFY2(
            StateLine().startsWith(
                "MCH01 was rewritten since a Download left it half-written: its recovery file is retired."),
            qPrintable(StateLine()));
        QVERIFY(!QFile::exists(recovery));
        TypeGroups(measured);
    }
    probe->Sim().ClearReceived();
    QCOMPARE(DownloadText(), QStringLiteral("Download color matrix parameter succeed!"));
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    QVERIFY(!QFile::exists(recovery));
    QCOMPARE(StateLine(), QString());
    const QString before
        = QSettings(RecordPath(), QSettings::IniFormat).value("MatrixParaData_Before/Z3").toString();
    if (when == "waiting") {
        QCOMPARE(before, QString::number(kChannelStart[8], 'g', 6));
        ChannelReadsTheReferences();
        return;
    }
    QCOMPARE(before, QString::number(rewritten[8], 'g', 6));
    // Measured again through the channel as it is now.
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    ChannelReadsTheReferences();
}

// Device IDs that shared a recovery file before ("VTR/27" and "VTR27", both
// "VTR27_MCH01.recovery") get one each: the other probe's channel is whole as
// far as the page knows, and its download leaves the first probe's file.
void tst_UserCalHalfWritten::deviceIdsNeverShareAFile()
{
    probe->Sim().Edit([](ProbeModel& m) { m.deviceTag = "VTR/27"; });
    page->pbRead_clicked();
    QCOMPARE(page->DeviceId(), QStringLiteral("VTR/27"));
    HalfWrite("5");
    QCOMPARE(QDir(Datas()).entryList({"*.recovery"}), QStringList{"VTR%2F27_MCH01.recovery"});

    probe->Sim().Edit([](ProbeModel& m) { m.deviceTag = "VTR27"; });
    page->pbRead_clicked();
    QCOMPARE(page->DeviceId(), QStringLiteral("VTR27"));
    QCOMPARE(page->LastChannelState(), QXUserCalibration::ChannelState::Whole);
    QCOMPARE(StateLine(), QString());
    Calibrate(4);
    const QString text = DownloadText();
    QVERIFY2(text.startsWith("Download color matrix parameter succeed!") && !text.contains("half-written"),
        qPrintable(text));
    QCOMPARE(QDir(Datas()).entryList({"*.recovery"}), QStringList{"VTR%2F27_MCH01.recovery"});
}

// A probe that answers no device ID names no recovery file: its channel read
// does not complete, the page says so and keeps Download off, and the
// download itself refuses and writes nothing.
void tst_UserCalHalfWritten::noDownloadWithoutDeviceId()
{
    SelectMode("XYZ");
    Calibrate(4);
    probe->Sim().Edit([](ProbeModel& m) { m.deviceTag.clear(); });
    page->pbRead_clicked();
    QVERIFY2(page->FailureText().startsWith("Read Device ID failed!"), qPrintable(page->FailureText()));
    QVERIFY(!page->LastReadComplete());
    QVERIFY(!ui().pbDownload->isEnabled());
    const QList<double> before = MatrixOf(1);
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    page->on_pbDownload_clicked();
    ModalAnswerer::Clear();
    QVERIFY(CmwRegisters(Commands()).isEmpty());
    QCOMPARE(MatrixOf(1), before);
    QCOMPARE(Channel(1).name, QStringLiteral("Old 1"));
    QCOMPARE(QDir(Datas()).entryList(QDir::Files), QStringList());
}

void tst_UserCalHalfWritten::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    HalfWrite("3");
    Restart();
    QVERIFY(StateLine().startsWith("MCH01 is half-written"));
    Calibrate(4);
    // The size of the page in the main window's tab.
    page->resize(1180, 720);
    QVERIFY(!TintaroTest::Grab(page, "usercal-half-written-en").isEmpty());
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(50);
    QVERIFY(!TintaroTest::Grab(page, "usercal-half-written-zh").isEmpty());
    // The channel table (Show All) with the channel marked.
    for (const char* language : {"zh", "en"}) {
        qxMemeryCHInfo table(hub.get());
        table.SetDeviceId(page->DeviceId());
        table.RefreshTable();
        QCOMPARE(table.HalfWrittenChannels(), QStringList{"MCH01"});
        table.resize(900, 420);
        QVERIFY(
            !TintaroTest::Grab(&table, QStringLiteral("memorych-half-written-%1").arg(language)).isEmpty());
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }
}

TINTARO_TEST_MAIN(tst_UserCalHalfWritten)
#include "tst_UserCalHalfWritten.moc"
