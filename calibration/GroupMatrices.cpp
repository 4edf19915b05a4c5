/*
 * Decides which measured groups a fit may take and which matrix they share, then words the
 * refusal. Suited marks the groups of a kind the fit cannot take. Of starts from Suited for a
 * composed fit, then compares the matrices of the groups measured through one, filling unknown and
 * other. Refusal turns a Shared into one sentence per non-empty list, joined by spaces.
 */
#include "GroupMatrices.h"

#include <QCoreApplication>
#include <QStringList>

namespace GroupMatrices
{
Shared Suited(const QList<Group>& groups, Fit fit)
{
    Shared shared;
    shared.fit = fit;
    // Entered and None groups pass either way. Example: kinds Raw, Through, Entered with Fit::Raw
    // give unsuited = {2}.
    const Kind unsuited = fit == Fit::Composed ? Kind::Raw : Kind::Through;
    for (int g = 0; g < groups.size(); ++g) {
        if (groups.at(g).kind == unsuited)
            shared.unsuited << g + 1;
    }
    return shared;
}

Shared Of(const QList<Group>& groups, const std::optional<ChannelRecord::Matrix>& current)
{
    Shared shared = Suited(groups, Fit::Composed);
    std::optional<ChannelRecord::Matrix> first;
    int firstGroup = 0;
    // one stays true while every known matrix equals the first. A group whose matrix was not known
    // clears it, so a shared matrix is only reported when every through-group carries one.
    bool one = true;
    for (int g = 0; g < groups.size(); ++g) {
        const Group& group = groups.at(g);
        if (group.kind != Kind::Through)
            continue;
        if (!group.through.matrix) {
            shared.unknown << g + 1;
            one = false;
            continue;
        }
        if (!first) {
            first = group.through.matrix;
            firstGroup = g + 1;
        } else if (!ChannelRecord::SameMatrix(*first, *group.through.matrix))
            one = false;
    }
    // Also reached when no group went through a matrix; matrix is then empty.
    if (one) {
        shared.matrix = first;
        return shared;
    }
    // The matrix the channel holds now wins over the first group's, and keptGroup 0 marks that
    // case for Refusal. Example: groups 1 and 3 through A, group 2 through B, current not known:
    // kept = A, keptGroup = 1, other = {2}.
    const std::optional<ChannelRecord::Matrix> kept = current ? current : first;
    shared.keptGroup = current ? 0 : firstGroup;
    for (int g = 0; g < groups.size(); ++g) {
        const Group& group = groups.at(g);
        // Groups whose matrix was not known are skipped here because they are already in unknown.
        // When nothing is kept, other stays empty.
        if (group.kind == Kind::Through && group.through.matrix && kept
            && !ChannelRecord::SameMatrix(*group.through.matrix, *kept))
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

// The words for one group or for several (%1: their numbers).
QString Said(const QList<int>& groups, const char* one, const char* several)
{
    // Singular or plural is chosen by count alone, and %1 receives every number, for example "2,
    // 5".
    return Tr(groups.size() == 1 ? one : several).arg(Numbers(groups));
}
} // namespace

QString Refusal(const Shared& shared)
{
    QStringList said;
    // Which unsuited sentence applies depends on fit: raw groups for a composed fit,
    // through-groups for a raw one.
    if (!shared.unsuited.isEmpty() && shared.fit == Fit::Composed) {
        said << Said(shared.unsuited,
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Group %1 was measured raw, with ReGen not ticked: measure it again with ReGen ticked!"),
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Groups %1 were measured raw, with ReGen not ticked: measure these groups again with ReGen "
                "ticked!"));
    } else if (!shared.unsuited.isEmpty()) {
        said << Said(shared.unsuited,
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Group %1 was measured through the memory channel's matrix, with ReGen ticked: measure it "
                "again with ReGen not ticked!"),
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Groups %1 were measured through the memory channel's matrix, with ReGen ticked: measure "
                "these groups again with ReGen not ticked!"));
    }
    if (!shared.unknown.isEmpty()) {
        said << Said(shared.unknown,
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Group %1 was measured while the memory channel's matrix was not known: read the "
                "channel, then measure the group again!"),
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Groups %1 were measured while the memory channel's matrix was not known: read the "
                "channel, then measure these groups again!"));
    }
    // keptGroup 0 means the groups differ from the channel's current matrix. Otherwise the
    // sentence names, as %2, the group whose matrix was kept.
    if (!shared.other.isEmpty() && shared.keptGroup == 0) {
        said << Said(shared.other,
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Group %1 was measured through a matrix the memory channel no longer holds: measure the "
                "group again!"),
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Groups %1 were measured through a matrix the memory channel no longer holds: measure "
                "these groups again!"));
    } else if (!shared.other.isEmpty()) {
        said << Said(shared.other,
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Group %1 was measured through another matrix of the memory channel than group %2: "
                "measure the group again!"),
            QT_TRANSLATE_NOOP("GroupMatrices",
                "Groups %1 were measured through another matrix of the memory channel than group %2: "
                "measure these groups again!"))
                    .arg(shared.keptGroup);
    }
    return said.join(QLatin1Char(' '));
}
} // namespace GroupMatrices
