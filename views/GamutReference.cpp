/*
 * Loads 28 reference values for four colour spaces from an INI file into a flat array, seven per
 * space in the order of kSuffixes. Primaries and areas are answered by index arithmetic into that
 * array. WriteDefaultIfMissing copies the compiled-in file to the path when none is there, so a
 * later Read loads the shipped values.
 */
#include "GamutReference.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace
{
const char* const kSuffixes[GamutReference::kValuesPerSpace] = {"Rx", "Ry", "Gx", "Gy", "Bx", "By", "Gamut"};
} // namespace

QString GamutReference::DefaultPath()
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//ColorGamut.ini");
}

bool GamutReference::WriteDefaultIfMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile shipped(ShippedFile());
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = shipped.readAll();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write removes the partial file, so a later call tries the copy again rather than
    // finding a truncated file and returning true.
    const bool written = out.write(text) == text.size();
    out.close();
    if (!written)
        out.remove();
    return written;
}

QString GamutReference::KeyPrefix(int space)
{
    static const char* const prefixes[kSpaces] = {"NTSC", "sRGB", "DCI-P3", "BT2020"};
    return QLatin1String(prefixes[space]);
}

QString GamutReference::Label(int space)
{
    static const char* const labels[kSpaces] = {"NTSC", "sRGB", "DCI-P3", "BT.2020"};
    return QLatin1String(labels[space]);
}

QString GamutReference::Key(int index)
{
    // Index 9 lies in space 9 / 7 = 1 (sRGB) at suffix 9 % 7 = 2, giving "sRGB_Gx".
    return KeyPrefix(index / kValuesPerSpace) + QLatin1Char('_')
        + QLatin1String(kSuffixes[index % kValuesPerSpace]);
}

void GamutReference::Read(const QString& path)
{
    m_values.fill(0);
    if (!QFileInfo::exists(path))
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ColorGamut"));
    for (int i = 0; i < kValues; ++i)
        m_values[i] = settings.value(Key(i)).toDouble();
    settings.endGroup();
}

QPointF GamutReference::Primary(int space, int primary) const
{
    // Space 2, primary 1 gives base 14 + 2 = 16, which are the DCI-P3 Gx and Gy slots 16 and 17.
    const int base = space * kValuesPerSpace + 2 * primary;
    return QPointF(m_values[base], m_values[base + 1]);
}
