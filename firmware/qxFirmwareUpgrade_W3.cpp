/*
 * Hands the parent to qxPublicConfig and stores the given port path unchanged.
 */
#include "qxFirmwareUpgrade_W3.h"

qxFirmwareUpgrade_W3::qxFirmwareUpgrade_W3(QWidget* parent, QString portPath)
    : qxPublicConfig(parent)
    , m_portPath(portPath)
{
}
