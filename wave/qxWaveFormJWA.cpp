#include "qxWaveFormJWA.h"

qxWaveFormJWA::qxWaveFormJWA(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("WaveForm"));
}

void qxWaveFormJWA::SetPageActive(bool on)
{
    m_active = on;
}
