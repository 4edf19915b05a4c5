/*
 * Restricts the base line edit to non-negative integers.
 */
#include "qxNumberLineEditUnsigned.h"

#include <QIntValidator>

qxNumberLineEditUnsigned::qxNumberLineEditUnsigned(QWidget* parent)
    : qxCtrlBaseLineEdit(parent)
{
    setValidator(new QIntValidator(0, 999999999, this));
}
