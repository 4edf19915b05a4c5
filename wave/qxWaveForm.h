#pragma once

#include "link/qxPublicConfig.h"

class qxWaveForm : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxWaveForm(QWidget* parent);
};
