/*
 * Formats one averaged value in 'g' form, at most 6 significant digits.
 */
#include "FactoryMeasureReply.h"

namespace FactoryMeasureReply
{

QString ValueText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace FactoryMeasureReply
