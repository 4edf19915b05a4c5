/*
 * Simulates the probe's serial boot loader as a byte-wise state machine. EnterBootLoader() removes
 * earlier BOOT.* results from the model's values and sets a byteHandler that feeds each received
 * chunk to Step(). Step() walks through handshake, boot-image echo, block count, start byte and
 * checksummed 4097-byte frames, and records the image, firmware, line speeds and outcome under
 * BOOT.* keys. A "BOOT.Fault" value picks one misbehaviour for tests. Fail() or the last frame
 * clears byteHandler, which returns the model to command lines.
 */
#include "BootLoader.h"
#include "ProbeCommands.h"
#include "ProbeModel.h"

#include <memory>

// Firmware upgrade commands of the simulated probe: the switch into the USB
// DFU mode ("UDP,<guard>") and into the serial boot loader ("UPD,1"), and the
// boot loader itself, which takes a boot image byte by byte and then the
// firmware in 4097-byte frames (4096 bytes and their checksum), each
// phase at its own line speed.

namespace
{
using Args = QList<QByteArray>;

// Phases in the order the exchange runs; Step() only ever moves forward through them.
enum class Phase { Handshake, Image, Count, Start, Blocks };

// Survives between chunks: imageIndex counts image bytes echoed, block counts frames accepted, and
// frame gathers a frame split over several chunks.
struct Loader {
    Phase phase = Phase::Handshake;
    int imageIndex = 0;
    int blockCount = 0;
    int block = 0;
    QByteArray frame;
};

// "BOOT.Fault" of the form "<kind>:<n>" yields n, e.g. "nack:2" with kind "nack" gives 2. Anything
// else gives -1, which matches no index.
int FaultIndex(const ProbeModel& m, const QByteArray& kind)
{
    const QByteArray fault = m.values.value("BOOT.Fault");
    if (!fault.startsWith(kind + ':'))
        return -1;
    bool ok = false;
    const int i = fault.mid(kind.size() + 1).toInt(&ok);
    return ok ? i : -1;
}

// Records each phase and line speed once, e.g. "enter:9600;handshake:9600;image:115200". It runs
// for every byte, so duplicate entries are skipped.
void NoteBaud(ProbeModel& m, const char* phase)
{
    QByteArray& bauds = m.values["BOOT.Bauds"];
    const QByteArray entry = QByteArray(phase) + ':' + QByteArray::number(m.portBaud);
    if (!bauds.split(';').contains(entry))
        bauds += (bauds.isEmpty() ? "" : ";") + entry;
}

// The empty reply means the probe sends nothing for the chunk.
QByteArray Fail(ProbeModel& m, const QByteArray& why)
{
    m.values["BOOT.State"] = "error:" + why;
    m.byteHandler = nullptr; // back to commands, as a probe that restarts
    return QByteArray();
}

quint8 Sum(const QByteArray& bytes)
{
    quint8 s = 0;
    for (char c : bytes)
        s = quint8(s + quint8(c));
    return s;
}

QByteArray Step(ProbeModel& m, Loader& l, const QByteArray& bytes)
{
    QByteArray reply;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        switch (l.phase) {
        case Phase::Handshake:
            NoteBaud(m, "handshake");
            // Bytes before an 'A' are ignored, and with "nohandshake" every byte is ignored.
            if (c != 'A' || m.values.value("BOOT.Fault") == "nohandshake")
                continue;
            reply += 'A';
            l.phase = Phase::Image;
            break;
        case Phase::Image:
            NoteBaud(m, "image");
            if (FaultIndex(m, "noecho") == l.imageIndex)
                return Fail(m, "noecho");
            // With "wrongecho" the inverted byte goes out before the true echo, so that byte gets
            // two bytes back.
            if (FaultIndex(m, "wrongecho") == l.imageIndex)
                reply += char(~c);
            m.values["BOOT.Image"] += c;
            reply += c;
            if (++l.imageIndex == kBootImageSize)
                l.phase = Phase::Count;
            break;
        case Phase::Count:
            NoteBaud(m, "count");
            if (m.values.value("BOOT.Fault") == "nocount")
                return Fail(m, "nocount");
            l.blockCount = quint8(c);
            reply += c;
            l.phase = Phase::Start;
            break;
        case Phase::Start:
            NoteBaud(m, "start");
            if (quint8(c) != 0x55)
                return Fail(m, "start");
            reply += char(0xAA);
            l.phase = Phase::Blocks;
            break;
        case Phase::Blocks: {
            NoteBaud(m, "blocks");
            // Takes only what completes the current frame and moves i past it. With 4000 bytes
            // held and 200 left in the chunk, 97 are taken and the other 103 begin the next frame.
            const int take = qMin(bytes.size() - i, 4097 - l.frame.size());
            l.frame += bytes.mid(i, take);
            i += take - 1;
            if (l.frame.size() < 4097)
                break;
            const QByteArray data = l.frame.left(4096);
            const bool good = Sum(data) == quint8(l.frame.at(4096));
            l.frame.clear();
            if (FaultIndex(m, "silent") == l.block)
                return Fail(m, "silent");
            // A NAK (0x55) leaves block unchanged, so the same frame is expected again while the
            // loader stays in byte mode.
            if (!good || FaultIndex(m, "nack") == l.block) {
                reply += char(0x55);
                m.values["BOOT.State"] = good ? "error:nack" : "error:checksum";
                break;
            }
            m.values["BOOT.Firmware"] += data;
            reply += char(0xAA);
            // After the last frame the greeting goes out with this reply ("greetwithack"), never
            // ("noinitial"), or 300 ms later through laterBytes.
            if (++l.block == l.blockCount) {
                m.values["BOOT.State"] = "done";
                m.byteHandler = nullptr;
                const QByteArray fault = m.values.value("BOOT.Fault");
                if (fault == "greetwithack") {
                    reply += "Initial OK";
                } else if (fault != "noinitial") {
                    m.laterBytes = "Initial OK";
                    m.laterDelayMs = 300;
                }
                return reply;
            }
            break;
        }
        }
    }
    return reply;
}
} // namespace

void EnterBootLoader(ProbeModel& m)
{
    for (const char* key : {"BOOT.Image", "BOOT.Firmware", "BOOT.Bauds", "BOOT.State"})
        m.values.remove(key);
    // The handler holds the Loader through a shared pointer, so its state lasts across calls and
    // every copy of the handler shares it.
    auto loader = std::make_shared<Loader>();
    m.byteHandler = [loader](ProbeModel& m, const QByteArray& bytes) { return Step(m, *loader, bytes); };
}

void InstallFirmwareCommands(ProbeModel& m)
{
    m.SetHandler("UPD", [](ProbeModel& m, const Args& args) -> QByteArray {
        if (args.size() != 1 || args.first() != "1")
            return "ER10";
        m.values["BOOT.Bauds"].clear();
        EnterBootLoader(m);
        // Written after EnterBootLoader(), which would otherwise remove this entry.
        m.values["BOOT.Bauds"] = "enter:" + QByteArray::number(m.portBaud);
        return ProbeModel::Ok();
    });
    // Switch to the USB DFU mode; the argument is the guard value the
    // program sends, kept for tests.
    m.SetHandler("UDP", [](ProbeModel& m, const Args& args) -> QByteArray {
        // The arguments are joined back with commas, so the guard is stored as it was sent.
        m.values["UDP"] = args.join(',');
        return ProbeModel::Ok();
    });
}
