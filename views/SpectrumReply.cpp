#include "SpectrumReply.h"

#include <QtMath>

namespace SpectrumReply
{
namespace
{
constexpr int kMesHeader = 10;
constexpr int kMesFields = 5;
constexpr int kRsdHeader = 5;
} // namespace

bool ParseXyLv(const QString& reply, QStringList& xyLv)
{
    const QStringList fields = reply.mid(kMesHeader).split(QLatin1Char(','));
    if (fields.size() != kMesFields)
        return false;
    xyLv = fields.mid(0, 3);
    return true;
}

bool ParseSpectrum(const QString& reply, QVector<double>& values)
{
    const QVector<QStringRef> fields = reply.midRef(kRsdHeader).split(QLatin1Char(','));
    if (fields.size() != kValueCount)
        return false;
    values.clear();
    values.reserve(kValueCount);
    for (const QStringRef& field : fields) {
        bool ok = false;
        const double v = field.toDouble(&ok);
        values.append(ok && qIsFinite(v) ? v : 0.0);
    }
    return true;
}
} // namespace SpectrumReply
