/*
 * Inside clamps a frame rectangle to a screen's free area. Apply picks the screen under the window
 * frame's centre, then resizes and moves the window to the clamped frame.
 */
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenFit
{

QRect Inside(const QRect& frame, const QRect& available)
{
    if (!available.isValid())
        return frame;
    // The size is clamped first, so the moves below can bring both edges of each axis inside.
    QRect placed(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

void Apply(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QRect frame = window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect placed = Inside(frame, screen->availableGeometry());
    if (placed == frame)
        return;
    // The frame's own border stays around the window.
    const QSize border = frame.size() - window->size();
    // resize takes the inner size, so the frame border is taken off. Example: frame 1000 wide,
    // widget 980 wide, placed 900 wide gives an inner width of 880.
    const QSize inner = placed.size() - border;
    if (inner != window->size())
        window->resize(inner.expandedTo(QSize(1, 1)));
    window->move(placed.topLeft());
}

} // namespace ScreenFit
