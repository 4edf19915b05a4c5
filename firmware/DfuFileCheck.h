#pragma once

#include <QByteArray>
#include <QString>

// Whether a file is a DfuSe firmware container that the USB download tool
// will take: the "DfuSe" prefix with the image size, each "Target" with its
// elements lying inside it, the 16-byte DFU suffix ("UFD") and its CRC, and
// at least one element to write. Checked before the probe is touched, so a
// damaged file never gets as far as an erased flash.
class DfuFileCheck
{
public:
    // Empty when the file is usable, else the reason (translated).
    static QString Problem(const QByteArray& file);

    // The suffix CRC: reflected CRC-32 (polynomial 0xEDB88320) started at
    // 0xFFFFFFFF and not inverted at the end.
    static quint32 SuffixCrc(const QByteArray& bytes);
};
