/*
 * Turns a grey-level selection into scan groups. Every candidate colour text is filtered through
 * ColourText::IsValid by one shared lambda, which also collects the rejects when a list is given.
 */
#include "GreyScanPlan.h"

#include "ColourText.h"

QList<GrayScanGroup> GreyScanPlan::Build(const GrayLevelSelection& selection, QStringList* rejected)
{
    QList<GrayScanGroup> groups;
    const auto take = [rejected](GrayScanGroup& group, const QString& colour) {
        if (ColourText::IsValid(colour))
            group.patterns << colour;
        else if (rejected)
            *rejected << colour;
    };

    // The custom bit takes precedence: any other mask bits are ignored, and the levels are used as
    // whole colour texts.
    if (selection.mask & GrayLevelSelection::Custom) {
        GrayScanGroup group{QStringLiteral("Custom"), {}};
        for (const QString& colour : selection.levels)
            take(group, colour);
        if (!group.patterns.isEmpty())
            groups << group;
        return groups;
    }

    struct Colour {
        int bit;
        const char* name;
    };
    static const Colour order[] = {
        {GrayLevelSelection::White, "White"},
        {GrayLevelSelection::Red, "Red"},
        {GrayLevelSelection::Green, "Green"},
        {GrayLevelSelection::Blue, "Blue"},
    };
    for (const Colour& c : order) {
        if (!(selection.mask & c.bit))
            continue;
        GrayScanGroup group{QString::fromLatin1(c.name), {}};
        for (const QString& level : selection.levels)
            take(group, ColourText::ForChannel(c.bit, level));
        // A colour whose levels were all rejected produces no group, so a selection with nothing
        // valid yields an empty list.
        if (!group.patterns.isEmpty())
            groups << group;
    }
    return groups;
}
