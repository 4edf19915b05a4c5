// The colour-gamut dialog driven as a user would against the simulated
// probe: measuring the primaries, the percentages, the export, and a probe
// that fails, stays silent, is slow or is unplugged, and a dialog closed
// while it waits.

#include "ProbeFixture.h"

#include "AppPaths.h"
#include "ExportNames.h"
#include "GamutReference.h"
#include "PageBusy.h"
#include "PanelOpen.h"
#include "PortKeeper.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "qxColorGamut.h"
#include "qxColorGamutHoseShose.h"
#include "ui_qxColorGamut.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QValidator>

namespace
{
struct Primary {
    double x, y;
};
const Primary kSrgb[3] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};

// The notice of a group that was not measured.
QString NotMeasured(const QString& why, const QString& group)
{
    return why + "\n" + group + " was not measured and keeps its values.";
}
} // namespace

class tst_ColorGamutPage : public QObject
{
    Q_OBJECT

private:
    ProbeFixture f;
    std::unique_ptr<qxColorGamut> dlg;

    Ui::qxColorGamut& ui() { return dlg->Form(); }

    // The dialog shown, the display mode it sets once shown sent.
    void Open()
    {
        dlg.reset(new qxColorGamut(f.hub.get()));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QVERIFY(WaitFor([this] { return dlg->OpeningDone(); }, TintaroTest::Scaled(10000) + 2000));
        f.probe->Sim().ClearReceived();
    }

    // Shows colour k (0 red, 1 green, 2 blue) for each of its two readings.
    void ShowPrimaries(const Primary (&primaries)[3])
    {
        Primary copy[3] = {primaries[0], primaries[1], primaries[2]};
        f.ColourPerMeasurement([copy](int n, double& x, double& y, double& lv) {
            const int k = qBound(0, (n - 1) / 2, 2);
            x = copy[k].x;
            y = copy[k].y;
            lv = 50 + 10 * k;
        });
    }

    QStringList Group(int k)
    {
        QLineEdit* x[3] = {ui().le_MFlickerX1, ui().le_MFlickerX2, ui().le_MFlickerX3};
        QLineEdit* y[3] = {ui().le_MFlickerY1, ui().le_MFlickerY2, ui().le_MFlickerY3};
        QLineEdit* z[3] = {ui().le_MFlickerZ1, ui().le_MFlickerZ2, ui().le_MFlickerZ3};
        return {x[k]->text(), y[k]->text(), z[k]->text()};
    }

    QStringList Results()
    {
        return {ui().le_NTSC->text(), ui().le_sRGB->text(), ui().le_DCI_P3->text(), ui().le_BT2020->text()};
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        dlg.reset();
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        TintaroTest::UseChinese(false);
    }

    void opensInModeZeroOnlyWithThePortOpen_data()
    {
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<bool>("silent");
        QTest::newRow("port open") << true << false;
        QTest::newRow("port closed") << false << false;
        QTest::newRow("silent probe") << true << true;
    }

    void opensInModeZeroOnlyWithThePortOpen()
    {
        QFETCH(bool, portOpen);
        QFETCH(bool, silent);
        if (!portOpen)
            f.SharedPort()->close();
        f.probe->Sim().SetMute(silent);
        f.probe->Sim().ClearReceived();
        QSignalSpy notices(f.hub.get(), &qxPublicConfig::Signal_RecvChangeMDS);
        dlg.reset(new qxColorGamut(f.hub.get()));
        // Built, the dialog has sent nothing; shown, it sets the mode.
        QVERIFY(f.Commands().isEmpty());
        dlg->show();
        QVERIFY(WaitFor([this] { return dlg->OpeningDone(); }, TintaroTest::Scaled(10000) + 2000));
        QCOMPARE(f.Commands(), portOpen ? QStringList{"MDS,0"} : QStringList{});
        // The other pages hear of the mode the dialog set.
        QCOMPARE(notices.count(), portOpen && !silent ? 1 : 0);
        // A probe that does not answer only leaves a line in the daily log.
        QCOMPARE(f.Log().contains("Set display mode failed!"), silent);
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        QVERIFY(ui().gb_mes4->isHidden());
        QCOMPARE(dlg->objectName(), QString("dialog"));
        QCOMPARE(dlg->windowTitle(), QString("qxColorGamut"));
        QCOMPARE(dlg->Diagram()->size(), QSize(246, 246));
        // The shipped reference file is in place and read.
        QVERIFY(QFile::exists(GamutReference::DefaultPath()));
        QCOMPARE(dlg->ReferenceAreas()[1], 0.11205);
    }

    void srgbPrimariesGiveTheirOwnGamut()
    {
        Open();
        ShowPrimaries(kSrgb);
        ui().pbmes1->click();
        ui().pbmes2->click();
        ui().pbmes3->click();
        QCOMPARE(f.Commands(), QStringList({"MES", "MES", "MES", "MES", "MES", "MES"}));
        QCOMPARE(Group(0), QStringList({"0.64", "0.33", "50"}));
        QCOMPARE(Group(1), QStringList({"0.3", "0.6", "60"}));
        QCOMPARE(Group(2), QStringList({"0.15", "0.06", "70"}));
        QCOMPARE(dlg->Diagram()->Points().size(), 3);
        QVERIFY(!dlg->Diagram()->ShowsMeasuredTriangle());

        ui().pbCalcu->click();
        QCOMPARE(Results(), QStringList({"70.8%", "100.0%", "73.7%", "52.9%"}));
        QVERIFY(dlg->Diagram()->ShowsMeasuredTriangle());
        TintaroTest::Grab(dlg.get(), "gamut_srgb_en");
        QVERIFY(TintaroTest::UseChinese(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(ui().pbCalcu->text(), QString("计算"));
        QCOMPARE(Group(0), QStringList({"0.64", "0.33", "50"})); // kept across the language change
        TintaroTest::Grab(dlg.get(), "gamut_srgb_zh");

        // A new measurement hides the triangle until the next calculation.
        ui().pbmes2->click();
        QVERIFY(!dlg->Diagram()->ShowsMeasuredTriangle());
        QCOMPARE(dlg->Diagram()->Points().size(), 3); // Mes.2 replaced, not added
    }

    void twoReadingsAreAveraged_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("0.3127") << "";
        QTest::newRow(".3127") << "bare";
        QTest::newRow("3127") << "digits";
    }

    void twoReadingsAreAveraged()
    {
        QFETCH(QString, form);
        Open();
        f.probe->Sim().Edit([form](ProbeModel& m) { m.values["MES.Chroma"] = form.toLatin1(); });
        f.ColourPerMeasurement([](int n, double& x, double& y, double& lv) {
            x = n == 1 ? 0.31 : 0.32;
            y = n == 1 ? 0.33 : 0.34;
            lv = n == 1 ? 100 : 110;
        });
        ui().pbmes1->click();
        QCOMPARE(Group(0), QStringList({"0.315", "0.335", "105"}));
    }

    // A reading that fails ends the group: it keeps what it showed, and the
    // dialog says so; a shorter mean would pass for a whole one.
    void failedReadings_data()
    {
        QTest::addColumn<QByteArray>("secondReply"); // empty: the first fails
        QTest::addColumn<QByteArray>("firstReply");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<int>("readings");
        QTest::newRow("first is an error")
            << QByteArray() << QByteArray("ER10") << "Measurement is failed!" << 1;
        QTest::newRow("first is malformed")
            << QByteArray() << QByteArray("OK00,P1;0.3;0.3") << "Format error!" << 1;
        QTest::newRow("second is an error")
            << QByteArray("ER10") << QByteArray() << "Measurement is failed!" << 2;
        QTest::newRow("second is malformed")
            << QByteArray("OK00,P1;1;2;3;4") << QByteArray() << "Format error!" << 2;
    }

    void failedReadings()
    {
        QFETCH(QByteArray, secondReply);
        QFETCH(QByteArray, firstReply);
        QFETCH(QString, logLine);
        QFETCH(int, readings);
        Open();
        f.probe->Sim().Edit([firstReply, secondReply](ProbeModel& m) {
            m.SetxyLv(0.3127, 0.329, 100);
            const ProbeModel::Handler normal
                = [](ProbeModel& model, const QList<QByteArray>&) { return model.MeasureReply(); };
            m.SetHandler(
                "MES", [firstReply, secondReply, normal](ProbeModel& model, const QList<QByteArray>& a) {
                    const int call = model.values.value("calls").toInt() + 1;
                    model.values["calls"] = QByteArray::number(call);
                    if (call == 1 && !firstReply.isEmpty())
                        return firstReply;
                    if (call == 2 && !secondReply.isEmpty())
                        return secondReply;
                    return normal(model, a);
                });
        });
        const QStringList typed{"0.64", "0.33", "50"};
        ui().le_MFlickerX1->setText(typed[0]);
        ui().le_MFlickerY1->setText(typed[1]);
        ui().le_MFlickerZ1->setText(typed[2]);
        ModalAnswerer::AcceptNext();
        ui().pbmes1->click();
        QCOMPARE(Group(0), typed);
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{NotMeasured(logLine, "Mes.1")});
        QVERIFY2(f.Log().contains(logLine), qPrintable(f.Log()));
        QCOMPARE(dlg->Diagram()->Points().size(), 0);
        QVERIFY(ui().pbmes1->isEnabled());
        QCOMPARE(f.Commands().count("MES"), readings);
        QCOMPARE(dlg->FailureText(), NotMeasured(logLine, "Mes.1"));

        // The next group that gets both readings takes the failure line off.
        ui().pbmes1->click();
        QCOMPARE(Group(0), QStringList({"0.3127", "0.329", "100"}));
        QCOMPARE(dlg->FailureText(), QString());
    }

    void portClosedAtMeasuring()
    {
        Open();
        f.SharedPort()->close();
        ModalAnswerer::AcceptNext();
        ui().pbmes2->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Serial port is not opened!"});
        QCOMPARE(Group(1), QStringList({"0.0", "0.0", "0.0"}));
        QVERIFY(f.Commands().isEmpty());
    }

    void silentSlowAndUnpluggedProbe_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("measured");
        QTest::newRow("silent") << "silent" << false;
        QTest::newRow("slow but in time") << "slow" << true;
    }

    void silentSlowAndUnpluggedProbe()
    {
        QFETCH(QString, fault);
        QFETCH(bool, measured);
        Open();
        if (fault == "silent")
            f.probe->Sim().SetMute(true);
        if (fault == "slow")
            f.probe->Sim().SetDelayMs(700);
        bool buttonsOffMeanwhile = false;
        bool calculateUsable = false;
        When(
            this, [this] { return !f.Commands().isEmpty(); },
            [&] {
                buttonsOffMeanwhile = !ui().pbmes1->isEnabled() && !ui().pbmes3->isEnabled();
                calculateUsable = ui().pbCalcu->isEnabled();
            });
        if (!measured)
            ModalAnswerer::AcceptNext();
        QElapsedTimer clock;
        clock.start();
        ui().pbmes1->click();
        QVERIFY(buttonsOffMeanwhile);
        QVERIFY(calculateUsable); // the window stays usable while it waits
        QVERIFY(ui().pbmes1->isEnabled());
        if (measured) {
            QCOMPARE(Group(0), QStringList({"0.3127", "0.329", "100"}));
        } else {
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{NotMeasured("Measurement is failed!", "Mes.1")});
            QCOMPARE(Group(0), QStringList({"0.0", "0.0", "0.0"}));
            QCOMPARE(f.Commands().count("MES"), 1); // no second reading after a failure
        }
        QVERIFY(clock.elapsed() < 12000);
    }

    // The probe unplugged while a reading of the group is on its way (the
    // port panel that opened the port closes it): the group ends at once in
    // the words every page says for a cut, in the box, on the failure line,
    // which follows the language both ways, and in the daily log; the group
    // keeps what it showed and nothing more goes out.
    void unplugCutsTheGroup_data()
    {
        QTest::addColumn<int>("reading"); // the reading under way at the unplug
        QTest::addColumn<bool>("chinese");
        QTest::newRow("first reading") << 1 << false;
        QTest::newRow("second reading, Chinese") << 2 << true;
    }

    void unplugCutsTheGroup()
    {
        QFETCH(int, reading);
        QFETCH(bool, chinese);
        qxSerialPortSetting panel;
        f.probe->CloseSharedPort();
        QVERIFY(PanelOpen::On(&panel, *f.probe));
        Open();
        const QStringList typed{"0.64", "0.33", "50"};
        ui().le_MFlickerX1->setText(typed[0]);
        ui().le_MFlickerY1->setText(typed[1]);
        ui().le_MFlickerZ1->setText(typed[2]);
        const auto said = [this] {
            return qApp->translate("qxColorGamut", "%1\n%2 was not measured and keeps its values.")
                .arg(qApp->translate("PortCause", "Measurement stopped: serial port lost!"),
                    ui().gb_mes1->title());
        };
        QVERIFY(TintaroTest::UseChinese(chinese));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // Each reply comes half the reading's time-out after its command:
        // the one in flight is unplugged long before it.
        const int replyMs = 5000;
        f.probe->Sim().SetDelayMs(replyMs);
        When(
            this, [this, reading] { return f.Commands().count("MES") == reading; },
            [this] { f.probe->Sim().Unplug(); });
        ModalAnswerer::AcceptNext();
        QElapsedTimer clock;
        clock.start();
        ui().pbmes1->click();
        // Ended by the cut, not by the time-out of the reading in flight.
        QVERIFY2(clock.elapsed() < TintaroTest::Scaled(replyMs) * (reading - 1) + TintaroTest::Scaled(10000),
            qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!f.SharedPort()->isOpen());
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{said()});
        QCOMPARE(dlg->FailureText(), said());
        QVERIFY2(!said().contains("Measurement is failed!") && !said().contains("Serial port is not opened!"),
            qPrintable(said()));
        const QString words = qApp->translate("PortCause", "Measurement stopped: serial port lost!");
        QVERIFY2(f.Log().contains("] " + words), qPrintable(f.Log()));
        QVERIFY2(!f.Log().contains(qApp->translate("qxColorGamut", "Measurement is failed!")),
            qPrintable(f.Log()));
        QCOMPARE(Group(0), typed);
        QCOMPARE(dlg->Diagram()->Points().size(), 0);
        QVERIFY(ui().pbmes1->isEnabled());
        WaitMs(300);
        QCOMPARE(f.Commands(), QVector<QString>(reading, "MES").toList());

        // The line follows the language, both ways.
        for (bool zh : {!chinese, chinese}) {
            QVERIFY(TintaroTest::UseChinese(zh));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            QVERIFY2(
                WaitFor([&] { return dlg->FailureText() == said(); }, 2000), qPrintable(dlg->FailureText()));
        }
        // Said in the language of the moment, not in the English source.
        if (chinese)
            QVERIFY(said() != NotMeasured("Measurement stopped: serial port lost!", ui().gb_mes1->title()));
    }

    void modeCommandCutShort_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("said");
        QTest::newRow("mute probe, unplug")
            << "" << false << NotMeasured("Display mode not set: serial port lost!", "Mes.1");
        QTest::newRow("mute probe, unplug, Chinese")
            << "" << true << QString("显示模式未设置：串口已断开！\n");
        QTest::newRow("refused, port open")
            << "ER10" << false << NotMeasured("Set display mode failed!", "Mes.1");
        QTest::newRow("refused, port open, Chinese") << "ER10" << true << QString("设置测量模式失败！\n");
    }

    // A group whose mode command the port's loss ended (a probe that never
    // answers it, then unplugged), or the probe refused: the failure line
    // names what happened. (The group holds the port: Close Port waits.)
    void modeCommandCutShort()
    {
        QFETCH(QString, reply);
        QFETCH(bool, chinese);
        QFETCH(QString, said);
        Open();
        qxPublicConfig other(nullptr);
        QVERIFY(other.ExecMDS("7"));
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        const auto english = qScopeGuard([] { TintaroTest::UseChinese(false); });
        f.probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["MDS,0"] = reply.toLatin1(); });
        f.probe->Sim().ClearReceived();
        if (reply.isEmpty()) {
            When(
                this, [this] { return f.Commands().contains("MDS,0"); }, [] { PortKeeper::CloseLost(); });
        }
        ModalAnswerer::AcceptNext();
        ui().pbmes1->click();
        QCOMPARE(f.Commands(), QStringList{"MDS,0"});
        QVERIFY2(dlg->FailureText().startsWith(said), qPrintable(dlg->FailureText()));
        QCOMPARE(Group(0), QStringList({"0.0", "0.0", "0.0"}));
    }

    void closedWhileWaiting()
    {
        // The menu action's loop: show, wait until hidden, delete.
        QPointer<qxColorGamut> gamut = new qxColorGamut(f.hub.get());
        gamut->setModal(false);
        gamut->show();
        QVERIFY(WaitFor([&] { return gamut->OpeningDone(); }));
        f.probe->Sim().ClearReceived();
        f.probe->Sim().SetDelayMs(2000); // closed long before the reply
        When(
            this, [this] { return !f.Commands().isEmpty(); }, [gamut] { gamut->close(); });
        QTimer::singleShot(0, gamut, [gamut] { gamut->Form().pbmes3->click(); });
        QVERIFY(WaitFor([&] { return !gamut->isVisible() && f.Commands().size() == 1; }, 5000));
        WaitMs(1200);
        QCOMPARE(f.Commands(), QStringList{"MES"}); // nothing after the close
        QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        delete gamut.data();
        QVERIFY(gamut.isNull());
    }

    // A group is the user's sequence: between two of its readings the port
    // panel's Close Port and a continuous run of the measurement page are
    // refused at once with the dialog's own words; the port stays open and
    // the group is the mean of both readings. A device lost meanwhile ends
    // the group, and the dialog says so.
    void groupIsOneStretchOnTheProbe_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("Close Port") << "close";
        QTest::newRow("continuous run") << "run";
        QTest::newRow("device lost") << "lost";
    }

    void groupIsOneStretchOnTheProbe()
    {
        QFETCH(QString, between);
        qxSerialPortSetting panel;
        qxFlickerSet measure(f.hub.get());
        measure.UpdateWidget();
        auto* measureButton = measure.findChild<QPushButton*>("pbMeasure");
        QVERIFY(WaitFor([&] { return measureButton->isEnabled(); }));
        Open();
        f.ColourPerMeasurement([](int n, double& x, double& y, double& lv) {
            x = n == 1 ? 0.30 : 0.32;
            y = n == 1 ? 0.31 : 0.33;
            lv = n == 1 ? 90 : 110;
        });

        QString said;
        bool acted = false;
        PortKeeper::Hold heldAfter = PortKeeper::Free;
        When(
            this, [this] { return f.Commands().count("MES") == 1 && !dlg->PortBusy(); },
            [&] {
                acted = true;
                const auto answered = qScopeGuard([&] { heldAfter = PortKeeper::HoldNow(); });
                if (between == "close") {
                    ModalAnswerer::AcceptNext();
                    panel.findChild<QPushButton*>("pbcloseport")->click();
                    said = ModalAnswerer::LastTexts().join(' ');
                } else if (between == "run") {
                    measure.findChild<QRadioButton*>("rb_Cont")->setChecked(true);
                    measure.findChild<QLineEdit*>("le_Count")->setText("5");
                    measureButton->click();
                    said = measure.FailureText();
                } else {
                    PortKeeper::CloseLost();
                }
            });
        if (between == "lost")
            ModalAnswerer::AcceptNext();
        ui().pbmes2->click();
        QVERIFY(acted);

        if (between == "lost") {
            QCOMPARE(ModalAnswerer::LastTexts(),
                QStringList{NotMeasured("Measurement stopped: serial port lost!", "Mes.2")});
            QCOMPARE(Group(1), QStringList({"0.0", "0.0", "0.0"}));
            QCOMPARE(f.Commands().count("MES"), 1);
            return;
        }
        QCOMPARE(said,
            QString("The colour gamut window is measuring a colour: wait for its readings or close that "
                    "window first!"));
        // Refused while the group still held the port, not after its end.
        QCOMPARE(heldAfter, PortKeeper::Sequence);
        QCOMPARE(Group(1), QStringList({"0.31", "0.32", "100"}));
        QCOMPARE(f.Commands().count("MES"), 2);
        QVERIFY(f.SharedPort()->isOpen());
        QVERIFY(!PortKeeper::RunActive());
        QVERIFY(!dlg->Busy().IsBusy());
    }

    void calculateFromTypedAndEmptyFields_data()
    {
        QTest::addColumn<QStringList>("xy"); // x1, y1, x2, y2, x3, y3
        QTest::addColumn<QStringList>("results");
        QTest::newRow("initial fields") << QStringList({"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"})
                                        << QStringList({"0.0%", "0.0%", "0.0%", "0.0%"});
        QTest::newRow("typed NTSC") << QStringList({"0.67", "0.33", "0.21", "0.71", "0.14", "0.08"})
                                    << QStringList({"100.0%", "141.2%", "104.1%", "74.7%"});
        QTest::newRow("not a number counts 0") << QStringList({"abc", "0.33", "0.21", "0.71", "0.14", "0.08"})
                                               << QStringList({"33.4%", "47.2%", "34.8%", "24.9%"});
    }

    void calculateFromTypedAndEmptyFields()
    {
        QFETCH(QStringList, xy);
        QFETCH(QStringList, results);
        Open();
        QLineEdit* fields[6] = {ui().le_MFlickerX1, ui().le_MFlickerY1, ui().le_MFlickerX2,
            ui().le_MFlickerY2, ui().le_MFlickerX3, ui().le_MFlickerY3};
        for (int i = 0; i < 6; ++i)
            fields[i]->setText(xy[i]);
        ui().pbCalcu->click();
        QCOMPARE(Results(), results);
        QVERIFY(f.Commands().isEmpty());
    }

    void missingOrZeroAreasShowDashes()
    {
        // NTSC without an area, DCI-P3 with 0; the other two stay.
        TestEnv::Current()->WriteFile("sysconfig/ColorGamut.ini",
            "[ColorGamut]\nsRGB_Gamut=0.11205\nDCI-P3_Gamut=0\nBT2020_Gamut=0.211866\n");
        Open();
        ui().le_MFlickerX1->setText("0.64");
        ui().le_MFlickerY1->setText("0.33");
        ui().le_MFlickerX2->setText("0.3");
        ui().le_MFlickerY2->setText("0.6");
        ui().le_MFlickerX3->setText("0.15");
        ui().le_MFlickerY3->setText("0.06");
        ui().pbCalcu->click();
        QCOMPARE(Results(), QStringList({"--", "100.0%", "--", "52.9%"}));
        QFile::remove(TestEnv::Current()->Path("sysconfig/ColorGamut.ini"));
    }

    void validatorsAcceptOnlyChromaAndLuminance_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("x 0.3127") << "le_MFlickerX1"
                                  << "0.3127" << true;
        QTest::newRow("x .3127") << "le_MFlickerX2"
                                 << ".3127" << true;
        QTest::newRow("x 1.2") << "le_MFlickerX1"
                               << "1.2" << false;
        QTest::newRow("y 00.3") << "le_MFlickerY3"
                                << "00.3" << false;
        QTest::newRow("Lv 250.5") << "le_MFlickerZ1"
                                  << "250.5" << true;
        QTest::newRow("Lv 1e3") << "le_MFlickerZ2"
                                << "1e3" << false;
        QTest::newRow("Lv 20000") << "le_MFlickerZ3"
                                  << "20000" << false;
    }

    void validatorsAcceptOnlyChromaAndLuminance()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, acceptable);
        Open();
        auto* edit = dlg->findChild<QLineEdit*>(field);
        QVERIFY(edit && edit->validator());
        int pos = 0;
        QString text = typed;
        QCOMPARE(edit->validator()->validate(text, pos) == QValidator::Acceptable, acceptable);
    }

    void uncheckingAGroupIsUndone()
    {
        Open();
        ui().gb_mes2->setChecked(false);
        emit ui().gb_mes2->clicked(false);
        QVERIFY(ui().gb_mes2->isChecked());
        QVERIFY(ui().le_MFlickerX2->isEnabled());
    }

    void exportWritesWhatIsShownAndRemembersTheFile()
    {
        Open();
        ShowPrimaries(kSrgb);
        ui().pbmes1->click();
        ui().pbmes2->click();
        ui().pbmes3->click();
        const QString file = TestEnv::Current()->Path("out/gamut.csv");
        QDir().mkpath(TestEnv::Current()->Path("out"));
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nColorGamutPath=\n");
        {
            // Before any calculation the percentages are empty.
            FileDialogAnswer answer(file);
            ModalAnswerer::AcceptNext();
            ui().pbExport->click();
            QCOMPARE(answer.Captions(), QStringList{"Select export path"});
            QCOMPARE(answer.Dirs(), QStringList{AppPaths::ApplicationDir() + "/ColorGamutData.csv"});
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Export successfully!"});
        }
        QCOMPARE(TestEnv::Current()->ReadFile("out/gamut.csv"),
            QByteArray(" ,R,G,B\nx,0.64,0.3,0.15\ny,0.33,0.6,0.06\nLv,50,60,70\n\n\n"
                       "NTSC:,\nsRGB:,\nDCI-P3:,\nBT.2020:,\n"));

        ui().pbCalcu->click();
        {
            // The file exists now: replaced once the user agrees.
            FileDialogAnswer answer(file);
            ModalAnswerer::Clear();
            ModalAnswerer::AcceptNext(2);
            ui().pbExport->click();
            QCOMPARE(answer.Dirs(), QStringList{file}); // the last file is proposed
            QCOMPARE(ModalAnswerer::AllTexts(),
                (QList<QStringList>{
                    {"gamut.csv already exists.\nDo you want to replace it?"}, {"Export successfully!"}}));
        }
        const QList<QByteArray> lines = TestEnv::Current()->ReadFile("out/gamut.csv").split('\n');
        QCOMPARE(lines.mid(6, 4),
            QList<QByteArray>({"NTSC:,70.8%", "sRGB:,100.0%", "DCI-P3:,73.7%", "BT.2020:,52.9%"}));
        QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("FilePath/ColorGamutPath").toString(), file);
        QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
    }

    // A new reading of a primary (or a typed x or y) after "Calculate" clears
    // the percentages: the export never pairs new primaries with old ones.
    void newReadingClearsStalePercentages_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("measured again") << false;
        QTest::newRow("typed") << true;
    }

    void newReadingClearsStalePercentages()
    {
        QFETCH(bool, typed);
        Open();
        ShowPrimaries(kSrgb);
        ui().pbmes1->click();
        ui().pbmes2->click();
        ui().pbmes3->click();
        ui().pbCalcu->click();
        QCOMPARE(Results().at(1), QString("100.0%"));

        if (typed) {
            ui().le_MFlickerY2->clear();
            QTest::keyClicks(ui().le_MFlickerY2, ".71");
        } else {
            f.ColourPerMeasurement([](int, double& x, double& y, double& lv) {
                x = 0.67;
                y = 0.33;
                lv = 50;
            });
            ui().pbmes1->click();
            QCOMPARE(Group(0).at(0), QString("0.67"));
        }
        QCOMPARE(Results(), QStringList({"", "", "", ""}));

        const QString file = TestEnv::Current()->Path("out/stale.csv");
        QDir().mkpath(TestEnv::Current()->Path("out"));
        QFile::remove(file);
        {
            FileDialogAnswer answer(file);
            ModalAnswerer::AcceptNext();
            ui().pbExport->click();
        }
        const QList<QByteArray> lines = TestEnv::Current()->ReadFile("out/stale.csv").split('\n');
        QCOMPARE(lines.mid(6, 4), QList<QByteArray>({"NTSC:,", "sRGB:,", "DCI-P3:,", "BT.2020:,"}));

        // Calculated again: the percentages of the primaries shown.
        ui().pbCalcu->click();
        QVERIFY(!Results().at(1).isEmpty());
        QVERIFY(Results().at(1) != QString("100.0%"));
    }

    void exportCancelledOrImpossible()
    {
        Open();
        {
            FileDialogAnswer cancel(QString{});
            ui().pbExport->click();
            QCOMPARE(cancel.Calls(), 1);
            QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
        }
        {
            FileDialogAnswer answer(TestEnv::Current()->Path("no/such/folder/g.csv"));
            ui().pbExport->click();
            QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
            QCOMPARE(dlg->FailureText(), QString("Export failed!"));
        }
    }

    void exportNames_data() { ExportNames::AddRows("csv", ExportNames::Asks); }

    // A bare name is written as a .csv file, which the dialog's filter
    // lists; the replace question names that file, and a bare file of
    // another type is left alone.
    void exportNames()
    {
        QFETCH(ExportNames::Row, name);
        Open();
        const QString dir = TestEnv::Current()->Path("names");
        QVERIFY(ExportNames::Prepare(dir, name));
        const QList<QStringList> boxes = ExportNames::AnswerBoxes(name, "Export successfully!");
        FileDialogAnswer answer(dir + "/" + name.typed);
        ui().pbExport->click();
        QCOMPARE(answer.Calls(), 1);
        QCOMPARE(ModalAnswerer::AllTexts(), boxes);
        QCOMPARE(ExportNames::FolderFault(dir, name, {name.written}), QString());
        if (name.written.isEmpty())
            return;
        QCOMPARE(ExportNames::Lists(answer.Filters().value(0), name.written), name.listed);
        QVERIFY(TestEnv::Current()->ReadFile("names/" + name.written).startsWith(" ,R,G,B\nx,0.0,0.0,0.0\n"));
    }
};

TINTARO_TEST_MAIN(tst_ColorGamutPage)
#include "tst_ColorGamutPage.moc"
