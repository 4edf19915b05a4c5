#pragma once

#include "link/WriteSteps.h"

#include <QList>
#include <QString>

#include <functional>

// The command sequence that writes a correction matrix, white point, name,
// date and optionally the gain table into the probe's selected channel.
namespace FactoryDownload
{
struct Input {
    QString coefficients[9]; // register order: X1, X2, X3, Y1, ..., Z3
    QString white[3]; // reference group 1 (one group) or 4: x, y, Lv or X, Y, Z
    bool xyzMode = false; // the white texts are X, Y, Z
    unsigned groupCount = 4; // 3: no white point is written
    bool allChannels = false; // ALL00: factory mode before every write
    QString name; // empty: register 11 is not written
    QString date; // "yyyy-MM-dd hh:mm:ss"
    bool writeGains = false;
    QString gains[8];
};

struct Step {
    enum Kind {
        FactoryMode, // "FCS,0" on ALL00 only (nothing on another channel)
        FactoryModeAlways, // "FCS,0" on every channel (before the date)
        Write, // "CMW,<reg>,<value>"
        Gains, // "RGU <value>"
    };
    Kind kind = Write;
    int reg = -1;
    QString value;
};

enum class Refusal {
    None,
    Coefficients, // a coefficient is no finite number, or all nine are 0
    WhitePoint, // the white point is not 0 < x, y < 1 with Lv > 0 (XYZ mode: after conversion)
};

// The range rule of a white point: 0 < x < 1, 0 < y < 1, Lv > 0.
bool WhitePointInRange(double x, double y, double Lv);

// Checks the input and gives the white-point texts to write: in the xyLv mode
// the texts as they are, in the XYZ mode x, y and Lv computed from X, Y, Z.
Refusal Check(const Input& in, QString whiteOut[3]);

// The steps in order. `white` is what Check gave.
QList<Step> Plan(const Input& in, const QString white[3]);

// The probe commands of `plan`, one write step each, with their time-outs; a
// register write names its register. The factory mode steps before the
// writes send what `factoryMode` makes as they start (nothing: no command).
QList<WriteSteps::Step> WriteStepsOf(const QList<Step>& plan, const std::function<QString()>& factoryMode);

// "RGU" data: each gain's text followed by ";", "1" for a text that reads as
// 0 (empty, "0", not a number).
QString GainText(const QString gains[8]);

// What a step of the plan says when it fails, in the factory page's words
// (marked for its catalogue context, translated by the page): its log line
// (a matrix register's takes the register as %1) and its box; whether it
// comes before the channel is whole (the gain table comes after); whether it
// is the factory mode before a write, which says its own line first.
struct StopWords {
    const char* log = "";
    const char* box = "";
    bool inChannel = true;
    bool factoryMode = false;
};
StopWords StopOf(const Step& step);
} // namespace FactoryDownload
