// tintaro-sim: a simulated VTR2 probe on a pseudo-terminal, published as a
// symlink, until SIGINT or SIGTERM.
#include "ProbeSimulator.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>

static void usage()
{
    std::fprintf(stderr, "usage: tintaro-sim --link PATH [--version 5.00.10] [--model VTR2-K40] [--no-v2]\n");
}

int main(int argc, char* argv[])
{
    QString link;
    QByteArray version = "5.00.10";
    QByteArray model = "VTR2-K40";
    bool v2 = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--link" && hasValue)
            link = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--version" && hasValue)
            version = argv[++i];
        else if (a == "--model" && hasValue)
            model = argv[++i];
        else if (a == "--no-v2")
            v2 = false;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (link.isEmpty()) {
        usage();
        return 2;
    }

    // The signals are taken by sigwait below, never by the I/O thread.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    ProbeSimulator sim(link);
    sim.Model().SetProfile(version, model, v2);
    if (!sim.Start()) {
        std::fprintf(stderr, "tintaro-sim: cannot open a pseudo-terminal at %s\n", qPrintable(link));
        return 1;
    }
    std::printf("%s -> %s\n", qPrintable(sim.PortPath()), qPrintable(sim.SlavePath()));
    std::fflush(stdout);

    int sig = 0;
    sigwait(&set, &sig);
    sim.Stop();
    return 0;
}
