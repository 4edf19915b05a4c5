/*
 * Runs a simulated probe on a pseudo-terminal whose slave side is reached through a symlink, with
 * all port I/O on one thread that runs Loop(). Loop() runs tasks handed over by Post(), moves the
 * next due reply into the write buffer, writes it, then waits in ppoll() for input, a wake-up byte
 * or the next due time. Input is cut into CR-terminated lines for OnLine(), or passed as chunks to
 * OnBytes() once a raw or model byte handler is set. Replies go into m_scheduled keyed by their
 * due time, and m_outFree chains them so each waits for the one before. m_mutex guards fault
 * settings, the record and the task queue; m_modelMutex guards the model.
 */
#include "ProbeSimulator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// With an empty path, mkdtemp() creates a unique folder and the link goes inside it as "ttyVTR";
// m_ownDir lets the destructor remove that folder. If mkdtemp() fails, the link path stays empty
// and Start() returns false.
ProbeSimulator::ProbeSimulator(const QString& linkPath)
    : m_linkPath(linkPath)
{
    if (m_linkPath.isEmpty()) {
        // mkdtemp() overwrites the XXXXXX in place, so the template has to be a writable buffer,
        // which data() gives.
        QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tintaro-sim-XXXXXX"));
        if (::mkdtemp(tmpl.data())) {
            m_ownDir = QFile::decodeName(tmpl);
            m_linkPath = m_ownDir + QStringLiteral("/ttyVTR");
        }
    }
}

ProbeSimulator::~ProbeSimulator()
{
    // Stop() first, so the pty is closed and the link removed before the folder holding it is
    // deleted.
    Stop();
    if (!m_ownDir.isEmpty())
        QDir(m_ownDir).removeRecursively();
}

QString ProbeSimulator::SlavePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slavePath;
}

// Returns true at once while already running. The wake pipe is made first and is non-blocking, so
// Wake() never blocks and the drain loop in Loop() ends when the pipe is empty.
bool ProbeSimulator::Start()
{
    if (m_running)
        return true;
    if (m_linkPath.isEmpty())
        return false;
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!OpenPty()) {
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        // Reset, so a later Stop() does not close descriptors that were already closed here.
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    // Cleared before the thread starts; a flag left set by an earlier Stop() would end Loop() at
    // once.
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void ProbeSimulator::Stop()
{
    if (m_running) {
        m_stop = true;
        Wake();
        m_thread.join();
        // Tasks posted while stopping still run, here on the caller's thread.
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Cleared under m_mutex, the lock Post() checks it under: a task queued before the
            // swap below runs here, and any Post() after it runs its task inline.
            m_running = false;
            tasks.swap(m_tasks);
        }
        for (auto& t : tasks)
            t();
    }
    // Runs even when the thread was never started, so descriptors from a failed or partial start
    // are released too.
    ClosePty();
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

// On any failure it closes what it opened and returns false, leaving m_master and m_slave as they
// were. The slave stays open for the pty's whole life.
bool ProbeSimulator::OpenPty()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    char name[128] = {0};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return false;
    }
    // Raw on the slave side, so a CR stays a CR and nothing is echoed back.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const QByteArray link = QFile::encodeName(m_linkPath);
    QDir().mkpath(QFileInfo(m_linkPath).absolutePath());
    struct stat st;
    // lstat() also sees a dangling symlink left by an earlier run, which symlink() would otherwise
    // refuse to replace.
    if (::lstat(link.constData(), &st) == 0)
        ::unlink(link.constData());
    if (::symlink(name, link.constData()) != 0) {
        ::close(slave);
        ::close(master);
        return false;
    }
    m_master = master;
    m_slave = slave;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Under m_mutex because SlavePath() reads it from other threads.
        m_slavePath = QString::fromLatin1(name);
    }
    m_plugged = true;
    return true;
}

void ProbeSimulator::ClosePty()
{
    // Nothing open: a second call, or Stop() after Unplug(), does nothing.
    if (m_master < 0 && m_slave < 0)
        return;
    // The link goes first, so nobody opens a pty that is about to vanish.
    const QByteArray link = QFile::encodeName(m_linkPath);
    struct stat st;
    // Only a symlink is removed; a regular file at that path is left alone.
    if (::lstat(link.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(link.constData());
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_plugged = false;
    m_lineBuf.clear();
    m_scheduled.clear();
    m_writeBuf.clear();
    // Resetting m_outFree to the epoch makes the next reply count from the moment it is queued,
    // since every use takes the max with now; together with the cleared buffers, a replugged probe
    // starts idle.
    m_outFree = {};
}

void ProbeSimulator::Wake()
{
    // The result is ignored: a full pipe already holds a pending wake-up.
    if (m_wake[1] >= 0) {
        const char c = 1;
        (void)!::write(m_wake[1], &c, 1);
    }
}

// Runs `task` on the I/O thread and blocks until it has run, so callers see its effect on return.
// The queued wrapper sets `done` under m_mutex and notifies m_cv. When not running, or when called
// on the I/O thread itself, the task runs inline, because waiting there would never end.
void ProbeSimulator::Post(std::function<void()> task)
{
    auto done = std::make_shared<bool>(false);
    bool runHere = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running && std::this_thread::get_id() != m_thread.get_id()) {
            runHere = false;
            m_tasks.push_back([this, task, done] {
                task();
                std::lock_guard<std::mutex> l(m_mutex);
                *done = true;
                m_cv.notify_all();
            });
        }
    }
    if (runHere) { // no I/O thread to run it, or called from it
        task();
        return;
    }
    Wake();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return *done; });
}

void ProbeSimulator::Loop()
{
    char buf[4096];
    while (!m_stop) {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Swapped out under the lock and run without it: tasks such as OpenPty() take m_mutex
            // themselves, and that would deadlock on this non-blocking-unsafe plain mutex if it
            // were held here.
            tasks.swap(m_tasks);
        }
        for (auto& t : tasks)
            t();

        FlushDue();
        WritePending();

        // Sleep until input, a wake-up or the next scheduled reply, to the
        // microsecond: paced replies are due a fraction of a millisecond apart.
        timespec timeout{};
        // Null means ppoll() waits with no time limit when nothing is scheduled. Example: the
        // earliest reply is due in 1.5 ms, so ns = 1500000 gives tv_sec 0 and tv_nsec 1500000; an
        // overdue reply gives zero, and ppoll() returns at once.
        timespec* timeoutPtr = nullptr;
        if (!m_scheduled.empty()) {
            const auto wait = std::max<Clock::duration>(
                Clock::duration::zero(), m_scheduled.begin()->first - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = time_t(ns / 1000000000LL);
            timeout.tv_nsec = long(ns % 1000000000LL);
            timeoutPtr = &timeout;
        }
        pollfd fds[2];
        int n = 0;
        fds[n++] = {m_wake[0], POLLIN, 0};
        if (m_master >= 0)
            fds[n++] = {m_master, short(POLLIN | (m_writeBuf.isEmpty() ? 0 : POLLOUT)), 0};
        const int r = ::ppoll(fds, nfds_t(n), timeoutPtr, nullptr);
        if (r < 0) {
            // EINTR; anything else would repeat at once, so pause a little.
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (fds[0].revents & POLLIN) {
            // Drains every wake byte, so one wake-up does not make later polls return at once.
            while (::read(m_wake[0], buf, sizeof buf) > 0) { }
        }
        if (n > 1 && (fds[1].revents & POLLIN)) {
            for (;;) {
                const ssize_t got = ::read(m_master, buf, sizeof buf);
                if (got <= 0)
                    break;
                OnInput(buf, size_t(got));
                // Stops reading once handling the input has left the master closed.
                if (m_master < 0)
                    break;
            }
        }
    }
}

// A raw handler from SetRawHandler() wins over the model's byteHandler; it is copied under m_mutex
// and called while m_modelMutex is held. Returns false when neither is set. laterBytes is swapped
// out, so it is sent once.
bool ProbeSimulator::OnBytes(const QByteArray& bytes)
{
    std::function<QByteArray(const QByteArray&)> raw;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        raw = m_rawHandler;
    }
    QByteArray reply;
    QByteArray later;
    int laterMs = 0;
    bool paced = false;
    int baud = 0;
    {
        std::lock_guard<std::mutex> lock(m_modelMutex);
        // Set before the handler runs, so it sees the line speed the host chose.
        m_model.portBaud = baud = SlaveBaud();
        if (raw) {
            reply = raw(bytes);
        } else if (m_model.byteHandler) {
            // A copy: the handler may clear itself to go back to lines.
            const auto handler = m_model.byteHandler;
            reply = handler(m_model, bytes);
        } else {
            return false;
        }
        paced = m_model.pacedWire && baud > 0;
        later.swap(m_model.laterBytes);
        laterMs = m_model.laterDelayMs;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Example: laterDelayMs 200 with a time scale of 0.5 gives 100 ms.
        laterMs = int(std::lround(laterMs * m_timeScale));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Record(bytes);
    }
    if (paced) {
        // The bytes just read took their time on the line, and so does the reply.
        const auto perByte = std::chrono::nanoseconds(10LL * 1000000000LL / baud);
        // The received bytes occupy the line first. Example at 9600 baud: 4 bytes in, from idle,
        // make m_outFree now + 4.17 ms; a 3-byte reply adds 3.13 ms and is due at that point.
        m_outFree = std::max(m_outFree, Clock::now()) + perByte * bytes.size();
        if (!reply.isEmpty()) {
            m_outFree += perByte * reply.size();
            ScheduleAt(reply, m_outFree);
        }
    } else if (!reply.isEmpty()) {
        QueueReply(reply, 0);
    }
    // What the probe says later comes after its reply, also on a paced line;
    // until then it answers nothing else.
    if (!later.isEmpty())
        QueueReply(later, laterMs);
    return true;
}

bool ProbeSimulator::InByteMode()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_rawHandler)
            return true;
    }
    std::lock_guard<std::mutex> lock(m_modelMutex);
    return bool(m_model.byteHandler);
}

void ProbeSimulator::OnInput(const char* data, size_t size)
{
    // A command may switch to byte mode; the bytes after it in the same
    // read then already belong to the byte handler.
    size_t i = 0;
    while (i < size) {
        // Checked again after every line, because a command just answered may have installed a
        // byte handler.
        if (InByteMode()) {
            // Example: "A\rB\r" where A installs a byte handler; "A" is answered as a line, and
            // "B\r" goes to OnBytes() as bytes.
            m_lineBuf.clear();
            OnBytes(QByteArray(data + i, int(size - i)));
            return;
        }
        for (; i < size; ++i) {
            const char c = data[i];
            if (c == '\r') {
                const QByteArray line = m_lineBuf;
                m_lineBuf.clear();
                OnLine(line);
                ++i;
                break;
            }
            // Example: "X\r\n" sends "X" as a line at the CR; the LF then arrives with an empty
            // buffer and is skipped.
            if (c == '\n' && m_lineBuf.isEmpty())
                continue; // a stray LF after a CR starts no command
            // kMaxLine is 1 << 20 = 1048576 bytes; when it is reached the buffer is emptied, then
            // the new byte is kept.
            if (m_lineBuf.size() >= kMaxLine)
                m_lineBuf.clear(); // garbage without a CR: drop it
            m_lineBuf.append(c);
        }
    }
}

// The line is recorded even when muted, so ReceivedCount() includes muted commands. The fault
// settings are copied under m_mutex so the rest runs without holding it.
void ProbeSimulator::OnLine(const QByteArray& line)
{
    bool mute, split, doubled;
    int delay, splitAt, gap;
    QByteArray second, trailing, error;
    QByteArray mnemonic;
    QList<QByteArray> args;
    ProbeModel::SplitCommand(line, mnemonic, args);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Record(line);
        mute = m_mute;
        split = m_split;
        doubled = m_doubled;
        delay = m_delayMs;
        splitAt = m_splitAt;
        gap = m_gapMs;
        second = m_second;
        trailing = m_trailing;
        error = m_errors.value(mnemonic);
    }
    if (mute)
        return;
    QByteArray reply = error;
    // An injected error skips the model: its state does not change and any pending replyDelayMs
    // stays for a later command.
    if (reply.isEmpty()) {
        std::lock_guard<std::mutex> lock(m_modelMutex);
        m_model.portBaud = SlaveBaud();
        reply = m_model.Answer(line);
        delay += m_model.replyDelayMs;
        // Reset after use, so a handler's extra delay applies to one reply only.
        m_model.replyDelayMs = 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delay = int(std::lround(delay * m_timeScale));
    }
    if (reply.isEmpty())
        return;
    bool paced = false;
    int baud = 0;
    {
        std::lock_guard<std::mutex> lock(m_modelMutex);
        baud = m_model.portBaud;
        paced = m_model.pacedWire && baud > 0;
    }
    // Example: reply "OK", doubled with an empty second and trailing "X", gives "OK\rOK\rX".
    QByteArray bytes = reply + '\r';
    if (doubled)
        bytes += (second.isEmpty() ? reply : second) + '\r';
    bytes += trailing;
    // On a paced line the split setting is ignored. Example: a 10 ms delay and 5 bytes at 115200
    // baud (86805 ns per byte) are due 10.434 ms after the probe becomes free.
    if (paced) {
        // The reply leaves after the probe's delay and arrives when a cable
        // at the host's line speed has carried its last byte.
        const auto perByte = std::chrono::nanoseconds(10LL * 1000000000LL / baud);
        m_outFree
            = std::max(m_outFree, Clock::now()) + std::chrono::milliseconds(delay) + perByte * bytes.size();
        ScheduleAt(bytes, m_outFree);
    } else if (split && splitAt > 0 && splitAt < bytes.size()) {
        const Clock::time_point first = QueueReply(bytes.left(splitAt), delay);
        m_outFree = first + std::chrono::milliseconds(gap);
        ScheduleAt(bytes.mid(splitAt), m_outFree);
    } else {
        QueueReply(bytes, delay);
    }
}

ProbeSimulator::Clock::time_point ProbeSimulator::QueueReply(const QByteArray& bytes, int delayMs)
{
    // One command at a time: the work on this one starts when the answer
    // before it has gone out.
    m_outFree = std::max(m_outFree, Clock::now()) + std::chrono::milliseconds(delayMs);
    ScheduleAt(bytes, m_outFree);
    return m_outFree;
}

void ProbeSimulator::Schedule(const QByteArray& bytes, int delayMs)
{
    // Counts from now and leaves m_outFree alone, so these bytes can go out ahead of replies
    // already queued.
    m_scheduled.emplace(Clock::now() + std::chrono::milliseconds(delayMs), bytes);
}

void ProbeSimulator::ScheduleAt(const QByteArray& bytes, Clock::time_point when)
{
    // A multimap keeps entries with equal times in the order they were inserted, so such pieces go
    // out in that order.
    m_scheduled.emplace(when, bytes);
}

// The host sets the speed on its own descriptor of the same pty, so tcgetattr() on the kept slave
// sees it. A speed not listed gives 0, which turns pacing off and keeps the per-byte division from
// dividing by zero.
int ProbeSimulator::SlaveBaud() const
{
    termios tio{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0)
        return 0;
    switch (::cfgetospeed(&tio)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    case B460800:
        return 460800;
    case B921600:
        return 921600;
    default:
        return 0;
    }
}

void ProbeSimulator::FlushDue()
{
    // Each scheduled piece goes out in a write of its own, and only when due,
    // so that a split reply reaches the port in two writes.
    if (m_writeBuf.isEmpty() && !m_scheduled.empty() && m_scheduled.begin()->first <= Clock::now()) {
        m_writeBuf = m_scheduled.begin()->second;
        m_scheduled.erase(m_scheduled.begin());
    }
}

void ProbeSimulator::WritePending()
{
    while (m_master >= 0 && !m_writeBuf.isEmpty()) {
        const ssize_t w = ::write(m_master, m_writeBuf.constData(), size_t(m_writeBuf.size()));
        // A short write keeps the rest; POLLOUT then resumes it.
        if (w <= 0)
            return; // full: poll waits for POLLOUT
        m_writeBuf.remove(0, int(w));
        // Pulls the next due piece, which goes out in a write call of its own.
        if (m_writeBuf.isEmpty())
            FlushDue();
    }
    if (m_master < 0)
        m_writeBuf.clear();
}

void ProbeSimulator::SetMute(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = on;
}

void ProbeSimulator::SetDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delayMs = std::max(0, ms);
}

void ProbeSimulator::SetTimeScale(double factor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A factor of zero or below falls back to 1.
    m_timeScale = factor > 0.0 ? factor : 1.0;
}

void ProbeSimulator::SetSplitReply(bool on, int splitAt, int gapMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_split = on;
    // Not checked here; OnLine() splits only when 0 < splitAt < the reply's size.
    m_splitAt = splitAt;
    m_gapMs = std::max(0, gapMs);
}

void ProbeSimulator::SetDoubledReplies(bool on, const QByteArray& second)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_doubled = on;
    m_second = second;
}

void ProbeSimulator::SetTrailingBytes(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trailing = bytes;
}

void ProbeSimulator::SetErrorFor(const QByteArray& mnemonic, const QByteArray& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty code removes the entry, so the map never holds one; OnLine() takes an empty value
    // to mean that no error is injected.
    if (code.isEmpty())
        m_errors.remove(mnemonic);
    else
        m_errors.insert(mnemonic, code);
}

// The time scale and the raw handler stay as set; the split position and gap are kept but have no
// effect while splitting is off.
void ProbeSimulator::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = false;
    m_delayMs = 0;
    m_split = false;
    m_doubled = false;
    m_second.clear();
    m_trailing.clear();
    m_errors.clear();
}

void ProbeSimulator::SetRawHandler(std::function<QByteArray(const QByteArray&)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawHandler = std::move(handler);
}

void ProbeSimulator::SendRaw(const QByteArray& bytes)
{
    // Posted, so m_scheduled is touched only on the I/O thread. The bytes are dropped while
    // unplugged.
    Post([this, bytes] {
        if (m_master >= 0)
            Schedule(bytes, 0);
    });
}

void ProbeSimulator::Unplug()
{
    // Runs on the I/O thread, which owns the descriptors and buffers that ClosePty() clears.
    Post([this] { ClosePty(); });
}

void ProbeSimulator::Replug()
{
    Post([this] {
        // Does nothing while still plugged; a failing OpenPty() leaves the probe unplugged.
        if (m_master < 0)
            OpenPty();
    });
}

void ProbeSimulator::Record(const QByteArray& received)
{
    // The caller holds m_mutex. The history keeps the newest kReceivedHistory (4096) entries,
    // while the count keeps growing; the notify wakes WaitForCommands().
    if (m_received.size() >= kReceivedHistory)
        m_received.removeFirst();
    m_received.append(received);
    ++m_receivedCount;
    m_cv.notify_all();
}

int ProbeSimulator::ReceivedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receivedCount;
}

QList<QByteArray> ProbeSimulator::ReceivedCommands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void ProbeSimulator::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_receivedCount = 0;
}

bool ProbeSimulator::WaitForCommands(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns false on timeout. The count includes raw chunks and muted lines received since
    // ClearReceived().
    return m_cv.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return m_receivedCount >= count; });
}
