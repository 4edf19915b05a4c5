// Message boxes from the moment the program's end has begun: the main
// window's close waits for a write into the probe's memory
// (PortKeeper::BeginEnding). From then on a box shows only when it tells of
// the end itself (the notice that the program waits for the write) or tells
// how the write went once it has ended; every other box is not shown, its
// exec() returns at once and a question so asked is answered "no"; a
// question already up as the end begins has been seen and keeps its
// showing. A box that shows then is in front of every window. The end
// cannot be taken back, so the program holds this one case.

#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"

#include "TintaroTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <memory>

namespace
{

// Every showing of a message box, by its text.
class Shows : public QObject
{
public:
    Shows() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<qxMessageDlg*>(watched))
            texts << watched->findChild<QLabel*>(QStringLiteral("lb_msg"))->text();
        return false;
    }
    QStringList texts;
};

// How a box is asked to show: "exec" (a notice), "question" (OK and Cancel,
// exec()), "show" (without blocking). True when it was shown; `answer` is
// then given by the user, and the caller gets it.
struct Asked {
    bool shown = false;
    bool consent = false;
    bool answered = false; // show(): the question counts as answered
    qint64 ms = -1; // how long exec() took
};

Asked Ask(qxMessageDlg& box, const QString& how, const QString& text, bool userSaysOk = true)
{
    Asked asked;
    Shows shows;
    box.SetMessage(text, how == "question", true);
    const quint64 question = box.Question();
    if (how == "show") {
        box.setModal(false);
        box.show();
        asked.shown = box.isVisible();
        if (asked.shown)
            ModalAnswerer::ClickButton(
                &box, userSaysOk ? QStringLiteral("pbOK") : QStringLiteral("pbCancel"));
        asked.answered = box.Answered(question);
        asked.consent = box.Consented(question);
        return asked;
    }
    ModalAnswerer::Run([userSaysOk](QWidget* shown) {
        ModalAnswerer::ClickButton(shown, userSaysOk ? QStringLiteral("pbOK") : QStringLiteral("pbCancel"));
    });
    QElapsedTimer clock;
    clock.start();
    box.exec();
    asked.ms = clock.elapsed();
    asked.consent = box.m_bResult;
    asked.answered = box.Answered(question);
    asked.shown = shows.texts.contains(text);
    if (!asked.shown)
        ModalAnswerer::Clear(); // the answer queued for it is not used
    return asked;
}

} // namespace

class tst_BoxesAtTheEnd : public QObject
{
    Q_OBJECT

    // A box that was not shown: the caller went on at once with "no".
    static bool NotShown(const Asked& asked, const QString& how)
    {
        return !asked.shown && !asked.consent && (how == "show" ? asked.answered : asked.ms < 1000);
    }

private slots:
    void onlyTheWritesOutcomeAndTheNotice()
    {
        ModalAnswerer::Clear();
        qxPublicConfig writer; // writes into the probe's memory
        qxPublicConfig other; // another window
        qxPublicConfig table; // tells the outcome of a write it started elsewhere
        qxPublicConfig asking; // its question is up as the end begins
        QWidget mainWindow;
        qxMessageDlg notice(&mainWindow);
        notice.ShowsAtTheEnd();
        const QStringList hows{"exec", "question", "show"};

        auto outcome = std::make_unique<PageBusy::Outcome>(writer.Busy());
        auto write = std::make_unique<PageBusy::Scope>(writer.Busy(), PageBusy::Write);
        // Before the end every box shows.
        for (const QString& how : hows)
            QVERIFY2(Ask(*other.messageDlg, how, "Before " + how).consent, qPrintable(how));

        // A question up as the end begins, shown without blocking.
        asking.messageDlg->SetMessage(QStringLiteral("Up at the end?"), true, true);
        const quint64 upQuestion = asking.messageDlg->Question();
        asking.messageDlg->setModal(false);
        asking.messageDlg->show();
        QVERIFY(asking.messageDlg->isVisible());

        PortKeeper::BeginEnding();
        QVERIFY(!PortKeeper::ProgramEnded());
        // The question up then has been seen: it stays, nobody answers it
        // for the user, and an exec() of it waits for the user's answer.
        QVERIFY(asking.messageDlg->isVisible());
        QVERIFY(!asking.messageDlg->Answered(upQuestion));
        {
            QTimer::singleShot(300, asking.messageDlg,
                [&asking] { ModalAnswerer::ClickButton(asking.messageDlg, QStringLiteral("pbOK")); });
            QElapsedTimer clock;
            clock.start();
            const int result = asking.messageDlg->exec();
            QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(result, int(QDialog::Accepted));
            QVERIFY(asking.messageDlg->Consented(upQuestion));
        }
        // While the write runs, no box but the notice: not another window's,
        // not the writer's own.
        for (const QString& how : hows) {
            QVERIFY2(NotShown(Ask(*other.messageDlg, how, "Other " + how), how), qPrintable(how));
            QVERIFY2(NotShown(Ask(*writer.messageDlg, how, "Writer " + how), how), qPrintable(how));
        }
        const Asked waits = Ask(notice, "show", "The program waits for the write.");
        QVERIFY(waits.shown && waits.consent);

        // The write has ended, its outcome is owed: the writer's box tells
        // it, and while it is up no other box shows.
        write.reset();
        writer.messageDlg->SetMessage(QStringLiteral("Written whole."), false, true);
        writer.messageDlg->setModal(false);
        writer.messageDlg->show();
        QVERIFY(writer.messageDlg->isVisible());
        // In front of every window, whatever modality its caller asked for:
        // the notice that keeps them from the user never blocks it.
        QCOMPARE(QApplication::activeModalWidget(), writer.messageDlg);
        for (const QString& how : hows) {
            QVERIFY2(NotShown(Ask(*other.messageDlg, how, "Beside " + how), how), qPrintable(how));
            QVERIFY2(NotShown(Ask(*table.messageDlg, how, "Table beside " + how), how), qPrintable(how));
        }
        writer.messageDlg->close();

        // Another window tells the outcome (a write it started in a window
        // of its own): the first box shown then, and none beside it.
        table.messageDlg->SetMessage(QStringLiteral("Initialized."), false, true);
        table.messageDlg->setModal(false);
        table.messageDlg->show();
        QVERIFY(table.messageDlg->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), table.messageDlg);
        for (const QString& how : hows)
            QVERIFY2(NotShown(Ask(*other.messageDlg, how, "Beside the table " + how), how), qPrintable(how));
        table.messageDlg->close();

        // Answered: no box shows any more, the writer's neither.
        outcome.reset();
        for (const QString& how : hows) {
            QVERIFY2(NotShown(Ask(*other.messageDlg, how, "After " + how), how), qPrintable(how));
            QVERIFY2(NotShown(Ask(*writer.messageDlg, how, "Writer after " + how), how), qPrintable(how));
        }
        QVERIFY(!other.Busy().IsWaiting());
        QVERIFY(!writer.Busy().IsWaiting());
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }
};

TINTARO_TEST_MAIN(tst_BoxesAtTheEnd)
#include "tst_BoxesAtTheEnd.moc"
