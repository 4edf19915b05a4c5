#pragma once

// A hub and the shared port open on a simulated probe, for the page tests
// of this folder.

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "link/qxPublicConfig.h"

#include <QSerialPort>

#include <functional>
#include <memory>

class ProbeFixture
{
public:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    DailyLogTail logTail;

    bool Start(bool openPort = true)
    {
        ModalAnswerer::Clear();
        probe.reset(new SimProbe);
        if (!probe->IsStarted() || (openPort && !probe->OpenSharedPort()))
            return false;
        probe->Sim().Edit([](ProbeModel& m) { m.readingNoise = false; });
        logTail.Mark();
        hub.reset(new qxPublicConfig(nullptr));
        return true;
    }

    void Stop()
    {
        hub.reset();
        probe.reset();
    }

    static QSerialPort* SharedPort() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

    // The daily log written since Start().
    QString Log() const { return logTail.Text(); }

    QStringList Commands() const
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    // Sets the colour in front of the probe for the n-th measurement
    // (counted from 1).
    void ColourPerMeasurement(std::function<void(int n, double& x, double& y, double& lv)> colour)
    {
        probe->Sim().Edit([colour](ProbeModel& m) {
            m.measureCount = 0;
            m.beforeMeasure = [colour](ProbeModel& model) {
                double x = 0.3127, y = 0.329, lv = 100;
                colour(model.measureCount, x, y, lv);
                model.SetxyLv(x, y, lv);
            };
        });
    }
};
