#pragma once

#include <QCoreApplication>
#include <QSerialPort>
#include <QString>

class QObject;

// Who holds the probe's shared port now, and the one door through which the
// port is opened, closed and handed to a run.
//
// The port has one user at a time. It is held
// - while a page or dialog is busy with the probe (its PageBusy), or a reader
//   has an exchange outstanding or drains a late reply (Exchange);
// - while a page writes into the probe's memory (a PageBusy::Write scope);
// - while a continuous run holds it (BeginRun .. EndRun);
// - while a reader reserved it (a firmware upload).
//
// What the program does by itself (the checks of a newly opened port, a
// page's read on coming to it, a read tried again) is the weakest use: it
// runs in a background stretch of its dialog's reader (see
// SerialPortReader::BeginBackground), begins only while nobody else holds
// or uses the port, holds nothing against anybody, and is ended at once by
// every other asker: a wait for the turn (opening, closing, reconfiguring,
// a run, an upgrade) and every other dialog's command.
//
// An action that would close, reopen or reconfigure the port, or start
// another sequence on it, asks first. `asker` is the page or dialog that
// asks (or its PageBusy, or its reader): its own busy guard, run and
// reservation do not count against it. The texts are for the notice or the
// failure line that says why the action did not run.
//
// Everything runs on the user-interface thread.
class PortKeeper
{
    Q_DECLARE_TR_FUNCTIONS(PortKeeper)

public:
    // Strongest first when several hold the port.
    enum Hold {
        Free,
        Exchange, // a page talks to the probe: ends soon, worth waiting for
        Write, // a page writes into the probe's memory
        Run, // a continuous run
        Reservation, // a firmware upload
    };

    // Who holds the port now, not counting `asker`. To the holder of the
    // reservation or of a run the port is Free: it may close, open and
    // reconfigure the port it holds, whatever other pages are busy with
    // (their commands are refused meanwhile).
    static Hold HoldNow(const QObject* asker = nullptr);
    // The user-readable reason for `hold`; empty for Free.
    static QString Reason(Hold hold);
    // What the turn is for: closing the port ends the drain of a late reply
    // too, so an action that closes it does not wait for the drain.
    enum Purpose { UsePort, ClosePort };
    // Waits its turn: ends the background stretches of others, then sleeps
    // in the event loop while the port is held by a mere exchange, at most
    // `maxMs` (scaled kTurnWaitMs when negative); a write, a run or a
    // reservation is not waited for. Empty when the port is free for
    // `asker`, otherwise why it is not.
    static QString AwaitTurn(const QObject* asker = nullptr, int maxMs = -1, Purpose purpose = UsePort);
    // True when `asker` may send a command now: no other page writes, no run
    // or reservation of another holds the port. Exchanges are the
    // transport's own business (it waits for them or refuses).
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
    // nobody else holds it, no exchange or drain is under way on it and no
    // other background stretch runs.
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
    // when the open fails.
    static bool Open(const LineSettings& settings, const QObject* asker, QString* why = nullptr);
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
    // The second port is never opened; Save closes it with the first.
    static void CloseSecondPort();

    // A continuous run holds the port from BeginRun to EndRun (the owner may
    // then close and reopen it). False with the reason while another holds
    // it; nothing is marked then.
    static bool BeginRun(const QObject* owner, QString* why = nullptr);
    static void EndRun(const QObject* owner);
    static bool RunActive();

    // How long AwaitTurn waits for an exchange by default (unscaled).
    static constexpr int kTurnWaitMs = 3000;
};
