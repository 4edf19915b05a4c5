#pragma once

#include "link/MemoryCHInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What a user-calibration download writes into the probe's selected memory
// channel, register by register, and the checks made before the first write.
namespace UserDownloadPlan
{

struct Write {
    int reg = 0;
    QString value;
    // Log line and message of a refused write (untranslated, context
    // "QXUserCalibration"); the log line of registers 0..8 takes %1 = register.
    const char* logText = "";
    const char* boxText = "";
};

// A channel name the probe can store as it is: Latin-1 only, and none of the
// characters that end or split a command (";", CR, LF).
bool NameAllowed(const QString& name);

// The white point for registers 14..16 from the white group's reference texts.
// In xyLv mode the texts go as typed; in XYZ mode X, Y, Z become x, y and Lv
// (= Y). False when a text is no number or the white point breaks the range
// rule 0 < x, y < 1, Lv > 0 (in XYZ mode after the conversion).
bool WhitePoint(const QString texts[3], bool isXYZ, QString out[3]);

// The white group: reference group 1 with one group in use, else group 4
// (0-based index).
int WhiteGroupIndex(unsigned groupCount);

// The writes in order: matrix 0..8, the white point 14..16 unless three
// groups are in use, the name 11 (not an empty name: the channel keeps its
// own) and the date 12.
QList<Write> Plan(const QString matrix[9], unsigned groupCount, const QString white[3], const QString& name,
    const QDateTime& now);

// What a channel holds once `plan` has been written into it whole: what it
// wrote, and of the rest what the channel held before (`before`; null: not
// known). False when some of it is not known.
bool Contents(const QList<Write>& plan, const MemoryCHInfo* before, MemoryCHInfo& after);

} // namespace UserDownloadPlan
