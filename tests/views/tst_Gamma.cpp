// The gamma tab against the simulated probe and display, wired to a colour
// window as the main window wires it: the confirmation, the scan with its
// faults and aborts, the curves, the table and the CSV export; and the
// message box rule that one OK click answers one question.

#include "ClosePortClick.h"
#include "TintaroTest.h"

#include "GreyPageFixture.h"

#include "OtherReader.h"
#include "PanelOpen.h"
#include "PortKeeper.h"
#include "SerialPortHolder.h"
#include "WindowSystem.h"
#include "link/qxSerialPortSetting.h"
#include "qxCfgData.h"
#include "qxGamma.h"
#include "qxMessageDlg.h"
#include "ui_qxGamma.h"
#include "widgets/qxShowRGB.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>

#include <qcustomplot.h>

#include <memory>

namespace
{
QString Label(QTableWidget* table, int row)
{
    QTableWidgetItem* item = table->verticalHeaderItem(row);
    return item ? item->text() : QString();
}

// Every cell of the table, row by row ("-" for a cell without an item).
QStringList CellTexts(QTableWidget* table)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c)
            texts << (table->item(r, c) ? table->item(r, c)->text() : QString("-"));
    }
    return texts;
}

QString MessageText(qxMessageDlg* box)
{
    QLabel* label = box->findChild<QLabel*>("lb_msg");
    return label ? label->text() : QString();
}

QVector<double> Values(QCPGraph* graph)
{
    QVector<double> values;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        values << it->value;
    return values;
}

QVector<double> Keys(QCPGraph* graph)
{
    QVector<double> keys;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        keys << it->key;
    return keys;
}
} // namespace

class tst_Gamma : public QObject
{
    Q_OBJECT

    std::unique_ptr<GreyPageFixture> fx;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxGamma> page;
    std::unique_ptr<qxShowRGB> colourWindow;
    QStringList confirmations;

    Ui::qxGamma& ui() { return *page->Form(); }
    QTableWidget* table() { return ui().twMeasureData; }

    void OpenPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxGamma(hub.get()));
        colourWindow.reset(new qxShowRGB(nullptr));
        // As the main window wires its colour window to the tab.
        qxShowRGB* window = colourWindow.get();
        QObject::connect(page.get(), &qxGamma::signalShowColorWindow, window, [window](bool& opened) {
            if (window->isVisible())
                return;
            opened = true;
            window->setColor("0,0,0");
            window->setModal(false);
            window->show();
        });
        QObject::connect(page.get(), &qxGamma::signalCloseColorWindow, window, &QWidget::hide);
        QObject::connect(page.get(), &qxGamma::signalShowColor, window,
            [window](QString& colour) { window->setColor(colour); });
        QObject::connect(
            window, &qxShowRGB::signal_CloseRGBWindow, page.get(), &qxGamma::slot_RGBWindowClose);
        fx->Follow(window);
        ui().le_ms->setText("0");
    }

    void Colours(bool r, bool g, bool b, bool w)
    {
        ui().cbGammaCurveR->setChecked(r);
        ui().cbGammaCurveG->setChecked(g);
        ui().cbGammaCurveB->setChecked(b);
        ui().cbGammaCurveW->setChecked(w);
    }

    // Answers the confirmation (shown without blocking) once it shows.
    void AnswerConfirmation(bool ok, const std::function<void()>& whileOpen = {})
    {
        auto* poll = new QTimer(page.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, page.get(), [this, poll, ok, whileOpen] {
            qxMessageDlg* box = page->messageDlg;
            if (!box->isVisible() || box->isModal())
                return;
            poll->stop();
            poll->deleteLater();
            confirmations << MessageText(box);
            if (whileOpen)
                whileOpen();
            box->findChild<QPushButton*>(ok ? "pbOK" : "pbCancel")->click();
        });
        poll->start();
    }

    void Measure(bool ok = true, int timeoutMs = 30000)
    {
        AnswerConfirmation(ok);
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsBusy(); }, timeoutMs));
    }

    // Another page sets the XYZ mode through its own dialog base, so the
    // program knows the probe is in it.
    void LeaveInXyzMode()
    {
        qxPublicConfig other(nullptr);
        QVERIFY(other.ExecMDS(DisplayMode::XYZ));
        fx->ClearCommands();
    }

    QCPGraph* GammaGraph(int i) { return page->gammaPlot->graph(i); }
    QCPGraph* DeltaGraph(int i) { return page->chromaticityPlot->graph(i); }

    QStringList Export(const QString& name)
    {
        const QString path = TestEnv::Current()->Path(name);
        QFile::remove(path); // a new file: no replace question
        FileDialogAnswer answer(path);
        ui().pb_save->click();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    void init()
    {
        ModalAnswerer::Clear();
        confirmations.clear();
        QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
        qxCfgData::GetInstance()->serialPortMode = 0;
        fx.reset(new GreyPageFixture);
        OpenPage();
        fx->ClearCommands();
    }

    void cleanup()
    {
        TintaroTest::UseChinese(false);
        page.reset();
        colourWindow.reset();
        hub.reset();
        fx.reset();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void defaultForm()
    {
        for (QWidget* group :
            {static_cast<QWidget*>(ui().groupBox), static_cast<QWidget*>(ui().groupBox_2)}) {
            for (QCheckBox* box : group->findChildren<QCheckBox*>())
                QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
        }
        QCOMPARE(ui().cbbChromaticity->currentText(), QString("Red"));
        QCOMPARE(ui().cbbTones->currentText(), QString("16"));
        QCOMPARE(ui().le_ms->validator() != nullptr, true);
        QVERIFY(ui().pb_0cal->isHidden());
        QVERIFY(!ui().pb_stop->isEnabled());
        QVERIFY(page->PublicConfigPanel()->isHidden());
        QCOMPARE(page->windowTitle(), QString("Gamma"));
        QCOMPARE(page->gammaPlot->graphCount(), 6);
        QCOMPARE(page->chromaticityPlot->graphCount(), 3);
        QCOMPARE(page->chromaticityPlot->xAxis->range(), QCPRange(0, 255));
        QCOMPARE(page->chromaticityPlot->yAxis->range(), QCPRange(-1, 1));
        QCOMPARE(page->gammaPlot->yAxis->range(), QCPRange(0, 1));
        QCOMPARE(table()->columnCount(), 20);
        QCOMPARE(table()->horizontalHeaderItem(14)->text(), QString("Sync Mode"));

        // Built with the port closed (as at start-up): nothing is sent.
        SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
        fx->ClearCommands();
        qxGamma closedPage(hub.get());
        QVERIFY(fx->Commands().isEmpty());
        QVERIFY(fx->Log().contains("] Serial port is not opened!"));
    }

    // Red, green, blue and white with 16 tones: 68 rows and 4 separators;
    // every curve ends at 1.0, the differences at 0.
    void defaultScan()
    {
        // Another page left the probe in the XYZ mode, whose replies have as
        // many fields as x, y, Lv: the scan sets display mode 0 first.
        LeaveInXyzMode();
        Measure();
        QCOMPARE(fx->Commands().first(), QString("MDS,0"));
        QVERIFY(qAbs(table()->item(16, 4)->text().toDouble() - 0.64) < 0.001);
        QCOMPARE(confirmations, QStringList{"Tones : 16, Interval : 0 ms ? "});
        QVERIFY(colourWindow->isVisible());
        QCOMPARE(fx->CountOf("MES,1"), 68);
        QCOMPARE(page->usedRows, 72);
        QCOMPARE(table()->rowCount(), 72); // the last separator is the spare row
        for (int sep : {17, 35, 53, 71}) {
            QCOMPARE(Label(table(), sep), QString());
            QCOMPARE(table()->item(sep, 0), nullptr);
        }
        QCOMPARE(Label(table(), 16), QString("17"));
        QCOMPARE(Label(table(), 18), QString("19"));
        QCOMPARE(table()->item(0, 0)->text(), QString("0"));
        QCOMPARE(table()->item(16, 0)->text(), QString("255"));
        QVERIFY(table()->item(0, 19)->text().startsWith(' '));
        QCOMPARE(fx->Shown().mid(0, 3), (QStringList{"0,0,0", "15,0,0", "31,0,0"}));
        QCOMPARE(fx->Shown().last(), QString("0,0,0"));
        QCOMPARE(page->colorText, QString("0,0,0"));

        QCOMPARE(page->curveData.size(), 4);
        for (int g = 0; g < 4; ++g) {
            const QVector<double> v = Values(GammaGraph(g));
            QCOMPARE(v.size(), 17);
            QCOMPARE(v.last(), 1.0);
            QVERIFY(v.first() < 0.01);
            QCOMPARE(Keys(GammaGraph(g)).last(), 255.0);
        }
        // The display's gamma of 2.2 lies between the two references.
        const double mid = Values(GammaGraph(3))[8]; // level 127
        QVERIFY(mid > Values(GammaGraph(5))[8] && mid < Values(GammaGraph(4))[8]);
        QCOMPARE(Values(GammaGraph(4)).size(), 17);
        QCOMPARE(page->gammaPlot->xAxis->range(), QCPRange(0, 255));
        for (int d = 0; d < 3; ++d)
            QCOMPARE(Values(DeltaGraph(d)).last(), 0.0);
        const QVector<double> dx = Values(DeltaGraph(0)), dy = Values(DeltaGraph(1)),
                              dz = Values(DeltaGraph(2));
        for (int i = 0; i < dz.size(); ++i)
            QVERIFY(qAbs(dz[i] + dx[i] + dy[i]) < 1e-12);
        QVERIFY(ui().pb_measure->isEnabled() && ui().pb_save->isEnabled() && !ui().pb_stop->isEnabled());

        // The next Measure warns that the results go.
        Colours(false, false, false, false);
        Measure();
        QVERIFY(confirmations.last().startsWith("Will clear current result! \nTones : 16"));
        QCOMPARE(page->usedRows, 0);
        QVERIFY(page->curveData.isEmpty());
        QCOMPARE(table()->item(0, 0), nullptr);
    }

    // The start question clears the results of the last scan when there are
    // any: then Return answers it "no". With nothing to clear it loses
    // nothing, and Return starts the scan. A scan not started (Return on the
    // clearing question, Cancel, Escape, the box's close button) keeps the
    // results and curves, says nothing, and leaves no colour window up that
    // Measure opened (one open before stays as it was); the page takes
    // Measure again at once.
    void startQuestionAnswers_data()
    {
        QTest::addColumn<bool>("results"); // a scan's results are in the table
        QTest::addColumn<QString>("answer"); // "Return", "Escape", "close button", "Cancel"
        QTest::addColumn<bool>("openBefore"); // the colour window was open before Measure
        QTest::addColumn<bool>("starts");
        QTest::newRow("no results, Return") << false << "Return" << false << true;
        QTest::newRow("results, Return") << true << "Return" << false << false;
        QTest::newRow("results, Return, colour window open before") << true << "Return" << true << false;
        QTest::newRow("no results, Escape") << false << "Escape" << false << false;
        QTest::newRow("results, Escape") << true << "Escape" << false << false;
        QTest::newRow("no results, close button") << false << "close button" << false << false;
        QTest::newRow("results, Cancel") << true << "Cancel" << false << false;
    }

    void startQuestionAnswers()
    {
        QFETCH(bool, results);
        QFETCH(QString, answer);
        QFETCH(bool, openBefore);
        QFETCH(bool, starts);
        Colours(true, false, false, false);
        if (results)
            Measure();
        colourWindow->hide();
        if (openBefore) {
            colourWindow->setColor("255,255,255");
            colourWindow->show();
        }
        const QStringList cellsBefore = CellTexts(table());
        const int rowsBefore = page->usedRows;
        const QString logBefore = fx->Log();
        fx->ClearCommands();

        qxMessageDlg* box = page->messageDlg;
        QString defaultButton;
        When(
            page.get(), [box] { return box->TakesKeys(); },
            [box, answer, &defaultButton] {
                for (const char* name : {"pbOK", "pbCancel"}) {
                    if (box->findChild<QPushButton*>(name)->isDefault())
                        defaultButton += QLatin1String(name);
                }
                if (answer == "Return")
                    WindowSystem::PostKey(box, Qt::Key_Return, "\r");
                else if (answer == "Escape")
                    WindowSystem::PostKey(box, Qt::Key_Escape, "\x1b");
                else if (answer == "close button")
                    WindowSystem::Close(box);
                else
                    box->findChild<QPushButton*>("pbCancel")->click();
            });
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsBusy(); }, 30000));
        QCOMPARE(defaultButton, results ? QString("pbCancel") : QString("pbOK"));
        QVERIFY(!box->isVisible());
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        QVERIFY(ui().pb_measure->isEnabled() && !ui().pb_stop->isEnabled());
        if (starts) {
            QCOMPARE(fx->CountOf("MES,1"), 17);
            QCOMPARE(page->usedRows, 18);
            QVERIFY(colourWindow->isVisible());
            return;
        }
        QVERIFY(fx->Commands().isEmpty());
        QCOMPARE(page->usedRows, rowsBefore);
        QCOMPARE(CellTexts(table()), cellsBefore);
        QCOMPARE(Values(GammaGraph(0)).size(), results ? 17 : 0);
        QCOMPARE(colourWindow->isVisible(), openBefore);
        if (openBefore)
            QCOMPARE(colourWindow->windowTitle(), QString("255,255,255"));
        QCOMPARE(page->FailureText(), QString());
        QCOMPARE(fx->Log(), logBefore);

        // Nothing holds the page: the next Measure asks again and scans.
        Measure();
        QCOMPARE(fx->CountOf("MES,1"), 17);
        QCOMPARE(page->usedRows, 18);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("portClosed");
        QTest::addColumn<QString>("message");
        QTest::newRow("port closed") << true << "Serial port is not opened!";
        QTest::newRow("double port") << false << "Configure a single serial port!";
    }

    void refusals()
    {
        QFETCH(bool, portClosed);
        QFETCH(QString, message);
        if (portClosed)
            SerialPortHolder::GetInstance()->GetInstrumentPort()->close();
        else
            qxCfgData::GetInstance()->serialPortMode = 1;
        ModalAnswerer::AcceptNext();
        ui().pb_measure->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{message});
        QVERIFY(!colourWindow->isVisible());
        QVERIFY(fx->Commands().isEmpty());
    }

    // Measure is not taken again while its confirmation is open, and the
    // one OK starts one scan.
    void measureIsNotReentered()
    {
        Colours(true, false, false, false);
        int questions = 0;
        AnswerConfirmation(true, [this, &questions] {
            const quint64 before = page->messageDlg->Question();
            ui().pb_measure->click();
            questions = int(page->messageDlg->Question() - before);
        });
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsBusy(); }, 20000));
        QCOMPARE(questions, 0);
        QCOMPARE(confirmations.size(), 1);
        QCOMPARE(fx->CountOf("MES,1"), 17);
        QCOMPARE(page->usedRows, 18);
    }

    // The question holds nothing on the probe: Close Port while it waits
    // for the user closes the port, and so does the port panel when the
    // probe is unplugged meanwhile. A yes then says on the page, in the words
    // every page says, that the port went or was closed, without a reading;
    // whatever the answer, the colour window that Measure opened goes again
    // (one open before stays). The line follows the language both ways.
    void portGoesWhileAsked_data()
    {
        QTest::addColumn<bool>("unplug"); // else Close Port
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("openBefore"); // the colour window was open before Measure
        QTest::newRow("Close Port, then Cancel") << false << false << false << false;
        QTest::newRow("Close Port, then OK") << false << true << false << false;
        QTest::newRow("unplug, then Cancel") << true << false << false << false;
        QTest::newRow("unplug, then OK") << true << true << false << false;
        QTest::newRow("unplug, then OK, Chinese") << true << true << true << false;
        QTest::newRow("unplug with the window open before, then OK") << true << true << false << true;
    }

    void portGoesWhileAsked()
    {
        QFETCH(bool, unplug);
        QFETCH(bool, ok);
        QFETCH(bool, chinese);
        QFETCH(bool, openBefore);
        const auto line = [unplug] {
            return qApp->translate("PortCause",
                unplug ? "Measurement not started: serial port lost!"
                       : "Measurement not started: the serial port was closed!");
        };
        fx->Probe().CloseSharedPort();
        qxSerialPortSetting panel;
        QVERIFY(PanelOpen::On(&panel, fx->Probe()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        if (openBefore) {
            colourWindow->setColor("255,255,255");
            colourWindow->show();
        }
        Colours(true, false, false, false);
        fx->ClearCommands();
        bool goneWhileAsked = false;
        AnswerConfirmation(ok, [&] {
            if (unplug) {
                fx->Probe().Sim().Unplug();
                WaitFor([] { return !SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen(); }, 5000);
            } else {
                panel.findChild<QPushButton*>("pbcloseport")->click();
            }
            goneWhileAsked = !SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
        });
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsBusy(); }, 5000));
        QVERIFY(goneWhileAsked);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0); // no refusal
        QVERIFY(fx->Commands().isEmpty());
        QCOMPARE(page->FailureText(), ok ? line() : QString());
        QVERIFY(ui().pb_measure->isEnabled() && !ui().pb_stop->isEnabled());
        QCOMPARE(colourWindow->isVisible(), openBefore);
        if (!ok)
            return;
        QVERIFY2(fx->Log().contains("] " + line()), qPrintable(fx->Log()));
        QVERIFY2(!fx->Log().contains(qApp->translate("ColourScanPage", "Serial port is not opened!")),
            qPrintable(fx->Log()));

        // The line follows the language, both ways.
        QStringList seen;
        for (bool zh : {!chinese, chinese}) {
            QVERIFY(TintaroTest::UseChinese(zh));
            QVERIFY2(WaitFor([&] { return page->FailureText() == line(); }, 2000),
                qPrintable(page->FailureText()));
            seen << page->FailureText();
        }
        QVERIFY(seen[0] != seen[1]);
    }

    // The scan is the user's sequence: Close Port in the middle of it is
    // refused at once with the scan's own words, and the scan goes on; after
    // it the port closes.
    void closePortDuringTheScan()
    {
        Colours(true, false, false, false);
        ui().le_ms->setText("300");
        qxSerialPortSetting panel;
        ClosePortClick::Answer answer;
        fx->OnShown([&](const QString& c) {
            if (c != "31,0,0")
                return;
            QTimer::singleShot(50, &panel, [&] { answer = ClosePortClick::On(&panel); });
        });
        Measure();
        // Refused while the scan still held the port, not after its end.
        QCOMPARE(answer.heldAtRefusal, PortKeeper::Sequence);
        QVERIFY2(answer.shownMs >= 0 && answer.shownMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs),
            qPrintable(QString::number(answer.shownMs))); // nor after a turn's wait
        const QStringList said = answer.said;
        QCOMPARE(said, QStringList{"The gamma tab is scanning: stop the scan on its page first!"});
        QCOMPARE(fx->CountOf("MES,1"), 17);
        QCOMPARE(page->usedRows, 18);
        QCOMPARE(page->FailureText(), QString());
        panel.findChild<QPushButton*>("pbcloseport")->click();
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    }

    // No reading is taken in a display mode the probe is not known to be
    // in: a refused mode ends the scan before its first level, on the
    // page's failure line, which the next whole scan takes off.
    void displayModeRefused()
    {
        Colours(true, false, false, false);
        LeaveInXyzMode();
        fx->Probe().Sim().SetErrorFor("MDS", "ER10");
        Measure();
        QCOMPARE(fx->CountOf("MES,1"), 0);
        QCOMPARE(page->FailureText(), QString("Set display mode failed!"));
        QVERIFY(ui().pb_measure->isEnabled() && !ui().pb_stop->isEnabled());

        fx->Probe().Sim().SetErrorFor("MDS", QByteArray());
        Measure();
        QCOMPARE(fx->CountOf("MES,1"), 17);
        QCOMPARE(page->FailureText(), QString());
    }

    // A probe answering every command after 0.8 s (longer than the display
    // mode's old half-second wait) measures: the mode gets as long as any
    // command.
    void slowProbeMeasures()
    {
        Colours(true, false, false, false);
        LeaveInXyzMode();
        fx->Probe().Sim().SetDelayMs(800);
        Measure();
        QCOMPARE(fx->Commands().first(), QString("MDS,0"));
        QCOMPARE(fx->CountOf("MES,1"), 17);
        QCOMPARE(page->usedRows, 18);
        QCOMPARE(page->curveData[0].MeasuredCount(), 17);
        // Read as x, y, Lv: the luminance of level 31 in the Lv column.
        const double lv = fx->LuminanceOf(31, 0, 0);
        QVERIFY(qAbs(table()->item(2, 6)->text().toDouble() - lv) < lv * 0.01);
        QVERIFY(table()->item(2, 13)->text().toInt() >= TintaroTest::Scaled(800));
        QCOMPARE(page->FailureText(), QString());
    }

    // A scan that does not get the port (closed, or held by another reader,
    // while the question was open) is refused on the page and takes nothing
    // of the last scan away: its table, curves and export stay until a new
    // scan has the port.
    void refusedScanKeepsTheLastScan_data()
    {
        QTest::addColumn<bool>("reserved");
        QTest::newRow("port closed") << false;
        QTest::newRow("port reserved by another reader") << true;
    }

    void refusedScanKeepsTheLastScan()
    {
        QFETCH(bool, reserved);
        Measure();
        QCOMPARE(page->usedRows, 72);
        const QStringList rows = CellTexts(table());
        const QStringList exported = Export("before.csv");
        QCOMPARE(exported.size(), 20 + 4 * 19 + 3); // four colours' sections
        fx->ClearCommands();

        qxSerialPortSetting panel;
        OtherReader other;
        AnswerConfirmation(true, [&] {
            if (reserved)
                QVERIFY(other.Reserve());
            else
                panel.findChild<QPushButton*>("pbcloseport")->click();
        });
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsBusy(); }, 5000));
        QCOMPARE(page->FailureText(),
            reserved ? PortKeeper::Reason(PortKeeper::Reservation)
                     : QString("Measurement not started: the serial port was closed!"));
        QCOMPARE(fx->CountOf("MES,1"), 0);
        QCOMPARE(page->usedRows, 72);
        QCOMPARE(CellTexts(table()), rows);
        QCOMPARE(page->curveData.size(), 4);
        for (int g = 0; g < 4; ++g)
            QCOMPARE(Values(GammaGraph(g)).size(), 17);
        QCOMPARE(Values(DeltaGraph(0)).size(), 17);
        QCOMPARE(Export("after.csv").mid(1), exported.mid(1));
        QVERIFY(ui().pb_measure->isEnabled() && ui().pb_save->isEnabled() && !ui().pb_stop->isEnabled());

        // A scan that has the port replaces them.
        if (reserved)
            other.Release();
        else
            QVERIFY(fx->Probe().OpenSharedPort());
        Colours(true, false, false, false);
        Measure();
        QCOMPARE(page->usedRows, 18);
        QCOMPARE(page->curveData.size(), 1);
        QCOMPARE(Values(GammaGraph(3)).size(), 0);
        QCOMPARE(page->FailureText(), QString());
    }

    void oneOkAnswersOneQuestion()
    {
        qxMessageDlg box;
        // A question asked while another one is showing modally gets a box
        // of its own: the OK given there answers it, and the first question
        // keeps its own answer (Cancel here).
        bool nestedResult = false;
        QString shownMeanwhile;
        box.SetMessage("First?", true, true);
        ModalAnswerer::Run([&](QWidget*) {
            box.SetMessage("Second?", true, true);
            box.exec();
            nestedResult = box.m_bResult;
            shownMeanwhile = MessageText(&box);
            box.findChild<QPushButton*>("pbCancel")->click();
        });
        ModalAnswerer::AcceptNext();
        box.exec();
        QVERIFY(nestedResult);
        QVERIFY(!box.m_bResult);
        QCOMPARE(shownMeanwhile, QString("First?"));
        QCOMPARE(ModalAnswerer::AnsweredCount(), 2);

        // Shown without blocking: the answer belongs to the question shown,
        // and one set meanwhile waits for a showing of its own.
        box.SetMessage("Tones?", true, true);
        const quint64 tones = box.Question();
        box.setModal(false);
        box.show();
        box.SetMessage("Again?", true, true);
        const quint64 again = box.Question();
        QCOMPARE(MessageText(&box), QString("Tones?"));
        box.findChild<QPushButton*>("pbOK")->click();
        QVERIFY(box.Consented(tones));
        QVERIFY(!box.Answered(again));

        // Run now, it takes its own OK.
        ModalAnswerer::AcceptNext();
        box.exec();
        QVERIFY(box.m_bResult);
        QVERIFY(box.Consented(again));
    }

    void stopDuringWait()
    {
        Colours(true, true, false, false);
        ui().le_ms->setText("5000");
        // Timed from the first level's wait on: Stop ends it long before
        // its five seconds.
        const auto clock = std::make_shared<QElapsedTimer>();
        fx->OnShown([this, clock](const QString& c) {
            if (c != "0,0,0" || clock->isValid())
                return;
            clock->start();
            QTimer::singleShot(50, ui().pb_stop, &QPushButton::click);
        });
        colourWindow->setColor("9,9,9");
        colourWindow->show();
        Measure();
        QVERIFY(clock->isValid());
        QVERIFY2(clock->elapsed() < 4000, qPrintable(QString::number(clock->elapsed())));
        QCOMPARE(fx->CountOf("MES,1"), 0);
        QCOMPARE(page->usedRows, 0); // no separator
        QCOMPARE(colourWindow->windowTitle(), QString("0,0,0"));
        QVERIFY(ui().pb_measure->isEnabled() && !ui().pb_stop->isEnabled());
    }

    // Closing the colour window aborts the scan before its next level; the
    // level on screen is still measured and keeps its row.
    void colourWindowClosedMidRun_data()
    {
        QTest::addColumn<bool>("inExchange");
        QTest::addColumn<int>("rows");
        QTest::newRow("during the wait") << false << 2;
        QTest::newRow("during the exchange") << true << 2;
    }

    void colourWindowClosedMidRun()
    {
        QFETCH(bool, inExchange);
        QFETCH(int, rows);
        Colours(true, false, false, false);
        ui().le_ms->setText(inExchange ? "0" : "600");
        const std::shared_ptr<int> readingsAtClose
            = fx->CloseWhenShown(colourWindow.get(), "15,0,0", inExchange, 2);
        QStringList message;
        ModalAnswerer::Run([&](QWidget* box) {
            message = ModalAnswerer::VisibleTexts(box);
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        Measure();
        QCOMPARE(*readingsAtClose, inExchange ? 2 : 1);
        QCOMPARE(message, QStringList{"Color window is closed!  measurement aborted!"});
        QCOMPARE(page->usedRows, rows);
        QCOMPARE(fx->CountOf("MES,1"), rows);
        QVERIFY(ui().pb_measure->isEnabled());
    }

    // Closing the page mid-wait stops the scan like Stop.
    void pageClosedMidRun()
    {
        Colours(true, false, false, false);
        page->show();
        const std::shared_ptr<int> readingsAtClose = fx->CloseWhenShown(page.get(), "15,0,0", false, 0);
        colourWindow->setColor("9,9,9");
        colourWindow->show();
        ui().le_ms->setText("300");
        Measure();
        QCOMPARE(*readingsAtClose, 1);
        QCOMPARE(fx->CountOf("MES,1"), 1);
        QCOMPARE(page->usedRows, 1);
        QVERIFY(!page->isVisible());
        QVERIFY(ui().pb_measure->isEnabled());
    }

    void colourWindowClosedBeforeTheScan()
    {
        Colours(false, false, true, false);
        AnswerConfirmation(true, [this] { colourWindow->close(); });
        ui().pb_measure->click();
        QVERIFY(WaitFor([this] { return !page->IsBusy(); }, 20000));
        QCOMPARE(fx->CountOf("MES,1"), 17);
    }

    // "ER" ends the colour; no "OK" ends it with a log line; a reply in
    // another layout loses its level only, without a point on the curve.
    void faultyReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("redRows");
        QTest::addColumn<int>("redPoints");
        QTest::addColumn<QString>("logged");
        QTest::newRow("error code") << QByteArray("ER10") << 2 << 2 << QString();
        QTest::newRow("no OK") << QByteArray("NG00,P1,0,0.3,0.3,10,0,0") << 2 << 2 << "Mes failed!";
        QTest::newRow("other layout") << QByteArray("OK00,P1,0,0.3,0.3,10") << 16 << 16 << "Format error!";
    }

    void faultyReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, redRows);
        QFETCH(int, redPoints);
        QFETCH(QString, logged);
        Colours(true, true, false, false);
        fx->OnShown(
            [this, reply](const QString& c) { fx->FixReply("MES,1", c == "31,0,0" ? reply : QByteArray()); });
        Measure();
        QCOMPARE(page->curveData[0].MeasuredCount(), redPoints);
        QCOMPARE(Values(GammaGraph(0)).size(), redPoints);
        QCOMPARE(Values(GammaGraph(1)).size(), 17);
        QCOMPARE(page->usedRows, redRows + 1 + 17 + 1);
        QCOMPARE(Label(table(), redRows), QString());
        if (!logged.isEmpty())
            QVERIFY(fx->Log().contains("] " + logged));
        if (redPoints == 16)
            QVERIFY(!Keys(GammaGraph(0)).contains(31));
        QCOMPARE(page->FailureText(), QString("Part of the scan got no reading from the probe!"));

        // The export leaves the levels without a value empty.
        const QStringList lines = Export("faulty.csv");
        QCOMPARE(lines[1], QString("Tone,Red,Green,R_Δx,R_Δy,R_Δz,G_Δx,G_Δy,G_Δz"));
        QVERIFY2(lines[4].startsWith("31,,"), qPrintable(lines[4]));
        QCOMPARE(lines[4].split(',').size(), 9);
        QVERIFY(lines[4].split(',')[2] != QString());
    }

    void silentProbeSkipsTheColour()
    {
        Colours(true, true, false, false);
        fx->OnShown([this](const QString& c) { fx->Probe().Sim().SetMute(c == "47,0,0"); });
        Measure(true, 40000);
        QCOMPARE(page->curveData[0].MeasuredCount(), 3);
        QCOMPARE(page->curveData[1].MeasuredCount(), 17);
        QCOMPARE(page->usedRows, 3 + 1 + 17 + 1);
        QVERIFY(fx->Log().contains("] Command execution error time out!"));
    }

    // The probe unplugged under a running scan (the port panel follows the
    // port and closes it, as in the main window), during a level's reading
    // or in a level's wait: the scan ends at once and says that the port
    // stopped the measurement, not the display mode of a next level nor a
    // time-out; the levels measured stay and nothing more is sent. The line
    // follows a change of language, either way.
    void portCutsTheScan_data()
    {
        QTest::addColumn<bool>("inWait");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("at"); // the colour on show at the cut
        QTest::addColumn<int>("measured");
        QTest::newRow("unplug during a reading") << false << false << "31,0,0" << 2;
        QTest::newRow("unplug in a level's wait, Chinese") << true << true << "0,0,0" << 0;
    }

    void portCutsTheScan()
    {
        QFETCH(bool, inWait);
        QFETCH(bool, chinese);
        QFETCH(QString, at);
        QFETCH(int, measured);
        const QString lost = "Measurement stopped: serial port lost!";
        QVERIFY(TintaroTest::UseChinese(true));
        const QString lostZh = qApp->translate("PortCause", "Measurement stopped: serial port lost!");
        QVERIFY(lostZh != lost);
        fx->Probe().CloseSharedPort();
        qxSerialPortSetting panel;
        QVERIFY(PanelOpen::On(&panel, fx->Probe()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        if (inWait) {
            ui().le_ms->setText("60000");
            // The window is up on white: the first level turns it black.
            colourWindow->setColor("255,255,255");
            colourWindow->show();
        }
        Colours(true, false, false, false);
        QElapsedTimer sinceCut;
        fx->OnShown([&](const QString& c) {
            if (c != at || !page->IsScanning())
                return;
            if (!inWait) {
                // The level's reading has reached the probe, which has not
                // answered it yet.
                fx->HoldReplies();
                When(
                    page.get(), [&] { return fx->CountOf("MES,1") == measured + 1; },
                    [&] {
                        fx->Probe().Sim().Unplug();
                        sinceCut.start();
                    });
                return;
            }
            fx->Probe().Sim().Unplug();
            sinceCut.start();
        });
        Measure(true, 40000);
        QVERIFY(sinceCut.isValid());
        QVERIFY2(
            sinceCut.elapsed() < TintaroTest::Scaled(10000), qPrintable(QString::number(sinceCut.elapsed())));
        QCOMPARE(page->FailureText(), chinese ? lostZh : lost);
        QVERIFY2(fx->Log().contains("] " + page->FailureText()), qPrintable(fx->Log()));
        QVERIFY2(!fx->Log().contains("Display mode not set") && !fx->Log().contains("time out")
                && !fx->Log().contains(
                    qApp->translate("PortCause", "Display mode not set: serial port lost!"))
                && !fx->Log().contains(
                    qApp->translate("qxPublicConfig", "Command execution error time out!")),
            qPrintable(fx->Log()));
        QCOMPARE(page->curveData[0].MeasuredCount(), measured);
        QCOMPARE(page->usedRows, measured);
        QCOMPARE(fx->CountOf("MES,1"), measured + (inWait ? 0 : 1));
        QCOMPARE(fx->Shown().last(), at);
        QVERIFY(ui().pb_measure->isEnabled() && !ui().pb_stop->isEnabled());

        // The line follows the language, both ways.
        const auto lineReads = [this](const QString& text) {
            return WaitFor([&] { return page->FailureText() == text; }, 2000);
        };
        QVERIFY(TintaroTest::UseChinese(!chinese));
        QVERIFY2(lineReads(chinese ? lost : lostZh), qPrintable(page->FailureText()));
        QVERIFY(TintaroTest::UseChinese(chinese));
        QVERIFY2(lineReads(chinese ? lostZh : lost), qPrintable(page->FailureText()));
    }

    // The 59-line file of a red and white scan, and the remembered path.
    void exportAfterARedAndWhiteScan()
    {
        Colours(true, false, false, true);
        Measure();
        const QString path = TestEnv::Current()->Path("gamma.csv");
        FileDialogAnswer answer(QStringList{path, QString()});
        ui().pb_save->click();
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.csv)"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains('\r'));
        const QStringList lines = QString::fromUtf8(bytes).split('\n');
        QCOMPARE(lines.size(), 60);
        QVERIFY(lines[0].startsWith("Date,"));
        QCOMPARE(lines[1], QString("Tone,Red,White,R_Δx,R_Δy,R_Δz,W_Δx,W_Δy,W_Δz"));
        QVERIFY(lines[18].startsWith("255,1,1,0,0,0,0,0,0"));
        QCOMPARE(lines[20], QString("Red"));
        QCOMPARE(lines[21],
            QString("Tone,X,Y,Z,x,y,Lv,u',v',Tcp,duv,λd,Pe,Δt,Sync Mode,Measure Speed,"
                    "Averaging Times,Integration Time,Date,Time,"));
        QCOMPARE(lines[40], QString("White"));
        QVERIFY(lines[58].startsWith("255,"));
        QCOMPARE(lines[58].count(','), 20);
        QCOMPARE(QSettings("QXVO", "qxTintaro").value("file/OpenGammaCsvDir").toString(), path);

        ui().pb_save->click(); // the next dialog proposes the same file
        QCOMPARE(answer.Dirs().last(), path);
        QCOMPARE(page->FailureText(), QString());

        // A file that cannot be written is said on the page.
        FileDialogAnswer unwritable(TestEnv::Current()->Path("no/such/folder/gamma.csv"));
        ui().pb_save->click();
        QCOMPARE(page->FailureText(), QString("Export failed!"));
    }

    void exportBeforeAnyScanWritesNothing()
    {
        QSettings("QXVO", "qxTintaro").remove("file/OpenGammaCsvDir");
        const QStringList lines = Export("nothing.csv");
        QVERIFY(lines.isEmpty());
        QVERIFY(!QFile::exists(TestEnv::Current()->Path("nothing.csv")));
        QVERIFY(!QSettings("QXVO", "qxTintaro").contains("file/OpenGammaCsvDir"));
    }

    // After Delete Row the separators stay unlabelled, so every colour keeps
    // its title line in the export.
    void deleteRowKeepsTheSections()
    {
        Colours(true, true, false, false);
        Measure();
        table()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 3), true);
        ModalAnswerer::AcceptNext();
        page->slot_twMeasureData_DeleteRow();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Are you sure to delete data of this line?"});
        QCOMPARE(page->usedRows, 34);
        QCOMPARE(Label(table(), 14), QString("15"));
        QCOMPARE(Label(table(), 15), QString());
        QCOMPARE(Label(table(), 16), QString("17"));
        QCOMPARE(Label(table(), 33), QString());
        // The curves keep the deleted levels.
        QCOMPARE(Values(GammaGraph(0)).size(), 17);

        const QStringList lines = Export("deleted.csv");
        QCOMPARE(lines[20], QString("Red"));
        QCOMPARE(lines[22 + 15], QString());
        QCOMPARE(lines[22 + 16], QString("Green"));
        QCOMPARE(lines.size(), 22 + 15 + 3 + 17);
    }

    // A Delete Row that takes the separator between red and green: the green
    // rows still export under "Green", each colour under its own title.
    void deleteRowAcrossTheSeparator()
    {
        Colours(true, true, false, false);
        Measure();
        QCOMPARE(Label(table(), 17), QString());
        table()->setRangeSelected(QTableWidgetSelectionRange(16, 0, 17, 3), true);
        ModalAnswerer::AcceptNext();
        page->slot_twMeasureData_DeleteRow();
        QCOMPARE(page->usedRows, 34);

        const QStringList lines = Export("separator.csv");
        QCOMPARE(lines[20], QString("Red"));
        QCOMPARE(lines[22 + 16], QString());
        QCOMPARE(lines[22 + 17], QString("Green"));
        QCOMPARE(lines.size(), 22 + 16 + 3 + 17);
        // Every green row is a green level: x near the green primary.
        for (int i = 22 + 16 + 2; i < lines.size(); ++i)
            QVERIFY2(lines[i].split(',').value(4).toDouble() < 0.4, qPrintable(lines[i]));
    }

    // The Save dialog proposes a file (not a folder); a name handed back
    // without ".csv" (a desktop's dialog asks nothing about it) is that
    // ".csv" file, and the page asks before it replaces an existing one.
    void saveProposesAFileAndAddsCsv()
    {
        QSettings("QXVO", "qxTintaro").remove("file/OpenGammaCsvDir");
        Colours(true, false, false, false);
        Measure();
        const QString typed = TestEnv::Current()->Path("gamma_no_suffix");
        QVERIFY(TestEnv::Current()->WriteFile("gamma_no_suffix.csv", "keep me\n"));
        const QList<QStringList> question{
            {"gamma_no_suffix.csv already exists.\nDo you want to replace it?"}};
        {
            FileDialogAnswer answer(typed);
            ModalAnswerer::Clear();
            ModalAnswerer::RejectNext();
            ui().pb_save->click();
            QVERIFY(answer.Dirs().first().endsWith(".csv"));
            QVERIFY(!QFileInfo(answer.Dirs().first()).isDir());
            QCOMPARE(ModalAnswerer::AllTexts(), question);
        }
        QCOMPARE(TestEnv::Current()->ReadFile("gamma_no_suffix.csv"), QByteArray("keep me\n"));
        QVERIFY(!QSettings("QXVO", "qxTintaro").contains("file/OpenGammaCsvDir"));
        {
            FileDialogAnswer answer(typed);
            ModalAnswerer::Clear();
            ModalAnswerer::AcceptNext();
            ui().pb_save->click();
            QCOMPARE(ModalAnswerer::AllTexts(), question);
        }
        QVERIFY(TestEnv::Current()->ReadFile("gamma_no_suffix.csv").startsWith("Date,"));
        QVERIFY(!QFile::exists(typed));
        QCOMPARE(QSettings("QXVO", "qxTintaro").value("file/OpenGammaCsvDir").toString(), typed + ".csv");
    }

    void copyFromTheTable()
    {
        Colours(true, true, false, false);
        Measure();
        table()->setRangeSelected(QTableWidgetSelectionRange(16, 0, 18, 1), true);
        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        QCOMPARE(text.count('\n'), 2); // the separator row gives nothing
        QVERIFY(text.startsWith("255\t"));
        QVERIFY(text.section('\n', 1, 1).startsWith("0\t"));

        table()->clearSelection();
        table()->setRangeSelected(QTableWidgetSelectionRange(17, 0, 17, 5), true);
        ModalAnswerer::Clear();
        page->slot_twMeasureData_DeleteRow(); // separator only: nothing asked
        page->slot_twMeasureData_Copy();
        QCOMPARE(QApplication::clipboard()->text(), QString());
        QCOMPARE(page->usedRows, 36);
    }

    void checkBoxesShowAndChooseColours()
    {
        ui().cbGammaCurveR->setChecked(false);
        QVERIFY(!GammaGraph(0)->visible());
        Colours(false, true, false, false);
        Measure();
        QCOMPARE(page->curveData.size(), 1);
        QCOMPARE(page->curveData[0].colorName, QString("Green"));
        // New graphs follow the boxes.
        QVERIFY(!GammaGraph(0)->visible());
        QVERIFY(GammaGraph(1)->visible());
        ui().cbDeltaY->setChecked(false);
        QVERIFY(!DeltaGraph(1)->visible());
        // The difference plot shows the chosen colour, or nothing.
        QVERIFY(Values(DeltaGraph(0)).isEmpty());
        ui().cbbChromaticity->setCurrentText("Green");
        QCOMPARE(Values(DeltaGraph(0)).size(), 17);
        ui().cbbChromaticity->setCurrentText("Blue");
        QVERIFY(Values(DeltaGraph(0)).isEmpty());
        QCOMPARE(page->chromaticityPlot->xAxis->range(), QCPRange(0, 255));
        ui().cbGammaCurveDotDisplay->setChecked(false);
        QCOMPARE(GammaGraph(1)->scatterStyle().shape(), QCPScatterStyle::ssDot);
    }

    void languageChange()
    {
        ui().le_ms->setText("7");
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        QCOMPARE(ui().le_ms->text(), QString("7"));
        QCOMPARE(ui().cbbChromaticity->itemText(3), QString::fromUtf8("白"));
        QVERIFY(ui().pb_measure->text() != QString("Measure"));
        QCOMPARE(page->tableMenu->actions().first()->text(), QString::fromUtf8("复制"));
        QCOMPARE(page->windowTitle(), QString("Gamma"));
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
        QCOMPARE(page->tableMenu->actions().first()->text(), QString("Copy"));
    }

    // The open question follows a change of language with the values it
    // asks about, also the warning that the results go, and comes back.
    void languageSwitchWhileAsked()
    {
        const QString chineseQuestion = QString::fromUtf8("色阶：16，间隔：7 ms ？");
        const QString chineseWarning = QString::fromUtf8("将清除当前结果！");
        ui().le_ms->setText("7");
        Colours(true, false, false, false);
        for (const bool withResults : {false, true}) {
            QStringList seen;
            AnswerConfirmation(false, [this, &seen] {
                qxMessageDlg* box = page->messageDlg;
                seen << MessageText(box);
                if (!TintaroTest::UseChinese(true))
                    return;
                WaitMs(50);
                seen << MessageText(box);
                TintaroTest::UseChinese(false);
                WaitMs(50);
                seen << MessageText(box);
            });
            ui().pb_measure->click();
            QVERIFY(WaitFor([this] { return !page->IsBusy(); }, 10000));
            QCOMPARE(seen.size(), 3);
            const QString english = withResults
                ? QString("Will clear current result! \nTones : 16, Interval : 7 ms ? ")
                : QString("Tones : 16, Interval : 7 ms ? ");
            QCOMPARE(seen[0], english);
            QCOMPARE(seen[1], withResults ? chineseWarning + "\n" + chineseQuestion : chineseQuestion);
            QCOMPARE(seen[2], english);
            if (!withResults)
                Measure(); // the next question warns that these results go
        }
    }

    // In Chinese the chooser's texts are translated; the difference plot
    // still shows the chosen colour, during the scan and after it, and the
    // table's word columns are translated while the export keeps its names.
    void chromaticityChartInChinese()
    {
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        QCOMPARE(ui().cbbChromaticity->currentText(), QString::fromUtf8("红"));
        QVERIFY(table()->horizontalHeaderItem(0)->text() != QString("Tone"));
        QVERIFY(table()->horizontalHeaderItem(14)->text() != QString("Sync Mode"));
        Colours(true, false, false, true);
        Measure();
        QCOMPARE(Values(DeltaGraph(0)).size(), 17); // red, drawn by the scan
        QCOMPARE(Values(DeltaGraph(0)).last(), 0.0);
        ui().cbbChromaticity->setCurrentIndex(3); // white
        QCOMPARE(Values(DeltaGraph(2)).size(), 17);
        QCOMPARE(page->chromaticityPlot->xAxis->range(), QCPRange(0, 255));
        ui().cbbChromaticity->setCurrentIndex(1); // green: not scanned
        QVERIFY(Values(DeltaGraph(0)).isEmpty());

        const QStringList lines = Export("gamma_zh.csv");
        QCOMPARE(lines.value(1), QString("Tone,Red,White,R_Δx,R_Δy,R_Δz,W_Δx,W_Δy,W_Δz"));
        QCOMPARE(lines.value(21),
            QString("Tone,X,Y,Z,x,y,Lv,u',v',Tcp,duv,λd,Pe,Δt,Sync Mode,Measure Speed,"
                    "Averaging Times,Integration Time,Date,Time,"));
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
        QCOMPARE(table()->horizontalHeaderItem(0)->text(), QString("Tone"));
        QCOMPARE(ui().cbbChromaticity->currentText(), QString("Green"));
    }

    // A scan whose every reading fails says so on the page, in both
    // languages (pictures for a person to look at).
    void noReadingLineInBothLanguages()
    {
        page->resize(page->minimumSize());
        page->show();
        fx->FixReply("MES,1", "ER10");
        for (const bool chinese : {false, true}) {
            QVERIFY(TintaroTest::UseChinese(chinese));
            WaitMs(50);
            Colours(true, false, false, false);
            Measure();
            QCOMPARE(page->curveData[0].MeasuredCount(), 0);
            const QString line = page->FailureText();
            if (chinese)
                QVERIFY2(!line.isEmpty() && !line.contains("scan"), qPrintable(line));
            else
                QCOMPARE(line, QString("The scan got no reading from the probe!"));
            QVERIFY(
                !TintaroTest::Grab(page.get(), chinese ? "gamma_failure_zh" : "gamma_failure_en").isEmpty());
        }
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }

    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        Measure();
        page->resize(page->minimumSize());
        page->show();
        QVERIFY(!TintaroTest::Grab(page.get(), "gamma_en").isEmpty());
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50);
        QVERIFY(!TintaroTest::Grab(page.get(), "gamma_zh").isEmpty());
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }
};

TINTARO_TEST_MAIN(tst_Gamma)
#include "tst_Gamma.moc"
