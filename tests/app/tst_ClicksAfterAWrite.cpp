// The whole program against the simulated probe: a click a page put off
// never runs inside another window's write, nor opens a window there; it
// runs once the write has ended.
//
// The factory page's Show All, clicked while the channel copy dialog (opened
// from the user page's channel table) reads MCH00 to copy it into MCH02, is
// put off behind that read. The copy's write begins as the read ends, and
// its first command's wait for the port runs what the event loop holds: the
// factory page's table comes only once the write has ended, every register
// of the copy reached the probe (the table reads them back), and Exit ends
// the program.

#include "MainWindowFixture.h"
#include "ModalAnswerer.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "link/MemoryCHInfo.h"
#include "ui_QXUserCalibration.h"

#include <QTextEdit>

#include <cmath>

namespace
{
constexpr int kStepMs = 30000;

// What MCH00 holds, register by register, and its white point and date.
const double kMatrix0[9] = {1.25, 0.01, 0.02, 0, 1.1, 0, 0.03, 0, 0.8};
} // namespace

class tst_ClicksAfterAWrite : public QObject, public MainWindowFixture
{
    Q_OBJECT

    // The copy's writes into MCH02 that reached the probe.
    static int CopyWrites(SimProbe& probe)
    {
        const QStringList sent = Sent(probe);
        const int selected = sent.lastIndexOf("MCH,02");
        if (selected < 0)
            return 0;
        int writes = 0;
        for (int i = selected; i < sent.size(); ++i)
            writes += sent[i].startsWith("CMW,") ? 1 : 0;
        return writes;
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void putOffClickRunsAfterACopysWrite()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            for (int ch = 0; ch < 100; ++ch)
                m.channels[ch].name = QStringLiteral("CH%1").arg(ch, 2, 10, QLatin1Char('0'));
            for (int k = 0; k < 9; ++k)
                m.channels[0].matrix[k] = kMatrix0[k];
            m.channels[0].whiteX = 0.3127;
            m.channels[0].whiteY = 0.329;
            m.channels[0].whiteLv = 100;
            m.channels[0].date = QStringLiteral("2024-05-06 07:08:09");
        });
        qxTintaro w;
        QXFactoryCalibration* factory = w.FactoryCalibrationPage();
        QXUserCalibration* user = w.UserCalibrationPage();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form().tabWidget->setCurrentWidget(factory);
        QVERIFY(PanelOpen::On(w.PortSetting(), probe));
        // The factory page has read the probe's channel.
        QVERIFY(WaitFor(
            [&] {
                return factory->Form().gb_para->title() == "Para (Read MCH07)"
                    && factory->Form().pb_ShowCHInfo->isEnabled() && !factory->SequenceRunning()
                    && !w.Hub()->PortBusy();
            },
            kStepMs));
        // The user page, shown, has read it too.
        w.Form().tabWidget->setCurrentWidget(user);
        QVERIFY(WaitFor(
            [&] {
                return user->LastReadComplete() && user->Form().pb_ShowCHInfo->isEnabled()
                    && !user->Busy().IsBusy() && !w.Hub()->PortBusy();
            },
            kStepMs));

        QObject scope; // what is left to run ends here
        QPointer<qxMemeryCHInfo> userTable;
        QPointer<qxDownloadCoef> copy;
        QPointer<qxMemeryCHInfo> factoryTable;
        bool userTableSeen = false;
        bool factoryTableSeen = false;
        bool putOff = false; // the factory page's click came back at once, its table not shown
        bool clicked = false;
        // What was true as the factory page's table showed.
        bool writingAtShow = true;
        int copyWritesAtShow = -1;
        MemoryCHMap readBack;
        QString told;
        const auto modal = [&](QWidget* shown) {
            if (auto* table = qobject_cast<qxMemeryCHInfo*>(shown)) {
                if (!userTableSeen) {
                    userTableSeen = true;
                    userTable = table;
                    // Dump on MCH02's row.
                    When(
                        &scope,
                        [&] { return userTable && !userTable->IsBusy() && userTable->RowHasRecord(2); },
                        [&] {
                            userTable->findChild<QTableWidget*>("table_CHInfo")->setCurrentCell(2, 0);
                            userTable->ContextMenu()->actions().at(2)->trigger();
                        });
                    return;
                }
                factoryTable = table;
                factoryTableSeen = true;
                writingAtShow = PortKeeper::WriteRunning();
                copyWritesAtShow = CopyWrites(probe);
                return;
            }
            copy = qobject_cast<qxDownloadCoef*>(shown);
            if (!copy)
                return;
            copy->findChild<QComboBox*>("cb_memoryCH")->setCurrentText("MCH02");
            copy->findChild<QComboBox*>("cb_memoryCH_from")->setCurrentText("MCH00");
            // The probe takes its time over the copy's read of MCH00.
            probe.Sim().ClearReceived();
            probe.Sim().SetDelayMs(300);
            // Inside that read the factory page's Show All is clicked; the
            // rest of the copy goes at the probe's usual pace.
            When(
                &scope, [&] { return copy && copy->IsCopying() && Sent(probe).contains("CMR,2"); },
                [&] {
                    probe.Sim().SetDelayMs(0);
                    QPushButton* showAll = factory->Form().pb_ShowCHInfo;
                    clicked = showAll->isEnabled();
                    showAll->click();
                    putOff = clicked && !factoryTableSeen;
                });
            QTimer::singleShot(0, copy->findChild<QPushButton*>("pbDownload"), &QPushButton::click);
        };
        ModalAnswerer::Run(modal);
        ModalAnswerer::Run(modal);
        ModalAnswerer::Run(modal);
        // The user closes each window once it is done: the copy dialog once
        // its copy has ended, the factory page's table once it has read the
        // channels, then the user page's table.
        auto* closer = new QTimer(&scope);
        QObject::connect(closer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (factoryTable && top == factoryTable && !factoryTable->IsBusy()) {
                readBack = factoryTable->Records();
                WindowSystem::Close(factoryTable);
            } else if (copy && top == copy && !copy->IsCopying() && putOff) {
                told = copy->findChild<QTextEdit*>("textEdit_information")->toPlainText();
                WindowSystem::Close(copy);
            } else if (!copy && userTable && top == userTable && !userTable->IsBusy() && factoryTableSeen
                && !factoryTable) {
                WindowSystem::Close(userTable);
            }
        });
        closer->start(20);
        WindowSystem::PostClick(user->Form().pb_ShowCHInfo);
        const bool closed = WaitFor(
            [&] { return userTableSeen && factoryTableSeen && !copy && !factoryTable && !userTable; },
            4 * kStepMs);
        probe.Sim().SetDelayMs(0);
        QVERIFY2(closed,
            qPrintable(QStringLiteral("table %1 copy %2 factory table %3 | %4")
                           .arg(bool(userTable))
                           .arg(bool(copy))
                           .arg(bool(factoryTable))
                           .arg(Sent(probe).join(' '))));
        QVERIFY(clicked);
        QVERIFY(putOff);
        // The factory page's table showed once the copy's write had ended,
        // with every write of the copy answered.
        QVERIFY(!writingAtShow);
        QCOMPARE(copyWritesAtShow, 14);
        QVERIFY2(told.startsWith("Download color matrix parameter succeed!"), qPrintable(told));

        // MCH02 holds what MCH00 holds: in the probe, and as the factory
        // page's table read it back.
        ProbeChannel source;
        ProbeChannel target;
        probe.Sim().Edit([&](ProbeModel& m) {
            source = m.channels[0];
            target = m.channels[2];
        });
        const MemoryCHInfo* shown = nullptr;
        for (const MemoryCHInfo& record : readBack) {
            if (record.channel == 2)
                shown = &record;
        }
        QVERIFY(shown);
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(float(target.matrix[k]), float(source.matrix[k]));
            QCOMPARE(shown->matrix[MemoryCHInfo::MatrixIndexOfRegister(k)], float(kMatrix0[k]));
        }
        QCOMPARE(float(target.whiteX), float(source.whiteX));
        QCOMPARE(float(target.whiteY), float(source.whiteY));
        QCOMPARE(float(target.whiteLv), float(source.whiteLv));
        QCOMPARE(target.date, source.date);
        QCOMPARE(shown->date, source.date);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);

        // The main window takes a click, and Exit ends the program.
        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 5000));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ClicksAfterAWrite)
#include "tst_ClicksAfterAWrite.moc"
