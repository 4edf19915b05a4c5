#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>

namespace
{
// The widgets of `window` in the order they are painted: a parent before
// its children, a child before the siblings stacked above it.
void PaintOrder(QWidget* window, QWidget* w, QList<QWidget*>& out)
{
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow() || !child->isVisibleTo(window))
            continue;
        out << child;
        PaintOrder(window, child, out);
    }
}

// The part of `w` that shows, in the window's coordinates: its rectangle cut
// by every ancestor's (a scrolled content widget shows only in its viewport).
QRect Shown(QWidget* w, QWidget* window, const QRect& local)
{
    QRect r(w->mapTo(window, local.topLeft()), local.size());
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

// Parts of a compound widget, which sizes and places them itself.
bool PartOfCompound(QWidget* w, QWidget* window)
{
    // A scroll area's viewport and its bars (the content inside the
    // viewport is the form's own).
    if (w->objectName().startsWith(QLatin1String("qt_scrollarea_")))
        return true;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p)
            || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
            return true;
        if (qobject_cast<QAbstractScrollArea*>(p) && !qobject_cast<QScrollArea*>(p))
            return true;
        if (p->objectName().startsWith(QLatin1String("qt_scrollarea_"))
            && p->objectName() != QLatin1String("qt_scrollarea_viewport"))
            return true;
    }
    return false;
}

// A plain container: no frame, no background, nothing of its own drawn.
bool DrawsNothing(QWidget* w)
{
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground))
        return false;
    const QMetaObject* m = w->metaObject();
    if (m == &QWidget::staticMetaObject || m == &QStackedWidget::staticMetaObject)
        return true;
    if (m == &QFrame::staticMetaObject)
        return static_cast<QFrame*>(w)->frameShape() == QFrame::NoFrame;
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull()
            && label->frameShape() == QFrame::NoFrame;
    return false;
}

// The title (and check box) of a group as the style places it, in the
// group's coordinates.
QRect TitleRect(QGroupBox* group)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = group->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (!group->title().isEmpty())
        opt.subControls |= QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    QStyle* style = group->style();
    QRect r;
    if (!group->title().isEmpty())
        r = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
    if (group->isCheckable())
        r |= style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, group);
    return r;
}

QString Where(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}
} // namespace

QString LayoutCheck::Describe(QWidget* w)
{
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        text = group->title();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        text = combo->currentText();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text.left(30));
}

QStringList LayoutCheck::Squashed(QWidget* window)
{
    QStringList found;
    QList<QWidget*> widgets;
    PaintOrder(window, window, widgets);
    for (QWidget* w : widgets) {
        if (PartOfCompound(w, window))
            continue;
        const QSizePolicy policy = w->sizePolicy();
        // A tab bar's smallest size keeps room for scroll arrows only; it
        // needs the size that shows every tab whole.
        QSize need
            = (qobject_cast<QTabBar*>(w) ? w->sizeHint() : w->minimumSizeHint()).expandedTo(QSize(0, 0));
        if (policy.horizontalPolicy() == QSizePolicy::Ignored)
            need.setWidth(0);
        if (policy.verticalPolicy() == QSizePolicy::Ignored)
            need.setHeight(0);
        // A size the form gives the widget replaces or bounds the hint.
        need = need.boundedTo(w->maximumSize());
        if (w->minimumWidth() > 0)
            need.setWidth(w->minimumWidth());
        if (w->minimumHeight() > 0)
            need.setHeight(w->minimumHeight());
        if (w->width() < need.width() || w->height() < need.height())
            found << QStringLiteral("%1 is %2x%3, needs %4x%5")
                         .arg(Describe(w))
                         .arg(w->width())
                         .arg(w->height())
                         .arg(need.width())
                         .arg(need.height());
    }
    return found;
}

QStringList LayoutCheck::CutOff(QWidget* window)
{
    QStringList found;
    QList<QWidget*> widgets;
    PaintOrder(window, window, widgets);
    for (QWidget* w : widgets) {
        QWidget* parent = w->parentWidget();
        // A scroll area's content is meant to reach beyond its viewport; a
        // label without text (a picture behind the form) hides nothing
        // readable at its edges.
        if (PartOfCompound(w, window) || parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty())
            continue;
        const QRect r = w->geometry();
        if (!parent->rect().contains(r))
            found << QStringLiteral("%1 at %2 lies outside %3 (%4x%5)")
                         .arg(Describe(w), Where(r), Describe(parent))
                         .arg(parent->width())
                         .arg(parent->height());
    }
    return found;
}

QStringList LayoutCheck::CoveredTitles(QWidget* window)
{
    QStringList found;
    QList<QWidget*> widgets;
    PaintOrder(window, window, widgets);
    for (int i = 0; i < widgets.size(); ++i) {
        auto* group = qobject_cast<QGroupBox*>(widgets[i]);
        if (!group || (group->title().trimmed().isEmpty() && !group->isCheckable()))
            continue;
        const QRect title = Shown(group, window, TitleRect(group));
        if (title.isEmpty())
            continue;
        for (int j = i + 1; j < widgets.size(); ++j) {
            QWidget* w = widgets[j];
            if (DrawsNothing(w))
                continue;
            const QRect over = Shown(w, window, w->rect()) & title;
            // Edges that touch are no cover.
            if (over.width() > 1 && over.height() > 1)
                found << QStringLiteral("%1 covers the title of %2 (%3)")
                             .arg(Describe(w), Describe(group), Where(over));
        }
    }
    return found;
}

QStringList LayoutCheck::CutLines(QWidget* window)
{
    QStringList found;
    QList<QWidget*> widgets;
    PaintOrder(window, window, widgets);
    for (QWidget* w : widgets) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->wordWrap() || label->text().isEmpty() || PartOfCompound(w, window))
            continue;
        const int needs = label->heightForWidth(label->width());
        if (needs > label->height())
            found << QStringLiteral("%1 needs %2 px in height at %3 px wide, has %4")
                         .arg(Describe(w))
                         .arg(needs)
                         .arg(label->width())
                         .arg(label->height());
    }
    return found;
}
