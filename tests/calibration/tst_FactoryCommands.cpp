// The simulated probe's factory commands: raw and factory modes, the erase,
// and generating, reading and writing the gain table.

#include "TintaroTest.h"

#include "ProbeModel.h"

class tst_FactoryCommands : public QObject
{
    Q_OBJECT

private slots:
    void rawModeLastsOneReading();
    void factoryMode();
    void eraseResetsEverything();
    void gainTable_data();
    void gainTable();
    void gainGenerationNeedsAWhite();
    void overrideReplies();
};

void tst_FactoryCommands::rawModeLastsOneReading()
{
    ProbeModel m;
    m.readingNoise = false;
    m.SetXYZ(50, 60, 70);
    m.channels[0].matrix[0] = 2; // X doubled by channel 00
    QCOMPARE(m.Answer("MDS,7"), QByteArray("OK00"));
    QCOMPARE(m.Answer("MES"), QByteArray("OK00,P1;100;60;70"));
    QCOMPARE(m.Answer("RAW"), QByteArray("OK00"));
    QCOMPARE(m.Answer("MES"), QByteArray("OK00,P1;50;60;70"));
    QCOMPARE(m.Answer("MES"), QByteArray("OK00,P1;100;60;70"));
    QCOMPARE(m.Answer("RAW,1"), QByteArray("ER10"));
}

void tst_FactoryCommands::factoryMode()
{
    ProbeModel m;
    QCOMPARE(m.Answer("FCS"), QByteArray("OK00,1"));
    QCOMPARE(m.Answer("FCS,0"), QByteArray("OK00"));
    QVERIFY(m.factoryMode);
    QCOMPARE(m.Answer("FCS"), QByteArray("OK00,0"));
    QCOMPARE(m.Answer("FCS,1"), QByteArray("OK00"));
    QVERIFY(!m.factoryMode);
    QCOMPARE(m.Answer("FCS,2"), QByteArray("ER10"));
}

void tst_FactoryCommands::eraseResetsEverything()
{
    ProbeModel m;
    QCOMPARE(m.Answer("MCH,07"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMW,0,1.5"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMW,11,Panel A"), QByteArray("OK00"));
    QCOMPARE(m.Answer("FCS,0"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CLR"), QByteArray("OK00"));
    QCOMPARE(m.Answer("STR,3"), QByteArray("OK00,0"));
    QCOMPARE(m.Answer("CMR,11"), QByteArray("OK00,")); // the standard channel too
    QCOMPARE(m.Answer("MCH,07"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CMR,0"), QByteArray("OK00,1"));
    QCOMPARE(m.Answer("CMR,11"), QByteArray("OK00,"));
    QCOMPARE(m.Answer("RGM"), QByteArray("ER84"));
    QVERIFY(!m.factoryMode);
    QCOMPARE(m.Answer("CLR,1"), QByteArray("ER10"));
}

void tst_FactoryCommands::gainTable_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("written") << QByteArray("RGU 2;1;1;1;1;1;1;3;") << QByteArray("OK00")
                             << QByteArray("OK00,2;1;1;1;1;1;1;3;");
    QTest::newRow("no last separator")
        << QByteArray("RGU 2;1;1;1;1;1;1;3") << QByteArray("OK00") << QByteArray("OK00,2;1;1;1;1;1;1;3;");
    QTest::newRow("seven values") << QByteArray("RGU 1;1;1;1;1;1;1;") << QByteArray("ER10")
                                  << QByteArray("OK00,1;1;1;1;1;1;1;1;");
    QTest::newRow("a zero gain") << QByteArray("RGU 1;1;0;1;1;1;1;1;") << QByteArray("ER10")
                                 << QByteArray("OK00,1;1;1;1;1;1;1;1;");
    QTest::newRow("not a number") << QByteArray("RGU 1;1;x;1;1;1;1;1;") << QByteArray("ER10")
                                  << QByteArray("OK00,1;1;1;1;1;1;1;1;");
    QTest::newRow("nothing") << QByteArray("RGU") << QByteArray("ER10")
                             << QByteArray("OK00,1;1;1;1;1;1;1;1;");
}

void tst_FactoryCommands::gainTable()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, table);
    ProbeModel m;
    QCOMPARE(m.Answer(command), reply);
    QCOMPARE(m.Answer("RGM"), table);
}

void tst_FactoryCommands::gainGenerationNeedsAWhite()
{
    ProbeModel m;
    m.readingNoise = false;
    m.SetxyLv(0.3127, 0.329, 100);
    QCOMPARE(m.Answer("RGE"), QByteArray("ER85"));
    QCOMPARE(m.Answer("RGM"), QByteArray("OK00,1;1;1;1;1;1;1;1;"));
    m.SetxyLv(0.3127, 0.329, 400);
    QCOMPARE(m.Answer("RGE"), QByteArray("OK00"));
    const QByteArray table = m.Answer("RGM");
    QVERIFY(table.startsWith("OK00,1.0000;1.0010;"));
    QCOMPARE(table.count(';'), 8);
    // The channel's own matrix does not count: the sensor's raw Y does.
    m.channels[0].matrix[4] = 0.1;
    QCOMPARE(m.Answer("RGE"), QByteArray("OK00"));
}

void tst_FactoryCommands::overrideReplies()
{
    ProbeModel m;
    m.values["CLR.Reply"] = "ER10";
    QCOMPARE(m.Answer("MCH,07"), QByteArray("OK00"));
    QCOMPARE(m.Answer("CLR"), QByteArray("ER10"));
    QCOMPARE(m.Answer("STR,3"), QByteArray("OK00,7")); // nothing erased
    m.SetxyLv(0.3127, 0.329, 400);
    m.values["RGE.Reply"] = "ER20";
    QCOMPARE(m.Answer("RGE"), QByteArray("ER20"));
    QCOMPARE(m.Answer("RGM"), QByteArray("OK00,1;1;1;1;1;1;1;1;"));
}

TINTARO_TEST_MAIN(tst_FactoryCommands)
#include "tst_FactoryCommands.moc"
