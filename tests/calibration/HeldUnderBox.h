// What a calibration page holds while its box waits for the user: a Download
// refused before its first write holds nothing (the port, the other pages and
// the main window's status are as they were), one that writes holds the port.

#pragma once

#include "TintaroTest.h"

#include "PageBusy.h"
#include "PortKeeper.h"
#include "qxPublicConfig.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

class HeldUnderBox
{
public:
    // Watches the next box of `page`; `other` is another dialog on the port
    // that asks the probe while the box is up (when `ask`).
    HeldUnderBox(qxPublicConfig& page, qxPublicConfig& other, bool ask)
        : m_writes(&PageBusy::AnyWrite(), &PageBusy::writingChanged)
    {
        QPointer<qxPublicConfig> watched(&page);
        QPointer<qxPublicConfig> asker(&other);
        std::shared_ptr<Seen> seen = m_seen;
        ModalAnswerer::Run([seen, watched, asker, ask](QWidget* box) {
            seen->shown = true;
            seen->text = ModalAnswerer::VisibleTexts(box).join(QLatin1Char(' '));
            seen->pageBusy = watched && watched->Busy().IsBusy();
            seen->writing = PortKeeper::WriteRunning();
            seen->hold = PortKeeper::HoldNow(asker.data());
            if (ask && asker) {
                QString reply;
                seen->otherAnswered = asker->ExecRPR(reply);
            }
            ModalAnswerer::ClickButton(box, QStringLiteral("pbOK"));
        });
    }

    bool Shown() const { return m_seen->shown; }
    QString Text() const { return m_seen->text; }
    // Nothing was held while the box was up, and no write began or ended
    // at any time (the main window follows those to disable its pages and
    // say so on its status line). Empty when so, else what was held.
    QString HeldNothing() const
    {
        QStringList held;
        if (!m_seen->shown)
            return QStringLiteral("no box");
        if (m_seen->pageBusy)
            held << QStringLiteral("page busy");
        if (m_seen->writing)
            held << QStringLiteral("write running");
        if (m_seen->hold != PortKeeper::Free)
            held << QStringLiteral("port held (%1)").arg(int(m_seen->hold));
        if (m_writes.count() != 0)
            held << QStringLiteral("%1 write signals").arg(m_writes.count());
        return held.join(QStringLiteral(", "));
    }
    // Another dialog's command went out and was answered while the box was up.
    bool OtherAnswered() const { return m_seen->otherAnswered; }

private:
    struct Seen {
        bool shown = false;
        QString text;
        bool pageBusy = false;
        bool writing = false;
        PortKeeper::Hold hold = PortKeeper::Free;
        bool otherAnswered = false;
    };
    std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();
    QSignalSpy m_writes;
};
