#pragma once

#include "link/qxPublicConfig.h"

class QXUserCalibration : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit QXUserCalibration(QWidget* parent);
    void SetPageActive(bool on);
    bool IsPageActive() const { return m_active; }

private:
    bool m_active = false;
};
