#pragma once

#include <QStringList>

class QWidget;

// Close Port clicked in a port settings panel, with the refusal box it may
// show answered: how long the click took and what the box said.
//
//     const ClosePortClick::Answer a = ClosePortClick::On(panel);
//     QVERIFY(a.ms < 500);
//     QCOMPARE(a.said, QStringList{"... stop it there first!"});
namespace ClosePortClick
{

struct Answer {
    qint64 ms = -1; // how long the click took; -1: not clicked
    QStringList said; // the texts of the box it showed (none: empty)
};

// `panel` is a qxSerialPortSetting (or holds its Close Port button).
Answer On(QWidget* panel);

} // namespace ClosePortClick
