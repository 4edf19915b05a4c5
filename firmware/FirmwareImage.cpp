/*
 * Turns a firmware file into the boot loader's frames. Load reads the whole file, BlockCount sizes
 * the transfer, and BlockFrame cuts one block, pads it and appends its SumBytes checksum.
 */
#include "FirmwareImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

quint8 FirmwareImage::SumBytes(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum = quint8(sum + quint8(c));
    return sum;
}

int FirmwareImage::BlockCount(qint64 size)
{
    // For example, 8192 bytes give 3 blocks, and the last one is all 0xFF padding.
    return int(size / kBlockSize + 1);
}

QByteArray FirmwareImage::BlockFrame(const QByteArray& data, int index)
{
    QByteArray block = data.mid(index * kBlockSize, kBlockSize);
    if (block.size() < kBlockSize)
        block.append(QByteArray(kBlockSize - block.size(), char(0xFF)));
    // The checksum is taken after padding, so it covers the 0xFF filler too.
    block.append(char(SumBytes(block)));
    return block;
}

bool FirmwareImage::Load(const QString& path, QByteArray& data, QString& why)
{
    data.clear();
    const QFileInfo info(path);
    const qint64 size = info.size();
    if (!info.isFile() || size < 1 || size > kMaxFileSize) {
        why = QCoreApplication::translate("qxFirmwareUpgrade", "The firmware file must hold 1 to %1 bytes!")
                  .arg(kMaxFileSize);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QCoreApplication::translate("qxFirmwareUpgrade", "The firmware file cannot be read!");
        return false;
    }
    data = file.readAll();
    // A short read or a read error clears data, so a false return leaves no partial file behind.
    if (data.size() != size || file.error() != QFileDevice::NoError) {
        data.clear();
        why = QCoreApplication::translate("qxFirmwareUpgrade", "The firmware file cannot be read!");
        return false;
    }
    return true;
}
