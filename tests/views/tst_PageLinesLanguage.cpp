// The failure line of the spectrum tab, the colour gamut window, the JWA
// waveform page and the command console follows a change of language in
// both directions, as the program switches it (the Chinese catalogue put
// in, then taken out again), and goes when what it says stops being true.

#include "ProbeFixture.h"

#include "shell/QXCommandTooler.h"
#include "ui_qxColorGamut.h"
#include "ui_qxSpectrum.h"
#include "ui_qxWaveFormJWA.h"
#include "views/qxColorGamut.h"
#include "views/qxSpectrum.h"
#include "wave/qxWaveFormJWA.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

// Checks that the failure line of four windows shows the text of the catalogue in force, and that
// a JWA port line clears once the port is back. Each case switches the language, opens the window,
// makes the simulated probe fail, and waits for the line to equal the translated text. It then
// switches away and back, comparing after each switch. The expected text comes from a lambda run
// again after every switch, so it must use the same context and source string as the window.
// cleanup takes the Chinese catalogue out before stopping the fixture, so each case starts without
// it.
class tst_PageLinesLanguage : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;

    // The language change reaches every window, as at a switch of the main
    // window's language actions.
    static void Deliver()
    {
        // Delivery is repeated so that language-change events posted while an earlier round is
        // handled also reach their widgets before any line is read.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    static QString Tr(const char* context, const char* source)
    {
        // Looked up at each call, so the same context and source give the other language's text
        // once the catalogue is switched.
        return QCoreApplication::translate(context, source);
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        // Runs before Stop and even after a failed case, so the next case does not start with the
        // Chinese catalogue in.
        TintaroTest::UseChinese(false);
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void lineFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("shownInChinese");
        QTest::newRow("spectrum: the reading failed, shown in Chinese") << "spectrum" << true;
        // This row starts untranslated, so its round trip goes from the source text to Chinese and
        // back.
        QTest::newRow("colour gamut: a group not measured") << "gamut" << false;
        QTest::newRow("JWA waveform: the sampling failed, shown in Chinese") << "jwa" << true;
        QTest::newRow("command console: no answer in time, shown in Chinese") << "console" << true;
    }

    void lineFollowsTheLanguage()
    {
        QFETCH(QString, page);
        QFETCH(bool, shownInChinese);
        const auto switchTo = [](bool chinese) {
            QVERIFY(TintaroTest::UseChinese(chinese));
            Deliver();
        };
        // The window is built after the first switch, so the first text it shows is already in
        // that language.
        switchTo(shownInChinese);
        // Owning the window here deletes it at the end of the case, before cleanup stops the
        // fixture.
        std::unique_ptr<qxPublicConfig> window;
        // What the line says in the language of the moment.
        std::function<QString()> said;
        if (page == "spectrum") {
            auto* spectrum = new qxSpectrum(f.hub.get());
            window.reset(spectrum);
            spectrum->resize(1270, 580);
            spectrum->show();
            // MES answered with ER10 makes the reading fail; AcceptNext answers the next modal
            // box, so it does not count as unexpected in cleanup.
            f.probe->Sim().SetErrorFor("MES", "ER10");
            ModalAnswerer::AcceptNext();
            spectrum->Form().pb_Measure->click();
            said = [] { return Tr("qxSpectrum", "Mes failed!"); };
        } else if (page == "gamut") {
            auto* gamut = new qxColorGamut(f.hub.get());
            window.reset(gamut);
            gamut->show();
            // The gamut window does its opening work first; the wait allows the scaled 10 s plus 2
            // s.
            QVERIFY(WaitFor([gamut] { return gamut->OpeningDone(); }, TintaroTest::Scaled(10000) + 2000));
            f.probe->Sim().SetErrorFor("MES", "ER10");
            ModalAnswerer::AcceptNext();
            QPushButton* mes = gamut->Form().pbmes1;
            mes->click();
            auto* group = qobject_cast<QGroupBox*>(mes->parentWidget());
            QVERIFY(group);
            // The expected gamut line joins two translated strings with the group's title, read
            // again at each call.
            said = [group] {
                return Tr("qxColorGamut", "%1\n%2 was not measured and keeps its values.")
                    .arg(Tr("qxColorGamut", "Measurement is failed!"), group->title());
            };
        } else if (page == "jwa") {
            auto* jwa = new qxWaveFormJWA(f.hub.get());
            window.reset(jwa);
            jwa->resize(jwa->minimumSizeHint().expandedTo(QSize(1110, 600)));
            jwa->show();
            QMetaObject::invokeMethod(jwa, "UpdateWidget");
            QVERIFY(WaitFor([jwa] { return !jwa->PortBusy() && jwa->Form().pb_Measure->isEnabled(); }));
            f.probe->Sim().SetErrorFor("JWA", "ER10");
            jwa->Form().pb_Measure->click();
            QVERIFY(
                WaitFor([jwa] { return jwa->Form().pb_Measure->isEnabled() && !jwa->IsWaiting(); }, 8000));
            said = [] { return Tr("qxWaveFormJWA", "Sampling measure is failed!"); };
        } else {
            auto* console = new QXCommandTooler(f.hub.get(), "Command Tool");
            window.reset(console);
            console->show();
            // A mute probe and a 100 ms time-out make the console fail quickly with its time-out
            // line.
            f.probe->Sim().SetMute(true);
            console->findChild<QLineEdit*>("le_commandText")->setText("TYP");
            console->findChild<QLineEdit*>("le_timeOut")->setText("100");
            console->findChild<QPushButton*>("pbSendCmd")->click();
            said = [] { return Tr("QXCommandTooler", "Command execution error time out!"); };
        }
        // On failure the message shows the line as it actually stands.
        QVERIFY2(WaitFor([&] { return window->FailureText() == said(); }, 5000),
            qPrintable(window->FailureText()));
        const QString first = said();

        switchTo(!shownInChinese);
        const QString second = said();
        // If the text were the same in both languages, the check that the line follows would prove
        // nothing.
        QVERIFY2(second != first, qPrintable(second));
        QCOMPARE(window->FailureText(), second);

        switchTo(shownInChinese);
        // Switching back must restore exactly the first text.
        QCOMPARE(window->FailureText(), first);
    }

    // A run of the JWA waveform page that finds the port closed says so;
    // once the page finds a port open again, the line goes.
    void jwaPortLineGoesWhenThePortIsBack()
    {
        qxWaveFormJWA jwa(f.hub.get());
        jwa.resize(jwa.minimumSizeHint().expandedTo(QSize(1110, 600)));
        jwa.show();
        QMetaObject::invokeMethod(&jwa, "UpdateWidget");
        QVERIFY(WaitFor([&] { return !jwa.PortBusy() && jwa.Form().pb_Measure->isEnabled(); }));
        // The port goes between the click and the run it schedules.
        jwa.Form().pb_Measure->click();
        f.probe->CloseSharedPort();
        // The expected line is taken in the untranslated context, since this case never switches
        // the language.
        const QString notOpen = Tr("qxWaveFormJWA", "Serial port is not opened!");
        QVERIFY2(WaitFor([&] { return jwa.FailureText() == notOpen; }, 5000), qPrintable(jwa.FailureText()));
        QMetaObject::invokeMethod(&jwa, "UpdateWidget");
        // An update while the port is still closed leaves the line in place.
        QCOMPARE(jwa.FailureText(), notOpen);

        QVERIFY(f.probe->OpenSharedPort());
        QMetaObject::invokeMethod(&jwa, "UpdateWidget");
        // The line is cleared on the first update that finds the port open, before any new run.
        QCOMPARE(jwa.FailureText(), QString());
        QVERIFY(WaitFor([&] { return !jwa.PortBusy() && jwa.Form().pb_Measure->isEnabled(); }));
    }
};

TINTARO_TEST_MAIN(tst_PageLinesLanguage)
#include "tst_PageLinesLanguage.moc"
