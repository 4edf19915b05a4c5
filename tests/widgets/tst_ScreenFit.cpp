// Every window of the program opens whole on its screen.

#include "TintaroTest.h"

#include "widgets/ScreenFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

class tst_ScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void inside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("placed");
        // A screen of 1280 x 1000 whose task bar takes the bottom 40 pixels.
        QTest::newRow("fits where it is") << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
        QTest::newRow("past the bottom") << QRect(100, 700, 600, 400) << QRect(100, 560, 600, 400);
        QTest::newRow("past the right") << QRect(1000, 100, 600, 400) << QRect(680, 100, 600, 400);
        QTest::newRow("above and left of the screen") << QRect(-50, -20, 600, 400) << QRect(0, 0, 600, 400);
        QTest::newRow("taller than the screen") << QRect(100, 50, 600, 1200) << QRect(100, 0, 600, 960);
        QTest::newRow("larger every way") << QRect(-10, -10, 2000, 1500) << QRect(0, 0, 1280, 960);
    }

    void inside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, placed);
        const QRect available(0, 0, 1280, 960);
        QCOMPARE(ScreenFit::Inside(frame, available), placed);
        QVERIFY(available.contains(ScreenFit::Inside(frame, available)));
    }

    // A dialog that would open past the screen's foot is brought whole onto
    // the screen, and one that is too tall for it shrinks to its height.
    void dialogOpensWhole()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QWidget(&dialog));
        dialog.resize(available.width() / 2, available.height() + 200);
        dialog.move(available.left() + 10, available.top() + available.height() / 2);
        dialog.show();
        ScreenFit::Apply(&dialog);
        QVERIFY2(available.contains(dialog.frameGeometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(dialog.frameGeometry().x())
                           .arg(dialog.frameGeometry().y())
                           .arg(dialog.frameGeometry().width())
                           .arg(dialog.frameGeometry().height())));
    }
};

TINTARO_TEST_MAIN(tst_ScreenFit)
#include "tst_ScreenFit.moc"
