// The statistics rows of a continuous colour run.

#include "TintaroTest.h"

#include "MeasureStatistics.h"

class tst_MeasureStatistics : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
};

void tst_MeasureStatistics::values_data()
{
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<QVector<double>>("lv");
    QTest::addColumn<QStringList>("expected");

    // Sample deviation (n - 1): sd(0.3, 0.31, 0.32) = 0.01, sd(100, 102, 104) = 2.
    QTest::newRow("three rows") << QVector<double>{0.3, 0.31, 0.32} << QVector<double>{0.33, 0.33, 0.33}
                                << QVector<double>{100, 102, 104}
                                << QStringList{"0.02000000", "0.00000000", "0.03921569", "0.31000000",
                                       "0.33000000", "102.00000000", "0.02", "0", "4", "93.750%", "100.000%",
                                       "96.154%", "104.000%"};
    // One value: the deviation divides zero by zero.
    QTest::newRow("single row") << QVector<double>{0.3127} << QVector<double>{0.329} << QVector<double>{50}
                                << QStringList{"nan", "nan", "nan", "0.31270000", "0.32900000", "50.00000000",
                                       "0", "0", "0", "100.000%", "100.000%", "100.000%", "100.000%"};
    // A dark reading among others: ratios with a zero extreme.
    QTest::newRow("zero luminance") << QVector<double>{0.0, 0.3} << QVector<double>{0.0, 0.3}
                                    << QVector<double>{0, 10}
                                    << QStringList{"0.42426407", "0.42426407", "2.82842712", "0.15000000",
                                           "0.15000000", "5.00000000", "0.3", "0.3", "10", "0.000%", "0.000%",
                                           "0.000%", "inf%"};
    // Large spreads go to exponent form, as QString::arg formats them.
    QTest::newRow("spread format") << QVector<double>{0.3, 0.3} << QVector<double>{0.3, 0.3}
                                   << QVector<double>{1000, 1234567}
                                   << QStringList{"0.00000000", "0.00000000", "2.82384878", "0.30000000",
                                          "0.30000000", "617783.50000000", "0", "0", "1.23357e+06",
                                          "100.000%", "100.000%", "0.081%", "123456.700%"};
    // No rows at all: every value reads "nan", no missing value is read.
    QTest::newRow("empty") << QVector<double>{} << QVector<double>{} << QVector<double>{}
                           << QStringList{"nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan", "nan",
                                  "nan%", "nan%", "nan%", "nan%"};
}

void tst_MeasureStatistics::values()
{
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(QVector<double>, lv);
    QFETCH(QStringList, expected);
    QCOMPARE(MeasureStatistics::Values(x, y, lv), expected);
}

TINTARO_TEST_MAIN(tst_MeasureStatistics)
#include "tst_MeasureStatistics.moc"
