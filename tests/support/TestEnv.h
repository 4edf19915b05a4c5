#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QTemporaryDir;

// A test's own little world: a temporary application folder (with its
// "sysconfig" subfolder) set as AppPaths::ApplicationDir(), and a temporary
// HOME whose XDG folders keep the per-user settings store and the documents
// folder (daily log files) inside it.
//
// Create it before the QApplication where that matters (TINTARO_TEST_MAIN
// does). Environment variables are set on construction and restored on
// destruction; a nested TestEnv replaces the outer one while it lives.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    static TestEnv* Current(); // the innermost living TestEnv, or null

    bool IsValid() const;
    QString AppDir() const; // AppPaths::ApplicationDir()
    QString SysConfigDir() const; // AppDir() + "/sysconfig"
    QString HomeDir() const;
    QString DocumentsDir() const; // QStandardPaths::DocumentsLocation
    QString ConfigHomeDir() const; // XDG_CONFIG_HOME: the per-user settings store

    // Paths relative to AppDir(); parent folders are created on write.
    QString Path(const QString& relPath) const;
    bool WriteFile(const QString& relPath, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& relPath) const; // empty when missing
    bool Exists(const QString& relPath) const;

    // Empties the application folder and the home folder (keeping their
    // skeletons), for tests that need a fresh start within one process.
    void Reset();

private:
    void MakeSkeleton();

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_home;
    TestEnv* m_outer = nullptr;
    struct SavedVar {
        QByteArray name;
        QByteArray value;
        bool set;
    };
    QList<SavedVar> m_saved;
};
