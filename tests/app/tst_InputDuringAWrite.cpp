// The user's clicks and keys while a page writes into the probe's memory:
// each acts as it is made, whatever the probe's pace, and none waits for a
// write's answer. The probe either never answers the write (its time-out
// runs) or answers each of the first writes after 2.5 s.

#include "MainWindowFixture.h"
#include "PacedWrites.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include <QElapsedTimer>
#include <QSpinBox>
#include <QTabBar>

#include <algorithm>

class tst_InputDuringAWrite : public QObject, public MainWindowFixture
{
    Q_OBJECT

    // How long the slow probe takes over each of its first writes.
    static constexpr int kSlowWriteMs = 2500;
    static constexpr int kSlowWrites = 4;

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void actsAtOnce_data()
    {
        QTest::addColumn<QString>("page"); // "factory" or "user"
        QTest::addColumn<bool>("silent"); // the probe never answers the write; else 2.5 s a write
        QTest::newRow("factory, silent probe") << "factory" << true;
        QTest::newRow("factory, 2.5 s a write") << "factory" << false;
        QTest::newRow("user, silent probe") << "user" << true;
        QTest::newRow("user, 2.5 s a write") << "user" << false;
    }

    void actsAtOnce()
    {
        QFETCH(QString, page);
        QFETCH(bool, silent);
        freshAppDir(settingIni(page == "factory" ? "KWP7" : "", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qxPublicConfig* writer = page == "factory" ? static_cast<qxPublicConfig*>(w.FactoryCalibrationPage())
                                                   : static_cast<qxPublicConfig*>(w.UserCalibrationPage());
        QVERIFY(writer);
        QTabWidget* tabs = w.Form().tabWidget;
        tabs->setCurrentWidget(writer);
        QVERIFY(PanelOpen::On(w.PortSetting(), probe));
        QVERIFY(MakeDownloadReady(w, writer, "Keys"));

        const PacedWrites paced(probe, [silent](int n) {
            return silent ? -1 : n <= kSlowWrites ? kSlowWriteMs : 0;
        });
        probe.Sim().ClearReceived();
        ModalAnswerer::AcceptNext();
        writer->findChild<QPushButton*>("pbDownload")->click();
        QVERIFY(WaitFor([&] { return paced.Count() >= 1; }, 10000));

        // A tab clicked and a key pressed, in turn, while the first writes
        // wait for their answers: each is timed from its posting to its
        // effect. The key goes to the main window's red level of the
        // colour window (the other pages wait for the write).
        QWidget* other = tabs->widget(tabs->currentIndex() == 0 ? 1 : 0);
        QSpinBox* keyed = w.findChild<QSpinBox*>("sbR");
        QVERIFY(other && keyed && keyed->isEnabled());
        QElapsedTimer posted;
        qint64 effectAt = -1;
        const auto clickTab = [&](QWidget* to) {
            effectAt = -1;
            QTabBar* bar = tabs->tabBar();
            const QMetaObject::Connection seen
                = connect(tabs, &QTabWidget::currentChanged, this, [&] { effectAt = posted.elapsed(); });
            posted.start();
            const bool sent = WindowSystem::PostClickAt(bar, bar->tabRect(tabs->indexOf(to)).center());
            const bool acted = WaitFor([&] { return effectAt >= 0; }, 10000);
            disconnect(seen);
            return sent && acted && tabs->currentWidget() == to ? effectAt : qint64(-1);
        };
        const auto pressUp = [&] {
            effectAt = -1;
            const int before = keyed->value();
            const QMetaObject::Connection seen = connect(keyed, QOverload<int>::of(&QSpinBox::valueChanged),
                this, [&] { effectAt = posted.elapsed(); });
            posted.start();
            const bool sent = WindowSystem::PostKey(keyed, Qt::Key_Up, QString());
            const bool acted = WaitFor([&] { return effectAt >= 0; }, 10000);
            disconnect(seen);
            return sent && acted && keyed->value() == before + 1 ? effectAt : qint64(-1);
        };
        QList<qint64> lags;
        keyed->setValue(100);
        keyed->activateWindow();
        keyed->setFocus();
        lags << pressUp() << clickTab(other) << clickTab(writer);
        keyed->setFocus();
        lags << pressUp() << clickTab(other);
        // All of it while the write ran.
        QVERIFY(PortKeeper::WriteRunning());
        // Each acted, most at once (a tenth of a second), none after a
        // whole write: the busy machine's scheduler may delay one.
        QVERIFY2(!lags.contains(-1), qPrintable(QString::number(lags.indexOf(-1))));
        QList<qint64> sorted = lags;
        std::sort(sorted.begin(), sorted.end());
        const QString said = [&] {
            QStringList t;
            for (qint64 lag : lags)
                t << QString::number(lag);
            return t.join(' ');
        }();
        QVERIFY2(sorted.at(sorted.size() / 2) < 100, qPrintable(said));
        QVERIFY2(sorted.last() < qMin<qint64>(500, TintaroTest::Scaled(8000) / 2), qPrintable(said));

        // The write ends as it would have: its box, then the main window
        // takes a click.
        QVERIFY(WaitFor([&] { return ModalAnswerer::AnsweredCount() == 1 && !PageBusy::OutcomeOwed(); },
            silent ? 30000 : 30000));
        const QString outcome = ModalAnswerer::LastTexts().join('\n');
        if (silent)
            QVERIFY2(outcome.contains("The probe did not answer"), qPrintable(outcome));
        else
            QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));
        QVERIFY2(ModalAnswerer::UnexpectedCount() == 0, qPrintable(ModalAnswerer::LastTexts().join('|')));
        QVERIFY(ClickThroughTheWindowSystem(w).mainTab);
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_InputDuringAWrite)
#include "tst_InputDuringAWrite.moc"
