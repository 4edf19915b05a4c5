#include "link/qxMessageDlg.h"

#include "TintaroTest.h"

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

    void progressNoticeRelabelledWhileOpen()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        box.SetMessage("Zero calibrating...", false, false);
        QVERIFY(!Button(box, "pbOK")->isVisibleTo(&box));
        QVERIFY(!Button(box, "pbCancel")->isVisibleTo(&box));

        bool secondExecReturned = false;
        bool stillOpenAfterIt = false;
        QString textShown;
        // The reply handler, running inside the first exec().
        QTimer::singleShot(100, [&] {
            box.SetMessage("Zero calibration succeeded!", false, true);
            QTest::ignoreMessage(QtWarningMsg, "QDialog::exec: Recursive call detected");
            box.exec(); // returns at once: the box is already running
            secondExecReturned = true;
            stillOpenAfterIt = box.isVisible();
            textShown = Text(box)->text();
            QTimer::singleShot(50, [&] { Button(box, "pbOK")->click(); });
        });
        box.exec();

        QVERIFY(secondExecReturned);
        QVERIFY(stillOpenAfterIt);
        QCOMPARE(textShown, QString("Zero calibration succeeded!"));
        QVERIFY(Button(box, "pbOK")->isVisibleTo(&box));
        QVERIFY(!box.isVisible());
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
        QVERIFY(Text(box)->text().isEmpty()); // the owner sets its message again
        box.SetMessage(QString::fromUtf8("串口未打开!"), true, true);
        Snapshot(box, "qxMessageDlg_zh");

        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(box.windowTitle(), QString("qxMessageDlg"));
        QCOMPARE(Button(box, "pbOK")->text(), QString("OK"));
        QCOMPARE(Button(box, "pbCancel")->text(), QString("Cancel"));
        box.close();
    }
};

TINTARO_TEST_MAIN(tst_MessageBox)
#include "tst_MessageBox.moc"
