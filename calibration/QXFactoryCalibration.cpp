#include "QXFactoryCalibration.h"

QXFactoryCalibration::QXFactoryCalibration(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("FactoryCalibration"));
}

void QXFactoryCalibration::SetPageActive(bool on)
{
    m_active = on;
}
