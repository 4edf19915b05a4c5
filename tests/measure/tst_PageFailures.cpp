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
        QCOMPARE(f.page->FailureText(), QString());
        f.ui().pbMeasure->click();
        QCOMPARE(f.page->FailureText(), QStringLiteral("Serial port is not opened!"));
        QVERIFY(f.Log().contains("Serial port is not opened!"));
        TintaroTest::Grab(f.page.get(), "measure-failure-port");
    }

    void errorReplyInXyLvMode()
    {
        f.page->show();
        f.probe->Sim().SetErrorFor("MES", "ER10");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return !f.page->FailureText().isEmpty(); }, 5000));
        QCOMPARE(f.page->FailureText(), QStringLiteral("Measurement failed: ER10"));
        QCOMPARE(f.bright()->rowCount() > 0 ? PageFixture::Text(f.bright(), 0, 0) : QString("<none>"),
            QString("<none>"));
        // A good measurement afterwards works as before.
        f.probe->Sim().SetErrorFor("MES", QByteArray());
        QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled(); }, 5000));
    }

    // A measurement that got no answer, and a continuous run whose probe
    // was unplugged or whose tab was left, say so on the page in both
    // languages. The run's rows taken get their statistics.
    void failuresShownOnThePage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("line");
        QTest::newRow("time-out") << "timeout" << false << "Measurement time out!";
        QTest::newRow("time-out, Chinese") << "timeout" << true << "";
        QTest::newRow("unplug in a continuous run")
            << "unplug" << false
            << "Synchronous measurement: serial port lost! Synchronous measurement ended with ";
        QTest::newRow("unplug in a continuous run, Chinese") << "unplug" << true << "";
        QTest::newRow("tab left in a continuous run")
            << "leave" << false << "Measurement stopped on leaving the page: ";
        QTest::newRow("tab left in a continuous run, Chinese") << "leave" << true << "";
    }

    void failuresShownOnThePage()
    {
        QFETCH(QString, fault);
        QFETCH(bool, chinese);
        QFETCH(QString, line);
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        f.page->resize(1100, 700);
        f.page->show();
        QVERIFY(WaitFor([&] { return !f.ui().le_devicemodel->text().isEmpty(); }, 5000));
        if (fault == "timeout") {
            // The page's measurement request runs out of time.
            f.probe->Sim().SetMute(true);
            f.ui().pbMeasure->click();
            QVERIFY(WaitFor([&] { return !f.page->FailureText().isEmpty(); }, 10000));
            QVERIFY(WaitFor([&] { return f.ui().pbMeasure->isEnabled(); }, 5000));
        } else {
            const bool unplug = fault == "unplug";
            f.SetCont("1000", "0", "20");
            When(
                this, [this] { return f.page->BrightRowCount() >= 3; },
                [this, unplug] {
                    if (unplug)
                        f.probe->Sim().Unplug();
                    else
                        f.page->SetPageActive(false);
                });
            f.ui().pbMeasure->click();
            QVERIFY(WaitFor(
                [this] { return f.ui().pbMeasure->isEnabled() && !f.ui().pbStop->isEnabled(); }, 15000));
            const int n = f.page->BrightRowCount();
            QVERIFY(n >= 3 && n < 1000);
            QVERIFY(f.page->FailureText().contains(QString("%1").arg(n)));
            QVERIFY(f.page->FailureText().contains("1000"));
            // The statistics rows follow the rows taken.
            QVERIFY(PageFixture::Text(f.bright(), n + 2, 3) != "<none>");
            QVERIFY(!PageFixture::Text(f.bright(), n + 2, 3).isEmpty());
            // A lost probe's fields are emptied; a tab left keeps them.
            QCOMPARE(f.ui().le_devicemodel->text().isEmpty(), unplug);
            QCOMPARE(f.ui().le_memoryname->text().isEmpty(), unplug);
            QCOMPARE(f.ui().le_rprTag->text().isEmpty(), unplug);
        }
        const QString shown = f.page->FailureText();
        QVERIFY(!shown.isEmpty());
        if (!line.isEmpty())
            QVERIFY2(shown.startsWith(line), qPrintable(shown));
        else
            QVERIFY2(!shown.contains("Measurement") && !shown.contains("serial port"), qPrintable(shown));
        QVERIFY2(f.Log().contains(chinese ? shown : line), qPrintable(f.Log()));
        TintaroTest::Grab(f.page.get(), QString("measure-failure-%1-%2").arg(fault, chinese ? "zh" : "en"));
        if (chinese)
            TintaroTest::UseChinese(false);
    }

private:
    PageFixture f;
};

TINTARO_TEST_MAIN(tst_PageFailures)
#include "tst_PageFailures.moc"
