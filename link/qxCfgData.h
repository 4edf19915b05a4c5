#pragma once

#include "Singleton.h"

#include <QObject>

// Process-wide configuration flags, all false/0 at creation.
class qxCfgData : public QObject
{
    Q_OBJECT
public:
    static qxCfgData* GetInstance();

    // Upper-layer debug flag: sent and received frames reach the logs only
    // while it is set (otherwise a placeholder line is shown).
    bool debugEnabled = false;
    // 0 single serial port, 1 double serial port.
    int serialPortMode = 0;
    // Written by the regulate configuration reader only.
    int probeMode = 0;

private:
    friend class Singleton<qxCfgData>;
    qxCfgData();
    ~qxCfgData() override;
};
