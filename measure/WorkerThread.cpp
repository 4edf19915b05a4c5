/*
 * Runs the threaded measurement loop over a serial port object of its own, opened on the named
 * device or on the shared instrument port's. Stop sets an atomic flag under stopMutex and wakes
 * Pause, so the start delay, an interval and a reply wait all end promptly. The destructor stops
 * the run and waits for it. Each cycle drops stale input, writes the command and polls in short
 * slices for a carriage return. It then emits the reply with its elapsed milliseconds, or
 * Signal_NoReading for a missed cycle. The owner reads the atomic counters and flags once the
 * thread has finished.
 */
#include "WorkerThread.h"

#include "link/SerialPortHolder.h"

#include <QByteArray>
#include <QDebug>
#include <QSerialPort>

#include <chrono>

namespace
{
// Bounds how long a stop or a lost device goes unnoticed during a reply wait, to about this many
// milliseconds.
constexpr int kReadSliceMs = 5;

QString SharedPortName()
{
    const QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    // The name is empty when the holder has no port.
    return port ? port->portName() : QString();
}

// A device that reports these is gone; no later exchange can work.
bool IsLost(const QSerialPort& port)
{
    const QSerialPort::SerialPortError e = port.error();
    return e == QSerialPort::ResourceError || e == QSerialPort::WriteError || e == QSerialPort::ReadError
        || !port.isOpen();
}
} // namespace

WorkerThread::WorkerThread(int cycles, int startDelayMs, int intervalMs)
    : WorkerThread(SharedPortName(), cycles, startDelayMs, intervalMs)
{
}

WorkerThread::WorkerThread(const QString& portName, int cycles, int startDelayMs, int intervalMs)
    : portName(portName)
    , cycles(cycles)
    , startDelayMs(startDelayMs)
    , intervalMs(intervalMs)
{
}

WorkerThread::~WorkerThread()
{
    // Never destroyed while running: the owner stops the run and waits.
    Stop();
    wait();
}

void WorkerThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        // The flag is set under the mutex Pause waits on, so the wake-up cannot fall between
        // Pause's check of the flag and its sleep.
        stopRequested = true;
    }
    stopSignal.notify_all();
}

bool WorkerThread::Pause(int msec)
{
    std::unique_lock<std::mutex> lock(stopMutex);
    // With a predicate, wait_for returns true once stopRequested is set, so this returns true only
    // when the whole pause elapsed.
    return !stopSignal.wait_for(
        lock, std::chrono::milliseconds(msec), [this] { return stopRequested.load(); });
}

void WorkerThread::run()
{
    qDebug() << "WorkerThread start";
    QSerialPort port;
    port.setPortName(portName);
    port.setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    port.setDataBits(QSerialPort::Data8);
    port.setStopBits(QSerialPort::OneStop);
    port.setParity(QSerialPort::NoParity);
    if (!port.open(QIODevice::ReadWrite)) {
        qDebug() << "WorkerThread open serialport failed";
        openFailed = true;
        return;
    }

    const QByteArray command = QByteArrayLiteral("MES,1\r");
    if (startDelayMs != 0)
        Pause(startDelayMs);

    QByteArray reply;
    for (int i = 0; i < cycles; ++i) {
        if (stopRequested)
            break;
        // The interval comes before every cycle, the first included: the first command goes out
        // after the start delay plus one interval.
        if (intervalMs != 0 && !Pause(intervalMs))
            break;

        // A reply that came too late for its own cycle must not be taken
        // for this one's.
        reply.clear();
        port.clear(QSerialPort::Input);
        port.readAll();
        port.clearError();

        // The timer starts before the write, so the reply timeout also counts the write's own
        // time.
        cycleTimer.restart();
        port.write(command);
        if (!port.waitForBytesWritten(WriteTimeoutMs)) {
            ++missed;
            if (IsLost(port)) {
                portLost = true;
                break;
            }
            emit Signal_NoReading();
            continue;
        }

        bool answered = false;
        while (cycleTimer.elapsed() <= ReplyTimeoutMs && !stopRequested) {
            // A slice that times out on a healthy port just loops again; only a lost port ends the
            // wait early.
            if (!port.waitForReadyRead(kReadSliceMs) && IsLost(port))
                break;
            reply += port.readAll();
            const int cr = reply.indexOf('\r');
            if (cr >= 0) {
                // Chunks accumulate across slices, and everything from the first carriage return
                // on is dropped.
                reply.truncate(cr);
                const QString elapsed = QString::number(cycleTimer.elapsed());
                qDebug() << "WorkerThread:" << currentThreadId() << " index:" << i << " elapsedTime"
                         << elapsed;
                ++delivered;
                emit Signal_SyncMeasure(QString::fromLatin1(reply), elapsed);
                answered = true;
                break;
            }
        }
        // A stop during the wait emits nothing for the cycle it cut short.
        if (stopRequested)
            break;
        if (!answered) {
            ++missed;
            if (IsLost(port)) {
                portLost = true;
                break;
            }
            emit Signal_NoReading();
        }
    }

    port.close();
    qDebug() << "WorkerThread end";
}
