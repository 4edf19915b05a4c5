#pragma once

// The main measurement page on a hub, its shared port open on a simulated
// probe, for the tests of this folder.

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "Lumbrix.h"
#include "PortKeeper.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "qxFlickerSet.h"
#include "ui_qxFlickerSet.h"

#include <QSerialPort>
#include <QTableWidget>

#include <functional>
#include <memory>

class PageFixture
{
public:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxFlickerSet> page;
    DailyLogTail logTail;

    Ui::qxFlickerSetClass& ui() { return page->Form(); }
    QTableWidget* bright() { return ui().twMeasureBright; }
    QTableWidget* flicker() { return ui().twMeasureFlicker; }

    // Opens the port on a probe that takes `replyMs` over each command and
    // builds the page, which has not looked at the port yet: its next
    // UpdateWidget() takes the port up. `shown`: the page is the tab shown,
    // following the port as it closes.
    bool Build(int replyMs = 0, bool shown = false)
    {
        ModalAnswerer::Clear();
        setWhiteCoordinate(0.3333, 0.3333);
        probe.reset(new SimProbe);
        probe->SteadyReadings();
        probe->Sim().SetDelayMs(replyMs);
        if (!probe->IsStarted() || !probe->OpenSharedPort())
            return false;
        logTail.Mark();
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new qxFlickerSet(hub.get()));
        if (shown)
            page->SetPageActive(true);
        return true;
    }

    // Opens the port, builds the page and lets it see the open port.
    bool Start()
    {
        if (!Build())
            return false;
        page->UpdateWidget();
        if (!WaitFor([this] { return page->TakenUp() && ui().pbMeasure->isEnabled(); }, 5000))
            return false;
        probe->Sim().ClearReceived();
        return true;
    }

    void Stop()
    {
        page.reset();
        hub.reset();
        probe.reset();
    }

    QSerialPort* SharedPort() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

    QString Log() { return logTail.Text(); }

    QStringList Commands()
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    // The colour of the n-th measurement (1-based), as x, y, Lv.
    void VaryColour(std::function<void(int n, double& x, double& y, double& lv)> colour)
    {
        probe->Sim().Edit([colour](ProbeModel& m) {
            m.beforeMeasure = [colour](ProbeModel& m) {
                double x = 0.3127, y = 0.329, lv = 100;
                colour(m.measureCount, x, y, lv);
                m.SetxyLv(x, y, lv);
            };
        });
    }

    // Continuous measurement with the given count, interval and delay.
    void SetCont(const QString& count, const QString& seconds = "0", const QString& ms = "0",
        const QString& delay = "0")
    {
        ui().rb_Cont->click();
        ui().le_Count->setText(count);
        ui().le_InterValMin->setText(seconds);
        ui().le_InterValSec->setText(ms);
        ui().le_Delay->setText(delay);
    }

    // Clicks Measure and waits for what it started to end. A continuous run
    // goes on from the event loop after the click has returned.
    bool RunToEnd(int timeoutMs = 30000)
    {
        ui().pbMeasure->click();
        return WaitFor([this] { return !page->RunActive(); }, timeoutMs);
    }

    // The page after a run (or a start given up): the controls back, the
    // count as set, the shared port no longer taken up by the run.
    void ExpectIdleAfterRun(const QString& count)
    {
        QVERIFY(!page->ThreadedRunActive());
        QCOMPARE(page->remainingCount, 0);
        QVERIFY(ui().pbMeasure->isEnabled());
        QVERIFY(ui().rb_Single->isEnabled());
        QVERIFY(ui().groupBox_3->isEnabled());
        QVERIFY(ui().gb_Brightness_3->isEnabled());
        QVERIFY(ui().pbSaveAs->isEnabled());
        QVERIFY(ui().pb0Cal->isEnabled());
        QVERIFY(ui().pbClearData->isEnabled());
        QVERIFY(!ui().pbStop->isEnabled());
        QVERIFY(ui().le_Count->isEnabled());
        QCOMPARE(ui().le_Count->text(), count);
        QVERIFY(!SyncMeasuring());
    }

    static QString Label(QTableWidget* table, int row)
    {
        QTableWidgetItem* item = table->verticalHeaderItem(row);
        return item ? item->text() : QString();
    }

    static QString Text(QTableWidget* table, int row, int column)
    {
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString("<none>");
    }

    // A threaded run holds the probe: the shared port is closed for it.
    bool SyncMeasuring() { return PortKeeper::RunActive() && !SharedPort()->isOpen(); }
};
