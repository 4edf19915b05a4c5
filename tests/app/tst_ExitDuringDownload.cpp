// Exit, or the main window's close button, while a calibration page
// downloads into the probe's memory, or the channel table copies a channel
// into another (or initializes it from MCH00), with the program ending as it
// ends for a user (a process of its own, quit on the last window as the
// program sets it): the close waits for the writes, the box that tells how
// they went (written whole, or the channel half-written) shows and stays
// until it is answered, and only then does the program end, the port closed
// and nothing more sent to the probe, whose channel holds what was written.
// Without a close, the box holds nothing: the status line and the pages
// come back while it is up, the window takes a click after it, and Exit
// ends the program.

#include "MainWindowFixture.h"

#include "link/qxMessageDlg.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <memory>

class tst_ExitDuringDownload : public QObject, public MainWindowFixture
{
    Q_OBJECT

    // How long the box is left up before the user answers it: the program
    // that did not wait for the answer took it away within a few
    // milliseconds.
    static constexpr int kBoxUpMs = 300;

    // The registers of a memory channel, as the probe holds them.
    struct Registers {
        QList<double> matrix;
        double whiteX = 0, whiteY = 0, whiteLv = 0;
        QString name, date;
        bool operator==(const Registers& o) const
        {
            return matrix == o.matrix && whiteX == o.whiteX && whiteY == o.whiteY && whiteLv == o.whiteLv
                && name == o.name && date == o.date;
        }
        QString Text() const
        {
            QStringList m;
            for (double v : matrix)
                m << QString::number(v, 'g', 17);
            return QStringLiteral("[%1] white %2 %3 %4 name \"%5\" date \"%6\"")
                .arg(m.join(' '))
                .arg(whiteX, 0, 'g', 17)
                .arg(whiteY, 0, 'g', 17)
                .arg(whiteLv, 0, 'g', 17)
                .arg(name, date);
        }
    };

    static Registers Of(const ProbeChannel& c)
    {
        Registers r;
        r.matrix = QList<double>(c.matrix, c.matrix + 9);
        r.whiteX = c.whiteX;
        r.whiteY = c.whiteY;
        r.whiteLv = c.whiteLv;
        r.name = c.name;
        r.date = c.date;
        return r;
    }

    // `before` with every write of `received` that the probe took.
    static Registers Written(Registers before, const QList<QByteArray>& received, const QString& refused)
    {
        for (const QByteArray& command : received) {
            if (!command.startsWith("CMW,"))
                continue;
            const QString reg = QString::fromLatin1(command.split(',').value(1));
            if (reg == refused)
                continue;
            const QByteArray value = command.mid(command.indexOf(',', 4) + 1);
            const int r = reg.toInt();
            if (r >= 0 && r <= 8)
                before.matrix[r] = value.toDouble();
            else if (r == 11)
                before.name = QString::fromLatin1(value);
            else if (r == 12)
                before.date = QString::fromLatin1(value);
            else if (r == 14)
                before.whiteX = value.toDouble();
            else if (r == 15)
                before.whiteY = value.toDouble();
            else if (r == 16)
                before.whiteLv = value.toDouble();
        }
        return before;
    }

    static QStringList WrittenRegisters(const QList<QByteArray>& received)
    {
        QStringList regs;
        for (const QByteArray& command : received) {
            if (command.startsWith("CMW,"))
                regs << QString::fromLatin1(command.split(',').value(1));
        }
        return regs;
    }

    static QString Captured(const QString& out, const QString& pattern)
    {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(out);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("(not printed)");
    }

private slots:
    void boxStaysUntilAnswered_data()
    {
        QTest::addColumn<QString>("page");
        // "" (the page's Download), "copy" (MCH05 into MCH07 in the channel
        // copy dialog), "initialize" (MCH07 from MCH00 in the channel table):
        // the last two from the user page's channel table.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("close"); // "exit", "button" (the window's), "none"
        QTest::addColumn<QString>("refused"); // the register the probe refuses; empty: none
        QTest::addColumn<QString>("box");
        const QString whole = "Download color matrix parameter succeed!";
        const QString half
            = "Solidify memory channel name failed! | The memory channel is half-written: 12 of 14 "
              "values are new.";
        const QString halfCopy
            = "Download color matrix parameter failed! | Solidify memory channel name failed! The probe "
              "refused it. | MCH07 is half-written: Download from MCH05 again to put it right.";
        QTest::newRow("factory, written whole, Exit") << "factory"
                                                      << ""
                                                      << "exit"
                                                      << "" << whole;
        QTest::newRow("factory, half-written, close button") << "factory"
                                                             << ""
                                                             << "button"
                                                             << "11" << half;
        QTest::newRow("user, written whole, close button") << "user"
                                                           << ""
                                                           << "button"
                                                           << "" << whole;
        QTest::newRow("user, half-written, Exit") << "user"
                                                  << ""
                                                  << "exit"
                                                  << "11" << half;
        QTest::newRow("factory, written whole, no close") << "factory"
                                                          << ""
                                                          << "none"
                                                          << "" << whole;
        QTest::newRow("user, half-written, no close") << "user"
                                                      << ""
                                                      << "none"
                                                      << "11" << half;
        QTest::newRow("channel copy, written whole, Exit") << "user"
                                                           << "copy"
                                                           << "exit"
                                                           << "" << whole;
        // The copy dialog and the channel table are modal: the window system
        // gives the main window's close button no click meanwhile, only the
        // program's own Exit reaches it.
        QTest::newRow("channel copy, half-written, Exit") << "user"
                                                          << "copy"
                                                          << "exit"
                                                          << "11" << halfCopy;
        QTest::newRow("channel initialized, written whole, Exit") << "user"
                                                                  << "initialize"
                                                                  << "exit"
                                                                  << ""
                                                                  << "Initialize channel ok!";
    }

    void boxStaysUntilAnswered()
    {
        QFETCH(QString, page);
        QFETCH(QString, write);
        QFETCH(QString, close);
        QFETCH(QString, refused);
        QFETCH(QString, box);
        auto probe = std::make_unique<SimProbe>();
        QVERIFY(probe->IsStarted());
        const QString name = "Exit " + close;
        probe->Sim().Edit([&](ProbeModel& m) {
            m.readingNoise = false;
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
            m.channels[7].name = "Old 7";
            m.channels[7].date = "2020-01-01 00:00:00";
            // The sources of a copy and of an initialization.
            m.channels[5].matrix[4] = 1.25;
            m.channels[5].whiteX = 0.301;
            m.channels[5].name = "Five";
            m.channels[0].matrix[0] = 1.125;
            m.channels[0].whiteX = 0.305;
            m.channels[0].date = "2019-05-05 05:05:05";
            if (!refused.isEmpty())
                m.values["CMW.Refuse"] = refused.toLatin1();
            // Each write takes the probe a while (scaled with the
            // program's time-outs), so that the close comes mid-write.
            auto plain = std::make_shared<ProbeModel>();
            m.SetHandler("CMW", [plain](ProbeModel& model, const QList<QByteArray>& args) {
                model.replyDelayMs = 400;
                ProbeChannel& channel = model.channels[model.memoryChannel];
                plain->memoryChannel = model.memoryChannel;
                plain->values = model.values;
                plain->channels[model.memoryChannel] = channel;
                const QByteArray reply = plain->Answer("CMW," + args.join(','));
                channel = plain->channels[model.memoryChannel];
                return reply;
            });
        });
        Registers before;
        probe->Sim().Edit([&](ProbeModel& m) { before = Of(m.channels[7]); });
        probe->ListAs("COM7");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_APP_SCENARIO", "download");
        env.insert("TINTARO_SCENARIO_PAGE", page);
        env.insert("TINTARO_SCENARIO_WRITE", write);
        env.insert("TINTARO_SCENARIO_CLOSE", close);
        env.insert("TINTARO_SCENARIO_NAME", name);
        env.insert("TINTARO_SCENARIO_BOX_MS", QString::number(kBoxUpMs));
        if (page == "factory")
            env.insert("TINTARO_SCENARIO_SETTING_INI", "[sysConfig]\nFactoryCalibrationVisible=KWP7\n");
        const ScenarioOutcome child = RunScenarioChild(env, 40000);
        const QString& out = child.out;
        const QList<QByteArray> received = probe->Sim().ReceivedCommands();
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(child.finished, qPrintable("the program did not end: " + out));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(out.contains("ready=1"), qPrintable(out));
        const bool closes = close != "none";
        // The close waited, saying why in a box that stayed in front of
        // every window, alone, when the user tried to send it away and
        // closed once more; the window took no click meanwhile.
        if (closes)
            QVERIFY2(out.contains("close-held=1 notice=1 notice-stays=1 tab-click=-1"), qPrintable(out));

        // The box was still up after the time given, the program going on:
        // the window shown, its close (if any) waiting for the answer; the
        // status line and the pages were free meanwhile, no other box stayed
        // beside it, the box was in front (the one that says the close waits
        // stays behind it, saying now that it waits for the answer), and
        // after a close nothing more went to the probe.
        QCOMPARE(Captured(out, "window-shown=(\\d)"), QString("1"));
        QCOMPARE(Captured(out, "close-waits=(\\d)"), QString(closes ? "1" : "0"));
        QVERIFY2(Captured(out, "box-up-ms=(\\d+)").toInt() >= kBoxUpMs, qPrintable(out));
        QVERIFY2(Captured(out, "box=\\[(.*)\\]").startsWith(box), qPrintable(out));
        QCOMPARE(Captured(out, "status-write=(\\d)"), QString("0"));
        QCOMPARE(Captured(out, "pages-disabled=(\\d+)"), QString("0"));
        QCOMPARE(Captured(out, "beside=\\[(.*?)\\]"), QString());
        QCOMPARE(Captured(out, "in-front=(\\d)"), QString("1"));
        QCOMPARE(Captured(out, "notice-behind=\\[(.*?)\\]"),
            closes ? QString(
                "The download into the probe's memory has ended: the window closes once its outcome "
                "has been answered.")
                   : QString());
        if (closes)
            QCOMPARE(Captured(out, "handed-while-up=\\[(.*?)\\]"), QString());
        if (!closes) // the window takes a click after the box, and Exit ends it
            QVERIFY2(out.contains("tab-click-after-box=1"), qPrintable(out));

        // Once answered (or, without a close, once Exit was chosen), the
        // program ended at once, the port closed, nothing more sent.
        QVERIFY2(Captured(out, "quit-to-exit-ms=(\\d+)").toInt() < 3000, qPrintable(out));
        QVERIFY2(out.contains("port-open-at-end=0"), qPrintable(out));
        QCOMPARE(Captured(out, "handed-after-exit=\\[(.*?)\\]"), QString());
        if (closes)
            QCOMPARE(Captured(out, "handed-after-box=\\[(.*?)\\]"), QString());

        // The probe got the whole sequence up to the refused write, and the
        // channel holds what it took.
        QStringList registers{"0", "1", "2", "3", "4", "5", "6", "7", "8", "14", "15", "16", "11"};
        if (refused.isEmpty())
            registers << "12";
        QCOMPARE(WrittenRegisters(received), registers);
        if (closes) {
            int last = received.size() - 1;
            while (last >= 0 && !received[last].startsWith("CMW,"))
                --last;
            QCOMPARE(received.mid(last + 1), QList<QByteArray>());
        }
        const Registers written = Written(before, received, refused);
        Registers held;
        probe->Sim().Edit([&](ProbeModel& m) { held = Of(m.channels[7]); });
        QVERIFY2(held == written, qPrintable(held.Text() + "\nwritten: " + written.Text()));
        // Initializing a channel keeps its name.
        QCOMPARE(held.name, refused.isEmpty() && write != "initialize" ? name : QString("Old 7"));
        if (!write.isEmpty()) {
            // The target took the source's matrix and white point, as the
            // probe reports them (7 digits); MCH00's date with them.
            Registers source;
            probe->Sim().Edit([&](ProbeModel& m) { source = Of(m.channels[write == "copy" ? 5 : 0]); });
            const auto reported = [](const Registers& r) {
                QStringList values;
                for (double v : r.matrix + QList<double>{r.whiteX, r.whiteY, r.whiteLv})
                    values << QString::number(v, 'g', 7);
                return values;
            };
            QCOMPARE(reported(held), reported(source));
            if (write == "initialize")
                QCOMPARE(held.date, source.date);
        }
        QVERIFY(held.whiteX != before.whiteX);
    }

    // The notice that the close waits (while the write runs, and behind the
    // write's outcome once it has ended) cannot be sent away: it asks for no
    // title bar, so that no window manager draws a button on it that does
    // nothing (a close, a menu, a minimize or maximize, a help button).
    void endNoticeHasNoDeadButton()
    {
        Init();
        const auto cleanup = qScopeGuard([this] {
            Cleanup();
            qApp->setQuitOnLastWindowClosed(true);
        });
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(probe.OpenSharedPort());
        QXFactoryCalibration* page = FactoryDownloadReady(w, probe, "Notice");
        QVERIFY(page);
        probe.Sim().SetDelayMs(TintaroTest::Unscaled(100));
        probe.Sim().ClearReceived();
        bool held = false;
        When(
            &w,
            [&] {
                const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
                return std::any_of(
                    sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("CMW,"); });
            },
            [&] {
                w.Form().actionExit->trigger();
                held = w.isVisible() && w.CloseWaitsForDownload();
            });
        // The notice while the write runs, then the one behind the outcome.
        QStringList texts;
        QList<Qt::WindowFlags> flags;
        const auto seen = [&](QWidget* box) {
            for (qxMessageDlg* notice : ShownBoxes(&w)) {
                texts << ModalAnswerer::VisibleTexts(notice).join(' ');
                flags << notice->windowFlags();
            }
            if (box->parentWidget() != &w)
                ModalAnswerer::ClickButton(box, "pbOK");
        };
        ModalAnswerer::Run(seen);
        ModalAnswerer::Run(seen);
        page->Form().pbDownload->click();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 30000));
        probe.Sim().SetDelayMs(0);
        QVERIFY(held);
        QCOMPARE(texts.size(), 2);
        QVERIFY2(
            texts.at(0).startsWith("A download into the probe's memory is running"), qPrintable(texts.at(0)));
        QVERIFY2(texts.at(1).startsWith("The download into the probe's memory has ended"),
            qPrintable(texts.at(1)));
        for (const Qt::WindowFlags f : flags) {
            QCOMPARE(int(f & Qt::WindowType_Mask), int(Qt::Dialog));
            const bool noTitleBar = (f & Qt::FramelessWindowHint)
                || ((f & Qt::CustomizeWindowHint) && !(f & Qt::WindowTitleHint));
            QVERIFY2(noTitleBar, qPrintable(QString::number(int(f), 16)));
            const Qt::WindowFlags buttons = Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint
                | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint;
            QCOMPARE(int(f & buttons), 0);
        }
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ExitDuringDownload)
#include "tst_ExitDuringDownload.moc"
