#include "UserClick.h"

#include <QEvent>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// What the window system calls when the user presses or releases a mouse
// button (Qt's platform interface; the development package leaves its
// header out).
class QWindowSystemInterface
{
public:
    struct AsynchronousDelivery;
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
        Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
        Qt::KeyboardModifiers mods = Qt::NoModifier,
        Qt::MouseEventSource source = Qt::MouseEventNotSynthesized);
};

namespace UserClick
{

bool Post(QWidget* widget)
{
    QWidget* top = widget ? widget->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (!window)
        return false;
    const QPointF local = widget->mapTo(top, widget->rect().center());
    const QPointF global = top->mapToGlobal(local.toPoint());
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Async>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Async>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    return true;
}

} // namespace UserClick
