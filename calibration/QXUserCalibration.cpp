#include "QXUserCalibration.h"

QXUserCalibration::QXUserCalibration(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("UserCalibration"));
}

void QXUserCalibration::SetPageActive(bool on)
{
    m_active = on;
}
