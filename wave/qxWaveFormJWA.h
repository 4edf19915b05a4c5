#pragma once

#include "link/qxPublicConfig.h"

class qxWaveFormJWA : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxWaveFormJWA(QWidget* parent);
    void SetPageActive(bool on);
    bool IsPageActive() const { return m_active; }

private:
    bool m_active = false;
};
