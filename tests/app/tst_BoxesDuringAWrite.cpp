// Message boxes while the factory page's Download writes into the probe's
// memory at the probe's pace.
//
// The port panel's refusal of Close Port names the write that keeps the
// port: it stays up while the write runs, goes as soon as the write has
// ended (its last write answered, or the probe unplugged mid-write), and the
// Download's own box, which tells how the write went, follows at once.
//
// Exit held during the write (the program as a user runs it, in a process
// of its own): from then on the notice that the program waits for the write
// stays in front, and nothing the user does in another window starts (the
// colour gamut window's Export or measurement, a page's save): nothing is
// done or dropped without a word. Then the box that tells how the write
// went; answered, the program ends.
//
// After either, the main window takes a click.

#include "MainWindowFixture.h"
#include "PacedWrites.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include "link/qxMessageDlg.h"
#include "views/qxColorGamut.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <optional>

namespace
{

// How long the probe takes over each register write before its answer.
constexpr int kWriteMs = 400;
// The download's writes: the matrix, the white point, the name, the date.
constexpr int kWrites = 14;
// How soon after the write's end the refusal has gone and the Download's box
// shows: both come from the event loop at once, this is the busy machine's
// margin.
constexpr int kSoonMs = 1500;

QString BoxText(QWidget* box)
{
    return ModalAnswerer::VisibleTexts(box).join(QLatin1Char('\n'));
}

qxColorGamut* GamutWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<qxColorGamut*>(top); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Opens the colour gamut window from the menu and waits until it is done
// with the probe.
qxColorGamut* OpenGamutWindow(qxTintaro& w)
{
    w.Form().actionColorGamut->trigger();
    qxColorGamut* gamut = GamutWindow();
    if (!gamut || !QTest::qWaitForWindowExposed(gamut)
        || !WaitFor([&] { return gamut->OpeningDone() && !gamut->Busy().IsBusy(); }, 10000))
        return nullptr;
    return gamut;
}

// Every showing of a message box from `since()` on: its text and whose it
// is, in the order shown.
class BoxesShown : public QObject
{
public:
    struct Shown {
        QPointer<qxMessageDlg> box;
        QString text;
    };
    explicit BoxesShown(std::function<bool()> since)
        : m_since(std::move(since))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_since()) {
            if (auto* box = qobject_cast<qxMessageDlg*>(watched))
                m_shown.append({box, BoxText(box)});
        }
        return false;
    }
    const QList<Shown>& All() const { return m_shown; }
    // Their texts, in the order shown, joined by " / ".
    QString Texts() const
    {
        QStringList texts;
        for (const Shown& shown : m_shown)
            texts << shown.text;
        return texts.join(QLatin1String(" / "));
    }

private:
    std::function<bool()> m_since;
    QList<Shown> m_shown;
};

// The child process: Exit while the factory page's Download writes, then
// what TINTARO_BOXES_CLICK names, as the user does it through the window
// system (so that whatever is modal holds it back):
// - "export": the colour gamut window's Export, onto a new file;
// - "export-existing": the same onto a file that exists;
// - "measure": the colour gamut window's Mes.1;
// - "save": the factory page's Export of its result file;
// - "second-exit": Escape and the title bar's close button on the notice
//   that the program waits for the write, the main window's close button,
//   and File > Exit once more;
// - "box-up": the colour gamut window's Export onto a file that exists
//   before the Exit, so that its question whether to replace the file is up
//   at the Exit; then OK on that question.
// Each time with a click on the main window's next tab. Prints what it saw;
// returns the event loop's exit code.
int RunExitScenario(int argc, char** argv)
{
    TestEnv env;
    QApplication app(argc, argv);
    TintaroTest::InitApplication(app);
    if (!env.WriteFile(
            QStringLiteral("sysconfig/setting.ini"), "[sysConfig]\nFactoryCalibrationVisible=KWP7\n"))
        return 3;
    const QString click = qEnvironmentVariable("TINTARO_BOXES_CLICK");
    const bool boxUp = click == QLatin1String("box-up");
    const bool existing = click == QLatin1String("export-existing") || boxUp;
    const QString exported = env.Path(QStringLiteral("gamut.csv"));
    const QString saved = env.Path(QStringLiteral("result.factoryResult"));
    const QByteArray old("old\n");
    if (existing && !env.WriteFile(QStringLiteral("gamut.csv"), old))
        return 3;
    FileDialogAnswer answer(click == QLatin1String("save") ? saved : exported);
    const auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    const auto fileText = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };

    auto* w = new qxTintaro;
    w->show();
    w->PortSetting()->show();
    QXFactoryCalibration* page = w->FactoryCalibrationPage();
    if (!page)
        return 3;
    // Tall enough for the factory page's lowest buttons.
    w->resize(w->width(), qMax(w->height(), w->sizeHint().height()) + 200);
    w->Form().tabWidget->setCurrentWidget(page);
    qxColorGamut* gamut = nullptr;
    bool ready = OpenFromPanel(*w, QStringLiteral("COM7"));
    if (ready)
        gamut = OpenGamutWindow(*w);
    ready = gamut && MakeDownloadReady(*w, page, QStringLiteral("Boxes"));
    say(QStringLiteral("ready=%1").arg(ready ? 1 : 0));
    if (!ready)
        return 3;

    struct Record {
        bool exited = false; // File > Exit was chosen
        bool exitDue = false;
        bool exportDue = false; // box-up: the export before the Exit
        int tabAtExit = -1; // the tab shown then; the next one is clicked
        bool clicked = false; // the row's clicks went out
        int handedAtExit = -1;
        QList<QByteArray> handed;
        // At each register write after the Exit: the notice in front.
        int writesAfterExit = 0;
        int noticeInFront = 0;
        QPointer<qxMessageDlg> question; // box-up: the question up at the Exit
        quint64 questionNo = 0;
        QElapsedTimer sinceAnswer;
    };
    auto record = std::make_shared<Record>();
    DailyLogTail log;
    BoxesShown boxes([record] { return record->exited; });
    const auto notice = [w] { return ShownBoxes(w).value(0, nullptr); };
    const auto isNotice
        = [w](const BoxesShown::Shown& shown) { return shown.box && shown.box->parentWidget() == w; };
    const auto isOutcome
        = [page](const BoxesShown::Shown& shown) { return shown.box && shown.box->parentWidget() == page; };
    // Every other box shown from the Exit on.
    const auto others = [&] {
        QStringList texts;
        for (const BoxesShown::Shown& shown : boxes.All()) {
            if (!isNotice(shown) && !isOutcome(shown))
                texts << QString(shown.text).replace(QLatin1Char('\n'), QLatin1String(" | "));
        }
        return texts;
    };
    // Such a box is sent away a moment after it showed, so that the program
    // goes on and tells what it saw.
    QTimer sendAway;
    QObject::connect(&sendAway, &QTimer::timeout, [&] {
        for (const BoxesShown::Shown& shown : boxes.All()) {
            if (shown.box && shown.box->isVisible() && !isNotice(shown) && !isOutcome(shown))
                shown.box->close();
        }
    });
    sendAway.start(300);

    // The clicks after the Exit, as the window system hands them over.
    QTabWidget* tabs = w->Form().tabWidget;
    const auto clickAfterExit = [&, record] {
        bool clicked = true;
        if (click == QLatin1String("export") || click == QLatin1String("export-existing")) {
            clicked = WindowSystem::PostClick(gamut->findChild<QPushButton*>(QStringLiteral("pbExport")));
        } else if (click == QLatin1String("measure")) {
            clicked = WindowSystem::PostClick(gamut->findChild<QPushButton*>(QStringLiteral("pbmes1")));
        } else if (click == QLatin1String("save")) {
            clicked
                = WindowSystem::PostClick(page->findChild<QPushButton*>(QStringLiteral("pbExportResult")));
        } else if (click == QLatin1String("second-exit")) {
            qxMessageDlg* shown = notice();
            clicked = shown && WindowSystem::PostKey(shown, Qt::Key_Escape, QStringLiteral("\x1b"))
                && WindowSystem::Close(shown) && WindowSystem::Close(w);
            w->Form().actionExit->trigger();
        } else if (boxUp) {
            clicked = record->question && record->question->isVisible()
                && WindowSystem::PostClick(record->question->findChild<QPushButton*>(QStringLiteral("pbOK")));
        }
        QTabBar* bar = tabs->tabBar();
        clicked
            = WindowSystem::PostClickAt(bar, bar->tabRect((record->tabAtExit + 1) % tabs->count()).center())
            && clicked;
        record->clicked = clicked;
    };
    // File > Exit once the third register write has gone to the port (with
    // box-up, the Export before it at the first one); then the clicks.
    qxPublicConfig::SetTransportTap([&, record](const ProbeTransportCall& call) {
        record->handed << call.command;
        if (record->exited && call.command.startsWith("CMW,")) {
            ++record->writesAfterExit;
            if (QApplication::activeModalWidget() == notice())
                ++record->noticeInFront;
        }
        if (boxUp && !record->exportDue && call.command.startsWith("CMW,0,")) {
            record->exportDue = true;
            QTimer::singleShot(0, w, [gamut] {
                WindowSystem::PostClick(gamut->findChild<QPushButton*>(QStringLiteral("pbExport")));
            });
        }
        if (record->exitDue || !call.command.startsWith("CMW,2,"))
            return;
        record->exitDue = true;
        QTimer::singleShot(0, w, [&, record] {
            if (boxUp) {
                // The question is up; the window system gives the main
                // window's menu no click under it, the program's own Exit
                // comes all the same.
                const QList<qxMessageDlg*> up = ShownBoxes(gamut);
                if (!up.isEmpty())
                    record->question = up.last();
                if (record->question)
                    record->questionNo = record->question->Question();
                say(QStringLiteral("question-at-exit=[%1]")
                        .arg(record->question ? BoxText(record->question).replace(QLatin1Char('\n'), " | ")
                                              : QString()));
            }
            log.Mark();
            record->exited = true;
            record->handedAtExit = record->handed.size();
            w->Form().actionExit->trigger();
            say(QStringLiteral("held=%1 ending=%2 notice-in-front=%3")
                    .arg(w->isVisible() && w->CloseWaitsForDownload() ? 1 : 0)
                    .arg(PortKeeper::EndingBegun() ? 1 : 0)
                    .arg(notice() && QApplication::activeModalWidget() == notice() ? 1 : 0));
            record->tabAtExit = tabs->currentIndex();
            clickAfterExit();
        });
    });
    // The Download's box, once the write has ended: answered a moment after
    // it showed.
    When(
        w, [page] { return page->messageDlg->isVisible() && !PortKeeper::WriteRunning(); },
        [&, record] {
            QPointer<qxMessageDlg> box = page->messageDlg;
            // What the clicks after the Exit did: a file written or asked
            // about, a measurement sent or refused.
            QStringList ran;
            if (answer.Calls() > (boxUp ? 1 : 0))
                ran << QStringLiteral("file dialog");
            if (fileText(exported) != (existing ? old : QByteArray("(none)")))
                ran << QStringLiteral("gamut file written");
            if (QFileInfo::exists(saved))
                ran << QStringLiteral("result file written");
            // The write's own commands: its register writes and the
            // factory mode around them.
            for (const QByteArray& command : record->handed.mid(record->handedAtExit)) {
                if (!command.startsWith("CMW,") && !command.startsWith("FCS,"))
                    ran << QString::fromLatin1(command.trimmed());
            }
            if (log.Text().contains(PortKeeper::Reason(PortKeeper::Ending)))
                ran << QStringLiteral("refusal logged");
            if (boxUp && (!record->question || !record->question->isVisible()))
                ran << QStringLiteral("question gone");
            if (boxUp && record->question && record->question->Answered(record->questionNo))
                ran << QStringLiteral("question answered");
            const bool tabClicked
                = record->tabAtExit >= 0 && tabs->currentIndex() == (record->tabAtExit + 1) % tabs->count();
            int notices = 0;
            for (const BoxesShown::Shown& shown : boxes.All()) {
                if (isNotice(shown))
                    ++notices;
            }
            say(QStringLiteral("tab-click=%1 clicked=%2 ran=[%3] notices=%4 in-front=%5/%6 "
                               "outcome-in-front=%7 notice-behind=%8 others=[%9] outcome=[%10]")
                    .arg(tabClicked ? 1 : 0)
                    .arg(record->clicked ? 1 : 0)
                    .arg(ran.join(QLatin1String(", ")))
                    .arg(notices)
                    .arg(record->noticeInFront)
                    .arg(record->writesAfterExit)
                    .arg(QApplication::activeModalWidget() == box.data() ? 1 : 0)
                    .arg(notice() ? 1 : 0)
                    .arg(others().join(QLatin1String(" / ")),
                        BoxText(box).replace(QLatin1Char('\n'), QLatin1String(" | "))));
            QTimer::singleShot(200, w, [box, record] {
                record->sinceAnswer.start();
                if (box)
                    box->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
            });
        });
    QTimer::singleShot(0, w, [page] { page->Form().pbDownload->click(); });
    // Whatever happens, the program says so and ends.
    QTimer::singleShot(60000, w, [] { QCoreApplication::exit(4); });

    const int code = app.exec();
    say(QStringLiteral("answer-to-end-ms=%1 others-at-end=[%2] port-open-at-end=%3 gamut-file=[%4]")
            .arg(record->sinceAnswer.isValid() ? record->sinceAnswer.elapsed() : -1)
            .arg(others().join(QLatin1String(" / ")))
            .arg(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen() ? 1 : 0)
            .arg(QString::fromLatin1(fileText(exported).trimmed())));
    qxPublicConfig::SetTransportTap(nullptr);
    delete w;
    return code;
}

// The child process of a write that owes no outcome (a write scope of the
// hub's, as a writer that tells nothing would hold): File > Exit during it,
// then a click on the main window's next tab and on the port panel's Save
// through the window system; the write ends a second later. Prints what it
// saw; returns the event loop's exit code.
int RunBareWriteScenario(int argc, char** argv)
{
    TestEnv env;
    QApplication app(argc, argv);
    TintaroTest::InitApplication(app);
    const auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    auto* w = new qxTintaro;
    w->show();
    w->PortSetting()->show();
    if (!QTest::qWaitForWindowExposed(w) || !QTest::qWaitForWindowExposed(w->PortSetting()))
        return 3;
    auto write = std::make_shared<std::optional<PageBusy::Scope>>();
    write->emplace(w->Hub()->Busy(), PageBusy::Write);
    bool exited = false;
    BoxesShown boxes([&exited] { return exited; });
    QTabWidget* tabs = w->Form().tabWidget;
    const int tab = tabs->currentIndex();
    QElapsedTimer sinceWriteEnd;
    QTimer::singleShot(0, w, [&] {
        exited = true;
        w->Form().actionExit->trigger();
        QWidget* front = QApplication::activeModalWidget();
        say(QStringLiteral("held=%1 notice-in-front=%2")
                .arg(w->isVisible() && w->CloseWaitsForDownload() ? 1 : 0)
                .arg(front && front->parentWidget() == w ? 1 : 0));
        QTabBar* bar = tabs->tabBar();
        const bool clicked = WindowSystem::PostClickAt(bar, bar->tabRect((tab + 1) % tabs->count()).center())
            && WindowSystem::PostClick(w->PortSetting()->findChild<QPushButton*>(QStringLiteral("pbsave")));
        QTimer::singleShot(TintaroTest::Scaled(1000), w, [&, write, clicked] {
            QWidget* front = QApplication::activeModalWidget();
            say(QStringLiteral("clicked=%1 tab-click=%2 still-in-front=%3 boxes=[%4]")
                    .arg(clicked ? 1 : 0)
                    .arg(tabs->currentIndex() != tab ? 1 : 0)
                    .arg(front && front->parentWidget() == w ? 1 : 0)
                    .arg(boxes.Texts()));
            sinceWriteEnd.start();
            write->reset();
        });
    });
    QTimer::singleShot(60000, w, [] { QCoreApplication::exit(4); });
    const int code = app.exec();
    say(QStringLiteral("write-end-to-end-ms=%1 boxes-at-end=[%2]")
            .arg(sinceWriteEnd.isValid() ? sinceWriteEnd.elapsed() : -1)
            .arg(boxes.Texts()));
    delete w;
    return code;
}

QString Captured(const QString& out, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(out);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("(not printed)");
}

} // namespace

class tst_BoxesDuringAWrite : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void refusalGoesWhenTheWriteEnds_data()
    {
        QTest::addColumn<bool>("unplug"); // the probe is unplugged mid-write
        QTest::newRow("write ends") << false;
        QTest::newRow("probe unplugged mid-write") << true;
    }

    // Close Port in the port panel while the factory page's Download writes:
    // the refusal stays up, unanswered, while the write runs and goes once
    // it has ended; the Download's box follows.
    void refusalGoesWhenTheWriteEnds()
    {
        QFETCH(bool, unplug);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe probe;
        OnChannel7OfItsOwn(probe);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(PanelOpen::On(w.PortSetting(), probe));
        w.PortSetting()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.PortSetting()));
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(page);
        w.Form().tabWidget->setCurrentWidget(page);
        QVERIFY(MakeDownloadReady(w, page, "Refused"));
        const PacedWrites writes(probe, kWriteMs);

        // When the write ended, when the refusal went, when the Download's
        // box showed.
        QElapsedTimer clock;
        clock.start();
        qint64 writeEndedMs = -1, refusalGoneMs = -1, outcomeShownMs = -1;
        QObject follow;
        connect(&PageBusy::AnyWrite(), &PageBusy::writingChanged, &follow, [&](bool writing) {
            if (!writing && writeEndedMs < 0)
                writeEndedMs = clock.elapsed();
        });
        struct Refusal {
            QString text;
            int writesAtShow = -1;
            bool writingAtShow = false;
        } refusal;
        QString outcome;
        QStringList others;
        QPointer<QWidget> refusalBox;
        bool refusalAnswered = false; // by the test, as the user would at last
        BoxesShown shown([] { return true; });
        QObject hides;
        const auto answer = [&](QWidget* box) {
            if (box->parentWidget() == w.PortSetting() && refusalBox.isNull()) {
                // The user leaves it up.
                refusalBox = box;
                refusal.text = BoxText(box);
                refusal.writesAtShow = writes.Count();
                refusal.writingAtShow = PortKeeper::WriteRunning();
                connect(qobject_cast<QDialog*>(box), &QDialog::finished, &hides, [&] {
                    if (refusalGoneMs < 0)
                        refusalGoneMs = clock.elapsed();
                });
                // A refusal that outlives the write by far is answered, so
                // that the Download's box can come and the test can tell.
                QTimer::singleShot(TintaroTest::Scaled(kWriteMs * kWrites * 2) + 4000, box, [&, box] {
                    if (!box->isVisible())
                        return;
                    refusalAnswered = true;
                    ModalAnswerer::ClickButton(box, "pbOK");
                });
                return;
            }
            if (box->parentWidget() == page && outcome.isEmpty()) {
                outcomeShownMs = clock.elapsed();
                outcome = BoxText(box);
            } else {
                others << BoxText(box);
            }
            ModalAnswerer::ClickButton(box, "pbOK");
        };
        for (int i = 0; i < 6; ++i)
            ModalAnswerer::Run(answer);

        bool clicked = false;
        When(
            &w, [&] { return writes.Count() >= 1; },
            [&] {
                clicked = WindowSystem::PostClick(w.PortSetting()->findChild<QPushButton*>("pbcloseport"));
            });
        if (unplug)
            When(
                &w, [&] { return refusalBox && writes.Count() >= 4; }, [&] { probe.Sim().Unplug(); });
        page->Form().pbDownload->click();
        QVERIFY2(
            WaitFor([&] { return !outcome.isEmpty(); }, TintaroTest::Scaled(kWriteMs * kWrites * 6) + 10000),
            qPrintable(QString("write ended at %1 ms, refusal gone at %2 ms, refusal [%3]")
                           .arg(writeEndedMs)
                           .arg(refusalGoneMs)
                           .arg(refusal.text)));
        QVERIFY(clicked);
        qInfo("write ended at %lld ms, refusal gone at %lld ms, box shown at %lld ms", writeEndedMs,
            refusalGoneMs, outcomeShownMs);

        // The refusal came during the write and said what kept the port.
        QCOMPARE(refusal.text, PortKeeper::Reason(PortKeeper::Write));
        QVERIFY(refusal.writingAtShow);
        QVERIFY2(refusal.writesAtShow >= 1 && refusal.writesAtShow < kWrites,
            qPrintable(QString::number(refusal.writesAtShow)));
        // It stayed while the write ran and went once it had ended, unanswered;
        // the Download's box followed at once.
        QVERIFY(writeEndedMs >= 0);
        QVERIFY(!refusalAnswered);
        QVERIFY2(refusalGoneMs >= writeEndedMs && refusalGoneMs - writeEndedMs < kSoonMs,
            qPrintable(
                QString("write ended at %1 ms, refusal gone at %2 ms").arg(writeEndedMs).arg(refusalGoneMs)));
        QVERIFY2(outcomeShownMs >= writeEndedMs && outcomeShownMs - writeEndedMs < kSoonMs,
            qPrintable(QString("write ended at %1 ms, box at %2 ms").arg(writeEndedMs).arg(outcomeShownMs)));
        if (unplug) {
            QVERIFY2(writes.Count() < kWrites, qPrintable(QString::number(writes.Count())));
            QVERIFY2(outcome.contains("half-written"), qPrintable(outcome));
        } else {
            QCOMPARE(writes.Count(), kWrites);
            QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));
            QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        }
        // The refusal was shown once: it did not come back.
        int refusals = 0;
        for (const BoxesShown::Shown& box : shown.All()) {
            if (box.text == refusal.text)
                ++refusals;
        }
        QCOMPARE(refusals, 1);
        QVERIFY(!refusalBox || !refusalBox->isVisible());

        // The main window takes a click, and Exit closes it.
        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 3000));
        QCOMPARE(others, QStringList());
    }

    void nothingStartsAfterTheExit_data()
    {
        QTest::addColumn<QString>("click"); // see RunExitScenario
        QTest::newRow("gamut window's export") << "export";
        QTest::newRow("gamut window's export onto an existing file") << "export-existing";
        QTest::newRow("gamut window's measurement") << "measure";
        QTest::newRow("factory page's save") << "save";
        QTest::newRow("notice sent away, second close, second Exit") << "second-exit";
        QTest::newRow("gamut window's question up at the Exit") << "box-up";
    }

    // Exit while the factory page's Download writes: from then on the notice
    // that the program waits for the write stays in front of every other
    // window, and what the user does there starts nothing: no file is
    // written or asked about, no measurement is sent or refused unseen, the
    // main window's tab does not change, the notice does not go and does not
    // come twice. A question up at the Exit stays up, unanswered. Once the
    // write has ended the Download's box is in front, and answered, the
    // program ends.
    void nothingStartsAfterTheExit()
    {
        QFETCH(QString, click);
        auto probe = std::make_unique<SimProbe>();
        QVERIFY(probe->IsStarted());
        OnChannel7OfItsOwn(*probe);
        const PacedWrites writes(*probe, kWriteMs);
        probe->ListAs("COM7");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_BOXES_SCENARIO", "exit");
        env.insert("TINTARO_BOXES_CLICK", click);
        const ScenarioOutcome child = RunScenarioChild(env, 70000);
        const QString& out = child.out;
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(child.finished, qPrintable("the program did not end: " + out + child.err));
        QCOMPARE(child.status, QProcess::NormalExit);
        QVERIFY2(out.contains("ready=1"), qPrintable(out));
        QCOMPARE(child.code, 0);

        // The close waited for the write, with the notice in front.
        QVERIFY2(out.contains("held=1 ending=1 notice-in-front=1"), qPrintable(out));
        if (click == "box-up")
            QVERIFY2(
                Captured(out, "question-at-exit=\\[(.*?)\\]").contains("already exists"), qPrintable(out));
        // The clicks went out and none started anything; the notice stayed
        // in front at every write after the Exit, once.
        QVERIFY2(out.contains("tab-click=0 clicked=1 ran=[] notices=1 "), qPrintable(out));
        const QStringList inFront = Captured(out, "in-front=(\\d+/\\d+)").split('/');
        QVERIFY2(inFront.size() == 2 && inFront[1].toInt() > 0 && inFront[0] == inFront[1], qPrintable(out));
        // No box showed but the notice and the Download's, which told the
        // write whole in front of the notice.
        QVERIFY2(out.contains("outcome-in-front=1 notice-behind=1 "), qPrintable(out));
        QCOMPARE(Captured(out, "others=\\[(.*?)\\]"), QString());
        QVERIFY2(Captured(out, "outcome=\\[(.*?)\\]").startsWith("Download color matrix parameter succeed!"),
            qPrintable(out));
        QCOMPARE(writes.Count(), kWrites);
        // Answered, the program ended at once, the port closed, no box
        // showed on the way, and the file that existed is as it was.
        const int toEnd = Captured(out, "answer-to-end-ms=(-?\\d+)").toInt();
        QVERIFY2(toEnd >= 0 && toEnd < 3000, qPrintable(out));
        QCOMPARE(Captured(out, "others-at-end=\\[(.*?)\\]"), QString());
        QVERIFY2(out.contains("port-open-at-end=0"), qPrintable(out));
        QCOMPARE(Captured(out, "gamut-file=\\[(.*?)\\]"),
            QString(click == "export-existing" || click == "box-up" ? "old" : "(none)"));
    }

    // Exit while a write runs that owes no box: the notice stays in front
    // while it runs (the main window's tab and the port panel's Save take
    // no click), and once the write has ended the program ends, with no
    // other box.
    void writeWithoutAnOutcomeEndsTheProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TINTARO_BOXES_SCENARIO", "bare-write");
        const ScenarioOutcome child = RunScenarioChild(env, 30000);
        const QString& out = child.out;
        qInfo("%s", qPrintable(out.trimmed()));
        QVERIFY2(child.finished, qPrintable("the program did not end: " + out + child.err));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(out.contains("held=1 notice-in-front=1"), qPrintable(out));
        const QString notice
            = "A download into the probe's memory is running: the window closes when it has ended.";
        QVERIFY2(
            out.contains("clicked=1 tab-click=0 still-in-front=1 boxes=[" + notice + "]"), qPrintable(out));
        const int toEnd = Captured(out, "write-end-to-end-ms=(-?\\d+)").toInt();
        QVERIFY2(toEnd >= 0 && toEnd < 3000, qPrintable(out));
        QCOMPARE(Captured(out, "boxes-at-end=\\[(.*?)\\]"), notice);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("TINTARO_BOXES_SCENARIO") == QLatin1String("bare-write"))
        return RunBareWriteScenario(argc, argv);
    if (qEnvironmentVariableIsSet("TINTARO_BOXES_SCENARIO"))
        return RunExitScenario(argc, argv);
    TINTARO_TEST_RUN(tst_BoxesDuringAWrite, argc, argv)
}

#include "tst_BoxesDuringAWrite.moc"
