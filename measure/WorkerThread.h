#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

// The threaded synchronous measurement of the main measurement page. While
// it runs the shared probe port is closed and this thread talks to the
// probe through a port object of its own (115200 baud, 8N1) on the same
// device: after the start delay, each cycle waits the interval, sends
// "MES,1\r" and hands the reply (without its carriage return) and the
// milliseconds from the write to the carriage return to the user-interface
// thread through Signal_SyncMeasure (connect it queued).
//
// A cycle whose reply does not come within 5000 ms yields nothing but
// Signal_NoReading, and the run goes on with the next cycle. A stop
// ends the start delay, an interval or a reply wait at once; the exchange
// it cuts short yields nothing. The run also ends early when the port does not open or is
// lost (the device went away); the page learns how the run went from the
// counters below once the thread has finished.
class WorkerThread : public QThread
{
    Q_OBJECT

public:
    // The device is the shared instrument port's.
    WorkerThread(int cycles, int startDelayMs, int intervalMs);
    WorkerThread(const QString& portName, int cycles, int startDelayMs, int intervalMs);
    ~WorkerThread() override;

    // Asks the run to end at the start of its next cycle; any thread.
    void Stop();

    bool PortOpenFailed() const { return openFailed; }
    bool PortLost() const { return portLost; }
    int DeliveredCount() const { return delivered; } // replies handed over
    int MissedCount() const { return missed; } // cycles without a reply

    static constexpr int ReplyTimeoutMs = 5000;
    static constexpr int WriteTimeoutMs = 30000;

signals:
    void Signal_SyncMeasure(QString strResult, QString deltaT);
    // A cycle ended without a reading: its command was not written, or no
    // reply came in time.
    void Signal_NoReading();

protected:
    void run() override;

private:
    // Sleeps msec, or less when a stop comes; false when stopped.
    bool Pause(int msec);

    QString portName;
    QElapsedTimer cycleTimer;
    int cycles = 0;
    int startDelayMs = 0;
    int intervalMs = 0;
    std::atomic<bool> stopRequested{false};
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    std::atomic<bool> openFailed{false};
    std::atomic<bool> portLost{false};
    std::atomic<int> delivered{0};
    std::atomic<int> missed{0};
};
