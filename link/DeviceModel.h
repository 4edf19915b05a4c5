#pragma once

#include <QString>

// The probe's model as answered to "TYP" (the text after the last comma of a
// successful reply); empty until a query succeeds. User-interface thread only.
extern QString DeviceModel;
