// Times a serial firmware upload of the largest file (1,044,479 bytes, 255
// blocks) in Auto mode against the simulated boot loader:
// - unpaced: the simulator answers at once, so the time per exchange is what
//   the program and the transport add;
// - paced: the simulator delivers every byte at the line speed the port is set
//   to (10 bits a byte), and the upload is compared with the wire time of the
//   boot image (1710 bytes out and 1710 echoed at 38400 baud) and the blocks
//   (4097 bytes out and one acknowledgement each at 115200 baud).
// The time runs from the click to the success message (before the probe's
// restart greeting, which the dialog awaits afterwards).
//
//     bench_firmware [--unpaced-only] [--size BYTES]
//
// --size: a firmware file of BYTES (1 to 1,044,479; the smoke test uploads
// one byte, a single block).

#include "firmware/FirmwareImage.h"
#include "firmware/qxFirmwareUpgrade.h"
#include "link/SerialPortHolder.h"
#include "platform/AppPaths.h"

#include "TintaroResources.h"

#include "ProbeSimulator.h"

#include "BenchStats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Seconds from the click to the first message box, -1 when the upload did
// not succeed.
double RunUpload(ProbeSimulator& sim, const QString& file, bool paced)
{
    sim.Edit([paced](ProbeModel& m) { m.pacedWire = paced; });
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setPortName(sim.PortPath());
    port->setBaudRate(115200);
    port->open(QIODevice::ReadWrite);

    qxPublicConfig hub(nullptr);
    qxFirmwareUpgrade dlg(&hub, sim.PortPath());
    dlg.findChild<QLineEdit*>(QStringLiteral("le_BinFileName"))->setText(file);
    QElapsedTimer clock;
    double seconds = -1;
    bool succeeded = false;
    // Answers the message boxes; the first one (success or failure) stops the clock.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &dlg)
            return;
        if (seconds < 0) {
            seconds = clock.nsecsElapsed() / 1e9;
            for (QLabel* l : modal->findChildren<QLabel*>()) {
                if (l->text().isEmpty())
                    continue;
                std::printf("  message: %s\n", qPrintable(l->text()));
                succeeded = succeeded || l->text().contains(QLatin1String("success"));
            }
        }
        for (QPushButton* b : modal->findChildren<QPushButton*>(QStringLiteral("pbOK")))
            b->click();
    });
    answer.start(1);
    clock.start();
    dlg.on_pbUpgrade_clicked();
    answer.stop();
    sim.Edit(
        [](ProbeModel& m) { std::printf("  boot loader: %s\n", m.values.value("BOOT.State").constData()); });
    return succeeded ? seconds : -1;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tintaro::InitResources();
    bool unpacedOnly = false;
    int size = int(FirmwareImage::kMaxFileSize);
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--unpaced-only")
            unpacedOnly = true;
        else if (a == "--size" && i + 1 < argc)
            size = std::clamp(std::atoi(argv[++i]), 1, int(FirmwareImage::kMaxFileSize));
    }
    QTemporaryDir dir;
    AppPaths::SetApplicationDir(dir.path());
    QDir().mkpath(dir.path() + "/sysconfig");

    QByteArray firmware(size, '\0');
    QRandomGenerator gen(42);
    for (char& c : firmware)
        c = char(gen.bounded(256));
    const QString file = dir.path() + "/large.bin";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(firmware);
    f.close();

    ProbeSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    const int blocks = FirmwareImage::BlockCount(size);
    const int exchanges = 2 + 1 + 1710 + 2 + blocks;

    const double unpaced = RunUpload(sim, file, false);
    if (unpaced < 0) {
        std::fprintf(stderr, "bench_firmware: the unpaced upload failed\n");
        return 1;
    }
    std::printf("unpaced: %.3f s for %d exchanges, %.3f ms per exchange\n", unpaced, exchanges,
        unpaced * 1000.0 / exchanges);
    if (unpacedOnly)
        return Bench::End("bench_firmware");

    const double wire
        = 1710.0 * 2 * 10 / 38400 + 2.0 * 10 / 38400 + (2.0 * 2 + blocks * 4098.0) * 10 / 115200;
    const double paced = RunUpload(sim, file, true);
    if (paced < 0) {
        std::fprintf(stderr, "bench_firmware: the paced upload failed\n");
        return 1;
    }
    std::printf("paced:   %.3f s, wire time %.3f s, %+.2f %%\n", paced, wire, (paced / wire - 1) * 100);
    return Bench::End("bench_firmware");
}
