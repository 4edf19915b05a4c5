/*
 * Turns the factory page's input into probe commands. Check validates the coefficients and white
 * point and yields the white texts to write. Plan orders the factory-mode, register-write and gain
 * steps from those texts. WriteStepsOf turns each step into a command with its time-out, and
 * StopOf gives each step the words it says when it fails.
 */
#include "FactoryDownload.h"

#include <QCoreApplication>

#include <cmath>

namespace FactoryDownload
{

namespace
{
// The time-outs of the factory mode and of the gain table.
constexpr int kFactoryModeTimeoutMs = 5000;
constexpr int kGainTableTimeoutMs = 5000;

bool FiniteNumber(const QString& text, double& value)
{
    bool ok = false;
    // Blanks around the number are ignored, and isfinite refuses any infinite or NaN result.
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}
} // namespace

Refusal Check(const Input& in, QString whiteOut[3])
{
    bool allZero = true;
    for (const QString& text : in.coefficients) {
        double v = 0;
        if (!FiniteNumber(text, v))
            return Refusal::Coefficients;
        if (v != 0.0)
            allZero = false;
    }
    // Nine valid zeros are refused as well.
    if (allZero)
        return Refusal::Coefficients;

    // The texts are copied before any check, so with three groups they pass through unchecked
    // (Plan does not write them then).
    for (int k = 0; k < 3; ++k)
        whiteOut[k] = in.white[k];
    if (in.groupCount == 3)
        return Refusal::None;
    double a = 0, b = 0, c = 0;
    if (!FiniteNumber(in.white[0], a) || !FiniteNumber(in.white[1], b) || !FiniteNumber(in.white[2], c))
        return Refusal::WhitePoint;
    if (!in.xyzMode)
        return WhitePointInRange(a, b, c) ? Refusal::None : Refusal::WhitePoint;
    const double sum = a + b + c;
    // XYZ mode gives x = X/sum, y = Y/sum and Lv = Y, and a sum of 0 or less is refused before
    // dividing. For example, X 95, Y 100, Z 105 give sum 300, x "0.3167", y "0.3333" and Lv "100".
    if (!(sum > 0) || !WhitePointInRange(a / sum, b / sum, b))
        return Refusal::WhitePoint;
    whiteOut[0] = QString::number(a / sum, 'f', 4);
    whiteOut[1] = QString::number(b / sum, 'f', 4);
    whiteOut[2] = QString::number(b, 'g', 6);
    return Refusal::None;
}

bool WhitePointInRange(double x, double y, double Lv)
{
    return x > 0 && x < 1 && y > 0 && y < 1 && Lv > 0 && std::isfinite(Lv);
}

QList<Step> Plan(const Input& in, const QString white[3])
{
    QList<Step> steps;
    // factory() adds a step only for ALL00, so on any other channel the writes go without a
    // factory step.
    const auto factory = [&] {
        if (in.allChannels)
            steps << Step{Step::FactoryMode, -1, QString()};
    };
    const auto write = [&](int reg, const QString& value) { steps << Step{Step::Write, reg, value}; };

    // The opening step plus the one in the loop puts two factory steps before register 0.
    // Registers 0..8 take the coefficients, 14..16 the white point, 11 the name and 12 the date.
    factory();
    for (int r = 0; r < 9; ++r) {
        factory();
        write(r, in.coefficients[r]);
    }
    if (in.groupCount != 3) {
        for (int k = 0; k < 3; ++k) {
            factory();
            write(14 + k, white[k]);
        }
    }
    // An empty name is not written: the channel keeps its own.
    if (!in.name.isEmpty()) {
        factory();
        write(11, in.name);
    }
    // This factory step is added on every channel, right before the date write.
    steps << Step{Step::FactoryModeAlways, -1, QString()};
    write(12, in.date);
    // The gain table comes last, after every register write.
    if (in.writeGains)
        steps << Step{Step::Gains, -1, GainText(in.gains)};
    return steps;
}

QList<WriteSteps::Step> WriteStepsOf(const QList<Step>& plan, const std::function<QString()>& factoryMode)
{
    QList<WriteSteps::Step> steps;
    for (const Step& planned : plan) {
        WriteSteps::Step step;
        switch (planned.kind) {
        case Step::FactoryMode:
            // factoryMode is called when the step starts, so its text is chosen then, not now.
            step.command = factoryMode;
            step.timeoutMs = kFactoryModeTimeoutMs;
            break;
        case Step::FactoryModeAlways:
            step.command = [] { return QStringLiteral("FCS,0"); };
            step.timeoutMs = kFactoryModeTimeoutMs;
            break;
        case Step::Write:
            // The register and value are captured by value. For example, register 3 with "0.98"
            // sends "CMW,3,0.98".
            step.command = [reg = planned.reg, value = planned.value] {
                return QStringLiteral("CMW,%1,").arg(reg) + value;
            };
            WriteSteps::WritesRegister(step, planned.reg);
            break;
        case Step::Gains:
            step.command = [value = planned.value] { return QStringLiteral("RGU ") + value; };
            step.timeoutMs = kGainTableTimeoutMs;
            break;
        }
        steps << step;
    }
    return steps;
}

QString GainText(const QString gains[8])
{
    QString text;
    for (int k = 0; k < 8; ++k)
        text += (gains[k].toDouble() == 0.0 ? QStringLiteral("1") : gains[k]) + QLatin1Char(';');
    return text;
}

StopWords StopOf(const Step& step)
{
    // For register writes, the same text serves the log and the box; the step is in the channel
    // and is not a factory step.
    const auto words = [](const char* text) { return StopWords{text, text, true, false}; };
    switch (step.kind) {
    case Step::FactoryMode:
    case Step::FactoryModeAlways:
        return StopWords{QT_TRANSLATE_NOOP("QXFactoryCalibration", "Set factory mode failed!"),
            QT_TRANSLATE_NOOP("QXFactoryCalibration", "Set factory mode failed!"), true,
            step.kind == Step::FactoryMode};
    case Step::Gains:
        return StopWords{QT_TRANSLATE_NOOP("QXFactoryCalibration", "WriteVariableGain error!"),
            QT_TRANSLATE_NOOP("QXFactoryCalibration", "WriteVariableGain error!"), false, false};
    case Step::Write:
        break;
    }
    switch (step.reg) {
    case 14:
        return words(QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify white color x failed!"));
    case 15:
        return words(QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify white color y failed!"));
    case 16:
        return words(QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify white color Lv failed!"));
    case 11:
        return words(QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify memory channel name failed!"));
    case 12:
        return words(QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify calibration date&time failed!"));
    default:
        // Any other register, that is a matrix register 0..8, has a log line that takes it as %1
        // and a box without it.
        return StopWords{
            QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify color matrix parameter %1 failed!"),
            QT_TRANSLATE_NOOP("QXFactoryCalibration", "Solidify color matrix parameter failed!"), true,
            false};
    }
}

} // namespace FactoryDownload
