#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// One measured step of the grey scan and the gamma tab, as sixteen texts:
// step label, X, Y, Z, x, y, Δt, L*, a*, b*, Tcp, duv, u', v', λd, Pe.
// x, y and Y keep the reply's own text; X, Z and the derived values have six
// significant digits; L*, a* and b* stay empty.
class ColourResultRow
{
public:
    enum Field {
        Label,
        X,
        Y,
        Z,
        SmallX,
        SmallY,
        Elapsed,
        LStar,
        AStar,
        BStar,
        Tcp,
        Duv,
        U,
        V,
        WaveLength,
        Purity,
        FieldCount
    };

    // Reads a display-mode-0 "MES,1" reply (10-character header, then x, y,
    // Lv and two unused fields) and fills `row` with the sixteen texts.
    // False, leaving `row` alone, when the reply has another layout.
    static bool Build(const QString& label, const QString& reply, const QString& elapsed, QStringList& row);

    // u', v', Tcp, duv, λd and Pe recomputed from the texts of X, Y, Z, x
    // and y, in this order, six significant digits ("nan" where undefined).
    static QStringList Derived(
        const QString& X, const QString& Y, const QString& Z, const QString& x, const QString& y);

    // A derived value as the result tables show it: fixed-point with the
    // given decimals, "--" for an undefined value.
    static QString TableText(const QString& value, int decimals);

    // The date and time cells of a table row: "yyyy/MM/dd" and " hh:mm:ss".
    static QString DateCell(const QDateTime& now);
    static QString TimeCell(const QDateTime& now);
};
