// The factory calibration page and the record of what each memory channel
// holds (ChannelRecord). Another window's write makes what the page read of
// that channel no longer the channel's: it is read again (the page's
// measurements stay), and never written back (the matrix, the name, the
// date); what the user made for the channel before that write (a fit, a
// typed name) goes over it only when the user agrees. The page's own
// Download records its write once it has ended, whenever the probe may have
// taken any of it, and the record keeps what the channel held before a
// write that stopped half-way for ReGen. Groups measured with ReGen (the
// probe's ordinary readings, through the channel's matrix) before another
// window wrote that channel are refused by ReGen's fit until they are
// measured again.

#include "FactoryPageFixture.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "ProbeState.h"

#include <QSignalSpy>

namespace
{
const QString kAsked = QStringLiteral("Another window wrote memory channel MCH07 after the values shown were "
                                      "made for it");
const QString kStale
    = QStringLiteral("Another window wrote memory channel MCH07 after this page read it: what "
                     "the page read of it is no longer what it holds, and is read again. "
                     "Download refused!");

// A matrix given register by register, times another.
QList<double> Times(const QList<double>& a, const QList<double>& b)
{
    QList<double> product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a[3 * i + k] * b[3 * k + j];
            product << sum;
        }
    }
    return product;
}

bool Near(const QList<double>& a, const QList<double>& b)
{
    for (int k = 0; k < 9; ++k) {
        if (std::abs(a.value(k) - b.value(k)) > 1e-5 * std::max(1.0, std::abs(b.value(k))))
            return false;
    }
    return true;
}

QList<double> Floats(const double* values)
{
    QList<double> out;
    for (int k = 0; k < 9; ++k)
        out << double(float(values[k]));
    return out;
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
    void staleReadPartRefused_data();
    void staleReadPartRefused();
    void halfWrittenRecord_data();
    void halfWrittenRecord();
    void readAgainOnTheProbesReturn();
    void writtenInsideTheRead();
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
// Download before that read is refused and writes nothing. A write into
// another channel, or the page's own write, changes nothing and reads
// nothing.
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
    // The matrix of what the record holds, register by register.
    const auto registers = [](const MemoryCHInfo& info) {
        QList<double> regs;
        for (int reg = 0; reg < 9; ++reg)
            regs << info.matrix[MemoryCHInfo::MatrixIndexOfRegister(reg)];
        return regs;
    };
    const auto asFloats = [](const QStringList& texts) {
        QList<double> values;
        for (const QString& t : texts)
            values << double(t.toFloat());
        return values;
    };
    if (recorded.isEmpty()) {
        QCOMPARE(heard.size(), 0);
        // What the page's read found stays what the channel holds.
        QVERIFY(holds.known && !holds.halfWritten);
        QCOMPARE(registers(holds.contents), asFloats(read));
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
        QVERIFY(holds.known && !holds.halfWritten);
        QCOMPARE(registers(holds.contents), asFloats(Matrix()));
        QCOMPARE(holds.contents.name, QString("Written"));
        QCOMPARE(holds.contents.date, ui().dateTimeEdit->dateTime().toString("yyyy-MM-dd hh:mm:ss"));
        QCOMPARE(holds.contents.whiteLv, 100.0f);
    } else {
        // Half-written: not known, but the matrix it held before is.
        QVERIFY(!holds.known && holds.halfWritten && holds.beforeKnown);
        QCOMPARE(registers(holds.before), asFloats(read));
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

    const QString group1 = QStringLiteral(
        "Group 1 was measured through MCH07 before another window wrote into it: measure it again");
    QTest::newRow("MCH07 written") << true << true << "123" << 7 << false << group1;
    QTest::newRow("MCH07 written after group 3 only")
        << true << true << "3" << 7 << false
        << "Group 3 was measured through MCH07 before another window wrote into it: measure it again";
    QTest::newRow("not known which written") << true << true << "123" << -1 << false << group1;
    QTest::newRow("MCH08 written") << true << true << "123" << 8 << false << QString();
    QTest::newRow("the page's own write of MCH07") << true << true << "123" << 7 << true << QString();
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
// write and raw readings (no channel's matrix) refuse nothing. Through a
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

void tst_FactoryChannelWritten::staleReadPartRefused_data()
{
    QTest::addColumn<QString>("read"); // what of the page's read is shown: "matrix", "name" or "date"
    QTest::newRow("the matrix read") << "matrix";
    QTest::newRow("the name read") << "name";
    QTest::newRow("the date read") << "date";
}

// The page shows one part of its read of MCH07 (the matrix, the name or the
// date); the rest is the user's (a fit, a typed name, a date set). Another
// window writes MCH07 while the page is away; a Download as the page is
// shown again, before its read is done again, is refused for that one stale
// part alone and writes nothing. Read again, the part is what the other
// window wrote, the user's parts stay, and Download (asked first) writes
// them.
void tst_FactoryChannelWritten::staleReadPartRefused()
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
    const QList<QStringList> written = Registers({7});
    probe->Sim().ClearReceived();
    page->SetPageActive(true);
    ModalAnswerer::AcceptNext();
    ui().pbDownload->click();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{kStale}});
    QCOMPARE(page->FailureText(), kStale);
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers({7}), written);

    QVERIFY(WaitFor([this] { return Settled() && Commands().contains("RGM"); }, 20000));
    QCOMPARE(page->FailureText(), QString());
    QCOMPARE(ui().le_memorychannelname->text(), read == "name" ? kOtherName : QString("Typed name"));
    QCOMPARE(ui().dateTimeEdit->dateTime(),
        read == "date" ? QDateTime::fromString(kOtherDate, "yyyy-MM-dd hh:mm:ss") : set);
    if (read == "matrix")
        QVERIFY2(ShowsTheOthersMatrix(), qPrintable(Matrix().join(' ')));
    else
        QCOMPARE(Matrix(), made);
    const QStringList shown = Matrix();
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext(2); // the question, the outcome
    ClickDownload();
    QCOMPARE(ModalAnswerer::AllTexts().size(), 2);
    QVERIFY2(ModalAnswerer::AllTexts().first().join(' ').startsWith(kAsked),
        qPrintable(ModalAnswerer::AllTexts().first().join(' ')));
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
    Model([&](ProbeModel& m) {
        for (int k = 0; k < 9; ++k)
            QVERIFY(std::abs(m.channels[7].matrix[k] - shown[k].toDouble()) < 1e-12);
        QCOMPARE(m.channels[7].name, read == "name" ? kOtherName : QString("Typed name"));
        QCOMPARE(m.channels[7].date, read == "date" ? kOtherDate : set.toString("yyyy-MM-dd hh:mm:ss"));
    });
}

void tst_FactoryChannelWritten::halfWrittenRecord_data()
{
    QTest::addColumn<QString>("written"); // when another window wrote: "after the cut", "after the read",
                                          // "inside the read"
    QTest::addColumn<bool>("contentsKnown"); // the other window said what it wrote
    for (const char* written : {"after the cut", "after the read", "inside the read"}) {
        QTest::addRow("another window's write %s", written) << written << true;
        QTest::addRow("another window's write %s, contents not said", written) << written << false;
    }
}

// A Download of a fit stopped half-way (register 5 refused): ReGen composes
// with the matrix the channel held before that download, as far as it is
// known, never with a matrix it no longer held:
// - another window wrote the channel whole after the cut: nothing is
//   half-written any more, ReGen composes with what it wrote (read again);
// - another window wrote it before the cut, after the page's read or while
//   it ran: the matrix before the cut is what that window wrote when it
//   said so, else it is not known and ReGen refuses (nothing written);
//   never what the page read.
void tst_FactoryChannelWritten::halfWrittenRecord()
{
    QFETCH(QString, written);
    QFETCH(bool, contentsKnown);
    StartPage();
    QCOMPARE(MatrixValues(), (QList<double>{1.5, 0, 0, 0, 1, 0, 0, 0, 0.75}));
    if (written == "inside the read") {
        bool armed = true;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
            if (armed && call.command == "CMR,4\r") {
                armed = false;
                OtherWindowWrites(7, contentsKnown);
            }
        });
        ui().pbRead->click();
        qxPublicConfig::SetTransportTap(nullptr);
        QVERIFY(!armed);
    }
    const bool writtenFirst = written != "after the cut";
    // Away, the page does not read again before its download.
    if (writtenFirst)
        page->SetPageActive(false);
    if (written == "after the read")
        OtherWindowWrites(7, contentsKnown);
    FitThreeGroups();
    const QList<double> fit = MatrixValues();
    TypeName("Half");
    ui().dateTimeEdit->setDateTime(QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)));
    Model([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    Download("Solidify color matrix parameter failed!");
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains("half-written: 5 of 11 values are new"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    Model([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });
    if (!writtenFirst) {
        probe->Sim().ClearReceived();
        OtherWindowWrites(7, contentsKnown);
        QVERIFY(WaitFor([this] { return Settled() && Commands().contains("RGM"); }, 20000));
    }

    ui().chb_ReGen->setChecked(true);
    ui().textLog->clear();
    ui().pbGenerate->click();
    if (writtenFirst && !contentsKnown) {
        const QString refusal
            = "The memory channel is half-written and the matrix it held before is unknown: "
              "generate without ReGen or import the matrix!";
        QVERIFY2(PaneText().contains(refusal), qPrintable(PaneText()));
        QVERIFY(!PaneText().contains("Generate calibration coefficient succeed!"));
        // Nothing of the refused fit reaches the channel.
        const QList<QStringList> registers = Registers({7});
        probe->Sim().ClearReceived();
        ModalAnswerer::AcceptNext();
        ClickDownload();
        QCOMPARE(Writes(), QStringList());
        QCOMPARE(Registers({7}), registers);
        return;
    }
    QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    // Composed with what the other window wrote.
    QVERIFY2(::Near(MatrixValues(), Times(fit, Floats(kOtherMatrix))), qPrintable(Matrix().join(' ')));
    QCOMPARE(PaneText().contains("composing with the matrix it held before the download"), writtenFirst);
}

// The page read MCH07 and holds measurements; another window selects MCH08
// and the user keeps the page's data. Another window then writes MCH07:
// nothing is read while the probe is on MCH08. Once the probe is back on
// MCH07 the page reads it again by itself: the measurements stay.
void tst_FactoryChannelWritten::readAgainOnTheProbesReturn()
{
    StartPage();
    Edit("le_MFlickerX1")->setText("0.3");
    qxPublicConfig selector(nullptr);
    connect(&selector, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(), &qxPublicConfig::Slot_UpdateMCH);
    ModalAnswerer::RejectNext(); // keep the data
    QVERIFY(selector.ExecMCH("08"));
    QVERIFY(WaitFor([this] { return Settled() && ModalAnswerer::AnsweredCount() == 1; }, 20000));
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07)"));

    probe->Sim().ClearReceived();
    OtherWindowWrites();
    QCOMPARE(ParaTitle(), QString("Para (Read MCH07, since written by another window)"));
    WaitMs(TintaroTest::Scaled(2000) + 1500);
    QCOMPARE(Commands(), QStringList());

    QVERIFY(selector.ExecMCH("07"));
    QVERIFY2(WaitFor([this] { return Settled() && ParaTitle() == "Para (Read MCH07)"; }, 20000),
        qPrintable(ParaTitle()));
    QVERIFY2(ShowsTheOthersMatrix(), qPrintable(Matrix().join(' ')));
    QCOMPARE(ui().le_memorychannelname->text(), kOtherName);
    QCOMPARE(Edit("le_MFlickerX1")->text(), QString("0.3"));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
}

// Another window writes MCH07 while the page's own Read of it runs (at
// register 4): what that read found is part old, part new. The title says
// so as the read ends, a Download at once is refused and writes nothing,
// and the page reads the channel again by itself.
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
    const QList<QStringList> written = Registers({7});
    probe->Sim().ClearReceived();
    ModalAnswerer::AcceptNext();
    ui().pbDownload->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), kStale);
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers({7}), written);
    QVERIFY2(WaitFor([this] { return Settled() && ParaTitle() == "Para (Read MCH07)"; }, 20000),
        qPrintable(ParaTitle()));
    QVERIFY2(ShowsTheOthersMatrix(), qPrintable(Matrix().join(' ')));
}

TINTARO_TEST_MAIN(tst_FactoryChannelWritten)
#include "tst_FactoryChannelWritten.moc"
