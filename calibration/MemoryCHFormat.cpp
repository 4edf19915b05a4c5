/*
 * Formats memory-channel records. It compares matrices as they would be shown, prepares the
 * white-point cells, exports a record as CRLF text in a chosen codec, and converts between a
 * channel number and its MCHnn name.
 */
#include "MemoryCHFormat.h"

#include <QBuffer>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>

bool MemoryCHFormat::MatricesDiffer(const MemoryCHInfo& a, const MemoryCHInfo& b)
{
    for (int k = 0; k < 9; ++k) {
        // Compared as 5-decimal text, so values that print alike count as equal. Example: 0.123454
        // and 0.123451 both give 0.12345.
        if (QString::number(a.matrix[k], 'f', 5) != QString::number(b.matrix[k], 'f', 5))
            return true;
    }
    return false;
}

QStringList MemoryCHFormat::WhiteCells(const MemoryCHInfo& record)
{
    const QStringList cells = {QString::number(record.whiteX, 'g', 6), QString::number(record.whiteY, 'g', 6),
        QString::number(record.whiteLv, 'g', 6)};
    for (const QString& c : cells) {
        // Any infinite value blanks all three cells, not just its own, and "inf" also matches
        // "-inf".
        if (c.contains(QLatin1String("inf")))
            return {QString(), QString(), QString()};
    }
    return cells;
}

QByteArray MemoryCHFormat::ExportText(const MemoryCHInfo& record, QTextCodec* codec)
{
    static const char* const kCoefficients[9] = {"X1", "Y1", "Z1", "X2", "Y2", "Z2", "X3", "Y3", "Z3"};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextStream out(&buffer);
    // A null codec falls back to the locale's. The C locale keeps '.' as the decimal point
    // whatever the system locale.
    out.setCodec(codec ? codec : QTextCodec::codecForLocale());
    out.setLocale(QLocale::c());
    const char* eol = "\r\n";
    out << "Memory Channal: " << record.channel << eol;
    out << "Memory Channal Name: " << record.name << eol;
    out << "Calibration Date: " << record.date << eol;
    out << "Matrix Values: " << eol;
    for (int k = 0; k < 9; ++k)
        out << kCoefficients[k] << " = " << record.matrix[k] << eol;
    out << "White Values: " << eol;
    out << "White_x = " << record.whiteX << eol;
    out << "White_y = " << record.whiteY << eol;
    out << "White_Lv = " << record.whiteLv << eol;
    out.flush();
    return bytes;
}

QString MemoryCHFormat::ChannelText(int channel)
{
    if (channel < 0 || channel > 99)
        return QString();
    return QStringLiteral("MCH%1").arg(channel, 2, 10, QLatin1Char('0'));
}

int MemoryCHFormat::ChannelNumber(const QString& text)
{
    static const QRegularExpression kChannel(QStringLiteral("^MCH([0-9]{2})$"));
    const QRegularExpressionMatch m = kChannel.match(text);
    // Exactly two digits are required, so MCH7 and MCH100 give -1, while MCH07 gives 7.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
