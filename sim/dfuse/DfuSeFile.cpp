/*
 * Builds and checks DfuSe firmware files. Build writes one target's header and elements, wraps
 * them in the 11-byte prefix, then appends the 16-byte suffix ending in the CRC. Check reads the
 * same layout back: first the prefix, the suffix and the CRC, then each target and element by
 * their declared sizes, until they meet the suffix exactly. Crc is shared by Build, Check and
 * WithCrc.
 */
#include "DfuSeFile.h"

#include <QtEndian>

namespace
{
void PutLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void PutLe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

quint32 Le32(const QByteArray& in, int at)
{
    return qFromLittleEndian<quint32>(in.constData() + at);
}
} // namespace

// Bitwise reflected CRC-32; an empty input returns the start value 0xFFFFFFFF unchanged.
quint32 DfuSeFile::Crc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

QByteArray DfuSeFile::WithCrc(QByteArray file)
{
    // Drops the old CRC field; an input shorter than four bytes becomes empty.
    file.chop(4);
    PutLe32(file, Crc(file));
    return file;
}

QByteArray DfuSeFile::Build(const QList<Element>& elements, quint16 vendor, quint16 product)
{
    // Target header: "Target" (6), alternate setting (1), named flag (4) and a 255-byte name make
    // 266 bytes. Size and element count follow at 266 and 270, which are the offsets Check reads.
    QByteArray target;
    target += "Target";
    target += char(0); // alternate setting
    PutLe32(target, 1); // named
    QByteArray name("Internal Flash");
    name.append(QByteArray(255 - name.size(), '\0'));
    target += name;
    QByteArray body;
    for (const Element& e : elements) {
        PutLe32(body, e.address);
        PutLe32(body, quint32(e.data.size()));
        body += e.data;
    }
    PutLe32(target, quint32(body.size()));
    PutLe32(target, quint32(elements.size()));
    target += body;

    QByteArray file;
    file += "DfuSe";
    file += char(1); // version
    // The prefix is "DfuSe" (5) + version (1) + this size (4) + target count (1) = 11 bytes.
    PutLe32(file, quint32(11 + target.size())); // prefix and targets, without the suffix
    file += char(1); // one target
    file += target;

    // The suffix totals 16 bytes: four 16-bit fields, "UFD", the length byte 16 and the CRC, which
    // covers everything before it.
    PutLe16(file, 0xFFFF); // bcdDevice
    PutLe16(file, product);
    PutLe16(file, vendor);
    PutLe16(file, 0x011A); // bcdDFU
    file += "UFD";
    file += char(16);
    PutLe32(file, Crc(file));
    return file;
}

QString DfuSeFile::Check(const QByteArray& file)
{
    // The smallest file is a bare prefix plus a suffix.
    if (file.size() < 11 + 16)
        return QStringLiteral("file too short");
    if (!file.startsWith("DfuSe") || file.at(5) != 1)
        return QStringLiteral("no DfuSe prefix");
    const int suffixAt = file.size() - 16;
    // The four 16-bit suffix fields take 8 bytes, so "UFD" starts at suffixAt + 8.
    if (file.mid(suffixAt + 8, 3) != "UFD" || quint8(file.at(suffixAt + 11)) != 16)
        return QStringLiteral("no DFU suffix");
    if (Crc(file.left(file.size() - 4)) != Le32(file, file.size() - 4))
        return QStringLiteral("CRC mismatch");
    // The prefix's image size must equal the offset of the suffix.
    if (Le32(file, 6) != quint32(suffixAt))
        return QStringLiteral("image size mismatch");
    const int targets = quint8(file.at(10));
    int at = 11;
    for (int t = 0; t < targets; ++t) {
        if (at + 274 > suffixAt || file.mid(at, 6) != "Target")
            return QStringLiteral("bad target %1").arg(t);
        const quint32 size = Le32(file, at + 266);
        const quint32 count = Le32(file, at + 270);
        at += 274;
        const int end = at + int(size);
        // A target's declared body must end at or before the suffix.
        if (size > quint32(suffixAt) || end > suffixAt)
            return QStringLiteral("target %1 overruns the file").arg(t);
        for (quint32 e = 0; e < count; ++e) {
            if (at + 8 > end)
                return QStringLiteral("bad element %1").arg(e);
            const quint32 length = Le32(file, at + 4);
            // Compared as unsigned against the bytes left in the target, so no element can reach
            // past its target's end.
            if (length > quint32(end - at - 8))
                return QStringLiteral("element %1 overruns its target").arg(e);
            at += 8 + int(length);
        }
        // The elements must fill the declared body exactly; leftover bytes are an error.
        if (at != end)
            return QStringLiteral("target %1 size mismatch").arg(t);
    }
    // The targets must end exactly where the suffix begins.
    if (at != suffixAt)
        return QStringLiteral("image size mismatch");
    return QString();
}
