// The display mode of the readings the grey scanning window, the gamma tab
// and the spectrum tab keep: each reads in display mode 0 (x, y, Lv), and
// keeps a reading only when the probe is known to have been in that mode
// while it was read. Another dialog's mode command, answered, answered too
// late or not at all, never lets a page keep a reading of another mode; a
// page that cannot make sure of its mode keeps nothing and says so on its
// failure line.

#include "TintaroTest.h"

#include "GreyPageFixture.h"

#include "ProbeState.h"
#include "qxCfgData.h"
#include "qxGamma.h"
#include "qxMeasure.h"
#include "qxMessageDlg.h"
#include "qxSpectrum.h"
#include "ui_qxGamma.h"
#include "ui_qxMeasure.h"
#include "ui_qxSpectrum.h"
#include "widgets/qxShowRGB.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <memory>

namespace
{
enum Page { GreyScan, Gamma, Spectrum };

// What another dialog's "MDS,7" gets, and what the page's own "MDS,0" gets
// afterwards.
enum OtherMode { Answered, AnsweredLate, Unanswered };
enum PageMode { PageModeSet, PageModeRefused, PageModeUnanswered };

const QString kNotKept = "The probe's display mode changed during the reading: the reading was not kept!";

// One reading as a page keeps it: the colour shown (empty for the spectrum
// tab, which reads what is in front of it) and the luminance it stored.
struct Kept {
    QString colour;
    double lv = 0;
};
} // namespace

Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(OtherMode)
Q_DECLARE_METATYPE(PageMode)

class tst_ReadingMode : public QObject
{
    Q_OBJECT

    std::unique_ptr<GreyPageFixture> fx;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxMeasure> grey;
    std::unique_ptr<qxGamma> gamma;
    std::unique_ptr<qxShowRGB> gammaWindow;
    std::unique_ptr<qxSpectrum> spectrum;

    qxPublicConfig* PageOf(Page page)
    {
        if (page == GreyScan)
            return grey.get();
        if (page == Gamma)
            return gamma.get();
        return spectrum.get();
    }

    // The page, built with the port open (the grey scanning window and the
    // gamma tab set display mode 0 as they are built).
    void Build(Page page)
    {
        hub.reset(new qxPublicConfig(nullptr));
        if (page == GreyScan) {
            grey.reset(new qxMeasure(hub.get()));
            fx->Follow(grey->ColorWindow());
            grey->Form()->le_ms->setText("0");
            grey->levelSelection.mask = GrayLevelSelection::White;
            grey->levelSelection.levels = QStringList{"128", "255"};
        } else if (page == Gamma) {
            gamma.reset(new qxGamma(hub.get()));
            gammaWindow.reset(new qxShowRGB(nullptr));
            qxShowRGB* window = gammaWindow.get();
            QObject::connect(gamma.get(), &qxGamma::signalShowColor, window,
                [window](QString& colour) { window->setColor(colour); });
            fx->Follow(window);
            Ui::qxGamma& ui = *gamma->Form();
            ui.le_ms->setText("0");
            ui.cbGammaCurveG->setChecked(false);
            ui.cbGammaCurveB->setChecked(false);
            ui.cbGammaCurveW->setChecked(false);
        } else {
            spectrum.reset(new qxSpectrum(hub.get()));
            fx->Display().Show(255, 255, 255);
        }
    }

    // The page's read: a scan of two white levels, a gamma scan of red, or
    // a spectrum measurement; `boxes` gets the texts of the boxes it showed.
    void Read(Page page, QList<QStringList>& boxes)
    {
        ModalAnswerer::Clear();
        ModalAnswerer::Run([](QWidget* box) { ModalAnswerer::ClickButton(box, "pbOK"); });
        if (page == GreyScan) {
            grey->Form()->pb_measure->click();
            QVERIFY(WaitFor([this] { return !grey->IsScanning(); }, 30000));
        } else if (page == Gamma) {
            // The question is shown without blocking.
            auto* poll = new QTimer(gamma.get());
            QObject::connect(poll, &QTimer::timeout, gamma.get(), [this, poll] {
                qxMessageDlg* box = gamma->messageDlg;
                if (!box->isVisible() || box->isModal())
                    return;
                poll->deleteLater();
                poll->stop();
                box->findChild<QPushButton*>("pbOK")->click();
            });
            poll->start(10);
            gamma->Form()->pb_measure->click();
            QVERIFY(WaitFor([this] { return !gamma->IsBusy(); }, 30000));
        } else {
            spectrum->Form().pb_Measure->click();
        }
        boxes = ModalAnswerer::AllTexts();
    }

    // The readings the page keeps.
    QList<Kept> KeptReadings(Page page)
    {
        QList<Kept> kept;
        if (page == Spectrum) {
            if (!spectrum->Form().le_flickerLv->text().isEmpty())
                kept << Kept{QString(), spectrum->Form().le_flickerLv->text().toDouble()};
            return kept;
        }
        QTableWidget* table = page == GreyScan ? grey->Form()->twMeasureData : gamma->Form()->twMeasureData;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (!table->item(r, 0))
                continue;
            QString colour = table->item(r, 0)->text();
            if (page == Gamma)
                colour = colour + ",0,0"; // the tone of red
            kept << Kept{colour, table->item(r, 6)->text().toDouble()}; // the Lv column
        }
        return kept;
    }

    // Whether `k` is a reading of display mode 0: the luminance of what was
    // shown in the Lv place (another mode puts Z there, a tenth off for
    // white and far off for red).
    bool ReadInModeZero(const Kept& k)
    {
        const QStringList rgb = k.colour.isEmpty() ? QStringList{"255", "255", "255"} : k.colour.split(',');
        const double lv = fx->LuminanceOf(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        return qAbs(k.lv - lv) <= lv * 0.01;
    }

    int ExpectedReadings(Page page) { return page == GreyScan ? 2 : page == Gamma ? 17 : 1; }

private slots:
    void init()
    {
        ModalAnswerer::Clear();
        qxCfgData::GetInstance()->serialPortMode = 0;
        fx.reset(new GreyPageFixture);
        fx->Probe().SteadyReadings();
    }

    void cleanup()
    {
        spectrum.reset();
        gamma.reset();
        gammaWindow.reset();
        grey.reset();
        hub.reset();
        fx.reset();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void anotherDialogsMode_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<OtherMode>("other");
        QTest::addColumn<PageMode>("own");
        const struct {
            const char* name;
            Page page;
        } pages[] = {{"grey scan", GreyScan}, {"gamma", Gamma}, {"spectrum", Spectrum}};
        for (const auto& p : pages) {
            const QByteArray page(p.name);
            QTest::newRow(page + ": answered") << p.page << Answered << PageModeSet;
            QTest::newRow(page + ": answered late") << p.page << AnsweredLate << PageModeSet;
            QTest::newRow(page + ": unanswered") << p.page << Unanswered << PageModeSet;
            QTest::newRow(page + ": unanswered, the page's mode refused")
                << p.page << Unanswered << PageModeRefused;
            QTest::newRow(page + ": late, the page's mode unanswered")
                << p.page << AnsweredLate << PageModeUnanswered;
        }
    }

    // After the page was built, another dialog sends display mode 7 (XYZ,
    // whose replies have as many fields as x, y, Lv), and the probe takes
    // it whether it answers in time, too late or not at all. The page then
    // reads: it sets mode 0 again and keeps readings of mode 0 only; when
    // the probe does not take the page's mode, nothing is read or kept and
    // the failure line says why.
    void anotherDialogsMode()
    {
        QFETCH(Page, page);
        QFETCH(OtherMode, other);
        QFETCH(PageMode, own);
        Build(page);
        // Every page starts from the probe known to be in its mode, so that
        // what the other dialog's command leaves counts. The spectrum tab
        // sets none as it is built: an earlier dialog did.
        if (page == Spectrum) {
            qxPublicConfig earlierDialog(nullptr);
            QVERIFY(earlierDialog.ExecMDS(DisplayMode::XyLv));
        }
        QVERIFY(ProbeState::Instance()->InMode("0"));
        fx->Probe().Sim().Edit([other, own](ProbeModel& m) {
            m.SetHandler("MDS", [other, own](ProbeModel& m, const QList<QByteArray>& args) -> QByteArray {
                if (args.isEmpty())
                    return ProbeModel::Ok(QByteArray::number(m.displayMode));
                const bool others = args.first() == "7";
                if (!others && own == PageModeRefused)
                    return "ER10";
                if (!ProbeModel::ReadInt(args.first(), 0, 9, m.displayMode))
                    return "ER10";
                if (others && other == AnsweredLate)
                    m.replyDelayMs = 6000; // a second after the five the program waits
                if ((others && other == Unanswered) || (!others && own == PageModeUnanswered))
                    return QByteArray();
                return ProbeModel::Ok();
            });
        });
        {
            qxPublicConfig otherDialog(nullptr);
            QCOMPARE(otherDialog.ExecMDS(DisplayMode::XYZ), other == Answered);
        }
        fx->ClearCommands();

        QList<QStringList> boxes;
        Read(page, boxes);
        if (QTest::currentTestFailed())
            return;
        const QList<Kept> kept = KeptReadings(page);
        if (own == PageModeSet) {
            QCOMPARE(fx->Commands().first(), QString("MDS,0"));
            QCOMPARE(kept.size(), ExpectedReadings(page));
            for (const Kept& k : kept)
                QVERIFY2(ReadInModeZero(k), qPrintable(QString("%1: %2").arg(k.colour).arg(k.lv)));
            QCOMPARE(PageOf(page)->FailureText(), QString());
            QCOMPARE(boxes.size(), 0);
        } else {
            QCOMPARE(fx->Commands().first(), QString("MDS,0"));
            QCOMPARE(fx->CountOf("MES,1"), 0);
            QCOMPARE(kept.size(), 0);
            QCOMPARE(PageOf(page)->FailureText(), QString("Set display mode failed!"));
            QVERIFY2(fx->Log().contains("] Set display mode failed!"), qPrintable(fx->Log()));
            if (page == Spectrum)
                QCOMPARE(boxes, QList<QStringList>{{"Set display mode failed!"}});
        }
        QVERIFY(!ProbeState::Instance()->InMode("7"));
    }

    void modeLearnedDuringTheReading_data()
    {
        QTest::addColumn<Page>("page");
        QTest::newRow("grey scan") << GreyScan;
        QTest::newRow("gamma") << Gamma;
        QTest::newRow("spectrum") << Spectrum;
    }

    // While a reading is out, the program learns of a mode command's outcome
    // (the transport lets no other exchange come between, so the test tells
    // the record itself): that reading is not kept, and the failure line
    // says so. A scan goes on with its next step, which sets the mode again.
    void modeLearnedDuringTheReading()
    {
        QFETCH(Page, page);
        Build(page);
        {
            qxPublicConfig otherDialog(nullptr);
            QVERIFY(otherDialog.ExecMDS(DisplayMode::XyLv));
        }
        fx->ClearCommands();
        fx->HoldReplies();
        When(
            PageOf(page), [this] { return fx->CountOf("MES,1") == 1; },
            [this] {
                ProbeState::Instance()->Learn("MDS,7\r", ProbeState::Outcome::Answered, "OK00");
                fx->ReleaseReply("MES,1");
            });
        QList<QStringList> boxes;
        Read(page, boxes);
        if (QTest::currentTestFailed())
            return;
        const QList<Kept> kept = KeptReadings(page);
        QCOMPARE(fx->Commands().first(), QString("MES,1")); // the mode was known
        QCOMPARE(kept.size(), ExpectedReadings(page) - 1);
        for (const Kept& k : kept)
            QVERIFY2(ReadInModeZero(k), qPrintable(QString("%1: %2").arg(k.colour).arg(k.lv)));
        QCOMPARE(PageOf(page)->FailureText(), kNotKept);
        if (page == Spectrum) {
            QCOMPARE(boxes, QList<QStringList>{{kNotKept}});
            QCOMPARE(fx->Commands(), QStringList{"MES,1"}); // no spectrum after it
        } else {
            QCOMPARE(fx->Commands().mid(1, 2), (QStringList{"MDS,0", "MES,1"}));
        }
    }
};

TINTARO_TEST_MAIN(tst_ReadingMode)
#include "tst_ReadingMode.moc"
