// The whole program against the simulated probe, whose readings go through
// the matrix of the memory channel it is on, where a memory channel changes
// under what a page shows:
// - the factory page fitted MCH07, the user page downloads into MCH07, and
//   the factory page, shown again, reads the channel in the background from
//   a slow probe: Download clicked inside that read asks whether to write
//   over the other window's values, and answered OK writes the fit;
// - the same read-again fails while the probe is silent: once the probe
//   answers the page reads the channel again by itself, and a fit made then
//   is written with the name the other window wrote;
// - a copy of MCH07 into MCH09 whose name write goes unanswered: the
//   measurement page shows MCH09 with the name the probe holds there;
// - a copy of MCH05 into MCH07 that stopped at its name (the nine matrix
//   registers answered), then a fit of groups measured with ReGen through
//   MCH07: downloaded, the probe reads the colours it looks at;
// - MCH03 changed while the port was closed: a Download clicked inside the
//   page's read of the port opened again, or after that read failed, writes
//   nothing the page read before the close;
// - an Erase flash the probe did not answer: a Download reads first;
// - the copy dialog open on MCH07 while another window writes a new name
//   into it: the copy keeps that name;
// - a probe that refuses the model query and the date read is asked only
//   now and then, however long the program waits;
// - a Download clicked as the port opens, before the factory page's first
//   read has begun: it says at once that it reads first, then writes.
// Each case ends with the main window taking a click, and Exit closing it.

#include "ClosePortClick.h"
#include "CopyCases.h"
#include "MainWindowFixture.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "link/ChannelRecord.h"
#include "ui_QXUserCalibration.h"
#include "ui_qxFlickerSet.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QTabBar>
#include <QTextEdit>

#include <cmath>

namespace
{
// Red, green and blue of a display as X, Y, Z; the probe's X reads 10 % low.
const double kColours[3][3] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05}};

const QString kOtherName = QStringLiteral("Other");

// The three colours together.
const double kWhite[3] = {95.05, 100.0, 108.9};

// The probe's sensor, before any channel's matrix: X reads 10 % low, some
// of Y shows in Z.
const double kSensor[9] = {0.9, 0.02, 0, 0, 1, 0, 0, 0.04, 1};
// What MCH05 holds, register by register.
const double kMatrix5[9] = {1.25, 0, 0.02, 0, 1.1, 0, 0.03, 0, 0.8};

} // namespace

class tst_ChannelRecordInProgram : public QObject, public MainWindowFixture
{
    Q_OBJECT

    static constexpr int kStepMs = 30000;

    // The probe on MCH07 of its own matrix, every channel named "CHnn".
    static void NamedChannels(SimProbe& probe)
    {
        OnChannel7OfItsOwn(probe);
        probe.Sim().Edit([](ProbeModel& m) {
            for (int ch = 0; ch < 100; ++ch)
                m.channels[ch].name = QStringLiteral("CH%1").arg(ch, 2, 10, QLatin1Char('0'));
        });
    }

    static bool Idle(qxTintaro& w, QXFactoryCalibration* page)
    {
        return !page->SequenceRunning() && !w.UserCalibrationPage()->Busy().IsBusy() && !w.Hub()->PortBusy();
    }

    static QString Title(QXFactoryCalibration* page) { return page->Form().gb_para->title(); }

    // The factory page shown, on `channel`, read and idle.
    static bool FactoryRead(qxTintaro& w, QXFactoryCalibration* page, const QString& channel = "MCH07")
    {
        w.Form().tabWidget->setCurrentWidget(page);
        return WaitFor(
            [&] {
                return page->Form().cb_memorychannnel->currentText() == channel
                    && Title(page) == "Para (Read " + channel + ")" && page->Form().pbRead->isEnabled()
                    && Idle(w, page);
            },
            kStepMs);
    }

    // The main window shown with `shown` its page, and the port opened from
    // its panel.
    static bool Opened(qxTintaro& w, SimProbe& sim, QWidget* shown)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w) || !shown)
            return false;
        w.Form().tabWidget->setCurrentWidget(shown);
        return PanelOpen::On(w.PortSetting(), sim);
    }

    // The user calibration page shown, its read complete and idle.
    static bool UserRead(qxTintaro& w)
    {
        QXUserCalibration* user = w.UserCalibrationPage();
        w.Form().tabWidget->setCurrentWidget(user);
        return WaitFor(
            [&] {
                return user->LastReadComplete() && user->Form().pb_ShowCHInfo->isEnabled()
                    && !user->Busy().IsBusy() && !w.Hub()->PortBusy();
            },
            kStepMs);
    }

    // The factory page's log pane.
    static QString Log(QXFactoryCalibration* page) { return page->Form().textLog->toPlainText(); }

    // The white point a factory Download writes with the matrix: group 4's
    // reference, as x, y and Lv.
    static void TypeWhite(QXFactoryCalibration* page)
    {
        page->Form().le_FlickerX4->setText("0.3127");
        page->Form().le_FlickerY4->setText("0.329");
        page->Form().le_FlickerZ4->setText("100");
    }

    // The probe answers every command `mnemonic` (whose first argument is
    // `first`, when that is given) as `answer` says, given how it answers
    // otherwise.
    static void Answers(SimProbe& probe, const QByteArray& mnemonic, const QByteArray& first,
        const std::function<QByteArray(ProbeModel&, const QList<QByteArray>&, const ProbeModel::Handler&)>&
            answer)
    {
        probe.Sim().Edit([=](ProbeModel& m) {
            const ProbeModel::Handler usual = m.HandlerOf(mnemonic);
            m.SetHandler(mnemonic, [=](ProbeModel& model, const QList<QByteArray>& args) {
                if (!first.isNull() && args.value(0) != first)
                    return usual(model, args);
                return answer(model, args, usual);
            });
        });
    }

    // The probe takes `ms` of its own time (scaled as all its pace is) over
    // each such command before it answers.
    static void Slow(SimProbe& probe, const QByteArray& mnemonic, const QByteArray& first, int ms)
    {
        Answers(probe, mnemonic, first,
            [ms](ProbeModel& m, const QList<QByteArray>& args, const ProbeModel::Handler& usual) {
                m.replyDelayMs = ms;
                return usual(m, args);
            });
    }

    // The probe refuses each such command.
    static void Refuses(SimProbe& probe, const QByteArray& mnemonic, const QByteArray& first)
    {
        Answers(
            probe, mnemonic, first, [](ProbeModel&, const QList<QByteArray>&, const ProbeModel::Handler&) {
                return QByteArray("ER10");
            });
    }

    // What the user saw of a channel copy.
    struct Copied {
        QString told; // the copy dialog's information box as the copy ended
        QElapsedTimer since; // since the copy's writes ended
    };

    // The user opens the channel table with `open` (a calibration page's
    // button, its page shown) and, once the table has read the probe's
    // channels, chooses Dump on MCH07's row; in the copy dialog MCH07 is
    // chosen as the target (its name read into the name field) and MCH05 as
    // the source. `chosen(copy)` runs then, from a callback inside the
    // dialog's loop that must not wait, and sees to the click on the
    // dialog's Download. Once the copy has ended the user closes the dialog
    // with its close button, then the table. Returns once the table has
    // closed.
    static Copied CopyFromTheTable(QPushButton* open, const std::function<void(qxDownloadCoef*)>& chosen)
    {
        QObject scope; // what is left to run ends here
        QPointer<qxMemeryCHInfo> table;
        QPointer<qxDownloadCoef> copy;
        bool opened = false;
        bool clicked = false;
        Copied copied;
        ModalAnswerer::Run([&](QWidget* modal) {
            table = qobject_cast<qxMemeryCHInfo*>(modal);
            opened = table;
            if (!table)
                return;
            When(
                &scope, [&] { return table && !table->IsBusy() && table->RowHasRecord(7); },
                [&] {
                    table->findChild<QTableWidget*>("table_CHInfo")->setCurrentCell(7, 0);
                    table->ContextMenu()->actions().at(2)->trigger(); // Dump
                });
        });
        ModalAnswerer::Run([&](QWidget* modal) {
            copy = qobject_cast<qxDownloadCoef*>(modal);
            if (!copy)
                return;
            QObject::connect(copy->findChild<QPushButton*>("pbDownload"), &QPushButton::clicked, &scope,
                [&] { clicked = true; });
            copy->findChild<QComboBox*>("cb_memoryCH")->setCurrentText("MCH07");
            copy->findChild<QComboBox*>("cb_memoryCH_from")->setCurrentText("MCH05");
            chosen(copy);
        });
        auto* closer = new QTimer(&scope);
        QObject::connect(closer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (copy && top == copy && clicked && !copy->IsCopying()) {
                if (!copied.since.isValid()) {
                    copied.since.start();
                    copied.told = copy->findChild<QTextEdit*>("textEdit_information")->toPlainText();
                }
                WindowSystem::Close(copy);
            } else if (copied.since.isValid() && !copy && table && top == table && !table->IsBusy()) {
                // Once the copy dialog has gone: before it came the table
                // is idle too, between its read and the user's Dump.
                WindowSystem::Close(table);
            }
        });
        closer->start(20);
        WindowSystem::PostClick(open);
        WaitFor([&] { return opened && !table; }, 4 * kStepMs);
        return copied;
    }

    // A three-group fit in the XYZ mode from typed readings; the matrix it
    // shows, or nothing when the fit did not show.
    static QList<double> Fit(QXFactoryCalibration* page)
    {
        Ui::QXFactoryCalibration& form = page->Form();
        form.cb_mode->setCurrentIndex(0);
        form.cb_datagroupcount->setCurrentText("3");
        for (int g = 1; g <= 3; ++g) {
            const double* c = kColours[g - 1];
            const QString n = QString::number(g);
            const auto edit = [&](const QString& name) { return page->findChild<QLineEdit*>(name + n); };
            edit("le_FlickerX")->setText(QString::number(c[0], 'g', 6));
            edit("le_FlickerY")->setText(QString::number(c[1], 'g', 6));
            edit("le_FlickerZ")->setText(QString::number(c[2], 'g', 6));
            edit("le_MFlickerX")->setText(QString::number(c[0] * 0.9, 'g', 6));
            edit("le_MFlickerY")->setText(QString::number(c[1], 'g', 6));
            edit("le_MFlickerZ")->setText(QString::number(c[2], 'g', 6));
        }
        form.pbGenerate->click();
        if (Title(page) != "Para (Generate MCH07)")
            return {};
        return Shown(page);
    }

    // The matrix the factory page shows.
    static QList<double> Shown(QXFactoryCalibration* page)
    {
        QList<double> m;
        for (const char* r : {"X", "Y", "Z"}) {
            for (int c = 1; c <= 3; ++c)
                m << page->findChild<QLineEdit*>(QString("le_RFlicker%1%2").arg(r).arg(c))->text().toDouble();
        }
        return m;
    }

    // The matrix registers of the probe's channel 7, and its name.
    static QString Held(SimProbe& probe, const QList<double>& expected)
    {
        ProbeChannel held;
        probe.Sim().Edit([&](ProbeModel& m) { held = m.channels[7]; });
        QStringList out;
        for (int k = 0; k < 9; ++k) {
            const bool near = std::abs(held.matrix[k] - expected.value(k))
                <= 1e-5 * std::max(1.0, std::abs(expected.value(k)));
            out << (near ? QStringLiteral("=")
                         : QStringLiteral("%1!=%2").arg(held.matrix[k]).arg(expected.value(k)));
        }
        return out.join(' ') + " name " + held.name;
    }

    // The user page downloads its measured white into MCH07 as `name`.
    static bool UserDownloads(qxTintaro& w, const QString& name)
    {
        QXUserCalibration* user = w.UserCalibrationPage();
        w.Form().tabWidget->setCurrentWidget(user);
        if (!MakeDownloadReady(w, user, name))
            return false;
        QString outcome;
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        user->Form().pbDownload->click();
        return WaitFor([&] { return !outcome.isEmpty() && !user->Busy().IsBusy() && !w.Hub()->PortBusy(); },
                   kStepMs)
            && outcome.startsWith("Download color matrix parameter succeed!");
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // The factory page's fit, made before the other window's write or after
    // the page read that write again by itself, is written by Download.
    void fitWrittenAfterTheOthersWrite_data()
    {
        QTest::addColumn<QString>("probe"); // how the probe answers the read-again: "slow", "silent a while"
        QTest::newRow("Download inside a slow read-again") << "slow";
        QTest::newRow("read again once the probe answers") << "silent a while";
    }

    void fitWrittenAfterTheOthersWrite()
    {
        QFETCH(QString, probe);
        const bool slow = probe == "slow";
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(Opened(w, sim, page));
        QVERIFY2(FactoryRead(w, page), qPrintable(Title(page)));

        QList<double> fit;
        if (slow) {
            fit = Fit(page);
            QVERIFY2(!fit.isEmpty(), qPrintable(Title(page)));
        }
        // Another window writes MCH07.
        QVERIFY(UserDownloads(w, kOtherName));

        QStringList boxes;
        QString outcome;
        const auto answerOutcome = [&] {
            ModalAnswerer::Run([&](QWidget* box) {
                outcome = ModalAnswerer::VisibleTexts(box).join('\n');
                ModalAnswerer::ClickButton(box, "pbOK");
            });
        };
        QObject scope; // the checks end with the test
        if (slow) {
            // The factory page shown again reads the channel in the
            // background, each reply 1.5 s coming; Download is clicked
            // (by a timer) inside that read (its first command answered, the matrix
            // owed), and the question answered OK.
            ModalAnswerer::Run([&](QWidget* box) {
                boxes << ModalAnswerer::VisibleTexts(box).join('\n');
                sim.Sim().SetDelayMs(0); // the writes at the probe's usual pace
                ModalAnswerer::ClickButton(box, "pbOK");
            });
            answerOutcome();
            const auto sent = [&](const char* command) {
                return sim.Sim().ReceivedCommands().contains(QByteArray(command));
            };
            bool clicked = false;
            QString titleAtClick;
            When(
                &scope, [&] { return sent("CMR,11"); },
                [&] {
                    titleAtClick = Title(page)
                        + (page->Form().pbDownload->isEnabled() ? "" : " (Download disabled)")
                        + (page->Form().pbDownload->isVisible() ? "" : " (Download hidden)");
                    clicked = !sent("CMR,8");
                    // Clicked from the event loop, inside the read's wait.
                    QTimer::singleShot(0, page->Form().pbDownload, &QPushButton::click);
                });
            sim.Sim().ClearReceived();
            sim.Sim().SetDelayMs(1500);
            w.Form().tabWidget->setCurrentWidget(page);
            QVERIFY2(WaitFor([&] { return !titleAtClick.isEmpty(); }, kStepMs),
                qPrintable(QString::fromLatin1(sim.Sim().ReceivedCommands().join(' '))));
            QVERIFY(clicked);
            QCOMPARE(titleAtClick, QString("Para (Generate MCH07)"));
        } else {
            // The probe silent while the page, shown again, reads the
            // channel: the read fails. Then it answers again.
            sim.Sim().SetMute(true);
            sim.Sim().ClearReceived();
            w.Form().tabWidget->setCurrentWidget(page);
            QVERIFY(WaitFor([&] { return sim.Sim().ReceivedCount() > 0; }, kStepMs));
            QVERIFY(WaitFor([&] { return !page->SequenceRunning(); }, TintaroTest::Scaled(20000) + kStepMs));
            WaitMs(TintaroTest::Scaled(2000));
            QVERIFY2(
                Title(page) == "Para (Read MCH07, since written by another window)", qPrintable(Title(page)));
            sim.Sim().SetMute(false);
            QVERIFY2(WaitFor(
                         [&] {
                             return Title(page) == "Para (Read MCH07)"
                                 && page->Form().le_memorychannelname->text() == kOtherName && Idle(w, page);
                         },
                         TintaroTest::Scaled(20000) + kStepMs),
                qPrintable(Title(page) + " " + page->Form().le_memorychannelname->text()));
            fit = Fit(page);
            QVERIFY2(!fit.isEmpty(), qPrintable(Title(page)));
            answerOutcome();
            page->Form().pbDownload->click();
        }
        const bool ended = WaitFor(
            [&] { return !outcome.isEmpty() && Idle(w, page); }, TintaroTest::Scaled(60000) + kStepMs);
        if (!ended)
            qInfo().noquote() << boxes.join(" | ") << "| log"
                              << page->Form().textLog->toPlainText().right(1500) << "| sent"
                              << sim.Sim().ReceivedCommands().join(' ') << "| seq" << page->SequenceRunning()
                              << "take-up" << int(page->TakeUpState()) << "port busy" << w.Hub()->PortBusy()
                              << "download enabled" << page->Form().pbDownload->isEnabled() << "title"
                              << Title(page) << "modals" << ModalAnswerer::AllTexts();
        QVERIFY(ended);
        sim.Sim().SetDelayMs(0);

        if (slow)
            QCOMPARE(boxes,
                QStringList(
                    "Another window wrote memory channel MCH07 after the values shown were made for it. "
                    "Download writes them over what it wrote: download anyway?"));
        QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));
        QCOMPARE(Held(sim, fit), "= = = = = = = = = name " + kOtherName);
        QCOMPARE(Title(page), QString("Para (Generate MCH07)"));

        ClickAndExit(w);
    }

    // A copy of MCH07 into MCH09 through the channel copy dialog,
    // every write answered but the name's: the measurement page shows MCH09
    // with the name the probe holds there.
    void measurePageFollowsACopy()
    {
        freshAppDir(settingIni("", ""));
        SimProbe probe;
        NamedChannels(probe);
        CopyCases::NameWriteUnanswered(probe);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QXUserCalibration* page = w.UserCalibrationPage();
        QTabWidget* tabs = w.Form().tabWidget;
        tabs->setCurrentWidget(page);
        QVERIFY(PanelOpen::On(w.PortSetting(), probe));
        QVERIFY(WaitFor(
            [&] {
                return page->LastReadComplete() && page->Form().pb_ShowCHInfo->isEnabled()
                    && !page->Busy().IsBusy() && !w.Hub()->PortBusy();
            },
            kStepMs));

        // The table and the copy dialog run their own loops (modal): what the
        // user does in them runs from callbacks inside those loops, none of
        // which waits.
        QObject scope;
        QPointer<qxMemeryCHInfo> table;
        QPointer<qxDownloadCoef> copy;
        ModalAnswerer::Run([&](QWidget* modal) {
            table = qobject_cast<qxMemeryCHInfo*>(modal);
            if (!table)
                return;
            When(
                &scope, [&] { return table && !table->IsBusy() && table->RowHasRecord(9); },
                [&] {
                    table->findChild<QTableWidget*>("table_CHInfo")->setCurrentCell(9, 0);
                    table->ContextMenu()->actions().at(2)->trigger(); // Dump
                });
        });
        ModalAnswerer::Run([&](QWidget* modal) {
            copy = qobject_cast<qxDownloadCoef*>(modal);
            if (!copy)
                return;
            copy->findChild<QComboBox*>("cb_memoryCH")->setCurrentText("MCH09");
            copy->findChild<QComboBox*>("cb_memoryCH_from")->setCurrentText("MCH07");
            WindowSystem::PostClick(copy->findChild<QPushButton*>("pbDownload"));
        });
        // Once the writes have ended (the name's unanswered), the copy
        // dialog goes by its close button, then the table.
        const auto nameSent = [&] {
            const QList<QByteArray> sent = probe.Sim().ReceivedCommands();
            return std::any_of(
                sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("CMW,11,"); });
        };
        auto* closer = new QTimer(&scope);
        QObject::connect(closer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (copy && top == copy && nameSent() && !copy->Busy().IsBusy())
                WindowSystem::Close(copy);
            else if (!copy && nameSent() && table && top == table && !table->IsBusy())
                WindowSystem::Close(table); // once the copy dialog has gone
        });
        closer->start(50);
        page->Form().pb_ShowCHInfo->click(); // returns once the table has closed
        QVERIFY(!table);
        QVERIFY(nameSent());

        ProbeChannel held;
        int on = -1;
        probe.Sim().Edit([&](ProbeModel& m) {
            held = m.channels[9];
            on = m.memoryChannel;
        });
        QCOMPARE(on, 9);
        QCOMPARE(held.name, QString("CH09"));

        qxFlickerSet* measure = w.MeasurePage();
        tabs->setCurrentWidget(measure);
        QVERIFY2(WaitFor(
                     [&] {
                         return measure->Form().cb_memorychannnel->currentText() == "MCH09"
                             && measure->Form().le_memoryname->text() == "CH09";
                     },
                     TintaroTest::Scaled(10000)),
            qPrintable(measure->Form().cb_memorychannnel->currentText() + " "
                + measure->Form().le_memoryname->text()));
        // And it stays so.
        WaitMs(TintaroTest::Scaled(2000));
        QCOMPARE(measure->Form().le_memoryname->text(), QString("CH09"));

        ClickAndExit(w);
    }
    void regenFitAfterACopyStoppedAtItsName_data()
    {
        QTest::addColumn<QString>("table"); // whose button opens the channel table: "factory", "user"
        QTest::addColumn<QString>("name"); // how the probe answers the copy's name write
        // The factory page read MCH07 before the copy, and reads it again.
        QTest::newRow("copied from the factory page, name refused") << "factory"
                                                                    << "refused";
        // The factory page's first read of MCH07 comes after the copy.
        QTest::newRow("copied from the user page, name unanswered") << "user"
                                                                    << "unanswered";
    }

    // A copy of MCH05 into MCH07 from the channel table stops at its name,
    // every matrix register answered: MCH07 holds MCH05's matrix. Three
    // groups measured through it with ReGen ticked are fitted and
    // downloaded: the fit composes with the matrix the readings went
    // through, so the probe then reads the white in front of it as the
    // reference white.
    void regenFitAfterACopyStoppedAtItsName()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        const bool fromFactory = table == "factory";
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        sim.SteadyReadings();
        ProbeModel::Handler nameWrite;
        sim.Sim().Edit([&](ProbeModel& m) {
            nameWrite = m.HandlerOf("CMW");
            std::copy(std::begin(kSensor), std::end(kSensor), m.sensorMatrix);
            std::copy(std::begin(kMatrix5), std::end(kMatrix5), m.channels[5].matrix);
            if (name == "refused")
                m.values["CMW.Refuse"] = "11";
        });
        if (name == "unanswered")
            CopyCases::NameWriteUnanswered(sim);
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(page);
        QXUserCalibration* user = w.UserCalibrationPage();
        QVERIFY(Opened(w, sim, fromFactory ? static_cast<QWidget*>(page) : user));
        if (fromFactory)
            QVERIFY2(FactoryRead(w, page), qPrintable(Title(page)));
        else
            QVERIFY(UserRead(w));

        const Copied copied = CopyFromTheTable(
            fromFactory ? page->Form().pb_ShowCHInfo : user->Form().pb_ShowCHInfo, [](qxDownloadCoef* copy) {
                WindowSystem::PostClick(copy->findChild<QPushButton*>("pbDownload"));
            });
        QVERIFY2(copied.told.startsWith(
                     "Download color matrix parameter failed!\nSolidify memory channel name failed!"),
            qPrintable(copied.told));
        const ProbeChannel copiedInto = Channel(sim, 7);
        QCOMPARE(MatrixText(copiedInto.matrix), MatrixText(kMatrix5));
        QCOMPARE(copiedInto.name, QString("CH07"));
        // The probe takes names again.
        sim.Sim().Edit([&](ProbeModel& m) {
            m.values.remove("CMW.Refuse");
            m.SetHandler("CMW", nameWrite);
        });

        // Three groups measured through MCH07 with ReGen, fitted and
        // downloaded.
        QVERIFY2(FactoryRead(w, page), qPrintable(Title(page)));
        Ui::QXFactoryCalibration& form = page->Form();
        form.cb_mode->setCurrentIndex(0); // XYZ
        form.cb_datagroupcount->setCurrentText("3");
        form.le_mestimes->setText("1");
        form.chb_ReGen->setChecked(true);
        QVERIFY(WaitFor([&] { return Idle(w, page); }, kStepMs));
        for (int g = 1; g <= 3; ++g) {
            const double* c = kColours[g - 1];
            const QString n = QString::number(g);
            const auto edit = [&](const QString& name) { return page->findChild<QLineEdit*>(name + n); };
            edit("le_FlickerX")->setText(QString::number(c[0], 'g', 6));
            edit("le_FlickerY")->setText(QString::number(c[1], 'g', 6));
            edit("le_FlickerZ")->setText(QString::number(c[2], 'g', 6));
            sim.Sim().Edit([c](ProbeModel& m) { m.SetXYZ(c[0], c[1], c[2]); });
            ClickSoon(page->findChild<QPushButton*>("pbmes" + n));
            QVERIFY2(WaitFor([&] { return edit("le_MFlickerY")->text().toDouble() != 0 && Idle(w, page); },
                         kStepMs),
                qPrintable(Log(page).right(500)));
        }
        // The white point written with the matrix: the three colours
        // together.
        form.le_FlickerX4->setText(QString::number(kWhite[0], 'g', 6));
        form.le_FlickerY4->setText(QString::number(kWhite[1], 'g', 6));
        form.le_FlickerZ4->setText(QString::number(kWhite[2], 'g', 6));
        ClickSoon(form.pbGenerate);
        QVERIFY2(WaitFor([&] { return Title(page) == "Para (Generate MCH07)" && Idle(w, page); }, kStepMs),
            qPrintable(Log(page).right(500)));
        QString outcome;
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        ClickSoon(form.pbDownload);
        QVERIFY2(WaitFor([&] { return !outcome.isEmpty() && Idle(w, page); }, kStepMs),
            qPrintable(Log(page).right(500)));
        QCOMPARE(outcome, QString("Download color matrix parameter succeed!"));

        // The white in front of the probe reads as the reference white.
        sim.Sim().Edit([](ProbeModel& m) { m.SetXYZ(kWhite[0], kWhite[1], kWhite[2]); });
        ReadsWhite(w, kWhite, kStepMs);

        ClickAndExit(w);
    }

    void downloadAfterTheReopenWritesNothingReadBefore_data()
    {
        QTest::addColumn<bool>("failed"); // the read as the port opened again failed; else it is slow
        QTest::newRow("clicked inside the read") << false;
        QTest::newRow("clicked after the read failed") << true;
    }

    // The factory page read MCH03; the user closed the port, and another
    // program left MCH03 changed meanwhile; the port is opened again. A
    // Download clicked while the page reads the channel again (the probe
    // slow to tell its channel), or after that read failed and the probe
    // answers again, writes nothing the page read before the close: MCH03
    // keeps what the other program left there.
    void downloadAfterTheReopenWritesNothingReadBefore()
    {
        QFETCH(bool, failed);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        sim.Sim().Edit([](ProbeModel& m) { m.memoryChannel = 3; });
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(Opened(w, sim, page));
        Ui::QXFactoryCalibration& form = page->Form();
        QVERIFY2(FactoryRead(w, page, "MCH03"), qPrintable(Title(page)));
        TypeWhite(page);

        QVERIFY(ClosePortClick::On(w.PortSetting()).said.isEmpty());
        ModalAnswerer::Clear(); // the answer kept for a refusal that did not come
        QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
        sim.Sim().Edit([](ProbeModel& m) {
            m.channels[3].matrix[0] = 3.0;
            m.channels[3].name = "THIRD";
        });
        const ProbeChannel left = Channel(sim, 3);
        if (!failed)
            Slow(sim, "STR", "3", 2500);

        QObject scope; // the checks end with the test
        QString outcome;
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        bool clicked = false;
        // The page's own read of the channel has begun.
        When(
            &scope,
            [&] {
                return page->TakeUpState() == QXFactoryCalibration::TakeUp::Running
                    && Sent(sim).contains("STR,3");
            },
            [&] {
                if (failed) {
                    sim.Sim().SetMute(true);
                } else {
                    clicked = true;
                    ClickSoon(form.pbDownload);
                }
            });
        sim.Sim().ClearReceived();
        QVERIFY(PanelOpen::On(w.PortSetting(), sim));
        if (failed) {
            QVERIFY2(WaitFor(
                         [&] {
                             return page->FailureText().startsWith("Read memory channel failed!")
                                 && !page->SequenceRunning();
                         },
                         kStepMs),
                qPrintable(page->FailureText()));
            sim.Sim().SetMute(false);
            clicked = true;
            ClickSoon(form.pbDownload);
        }
        QVERIFY2(WaitFor([&] { return !outcome.isEmpty() && Idle(w, page); }, 2 * kStepMs),
            qPrintable(page->FailureText() + '\n' + Log(page).right(500)));
        QVERIFY(clicked);
        QVERIFY2(
            Log(page).contains("Reading MCH03 before the download..."), qPrintable(Log(page).right(800)));
        // Nothing read before the close went back: what was written (when
        // anything was) is what the channel held.
        const ProbeChannel held = Channel(sim, 3);
        QCOMPARE(MatrixText(held.matrix), MatrixText(left.matrix));
        QCOMPARE(held.name, QString("THIRD"));
        for (const QString& c : Sent(sim)) {
            QVERIFY2(!c.startsWith("CMW,0,") || c == "CMW,0,3", qPrintable(c));
            QVERIFY2(!c.startsWith("CMW,11,") || c == "CMW,11,THIRD", qPrintable(c));
        }
        QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));

        ClickAndExit(w);
    }

    void downloadAfterAnEraseTimeOutReadsFirst_data()
    {
        QTest::addColumn<bool>("erased"); // the probe erased the flash before its answer was lost
        QTest::newRow("erased, its answer lost") << true;
        QTest::newRow("nothing erased, no answer") << false;
    }

    // The factory page read MCH07; Erase flash is confirmed and the probe
    // does not answer it. A Download clicked as the time-out is said reads
    // the channel first, and writes nothing read before the erase.
    void downloadAfterAnEraseTimeOutReadsFirst()
    {
        QFETCH(bool, erased);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        Answers(sim, "CLR", QByteArray(),
            [erased](ProbeModel& m, const QList<QByteArray>& args, const ProbeModel::Handler& usual) {
                if (erased)
                    usual(m, args);
                return QByteArray();
            });
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(Opened(w, sim, page));
        Ui::QXFactoryCalibration& form = page->Form();
        QVERIFY2(FactoryRead(w, page), qPrintable(Title(page)));
        TypeWhite(page);

        ModalAnswerer::AcceptNext(2); // both questions before the erase
        form.pbEraseFlash->click(); // returns once the erase has timed out
        QVERIFY2(Log(page).contains("Erase flash time out!"), qPrintable(Log(page).right(500)));
        const ProbeChannel left = Channel(sim, 7);
        sim.Sim().ClearReceived();
        QString outcome;
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        form.pbDownload->click();
        QVERIFY2(
            Log(page).contains("Reading MCH07 before the download..."), qPrintable(Log(page).right(500)));
        QVERIFY(WaitFor([&] { return !outcome.isEmpty() && Idle(w, page); }, kStepMs));
        const QStringList sent = Sent(sim);
        const auto firstWrite
            = std::find_if(sent.begin(), sent.end(), [](const QString& c) { return c.startsWith("CMW"); });
        // The channel is read first: the probe's channel, then (when it is
        // still on MCH07) what it holds there.
        QVERIFY2(sent.value(0) == "STR,3", qPrintable(sent.join(' ')));
        QVERIFY2(
            erased || (sent.indexOf("CMR,11") >= 0 && sent.indexOf("CMR,11") < firstWrite - sent.begin()),
            qPrintable(sent.join(' ')));
        const ProbeChannel held = Channel(sim, 7);
        QCOMPARE(MatrixText(held.matrix), MatrixText(left.matrix));
        QCOMPARE(held.name, left.name);
        if (erased) {
            // The probe is on MCH00 now: the values are no longer MCH07's.
            QVERIFY2(firstWrite == sent.end(), qPrintable(sent.join(' ')));
            QCOMPARE(outcome,
                QString("Erase flash may have erased memory channel MCH07 after this page read it: what the "
                        "page read "
                        "of it is no longer what it holds, and is read again. Download refused!"));
        } else {
            QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));
        }

        ClickAndExit(w);
    }

    // The copy dialog is open on MCH05 into MCH07, its name field holding
    // MCH07's name as read. Another window then writes MCH07 with the name
    // NEW (while the dialog is up, no window of the program may take the
    // port from it: the write is one the record is told of, as of every
    // window's write, with the probe left as it leaves it). The copy's
    // Download writes the name MCH07 holds now, not the one the dialog read
    // before.
    void copyKeepsTheNameAnotherWindowWrote()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        sim.Sim().Edit(
            [](ProbeModel& m) { std::copy(std::begin(kMatrix5), std::end(kMatrix5), m.channels[5].matrix); });
        qxTintaro w;
        QVERIFY(Opened(w, sim, w.UserCalibrationPage()));
        QVERIFY(UserRead(w));

        QObject otherWindow;
        QString nameAtOpen;
        const Copied copied
            = CopyFromTheTable(w.UserCalibrationPage()->Form().pb_ShowCHInfo, [&](qxDownloadCoef* copy) {
                  nameAtOpen = copy->findChild<QLineEdit*>("le_memorychannelname")->text();
                  sim.Sim().Edit([](ProbeModel& m) { m.channels[7].name = "NEW"; });
                  ChannelRecord::Instance()->Written(7, ChannelRecord::Write::Whole, nullptr, &otherWindow);
                  WindowSystem::PostClick(copy->findChild<QPushButton*>("pbDownload"));
              });
        QCOMPARE(nameAtOpen, QString("CH07"));
        QCOMPARE(copied.told, QString("Download color matrix parameter succeed!"));
        const ProbeChannel held = Channel(sim, 7);
        QCOMPARE(held.name, QString("NEW"));
        QCOMPARE(MatrixText(held.matrix), MatrixText(kMatrix5));

        ClickAndExit(w);
    }

    // A probe that refuses the model query and the date read, the factory
    // page shown: its read fails at the date, and another window's write
    // (a copy into MCH07) makes it owed again. From 10 s to 70 s after the
    // write the probe is asked at most 40 commands, and the page still says
    // why its read is owed.
    void refusedQueriesAskedAtAPace()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        Refuses(sim, "TYP", QByteArray());
        Refuses(sim, "CMR", "12");
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(Opened(w, sim, page));
        QVERIFY2(WaitFor([&] { return page->FailureText().startsWith("Read date failed!") && Idle(w, page); },
                     kStepMs),
            qPrintable(page->FailureText()));

        const Copied copied = CopyFromTheTable(page->Form().pb_ShowCHInfo, [](qxDownloadCoef* copy) {
            WindowSystem::PostClick(copy->findChild<QPushButton*>("pbDownload"));
        });
        QCOMPARE(copied.told, QString("Download color matrix parameter succeed!"));
        const int from = TintaroTest::Scaled(10000);
        const int to = TintaroTest::Scaled(70000);
        QVERIFY(copied.since.elapsed() < from);
        WaitMs(int(from - copied.since.elapsed()));
        sim.Sim().ClearReceived();
        WaitMs(int(to - copied.since.elapsed()));
        const QStringList asked = Sent(sim);
        QVERIFY2(asked.size() <= 40, qPrintable(QString::number(asked.size()) + ": " + asked.join(' ')));
        QVERIFY2(page->FailureText().startsWith("Read date failed!"), qPrintable(page->FailureText()));

        ClickAndExit(w);
    }

    void downloadBeforeTheFirstReadWritesAfterIt_data()
    {
        QTest::addColumn<QByteArray>("slow"); // the slow command, unanswered as Download is clicked
        // The factory page shown as the port opens, or only as the slow
        // command goes out (the user calibration page shown before, which
        // waits for the start-up checks).
        QTest::addColumn<bool>("shownAtOpen");
        QTest::newRow("the start-up checks' firmware version") << QByteArray("VER,1") << false;
        QTest::newRow("the start-up checks' model") << QByteArray("TYP") << false;
        QTest::newRow("the page's device ID query") << QByteArray("RPR") << true;
        QTest::newRow("the page's display mode") << QByteArray("MDS") << true;
    }

    // The port opened, the probe slow to answer one of the commands before
    // the factory page's first read (the start-up checks', the page's own):
    // a Download clicked while that command is unanswered, the page shown,
    // says at once that it reads the channel first, reads it whole, then
    // writes what it read.
    void downloadBeforeTheFirstReadWritesAfterIt()
    {
        QFETCH(QByteArray, slow);
        QFETCH(bool, shownAtOpen);
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        NamedChannels(sim);
        const QList<QByteArray> parts = slow.split(',');
        Slow(sim, parts.value(0), parts.size() > 1 ? parts.value(1) : QByteArray(), 1500);
        const ProbeChannel before = Channel(sim, 7);
        qxTintaro w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(page);
        Ui::QXFactoryCalibration& form = page->Form();
        QTabWidget* tabs = w.Form().tabWidget;
        tabs->setCurrentWidget(shownAtOpen ? static_cast<QWidget*>(page) : w.UserCalibrationPage());
        TypeWhite(page);

        QObject scope; // the checks end with the test
        QStringList sentAtClick;
        QStringList sentAtLine; // as the page said it reads first
        QObject::connect(form.textLog, &QTextEdit::textChanged, &scope, [&] {
            if (sentAtLine.isEmpty() && Log(page).contains("before the download..."))
                sentAtLine = Sent(sim) << "(said)";
        });
        QString outcome;
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::ClickButton(box, "pbOK");
        });
        bool clicked = false;
        When(
            &scope,
            [&] {
                const QStringList sent = Sent(sim);
                return !sent.isEmpty() && sent.last().startsWith(QString::fromLatin1(slow));
            },
            [&] {
                sentAtClick = Sent(sim);
                tabs->setCurrentWidget(page);
                clicked = true;
                ClickSoon(form.pbDownload);
            });
        QVERIFY(PanelOpen::On(w.PortSetting(), sim));
        const bool ended = WaitFor([&] { return !outcome.isEmpty() && Idle(w, page); }, 2 * kStepMs);
        if (!ended || sentAtLine.isEmpty())
            qInfo().noquote() << outcome << "|" << Log(page) << " | " << Sent(sim).join(' ') << " | clicked "
                              << clicked << " at " << sentAtClick.join(' ') << " | line at "
                              << sentAtLine.join(' ') << " | failure " << page->FailureText() << " modals "
                              << ModalAnswerer::AllTexts();
        QVERIFY(ended);
        QVERIFY(clicked);
        // Said at once: the probe had been sent nothing since the click.
        QCOMPARE(sentAtLine, sentAtClick << "(said)");
        QVERIFY2(Log(page).contains(QRegularExpression(
                     "Reading (MCH07|the probe's memory channel) before the download\\.\\.\\.")),
            qPrintable(Log(page)));
        // A whole read came between the click and the first write.
        const QStringList sent = Sent(sim).mid(sentAtClick.size() - 1);
        const auto firstWrite
            = std::find_if(sent.begin(), sent.end(), [](const QString& c) { return c.startsWith("CMW"); });
        QVERIFY2(firstWrite != sent.end(), qPrintable(sent.join(' ')));
        const QStringList beforeWrites = sent.mid(0, int(firstWrite - sent.begin()));
        for (const char* read : {"STR,3", "CMR,11", "CMR,12", "CMR,0", "CMR,8"})
            QVERIFY2(beforeWrites.contains(read), qPrintable(sent.join(' ')));
        QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));
        QCOMPARE(page->FailureText(), QString());
        const ProbeChannel held = Channel(sim, 7);
        QCOMPARE(MatrixText(held.matrix), MatrixText(before.matrix));
        QCOMPARE(held.name, before.name);

        ClickAndExit(w);
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ChannelRecordInProgram)
#include "tst_ChannelRecordInProgram.moc"
