#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Every window of the program opens whole on its screen: no larger than the
// screen's free area (the task bar left out), and moved inside it.
namespace ScreenFit
{

// Where a window whose frame is `frame` goes on a screen whose free area is
// `available`: the same place and size when it fits; otherwise shrunk to at
// most the free area and then moved in by the least distance.
QRect Inside(const QRect& frame, const QRect& available);

// Applies Inside() to a shown top-level window, on the screen that holds
// its centre (the primary screen when none does), its frame kept around
// it. Nothing for a widget inside another.
void Apply(QWidget* window);

} // namespace ScreenFit
