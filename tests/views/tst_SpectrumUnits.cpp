// The spectrum replies, export, plot and the simulated probe's spectrum.

#include "TintaroTest.h"

#include "CieObserver.h"
#include "ProbeModel.h"
#include "SpectrumChart.h"
#include "SpectrumCsv.h"
#include "SpectrumReply.h"
#include "link/ProbeReply.h"

#include <qcustomplot.h>

namespace
{
// Builds a reply string from the fixed prefix followed by `count` copies of `value`, joined by
// commas. For example, count 3 gives "OK00,1.5e-04,1.5e-04,1.5e-04", and count 0 leaves only the
// prefix and its trailing comma.
QString RsdReply(int count, const QString& value = QStringLiteral("1.5e-04"))
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << value;
    return QStringLiteral("OK00,") + values.join(',');
}

// Returns the first plottable that casts to QCPColorMap, or nullptr. The tests use its truthiness
// to tell whether Draw added the coloured fill under the curve.
QCPColorMap* ColourMap(QCustomPlot& plot)
{
    for (int i = 0; i < plot.plottableCount(); ++i) {
        if (auto* map = qobject_cast<QCPColorMap*>(plot.plottable(i)))
            return map;
    }
    return nullptr;
}
} // namespace

class tst_SpectrumUnits : public QObject
{
    Q_OBJECT

private slots:
    // The rows bracket the expected count: 401 values parse, while one fewer, one more, or none
    // after the prefix are refused.
    void spectrumReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("401") << RsdReply(401) << true;
        QTest::newRow("400") << RsdReply(400) << false;
        QTest::newRow("402") << RsdReply(402) << false;
        QTest::newRow("empty") << QString("OK00,") << false;
    }

    void spectrumReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        // The single sentinel 7.0 shows whether a refused reply writes anything. On success the
        // vector is replaced as a whole, so its size becomes 401 rather than 402.
        QVector<double> values{7.0};
        QCOMPARE(ProbeReply::ParseSpectrum(reply, SpectrumReply::kValueCount, values), ok);
        if (ok) {
            QCOMPARE(values.size(), 401);
            QCOMPARE(values.first(), 1.5e-4);
        } else {
            QCOMPARE(values, QVector<double>{7.0}); // the previous spectrum stays
        }
    }

    void csvText()
    {
        // 401 samples are written as 380 to 780 in steps of 1, with eight decimals. Here
        // 1.23456789e-4 rounds to 0.00012346, and -0.5 keeps its sign.
        QVector<double> spectrum(401, 0.0);
        spectrum[0] = 1.23456789e-4;
        spectrum[400] = -0.5;
        const QList<QByteArray> lines = SpectrumCsv::Text(spectrum).split('\n');
        // 402 pieces, because the text ends with a newline: splitting leaves an empty element
        // after the 401st line.
        QCOMPARE(lines.size(), 402);
        QCOMPARE(lines[0], QByteArray("380,0.00012346"));
        QCOMPARE(lines[1], QByteArray("381,0.00000000"));
        QCOMPARE(lines[400], QByteArray("780,-0.50000000"));
        QCOMPARE(lines[401], QByteArray());
    }

    void pictureNames_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("picture");
        QTest::newRow("suffix") << "/d/spec.csv"
                                << "/d/spec.jpg";
        QTest::newRow("no suffix") << "/d/spec"
                                   << "/d/spec.jpg";
        QTest::newRow("other suffix") << "/d/spec.txt"
                                      << "/d/spec.txt.jpg";
        QTest::newRow(".csv in a folder") << "/d.csv/spec.csv"
                                          << "/d.csv/spec.jpg";
        QTest::newRow(".csv twice") << "/d/a.csv.csv"
                                    << "/d/a.csv.jpg";
        QTest::newRow("upper case") << "/d/spec.CSV"
                                    << "/d/spec.jpg";
        QTest::newRow("digits after the dot") << "/d/gamma2.2"
                                              << "/d/gamma2.2.jpg";
    }

    void pictureNames()
    {
        QFETCH(QString, csv);
        QFETCH(QString, picture);
        QCOMPARE(SpectrumCsv::PictureName(csv), picture);
        // The picture path must never equal the CSV path, so saving the picture cannot overwrite
        // the data.
        QVERIFY(SpectrumCsv::PictureName(csv) != csv);
    }

    void chartCells_data()
    {
        // The chart multiplies raw values by 1e6, so a value of 250.7e-6 becomes 250.7 and gives
        // 250 whole value cells. Likewise 0.5 gives 0 cells, and 1e3 becomes 1e9, which is cut to
        // kMaxValueCells.
        QTest::addColumn<double>("peak"); // raw value at 500 nm
        QTest::addColumn<int>("valueCells");
        QTest::newRow("all zero") << 0.0 << 0;
        QTest::newRow("below one unit") << 0.5e-6 << 0;
        QTest::newRow("ordinary") << 250.7e-6 << 250;
        QTest::newRow("at the cap") << 1000e-6 << 1000;
        QTest::newRow("huge") << 1e3 << SpectrumChart::kMaxValueCells;
        QTest::newRow("enormous") << 1e200 << SpectrumChart::kMaxValueCells;
    }

    void chartCells()
    {
        QFETCH(double, peak);
        QFETCH(int, valueCells);
        QVector<double> spectrum(401, 0.0);
        spectrum[120] = peak;
        // The 780 nm sample is twice the peak, yet yMax stays at peak * 1e6 and points is 400. The
        // last of the 401 samples is therefore left out of both the curve and the axis scaling.
        spectrum[400] = peak * 2; // 780 nm is not drawn
        QCustomPlot plot;
        plot.resize(800, 400);
        const SpectrumChart::Drawn drawn = SpectrumChart::Draw(&plot, spectrum, true, "Nanometers", "R");
        QCOMPARE(drawn.points, 400);
        QCOMPARE(drawn.yMax, peak * 1e6);
        QCOMPARE(drawn.valueCells, valueCells);
        // The tallest peak shows whole, below the top of the value axis.
        QCOMPARE(plot.yAxis->range().upper, drawn.yTop);
        // With a positive peak, the top of the axis lies strictly inside (yMax, 1.2·yMax). With an
        // all-zero spectrum it falls back to 1.0, so the axis still has a range.
        if (peak > 0)
            QVERIFY(drawn.yTop > drawn.yMax && drawn.yTop < 1.2 * drawn.yMax);
        else
            QCOMPARE(drawn.yTop, 1.0);
        // A colour map is added exactly when at least one value cell exists. With a zero or
        // sub-unit peak there is nothing to fill.
        QCOMPARE(bool(ColourMap(plot)), valueCells > 0);
        if (valueCells > 0) {
            QCOMPARE(drawn.keyCells, 400);
            // Each filled cell stores its key index divided by 400, so 500 nm (index 120) holds
            // 0.3 from the bottom row up to the top of the peak. At index 121 the spectrum is
            // zero, so even the bottom row is above the curve and holds 1.0.
            QCPColorMapData* data = ColourMap(plot)->data();
            // Under the curve the wavelength's colour, above it white.
            QCOMPARE(data->cell(120, 0), 120.0 / 400);
            QCOMPARE(data->cell(120, valueCells - 1), 120.0 / 400);
            QCOMPARE(data->cell(121, 0), 1.0);
        }
        // Painting is exercised, even with huge values and the capped cell count, without further
        // assertions.
        plot.replot();
    }

    // The area under the curve takes the colour the eye sees at each
    // wavelength, whatever wavelengths the spectrum reaches (here only 410 nm
    // and up), and the area above it is white.
    void wavelengthColours_data()
    {
        // Each row names a wavelength and the hue family expected there. The bands are checked as
        // HSV hue ranges in degrees, and blue and violet share the range from 255 to 265.
        QTest::addColumn<int>("nm");
        QTest::addColumn<QString>("hue"); // red, orange, yellow, green, cyan, blue, violet
        QTest::newRow("deep red") << 650 << "red";
        QTest::newRow("red LED") << 625 << "red";
        QTest::newRow("red-orange") << 610 << "red";
        QTest::newRow("amber") << 590 << "orange";
        QTest::newRow("yellow") << 570 << "yellow";
        QTest::newRow("green") << 530 << "green";
        QTest::newRow("cyan") << 490 << "cyan";
        QTest::newRow("blue LED") << 455 << "blue";
        QTest::newRow("violet") << 420 << "violet";
    }

    void wavelengthColours()
    {
        QFETCH(int, nm);
        QFETCH(QString, hue);
        QVector<double> spectrum(401, 0.0);
        // The spectrum starts at index 30 (410 nm). The 100e-6 sample at 779 nm makes the peak 100
        // units, so the plateau at 50 fills rows 0 to 49, and row 75 lies above the curve
        // everywhere.
        for (int i = 30; i < 400; ++i)
            spectrum[i] = 50e-6;
        spectrum[399] = 100e-6;
        QCustomPlot plot;
        plot.resize(800, 400);
        SpectrumChart::Draw(&plot, spectrum, true, "Nanometers", "R");
        QCPColorMap* map = ColourMap(plot);
        QVERIFY(map);
        // The colour is read the way the plot paints it: the cell value is passed through the
        // map's gradient over its data range.
        const double cell = map->data()->cell(nm - 380, 0);
        const QColor c = QColor::fromRgb(map->gradient().color(cell, map->dataRange()));
        const int h = c.hsvHue();
        const QString seen = QStringLiteral("%1 (hue %2, value %3)").arg(c.name()).arg(h).arg(c.value());
        // The colour must be bright and saturated, with an HSV value of at least 150 and a
        // saturation of at least 200, before its hue band is judged. A dim or greyish fill fails
        // here even if its hue is right.
        QVERIFY2(c.value() >= 150 && c.hsvSaturation() >= 200, qPrintable(seen));
        if (hue == "red")
            QVERIFY2(h <= 12 || h >= 350, qPrintable(seen));
        else if (hue == "orange")
            QVERIFY2(h > 12 && h < 45, qPrintable(seen));
        else if (hue == "yellow")
            QVERIFY2(h >= 45 && h < 70, qPrintable(seen));
        else if (hue == "green")
            QVERIFY2(h >= 90 && h < 150, qPrintable(seen));
        else if (hue == "cyan")
            QVERIFY2(h >= 165 && h < 200, qPrintable(seen));
        else if (hue == "blue")
            QVERIFY2(h >= 200 && h < 265, qPrintable(seen));
        else
            QVERIFY2(h >= 255 && h < 300, qPrintable(seen));
        // Above the curve white.
        const QColor above
            = QColor::fromRgb(map->gradient().color(map->data()->cell(nm - 380, 75), map->dataRange()));
        QCOMPARE(above, QColor(Qt::white));
    }

    void lineViewAndTicks()
    {
        QVector<double> spectrum(401, 1e-4);
        QCustomPlot plot;
        // Drawing the same plot first with the fill and then without it leaves no colour map and a
        // single plottable. Draw therefore replaces earlier content instead of adding to it.
        SpectrumChart::Draw(&plot, spectrum, true, "N", "R");
        SpectrumChart::Draw(&plot, spectrum, false, "N", "R");
        QVERIFY(!ColourMap(plot));
        QCOMPARE(plot.plottableCount(), 1);
        auto ticker = plot.xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        // The x ticker places ticks every 40 from 380 to 780, but not every tick carries text: 460
        // is labelled while 500 is blank.
        QCOMPARE(
            ticker->ticks().keys(), QList<double>({380, 420, 460, 500, 540, 580, 620, 660, 700, 740, 780}));
        QCOMPARE(ticker->ticks().value(460), QString("460"));
        QCOMPARE(ticker->ticks().value(500), QString());
    }

    void simulatedSpectrumMatchesTheReading_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("Lv");
        QTest::newRow("D65 white") << 0.3127 << 0.329 << 100.0;
        QTest::newRow("sRGB red") << 0.64 << 0.33 << 21.0;
        QTest::newRow("sRGB green") << 0.30 << 0.60 << 71.0;
        QTest::newRow("sRGB blue") << 0.15 << 0.06 << 7.0;
    }

    void simulatedSpectrumMatchesTheReading()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, Lv);
        ProbeModel m;
        // Noise is switched off so the spectrum the model returns depends only on x, y and Lv, and
        // the tolerances of 1e-4 hold.
        m.readingNoise = false;
        m.SetxyLv(x, y, Lv);
        QVector<double> values;
        QVERIFY(ProbeReply::ParseSpectrum(
            QString::fromLatin1(m.Answer("RSD")), SpectrumReply::kValueCount, values));
        double X, Y, Z;
        // The chromaticity is recomputed as X/(X+Y+Z) and Y/(X+Y+Z) from the integrated spectrum.
        // Y itself must equal Lv, all within a relative or absolute 1e-4.
        CieObserver::Integrate(values.constData(), X, Y, Z);
        QVERIFY(qAbs(Y / Lv - 1) < 1e-4);
        QVERIFY(qAbs(X / (X + Y + Z) - x) < 1e-4);
        QVERIFY(qAbs(Y / (X + Y + Z) - y) < 1e-4);
        for (double v : values)
            QVERIFY(v >= 0);
    }

    void simulatedSpectrumOutsideItsPrimaries()
    {
        // A colour beyond the display's triangle keeps its luminance.
        ProbeModel m;
        m.readingNoise = false;
        m.SetxyLv(0.08, 0.83, 50);
        QVector<double> values;
        QVERIFY(ProbeReply::ParseSpectrum(
            QString::fromLatin1(m.Answer("RSD")), SpectrumReply::kValueCount, values));
        double X, Y, Z;
        CieObserver::Integrate(values.constData(), X, Y, Z);
        // Only the luminance is checked for this point, not the chromaticity.
        QVERIFY(qAbs(Y / 50 - 1) < 1e-4);
    }

    void simulatedMeasurementForms_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("reply");
        // The "MES.Chroma" setting selects the reply layout. With it empty, 0.64 and 0.33 become
        // four-digit integers (6400, 3300), and Lv is written with two decimals and a trailing
        // semicolon. "decimal" keeps the leading "0.", "bare" drops it, and "digits" keeps the
        // integers but writes Lv as 20 with no trailing semicolon.
        QTest::newRow("fixed columns") << QByteArray() << QByteArray("OK00,P1;6400;3300;20.00;");
        QTest::newRow("decimal") << QByteArray("decimal") << QByteArray("OK00,P1;0.6400;0.3300;20");
        QTest::newRow("bare") << QByteArray("bare") << QByteArray("OK00,P1;.6400;.3300;20");
        QTest::newRow("digits") << QByteArray("digits") << QByteArray("OK00,P1;6400;3300;20");
    }

    void simulatedMeasurementForms()
    {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, reply);
        ProbeModel m;
        m.readingNoise = false;
        m.values["MES.Chroma"] = form;
        m.SetxyLv(0.64, 0.33, 20);
        QCOMPARE(m.Answer("MES"), reply);
    }
};

TINTARO_TEST_MAIN(tst_SpectrumUnits)
#include "tst_SpectrumUnits.moc"
