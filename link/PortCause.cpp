/*
 * Keeps one program-wide record of the closes of the shared probe port. Follow hooks aboutToClose
 * once per port object, and each close raises a counter and stores its cause as PortKeeper reports
 * it at that moment. A page takes Mark() before a command and later passes the mark to Of() or
 * Say(). A changed count or a closed port makes the port the cause; otherwise a non-empty refusal
 * is the cause; otherwise the cause is None. The Following functions match a shown text back to
 * its source, so that it can be rebuilt in another language.
 */
#include "PortCause.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "SerialPortHolder.h"
#include "widgets/LanguageTexts.h"

#include <QSerialPort>

namespace
{
// last starts as Lost, so LastClose reports Lost before any close. followed is the port object
// already hooked.
struct Closes {
    int count = 0;
    PortCause::Cause last = PortCause::Lost;
    const QSerialPort* followed = nullptr;
};

Closes& closes()
{
    static Closes c;
    return c;
}

QSerialPort* sharedPort()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort();
}
} // namespace

void PortCause::Follow(QSerialPort* port)
{
    Closes& c = closes();
    // Only the port the holder hands out now is followed. A new port object gets its own
    // connection, and the same one is never connected twice, so each close is counted once.
    if (!port || port != sharedPort() || c.followed == port)
        return;
    c.followed = port;
    // Told as the close begins, while PortKeeper still knows whose it is.
    QObject::connect(port, &QIODevice::aboutToClose, port, [] {
        Closes& c = closes();
        ++c.count;
        // Read while the close runs. For example, during the user's Close Port ClosingByUser() is
        // true, so the close is recorded as ClosedByUser.
        c.last = Closing();
    });
}

int PortCause::Mark()
{
    // Following first makes sure that a freshly made port object's close after this mark is
    // counted.
    Follow(sharedPort());
    return closes().count;
}

PortCause::Cause PortCause::LastClose()
{
    return closes().last;
}

PortCause::Cause PortCause::Closing()
{
    if (PortKeeper::ProgramEnded())
        return Ended;
    return PortKeeper::ClosingByUser() ? ClosedByUser : Lost;
}

PortCause::Cause PortCause::Of(int mark, const QString& refusal)
{
    Follow(sharedPort());
    // Example: mark 3 is taken, then the port is unplugged and reopened, and the count is now 4.
    // The port is open, yet the cause is LastClose(), which is Lost.
    if (closes().count != mark || !sharedPort()->isOpen())
        return LastClose();
    return refusal.isEmpty() ? None : Refused;
}

PortCause::Cause PortCause::Now(const QString& refusal)
{
    return Of(Mark(), refusal);
}

QString PortCause::Words(Doing doing, Cause cause, const QString& refusal)
{
    if (cause == Refused)
        return refusal;
    if (cause == None)
        return QString();
    if (cause == Ended)
        return EndWords(doing);
    // Only ClosedByUser and Lost remain, and each Doing has one line for each.
    const bool byUser = cause == ClosedByUser;
    switch (doing) {
    case Read:
        return byUser ? tr("The read was ended: the port was closed.")
                      : tr("The read was ended: serial port lost!");
    case ModeCommand:
        return byUser ? tr("Display mode not set: the serial port was closed!")
                      : tr("Display mode not set: serial port lost!");
    case MeasureStart:
        return byUser ? tr("Measurement not started: the serial port was closed!")
                      : tr("Measurement not started: serial port lost!");
    case Measurement:
        return byUser ? tr("Measurement stopped: the serial port was closed!")
                      : tr("Measurement stopped: serial port lost!");
    case Write:
        return byUser ? tr("Download stopped: the serial port was closed!")
                      : tr("Download stopped: serial port lost!");
    }
    return QString();
}

QString PortCause::EndWords(Doing doing)
{
    switch (doing) {
    case Read:
        return tr("The read was ended: the program is ending.");
    case ModeCommand:
        return tr("Display mode not set: the program is ending.");
    case MeasureStart:
        return tr("Measurement not started: the program is ending.");
    case Measurement:
        return tr("Measurement stopped: the program is ending.");
    case Write:
        return tr("Download stopped: the program is ending.");
    }
    return QString();
}

std::function<QString()> PortCause::WordsFollowing(Doing doing, Cause cause, const QString& refusal)
{
    // Captures only the enum values and calls tr() again on every call, so the text follows the
    // language.
    if (cause != Refused)
        return [doing, cause] { return Words(doing, cause); };
    return RefusalFollowing(refusal);
}

std::function<QString()> PortCause::RefusalFollowing(const QString& refusal)
{
    // The holder the words name is known by its words in the language
    // shown now: its words are made again from it.
    if (refusal.isEmpty())
        return [] { return QString(); };
    // Compares the refusal with each hold's reason in the current language. A match rebuilds the
    // text from the hold rather than from the given text.
    for (int h = PortKeeper::Free; h <= PortKeeper::Ending; ++h) {
        const auto hold = PortKeeper::Hold(h);
        if (PortKeeper::Reason(hold) == refusal)
            return [hold] { return PortKeeper::Reason(hold); };
    }
    // A holder's own words for what it has under way.
    for (const PageBusy* guard : PageBusy::Live()) {
        if (guard->UnderWay() == refusal)
            return guard->UnderWayFollowing();
    }
    // Otherwise it is treated as a text of the PortKeeper context and passed to LanguageTexts.
    return LanguageTexts::Following(QStringList{QStringLiteral("PortKeeper")}, refusal);
}

std::function<QString()> PortCause::Following(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    // Tries every Doing with the three port causes. None has no text, and Refused's text is the
    // refusal itself, so neither is tried.
    for (int d = Read; d <= Write; ++d) {
        for (Cause cause : {ClosedByUser, Lost, Ended}) {
            if (Words(Doing(d), cause) == text)
                return WordsFollowing(Doing(d), cause);
        }
    }
    for (int h = PortKeeper::Free; h <= PortKeeper::Ending; ++h) {
        if (PortKeeper::Reason(PortKeeper::Hold(h)) == text)
            return RefusalFollowing(text);
    }
    for (const PageBusy* guard : PageBusy::Live()) {
        if (guard->UnderWay() == text)
            return guard->UnderWayFollowing();
    }
    return nullptr;
}

QString PortCause::Say(Doing doing, int mark, const QString& refusal)
{
    // The refusal serves twice: Of only checks whether it is empty, and Words returns it as the
    // text when the cause is Refused.
    return Words(doing, Of(mark, refusal), refusal);
}

QString PortCause::SayNow(Doing doing, const QString& refusal)
{
    return Words(doing, Now(refusal), refusal);
}
