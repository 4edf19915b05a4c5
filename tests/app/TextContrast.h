#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// Measures, on a picture of a window, how well each text shown by a label,
// radio button, check box, group title, combo box, line edit or tab stands
// out from what is behind it: the most frequent colour of the text's box is
// its background, the pixel farthest from it in luminance its ink.
namespace TextContrast
{
struct Spot {
    QString what; // class, object name and text
    QRect box; // in the window's coordinates
    double ratio = 0;
};

// Every visible text of `window` and its children, measured on `picture`
// (the window's grab()).
QList<Spot> Measure(QWidget* window, const QImage& picture);
// Opens the pop-up list of every visible combo box of `window` in turn and
// measures each entry's text on a picture of the open list.
QList<Spot> MeasurePopups(QWidget* window);
// "what: ratio" of the spots below `minimum`.
QStringList Below(const QList<Spot>& spots, double minimum);
} // namespace TextContrast
