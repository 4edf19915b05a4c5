/*
 * Holds the simulated probe's state and answers command lines. The constructor fills channel 00
 * and installs the command sets. Answer() returns a fixed reply or calls the handler of the line's
 * mnemonic. The measurement replies run beforeMeasure, take Reading() and format its values.
 * Reading() applies sensorMatrix, then the selected channel's matrix, then optional noise, and the
 * local helpers format numbers into the reply's columns.
 */
#include "ProbeModel.h"

#include "ProbeCommands.h"

#include <QtGlobal>

#include <cmath>

ProbeModel::ProbeModel(CommandSets sets)
{
    channels[0].name = QStringLiteral("Standard");
    channels[0].date = QStringLiteral("2026-01-01 00:00:00");
    channels[0].whiteX = 0.3127;
    channels[0].whiteY = 0.329;
    channels[0].whiteLv = 100;

    // While this flag is set, SetHandler() refuses a mnemonic a second time. Afterwards a call
    // replaces the handler.
    m_installing = true;
    InstallBasicCommands(*this);
    InstallMemoryCommands(*this);
    if (sets == AllSets)
        InstallExtraCommandSets(*this);
    m_installing = false;
}

// The first comma or blank ends the mnemonic, and the rest splits at commas only. So "CMW,11,a
// b,c" gives "CMW" with {"11", "a b", "c"}.
void ProbeModel::SplitCommand(const QByteArray& line, QByteArray& mnemonic, QList<QByteArray>& args)
{
    args.clear();
    int cut = -1;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == ',' || line[i] == ' ') {
            cut = i;
            break;
        }
    }
    if (cut < 0) {
        mnemonic = line;
        return;
    }
    mnemonic = line.left(cut);
    args = line.mid(cut + 1).split(',');
}

QByteArray ProbeModel::Ok(const QByteArray& data)
{
    if (data.isEmpty())
        return QByteArrayLiteral("OK00");
    return QByteArrayLiteral("OK00,") + data;
}

QByteArray ProbeModel::Answer(const QByteArray& line)
{
    const auto fixed = fixedReplies.constFind(line);
    if (fixed != fixedReplies.constEnd()) {
        const QByteArray reply = fixed.value();
        const auto count = fixedReplyCounts.find(line);
        // Each use counts down. A count of 2 gives the fixed reply twice, then the handler
        // answers. A count of 0 or less still gives the reply once before both entries go.
        if (count != fixedReplyCounts.end() && --count.value() <= 0) {
            fixedReplyCounts.erase(count);
            fixedReplies.remove(line);
        }
        return reply;
    }

    QByteArray mnemonic;
    QList<QByteArray> args;
    SplitCommand(line, mnemonic, args);
    const auto it = m_handlers.constFind(mnemonic);
    if (it == m_handlers.constEnd())
        return unknownReply;
    // Copy: a handler may replace itself.
    const Handler h = it.value();
    return h(*this, args);
}

void ProbeModel::SetHandler(const QByteArray& mnemonic, Handler h)
{
    // The refused mnemonic keeps its first handler and is listed in m_doubleInstalls.
    if (m_installing && m_handlers.contains(mnemonic)) {
        qWarning(
            "ProbeModel: %s is installed by two command sets; the first one keeps it", mnemonic.constData());
        m_doubleInstalls.append(mnemonic);
        return;
    }
    m_handlers.insert(mnemonic, std::move(h));
}

void ProbeModel::RemoveHandler(const QByteArray& mnemonic)
{
    m_handlers.remove(mnemonic);
}

bool ProbeModel::HasHandler(const QByteArray& mnemonic) const
{
    return m_handlers.contains(mnemonic);
}

void ProbeModel::SetXYZ(double X_, double Y_, double Z_)
{
    X = X_;
    Y = Y_;
    Z = Z_;
}

void ProbeModel::SetxyLv(double x_, double y_, double Lv)
{
    Y = Lv;
    // With y of zero or less only Y is set; X and Z become 0.
    if (y_ <= 0) {
        X = Z = 0;
        return;
    }
    X = x_ / y_ * Lv;
    Z = (1 - x_ - y_) / y_ * Lv;
}

double ProbeModel::x() const
{
    const double s = X + Y + Z;
    // A colour whose X + Y + Z is zero or less has chromaticity 0.
    return s > 0 ? X / s : 0;
}

double ProbeModel::y() const
{
    const double s = X + Y + Z;
    return s > 0 ? Y / s : 0;
}

namespace
{
QByteArray num(double v)
{
    return QByteArray::number(v, 'g', 6);
}
QByteArray chroma(double v)
{
    return QByteArray::number(v, 'f', 4);
}
// A chromaticity as four digits in 1/10000.
QByteArray chromaColumn(double v)
{
    // 0.3127 gives "3127", 0.05 gives "0500", and 1.0 is limited to "9999".
    const long n = qBound(0L, std::lround(v * 10000), 9999L);
    return QByteArray::number(qlonglong(n)).rightJustified(4, '0');
}
// A luminance in five characters, as many decimals as fit.
QByteArray lvColumn(double v)
{
    v = qBound(0.0, v, 99999.0);
    // Keeps as many decimals as fit in five characters: 100 gives "100.0", 12.3456 gives "12.35"
    // and 0.5 gives "0.500". 12345.6 fits with none and becomes "12346".
    for (int decimals = 3; decimals > 0; --decimals) {
        const QByteArray t = QByteArray::number(v, 'f', decimals);
        if (t.size() <= 5)
            return t.rightJustified(5, '0');
    }
    return QByteArray::number(qlonglong(std::llround(v))).rightJustified(5, '0');
}
} // namespace

void ProbeModel::Reading(double& outX, double& outY, double& outZ) const
{
    const double in[3] = {X, Y, Z};
    double raw[3];
    for (int r = 0; r < 3; ++r)
        raw[r]
            = sensorMatrix[3 * r] * in[0] + sensorMatrix[3 * r + 1] * in[1] + sensorMatrix[3 * r + 2] * in[2];
    double out[3] = {raw[0], raw[1], raw[2]};
    // The channel matrix is skipped in raw mode, for a reading after "RAW", or when memoryChannel
    // is outside 0..99.
    if (!rawMode && !rawForNextReading && memoryChannel >= 0 && memoryChannel < 100) {
        const double* c = channels[memoryChannel].matrix;
        for (int r = 0; r < 3; ++r)
            out[r] = c[3 * r] * raw[0] + c[3 * r + 1] * raw[1] + c[3 * r + 2] * raw[2];
    }
    const double sum = out[0] + out[1] + out[2];
    // Noise applies only when Y and the sum are positive. Y varies by up to ±0.1 %, x and y by up
    // to ±2e-4, and X and Z are rebuilt from them. m_noise is mutable so this const method can
    // draw from it.
    if (readingNoise && out[1] > 0 && sum > 0) {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        const double Y = out[1] * (1 + 1e-3 * unit(m_noise));
        const double x = out[0] / sum + 2e-4 * unit(m_noise);
        const double y = out[1] / sum + 2e-4 * unit(m_noise);
        out[0] = x / y * Y;
        out[1] = Y;
        out[2] = (1 - x - y) / y * Y;
    }
    outX = out[0];
    outY = out[1];
    outZ = out[2];
}

QByteArray ProbeModel::MeasureReply1()
{
    ++measureCount;
    if (beforeMeasure)
        beforeMeasure(*this);
    double rx, ry, rz;
    Reading(rx, ry, rz);
    // Cleared after the reading, so "RAW" affects exactly one measurement.
    rawForNextReading = false;
    // 10-character header, then five comma-separated fields.
    QByteArray r = "OK00,P1,0,";
    // Mode 0 gives x, y (Chroma with Y first yields y) and Y; any other mode gives X, Y and Z.
    if (displayMode == 0)
        r += chroma(Chroma(rx, ry, rz)) + ',' + chroma(Chroma(ry, rx, rz)) + ',' + num(ry) + ",0,0";
    else
        r += num(rx) + ',' + num(ry) + ',' + num(rz) + ",0,0";
    return r;
}

QByteArray ProbeModel::MeasureReply()
{
    ++measureCount;
    if (beforeMeasure)
        beforeMeasure(*this);
    double rx, ry, rz;
    Reading(rx, ry, rz);
    rawForNextReading = false;
    const QByteArray header = "OK00,P1;";
    if (displayMode != 0)
        return header + num(rx) + ';' + num(ry) + ';' + num(rz);
    const QByteArray form = values.value("MES.Chroma");
    if (form.isEmpty()) {
        // Fixed columns: x at 8..11, y at 13..16, Lv in the five characters
        // before the closing ";".
        return header + chromaColumn(Chroma(rx, ry, rz)) + ';' + chromaColumn(Chroma(ry, rx, rz)) + ';'
            + lvColumn(ry) + ';';
    }
    // Knob "MES.Chroma": x and y as "0.3127" ("decimal"), ".3127" ("bare") or
    // "3127" ("digits"), the luminance as a plain number.
    auto text = [&form](double v) {
        // 0.3127 gives "0.3127", ".3127" with "bare" or "3127" with "digits"; text not starting
        // with "0." stays as it is.
        const QByteArray t = chroma(v);
        if (form == "bare" && t.startsWith("0."))
            return t.mid(1);
        if (form == "digits" && t.startsWith("0."))
            return t.mid(2);
        return t;
    };
    return header + text(Chroma(rx, ry, rz)) + ';' + text(Chroma(ry, rx, rz)) + ';' + num(ry);
}

QByteArray ProbeModel::ChannelDump() const
{
    // The dump starts with "OK00," and joins one line per channel, 100 lines, with a LF between
    // lines.
    QByteArray r = Value(QByteArray());
    for (int i = 0; i < 100; ++i) {
        const ProbeChannel& c = channels[i];
        QByteArray line = "CH:" + QByteArray::number(i) + ";MATRIX:";
        for (int k = 0; k < 9; ++k) {
            if (k)
                line += ',';
            line += QByteArray::number(c.matrix[k], 'g', 7);
        }
        line += ";NAME:" + c.name.toLatin1() + ";DATE:" + c.date.toLatin1();
        line += ";x:" + QByteArray::number(c.whiteX, 'g', 7);
        line += ";y:" + QByteArray::number(c.whiteY, 'g', 7);
        line += ";Lv:" + QByteArray::number(c.whiteLv, 'g', 7);
        if (i)
            r += '\n';
        r += line;
    }
    if (dumpTrailingLf)
        r += '\n';
    return r;
}

void ProbeModel::SetProfile(const QByteArray& version, const QByteArray& modelName, bool v2)
{
    firmwareVersion = version;
    model = modelName;
    // "VER" then answers "OK00," plus this text.
    verText = v2 ? QByteArray("VTR2,V2.10") : QByteArray("VTR1,1.10");
}

bool ProbeModel::ReadInt(const QByteArray& text, int lo, int hi, int& out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    // Text that is not a number, or is outside [lo, hi], gives false and leaves `out` unchanged.
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}
