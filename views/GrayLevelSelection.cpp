#include "GrayLevelSelection.h"

// Restores the same values the member initialisers give.
void GrayLevelSelection::Reset()
{
    mask = White;
    tone = QStringLiteral("256");
    levels.clear();
}
