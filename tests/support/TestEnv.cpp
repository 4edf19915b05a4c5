/*
 * Creates two temporary folders, lays out their subfolders, points HOME and the XDG variables into
 * the home one and sets the other as the application folder. A function-local static holds the
 * innermost living TestEnv; each new one remembers the previous as m_outer. Destruction restores
 * the saved variables and hands the application folder and the current pointer back to it, so
 * instances must end in reverse order of creation.
 */
#include "TestEnv.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{
TestEnv*& current()
{
    static TestEnv* env = nullptr;
    return env;
}
} // namespace

TestEnv::TestEnv()
    : m_app(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tintaro-app-XXXXXX")))
    , m_home(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tintaro-home-XXXXXX")))
{
    m_outer = current();
    current() = this;
    MakeSkeleton();

    const QString home = HomeDir();
    const QList<QPair<QByteArray, QString>> vars = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
        {"XDG_RUNTIME_DIR", home + QStringLiteral("/.runtime")},
        {"XDG_DOCUMENTS_DIR", DocumentsDir()},
    };
    for (const auto& v : vars) {
        // Each variable's prior value and whether it was set at all are saved before overwriting,
        // so the destructor can tell an empty value from an absent one.
        m_saved.append(
            {v.first, qgetenv(v.first.constData()), qEnvironmentVariableIsSet(v.first.constData())});
        qputenv(v.first.constData(), QFile::encodeName(v.second));
    }
    AppPaths::SetApplicationDir(AppDir());
}

TestEnv::~TestEnv()
{
    for (const SavedVar& v : m_saved) {
        if (v.set)
            qputenv(v.name.constData(), v.value);
        else
            qunsetenv(v.name.constData());
    }
    // With no outer TestEnv, the application folder is set to an empty string.
    AppPaths::SetApplicationDir(m_outer ? m_outer->AppDir() : QString());
    current() = m_outer;
}

TestEnv* TestEnv::Current()
{
    return current();
}

void TestEnv::MakeSkeleton()
{
    QDir().mkpath(SysConfigDir());
    const QString home = HomeDir();
    for (const char* sub : {"/.config", "/.local/share", "/.local/state", "/.cache", "/Documents"})
        QDir().mkpath(home + QLatin1String(sub));
    QDir().mkpath(home + QStringLiteral("/.runtime"));
    // Owner-only access, as QStandardPaths expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(home + QStringLiteral("/.runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Where the desktop's documents folder is, for QStandardPaths.
    QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
}

bool TestEnv::IsValid() const
{
    return m_app->isValid() && m_home->isValid();
}

QString TestEnv::AppDir() const
{
    return m_app->path();
}

QString TestEnv::SysConfigDir() const
{
    return AppDir() + QStringLiteral("/sysconfig");
}

QString TestEnv::HomeDir() const
{
    return m_home->path();
}

QString TestEnv::DocumentsDir() const
{
    return HomeDir() + QStringLiteral("/Documents");
}

QString TestEnv::ConfigHomeDir() const
{
    return HomeDir() + QStringLiteral("/.config");
}

QString TestEnv::Path(const QString& relPath) const
{
    QString rel = relPath;
    // Leading slashes are stripped, so "/logs/a.txt" and "logs/a.txt" both give
    // AppDir()/logs/a.txt.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return AppDir() + QLatin1Char('/') + rel;
}

bool TestEnv::WriteFile(const QString& relPath, const QByteArray& bytes) const
{
    const QString path = Path(relPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when every byte was written; a short write returns false with the file partly
    // written.
    return f.write(bytes) == bytes.size();
}

QByteArray TestEnv::ReadFile(const QString& relPath) const
{
    QFile f(Path(relPath));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool TestEnv::Exists(const QString& relPath) const
{
    return QFileInfo::exists(Path(relPath));
}

void TestEnv::Reset()
{
    for (const QString& root : {AppDir(), HomeDir()}) {
        QDir dir(root);
        const auto entries
            = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            QFileInfo fi(dir.filePath(e));
            // Symbolic links to folders are removed as links rather than followed into.
            if (fi.isDir() && !fi.isSymLink())
                QDir(fi.filePath()).removeRecursively();
            else
                QFile::remove(fi.filePath());
        }
    }
    // Rebuilds the subfolders and the user-dirs file that the emptying just removed, including the
    // runtime folder's owner-only permissions.
    MakeSkeleton();
}
