#include "qxWaveForm.h"

qxWaveForm::qxWaveForm(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("WaveForm"));
}
