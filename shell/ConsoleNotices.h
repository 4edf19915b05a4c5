#pragma once

#include <QString>

// The notices a console command raises once the probe has answered it: a
// channel change for an accepted "MCH," and a display-mode change for an
// accepted "MDS,". Both tests are case-sensitive and look anywhere in the
// texts. An accepted command that starts with "SCS," changes the sync mode.
struct ConsoleNotices {
    bool updateMch = false;
    bool changeMds = false;
    QString mdsText; // the mode as typed after the command's last comma
    bool changeSync = false;
    QString syncArgument; // what follows "SCS," up to the carriage return

    // `command` is the text as sent, its carriage return included.
    static ConsoleNotices For(const QString& command, const QString& reply);

    // What a console command may have changed in the probe's memory once it
    // went out, whatever its answer (a refusal may come after the probe
    // took part of it, and silence tells nothing): a register write "CMW"
    // the channel the probe is on, "CLR" every channel. The mnemonic is read
    // as the record of the probe's state reads it (blanks around it do not
    // count), in either case: a probe that takes a command in lower case
    // changes all the same.
    enum class Memory {
        Unchanged,
        CurrentChannel,
        EveryChannel,
    };
    static Memory MemoryChangedBy(const QString& command);
};
