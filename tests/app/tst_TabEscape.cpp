// Escape in a tab page: the page stays in its tab, wherever the focus is in
// it; a dialog shown as a window of its own still closes on Escape.

#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "link/SerialPortHolder.h"
#include "link/qxPublicConfig.h"
#include "platform/AppPaths.h"
#include "ui_qxTintaro.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTabWidget>

class tst_TabEscape : public QObject
{
    Q_OBJECT

private:
    int m_caseNo = 0;

    void freshAppDir(const QString& extendTabs)
    {
        const QString dir = TestEnv::Current()->Path(QStringLiteral("escape%1").arg(++m_caseNo));
        QDir().mkpath(dir + "/sysconfig");
        AppPaths::SetApplicationDir(dir);
        QFile f(dir + "/sysconfig/setting.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\nextendTab=%1\n")
                    .arg(extendTabs)
                    .toUtf8());
    }

    // Where the focus can be in a page: the page itself and every child that
    // takes the keyboard focus and is on show.
    static QList<QWidget*> FocusPlaces(QWidget* page)
    {
        QList<QWidget*> places{page};
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(page) && w->isEnabled() && !w->isWindow())
                places << w;
        }
        return places;
    }

private slots:
    void init() { ModalAnswerer::Clear(); }

    void cleanup()
    {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (port->isOpen())
            port->close();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // Every tab of both tab sets (the JWA and the older waveform page are
    // never built together).
    void escapeKeepsEveryTabPage_data()
    {
        QTest::addColumn<QString>("extendTabs");
        QTest::addColumn<int>("tabs");
        QTest::newRow("JWA waveform") << "WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM" << 7;
        QTest::newRow("older waveform") << "WAVEFORM_DSP" << 5;
    }

    void escapeKeepsEveryTabPage()
    {
        QFETCH(QString, extendTabs);
        QFETCH(int, tabs);
        freshAppDir(extendTabs);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTabWidget* tabWidget = w.Form().tabWidget;
        QCOMPARE(tabWidget->count(), tabs);
        for (int i = 0; i < tabWidget->count(); ++i) {
            tabWidget->setCurrentIndex(i);
            QWidget* page = tabWidget->widget(i);
            QVERIFY(page->isVisible());
            for (QWidget* place : FocusPlaces(page)) {
                place->setFocus();
                QTest::keyClick(place, Qt::Key_Escape);
                const QString where = tabWidget->tabText(i) + QLatin1Char('/') + place->objectName()
                    + QLatin1Char(' ') + QLatin1String(place->metaObject()->className());
                QVERIFY2(page->isVisible(), qPrintable(where));
                QVERIFY2(tabWidget->currentWidget() == page, qPrintable(where));
                QVERIFY2(w.isVisible(), qPrintable(where));
                // A combo box's list or a menu opened on the way is closed
                // by the key itself; nothing else may stay open.
                QCOMPARE(QApplication::activePopupWidget(), nullptr);
            }
            // The page still shows in its tab after switching away and back.
            tabWidget->setCurrentIndex((i + 1) % tabWidget->count());
            tabWidget->setCurrentIndex(i);
            QVERIFY(page->isVisible());
        }
    }

    // The same dialog base, shown as a window of its own, closes on Escape.
    void escapeClosesADialogWindow()
    {
        qxPublicConfig dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Pictures of every tab after Escape, in both languages, for a person to
    // look at.
    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        freshAppDir(QStringLiteral("WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM"));
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (bool chinese : {false, true}) {
            QMetaObject::invokeMethod(&w, chinese ? "on_actionCHN_triggered" : "on_actionENG_triggered");
            WaitMs(100);
            QTabWidget* tabWidget = w.Form().tabWidget;
            for (int i = 0; i < tabWidget->count(); ++i) {
                tabWidget->setCurrentIndex(i);
                QWidget* page = tabWidget->widget(i);
                const QList<QWidget*> places = FocusPlaces(page);
                QWidget* place = places.value(places.size() / 2, page);
                place->setFocus();
                QTest::keyClick(place, Qt::Key_Escape);
                WaitMs(50);
                QVERIFY(!TintaroTest::Grab(&w,
                    QStringLiteral("escape_tab%1_%2")
                        .arg(i)
                        .arg(chinese ? QStringLiteral("zh") : QStringLiteral("en")))
                             .isEmpty());
            }
        }
        QMetaObject::invokeMethod(&w, "on_actionENG_triggered");
    }
};

TINTARO_TEST_MAIN(tst_TabEscape)
#include "tst_TabEscape.moc"
