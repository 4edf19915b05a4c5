// Drawing times of the spectrum tab and the colour-gamut diagram:
// - an "RSD" reply of 401 values (the simulated probe's answer for a white
//   of 100 cd/m2 and for a dim one) parsed, drawn with its colour map and
//   scale, and the page painted, on a spectrum tab of 1270 x 580 pixels
//   (the tab area of the main window at its default size);
// - the same in the line view;
// - one repaint of the colour-gamut diagram (246 x 246) with the four
//   reference triangles, three measured points and their triangle.
// Each figure is the median, the 95th percentile and the slowest of the
// runs, in milliseconds, after one drawing that is left out.

#include "qxColorGamut.h"
#include "qxColorGamutHoseShose.h"
#include "qxSpectrum.h"
#include "ui_qxSpectrum.h"

#include "AppPaths.h"
#include "ProbeModel.h"
#include "SpectrumChart.h"
#include "SpectrumReply.h"
#include "link/ProbeReply.h"

#include "BenchStats.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
void Report(const char* what, int runs, const std::function<void()>& once)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        once();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-62s median %6.2f  p95 %6.2f  slowest %6.2f ms (%d runs)\n", what, ms[ms.size() / 2],
        ms[ms.size() * 95 / 100], ms.back(), runs);
}

QString RsdReply(double Lv)
{
    ProbeModel model;
    model.SetxyLv(0.3127, 0.329, Lv);
    return QString::fromLatin1(model.Answer("RSD"));
}
} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    Bench::QuietMessages();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    QTemporaryDir appDir;
    AppPaths::SetApplicationDir(appDir.path());

    qxSpectrum page(nullptr);
    page.resize(1270, 580);
    page.show();
    QCoreApplication::processEvents();
    QCustomPlot* plot = page.Plot();

    for (double lv : {100.0, 1.0}) {
        const QString reply = RsdReply(lv);
        for (bool colourMap : {true, false}) {
            QVector<double> spectrum;
            SpectrumChart::Drawn drawn;
            const QByteArray what = QStringLiteral("RSD reply to painted page, %1, Lv %2 (%3 cells)")
                                        .arg(colourMap ? "colour map" : "line")
                                        .arg(lv)
                                        .arg(colourMap ? "%1 x %2" : "no")
                                        .toLatin1();
            // The first drawing (fonts, buffers) is left out of the figures.
            ProbeReply::ParseSpectrum(reply, SpectrumReply::kValueCount, spectrum);
            drawn = SpectrumChart::Draw(plot, spectrum, colourMap, "Nanometers", "Radiance(e-06)");
            page.repaint();
            const QByteArray label
                = QString::fromLatin1(what).arg(drawn.keyCells).arg(drawn.valueCells).toLatin1();
            Report(label.constData(), runs, [&] {
                ProbeReply::ParseSpectrum(reply, SpectrumReply::kValueCount, spectrum);
                SpectrumChart::Draw(plot, spectrum, colourMap, "Nanometers", "Radiance(e-06)");
                page.repaint();
            });
        }
    }

    qxColorGamutHoseShose diagram(nullptr);
    diagram.setFixedSize(246, 246);
    diagram.show();
    QCoreApplication::processEvents();
    diagram.SetPoint(0.64, 0.33, 50, 0);
    diagram.SetPoint(0.30, 0.60, 60, 1);
    diagram.SetPoint(0.15, 0.06, 70, 2);
    diagram.SetShowMeasuredTriangle(true);
    diagram.repaint(); // loads the picture once
    Report("colour-gamut diagram repaint (4 references, 3 points)", runs * 5, [&] { diagram.repaint(); });
    return Bench::End("bench_views_gamut");
}
