/*
 * Measures whether a QLineEdit's displayed text fits its box. Room derives the usable width from
 * the style's contents rectangle, and Needs lays the text out in the box's font. Fits and Unfit
 * compare the two, Unfit for each qualifying line edit of a window.
 */
#include "TextFit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

namespace
{
// QLineEdit keeps this many pixels free left and right of its text.
constexpr int kHorizontalMargin = 2;

QStyleOptionFrame FrameOption(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->contentsRect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    return opt;
}
} // namespace

int TextFit::Room(const QLineEdit* box)
{
    const QStyleOptionFrame opt = FrameOption(box);
    QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins text = box->textMargins();
    r.adjust(text.left(), 0, -text.right(), 0);
    // Example: a 100 px contents rectangle with text margins of 3 and 3 leaves 94; taking 2 px off
    // each side gives 90.
    return r.width() - 2 * kHorizontalMargin;
}

int TextFit::Needs(const QLineEdit* box, const QString& text)
{
    // Laid out as the box lays it out, so kerning and fallback fonts count.
    QTextLayout layout(text, box->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A very wide line keeps the text on one line, so naturalTextWidth is its full width.
    line.setLineWidth(1e6);
    layout.endLayout();
    // The rounded width plus one pixel for the cursor: 57.4 px of text needs 58.
    return int(std::lround(line.naturalTextWidth())) + 1;
}

bool TextFit::Fits(const QLineEdit* box)
{
    return Needs(box, box->displayText()) <= Room(box);
}

QStringList TextFit::Unfit(QWidget* window)
{
    QStringList found;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        // Skips hidden boxes, boxes in another top-level window such as a child dialog, and empty
        // ones.
        if (!box->isVisibleTo(window) || box->window() != window || box->displayText().isEmpty())
            continue;
        const int needs = Needs(box, box->displayText());
        const int room = Room(box);
        if (needs > room)
            found << QStringLiteral("QLineEdit %1 \"%2\" needs %3 px, has %4 px")
                         .arg(box->objectName(), box->displayText().left(30))
                         .arg(needs)
                         .arg(room);
    }
    return found;
}
