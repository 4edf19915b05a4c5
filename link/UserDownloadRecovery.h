#pragma once

#include <QDateTime>
#include <QString>

// That a user-calibration download stopped half-way, for as long as the memory
// channel stays so, also across a restart of the program: what the channel's
// matrix registers held before the first interrupted download, when the last
// download into it began, and what that download was writing. The file is
// written before the first register write and removed once a download into
// that channel completes, so a page started later still finds it. One file
// per probe and channel, in the application's "Datas" folder beside the
// download records: "<device ID>_<channel>.recovery" (the device ID escaped,
// see FileName), plain INI text.
//
// Any page that knows the probe's device ID and channel can ask whether a
// download left the channel half-written; the user calibration page, which
// reads the channel's matrix, also tells whether the channel still holds what
// the interrupted download left (StillHalfWritten). What a fit composes with
// is not kept here: each measured group carries the matrix it was measured
// through.
namespace UserDownloadRecovery
{

struct Entry {
    QString deviceId; // as the probe reported it
    QString channel; // "MCH01" .. "MCH99"
    QDateTime started; // when the download that left the channel half-written began
    // Registers 0..8, as texts: as the channel held them before the first
    // interrupted download, when the last download into it began (as the
    // last complete read found them), and what that download wrote.
    QString original[9];
    QString held[9];
    QString written[9];
};

// The device ID as it stands in the file name, one to one, also where file
// names ignore case: A-Z, 0-9, "-" and "_" stay; a lower-case letter gets a
// "!" in front ("ab" gives "!a!b"); any other character becomes "%" and the
// two upper-case hex digits of each of its UTF-8 bytes ("." gives "%2E").
QString EscapedDeviceId(const QString& deviceId);

// "<escaped device ID>_<channel>.recovery"; empty for an empty device ID,
// which names no file.
QString FileName(const QString& deviceId, const QString& channel);

// Application directory + "/Datas/" + FileName(); empty for an empty device ID.
QString Path(const QString& appDir, const QString& deviceId, const QString& channel);

// Replaces the file as a whole; false when it could not be written.
bool Write(const QString& path, const Entry& entry);

// False when the file is missing, unreadable or incomplete (a held register
// missing or no finite number). A file of an earlier version, without the
// held or original registers, reads them as the matrix it kept as the one
// before the download.
bool Read(const QString& path, Entry& entry);

enum class Found {
    None, // no file: the channel is whole as far as the program knows
    Entry, // the recovery of this probe's channel
    Unreadable, // a file that cannot be read, is incomplete or names another probe or channel
};
// Looks for the recovery of this probe's channel at `path`.
Found Find(const QString& path, const QString& deviceId, const QString& channel, Entry& entry);

// Whether there is a recovery file (readable or not) for this probe's
// channel: a page that does not read the channel's matrix can say no more.
bool Exists(const QString& appDir, const QString& deviceId, const QString& channel);

// Whether the channel's registers 0..8 (texts as the probe answered them, or
// numbers) still hold what the interrupted download left: each register
// holds either what it held when that download began or what the download
// wrote, and the channel does not hold its original matrix again. Anything
// else means the channel was rewritten since (another page, the channel copy,
// another computer): the entry no longer applies.
bool StillHalfWritten(const Entry& entry, const QString registers[9]);
bool StillHalfWritten(const Entry& entry, const double registers[9]);

// A file of this probe's channel under another name (named before device
// IDs were escaped one to one, when characters were dropped) is taken over
// under this probe's name when it records exactly this device ID and
// channel. True when one was.
bool AdoptFileOfOtherName(const QString& appDir, const QString& deviceId, const QString& channel);

// Removes the file; true when it is gone.
bool Remove(const QString& path);

} // namespace UserDownloadRecovery
