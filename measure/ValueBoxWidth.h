#pragma once

#include <QList>

class QLineEdit;

// The width of the current-value boxes of the measurement page: they share
// one column, and each is wide enough to show the widest value whole in the
// font it has now, in either language. The widest value is a luminance or
// tristimulus value of an HDR white, five integer digits and four decimals;
// Tcp, duv, λd and "Pe%" texts are narrower. A wider value (X or Z of a
// saturated blue reach 13 times Lv) gives up decimals (ValueBoxFit).
class ValueBoxWidth
{
public:
    // The width `box` needs: the text, the box's own two-pixel margins and
    // cursor, and what its style puts around.
    static int Needed(const QLineEdit* box);
    // Gives every box of `boxes` the width the widest of them needs.
    static void Share(const QList<QLineEdit*>& boxes);
};
