#include "GroupMatrices.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace GroupMatrices
{
bool Same(const ChannelRecord::Matrix& a, const ChannelRecord::Matrix& b)
{
    for (int i = 0; i < 9; ++i) {
        const double scale = std::max({std::fabs(a[i]), std::fabs(b[i]), 0.01});
        if (std::fabs(a[i] - b[i]) > 1e-5 * scale)
            return false;
    }
    return true;
}

Shared Of(const QList<Group>& groups, const std::optional<ChannelRecord::Matrix>& current)
{
    Shared shared;
    std::optional<ChannelRecord::Matrix> first;
    int firstGroup = 0;
    bool one = true;
    for (int g = 0; g < groups.size(); ++g) {
        const Group& group = groups.at(g);
        if (!group.measured)
            continue;
        if (!group.through.matrix) {
            shared.unknown << g + 1;
            one = false;
            continue;
        }
        if (!first) {
            first = group.through.matrix;
            firstGroup = g + 1;
        } else if (!Same(*first, *group.through.matrix))
            one = false;
    }
    if (one) {
        shared.matrix = first;
        return shared;
    }
    const std::optional<ChannelRecord::Matrix> kept = current ? current : first;
    shared.keptGroup = current ? 0 : firstGroup;
    for (int g = 0; g < groups.size(); ++g) {
        const Group& group = groups.at(g);
        if (group.measured && group.through.matrix && kept && !Same(*group.through.matrix, *kept))
            shared.other << g + 1;
    }
    return shared;
}

namespace
{
QString Numbers(const QList<int>& groups)
{
    QStringList numbers;
    for (int g : groups)
        numbers << QString::number(g);
    return numbers.join(QStringLiteral(", "));
}

// The texts are marked for the catalogue where they are written.
QString Tr(const char* text)
{
    return QCoreApplication::translate("GroupMatrices", text);
}
} // namespace

QString Refusal(const Shared& shared)
{
    QStringList said;
    if (!shared.unknown.isEmpty()) {
        said << (shared.unknown.size() == 1
                ? Tr(QT_TRANSLATE_NOOP("GroupMatrices",
                    "Group %1 was measured while the memory channel's matrix was not known: read the "
                    "channel, then measure the group again!"))
                : Tr(QT_TRANSLATE_NOOP("GroupMatrices",
                    "Groups %1 were measured while the memory channel's matrix was not known: read the "
                    "channel, then measure these groups again!")))
                    .arg(Numbers(shared.unknown));
    }
    if (!shared.other.isEmpty() && shared.keptGroup == 0) {
        said << (shared.other.size() == 1
                ? Tr(QT_TRANSLATE_NOOP("GroupMatrices",
                    "Group %1 was measured through a matrix the memory channel no longer holds: measure the "
                    "group again!"))
                : Tr(QT_TRANSLATE_NOOP("GroupMatrices",
                    "Groups %1 were measured through a matrix the memory channel no longer holds: measure "
                    "these groups again!")))
                    .arg(Numbers(shared.other));
    } else if (!shared.other.isEmpty()) {
        said << (shared.other.size() == 1
                ? Tr(QT_TRANSLATE_NOOP("GroupMatrices",
                    "Group %1 was measured through another matrix of the memory channel than group %2: "
                    "measure the group again!"))
                : Tr(QT_TRANSLATE_NOOP("GroupMatrices",
                    "Groups %1 were measured through another matrix of the memory channel than group %2: "
                    "measure these groups again!")))
                    .arg(Numbers(shared.other))
                    .arg(shared.keptGroup);
    }
    return said.join(QLatin1Char(' '));
}
} // namespace GroupMatrices
