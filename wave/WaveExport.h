#pragma once

#include "WaveRun.h"

#include <QString>

// The CSV export of waveform runs and the remembered export path.
namespace WaveExport
{
// Runs side by side: a header "NO.,Time,x,y,Lv,X,Y,Z" per run joined by
// ", ,", one line per sample index of the longest run (a shorter run gives
// empty fields), LF line ends and a final empty line. Zero values read
// "---". No runs: an empty text.
QString RunsCsv(const QList<QVector<WaveSample>>& runs);

// The DSP page's single series: "NO.,Value" then "n,value" lines.
QString ValuesCsv(const QVector<QPointF>& points);

// Writes `text` to a new file; false (with `error` set) when the file
// cannot be opened or fully written.
bool WriteFile(const QString& path, const QString& text, QString* error = nullptr);

// FilePath/WaveFormPath of "sysconfig/setting.ini" under the application
// folder: the whole path of the last export, or the application folder
// followed by "\" when unset. Saved only when the settings file exists.
QString LoadWaveFormPath();
void SaveWaveFormPath(const QString& path);
} // namespace WaveExport
