#include "ModalGate.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

ModalGate::ModalGate(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_main(mainWindow)
{
    m_main->setAttribute(Qt::WA_GroupLeader);
    qApp->installEventFilter(this);
}

bool ModalGate::Within(const QWidget* window, const QWidget* top)
{
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w == top)
            return true;
    }
    return false;
}

QWidget* ModalGate::WidgetOf(QWindow* window)
{
    while (window->parent())
        window = window->parent();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

bool ModalGate::Held(const QWidget* window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && window && window->windowType() != Qt::Popup && !Within(window, modal);
}

bool ModalGate::IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Enter:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool ModalGate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // Before the window shows, so that Qt, as it works out whom the
        // window holds, leaves the main window and its own windows alone.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != m_main && widget->isWindow() && widget->isModal() && Within(widget, m_main))
            widget->setAttribute(Qt::WA_GroupLeader);
        return false;
    }
    // The window system hands the user's input to a window first; Qt then
    // passes it on to the widget in it.
    // (Nothing is held while no modal window is up.)
    if (!watched->isWindowType() || !IsInput(event) || !QApplication::activeModalWidget())
        return false;
    QWidget* window = WidgetOf(static_cast<QWindow*>(watched));
    if (!Held(window))
        return false;
    const bool pressed = event->type() == QEvent::MouseButtonPress
        || (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    QWidget* modal = QApplication::activeModalWidget();
    if (pressed && modal->isVisible() && !modal->testAttribute(Qt::WA_DontShowOnScreen)) {
        QApplication::beep();
        modal->raise();
        modal->activateWindow();
    }
    // A key the window would take for a shortcut is taken here: no shortcut
    // of the window runs.
    event->accept();
    return true;
}
