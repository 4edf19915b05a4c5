#pragma once

#include "UserCalGroups.h"

#include <Eigen/Dense>

#include <QByteArray>
#include <QString>

// Fits the 3x3 correction matrix C of a user calibration (reference colours
// close to C x measured colours) from the page's colour groups:
// - four fitted groups: the Korvex library's weighted fit and its error table;
// - fewer than three fitted groups: a diagonal ratio matrix from group 1;
// - otherwise: the least-squares solution of the normal equations.
// Also the text forms of a matrix for the daily log and log.txt.
namespace UserMatrixGen
{

enum class Refusal {
    None,
    Overflow, // more than five groups
    XRange, // an x outside (0, 1)
    YRange, // a y outside (0, 1)
    LvNotPositive,
    RefAllZero,
    MesAllZero,
    ResultAllZero, // C entirely 0 (error table of the in-process fit)
    NotFinite, // C holds an infinite or undefined element (no unique fit)
    IllConditioned, // the measured groups cannot carry a matrix (two of the same colour)
};

// The message of a refusal (untranslated source text, context
// "QXUserCalibration").
const char* RefusalText(Refusal refusal);

struct FitInput {
    UserGroupArrays groups;
    unsigned groupCount = 4; // N, groups in use
    bool isXYZ = false;
    unsigned calcCount = 3; // K, groups fitted from group 1 on
};

struct FitResult {
    Refusal refusal = Refusal::None;
    bool libraryPath = false;
    // The fitted reference and measured matrices (3 x K, X, Y, Z; x, y, Lv on
    // the library path) reached the daily log's Ref/Mes lines.
    bool logRefMes = false;
    Eigen::MatrixXd ref, mes;
    Eigen::MatrixXd coef; // 3 x 3 when no refusal
    Eigen::MatrixXd err; // 3 x columns; column j is group j + 1
};

FitResult Fit(const FitInput& input);

// Daily-log form: "[a, b, c]" per row, 15 significant digits, right-aligned
// to the widest coefficient; rows separated by a line feed.
QString LogForm(const Eigen::MatrixXd& m);
// log.txt form: blank-separated, 6 significant digits, right-aligned.
QString PlainForm(const Eigen::MatrixXd& m);

// The dump of one generation for log.txt.
QByteArray LogTxtDump(const Eigen::MatrixXd& read, const Eigen::MatrixXd& coef);
// Writes the dump to an existing file, replacing its contents. A missing
// file is not created (false); false also when it cannot be written.
bool WriteExistingFile(const QString& path, const QByteArray& text);

// A coefficient as a matrix edit shows it and the probe receives it.
QString CoefText(double value);

} // namespace UserMatrixGen
