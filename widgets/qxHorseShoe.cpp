#include "qxHorseShoe.h"
#include "ui_qxHorseShoe.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace
{
// Left and top edge of the plot rectangle; its right and bottom edges keep
// these margins from the widget's edges.
constexpr double kPlotLeft = 22;
constexpr double kPlotTop = 6;
constexpr double kRightMargin = 12;
constexpr double kBottomMargin = 18;
constexpr int kGridLines = 9;
constexpr double kPointRadius = 2.5;

// A point that is drawn: a dark reading's x of 0 and a colour that is not
// defined (from an undefined luminance) are not.
bool Plotted(const QPointF& mapped)
{
    return std::isfinite(mapped.x()) && std::isfinite(mapped.y()) && mapped.x() != kPlotLeft;
}
} // namespace

qxHorseShoe::qxHorseShoe(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qxHorseShoeClass)
{
    ui->setupUi(this);
}

qxHorseShoe::~qxHorseShoe()
{
    delete ui;
}

QRectF qxHorseShoe::PlotRect(int width, int height)
{
    return QRectF(QPointF(kPlotLeft, kPlotTop), QPointF(width - kRightMargin, height - kBottomMargin));
}

QPointF qxHorseShoe::MapToWidget(double x, double y, const QRectF& plot)
{
    const double sx = plot.width() / kGridLines;
    const double sy = plot.height() / kGridLines;
    return QPointF(x * sx * 10 + kPlotLeft, plot.height() - y * sy * 10 + kPlotTop);
}

void qxHorseShoe::addData(double data, int No)
{
    switch (No) {
    case 1:
        xValues.prepend(data);
        break;
    case 2:
        yValues.prepend(data);
        break;
    case 3:
        lvValues.prepend(data);
        break;
    default:
        break;
    }
    if (xValues.isEmpty() || yValues.isEmpty() || lvValues.isEmpty())
        return;
    // Only the newest value of each list is drawn.
    for (QList<double>* list : {&xValues, &yValues, &lvValues}) {
        if (list->size() > 1)
            list->removeAt(1);
    }
    // Lv comes last of a result's three values: the result is complete and
    // its point joins the history at the next repaint (once, however often
    // the diagram is repainted).
    if (No == 3)
        pendingPoints.append(QPointF(xValues.first(), yValues.first()));
    update();
}

void qxHorseShoe::clearData()
{
    xValues.clear();
    yValues.clear();
    lvValues.clear();
}

void qxHorseShoe::ClearAllPoint()
{
    pointHistory.clear();
    pendingPoints.clear();
    historyImage = QImage(); // drawn again from the picture alone
    historyDrawn = 0;
}

void qxHorseShoe::HorseShoeFun(QString strBrightX, QString strBrightY, QString strBrightZ, QPainter* painter)
{
    Q_UNUSED(strBrightZ);
    if (strBrightX.isEmpty() || !painter || !painter->isActive())
        return;
    const double sx = stepX;
    const double sy = stepY;
    const QPointF p(strBrightX.toDouble() * sx * 10 + kPlotLeft,
        plotRect.height() - strBrightY.toDouble() * sy * 10 + kPlotTop);
    painter->setPen(Qt::black);
    painter->drawPoint(p);
}

QImage qxHorseShoe::NewCanvas() const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void qxHorseShoe::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The picture, grid and labels never change: they are drawn once into
    // an image (again only when the size changes).
    if (baseImage.isNull() || baseImage.size() != NewCanvas().size()) {
        baseImage = NewCanvas();
        QPainter base(&baseImage);
        base.setPen(Qt::NoPen);
        QLinearGradient background(QPointF(0, 0), QPointF(0, height()));
        background.setColorAt(0, QColor(255, 255, 255, 255));
        base.setBrush(background);
        base.drawRect(0, 0, width(), height());
        DrawPicture(base);
        DrawAxisLabels(base);
        historyImage = QImage();
    }
    plotRect = PlotRect(width(), height());

    QPainter painter(this);
    if (!xValues.isEmpty() && !yValues.isEmpty() && !lvValues.isEmpty() && DrawPoints(painter))
        return;
    painter.drawImage(QPointF(0, 0), baseImage);
}

void qxHorseShoe::DrawPicture(QPainter& painter)
{
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);

    const QImage picture(QStringLiteral(":/Tintaro/Resources/HorseShoe.png"));
    if (!picture.isNull())
        painter.drawImage(QRectF(22, 21, 182, 206), picture, QRectF(0, 0, 192, 206));

    plotRect = PlotRect(width(), height());
    painter.drawRect(plotRect);

    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int k = 1; k <= kGridLines; ++k) {
        const double gy = plotRect.top() + k * plotRect.height() / kGridLines;
        painter.drawLine(QPointF(plotRect.left(), gy), QPointF(plotRect.right(), gy));
        const double gx = plotRect.left() + k * plotRect.width() / kGridLines;
        painter.drawLine(QPointF(gx, plotRect.top()), QPointF(gx, plotRect.bottom()));
    }
    painter.restore();
}

void qxHorseShoe::DrawAxisLabels(QPainter& painter)
{
    painter.save();
    QFont labelFont(QStringLiteral("Microsoft YaHei UI"));
    labelFont.setPointSize(7);
    painter.setFont(labelFont);
    const QFontMetrics metrics = fontMetrics(); // placed by the widget's own font

    double value = 0.9;
    for (int k = 0; k < kGridLines; ++k) {
        const QString text = tr("%1").arg(QString::number(value, 'g', 6));
        const double w = metrics.horizontalAdvance(text);
        const double h = metrics.height();
        painter.drawText(
            QPointF(plotRect.left() - w + 4, plotRect.top() + k * plotRect.height() / kGridLines + h / 2),
            text);
        value -= 0.1;
    }
    value = 0.1;
    for (int k = 0; k < kGridLines; ++k) {
        const QString text = tr("%1").arg(QString::number(value, 'g', 6));
        const double h = metrics.height();
        painter.drawText(
            QPointF(plotRect.left() + k * plotRect.width() / kGridLines + 16, plotRect.bottom() + h), text);
        value += 0.1;
    }
    painter.restore();
}

bool qxHorseShoe::DrawPoints(QPainter& painter)
{
    stepY = plotRect.height() / kGridLines;
    stepX = plotRect.width() / kGridLines;
    for (const QPointF& point : qAsConst(pendingPoints)) {
        const QPointF mapped = MapToWidget(point.x(), point.y(), plotRect);
        if (Plotted(mapped))
            pointHistory.append(mapped);
    }
    pendingPoints.clear();
    const QPointF newest = MapToWidget(xValues.first(), yValues.first(), plotRect);
    if (!Plotted(newest))
        return false; // an x of 0 or an undefined colour hides the points until another arrives

    // Every point but the newest is a grey circle that never changes: each
    // is drawn once into the history image, in order, so a repaint costs
    // the same however long the history is.
    const int grey = pointHistory.size() - 1;
    if (historyImage.isNull() || historyDrawn > grey) {
        historyImage = baseImage;
        historyDrawn = 0;
    }
    if (historyDrawn < grey) {
        QPainter history(&historyImage);
        history.setRenderHint(QPainter::Antialiasing);
        history.setPen(QPen(Qt::gray));
        history.setBrush(QBrush(Qt::white));
        for (; historyDrawn < grey; ++historyDrawn) {
            history.drawPoint(pointHistory[historyDrawn]);
            history.drawEllipse(pointHistory[historyDrawn], kPointRadius, kPointRadius);
            ++greyPointsPainted;
        }
    }
    painter.drawImage(QPointF(0, 0), historyImage);
    if (grey >= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black));
        painter.setBrush(QBrush(Qt::black));
        painter.drawPoint(pointHistory[grey]);
        painter.drawEllipse(pointHistory[grey], kPointRadius, kPointRadius);
        painter.restore();
    }
    return true;
}
