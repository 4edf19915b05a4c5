// Erase flash and a memory channel that a stopped Download left
// half-written (part new, part old): only an erase the probe confirmed
// leaves it whole, in whichever channel it is; an erase the probe refused or
// did not answer may have erased nothing, and what is half-written stays so.
// A read of it is not written back, and Download says why.

#include "FactoryPageFixture.h"

class tst_FactoryErase : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    // Four XYZ groups whose measured X reads 10 % low, fitted.
    void FitFourGroups()
    {
        ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText("4");
        for (int g = 1; g <= 4; ++g) {
            TypeReference(g, kColours[g - 1], true);
            const QString n = QString::number(g);
            Edit("le_MFlickerX" + n)->setText(G6(kColours[g - 1].X * 0.9));
            Edit("le_MFlickerY" + n)->setText(G6(kColours[g - 1].Y));
            Edit("le_MFlickerZ" + n)->setText(G6(kColours[g - 1].Z));
        }
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }

    // The channel box on `channel`, its read done (asked first when that
    // clears the measured values).
    void OnChannel(int channel)
    {
        if (ui().cb_memorychannnel->currentIndex() != channel) {
            bool measured = false;
            for (int g = 1; g <= 5; ++g)
                measured = measured || Measured(g) != QStringList{"0.0", "0.0", "0.0"};
            if (measured)
                ModalAnswerer::AcceptNext();
            SelectChannel(channel);
        }
        ui().pbRead->click();
        QCOMPARE(ParaTitle(), QString("Para (Read MCH%1)").arg(channel, 2, 10, QLatin1Char('0')));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void halfWrittenAfterAnErase_data();
    void halfWrittenAfterAnErase();
};

void tst_FactoryErase::halfWrittenAfterAnErase_data()
{
    QTest::addColumn<QByteArray>("answer"); // the probe's answer to "CLR": "OK00", "ER10", "" (none)
    QTest::addColumn<int>("stopped"); // the channel the Download stopped in
    QTest::addColumn<int>("erasedOn"); // the probe's channel as the erase was sent
    QTest::addColumn<QString>("said"); // the erase's line
    QTest::newRow("refused") << QByteArray("ER10") << 7 << 7 << "Erase flash failed!";
    QTest::newRow("unanswered") << QByteArray() << 7 << 7 << "Erase flash time out!";
    QTest::newRow("confirmed") << QByteArray("OK00") << 7 << 7 << "Erase flash succeed!";
    // The erase concerns every channel, not the probe's alone.
    QTest::newRow("refused, sent from another channel")
        << QByteArray("ER10") << 5 << 7 << "Erase flash failed!";
    QTest::newRow("confirmed, sent from another channel")
        << QByteArray("OK00") << 5 << 7 << "Erase flash succeed!";
}

// A Download into the channel stops at register 5: it is half-written.
// Then Erase flash: refused or unanswered, the probe may have erased
// nothing; Read, then Download writes nothing and says why, and the channel
// holds what it held. Confirmed, every channel was erased: a read of the
// channel is written back.
void tst_FactoryErase::halfWrittenAfterAnErase()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, stopped);
    QFETCH(int, erasedOn);
    QFETCH(QString, said);
    Model([stopped](ProbeModel& m) {
        m.memoryChannel = stopped;
        m.channels[5].name = "Panel 5";
    });
    StartPage();
    FitFourGroups();
    Model([](ProbeModel& m) { m.values["CMW.Refuse"] = "5"; });
    Download("Solidify color matrix parameter failed!");
    QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains(
                 "The memory channel is half-written: 5 of 14 values are new"),
        qPrintable(ModalAnswerer::LastTexts().join(' ')));
    Model([](ProbeModel& m) { m.values.remove("CMW.Refuse"); });

    if (erasedOn != stopped)
        OnChannel(erasedOn);
    if (answer != "OK00") {
        Model([answer](ProbeModel& m) {
            m.SetHandler("CLR", [answer](ProbeModel&, const QList<QByteArray>&) { return answer; });
        });
    }
    ModalAnswerer::AcceptNext(2);
    ui().pbEraseFlash->click();
    QVERIFY2(PaneText().contains(said), qPrintable(PaneText()));

    OnChannel(stopped);
    TypeReference(4, kColours[3], true);
    const QList<QStringList> held = Registers({stopped});
    probe->Sim().ClearReceived();
    if (answer == "OK00") {
        Download("Download color matrix parameter succeed!");
        QVERIFY(!Writes().isEmpty());
        return;
    }
    Download("The memory channel is half-written: generate or import its matrix before downloading!");
    QCOMPARE(Writes(), QStringList());
    QCOMPARE(Registers({stopped}), held);
    QCOMPARE(page->FailureText(),
        QString("The memory channel is half-written: generate or import its matrix before downloading!"));
}

TINTARO_TEST_MAIN(tst_FactoryErase)
#include "tst_FactoryErase.moc"
