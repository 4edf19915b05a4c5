/*
 * Builds the CSV export text from the spectrum values and derives the picture's file name from the
 * table's name.
 */
#include "SpectrumCsv.h"

#include "SpectrumReply.h"
#include "platform/FileNames.h"

namespace SpectrumCsv
{
QByteArray Text(const QVector<double>& spectrum)
{
    QByteArray text;
    text.reserve(spectrum.size() * 16);
    for (int i = 0; i < spectrum.size(); ++i) {
        // Index 0 is 380 nm, so the 401st value gets 780.
        text += QByteArray::number(SpectrumReply::kFirstNm + i);
        text += ',';
        text += QByteArray::number(spectrum[i], 'f', 8);
        text += '\n';
    }
    return text;
}

QString PictureName(const QString& csvName)
{
    return FileNames::Beside(csvName, QStringLiteral("csv"), QStringLiteral("jpg"));
}
} // namespace SpectrumCsv
