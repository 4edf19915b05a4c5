/*
 * Restricts the base line edit to integers with either sign.
 */
#include "qxNumberLineEdit.h"

#include <QIntValidator>

qxNumberLineEdit::qxNumberLineEdit(QWidget* parent)
    : qxCtrlBaseLineEdit(parent)
{
    setValidator(new QIntValidator(-999999999, 999999999, this));
}
