/*
 * Makes a tag's matrix from its first letter and finds a matrix's tag by comparison with those of
 * A to E.
 */
#include "TaggedMatrix.h"

namespace TaggedMatrix
{
ChannelRecord::Matrix Of(const QString& tag)
{
    // Tag "C": n = 3, registers 3.0, 3.1, …, 3.8.
    const int n = tag.at(0).unicode() - 'A' + 1;
    ChannelRecord::Matrix m{};
    for (int reg = 0; reg < 9; ++reg)
        m[reg] = double(n) + double(reg) / 10.0;
    return m;
}

QString TagOf(const std::optional<ChannelRecord::Matrix>& matrix)
{
    if (!matrix)
        return QStringLiteral("-");
    for (const char* tag : {"A", "B", "C", "D", "E"}) {
        if (*matrix == Of(QLatin1String(tag)))
            return QLatin1String(tag);
    }
    return QStringLiteral("?");
}
} // namespace TaggedMatrix
