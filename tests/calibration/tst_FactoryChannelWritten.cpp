// The factory calibration page and the record of what each memory channel
// holds (ChannelRecord). Every change of a channel (another window's write,
// the console, Erase flash, the port closed and opened again, another
// probe) makes what the page read of that channel no longer the channel's:
// it is read again (the page's measurements stay), also first by Download,
// and never written back (the matrix, the name, the date); what the user
// made for the channel before that change (a fit, a typed name) goes over
// it only when the user agrees, asked in words that name the change. The
// page's own Download records its write once it has ended, whenever the
// probe may have taken any of it. Groups measured with ReGen (the probe's
// ordinary readings, through the channel's matrix) carry the matrix they
// went through: ReGen composes with it, and refuses groups measured
// through another matrix or one nobody knew until they are measured again.

#include "FactoryPageFixture.h"

#include "shell/QXCommandTooler.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "ProbeState.h"

#include <QSignalSpy>
#include <QTimer>

namespace
{
const QString kAsked = QStringLiteral("Another window wrote memory channel MCH07 after the values shown were "
                                      "made for it");
const QString kStale
    = QStringLiteral("Another window wrote memory channel MCH07 after this page read it: what "
                     "the page read of it is no longer what it holds, and is read again. "
                     "Download refused!");

bool Near(const QList<double>& a, const QList<double>& b)
{
    for (int k = 0; k < 9; ++k) {
        if (std::abs(a.value(k) - b.value(k)) > 1e-5 * std::max(1.0, std::abs(b.value(k))))
            return false;
    }
    return true;
}

} // namespace

class tst_FactoryChannelWritten : public QObject, public FactoryPageFixture
{
    Q_OBJECT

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

    static bool Near(const QList<double>& a, const double* b) { return ::Near(a, QList<double>(b, b + 9)); }

    // A three-group fit in the XYZ mode, the measured values typed.
    void FitThreeGroups()
    {
        ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText("3");
        TypeThreeGroupsLowInX();
        ui().textLog->clear();
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        OnChannel7OfItsOwn();
    }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void readIsReadAgain_data();
    void readIsReadAgain();
    void userWorkIsAskedAbout_data();
    void userWorkIsAskedAbout();
    void ownDownloadIsRecorded_data();
    void ownDownloadIsRecorded();
    void regenGroupsOvertaken_data();
    void regenGroupsOvertaken();
    void fitTakesTheReadingsItComposesWith_data();
    void fitTakesTheReadingsItComposesWith();
    void staleReadPartIsReadFirst_data();
    void staleReadPartIsReadFirst();
    void regenComposesWithWhatTheGroupsWentThrough_data();
    void regenComposesWithWhatTheGroupsWentThrough();
    void readAgainOnTheProbesReturn_data();
    void readAgainOnTheProbesReturn();
    void writtenInsideTheRead();
    void reopenedPortReadsFirst_data();
    void reopenedPortReadsFirst();
    void questionNamesTheChange_data();
    void questionNamesTheChange();
    void readOvertakenByAChangeNobodyWrote_data();
    void readOvertakenByAChangeNobodyWrote();
};

void tst_FactoryChannelWritten::readIsReadAgain_data()
{
    QTest::addColumn<int>("notice"); // the channel written (-1: not known which)
    QTest::addColumn<bool>("fromThePage"); // the page's own write
    QTest::addColumn<bool>("shown"); // the page is the current tab when it comes
    QTest::addColumn<bool>("contentsKnown"); // the writer said what it wrote
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("MCH07, shown") << 7 << false << true << true << true;
    QTest::newRow("MCH07 without its contents, shown") << 7 << false << true << false << true;
    QTest::newRow("MCH07, not shown: read once shown") << 7 << false << false << true << true;
    QTest::newRow("not known which") << -1 << false << true << false << true;
    QTest::newRow("MCH08") << 8 << false << true << true << false;
    QTest::newRow("MCH07, the page's own") << 7 << true << true << false << false;
}

// The page read MCH07 and holds measurements. Another window's write into
// MCH07 (or into a channel not known) makes the read no longer the
// channel's: the title says so, and the page reads it again by itself once
// it is shown (its measurements stay: they are still the channel's). A
// Download before that read reads the channel first, says so, and writes
// what the other window wrote. A write into another channel, or the page's
// own write, changes nothing and reads nothing.
void tst_FactoryChannelWritten::readIsReadAgain()
{
    QFETCH(int, notice);
    QFETCH(bool, fromThePage);
    QFETCH(bool, shown);
    QFETCH(bool, contentsKnown);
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
        ChannelRecord::Instance()->Written(notice, ChannelRecord::Write::Whole, nullptr, page.get());
    } else {
        OtherWindowWrites(notice, contentsKnown);
    }
    const QList<QStringList> written = Registers({7});

    if (!readAgain) {
        WaitMs(TintaroTest::Scaled(1000));
        QCOMPARE(Commands(), QStringList());
        QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
        QCOMPARE(Matrix(), read);
        return;
    }
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07, since written by another window)"));
    if (!shown) {
        WaitMs(TintaroTest::Scaled(1000));
        QCOMPARE(Commands(), QStringList()); // nothing goes to the probe for a page not shown
        // Download on the page as it is shown, before it has read again:
        // it reads first, and writes nothing of the earlier read.
        page->SetPageActive(true);
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
        QVERIFY2(PaneText().contains("Reading MCH07 before the download..."), qPrintable(PaneText()));
        QCOMPARE(Commands().mid(0, 2), (QStringList{"STR,3", "CMR,11"}));
        QVERIFY(WaitFor([this] { return !Downloading(); }, 30000));
        QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
        QCOMPARE(Registers({7}).first().mid(5), written.first().mid(5));
        QCOMPARE(Registers({7}).first().value(0), kOtherName);
        QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
        return;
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
    QTest::addColumn<int>("notice"); // the channel written (-1: not known which)
    QTest::addColumn<bool>("madeAfter"); // the values and the name made after the write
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

void tst_FactoryChannelWritten::ownDownloadIsRecorded_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("fault"); // "CMW,<register>" refused; "silent:<command>": never answered
    QTest::addColumn<bool>("gains");
    QTest::addColumn<QString>("white"); // reference group 4's x
    QTest::addColumn<QString>("recorded"); // "whole", "half-written"; empty: nothing
    QTest::newRow("written whole") << 7 << QByteArray() << false << "0.3127"
                                   << "whole";
    QTest::newRow("written whole into ALL00") << 0 << QByteArray() << false << "0.3127"
                                              << "whole";
    // (the probe refuses a negative gain)
    QTest::newRow("gain table refused after the channel") << 7 << QByteArray() << true << "0.3127"
                                                          << "whole";
    QTest::newRow("register 5 refused") << 7 << QByteArray("CMW,5") << false << "0.3127"
                                        << "half-written";
    QTest::newRow("register 0 refused") << 7 << QByteArray("CMW,0") << false << "0.3127" << QString();
    QTest::newRow("register 0 unanswered") << 7 << QByteArray("silent:CMW,0") << false << "0.3127"
                                           << "half-written";
    QTest::newRow("first factory mode unanswered")
        << 0 << QByteArray("silent:FCS,0") << false << "0.3127" << QString();
    QTest::newRow("refused before any write") << 7 << QByteArray() << false << "1.2" << QString();
}

// The page's own Download records its write (once, naming the channel and
// the page) whenever the probe may have taken any of it: written whole,
// with what it wrote, or half-written (stopped after a value was taken or
// went out unanswered), keeping what the page read of the channel as the
// matrix it held before. Heard once the write has ended and the port is
// free again, and the page's own write reads nothing.
void tst_FactoryChannelWritten::ownDownloadIsRecorded()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, fault);
    QFETCH(bool, gains);
    QFETCH(QString, white);
    QFETCH(QString, recorded);
    Model([channel](ProbeModel& m) { m.memoryChannel = channel; });
    StartPage();
    const QStringList read = Matrix();
    TypeReference(4, white, "0.329", "100");
    ui().le_memorychannelname->setText("Written");
    ui().gb_RGE->setChecked(gains);
    if (gains)
        Edit("le_VariableGain_8")->setText("-1");
    if (fault.startsWith("silent:"))
        TakesItsTimeOver(fault.mid(7), true);
    else if (!fault.isEmpty())
        Model([&](ProbeModel& m) { m.values["CMW.Refuse"] = fault.mid(4); });
    struct Heard {
        int channel;
        QObject* writer;
        bool writing; // the page still wrote
        bool portHeld; // a write held the port
        int sent; // commands the probe had received
    };
    QList<Heard> heard;
    QObject listening; // heard while the test runs
    connect(ChannelRecord::Instance(), &ChannelRecord::written, &listening, [&](int c, QObject* w) {
        heard << Heard{c, w, page->Busy().IsWriting(), PortKeeper::WriteRunning(), Commands().size()};
    });
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ClickDownload();
    // Whatever the page's own write would read comes now.
    WaitMs(TintaroTest::Scaled(1000));
    const ChannelRecord::Holding& holds = ChannelRecord::Instance()->Holds(channel);
    // The matrix the record holds, register by register.
    const auto registers
        = [](const ChannelRecord::Matrix& matrix) { return QList<double>(matrix.begin(), matrix.end()); };
    const auto asFloats = [](const QStringList& texts) {
        QList<double> values;
        for (const QString& t : texts)
            values << double(t.toFloat());
        return values;
    };
    if (recorded.isEmpty()) {
        QCOMPARE(heard.size(), 0);
        // What the page's read found stays what the channel holds.
        QVERIFY(holds.matrix && !holds.halfWritten);
        QCOMPARE(registers(*holds.matrix), asFloats(read));
        return;
    }
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard[0].channel, channel);
    QCOMPARE(heard[0].writer, static_cast<QObject*>(page.get()));
    QVERIFY(!heard[0].writing);
    QVERIFY(!heard[0].portHeld);
    // Nothing read on the page's own write: the title still names its read.
    QCOMPARE(Commands().size(), heard[0].sent);
    QCOMPARE(ParaTitle(), QString("Para (Read %1)").arg(channel == 0 ? "ALL00" : "MCH07"));
    if (recorded == "whole") {
        // The matrix written, as the page sent it.
        QVERIFY(holds.matrix && !holds.halfWritten);
        QCOMPARE(registers(*holds.matrix), asFloats(Matrix()));
    } else {
        // Stopped inside the matrix: what it holds is not known.
        QVERIFY(!holds.matrix && holds.halfWritten);
    }
}

void tst_FactoryChannelWritten::regenGroupsOvertaken_data()
{
    QTest::addColumn<bool>("regen"); // the groups measured with ReGen ticked
    QTest::addColumn<bool>("channelKnown"); // the record knew the probe's channel as they were measured
    QTest::addColumn<QString>("before"); // the groups measured before the write
    QTest::addColumn<int>("notice"); // the channel written (-1: not known which)
    QTest::addColumn<bool>("fromThePage"); // the page's own write
    QTest::addColumn<QString>("refusal"); // ReGen's refusal; empty: the fit goes

    // All measured before the write: they went through one matrix, the one
    // the channel held then, and compose with it.
    QTest::newRow("MCH07 written") << true << true << "123" << 7 << false << QString();
    QTest::newRow("MCH07 written after group 3 only") << true << true << "3" << 7 << false
                                                      << "Group 3 was measured through a matrix the memory "
                                                         "channel no longer holds: measure the group again!";
    QTest::newRow("not known which written") << true << true << "123" << -1 << false << QString();
    QTest::newRow("MCH08 written") << true << true << "123" << 8 << false << QString();
    QTest::newRow("the page's own write of MCH07") << true << true << "123" << 7 << true << QString();
    // Raw readings went through no matrix: ReGen composes none of them.
    QTest::newRow("raw groups, MCH07 written")
        << false << true << "123" << 7 << false
        << "Groups 1, 2, 3 were measured raw, with ReGen not ticked: measure these groups again with ReGen "
           "ticked!";
    QTest::newRow("measured through a channel not known, MCH08 written")
        << true << false << "123" << 8 << false
        << "Groups 1, 2, 3 were measured while the memory channel's matrix was not known: read the channel, "
           "then measure these groups again!";
}

// ReGen composes the fit of the groups' ordinary readings with the matrix
// they went through, as the record of the channels knew it when each was
// measured: groups measured through one matrix compose with it, whatever
// the channel holds at fit time. Groups measured through another matrix
// than the others (before another window wrote the channel), or while the
// channel's matrix was not known, are refused, named, and the refused fit
// leaves Download nothing to write; measured again, the fit goes. Every fit
// that goes, downloaded, makes the probe's ordinary readings the true
// colours. Raw readings went through no matrix: ReGen refuses them until
// they are measured again with ReGen ticked.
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
    if (fromThePage)
        ChannelRecord::Instance()->Written(notice, ChannelRecord::Write::Whole, nullptr, page.get());
    else
        OtherWindowWrites(notice);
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
    Download("Download color matrix parameter succeed!");
    MeasuresTheTrueColours(3);
}

void tst_FactoryChannelWritten::fitTakesTheReadingsItComposesWith_data()
{
    QTest::addColumn<QString>("measured"); // per group: "r" raw (ReGen not ticked), "t" through the matrix
    QTest::addColumn<bool>("regen"); // ReGen ticked at Generate
    QTest::addColumn<QString>("refusal"); // empty: the fit goes
    QTest::newRow("raw groups, fitted as the channel's matrix") << "rrr" << false << QString();
    QTest::newRow("groups through the matrix, composed with it") << "ttt" << true << QString();
    QTest::newRow("raw groups, ReGen ticked")
        << "rrr" << true
        << "Groups 1, 2, 3 were measured raw, with ReGen not ticked: measure these groups again with ReGen "
           "ticked!";
    QTest::newRow("one raw group, ReGen ticked")
        << "trt" << true
        << "Group 2 was measured raw, with ReGen not ticked: measure it again with ReGen ticked!";
    QTest::newRow("groups through the matrix, ReGen not ticked")
        << "ttt" << false
        << "Groups 1, 2, 3 were measured through the memory channel's matrix, with ReGen ticked: measure "
           "these groups again with ReGen not ticked!";
    QTest::newRow("one group through the matrix, ReGen not ticked")
        << "rrt" << false
        << "Group 3 was measured through the memory channel's matrix, with ReGen ticked: measure it again "
           "with ReGen not ticked!";
}

// A fit composes only readings that went through the matrix it composes
// with. Without ReGen the fit is written as the channel's matrix: it takes
// raw readings only (RAW, FCS,0, MES). With ReGen it is composed with the
// channel's matrix: it takes the probe's ordinary readings only. A group of
// the other kind is refused, named, and nothing of the refused fit reaches
// the channel; measured again as the fit takes it, the fit goes, and
// downloaded, the probe's ordinary readings are the true colours.
void tst_FactoryChannelWritten::fitTakesTheReadingsItComposesWith()
{
    QFETCH(QString, measured);
    QFETCH(bool, regen);
    QFETCH(QString, refusal);
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().le_mestimes->setText("1");
    const auto measure = [&](int g, bool through) {
        ui().chb_ReGen->setChecked(through);
        TypeReference(g, kColours[g - 1], true);
        Measure(g, kColours[g - 1]);
    };
    for (int g = 1; g <= 3; ++g)
        measure(g, measured.at(g - 1) == 't');
    ui().chb_ReGen->setChecked(regen);
    ui().textLog->clear();
    ui().pbGenerate->click();
    if (!refusal.isEmpty()) {
        QVERIFY2(PaneText().contains(refusal), qPrintable(PaneText()));
        QCOMPARE(page->FailureText(), refusal);
        QVERIFY(!PaneText().contains("Generate calibration coefficient succeed!"));
        const QList<QStringList> held = Registers({7});
        probe->Sim().ClearReceived();
        ModalAnswerer::AcceptNext();
        ClickDownload();
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({7}), held);
        // Measured again as the fit takes them.
        for (int g = 1; g <= 3; ++g)
            measure(g, regen);
        ui().textLog->clear();
        ui().pbGenerate->click();
    }
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    QCOMPARE(page->FailureText(), QString());
    TypeReference(4, kColours[3], true);
    Download("Download color matrix parameter succeed!");
    ui().chb_ReGen->setChecked(true); // the probe's ordinary readings
    MeasuresTheTrueColours(3);
}

void tst_FactoryChannelWritten::staleReadPartIsReadFirst_data()
{
    QTest::addColumn<QString>("read"); // what of the page's read is shown: "matrix", "name" or "date"
    QTest::newRow("the matrix read") << "matrix";
    QTest::newRow("the name read") << "name";
    QTest::newRow("the date read") << "date";
}

// The page shows one part of its read of MCH07 (the matrix, the name or the
// date); the rest is the user's (a fit, a typed name, a date set). Another
// window writes MCH07 while the page is away; a Download as the page is
// shown again, before its read is done again, reads the channel first: the
// stale part becomes what the other window wrote, the user's parts stay,
// and Download (asked first) writes them. Nothing of the stale part is
// written back.
void tst_FactoryChannelWritten::staleReadPartIsReadFirst()
{
    QFETCH(QString, read);
    StartPage();
    TypeReference(4, "0.31", "0.32", "250");
    if (read != "matrix")
        FitThreeGroups();
    if (read != "name")
        TypeName("Typed name");
    const QDateTime set(QDate(2027, 3, 4), QTime(5, 6, 7));
    if (read != "date")
        ui().dateTimeEdit->setDateTime(set);
    const QStringList made = Matrix();
    page->SetPageActive(false);
    OtherWindowWrites();
    probe->Sim().ClearReceived();
    page->SetPageActive(true);
    QString asked;
    ModalAnswerer::Run([&](QWidget* box) {
        asked = ModalAnswerer::VisibleTexts(box).join(' ');
        ModalAnswerer::ClickButton(box, "pbOK");
    });
    ModalAnswerer::AcceptNext(); // the outcome
    ClickDownload();
    QCOMPARE(Commands().mid(0, 2), (QStringList{"STR,3", "CMR,11"}));
    QVERIFY2(asked.startsWith(kAsked), qPrintable(asked));
    QCOMPARE(ModalAnswerer::AllTexts().size(), 2);
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
    QCOMPARE(ui().le_memorychannelname->text(), read == "name" ? kOtherName : QString("Typed name"));
    QCOMPARE(ui().dateTimeEdit->dateTime(),
        read == "date" ? QDateTime::fromString(kOtherDate, "yyyy-MM-dd hh:mm:ss") : set);
    if (read == "matrix")
        QVERIFY2(ShowsTheOthersMatrix(), qPrintable(Matrix().join(' ')));
    else
        QCOMPARE(Matrix(), made);
    const QStringList shown = Matrix();
    Model([&](ProbeModel& m) {
        for (int k = 0; k < 9; ++k)
            QVERIFY(std::abs(m.channels[7].matrix[k] - shown[k].toDouble()) < 1e-12);
        QCOMPARE(m.channels[7].name, read == "name" ? kOtherName : QString("Typed name"));
        QCOMPARE(m.channels[7].date, read == "date" ? kOtherDate : set.toString("yyyy-MM-dd hh:mm:ss"));
    });
}

void tst_FactoryChannelWritten::regenComposesWithWhatTheGroupsWentThrough_data()
{
    QTest::addColumn<QString>("change"); // what happened to MCH07 before the groups were measured
    QTest::newRow("a copy stopped at its name") << "copy";
    QTest::newRow("another window's write cut inside the matrix") << "cut";
    QTest::newRow("the page's own download cut at register 5, then Read") << "own";
}

// MCH07 (a matrix of its own) changed, and the page's groups are measured
// with ReGen through it afterwards:
// - a copy whose nine matrix registers were answered but whose name write
//   was refused: the record knows the copied matrix from the write;
// - another window's write cut inside the matrix: the page reads the
//   channel again by itself, and knows the half-written matrix so;
// - the page's own download cut at register 5, then Read.
// The fit composes with the matrix the readings went through; downloaded,
// the probe's ordinary readings through the channel are the true colours.
void tst_FactoryChannelWritten::regenComposesWithWhatTheGroupsWentThrough()
{
    QFETCH(QString, change);
    StartPage();
    ui().cb_mode->setCurrentIndex(0);
    ui().cb_datagroupcount->setCurrentText("3");
    ui().le_mestimes->setText("1");
    if (change == "own") {
        FitThreeGroups();
        TypeName("Half");
        Model([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
        Download("Solidify color matrix parameter failed!");
        Model([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
        ui().pbRead->click();
    } else {
        ChannelRecord::Matrix matrix;
        probe->Sim().ClearReceived();
        Model([&](ProbeModel& m) {
            for (int reg = 0; reg < (change == "copy" ? 9 : 5); ++reg)
                m.channels[7].matrix[reg] = kOtherMatrix[reg];
            for (int reg = 0; reg < 9; ++reg)
                matrix[reg] = m.channels[7].matrix[reg];
        });
        ChannelRecord::Instance()->Written(
            7, ChannelRecord::Write::PartWay, change == "copy" ? &matrix : nullptr, &otherWindow);
        // The page reads the channel again by itself.
        QVERIFY(WaitFor([this] { return Settled() && Commands().contains("RGM"); }, 20000));
    }
    QVERIFY(WaitFor([this] { return Settled() && ParaTitle() == "Para (Read MCH07)"; }, 20000));
    ui().chb_ReGen->setChecked(true);
    for (int g = 1; g <= 3; ++g) {
        TypeReference(g, kColours[g - 1], true);
        Measure(g, kColours[g - 1]);
    }
    ui().textLog->clear();
    ui().pbGenerate->click();
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    Download("Download color matrix parameter succeed!");
    MeasuresTheTrueColours(3);
}

void tst_FactoryChannelWritten::readAgainOnTheProbesReturn_data()
{
    QTest::addColumn<bool>("fit"); // the matrix shown is a fit, else the read's
    QTest::newRow("the matrix read") << false;
    QTest::newRow("a fit, the name and date read") << true;
}

// The page read MCH07 and holds measurements (and a fit); another window
// selects MCH08 and the user keeps the page's data. Another window then
// writes MCH07: nothing is read while the probe is on MCH08, and a
// Download, which cannot read the channel first, is refused in words that
// name the write and what of the page's read it made stale (never "read"
// of a fit). Once the probe is back on MCH07 the page reads it again by
// itself: the measurements (and the fit) stay.
void tst_FactoryChannelWritten::readAgainOnTheProbesReturn()
{
    QFETCH(bool, fit);
    StartPage();
    if (fit)
        FitThreeGroups();
    else
        Edit("le_MFlickerX1")->setText("0.3");
    const QStringList measured = Measured(1);
    const QStringList shown = Matrix();
    TypeReference(4, "0.31", "0.32", "250");
    qxPublicConfig selector(nullptr);
    connect(&selector, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    ModalAnswerer::RejectNext(); // keep the data
    QVERIFY(selector.ExecMCH("08"));
    QVERIFY(WaitFor([this] { return Settled() && ModalAnswerer::AnsweredCount() == 1; }, 20000));
    QCOMPARE(ParaTitle(), QString(fit ? "Para (Generate MCH07)" : "Para (Read MCH07)"));

    probe->Sim().ClearReceived();
    OtherWindowWrites();
    QCOMPARE(ParaTitle(),
        QString(fit ? "Para (Generate MCH07)" : "Para (Read MCH07, since written by another window)"));
    WaitMs(TintaroTest::Scaled(2000) + 1500);
    QCOMPARE(Commands(), QStringList());
    const QList<QStringList> written = Registers({7});
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '),
        fit ? QString(
            "Another window wrote memory channel MCH07 after this page read its name or date: what the "
            "page read of them is no longer what it holds, and is read again. Download refused!")
            : kStale);
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers({7}), written);

    QVERIFY(selector.ExecMCH("07"));
    const QString title = fit ? "Para (Generate MCH07)" : "Para (Read MCH07)";
    QVERIFY2(WaitFor([&] { return Settled() && ui().le_memorychannelname->text() == kOtherName; }, 20000),
        qPrintable(ui().le_memorychannelname->text()));
    QCOMPARE(ParaTitle(), title);
    if (fit)
        QCOMPARE(Matrix(), shown);
    else
        QVERIFY2(ShowsTheOthersMatrix(), qPrintable(Matrix().join(' ')));
    QCOMPARE(Measured(1), measured);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
}

// Another window writes MCH07 while the page's own Read of it runs (at
// register 4): what that read found is part old, part new. The title says
// so as the read ends; a Download at once reads the channel first, says so,
// and writes what the other window wrote, nothing of the part-old read.
void tst_FactoryChannelWritten::writtenInsideTheRead()
{
    StartPage();
    TypeReference(4, "0.31", "0.32", "250");
    bool armed = true;
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        if (armed && call.command == "CMR,4\r") {
            armed = false;
            OtherWindowWrites();
        }
    });
    ui().pbRead->click();
    qxPublicConfig::SetTransportTap(nullptr);
    QVERIFY(!armed);
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07, since written by another window)"));
    QVERIFY(!ShowsTheOthersMatrix());
    probe->Sim().ClearReceived();
    Download("Download color matrix parameter succeed!");
    QVERIFY2(PaneText().contains("Reading MCH07 before the download..."), qPrintable(PaneText()));
    QCOMPARE(Commands().mid(0, 2), (QStringList{"STR,3", "CMR,11"}));
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
    QVERIFY2(ShowsTheOthersMatrix(), qPrintable(Matrix().join(' ')));
    QVERIFY(HoldsTheOthersWrite());
}

void tst_FactoryChannelWritten::reopenedPortReadsFirst_data()
{
    QTest::addColumn<QString>("when"); // when Download is clicked after the port opened again
    QTest::addColumn<int>("probeOn"); // the probe's channel once the port is open again
    QTest::addColumn<QString>("said"); // empty: the download writes what the channel holds now
    QTest::newRow("inside the opening read, the probe slow") << "inside" << 3 << QString();
    QTest::newRow("after the opening read failed") << "failed" << 3 << QString();
    QTest::newRow("the probe silent again at the click")
        << "silent" << 3 << "Read memory channel failed! The probe did not answer. Download refused!";
    QTest::newRow("the probe on another channel")
        << "after" << 5
        << "Memory channel MCH03 may have changed while the port was closed after this page read it: what "
           "the "
           "page read of it is no longer what it holds, and is read again. Download refused!";
}

// The page read MCH03 (1.0, "CH03"); the port closes, MCH03 changes while it
// is closed (3.0, "THIRD"), and the port opens again. Download clicked
// inside the page's opening read (the probe answering STR,3 late), or after
// that read failed and the probe answers again, reads the channel first and
// writes what it holds now: nothing read before the close. When it cannot
// read, it says why: the failure of its read, or that the channel may have
// changed while the port was closed.
void tst_FactoryChannelWritten::reopenedPortReadsFirst()
{
    QFETCH(QString, when);
    QFETCH(int, probeOn);
    QFETCH(QString, said);
    Model([](ProbeModel& m) {
        m.memoryChannel = 3;
        m.channels[3].matrix[0] = 1.0;
        m.channels[3].name = "CH03";
    });
    StartPage();
    QCOMPARE(ui().le_memorychannelname->text(), QString("CH03"));
    TypeReference(4, "0.3127", "0.329", "100");
    probe->CloseSharedPort();
    page->UpdateWidget();
    Model([probeOn](ProbeModel& m) {
        m.channels[3].matrix[0] = 3.0;
        m.channels[3].name = "THIRD";
        m.memoryChannel = probeOn;
    });
    const QList<QStringList> before = Registers({3});

    QObject scope;
    bool clicked = false;
    const auto click = [&] {
        clicked = true;
        probe->Sim().ClearReceived();
        ModalAnswerer::AcceptNext();
        ui().pbDownload->click();
    };
    bool armed = when == "inside";
    if (armed) {
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
            if (!armed || call.command != "STR,3\r")
                return;
            armed = false;
            probe->Sim().SetDelayMs(2500);
            QTimer::singleShot(TintaroTest::Scaled(300), &scope, [&] {
                probe->Sim().SetDelayMs(0);
                click();
            });
        });
    }
    // The probe says nothing to the channel query while this holds.
    auto strSilent = std::make_shared<bool>(when == "failed" || when == "silent");
    Model([strSilent](ProbeModel& m) {
        const ProbeModel::Handler plain = m.HandlerOf("STR");
        m.SetHandler("STR", [plain, strSilent](ProbeModel& model, const QList<QByteArray>& args) {
            return *strSilent && args.value(0) == "3" ? QByteArray() : plain(model, args);
        });
    });
    QVERIFY(probe->OpenSharedPort());
    page->UpdateWidget();
    if (when == "failed" || when == "silent") {
        QVERIFY(
            WaitFor([this] { return page->FailureText().startsWith("Read memory channel failed!"); }, 20000));
        if (when == "failed")
            *strSilent = false;
        // The page's own next try is a while away.
        click();
    } else if (when == "after") {
        QVERIFY(WaitFor([this] { return Settled(); }, 20000));
        // The matrix's title no longer calls it the channel's read, and says
        // no other window wrote it.
        QCOMPARE(ParaTitle(), QString("Para (Read MCH03, since changed)"));
        click();
    }
    QVERIFY(WaitFor([&] { return clicked && !Downloading() && ModalAnswerer::AnsweredCount() > 0; }, 30000));
    qxPublicConfig::SetTransportTap(nullptr);
    *strSilent = false;
    if (!said.isEmpty()) {
        QCOMPARE(ModalAnswerer::LastTexts().join(' '), said);
        QCOMPARE(page->FailureText(), said);
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({3}), before);
        return;
    }
    QVERIFY2(PaneText().contains("before the download..."), qPrintable(PaneText()));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
    Model([](ProbeModel& m) {
        QCOMPARE(m.channels[3].matrix[0], 3.0);
        QCOMPARE(m.channels[3].name, QString("THIRD"));
    });
}

void tst_FactoryChannelWritten::questionNamesTheChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("words"); // the question's start
    QTest::newRow("another window's write") << "window"
                                            << "Another window wrote memory channel MCH07";
    QTest::newRow("the command console")
        << "console"
        << "Memory channel MCH07 may have been written in the command console";
    // An erase the probe did not confirm may have erased nothing.
    QTest::newRow("Erase flash, its answer never came") << "erase"
                                                        << "Erase flash may have erased memory channel MCH07";
    QTest::newRow("Erase flash refused") << "erase refused"
                                         << "Erase flash may have erased memory channel MCH07";
    QTest::newRow("the port closed and opened again")
        << "reopen"
        << "Memory channel MCH07 may have changed while the port was closed";
    QTest::newRow("another probe") << "probe"
                                   << "Another probe replaced the one holding memory channel MCH07";
}

// The page fitted a matrix for MCH07; then MCH07 may have changed, as
// another window's write, a command typed in the console, an Erase flash
// the probe refused or whose answer never came, the port closed and opened
// again or another probe change it. Download reads the channel first and asks before it
// writes the fit over the change, naming it; Cancel writes nothing.
void tst_FactoryChannelWritten::questionNamesTheChange()
{
    QFETCH(QString, change);
    QFETCH(QString, words);
    StartPage();
    FitThreeGroups();
    TypeReference(4, "0.3127", "0.329", "100");
    if (change == "window") {
        OtherWindowWrites();
    } else if (change == "console") {
        ChannelRecord::Instance()->Changed(7, ChannelRecord::Cause::Console);
    } else if (change.startsWith("erase")) {
        const bool refused = change == "erase refused";
        Model([refused](ProbeModel& m) {
            m.SetHandler("CLR", [refused](ProbeModel&, const QList<QByteArray>&) {
                return refused ? QByteArray("ER10") : QByteArray();
            });
        });
        ModalAnswerer::AcceptNext(2);
        ui().pbEraseFlash->click();
        const char* said = refused ? "Erase flash failed!" : "Erase flash time out!";
        QVERIFY2(PaneText().contains(said), qPrintable(PaneText()));
    } else if (change == "reopen") {
        Reconnect();
    } else {
        ModalAnswerer::RejectNext(); // the page keeps its data
        Reconnect("SIM0002");
    }
    QVERIFY(WaitFor([this] { return Settled(); }, 20000));
    const QList<QStringList> registers = Registers({7});
    probe->Sim().ClearReceived();
    QString asked;
    ModalAnswerer::Run([&](QWidget* box) {
        asked = ModalAnswerer::VisibleTexts(box).join(' ');
        // (a refusal in its place has no Cancel)
        if (!ModalAnswerer::ClickButton(box, "pbCancel"))
            ModalAnswerer::Accept(box);
    });
    ClickDownload();
    QVERIFY2(asked.startsWith(words + " after the values shown were made for it. Download writes them over "),
        qPrintable(asked));
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers({7}), registers);
}

void tst_FactoryChannelWritten::readOvertakenByAChangeNobodyWrote_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("CMW typed in the command console") << "console CMW";
    QTest::newRow("CLR typed in the command console") << "console CLR";
    QTest::newRow("Erase flash refused") << "erase refused";
    QTest::newRow("Erase flash unanswered") << "erase unanswered";
    QTest::newRow("the port closed and opened again") << "reopen";
    QTest::newRow("another probe") << "another probe";
}

// The page read MCH07 and is not shown; then MCH07 changes in a way nobody
// in the program wrote: a command typed in the console, an Erase flash the
// probe refused or left unanswered (having changed the channel all the
// same), the port closed and opened again, another probe. The title no
// longer calls the matrix shown the channel's read, and a Download clicked
// at once as the page is shown again writes nothing of the stale read:
// MCH07 keeps what the change left, or gets it written back as read again.
void tst_FactoryChannelWritten::readOvertakenByAChangeNobodyWrote()
{
    QFETCH(QString, change);
    StartPage();
    TypeReference(4, "0.3127", "0.329", "100");
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));
    const double stale = Matrix().value(0).toDouble();
    QCOMPARE(stale, 1.5);
    const auto changeChannel7 = [](ProbeModel& m) { m.channels[7].matrix[0] = 2.5; };
    QXCommandTooler console(hub.get(), "Command Tool");
    // Not shown: nothing is read again before the Download.
    page->SetPageActive(false);
    if (change.startsWith("console")) {
        console.findChild<QLineEdit*>("le_commandText")
            ->setText(change == "console CMW" ? "CMW,0,2.5" : "CLR");
        console.findChild<QPushButton*>("pbSendCmd")->click();
    } else if (change.startsWith("erase")) {
        const QByteArray answer = change == "erase refused" ? "ER10" : "";
        Model([=](ProbeModel& m) {
            m.SetHandler("CLR", [=](ProbeModel& model, const QList<QByteArray>&) {
                changeChannel7(model);
                return answer;
            });
        });
        ModalAnswerer::AcceptNext(2);
        ui().pbEraseFlash->click();
    } else {
        probe->CloseSharedPort();
        Model(changeChannel7);
        if (change == "another probe")
            Model([](ProbeModel& m) { m.deviceTag = "SIM0002"; });
        QVERIFY(probe->OpenSharedPort());
        // Another window learns who the probe is.
        QString id;
        if (change == "another probe")
            QVERIFY(console.ExecRPR(id));
    }
    QVERIFY2(WaitFor([this] { return ParaTitle() == "Para (Read MCH07, since changed)"; }, 5000),
        qPrintable(ParaTitle()));
    page->SetPageActive(true);
    const ProbeChannel left = [&] {
        ProbeChannel c;
        Model([&](ProbeModel& m) { c = m.channels[7]; });
        return c;
    }();
    probe->Sim().ClearReceived();
    QStringList boxes;
    for (int i = 0; i < 2; ++i) {
        ModalAnswerer::Run([&](QWidget* box) {
            boxes << ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::Accept(box);
        });
    }
    ClickDownload();
    ModalAnswerer::Clear();
    for (const QString& w : Writes().filter(QRegularExpression("^CMW,0,")))
        QVERIFY2(w.mid(6).toDouble() != stale, qPrintable(w + " | " + boxes.join(" | ")));
    Model([&](ProbeModel& m) { QCOMPARE(m.channels[7].matrix[0], left.matrix[0]); });
    // What the page shows is no read of the channel from before the change.
    QVERIFY2(ParaTitle() != "Para (Read MCH07)" || Matrix().value(0).toDouble() == left.matrix[0],
        qPrintable(ParaTitle() + " " + Matrix().join(' ')));
}

TINTARO_TEST_MAIN(tst_FactoryChannelWritten)
#include "tst_FactoryChannelWritten.moc"
