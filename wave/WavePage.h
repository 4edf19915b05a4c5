#pragma once

#include <QColor>
#include <QString>

#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QObject;
class QWidget;

namespace QtCharts
{
class QChart;
class QSplineSeries;
class QValueAxis;
} // namespace QtCharts

// What the two waveform pages set up alike.
namespace WavePage
{
// Frameless, hidden until its tab shows it, on the common background.
void SetUpFrame(QDialog* page);
// An exclusive group of the buttons with ids 0, 1, ... in order; the first
// one checked.
QButtonGroup* MakeGroup(QObject* parent, std::initializer_list<QAbstractButton*> buttons);
// A decimation interval of 1 to 100 written without a leading zero.
bool IsDecimationText(const QString& text);
// Whether the shared instrument port is open.
bool InstrumentPortOpen();

// A time-chart axis: title in 9 pt, 5 ticks, a black axis line and, with
// `grid`, black dotted grid lines.
void StyleAxis(QtCharts::QValueAxis* axis, const QString& title, bool grid);
// A spline series named `name` drawn in `colour`.
QtCharts::QSplineSeries* MakeSeries(const QString& name, const QColor& colour);
// A chart without legend or margins, shown in an antialiased view filling `host`.
QtCharts::QChart* MakeChart(QWidget* host);
} // namespace WavePage
