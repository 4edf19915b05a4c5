// Random and mutated settings files against their readers: config.ini (the
// port settings, read by the port panel and the dialog base) and the white
// point of setting.ini. No reader may crash, and a value it takes must be a
// number it can use.

#include "FuzzInput.h"
#include "TintaroTest.h"

#include "link/MeasureReply.h"
#include "link/PortConfigFile.h"

#include <cmath>

namespace
{
// Each run writes a file, so fewer runs than for the replies.
constexpr int kRuns = 3000;

const QByteArray kConfig = "[sysConfig]\nQDLCom=7\nQDLBaudRate=115200\nQDLStartbits=1\nQDLDatabits=8\n"
                           "QDLStopbits=1\nQDLTestMethods=0\nSingle=true\nDouble=false\nDebug=true\n"
                           "RmCom=3\nRmBaudRate=9600\nStartIP=192.168.0.1\nLocalIp=127.0.0.1\n";
const QByteArray kSetting = "[WhitePoint_DominantWave]\nWhite_x=0.3127\nWhite_y=0.329\n"
                            "[sysConfig]\nFactoryCalibrationVisible=\n[ExtendTab]\nextendTab=SPECTRUM\n";
} // namespace

class tst_FuzzFiles : public QObject
{
    Q_OBJECT

private slots:
    void portConfig()
    {
        FuzzInput input({kConfig, kConfig.left(60), "[sysConfig]\nQDLBaudRate=abc\nQDLDatabits=\n"});
        for (int i = 0; i < kRuns; ++i) {
            QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/config.ini"), input.Next()));
            const PortConfigFile::PanelSettings panel = PortConfigFile::ReadPanelSettings(0);
            QVERIFY(panel.portMode == 0 || panel.portMode == 1);
            const PortConfigFile::BaseSettings base = PortConfigFile::ReadBaseSettings(1);
            QVERIFY(base.portMode == 0 || base.portMode == 1);
        }
    }

    void whitePoint()
    {
        FuzzInput input({kSetting, "[WhitePoint_DominantWave]\nWhite_x=.3\nWhite_y=1e-1\n"});
        for (int i = 0; i < kRuns; ++i) {
            const QByteArray file = input.Next();
            QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"), file));
            double x = 0.25, y = 0.25;
            MeasureReply::ReadWhitePoint(x, y);
            // A white point is a chromaticity: within 0..1, never infinite.
            QVERIFY2(std::isfinite(x) && std::isfinite(y) && x > 0 && x < 1 && y > 0 && y < 1,
                qPrintable(QString("%1 %2 from\n%3").arg(x).arg(y).arg(QString::fromLatin1(file))));
        }
    }
};

TINTARO_TEST_MAIN(tst_FuzzFiles)
#include "tst_FuzzFiles.moc"
