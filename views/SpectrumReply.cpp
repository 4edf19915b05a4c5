/*
 * Turns the probe's comma-separated spectrum reply into one number per wavelength.
 */
#include "SpectrumReply.h"

#include <QtMath>

namespace SpectrumReply
{
namespace
{
constexpr int kRsdHeader = 5;
} // namespace

bool ParseSpectrum(const QString& reply, QVector<double>& values)
{
    // The first five characters are skipped as the header; if the rest does not split into exactly
    // kValueCount fields, `values` is left untouched.
    const QVector<QStringRef> fields = reply.midRef(kRsdHeader).split(QLatin1Char(','));
    if (fields.size() != kValueCount)
        return false;
    values.clear();
    values.reserve(kValueCount);
    for (const QStringRef& field : fields) {
        bool ok = false;
        const double v = field.toDouble(&ok);
        // A field that is not a finite number becomes 0, so every wavelength keeps its place.
        values.append(ok && qIsFinite(v) ? v : 0.0);
    }
    return true;
}
} // namespace SpectrumReply
