#pragma once

#include "link/PortKeeper.h"

#include <QString>
#include <QtTest>

// The rows of a calibration page's test of its mode box's command cut
// short: the probe's reply to it ("": none), what ends its wait ("close":
// Close Port, "unplug": the device gone, "write": nothing goes out, since
// another dialog writes into the probe's memory; "": the reply), whether
// the page speaks Chinese, and what its failure line says then.
inline void AddModeCutRows()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("said");
    QTest::newRow("mute probe, Close Port")
        << ""
        << "close" << false << "Display mode not set: the serial port was closed!";
    QTest::newRow("mute probe, unplug") << ""
                                        << "unplug" << false << "Display mode not set: serial port lost!";
    QTest::newRow("mute probe, Close Port, Chinese")
        << ""
        << "close" << true << QString("显示模式未设置：串口已被关闭！");
    QTest::newRow("mute probe, unplug, Chinese")
        << ""
        << "unplug" << true << QString("显示模式未设置：串口已断开！");
    QTest::newRow("kept back: another page writes")
        << ""
        << "write" << false << PortKeeper::Reason(PortKeeper::Write);
    QTest::newRow("refused, port open") << "ER10"
                                        << "" << false << "Set display mode failed!";
    QTest::newRow("refused, port open, Chinese") << "ER10"
                                                 << "" << true << QString("设置测量模式失败！");
}
