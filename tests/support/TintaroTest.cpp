#include "TintaroTest.h"

#include "TintaroResources.h"
#include "link/ProbeState.h"
#include "link/ProtocolTime.h"
#include "widgets/AppPalette.h"

#include <QDir>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>

void TintaroTest::InitApplication(QApplication& app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("QXVO"));
    QCoreApplication::setApplicationName(QStringLiteral("qxTintaro"));
    Tintaro::InitResources();
    AppPalette::Apply(app);
    ProtocolTime::SetScale(TimeScale());
}

void TintaroTest::StartCase()
{
    ProbeState::Instance()->Reset();
}

double TintaroTest::TimeScale()
{
    bool ok = false;
    const double fromEnv = qEnvironmentVariable("TINTARO_TEST_TIME_SCALE").toDouble(&ok);
    return ok && fromEnv > 0.0 ? fromEnv : kTimeScale;
}

int TintaroTest::Scaled(int ms)
{
    return qMax(1, qRound(ms * TimeScale()));
}

int TintaroTest::Unscaled(int ms)
{
    return qRound(ms / TimeScale());
}

QString TintaroTest::ShotDir()
{
    QString dir = qEnvironmentVariable("TINTARO_SHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp/tintaro-shots");
    QDir().mkpath(dir);
    return dir;
}

bool TintaroTest::TakingScreenshots()
{
    return !qEnvironmentVariableIsEmpty("TINTARO_SHOT_DIR");
}

QString TintaroTest::Grab(QWidget* w, const QString& name)
{
    if (!w)
        return QString();
    if (!TakingScreenshots())
        return w->grab().isNull() ? QString() : name;
    const QString dir = ShotDir();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return w->grab().save(path) ? path : QString();
}

bool TintaroTest::UseChinese(bool on)
{
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (!on)
        return true;
    translator = new QTranslator;
    if (!translator->load(QStringLiteral(":/Tintaro/Resources/Translation_zh_CN.qm"))) {
        delete translator;
        translator = nullptr;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
