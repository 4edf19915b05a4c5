#pragma once

// qcustomplot.h loops with Qt's foreach keyword, which the project turns
// off; its two loops only read a list member, so a range-for stands in for
// that header alone.
#include <QtGlobal>

#if !defined(foreach)
#define foreach(declaration, container) for (declaration : qAsConst(container))
#define TINTARO_LENT_FOREACH
#endif
#include <qcustomplot.h>
#if defined(TINTARO_LENT_FOREACH)
#undef foreach
#undef TINTARO_LENT_FOREACH
#endif
