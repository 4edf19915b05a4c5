#pragma once

#include "ProbeModel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// A simulated probe on a pseudo-terminal. The pty's slave side is published
// as a symlink at PortPath(), which a QSerialPort opens like a real port.
// Each command is ASCII up to a carriage return; the reply is the model's
// answer followed by a carriage return. Nothing is sent unasked unless a test
// calls SendRaw().
//
// Like a real probe, it works on one command at a time: a reply goes out
// only after every earlier reply has gone out, and the time a command takes
// (the delay below, a handler's own) counts from when the probe is done with
// the one before it, or from its arrival when the probe was idle. A slow
// command therefore holds back the replies to the commands sent after it.
//
// The I/O runs on a thread of its own; every public method may be called from
// any thread. The model is shared with that thread: change it under Lock().
class ProbeSimulator
{
public:
    explicit ProbeSimulator(const QString& linkPath = QString()); // empty: a unique temp path
    ~ProbeSimulator(); // stops, removes the link

    bool Start(); // false on failure
    void Stop();
    bool IsRunning() const { return m_running; }

    QString PortPath() const { return m_linkPath; } // what QSerialPort::setPortName() gets
    QString SlavePath() const; // the pty behind it ("/dev/pts/N")
    ProbeModel& Model() { return m_model; } // under Lock() while running
    // Hold the lock only while touching the model: the I/O thread needs it
    // to answer, so waiting for a reply while holding it never ends.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_modelMutex); }
    // Runs `edit` on the model under the lock.
    void Edit(const std::function<void(ProbeModel&)>& edit)
    {
        auto lock = Lock();
        edit(m_model);
    }

    // ---- fault injection
    void SetMute(bool on); // read commands, answer nothing
    void SetDelayMs(int ms); // time the probe takes over each command before its reply
    // Every reply delay (the one above, a handler's own and the delay of
    // what the probe says later) is multiplied by this factor, so a test
    // that shortens the program's time-outs keeps the probe as slow
    // relative to them. 1 at start.
    void SetTimeScale(double factor);
    void SetSplitReply(bool on, int splitAt = 2, int gapMs = 30); // reply in two writes
    // A second reply right after the first, in the same write; an empty
    // `second` repeats the first.
    void SetDoubledReplies(bool on, const QByteArray& second = QByteArray());
    void SetTrailingBytes(const QByteArray& bytes); // after the CR, same write
    void SetErrorFor(const QByteArray& mnemonic, const QByteArray& code); // empty code clears
    void ClearFaults(); // all of the above off
    void SendRaw(const QByteArray& bytes); // unsolicited bytes now
    void Unplug(); // the link disappears and the open port gets a hang-up
    void Replug(); // a new pty behind the same link path
    bool IsPlugged() const { return m_plugged; }

    // Replaces the line protocol: every incoming chunk of bytes goes to the
    // handler, whose result is written back at once (empty: nothing). For
    // byte-wise exchanges such as a boot loader's. Null restores the lines.
    // (A command set can do the same from inside the model with
    // ProbeModel::byteHandler.) Received chunks are recorded like commands.
    void SetRawHandler(std::function<QByteArray(const QByteArray& bytes)> handler);

    // Command lines received (without CR), in order: the latest
    // kReceivedHistory of them, so a long run does not grow without end.
    QList<QByteArray> ReceivedCommands() const;
    int ReceivedCount() const; // all received since the start or ClearReceived()
    void ClearReceived();
    static constexpr int kReceivedHistory = 4096;
    // Blocks the calling thread (not a Qt event loop) until `count` commands
    // were received. A QSerialPort on the same thread only writes from its
    // event loop, so after port.write() call port.waitForBytesWritten() first,
    // or use WaitFor() with ReceivedCommands() instead.
    bool WaitForCommands(int count, int timeoutMs);

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxLine = 1 << 20;

    bool OpenPty();
    void ClosePty();
    void Loop();
    void Post(std::function<void()> task); // runs on the I/O thread, waits for it
    void Wake();
    void OnInput(const char* data, size_t size);
    bool OnBytes(const QByteArray& bytes);
    void Record(const QByteArray& received); // under m_mutex
    bool InByteMode();
    void OnLine(const QByteArray& line);
    void Schedule(const QByteArray& bytes, int delayMs); // out of turn: SendRaw()
    void ScheduleAt(const QByteArray& bytes, Clock::time_point when);
    // In turn: `delayMs` after the probe is done with what it was asked
    // before (or after now, when it was idle); returns when it goes.
    Clock::time_point QueueReply(const QByteArray& bytes, int delayMs);
    int SlaveBaud() const; // the line speed the host set, 0 when unknown
    void FlushDue();
    void WritePending();

    QString m_linkPath;
    QString m_ownDir; // temp folder created for a default link path
    QString m_slavePath;
    int m_master = -1;
    int m_slave = -1; // kept open so the pty stays raw and reads never see EIO
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_plugged{false};

    ProbeModel m_model;
    std::mutex m_modelMutex;

    // Fault settings, received lines and posted tasks.
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_mute = false;
    int m_delayMs = 0;
    double m_timeScale = 1.0;
    bool m_split = false;
    int m_splitAt = 2;
    int m_gapMs = 30;
    bool m_doubled = false;
    QByteArray m_second;
    QByteArray m_trailing;
    QMap<QByteArray, QByteArray> m_errors;
    std::function<QByteArray(const QByteArray&)> m_rawHandler;
    QList<QByteArray> m_received;
    int m_receivedCount = 0;
    std::deque<std::function<void()>> m_tasks;

    // I/O thread only.
    QByteArray m_lineBuf;
    std::multimap<Clock::time_point, QByteArray> m_scheduled;
    QByteArray m_writeBuf;
    // When the last reply queued so far has gone out (on a paced line: has
    // crossed the simulated cable); the next command's work starts then.
    Clock::time_point m_outFree{};
};
