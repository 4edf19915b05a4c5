// tintaro-sim: a simulated VTR2 probe on a pseudo-terminal, published as a
// symlink, until SIGINT or SIGTERM.
#include "ProbeSimulator.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <pthread.h>

// Printed on any bad or incomplete argument (exit 2) and for --help or -h (exit 0).
static void usage()
{
    std::fprintf(stderr,
        "usage: tintaro-sim --link PATH [--version 5.00.10] [--model VTR2-K40] [--no-v2]\n"
        "                   [--delay MS] [--mute] [--split AT[:GAP_MS]] [--doubled]\n"
        "                   [--error MNEMONIC=CODE]... [--trailing TEXT] [--no-noise] [--seed N]\n"
        "  --delay MS        take MS milliseconds over each command (one at a time)\n"
        "  --mute            read commands, answer nothing\n"
        "  --split AT[:GAP]  send each reply in two writes, cut at AT, GAP ms apart (30)\n"
        "  --doubled         send each reply twice in one write\n"
        "  --error MN=CODE   answer the command MN with CODE (e.g. --error MES=ER10)\n"
        "  --trailing TEXT   extra bytes after each reply's carriage return\n"
        "  --no-noise        readings without the sensor's small variation\n"
        "  --seed N          seed of that variation\n");
}

// A whole number within [lo, hi]; false when the text is none.
static bool readNumber(const char* text, int lo, int hi, int& out)
{
    // On failure `out` is left as it was, so the option keeps its default. With "--delay abc" the
    // --delay branch does not match, the chain reaches the final else, and the program prints
    // usage and exits 2.
    bool ok = false;
    const int v = QByteArray(text).toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

int main(int argc, char* argv[])
{
    QString link;
    QByteArray version = "5.00.10";
    QByteArray model = "VTR2-K40";
    bool v2 = true;
    int delayMs = 0, splitAt = 0, gapMs = 30, seed = -1;
    bool mute = false, doubled = false, noise = true;
    QByteArray trailing;
    QList<QPair<QByteArray, QByteArray>> errors;
    // A value-taking option matches only when another argument follows. A trailing "--link" with
    // nothing after it falls through to usage and exit 2.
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
        else if (a == "--delay" && hasValue && readNumber(argv[i + 1], 0, 600000, delayMs))
            ++i;
        else if (a == "--mute")
            mute = true;
        else if (a == "--split" && hasValue) {
            // "200:50" gives splitAt 200 and gapMs 50, "200" keeps the gap at 30, and "1:2:3" is
            // refused.
            const QList<QByteArray> parts = QByteArray(argv[++i]).split(':');
            if (parts.size() > 2 || !readNumber(parts[0].constData(), 1, 1 << 20, splitAt)
                || (parts.size() == 2 && !readNumber(parts[1].constData(), 0, 600000, gapMs))) {
                usage();
                return 2;
            }
        } else if (a == "--doubled")
            doubled = true;
        else if (a == "--error" && hasValue) {
            const QByteArray spec = argv[++i];
            const int eq = spec.indexOf('=');
            // eq is -1 when there is no '=' and 0 when the mnemonic is empty; the last check
            // refuses an empty code. "MES=ER10" becomes ("MES", "ER10").
            if (eq <= 0 || eq == spec.size() - 1) {
                usage();
                return 2;
            }
            errors.append({spec.left(eq), spec.mid(eq + 1)});
        } else if (a == "--trailing" && hasValue)
            trailing = argv[++i];
        else if (a == "--no-noise")
            noise = false;
        else if (a == "--seed" && hasValue && readNumber(argv[i + 1], 0, 0x7fffffff, seed))
            ++i;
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
    // Threads inherit the signal mask of the thread that creates them, so blocking before
    // sim.Start keeps the three signals away from every thread it starts.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    ProbeSimulator sim(link);
    sim.Model().SetProfile(version, model, v2);
    sim.Model().readingNoise = noise;
    // -1 means no --seed was given, so the noise keeps its own seed.
    if (seed >= 0)
        sim.Model().SeedReadingNoise(unsigned(seed));
    sim.SetMute(mute);
    sim.SetDelayMs(delayMs);
    // readNumber accepts only 1 or more for AT, so a positive splitAt means --split was given.
    if (splitAt > 0)
        sim.SetSplitReply(true, splitAt, gapMs);
    sim.SetDoubledReplies(doubled);
    sim.SetTrailingBytes(trailing);
    for (const auto& e : errors)
        sim.SetErrorFor(e.first, e.second);
    if (!sim.Start()) {
        std::fprintf(stderr, "tintaro-sim: cannot open a pseudo-terminal at %s\n", qPrintable(link));
        return 1;
    }
    // Flushed because stdout is block-buffered when piped, and a reader waiting for the paths
    // would otherwise not see them.
    std::printf("%s -> %s\n", qPrintable(sim.PortPath()), qPrintable(sim.SlavePath()));
    std::fflush(stdout);

    int sig = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives; whichever it is, the simulator is stopped
    // and the exit is 0.
    sigwait(&set, &sig);
    sim.Stop();
    return 0;
}
