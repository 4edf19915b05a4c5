/*
 * Turns the first screen's logical DPI into one factor and multiplies it into the geometry of a
 * whole widget tree; ScaleWidgetForDpi joins the two steps.
 */
#include "DpiScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

double DpiScaleForLogicalDpi(double logicalDpi)
{
    // A screen at 120 logical DPI gives 120 / 96 / 1.25 = 1.0, leaving forms at their designed
    // size.
    return logicalDpi / 96.0 / 1.25;
}

double GetDpiScale()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return 1.0;
    return DpiScaleForLogicalDpi(screens.first()->logicalDotsPerInch());
}

void ScaleWidgetForDpi(QWidget* widget)
{
    ScaleChildWidgets(widget, GetDpiScale());
}

void ScaleChildWidgets(QObject* parent, double factor)
{
    if (parent == nullptr)
        return;
    // The child list is read afresh on every pass: a geometry change may
    // create or remove children (scroll bars, for instance).
    for (int i = 0; i < parent->children().size(); ++i) {
        auto* child = qobject_cast<QWidget*>(parent->children().at(i));
        if (child == nullptr)
            continue;
        const QRect g = child->geometry();
        // The factor scales the current geometry, so each call compounds. Two calls at 0.8 leave
        // 0.64 of the laid-out size.
        const int height = static_cast<int>(g.height() * factor);
        const int width = static_cast<int>(g.width() * factor);
        const int y = static_cast<int>(g.y() * factor);
        const int x = static_cast<int>(g.x() * factor);
        child->setGeometry(x, y, width, height);
        // Recurses after the child's own geometry is set, so grandchildren are scaled relative to
        // their already-scaled parent.
        ScaleChildWidgets(child, factor);
    }
}
