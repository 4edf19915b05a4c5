// The gamma tab inside the main window: the window's colour window shows the
// scan's colours (the simulated display follows it), and closing it aborts.

#include "TintaroTest.h"

#include "GreyPageFixture.h"

#include "PortKeeper.h"

#include "app/qxTintaro.h"
#include "qxGamma.h"
#include "qxMessageDlg.h"
#include "ui_qxGamma.h"
#include "widgets/qxShowRGB.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <functional>

class tst_GammaInWindow : public QObject
{
    Q_OBJECT

    // Clicks OK in the tab's confirmation once it shows, after `whileOpen`.
    static void ConfirmWhenAsked(qxGamma* page, std::function<void()> whileOpen = {})
    {
        auto* poll = new QTimer(page);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, page, [page, poll, whileOpen] {
            if (!page->messageDlg->isVisible() || page->messageDlg->isModal())
                return;
            poll->deleteLater();
            poll->stop();
            if (whileOpen)
                whileOpen();
            page->messageDlg->findChild<QPushButton*>("pbOK")->click();
        });
        poll->start();
    }

private slots:
    void scanThroughTheWindowsColourWindow()
    {
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[sysConfig]\nFactoryCalibrationVisible=\n");
        GreyPageFixture fx;
        qxTintaro w;
        qxGamma* page = w.GammaPage();
        QVERIFY(page);
        fx.Follow(w.ColorWindow());
        fx.ClearCommands();

        page->Form()->cbGammaCurveG->setChecked(false);
        page->Form()->cbGammaCurveB->setChecked(false);
        page->Form()->cbGammaCurveW->setChecked(false);
        page->Form()->le_ms->setText("0");
        ConfirmWhenAsked(page);
        page->Form()->pb_measure->click();
        QVERIFY(WaitFor([&] { return !page->IsBusy(); }, 30000));

        QVERIFY(w.ColorWindow()->isVisible());
        QCOMPARE(fx.CountOf("MES,1"), 17);
        QCOMPARE(page->usedRows, 18);
        QCOMPARE(fx.Shown().mid(0, 2), (QStringList{"0,0,0", "15,0,0"}));
        QCOMPARE(w.ColorWindow()->windowTitle(), QString("0,0,0"));
        // The red level of 255 reads as the display's red.
        QVERIFY(qAbs(page->Form()->twMeasureData->item(16, 4)->text().toDouble() - 0.64) < 0.001);

        // Closing the window's colour window aborts the next scan.
        fx.OnShown([&](const QString& c) {
            if (c == "31,0,0")
                QTimer::singleShot(20, w.ColorWindow(), &QWidget::close);
        });
        QStringList message;
        ModalAnswerer::Run([&](QWidget* box) {
            message = ModalAnswerer::VisibleTexts(box);
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        page->Form()->le_ms->setText("200");
        ConfirmWhenAsked(page);
        page->Form()->pb_measure->click();
        QVERIFY(WaitFor([&] { return !page->IsBusy(); }, 30000));
        QCOMPARE(message, QStringList{"Color window is closed!  measurement aborted!"});
        QCOMPARE(page->usedRows, 3);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The port lost while the tab's question is up: OK says so on the tab,
    // and the colour window that Measure opened goes again, as the scan
    // never began.
    void colourWindowGoesWhenTheScanNeverBegins()
    {
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[sysConfig]\nFactoryCalibrationVisible=\n");
        GreyPageFixture fx;
        qxTintaro w;
        qxGamma* page = w.GammaPage();
        QVERIFY(page);
        QVERIFY(!w.ColorWindow()->isVisible());
        fx.ClearCommands();
        bool shownWhileAsked = false;
        ConfirmWhenAsked(page, [&] {
            shownWhileAsked = w.ColorWindow()->isVisible();
            PortKeeper::CloseLost();
        });
        page->Form()->pb_measure->click();
        QVERIFY(WaitFor([&] { return !page->IsBusy(); }, 5000));
        QVERIFY(shownWhileAsked);
        QCOMPARE(page->FailureText(), QString("Measurement not started: serial port lost!"));
        QVERIFY(!w.ColorWindow()->isVisible());
        QCOMPARE(fx.CountOf("MES,1"), 0);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }
};

TINTARO_TEST_MAIN(tst_GammaInWindow)
#include "tst_GammaInWindow.moc"
