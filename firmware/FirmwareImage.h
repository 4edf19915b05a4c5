#pragma once

#include <QByteArray>
#include <QString>

// The serial boot loader's view of a firmware file: blocks of 4096 bytes,
// the last one filled up with 0xFF, each sent with its one-byte checksum;
// the number of blocks travels in one byte.
class FirmwareImage
{
public:
    static constexpr int kBlockSize = 4096;
    // The largest file whose block count still fits the count byte (255).
    static constexpr qint64 kMaxFileSize = 255LL * kBlockSize - 1;

    // Sum of all bytes modulo 256.
    static quint8 SumBytes(const QByteArray& bytes);
    // size / 4096 + 1: a size that is a multiple of 4096 gets a block of
    // padding more.
    static int BlockCount(qint64 size);
    // Block `index` of `data`: 4096 bytes (0xFF padding) and the checksum.
    static QByteArray BlockFrame(const QByteArray& data, int index);
    // Progress after boot image byte `index` of `size` (0..50) and after
    // firmware block `index` of `count` (50..100).
    static int ImageProgress(int index, int size) { return size > 0 ? (index + 1) * 50 / size : 0; }
    static int BlockProgress(int index, int count)
    {
        return count > 0 ? (count + index + 1) * 50 / count : 0;
    }

    // Reads the file a serial upload sends; false with a reason when it cannot
    // be read or its size is outside 1 .. kMaxFileSize.
    static bool Load(const QString& path, QByteArray& data, QString& why);
};
