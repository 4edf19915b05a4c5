#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace Ui
{
class qxHorseShoeClass;
}

// The CIE 1931 xy chromaticity diagram of the main measurement page: the
// horseshoe picture with axes from 0 to 0.9, the newest measured point in
// black over grey circles at the points shown before.
class qxHorseShoe : public QDialog
{
    Q_OBJECT

public:
    explicit qxHorseShoe(QWidget* parent = nullptr);
    ~qxHorseShoe() override;

    // Widget pixels of chromaticity (x, y) in the plot rectangle `plot`.
    static QPointF MapToWidget(double x, double y, const QRectF& plot);
    // The plot rectangle of a widget of the given size.
    static QRectF PlotRect(int width, int height);

    const QList<QPointF>& PointHistory() const { return pointHistory; }
    // Grey history circles painted so far, over the diagram's life.
    qint64 GreyPointsPainted() const { return greyPointsPainted; }

public slots:
    void addData(double data, int No);
    void clearData();
    void ClearAllPoint();
    void HorseShoeFun(QString strBrightX, QString strBrightY, QString strBrightZ, QPainter* painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter);
    void DrawAxisLabels(QPainter& painter);
    // False when the points are hidden (newest x of 0).
    bool DrawPoints(QPainter& painter);
    QImage NewCanvas() const;

    Ui::qxHorseShoeClass* ui = nullptr;
    QList<double> xValues; // newest first
    QList<double> yValues;
    QList<double> lvValues;
    QList<QPointF> pointHistory; // oldest first
    QList<QPointF> pendingPoints; // x, y of results not recorded in the history yet
    QRectF plotRect;
    double stepX = 0;
    double stepY = 0;
    QImage baseImage; // background, picture, grid and labels
    QImage historyImage; // baseImage with the grey circles drawn so far
    int historyDrawn = 0; // history points in historyImage
    qint64 greyPointsPainted = 0;
};
