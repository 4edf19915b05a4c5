// A Download into the probe's memory while another window shows something
// modal on top of it, held up by the user: the port panel's refusal of Close
// Port (clicked by the user, or by a timer that opens it at once), or the
// save dialog of the colour gamut window's Export. The writes go
// on under it at the probe's pace and end, the refusal says why the port is
// kept, and once it has gone the Download's box tells how the writes went;
// the channel holds every value written, and the main window takes a click.

#include "MainWindowFixture.h"
#include "PacedWrites.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include "views/qxColorGamut.h"

#include <QApplication>
#include <QElapsedTimer>

class tst_DownloadUnderOtherWindows : public QObject, public MainWindowFixture
{
    Q_OBJECT

    // How long the probe takes over each write before its answer.
    static constexpr int kWriteMs = 400;
    // The download's writes: the matrix, the white point, the name, the date.
    static constexpr int kWrites = 14;

    // What the user saw while holding the other window's box or dialog up.
    struct Held {
        QString said; // the box's texts (a dialog: its caption)
        int writesAtShow = -1; // the writes the probe had received when it showed
        int writesAtEnd = -1; // ... when the user let it go
        bool writeEnded = false; // the write had ended by then
        qint64 upMs = -1; // how long it was up
    };

    static qxColorGamut* GamutWindow()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<qxColorGamut*>(top); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    // What the channel holds of register `reg` equals `value` as written.
    static bool Holds(const ProbeChannel& ch, int reg, const QByteArray& value)
    {
        switch (reg) {
        case 11:
            return ch.name == QString::fromLatin1(value);
        case 12:
            return ch.date == QString::fromLatin1(value);
        case 14:
            return ch.whiteX == value.toDouble();
        case 15:
            return ch.whiteY == value.toDouble();
        case 16:
            return ch.whiteLv == value.toDouble();
        default:
            return reg >= 0 && reg <= 8 && ch.matrix[reg] == value.toDouble();
        }
    }

private slots:
    void init() { Init(); }
    void cleanup()
    {
        FileDialogs::SetAnswerer(nullptr);
        Cleanup();
    }

    void writesGoOnUnderIt_data()
    {
        QTest::addColumn<QString>("page"); // "factory" or "user"
        QTest::addColumn<QString>("other"); // "refusal": Close Port in the port panel; "export": the
                                            // colour gamut window's Export; "refusal from a timer":
                                            // Close Port clicked by a timer, the box opened at once
        QTest::newRow("factory, port panel's refusal") << "factory"
                                                       << "refusal";
        QTest::newRow("factory, gamut window's save dialog") << "factory"
                                                             << "export";
        QTest::newRow("user, port panel's refusal") << "user"
                                                    << "refusal";
        QTest::newRow("user, gamut window's save dialog") << "user"
                                                          << "export";
        QTest::newRow("factory, port panel's refusal from a timer") << "factory"
                                                                    << "refusal from a timer";
        QTest::newRow("user, port panel's refusal from a timer") << "user"
                                                                 << "refusal from a timer";
    }

    void writesGoOnUnderIt()
    {
        QFETCH(QString, page);
        QFETCH(QString, other);
        freshAppDir(settingIni(page == "factory" ? "KWP7" : "", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qxPublicConfig* downloading = page == "factory"
            ? static_cast<qxPublicConfig*>(w.FactoryCalibrationPage())
            : static_cast<qxPublicConfig*>(w.UserCalibrationPage());
        QVERIFY(downloading);
        w.Form().tabWidget->setCurrentWidget(downloading);
        QVERIFY(PanelOpen::On(w.PortSetting(), probe));
        w.PortSetting()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.PortSetting()));
        QPointer<qxColorGamut> gamut;
        if (other == "export") {
            w.Form().actionColorGamut->trigger();
            gamut = GamutWindow();
            QVERIFY(gamut);
            QVERIFY(QTest::qWaitForWindowExposed(gamut));
            QVERIFY(WaitFor([&] { return gamut->OpeningDone() && !gamut->Busy().IsBusy(); }, 10000));
        }
        QVERIFY(MakeDownloadReady(w, downloading, "Under"));

        // Each write takes the probe its time; when each came is recorded.
        const PacedWrites paced(probe, kWriteMs);
        const auto writes = [&] { return paced.Count(); };
        probe.Sim().ClearReceived();

        // The user reads it, and lets it go once every write has gone out
        // and the write has ended, or after four times as long as the
        // writes take the probe.
        Held held;
        QElapsedTimer up;
        const auto holdUp = [&](const QString& said, const std::function<void()>& letGo) {
            held.said = said;
            held.writesAtShow = writes();
            up.start();
            When(
                &w,
                [&] {
                    return (writes() == kWrites && !PortKeeper::WriteRunning())
                        || up.elapsed() > TintaroTest::Scaled(kWriteMs * kWrites * 4);
                },
                [&, letGo] {
                    held.writesAtEnd = writes();
                    held.writeEnded = !PortKeeper::WriteRunning();
                    held.upMs = up.elapsed();
                    letGo();
                });
        };
        QString outcome;
        const auto answerOutcome = [&] {
            ModalAnswerer::Run([&](QWidget* box) {
                outcome = ModalAnswerer::VisibleTexts(box).join('\n');
                ModalAnswerer::ClickButton(box, "pbOK");
            });
        };
        if (other == "export") {
            FileDialogs::SetAnswerer(
                [&](FileDialogs::Kind, const QString& caption, const QString&, const QString&) {
                    // The dialog is up while its answerer waits.
                    bool letGo = false;
                    holdUp(caption, [&letGo] { letGo = true; });
                    WaitFor([&] { return letGo; }, TintaroTest::Scaled(kWriteMs * kWrites * 8));
                    return QString(); // cancelled
                });
            answerOutcome();
        }
        // The user clicks in the other window once the first write is out.
        bool clicked = false;
        When(
            &w, [&] { return writes() >= 1; },
            [&] {
                if (other == "export") {
                    clicked = WindowSystem::PostClick(gamut->findChild<QPushButton*>("pbExport"));
                    return;
                }
                ModalAnswerer::Run([&](QWidget* box) {
                    holdUp(ModalAnswerer::VisibleTexts(box).join('\n'), [box = QPointer<QWidget>(box)] {
                        if (box)
                            ModalAnswerer::ClickButton(box, "pbOK");
                    });
                });
                answerOutcome();
                auto* closePort = w.PortSetting()->findChild<QPushButton*>("pbcloseport");
                if (other == "refusal") {
                    clicked = WindowSystem::PostClick(closePort);
                    return;
                }
                // Not a queued click: a timer's, whose box opens inside
                // whatever loop runs the timer.
                clicked = closePort != nullptr;
                QTimer::singleShot(0, closePort, [closePort] { closePort->click(); });
            });
        downloading->findChild<QPushButton*>("pbDownload")->click();
        // The refusal closes by itself once the write has let the port go,
        // and the outcome may be answered before the user's letting go has
        // been noted: both are waited for.
        QVERIFY(WaitFor([&] { return !outcome.isEmpty() && held.writesAtEnd >= 0; }, 20000));
        QVERIFY(clicked);

        QCOMPARE(held.said,
            other == "export" ? QString("Select export path") : PortKeeper::Reason(PortKeeper::Write));
        // The box or dialog came during the writes, and every write went out
        // and was answered while it was up, at the probe's pace: no gap
        // between two writes near as long as the time it was up.
        QVERIFY2(held.writesAtShow >= 1 && held.writesAtShow < kWrites,
            qPrintable(QString::number(held.writesAtShow)));
        QCOMPARE(held.writesAtEnd, kWrites);
        QVERIFY(held.writeEnded);
        const qint64 longestGapMs = paced.LongestGapMs();
        QVERIFY2(
            longestGapMs >= TintaroTest::Scaled(kWriteMs) - 1, qPrintable(QString::number(longestGapMs)));
        QVERIFY2(longestGapMs < held.upMs / 2,
            qPrintable(QString("longest gap %1 ms, up %2 ms").arg(longestGapMs).arg(held.upMs)));

        // Then the Download's own box: all written. The channel holds every
        // value written, the port is open still.
        QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));
        QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        ProbeChannel channel;
        probe.Sim().Edit([&](ProbeModel& m) { channel = m.channels[7]; });
        QStringList registers;
        for (const QByteArray& command : probe.Sim().ReceivedCommands()) {
            if (!command.startsWith("CMW,"))
                continue;
            const int reg = command.split(',').value(1).toInt();
            registers << QString::number(reg);
            QVERIFY2(Holds(channel, reg, command.mid(command.indexOf(',', 4) + 1)), command.constData());
        }
        QCOMPARE(registers,
            QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "14", "15", "16", "11", "12"}));
        QCOMPARE(channel.name, QString("Under"));

        // The main window takes a click.
        QVERIFY(ClickThroughTheWindowSystem(w).mainTab);
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_DownloadUnderOtherWindows)
#include "tst_DownloadUnderOtherWindows.moc"
