#pragma once

#include "link/PortKeeper.h"

#include <QStringList>

class QWidget;

// Close Port clicked in a port settings panel, with the refusal box it may
// show answered: how long the click took and what the box said.
//
//     const ClosePortClick::Answer a = ClosePortClick::On(panel);
//     QCOMPARE(a.said, QStringList{"... stop it there first!"});
//     QCOMPARE(a.heldAtRefusal, PortKeeper::Sequence); // refused without waiting for its end
//     QVERIFY(a.shownMs < TintaroTest::Scaled(PortKeeper::kTurnWaitMs)); // nor for a turn
namespace ClosePortClick
{

struct Answer {
    qint64 ms = -1; // how long the click took; -1: not clicked
    QStringList said; // the texts of the box it showed (none: empty)
    // Who held the port while that box was up (Free without a box): a
    // holder that still holds it then was not waited for.
    PortKeeper::Hold heldAtRefusal = PortKeeper::Free;
    // How long after the click that box showed (-1: none): a refusal that
    // waited for its turn first showed it no sooner than that wait.
    qint64 shownMs = -1;
};

// `panel` is a qxSerialPortSetting (or holds its Close Port button).
Answer On(QWidget* panel);

} // namespace ClosePortClick
