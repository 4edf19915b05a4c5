// The measurement page's continuous run in the main window, with the colour
// gamut dialog opened from the menu while the run goes on.

#include "SimProbe.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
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
        // The page's reset on the open port has read the channel.
        QVERIFY(WaitFor([&] { return form.pbMeasure->isEnabled(); }, 15000));
        QVERIFY(SimProbe::WaitSharedPortFree());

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
        QVERIFY(!w.Hub()->syncMeasuring);
        QVERIFY(form.pbMeasure->isEnabled());

        auto* x1 = gamut->findChild<QLineEdit*>("le_MFlickerX1");
        QVERIFY(x1);
        gamut->findChild<QPushButton*>("pbmes1")->click();
        QVERIFY(WaitFor([&] { return qAbs(x1->text().toDouble() - 0.3127) < 0.001; }, 5000));

        gamut->close();
        QVERIFY(WaitFor([&] { return gamut.isNull(); }, 2000));
    }
};

TINTARO_TEST_MAIN(tst_RunAndDialogs)
#include "tst_RunAndDialogs.moc"
