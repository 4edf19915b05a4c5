/*
 * Keeps the port path given at construction on a qxPublicConfig widget; PortPath returns it.
 */
#pragma once

#include "link/qxPublicConfig.h"

class qxFirmwareUpgrade_W3 : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxFirmwareUpgrade_W3(QWidget* parent, QString portPath);
    QString PortPath() const { return m_portPath; }

private:
    QString m_portPath;
};
