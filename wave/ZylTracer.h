#pragma once

#include <QBrush>
#include <QObject>
#include <QPen>
#include <QPointer>
#include <QString>

class QCustomPlot;
class QCPItemLine;
class QCPItemText;
class QCPItemTracer;

// A cursor marker on a QCustomPlot: a marker, a framed value label beside it
// and a short arrow from the label to the marker. The label and the arrow
// live on the buffered layer "overlay", so a move redraws that layer alone.
//
// Created hidden; the first updatePosition() shows it. Deleting it removes
// its items from the plot.
class ZylTracer : public QObject
{
    Q_OBJECT

public:
    enum TracerType {
        KeyTracer = 0, // marker on the bottom edge at a key; label "%.2f" of the key
        ValueTracer = 1, // marker on the left edge at a value; label "%.1f" of the value
        PointTracer = 2, // marker at (key, value); label "x:..,y:.."
    };

    ZylTracer(QCustomPlot* plot, TracerType type, QObject* parent = nullptr);
    ~ZylTracer() override;

    void setPen(const QPen& pen); // marker and arrow
    void setBrush(const QBrush& brush); // marker fill
    void setLabelPen(const QPen& pen); // label frame and text colour; no fill
    void setText(const QString& text);
    void setVisible(bool on);
    bool isVisible() const { return visible; }
    TracerType tracerType() const { return type; }

    // Moves the cursor to key x and value y (y no higher than the top of the
    // y axis) and redraws the layer "overlay". Shows a hidden tracer.
    void updatePosition(double x, double y);

    QCPItemTracer* markerItem() const { return tracer; }
    QCPItemText* labelItem() const { return label; }
    QCPItemLine* arrowItem() const { return arrow; }

private:
    bool visible = true;
    TracerType type;
    QPointer<QCustomPlot> plot;
    QPointer<QCPItemTracer> tracer;
    QPointer<QCPItemText> label;
    QPointer<QCPItemLine> arrow;
};
