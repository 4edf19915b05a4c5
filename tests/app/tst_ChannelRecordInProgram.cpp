// The whole program against the simulated probe, where another window writes
// a memory channel that a page shows:
// - the factory page fitted MCH07, the user page downloads into MCH07, and
//   the factory page, shown again, reads the channel in the background from
//   a slow probe: Download clicked inside that read asks whether to write
//   over the other window's values, and answered OK writes the fit;
// - the same read-again fails while the probe is silent: once the probe
//   answers the page reads the channel again by itself, and a fit made then
//   is written with the name the other window wrote;
// - a copy of MCH07 into MCH09 whose name write goes unanswered: the
//   measurement page shows MCH09 with the name the probe holds there.
// Each case ends with the main window taking a click, and Exit closing it.

#include "CopyCases.h"
#include "MainWindowFixture.h"
#include "PanelOpen.h"
#include "WindowSystem.h"

#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "ui_QXUserCalibration.h"
#include "ui_qxFlickerSet.h"

#include <QGroupBox>
#include <QTabBar>

#include <cmath>

namespace
{
// Red, green and blue of a display as X, Y, Z; the probe's X reads 10 % low.
const double kColours[3][3] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05}};

const QString kOtherName = QStringLiteral("Other");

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

    // The factory page shown, on MCH07, read and idle.
    static bool FactoryRead(qxTintaro& w, QXFactoryCalibration* page)
    {
        w.Form().tabWidget->setCurrentWidget(page);
        return WaitFor(
            [&] {
                return page->Form().cb_memorychannnel->currentText() == "MCH07"
                    && Title(page) == "Para (Read MCH07)" && page->Form().pbRead->isEnabled()
                    && Idle(w, page);
            },
            kStepMs);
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

    // The main window takes a click, and Exit closes it.
    static void ClickAndExit(qxTintaro& w)
    {
        QVERIFY(ClickNextTab(w));
        w.Form().actionExit->trigger();
        QVERIFY(WaitFor([&] { return !w.isVisible(); }, 5000));
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // Item 2 and item 3 share the shape: the factory page's fit (made before
    // the other window's write, or after the page read that write again by
    // itself) is written by Download.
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
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(page);
        w.Form().tabWidget->setCurrentWidget(page);
        QVERIFY(PanelOpen::On(w.PortSetting(), sim));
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

    // Item 4: a copy of MCH07 into MCH09 through the channel copy dialog,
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
            else if (!copy && table && top == table && !table->IsBusy())
                WindowSystem::Close(table);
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
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_ChannelRecordInProgram)
#include "tst_ChannelRecordInProgram.moc"
