#pragma once

class QObject;
class QWidget;

// The forms are laid out for 120 logical dots per inch: the factor is the
// first screen's logical DPI / 96 / 1.25 (96 dpi -> 0.8, 144 dpi -> 1.2);
// 1.0 when there is no screen.
double GetDpiScale();
// The factor for a given logical DPI.
double DpiScaleForLogicalDpi(double logicalDpi);
// Scales the geometry of every descendant widget of `widget` (not the widget
// itself) by GetDpiScale().
void ScaleWidgetForDpi(QWidget* widget);
// Depth first, parents before children; each of x, y, width, height is
// multiplied and truncated toward zero. Non-widget children (layouts,
// timers, actions) are skipped together with their own children.
void ScaleChildWidgets(QObject* parent, double factor);
