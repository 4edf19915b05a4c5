/*
 * Reads a sent console command and the probe's reply into the notices the console raises, and
 * tells which probe memory a command may have changed.
 */
#include "ConsoleNotices.h"

ConsoleNotices ConsoleNotices::For(const QString& command, const QString& reply)
{
    ConsoleNotices n;
    // A reply without "OK00" anywhere raises no notice at all.
    const bool accepted = reply.contains(QLatin1String("OK00"));
    if (!accepted)
        return n;
    n.updateMch = command.contains(QLatin1String("MCH,"));
    if (command.contains(QLatin1String("MDS,"))) {
        n.changeMds = true;
        // The mode is the text after the last comma less its final character: "MDS,7\r" gives "7".
        QString mode = command.mid(command.lastIndexOf(QLatin1Char(',')) + 1);
        mode.chop(1); // the carriage return
        n.mdsText = mode;
    }
    if (command.startsWith(QLatin1String("SCS,"))) {
        n.changeSync = true;
        // mid(4) skips "SCS,"; trimming drops the carriage return, so "SCS,INT\r" gives "INT".
        n.syncArgument = command.mid(4).trimmed();
    }
    return n;
}

ConsoleNotices::Memory ConsoleNotices::MemoryChangedBy(const QString& command)
{
    const QString text = command.trimmed();
    // With no comma indexOf gives -1 and left(-1) keeps the whole text, so a bare "CLR" is still
    // read as CLR.
    const QString mnemonic = text.left(text.indexOf(QLatin1Char(','))).trimmed();
    if (mnemonic.compare(QLatin1String("CMW"), Qt::CaseInsensitive) == 0)
        return Memory::CurrentChannel;
    if (mnemonic.compare(QLatin1String("CLR"), Qt::CaseInsensitive) == 0)
        return Memory::EveryChannel;
    return Memory::Unchanged;
}
