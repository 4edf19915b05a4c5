#pragma once

#include <QDateTime>
#include <QString>

// What a user-calibration download needs to put a memory channel right when
// it stops half-way: the matrix the channel held before the download began.
// The file is written before the first register write and removed once a
// download into that channel completes, so a page started later still finds
// it. One file per probe and channel, in the application's "Datas" folder
// beside the download records: "<device ID>_<channel>.recovery", plain INI
// text.
namespace UserDownloadRecovery
{

struct Entry {
    QString deviceId; // as the probe reported it
    QString channel; // "MCH01" .. "MCH99"
    QDateTime started; // when the download that left the channel half-written began
    double before[3][3] = {}; // the channel's matrix before that download
    QString written[9]; // the matrix the download was writing, registers 0..8
};

// Application directory + "//Datas//" + "<device ID>_<channel>.recovery"
// (the device ID with only file-name-safe characters kept).
QString Path(const QString& appDir, const QString& deviceId, const QString& channel);

// Replaces the file as a whole; false when it could not be written.
bool Write(const QString& path, const Entry& entry);

// False when the file is missing, unreadable or incomplete (a matrix
// coefficient missing or no finite number).
bool Read(const QString& path, Entry& entry);

enum class Found {
    None, // no file: the channel is whole as far as the program knows
    Entry, // the recovery of this probe's channel
    Unreadable, // a file that cannot be read, is incomplete or names another probe or channel
};
// Looks for the recovery of this probe's channel at `path`.
Found Find(const QString& path, const QString& deviceId, const QString& channel, Entry& entry);

// Removes the file; true when it is gone.
bool Remove(const QString& path);

} // namespace UserDownloadRecovery
