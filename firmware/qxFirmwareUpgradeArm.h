#pragma once

#include "link/qxPublicConfig.h"

class qxFirmwareUpgradeArm : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxFirmwareUpgradeArm(QWidget* parent, QString portPath);
    QString PortPath() const { return m_portPath; }

private:
    QString m_portPath;
};
