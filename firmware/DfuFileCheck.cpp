/*
 * Checks a DfuSe container in layers: the length and prefix first, then the suffix signature and
 * its CRC, then the image size field, and last a walk through every target and element that must
 * end exactly at the suffix. The first check that fails returns its translated reason, and
 * CrcTable supplies the table that SuffixCrc uses.
 */
#include "DfuFileCheck.h"

#include <QCoreApplication>
#include <QtEndian>

#include <array>

namespace
{
constexpr int kPrefixSize = 11; // "DfuSe", version, image size, target count
constexpr int kSuffixSize = 16;
constexpr int kTargetHeaderSize = 274; // "Target", alternate, named, name, size, elements
constexpr int kElementHeaderSize = 8; // address, size

QString Reason(const char* text)
{
    return QCoreApplication::translate("qxFirmwareUpgradeArm", text);
}

// Little-endian 32-bit field; the caller has checked the bounds.
quint32 Field(const QByteArray& file, qint64 at)
{
    return qFromLittleEndian<quint32>(file.constData() + at);
}

std::array<quint32, 256> CrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
} // namespace

quint32 DfuFileCheck::SuffixCrc(const QByteArray& bytes)
{
    // Built once, on the first call.
    static const std::array<quint32, 256> table = CrcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFFu] ^ (crc >> 8);
    // Not inverted at the end, unlike the usual CRC-32.
    return crc;
}

QString DfuFileCheck::Problem(const QByteArray& file)
{
    const qint64 size = file.size();
    // 27 bytes at least, so the prefix fields (bytes 0..10) and the suffix fields read below lie
    // inside the file.
    if (size < kPrefixSize + kSuffixSize)
        return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "the file is too short"));
    if (file.left(5) != "DfuSe" || file.at(5) != 1)
        return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "it does not begin with the DfuSe prefix"));
    const qint64 suffix = size - kSuffixSize;
    // Within the suffix, bytes 8..10 must hold "UFD" and byte 11 its length, 16.
    if (file.mid(int(suffix) + 8, 3) != "UFD" || quint8(file.at(int(suffix) + 11)) != kSuffixSize)
        return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "it has no DFU suffix"));
    // The CRC covers every byte except its own last four.
    if (SuffixCrc(file.left(int(size - 4))) != Field(file, size - 4))
        return Reason(QT_TRANSLATE_NOOP(
            "qxFirmwareUpgradeArm", "its CRC does not match its content (the file is damaged)"));
    // The image size counts everything before the suffix; e.g. one target with one 100-byte
    // element gives 11 + 274 + 8 + 100 = 393.
    if (Field(file, 6) != quint64(suffix))
        return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "its image size does not match the file"));

    const int targets = quint8(file.at(10));
    qint64 at = kPrefixSize;
    quint64 elementsToWrite = 0;
    for (int t = 0; t < targets; ++t) {
        if (at + kTargetHeaderSize > suffix || file.mid(int(at), 6) != "Target")
            return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "one of its targets is damaged"));
        // At 266 the header holds the size of the target's body and at 270 its element count.
        // qint64 keeps the sum from overflowing.
        const qint64 end = at + kTargetHeaderSize + qint64(Field(file, at + 266));
        const quint32 elements = Field(file, at + 270);
        at += kTargetHeaderSize;
        if (end > suffix)
            return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "one of its targets is damaged"));
        for (quint32 e = 0; e < elements; ++e) {
            if (at + kElementHeaderSize > end)
                return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "one of its targets is damaged"));
            const qint64 length = Field(file, at + 4);
            at += kElementHeaderSize;
            // Compared with the space left rather than adding to `at`, so a huge length cannot
            // wrap.
            if (length > end - at)
                return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "one of its targets is damaged"));
            at += length;
        }
        // The elements must fill the target exactly; in the example the element ends at 393, the
        // same as `end`.
        if (at != end)
            return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "one of its targets is damaged"));
        elementsToWrite += elements;
    }
    if (at != suffix)
        return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "its image size does not match the file"));
    // Zero targets, or targets with no elements, leave nothing to write.
    if (elementsToWrite == 0)
        return Reason(QT_TRANSLATE_NOOP("qxFirmwareUpgradeArm", "it holds no firmware to write"));
    return QString();
}
