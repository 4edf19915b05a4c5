/*
 * Line-edit base whose constructor sets both the check and the tip flags.
 */
#include "qxCtrlBaseLineEdit.h"

qxCtrlBaseLineEdit::qxCtrlBaseLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    m_bEnableCheck = true;
    m_bEnableTip = true;
}

qxCtrlBaseLineEdit::~qxCtrlBaseLineEdit() = default;
