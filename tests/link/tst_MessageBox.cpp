#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"

#include "QtWarnings.h"
#include "TintaroTest.h"
#include "WindowSystem.h"
#include "link/EventLoopWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>

namespace
{

enum Answer { ClickOk, ClickCancel, PressEscape, CloseByTitleBar };

QPushButton* Button(qxMessageDlg& box, const char* name)
{
    return box.findChild<QPushButton*>(name);
}

QLabel* Text(qxMessageDlg& box)
{
    return box.findChild<QLabel*>("lb_msg");
}

void QueueAnswer(Answer answer)
{
    switch (answer) {
    case ClickOk:
        ModalAnswerer::AcceptNext();
        break;
    case ClickCancel:
        ModalAnswerer::RejectNext();
        break;
    case PressEscape:
        ModalAnswerer::Run([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        break;
    case CloseByTitleBar:
        ModalAnswerer::Run([](QWidget* w) { w->close(); });
        break;
    }
}

// Answers a box that is up now (a key as soon as the box takes keys: not
// in the turn in which it came up).
void QueueAnswerNow(qxMessageDlg& box, Answer answer)
{
    switch (answer) {
    case ClickOk:
        box.findChild<QPushButton*>("pbOK")->click();
        break;
    case ClickCancel:
        box.findChild<QPushButton*>("pbCancel")->click();
        break;
    case PressEscape:
        When(
            &box, [&box] { return box.TakesKeys(); }, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
        break;
    case CloseByTitleBar:
        box.close();
        break;
    }
}

// Saves a picture of the box when TINTARO_SCREENSHOT_DIR names a folder.
void Snapshot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TINTARO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(dir + "/" + name + ".png");
}

} // namespace

class tst_MessageBox : public QObject
{
    Q_OBJECT
private slots:
    void init() { ModalAnswerer::Clear(); }

    void builtAsTheProgramsDialog()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        QCOMPARE(box.parentWidget(), &owner);
        QCOMPARE(box.objectName(), QString("dialog"));
        QCOMPARE(box.styleSheet(),
            QString("QDialog#dialog{border-image:url(:/Tintaro/Resources/background.bmp)}"));
        QCOMPARE(box.windowTitle(), QString("qxMessageDlg"));
        QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(box.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!box.m_bResult);
        QVERIFY(!box.isVisible());
    }

    // Every showing asks afresh: what an earlier showing was answered must
    // not carry over, and only OK counts as consent.
    void consent_data()
    {
        QTest::addColumn<bool>("showCancel");
        QTest::addColumn<bool>("showOk");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("consent");

        QTest::newRow("ok") << true << true << int(ClickCancel) << int(ClickOk) << true;
        QTest::newRow("cancel") << true << true << int(ClickOk) << int(ClickCancel) << false;
        QTest::newRow("escape after an earlier ok")
            << true << true << int(ClickOk) << int(PressEscape) << false;
        QTest::newRow("close after an earlier ok")
            << true << true << int(ClickOk) << int(CloseByTitleBar) << false;
        QTest::newRow("notice closed by escape")
            << false << true << int(ClickOk) << int(PressEscape) << false;
        QTest::newRow("no buttons, escape") << false << false << int(ClickOk) << int(PressEscape) << false;
        QTest::newRow("no buttons, close") << false << false << int(ClickOk) << int(CloseByTitleBar) << false;
    }

    void consent()
    {
        QFETCH(bool, showCancel);
        QFETCH(bool, showOk);
        QFETCH(int, earlier);
        QFETCH(int, answer);
        QFETCH(bool, consent);

        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Erase all settings?", true, true);
        QueueAnswer(Answer(earlier));
        box.exec();
        QCOMPARE(box.m_bResult, earlier == ClickOk);

        box.SetMessage("Overwrite memory channel 05?", showCancel, showOk);
        QCOMPARE(Button(box, "pbCancel")->isVisibleTo(&box), showCancel);
        QCOMPARE(Button(box, "pbOK")->isVisibleTo(&box), showOk);
        QueueAnswer(Answer(answer));
        box.exec();

        QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.m_bResult, consent);
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Overwrite memory channel 05?"});
    }

    // The same question shown again (no new message set in between) after
    // it was answered OK: that showing asks afresh, and every way but OK
    // answers it "no", whether it runs by exec() or is shown without
    // blocking.
    void questionShownAgainAsksAfresh_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<int>("answer");
        QTest::newRow("exec, escape") << true << int(PressEscape);
        QTest::newRow("exec, close button") << true << int(CloseByTitleBar);
        QTest::newRow("exec, cancel") << true << int(ClickCancel);
        QTest::newRow("shown, escape") << false << int(PressEscape);
        QTest::newRow("shown, close button") << false << int(CloseByTitleBar);
        QTest::newRow("shown, cancel") << false << int(ClickCancel);
    }

    void questionShownAgainAsksAfresh()
    {
        QFETCH(bool, blocking);
        QFETCH(int, answer);
        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Erase all settings?", true, true);
        const quint64 question = box.Question();
        ModalAnswerer::AcceptNext();
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QVERIFY(box.m_bResult);
        QVERIFY(box.Consented(question));

        if (blocking) {
            QueueAnswer(Answer(answer));
            QCOMPARE(box.exec(), int(QDialog::Rejected));
            QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
        } else {
            box.setModal(false);
            box.show();
            QVERIFY(box.isVisible());
            QVERIFY(!box.Answered(question));
            QueueAnswerNow(box, Answer(answer));
            QVERIFY(WaitFor([&] { return box.Answered(question); }, 2000));
        }
        QCOMPARE(box.Question(), question); // the same question all along
        QVERIFY(!box.isVisible());
        QVERIFY(!box.m_bResult);
        QVERIFY(box.Answered(question));
        QVERIFY(!box.Consented(question));
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void confirmationWithoutBlocking()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        box.m_bResult = true; // left over from an earlier question
        QSignalSpy finished(&box, &QDialog::finished);

        box.SetMessage("Start the gamma scan?", true, true);
        box.setModal(false);
        box.show();
        QVERIFY(box.isVisible());
        QVERIFY(!box.m_bResult);

        Button(box, "pbOK")->click();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!box.isVisible());
        QVERIFY(box.m_bResult);
    }

    // A second message for a box that is busy: shown with its first
    // question, or answered while its exec() cannot return yet because a
    // wait further in goes on. The second one gets a box of its own (run by
    // exec() or shown without blocking); the first box keeps its question
    // and is not shown again while its exec() is on the stack; each caller
    // gets the answer given to its own message. Afterwards no box is left
    // modal and the owner takes a click through the window system.
    void secondMessageGetsItsOwnBox_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("firstAnswer");
        QTest::addColumn<int>("secondAnswer");

        QTest::newRow("shown, exec: ok then cancel") << "shown"
                                                     << "exec" << int(ClickOk) << int(ClickCancel);
        QTest::newRow("shown, exec: cancel then ok") << "shown"
                                                     << "exec" << int(ClickCancel) << int(ClickOk);
        QTest::newRow("shown, exec: escape then ok") << "shown"
                                                     << "exec" << int(PressEscape) << int(ClickOk);
        QTest::newRow("beneath a wait, exec: ok then cancel") << "beneath a wait"
                                                              << "exec" << int(ClickOk) << int(ClickCancel);
        QTest::newRow("beneath a wait, exec: cancel then ok") << "beneath a wait"
                                                              << "exec" << int(ClickCancel) << int(ClickOk);
        QTest::newRow("shown, without blocking: ok then cancel")
            << "shown"
            << "show" << int(ClickOk) << int(ClickCancel);
        QTest::newRow("shown, without blocking: cancel then ok")
            << "shown"
            << "show" << int(ClickCancel) << int(ClickOk);
        QTest::newRow("beneath a wait, without blocking: cancel then ok")
            << "beneath a wait"
            << "show" << int(ClickCancel) << int(ClickOk);
    }

    void secondMessageGetsItsOwnBox()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, firstAnswer);
        QFETCH(int, secondAnswer);

        QWidget owner;
        auto* ownerButton = new QPushButton("Read", &owner);
        ownerButton->setGeometry(10, 10, 80, 30);
        owner.resize(200, 100);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QSignalSpy ownerClicked(ownerButton, &QPushButton::clicked);

        qxMessageDlg box(&owner);
        QtWarnings warnings;
        box.SetMessage("Erase all settings?", true, true);
        const quint64 firstQuestion = box.Question();

        qxMessageDlg* secondBox = nullptr;
        QString secondText;
        bool firstShownMeanwhile = false;
        QString firstTextMeanwhile;
        bool secondReturned = false;
        int secondResult = -1;
        bool secondFlag = false;
        bool secondConsent = false;
        bool firstReturnedEarly = false;
        bool firstReturned = false;
        int firstResult = -1;
        bool firstFlag = false;

        // The second box is answered from the first loop that runs once it
        // has been run or shown (its own): it is up by then, and nothing here
        // waits inside that loop.
        const auto answerSecond = [&] {
            QTimer::singleShot(0, &owner, [&] {
                for (auto* b : owner.findChildren<qxMessageDlg*>()) {
                    if (b != &box && b->isVisible())
                        secondBox = b;
                }
                QVERIFY(secondBox);
                secondText = Text(*secondBox)->text();
                firstShownMeanwhile = box.isVisible();
                firstTextMeanwhile = Text(box)->text();
                QueueAnswerNow(*secondBox, Answer(secondAnswer));
            });
        };
        // The second message, from code that runs while the first is busy.
        const auto askSecond = [&] {
            box.SetMessage("Overwrite memory channel 05?", true, true);
            // Set, not yet run: the box still shows the first question.
            QCOMPARE(Text(box)->text(), QString("Erase all settings?"));
            answerSecond();
            if (second == "exec") {
                secondResult = box.exec();
                secondFlag = box.m_bResult;
                secondConsent = box.Consented(box.Question());
            } else {
                const quint64 question = box.Question();
                box.setModal(false);
                box.show();
                QVERIFY(WaitFor([&] { return box.Answered(question); }));
                secondConsent = box.Consented(question);
                secondFlag = secondConsent;
                secondResult = secondConsent ? QDialog::Accepted : QDialog::Rejected;
            }
            secondReturned = true;
        };

        if (first == "shown") {
            QTimer::singleShot(0, &owner, [&] {
                askSecond();
                firstReturnedEarly = firstReturned;
                // Its own question is still up, to be answered now.
                QVERIFY(box.isVisible());
                QCOMPARE(Text(box)->text(), QString("Erase all settings?"));
                QueueAnswerNow(box, Answer(firstAnswer));
            });
        } else {
            QTimer::singleShot(0, &owner, [&] {
                QueueAnswerNow(box, Answer(firstAnswer)); // its exec()'s loop is told to end...
                QTimer::singleShot(0, &owner, askSecond);
                // ...but this wait runs inside it, until the second is answered
                EventLoopWait::Until([&] { return secondReturned; }, 20000);
                firstReturnedEarly = firstReturned;
            });
        }
        firstResult = box.exec();
        firstFlag = box.m_bResult;
        firstReturned = true;
        QVERIFY(WaitFor([&] { return secondReturned; }));

        QVERIFY(secondBox);
        QCOMPARE(secondText, QString("Overwrite memory channel 05?"));
        QVERIFY(!firstReturnedEarly);
        if (first == "shown") {
            QVERIFY(firstShownMeanwhile);
            QCOMPARE(firstTextMeanwhile, QString("Erase all settings?"));
        } else {
            // Not shown again while its exec() was on the stack.
            QVERIFY(!firstShownMeanwhile);
        }
        QCOMPARE(secondConsent, secondAnswer == ClickOk);
        QCOMPARE(secondFlag, secondAnswer == ClickOk);
        QCOMPARE(secondResult, int(secondAnswer == ClickOk ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(firstFlag, firstAnswer == ClickOk);
        QCOMPARE(firstResult, int(firstAnswer == ClickOk ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(box.Consented(firstQuestion), firstAnswer == ClickOk);
        QVERIFY(!box.isVisible());
        QCOMPARE(warnings.Containing("Recursive call"), QStringList());

        // Nothing is left modal: the owner takes a click.
        QVERIFY(WaitFor([&] { return !QGuiApplication::modalWindow(); }, 2000));
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 25));
        QCOMPARE(ownerClicked.count(), 1);
    }

    // A notice without buttons (zero calibration in progress) waits for its
    // outcome: a notice that comes while it is up takes its place in the
    // same box (its exec() returns at once: it asks nothing, and the box is
    // not run again), and the progress notice's exec() returns once that is
    // answered. A question that comes meanwhile gets a box of its own and
    // its caller the answer given there; the progress notice stays up.
    void progressNoticeAndWhatComesWhileItIsUp_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<int>("answer");
        QTest::newRow("outcome, ok") << false << int(ClickOk);
        QTest::newRow("outcome, escape") << false << int(PressEscape);
        QTest::newRow("question, ok") << true << int(ClickOk);
        QTest::newRow("question, cancel") << true << int(ClickCancel);
    }

    void progressNoticeAndWhatComesWhileItIsUp()
    {
        QFETCH(bool, question);
        QFETCH(int, answer);
        QWidget owner;
        qxMessageDlg box(&owner);
        QtWarnings warnings;
        box.SetMessage("Zero calibration in progress...", false, false);

        const QString text = question ? "Clear Data, Confirm?" : "Zero calibration succeed!";
        QStringList shown;
        bool answerGiven = false;
        bool secondReturnedAfterTheAnswer = false;
        int secondResult = -1;
        bool secondFlag = false;
        bool progressShownAfter = false;
        QTimer::singleShot(0, &owner, [&] {
            box.SetMessage(text, question, true);
            QTimer::singleShot(0, &owner, [&] {
                qxMessageDlg* answered = nullptr;
                for (auto* b : owner.findChildren<qxMessageDlg*>()) {
                    if (b->isVisible()) {
                        shown << Text(*b)->text();
                        answered = b;
                    }
                }
                answerGiven = true;
                QueueAnswerNow(*answered, Answer(answer));
            });
            secondResult = box.exec();
            secondReturnedAfterTheAnswer = answerGiven;
            secondFlag = box.m_bResult;
            if (!question)
                return;
            // The progress notice is still up, and its outcome comes.
            progressShownAfter = box.isVisible();
            box.SetMessage("Zero calibration succeed!", false, true);
            QTimer::singleShot(0, &owner, [&] { QueueAnswerNow(box, ClickOk); });
            box.exec();
        });
        box.exec();

        QVERIFY(!box.isVisible());
        QCOMPARE(warnings.Containing("Recursive call"), QStringList());
        if (!question) {
            QCOMPARE(shown, QStringList{text});
            QVERIFY(!secondReturnedAfterTheAnswer);
            QVERIFY(!secondFlag);
            return;
        }
        shown.sort();
        QCOMPARE(shown, (QStringList{"Clear Data, Confirm?", "Zero calibration in progress..."}));
        QVERIFY(secondReturnedAfterTheAnswer);
        QVERIFY(progressShownAfter);
        QCOMPARE(secondFlag, answer == ClickOk);
        QCOMPARE(secondResult, int(answer == ClickOk ? QDialog::Accepted : QDialog::Rejected));
    }

    void noticeThatStays_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("escape") << int(PressEscape);
        QTest::newRow("title bar's close button") << int(CloseByTitleBar);
    }

    // A notice without buttons that stays while its condition holds: the
    // user's Escape or the title bar's close button leave it up; once the
    // condition is over they send it away as any box.
    void noticeThatStays()
    {
        QFETCH(int, answer);
        QWidget owner;
        qxMessageDlg box(&owner);
        bool stays = true;
        box.StaysWhile([&stays] { return stays; });
        box.SetMessage("The program waits for the write.", false, false);
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(WaitFor([&] { return box.TakesKeys(); }, 2000)); // not yet in the turn it came up
        const auto sendAway = [&] {
            if (Answer(answer) == PressEscape)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                WindowSystem::Close(&box);
        };
        sendAway();
        QVERIFY(box.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), &box);
        stays = false;
        sendAway();
        QVERIFY(!box.isVisible());
    }

    // A key pressed before the box showed (typed into another window as it
    // opens) is still queued as it shows, posted or in the window system's
    // queue, and reaches the box in its first turns: it is no answer, and
    // the box stays up. A key pressed once the box has shown answers it.
    void keyPressedBeforeItShowedIsNoAnswer_data()
    {
        QTest::addColumn<bool>("windowSystem"); // queued there, else posted
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("blocking"); // exec(), else show()
        QTest::addColumn<bool>("question");

        QTest::newRow("outcome, Return posted") << false << int(Qt::Key_Return) << true << false;
        QTest::newRow("outcome, Space posted") << false << int(Qt::Key_Space) << true << false;
        QTest::newRow("outcome, Escape posted") << false << int(Qt::Key_Escape) << true << false;
        QTest::newRow("outcome, Return from the window system")
            << true << int(Qt::Key_Return) << true << false;
        QTest::newRow("outcome, Enter from the window system") << true << int(Qt::Key_Enter) << true << false;
        QTest::newRow("outcome, Escape from the window system")
            << true << int(Qt::Key_Escape) << true << false;
        QTest::newRow("question, Return from the window system")
            << true << int(Qt::Key_Return) << true << true;
        QTest::newRow("question shown, Return posted") << false << int(Qt::Key_Return) << false << true;
        QTest::newRow("outcome shown, Escape from the window system")
            << true << int(Qt::Key_Escape) << false << false;
    }

    void keyPressedBeforeItShowedIsNoAnswer()
    {
        QFETCH(bool, windowSystem);
        QFETCH(int, key);
        QFETCH(bool, blocking);
        QFETCH(bool, question);

        QWidget owner;
        qxMessageDlg box(&owner);
        if (question)
            box.SetMessage("Overwrite memory channel 07?", true, true);
        else
            box.SetMessage("Download success!", false, true);
        const quint64 asked = box.Question();
        const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b")
            : key == Qt::Key_Space                 ? QStringLiteral(" ")
                                                   : QStringLiteral("\r");
        if (windowSystem) {
            box.winId(); // the window the key is queued for
            QVERIFY(WindowSystem::PostKey(&box, key, text));
        } else {
            // To the box's focus once shown.
            QWidget* focus = Button(box, question ? "pbCancel" : "pbOK");
            QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }

        bool upAfterTheQueuedKey = false;
        const auto pressNow = [&box, asked, key, &upAfterTheQueuedKey](QWidget*) {
            upAfterTheQueuedKey = box.isVisible() && !box.Answered(asked);
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key(key));
        };
        if (blocking) {
            ModalAnswerer::Run(pressNow);
            box.exec();
            QCOMPARE(ModalAnswerer::Pending(), 0);
        } else {
            box.show();
            WaitMs(100); // what was queued has come
            pressNow(&box);
            QVERIFY(WaitFor([&] { return box.Answered(asked); }, 2000));
        }
        QVERIFY(upAfterTheQueuedKey);
        QVERIFY(!box.isVisible());
        QVERIFY(box.Answered(asked));
        // A question's default answer is Cancel.
        QCOMPARE(box.Consented(asked), key != Qt::Key_Escape && !question);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // A question asks before something that erases, overwrites or clears:
    // Cancel is its default button and has the focus, so that Return, Enter
    // or Space (a key held down on into the box) answer "no", in every
    // showing whatever the one before left focused. A question that loses
    // nothing (OkByDefault: a scan's start with no results to clear) and a
    // notice are answered by their OK, and the next question is not. The
    // user who moves to OK consents with Return.
    void returnTakesTheDefaultAnswer_data()
    {
        // Messages the box showed first, answered by a click on OK.
        QTest::addColumn<QStringList>("before");
        // "question", "loses nothing" (a question with OkByDefault), "notice"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how"); // "exec", "show", "own box": a second message while one is up
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("toOk"); // the user moves the focus to OK first
        QTest::addColumn<bool>("consent");

        const QStringList none;
        const int ret = Qt::Key_Return;
        QTest::newRow("question, Return") << none << "question"
                                          << "exec" << ret << false << false;
        QTest::newRow("question, Enter") << none << "question"
                                         << "exec" << int(Qt::Key_Enter) << false << false;
        QTest::newRow("question, Space") << none << "question"
                                         << "exec" << int(Qt::Key_Space) << false << false;
        QTest::newRow("question shown without blocking, Return") << none << "question"
                                                                 << "show" << ret << false << false;
        QTest::newRow("question in a box of its own, Return") << none << "question"
                                                              << "own box" << ret << false << false;
        QTest::newRow("question after a notice, Return") << QStringList{"notice"} << "question"
                                                         << "exec" << ret << false << false;
        QTest::newRow("question after a question answered OK, Return")
            << QStringList{"question"} << "question"
            << "exec" << ret << false << false;
        QTest::newRow("question after one that loses nothing, Return")
            << QStringList{"loses nothing"} << "question"
            << "exec" << ret << false << false;
        QTest::newRow("question, OK chosen, Return") << none << "question"
                                                     << "exec" << ret << true << true;
        QTest::newRow("loses nothing, Return") << none << "loses nothing"
                                               << "exec" << ret << false << true;
        QTest::newRow("loses nothing, Enter") << none << "loses nothing"
                                              << "exec" << int(Qt::Key_Enter) << false << true;
        QTest::newRow("loses nothing shown without blocking, Return") << none << "loses nothing"
                                                                      << "show" << ret << false << true;
        QTest::newRow("loses nothing in a box of its own, Return") << none << "loses nothing"
                                                                   << "own box" << ret << false << true;
        QTest::newRow("loses nothing after a question, Return") << QStringList{"question"} << "loses nothing"
                                                                << "exec" << ret << false << true;
        QTest::newRow("loses nothing, Escape") << none << "loses nothing"
                                               << "show" << int(Qt::Key_Escape) << false << false;
        QTest::newRow("notice, Return") << none << "notice"
                                        << "exec" << ret << false << true;
        QTest::newRow("notice after a question, Return") << QStringList{"question"} << "notice"
                                                         << "exec" << ret << false << true;
    }

    void returnTakesTheDefaultAnswer()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(int, key);
        QFETCH(bool, toOk);
        QFETCH(bool, consent);

        QWidget owner;
        qxMessageDlg box(&owner);
        for (const QString& earlier : before) {
            box.SetMessage(
                earlier == "notice" ? "Download success!" : "Erase all settings?", earlier != "notice", true);
            if (earlier == "loses nothing")
                box.OkByDefault();
            // Answered with a click on OK, which keeps the focus there.
            ModalAnswerer::Run([](QWidget* w) {
                QPushButton* ok = w->findChild<QPushButton*>("pbOK");
                ok->setFocus();
                ok->click();
            });
            box.exec();
        }
        QCOMPARE(ModalAnswerer::Pending(), 0);

        const bool question = kind != "notice";
        const QString text = kind == "notice" ? "Download success!"
            : kind == "question"              ? "All settings will be erased, are you sure?"
                                              : "Tones : 16, Interval : 100 ms ? ";
        // The message set last, before it is shown (or given a box of its own).
        const auto set = [&box, &text, question, kind] {
            box.SetMessage(text, question, true);
            if (kind == "loses nothing")
                box.OkByDefault();
        };
        qxMessageDlg* shown = &box; // the box that shows the message
        // What the box offered as it showed: its default button and focus.
        QString defaultButton;
        QString focus;
        const auto answer = [&](QWidget* w) {
            auto* dlg = static_cast<qxMessageDlg*>(w);
            for (const char* name : {"pbOK", "pbCancel"}) {
                if (Button(*dlg, name)->isDefault())
                    defaultButton += QLatin1String(name);
            }
            focus = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
            // A key that answers nothing fails the case, not the whole run.
            QTimer::singleShot(5000, dlg, [dlg] { dlg->close(); });
            if (toOk)
                Button(*dlg, "pbOK")->setFocus(Qt::TabFocusReason);
            // Pressed as the user presses it, once the box takes keys.
            When(
                dlg, [dlg] { return dlg->TakesKeys(); },
                [dlg, key] {
                    WindowSystem::PostKey(dlg, key,
                        key == Qt::Key_Space        ? QStringLiteral(" ")
                            : key == Qt::Key_Escape ? QStringLiteral("\x1b")
                                                    : QStringLiteral("\r"));
                });
        };
        quint64 asked = 0;
        if (how == "exec") {
            set();
            asked = box.Question();
            ModalAnswerer::Run(answer);
            box.exec();
        } else if (how == "show") {
            set();
            asked = box.Question();
            box.setModal(false);
            box.show();
            QVERIFY(WaitFor([&] { return box.isVisible(); }, 2000));
            answer(&box);
            QVERIFY(WaitFor([&] { return box.Answered(asked); }, 2000));
        } else {
            // A notice is up; the question comes while it is.
            box.SetMessage("Serial port is not opened!", false, true);
            box.setModal(false);
            box.show();
            set();
            asked = box.Question();
            ModalAnswerer::Run([&](QWidget* w) {
                shown = static_cast<qxMessageDlg*>(w);
                answer(w);
            });
            box.exec();
            QVERIFY(shown != &box);
            Button(box, "pbOK")->click();
        }
        QVERIFY(WaitFor([&] { return box.Answered(asked); }, 2000));
        const QString expected = kind == "question" ? QStringLiteral("pbCancel") : QStringLiteral("pbOK");
        QCOMPARE(defaultButton, expected);
        QCOMPARE(focus, expected);
        QCOMPARE(box.Consented(asked), consent);
        QCOMPARE(ModalAnswerer::Pending(), 0);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The outcome that takes a progress notice's place in the same showing
    // takes no key queued as it comes.
    void keyQueuedAsTheOutcomeComesIsNoAnswer()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Zero calibration in progress...", false, false);
        box.show();
        WaitMs(50);
        box.SetMessage("Zero calibration succeed!", false, true);
        const quint64 outcome = box.Question();
        QVERIFY(WindowSystem::PostKey(&box, Qt::Key_Return, QStringLiteral("\r")));
        WaitMs(100);
        QVERIFY(box.isVisible());
        QVERIFY(!box.Answered(outcome));
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
        QVERIFY(WaitFor([&] { return box.Answered(outcome); }, 2000));
        QVERIFY(box.Consented(outcome));
    }

    // A message set while a question is up, and not run, waits: the shown
    // question keeps its text and buttons, OK answers it (not the waiting
    // one), and the next exec() shows the waiting message.
    void messageSetWhileAQuestionIsUpWaits()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Erase all settings?", true, true);
        const quint64 erase = box.Question();
        box.setModal(false);
        box.show();

        box.SetMessage("Serial port is not opened!", false, true);
        const quint64 notice = box.Question();
        QCOMPARE(Text(box)->text(), QString("Erase all settings?"));
        QVERIFY(Button(box, "pbCancel")->isVisible());
        Button(box, "pbOK")->click();
        QVERIFY(box.Consented(erase));
        QVERIFY(!box.Answered(notice));

        QCOMPARE(Text(box)->text(), QString("Serial port is not opened!"));
        QVERIFY(!Button(box, "pbCancel")->isVisibleTo(&box));
        ModalAnswerer::AcceptNext();
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Serial port is not opened!"});
        QVERIFY(box.Consented(notice));
    }

    // A change of language reaches every box shown: the first one and the
    // one a second message got.
    void everyShownBoxFollowsTheLanguage()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Erase all settings?", true, true);
        box.setModal(false);
        box.show();
        box.SetMessage("Serial port is not opened!", false, true);
        box.show();
        const QList<qxMessageDlg*> boxes = owner.findChildren<qxMessageDlg*>();
        QCOMPARE(boxes.size(), 2);

        QTranslator zh;
        QVERIFY(zh.load(":/Tintaro/Resources/Translation_zh_CN.qm"));
        QCoreApplication::installTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (qxMessageDlg* b : boxes) {
            QVERIFY(b->isVisible());
            QCOMPARE(b->windowTitle(), QString::fromUtf8("消息"));
            QCOMPARE(Button(*b, "pbOK")->text(), QString::fromUtf8("确认"));
        }
        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QStringList texts;
        for (qxMessageDlg* b : boxes) {
            QCOMPARE(b->windowTitle(), QString("qxMessageDlg"));
            texts << Text(*b)->text();
            b->close();
        }
        texts.sort();
        QCOMPARE(texts, (QStringList{"Erase all settings?", "Serial port is not opened!"}));
    }

    void languageChange()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Serial port is not opened!", false, true);
        box.show();
        Snapshot(box, "qxMessageDlg_en");

        QTranslator zh;
        QVERIFY(zh.load(":/Tintaro/Resources/Translation_zh_CN.qm"));
        QCoreApplication::installTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(box.windowTitle(), QString::fromUtf8("消息"));
        QCOMPARE(Button(box, "pbOK")->text(), QString::fromUtf8("确认"));
        QCOMPARE(Button(box, "pbCancel")->text(), QString::fromUtf8("取消"));
        box.SetMessage(QString::fromUtf8("串口未打开!"), true, true);
        Snapshot(box, "qxMessageDlg_zh");

        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(box.windowTitle(), QString("qxMessageDlg"));
        QCOMPARE(Button(box, "pbOK")->text(), QString("OK"));
        QCOMPARE(Button(box, "pbCancel")->text(), QString("Cancel"));
        box.close();
    }

    // A question open while the language changes keeps its message and its
    // buttons, and the box stays open with the question unanswered. The
    // message follows the language where it has a translation: a text the
    // owner translated in its own context is looked up there again, a text
    // the owner built (translated parts, arguments put in, as the gamma
    // tab's "Tones ... ?") is built again; a text with no translation stays
    // as it is.
    void messageKeptAcrossALanguageChange_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("owner's text") << "owner"
                                      << "Only Select One!" << QString::fromUtf8("只能选择一项！");
        QTest::newRow("built text") << "built"
                                    << "Will clear current result! \nTones : 16, Interval : 100 ms ? "
                                    << QString::fromUtf8("将清除当前结果！\n色阶：16，间隔：100 ms ？");
        QTest::newRow("no translation") << "owner"
                                        << "Tones : 16, Interval : 100 ms ? "
                                        << "Tones : 16, Interval : 100 ms ? ";
    }

    void messageKeptAcrossALanguageChange()
    {
        QFETCH(QString, how);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        qxPublicConfig owner(nullptr); // a dialog and its box, as every page has
        qxMessageDlg& box = *owner.messageDlg;
        if (how == "owner") {
            box.SetMessage(english, true, true);
        } else {
            box.SetMessage(
                [] {
                    return QCoreApplication::translate("qxGamma", "Will clear current result! ") + "\n"
                        + QCoreApplication::translate("qxGamma", "Tones : %1, Interval : %2 ms ? ")
                              .arg("16", "100");
                },
                true, true);
        }
        const quint64 question = box.Question();
        box.setModal(false);
        box.show();

        const auto switchTo = [](QTranslator* catalogue, QTranslator* old) {
            if (old)
                QCoreApplication::removeTranslator(old);
            if (catalogue)
                QCoreApplication::installTranslator(catalogue);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        };
        QTranslator zh;
        QVERIFY(zh.load(":/Tintaro/Resources/Translation_zh_CN.qm"));
        const QString said[] = {english, chinese, english};
        for (int step = 0; step < 3; ++step) {
            if (step == 1)
                switchTo(&zh, nullptr);
            if (step == 2)
                switchTo(nullptr, &zh);
            QCOMPARE(Text(box)->text(), said[step]);
            QVERIFY(Button(box, "pbOK")->isVisibleTo(&box));
            QVERIFY(Button(box, "pbCancel")->isVisibleTo(&box));
            QVERIFY(box.isVisible());
        }
        QCOMPARE(Button(box, "pbOK")->text(), QString("OK"));
        // Still the same question, answered now.
        QCOMPARE(box.Question(), question);
        Button(box, "pbOK")->click();
        QVERIFY(box.Consented(question));
    }
};

TINTARO_TEST_MAIN(tst_MessageBox)
#include "tst_MessageBox.moc"
