// The colour-gamut window as the main window's menu opens it (shown, and
// deleted once it has finished) beside the measurement page: shown at once
// while the probe is busy or slow, its display mode set after it shows, a
// click and a close during that first exchange, closed while it waits for
// its turn on the probe or during its readings, a click put off behind its
// own question, measuring a slow probe, and a mode command of another page
// around its readings.

#include "ProbeFixture.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "ProbeState.h"
#include "measure/qxFlickerSet.h"
#include "qxColorGamut.h"
#include "ui_qxColorGamut.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

class tst_GamutWindow : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;

    // The window as the menu builds it: modeless, deleted once it has
    // finished; not shown yet.
    QPointer<qxColorGamut> BuiltAsTheMenuDoes()
    {
        auto* gamut = new qxColorGamut(f.hub.get());
        gamut->setAttribute(Qt::WA_QuitOnClose, false);
        gamut->setModal(false);
        connect(gamut, &QDialog::finished, gamut, &QObject::deleteLater);
        return gamut;
    }

    // The window as the menu shows it, built here or before. With `settled`
    // the display mode it sets once shown has been sent (a null window when
    // it was not within its time).
    QPointer<qxColorGamut> OpenAsTheMenuDoes(bool settled = true, QPointer<qxColorGamut> gamut = nullptr)
    {
        if (!gamut)
            gamut = BuiltAsTheMenuDoes();
        gamut->show();
        if (settled
            && !WaitFor(
                [gamut] { return !gamut || gamut->OpeningDone(); }, TintaroTest::Scaled(10000) + 2000))
            return nullptr;
        return gamut;
    }

    // The measurement page's reading stays unanswered: its exchange holds
    // the port until its time-out.
    bool PageReadingUnanswered(qxFlickerSet& measure)
    {
        auto* measureButton = measure.findChild<QPushButton*>("pbMeasure");
        if (!WaitFor([&] { return measureButton->isEnabled(); }))
            return false;
        f.probe->Sim().Edit([](ProbeModel& m) {
            for (const QByteArray& command : {QByteArray("MES"), QByteArray("MES,1")}) {
                m.fixedReplies[command] = QByteArray();
                m.fixedReplyCounts[command] = 1;
            }
        });
        measureButton->click();
        if (!WaitFor([&] { return f.Commands().count("MES") + f.Commands().count("MES,1") == 1; }))
            return false;
        // Only that reading goes unanswered.
        f.probe->Sim().Edit([](ProbeModel& m) {
            m.fixedReplies.remove("MES");
            m.fixedReplies.remove("MES,1");
        });
        return true;
    }

    static QStringList Group1(qxColorGamut& gamut)
    {
        return {gamut.Form().le_MFlickerX1->text(), gamut.Form().le_MFlickerY1->text(),
            gamut.Form().le_MFlickerZ1->text()};
    }

    // The display mode the probe was in at each of its measurements.
    QList<int> m_modeAtReading;
    void RecordModeAtEachReading()
    {
        m_modeAtReading.clear();
        f.probe->Sim().Edit([this](ProbeModel& m) {
            m.beforeMeasure = [this](ProbeModel& model) {
                m_modeAtReading << model.displayMode;
                model.SetxyLv(0.3127, 0.329, 100);
            };
        });
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The window shows at once, also while another page's reading holds the
    // port until its time-out or the probe takes 1.5 s a reply: nothing is
    // handed to the port before it is shown, and the display mode x, y, Lv
    // follows from the event loop, after the page's exchange. The window
    // then measures in that mode.
    void showsAtOnceThenSetsItsMode_data()
    {
        QTest::addColumn<bool>("pageReading");
        QTest::newRow("another page's reading unanswered") << true;
        QTest::newRow("probe answering in 1.5 s") << false;
    }

    void showsAtOnceThenSetsItsMode()
    {
        QFETCH(bool, pageReading);
        qxFlickerSet measure(f.hub.get());
        measure.UpdateWidget();
        // Built before the page's reading: however long that takes, the
        // reading is still out when the window shows.
        QPointer<qxColorGamut> gamut = BuiltAsTheMenuDoes();
        f.probe->Sim().ClearReceived();
        if (pageReading)
            QVERIFY(PageReadingUnanswered(measure));
        else
            f.probe->Sim().SetDelayMs(1500);

        // Whether the window had been shown when its mode was handed to the
        // port.
        bool shown = false;
        QList<bool> shownAtHandOver;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall&) { shownAtHandOver << shown; });
        const auto untap = qScopeGuard([] { qxPublicConfig::SetTransportTap({}); });
        OpenAsTheMenuDoes(false, gamut);
        // The page's reading holds the port until its time-out: the window
        // did not wait for it.
        const PortKeeper::Hold heldAtShow = PortKeeper::HoldNow();
        shown = gamut->isVisible();
        QVERIFY(shown);
        QVERIFY(shownAtHandOver.isEmpty());
        if (pageReading)
            QCOMPARE(heldAtShow, PortKeeper::Exchange);
        QVERIFY(QTest::qWaitForWindowExposed(gamut.data(), 2000));
        if (pageReading)
            QVERIFY(!gamut->OpeningDone()); // its mode waits for the port

        QVERIFY(WaitFor([&] { return gamut->OpeningDone(); }, TintaroTest::Scaled(20000)));
        QCOMPARE(shownAtHandOver, QList<bool>{true});
        // After the page's reading, if any.
        QCOMPARE(f.Commands().mid(pageReading ? 1 : 0), QStringList{"MDS,0"});
        QVERIFY(ProbeState::Instance()->InMode("0"));
        QVERIFY(!f.Log().contains("Set display mode failed!"));

        RecordModeAtEachReading();
        f.probe->Sim().ClearReceived();
        gamut->Form().pbmes1->click();
        QCOMPARE(Group1(*gamut), QStringList({"0.3127", "0.329", "100"}));
        QCOMPARE(f.Commands(), QStringList({"MES", "MES"}));
        QCOMPARE(m_modeAtReading, QList<int>({0, 0}));
        QVERIFY(gamut->FailureText().isEmpty());
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }

    // Mes clicked while the window's mode is with a probe that takes 1.5 s:
    // the click returns at once, ending that exchange, and measures once
    // it has returned. The mode's answer is then unknown, so the group puts
    // the probe into x, y, Lv again before its readings.
    void measureClickedDuringTheOpeningExchange()
    {
        f.probe->Sim().SetDelayMs(1500);
        f.probe->Sim().ClearReceived();
        RecordModeAtEachReading();
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes(false);
        // Clicked inside the window's wait for the mode's reply.
        bool clicked = false;
        bool waitingAtClick = false;
        QStringList groupAfterClick;
        When(
            this, [&] { return f.Commands() == QStringList{"MDS,0"}; },
            [&] {
                waitingAtClick = !gamut->OpeningDone();
                gamut->Form().pbmes1->click();
                // Put off: nothing of it has run yet.
                groupAfterClick = Group1(*gamut);
                clicked = gamut->Form().pbmes1->isEnabled();
            });
        QVERIFY(WaitFor([&] { return clicked; }));
        QVERIFY(waitingAtClick);
        QCOMPARE(groupAfterClick, QStringList({"0.0", "0.0", "0.0"}));
        QVERIFY(WaitFor(
            [&] {
                return Group1(*gamut) == QStringList({"0.3127", "0.329", "100"});
            },
            TintaroTest::Scaled(20000)));
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MDS,0", "MES", "MES"}));
        QCOMPARE(m_modeAtReading, QList<int>({0, 0}));
        QVERIFY(gamut->FailureText().isEmpty());
        QVERIFY(!f.Log().contains("Set display mode failed!"));
        QVERIFY(gamut->OpeningDone());
        // Nothing of the opening is sent after the group.
        WaitMs(TintaroTest::Scaled(1500) + 500);
        QCOMPARE(f.Commands().size(), 4);
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }

    // The window shows while another page's exchange, its mode command,
    // holds the port, and Export asks whether to replace the file it found;
    // its mode goes out under that question once the port is free, and Mes
    // is clicked inside that exchange. The click waits until the question
    // has been answered: nothing of it runs under the window's box.
    void clickPutOffBehindTheWindowsQuestion()
    {
        qxPublicConfig otherPage(nullptr);
        f.probe->Sim().SetDelayMs(1500);
        // The other page's exchange ends once the question is up, however
        // long the window takes to build and show.
        auto otherExchange = std::make_unique<PageBusy::Scope>(otherPage.Busy(), PageBusy::Exchange);
        otherPage.SendMDS("1", 5);
        QVERIFY(WaitFor([this] { return f.Commands().contains("MDS,1"); }));
        f.probe->Sim().ClearReceived();
        RecordModeAtEachReading();
        QVERIFY(TestEnv::Current()->WriteFile("ColorGamutData.csv", "kept"));
        FileDialogAnswer existing(TestEnv::Current()->Path("ColorGamutData.csv"));

        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes(false);
        bool clickedInOpening = false;
        bool questionUp = false;
        QStringList sentUnderQuestion;
        QStringList groupUnderQuestion;
        bool openingDoneUnderQuestion = false;
        bool openingDueAtQuestion = false;
        ModalAnswerer::Run([&](QWidget* question) {
            QObject watch;
            When(
                &watch, [this] { return f.Commands().contains("MDS,0"); },
                [&] {
                    clickedInOpening = !gamut->OpeningDone();
                    gamut->Form().pbmes1->click();
                });
            openingDueAtQuestion = !gamut->OpeningDone() && f.Commands().isEmpty();
            otherExchange.reset();
            WaitFor([&] { return clickedInOpening && gamut->OpeningDone(); }, TintaroTest::Scaled(20000));
            WaitMs(TintaroTest::Scaled(500));
            sentUnderQuestion = f.Commands();
            groupUnderQuestion = Group1(*gamut);
            questionUp = question->isVisible();
            openingDoneUnderQuestion = gamut->OpeningDone();
            if (!ModalAnswerer::ClickButton(question, "pbCancel")) // the file is kept
                question->close();
        });
        gamut->Form().pbExport->click();
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
        QVERIFY(openingDueAtQuestion);
        QVERIFY(clickedInOpening);
        QVERIFY(questionUp);
        QVERIFY(openingDoneUnderQuestion);
        QVERIFY2(!sentUnderQuestion.contains("MES"), qPrintable(sentUnderQuestion.join(' ')));
        QCOMPARE(groupUnderQuestion, QStringList({"0.0", "0.0", "0.0"}));

        // Answered, the click measures.
        QVERIFY(WaitFor(
            [&] {
                return Group1(*gamut) == QStringList({"0.3127", "0.329", "100"});
            },
            TintaroTest::Scaled(20000)));
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MDS,0", "MES", "MES"}));
        QCOMPARE(m_modeAtReading, QList<int>({0, 0}));
        QCOMPARE(TestEnv::Current()->ReadFile("ColorGamutData.csv"), QByteArray("kept"));
        QVERIFY(gamut->FailureText().isEmpty());
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }

    // Export clicked while the window's mode is with a probe that takes
    // 1.5 s: the file dialog follows once that exchange has ended, and the
    // mode, whose answer nobody heard, is set again after.
    void exportClickedDuringTheOpeningExchange()
    {
        f.probe->Sim().SetDelayMs(1500);
        f.probe->Sim().ClearReceived();
        FileDialogAnswer cancel(QString{});
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes(false);
        int asked = -1;
        When(
            this, [&] { return f.Commands() == QStringList{"MDS,0"}; },
            [&] {
                gamut->Form().pbExport->click();
                asked = cancel.Calls();
            });
        QVERIFY(WaitFor([&] { return asked >= 0; }));
        QCOMPARE(asked, 0); // put off
        QVERIFY(WaitFor([&] { return cancel.Calls() == 1; }, TintaroTest::Scaled(10000)));
        QVERIFY(WaitFor([&] { return gamut->OpeningDone(); }, TintaroTest::Scaled(20000)));
        QCOMPARE(f.Commands(), QStringList({"MDS,0", "MDS,0"}));
        QVERIFY(ProbeState::Instance()->InMode("0"));
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }

    // Closed before its display mode has gone (another page's reading holds
    // the port) or while the mode is with a probe that takes 1.5 s: the
    // window goes at once, or stays until that exchange has returned, and
    // sends nothing after the close. (Under AddressSanitizer a window deleted
    // under its own wait is a use after free.)
    void closedDuringItsOpening_data()
    {
        QTest::addColumn<bool>("pageReading");
        QTest::addColumn<QString>("how");
        QTest::newRow("mode waiting for the port, Escape") << true << "escape";
        QTest::newRow("mode waiting for the port, close button") << true << "close";
        QTest::newRow("mode with the probe, Escape") << false << "escape";
        QTest::newRow("mode with the probe, close button") << false << "close";
    }

    void closedDuringItsOpening()
    {
        QFETCH(bool, pageReading);
        QFETCH(QString, how);
        qxFlickerSet measure(f.hub.get());
        measure.UpdateWidget();
        QPointer<qxColorGamut> gamut = BuiltAsTheMenuDoes();
        f.probe->Sim().ClearReceived();
        if (pageReading)
            QVERIFY(PageReadingUnanswered(measure));
        else
            f.probe->Sim().SetDelayMs(1500);
        QList<QByteArray> handed;
        qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) { handed << call.command; });
        const auto untap = qScopeGuard([] { qxPublicConfig::SetTransportTap({}); });

        OpenAsTheMenuDoes(false, gamut);
        // A while into the page's reading; or with the mode sent, inside the
        // window's wait for its reply.
        QElapsedTimer clock;
        clock.start();
        bool waitingAtClose = false;
        bool shownAfterClose = false;
        PortKeeper::Hold heldAtClose = PortKeeper::Free;
        int handedAtClose = -1;
        int sentAtClose = -1;
        When(
            this,
            [&] {
                return pageReading ? clock.elapsed() > TintaroTest::Scaled(1500)
                                   : f.Commands().contains("MDS,0");
            },
            [&] {
                waitingAtClose = !gamut->OpeningDone();
                heldAtClose = PortKeeper::HoldNow(gamut);
                handedAtClose = handed.size();
                sentAtClose = f.Commands().size();
                if (how == "escape")
                    QTest::keyClick(gamut.data(), Qt::Key_Escape);
                else
                    gamut->close();
                shownAfterClose = gamut && gamut->isVisible();
            });
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 5000));
        QVERIFY(waitingAtClose);
        if (pageReading)
            QCOMPARE(heldAtClose, PortKeeper::Exchange); // the page's reading
        // The close is held only while the window waits in an exchange.
        QCOMPARE(shownAfterClose, !pageReading);
        QCOMPARE(handedAtClose, pageReading ? 0 : 1);

        // The page's reading ends by itself, the mode's reply is drained, and
        // nothing of the window follows.
        QVERIFY(
            WaitFor([&] { return PortKeeper::HoldNow() == PortKeeper::Free; }, TintaroTest::Scaled(20000)));
        WaitMs(TintaroTest::Scaled(1500));
        QCOMPARE(handed.size(), handedAtClose);
        QCOMPARE(f.Commands().size(), sentAtClose);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    }

    // Minimised while its display mode or a group's reading is with a
    // probe that takes 1.5 s: the window goes on, sets the mode once and
    // shows the group.
    void minimisedWhileItWaits_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::newRow("during the mode set on opening") << true;
        QTest::newRow("during a group's readings") << false;
    }

    void minimisedWhileItWaits()
    {
        QFETCH(bool, opening);
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes(!opening);
        QVERIFY(gamut);
        f.probe->Sim().SetDelayMs(1500);
        if (!opening)
            f.probe->Sim().ClearReceived();
        bool minimised = false;
        When(
            this, [&] { return f.Commands().contains(opening ? "MDS,0" : "MES"); },
            [&] {
                gamut->showMinimized();
                minimised = gamut->isMinimized();
            });
        if (opening) {
            QVERIFY(WaitFor([&] { return gamut->OpeningDone(); }, TintaroTest::Scaled(20000)));
            QCOMPARE(f.Commands(), QStringList{"MDS,0"});
            QVERIFY(ProbeState::Instance()->InMode("0"));
            QVERIFY(!f.Log().contains("Set display mode failed!"));
        } else {
            gamut->Form().pbmes1->click();
            QCOMPARE(Group1(*gamut), QStringList({"0.3127", "0.329", "100"}));
            QCOMPARE(f.Commands(), QStringList({"MES", "MES"}));
        }
        QVERIFY(minimised);
        QVERIFY(gamut->FailureText().isEmpty());
        gamut->showNormal();
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }

    // The probe leaves the measurement page's measurement unanswered; Mes 1
    // waits for its turn behind it, and the window is closed meanwhile. The
    // close ends the wait at once (long before the page's time-out), the
    // window goes only once the wait has returned, and the window sends
    // nothing. (Under AddressSanitizer a window deleted under its own wait
    // is a use after free.)
    void closedWhileWaitingForItsTurn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }

    void closedWhileWaitingForItsTurn()
    {
        QFETCH(QString, how);
        qxFlickerSet measure(f.hub.get());
        measure.UpdateWidget();
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes();
        QVERIFY(gamut);
        QVERIFY(QTest::qWaitForWindowExposed(gamut.data()));

        f.probe->Sim().ClearReceived();
        QVERIFY(PageReadingUnanswered(measure));
        const int sentBefore = f.Commands().size();

        bool waitingAtClose = false;
        QTimer::singleShot(TintaroTest::Scaled(1500), this, [&] {
            if (!gamut)
                return;
            waitingAtClose = !gamut->Form().pbmes1->isEnabled() && !gamut->Busy().IsBusy();
            if (how == "escape")
                QTest::keyClick(gamut.data(), Qt::Key_Escape);
            else
                gamut->close();
        });
        gamut->Form().pbmes1->click();
        // The page's measurement still holds the port until its time-out.
        QCOMPARE(PortKeeper::HoldNow(), PortKeeper::Exchange);

        QVERIFY(waitingAtClose);
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
        QCOMPARE(f.Commands().size(), sentBefore);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        // The page's measurement ends by itself, and the port is free after.
        QVERIFY(
            WaitFor([&] { return PortKeeper::HoldNow() == PortKeeper::Free; }, TintaroTest::Scaled(20000)));
    }

    // Closed while a group's first reading is with a probe that takes
    // 1.5 s: the window stays until the reading's wait has returned, then
    // goes, without a further reading, a box or a failure line. (Under
    // AddressSanitizer a window deleted under its own wait is a use after
    // free once the wait returns.)
    void closedDuringItsReadings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }

    void closedDuringItsReadings()
    {
        QFETCH(QString, how);
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes();
        QVERIFY(gamut);
        f.probe->Sim().ClearReceived();
        f.probe->Sim().SetDelayMs(1500);
        bool closed = false;
        bool shownAfterClose = false;
        When(
            this, [&] { return f.Commands().contains("MES"); },
            [&] {
                if (how == "escape")
                    QTest::keyClick(gamut.data(), Qt::Key_Escape);
                else
                    gamut->close();
                shownAfterClose = gamut && gamut->isVisible();
                closed = true;
            });
        gamut->Form().pbmes1->click(); // returns once the group has ended
        QVERIFY(closed);
        QVERIFY(shownAfterClose);
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
        // The reading's reply comes and is drained; nothing follows it.
        WaitMs(TintaroTest::Scaled(3000));
        QCOMPARE(f.Commands(), QStringList{"MES"});
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    }

    // A probe answering in 0.8 s is measured: each reading is asked in x,
    // y, Lv, and a probe whose mode nobody knows is put into it first.
    void slowProbeIsMeasured_data()
    {
        QTest::addColumn<bool>("modeKnown");
        QTest::newRow("mode known") << true;
        QTest::newRow("mode not known") << false;
    }

    void slowProbeIsMeasured()
    {
        QFETCH(bool, modeKnown);
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes();
        QVERIFY(gamut);
        QVERIFY(ProbeState::Instance()->InMode("0")); // set when it opened
        if (!modeKnown)
            ProbeState::Instance()->Learn("MDS,1\r", ProbeState::Outcome::NoAnswer);
        RecordModeAtEachReading();
        f.probe->Sim().ClearReceived();
        f.probe->Sim().SetDelayMs(800);
        gamut->Form().pbmes1->click();
        QCOMPARE(Group1(*gamut), QStringList({"0.3127", "0.329", "100"}));
        QCOMPARE(
            f.Commands(), modeKnown ? QStringList({"MES", "MES"}) : QStringList({"MDS,0", "MES", "MES"}));
        QCOMPARE(m_modeAtReading, QList<int>({0, 0}));
        QVERIFY(gamut->FailureText().isEmpty());
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }

    // Another page's mode command that the probe answers late or not at all
    // leaves the probe's mode unknown: the window puts the probe into x, y,
    // Lv before its reading and stores only readings taken in it. A mode
    // command learned while its reading is under way means the reading may
    // be of another mode: it is not stored, the window says so and keeps
    // what the group showed.
    void anotherPagesModeCommand_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("unanswered") << "unanswered";
        QTest::newRow("answered late") << "late";
        QTest::newRow("during the reading") << "during";
    }

    void anotherPagesModeCommand()
    {
        QFETCH(QString, other);
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes();
        QVERIFY(gamut);
        qxPublicConfig otherPage(nullptr);
        RecordModeAtEachReading();
        f.probe->Sim().Edit([other](ProbeModel& m) {
            if (other == "unanswered") {
                m.fixedReplies["MDS,1"] = QByteArray();
            } else if (other == "late") {
                // Answered after the command's own time-out (5 s).
                m.SetHandler("MDS", [](ProbeModel& model, const QList<QByteArray>& args) {
                    model.displayMode = args.value(0).toInt();
                    if (model.displayMode == 1)
                        model.replyDelayMs = 6000;
                    return QByteArray("OK00");
                });
            }
        });
        f.probe->Sim().ClearReceived();
        if (other == "during") {
            // The record learns of a mode command while the reading is out.
            f.probe->Sim().SetDelayMs(1000);
            When(
                this, [this] { return f.Commands().contains("MES"); },
                [] { ProbeState::Instance()->Learn("MDS,1\r", ProbeState::Outcome::NoAnswer); });
            ModalAnswerer::AcceptNext();
        } else {
            otherPage.SendMDS("1", 5);
            QVERIFY(WaitFor([this] { return f.Commands().contains("MDS,1"); }));
        }
        gamut->Form().pbmes1->click();

        if (other == "during") {
            const QString said = "The probe's display mode changed during the reading: it was not stored!\n"
                                 "Mes.1 was not measured and keeps its values.";
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{said});
            QCOMPARE(gamut->FailureText(), said);
            QCOMPARE(Group1(*gamut), QStringList({"0.0", "0.0", "0.0"}));
            QCOMPARE(f.Commands(), QStringList{"MES"});
        } else {
            QCOMPARE(Group1(*gamut), QStringList({"0.3127", "0.329", "100"}));
            const QStringList sent = f.Commands();
            QCOMPARE(sent.mid(sent.indexOf("MDS,1") + 1), QStringList({"MDS,0", "MES", "MES"}));
            QCOMPARE(m_modeAtReading, QList<int>({0, 0}));
        }
        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }));
    }
};

TINTARO_TEST_MAIN(tst_GamutWindow)
#include "tst_GamutWindow.moc"
