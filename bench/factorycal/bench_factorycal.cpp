// Measures what the factory calibration page adds per exchange over the
// simulator's own reply time:
// - the channel read (14 exchanges: STR,3, CMR,11, CMR,12, FCS,1, CMR,0-8, RGM);
// - the download to MCH07 (15 exchanges) and to ALL00 (29 exchanges).
//
// The reference is a bare client on the same port: write one command of the
// same sequence, block in waitForReadyRead until the carriage return. The
// page's figure is the time of the whole sequence divided by its exchanges.
// Each is repeated and the median reported. Runs offscreen; the daily log
// file is not open, so its writes cost nothing here.

#include "QXFactoryCalibration.h"
#include "ui_QXFactoryCalibration.h"

#include "ProbeSimulator.h"
#include "link/SerialPortHolder.h"

#include "BenchStats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// One command line with no program code in between; microseconds, -1 on failure.
double BareExchange(QSerialPort& port, const QByteArray& line)
{
    if (port.bytesAvailable() > 0)
        port.readAll();
    QElapsedTimer t;
    t.start();
    port.write(line + '\r');
    port.waitForBytesWritten(1000);
    QByteArray got;
    while (!got.contains('\r')) {
        if (!port.waitForReadyRead(1000))
            return -1;
        got += port.readAll();
    }
    return t.nsecsElapsed() / 1000.0;
}

double BareSequence(QSerialPort& port, const QList<QByteArray>& lines)
{
    double total = 0;
    for (const QByteArray& line : lines) {
        const double us = BareExchange(port, line);
        if (us < 0)
            return -1;
        total += us;
    }
    return total;
}

void Report(const char* name, int exchanges, const std::vector<double>& page, const std::vector<double>& bare)
{
    const double p = Bench::Median(page) / exchanges;
    const double b = Bench::Median(bare) / exchanges;
    std::printf("%-26s %2d exchanges   page %7.1f us   bare %7.1f us   added %+7.1f us per exchange\n", name,
        exchanges, p, b, p - b);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 50;

    ProbeSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "bench_factorycal: the simulator did not start\n");
        return 1;
    }
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    port->setPortName(sim.PortPath());
    port->setBaudRate(115200);
    if (!port->open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "bench_factorycal: cannot open %s\n", qPrintable(sim.PortPath()));
        return 1;
    }

    qxPublicConfig hub(nullptr);
    QXFactoryCalibration page(&hub);
    Ui::QXFactoryCalibration& ui = page.Form();
    ui.le_memorychannelname->setText("Bench");
    ui.le_FlickerX4->setText("0.3127");
    ui.le_FlickerY4->setText("0.329");
    ui.le_FlickerZ4->setText("100");

    // A download's last exchange is followed by its success line (taken as
    // its end) and a message box (closed as soon as it shows, not timed).
    QElapsedTimer clock;
    double doneAt = -1;
    QObject::connect(ui.textLog, &QTextEdit::textChanged, [&] {
        if (doneAt < 0 && ui.textLog->toPlainText().endsWith(QLatin1String("parameter succeed!")))
            doneAt = clock.nsecsElapsed() / 1000.0;
    });
    QTimer boxCloser;
    boxCloser.setInterval(1);
    QObject::connect(&boxCloser, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });

    QList<QByteArray> readLines = {"STR,3", "CMR,11", "CMR,12", "FCS,1"};
    for (int k = 0; k < 9; ++k)
        readLines << "CMR," + QByteArray::number(k);
    readLines << "RGM";

    // The download's lines as they go out (values as the read leaves them).
    const auto downloadLines = [&](bool all) {
        QList<QByteArray> lines;
        const auto step = [&](const QByteArray& write) {
            if (all)
                lines << "FCS,0";
            lines << write;
        };
        if (all)
            lines << "FCS,0";
        for (int k = 0; k < 9; ++k)
            step("CMW," + QByteArray::number(k) + "," + (k % 4 == 0 ? "1" : "0"));
        step("CMW,14,0.3127");
        step("CMW,15,0.329");
        step("CMW,16,100");
        step("CMW,11,Bench");
        lines << "FCS,0"
              << "CMW,12,2026-01-01 00:00:00";
        return lines;
    };

    std::vector<double> readPage, readBare;
    std::vector<double> dlPage[2], dlBare[2];
    int dlExchanges[2] = {0, 0};
    for (int round = 0; round < rounds + 3; ++round) {
        const bool keep = round >= 3; // warm-up
        // Channel read.
        sim.Edit([](ProbeModel& m) { m.memoryChannel = 7; });
        clock.start();
        if (!page.ReadChannel()) {
            std::fprintf(stderr, "bench_factorycal: the read failed\n");
            return 1;
        }
        const double readUs = clock.nsecsElapsed() / 1000.0;
        const double readBareUs = BareSequence(*port, readLines);
        if (keep) {
            readPage.push_back(readUs);
            readBare.push_back(readBareUs);
        }
        // Downloads to MCH07 and ALL00.
        for (int all = 0; all < 2; ++all) {
            sim.Edit([all](ProbeModel& m) { m.memoryChannel = all ? 0 : 7; });
            {
                const QSignalBlocker quiet(ui.cb_memorychannnel);
                ui.cb_memorychannnel->setCurrentIndex(all ? 0 : 7);
            }
            const QList<QByteArray> lines = downloadLines(all);
            dlExchanges[all] = lines.size();
            sim.ClearReceived();
            doneAt = -1;
            ui.textLog->clear();
            boxCloser.start();
            clock.start();
            ui.pbDownload->click();
            boxCloser.stop();
            if (doneAt < 0 || sim.ReceivedCommands().size() != lines.size()) {
                std::fprintf(stderr, "bench_factorycal: the download did not finish (%d commands)\n",
                    int(sim.ReceivedCommands().size()));
                return 1;
            }
            const double bareUs = BareSequence(*port, lines);
            if (keep) {
                dlPage[all].push_back(doneAt);
                dlBare[all].push_back(bareUs);
            }
        }
    }

    std::printf("Factory page against the simulated probe, %d rounds (medians)\n", rounds);
    Report("channel read", int(readLines.size()), readPage, readBare);
    Report("download to MCH07", dlExchanges[0], dlPage[0], dlBare[0]);
    Report("download to ALL00", dlExchanges[1], dlPage[1], dlBare[1]);
    return 0;
}
