#pragma once

// A hub and the shared port open on a simulated probe, for the page tests
// of this folder.

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "link/qxPublicConfig.h"

#include <QFile>
#include <QSerialPort>
#include <QTimer>

#include <functional>
#include <memory>

class ProbeFixture
{
public:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    qint64 logOffset = 0;

    bool Start(bool openPort = true)
    {
        ModalAnswerer::Clear();
        probe.reset(new SimProbe);
        if (!probe->IsStarted() || (openPort && !probe->OpenSharedPort()))
            return false;
        probe->Sim().Edit([](ProbeModel& m) { m.readingNoise = false; });
        QFile log(DailyLogFile::GetInstance()->FileName());
        logOffset = log.size();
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
    QString Log() const
    {
        QFile file(DailyLogFile::GetInstance()->FileName());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        file.seek(logOffset);
        return QString::fromUtf8(file.readAll());
    }

    QStringList Commands() const
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    // Runs `action` once `condition` holds, polled from the event loop (the
    // page under test is usually waiting in a blocking exchange then).
    static void When(QObject* owner, std::function<bool()> condition, std::function<void()> action)
    {
        auto* timer = new QTimer(owner);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, owner, [timer, condition, action] {
            if (!condition())
                return;
            timer->stop();
            timer->deleteLater();
            action();
        });
        timer->start();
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
