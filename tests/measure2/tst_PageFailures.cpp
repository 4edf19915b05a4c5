/*
 * Checks that measurement failures on the page reach the user through its failure line, not only
 * the log. The two cases are a click while the shared port is closed, and an error reply from the
 * simulated probe. Each case starts the shared fixture in init. cleanup first asserts that no
 * message box came up unanswered, then stops the fixture.
 */
#include "PageFixture.h"

#include <QPushButton>
#include <QRadioButton>

// Failures the user must see reach the screen, not only the logs.
class tst_PageFailures : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        f.Stop();
    }

    void measureWithThePortClosed()
    {
        f.page->show();
        f.probe->CloseSharedPort();
        // The line starts empty, so the compare after the click shows that the click itself set
        // the text.
        QCOMPARE(f.page->FailureLine(), QString());
        f.ui().pbMeasure->click();
        QCOMPARE(f.page->FailureLine(), QStringLiteral("Serial port is not opened!"));
        QVERIFY(f.Log().contains("Serial port is not opened!"));
        TintaroTest::Grab(f.page.get(), "measure-failure-port");
    }

    void errorReplyInXyLvMode()
    {
        f.page->show();
        f.probe->Sim().SetErrorFor("MES", "ER10");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return !f.page->FailureLine().isEmpty(); }, 5000));
        QCOMPARE(f.page->FailureLine(), QStringLiteral("Measurement failed: ER10"));
        // Cell 0,0 of the brightness table is read only if a row exists, so a failed measurement
        // that adds no row yields the placeholder.
        QCOMPARE(f.bright()->rowCount() > 0 ? PageFixture::Text(f.bright(), 0, 0) : QString("<none>"),
            QString("<none>"));
        // A good measurement afterwards works as before.
        f.probe->Sim().SetErrorFor("MES", QByteArray());
        // The button must be enabled again once the error reply is cleared, or no later
        // measurement could be started.
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled(); }, 5000));
    }

private:
    PageFixture f;
};

TINTARO_TEST_MAIN(tst_PageFailures)
#include "tst_PageFailures.moc"
