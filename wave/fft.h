#pragma once

#include <QObject>

// Radix-2 fast Fourier transform of complex arrays held as 2n consecutive
// doubles (re0, im0, re1, im1, ...). Stateless: every call allocates its own
// work arrays and keeps nothing.
class fft : public QObject
{
    Q_OBJECT

public:
    explicit fft(QObject* parent = nullptr);

    // Unnormalised forward transform X[k] = sum_m x[m] e^(-2 pi i k m / n).
    // False, with the output untouched, for a null array or when n is not a
    // power of two of at least 2. The input is never modified; input and
    // output may be the same array.
    bool Forward(const double* input, int n, double* output);

    static bool IsPowerOfTwo(int n); // 2, 4, 8, ...; false for 1, 0 and negatives
    static int Log2(int n); // k with 2^k = n, for a power of two n >= 2
};
