// Every Measure click on the measurement page is answered, on a probe that
// takes 1.5 s over each command: a click inside a wait of the page's own (the
// take-up of a new port, a channel read, a mode or channel command) measures
// once that wait has returned, and a click that can add no reading says so at
// once. A display mode the probe is known to be in is not sent again, and a
// measurement that the port's close keeps from starting names that close.

#include "ClosePortClick.h"
#include "PageFixture.h"

#include "link/ProbeState.h"
#include "link/qxSerialPortSetting.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace
{
constexpr int kReplyMs = 1500;
const QString kUnderWay = "A measurement is already under way: this click adds none.";
} // namespace

class tst_PageMeasureClicks : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    int CountOf(const QString& command) { return f.Commands().count(command); }

    // Clicks Measure `clicks` times in a row, once the probe has received
    // `command` for the `nth` time (inside the wait for its reply).
    void MeasureWhenSent(QObject* owner, const QString& command, int nth, int clicks, bool* done)
    {
        When(
            owner, [this, command, nth] { return CountOf(command) >= nth; },
            [this, clicks, done] {
                for (int i = 0; i < clicks; ++i)
                    QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
                *done = true;
            });
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void measureInsideThePagesOwnWait_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("said");
        QTest::newRow("channel picked, Measure during the reads it sets off")
            << "channel"
            << "RPR"
            << "MCH,05 STR,3 CMR,11 RPR TYP CMR,11 MES,1"
            << "";
        QTest::newRow("Read clicked, Measure during its reads") << "read"
                                                                << "CMR,11"
                                                                << "STR,3 CMR,11 RPR TYP MES,1"
                                                                << "";
        QTest::newRow("XYZ picked, Measure during its mode command") << "XYZ"
                                                                     << "MDS,7"
                                                                     << "MDS,7 MES,1"
                                                                     << "";
        QTest::newRow("Measure clicked again while its reading is awaited") << "measure"
                                                                            << "MES,1"
                                                                            << "MES,1" << kUnderWay;
    }

    // The page waits in an exchange of its own when Measure is clicked: the
    // click returns at once, the measurement follows the page's commands,
    // in the mode they left the probe in, and a row comes; or the click
    // says why it adds none.
    void measureInsideThePagesOwnWait()
    {
        QFETCH(QString, action);
        QFETCH(QString, inside);
        QFETCH(QString, commands);
        QFETCH(QString, said);
        QVERIFY(f.Start());
        f.probe->Sim().SetDelayMs(kReplyMs);

        bool clicked = false;
        QObject watch;
        MeasureWhenSent(&watch, inside, 1, 1, &clicked);
        if (action == "channel")
            f.ui().cb_memorychannnel->setCurrentIndex(5);
        else if (action == "read")
            f.ui().pbreadmemorych->click();
        else if (action == "XYZ")
            f.ui().rb_ColorXYZ->click();
        else
            f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return clicked; }, 30000));

        QVERIFY(WaitFor([&] { return f.page->BrightRowCount() == 1 && !f.page->PortBusy(); }, 30000));
        WaitMs(TintaroTest::Scaled(2 * kReplyMs)); // nothing more goes out
        QCOMPARE(f.Commands().join(' '), commands);
        QCOMPARE(f.page->BrightRowCount(), 1);
        QCOMPARE(f.page->FailureText(), said);
        const QString code = action == "XYZ" ? "7" : "0";
        QVERIFY(ProbeState::Instance()->InMode(code));
    }

    void measureDuringTheTakeUp_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("said");
        QTest::newRow("Measure") << "" << 1 << "MDS,0 MES,1 STR,3 CMR,11 RPR TYP"
                                 << "";
        QTest::newRow("Measure twice") << "" << 2 << "MDS,0 MES,1 STR,3 CMR,11 RPR TYP" << kUnderWay;
        QTest::newRow("XYZ and Measure at once") << "XYZ" << 1 << "MDS,0 MDS,7 MES,1 STR,3 CMR,11 RPR TYP"
                                                 << "";
        QTest::newRow("XYZ, then Measure during its mode command")
            << "XYZ, then" << 1 << "MDS,0 MDS,7 MES,1 STR,3 CMR,11 RPR TYP"
            << "";
    }

    // Measure (or a mode, then Measure) clicked while the take-up of a newly
    // opened port waits for its mode command: the take-up ends once the
    // probe has answered it, each mode goes out once, the reading follows in
    // the mode the page shows, and the take-up's reads after it. A second
    // click adds no second reading, and says so.
    void measureDuringTheTakeUp()
    {
        QFETCH(QString, picked);
        QFETCH(int, clicks);
        QFETCH(QString, commands);
        QFETCH(QString, said);
        QVERIFY(f.Build(kReplyMs));
        bool clicked = false;
        QObject watch;
        if (picked.isEmpty()) {
            MeasureWhenSent(&watch, "MDS,0", 1, clicks, &clicked);
        } else {
            const bool atOnce = picked == "XYZ";
            When(
                &watch, [this] { return CountOf("MDS,0") == 1; },
                [this, atOnce, &clicked] {
                    QTest::mouseClick(f.ui().rb_ColorXYZ, Qt::LeftButton);
                    if (atOnce)
                        QTest::mouseClick(f.ui().pbMeasure, Qt::LeftButton);
                    clicked = atOnce;
                });
            if (!atOnce)
                MeasureWhenSent(&watch, "MDS,7", 1, clicks, &clicked);
        }
        f.page->UpdateWidget();

        QVERIFY(WaitFor([&] { return clicked && f.page->BrightRowCount() == 1; }, 30000));
        QVERIFY(
            WaitFor([&] { return f.page->TakenUp() && f.ui().le_devicemodel->text() == "VTR2-K40"; }, 30000));
        WaitMs(TintaroTest::Scaled(2 * kReplyMs));
        QCOMPARE(f.Commands().join(' '), commands);
        QCOMPARE(f.page->BrightRowCount(), 1);
        QCOMPARE(f.page->FailureText(), said);
        QVERIFY(ProbeState::Instance()->InMode(picked.isEmpty() ? "0" : "7"));
    }

    // The page's question (Clear Data, Confirm?) is up when the take-up of
    // a newly opened port begins under it, and Measure is clicked inside the
    // take-up's first command: the take-up ends once that command has been
    // answered, and the measurement waits until the question has been
    // answered; it never runs under the page's box.
    void measurePutOffBehindThePagesQuestion()
    {
        QVERIFY(f.Start());
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return f.page->BrightRowCount() == 1 && !f.page->RunActive(); }, 10000));
        // The port closes and opens again: the page takes it up anew.
        f.probe->CloseSharedPort();
        f.page->UpdateWidget();
        QVERIFY(f.probe->OpenSharedPort());
        f.probe->Sim().ClearReceived();
        f.probe->Sim().SetDelayMs(kReplyMs);

        bool clicked = false;
        bool questionUp = false;
        QStringList sentUnderQuestion;
        int rowsUnderQuestion = -1;
        ModalAnswerer::Run([&](QWidget* question) {
            QObject watch;
            When(
                &watch, [this] { return !f.Commands().isEmpty(); },
                [&] {
                    f.ui().pbMeasure->click();
                    clicked = true;
                });
            f.page->UpdateWidget(); // returns once the take-up has
            WaitMs(TintaroTest::Scaled(kReplyMs) + 200);
            sentUnderQuestion = f.Commands();
            rowsUnderQuestion = f.page->BrightRowCount();
            questionUp = question->isVisible();
            if (!ModalAnswerer::ClickButton(question, "pbCancel")) // the row is kept
                question->close();
        });
        f.ui().pbClearData->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Clear Data, Confirm?"});
        QVERIFY(clicked);
        QVERIFY(questionUp);
        QVERIFY2(!sentUnderQuestion.isEmpty() && !sentUnderQuestion.contains("MES,1"),
            qPrintable(sentUnderQuestion.join(' ')));
        QCOMPARE(rowsUnderQuestion, 1);

        // Answered, the measurement follows.
        QVERIFY(WaitFor([&] { return f.page->BrightRowCount() == 2 && !f.page->RunActive(); }, 30000));
        QCOMPARE(CountOf("MES,1"), 1);
        QCOMPARE(f.page->FailureText(), QString());
    }

    void portClosedBeforeTheReadingCame_data()
    {
        QTest::addColumn<bool>("modeUnanswered");
        QTest::addColumn<QString>("closedIn"); // the command awaited when the port closes
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<QString>("said");
        const QString closed = "Measurement not started: the serial port was closed!";
        const QString lost = "Measurement not started: serial port lost!";
        QTest::newRow("waiting behind the take-up, Close Port") << false << "MDS,0" << true << closed;
        QTest::newRow("waiting behind the take-up, unplug") << false << "MDS,0" << false << lost;
        QTest::newRow("in its own mode command, Close Port") << true << "MDS,0" << true << closed;
        QTest::newRow("in its own mode command, unplug") << true << "MDS,0" << false << lost;
        QTest::newRow("its reading awaited, Close Port")
            << false << "MES,1" << true << "Measurement stopped: the serial port was closed!";
        QTest::newRow("its reading awaited, unplug")
            << false << "MES,1" << false << "Measurement stopped: serial port lost!";
    }

    // Measure clicked during the take-up of a newly opened port, then the
    // port closes before the reading has come: while the measurement waits
    // behind the take-up, in the start's own mode command (the take-up's
    // went unanswered), or once its command is out. The page says at once
    // that the port was closed when the user closed it, and lost when it
    // went; a mode command the close ended is no mode failure, and a reading
    // the close ended is no time-out.
    void portClosedBeforeTheReadingCame()
    {
        QFETCH(bool, modeUnanswered);
        QFETCH(QString, closedIn);
        QFETCH(bool, byUser);
        QFETCH(QString, said);
        QVERIFY(f.Build(kReplyMs, true));
        if (modeUnanswered) {
            f.probe->Sim().Edit([](ProbeModel& m) {
                m.fixedReplies["MDS,0"] = QByteArray();
                m.fixedReplyCounts["MDS,0"] = 1;
            });
        }
        qxSerialPortSetting panel;
        bool clicked = false;
        bool closed = false;
        QElapsedTimer sinceClose;
        QObject watch;
        MeasureWhenSent(&watch, "MDS,0", 1, 1, &clicked);
        const int nth = closedIn == "MDS,0" && modeUnanswered ? 2 : 1;
        When(
            &watch, [&] { return clicked && CountOf(closedIn) == nth; },
            [&] {
                if (byUser)
                    QVERIFY(ClosePortClick::On(&panel).said.isEmpty());
                else
                    PortKeeper::CloseLost();
                sinceClose.start();
                closed = true;
            });
        f.page->UpdateWidget();
        QVERIFY(WaitFor([&] { return closed && !f.page->RunActive(); }, 30000));
        QVERIFY(WaitFor([&] { return f.page->FailureText() == said; }, 5000));
        // At once: well before the reading's time-out.
        const int timeoutMs = TintaroTest::Scaled(10000);
        QVERIFY2(sinceClose.elapsed() < timeoutMs / 2, qPrintable(QString::number(sinceClose.elapsed())));
        // A reading's time-out, once it has passed, says nothing more.
        WaitMs((closedIn == "MES,1" ? timeoutMs : 0) + TintaroTest::Scaled(2 * kReplyMs));
        QCOMPARE(f.page->FailureText(), said);
        QVERIFY(!f.SharedPort()->isOpen());
        QCOMPARE(CountOf("MES,1"), closedIn == "MES,1" ? 1 : 0);
        QCOMPARE(f.page->BrightRowCount(), 0);
        QVERIFY2(!f.Log().contains("display mode"), qPrintable(f.Log()));
        // (The take-up's own mode command may have run out of time.)
        QVERIFY2(!f.Log().contains(closedIn == "MES,1" ? "time out" : "Measurement time out"),
            qPrintable(f.Log()));
    }
};

TINTARO_TEST_MAIN(tst_PageMeasureClicks)
#include "tst_PageMeasureClicks.moc"
