#pragma once

#include "link/qxPublicConfig.h"

class qxFirmwareUpgrade : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxFirmwareUpgrade(QWidget* parent, QString portPath);
    QString PortPath() const { return m_portPath; }

private:
    QString m_portPath;
};
