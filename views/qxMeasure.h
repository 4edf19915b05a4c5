#pragma once

#include "link/qxPublicConfig.h"

class qxMeasure : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxMeasure(QWidget* parent);
};
