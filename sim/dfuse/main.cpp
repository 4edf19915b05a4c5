// A stand-in for the USB DFU download tool: takes the same arguments
// ("-c", "-d", "--fn", file), checks the DfuSe file as the tool would, and
// prints the texts the firmware dialog follows. It writes no device, and
// says so before its result. The environment variable
// TINTARO_DFU_SCENARIO picks what the device does:
//   "ok" (default)  the download runs and ends with "Upgrade successful !";
//   "nodevice"      no DFU device is found; the tool waits for one;
//   "hang"          the device stops answering during the download;
//   "fail"          the device refuses the download (error exit).
// TINTARO_DFU_STEP_MS sets the pause between progress lines (default 20).

#include "DfuSeFile.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
void Say(const std::string& text)
{
    std::fputs((text + "\r\n").c_str(), stdout);
    std::fflush(stdout);
}

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "-c" || std::string(argv[2]) != "-d"
        || std::string(argv[3]) != "--fn") {
        Say("Usage: DfuSeCommand -c -d --fn <file.dfu>");
        return 2;
    }
    const char* scenarioEnv = std::getenv("TINTARO_DFU_SCENARIO");
    const std::string scenario = scenarioEnv ? scenarioEnv : "ok";
    const char* stepEnv = std::getenv("TINTARO_DFU_STEP_MS");
    const int step = stepEnv ? std::atoi(stepEnv) : 20;

    QFile file(QString::fromLocal8Bit(argv[4]));
    if (!file.open(QIODevice::ReadOnly)) {
        Say("Error: cannot open " + std::string(argv[4]));
        return 3;
    }
    const QByteArray data = file.readAll();
    const QString problem = DfuSeFile::Check(data);
    if (!problem.isEmpty()) {
        Say("Error: " + std::string(argv[4]) + " is not a valid DfuSe file (" + problem.toStdString() + ")");
        return 4;
    }
    if (scenario == "nodevice") {
        Say("0 Device(s) found. Plug your DFU Device !");
        for (int i = 0; i < 600; ++i)
            Pause(100);
        return 5;
    }
    Say("1 Device(s) found :");
    Say("Device [1]: STM Device in DFU Mode, having [2] alternate targets");
    for (int p = 0; p <= 100; p += 10) {
        Say("Target 00: Erase Phase (" + std::to_string(p) + ")");
        Pause(step);
    }
    for (int p = 0; p <= 100; p += 10) {
        if (scenario == "hang" && p == 50) {
            for (;;)
                Pause(1000);
        }
        if (scenario == "fail" && p == 30) {
            Say("Error: the device refused the download");
            return 6;
        }
        Say("Target 00: Download Phase (" + std::to_string(p) + ")");
        Pause(step);
    }
    Say("Stand-in tool: no device was written, only the DfuSe file was checked.");
    Say("Upgrade successful !");
    return 0;
}
