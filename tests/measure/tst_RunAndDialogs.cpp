// The measurement page's continuous run in the main window, with the colour
// gamut dialog opened from the menu while the run goes on.

#include "OtherReader.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxPublicConfig.h"
#include "measure/qxFlickerSet.h"
#include "ui_qxFlickerSet.h"
#include "ui_qxTintaro.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

class tst_RunAndDialogs : public QObject
{
    Q_OBJECT

private:
    static QWidget* OpenGamutDialog()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (QString(top->metaObject()->className()) == "qxColorGamut" && top->isVisible())
                return top;
        }
        return nullptr;
    }

    static bool ChannelRead(SimProbe& probe) { return probe.Sim().ReceivedCommands().contains("STR,3"); }

    // The page's reset on the open port (its first look at the port, a
    // second after it is shown) has read the channel, and the port is free.
    static bool PageReady(SimProbe& probe, qxFlickerSet* page)
    {
        return WaitFor(
                   [&] {
                       return ChannelRead(probe) && page->TakenUp() && page->Form().pbMeasure->isEnabled();
                   },
                   15000)
            && SimProbe::WaitSharedPortFree();
    }

private slots:
    void cleanup()
    {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (port->isOpen())
            port->close();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The dialog is modeless and nothing waits on it: the run keeps adding
    // rows while it is open, ends by itself with the port given back, and
    // the dialog measures on that port afterwards. Closed, it goes.
    void runGoesOnWithTheGamutDialogOpen()
    {
        ModalAnswerer::Clear();
        SimProbe probe;
        probe.SteadyReadings();
        QVERIFY(probe.OpenSharedPort());
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        Ui::qxFlickerSetClass& form = page->Form();
        QVERIFY(PageReady(probe, page));

        form.rb_Cont->click();
        form.le_Count->setText("40");
        form.le_InterValSec->setText("20");
        QPointer<QWidget> gamut;
        int rowsAtOpen = -1;
        When(
            &w, [&] { return page->BrightRowCount() >= 3; },
            [&] {
                rowsAtOpen = page->BrightRowCount();
                // Should the run stand still under the dialog (or the menu
                // action wait on it), the dialog is closed after a while and
                // the test fails.
                QTimer::singleShot(TintaroTest::Scaled(15000), &w, [] {
                    if (QWidget* open = OpenGamutDialog())
                        open->close();
                });
                w.Form().actionColorGamut->trigger();
                gamut = OpenGamutDialog();
            });
        QTest::mouseClick(form.pbMeasure, Qt::LeftButton);
        QVERIFY(page->ThreadedRunActive());

        QVERIFY(WaitFor([&] { return !gamut.isNull() && !page->RunActive(); }, 30000));
        QVERIFY(gamut->isVisible());
        QVERIFY(!gamut->isModal());
        QVERIFY(rowsAtOpen >= 3 && rowsAtOpen < 40);
        QCOMPARE(page->BrightRowCount(), 40);
        QCOMPARE(page->StatRowMarker(), 41);
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QVERIFY(!PortKeeper::RunActive());
        QVERIFY(form.pbMeasure->isEnabled());

        auto* x1 = gamut->findChild<QLineEdit*>("le_MFlickerX1");
        QVERIFY(x1);
        gamut->findChild<QPushButton*>("pbmes1")->click();
        QVERIFY(WaitFor([&] { return qAbs(x1->text().toDouble() - 0.3127) < 0.001; }, 5000));

        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
    }

    // Another tab chosen while a continuous start waits for another page's
    // exchange: no run starts on the page that is no longer shown, the port
    // stays open, and the page says so.
    void tabSwitchDuringTheStartsWait()
    {
        ModalAnswerer::Clear();
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxTintaro w;
        w.show();
        qxFlickerSet* page = w.MeasurePage();
        Ui::qxFlickerSetClass& form = page->Form();
        QVERIFY(PageReady(probe, page));

        form.rb_Cont->click();
        form.le_Count->setText("20");
        probe.Sim().SetDelayMs(400);
        probe.Sim().ClearReceived();
        // The other page's TYP is answered after 1.5 s: well after the tab
        // switch, well within the start's wait for its turn.
        probe.Sim().Edit([](ProbeModel& m) { m.replyDelayMs = 1100; });
        OtherReader other;
        other.SendAsync("TYP\r", 5000);
        bool clicked = false;
        When(
            &w, [&] { return clicked && other.Ended() == 0; },
            [&] { w.Form().tabWidget->setCurrentIndex(1); });
        clicked = true;
        QTest::mouseClick(form.pbMeasure, Qt::LeftButton);
        QVERIFY(WaitFor([&] { return !page->RunActive() && other.Ended() == 1; }, 10000));
        WaitMs(300);

        QCOMPARE(w.Form().tabWidget->currentIndex(), 1);
        QVERIFY(!probe.Sim().ReceivedCommands().contains("MES,1"));
        QCOMPARE(page->BrightRowCount(), 0);
        QVERIFY(!page->Worker());
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        QVERIFY(!PortKeeper::RunActive());
        QVERIFY(form.pbMeasure->isEnabled());
        QVERIFY(!form.pbStop->isEnabled());
        QVERIFY2(page->FailureText().contains("0 of 20 results"), qPrintable(page->FailureText()));
    }
};

TINTARO_TEST_MAIN(tst_RunAndDialogs)
#include "tst_RunAndDialogs.moc"
