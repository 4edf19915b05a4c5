#include "WindowSystem.h"

#include <QEvent>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <QWindow>

class QScreen;

// Qt's platform interface: the calls the window system makes.
class QWindowSystemInterface
{
public:
    struct SynchronousDelivery;
    struct AsynchronousDelivery;
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
        Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
        Qt::KeyboardModifiers mods = Qt::NoModifier,
        Qt::MouseEventSource source = Qt::MouseEventNotSynthesized);
    template <typename Delivery> static bool handleCloseEvent(QWindow* window);
    static void handleScreenGeometryChange(QScreen* screen, const QRect& geometry, const QRect& available);
};

namespace WindowSystem
{

bool PostClick(QWidget* widget)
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

bool Close(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return false;
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
    return true;
}

void ChangeScreenGeometry(QScreen* screen, const QRect& geometry, const QRect& available)
{
    QWindowSystemInterface::handleScreenGeometryChange(screen, geometry, available);
}

} // namespace WindowSystem
