#pragma once

#include <QString>

// What a chosen file is to the upgrade that would send it, judged before a
// byte goes to the probe. The file dialog's filter binds only that dialog: a
// name typed into it, or a file picked under "all files", comes through as
// well, so the upgrade itself takes only a file of its own type (the
// suffix, in any case) that holds something and fits what it can carry.
class FirmwareFile
{
public:
    enum Verdict {
        Usable,
        NoName, // no file was chosen
        Missing, // nothing (or no plain file) at the path
        WrongType, // the name does not end in the upgrade's own suffix
        Empty, // the file holds nothing
        TooLarge, // larger than `maxSize`
    };

    // `suffix` without its dot ("bin"); a negative `maxSize` sets no limit.
    static Verdict Check(const QString& path, const QString& suffix, qint64 maxSize = -1);
};
