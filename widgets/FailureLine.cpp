#include "FailureLine.h"

#include "FreeSpot.h"
#include "LanguageTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace
{
// Room kept free around the line, and from the page's right edge.
constexpr int kGap = 2;
constexpr int kRightMargin = 12;
// A text without room in one row is wrapped narrower by this factor at a
// time, down to its longest word.
constexpr double kNarrower = 0.8;

// The width of the widest part of `text` that wrapping cannot break (a
// word, or a character of a text without spaces).
int NarrowestWrap(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1);
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return int(std::ceil(widest));
}

bool IsControl(const QWidget* w)
{
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return !text->isReadOnly();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w);
}

// The part of `w`'s rectangle `local` that shows, in the page's
// coordinates: cut by every ancestor (a scrolled form shows only in its
// viewport).
QRect ShownRect(const QWidget* w, const QWidget* page, const QRect& local)
{
    QRect r(w->mapTo(page, local.topLeft()), local.size());
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        r &= QRect(p->mapTo(page, QPoint(0, 0)), p->size());
    return r & page->rect();
}

QRect TitleRect(const QGroupBox* group)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = group->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    QRect r = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
    if (group->isCheckable())
        r |= group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, group);
    return r;
}

void CollectTaken(const QWidget* page, const QWidget* w, const QWidget* line, QVector<QRect>& taken)
{
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child == line || child->isWindow() || !child->isVisibleTo(page))
            continue;
        if (IsControl(child)) {
            taken << ShownRect(child, page, child->rect()); // with its inner parts
            continue;
        }
        // A table's or a log's content may be covered a while; not the
        // controls and texts of the form, nor the table's column titles and
        // scroll bars.
        if (qobject_cast<QAbstractItemView*>(child) || qobject_cast<QTextEdit*>(child)
            || qobject_cast<QPlainTextEdit*>(child)) {
            auto* area = static_cast<QAbstractScrollArea*>(child);
            for (QWidget* bar : {static_cast<QWidget*>(area->horizontalScrollBar()),
                     static_cast<QWidget*>(area->verticalScrollBar())})
                if (bar->isVisibleTo(page))
                    taken << ShownRect(bar, page, bar->rect());
            for (QHeaderView* header :
                child->findChildren<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly))
                if (header->isVisibleTo(page))
                    taken << ShownRect(header, page, header->rect());
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty())
            taken << ShownRect(child, page, label->contentsRect());
        if (auto* group = qobject_cast<QGroupBox*>(child);
            group && (!group->title().trimmed().isEmpty() || group->isCheckable()))
            taken << ShownRect(child, page, TitleRect(group));
        CollectTaken(page, child, line, taken);
    }
}
} // namespace

FailureLine::FailureLine(QWidget* page)
    : QFrame(page)
{
    setObjectName(QStringLiteral("lb_failure"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    // White on a deep red: readable on the pages' dark background.
    setStyleSheet(QStringLiteral("QFrame#lb_failure{background-color:#B71C1C;border-radius:4px;}"
                                 "QFrame#lb_failure QLabel{color:#FFFFFF;background:transparent;}"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 10, 3);
    layout->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("lb_failureIcon"));
    layout->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lb_failureText"));
    layout->addWidget(m_text);
    changeEvent(nullptr);

    // The page's size and its being shown, seen once the page's layout has
    // placed its widgets; and the user's presses, which go to the widget
    // they are for, not to the page.
    page->installEventFilter(this);
    qApp->installEventFilter(this);
    hide();
}

void FailureLine::Show(TextMaker text)
{
    m_maker = std::move(text);
    m_text->setText(m_maker ? m_maker() : QString());
    show();
    raise();
    Place();
}

void FailureLine::Show(const QString& text)
{
    Show(LanguageTexts::Following(parentWidget(), text));
}

void FailureLine::Withdraw(const QString& text)
{
    if (!isVisibleTo(parentWidget()) || m_text->text() != text)
        return;
    TakeOff();
}

void FailureLine::TakeOff()
{
    hide();
    // What it said is over: nothing of it is made again.
    m_maker = nullptr;
}

QString FailureLine::Text() const
{
    return isVisibleTo(parentWidget()) ? m_text->text() : QString();
}

bool FailureLine::eventFilter(QObject* watched, QEvent* event)
{
    // The page's own events come twice, from the application first, before
    // the page's layout has seen them: the placing that counts is the
    // second.
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            Place();
            break;
        case QEvent::Show:
            if (isVisibleTo(parentWidget())) {
                // Placed once the page has laid itself out for being shown.
                Place();
                QTimer::singleShot(0, this, &FailureLine::Place);
            }
            break;
        default:
            break;
        }
    }
    // Seen before the widget acts on it: a failure that the action itself
    // gives is shown after this and stays.
    if (!isHidden() && IsActionOnPage(parentWidget(), watched, event))
        TakeOff();
    return QFrame::eventFilter(watched, event);
}

bool FailureLine::IsActionOnPage(const QWidget* page, const QObject* receiver, const QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only the first delivery of a press is spontaneous: Qt hands a press
    // the widget did not take on to its parents as a press of its own, and
    // a failure that the widget's handling gave must not go with it.
    if ((type != QEvent::MouseButtonPress && type != QEvent::KeyPress) || !event->spontaneous())
        return false;
    // The page and its widgets in its own window: not the page's message
    // box or another dialog it opened, whose answer is no action on the
    // page.
    auto* widget = qobject_cast<const QWidget*>(receiver);
    if (!widget || !page || (widget != page && !page->isAncestorOf(widget)))
        return false;
    if (type == QEvent::MouseButtonPress)
        return true;
    const auto* key = static_cast<const QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return false; // a modifier alone does nothing yet
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab switches the tabs: the user leaves the page.
        return !(key->modifiers() & Qt::ControlModifier);
    default:
        return true;
    }
}

void FailureLine::changeEvent(QEvent* event)
{
    // The warning icon, as the style draws it (again after a style change).
    // A page with a style sheet of its own sends a style change while the
    // line is still being built, before the icon exists.
    if (m_icon && (!event || event->type() == QEvent::StyleChange)) {
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        m_icon->setPixmap(
            style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    }
    if (event && event->type() == QEvent::LanguageChange && m_maker && !isHidden()) {
        m_text->setText(m_maker());
        // Placed for its new length now, and again once the page has laid
        // out its own texts in the new language.
        Place();
        QTimer::singleShot(0, this, &FailureLine::Place);
    }
    if (event)
        QFrame::changeEvent(event);
}

QVector<QRect> FailureLine::Taken() const
{
    QVector<QRect> taken;
    CollectTaken(parentWidget(), parentWidget(), this, taken);
    return taken;
}

void FailureLine::Place()
{
    QWidget* page = parentWidget();
    if (!page || isHidden())
        return;
    const QRect area = page->rect().adjusted(kGap, 0, -kRightMargin, -kGap);
    const QVector<QRect> taken = Taken();
    // One row if there is room for it; a long text wrapped narrower
    // otherwise.
    m_text->setWordWrap(false);
    m_text->setMinimumWidth(0);
    m_text->setMaximumWidth(QWIDGETSIZE_MAX);
    adjustSize();
    QPoint at;
    if (FreeSpot::Find(area, size(), taken, kGap, at)) {
        move(at);
        return;
    }
    const int narrowest = NarrowestWrap(m_text->text(), m_text->font());
    m_text->setWordWrap(true);
    for (int textWidth = int(m_text->sizeHint().width() * kNarrower); textWidth >= narrowest;
         textWidth = int(textWidth * kNarrower)) {
        m_text->setFixedWidth(textWidth);
        adjustSize();
        if (FreeSpot::Find(area, size(), taken, kGap, at)) {
            move(at);
            return;
        }
    }
    // No free place: at the top right, over the page.
    m_text->setWordWrap(false);
    m_text->setMinimumWidth(0);
    m_text->setMaximumWidth(QWIDGETSIZE_MAX);
    adjustSize();
    move(qMax(0, page->width() - width() - kRightMargin), 8);
}
