#pragma once

#include "link/MemoryCHInfo.h"

#include <QByteArray>
#include <QStringList>

class QTextCodec;

// How the memory-channel table shows and saves one channel record.
class MemoryCHFormat
{
public:
    // Whether the two matrices differ: the nine coefficients, compared in
    // storage order as texts with 5 decimals.
    static bool MatricesDiffer(const MemoryCHInfo& a, const MemoryCHInfo& b);

    // The white x, y and Lv as the table shows them (6 significant digits,
    // general notation); three empty texts when any of them is infinite.
    static QStringList WhiteCells(const MemoryCHInfo& record);

    // The "*.MemoryCHInfo" text of a record: 17 lines, each ended by CR LF,
    // encoded with `codec` (the locale's when null).
    static QByteArray ExportText(const MemoryCHInfo& record, QTextCodec* codec = nullptr);

    // "MCH" and the channel number in two digits; empty outside 0..99.
    static QString ChannelText(int channel);
    // The channel number of an "MCHnn" text, or -1 when it is not one.
    static int ChannelNumber(const QString& text);
};
