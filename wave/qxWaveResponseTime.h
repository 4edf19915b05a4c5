#pragma once

#include "link/qxPublicConfig.h"

class qxWaveResponseTime : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxWaveResponseTime(QWidget* parent);
};
