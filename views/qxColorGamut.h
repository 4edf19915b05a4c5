#pragma once

#include "link/qxPublicConfig.h"

class qxColorGamut : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxColorGamut(QWidget* parent);
};
