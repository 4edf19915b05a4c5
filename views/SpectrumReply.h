#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The two replies the spectrum tab reads from the probe.
namespace SpectrumReply
{
constexpr int kValueCount = 401; // 380 nm to 780 nm in 1 nm steps
constexpr int kFirstNm = 380;

// "MES,1" in display mode 0: a 10-character header, then exactly five
// comma-separated fields; `xyLv` gets the first three as sent.
bool ParseXyLv(const QString& reply, QStringList& xyLv);

// "RSD": a 5-character header, then exactly 401 comma-separated values. An
// empty or unreadable value (or one that is not finite) counts as 0. On
// false `values` is left as it was.
bool ParseSpectrum(const QString& reply, QVector<double>& values);
} // namespace SpectrumReply
