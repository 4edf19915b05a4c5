#pragma once

#include "widgets/qxCtrlBaseLineEdit.h"

// A line edit that takes whole numbers from -999999999 to 999999999.
class qxNumberLineEdit : public qxCtrlBaseLineEdit
{
    Q_OBJECT

public:
    explicit qxNumberLineEdit(QWidget* parent = nullptr);
};
