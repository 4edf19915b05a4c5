#include "qxMeasure.h"

qxMeasure::qxMeasure(QWidget* parent)
    : qxPublicConfig(parent)
{
}
