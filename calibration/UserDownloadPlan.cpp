/*
 * Builds and checks the register writes of a user-calibration download. NameAllowed and WhitePoint
 * vet the inputs, and WhiteGroupIndex picks the group whose reference gives the white point. Plan
 * puts the writes in order, and Contents replays a plan over the channel's earlier contents to
 * predict what the channel will hold. Nothing here talks to the probe; the results are plain lists
 * and values for the caller to send and store.
 */
#include "UserDownloadPlan.h"

#include "FactoryDownload.h"

#include <QtGlobal>

namespace UserDownloadPlan
{

bool NameAllowed(const QString& name)
{
    for (const QChar c : name) {
        // Code points above 0xFF are not Latin-1. An empty name passes, and Plan then writes no
        // name register at all.
        if (c.unicode() > 0xFF || c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

bool WhitePoint(const QString texts[3], bool isXYZ, QString out[3])
{
    double v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Texts are trimmed only for parsing; in xyLv mode the untrimmed originals are what get
        // written.
        v[i] = texts[i].trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    if (!isXYZ) {
        if (!FactoryDownload::WhitePointInRange(v[0], v[1], v[2]))
            return false;
        for (int i = 0; i < 3; ++i)
            out[i] = texts[i];
        return true;
    }
    const double X = v[0], Y = v[1], Z = v[2];
    const double sum = X + Y + Z;
    // The negated test also refuses a NaN sum. Example: X 95, Y 100, Z 109 give sum 304, x 0.3125,
    // y 0.328947 and Lv 100.
    if (!(sum > 0.0) || !FactoryDownload::WhitePointInRange(X / sum, Y / sum, Y))
        return false;
    out[0] = QString::number(X / sum, 'g', 7);
    out[1] = QString::number(Y / sum, 'g', 7);
    out[2] = QString::number(Y, 'g', 7);
    return true;
}

int WhiteGroupIndex(unsigned groupCount)
{
    return groupCount == 1 ? 0 : 3;
}

QList<Write> Plan(const QString matrix[9], unsigned groupCount, const QString white[3], const QString& name,
    const QDateTime& now)
{
    QList<Write> writes;
    for (int reg = 0; reg < 9; ++reg)
        writes << Write{reg, matrix[reg],
            QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify color matrix parameter %1 failed!"),
            QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify color matrix parameter failed!")};
    // Five groups with a name give 9 + 3 + 1 + 1 = 14 writes; three groups with an empty name give
    // only the 9 matrix writes and the date.
    if (groupCount != 3) {
        const char* texts[3] = {
            QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify white color x failed!"),
            QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify white color y failed!"),
            QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify white color Lv failed!"),
        };
        for (int i = 0; i < 3; ++i)
            writes << Write{14 + i, white[i], texts[i], texts[i]};
    }
    const char* nameText = QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify memory channel name failed!");
    if (!name.isEmpty())
        writes << Write{11, name, nameText, nameText};
    const char* dateText = QT_TRANSLATE_NOOP("QXUserCalibration", "Solidify calibration date&time failed!");
    writes << Write{12, now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), dateText, dateText};
    return writes;
}

bool Contents(const QList<Write>& plan, const MemoryCHInfo* before, MemoryCHInfo& after)
{
    after = before ? *before : MemoryCHInfo();
    bool white = false;
    bool name = false;
    for (const Write& w : plan) {
        const float value = w.value.toFloat();
        white = white || w.reg == 14;
        name = name || w.reg == 11;
        if (w.reg < 9)
            after.matrix[MemoryCHInfo::MatrixIndexOfRegister(w.reg)] = value;
        else if (w.reg == 14)
            after.whiteX = value;
        else if (w.reg == 15)
            after.whiteY = value;
        else if (w.reg == 16)
            after.whiteLv = value;
        else if (w.reg == 11)
            after.name = w.value;
        else if (w.reg == 12)
            after.date = w.value;
    }
    // With no earlier contents, the result is whole only when the plan wrote the white point
    // (register 14 stands for all three) and a name.
    return before || (white && name);
}

} // namespace UserDownloadPlan
