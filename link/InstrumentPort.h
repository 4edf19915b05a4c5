#pragma once

#include <QSerialPort>

// The probe's shared port object: a serial port that says when it has been
// opened and when it has been closed, whoever opened or closed it, so that
// whoever follows the port (the main window, the pages' take-up) learns of
// it as it happens instead of looking now and then.
class InstrumentPort : public QSerialPort
{
    Q_OBJECT

public:
    using QSerialPort::QSerialPort;

    bool open(OpenMode mode) override;
    void close() override;

signals:
    // The port has just been opened (after a successful open).
    void opened();
    // The port has just been closed (aboutToClose() came before the close).
    void closed();
    // A run or a firmware upgrade that had the port whole has given it back
    // (PortKeeper::HeldWhole turned false); `upgrade` when it was an
    // upgrade's reservation, after which the probe may answer otherwise.
    void heldWholeEnded(bool upgrade);
};
