// The colour-gamut window as the main window's menu opens it (shown, and
// deleted once it has finished) beside the measurement page: closed while it
// waits for its turn on the probe, measuring a slow probe, and a mode command
// of another page around its readings.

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

class tst_GamutWindow : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;

    // The window as the menu shows it: modeless, deleted once it has
    // finished.
    QPointer<qxColorGamut> OpenAsTheMenuDoes()
    {
        auto* gamut = new qxColorGamut(f.hub.get());
        gamut->setAttribute(Qt::WA_QuitOnClose, false);
        gamut->setModal(false);
        connect(gamut, &QDialog::finished, gamut, &QObject::deleteLater);
        gamut->show();
        return gamut;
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
        auto* measureButton = measure.findChild<QPushButton*>("pbMeasure");
        QVERIFY(WaitFor([&] { return measureButton->isEnabled(); }));
        QPointer<qxColorGamut> gamut = OpenAsTheMenuDoes();
        QVERIFY(QTest::qWaitForWindowExposed(gamut.data()));

        f.probe->Sim().Edit([](ProbeModel& m) {
            for (const QByteArray command : {QByteArray("MES"), QByteArray("MES,1")}) {
                m.fixedReplies[command] = QByteArray();
                m.fixedReplyCounts[command] = 1;
            }
        });
        f.probe->Sim().ClearReceived();
        measureButton->click();
        QVERIFY(WaitFor([&] { return f.Commands().count("MES") + f.Commands().count("MES,1") == 1; }));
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
        QElapsedTimer clock;
        clock.start();
        gamut->Form().pbmes1->click();
        const qint64 returnedMs = clock.elapsed();

        QVERIFY(waitingAtClose);
        QVERIFY2(returnedMs < TintaroTest::Scaled(10000) / 2, qPrintable(QString::number(returnedMs)));
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
        QCOMPARE(f.Commands().size(), sentBefore);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        // The page's measurement ends by itself, and the port is free after.
        QVERIFY(
            WaitFor([&] { return PortKeeper::HoldNow() == PortKeeper::Free; }, TintaroTest::Scaled(20000)));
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
