/*
 * Derives a grey-level step from a tone count and turns it into either a level list or check-box
 * states.
 */
#include "GreyToneRule.h"

int GreyToneRule::Step(const QString& tones)
{
    bool ok = false;
    const int count = tones.toInt(&ok);
    if (!ok || count <= 0 || count > 256)
        return 1;
    return qMax(1, 256 / count);
}

QVector<bool> GreyToneRule::BoxStates(int boxCount, const QString& tones, int lo, int hi)
{
    QVector<bool> states(qMax(0, boxCount), false);
    if (states.isEmpty())
        return states;
    const int step = Step(tones);
    const int first = step - 1;
    states[0] = true;
    if (first < boxCount)
        states[first] = true;
    for (int i = 1; i < boxCount; ++i)
        states[i] = (i - first) % step == 0 && i >= first && lo <= i && i <= hi;
    return states;
}

QStringList GreyToneRule::Levels(const QString& tones)
{
    const int step = Step(tones);
    const int first = step - 1;
    QStringList levels;
    // With step 1, first is 0 and the loop already emits "0", so it is not added twice.
    if (first != 0)
        levels << QStringLiteral("0");
    for (int v = first; v <= 255; v += step)
        levels << QString::number(v);
    return levels;
}
