#pragma once

#include "link/qxPublicConfig.h"

class qxSpectrum : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxSpectrum(QWidget* parent);
};
