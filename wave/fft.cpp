#include "fft.h"

#include <cmath>
#include <vector>

namespace
{
// Twiddle factors e^(-2 pi i k / n) for k = 0 .. n/2 - 1 as (re, im) pairs.
// Every 32nd value is computed exactly and the ones between by rotating it
// with the exact unit step, which keeps the table within a few units of the
// last place while costing a fraction of a sine per entry.
void Twiddles(int n, std::vector<double>& w)
{
    const int half = n / 2;
    w.resize(static_cast<size_t>(2 * half));
    const double step = 2.0 * M_PI / n;
    const double stepRe = std::cos(step);
    const double stepIm = -std::sin(step);
    constexpr int kExactEvery = 32;
    for (int k = 0; k < half; ++k) {
        double re, im;
        if (k % kExactEvery == 0) {
            re = std::cos(k * step);
            im = -std::sin(k * step);
        } else {
            const double pr = w[size_t(2 * k - 2)], pi = w[size_t(2 * k - 1)];
            re = pr * stepRe - pi * stepIm;
            im = pr * stepIm + pi * stepRe;
        }
        w[size_t(2 * k)] = re;
        w[size_t(2 * k + 1)] = im;
    }
}

// Puts the n complex values of `data` into bit-reversed order, in place.
void BitReverse(double* data, int n)
{
    for (int i = 0, j = 0; i < n; ++i) {
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
        int bit = n >> 1;
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}
} // namespace

fft::fft(QObject* parent)
    : QObject(parent)
{
}

bool fft::IsPowerOfTwo(int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

int fft::Log2(int n)
{
    int k = 0;
    while ((1 << (k + 1)) <= n)
        ++k;
    return k;
}

bool fft::Forward(const double* input, int n, double* output)
{
    if (n <= 0 || !input || !output || !IsPowerOfTwo(n))
        return false;
    std::vector<double> w;
    Twiddles(n, w);

    // The transform runs in the output array: a bit-reversed copy of the
    // input, then the butterflies stage by stage (decimation in time).
    double* a = output;
    if (a != input)
        std::copy(input, input + 2 * n, a);
    BitReverse(a, n);

    // Stage of size 2: twiddle 1.
    for (int g = 0; g < n; g += 2) {
        double* lo = a + 2 * g;
        double* hi = lo + 2;
        const double br = hi[0], bi = hi[1];
        hi[0] = lo[0] - br;
        hi[1] = lo[1] - bi;
        lo[0] += br;
        lo[1] += bi;
    }
    // Larger stages.
    for (int size = 4, stride = n / 4; size <= n; size *= 2, stride /= 2) {
        const int half = size / 2;
        for (int g = 0; g < n; g += size) {
            double* lo = a + 2 * g;
            double* hi = lo + 2 * half;
            for (int i = 0; i < half; ++i) {
                const double wr = w[size_t(2 * i * stride)], wi = w[size_t(2 * i * stride + 1)];
                const double br = hi[2 * i], bi = hi[2 * i + 1];
                const double pr = wr * br - wi * bi;
                const double pi = wi * br + wr * bi;
                hi[2 * i] = lo[2 * i] - pr;
                hi[2 * i + 1] = lo[2 * i + 1] - pi;
                lo[2 * i] += pr;
                lo[2 * i + 1] += pi;
            }
        }
    }
    return true;
}
