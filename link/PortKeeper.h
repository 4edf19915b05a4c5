#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

// Says that who holds the probe's port may have changed (see
// PortKeeper::HolderWatch).
class PortHolderWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void holderChanged();

private slots:
    void Changed() { emit holderChanged(); }

private:
    friend class PortKeeper;
};

// Who holds the probe's shared port now, and the one door through which the
// port is opened, closed and handed to a run.
//
// The port has one user at a time. Who holds it, weakest first:
// - Background: what the program does by itself (the checks of a newly
//   opened port, a page's take-up of a new port, a read on coming to a
//   page, a retry) in a background stretch of its dialog's reader (see
//   SerialPortReader::BeginBackground). It holds nothing against anybody:
//   every asker ends it and goes ahead.
// - Drain: the reply an ended or timed-out query still owes is read and
//   dropped until it has come or its time is up, plus a short grace. A
//   command waits for it (it ends by itself, whoever is on the stack);
//   closing the port ends it.
// - Exchange: a page or dialog talks to the probe (a PageBusy Exchange
//   scope, or a reader's exchange outstanding). It ends within its
//   time-outs: worth waiting for, unless the asker runs inside its wait
//   (the click came in the holder's nested event loop), which cannot end
//   before the asker returns: then the asker is refused at once.
// - Sequence: a user's sequence of many exchanges (a PageBusy Sequence
//   scope). Never waited for: refused at once with its own words (what is
//   under way and how to end it).
// - Write: a page writes into the probe's memory (a PageBusy Write scope).
// - Run: a continuous run (BeginRun .. EndRun).
// - Reservation: a reader reserved the port (a firmware upload).
// - Ending: the program ends (EndProgram): nobody uses the port any more
//   (but a write still under way, to its end).
//
// Decide() is the one answer to every asker (AwaitTurn, the dialog base's
// commands, a page's own wait for its turn): go, wait (bounded), or refuse
// with the reason. An asker never waits for a holder beneath it on the call
// stack.
//
// `asker` is the page or dialog that asks (or its PageBusy, or its reader):
// its own busy guard, run and reservation do not count against it. The
// texts are for the notice or the failure line that says why the action
// did not run.
//
// Everything runs on the user-interface thread.
class PortKeeper
{
    Q_DECLARE_TR_FUNCTIONS(PortKeeper)

public:
    // Weakest first; the strongest holder counts when several hold the port.
    enum Hold {
        Free,
        Background, // what the program does by itself: ended by any asker
        Drain, // the reply of an ended query is drained: ends by itself
        Exchange, // a page talks to the probe: ends soon
        Sequence, // a user's sequence: ended by the user only
        Write, // a page writes into the probe's memory
        Run, // a continuous run
        Reservation, // a firmware upload
        Ending, // the program ends: every asker is refused
    };

    // What the turn is for: closing the port ends the drain of a late reply
    // and a page's short read (an Exchange) too, so an action that closes it
    // waits for neither: the read's wait ends with the close.
    enum Purpose { UsePort, ClosePort };

    // The answer to an asker.
    struct Turn {
        enum Verdict {
            Go, // the port is the asker's (background work is ended first)
            Wait, // a holder that ends by itself: wait, at most waitMs
            Refuse, // nobody waits for this holder: `reason` says why
        };
        Verdict verdict = Go;
        Hold hold = Free;
        QString reason; // for Refuse (and for Wait, when the wait runs out)
        int waitMs = 0; // for Wait: how long the holder may still take
    };
    static Turn Decide(const QObject* asker, Purpose purpose = UsePort);

    // Who holds the port now, not counting `asker`. To the holder of the
    // reservation or of a run the port is Free: it may close, open and
    // reconfigure the port it holds, whatever other pages are busy with
    // (their commands are refused meanwhile).
    static Hold HoldNow(const QObject* asker = nullptr);
    // The common user-readable reason for `hold`; empty for Free and
    // Background.
    static QString Reason(Hold hold);
    // Waits its turn: ends the background stretches of others, then, as
    // Decide() says, goes, refuses at once, or sleeps in the event loop
    // while the holder ends by itself, at most `maxMs` (when not negative):
    // a page's read at most scaled kTurnWaitMs, a reader's exchange what its
    // time-out and the drain of its reply may still take, a drain its rest.
    // Empty when the port is free for `asker`, otherwise why it is not.
    static QString AwaitTurn(const QObject* asker = nullptr, int maxMs = -1, Purpose purpose = UsePort);
    // The same; the wait also ends (with an empty answer) as soon as
    // `wanted()` turns false (Stop, the page left) or a close of the asker's
    // window is held (PageBusy): check both afterwards. The asker's window
    // does not close while it waits here.
    static QString AwaitTurnWhile(
        const QObject* asker, const std::function<bool()>& wanted, int maxMs = -1, Purpose purpose = UsePort);
    // True when `asker` may send a command now: no other page runs a
    // sequence or writes, no run or reservation of another holds the port.
    // Exchanges and drains are the transport's own business (it waits for
    // them or refuses).
    static bool MayExchange(const QObject* asker, QString* why = nullptr);
    // Whether any page writes into the probe's memory.
    static bool WriteRunning();
    // Whether a run or a firmware upgrade (of another than `except`) has the
    // port whole: its holder may close it and open it again (on the same
    // probe), and whoever watches the port leaves it alone meanwhile.
    static bool HeldWhole(const QObject* except = nullptr);

    // Ends every background stretch on the port but `asker`'s (whose own
    // stretch goes on): a user of the port comes first.
    static void StopBackground(const QObject* asker = nullptr);
    // Whether `asker` may begin a background stretch now: the port is open,
    // nobody else holds it, no exchange or drain is under way on it, no
    // other reader waits for its turn on it (nor another page in
    // AwaitTurnWhile) and no other background stretch runs.
    static bool BackgroundMayBegin(const QObject* asker);

    // The line settings Open applies.
    struct LineSettings {
        QString portName; // the device path
        qint32 baudRate = 115200;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        QSerialPort::Parity parity = QSerialPort::NoParity;
    };
    // Applies the settings and opens the shared port read-write. False
    // without touching the port when another holds it (`why` the reason) or
    // it is open already (`why` empty); false with the port's error text
    // when the open fails, and its kind in `error` (NoError when the port
    // was not tried).
    static bool Open(const LineSettings& settings, const QObject* asker, QString* why = nullptr,
        QSerialPort::SerialPortError* error = nullptr);
    // Opens the shared port again with the settings it had (a run hands it
    // back). As Open.
    static bool Reopen(const QObject* asker, QString* why = nullptr);
    // The line settings the shared port has now.
    static LineSettings Current();
    // Applies the settings to the shared port; an open port is closed and
    // opened again with them, a closed one stays closed. As Open, but true
    // when the settings were applied.
    static bool Reconfigure(const LineSettings& settings, const QObject* asker, QString* why = nullptr);
    // Closes the shared port; false (nothing closed, `why` the reason) while
    // another holds it. True too when it was not open.
    static bool Close(const QObject* asker, QString* why = nullptr);
    // Closes the shared port whoever holds it: the device is gone (an
    // unplug) or the program ends. Whoever held it sees the close.
    static void CloseLost();
    // True while Close() closes the port (the user's Close Port, Save, a
    // run handing the port over): whoever follows the port's close can
    // tell it from a port that went (CloseLost, a close from outside).
    static bool ClosingByUser();
    // The second port is never opened; Save closes it with the first.
    static void CloseSecondPort();

    // A continuous run holds the port from BeginRun to EndRun (the owner may
    // then close and reopen it). False with the reason while another holds
    // it; nothing is marked then.
    static bool BeginRun(const QObject* owner, QString* why = nullptr);
    static void EndRun(const QObject* owner);
    static bool RunActive();

    // The user closed the main window, and the close waits for a write into
    // the probe's memory and for the box that tells how it went: the
    // program's end has begun. From now on every asker but that write is
    // refused (Ending), the background stretches end and none begins, the
    // port is not opened again and whoever watches it leaves it alone
    // (HeldWhole). The port stays open until EndProgram.
    static void BeginEnding();
    // Whether the program's end has begun (BeginEnding or EndProgram ran):
    // the main window has closed, or its close waits for a write and for the
    // box that tells how it went.
    static bool EndingBegun();
    // The program ends: as BeginEnding, and the port is closed now, or,
    // while a page writes into the probe's memory, once that write has ended
    // (its own commands go on meanwhile).
    static void EndProgram();
    // Whether EndProgram ran: the main window's close went through and the
    // program ends. What the end cuts short from then on ends without a
    // word to the user; only the outcome of a write is still told.
    static bool ProgramEnded();

    // Its holderChanged() comes whenever who holds the port may have
    // changed: a write into the probe's memory began or ended, a page's scope
    // (a sequence, an exchange) began or ended, a run began or ended, a run
    // or an upgrade gave the port back, the port opened or closed, the
    // program's end began. Pages are followed from when they are alive as
    // this is called: whoever shows what the rule said of a holder calls it
    // then, and asks Decide() again at each signal.
    static PortHolderWatch& HolderWatch();

    // How long AwaitTurn waits for an exchange by default (unscaled).
    static constexpr int kTurnWaitMs = 3000;

private:
    // The watch, following the port, the writes, the runs and the end.
    static PortHolderWatch& Watch();
};
