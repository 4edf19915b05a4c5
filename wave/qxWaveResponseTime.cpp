#include "qxWaveResponseTime.h"

qxWaveResponseTime::qxWaveResponseTime(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("WaveResponseTimeTest"));
}
