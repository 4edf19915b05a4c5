/*
 * Attaches a QObject child to a QLineEdit that both filters its events and listens to textChanged.
 * Take records each text set from outside as the value. Refit shows the form NumberFit returns for
 * the box's room, with the full value in the tool tip. m_fitting marks the fit's own setText so
 * that Take ignores it. Value finds the child to return the full value.
 */
#include "ValueBoxFit.h"

#include "NumberFit.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

namespace
{
// QLineEdit keeps this many pixels free left and right of its text.
constexpr int kHorizontalMargin = 2;
} // namespace

ValueBoxFit::ValueBoxFit(QLineEdit* box)
    : QObject(box)
    , m_box(box)
    , m_value(box->text())
{
    setObjectName(QStringLiteral("valueBoxFit"));
    connect(box, &QLineEdit::textChanged, this, &ValueBoxFit::Take);
    box->installEventFilter(this);
}

void ValueBoxFit::Install(QLineEdit* box)
{
    // At most one fit per box: an existing direct child is kept.
    if (!box->findChild<ValueBoxFit*>(QString(), Qt::FindDirectChildrenOnly))
        (new ValueBoxFit(box))->Refit();
}

QString ValueBoxFit::Value(const QLineEdit* box)
{
    const auto* fit = box->findChild<ValueBoxFit*>(QString(), Qt::FindDirectChildrenOnly);
    return fit ? fit->m_value : box->text();
}

int ValueBoxFit::Room(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->contentsRect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins text = box->textMargins();
    r.adjust(text.left(), 0, -text.right(), 0);
    // Example: a 100-pixel contents rect with zero text margins gives 96.
    return r.width() - 2 * kHorizontalMargin;
}

bool ValueBoxFit::Fits(const QLineEdit* box, const QString& text)
{
    // Laid out as the box lays it out (kerning, fallback fonts), with the
    // cursor's pixel after it.
    QTextLayout layout(text, box->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    // The +1 is the cursor's pixel. Example: a text 95.2 pixels wide needs a Room of at least 97.
    return int(std::ceil(line.naturalTextWidth())) + 1 <= Room(box);
}

bool ValueBoxFit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        // Each size, show, font, style or polish event refits. The event is still passed on.
        Refit();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ValueBoxFit::Take(const QString& text)
{
    if (m_fitting)
        return;
    m_value = text;
    Refit();
}

void ValueBoxFit::Refit()
{
    const QString shown = NumberFit::Fit(m_value, [this](const QString& t) { return Fits(m_box, t); });
    m_fitting = true;
    if (shown != m_box->text())
        m_box->setText(shown);
    // A text wider than the box anyway shows from its first character.
    m_box->setCursorPosition(Fits(m_box, shown) ? shown.size() : 0);
    m_fitting = false;
    // The tool tip stays empty while the whole value shows.
    m_box->setToolTip(shown == m_value ? QString() : m_value);
}
