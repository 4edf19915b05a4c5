/*
 * Injects input, close requests and screen changes through the entry points the window system
 * itself calls, declaring the needed part of Qt's QWindowSystemInterface here. Clicks and keys are
 * queued asynchronously to the widget's top-level QWindow and reach widgets only when the event
 * loop processes them, while Close is delivered synchronously.
 */
#include "WindowSystem.h"

#include <QEvent>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

class QScreen;

// Qt's platform interface: the calls the window system makes.
class QWindowSystemInterface
{
public:
    // Tag types that only select the template's delivery mode.
    struct SynchronousDelivery;
    struct AsynchronousDelivery;
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
        Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
        Qt::KeyboardModifiers mods = Qt::NoModifier,
        Qt::MouseEventSource source = Qt::MouseEventNotSynthesized);
    template <typename Delivery> static bool handleCloseEvent(QWindow* window);
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
        const QString& text = QString(), bool autorep = false, ushort count = 1);
    static void handleScreenGeometryChange(QScreen* screen, const QRect& geometry, const QRect& available);
};

namespace WindowSystem
{

bool PostClick(QWidget* widget)
{
    return widget && PostClickAt(widget, widget->rect().center());
}

bool PostClickAt(QWidget* widget, const QPoint& pos)
{
    QWidget* top = widget ? widget->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (!window)
        return false;
    // Press and release use positions in top-level coordinates plus the matching screen position;
    // for example, point (5, 5) in a button at (20, 40) inside the window becomes (25, 45).
    const QPointF local = widget->mapTo(top, pos);
    const QPointF global = top->mapToGlobal(local.toPoint());
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Async>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    // The release carries NoButton as its state, since no button is held after it, and LeftButton
    // as the button that changed.
    QWindowSystemInterface::handleMouseEvent<Async>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    return true;
}

bool PostKey(QWidget* widget, int key, const QString& text)
{
    QWidget* top = widget ? widget->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (!window)
        return false;
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    // Sent to the window, so the widget with keyboard focus in it receives the keys, which is not
    // necessarily `widget`.
    QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyPress, key, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<Async>(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
    return true;
}

bool Close(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return false;
    // Synchronous: the window has handled the close request by the time this returns, and true is
    // returned whether or not the window accepted it.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
    return true;
}

void ChangeScreenGeometry(QScreen* screen, const QRect& geometry, const QRect& available)
{
    QWindowSystemInterface::handleScreenGeometryChange(screen, geometry, available);
}

} // namespace WindowSystem
