#pragma once

// Korvex: the 3x3 correction matrix that maps measured colours onto reference
// colours (a weighted least-squares fit), and the error table such a matrix
// leaves on the same colours.
//
// Matrices are Eigen dense double matrices, one colour per column. Inputs go
// by value; the output belongs to the caller and is resized and filled here.
// Buffers therefore cross the library boundary in both directions: program
// and library must be built against the same Eigen with the same alignment
// settings so that both allocate and release through one scheme (on Windows
// also the same dynamic C run-time).

#include <Eigen/Dense>

#include <cstddef>
#include <type_traits>

static_assert(EIGEN_MAX_ALIGN_BYTES == 16,
    "Korvex and its callers exchange Eigen buffers: they must share 16-byte aligned allocation");
static_assert(std::is_same<Eigen::Index, std::ptrdiff_t>::value,
    "Korvex and its callers must agree on Eigen's index type");

#if defined(_WIN32)
#if defined(KORVEX_BUILD)
#define KORVEX_API __declspec(dllexport)
#else
#define KORVEX_API __declspec(dllimport)
#endif
#define KORVEX_CALL __cdecl
#else
#define KORVEX_API __attribute__((visibility("default")))
#define KORVEX_CALL
#endif

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4190) // C linkage with a C++ class by value is intended
#endif

extern "C" {

// Fits C (3x3) so that each reference column is close to C times the same
// measured column. ref and mes: 3 rows X, Y, Z; one column per colour.
KORVEX_API int KORVEX_CALL KorvexMatrix_XYZ(Eigen::MatrixXd ref, Eigen::MatrixXd mes, Eigen::MatrixXd* coef);

// As KorvexMatrix_XYZ with rows x, y, Lv; the fitted C still acts on X, Y, Z.
KORVEX_API int KORVEX_CALL KorvexMatrix_xyLv(Eigen::MatrixXd ref, Eigen::MatrixXd mes, Eigen::MatrixXd* coef);

// Error table (3 rows, one column per colour) of C applied to mes against
// ref: x error x 10000, y error x 10000, luminance error in percent.
KORVEX_API int KORVEX_CALL CalcuErrorMatrix_XYZ(
    Eigen::MatrixXd coef, Eigen::MatrixXd ref, Eigen::MatrixXd mes, Eigen::MatrixXd* err);

// As CalcuErrorMatrix_XYZ with ref and mes given as x, y, Lv.
KORVEX_API int KORVEX_CALL CalcuErrorMatrix_xyLv(
    Eigen::MatrixXd coef, Eigen::MatrixXd ref, Eigen::MatrixXd mes, Eigen::MatrixXd* err);
}

#if defined(_MSC_VER)
#pragma warning(pop)
#endif
