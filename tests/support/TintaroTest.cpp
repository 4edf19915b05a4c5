#include "TintaroTest.h"

#include "TintaroResources.h"
#include "link/ProbeState.h"
#include "link/ProtocolTime.h"
#include "widgets/AppPalette.h"

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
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

namespace
{
// The cases an environment variable names (see RunsElsewhere()), each as a
// whole-text pattern.
QList<QRegularExpression> CasesNamed(const char* variable)
{
    QList<QRegularExpression> cases;
    for (const QString& c : qEnvironmentVariable(variable).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        cases << QRegularExpression(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(c).replace(QStringLiteral("\\*"), QStringLiteral(".*"))));
    return cases;
}

bool IsNamed(const QList<QRegularExpression>& cases)
{
    const QString function = QString::fromUtf8(QTest::currentTestFunction());
    const char* tag = QTest::currentDataTag();
    const QString row = function + QLatin1Char(':') + QString::fromUtf8(tag ? tag : "");
    for (const QRegularExpression& c : cases)
        if (c.match(function).hasMatch() || (tag && c.match(row).hasMatch()))
            return true;
    return false;
}
} // namespace

bool TintaroTest::RunsElsewhere()
{
    static const QList<QRegularExpression> only = CasesNamed("TINTARO_TEST_ONLY");
    static const QList<QRegularExpression> elsewhere = CasesNamed("TINTARO_TEST_ELSEWHERE");
    return (!only.isEmpty() && !IsNamed(only)) || (!elsewhere.isEmpty() && IsNamed(elsewhere));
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
