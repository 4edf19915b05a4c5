// The user calibration page's download into a memory channel against the
// simulated probe: the fits, the registers written and what the probe reads
// afterwards, the channel's name and the day's record.

#include "UserCalPageFixture.h"

#include "PortKeeper.h"

class tst_UserCalDownload : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void calibrateAndReadBack_data();
    void calibrateAndReadBack();
    void programClosingMidDownloadKeepsTheChannelWhole_data();
    void programClosingMidDownloadKeepsTheChannelWhole();
    void downloadSequence_data();
    void downloadSequence();
    void logTxtRewrittenWhenPresent();
    void emptyNameKeepsTheChannelsName();
    void recordNameAndFailedRecord();
    void theWriteEndsBeforeItsBox_data();
    void theWriteEndsBeforeItsBox();
    void er10OnlyForTheWhitePoint_data();
    void er10OnlyForTheWhitePoint();
};

void tst_UserCalDownload::calibrateAndReadBack_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<double>("xyTolerance");
    QTest::addColumn<double>("lvTolerance"); // relative
    QTest::newRow("XYZ, least squares") << "XYZ"
                                        << "3" << 1e-4 << 1e-3;
    // The probe reports x and y with four decimals: the fit and the check
    // each see up to 5e-5 of rounding.
    QTest::newRow("xyLv, least squares") << "xyLv"
                                         << "3" << 2e-4 << 1e-3;
    QTest::newRow("XYZ, library fit") << "XYZ"
                                      << "4" << 1e-4 << 1e-3;
}

void tst_UserCalDownload::calibrateAndReadBack()
{
    QFETCH(QString, mode);
    QFETCH(QString, fitted);
    QFETCH(double, xyTolerance);
    QFETCH(double, lvTolerance);
    SelectMode(mode);
    ui().cb_CalcuGroupCount->setCurrentText(fitted);
    const bool xyz = mode == "XYZ";
    Calibrate(4);
    const QList<double> oldWhite = Measured(4);
    ui().le_memorychannelname->setText("Panel A");
    probe->Sim().ClearReceived();

    Download("Download color matrix parameter succeed!");

    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    const ProbeChannel ch = Channel(1);
    QCOMPARE(ch.name, QStringLiteral("Panel A"));
    const QDateTime written = QDateTime::fromString(ch.date, "yyyy-MM-dd hh:mm:ss");
    QVERIFY(qAbs(written.secsTo(QDateTime::currentDateTime())) < 60);
    // White point as x, y, Lv in both modes.
    QVERIFY(std::abs(ch.whiteX - kColours[3].x()) < 1e-5);
    QVERIFY(std::abs(ch.whiteY - kColours[3].y()) < 1e-5);
    QVERIFY(std::abs(ch.whiteLv - kColours[3].Y) < 1e-3);
    // The measured values are cleared; the record holds the download.
    QCOMPARE(Measured(1), (QList<double>{0, 0, 0}));
    QSettings record(RecordPath(), QSettings::IniFormat);
    QCOMPARE(record.value("MatrixParaData/X1").toString(), ui().le_RFlickerX1->text());
    QCOMPARE(record.value("MatrixParaData_Before/Y2").toString(), QStringLiteral("1.03"));
    QCOMPARE(record.value("MatrixRefData/Z4").toString(), Edit("le_Flicker", 'Z', 4)->text());

    // The same colours measured again through the channel read as the references.
    for (int g = 1; g <= 4; ++g) {
        Measure(g, kColours[g - 1]);
        const QList<double> v = Measured(g);
        const Colour& c = kColours[g - 1];
        const double x = xyz ? v[0] / (v[0] + v[1] + v[2]) : v[0];
        const double y = xyz ? v[1] / (v[0] + v[1] + v[2]) : v[1];
        const double lv = xyz ? v[1] : v[2];
        QVERIFY2(std::abs(x - c.x()) < xyTolerance && std::abs(y - c.y()) < xyTolerance
                && std::abs(lv - c.Y) / c.Y < lvTolerance,
            qPrintable(
                QString("group %1: %2 %3 %4").arg(g).arg(x, 0, 'g', 8).arg(y, 0, 'g', 8).arg(lv, 0, 'g', 8)));
    }

    // Channel 2 still reads the way channel 1 did before the download.
    ModalAnswerer::AcceptNext(); // measured values are present: change anyway
    ui().cb_memorychannnel->setCurrentText("MCH02");
    QCOMPARE(page->ChannelText(), QStringLiteral("MCH02"));
    Measure(4, kColours[3]);
    const QList<double> other = Measured(4);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(std::abs(other[i] - oldWhite[i]) <= 1e-4 * std::max(1.0, std::abs(oldWhite[i])),
            qPrintable(QString::number(other[i]) + " vs " + QString::number(oldWhite[i])));
    QCOMPARE(Channel(2).name, QStringLiteral("Old 2"));
}

void tst_UserCalDownload::programClosingMidDownloadKeepsTheChannelWhole_data()
{
    QTest::addColumn<bool>("duringRead"); // else once the first register has gone out
    QTest::newRow("after the first write") << false;
    QTest::newRow("while the generation reads the channel") << true;
}

// The program going away mid-download (the main window waits for a write
// sequence) never leaves the channel half-written: once the first register
// has gone out every register is written and read back from the probe;
// while the generation still reads the channel, nothing is written.
void tst_UserCalDownload::programClosingMidDownloadKeepsTheChannelWhole()
{
    QFETCH(bool, duringRead);
    Calibrate(4);
    ui().le_memorychannelname->setText("Panel C");
    const ProbeChannel before = Channel(1);
    probe->Sim().ClearReceived();
    probe->Sim().SetDelayMs(100);
    bool writingAtClose = false;
    When(
        page,
        [this, duringRead] {
            return duringRead ? Commands().contains("RPR") : !CmwRegisters(Commands()).isEmpty();
        },
        [this, &writingAtClose] {
            writingAtClose = page->Busy().IsWriting();
            emit qApp->lastWindowClosed();
        });
    if (duringRead) {
        ui().pbDownload->click();
        probe->Sim().SetDelayMs(0);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        QVERIFY(!writingAtClose);
        QVERIFY(CmwRegisters(Commands()).isEmpty());
        QVERIFY(!QFile::exists(RecoveryPath()));
        const ProbeChannel after = Channel(1);
        QCOMPARE(after.name, before.name);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(after.matrix[k], before.matrix[k]);
        return;
    }
    Download("Download color matrix parameter succeed!");
    probe->Sim().SetDelayMs(0);
    QVERIFY(writingAtClose);
    QVERIFY(!page->Busy().IsWriting());
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    const ProbeChannel ch = Channel(1);
    QCOMPARE(ch.name, QStringLiteral("Panel C"));
    for (int k = 0; k < 9; ++k)
        QCOMPARE(ch.matrix[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
}

void tst_UserCalDownload::downloadSequence_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<QStringList>("registers");
    QTest::addColumn<QString>("whiteX"); // "" when no white point is written
    QTest::newRow("1 group") << 1 << kMatrixRegs + Registers({14, 15, 16, 11, 12}) << "0.3127";
    QTest::newRow("3 groups") << 3 << kMatrixRegs + Registers({11, 12}) << "";
    QTest::newRow("4 groups") << 4 << kMatrixRegs + Registers({14, 15, 16, 11, 12}) << "0.3128";
}

void tst_UserCalDownload::downloadSequence()
{
    QFETCH(int, groups);
    QFETCH(QStringList, registers);
    QFETCH(QString, whiteX);
    ui().cb_datagroupcount->setCurrentText(QString::number(groups));
    Calibrate(groups == 1 ? 0 : std::min(groups, 3));
    // The white group: group 4, or in one-group mode the one group shown.
    const int white = groups == 1 ? 1 : 4;
    if (groups != 3) {
        Edit("le_Flicker", 'X', white)->setText(whiteX);
        Edit("le_Flicker", 'Y', white)->setText("0.329");
        Edit("le_Flicker", 'Z', white)->setText("100");
        Measure(white, kColours[3]);
    }
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    const QList<QByteArray> commands = Commands();
    QCOMPARE(CmwRegisters(commands), registers);
    for (const QByteArray& c : commands)
        if (c.startsWith("CMW,14,"))
            QCOMPARE(c, "CMW,14," + whiteX.toLatin1());
    // Nothing but the channel read and the writes: no channel command.
    for (const QByteArray& c : commands)
        QVERIFY2(!c.startsWith("MCH"), c.constData());
}

void tst_UserCalDownload::logTxtRewrittenWhenPresent()
{
    const QString before = QDir::currentPath();
    QTemporaryDir work;
    QVERIFY(QDir::setCurrent(work.path()));
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    QVERIFY(!QFile::exists(work.filePath("log.txt")));
    QVERIFY(Log().contains("UserCalibration Calibration Ref:\r\r\n["));
    QVERIFY(Log().contains("UserCalibration Calibration Weight:"));
    QVERIFY(Log().contains("Generate calibration coefficient succeed!"));

    QFile old(work.filePath("log.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4000, '#'));
    old.close();
    Calibrate(4);
    Download("Download color matrix parameter succeed!");
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray dump = old.readAll();
    QVERIFY(dump.startsWith("mRead\n"));
    QVERIFY(!dump.contains('#'));
    QVERIFY(dump.contains("mWeigFT\n"));
    QDir::setCurrent(before);
}

// An empty name is not written: the download completes, the channel keeps
// the name it had, and the page reads that name once the box is answered:
// the name field shows what the channel holds.
void tst_UserCalDownload::emptyNameKeepsTheChannelsName()
{
    Calibrate(4);
    ui().le_memorychannelname->clear();
    probe->Sim().ClearReceived();
    const QString text = DownloadText();
    QVERIFY2(text.startsWith("Download color matrix parameter succeed!")
            && text.contains("The memory channel name is empty: the name was not written"),
        qPrintable(text));
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 12}));
    const ProbeChannel ch = Channel(1);
    QCOMPARE(ch.name, QStringLiteral("Old 1"));
    for (int k = 0; k < 9; ++k)
        QCOMPARE(ch.matrix[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
    QVERIFY(QFile::exists(RecordPath()));
    QVERIFY(WaitFor([this] { return Idle() && ui().le_memorychannelname->text() == "Old 1"; }, 3000));
    // The name's read is all that went to the probe after the writes.
    const QList<QByteArray> sent = Commands();
    int lastWrite = sent.size() - 1;
    while (lastWrite >= 0 && !sent[lastWrite].startsWith("CMW,"))
        --lastWrite;
    QCOMPARE(sent.mid(lastWrite + 1), QList<QByteArray>{"CMR,11"});
}

void tst_UserCalDownload::recordNameAndFailedRecord()
{
    probe->Sim().Edit([](ProbeModel& m) { m.deviceTag = "../VTR 2:7"; });
    Calibrate(4);
    const QString datas = TestEnv::Current()->AppDir() + "/Datas/";
    const QString named = "_..VTR27_MCH01.ini";
    // Named by the day of the download: the day before it or after it, a
    // download at midnight being either's.
    const QDate before = QDate::currentDate();
    Download("Download color matrix parameter succeed!");
    const QDate after = QDate::currentDate();
    QDate day;
    for (const QDate& d : {before, after}) {
        if (QFile::exists(datas + d.toString("yyyy-MM-dd") + named))
            day = d;
    }
    QVERIFY2(day.isValid(), qPrintable(QDir(datas).entryList().join(',')));

    // A record that cannot be written is reported with the success: its
    // name is taken by a folder, on that day and the next (the next
    // download may come after midnight).
    QVERIFY(QFile::remove(datas + day.toString("yyyy-MM-dd") + named));
    QStringList inTheWay;
    for (const QDate& d : {day, day.addDays(1)}) {
        const QString path = datas + d.toString("yyyy-MM-dd") + named;
        QVERIFY(QDir().mkpath(path + "/in the way"));
        inTheWay << QDir::toNativeSeparators(path);
    }
    Calibrate(4);
    const QString text = DownloadText();
    QVERIFY2(text.startsWith("Download color matrix parameter succeed!\nWrite download record")
            && (text.contains(inTheWay[0]) || text.contains(inTheWay[1])) && !text.contains("//"),
        qPrintable(text));
    QVERIFY(Log().contains("Write download record"));
}

void tst_UserCalDownload::theWriteEndsBeforeItsBox_data()
{
    QTest::addColumn<QString>("refused"); // the write the probe refuses; empty: none
    QTest::addColumn<QString>("box");
    QTest::newRow("written whole") << ""
                                   << "Download color matrix parameter succeed!";
    QTest::newRow("the name refused") << "CMW,11,Box up"
                                      << "Solidify memory channel name failed!";
}

// A download's writes end before the box that tells how they went: while it
// is up nothing holds the port as a write (the main window's status line and
// its other pages follow that), whether the channel was written whole or a
// write was refused part-way.
void tst_UserCalDownload::theWriteEndsBeforeItsBox()
{
    QFETCH(QString, refused);
    QFETCH(QString, box);
    Calibrate(4);
    const QString before = Channel(1).name;
    ui().le_memorychannelname->setText("Box up");
    if (!refused.isEmpty())
        probe->Sim().Edit([&](ProbeModel& m) { m.fixedReplies[refused.toLatin1()] = "ER10"; });
    QString said;
    bool writing = true;
    ModalAnswerer::Run([&](QWidget* modal) {
        said = ModalAnswerer::VisibleTexts(modal).join(' ');
        writing = PortKeeper::WriteRunning() || page->Busy().IsWriting();
        ModalAnswerer::ClickButton(modal, "pbOK");
    });
    ClickDownload();
    QVERIFY2(said.startsWith(box), qPrintable(said));
    QVERIFY(!writing);
    QCOMPARE(Channel(1).name, refused.isEmpty() ? QString("Box up") : before);
}

void tst_UserCalDownload::er10OnlyForTheWhitePoint_data()
{
    QTest::addColumn<int>("reg"); // the register whose write the probe answers with "ER10"
    QTest::addColumn<QString>("box"); // empty: the download completes
    QTest::newRow("white x") << 14 << "";
    QTest::newRow("white y") << 15 << "";
    QTest::newRow("white Lv") << 16 << "";
    QTest::newRow("a matrix register") << 4 << "Solidify color matrix parameter failed!";
    QTest::newRow("the name") << 11 << "Solidify memory channel name failed!";
    QTest::newRow("the date") << 12 << "Solidify calibration date&time failed!";
}

// The probe answers "ER10" to the write of one register and keeps what that
// register held. For a white-point register (14, 15, 16) that is the
// probe's way of keeping the value: the download goes on and completes. For
// any other register it is a refusal: the download stops there and says so.
// Read back, the channel holds each value written before that register, the
// white-point register or the refused one and those after it as they were.
void tst_UserCalDownload::er10OnlyForTheWhitePoint()
{
    QFETCH(int, reg);
    QFETCH(QString, box);
    Calibrate(4);
    ui().le_memorychannelname->setText("Kept");
    const ProbeChannel before = Channel(1);
    probe->Sim().Edit([reg](ProbeModel& m) {
        const ProbeModel::Handler plain = m.HandlerOf("CMW");
        m.SetHandler("CMW", [plain, reg](ProbeModel& model, const QList<QByteArray>& args) {
            return args.value(0).toInt() == reg ? QByteArray("ER10") : plain(model, args);
        });
    });
    probe->Sim().ClearReceived();
    const QString said = DownloadText();
    const bool whole = box.isEmpty();
    QVERIFY2(said.startsWith(whole ? QString("Download color matrix parameter succeed!") : box + '\n'),
        qPrintable(said));
    QCOMPARE(page->FailureText(), whole ? QString() : box);
    QCOMPARE(QFile::exists(RecordPath()), whole);

    const QList<int>& order = kDownloadOrder;
    const int at = order.indexOf(reg);
    QCOMPARE(CmwRegisters(Commands()).size(), whole ? order.size() : at + 1);
    const ProbeChannel after = Channel(1);
    const double white[3] = {after.whiteX, after.whiteY, after.whiteLv};
    const double whiteBefore[3] = {before.whiteX, before.whiteY, before.whiteLv};
    for (int i = 0; i < order.size(); ++i) {
        const int r = order[i];
        const bool written = r != reg && (whole || i < at);
        if (r < 9)
            QCOMPARE(after.matrix[r],
                written ? Edit("le_RFlicker", "XYZ"[r / 3], r % 3 + 1)->text().toDouble() : before.matrix[r]);
        else if (r >= 14)
            QCOMPARE(white[r - 14],
                written ? Edit("le_Flicker", "XYZ"[r - 14], 4)->text().toDouble() : whiteBefore[r - 14]);
        else if (r == 11)
            QCOMPARE(after.name, written ? QString("Kept") : before.name);
        else
            QCOMPARE(after.date != before.date, written);
    }
}

TINTARO_TEST_MAIN(tst_UserCalDownload)
#include "tst_UserCalDownload.moc"
