// The channel table opened from the user calibration page copies MCH05 into
// MCH07 (Dump) or initializes MCH07 from MCH00, and the probe answers every
// write, refuses the last one or leaves the name write unanswered. The user
// closes the copy dialog, or the channel table during the initialization,
// with Escape, the window's close button or the window's own close() while
// the writes run: the close waits for them, the box that tells how they
// went (written, or MCH07 half-written and how to put it right) shows while
// the window is still there, whatever the measurement page reads on the
// writes' notices meanwhile, and the window goes once it is answered. The
// target holds what the probe took. The measurement page then shows the
// channel the probe is on, with the name that channel holds, and none of its
// reads failed; the main window takes a click, and Exit closes it.
//
// The user closes the copy dialog while its Download still reads the
// source, and the probe is unplugged or falls silent meanwhile: nothing is
// written, and the box that says the copy failed, and why, shows before the
// dialog goes.

#include "CopyCases.h"
#include "MainWindowFixture.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "ui_QXUserCalibration.h"
#include "ui_qxFlickerSet.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QTabBar>

namespace
{
// The matrix, the white point and the name of a channel, as the probe holds
// them.
QString Held(const ProbeChannel& c)
{
    QStringList values;
    for (double v : c.matrix)
        values << QString::number(v, 'g', 7);
    for (double v : {c.whiteX, c.whiteY, c.whiteLv})
        values << QString::number(v, 'g', 7);
    return values.join(' ') + " name " + c.name + " date " + c.date;
}

} // namespace

class tst_ChannelWritesClosed : public QObject, public MainWindowFixture
{
    Q_OBJECT

    static constexpr int kStepMs = 30000;

    // The main window shown, its user calibration page current, the port
    // opened on `probe` and the page's read done. False when it did not
    // come to that.
    bool Ready(qxTintaro& w, SimProbe& probe)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        QXUserCalibration* page = w.UserCalibrationPage();
        w.Form().tabWidget->setCurrentWidget(page);
        return PanelOpen::On(w.PortSetting(), probe)
            && WaitFor(
                [&] {
                    return page->LastReadComplete() && page->Form().pb_ShowCHInfo->isEnabled()
                        && !page->Busy().IsBusy() && !w.Hub()->PortBusy();
                },
                kStepMs);
    }

    // What the user saw of a copy or an initialization run from the channel
    // table.
    struct Told {
        QString box; // the box that told the outcome
        bool shownAtBox = false; // the window the user closed was still shown then
    };

    // The user opens the channel table from the user calibration page of
    // `w` and, on MCH07's row, runs "Initialize channel" (its question
    // answered OK) or "Dump", whose copy dialog copies MCH05 into MCH07
    // (`setUp` done first), then clicks Download. `started(window)` runs
    // as the table or the copy dialog (the window the user may close
    // meanwhile) starts its work. The box that tells the outcome is
    // answered; once the copy dialog has gone the user closes the table.
    // Returns once the table has closed. The table and the copy dialog run
    // their own loops (modal): what the user does in them runs from
    // callbacks inside those loops, none of which waits.
    Told RunFromTheTable(qxTintaro& w, bool initialize, const std::function<void(qxDownloadCoef*)>& setUp,
        const std::function<void(QWidget*)>& started)
    {
        QObject scope; // what is left of its own runs ends here
        QPointer<qxMemeryCHInfo> table;
        QPointer<qxDownloadCoef> copy;
        Told told;
        ModalAnswerer::Run([&, initialize](QWidget* modal) {
            table = qobject_cast<qxMemeryCHInfo*>(modal);
            if (!table)
                return;
            When(
                &scope, [&] { return table && !table->IsBusy() && table->RowHasRecord(7); },
                [&, initialize] {
                    table->findChild<QTableWidget*>("table_CHInfo")->setCurrentCell(7, 0);
                    if (initialize)
                        started(table);
                    table->ContextMenu()->actions().at(initialize ? 1 : 2)->trigger();
                });
        });
        if (initialize) {
            ModalAnswerer::AcceptNext(); // "Override MCH07 with MCH00?"
            // The table on top again while the writes run.
            ModalAnswerer::Run([](QWidget*) {});
        } else {
            ModalAnswerer::Run([&](QWidget* modal) {
                copy = qobject_cast<qxDownloadCoef*>(modal);
                if (!copy)
                    return;
                copy->findChild<QComboBox*>("cb_memoryCH")->setCurrentText("MCH07");
                copy->findChild<QComboBox*>("cb_memoryCH_from")->setCurrentText("MCH05");
                setUp(copy);
                started(copy);
                WindowSystem::PostClick(copy->findChild<QPushButton*>("pbDownload"));
            });
        }
        ModalAnswerer::Run([&, initialize](QWidget* shown) {
            told.box = ModalAnswerer::VisibleTexts(shown).join('\n');
            QWidget* closed = initialize ? static_cast<QWidget*>(table.data()) : copy.data();
            told.shownAtBox = closed && closed->isVisible();
            ModalAnswerer::ClickButton(shown, "pbOK");
            // Once the copy dialog has gone, the user closes the table.
            if (!initialize)
                When(
                    &scope, [&] { return !copy && table && !table->IsBusy(); },
                    [&] { WindowSystem::Close(table); });
        });
        w.UserCalibrationPage()->Form().pb_ShowCHInfo->click(); // returns once the table has closed
        if (table)
            told.box = QStringLiteral("(the table is still open)");
        return told;
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void outcomeShownAndPagesFollow_data() { CopyCases::AddClosedMidWriteRows(); }

    void outcomeShownAndPagesFollow()
    {
        QFETCH(bool, initialize);
        QFETCH(QString, close);
        QFETCH(QString, answers);
        const bool whole = answers == "all answered";
        const QDateTime date(QDate(2026, 5, 4), QTime(3, 2, 1)); // the copy's date field
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            for (int ch = 0; ch < 100; ++ch)
                m.channels[ch].name = QStringLiteral("CH%1").arg(ch);
            m.channels[0].matrix[0] = 1.125;
            m.channels[0].whiteX = 0.305;
            m.channels[0].date = "2019-05-05 05:05:05";
            m.channels[5].matrix[4] = 1.25;
            m.channels[5].whiteX = 0.301;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].date = "2020-01-01 00:00:00";
        });
        CopyCases::Answer(probe, answers);
        // The probe takes its time over the third register, so that the
        // user's close below comes while the writes run, however busy the
        // machine.
        probe.Sim().Edit([](ProbeModel& m) {
            const ProbeModel::Handler usual = m.HandlerOf("CMW");
            m.SetHandler("CMW", [usual](ProbeModel& model, const QList<QByteArray>& args) {
                if (args.value(0) == "2")
                    model.replyDelayMs = 400;
                return usual(model, args);
            });
        });
        ProbeChannel source, target;
        probe.Sim().Edit([&](ProbeModel& m) {
            source = m.channels[initialize ? 0 : 5];
            target = m.channels[7];
        });
        qxTintaro w;
        QVERIFY(Ready(w, probe));
        DailyLogTail log;
        log.Mark();

        QObject scope; // what is left to run ends with the test
        bool shownAfterClose = false;
        const auto written = [&] {
            for (const QByteArray& command : probe.Sim().ReceivedCommands()) {
                if (command.startsWith("CMW,2,"))
                    return true;
            }
            return false;
        };
        // The user closes the window while the writes run.
        const Told told = RunFromTheTable(
            w, initialize,
            [&](qxDownloadCoef* copy) { copy->findChild<QDateTimeEdit*>("dateTimeEdit")->setDateTime(date); },
            [&](QWidget* window) {
                QPointer<QWidget> closing(window);
                When(&scope, written, [&, closing] {
                    CopyCases::Close(closing, close);
                    shownAfterClose = closing && closing->isVisible();
                });
            });
        const QString box = told.box;
        QVERIFY(shownAfterClose);
        QVERIFY(told.shownAtBox);
        const QString from = initialize ? "MCH00" : "MCH05";
        const QString half = CopyCases::HalfWritten(from);
        QCOMPARE(box, CopyCases::Outcome(answers, initialize));
        // No other box showed (the table and the copy dialog come back on
        // top as the windows above them go).
        QList<QStringList> boxes;
        for (const QStringList& texts : ModalAnswerer::AllTexts()) {
            if (!texts.isEmpty() && texts.first() != "Memory CH:")
                boxes << texts;
        }
        QList<QStringList> expectedBoxes{QStringList{box}};
        if (initialize)
            expectedBoxes.prepend({"Override MCH07 with MCH00?"});
        QCOMPARE(boxes, expectedBoxes);

        // The registers read back: the source's matrix and white point, the
        // target's own name (read into the name field), and the date written
        // when every write was answered.
        ProbeChannel held;
        int on = -1;
        probe.Sim().Edit([&](ProbeModel& m) {
            held = m.channels[7];
            on = m.memoryChannel;
        });
        ProbeChannel expected = source;
        expected.name = target.name;
        expected.date = !whole ? target.date
            : initialize       ? source.date
                               : date.toString("yyyy-MM-dd hh:mm:ss");
        QCOMPARE(Held(held), Held(expected));

        // The measurement page shows the channel the probe is on and its
        // name, and none of its reads failed.
        QCOMPARE(on, initialize ? 1 : 7);
        qxFlickerSet* measure = w.MeasurePage();
        w.Form().tabWidget->setCurrentWidget(measure);
        const QString channel = QStringLiteral("MCH%1").arg(on, 2, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("CH%1").arg(on);
        QVERIFY2(WaitFor(
                     [&] {
                         return measure->Form().cb_memorychannnel->currentText() == channel
                             && measure->Form().le_memoryname->text() == name;
                     },
                     kStepMs),
            qPrintable(measure->Form().cb_memorychannnel->currentText() + " "
                + measure->Form().le_memoryname->text()));
        const QString said = log.Text();
        for (const char* failure : {"Read memory channel failed!", "Read memory channel name failed!",
                 "Read Tag failed!", "Read Device Model failed!"})
            QVERIFY2(!said.contains(QLatin1String(failure)), qPrintable(said));
        QVERIFY2(said.contains("] " + half) == !whole, qPrintable(said));

        // The main window takes a click, and Exit closes it.
        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 3000));
    }

    void closedWhileTheCopyReadsItsSource_data()
    {
        QTest::addColumn<QString>("close"); // "Escape", the close button "X", "close()"
        QTest::addColumn<bool>("unplugged"); // else the probe falls silent
        QTest::newRow("Escape, unplugged") << "Escape" << true;
        QTest::newRow("X, unplugged") << "X" << true;
        QTest::newRow("close(), silent probe") << "close()" << false;
    }

    void closedWhileTheCopyReadsItsSource()
    {
        QFETCH(QString, close);
        QFETCH(bool, unplugged);
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        probe.Sim().Edit([](ProbeModel& m) {
            for (int ch = 0; ch < 100; ++ch)
                m.channels[ch].name = QStringLiteral("CH%1").arg(ch);
            m.channels[5].matrix[4] = 1.25;
        });
        ProbeChannel target;
        probe.Sim().Edit([&](ProbeModel& m) { target = m.channels[7]; });
        qxTintaro w;
        QVERIFY(Ready(w, probe));

        QObject scope; // what is left to run ends with the test
        bool shownAfterClose = false;
        const auto reading = [&] {
            for (const QByteArray& command : probe.Sim().ReceivedCommands()) {
                if (command == "CMR,3")
                    return true;
            }
            return false;
        };
        // The user closes the copy dialog while it reads the source.
        const Told told = RunFromTheTable(
            w, false,
            [&](qxDownloadCoef*) {
                probe.Sim().ClearReceived();
                probe.Sim().SetDelayMs(TintaroTest::Unscaled(20));
            },
            [&](QWidget* window) {
                QPointer<QWidget> copy(window);
                When(&scope, reading, [&, copy] {
                    if (!unplugged)
                        probe.Sim().SetMute(true);
                    CopyCases::Close(copy, close);
                    shownAfterClose = copy && copy->isVisible();
                    if (unplugged)
                        probe.Sim().Unplug();
                });
            });
        const QString box = told.box;
        QVERIFY(shownAfterClose);
        QVERIFY(told.shownAtBox);
        const QStringList said = box.split('\n');
        QCOMPARE(said.value(0), QStringLiteral("Download color matrix parameter failed!"));
        QVERIFY2(said.value(1).endsWith(unplugged ? QStringLiteral("The read was ended: serial port lost!")
                                                  : QStringLiteral("The probe did not answer.")),
            qPrintable(box));
        QCOMPARE(said.size(), 2); // nothing half-written
        // Nothing was written: MCH07 as it was.
        QStringList writes;
        ProbeChannel held;
        probe.Sim().Edit([&](ProbeModel& m) { held = m.channels[7]; });
        for (const QByteArray& command : probe.Sim().ReceivedCommands()) {
            if (command.startsWith("CMW"))
                writes << QString::fromLatin1(command);
        }
        QCOMPARE(writes, QStringList());
        QCOMPARE(Held(held), Held(target));

        // The main window takes a click, and Exit closes it.
        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 3000));
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ChannelWritesClosed)
#include "tst_ChannelWritesClosed.moc"
