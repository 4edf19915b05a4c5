#pragma once

#include <QStringList>

class QWidget;

// Layout faults of a shown window, each as one line naming the widget:
// a widget squashed below the size it needs, or a widget drawn over a group
// box's title.
namespace LayoutCheck
{
// Visible widgets of `window` smaller than what they need: their
// minimumSizeHint() (for a tab bar: the size that shows every tab), where
// the form fixes no size of its own (a minimum size it sets replaces the
// hint, a maximum size bounds it). Widgets that
// belong to a compound widget (table cells and headers, a combo box's or
// spin box's inner parts, a tab bar's arrows, a scroll area's bars and
// viewport) are sized by it and left out.
QStringList Squashed(QWidget* window);

// Visible widgets that reach beyond their parent, and so show cut off
// (the content of a scroll area is left out: it scrolls).
QStringList CutOff(QWidget* window);

// Visible widgets drawn after a titled group box (its children, or anything
// stacked above it) that overlap the group's title as the style places it
// (SC_GroupBoxLabel, and the check box of a checkable group). Containers
// that draw nothing themselves are looked through to their children.
QStringList CoveredTitles(QWidget* window);

// Visible word-wrapped labels (status and log lines) whose text needs more
// height at their width than they have: its last lines are cut off.
QStringList CutLines(QWidget* window);

// "Class name \"text\"" of a widget, for the lines above.
QString Describe(QWidget* w);
} // namespace LayoutCheck
