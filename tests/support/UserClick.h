#pragma once

class QWidget;

// A click of the left mouse button on the middle of `widget`, handed to the
// program as the window system hands a user's click: queued, and delivered
// by the first event loop that takes the user's input (a wait that leaves it
// queued delivers it later), where QTest's clicks are delivered at once
// inside whatever runs.
namespace UserClick
{

// False when `widget` has no window of its own above it to click in.
bool Post(QWidget* widget);

} // namespace UserClick
