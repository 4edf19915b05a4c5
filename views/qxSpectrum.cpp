#include "qxSpectrum.h"

qxSpectrum::qxSpectrum(QWidget* parent)
    : qxPublicConfig(parent)
{
    setWindowTitle(QStringLiteral("Spectrum"));
}
