#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCustomPlot;
class QCPItemLine;
class QCPItemText;
class QCPItemTracer;

// A value label anchored at a point of a plot: a framed red text beside the
// point (side 0: to its left, side 1: to its right) and an arrow from the
// text to the point. Its items belong to the plot; the label removes those
// the plot still holds, never one the plot has already removed.
class CustomLable : public QObject
{
    Q_OBJECT

public:
    CustomLable(QCustomPlot* plot, int side, QObject* parent = nullptr);
    ~CustomLable() override;

    void SetText(const QString& text);
    void SetPosition(double key, double value); // plot coordinates; redraws the layer "overlay"
    void RemoveItems();

    // The same operations under the names the response-time page uses.
    void setText(const QString& text) { SetText(text); }
    void setPosition(double key, double value) { SetPosition(key, value); }
    void removeItems() { RemoveItems(); }

    QCPItemTracer* anchorItem() const { return tracer; }
    QCPItemText* textItem() const { return text; }
    QCPItemLine* arrowItem() const { return arrow; }

private:
    QPointer<QCustomPlot> plot;
    QPointer<QCPItemTracer> tracer;
    QPointer<QCPItemText> text;
    QPointer<QCPItemLine> arrow;
};
