#include "Korvex.h"
#include "KorvexReferenceFit.h"
#include "Lumbrix.h"
#include "link/CalcCctDuv.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using Eigen::MatrixXd;

namespace
{

// Reference X, Y, Z of red, green, blue, white and a mid colour; the probe's
// readings are a little off with some noise, so no row of the fit stops by
// the tolerance (the slowest case for the full pass-by-pass loop).
MatrixXd Reference(int groups)
{
    MatrixXd r(3, 5);
    r << 41.24, 35.76, 18.05, 95.05, 60.2, //
        21.26, 71.52, 7.22, 100.0, 48.7, //
        1.93, 11.92, 95.05, 108.9, 30.1;
    return r.leftCols(groups);
}

MatrixXd Measured(const MatrixXd& ref)
{
    MatrixXd a(3, 3);
    a << 1.03, 0.02, -0.01, -0.015, 0.97, 0.01, 0.005, -0.02, 1.05;
    MatrixXd noise(3, 5);
    noise << 0.31, -0.42, -0.18, 0.12, 0.15, //
        -0.27, 0.23, 0.29, 0.4, -0.38, //
        0.19, 0.36, -0.33, -0.21, 0.26;
    return a * ref + noise.leftCols(ref.cols());
}

void BM_KorvexMatrix_XYZ(benchmark::State& state)
{
    const MatrixXd ref = Reference(int(state.range(0)));
    const MatrixXd mes = Measured(ref);
    MatrixXd coef(3, 3);
    for (auto _ : state) {
        KorvexMatrix_XYZ(ref, mes, &coef);
        benchmark::DoNotOptimize(coef.data());
    }
}
BENCHMARK(BM_KorvexMatrix_XYZ)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// The same fit refactorising the normal matrix in every pass.
void BM_FitPassByPass(benchmark::State& state)
{
    const MatrixXd ref = Reference(int(state.range(0)));
    const MatrixXd mes = Measured(ref);
    for (auto _ : state) {
        MatrixXd coef = ReferenceFitXYZ(ref, mes);
        benchmark::DoNotOptimize(coef.data());
    }
}
BENCHMARK(BM_FitPassByPass)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// The full pass-by-pass loop, through every pass with J'J factorised once
// per row: what the library ran before it skipped the passes that repeat.
void BM_FitFullPasses(benchmark::State& state)
{
    const MatrixXd ref = Reference(int(state.range(0)));
    const MatrixXd mes = Measured(ref);
    for (auto _ : state) {
        MatrixXd coef = FullPassFitXYZ(ref, mes);
        benchmark::DoNotOptimize(coef.data());
    }
}
BENCHMARK(BM_FitFullPasses)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_calcWaveLength(benchmark::State& state)
{
    const double points[][2] = {{0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.4, 0.2}, {0.3127, 0.329}};
    double wavelength = 0, purity = 0;
    int i = 0;
    for (auto _ : state) {
        calcWaveLength(points[i][0], points[i][1], &wavelength, &purity);
        benchmark::DoNotOptimize(wavelength);
        benchmark::DoNotOptimize(purity);
        i = (i + 1) % 5;
    }
}
BENCHMARK(BM_calcWaveLength);

void BM_CalcCctDuv(benchmark::State& state)
{
    const double colours[][3] = {
        {95.047, 100, 108.883}, {109.85, 100, 35.585}, {100, 100, 100}, {80, 100, 150}, {41.24, 21.26, 1.93}};
    int i = 0;
    for (auto _ : state) {
        CctResult r = CalcCctDuv(colours[i][0], colours[i][1], colours[i][2]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % 5;
    }
}
BENCHMARK(BM_CalcCctDuv);

} // namespace

// Google Benchmark's own main, and the line that tells the smoke test the
// program ran to its end ("--benchmark_min_time=0.001" runs each figure once
// or a few times).
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::fflush(stdout);
    std::printf("bench_libs: end\n");
    return 0;
}
