/*
 * Reads the text a DFU tool prints during one pass: the phase it reports with the number in
 * parentheses after that phase word, the lines it printed after its last progress line, and
 * whether it wrote no device. It also derives a build number from a version text. Each function is
 * static and works on the whole text it is given.
 */
#include "DfuProgress.h"

#include <QRegularExpression>

namespace
{
int ValueAfter(const QString& output, const QString& word)
{
    const QString tail = output.mid(output.lastIndexOf(word));
    const int open = tail.indexOf(QLatin1Char('('));
    const int close = tail.indexOf(QLatin1Char(')'));
    // For the tail "Erase Phase (37)", open is 12 and close is 15, and the text between them,
    // "37", gives 37; text such as "37%" fails toInt and gives 0.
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

QStringList DfuProgress::ClosingLines(const QString& output)
{
    const QStringList lines
        = output.split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts);
    int first = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("Erase Phase"))
            || lines[i].contains(QLatin1String("Download Phase")))
            first = i + 1;
    }
    QStringList said;
    for (int i = first; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty() && line != QLatin1String("Upgrade successful !"))
            said.append(line);
    }
    return said;
}

bool DfuProgress::WroteNoDevice(const QString& output)
{
    return output.contains(QLatin1String("no device was written"));
}

int DfuProgress::BuildNumber(const QString& version)
{
    bool ok = false;
    // "V1.1586" gives "1586", so 1586; a text shorter than four characters is taken whole.
    const int n = version.right(4).toInt(&ok);
    return ok ? n : 0;
}
