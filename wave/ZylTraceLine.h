#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QCustomPlot;
class QCPItemLine;
class QCPItemStraightLine;

// Dashed guide lines across a plot's axis rectangle through a cursor, on the
// buffered layer "overlay". Shown from creation on, at (0, 0) until the
// first updatePosition(). Deleting it removes its items from the plot.
class ZylTraceLine : public QObject
{
public:
    enum LineType {
        KeyLine = 0, // vertical line through a key
        ValueLine = 1, // horizontal line through a value
        CrossLine = 2, // both
        FreeSegment = 3, // a free segment, not moved by updatePosition()
    };

    ZylTraceLine(QCustomPlot* plot, LineType type, QObject* parent = nullptr);
    ~ZylTraceLine() override;

    void createLines();
    void removeLines();
    void setPen(const QColor& colour);
    void setVisible(bool on);
    void updatePosition(double x, double y);

    LineType lineType() const { return type; }
    QCPItemStraightLine* keyLineItem() const { return keyLine; }
    QCPItemStraightLine* valueLineItem() const { return valueLine; }
    QCPItemLine* segmentItem() const { return segment; }

private:
    LineType type;
    QPointer<QCustomPlot> plot;
    QPointer<QCPItemStraightLine> keyLine;
    QPointer<QCPItemStraightLine> valueLine;
    QPointer<QCPItemLine> segment;
};
