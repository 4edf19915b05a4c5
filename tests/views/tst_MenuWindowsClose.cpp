// The windows of the main window's menu as it opens them (shown without a
// loop of their own, deleted once finished), closed while they wait: for
// their turn on the port behind another page's unanswered exchange, or for
// the probe's reply to their own command. The close ends the wait long
// before the exchange's time-out, the window goes only once the wait has
// returned and sends nothing. (Under AddressSanitizer a window deleted under
// its own wait is a use after free.)

#include "ProbeFixture.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "measure/qxFlickerSet.h"
#include "qxMeasure.h"
#include "shell/QXCommandTooler.h"
#include "shell/qxSyncFreq.h"
#include "shell/qxSystemConfig.h"
#include "ui_qxMeasure.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

class tst_MenuWindowsClose : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;

    template <class Window> QPointer<Window> OpenAsTheMenuDoes(Window* window)
    {
        window->setAttribute(Qt::WA_QuitOnClose, false);
        // Modal or not makes no difference to the close; a modeless one
        // leaves the fixture's watch of unexpected modal boxes quiet.
        window->setModal(false);
        connect(window, &QDialog::finished, window, &QObject::deleteLater);
        window->show();
        return window;
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void closedWhileWaitingForItsTurn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        for (const char* window : {"grey scanning", "sync frequency", "command tool", "system config"}) {
            QTest::newRow(qPrintable(QString("%1, Escape").arg(window))) << window << "escape";
            QTest::newRow(qPrintable(QString("%1, close button").arg(window))) << window << "close";
        }
        // System Config's Cancel ends its Save's wait for the port as well.
        QTest::newRow("system config, Cancel") << "system config"
                                               << "cancel";
    }

    void closedWhileWaitingForItsTurn()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        qxFlickerSet measure(f.hub.get());
        measure.UpdateWidget();
        auto* measureButton = measure.findChild<QPushButton*>("pbMeasure");
        QVERIFY(WaitFor([&] { return measureButton->isEnabled(); }));

        QPointer<QDialog> dialog;
        QPushButton* start = nullptr;
        // Whether the window has begun and still waits for its turn.
        std::function<bool()> waiting;
        if (window == "grey scanning") {
            QPointer<qxMeasure> grey = OpenAsTheMenuDoes(new qxMeasure(f.hub.get()));
            grey->Form()->rb_RGB->setChecked(true);
            grey->CtrlStatusChange();
            grey->Form()->le_RGB->setText("255,255,255");
            grey->Form()->le_ms->setText("0");
            start = grey->Form()->pb_measure;
            waiting = [grey] { return grey && grey->IsScanning() && !grey->Busy().IsBusy(); };
            dialog = grey.data();
        } else if (window == "command tool") {
            QPointer<QXCommandTooler> console
                = OpenAsTheMenuDoes(new QXCommandTooler(f.hub.get(), QStringLiteral("Command")));
            console->findChild<QLineEdit*>("le_commandText")->setText("VER");
            start = console->findChild<QPushButton*>("pbSendCmd");
            waiting = [console] { return console && console->Busy().IsBusy(); };
            dialog = console.data();
        } else if (window == "system config") {
            // Save waits for the port's turn (it closes the port to apply
            // the settings) in the port's rule, not in an exchange.
            QPointer<qxSystemConfig> config = OpenAsTheMenuDoes(new qxSystemConfig(f.hub.get()));
            start = config->findChild<QPushButton*>("pSaveConfig");
            waiting = [config] { return config && config->Busy().IsWaiting(); };
            dialog = config.data();
        } else {
            QPointer<qxSyncFreq> sync = OpenAsTheMenuDoes(new qxSyncFreq(f.hub.get()));
            sync->findChild<QCheckBox*>("cb_scanfreq")->setChecked(false);
            sync->findChild<QLineEdit*>("le_freqsetting")->setText("60");
            start = sync->findChild<QPushButton*>("pbSync");
            waiting = [sync] { return sync && !sync->findChild<QPushButton*>("pbSync")->isEnabled(); };
            dialog = sync.data();
        }
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));

        // The measurement page's reading stays unanswered: its exchange
        // holds the port until its time-out.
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
            if (!dialog)
                return;
            waitingAtClose = waiting();
            if (how == "escape")
                QTest::keyClick(dialog.data(), Qt::Key_Escape);
            else if (how == "cancel")
                dialog->findChild<QPushButton*>("pConfigCancel")->click();
            else
                dialog->close();
        });
        QElapsedTimer clock;
        clock.start();
        start->click();
        const qint64 returnedMs = clock.elapsed();

        QVERIFY(waitingAtClose);
        // Nothing was saved: the port stays open.
        QVERIFY(ProbeFixture::SharedPort()->isOpen());
        QVERIFY2(returnedMs < TintaroTest::Scaled(10000) / 2, qPrintable(QString::number(returnedMs)));
        QVERIFY(WaitFor([&] { return dialog.isNull(); }, 2000));
        QCOMPARE(f.Commands().size(), sentBefore);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        // The page's measurement ends by itself, and the port is free after.
        QVERIFY(
            WaitFor([&] { return PortKeeper::HoldNow() == PortKeeper::Free; }, TintaroTest::Scaled(20000)));
    }

    // The frequency sync window (set directly) and the command tool closed
    // while their command has gone out and waits for the probe's slow reply:
    // the close ends the wait at once, the window goes once its exchange has
    // returned, says nothing and sends nothing more, and the reply that
    // comes afterwards is dropped: the next command gets its own.
    void closedWhileItsExchangeWaits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        for (const char* window : {"sync frequency", "command tool"}) {
            QTest::newRow(qPrintable(QString("%1, Escape").arg(window))) << window << "escape";
            QTest::newRow(qPrintable(QString("%1, close button").arg(window))) << window << "close";
        }
    }

    void closedWhileItsExchangeWaits()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        // The window's command is answered after 4 s, within its 5 s.
        const QByteArray command = window == "sync frequency" ? "MVS,60" : "VER";
        const QByteArray lateReply = window == "sync frequency" ? "OK00,60.00" : "OK00,LATE";
        f.probe->Sim().Edit([&](ProbeModel& m) {
            m.fixedReplies.remove(command);
            QByteArray mnemonic;
            QList<QByteArray> args;
            ProbeModel::SplitCommand(command, mnemonic, args);
            m.SetHandler(mnemonic, [lateReply](ProbeModel& model, const QList<QByteArray>&) {
                model.replyDelayMs = 4000;
                return lateReply;
            });
        });

        QPointer<qxPublicConfig> dialog;
        QPushButton* start = nullptr;
        if (window == "sync frequency") {
            QPointer<qxSyncFreq> sync = OpenAsTheMenuDoes(new qxSyncFreq(f.hub.get()));
            sync->findChild<QCheckBox*>("cb_scanfreq")->setChecked(false);
            sync->findChild<QLineEdit*>("le_freqsetting")->setText("60");
            start = sync->findChild<QPushButton*>("pbSync");
            dialog = sync.data();
        } else {
            QPointer<QXCommandTooler> console
                = OpenAsTheMenuDoes(new QXCommandTooler(f.hub.get(), QStringLiteral("Command")));
            console->findChild<QLineEdit*>("le_commandText")->setText("VER");
            start = console->findChild<QPushButton*>("pbSendCmd");
            dialog = console.data();
        }
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
        f.probe->Sim().ClearReceived();

        // Closed a moment after the command went out, well before its reply.
        QObject caseScope;
        bool closedInTheWait = false;
        When(
            &caseScope, [&] { return f.probe->Sim().ReceivedCommands().contains(command); },
            [&] {
                QTimer::singleShot(TintaroTest::Scaled(300), &caseScope, [&] {
                    if (!dialog)
                        return;
                    closedInTheWait = f.probe->Sim().ReceivedCommands() == QList<QByteArray>{command};
                    if (how == "escape")
                        QTest::keyClick(dialog.data(), Qt::Key_Escape);
                    else
                        dialog->close();
                });
            });
        QElapsedTimer clock;
        clock.start();
        start->click();
        const qint64 returnedMs = clock.elapsed();

        QVERIFY(closedInTheWait);
        // Ended by the close, not by the reply (4 s) nor the time-out (5 s).
        QVERIFY2(returnedMs < TintaroTest::Scaled(2500), qPrintable(QString::number(returnedMs)));
        QVERIFY(WaitFor([&] { return dialog.isNull(); }, 2000));
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);

        // The reply comes and goes; the next command is answered by its own.
        QVERIFY(
            WaitFor([&] { return PortKeeper::HoldNow() == PortKeeper::Free; }, TintaroTest::Scaled(8000)));
        QString model;
        QVERIFY(f.hub->ExecTYP(model));
        QCOMPARE(model, QStringLiteral("VTR2-K40"));
        QCOMPARE(f.probe->Sim().ReceivedCommands(), (QList<QByteArray>{command, "TYP"}));
    }
};

TINTARO_TEST_MAIN(tst_MenuWindowsClose)
#include "tst_MenuWindowsClose.moc"
