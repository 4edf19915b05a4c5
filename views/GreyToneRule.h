#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Which grey levels belong to a tone count. With step s = 256 / tones the
// levels are 0, then s - 1, 2s - 1, ... up to 255: 17 levels for 16 tones,
// 129 for 128, all 256 for 256 (and for the gamma tab's "255").
class GreyToneRule
{
public:
    // 256 / tones in whole numbers, at least 1 (an unreadable or
    // out-of-range tone text gives 1: every level).
    static int Step(const QString& tones);

    // Check states of `boxCount` level boxes (box i carries level i) for the
    // tone count and the level range [lo, hi]. Box 0 is always checked.
    static QVector<bool> BoxStates(int boxCount, const QString& tones, int lo, int hi);

    // The levels of the full range 0..255 as decimal texts, ascending.
    static QStringList Levels(const QString& tones);
};
