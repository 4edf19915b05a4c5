// The colour-gamut arithmetic, the reference file and the diagram.

#include "TintaroTest.h"

#include "app/qxTintaro.h"

#include "GamutMath.h"
#include "GamutReference.h"
#include "qxColorGamutHoseShose.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

// Checks the gamut arithmetic, the reference ini file and the chromaticity diagram widget with Qt
// Test. The percentage rows flow from percentages_data into percentages through QFETCH, while the
// other slots build a GamutReference or a qxColorGamutHoseShose themselves. The ini path is shared
// state: cleanup deletes it after every test, so each test starts without a file unless it writes
// one, and shippedFileHoldsConsistentAreas depends on that. The diagram tests fix the widget at
// 246 by 246 so that the plot rectangle and the mapped pixel positions can be compared exactly.
class tst_GamutUnits : public QObject
{
    Q_OBJECT

private:
    // This is the same path the code under test reads, so the tests and the program touch one
    // file.
    QString IniPath() { return GamutReference::DefaultPath(); }

private slots:
    // Runs after every test function, so a file written by one test cannot leak into the next
    // one's preconditions.
    void cleanup() { QFile::remove(IniPath()); }

    void percentages_data()
    {
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("reference");
        QTest::addColumn<QString>("text");
        QTest::newRow("same") << 0.11205 << 0.11205 << "100.0%";
        QTest::newRow("zero area") << 0.0 << 0.1582 << "0.0%";
        // A zero, negative, NaN or infinite reference gives "--" instead of a division.
        QTest::newRow("zero reference") << 0.1 << 0.0 << "--";
        QTest::newRow("negative reference") << 0.1 << -0.2 << "--";
        QTest::newRow("nan reference") << 0.1 << qQNaN() << "--";
        QTest::newRow("infinite reference") << 0.1 << qInf() << "--";
    }

    void percentages()
    {
        QFETCH(double, area);
        QFETCH(double, reference);
        QFETCH(QString, text);
        QCOMPARE(GamutMath::PercentText(area, reference), text);
    }

    void areaIsOrderFree()
    {
        // Worked example: 0.5 * |0.64*(0.6-0.06) + 0.3*(0.06-0.33) + 0.15*(0.33-0.6)| = 0.5 *
        // |0.3456 - 0.081 - 0.0405| = 0.11205.
        const double a = GamutMath::TriangleArea(0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f);
        QCOMPARE(float(a), 0.11205f);
        // Reversing the vertex order flips the sign of the sum, so the same area means the result
        // is an absolute value.
        QVERIFY(qAbs(GamutMath::TriangleArea(0.15f, 0.06f, 0.3f, 0.6f, 0.64f, 0.33f) - a) < 1e-7);
        QCOMPARE(GamutMath::TriangleArea(0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f), 0.0);
    }

    void shippedFileHoldsConsistentAreas()
    {
        // Cleanup guarantees there is no file here, so the next call must really write one.
        QVERIFY(!QFile::exists(IniPath()));
        QVERIFY(GamutReference::WriteDefaultIfMissing(IniPath()));
        GamutReference ref;
        ref.Read(IniPath());
        const char* const labels[4] = {"NTSC", "sRGB", "DCI-P3", "BT.2020"};
        for (int s = 0; s < GamutReference::kSpaces; ++s) {
            QCOMPARE(GamutReference::Label(s), QString(labels[s]));
            const QPointF r = ref.Primary(s, 0), g = ref.Primary(s, 1), b = ref.Primary(s, 2);
            QVERIFY(r.x() > 0.6 && g.y() > 0.59 && b.y() < 0.1);
            const double computed = GamutMath::TriangleArea(r.x(), r.y(), g.x(), g.y(), b.x(), b.y());
            // The tolerance is relative, 5e-5 of the stored area, and a failure names the key at
            // index s*7+6.
            QVERIFY2(qAbs(computed / ref.Area(s) - 1) < 5e-5, qPrintable(GamutReference::Key(s * 7 + 6)));
        }
        QCOMPARE(ref.Primary(GamutReference::BT2020, 1), QPointF(0.17, 0.797));
        QCOMPARE(ref.Area(GamutReference::NTSC), 0.1582);
    }

    void programWritesTheShippedFileAtStart()
    {
        {
            // Building and destroying the main window in its own scope is enough to write the
            // file.
            qxTintaro window;
        }
        QCOMPARE(TestEnv::Current()->ReadFile("sysconfig/ColorGamut.ini"), [] {
            QFile shipped(GamutReference::ShippedFile());
            // If the shipped file cannot be opened, "missing" makes the comparison fail rather
            // than match an empty read.
            return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray("missing");
        }());
    }

    void existingFileIsReadAsItIs()
    {
        // An installation's own file is never replaced; missing keys read 0.
        TestEnv::Current()->WriteFile(
            "sysconfig/ColorGamut.ini", "[ColorGamut]\nNTSC_Rx=0.5\nsRGB_Gamut=abc\n");
        // The call reports success for a file that already exists and leaves its contents as they
        // are.
        QVERIFY(GamutReference::WriteDefaultIfMissing(IniPath()));
        GamutReference ref;
        ref.Read(IniPath());
        // Index 0 is NTSC_Rx; the unparsable "abc" reads as 0, just like the absent keys.
        QCOMPARE(ref.Value(0), 0.5);
        for (int i = 1; i < GamutReference::kValues; ++i)
            QCOMPARE(ref.Value(i), 0.0);
        QVERIFY(TestEnv::Current()->ReadFile("sysconfig/ColorGamut.ini").contains("NTSC_Rx=0.5"));
    }

    void withoutAFileEveryValueIsZero()
    {
        GamutReference ref;
        ref.Read(IniPath());
        for (int i = 0; i < GamutReference::kValues; ++i)
            QCOMPARE(ref.Value(i), 0.0);
        // An unwritable folder: nothing is written and nothing is read.
        QVERIFY(!GamutReference::WriteDefaultIfMissing("/proc/no-such/ColorGamut.ini"));
    }

    void diagramPoints()
    {
        qxColorGamutHoseShose diagram(nullptr);
        diagram.setFixedSize(246, 246);
        QCOMPARE(diagram.objectName(), QString("qxColorGamutHoseShose"));
        diagram.SetPoint(0.0, 0.5, 10, 0); // x = 0 is ignored
        QVERIFY(diagram.Points().isEmpty());
        diagram.SetPoint(0.64, 0.33, 10, 0); // before any paint: kept
        // For a 246 by 246 widget the margins are 22 left, 12 right, 6 top and 18 bottom, which
        // leaves a 212 by 222 plot.
        QCOMPARE(diagram.PlotArea(), QRectF(QPointF(22, 6), QPointF(234, 228)));
        const QPointF red = diagram.Points().value(0);
        // An x of 0.9 spans the full width, so 0.64 maps to 0.64*212/0.9 + 22, about 172.8.
        QCOMPARE(red.x(), 0.64 * 212 / 0.9 + 22);
        // y is inverted: 228 - 0.33*222/0.9 = 228 - 81.4 = 146.6.
        QCOMPARE(red.y(), 222 - 0.33 * 222 / 0.9 + 6);
        diagram.SetPoint(0.3, 0.6, 10, 0);
        // The last argument is again 0, so the new point takes the old one's place.
        QCOMPARE(diagram.Points().size(), 1); // the key's point is replaced
        diagram.ClearPoints();
        QVERIFY(diagram.Points().isEmpty());
    }

    void measuredTriangleNeedsThreePoints()
    {
        // Yellow appears only with the flag and all three points.
        auto yellowPixels = [](qxColorGamutHoseShose& d) {
            // grab renders the widget without showing it, so its pixels can be counted.
            const QImage image = d.grab().toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixelColor(x, y) == QColor(255, 255, 0);
            return n;
        };
        qxColorGamutHoseShose diagram(nullptr);
        diagram.setFixedSize(246, 246);
        diagram.SetShowMeasuredTriangle(true);
        diagram.SetPoint(0.64, 0.33, 1, 0);
        diagram.SetPoint(0.3, 0.6, 1, 1);
        const int withTwo = yellowPixels(diagram);
        diagram.SetPoint(0.15, 0.06, 1, 2);
        const int withThree = yellowPixels(diagram);
        // A margin of 100 pixels keeps stray pure-yellow pixels from passing the check.
        QVERIFY2(withThree > withTwo + 100, qPrintable(QString("%1 %2").arg(withTwo).arg(withThree)));
        diagram.SetShowMeasuredTriangle(false);
        QCOMPARE(yellowPixels(diagram), withTwo);
    }

    void emptyReferenceDrawsAtTheCorner()
    {
        // A file without keys: every triangle collapses to the bottom-left.
        TestEnv::Current()->WriteFile("sysconfig/ColorGamut.ini", "[ColorGamut]\n");
        qxColorGamutHoseShose diagram(nullptr);
        diagram.setFixedSize(246, 246);
        const QImage image = diagram.grab().toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(diagram.Reference().Area(GamutReference::SRGB), 0.0);
        // An all-zero reference maps to the plot's bottom-left corner, (22, 228).
        const QPointF corner = qxColorGamutHoseShose::Map(0, 0, diagram.PlotArea());
        QCOMPARE(corner, QPointF(22, 228));
    }

    void horseShoeSlotDrawsOnlyWithAnActivePainter()
    {
        qxColorGamutHoseShose diagram(nullptr);
        diagram.setFixedSize(246, 246);
        // This painter never began on a device, so it is inactive.
        QPainter idle;
        diagram.HorseShoeFun("0.3", "0.3", "1", &idle); // nothing happens
        diagram.HorseShoeFun("0.3", "0.3", "1", nullptr);
        QImage canvas(246, 246, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        diagram.grab();
        {
            QPainter painter(&canvas);
            diagram.HorseShoeFun("0.3", "0.3", "1", &painter);
            diagram.HorseShoeFun("", "0.5", "1", &painter);
        }
        const QPoint p = qxColorGamutHoseShose::Map(0.3, 0.3, diagram.PlotArea()).toPoint();
        // Only the first call's point is checked; the empty x string from the second call must not
        // prevent it.
        QCOMPARE(canvas.pixelColor(p), QColor(Qt::black));
    }
};

TINTARO_TEST_MAIN(tst_GamutUnits)
#include "tst_GamutUnits.moc"
