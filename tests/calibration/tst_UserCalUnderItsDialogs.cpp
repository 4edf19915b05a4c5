// The user calibration page while a dialog it runs is up (its channel
// table, its help picture): its code waits beneath that dialog, so what the
// page owes meanwhile (its question about another window's channel, about
// another probe plugged in) waits until the dialog has returned, then comes
// in a box of its own, and its answer counts.

#include "UserCalPageFixture.h"

#include "qxMemeryCHInfo.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTableWidget>

class tst_UserCalUnderItsDialogs : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    static constexpr const char* kChannelQuestion = "Another window changed the probe's memory channel. "
                                                    "Reading it clears the measure data: read it now?";
    static constexpr const char* kProbeQuestion
        = "Another probe (device ID SIM0002) is connected; the measured groups were measured with the probe "
          "SIM0001. OK clears the measured groups, Cancel keeps them.";
    static constexpr const char* kKept
        = "The page keeps its data; Download is refused while the probe is on another memory channel.";

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void owedWorkWaitsForTheDialog_data();
    void owedWorkWaitsForTheDialog();
};

void tst_UserCalUnderItsDialogs::owedWorkWaitsForTheDialog_data()
{
    // "dialog": "table" (the channel table, once it has read the channels)
    // or "help" (the help picture).
    // "comes": "notice" (another window selects MCH05), "initialize" (the
    // table's Initialize channel on MCH07, which leaves the probe on MCH01
    // while the page's groups are MCH02's) or "other probe" (the probe
    // unplugged and another one plugged in).
    // "ok": the answer to the question that follows the dialog.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("comes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("channel table, another window selects a channel, OK") << "table"
                                                                         << "notice" << true;
    QTest::newRow("channel table, its Initialize leaves the probe on another channel, Cancel")
        << "table"
        << "initialize" << false;
    QTest::newRow("channel table, port replugged with another probe, OK") << "table"
                                                                          << "other probe" << true;
    QTest::newRow("help picture, another window selects a channel, Cancel") << "help"
                                                                            << "notice" << false;
    QTest::newRow("help picture, port replugged with another probe, Cancel") << "help"
                                                                             << "other probe" << false;
}

// Groups measured; while the dialog is up, something comes that the page
// asks about. No box of the page's comes while the dialog is up (only the
// dialog's own), the dialog closes at once, the question comes once it has,
// and its answer counts. The page then takes the next click.
void tst_UserCalUnderItsDialogs::owedWorkWaitsForTheDialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, comes);
    QFETCH(bool, ok);
    const bool table = dialog == "table";
    const bool channelChanged = comes != "other probe";
    if (comes == "initialize") {
        // The page's groups are MCH02's; Initialize leaves the probe on MCH01.
        ui().cb_memorychannnel->setCurrentText("MCH02");
        QVERIFY(
            WaitFor([this] { return page->ChannelText() == "MCH02" && page->LastReadComplete() && Idle(); }));
    }
    probe->Sim().Edit([](ProbeModel& m) { m.channels[5].name = "Five"; });
    Calibrate(2);
    const QStringList measured = MeasuredTexts();

    // Every modal that shows, the dialog's own boxes and the page's question
    // included, is answered here; the dialog itself is left to the test.
    QPointer<QWidget> shown;
    bool wasShown = false;
    QStringList boxesWhileUp;
    QStringList boxesAfter;
    const auto answer = [&](QWidget* modal) {
        if (qobject_cast<qxMemeryCHInfo*>(modal) || qobject_cast<qxUserCaliHelp*>(modal)) {
            shown = modal;
            wasShown = true;
            return;
        }
        const QString text = ModalAnswerer::VisibleTexts(modal).join(' ');
        (shown && shown->isVisible() ? boxesWhileUp : boxesAfter) << text;
        const bool question = text == kChannelQuestion || text == kProbeQuestion;
        ModalAnswerer::ClickButton(modal, question && !ok ? "pbCancel" : "pbOK");
    };
    // The dialog is the active modal again after each box of its own.
    for (int i = 0; i < 12; ++i)
        ModalAnswerer::Run(answer);

    bool closedAtOnce = false;
    QElapsedTimer came; // since what comes came
    QElapsedTimer settled; // since it was over
    QObject scope; // the checks end with the test
    When(
        &scope,
        [&] {
            if (!shown || !shown->isVisible())
                return false;
            auto* channels = qobject_cast<qxMemeryCHInfo*>(shown);
            return !channels || (channels->RowHasRecord(7) && !channels->IsBusy());
        },
        [&] {
            if (comes == "notice") {
                qxPublicConfig other(nullptr);
                connect(&other, &qxPublicConfig::Signal_SendUpdateMCH, hub.get(),
                    &qxPublicConfig::Slot_UpdateMCH);
                QVERIFY(other.ExecMCH("05"));
            } else if (comes == "initialize") {
                // Its write goes on by itself, and tells how it went.
                auto* channels = qobject_cast<qxMemeryCHInfo*>(shown);
                channels->findChild<QTableWidget*>("table_CHInfo")->setCurrentCell(7, 0);
                channels->ContextMenu()->actions().at(1)->trigger();
            } else {
                probe->CloseSharedPort();
                QVERIFY(!page->PortInitialised());
                probe->Sim().Edit([](ProbeModel& m) { m.deviceTag = "SIM0002"; });
                QVERIFY(probe->OpenSharedPort());
            }
            came.start();
        });
    // What came is over (the table's Initialize has told how it went; the
    // page has taken the new port up, beneath the dialog or after it, as it
    // may) and has had its chance: the dialog is closed.
    When(
        &scope,
        [&] {
            if (!came.isValid() || !shown)
                return false;
            auto* channels = qobject_cast<qxMemeryCHInfo*>(shown);
            const bool over = comes == "initialize" ? !channels->IsBusy()
                : comes == "other probe" ? (page->DeviceId() == "SIM0002" && Idle()) || came.elapsed() > 8000
                                         : true;
            if (over && !settled.isValid())
                settled.start();
            return settled.isValid() && settled.elapsed() >= TintaroTest::Scaled(500);
        },
        [&] {
            shown->close();
            closedAtOnce = !shown->isVisible();
        });
    (table ? ui().pb_ShowCHInfo : ui().pbHelp)->click();
    QVERIFY(wasShown);
    QVERIFY(closedAtOnce);
    // The texts of the boxes, one box a line.
    QCOMPARE(boxesWhileUp.join('\n'),
        QString(comes == "initialize" ? "Override MCH07 with MCH00?\nInitialize channel ok!" : ""));

    // Once the dialog has returned, the question; its answer counts.
    const QString question = QString::fromLatin1(channelChanged ? kChannelQuestion : kProbeQuestion);
    QVERIFY(WaitFor([&] { return !boxesAfter.isEmpty() && Idle(); }, 10000));
    QCOMPARE(boxesAfter.join('\n'), question);
    if (!channelChanged) {
        QCOMPARE(page->WorkProbe(), QStringLiteral("SIM0002"));
        QCOMPARE(MeasuredTexts(), ok ? Cleared() : measured);
    } else if (ok) {
        QVERIFY(WaitFor(
            [this] { return page->ChannelText() == "MCH05" && page->LastReadComplete() && Idle(); }, 5000));
        QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Five"));
        QCOMPARE(MeasuredTexts(), Cleared());
    } else {
        QCOMPARE(
            page->ChannelText(), comes == "initialize" ? QStringLiteral("MCH01") : QStringLiteral("MCH05"));
        QCOMPARE(MeasuredTexts(), measured);
        QCOMPARE(page->FailureText(), QString::fromLatin1(kKept));
    }

    // The page takes the next click: a group measured, no box.
    WaitMs(TintaroTest::Scaled(300));
    QCOMPARE(boxesAfter.size(), 1);
    Measure(3, kColours[2]);
    QVERIFY(Measured(3).value(1) > 0.0);
    QCOMPARE(boxesAfter.size(), 1);
}

TINTARO_TEST_MAIN(tst_UserCalUnderItsDialogs)
#include "tst_UserCalUnderItsDialogs.moc"
