#include "Korvex.h"

#include "KorvexCore.h"

using Eigen::MatrixXd;

namespace
{

// Gives the caller's matrix the result's shape and values. Eigen keeps the
// caller's buffer when the element count is unchanged and replaces it
// otherwise; both sides share one allocation scheme, so either is safe.
void Deliver(const MatrixXd& result, MatrixXd* out)
{
    *out = result;
}

} // namespace

extern "C" {

// The inputs arrive as copies owned by this call; the cores work on them and
// the result is built in a local matrix before it reaches the caller's.
// Inputs of any other shape than 3 x n (coef 3 x 3) give an empty output.

KORVEX_API int KORVEX_CALL KorvexMatrix_XYZ(MatrixXd ref, MatrixXd mes, MatrixXd* coef)
{
    if (!coef)
        return 0;
    MatrixXd result;
    if (KorvexCore::ShapesFit(ref, mes))
        KorvexCore::CoefMatrixCore_XYZ(ref, mes, result);
    Deliver(result, coef);
    return 0;
}

KORVEX_API int KORVEX_CALL KorvexMatrix_xyLv(MatrixXd ref, MatrixXd mes, MatrixXd* coef)
{
    if (!coef)
        return 0;
    MatrixXd result;
    if (KorvexCore::ShapesFit(ref, mes))
        KorvexCore::CoefMatrixCore_xyLv(ref, mes, result);
    Deliver(result, coef);
    return 0;
}

KORVEX_API int KORVEX_CALL CalcuErrorMatrix_XYZ(MatrixXd coef, MatrixXd ref, MatrixXd mes, MatrixXd* err)
{
    if (!err)
        return 0;
    MatrixXd result;
    if (KorvexCore::ShapesFit(ref, mes, &coef))
        KorvexCore::ErrorMatrixCore_XYZ(coef, ref, mes, result);
    Deliver(result, err);
    return 0;
}

KORVEX_API int KORVEX_CALL CalcuErrorMatrix_xyLv(MatrixXd coef, MatrixXd ref, MatrixXd mes, MatrixXd* err)
{
    if (!err)
        return 0;
    MatrixXd result;
    if (KorvexCore::ShapesFit(ref, mes, &coef))
        KorvexCore::ErrorMatrixCore_xyLv(coef, ref, mes, result);
    Deliver(result, err);
    return 0;
}
}
