// The page's display mode is one: the button checked, the table shown, the
// mode the probe is put into and the table Clear Data empties. A mode
// command that gets no answer in time leaves the probe's mode unknown, and a
// reading is stored only in the mode the probe is known to be in.

#include "ClosePortClick.h"
#include "PageFixture.h"

#include "link/qxSerialPortSetting.h"

#include <memory>

namespace
{
// Longer than the page waits for a mode (5 s).
constexpr int kLateMs = 7000;
const QString kModeUnknown
    = "Set display mode failed: the probe's display mode is not known; the next measurement sets it first.";
const QString kModeUnanswered
    = "The probe did not answer: its display mode is not known; the next measurement sets it first.";
} // namespace

class tst_PageModes : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    QAbstractButton* Button(int mode)
    {
        return mode == qxFlickerSet::ModeXYZ ? static_cast<QAbstractButton*>(f.ui().rb_ColorXYZ)
            : mode == qxFlickerSet::ModeFMA  ? static_cast<QAbstractButton*>(f.ui().rb_FMA)
                                             : static_cast<QAbstractButton*>(f.ui().rb_Color);
    }

    // The probe switches at once but answers the next mode command only
    // after the page has given up waiting for it.
    void SlowNextModeReply()
    {
        f.probe->Sim().Edit([](ProbeModel& m) {
            auto slow = std::make_shared<bool>(true);
            m.SetHandler("MDS", [slow](ProbeModel& m, const QList<QByteArray>& args) -> QByteArray {
                if (args.isEmpty() || !ProbeModel::ReadInt(args.first(), 0, 9, m.displayMode))
                    return "ER10";
                if (*slow)
                    m.replyDelayMs = kLateMs;
                *slow = false;
                return ProbeModel::Ok();
            });
        });
    }

    void Measure(int rows)
    {
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return f.page->BrightRowCount() == rows && !f.page->PortBusy(); }, 5000));
    }

    // x and y of every stored row read as a chromaticity.
    void ExpectChromaticities()
    {
        for (int row = 0; row < f.page->BrightRowCount(); ++row) {
            for (int column : {3, 4}) {
                const double value = PageFixture::Text(f.bright(), row, column).toDouble();
                QVERIFY2(value >= 0 && value <= 1, qPrintable(PageFixture::Text(f.bright(), row, column)));
            }
        }
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void slowModeChange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("xyLv to XYZ") << int(qxFlickerSet::ModeXyLv) << int(qxFlickerSet::ModeXYZ) << "7"
                                     << "X:";
        QTest::newRow("XYZ to xyLv") << int(qxFlickerSet::ModeXYZ) << int(qxFlickerSet::ModeXyLv) << "0"
                                     << "x:";
    }

    // The mode command runs out of time and the probe switches late: the
    // page shows the mode chosen, says that the probe did not answer and its
    // mode is unknown, and the next measurement sets it before it measures.
    void slowModeChange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, code);
        QFETCH(QString, firstLabel);
        if (from != qxFlickerSet::ModeXyLv) {
            Button(from)->click();
            QVERIFY(!f.page->ModeOwed());
        }
        SlowNextModeReply();
        f.probe->Sim().ClearReceived();
        Button(to)->click();

        QCOMPARE(f.Commands(), QStringList{"MDS," + code});
        QCOMPARE(f.page->FailureText(), kModeUnanswered);
        QVERIFY(f.Log().contains("] Set display mode failed!"));
        QVERIFY(f.Log().contains("] " + kModeUnanswered));
        QVERIFY(f.page->ModeOwed());
        QVERIFY(Button(to)->isChecked());
        QCOMPARE(int(f.page->PageMode()), to);
        QCOMPARE(f.page->measureMode, code);
        QCOMPARE(f.ui().lb_X->text(), firstLabel);

        // The late answer has come and was drained; then a measurement.
        WaitMs(TintaroTest::Scaled(kLateMs - 5000) + 200);
        QVERIFY(SimProbe::WaitSharedPortFree());
        f.probe->Sim().ClearReceived();
        Measure(1);
        QCOMPARE(f.Commands(), (QStringList{"MDS," + code, "MES,1"}));
        ExpectChromaticities();
        QVERIFY(qAbs(PageFixture::Text(f.bright(), 0, 3).toDouble() - 0.3127) < 1e-3);
        QCOMPARE(f.page->FailureText(), QString());
        QVERIFY(!f.page->ModeOwed());

        // Known now, the mode is not sent again.
        f.probe->Sim().ClearReceived();
        Measure(2);
        QCOMPARE(f.Commands(), QStringList{"MES,1"});
    }

    void modeCommandCutShort_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("logged");
        const QString closed = "Display mode not set: the serial port was closed!";
        const QString lost = "Display mode not set: serial port lost!";
        QTest::newRow("mute probe, Close Port") << ""
                                                << "close" << false << closed << closed;
        QTest::newRow("mute probe, unplug") << ""
                                            << "unplug" << false << lost << lost;
        QTest::newRow("mute probe, Close Port, Chinese")
            << ""
            << "close" << true << QString("显示模式未设置：串口已被关闭！")
            << QString("显示模式未设置：串口已被关闭！");
        QTest::newRow("mute probe, unplug, Chinese")
            << ""
            << "unplug" << true << QString("显示模式未设置：串口已断开！")
            << QString("显示模式未设置：串口已断开！");
        QTest::newRow("refused, port open") << "ER10"
                                            << "" << false << kModeUnknown << "Set display mode failed!";
        QTest::newRow("refused, port open, Chinese")
            << "ER10"
            << "" << true << QString("设置显示模式失败：探头的显示模式未知，下次测量前会先设置显示模式。")
            << QString("设置测量模式失败！");
    }

    // A mode button clicked, and the mode command's wait ended by the port's
    // close (the user's Close Port, an unplug) or by the probe's refusal:
    // the failure line names what happened, the close is no mode failure.
    void modeCommandCutShort()
    {
        QFETCH(QString, reply);
        QFETCH(QString, end);
        QFETCH(bool, chinese);
        QFETCH(QString, said);
        QFETCH(QString, logged);
        struct English {
            ~English() { TintaroTest::UseChinese(false); }
        } english;
        if (chinese)
            QVERIFY(TintaroTest::UseChinese(true));
        f.probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["MDS,7"] = reply.toLatin1(); });
        f.probe->Sim().ClearReceived();
        qxSerialPortSetting panel;
        bool closed = false;
        QObject watch;
        if (!end.isEmpty()) {
            When(
                &watch, [&] { return f.Commands().contains("MDS,7"); },
                [&] {
                    if (end == "close")
                        QVERIFY(ClosePortClick::On(&panel).said.isEmpty());
                    else
                        PortKeeper::CloseLost();
                    closed = true;
                });
        }
        Button(qxFlickerSet::ModeXYZ)->click();

        QCOMPARE(closed, !end.isEmpty());
        QCOMPARE(f.Commands(), QStringList{"MDS,7"});
        QCOMPARE(f.page->FailureText(), said);
        QVERIFY2(f.Log().contains("] " + logged), qPrintable(f.Log()));
        if (!end.isEmpty())
            QVERIFY2(!f.Log().contains("显示模式失败") && !f.Log().contains("display mode failed"),
                qPrintable(f.Log()));
        QVERIFY(f.page->ModeOwed());
        // The page's own look at the port later keeps the cause shown.
        WaitMs(1500);
        QCOMPARE(f.page->FailureText(), said);
    }

    // The probe answers in X, Y, Z while the page reads x, y, Lv (it was
    // switched behind the page's back): nothing is stored, the page says
    // so, and the next measurement puts the probe into the page's mode.
    void readingOfAnotherMode()
    {
        f.probe->Sim().Edit([](ProbeModel& m) { m.displayMode = 7; });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([&] { return !f.page->FailureText().isEmpty() && !f.page->PortBusy(); }, 5000));
        QVERIFY2(f.page->FailureText().startsWith("The reply is no reading in the page's display mode:"),
            qPrintable(f.page->FailureText()));
        QCOMPARE(f.page->BrightRowCount(), 0);
        QCOMPARE(f.bright()->item(0, 0), nullptr);
        QVERIFY(f.page->ModeOwed());

        f.probe->Sim().ClearReceived();
        Measure(1);
        QCOMPARE(f.Commands(), (QStringList{"MDS,0", "MES,1"}));
        ExpectChromaticities();
    }

    void modeClickOnClosedPort_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::newRow("flicker mode") << int(qxFlickerSet::ModeFMA);
        QTest::newRow("another colour mode") << int(qxFlickerSet::ModeXYZ);
    }

    // A mode click on a closed port leaves the page in its mode: after the
    // port is back, the readings go into the table shown, in the mode the
    // probe is put into, and Clear Data empties that table.
    void modeClickOnClosedPort()
    {
        QFETCH(int, clicked);
        Measure(1);
        f.SharedPort()->close();
        f.page->UpdateWidget();
        Button(clicked)->click();

        QCOMPARE(f.page->FailureText(), QString("Serial port is not opened!"));
        QVERIFY(f.ui().rb_Color->isChecked());
        QVERIFY(!Button(clicked)->isChecked());
        QCOMPARE(int(f.page->PageMode()), int(qxFlickerSet::ModeXyLv));
        QVERIFY(!f.bright()->isHidden());
        QVERIFY(f.flicker()->isHidden());
        QCOMPARE(f.ui().lb_X->text(), QString("x:"));

        QVERIFY(f.SharedPort()->open(QIODevice::ReadWrite));
        f.probe->Sim().ClearReceived();
        f.page->UpdateWidget();
        QVERIFY(WaitFor([&] { return f.page->TakenUp(); }, 5000));
        QCOMPARE(f.Commands().value(0), QString("MDS,0"));
        f.probe->Sim().ClearReceived();
        Measure(2);
        QCOMPARE(f.Commands(), QStringList{"MES,1"});
        QCOMPARE(PageFixture::Text(f.bright(), 1, 3), QString("0.3127"));
        QCOMPARE(f.flicker()->item(0, 0), nullptr);

        ModalAnswerer::AcceptNext();
        f.ui().pbClearData->click();
        QCOMPARE(f.page->BrightRowCount(), 0);
        QCOMPARE(f.bright()->item(0, 0), nullptr);
        QCOMPARE(f.bright()->item(1, 0), nullptr);
    }
};

TINTARO_TEST_MAIN(tst_PageModes)
#include "tst_PageModes.moc"
