// The whole program against the simulated probe, whose readings go through
// the matrix of the memory channel it is on (after RAW it reports the
// sensor's own), where the factory page writes a channel:
// - MCH07 holds a fit of about 0.83 on its diagonal, the white group is
//   measured raw (about 120.5 for a target of 100) and ReGen then ticked:
//   Generate refuses the raw group, nothing is written; measured again with
//   ReGen ticked, the fit is downloaded and MCH07 reads the target white;
// - the port opened again onto another probe and Download clicked at once:
//   the question about the other probe comes before any write, and on
//   Cancel the other probe's MCH07 is left as it was.
// Each case ends with the main window taking a click, and Exit closing it.

#include "ClosePortClick.h"
#include "MainWindowFixture.h"
#include "PanelOpen.h"

#include "link/ChannelRecord.h"
#include "ui_qxFlickerSet.h"

#include <QTextEdit>

#include <cmath>

namespace
{
// The white in front of the probe, as X, Y, Z.
const double kWhite[3] = {95.05, 100.0, 108.9};
// The probe's sensor reads 20.5 % high; MCH07 holds the fit that corrects it.
const double kSensorGain = 1.205;
const double kFit = 0.83;
} // namespace

class tst_FactoryInProgram : public QObject, public MainWindowFixture
{
    Q_OBJECT

    static constexpr int kStepMs = 30000;

    static bool Idle(qxTintaro& w, QXFactoryCalibration* page)
    {
        return !page->SequenceRunning() && !page->Busy().OwesOutcome() && !w.Hub()->PortBusy()
            && !QApplication::activeModalWidget();
    }

    static QString Title(QXFactoryCalibration* page) { return page->Form().gb_para->title(); }
    static QString Log(QXFactoryCalibration* page) { return page->Form().textLog->toPlainText(); }

    // The main window shown on the factory page, the port opened from its
    // panel and MCH07 read.
    static bool OpenedAndRead(qxTintaro& w, SimProbe& sim, QXFactoryCalibration* page)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w) || !page)
            return false;
        w.Form().tabWidget->setCurrentWidget(page);
        if (!PanelOpen::On(w.PortSetting(), sim))
            return false;
        return WaitFor(
            [&] {
                return page->Form().cb_memorychannnel->currentText() == "MCH07"
                    && Title(page) == "Para (Read MCH07)"
                    && page->TakeUpState() == QXFactoryCalibration::TakeUp::Done && Idle(w, page);
            },
            kStepMs);
    }

    // A channel as the probe keeps it: its matrix and its name.
    static QString HeldText(const ProbeChannel& c) { return MatrixText(c.matrix) + " name " + c.name; }

    // Group 1 measured once; its Y as it shows.
    static double MeasureGroup1(qxTintaro& w, QXFactoryCalibration* page)
    {
        page->Form().le_MFlickerY1->setText("0.0");
        ClickSoon(page->Form().pbmes1);
        if (!WaitFor([&] { return page->Form().le_MFlickerY1->text() != "0.0" && Idle(w, page); }, kStepMs))
            return -1;
        return page->Form().le_MFlickerY1->text().toDouble();
    }

private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // A fit composes only readings that went through the matrix it composes
    // with: the raw group is refused by ReGen, and the fit of the group
    // measured again through MCH07's matrix, composed with it and
    // downloaded, makes the probe read the target white.
    void regenRefusesARawGroup()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        sim.SteadyReadings();
        sim.Sim().Edit([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].name = "CH07";
            for (int k = 0; k < 9; ++k) {
                m.sensorMatrix[k] = k % 4 == 0 ? kSensorGain : 0;
                m.channels[7].matrix[k] = k % 4 == 0 ? kFit : 0;
            }
            m.SetXYZ(kWhite[0], kWhite[1], kWhite[2]);
        });
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(OpenedAndRead(w, sim, page));
        Ui::QXFactoryCalibration& form = page->Form();
        form.cb_mode->setCurrentIndex(0); // XYZ
        form.cb_datagroupcount->setCurrentText("1");
        form.le_mestimes->setText("1");
        QVERIFY(WaitFor([&] { return Idle(w, page); }, kStepMs));
        form.le_FlickerX1->setText(QString::number(kWhite[0]));
        form.le_FlickerY1->setText(QString::number(kWhite[1]));
        form.le_FlickerZ1->setText(QString::number(kWhite[2]));
        const ProbeChannel before = Channel(sim, 7);

        // Raw: the sensor's own reading.
        form.chb_ReGen->setChecked(false);
        const double raw = MeasureGroup1(w, page);
        QVERIFY2(std::abs(raw - 120.5) < 0.05, qPrintable(QString::number(raw) + " " + Log(page).right(300)));
        form.chb_ReGen->setChecked(true);
        ClickSoon(form.pbGenerate);
        const QString refusal
            = "Group 1 was measured raw, with ReGen not ticked: measure it again with ReGen ticked!";
        QVERIFY2(WaitFor([&] { return page->FailureText() == refusal && Idle(w, page); }, kStepMs),
            qPrintable(page->FailureText() + " | " + Log(page).right(500)));
        QVERIFY(!Log(page).contains("Generate calibration coefficient succeed!"));
        sim.Sim().ClearReceived();
        QString outcome;
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::Accept(box);
        });
        ClickSoon(form.pbDownload);
        QVERIFY(WaitFor([&] { return !outcome.isEmpty() && Idle(w, page); }, kStepMs));
        QVERIFY2(outcome.startsWith("Download refused"), qPrintable(outcome));
        QVERIFY2(Sent(sim).filter("CMW").isEmpty(), qPrintable(Sent(sim).join(' ')));
        QCOMPARE(HeldText(Channel(sim, 7)), HeldText(before));

        // Measured again through MCH07's matrix.
        const double through = MeasureGroup1(w, page);
        QVERIFY2(std::abs(through - 100.0) < 0.05, qPrintable(QString::number(through)));
        ClickSoon(form.pbGenerate);
        QVERIFY2(WaitFor([&] { return Title(page) == "Para (Generate MCH07)" && Idle(w, page); }, kStepMs),
            qPrintable(page->FailureText() + " | " + Log(page).right(500)));
        outcome.clear();
        ModalAnswerer::Run([&](QWidget* box) {
            outcome = ModalAnswerer::VisibleTexts(box).join('\n');
            ModalAnswerer::Accept(box);
        });
        ClickSoon(form.pbDownload);
        QVERIFY(WaitFor([&] { return !outcome.isEmpty() && Idle(w, page); }, kStepMs));
        QVERIFY2(outcome.startsWith("Download color matrix parameter succeed!"), qPrintable(outcome));

        // The white in front of the probe reads as the target white.
        ReadsWhite(w, kWhite, kStepMs);

        ClickAndExit(w);
    }

    // The factory page fitted MCH07 of the first probe; the port is closed
    // and opened onto another probe, and Download clicked at once: the
    // probe is asked who it is, the question about the other probe comes
    // before any write, and on Cancel nothing is written into the other
    // probe's MCH07.
    void downloadAtOnceAsksAboutAnotherProbe()
    {
        freshAppDir(settingIni("KWP7", ""));
        SimProbe sim;
        OnChannel7OfItsOwn(sim);
        qxTintaro w;
        QXFactoryCalibration* page = w.FactoryCalibrationPage();
        QVERIFY(OpenedAndRead(w, sim, page));
        Ui::QXFactoryCalibration& form = page->Form();
        form.cb_mode->setCurrentIndex(0);
        form.cb_datagroupcount->setCurrentText("3");
        const double colours[3][3] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05}};
        for (int g = 1; g <= 3; ++g) {
            const QString n = QString::number(g);
            const auto edit = [&](const QString& name) { return page->findChild<QLineEdit*>(name + n); };
            for (int k = 0; k < 3; ++k) {
                edit(QStringList{"le_FlickerX", "le_FlickerY", "le_FlickerZ"}.at(k))
                    ->setText(QString::number(colours[g - 1][k]));
                edit(QStringList{"le_MFlickerX", "le_MFlickerY", "le_MFlickerZ"}.at(k))
                    ->setText(QString::number(colours[g - 1][k] * (k == 0 ? 0.9 : 1.0)));
            }
        }
        QVERIFY(WaitFor([&] { return Idle(w, page); }, kStepMs));
        form.pbGenerate->click();
        QCOMPARE(Title(page), QString("Para (Generate MCH07)"));
        form.le_FlickerX4->setText("95.05");
        form.le_FlickerY4->setText("100");
        form.le_FlickerZ4->setText("108.9");

        QVERIFY(ClosePortClick::On(w.PortSetting()).said.isEmpty());
        ModalAnswerer::Clear();
        sim.Sim().Edit([](ProbeModel& m) {
            m.deviceTag = "SIM0002";
            m.channels[7].matrix[0] = 2.0;
            m.channels[7].name = "OTHER";
        });
        const ProbeChannel other = Channel(sim, 7);
        sim.Sim().ClearReceived();

        QStringList asked;
        QStringList sentAtQuestion;
        bool questioned = false;
        for (int i = 0; i < 3; ++i) {
            ModalAnswerer::Run([&](QWidget* box) {
                asked << ModalAnswerer::VisibleTexts(box).join(' ');
                if (!questioned) {
                    questioned = true;
                    sentAtQuestion = Sent(sim);
                }
                if (!ModalAnswerer::ClickButton(box, "pbCancel"))
                    ModalAnswerer::Accept(box);
            });
        }
        QVERIFY(PanelOpen::On(w.PortSetting(), sim));
        ClickSoon(form.pbDownload);
        QVERIFY2(WaitFor(
                     [&] {
                         return questioned && Idle(w, page)
                             && page->TakeUpState() == QXFactoryCalibration::TakeUp::Done;
                     },
                     kStepMs),
            qPrintable(asked.join(" | ") + " | " + Log(page).right(800)));
        WaitMs(TintaroTest::Scaled(1000));
        ModalAnswerer::Clear();
        QVERIFY2(asked.value(0).startsWith("Another probe is connected."), qPrintable(asked.join(" | ")));
        QVERIFY2(sentAtQuestion.contains("RPR"), qPrintable(sentAtQuestion.join(' ')));
        QVERIFY2(sentAtQuestion.filter("CMW").isEmpty(), qPrintable(sentAtQuestion.join(' ')));
        QVERIFY2(Sent(sim).filter("CMW").isEmpty(), qPrintable(Sent(sim).join(' ')));
        QCOMPARE(HeldText(Channel(sim, 7)), HeldText(other));
        QCOMPARE(page->DeviceId(), QString("SIM0002"));

        ClickAndExit(w);
    }
};

TINTARO_MAIN_WINDOW_TEST_MAIN(tst_FactoryInProgram)
#include "tst_FactoryInProgram.moc"
