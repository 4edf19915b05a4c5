/*
 * Paints a chromaticity chart in a dialog used as a widget: a white background, a horseshoe
 * picture, a framed plot area with a dotted grid and axis labels, one coloured triangle per
 * reference space with a legend line, then the measured points as red dots and, when asked, the
 * triangle they span. The plot rectangle is recomputed from the widget's size in every paint and
 * in SetPoint, and Map turns chromaticity into pixels inside it. Measured points are kept as pixel
 * positions keyed by an int, so they are placed by the plot area in force when they were set. The
 * reference data is read once, at construction.
 */
#include "qxColorGamutHoseShose.h"

#include "widgets/qxHorseShoe.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace
{
// Each side is split into 9 equal steps; the grid loop draws at k = 1..9, so the last dotted line
// lies on the frame's right and bottom edges.
constexpr int kGridLines = 9;
constexpr double kPointRadius = 3;

struct SpaceStyle {
    QColor colour;
    int legendY;
};
// Indexed by space number s, in the order GamutReference uses; the legend rows stand 15 pixels
// apart, and the measured triangle continues the column at 80.
const SpaceStyle kSpaceStyles[GamutReference::kSpaces] = {
    {QColor(0, 0, 0), 20},
    {QColor(0, 0, 255), 35},
    {QColor(255, 0, 0), 50},
    {QColor(0, 128, 64), 65},
};
const SpaceStyle kMeasuredStyle = {QColor(255, 255, 0), 80};

QPen TrianglePen(const QColor& colour)
{
    return QPen(QBrush(colour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

qxColorGamutHoseShose::qxColorGamutHoseShose(QWidget* parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("qxColorGamutHoseShose"));
    resize(400, 300);
    // The legend's lines stand 15 pixels apart; its labels need a font
    // that fits between them.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setWindowTitle(tr("qxColorGamutHoseShose"));
    showMeasuredTriangle = false;
    ReadColorGamutIni();
}

void qxColorGamutHoseShose::ReadColorGamutIni()
{
    const QString path = GamutReference::DefaultPath();
    // A default reference file is written first when none exists, then read into reference.
    GamutReference::WriteDefaultIfMissing(path);
    reference.Read(path);
}

QPointF qxColorGamutHoseShose::Map(double x, double y, const QRectF& plot)
{
    return qxHorseShoe::MapToWidget(x, y, plot);
}

void qxColorGamutHoseShose::SetPoint(double x, double y, double Lv, int key)
{
    Q_UNUSED(Lv);
    // The plot area follows from the widget's size, painted or not.
    plotArea = qxHorseShoe::PlotRect(width(), height());
    const QPointF p = Map(x, y, plotArea);
    if (p.x() == plotArea.left())
        return;
    // QMap::insert replaces the value of an existing key, so a second SetPoint with key 1 moves
    // that point instead of adding another.
    points.insert(key, p);
    update();
}

void qxColorGamutHoseShose::ClearPoints()
{
    // The dots and measured triangle stay on screen until the next paint.
    points.clear();
}

void qxColorGamutHoseShose::GetGamutAreas(double* ntsc, double* srgb, double* dciP3, double* bt2020) const
{
    // The order of this array matches the space indices, so ntsc receives Area(0) and bt2020
    // Area(3); a null pointer skips that space.
    double* out[GamutReference::kSpaces] = {ntsc, srgb, dciP3, bt2020};
    for (int s = 0; s < GamutReference::kSpaces; ++s) {
        if (out[s])
            *out[s] = reference.Area(s);
    }
}

void qxColorGamutHoseShose::SetShowMeasuredTriangle(bool show)
{
    showMeasuredTriangle = show;
    update();
}

void qxColorGamutHoseShose::HorseShoeFun(
    QString strBrightX, QString strBrightY, QString strBrightZ, QPainter* painter)
{
    Q_UNUSED(strBrightZ);
    if (strBrightX.isEmpty() || !painter || !painter->isActive())
        return;
    painter->setPen(Qt::black);
    painter->drawPoint(Map(strBrightX.toDouble(), strBrightY.toDouble(), plotArea));
}

void qxColorGamutHoseShose::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Drawing order matters: the frame's white fill would cover anything drawn before it, and the
    // points are drawn last so they lie over the triangles.
    plotArea = qxHorseShoe::PlotRect(width(), height());
    DrawFrame(painter);
    DrawLabels(painter);
    DrawReferenceTriangles(painter);
    DrawMeasured(painter);
}

void qxColorGamutHoseShose::DrawFrame(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, width(), height());

    // Static, so it is loaded once and shared by every instance; if the resource cannot be loaded
    // the image is null and the picture is skipped.
    static const QImage picture(QStringLiteral(":/Tintaro/Resources/HorseShoe.png"));
    if (!picture.isNull())
        painter.drawImage(QRectF(22, 21, 182, 206), picture, QRectF(0, 0, 192, 206));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawRect(plotArea);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Example: a plot 180 pixels wide gives grid lines every 20 pixels.
    const double stepX = plotArea.width() / kGridLines;
    const double stepY = plotArea.height() / kGridLines;
    for (int k = 1; k <= kGridLines; ++k) {
        const double gy = plotArea.top() + k * stepY;
        const double gx = plotArea.left() + k * stepX;
        painter.drawLine(QPointF(plotArea.left(), gy), QPointF(plotArea.right(), gy));
        painter.drawLine(QPointF(gx, plotArea.top()), QPointF(gx, plotArea.bottom()));
    }
}

void qxColorGamutHoseShose::DrawLabels(QPainter& painter)
{
    // Restored at the end so the 7-point label font does not carry over to the legend texts of the
    // triangles.
    painter.save();
    QFont labelFont(QStringLiteral("Microsoft YaHei UI"));
    labelFont.setPointSize(7);
    painter.setFont(labelFont);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font()); // placed by the widget's own font
    const double h = metrics.height();
    for (int i = 0; i < kGridLines; ++i) {
        // Left labels run from 0.9 at the top (i = 0) down to 0.1 (i = 8); 'g' with 6 digits turns
        // 0.9 - 0.6 = 0.30000000000000004 into "0.3".
        const QString left = tr("%1").arg(QString::number(0.9 - 0.1 * i, 'g', 6));
        const double w = metrics.horizontalAdvance(left);
        painter.drawText(
            QPointF(plotArea.left() - w + 4, plotArea.top() + i * plotArea.height() / kGridLines + h / 2),
            left);
        // Bottom labels run from 0.1 at i = 0 to 0.9 at i = 8, each 16 pixels right of its grid
        // step.
        const QString bottom = tr("%1").arg(QString::number(0.1 + 0.1 * i, 'g', 6));
        painter.drawText(
            QPointF(plotArea.left() + i * plotArea.width() / kGridLines + 16, plotArea.bottom() + h), bottom);
    }
    painter.restore();
}

void qxColorGamutHoseShose::DrawTriangle(
    QPainter& painter, const QPointF corners[3], const QColor& colour, int legendY, const QString& label)
{
    const QPen pen = TrianglePen(colour);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(corners, 3, Qt::OddEvenFill);

    const double w = plotArea.width();
    // A 20-pixel legend line at x from width - 60 to width - 40, measured from the plot area's
    // width, with its label drawn in black 5 pixels to its right.
    painter.drawLine(QPointF(w - 60, legendY), QPointF(w - 40, legendY));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawText(QPointF(w - 35, legendY + 5), label);
}

void qxColorGamutHoseShose::DrawReferenceTriangles(QPainter& painter)
{
    for (int s = 0; s < GamutReference::kSpaces; ++s) {
        QPointF corners[3];
        for (int p = 0; p < 3; ++p) {
            const QPointF xy = reference.Primary(s, p);
            corners[p] = Map(xy.x(), xy.y(), plotArea);
        }
        DrawTriangle(
            painter, corners, kSpaceStyles[s].colour, kSpaceStyles[s].legendY, GamutReference::Label(s));
    }
}

void qxColorGamutHoseShose::DrawMeasured(QPainter& painter)
{
    // Size 3 together with the three contains checks means exactly keys 0, 1 and 2; keys 0, 1 and
    // 5, for example, draw no triangle.
    if (showMeasuredTriangle && points.size() == 3 && points.contains(0) && points.contains(1)
        && points.contains(2)) {
        const QPointF corners[3] = {points.value(0), points.value(1), points.value(2)};
        DrawTriangle(painter, corners, kMeasuredStyle.colour, kMeasuredStyle.legendY, QStringLiteral("Mes"));
    }
    if (points.isEmpty())
        return;
    // Each point is a red disc of radius 3 with a 1.5-pixel black outline, plus a point at its
    // centre.
    painter.setPen(QPen(QBrush(Qt::black), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
    for (auto it = points.constBegin(); it != points.constEnd(); ++it) {
        painter.drawPoint(it.value());
        painter.drawEllipse(it.value(), kPointRadius, kPointRadius);
    }
}
