#include "qxFirmwareUpgradeArm.h"

qxFirmwareUpgradeArm::qxFirmwareUpgradeArm(QWidget* parent, QString portPath)
    : qxPublicConfig(parent)
    , m_portPath(portPath)
{
}
