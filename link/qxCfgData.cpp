/*
 * Creates the configuration flags once through Singleton and returns that instance.
 */
#include "qxCfgData.h"

qxCfgData* qxCfgData::GetInstance()
{
    return Singleton<qxCfgData>::GetInstance();
}

qxCfgData::qxCfgData()
    : QObject(nullptr)
{
}

qxCfgData::~qxCfgData() = default;
