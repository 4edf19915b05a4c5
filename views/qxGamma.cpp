#include "qxGamma.h"

qxGamma::qxGamma(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("Gamma"));
}

void qxGamma::slot_RGBWindowClose()
{
    m_colorWindowOpen = false;
}
