#pragma once

#include <QPointF>

#include <qcustomplot.h>

class ZylTraceLine;
class ZylTracer;

// A plot with two key cursors placed by the mouse. While the cursors are on
// (SetShowTracer), cursor 1 (red) follows the mouse inside the x range until
// a left click fixes it; cursor 2 (green) then follows until a second left
// click fixes it, and signal_showResult reports the smaller and the larger
// key. A middle click clears both. The library's own mouse handling (zoom,
// drag) runs first.
class CustomPlotDrawPoint : public QCustomPlot
{
    Q_OBJECT

public:
    explicit CustomPlotDrawPoint(QWidget* parent = nullptr);
    ~CustomPlotDrawPoint() override;

    void SetShowTracer(bool show);
    bool IsShowTracer() const { return showTracer; }
    void SetFirstPoint(float key);
    void SetSecondPoint(float key);
    void ClearPoints();

    // Cursor state, for the page and its tests.
    QPointF FirstPoint() const { return point1; }
    QPointF SecondPoint() const { return point2; }
    bool IsFirstFixed() const { return fixed1; }
    bool IsSecondFixed() const { return fixed2; }
    ZylTracer* FirstTracer() const { return tracer1; }
    ZylTracer* SecondTracer() const { return tracer2; }
    ZylTraceLine* FirstLine() const { return line1; }
    ZylTraceLine* SecondLine() const { return line2; }

signals:
    void signal_showResult(double dxMin, double dxMax);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawTracers();
    void DrawCursor(ZylTracer*& tracer, ZylTraceLine*& line, const QColor& colour, const QPointF& point);
    // The mouse position as a float-rounded (key, value); false when the key
    // lies outside the x axis's range.
    bool KeyUnderMouse(const QPoint& pos, QPointF& point) const;
    void EmitResult();
    void DeleteCursors();

    bool showTracer = false;
    ZylTracer* tracer1 = nullptr;
    ZylTracer* tracer2 = nullptr;
    ZylTraceLine* line1 = nullptr;
    ZylTraceLine* line2 = nullptr;
    QPointF point1;
    QPointF point2;
    bool fixed1 = false;
    bool fixed2 = false;
};
