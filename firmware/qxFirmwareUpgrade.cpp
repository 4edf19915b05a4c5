#include "qxFirmwareUpgrade.h"

qxFirmwareUpgrade::qxFirmwareUpgrade(QWidget* parent, QString portPath)
    : qxPublicConfig(parent)
    , m_portPath(portPath)
{
}
