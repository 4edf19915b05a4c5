#pragma once

#include "link/DisplayMode.h"

#include <QCoreApplication>
#include <QString>

class qxPublicConfig;

// A reading counts only when it was read in the display mode the page
// wants. Before the reading the probe must be known to be in that mode (the
// mode goes out first when it is not); after the reply has come it must
// still be, with no mode command's outcome learned meanwhile (another
// dialog's mode command, one answered too late, the port's close). The one
// record of what the probe is in (ProbeState) says so: a page keeps only the
// mode it wants, never a copy of what the probe is in.
//
//     ReadingMode mode(DisplayMode::XyLv);
//     if (!mode.Ensure(*this)) ... no reading, say why
//     ExecMES1(reply);
//     if (!mode.Held()) ... store nothing, say NotKeptText()
class ReadingMode
{
    Q_DECLARE_TR_FUNCTIONS(ReadingMode)

public:
    explicit ReadingMode(DisplayMode wanted);

    // Before a reading: the probe is in the wanted mode, told through
    // `dialog` when the record does not know it is. False when the probe is
    // not known to be in it afterwards: take no reading.
    bool Ensure(qxPublicConfig& dialog);
    // After the reading came: true when it was read in the wanted mode,
    // that is Ensure() succeeded and the record has learned of no mode
    // command since.
    bool Held() const;

    // What a page says of a reading it did not keep.
    static QString NotKeptText();

private:
    DisplayMode m_mode;
    QString m_code; // its "MDS," argument
    quint64 m_epoch = 0;
    bool m_ensured = false;
};
