#pragma once

#include "GamutReference.h"

#include <QDialog>
#include <QMap>
#include <QPointF>
#include <QRectF>

class QPainter;

// The chromaticity diagram of the colour-gamut dialog: the CIE 1931 xy plane
// from 0 to 0.9 over the horseshoe picture, a dotted grid with its labels,
// the triangles of the reference spaces with a legend, the measured
// primaries as red dots and, on request, the triangle they span.
//
// Used as a plain child widget at 246 x 246 pixels; the reference spaces
// are read once, at construction, from "ColorGamut.ini".
class qxColorGamutHoseShose : public QDialog
{
    Q_OBJECT

public:
    explicit qxColorGamutHoseShose(QWidget* parent);

    // Stores measured primary `key` (0 red, 1 green, 2 blue) at its pixel
    // position and repaints; a point that maps onto the left edge (x = 0,
    // or a diagram never painted) is ignored. Lv is not used.
    void SetPoint(double x, double y, double Lv, int key);
    void ClearPoints(); // no repaint
    void GetGamutAreas(double* ntsc, double* srgb, double* dciP3, double* bt2020) const;
    void SetShowMeasuredTriangle(bool show);

    const GamutReference& Reference() const { return reference; }
    const QMap<int, QPointF>& Points() const { return points; }
    bool ShowsMeasuredTriangle() const { return showMeasuredTriangle; }
    QRectF PlotArea() const { return plotArea; }

    // Widget pixel of chromaticity (x, y) for a plot area.
    static QPointF Map(double x, double y, const QRectF& plot);

public slots:
    void HorseShoeFun(QString strBrightX, QString strBrightY, QString strBrightZ, QPainter* painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ReadColorGamutIni();
    void DrawFrame(QPainter& painter);
    void DrawLabels(QPainter& painter);
    void DrawTriangle(
        QPainter& painter, const QPointF corners[3], const QColor& colour, int legendY, const QString& label);
    void DrawReferenceTriangles(QPainter& painter);
    void DrawMeasured(QPainter& painter);

    GamutReference reference;
    QRectF plotArea;
    QMap<int, QPointF> points;
    bool showMeasuredTriangle = false;
};
