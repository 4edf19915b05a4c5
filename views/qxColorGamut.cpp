#include "qxColorGamut.h"

qxColorGamut::qxColorGamut(QWidget* parent)
    : qxPublicConfig(parent)
{
}
