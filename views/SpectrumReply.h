#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The spectral reply the spectrum tab reads from the probe.
namespace SpectrumReply
{
constexpr int kValueCount = 401; // 380 nm to 780 nm in 1 nm steps
constexpr int kFirstNm = 380;

// "RSD": a 5-character header, then exactly 401 comma-separated values. An
// empty or unreadable value (or one that is not finite) counts as 0. On
// false `values` is left as it was.
bool ParseSpectrum(const QString& reply, QVector<double>& values);
} // namespace SpectrumReply
