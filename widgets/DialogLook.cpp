/*
 * Names the widget so the sheet's QDialog#dialog selector, and with it the border image, matches
 * only that widget.
 */
#include "DialogLook.h"

#include <QWidget>

namespace DialogLook
{

void Apply(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("dialog"));
    dialog->setStyleSheet(
        QStringLiteral("QDialog#dialog{border-image:url(:/Tintaro/Resources/background.bmp)}"));
}

} // namespace DialogLook
