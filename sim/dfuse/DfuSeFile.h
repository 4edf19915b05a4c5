#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The DfuSe firmware container that USB DFU download tools take: a prefix
// ("DfuSe", version, image size, target count), targets ("Target", alternate
// setting, name, size, element count) holding elements (address, size,
// data), and the 16-byte DFU suffix with the CRC of everything before it.
class DfuSeFile
{
public:
    struct Element {
        quint32 address = 0;
        QByteArray data;
    };

    // A file of one target holding the given elements.
    static QByteArray Build(
        const QList<Element>& elements, quint16 vendor = 0x0483, quint16 product = 0xDF11);

    // Empty when `file` is a well-formed DfuSe file, else why it is not.
    static QString Check(const QByteArray& file);

    // The DFU suffix CRC: CRC-32 (reflected, 0xEDB88320) from 0xFFFFFFFF,
    // without the final inversion.
    static quint32 Crc(const QByteArray& bytes);
    // `file` with its last four bytes replaced by the CRC of the rest (a
    // file changed on purpose that only its structure should give away).
    static QByteArray WithCrc(QByteArray file);
};
