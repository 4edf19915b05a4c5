// The gamma tab inside the main window: the window's colour window shows the
// scan's colours (the simulated display follows it), and closing it aborts.

#include "TintaroTest.h"

#include "GreyPageFixture.h"

#include "PortKeeper.h"
#include "WindowSystem.h"

#include "app/qxTintaro.h"
#include "qxGamma.h"
#include "qxMessageDlg.h"
#include "ui_qxGamma.h"
#include "ui_qxTintaro.h"
#include "widgets/qxShowRGB.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTabBar>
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

    // Presses Return in the tab's question once it takes keys, as the user
    // presses it.
    static void ReturnWhenAsked(qxGamma* page)
    {
        qxMessageDlg* box = page->messageDlg;
        When(
            page, [box] { return box->TakesKeys(); },
            [box] { WindowSystem::PostKey(box, Qt::Key_Return, QStringLiteral("\r")); });
    }

private slots:
    // The test's main windows live in the test's own process: closing one
    // must not end it.
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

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

    // Return on the tab's question: with no results to clear it starts the
    // scan; once results are in the table it keeps them, and the colour
    // window that Measure opened goes again. The main window takes a click
    // after the question, and Exit closes it.
    void returnOnTheStartQuestion()
    {
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[sysConfig]\nFactoryCalibrationVisible=\n");
        GreyPageFixture fx;
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qxGamma* page = w.GammaPage();
        QVERIFY(page);
        w.Form().tabWidget->setCurrentWidget(page);
        fx.Follow(w.ColorWindow());
        page->Form()->cbGammaCurveG->setChecked(false);
        page->Form()->cbGammaCurveB->setChecked(false);
        page->Form()->cbGammaCurveW->setChecked(false);
        page->Form()->le_ms->setText("0");
        fx.ClearCommands();

        ReturnWhenAsked(page);
        page->Form()->pb_measure->click();
        QVERIFY(WaitFor([&] { return !page->IsBusy(); }, 30000));
        QCOMPARE(fx.CountOf("MES,1"), 17);
        QCOMPARE(page->usedRows, 18);

        // The user closes the colour window; the next question would clear
        // the results.
        w.ColorWindow()->close();
        fx.ClearCommands();
        bool shownWhileAsked = false;
        When(
            page, [page] { return page->messageDlg->isVisible(); },
            [&] { shownWhileAsked = w.ColorWindow()->isVisible(); });
        ReturnWhenAsked(page);
        page->Form()->pb_measure->click();
        QVERIFY(WaitFor([&] { return !page->IsBusy(); }, 10000));
        QVERIFY(shownWhileAsked);
        QVERIFY(!page->messageDlg->isVisible());
        QVERIFY(!w.ColorWindow()->isVisible());
        QVERIFY(fx.Commands().isEmpty());
        QCOMPARE(page->usedRows, 18);
        QCOMPARE(page->FailureText(), QString());
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);

        // The main window takes a click, and Exit closes it.
        QTabWidget* tabs = w.Form().tabWidget;
        QTabBar* bar = tabs->tabBar();
        const int next = (tabs->currentIndex() + 1) % tabs->count();
        QTest::mouseClick(
            w.windowHandle(), Qt::LeftButton, Qt::NoModifier, bar->mapTo(&w, bar->tabRect(next).center()));
        QVERIFY(WaitFor([&] { return tabs->currentIndex() == next; }, 2000));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 3000));
    }
};

TINTARO_TEST_MAIN(tst_GammaInWindow)
#include "tst_GammaInWindow.moc"
