#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// One memory channel of the probe as the program keeps it.
//
// The correction matrix is held column by column: index 0 X1, 1 Y1, 2 Z1,
// 3 X2, 4 Y2, 5 Z2, 6 X3, 7 Y3, 8 Z3. The probe's registers 0..8 list it row
// by row (X1, X2, X3, Y1, ...), so register k lives at MatrixIndexOfRegister(k).
// A default record is all zero / empty.
struct MemoryCHInfo {
    int channel = 0;
    QString name;
    float matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    QString date;
    float whiteX = 0;
    float whiteY = 0;
    float whiteLv = 0;

    // Matrix register 0..8 -> index in `matrix`.
    static constexpr int MatrixIndexOfRegister(int reg) { return (reg % 3) * 3 + reg / 3; }
};

// The all-channels dump, keyed by the line's position in the dump (not by
// the channel number, which is inside the record).
using MemoryCHMap = QMap<int, MemoryCHInfo>;

Q_DECLARE_METATYPE(MemoryCHInfo)
