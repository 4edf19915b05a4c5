#include "SimProbe.h"
#include "TintaroTest.h"

#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxPublicConfig.h"

#include <QSerialPort>

// What cut a page's command short, chosen in one place for every page: the
// user's close, the port's loss or the port's rule, told from a mark taken
// before the command, in the language shown.
class tst_PortCause : public QObject
{
    Q_OBJECT

    static QSerialPort* Port() { return SerialPortHolder::GetInstance()->GetInstrumentPort(); }

private slots:
    void cleanup()
    {
        TintaroTest::UseChinese(false);
        if (Port()->isOpen())
            Port()->close();
    }

    void causeAndWords_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what happens between the mark and the answer
        QTest::addColumn<int>("doing");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("said");
        const int read = PortCause::Read;
        const int mode = PortCause::ModeCommand;
        const int start = PortCause::MeasureStart;
        const int measuring = PortCause::Measurement;
        const int write = PortCause::Write;
        QTest::newRow("read, Close Port")
            << "close" << read << false << "The read was ended: the port was closed.";
        QTest::newRow("read, unplug") << "lost" << read << false << "The read was ended: serial port lost!";
        QTest::newRow("read, unplug, Chinese") << "lost" << read << true << "读取已结束：串口已断开！";
        QTest::newRow("mode, Close Port")
            << "close" << mode << false << "Display mode not set: the serial port was closed!";
        QTest::newRow("mode, unplug, Chinese") << "lost" << mode << true << "显示模式未设置：串口已断开！";
        QTest::newRow("start, unplug")
            << "lost" << start << false << "Measurement not started: serial port lost!";
        QTest::newRow("start, Close Port, Chinese")
            << "close" << start << true << "测量未开始：串口已被关闭！";
        QTest::newRow("measuring, Close Port")
            << "close" << measuring << false << "Measurement stopped: the serial port was closed!";
        QTest::newRow("measuring, Close Port, Chinese")
            << "close" << measuring << true << "测量已停止：串口已被关闭！";
        QTest::newRow("measuring, unplug")
            << "lost" << measuring << false << "Measurement stopped: serial port lost!";
        QTest::newRow("write, Close Port")
            << "close" << write << false << "Download stopped: the serial port was closed!";
        QTest::newRow("write, unplug, Chinese") << "lost" << write << true << "烧录已停止：串口已断开！";
        // A port that closed and opened again since the mark was closed all
        // the same: the command went to a connection that is gone.
        QTest::newRow("read, Close Port, opened again")
            << "close, open" << read << false << "The read was ended: the port was closed.";
        QTest::newRow("read, unplug, opened again")
            << "lost, open" << read << false << "The read was ended: serial port lost!";
        // The port stayed: the port's rule kept the command back, or the
        // probe's answer is the cause (the page says its own words).
        QTest::newRow("mode, kept back")
            << "kept back" << mode << false << PortKeeper::Reason(PortKeeper::Write);
        QTest::newRow("mode, port stayed") << "" << mode << false << "";
    }

    void causeAndWords()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, doing);
        QFETCH(bool, chinese);
        QFETCH(QString, said);
        SimProbe probe;
        QVERIFY(probe.OpenSharedPort());
        qxPublicConfig dialog(nullptr); // a reader on the port follows its closes
        QVERIFY(TintaroTest::UseChinese(chinese));
        const int mark = PortCause::Mark();
        QString refusal;
        if (meanwhile.startsWith("close")) {
            const QObject panel;
            QVERIFY(PortKeeper::Close(&panel));
        } else if (meanwhile.startsWith("lost")) {
            PortKeeper::CloseLost();
        } else if (meanwhile == "kept back") {
            refusal = PortKeeper::Reason(PortKeeper::Write);
        }
        if (meanwhile.endsWith("open"))
            QVERIFY(probe.OpenSharedPort());
        QCOMPARE(PortCause::Say(PortCause::Doing(doing), mark, refusal), said);
        // Without a mark only what the port is now counts.
        if (!meanwhile.endsWith("open"))
            QCOMPARE(PortCause::SayNow(PortCause::Doing(doing), refusal), said);
    }
};

TINTARO_TEST_MAIN(tst_PortCause)
#include "tst_PortCause.moc"
