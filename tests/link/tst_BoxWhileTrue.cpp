// A message that is true only for a while: the box asks its condition again
// at the signal it was given, stays while the message holds (also past a
// signal that leaves it true), and goes by itself, unanswered, as soon as
// it no longer holds, however it was shown. A message that no longer holds
// when it is to be shown is not shown.

#include "link/qxMessageDlg.h"

#include "TintaroTest.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace
{

// How long the box is up, its message still true, before it turns false.
constexpr int kTrueMs = 300;
// How soon the box goes once its message is false: it goes from the event
// loop at once, this is the busy machine's margin.
constexpr int kSoonMs = 1000;

const QString kKept = QStringLiteral("The port is kept for a write!");

class Condition : public QObject
{
    Q_OBJECT
public:
    bool holds = true;
    void Set(bool value)
    {
        holds = value;
        emit changed();
    }
signals:
    void changed();
};

QString TextOf(QObject* box)
{
    auto* label = box->findChild<QLabel*>(QStringLiteral("lb_msg"));
    return label ? label->text() : QString();
}

// When the box that says kKept showed and went, whichever box it is.
class KeptWatch : public QObject
{
public:
    KeptWatch() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool show = event->type() == QEvent::Show;
        if ((show || event->type() == QEvent::Hide) && qobject_cast<qxMessageDlg*>(watched)
            && TextOf(watched) == kKept) {
            if (show) {
                ++shows;
                shownMs = clock.elapsed();
            } else if (goneMs < 0) {
                goneMs = clock.elapsed();
            }
        }
        return false;
    }
    QElapsedTimer clock;
    int shows = 0;
    qint64 shownMs = -1;
    qint64 goneMs = -1;
};

} // namespace

class tst_BoxWhileTrue : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModalAnswerer::Clear(); }

    void goesOnceUntrue_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("exec") << "exec";
        QTest::newRow("show") << "show";
        // exec() while the box shows another message: a box of its own.
        QTest::newRow("own box beside another message") << "own box";
    }

    void goesOnceUntrue()
    {
        QFETCH(QString, how);
        QWidget owner;
        qxMessageDlg box(&owner);
        Condition condition;
        KeptWatch watch;
        watch.clock.start();
        if (how == "own box") {
            box.SetMessage(QStringLiteral("First"), false, true);
            box.setModal(false);
            box.show();
            QVERIFY(box.isVisible());
        }
        box.SetMessage(kKept, false, true);
        box.HoldsWhile([&] { return condition.holds; }, &condition, SIGNAL(changed()));
        const quint64 question = box.Question();

        // Up: a signal that leaves the message true, then, a while later,
        // one that makes it false.
        qint64 falseMs = -1;
        When(
            &owner, [&] { return watch.shows > 0; }, [&] { condition.Set(true); });
        When(
            &owner, [&] { return watch.shows > 0 && watch.clock.elapsed() - watch.shownMs >= kTrueMs; },
            [&] {
                falseMs = watch.clock.elapsed();
                condition.Set(false);
            });
        // A box that stays far too long is answered, so that the test tells.
        bool answeredByTest = false;
        When(
            &owner,
            [&] { return watch.shows > 0 && watch.clock.elapsed() - watch.shownMs >= kTrueMs + 5000; },
            [&] {
                for (qxMessageDlg* shown : owner.findChildren<qxMessageDlg*>()) {
                    if (shown->isVisible() && TextOf(shown) == kKept) {
                        answeredByTest = true;
                        shown->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
                    }
                }
            });
        if (how == "show") {
            box.setModal(false);
            box.show();
            QVERIFY(WaitFor([&] { return box.Answered(question); }, kTrueMs + 8000));
        } else {
            QCOMPARE(box.exec(), int(QDialog::Rejected));
            QVERIFY(!box.m_bResult);
            QVERIFY(box.Answered(question));
        }
        QVERIFY(!box.Consented(question));
        QVERIFY(!answeredByTest);
        QCOMPARE(watch.shows, 1);
        QVERIFY(falseMs >= 0);
        QVERIFY2(watch.goneMs >= falseMs && watch.goneMs - falseMs < kSoonMs,
            qPrintable(QString("false at %1 ms, gone at %2 ms").arg(falseMs).arg(watch.goneMs)));
        QVERIFY2(watch.goneMs - watch.shownMs >= kTrueMs,
            qPrintable(QString("shown at %1 ms, gone at %2 ms").arg(watch.shownMs).arg(watch.goneMs)));
        // The other message stays up, untouched.
        if (how == "own box") {
            QVERIFY(box.isVisible());
            QCOMPARE(TextOf(&box), QString("First"));
        }

        // The next message, without a condition, stays until it is answered,
        // whatever the condition of the last one says meanwhile.
        ModalAnswerer::Run([&](QWidget* shown) {
            condition.Set(false);
            QTimer::singleShot(
                100, shown, [shown] { ModalAnswerer::ClickButton(shown, QStringLiteral("pbOK")); });
        });
        box.SetMessage(QStringLiteral("Plain"), false, true);
        QCOMPARE(box.exec(), int(QDialog::Accepted));
    }

    void notShownOnceUntrue_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("exec") << "exec";
        QTest::newRow("show") << "show";
        QTest::newRow("own box beside another message") << "own box";
    }

    // A message false before it is shown: nothing shows, the answer is "no".
    void notShownOnceUntrue()
    {
        QFETCH(QString, how);
        QWidget owner;
        qxMessageDlg box(&owner);
        Condition condition;
        KeptWatch watch;
        watch.clock.start();
        if (how == "own box") {
            box.SetMessage(QStringLiteral("First"), false, true);
            box.setModal(false);
            box.show();
        }
        box.SetMessage(kKept, false, true);
        box.HoldsWhile([&] { return condition.holds; }, &condition, SIGNAL(changed()));
        const quint64 question = box.Question();
        condition.Set(false);
        if (how == "show") {
            box.setModal(false);
            box.show();
        } else {
            QCOMPARE(box.exec(), int(QDialog::Rejected));
            QVERIFY(!box.m_bResult);
        }
        QVERIFY(box.Answered(question));
        QVERIFY(!box.Consented(question));
        WaitMs(50);
        QCOMPARE(watch.shows, 0);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }
};

TINTARO_TEST_MAIN(tst_BoxWhileTrue)
#include "tst_BoxWhileTrue.moc"
