#pragma once

#include <QString>

// Where the program keeps its files. The application directory is the
// executable's folder unless TINTARO_APP_DIR names another one or a caller
// (a test) sets it; settings live in its "sysconfig" subfolder.
class AppPaths
{
public:
    static QString ApplicationDir();
    static void SetApplicationDir(const QString& dir);
    // The user's documents folder (daily log files).
    static QString DocumentsDir();
};
