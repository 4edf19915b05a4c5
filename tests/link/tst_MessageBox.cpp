#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"

#include "QtWarnings.h"
#include "TintaroTest.h"
#include "link/EventLoopWait.h"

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

    // A second message for a box that is shown already: the box shows it and
    // is not run again (no loop inside its loop), the second exec() returns
    // at once without consent, and the first one returns when the box is
    // answered. Also when the box was shown without blocking, and when it was
    // answered but its exec() cannot return yet because a wait further in
    // goes on: then the box comes back with the new message.
    void secondMessageWhileShown_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("progress notice running") << "exec";
        QTest::newRow("shown without blocking") << "show";
        QTest::newRow("answered, its exec beneath a wait") << "exec beneath a wait";
    }

    void secondMessageWhileShown()
    {
        QFETCH(QString, first);
        QWidget owner;
        qxMessageDlg box(&owner);
        QtWarnings warnings;
        box.SetMessage("Zero calibration in progress...", false, false);

        bool secondReturnedAtOnce = false;
        bool shownAfterIt = false;
        bool firstReturned = false;
        QString textShown;
        bool loopRan = false;
        // The reply handler, while the first message is on screen.
        const auto second = [&] {
            box.SetMessage("Zero calibration succeed!", false, true);
            loopRan = false;
            QTimer::singleShot(0, &box, [&] { loopRan = true; });
            box.exec();
            secondReturnedAtOnce = !loopRan;
            shownAfterIt = box.isVisible();
            textShown = Text(box)->text();
            QTimer::singleShot(50, &box, [&] { Button(box, "pbOK")->click(); });
        };
        if (first == "show") {
            box.setModal(true);
            box.show();
            second();
            QVERIFY(WaitFor([&] { return !box.isVisible(); }));
            firstReturned = true;
        } else if (first == "exec") {
            QTimer::singleShot(50, &box, second);
            box.exec();
            firstReturned = true;
        } else {
            box.SetMessage("Save successfully!", false, true);
            QTimer::singleShot(50, &box, [&] {
                Button(box, "pbOK")->click(); // the first exec()'s loop is told to end...
                QTimer::singleShot(50, &box, second);
                EventLoopWait::Sleep(300); // ...but this wait runs inside it
                QVERIFY(!firstReturned);
            });
            box.exec();
            firstReturned = true;
            // The second message stays until it is answered.
            QVERIFY(WaitFor([&] { return !box.isVisible(); }));
        }

        QVERIFY(secondReturnedAtOnce);
        QVERIFY(shownAfterIt);
        QCOMPARE(textShown, QString("Zero calibration succeed!"));
        QVERIFY(firstReturned);
        QVERIFY(!box.isVisible());
        // The OK answered the second message, not the first one's caller.
        if (first != "show")
            QVERIFY(!box.m_bResult);
        QCOMPARE(warnings.Containing("Recursive call"), QStringList());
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
