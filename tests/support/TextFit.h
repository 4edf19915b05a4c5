#pragma once

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Whether a line edit shows its whole text. A line edit whose text is wider
// than its box scrolls it and shows only a part: the leading digits of a
// value are cut and "100.072" reads "l00.072".
namespace TextFit
{
// Pixels the box gives its text, as QLineEdit lays it out: the contents
// rectangle its style leaves inside frame and padding, less the text margins
// and the box's own margin on either side.
int Room(const QLineEdit* box);
// Pixels `text` takes in the box's font, with the cursor after it.
int Needs(const QLineEdit* box, const QString& text);
// The box shows all of its displayed text.
bool Fits(const QLineEdit* box);
// One line for each visible line edit of `window` whose text does not fit:
// "QLineEdit name \"text\" needs N px, has M px".
QStringList Unfit(QWidget* window);
} // namespace TextFit
