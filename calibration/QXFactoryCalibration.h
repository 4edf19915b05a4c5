#pragma once

#include "link/qxPublicConfig.h"

class QXFactoryCalibration : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit QXFactoryCalibration(QWidget* parent);
    void SetPageActive(bool on);
    bool IsPageActive() const { return m_active; }

private:
    bool m_active = false;
};
