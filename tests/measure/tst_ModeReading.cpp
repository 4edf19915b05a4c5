// Whether a colour record can be a reading of the display mode it was read
// in: a probe left in X, Y, Z gives no chromaticity when read as x, y, Lv.

#include "TintaroTest.h"

#include "ModeReading.h"

class tst_ModeReading : public QObject
{
    Q_OBJECT

private slots:
    void fits_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("fits");
        QTest::newRow("xyLv colour") << "0"
                                     << "0.3127"
                                     << "0.3290" << true;
        QTest::newRow("xyLv dark reading") << "0"
                                           << "0.0"
                                           << "0.0" << true;
        QTest::newRow("xyLv edges") << "0"
                                    << "0"
                                    << "1" << true;
        // X, Y, Z of a probe in mode 7 read as x, y, Lv.
        QTest::newRow("xyLv given X Y Z") << "0"
                                          << "114.53"
                                          << "100.0" << false;
        QTest::newRow("xyLv y above 1") << "0"
                                        << "0.3"
                                        << "1.0001" << false;
        QTest::newRow("xyLv x below 0") << "0"
                                        << "-0.01"
                                        << "0.3" << false;
        QTest::newRow("xyLv not a number") << "0"
                                           << "nan"
                                           << "0.3" << false;
        QTest::newRow("xyLv infinite") << "0"
                                       << "inf"
                                       << "0.3" << false;
        // x and y derived from X, Y, Z say nothing of the mode.
        QTest::newRow("XYZ derived") << "7"
                                     << "0.45"
                                     << "0.41" << true;
        QTest::newRow("Tcp,duv open x y") << "1"
                                          << ""
                                          << "" << true;
    }

    void fits()
    {
        QFETCH(QString, mode);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, fits);
        BrightResult record;
        record.X = "95.04";
        record.Y = "100";
        record.Z = "108.9";
        record.x = x;
        record.y = y;
        QCOMPARE(ModeReading::Fits(record, mode), fits);
    }
};

TINTARO_TEST_MAIN(tst_ModeReading)
#include "tst_ModeReading.moc"
