// The grey scanning dialog against the simulated probe and display: scans of
// grey levels, a typed colour and the custom list, the probe's faults, stop
// and close, zero calibration, the result table and the CSV export.

#include "ClosePortClick.h"
#include "TintaroTest.h"

#include "GreyPageFixture.h"

#include "OtherReader.h"
#include "PanelOpen.h"
#include "SerialPortHolder.h"
#include "link/qxSerialPortSetting.h"
#include "qxCfgData.h"
#include "qxMeasure.h"
#include "qxMessageDlg.h"
#include "ui_qxMeasure.h"
#include "widgets/qxShowRGB.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSerialPort>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <memory>

namespace
{
QStringList RowTexts(QTableWidget* table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString("<none>"));
    return texts;
}

QString Label(QTableWidget* table, int row)
{
    QTableWidgetItem* item = table->verticalHeaderItem(row);
    return item ? item->text() : QString();
}

QStringList ShownSteps(const QString& log)
{
    QStringList steps;
    for (const QString& line : log.split('\n')) {
        const int at = line.indexOf("Show Picture:");
        if (at >= 0)
            steps << line.mid(at + 13).trimmed();
    }
    return steps;
}
} // namespace

class tst_GreyScan : public QObject
{
    Q_OBJECT

    std::unique_ptr<GreyPageFixture> fx;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxMeasure> page;

    Ui::qxMeasure& ui() { return *page->Form(); }
    QTableWidget* table() { return ui().twMeasureData; }

    void OpenPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxMeasure(hub.get()));
        fx->Follow(page->ColorWindow());
        ui().le_ms->setText("0");
    }

    void Choose(int mask, const QStringList& levels)
    {
        page->levelSelection.mask = mask;
        page->levelSelection.levels = levels;
    }

    // Clicks Measure and waits until the scan is over.
    void Scan(int timeoutMs = 20000)
    {
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsScanning(); }, timeoutMs));
    }

    // The page's failure line reads `text` (a change of language reaches
    // the page from the event loop).
    bool LineReads(const QString& text)
    {
        return WaitFor([&] { return page->FailureText() == text; }, 2000);
    }

    // Answers the next message box and returns its texts.
    QStringList MessageOf(const std::function<void()>& act)
    {
        QStringList texts;
        ModalAnswerer::Run([&](QWidget* box) {
            texts = ModalAnswerer::VisibleTexts(box);
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        act();
        return texts;
    }

private slots:
    void init()
    {
        ModalAnswerer::Clear();
        QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
        qxCfgData::GetInstance()->serialPortMode = 0;
        fx.reset(new GreyPageFixture);
        OpenPage();
        fx->ClearCommands();
    }

    void cleanup()
    {
        page.reset();
        hub.reset();
        fx.reset();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void opensInDisplayModeZero()
    {
        fx->ClearCommands();
        page.reset(new qxMeasure(hub.get()));
        QCOMPARE(fx->Commands(), QStringList{"MDS,0"});
        QVERIFY(page->PublicConfigPanel()->isHidden());
        QVERIFY(!ui().pb_stop->isEnabled());
        QVERIFY(!ui().le_RGB->isEnabled());

        SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
        fx->ClearCommands();
        page.reset(new qxMeasure(hub.get()));
        QVERIFY(fx->Commands().isEmpty());
        QVERIFY(fx->Log().contains("] Serial port is not opened!"));
    }

    // White and blue at levels 0 and 15: four steps, black after each colour.
    void whiteAndBlueScan()
    {
        Choose(9, {"0", "15"});
        Scan();
        QCOMPARE(ShownSteps(fx->Log()), (QStringList{"0,0,0", "15,15,15", "0,0,0", "0,0,15"}));
        QCOMPARE(fx->Shown(), (QStringList{"0,0,0", "15,15,15", "0,0,0", "0,0,15", "0,0,0"}));
        QCOMPARE(fx->CountOf("MES,1"), 4);
        QCOMPARE(page->usedRows, 4);
        QCOMPARE(ui().le_currentRGB->text(), QString("0,0,0"));
        QCOMPARE(page->ColorWindow()->windowTitle(), QString("0,0,0"));

        const QStringList labels{"0,0,0", "15,15,15", "0,0,0", "0,0,15"};
        for (int r = 0; r < 4; ++r) {
            const QStringList row = RowTexts(table(), r);
            QCOMPARE(row[0], labels[r]);
            QCOMPARE(Label(table(), r), QString::number(r + 1));
            QCOMPARE(row[6], row[2]); // Lv is Y
            QCOMPARE(row[14].size(), 10);
            QVERIFY(row[15].startsWith(' '));
        }
        const double grey15 = fx->LuminanceOf(15, 15, 15);
        QVERIFY(qAbs(RowTexts(table(), 1)[2].toDouble() - grey15) < grey15 * 3e-3); // reading noise allowed
        QVERIFY(qAbs(RowTexts(table(), 1)[4].toDouble() - 0.3127) < 0.002); // the panel's white
        QVERIFY(RowTexts(table(), 3)[2].toDouble() < grey15);
        QVERIFY(ui().pb_measure->isEnabled());
        QVERIFY(!ui().pb_stop->isEnabled());
        QCOMPARE(Label(table(), 4), QString());
    }

    void customListScan()
    {
        Choose(16, {"255,0,0", "0,255,0"});
        Scan();
        QCOMPARE(ShownSteps(fx->Log()), (QStringList{"255,0,0", "0,255,0"}));
        QCOMPARE(RowTexts(table(), 0)[0], QString("255,0,0"));
        QVERIFY(qAbs(RowTexts(table(), 0)[4].toDouble() - 0.64) < 0.001);
        QVERIFY(qAbs(RowTexts(table(), 1)[5].toDouble() - 0.60) < 0.001);
    }

    void noColourBitScansNothing()
    {
        Choose(0, {"0", "15"});
        ui().pb_measure->click();
        QVERIFY(fx->Commands().isEmpty());
        QCOMPARE(ModalAnswerer::AllTexts().size(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("port closed") << 0 << "Serial port is not opened!";
        QTest::newRow("double port") << 1 << "Configure a single serial port!";
        QTest::newRow("no levels") << 2 << "Please select gray level first!";
    }

    void refusals()
    {
        QFETCH(int, situation);
        QFETCH(QString, message);
        Choose(1, {"0"});
        if (situation == 0)
            SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
        else if (situation == 1)
            qxCfgData::GetInstance()->serialPortMode = 1;
        else
            Choose(1, {});
        const QStringList texts = MessageOf([this] { ui().pb_measure->click(); });
        QVERIFY2(texts.contains(message), qPrintable(texts.join('|')));
        QVERIFY(fx->Commands().isEmpty());
        QCOMPARE(page->usedRows, 0);
    }

    void typedColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("measured");
        QTest::newRow("in range") << "12,34,56" << true;
        QTest::newRow("over range") << "256,0,0" << false;
        QTest::newRow("negative") << "-1,0,0" << false;
        QTest::newRow("two parts") << "10,20" << false;
        QTest::newRow("letters") << "a,b,c" << false;
    }

    void typedColour()
    {
        QFETCH(QString, text);
        QFETCH(bool, measured);
        ui().rb_RGB->click();
        QVERIFY(ui().le_RGB->isEnabled());
        QVERIFY(!ui().pb_graycustom->isEnabled());
        ui().le_RGB->setText(text);
        QStringList texts;
        if (measured) {
            Scan();
        } else {
            texts = MessageOf([this] { ui().pb_measure->click(); });
            QVERIFY(texts.contains("Over range,RGB range is rgb(0,0,0) - rgb(255,255,255)!"));
        }
        QCOMPARE(page->usedRows, measured ? 1 : 0);
        QCOMPARE(fx->CountOf("MES,1"), measured ? 1 : 0);
        QCOMPARE(ui().le_RGB->text(), measured ? text : QString("0,0,0"));
        if (measured)
            QCOMPARE(fx->Shown().first(), text);
    }

    // Steps with a reply that holds "ER" or no "OK" end their colour; a reply
    // in another layout only loses its own step.
    void faultyReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<QString>("logged");
        QTest::newRow("error code") << QByteArray("ER10") << 2 << QString();
        QTest::newRow("no OK") << QByteArray("NG00,P1,0,0.3,0.3,10,0,0") << 2 << "Mes failed!";
        QTest::newRow("other layout") << QByteArray("OK00,P1,0,0.3,0.3,10") << 4 << "Format error!";
    }

    void faultyReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, exchanges);
        QFETCH(QString, logged);
        fx->FixReply("MES,1", reply);
        Choose(3, {"0", "15"});
        Scan();
        QCOMPARE(fx->CountOf("MES,1"), exchanges);
        QCOMPARE(page->usedRows, 0);
        if (!logged.isEmpty())
            QVERIFY(fx->Log().contains("] " + logged));
        QCOMPARE(ShownSteps(fx->Log()).size(), exchanges);
        // The empty table is explained on the page.
        QCOMPARE(page->FailureText(), QString("The scan got no reading from the probe!"));
    }

    // A silent probe on the second of three white levels: one row, black,
    // then red runs in full.
    void timeOutSkipsTheColour()
    {
        fx->OnShown([this](const QString& c) { fx->Probe().Sim().SetMute(c == "15,15,15"); });
        Choose(3, {"0", "15", "31"});
        Scan(30000);
        QCOMPARE(page->usedRows, 4);
        QCOMPARE(RowTexts(table(), 0)[0], QString("0,0,0"));
        QCOMPARE(RowTexts(table(), 1)[0], QString("0,0,0"));
        QCOMPARE(RowTexts(table(), 3)[0], QString("31,0,0"));
        QVERIFY(fx->Log().contains("] Command execution error time out!"));
        QCOMPARE(ShownSteps(fx->Log()), (QStringList{"0,0,0", "15,15,15", "0,0,0", "15,0,0", "31,0,0"}));
    }

    void slowProbe()
    {
        fx->Probe().Sim().SetDelayMs(300);
        Choose(1, {"0", "255"});
        Scan();
        QCOMPARE(page->usedRows, 2);
        QVERIFY(RowTexts(table(), 1)[13].toInt() >= TintaroTest::Scaled(300));
    }

    // The port closes under a running scan, as in the main window, whose
    // port panel follows the port and closes it when the probe goes: during
    // a step's reading, or in a step's wait. The scan ends at once, says
    // that the port stopped the measurement (not the display mode of a next
    // step, nor a time-out), keeps the readings taken and the colour on
    // show, and sends nothing more. Close Port is refused while the scan
    // runs (closePortDuringTheScan), but not while the scan still waits for
    // its turn behind another reader's exchange: then the scan never began.
    // The line follows a change of language, either way.
    void portCutsTheScan_data()
    {
        QTest::addColumn<QString>("cut"); // "reading", "wait" or "turn"
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("at"); // the colour on show at the cut
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("said");
        const QString lost = "Measurement stopped: serial port lost!";
        QTest::newRow("unplug during a reading") << "reading" << false << "15,15,15" << 1 << lost;
        QTest::newRow("unplug during a reading, Chinese") << "reading" << true << "15,15,15" << 1 << lost;
        QTest::newRow("unplug in a step's wait") << "wait" << false << "0,0,0" << 0 << lost;
        QTest::newRow("Close Port while the scan waits for its turn")
            << "turn" << true << QString() << 0 << "Measurement not started: the serial port was closed!";
    }

    void portCutsTheScan()
    {
        QFETCH(QString, cut);
        QFETCH(bool, chinese);
        QFETCH(QString, at);
        QFETCH(int, rows);
        QFETCH(QString, said);
        const auto inChinese = [&said] { return qApp->translate("PortCause", said.toUtf8().constData()); };
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        fx->Probe().CloseSharedPort();
        qxSerialPortSetting panel;
        QVERIFY(PanelOpen::On(&panel, fx->Probe()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        QVERIFY(!chinese || inChinese() != said);

        OtherReader other;
        QElapsedTimer sinceCut;
        Choose(1, {"0", "15", "31"});
        if (cut == "reading") {
            // The second level's reading has reached the probe, which has
            // not answered it yet.
            fx->OnShown([&](const QString& c) {
                if (c != at || !page->IsScanning())
                    return;
                fx->HoldReplies();
                When(
                    page.get(), [&] { return fx->CountOf("MES,1") == rows + 1; },
                    [&] {
                        fx->Probe().Sim().Unplug();
                        sinceCut.start();
                    });
            });
        } else if (cut == "wait") {
            ui().le_ms->setText("60000");
            fx->OnShown([&](const QString& c) {
                if (c != at || !page->IsScanning())
                    return;
                fx->Probe().Sim().Unplug();
                sinceCut.start();
            });
        } else {
            fx->Probe().Sim().SetMute(true);
            other.SendAsync("TYP\r", 5000);
            When(
                page.get(), [&] { return page->IsScanning(); },
                [&] {
                    QVERIFY(ClosePortClick::On(&panel).said.isEmpty());
                    sinceCut.start();
                });
        }
        Scan(30000);
        QVERIFY(sinceCut.isValid());
        // At once: well before the reading's (or the other reader's) time-out.
        QVERIFY2(
            sinceCut.elapsed() < TintaroTest::Scaled(10000), qPrintable(QString::number(sinceCut.elapsed())));
        QVERIFY(!port->isOpen());
        QCOMPARE(page->FailureText(), chinese ? inChinese() : said);
        TintaroTest::Grab(page.get(), QStringLiteral("grey_scan_cut_%1_%2").arg(at, chinese ? "zh" : "en"));
        QVERIFY2(fx->Log().contains("] " + page->FailureText()), qPrintable(fx->Log()));
        for (const char* text : {"Set display mode failed!", "Command execution error time out!",
                 "Part of the scan got no reading from the probe!"}) {
            QVERIFY2(!fx->Log().contains(text), qPrintable(fx->Log()));
            QVERIFY2(!fx->Log().contains(qApp->translate("ColourScanPage", text)), qPrintable(fx->Log()));
        }
        QVERIFY2(!fx->Log().contains("Display mode not set"), qPrintable(fx->Log()));
        QVERIFY2(!fx->Log().contains(qApp->translate("PortCause", "Display mode not set: serial port lost!")),
            qPrintable(fx->Log()));
        // The readings taken stay; the window keeps the colour it showed.
        QCOMPARE(page->usedRows, rows);
        QCOMPARE(fx->CountOf("MES,1"), rows + (cut == "reading" ? 1 : 0));
        QCOMPARE(fx->Shown().isEmpty() ? QString() : fx->Shown().last(), at);
        QVERIFY(ui().pb_measure->isEnabled() && !ui().pb_stop->isEnabled());
        QCOMPARE(ModalAnswerer::AllTexts().size(), 0);

        // The line follows the language, both ways.
        QVERIFY(TintaroTest::UseChinese(!chinese));
        QVERIFY2(LineReads(chinese ? said : inChinese()), qPrintable(page->FailureText()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        QVERIFY2(LineReads(chinese ? inChinese() : said), qPrintable(page->FailureText()));
        QVERIFY(TintaroTest::UseChinese(false));
    }

    // Stop during a wait: nothing measured for that step, the colour stays.
    void stopDuringWait()
    {
        ui().le_ms->setText("5000");
        Choose(1, {"0", "15"});
        // Timed from the first step's wait on: Stop ends it long before its
        // five seconds.
        const auto clock = std::make_shared<QElapsedTimer>();
        fx->OnShown([this, clock](const QString& c) {
            if (c != "0,0,0" || clock->isValid())
                return;
            clock->start();
            QTimer::singleShot(50, ui().pb_stop, &QPushButton::click);
        });
        Scan();
        QVERIFY(clock->isValid());
        QVERIFY2(clock->elapsed() < 4000, qPrintable(QString::number(clock->elapsed())));
        QCOMPARE(fx->CountOf("MES,1"), 0);
        QCOMPARE(page->usedRows, 0);
        QVERIFY(ui().pb_measure->isEnabled() && ui().pb_clear->isEnabled() && !ui().pb_stop->isEnabled());
    }

    // Closing the dialog stops the scan: in a wait nothing more is measured;
    // during an exchange the close ends that step's wait too, so its row
    // comes only when the reply was in first, and nothing is measured after.
    void closeMidRun_data()
    {
        QTest::addColumn<bool>("inExchange");
        QTest::addColumn<int>("rows");
        QTest::newRow("during the wait") << false << 0;
        QTest::newRow("during the exchange") << true << 1;
    }

    void closeMidRun()
    {
        QFETCH(bool, inExchange);
        QFETCH(int, rows);
        ui().le_ms->setText(inExchange ? "0" : "5000");
        Choose(1, {"0", "15", "31"});
        page->show();
        const std::shared_ptr<int> readingsAtClose = fx->CloseWhenShown(page.get(), "0,0,0", inExchange, 1);
        Scan();
        QCOMPARE(*readingsAtClose, inExchange ? 1 : 0);
        QVERIFY2(page->usedRows <= rows, qPrintable(QString::number(page->usedRows)));
        QCOMPARE(fx->CountOf("MES,1"), rows);
        // The close comes once the scan has returned.
        QVERIFY(WaitFor([&] { return !page->isVisible(); }));
    }

    void zeroCalibration_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::newRow("OK21") << QByteArray("OK21") << "Zero calibration succeed!";
        QTest::newRow("OK00") << QByteArray("OK00") << "Zero calibration succeed!";
        QTest::newRow("ER") << QByteArray("ER21") << "Zero calibration failed!";
        QTest::newRow("silent") << QByteArray() << "Zero calibration failed!";
    }

    void zeroCalibration()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        fx->Probe().Sim().Edit([&](ProbeModel& m) { m.zeroCalReply = reply; });
        // The probe answers once the box has been seen saying "in progress"
        // (a silent probe never does).
        fx->HoldReplies();
        QStringList first;
        QString shown;
        ModalAnswerer::Run([&](QWidget* box) {
            first = ModalAnswerer::VisibleTexts(box);
            WaitFor([&] { return fx->CountOf("ZRC") == 1; }, 5000);
            fx->ReleaseReply("ZRC");
            WaitFor(
                [&] {
                    return ModalAnswerer::VisibleTexts(box).join(' ').contains("Zero calibration s")
                        || ModalAnswerer::VisibleTexts(box).join(' ').contains("failed");
                },
                15000);
            shown = ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        ui().pb_0cal->click();
        QCOMPARE(fx->Commands(), QStringList{"ZRC"});
        QVERIFY(first.contains("Zero calibration in progress..."));
        QVERIFY2(shown.contains(result), qPrintable(shown));
        QVERIFY(WaitFor([this] { return !page->messageDlg->isVisible(); }, 2000));
        if (reply.isEmpty())
            QVERIFY(fx->Log().contains("] Command execution error time out!"));
    }

    // The port closes while the zero calibration's answer is awaited: the
    // box says at once that the port ended it (instead of a time-out ten
    // seconds on), and so does the page's line, which follows the
    // language; the time-out, when it comes, says nothing more.
    void zeroCalibrationCutByThePort_data()
    {
        QTest::addColumn<bool>("closePort"); // else unplug
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("said");
        QTest::newRow("unplug") << false << false << "Measurement stopped: serial port lost!";
        QTest::newRow("Close Port, Chinese")
            << true << true << "Measurement stopped: the serial port was closed!";
    }

    void zeroCalibrationCutByThePort()
    {
        QFETCH(bool, closePort);
        QFETCH(bool, chinese);
        QFETCH(QString, said);
        const auto words = [&said] {
            return qApp->translate("qxMeasure", "Zero calibration failed!") + ' '
                + qApp->translate("PortCause", said.toUtf8().constData());
        };
        fx->Probe().CloseSharedPort();
        qxSerialPortSetting panel;
        QVERIFY(PanelOpen::On(&panel, fx->Probe()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        const QString expected = words();
        fx->HoldReplies();
        QElapsedTimer sinceCut;
        QString shown;
        ModalAnswerer::Run([&](QWidget* box) {
            WaitFor([&] { return fx->CountOf("ZRC") == 1; }, 5000);
            if (closePort)
                panel.findChild<QPushButton*>("pbcloseport")->click();
            else
                fx->Probe().Sim().Unplug();
            sinceCut.start();
            WaitFor([&] { return ModalAnswerer::VisibleTexts(box).join(' ').contains(expected); }, 15000);
            shown = ModalAnswerer::VisibleTexts(box).join(' ');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        ui().pb_0cal->click();
        QVERIFY(WaitFor([this] { return !page->messageDlg->isVisible(); }, 15000));
        QVERIFY2(shown.contains(expected), qPrintable(shown));
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QVERIFY2(
            sinceCut.elapsed() < TintaroTest::Scaled(10000), qPrintable(QString::number(sinceCut.elapsed())));
        QCOMPARE(page->FailureText(), expected);
        QVERIFY2(fx->Log().contains("] " + expected), qPrintable(fx->Log()));
        if (!closePort) {
            WaitMs(TintaroTest::Scaled(10000) + TintaroTest::Scaled(1000));
            const QString timeOut = qApp->translate("qxMeasure", "Command execution error time out!");
            QVERIFY2(!fx->Log().contains(timeOut), qPrintable(fx->Log()));
            QCOMPARE(ModalAnswerer::AllTexts().size(), 1);
        }

        // The line follows the language, both ways.
        QVERIFY(TintaroTest::UseChinese(!chinese));
        QVERIFY(words() != expected);
        QVERIFY2(LineReads(words()), qPrintable(page->FailureText()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        QVERIFY2(LineReads(expected), qPrintable(page->FailureText()));
        QVERIFY(TintaroTest::UseChinese(false));
    }

    // The scan is the user's sequence: Close Port in the middle of it is
    // refused at once with the scan's own words, and the scan goes on; after
    // it the port closes. A scan that gets all its readings takes an earlier
    // scan's failure line off.
    void closePortDuringTheScan()
    {
        fx->Probe().Sim().SetMute(true);
        Choose(1, {"0"});
        Scan(20000);
        QCOMPARE(page->FailureText(), QString("The scan got no reading from the probe!"));
        fx->Probe().Sim().SetMute(false);
        WaitMs(300); // the drain of the unanswered reading is over

        ui().le_ms->setText("300");
        Choose(1, {"0", "15", "31"});
        qxSerialPortSetting panel;
        ClosePortClick::Answer answer;
        fx->OnShown([&](const QString& c) {
            if (c != "15,15,15")
                return;
            QTimer::singleShot(50, &panel, [&] { answer = ClosePortClick::On(&panel); });
        });
        Scan();
        // Refused while the scan still held the port, not after its end.
        QCOMPARE(answer.heldAtRefusal, PortKeeper::Sequence);
        QVERIFY2(answer.shownMs >= 0 && answer.shownMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(answer.shownMs))); // nor after a turn's wait
        const QStringList said = answer.said;
        QCOMPARE(said, QStringList{"The grey scanning window is scanning: stop the scan there first!"});
        QCOMPARE(page->usedRows, 3);
        QCOMPARE(fx->CountOf("MES,1"), 4);
        QCOMPARE(page->FailureText(), QString());
        panel.findChild<QPushButton*>("pbcloseport")->click();
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    }

    // Another reader's exchange holds the port when the scan starts (the
    // main window's checks right after Open Port): each step waits its turn
    // and measures, also when that exchange runs out of time.
    void scanWaitsForAnotherReader_data()
    {
        QTest::addColumn<bool>("holderAnswered");
        QTest::newRow("holder answered late") << true;
        QTest::newRow("holder unanswered") << false;
    }

    void scanWaitsForAnotherReader()
    {
        QFETCH(bool, holderAnswered);
        OtherReader other;
        if (holderAnswered)
            fx->Probe().Sim().Edit([](ProbeModel& m) { m.replyDelayMs = 3000; });
        else
            fx->Probe().Sim().SetMute(true);
        other.SendAsync("TYP\r", 5000);
        if (!holderAnswered)
            fx->OnShown([this](const QString&) { fx->Probe().Sim().SetMute(false); });

        Choose(1, {"0", "128", "255"});
        Scan();
        QCOMPARE(other.Ended(), 1);
        QCOMPARE(page->usedRows, 3);
        QCOMPARE(fx->CountOf("MES,1"), 3);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!RowTexts(table(), row)[1].isEmpty());
    }

    // Zero calibration waits for another reader's exchange; a port that
    // stays taken (another reader reserved it) is said at once, and no box
    // is left waiting for a reply that never comes.
    void zeroCalibrationOnABusyPort_data()
    {
        QTest::addColumn<bool>("reserved");
        QTest::newRow("another reader's request") << false;
        QTest::newRow("reserved by another reader") << true;
    }

    void zeroCalibrationOnABusyPort()
    {
        QFETCH(bool, reserved);
        OtherReader other;
        if (reserved) {
            QVERIFY(other.Reserve());
        } else {
            fx->Probe().Sim().Edit([](ProbeModel& m) { m.replyDelayMs = 2000; });
            other.SendAsync("TYP\r", 5000);
        }
        QStringList texts;
        const auto zeroCalibrate = [&] {
            ModalAnswerer::Run([&](QWidget* box) {
                WaitFor([&] { return !ModalAnswerer::VisibleTexts(box).join(' ').contains("in progress"); },
                    15000);
                texts = ModalAnswerer::VisibleTexts(box);
                ModalAnswerer::ClickButton(box, "pbOK");
            });
            ui().pb_0cal->click();
            return WaitFor([this] { return !page->messageDlg->isVisible(); }, 15000);
        };
        QVERIFY(zeroCalibrate());
        if (reserved) {
            QVERIFY2(texts.contains("The probe is busy!"), qPrintable(texts.join('|')));
            QCOMPARE(page->FailureText(), QString("The probe is busy!"));
            QCOMPARE(fx->CountOf("ZRC"), 0);
            other.Release();
            // The zero calibration that then succeeds takes the line off.
            QVERIFY(zeroCalibrate());
            QVERIFY2(texts.contains("Zero calibration succeed!"), qPrintable(texts.join('|')));
            QCOMPARE(page->FailureText(), QString());
        } else {
            QVERIFY2(texts.contains("Zero calibration succeed!"), qPrintable(texts.join('|')));
            QCOMPARE(fx->CountOf("ZRC"), 1);
        }
    }

    void zeroCalibrationWithPortClosed()
    {
        SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
        ui().pb_0cal->click();
        QVERIFY(fx->Commands().isEmpty());
        QVERIFY(fx->Log().contains("] Serial port is not opened!"));
        QCOMPARE(page->FailureText(), QString("Serial port is not opened!"));
    }

    void waitAddsTheSettingsTime_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("expected");
        QTest::newRow("interval only") << "30" << QByteArray() << 30;
        QTest::newRow("settings only") << "" << QByteArray("[GrayScanning]\nTime=50\n") << 50;
        QTest::newRow("both") << "100" << QByteArray("[GrayScanning]\nTime=50\n") << 150;
        QTest::newRow("unreadable setting") << "20" << QByteArray("[GrayScanning]\nTime=abc\n") << 20;
    }

    void waitAddsTheSettingsTime()
    {
        QFETCH(QString, interval);
        QFETCH(QByteArray, settings);
        QFETCH(int, expected);
        if (!settings.isEmpty())
            TestEnv::Current()->WriteFile("sysconfig/setting.ini", settings);
        ui().le_ms->setText(interval);
        Choose(1, {"0", "15", "31"});
        QElapsedTimer clock;
        clock.start();
        Scan();
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 3 * expected, qPrintable(QString::number(took)));
        QVERIFY2(took < 3 * expected + 1500, qPrintable(QString::number(took)));
    }

    void tableGrowsAndKeepsASpareRow()
    {
        for (int i = 1; i <= 21; ++i) {
            page->RecvBrightResult(QString::number(i), "1", "2", "3", "0.3", "0.3", "5", "", "", "",
                "6504.21", "0.003212", "0.197831", "nan", "560.123", "12.3456");
            if (i == 20) {
                QCOMPARE(table()->rowCount(), 21);
                QCOMPARE(Label(table(), 19), QString("20"));
                QCOMPARE(Label(table(), 20), QString());
            }
        }
        QCOMPARE(table()->rowCount(), 22);
        const QStringList row = RowTexts(table(), 0);
        QCOMPARE(row.mid(7, 6), (QStringList{"0.1978", "--", "6504", "0.0032", "560.12", "12.35"}));
    }

    void deleteRows()
    {
        for (int i = 1; i <= 3; ++i)
            page->RecvBrightResult(QString::number(i), "1", "2", "3", "0.3", "0.3", "5", "", "", "", "1", "1",
                "1", "1", "1", "1");
        // Blank rows only: nothing asked, nothing copied.
        QApplication::clipboard()->setText("before");
        table()->setRangeSelected(QTableWidgetSelectionRange(10, 0, 12, 3), true);
        page->slot_twMeasureData_DeleteRow();
        page->slot_twMeasureData_Copy();
        QCOMPARE(QApplication::clipboard()->text(), QString());
        QCOMPARE(page->usedRows, 3);

        table()->clearSelection();
        table()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
        table()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 5, 1), true);
        page->slot_twMeasureData_Copy(); // the last range only; blank rows add nothing
        QCOMPARE(QApplication::clipboard()->text(), QString("2\t1\n3\t1\n"));
        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("2\t1\n3\t1\n"));

        ModalAnswerer::RejectNext();
        page->slot_twMeasureData_DeleteRow();
        QCOMPARE(page->usedRows, 3);
        ModalAnswerer::AcceptNext();
        page->slot_twMeasureData_DeleteRow();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Are you sure to delete data of this line?"});
        QCOMPARE(page->usedRows, 1);
        QCOMPARE(table()->rowCount(), 20);
        QCOMPARE(Label(table(), 0), QString("1"));
        QCOMPARE(Label(table(), 1), QString());
        QCOMPARE(table()->item(0, 0)->text(), QString("1"));
    }

    void clearAsksOnlyWithData()
    {
        ui().pb_clear->click(); // no data: no question
        page->RecvBrightResult(
            "1", "1", "2", "3", "0.3", "0.3", "5", "", "", "", "1", "1", "1", "1", "1", "1");
        ModalAnswerer::RejectNext();
        ui().pb_clear->click();
        QCOMPARE(page->usedRows, 1);
        ModalAnswerer::AcceptNext();
        ui().pb_clear->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Clear Data, Confirm?"});
        QCOMPARE(page->usedRows, 0);
        QCOMPARE(table()->item(0, 0), nullptr);
        QCOMPARE(table()->rowCount(), 20);
    }

    void exportAfterAScan()
    {
        TestEnv::Current()->WriteFile(
            "sysconfig/setting.ini", "[GrayScanning]\nTime=0\nGrayLevelDataPath=\n");
        Choose(9, {"0", "15"});
        Scan();
        const QString path = TestEnv::Current()->Path("grey.csv");
        {
            FileDialogAnswer answer(QStringList{path, QString()});
            ui().pb_save->click();
            QCOMPARE(answer.Captions(), QStringList{"Save File"});
            QCOMPARE(answer.Filters(), QStringList{"file (*.csv)"});
            QCOMPARE(answer.Dirs().first(), TestEnv::Current()->AppDir() + "/");
            ui().pb_save->click(); // cancelled: nothing changes
            QCOMPARE(answer.Dirs().last(), path);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QString(" ,RGB,X,Y,Z,x,y,Lv,u',v',Tcp,duv,λd,Pe,Δt,Date,Time,"));
        QVERIFY(lines[2].startsWith("2,15 15 15," + RowTexts(table(), 1)[1] + ","));
        QCOMPARE(lines[4].split(',').size(), 18);
        QCOMPARE(lines[5], QString());

        QCOMPARE(page->FailureText(), QString());

        // A file that cannot be written is said on the page, not remembered.
        {
            FileDialogAnswer answer(TestEnv::Current()->Path("no/such/folder/grey.csv"));
            ui().pb_save->click();
            QCOMPARE(page->FailureText(), QString("Export failed!"));
            QCOMPARE(ModalAnswerer::AllTexts().size(), 0);
            FileDialogAnswer next(QString{});
            ui().pb_save->click();
            QCOMPARE(next.Dirs().first(), path);
        }

        // A name handed back without a suffix (a desktop's dialog asks
        // nothing about it) is that ".csv" file: an existing one is replaced
        // only after the page's question; the file is remembered.
        const QString typed = TestEnv::Current()->Path("grey_no_suffix");
        QVERIFY(TestEnv::Current()->WriteFile("grey_no_suffix.csv", "keep me\n"));
        const QList<QStringList> question{{"grey_no_suffix.csv already exists.\nDo you want to replace it?"}};
        {
            FileDialogAnswer refused(typed);
            ModalAnswerer::Clear();
            ModalAnswerer::RejectNext();
            ui().pb_save->click();
            QCOMPARE(ModalAnswerer::AllTexts(), question);
        }
        QCOMPARE(TestEnv::Current()->ReadFile("grey_no_suffix.csv"), QByteArray("keep me\n"));
        {
            FileDialogAnswer plain(typed);
            ModalAnswerer::Clear();
            ModalAnswerer::AcceptNext();
            ui().pb_save->click();
            QCOMPARE(ModalAnswerer::AllTexts(), question);
        }
        QVERIFY(TestEnv::Current()->ReadFile("grey_no_suffix.csv").startsWith(" ,"));
        QVERIFY(QFile::exists(typed + ".csv"));
        QVERIFY(!QFile::exists(typed));
        {
            FileDialogAnswer next(QString{});
            ui().pb_save->click();
            QCOMPARE(next.Dirs().first(), typed + ".csv");
        }

        // Without setting.ini the path is not remembered.
        QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
        FileDialogAnswer again(QString{});
        ui().pb_save->click();
        QCOMPARE(again.Dirs().first(), TestEnv::Current()->AppDir() + "/");
    }

    // The texts follow the language; what the fields hold stays.
    void languageChangeKeepsTheFields()
    {
        ui().le_RGB->setText("12,34,56");
        ui().le_ms->setText("7");
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        QCOMPARE(ui().le_RGB->text(), QString("12,34,56"));
        QCOMPARE(ui().le_ms->text(), QString("7"));
        QVERIFY(ui().pb_measure->text() != QString("Measure"));
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }

    void previewShowsTheColourWindow()
    {
        QTest::mouseDClick(ui().lb_color, Qt::LeftButton);
        QVERIFY(page->ColorWindow()->isVisible());
        QCOMPARE(page->ColorWindow()->windowTitle(), QString("0,0,0"));
        page->ColorWindow()->close();
    }

    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        Choose(15, {"0", "127", "255"});
        Scan();
        page->resize(page->minimumSize());
        page->show();
        QVERIFY(!TintaroTest::Grab(page.get(), "grey_scan_en").isEmpty());
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        QVERIFY(!TintaroTest::Grab(page.get(), "grey_scan_zh").isEmpty());
        QVERIFY(TintaroTest::UseChinese(false));
    }
};

TINTARO_TEST_MAIN(tst_GreyScan)
#include "tst_GreyScan.moc"
