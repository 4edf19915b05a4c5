#include "FailureLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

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
    layout->setContentsMargins(8, 4, 10, 4);
    layout->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("lb_failureIcon"));
    layout->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lb_failureText"));
    layout->addWidget(m_text);
    changeEvent(nullptr);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    page->installEventFilter(this);
    hide();
}

void FailureLine::Show(const QString& text)
{
    m_text->setText(text);
    adjustSize();
    Place();
    show();
    raise();
    m_timer->start(kShownMs);
}

QString FailureLine::Text() const
{
    return isVisibleTo(parentWidget()) ? m_text->text() : QString();
}

bool FailureLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Place();
    return QFrame::eventFilter(watched, event);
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
    if (event)
        QFrame::changeEvent(event);
}

void FailureLine::Place()
{
    if (QWidget* page = parentWidget())
        move(qMax(0, page->width() - width() - 12), 8);
}
