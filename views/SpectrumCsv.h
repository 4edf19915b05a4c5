#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The spectrum export: one line per value, "380,0.00012345" (wavelength,
// value with 8 decimals), LF line ends, no header; and the name of the
// picture saved beside it.
namespace SpectrumCsv
{
QByteArray Text(const QVector<double>& spectrum);
// The table's name with its extension "csv", in any case, replaced by
// "jpg"; any other name gets ".jpg" added, so the picture never replaces the
// table (FileNames::Beside).
QString PictureName(const QString& csvName);
} // namespace SpectrumCsv
