// A dialog of the program opens whole on a small screen: the dialog base
// fits every window it shows into the screen's free area.

#include "TintaroTest.h"
#include "WindowSystem.h"

#include "calibration/qxMemeryCHInfo.h"
#include "shell/QXCommandTooler.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxVersionInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

namespace
{
// A 1280 x 1000 monitor whose task bar takes the bottom 40 pixels.
const QRect kScreen(0, 0, 1280, 1000);
const QRect kFree(0, 0, 1280, 960);

bool SetScreen(const QRect& geometry, const QRect& available)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The tests' offscreen screen takes the size of a small monitor.
    WindowSystem::ChangeScreenGeometry(screen, geometry, available);
    return WaitFor(
        [&] { return screen->geometry() == geometry && screen->availableGeometry() == available; }, 2000);
}

QString Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

using DialogMaker = std::function<qxPublicConfig*()>;
Q_DECLARE_METATYPE(DialogMaker)

class tst_DialogScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensWhole_data();
    void opensWhole();

private:
    QRect m_screen;
    QRect m_free;
};

void tst_DialogScreenFit::initTestCase()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    m_screen = screen->geometry();
    m_free = screen->availableGeometry();
    QVERIFY(SetScreen(kScreen, kFree));
}

void tst_DialogScreenFit::cleanupTestCase()
{
    QVERIFY(SetScreen(m_screen, m_free));
}

void tst_DialogScreenFit::init()
{
    ModalAnswerer::Clear();
}

void tst_DialogScreenFit::cleanup()
{
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
}

void tst_DialogScreenFit::opensWhole_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QRect>("asked"); // the place and size the dialog is shown at
    const DialogMaker console = [] { return new QXCommandTooler(nullptr, QStringLiteral("Command")); };
    // Its own showEvent reads the probe's settings after the base's.
    const DialogMaker settings
        = [] { return new qxPublicConfigNEW(nullptr, QStringLiteral("Para Setting")); };
    QTest::newRow("command console past the bottom right corner") << console << QRect(1000, 800, 633, 424);
    QTest::newRow("command console above and left of the screen") << console << QRect(-300, -200, 633, 424);
    QTest::newRow("settings past the bottom right corner") << settings << QRect(900, 700, 429, 424);
    QTest::newRow("settings larger than the free area") << settings << QRect(-20, 30, 1500, 1100);
    // Its own showEvent fills the channel table after the base's.
    const DialogMaker channels = [] { return new qxMemeryCHInfo(nullptr); };
    QTest::newRow("memory channels past the bottom right corner") << channels << QRect(1000, 800, 600, 500);
    const DialogMaker version = [] { return new qxVersionInfo(nullptr); };
    QTest::newRow("version past the bottom right corner") << version << QRect(1000, 800, 560, 300);
}

void tst_DialogScreenFit::opensWhole()
{
    QFETCH(DialogMaker, make);
    QFETCH(QRect, asked);
    std::unique_ptr<qxPublicConfig> dlg(make());
    dlg->setGeometry(asked);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const QRect frame = dlg->frameGeometry();
    QVERIFY2(kFree.contains(frame), qPrintable(Text(frame)));
    if (asked.width() <= kFree.width() && asked.height() <= kFree.height()) {
        // Moved in by the least distance, its size kept.
        QCOMPARE(dlg->size(), asked.size());
        QVERIFY2(frame.bottomRight() == kFree.bottomRight() || frame.topLeft() == kFree.topLeft(),
            qPrintable(Text(frame)));
    } else {
        QCOMPARE(frame, kFree); // shrunk to the free area
    }
}

TINTARO_TEST_MAIN(tst_DialogScreenFit)
#include "tst_DialogScreenFit.moc"
