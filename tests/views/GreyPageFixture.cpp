/*
 * Builds a simulated probe whose model reads a noiseless simulated display, with the shared port
 * open and the daily log marked. Follow ties the display to a colour window, recording each colour
 * shown and passing it to an optional hook. CloseWhenShown uses that hook to close a window on a
 * colour, either on the next event-loop pass or once a given count of "MES,1" has reached the
 * probe, whose reply is then held until the close.
 */
#include "GreyPageFixture.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "WaitFor.h"

#include <QTimer>
#include <QWidget>

GreyPageFixture::GreyPageFixture()
    : m_probe(new SimProbe)
{
    DailyLogFile::GetInstance()->Open();
    // The log is opened before the mark, so Log() holds only lines written after construction.
    m_logTail.Mark();
    m_display.noise = 0;
    m_probe->Sim().Edit([this](ProbeModel& m) { m_display.Install(m); });
    m_probe->OpenSharedPort();
}

GreyPageFixture::~GreyPageFixture()
{
    // Released ahead of the implicit member destruction, so neither outlives m_display, which both
    // were given.
    m_feed.reset();
    m_probe.reset();
}

void GreyPageFixture::Follow(QObject* colourWindow)
{
    // Replacing the feed drops any window followed before.
    m_feed.reset(new DisplayFeed(m_display, colourWindow));
    m_feed->onShown = [this](const QString& colour) {
        m_shown << colour;
        if (m_hook)
            m_hook(colour);
    };
}

QStringList GreyPageFixture::Commands() const
{
    QStringList lines;
    for (const QByteArray& line : m_probe->Sim().ReceivedCommands())
        lines << QString::fromLatin1(line);
    return lines;
}

int GreyPageFixture::CountOf(const QString& command) const
{
    // Counts whole-line matches only, so "MES,1" does not count "MES,10".
    return Commands().count(command);
}

void GreyPageFixture::ClearCommands()
{
    m_probe->Sim().ClearReceived();
}

QString GreyPageFixture::Log() const
{
    return m_logTail.Text();
}

void GreyPageFixture::FixReply(const QByteArray& line, const QByteArray& reply)
{
    m_probe->Sim().Edit([&](ProbeModel& m) {
        if (reply.isEmpty())
            m.fixedReplies.remove(line);
        else
            m.fixedReplies[line] = reply;
    });
}

void GreyPageFixture::HoldReplies()
{
    m_probe->Sim().SetMute(true);
}

void GreyPageFixture::ReleaseReply(const QByteArray& line)
{
    QByteArray reply;
    // The answer is taken while still muted; unmuting follows even when it is empty.
    m_probe->Sim().Edit([&](ProbeModel& m) { reply = m.Answer(line); });
    m_probe->Sim().SetMute(false);
    if (!reply.isEmpty())
        m_probe->Sim().SendRaw(reply + '\r');
}

std::shared_ptr<int> GreyPageFixture::CloseWhenShown(
    QWidget* window, const QString& colour, bool inExchange, int readings)
{
    // Shared between the hook and the caller, so the caller sees the count written at the close.
    const auto readingsAtClose = std::make_shared<int>(-1);
    // Replaces any hook set earlier through OnShown.
    OnShown([this, window, colour, inExchange, readings, readingsAtClose](const QString& c) {
        if (c != colour)
            return;
        if (!inExchange) {
            // However busy the machine, before the wait has ended.
            QTimer::singleShot(0, window, [this, window, readingsAtClose] {
                *readingsAtClose = CountOf("MES,1");
                window->close();
            });
            return;
        }
        // Muting first keeps the readings-th "MES,1" unanswered until the close has run.
        HoldReplies();
        When(
            window, [this, readings] { return CountOf("MES,1") == readings; },
            [this, window, readingsAtClose] {
                *readingsAtClose = CountOf("MES,1");
                window->close();
                // Sent after the close, so the held reply arrives at a window already closing.
                ReleaseReply("MES,1");
            });
    });
    return readingsAtClose;
}

double GreyPageFixture::LuminanceOf(int r, int g, int b) const
{
    double X, Y, Z;
    m_display.ToXYZ(r, g, b, X, Y, Z);
    return Y;
}
