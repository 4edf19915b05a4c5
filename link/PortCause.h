#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QSerialPort;

// Why a page's command, read or measurement did not get its answer when the
// port is the cause, and the words every page says for it: the user closed
// the port (Close Port, the port panel's Save), the port went (an unplug),
// the program's end closed it, or the port's rule kept the command back before a byte
// went out (another page writes, a run or an upgrade holds the port). One
// choice for every page: a page tells what it was doing, and since when, and
// shows the words it gets back.
//
// Everything runs on the user-interface thread.
class PortCause
{
    Q_DECLARE_TR_FUNCTIONS(PortCause)

public:
    enum Cause {
        None, // the port stayed and nothing kept the command back: the probe's answer is the cause
        ClosedByUser,
        Lost,
        Ended, // the program's end closed the port: no fault of the port's
        Refused,
    };
    // What the page was doing when the port cut it short.
    enum Doing {
        Read, // a read of what the probe holds (its channel, name, matrix, ...)
        ModeCommand, // a display-mode command
        MeasureStart, // a measurement that has not gone out yet
        Measurement, // a measurement under way (its command is out)
        Write, // a write into the probe's memory (a download)
    };

    // Follows the closes of `port`, the probe's shared port (the transport
    // does it for every reader's port; once is enough).
    static void Follow(QSerialPort* port);

    // How many times the shared port has closed: taken before a command,
    // Of() tells afterwards whether the port closed meanwhile, also when it
    // has opened again since.
    static int Mark();
    // How the port's last close came: ClosedByUser, Ended or Lost (Lost
    // too when it never closed).
    static Cause LastClose();
    // How the close under way comes, for whoever follows the port's
    // aboutToClose() (before or after this class hears of it).
    static Cause Closing();
    // The cause of a command begun at `mark` that did not get its answer:
    // the port's close since the mark, else the refusal (the dialog's
    // RefusalReason()), else None.
    static Cause Of(int mark, const QString& refusal);
    // The same without a mark: the port closed now, else the refusal.
    static Cause Now(const QString& refusal);
    // The words for `doing` cut short by `cause`: the refusal itself for
    // Refused, empty for None.
    static QString Words(Doing doing, Cause cause, const QString& refusal = QString());
    // Words() made anew in the language of the moment (a failure line that
    // stays up through a change of language): the cause is the one given;
    // a refusal, the port rule's words, as RefusalFollowing.
    static std::function<QString()> WordsFollowing(
        Doing doing, Cause cause, const QString& refusal = QString());
    // The port rule's words for a refusal (PortKeeper::Reason, or the words
    // a holder gave for what it has under way, in the language shown now),
    // made anew in the language of the moment.
    static std::function<QString()> RefusalFollowing(const QString& refusal);
    // `text` made anew in the language of the moment when it is, in the
    // language shown now, words of this class, of the port's rule or of a
    // holder for what it has under way; null otherwise.
    static std::function<QString()> Following(const QString& text);
    // Of() and Words() in one; empty when the port is not the cause.
    static QString Say(Doing doing, int mark, const QString& refusal = QString());
    // Now() and Words() in one; empty when the port is not the cause.
    static QString SayNow(Doing doing, const QString& refusal = QString());

private:
    // The words for `doing` cut short by the program's end.
    static QString EndWords(Doing doing);
};
