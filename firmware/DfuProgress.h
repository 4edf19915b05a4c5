#pragma once

#include <QString>
#include <QStringList>

// What one pass over the DFU tool's output says.
class DfuProgress
{
public:
    enum Phase { None, Erase, Download, NoDevice };
    struct Pass {
        Phase phase = None;
        int value = 0; // the number in parentheses after the last phase word (0 when none)
    };

    // "Erase Phase" wins over "Download Phase" when a pass holds both; the
    // value is read from the tail that begins at the phase word's last
    // occurrence.
    static Pass Read(const QString& output);

    // What the tool said after its progress: the lines that follow the last
    // line with a phase word (all lines when there is none), without empty
    // lines and without the success line itself. Lines end at a line feed
    // or a carriage return.
    static QStringList ClosingLines(const QString& output);

    // Whether the tool says it wrote no device (the stand-in tool, which
    // only checks the file, says "no device was written").
    static bool WroteNoDevice(const QString& output);

    // The firmware build: the version text's last four characters as a
    // number, 0 when they are not one.
    static int BuildNumber(const QString& version);
    // Builds from this one on switch to DFU mode on command.
    static constexpr int kFirstSelfSwitchingBuild = 1586;
};
