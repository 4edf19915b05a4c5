/*
 * Computes, from a line edit's font and style, the width it needs for a value of nine digits and a
 * point, and gives a group of boxes the largest such width.
 */
#include "ValueBoxWidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace
{
// The widest value drawn with the widest digit of the box's font.
int WidestValueText(const QFontMetrics& metrics)
{
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // With a widest digit of 7 px and a point of 3 px, this gives 9 * 7 + 3 = 66 px.
    return 9 * digit + metrics.horizontalAdvance(QLatin1Char('.'));
}
} // namespace

int ValueBoxWidth::Needed(const QLineEdit* box)
{
    const QMargins text = box->textMargins();
    const QMargins own = box->contentsMargins();
    // The 2 * 2 + 1 adds the box's two-pixel margin on each side and a one-pixel cursor to the
    // text width and text margins.
    const int inner = WidestValueText(box->fontMetrics()) + 2 * 2 + 1 + text.left() + text.right();
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->contentsRect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QSize outer
        = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, box->height()), box);
    return outer.width() + own.left() + own.right();
}

void ValueBoxWidth::Share(const QList<QLineEdit*>& boxes)
{
    int width = 0;
    for (QLineEdit* box : boxes) {
        // Polishing first applies the style and font, so Needed measures what the box will
        // actually show.
        box->ensurePolished();
        width = std::max(width, Needed(box));
    }
    for (QLineEdit* box : boxes)
        box->setMinimumWidth(width);
}
