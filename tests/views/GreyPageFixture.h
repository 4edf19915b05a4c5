#pragma once

#include "SimProbe.h"

#include "DailyLogTail.h"
#include "sim/DisplayModel.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// A simulated probe looking at a simulated display, for the grey scan and
// gamma page tests: the shared port is open, every "MES,1" reads the colour
// that the followed colour window shows, and the colours it showed are kept.
class GreyPageFixture
{
public:
    GreyPageFixture();
    ~GreyPageFixture();

    SimProbe& Probe() { return *m_probe; }
    DisplayModel& Display() { return m_display; }

    // Colour window whose title (its colour) the display follows.
    void Follow(QObject* colourWindow);
    QStringList Shown() const { return m_shown; }
    // Called with each colour the followed window turns to (fault timing).
    void OnShown(std::function<void(const QString&)> hook) { m_hook = std::move(hook); }

    QStringList Commands() const;
    int CountOf(const QString& command) const;
    void ClearCommands();
    // The daily log written since construction.
    QString Log() const;
    // Replies the probe gives to one exact command line (empty: remove).
    void FixReply(const QByteArray& line, const QByteArray& reply);
    // The probe reads what comes and answers nothing until ReleaseReply(),
    // so a test acts while an exchange is out whatever the machine's pace.
    void HoldReplies();
    // Ends the hold and gives now the probe's own answer to `line`, the
    // command whose reply was held (nothing when the probe has none).
    void ReleaseReply(const QByteArray& line);
    // The luminance the display gives a colour (noise is off).
    double LuminanceOf(int r, int g, int b) const;

    // Closes `window` when the followed window turns to `colour`: at the
    // first look of the level's wait, or with `inExchange` once the
    // `readings`th "MES,1" has reached the probe, whose reply is held until
    // the window is closed. Returns the "MES,1" count at the close, -1 until
    // then.
    std::shared_ptr<int> CloseWhenShown(
        QWidget* window, const QString& colour, bool inExchange, int readings);

private:
    std::unique_ptr<SimProbe> m_probe;
    DisplayModel m_display;
    std::unique_ptr<DisplayFeed> m_feed;
    QStringList m_shown;
    std::function<void(const QString&)> m_hook;
    DailyLogTail m_logTail;
};
