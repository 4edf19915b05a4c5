#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <random>

// One memory channel of the simulated probe. The matrix is held in register
// order (0 X1, 1 X2, 2 X3, 3 Y1, ... 8 Z3), the way "CMR,k" reads it.
struct ProbeChannel {
    QString name;
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    QString date;
    double whiteX = 0, whiteY = 0, whiteLv = 0;
};

// The simulated probe's state and its command table; no I/O. Answer() takes
// one command line without its carriage return and gives the reply without
// its carriage return. Commands live in the command sets (see
// ProbeCommands.h); adding a command is one SetHandler() call there.
//
// Not thread-safe by itself: ProbeSimulator answers under its lock, so a test
// that changes the state while the simulator runs takes ProbeSimulator::Lock().
class ProbeModel
{
public:
    using Handler = std::function<QByteArray(ProbeModel& m, const QList<QByteArray>& args)>;

    enum CommandSets {
        AllSets, // every sim/<Area>Commands.cpp
        BasicSetsOnly // only the basic and memory sets (tests of those sets)
    };
    explicit ProbeModel(CommandSets sets = AllSets);

    // "MES,1" -> mnemonic "MES", args {"1"}; "RGU 1;2" -> "RGU", {"1;2"}.
    // An empty result means the probe stays silent.
    QByteArray Answer(const QByteArray& line);

    // Adds or replaces a handler. While the constructor installs the command
    // sets, each mnemonic has one owner: a second set installing a mnemonic
    // already taken is refused (the first keeps it) and listed in
    // DoubleInstalls(). Afterwards, a test may replace any handler.
    void SetHandler(const QByteArray& mnemonic, Handler h);
    void RemoveHandler(const QByteArray& mnemonic);
    bool HasHandler(const QByteArray& mnemonic) const;
    // The handler of `mnemonic` (null when none): a test's handler may wrap
    // it, answering as the probe does with something of its own added.
    Handler HandlerOf(const QByteArray& mnemonic) const { return m_handlers.value(mnemonic); }
    QList<QByteArray> DoubleInstalls() const { return m_doubleInstalls; }

    // Splits a command line into its mnemonic and arguments.
    static void SplitCommand(const QByteArray& line, QByteArray& mnemonic, QList<QByteArray>& args);
    // "OK00" or "OK00," + data.
    static QByteArray Ok(const QByteArray& data = QByteArray());
    static QByteArray Ok(const QString& data) { return Ok(data.toLatin1()); }
    // "OK00," + value, the comma also for an empty value (register reads).
    static QByteArray Value(const QByteArray& value) { return QByteArrayLiteral("OK00,") + value; }
    // A whole number within [lo, hi] read from a command argument; `out` is
    // left alone when the text is no such number.
    static bool ReadInt(const QByteArray& text, int lo, int hi, int& out);

    // The colour in front of the probe, as tristimulus values.
    void SetXYZ(double X, double Y, double Z);
    void SetxyLv(double x, double y, double Lv);
    double x() const;
    double y() const;

    // What the probe reports for the colour in front of it: the raw sensor
    // reading (sensorMatrix applied to X, Y, Z) corrected by the selected
    // memory channel's matrix (reading = C * raw, C rows in register order),
    // unless rawMode (or rawForNextReading) is set. All measurement replies go
    // through here. With readingNoise, each reading varies a little the way a
    // real sensor's does: Y by up to 0.1 %, x and y by up to 2e-4, from a
    // seeded generator so that a run repeats exactly (SeedReadingNoise starts
    // it again).
    void Reading(double& outX, double& outY, double& outZ) const;
    void SeedReadingNoise(unsigned seed = kNoiseSeed) const { m_noise.seed(seed); }
    static constexpr unsigned kNoiseSeed = 20261212;
    static double Chroma(double a, double b, double c) { return a + b + c > 0 ? a / (a + b + c) : 0; }

    // The reply the current display mode gives to "MES,1" (10-character header,
    // comma-separated fields), and the fixed-column reply to "MES":
    // "OK00,P1;xxxx;yyyy;LLLLL;" with x and y in 1/10000 at columns 8..11 and
    // 13..16 and Lv in the five characters before the last one.
    QByteArray MeasureReply1();
    QByteArray MeasureReply();

    // The all-channels dump answered to "CMR,13".
    QByteArray ChannelDump() const;

    // Profiles: "VER,1"/"VID,1" give `firmwareVersion`, "TYP" gives `model`,
    // "VER" gives a text with or without "V2".
    void SetProfile(const QByteArray& version, const QByteArray& modelName, bool v2);

    // ---- state (public on purpose: tests and command sets use it directly)
    int displayMode = 0; // "MDS"
    int memoryChannel = 0; // "MCH", 0..99
    ProbeChannel channels[100];

    QByteArray firmwareVersion = "5.00.10"; // "VER,1" and "VID,1"
    QByteArray verText = "VTR2,V2.10"; // "VER" -> "OK00," + verText
    QByteArray model = "VTR2-K40"; // "TYP" -> "OK00," + model
    QByteArray deviceTag = "SIM0001"; // "RPR"
    QByteArray gainTable = "1;1;1;1;1;1;1;1;"; // "RGM", written by "RGU"
    QByteArray zeroCalReply = "OK00"; // "ZRC" (the probe may answer "OK21")

    double X = 95.04, Y = 100.0, Z = 108.9; // the colour being measured
    // The sensor's own response before any correction: raw = sensorMatrix * (X, Y, Z).
    double sensorMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool rawMode = false; // readings skip the channel matrix (factory raw mode)
    bool rawForNextReading = false; // "RAW": the next reading only skips the channel matrix
    bool factoryMode = false; // "FCS,0" enters it, "FCS,1" leaves it
    bool readingNoise = true; // see Reading()
    // Luminance over time (seconds from the start of a capture) for the
    // waveform captures; empty: a steady light at the reading's Y.
    std::function<double(double t)> lightWaveform;
    bool dumpTrailingLf = true; // one LF after the last dump line
    int measureCount = 0; // "MES"/"MES,1" answered so far
    // Called before each measurement reply, e.g. to vary the colour.
    std::function<void(ProbeModel&)> beforeMeasure;
    // Extra time (ms) before the reply being built goes out, set by a handler
    // whose reply takes the probe a while (a waveform capture); the simulator
    // adds it to its own delay and sets it back to 0 after each reply.
    int replyDelayMs = 0;

    // Generic values: "STR,<item>" reads values["STR,<item>"] (item 3 is the
    // memory channel); setting commands store their argument text under their
    // mnemonic ("SCS" -> values["SCS"]).
    QMap<QByteArray, QByteArray> values;
    // Exact command lines with a fixed reply, looked up before any handler.
    // An empty reply leaves the probe silent.
    QMap<QByteArray, QByteArray> fixedReplies;
    // How many more times a line of fixedReplies gets its fixed reply; when
    // the count runs out the line is answered as usual again. A line not
    // counted here keeps its fixed reply.
    QMap<QByteArray, int> fixedReplyCounts;

    // Byte mode: while set, every chunk of bytes the probe receives goes here
    // instead of being split into command lines, and the result is written
    // back at once (empty: nothing). A command handler sets it to enter a
    // byte-wise exchange (a boot loader); the handler clears it to return to
    // command lines. Bytes after the command's CR in the same read already
    // go to it.
    std::function<QByteArray(ProbeModel& m, const QByteArray& bytes)> byteHandler;

    // Line speed the host has set on its end of the port (0 when unknown),
    // updated before every command or byte handler runs.
    int portBaud = 0;
    // While set, replies leave when a real cable would deliver them: in byte
    // mode the bytes received and the reply each take 10 bits per byte at
    // portBaud; a command line's reply arrives whole once its last byte
    // would have crossed the line.
    bool pacedWire = false;
    // Bytes a handler wants sent on their own some time after its reply
    // (a probe that restarts and then greets); taken and cleared by the
    // simulator after each handler call.
    QByteArray laterBytes;
    int laterDelayMs = 0;

    // The reply to a mnemonic without a handler.
    QByteArray unknownReply = "ER01";

private:
    QMap<QByteArray, Handler> m_handlers;
    bool m_installing = false;
    QList<QByteArray> m_doubleInstalls;
    mutable std::mt19937 m_noise{kNoiseSeed};
};
