// What a write into the probe's memory costs: the factory calibration
// page's Download against the simulated probe answering at once, per
// command, over the bare client; and the same for the page's channel read.
//
// - the channel read (ReadChannel: STR,3, CMR,11, CMR,12, FCS,1, CMR,0-8, RGM);
// - the Download into MCH07 and into ALL00 (ALL00 enters factory mode before
//   every write), each with the channel query that comes before the write.
//
// The page's figure runs from the click on Download to the end of the write
// (the page's PageBusy::Write scope ends after the last command has been
// answered), before the box that tells the outcome. The Download may run
// beneath the click or go on from the event loop after it has returned: the
// bench waits (bounded) until the write has ended, the outcome box has been
// answered and the page no longer writes.
//
// The reference is the bare client: the commands the page sent, sent again
// one after the other with the transport alone (SerialPortReader on the same
// port), each from the event loop as the one before it is answered. The page
// and the bare client are timed side by side, round by round, in turns
// (Bench::SideBySide): the page first in one round, the bare client first in
// the next (with the commands the page sent the round before; they are the
// same every round). The added cost per command is the median over the
// rounds of (page - bare) / commands, so that a busy machine's noise falls
// on both sides of a round. Runs offscreen; the daily log file is not open,
// so its writes cost nothing here.
//
//     bench_factorycal [rounds]      (50 by default; the smoke test runs 1)

#include "QXFactoryCalibration.h"
#include "ui_QXFactoryCalibration.h"

#include "ProbeSimulator.h"
#include "link/PageBusy.h"
#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"

#include "BenchStats.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kChannels[2] = {7, 0}; // MCH07, ALL00
constexpr int kWriteWaitMs = 30000; // bound of the wait for one Download's end

// Answers the message boxes as they come, the way a user does: OK of a
// qxMessageDlg (any other modal dialog is rejected), and keeps their texts.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    int Count() const { return int(m_texts.size()); }
    QString Text(int i) const { return m_texts.value(i); }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        }
        m_texts << texts.join(QLatin1Char(' '));
        if (auto* box = qobject_cast<qxMessageDlg*>(dialog))
            box->on_pbOK_clicked();
        else
            dialog->reject();
    }

    QTimer m_timer;
    QStringList m_texts;
};

// The lines sent one after the other with the transport alone, each from
// the event loop as the one before it is answered; microseconds, or -1
// when one was not answered.
double BareSequence(SerialPortReader& reader, const QList<QByteArray>& lines)
{
    if (lines.isEmpty())
        return 0;
    QEventLoop loop;
    int next = 0;
    bool failed = false;
    const auto send = [&] { reader.SendCommandAsync(0, 0, lines.at(next) + '\r', '\r', 5000); };
    const auto answered = QObject::connect(&reader, &SerialPortReader::Signal_RecvMessage,
        [&](QString&, unsigned int, unsigned int, QByteArray&) {
            if (++next == lines.size())
                loop.quit();
            else
                send();
        });
    const auto unanswered = QObject::connect(
        &reader, &SerialPortReader::Signal_Timeout, [&](QString&, unsigned int, unsigned int) {
            failed = true;
            loop.quit();
        });
    QTimer bound; // a command the transport refused gets no signal at all
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        failed = true;
        loop.quit();
    });
    bound.start(10000);
    QElapsedTimer t;
    t.start();
    send();
    loop.exec();
    const double us = t.nsecsElapsed() / 1000.0;
    QObject::disconnect(answered);
    QObject::disconnect(unanswered);
    return failed ? -1 : us;
}

enum Side : size_t { Page, Bare };

// One figure of the page against the bare client: the time of each per
// command, round by round.
struct Figure {
    explicit Figure(const char* figureName)
        : name(figureName)
    {
    }
    const char* name;
    int commands = 0;
    Bench::SideBySide perCommand{2}; // microseconds per command, the page's and the bare client's

    void Keep(double pageUs, double bareUs, int sent)
    {
        commands = sent;
        perCommand.Keep({pageUs / sent, bareUs / sent});
    }
    void Report() const
    {
        std::printf(
            "%-20s %2d commands   page %8.3f ms   bare client %8.3f ms   added %+7.3f ms per command\n", name,
            commands, perCommand.Median(Page) * commands / 1000.0,
            perCommand.Median(Bare) * commands / 1000.0, perCommand.MedianDifference(Page, Bare) / 1000.0);
    }
};

QList<QByteArray> Sent(ProbeSimulator& sim)
{
    return sim.ReceivedCommands();
}

int Fail(const char* what, Ui::QXFactoryCalibration& ui, ProbeSimulator& sim)
{
    std::fprintf(stderr, "bench_factorycal: %s\n", what);
    std::fprintf(stderr, "commands the probe received:\n");
    for (const QByteArray& line : Sent(sim))
        std::fprintf(stderr, "  %s\n", line.constData());
    std::fprintf(stderr, "the page's log:\n%s\n", qPrintable(ui.textLog->toPlainText()));
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    Bench::QuietMessages();
    QApplication app(argc, argv);
    QTemporaryDir appDir;
    AppPaths::SetApplicationDir(appDir.path());
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int warmUp = rounds >= 10 ? 3 : 1;

    ProbeSimulator sim;
    sim.Edit([](ProbeModel& m) {
        m.readingNoise = false;
        for (int c : kChannels)
            m.channels[c].name = "Bench";
    });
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

    BoxAnswerer boxes;
    qxPublicConfig hub(nullptr);
    QXFactoryCalibration page(&hub);
    Ui::QXFactoryCalibration& ui = page.Form();
    ui.le_FlickerX4->setText("0.3127");
    ui.le_FlickerY4->setText("0.329");
    ui.le_FlickerZ4->setText("100");
    SerialPortReader bare(port);
    // The probe says who it is, as the page's take-up asks it: nothing is
    // written before it has, and every round's Download finds it known.
    QString deviceId;
    if (!page.ExecRPR(deviceId)) {
        std::fprintf(stderr, "bench_factorycal: the probe did not say who it is\n");
        return 1;
    }

    // The write ends with its scope, after its last command was answered.
    QElapsedTimer clock;
    double writeEndedAt = -1;
    QObject::connect(&page.Busy(), &PageBusy::writingChanged, [&](bool writing) {
        if (!writing && writeEndedAt < 0)
            writeEndedAt = clock.nsecsElapsed() / 1000.0;
    });

    Figure read("channel read");
    Figure download[2] = {Figure("download to MCH07"), Figure("download to ALL00")};
    Figure downloads("both downloads"); // both downloads of a round together
    // What the page sent in its last read and download of each channel: the
    // bare client sends it again, after the page or before it.
    QList<QByteArray> readLines[2], downloadLines[2];
    // The bare client's time for `lines`; false when they were not answered.
    const auto bareRun = [&](const QList<QByteArray>& lines, double& us) {
        us = BareSequence(bare, lines);
        return us >= 0;
    };
    for (int round = 0; round < warmUp + rounds; ++round) {
        const bool keep = round >= warmUp;
        // Round 0 runs the page first: from then on the bare client has the
        // commands to send.
        const bool pageFirst = Bench::SideBySide::Before(2, round, Page, Bare);
        double pageUs = 0, bareUs = 0;
        int commands = 0;
        for (int i = 0; i < 2; ++i) {
            const int channel = kChannels[i];
            // The user picks the channel in the page's box: the page puts
            // the probe on it; its read then makes the values the channel's.
            ui.cb_memorychannnel->setCurrentIndex(channel);
            if (ui.cb_memorychannnel->currentIndex() != channel)
                return Fail("the page did not select the channel", ui, sim);
            double readBareUs = -1;
            if (!pageFirst && !bareRun(readLines[i], readBareUs))
                return Fail("the bare client's read was not answered", ui, sim);
            sim.ClearReceived();
            clock.start();
            if (!page.ReadChannel())
                return Fail("the channel read failed", ui, sim);
            const double readUs = clock.nsecsElapsed() / 1000.0;
            const QList<QByteArray> readSent = Sent(sim);
            if (!pageFirst && readSent.size() != readLines[i].size())
                return Fail("the page's read sent other commands than the round before", ui, sim);
            readLines[i] = readSent;
            if (pageFirst && !bareRun(readLines[i], readBareUs))
                return Fail("the bare client's read was not answered", ui, sim);
            if (keep && channel == 7)
                read.Keep(readUs, readBareUs, readLines[i].size());

            double dlBareUs = -1;
            if (!pageFirst && !bareRun(downloadLines[i], dlBareUs))
                return Fail("the bare client's download was not answered", ui, sim);
            sim.ClearReceived();
            ui.textLog->clear();
            const int boxesBefore = boxes.Count();
            writeEndedAt = -1;
            clock.start();
            ui.pbDownload->click();
            Bench::WaitUntil(
                [&] {
                    return writeEndedAt >= 0 && boxes.Count() > boxesBefore && !page.Busy().IsWriting()
                        && !page.Busy().OwesOutcome() && !QApplication::activeModalWidget();
                },
                kWriteWaitMs);
            if (writeEndedAt < 0 || page.Busy().IsWriting())
                return Fail("the download did not end", ui, sim);
            if (boxes.Count() == boxesBefore || page.Busy().OwesOutcome())
                return Fail("the download's outcome box was not shown and answered", ui, sim);
            const QString outcome = boxes.Text(boxes.Count() - 1);
            if (!outcome.contains(QLatin1String("succeed")))
                return Fail(qPrintable("the download failed: " + outcome), ui, sim);
            const QList<QByteArray> lines = Sent(sim);
            if (lines.isEmpty() || !lines.last().startsWith("CMW,12,"))
                return Fail("the download did not end with the date", ui, sim);
            if (!pageFirst && lines.size() != downloadLines[i].size())
                return Fail("the page's download sent other commands than the round before", ui, sim);
            downloadLines[i] = lines;
            if (pageFirst && !bareRun(downloadLines[i], dlBareUs))
                return Fail("the bare client's download was not answered", ui, sim);
            if (keep)
                download[i].Keep(writeEndedAt, dlBareUs, lines.size());
            pageUs += writeEndedAt;
            bareUs += dlBareUs;
            commands += lines.size();
        }
        if (keep)
            downloads.Keep(pageUs, bareUs, commands);
    }

    std::printf("Factory page against the simulated probe answering at once, %d rounds side by side "
                "(medians)\n",
        rounds);
    read.Report();
    download[0].Report();
    download[1].Report();
    std::printf("download: added cost per command %.3f ms over the bare client (target below 1 ms)\n",
        downloads.perCommand.MedianDifference(Page, Bare) / 1000.0);
    return Bench::End("bench_factorycal");
}
