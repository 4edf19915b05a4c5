#pragma once

#include "GrayLevelSelection.h"

#include <QList>
#include <QString>
#include <QStringList>

// One colour of a grey scan: its name and the colour texts of its steps.
struct GrayScanGroup {
    QString colorName; // "White", "Red", "Green", "Blue", "Custom" or "RGB"
    QStringList patterns;
};

// The groups a grey-level choice gives, in scan order: "Custom" with the
// custom list's colour texts, else White, Red, Green, Blue for the bits of
// the mask, each level v giving "v,v,v", "v,0,0", "0,v,0" or "0,0,v".
// Texts that are no colour text are left out and listed in `rejected`.
class GreyScanPlan
{
public:
    static QList<GrayScanGroup> Build(const GrayLevelSelection& selection, QStringList* rejected = nullptr);
};
