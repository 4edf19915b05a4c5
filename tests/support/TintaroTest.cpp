/*
 * Shared set-up and per-case checks for the program's tests. StartCase resets the probe state and
 * the channel record and notes the windows already shown. EndCase flushes pending deletions and
 * lists what the case left behind: new windows, PageBusy guards, a port hold. It then hides those
 * windows and fails the case if anything was listed. The rest selects cases through environment
 * variables, scales protocol times, writes screenshots and switches the Chinese translation.
 */
#include "TintaroTest.h"

#include "SimProbe.h"
#include "TintaroResources.h"
#include "link/ChannelRecord.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/ProtocolTime.h"
#include "widgets/AppPalette.h"

#include <QDir>
#include <QPixmap>
#include <QPointer>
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

namespace
{
// The windows shown as the case now running began.
QList<QPointer<QWidget>>& shownAtStart()
{
    // QPointer entries turn null when a window is deleted, so a later window at the same address
    // is not mistaken for one shown at the start.
    static QList<QPointer<QWidget>> windows;
    return windows;
}

QList<QWidget*> ShownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Desktop)
            shown << w;
    return shown;
}

QString Named(const QObject* o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        name += QLatin1Char(' ') + o->objectName();
    if (const auto* w = qobject_cast<const QWidget*>(o))
        if (!w->windowTitle().isEmpty())
            name += QStringLiteral(" \"%1\"").arg(w->windowTitle());
    return name;
}

// What the case leaves behind, one line each.
QStringList Leftovers()
{
    QStringList left;
    for (QWidget* w : ShownWindows())
        if (!shownAtStart().contains(w))
            left << QStringLiteral("a window still shown: %1").arg(Named(w));
    for (const PageBusy* guard : PageBusy::Live()) {
        const QObject* owner = guard->parent() ? guard->parent() : guard;
        if (guard->IsBusy())
            left << QStringLiteral("%1 still busy with the probe").arg(Named(owner));
        if (guard->IsWaiting())
            left << QStringLiteral("%1 still marked as waiting").arg(Named(owner));
        if (guard->OwesOutcome())
            left << QStringLiteral("%1 still owes a write's outcome").arg(Named(owner));
    }
    // Asked only where a port may have been opened: asking makes the
    // program's port holder, which a test without a probe never needs.
    switch (SimProbe::AnyMade() ? PortKeeper::HoldNow() : PortKeeper::Free) {
    case PortKeeper::Free:
    case PortKeeper::Background: // gives way to anybody
    case PortKeeper::Drain: // ends by itself, and with the port's close
    case PortKeeper::Ending: // the program's end cannot be taken back
        break;
    // This branch is reached only when a probe was made, so calling HoldNow() again here creates
    // no port holder that the gate above avoided.
    default:
        left << QStringLiteral("the port still held: %1").arg(PortKeeper::Reason(PortKeeper::HoldNow()));
    }
    return left;
}
} // namespace

void TintaroTest::StartCase()
{
    // Each case begins with the probe state and channel record reset, whatever the previous case
    // left.
    ProbeState::Instance()->Reset();
    ChannelRecord::Instance()->Reset();
    shownAtStart().clear();
    for (QWidget* w : ShownWindows())
        shownAtStart() << w;
}

void TintaroTest::EndCase()
{
    // The pictures' cases show windows for a person to look at.
    if (TakingScreenshots())
        return;
    // What the case closed and left to the event loop to delete goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList left = Leftovers();
    // Leftover windows are hidden before failing, so the next case starts without them even when
    // this one fails.
    for (QWidget* w : ShownWindows())
        if (!shownAtStart().contains(w))
            w->hide();
    shownAtStart().clear();
    // QFAIL returns from this function, so it comes last, after the clean-up.
    if (!left.isEmpty())
        QFAIL(qPrintable(QStringLiteral("The case leaves behind what the next one would inherit:\n  ")
            + left.join(QStringLiteral("\n  "))));
}

namespace
{
// The cases an environment variable names (see RunsElsewhere()), each as a
// whole-text pattern.
QList<QRegularExpression> CasesNamed(const char* variable)
{
    QList<QRegularExpression> cases;
    // escape() makes every character literal and turns * into \*, which the replace widens to .*;
    // "Read*|Write:row1" thus gives one pattern for any name starting with Read and one for
    // exactly Write:row1.
    for (const QString& c : qEnvironmentVariable(variable).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        cases << QRegularExpression(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(c).replace(QStringLiteral("\\*"), QStringLiteral(".*"))));
    return cases;
}

bool IsNamed(const QList<QRegularExpression>& cases)
{
    const QString function = QString::fromUtf8(QTest::currentTestFunction());
    const char* tag = QTest::currentDataTag();
    // A data-driven row is named "function:tag"; a pattern may name the whole function or one row,
    // and a null tag means the case has no rows.
    const QString row = function + QLatin1Char(':') + QString::fromUtf8(tag ? tag : "");
    for (const QRegularExpression& c : cases)
        if (c.match(function).hasMatch() || (tag && c.match(row).hasMatch()))
            return true;
    return false;
}
} // namespace

bool TintaroTest::RunsElsewhere()
{
    // Read once per process, on the first call.
    static const QList<QRegularExpression> only = CasesNamed("TINTARO_TEST_ONLY");
    static const QList<QRegularExpression> elsewhere = CasesNamed("TINTARO_TEST_ELSEWHERE");
    // Skipped when TINTARO_TEST_ONLY lists cases and this is not one of them, or when
    // TINTARO_TEST_ELSEWHERE names it; an empty variable imposes nothing.
    return (!only.isEmpty() && !IsNamed(only)) || (!elsewhere.isEmpty() && IsNamed(elsewhere));
}

double TintaroTest::TimeScale()
{
    bool ok = false;
    const double fromEnv = qEnvironmentVariable("TINTARO_TEST_TIME_SCALE").toDouble(&ok);
    // An unparsable, zero or negative value falls back to kTimeScale.
    return ok && fromEnv > 0.0 ? fromEnv : kTimeScale;
}

int TintaroTest::Scaled(int ms)
{
    // At scale 0.2, Scaled(5000) is 1000; Scaled(2) rounds 0.4 to 0 and is raised to 1, so no span
    // becomes zero.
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
    // Outside the screenshots run the widget is still rendered, so its painting code runs, but
    // nothing is saved.
    if (!TakingScreenshots())
        return w->grab().isNull() ? QString() : name;
    const QString dir = ShotDir();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return w->grab().save(path) ? path : QString();
}

bool TintaroTest::UseChinese(bool on)
{
    // Only one catalogue is held; each call first removes and deletes the one installed before.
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
