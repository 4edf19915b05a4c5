#include "SpectrumCsv.h"

#include "SpectrumReply.h"

namespace SpectrumCsv
{
QByteArray Text(const QVector<double>& spectrum)
{
    QByteArray text;
    text.reserve(spectrum.size() * 16);
    for (int i = 0; i < spectrum.size(); ++i) {
        text += QByteArray::number(SpectrumReply::kFirstNm + i);
        text += ',';
        text += QByteArray::number(spectrum[i], 'f', 8);
        text += '\n';
    }
    return text;
}

QString PictureName(const QString& csvName)
{
    static const QString csv = QStringLiteral(".csv");
    if (csvName.endsWith(csv) && csvName.size() > csv.size())
        return csvName.left(csvName.size() - csv.size()) + QStringLiteral(".jpg");
    return csvName + QStringLiteral(".jpg");
}
} // namespace SpectrumCsv
