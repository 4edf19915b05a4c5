#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <functional>

// Carries one request and its reply at a time over the shared probe port.
//
// Every probe dialog has a reader of its own on the one instrument port; the
// reader never opens, closes or configures the port. Two forms:
// - SendCommandAsync writes the command and returns at once; the reply (the
//   bytes before the terminator) comes back as Signal_RecvMessage, or the
//   expiry of the time-out as Signal_Timeout, both tagged with the caller's
//   command type and operation code;
// - SendCommandSync writes the command and waits, sleeping in the event loop,
//   until the reply or the time-out; the write itself waits at most the
//   command's own time-out. SendCommandSyncInTurn first waits (bounded) for
//   an exchange of another reader that can end meanwhile, and takes the
//   port in the same step as it finds it free.
// Neither form ends before its time-out: an answer that comes just before
// it is taken.
//
// Exchanges on one port never interleave: while any reader has an exchange
// (of either form) outstanding on a port, every reader on that port - the
// holder itself included, so a nested exchange inside a blocking wait is
// refused too - reports IsBusy() and refuses at once: SendCommandAsync does
// nothing, SendCommandSync returns false with an empty reply, nothing is
// written.
//
// The protocol does not echo the command, so a reply that comes after its
// time-out would read as the answer to the next command. Before each write
// the reader discards what the port holds (Qt's buffer and the device's
// input queue), and after a time-out the port stays reserved for a short
// grace period: a late frame arriving meanwhile is read and dropped (which
// ends the grace at once), and every exchange is refused like a busy one.
// A blocking write that did not go out in time ends the same way, after
// what was still waiting to be written has been dropped. Closing the port
// ends the grace.
//
// The record of what the probe is in (ProbeState) hears of every command
// as its first byte goes out: a command that changes the probe's mode or
// channel makes it unknown until the command's outcome is learned.
//
// A blocking wait sleeps in the event loop; it gives up at once when the
// port closes or the program is quitting (the event loop no longer runs).
//
// What the program does by itself (the checks of a newly opened port, a
// page's read on coming to it, a read tried again) runs in a background
// stretch, the weakest use of the port: see BeginBackground().
//
// The signals pass references for direct connections on the user-interface
// thread only. `reply` refers to the reader's own buffer and is valid until
// the slot returns.
class SerialPortReader : public QObject
{
    Q_OBJECT
public:
    SerialPortReader(QSerialPort* port, QObject* parent = nullptr);
    ~SerialPortReader() override;

    void SendCommandAsync(
        unsigned int type, unsigned int operation, const QByteArray& command, char terminator, int timeoutMs);
    // True when a reply ending in the terminator arrived in time; `reply` then
    // holds the bytes before the first terminator. On false it keeps whatever
    // partial bytes arrived (empty when refused).
    // An empty command only listens: it keeps what is waiting on the port
    // and starts from the bytes that followed the previous blocking reply's
    // terminator (a greeting sent right behind an acknowledgement).
    bool SendCommandSync(const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs);
    // The same, but a port another reader holds is waited for first (as
    // WaitPortFree, bounded) and taken in the same step as it is found
    // free: no other reader can slip in between.
    bool SendCommandSyncInTurn(const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs);
    // True while any reader (this one included) has an exchange outstanding
    // on the port, or while the port is reserved after a time-out.
    bool IsBusy();
    // Ends this reader's blocking wait at its next slice (a user's Stop or
    // the page closing during a long capture): SendCommandSync returns
    // false; one still waiting for the port (WaitPortFree, or the wait
    // before its command goes out) gives up and sends nothing. The reply is still owed, so the port stays
    // reserved until it has been read and dropped, the wait's own time-out has passed or the port closes;
    // meanwhile other exchanges are refused as busy.
    void AbortWait();
    // Ends at once an asynchronous request whose connection closed (which
    // holds nothing and owes nothing any more), without Signal_Timeout; one
    // still outstanding on an open port is left alone.
    void DropLostRequest();

    // True when the last exchange on this reader's port ran out of time and
    // nothing has come from the probe since (no reply, no late frame), until
    // the port closes: the probe does not answer. A sequence of reads stops
    // at its first time-out instead of waiting out every read.
    bool ProbeSilent() const;

    // Keeps the port to this reader alone across many exchanges (a firmware
    // upload): until ReleaseReservation(), every other reader is refused as
    // busy even between this reader's exchanges. Returns false when another
    // reader holds or reserves the port.
    bool ReservePort();
    void ReleaseReservation();
    // Whether some reader has reserved `port`.
    static bool IsPortReserved(const QSerialPort* port);
    // The reader that reserved `port`; null when none did.
    static const SerialPortReader* PortReserver(const QSerialPort* port);
    // The reader with an exchange outstanding on `port`; null when none.
    static const SerialPortReader* PortHolder(const QSerialPort* port);
    // True while some reader has an exchange outstanding on `port` or the
    // port drains a late reply after a time-out.
    static bool PortInUse(const QSerialPort* port);
    // True while a reader waits for its turn on `port` (WaitPortFree, an
    // exchange waiting for a free port), background stretches excepted: what
    // runs inside that wait (a timer of a page) must not begin a background
    // stretch, which the waiting command would find on its call stack.
    static bool AskerWaits(const QSerialPort* port);
    // True while the reader holding `port` waits in a blocking exchange (so
    // whatever runs now runs inside that wait).
    static bool HolderBlocking(const QSerialPort* port);
    // How long the drain of a late reply on `port` may still take, in
    // milliseconds (scaled); 0 when no drain runs.
    static int DrainLeftMs(const QSerialPort* port);
    // How long the exchange outstanding on `port` may still take, with the
    // drain of its reply should it come late, in milliseconds (scaled); 0
    // when no exchange is outstanding.
    static int HolderLeftMs(const QSerialPort* port);
    // Sleeps until no other reader holds the port and its drain has ended,
    // at most the holder's time-out left plus the drain (and at most
    // `maxMs` when that is not negative). False at once when waiting cannot
    // help: this reader has an exchange outstanding, the holder is a
    // blocking exchange (this wait then runs inside it), another reader
    // reserved the port, or the program is quitting; false too when the
    // time ran out. True when the port is free for this reader.
    bool WaitPortFree(int maxMs = -1);
    // Whether the last blocking exchange wrote (some of) its command: false
    // when it was refused or gave way before a byte went out.
    bool LastCommandWent() const { return m_commandWent; }
    // The last WaitPortFree() gave up because AbortWait() ended it.
    bool WaitAborted() const { return m_waitAborted; }
    // How long the port stays reserved after an exchange with the given
    // time-out ran out: twice the time-out, within 0.5 s and 2 s (scaled by
    // ProtocolTime).
    static int GraceMs(int timeoutMs);

    // A background stretch, from BeginBackground() to EndBackground(): this
    // reader's blocking exchanges never wait for the port. One that finds
    // the port taken (another reader's exchange, a drain, a reservation) is
    // refused, and the stretch gives way. Any other reader that asks for the
    // port (an exchange of either form, a wait for the port, a reservation),
    // and StopBackground(), end the stretch at once: an exchange of it still
    // outstanding gives the port up there and then (its reply is drained
    // until it has come or the exchange's time is up, plus the grace of a
    // time-out, without counting the probe as silent: whoever comes next
    // waits for that drain, so the reply never reaches the next command),
    // its wait returns false at its next look without
    // touching the port again, and every later exchange of the stretch is
    // refused as busy. Asynchronous requests are refused in a stretch.
    void BeginBackground();
    void EndBackground();
    bool InBackground() const { return m_background; }
    // The stretch was ended by another user of the port: what it did counts
    // as not done.
    bool BackgroundStopped() const { return m_background && m_backgroundStopped; }
    void StopBackground();
    // Ends every background stretch on `port` but `except`'s.
    static void StopBackgrounds(const QSerialPort* port, const SerialPortReader* except = nullptr);
    // The readers with a background stretch on `port` that has not been
    // stopped.
    static QList<SerialPortReader*> BackgroundReaders(const QSerialPort* port);

signals:
    void Signal_RecvMessage(QString& portName, unsigned int type, unsigned int operation, QByteArray& reply);
    void Signal_Timeout(QString& portName, unsigned int type, unsigned int operation);
    void Signal_ComError(QString& portName, QString& errorText);

private slots:
    void handleReadyRead();
    void handleTimeout();
    void handleError(QSerialPort::SerialPortError error);

private:
    bool PortTaken() const; // held by a reader, or reserved after a time-out
    // Takes the port unless it is taken; remembers how long it may be held.
    bool TryHoldPort(int timeoutMs, bool blocking);
    // Frees the port; after a time-out it stays reserved for a late frame.
    // `graceMs` >= 0 replaces the grace that follows from the time-out.
    // `silent`: the probe let the exchange run out of time (ProbeSilent).
    void ReleasePort(bool timedOut = false, int timeoutMs = 0, char terminator = '\r', int graceMs = -1,
        bool silent = true);
    void DrainLateFrame(); // reads and drops a late reply during the grace
    void DiscardInput();
    void EndGrace();
    // How long waiting for the port can take, or -1 when waiting cannot help.
    qint64 FreeWaitBoundMs() const;
    // Sleeps in the event loop until `done()`, at most `limitMs`; false at
    // once when the program is quitting.
    bool SleepUntilPort(const std::function<bool()>& done, qint64 limitMs);
    // Waits (as WaitPortFree) until the port is free and takes it in the
    // same step. False when waiting cannot help or the time ran out.
    // With `waitForHolder` false only a drain nobody holds is waited for;
    // a port another reader holds is refused at once.
    bool HoldPortWhenFree(int timeoutMs, bool blocking, bool waitForHolder);
    bool SyncExchange(
        const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs, bool waitForHolder);
    // Writes the command and waits for it to go out, at most the command's
    // own (scaled) time-out. False when it did not go out whole, or `closed`
    // became true meanwhile (the port closed, perhaps opened again).
    bool WriteWithin(const QByteArray& command, int timeoutMs, const bool& closed);

    // Follows `port`'s life, opens and closes, once whatever number of
    // readers it has.
    static void WatchPort(QSerialPort* port);
    // How long a reply `port` is still waiting for may yet take (the
    // exchange outstanding with its grace, or the drain's rest); 0 for none.
    static qint64 OwedMs(const QSerialPort* port);
    // A device's new connection drains, for `owedMs`, the reply its last
    // connection was still owed.
    static void DrainOnOpen(QSerialPort* port, qint64 owedMs);

    QSerialPort* m_port;
    QByteArray m_buffer;
    QTimer m_timer;
    int m_terminator = 0;
    unsigned int m_type = 0xFFFFFFFF;
    unsigned int m_operation = 0;
    bool m_busy = false;
    bool m_abortWait = false;
    bool m_waitAborted = false; // see WaitAborted()
    bool m_commandWent = false; // see LastCommandWent()
    int m_timeoutMs = 0; // unscaled time-out of the outstanding request
    bool m_requestLost = false; // the outstanding request's connection closed
    // The blocking exchange under way: its time-out (unscaled) and
    // terminator, for the drain when a background stretch is stopped.
    int m_syncTimeoutMs = 0;
    char m_syncTerminator = '\r';
    bool m_background = false;
    bool m_backgroundStopped = false;
    QElapsedTimer m_stopwatch;
    QByteArray m_tail; // bytes after the last blocking reply's terminator
};
