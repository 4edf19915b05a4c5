#pragma once

class QPoint;
class QRect;
class QString;
class QScreen;
class QWidget;

// What the window system hands the program when the user acts on a window
// or the screen changes, through Qt's platform interface (the development
// package leaves its header out, so it is declared here, once for every
// test).
namespace WindowSystem
{

// A click of the left mouse button on the middle of `widget`, handed to the
// program as the window system hands a user's click: queued, and delivered
// by the first event loop that takes the user's input (a wait that leaves it
// queued delivers it later), where QTest's clicks are delivered at once
// inside whatever runs. False when `widget` has no window of its own above
// it to click in.
bool PostClick(QWidget* widget);

// The same click at `pos`, in `widget`'s own coordinates (a tab of a tab
// bar, a cell of a table).
bool PostClickAt(QWidget* widget, const QPoint& pos);

// A press and release of `key` (with the text it types) on the window that
// holds `widget`, queued as the window system queues a user's key: it goes
// to that window's focus widget.
bool PostKey(QWidget* widget, int key, const QString& text);

// A click on the close button of `window`'s title bar, delivered at once as
// the window system delivers it. False when it has no window of its own.
bool Close(QWidget* window);

// The screen's size and the part of it that windows may take change, as
// when a monitor is swapped.
void ChangeScreenGeometry(QScreen* screen, const QRect& geometry, const QRect& available);

} // namespace WindowSystem
