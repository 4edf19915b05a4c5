#include "DfuProgress.h"

namespace
{
int ValueAfter(const QString& output, const QString& word)
{
    const QString tail = output.mid(output.lastIndexOf(word));
    const int open = tail.indexOf(QLatin1Char('('));
    const int close = tail.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return 0;
    bool ok = false;
    const int v = tail.mid(open + 1, close - open - 1).toInt(&ok);
    return ok ? v : 0;
}
} // namespace

DfuProgress::Pass DfuProgress::Read(const QString& output)
{
    Pass pass;
    const QString erase = QStringLiteral("Erase Phase");
    const QString download = QStringLiteral("Download Phase");
    if (output.contains(erase)) {
        pass.phase = Erase;
        pass.value = ValueAfter(output, erase);
    } else if (output.contains(download)) {
        pass.phase = Download;
        pass.value = ValueAfter(output, download);
    } else if (output.contains(QLatin1String("0 Device(s) found. Plug your DFU Device !"))) {
        pass.phase = NoDevice;
    }
    return pass;
}

int DfuProgress::BuildNumber(const QString& version)
{
    bool ok = false;
    const int n = version.right(4).toInt(&ok);
    return ok ? n : 0;
}
