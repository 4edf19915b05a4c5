/*
 * Defines the probe's model text, which stays empty until a query sets it.
 */
#include "DeviceModel.h"

QString DeviceModel;
