/*
 * Tests ReplyColumns' two parsers of probe replies. ParseXyLv reads x, y and Lv from fixed columns
 * and derives X, Z and a colour temperature; ParseXYZ reads three X, Y, Z columns and derives x, y
 * and Lv. Each `_data` slot gives a reply with the texts expected from it. The matching slot
 * parses the reply and compares the text fields only when parsing should succeed, so failing rows
 * carry empty strings.
 */
#include "TintaroTest.h"

#include "link/ReplyColumns.h"

class tst_ReplyColumns : public QObject
{
    Q_OBJECT

private slots:
    void xyLv_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("Lv");
        QTest::addColumn<QString>("cct");
        QTest::addColumn<bool>("parsed");
        // x at 8..11, y at 13..16, Lv the five characters before the last.
        QTest::newRow("d65") << QStringLiteral("OK00,P1;3127;3290;160.0;") << "0.3127"
                             << "0.329"
                             << "160"
                             << "6508.18" << true;
        // The Lv column ".1234" has no leading digit, and its expected text is "0.123".
        QTest::newRow("Lv starting with a point") << QStringLiteral("OK00,P1;3127;3290;.1234;") << "0.3127"
                                                  << "0.329"
                                                  << "0.123"
                                                  << "6508.18" << true;
        // The expected colour temperature comes from Cct itself because it is not finite here (see
        // poleGivesNonFiniteCctOnly), so its exact text is not written out.
        QTest::newRow("y at the pole")
            << QStringLiteral("OK00,P1;3000;1858;100.0;") << "0.3"
            << "0.1858"
            << "100" << QString::number(ReplyColumns::Cct(0.3, 0.1858), 'g', 6) << true;
        // Rows that should fail are checked only on `parsed`, so their empty texts are never
        // compared.
        QTest::newRow("error code only") << QStringLiteral("ER10") << ""
                                         << ""
                                         << ""
                                         << "" << false;
        QTest::newRow("letters in the columns") << QStringLiteral("OK00,P1;ABCD;3290;160.0;") << ""
                                                << ""
                                                << ""
                                                << "" << false;
    }
    void xyLv()
    {
        QFETCH(QString, reply);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, Lv);
        QFETCH(QString, cct);
        QFETCH(bool, parsed);
        const BrightTexts t = ReplyColumns::ParseXyLv(reply);
        QCOMPARE(t.parsed, parsed);
        if (!parsed)
            return;
        QCOMPARE(t.x, x);
        QCOMPARE(t.y, y);
        QCOMPARE(t.Lv, Lv);
        QCOMPARE(t.cct, cct);
        // X = x Lv / y, Z = (1 - x - y) Lv / y
        const double xv = x.toDouble(), yv = y.toDouble(), lv = Lv.toDouble();
        // X and Z are checked against the formulas applied to the expected texts, at six
        // significant digits like the other fields.
        QCOMPARE(t.X, QString::number(xv * lv / yv, 'g', 6));
        QCOMPARE(t.Z, QString::number((1 - xv - yv) * lv / yv, 'g', 6));
    }

    // This reply is the "y at the pole" row. The check accepts either a non-finite number or text
    // holding "inf" or "nan", and also shows that Lv still parses.
    void poleGivesNonFiniteCctOnly()
    {
        const BrightTexts t = ReplyColumns::ParseXyLv(QStringLiteral("OK00,P1;3000;1858;100.0;"));
        QVERIFY(!qIsFinite(t.cct.toDouble()) || t.cct.contains(QLatin1String("inf"))
            || t.cct.contains(QLatin1String("nan")));
        QCOMPARE(t.Lv, QStringLiteral("100"));
    }

    void xyz_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("Lv");
        QTest::addColumn<bool>("parsed");
        // x and y are X, Y and Z each divided by their sum, and Lv is Y. For example, 100 / 300
        // gives "0.333333".
        QTest::newRow("equal") << QStringLiteral("OK00,P1; 100.0000; 100.0000; 100.0000") << "0.333333"
                               << "0.333333"
                               << "100" << true;
        QTest::newRow("d65") << QStringLiteral("OK00,P1;  95.0400; 100.0000; 108.9000") << "0.312693"
                             << "0.329012"
                             << "100" << true;
        // A reply with only one value column does not parse.
        QTest::newRow("short") << QStringLiteral("OK00,P1; 100.0000") << ""
                               << ""
                               << "" << false;
    }
    void xyz()
    {
        QFETCH(QString, reply);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, Lv);
        QFETCH(bool, parsed);
        const BrightTexts t = ReplyColumns::ParseXYZ(reply);
        QCOMPARE(t.parsed, parsed);
        if (!parsed)
            return;
        QCOMPARE(t.x, x);
        QCOMPARE(t.y, y);
        QCOMPARE(t.Lv, Lv);
        // XYZ replies give no colour temperature.
        QVERIFY(t.cct.isEmpty());
    }
};

TINTARO_TEST_MAIN(tst_ReplyColumns)
#include "tst_ReplyColumns.moc"
