// The factory calibration page and the hub's notice that a window wrote into
// a memory channel. Another window's write makes what the page read of that
// channel no longer the channel's: it is read again (the page's measurements
// stay), and never written back; what the user made for the channel before
// that write (a fit, a typed name) goes over it only when the user agrees.
// The page's own Download tells the other windows, once its write has ended,
// whenever the probe may have taken any of it. Groups measured with ReGen
// (the probe's ordinary readings, through the channel's matrix) before
// another window wrote that channel are refused by ReGen's fit until they
// are measured again.

#include "FactoryPageFixture.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "ProbeState.h"

#include <QSignalSpy>

namespace
{
// What another window writes into a channel (through the probe's model).
const double kOtherMatrix[9] = {0.84497, 0.0125, -0.003, 0.021, 1.0625, 0.0071, -0.0045, 0.0188, 0.9375};
const QString kOtherName = QStringLiteral("Other window");
const QString kOtherDate = QStringLiteral("2026-06-07 08:09:10");

const QString kAsked = QStringLiteral("Another window wrote memory channel MCH07 after the values shown were "
                                      "made for it");
} // namespace

class tst_FactoryChannelWritten : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    // A window that is not the page, on the hub as the windows that write
    // channels are: its notices go through the hub.
    std::unique_ptr<qxPublicConfig> otherWindow;

    void OtherWindowTells(int notice)
    {
        if (!otherWindow) {
            otherWindow.reset(new qxPublicConfig(nullptr));
            connect(otherWindow.get(), &qxPublicConfig::Signal_SendChannelWritten, hub.get(),
                &qxPublicConfig::Slot_ChannelWritten);
        }
        emit otherWindow->Signal_SendChannelWritten(notice, otherWindow.get());
    }

    // Another window writes channel `notice` (-1: channel 7, and the notice
    // does not know which) whole and tells the hub.
    void OtherWindowWrites(int notice)
    {
        Model([notice](ProbeModel& m) {
            ProbeChannel& ch = m.channels[notice < 0 ? 7 : notice];
            std::copy(kOtherMatrix, kOtherMatrix + 9, ch.matrix);
            ch.name = kOtherName;
            ch.date = kOtherDate;
            ch.whiteX = 0.31;
            ch.whiteY = 0.32;
            ch.whiteLv = 250;
        });
        OtherWindowTells(notice);
    }

    void TypeName(const QString& name)
    {
        ui().le_memorychannelname->clear();
        QTest::keyClicks(ui().le_memorychannelname, name);
    }

    // The matrix edits read as numbers.
    QList<double> MatrixValues()
    {
        QList<double> v;
        for (const QString& t : Matrix())
            v << t.toDouble();
        return v;
    }

    static bool Near(const QList<double>& a, const double* b)
    {
        for (int k = 0; k < 9; ++k) {
            if (std::abs(a.value(k) - b[k]) > 1e-6 * std::max(1.0, std::abs(b[k])))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        Model([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
        });
    }
    void cleanup()
    {
        otherWindow.reset();
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void readIsReadAgain_data();
    void readIsReadAgain();
    void userWorkIsAskedAbout_data();
    void userWorkIsAskedAbout();
    void ownDownloadIsTold_data();
    void ownDownloadIsTold();
    void regenGroupsOvertaken_data();
    void regenGroupsOvertaken();
};

void tst_FactoryChannelWritten::readIsReadAgain_data()
{
    QTest::addColumn<int>("notice"); // the channel the notice names
    QTest::addColumn<bool>("fromThePage"); // the page's own notice
    QTest::addColumn<bool>("shown"); // the page is the current tab when it comes
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("MCH07, shown") << 7 << false << true << true;
    QTest::newRow("MCH07, not shown: read once shown") << 7 << false << false << true;
    QTest::newRow("not known which") << -1 << false << true << true;
    QTest::newRow("MCH08") << 8 << false << true << false;
    QTest::newRow("MCH07, the page's own") << 7 << true << true << false;
}

// The page read MCH07 and holds measurements. Another window's write into
// MCH07 (or into a channel not known) makes the read no longer the
// channel's: the title says so, and the page reads it again by itself once
// it is shown (its measurements stay: they are still the channel's). A
// Download before that read is refused and writes nothing. A write into
// another channel, or the page's own notice, changes nothing and reads
// nothing.
void tst_FactoryChannelWritten::readIsReadAgain()
{
    QFETCH(int, notice);
    QFETCH(bool, fromThePage);
    QFETCH(bool, shown);
    QFETCH(bool, readAgain);
    StartPage();
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
    const QStringList read = Matrix();
    Edit("le_MFlickerX1")->setText("0.3");
    TypeReference(4, "0.31", "0.32", "250");
    if (!shown)
        page->SetPageActive(false);
    probe->Sim().ClearReceived();
    if (fromThePage) {
        Model([](ProbeModel& m) { std::copy(kOtherMatrix, kOtherMatrix + 9, m.channels[7].matrix); });
        hub->Slot_ChannelWritten(notice, page.get());
    } else {
        OtherWindowWrites(notice);
    }
    const QList<QStringList> written = Registers({7});

    if (!readAgain) {
        QTest::qWait(TintaroTest::Scaled(1000));
        QCOMPARE(Commands(), QStringList());
        QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
        QCOMPARE(Matrix(), read);
        return;
    }
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07, since written by another window)"));
    if (!shown) {
        QTest::qWait(TintaroTest::Scaled(1000));
        QCOMPARE(Commands(), QStringList()); // nothing goes to the probe for a page not shown
        // Download on the page as it is shown, before it has read again:
        // refused, nothing written.
        page->SetPageActive(true);
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
        QVERIFY2(
            ModalAnswerer::LastTexts().join(' ').startsWith(
                "Another window wrote memory channel MCH07 after this page read it: what the page read of "
                "it is no longer what it holds, and is read again. Download refused!"),
            qPrintable(ModalAnswerer::LastTexts().join(' ')));
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({7}), written);
    }
    QVERIFY(WaitFor([this] { return Settled() && ParaTitle() == "Para (Read MCH07)"; }, 20000));
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QVERIFY2(Near(MatrixValues(), kOtherMatrix), qPrintable(Matrix().join(' ')));
    QCOMPARE(ui().le_memorychannelname->text(), kOtherName);
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3"));
    QCOMPARE(page->FailureText(), QString());

    // Download writes back what the other window wrote, with the white
    // point typed: nothing of the earlier read.
    Download("Download color matrix parameter succeed!");
    Model([](ProbeModel& m) {
        QVERIFY(Near(QList<double>(m.channels[7].matrix, m.channels[7].matrix + 9), kOtherMatrix));
        QCOMPARE(m.channels[7].name, kOtherName);
        QCOMPARE(m.channels[7].date, kOtherDate);
    });
}

void tst_FactoryChannelWritten::userWorkIsAskedAbout_data()
{
    QTest::addColumn<QString>("values"); // "fit" (three groups) or "read" (MCH07 as the page read it)
    QTest::addColumn<QString>("name"); // "typed", "read" or "empty"
    QTest::addColumn<bool>("dateSet"); // a calibration date set by the user
    QTest::addColumn<int>("notice"); // the channel the notice names
    QTest::addColumn<bool>("madeAfter"); // the values and the name made after the notice
    QTest::addColumn<QString>("answer"); // to the question; empty: none may come
    QTest::addColumn<QString>("refusal"); // empty: none
    QTest::addColumn<bool>("pageWrites"); // the page's values end up in the channel

    QTest::newRow("fit, typed name, OK") << "fit"
                                         << "typed" << false << 7 << false << "OK" << QString() << true;
    QTest::newRow("fit, typed name, Cancel")
        << "fit"
        << "typed" << false << 7 << false << "Cancel" << QString() << false;
    QTest::newRow("fit, empty name, not known which, OK")
        << "fit"
        << "empty" << false << -1 << false << "OK" << QString() << true;
    QTest::newRow("fit, MCH08 written") << "fit"
                                        << "typed" << false << 8 << false << QString() << QString() << true;
    QTest::newRow("fit and name made after the write")
        << "fit"
        << "typed" << false << 7 << true << QString() << QString() << true;
    QTest::newRow("fit, name read again, OK") << "fit"
                                              << "read" << false << 7 << false << "OK" << QString() << true;
    QTest::newRow("read again, typed name kept, OK")
        << "read"
        << "typed" << false << 7 << false << "OK" << QString() << true;
    QTest::newRow("read again, date set kept, OK")
        << "read"
        << "read" << true << 7 << false << "OK" << QString() << true;
    QTest::newRow("read again, nothing of the user's")
        << "read"
        << "read" << false << 7 << false << QString() << QString() << true;
    QTest::newRow("read again, typed name kept, Cancel")
        << "read"
        << "typed" << false << 7 << false << "Cancel" << QString() << false;
}

// What the user made for MCH07 (a fit, a typed name, a date set) before
// another window wrote it is the user's: Download asks before it writes over
// what the other window wrote, and writes nothing on Cancel. A name read
// before the write is not written back. What was made after the write, or a
// write into another channel, asks nothing. A read done again keeps a typed
// name, a date set and the gain table (the probe's, not the channel's).
void tst_FactoryChannelWritten::userWorkIsAskedAbout()
{
    QFETCH(QString, values);
    QFETCH(QString, name);
    QFETCH(bool, dateSet);
    QFETCH(int, notice);
    QFETCH(bool, madeAfter);
    QFETCH(QString, answer);
    QFETCH(QString, refusal);
    QFETCH(bool, pageWrites);
    StartPage();
    const auto make = [&] {
        if (values == "fit") {
            ui().cb_mode->setCurrentIndex(0);
            ui().cb_datagroupcount->setCurrentText("3");
            TypeThreeGroupsLowInX();
            ui().pbGenerate->click();
            QVERIFY(PaneText().contains("Generate calibration coefficient succeed!"));
        }
        if (name == "typed")
            TypeName("Typed name");
        else if (name == "empty")
            ui().le_memorychannelname->clear();
        if (dateSet)
            ui().dateTimeEdit->setDateTime(QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)));
        Edit("le_VariableGain_1")->setText("1.25");
    };
    if (!madeAfter)
        make();
    const QStringList made = Matrix();
    OtherWindowWrites(notice);
    QVERIFY(WaitFor([this] { return Settled(); }, 20000));
    if (madeAfter)
        make();
    if (values == "read") {
        QVERIFY2(Near(MatrixValues(), kOtherMatrix), qPrintable(Matrix().join(' ')));
        QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
    } else {
        if (!madeAfter)
            QCOMPARE(Matrix(), made); // the fit stays
        QCOMPARE(ParaTitle(), QString("Para (Generate MCH07)"));
    }
    if (name == "typed")
        QCOMPARE(ui().le_memorychannelname->text(), QString("Typed name"));
    // What was read is read again: the name and the date unless the user
    // made them, the matrix unless it is the user's fit.
    const bool readAgain = notice != 8;
    if (name == "read" && readAgain)
        QCOMPARE(ui().le_memorychannelname->text(), kOtherName);
    if (dateSet)
        QCOMPARE(ui().dateTimeEdit->dateTime(), QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)));
    else if (readAgain)
        QCOMPARE(ui().dateTimeEdit->dateTime().toString("yyyy-MM-dd hh:mm:ss"), kOtherDate);
    // The gain table is the probe's, not the channel's: it stays as typed.
    QCOMPARE(Edit("le_VariableGain_1")->text(), QString("1.25"));
    const QStringList shown = Matrix();
    const QString shownDate = ui().dateTimeEdit->dateTime().toString("yyyy-MM-dd hh:mm:ss");
    const QString shownName = ui().le_memorychannelname->text();
    const QList<QStringList> written = Registers({7});
    TypeReference(4, "0.3127", "0.329", "100");

    probe->Sim().ClearReceived();
    QString asked;
    if (answer.isEmpty()) {
        ModalAnswerer::AcceptNext();
    } else {
        ModalAnswerer::Run([&](QWidget* box) {
            asked = ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::ClickButton(box, answer == "OK" ? "pbOK" : "pbCancel");
        });
        if (answer == "OK")
            ModalAnswerer::AcceptNext(); // the download's outcome
    }
    ClickDownload();
    if (!answer.isEmpty())
        QVERIFY2(asked.startsWith(kAsked), qPrintable(asked));
    const QString said = ModalAnswerer::LastTexts().join(' ');
    if (!refusal.isEmpty()) {
        QVERIFY2(said.startsWith(refusal), qPrintable(said));
        QCOMPARE(page->FailureText(), refusal);
    } else if (pageWrites) {
        QVERIFY2(said.startsWith("Download color matrix parameter succeed!"), qPrintable(said));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }
    if (!pageWrites) {
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({7}), written);
        return;
    }
    Model([&](ProbeModel& m) {
        for (int k = 0; k < 9; ++k)
            QVERIFY(std::abs(m.channels[7].matrix[k] - shown[k].toDouble()) < 1e-12);
        QCOMPARE(m.channels[7].name, shownName.isEmpty() ? kOtherName : shownName);
        QCOMPARE(m.channels[7].date, shownDate);
        // (three groups write no white point)
        QCOMPARE(m.channels[7].whiteLv, values == "read" ? 100.0 : notice == 8 ? 0.0 : 250.0);
    });
}

void tst_FactoryChannelWritten::ownDownloadIsTold_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("fault"); // "CMW,<register>" refused; "silent:<command>": never answered
    QTest::addColumn<bool>("gains");
    QTest::addColumn<QString>("white"); // reference group 4's x
    QTest::addColumn<bool>("told");
    QTest::newRow("written whole") << 7 << QByteArray() << false << "0.3127" << true;
    QTest::newRow("written whole into ALL00") << 0 << QByteArray() << false << "0.3127" << true;
    // (the probe refuses a negative gain)
    QTest::newRow("gain table refused after the channel") << 7 << QByteArray() << true << "0.3127" << true;
    QTest::newRow("register 5 refused") << 7 << QByteArray("CMW,5") << false << "0.3127" << true;
    QTest::newRow("register 0 refused") << 7 << QByteArray("CMW,0") << false << "0.3127" << false;
    QTest::newRow("register 0 unanswered") << 7 << QByteArray("silent:CMW,0") << false << "0.3127" << true;
    QTest::newRow("first factory mode unanswered")
        << 0 << QByteArray("silent:FCS,0") << false << "0.3127" << false;
    QTest::newRow("refused before any write") << 7 << QByteArray() << false << "1.2" << false;
}

// The page's own Download tells the hub that it wrote the channel (once,
// naming the channel and the page) whenever the probe may have taken any of
// it: written whole, or stopped after a value was taken or went out
// unanswered. Told once the write has ended and the port is free again, and
// the page's own notice reads nothing.
void tst_FactoryChannelWritten::ownDownloadIsTold()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, fault);
    QFETCH(bool, gains);
    QFETCH(QString, white);
    QFETCH(bool, told);
    Model([channel](ProbeModel& m) { m.memoryChannel = channel; });
    StartPage();
    TypeReference(4, white, "0.329", "100");
    ui().gb_RGE->setChecked(gains);
    if (gains)
        Edit("le_VariableGain_8")->setText("-1");
    if (fault.startsWith("silent:"))
        TakesItsTimeOver(fault.mid(7), true);
    else if (!fault.isEmpty())
        Model([&](ProbeModel& m) { m.values["CMW.Refuse"] = fault.mid(4); });
    struct Notice {
        int channel;
        QObject* writer;
        bool writing; // the page still wrote
        bool portHeld; // a write held the port
        int sent; // commands the probe had received
    };
    QList<Notice> notices;
    QObject listening; // the notices are heard while the test runs
    connect(hub.get(), &qxPublicConfig::Signal_RecvChannelWritten, &listening, [&](int c, QObject* w) {
        notices << Notice{c, w, page->Busy().IsWriting(), PortKeeper::WriteRunning(), Commands().size()};
    });
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    // Whatever the page's own notice would read comes now.
    QTest::qWait(TintaroTest::Scaled(1000));
    if (!told) {
        QCOMPARE(notices.size(), 0);
        return;
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0].channel, channel);
    QCOMPARE(notices[0].writer, static_cast<QObject*>(page.get()));
    QVERIFY(!notices[0].writing);
    QVERIFY(!notices[0].portHeld);
    // Nothing read on the page's own notice: the title still names its read.
    QCOMPARE(Commands().size(), notices[0].sent);
    QCOMPARE(ParaTitle(), QString("Para (Read %1)").arg(channel == 0 ? "ALL00" : "MCH07"));
}

void tst_FactoryChannelWritten::regenGroupsOvertaken_data()
{
    QTest::addColumn<bool>("regen"); // the groups measured with ReGen ticked
    QTest::addColumn<bool>("channelKnown"); // the record knew the probe's channel as they were measured
    QTest::addColumn<QString>("before"); // the groups measured before the write
    QTest::addColumn<int>("notice"); // the channel the notice names
    QTest::addColumn<bool>("fromThePage"); // the page's own notice
    QTest::addColumn<QString>("refusal"); // ReGen's refusal; empty: the fit goes

    const QString group1 = QStringLiteral(
        "Group 1 was measured through MCH07 before another window wrote into it: measure it again");
    QTest::newRow("MCH07 written") << true << true << "123" << 7 << false << group1;
    QTest::newRow("MCH07 written after group 3 only")
        << true << true << "3" << 7 << false
        << "Group 3 was measured through MCH07 before another window wrote into it: measure it again";
    QTest::newRow("not known which written") << true << true << "123" << -1 << false << group1;
    QTest::newRow("MCH08 written") << true << true << "123" << 8 << false << QString();
    QTest::newRow("the page's own notice of MCH07") << true << true << "123" << 7 << true << QString();
    QTest::newRow("raw groups, MCH07 written") << false << true << "123" << 7 << false << QString();
    QTest::newRow("measured through a channel not known, MCH08 written")
        << true << false << "123" << 8 << false
        << "Group 1 was measured while the probe's memory channel was not known: measure it again through "
           "MCH07";
}

// ReGen composes the fit of the groups' ordinary readings with the matrix
// the channel holds at fit time: the readings must have been corrected by
// that matrix. Groups measured through MCH07 before another window wrote it
// (or a channel not known) are refused, with the first of them named, and
// the refused fit leaves Download nothing to write; measured again, the fit
// goes and corrects the probe. A write into another channel, the page's own
// notice and raw readings (no channel's matrix) refuse nothing. Through a
// channel nobody knew, any write refuses the group.
void tst_FactoryChannelWritten::regenGroupsOvertaken()
{
    QFETCH(bool, regen);
    QFETCH(bool, channelKnown);
    QFETCH(QString, before);
    QFETCH(int, notice);
    QFETCH(bool, fromThePage);
    QFETCH(QString, refusal);
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().le_mestimes->setText("1");
    ui().chb_ReGen->setChecked(regen);
    for (int g = 1; g <= 3; ++g)
        TypeReference(g, kColours[g - 1], true);
    if (!channelKnown) // a channel command went out without its answer
        ProbeState::Instance()->Learn("MCH,07", ProbeState::Outcome::NoAnswer);
    const auto measure = [&](const QString& groups) {
        for (int g = 1; g <= 3; ++g) {
            if (groups.contains(QString::number(g)))
                Measure(g, kColours[g - 1]);
        }
    };
    measure(before);
    if (fromThePage) {
        emit page->Signal_SendChannelWritten(notice, page.get());
    } else {
        OtherWindowWrites(notice);
    }
    QVERIFY(WaitFor([this] { return Settled(); }, 20000));
    measure(QString("123").remove(QRegularExpression("[" + before + "]")));
    ui().chb_ReGen->setChecked(true);

    if (!refusal.isEmpty()) {
        const QList<QStringList> written = Registers({7});
        const QStringList shown = Matrix();
        ui().textLog->clear();
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains(refusal), qPrintable(PaneText()));
        QCOMPARE(page->FailureText(), refusal);
        QVERIFY(!PaneText().contains("Generate calibration coefficient succeed!"));
        QCOMPARE(Matrix(), shown);
        // Nothing of the fit reaches the channel.
        probe->Sim().ClearReceived();
        ModalAnswerer::AcceptNext();
        ClickDownload();
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({7}), written);
        measure(before);
    }
    ui().textLog->clear();
    ui().pbGenerate->click();
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    QCOMPARE(page->FailureText(), QString());
    if (!regen)
        return; // raw readings composed with the channel's matrix correct nothing here
    Download("Download color matrix parameter succeed!");
    // The probe's ordinary readings through the channel give the true colours.
    for (int g = 1; g <= 3; ++g) {
        Measure(g, kColours[g - 1]);
        const QStringList m = Measured(g);
        const Colour& c = kColours[g - 1];
        QVERIFY2(std::abs(m[0].toDouble() - c.X) < 0.05 && std::abs(m[1].toDouble() - c.Y) < 0.05
                && std::abs(m[2].toDouble() - c.Z) < 0.05,
            qPrintable(QString("group %1: %2").arg(g).arg(m.join(' '))));
    }
}

TINTARO_TEST_MAIN(tst_FactoryChannelWritten)
#include "tst_FactoryChannelWritten.moc"
