#pragma once

#include "widgets/qxCtrlBaseLineEdit.h"

// A line edit that takes whole numbers from 0 to 999999999.
class qxNumberLineEditUnsigned : public qxCtrlBaseLineEdit
{
    Q_OBJECT

public:
    explicit qxNumberLineEditUnsigned(QWidget* parent = nullptr);
};
