/*
 * Splits the all-channels dump into one record per line, each line being semicolon-separated
 * labelled fields. Parse strips the header and a trailing newline, then hands each line to
 * ParseLine under its position as key.
 */
#include "MemoryDumpParser.h"

#include <QStringList>

namespace
{

// The status code and its comma in front of the dump.
constexpr int kHeaderLength = 5;

// The number of label characters that mid() skips before each field's value.
constexpr int kChannelLabel = 3;
constexpr int kMatrixLabel = 7;
constexpr int kNameLabel = 5;
constexpr int kDateLabel = 5;
constexpr int kWhiteXLabel = 2;
constexpr int kWhiteYLabel = 2;
constexpr int kWhiteLvLabel = 3;

float WhiteValue(const QString& text)
{
    // Any text containing "nan" is stored as 0.
    if (text.contains(QLatin1String("nan")))
        return 0.0f;
    return text.toFloat();
}

} // namespace

bool MemoryDumpParser::Parse(const QString& reply, MemoryCHMap& channels)
{
    QString body = reply.mid(kHeaderLength);
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    const QStringList lines = body.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    // Below MinimumLines the map is not touched. Otherwise channels[i] reuses an existing entry,
    // so a field missing from a line keeps the entry's earlier value.
    if (lines.size() < MinimumLines)
        return false;
    for (int i = 0; i < lines.size(); ++i)
        ParseLine(lines.at(i), channels[i]);
    return true;
}

void MemoryDumpParser::ParseLine(const QString& line, MemoryCHInfo& record)
{
    const QStringList fields = line.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const int count = fields.size();

    // split() always yields at least one field; the rest may be missing.
    record.channel = fields.at(0).mid(kChannelLabel).toInt(nullptr, 10);
    if (count > 2)
        record.name = fields.at(2).mid(kNameLabel);
    if (count > 3)
        record.date = fields.at(3).mid(kDateLabel);
    if (count > 4)
        record.whiteX = WhiteValue(fields.at(4).mid(kWhiteXLabel));
    if (count > 5)
        record.whiteY = WhiteValue(fields.at(5).mid(kWhiteYLabel));
    if (count > 6)
        record.whiteLv = WhiteValue(fields.at(6).mid(kWhiteLvLabel));
    // Up to nine comma-separated registers are placed column by column; for example, register 1
    // (X2) goes to index 3. Registers beyond nine are ignored.
    if (count > 1) {
        const QStringList values = fields.at(1).mid(kMatrixLabel).split(QLatin1Char(','), Qt::KeepEmptyParts);
        const int n = qMin(values.size(), 9);
        for (int k = 0; k < n; ++k)
            record.matrix[MemoryCHInfo::MatrixIndexOfRegister(k)] = values.at(k).toFloat();
    }
}
