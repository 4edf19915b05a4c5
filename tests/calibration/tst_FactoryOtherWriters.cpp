// The factory calibration page beside the other windows that write into the
// probe's memory channels, all on one hub: the user calibration page's
// Download, the channel copy and Initialize. Once one of them has written
// the channel the factory page read, the page no longer offers that read as
// the channel's: it reads the channel again, and a Download that comes
// before that is refused. The channel keeps what the other window wrote,
// read back from the probe and through the page's Read.

#include "FactoryPageFixture.h"

#include "PageBusy.h"
#include "QXUserCalibration.h"
#include "SerialPortReader.h"
#include "WriteSteps.h"
#include "qxDownloadCoef.h"
#include "ui_QXUserCalibration.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

namespace
{
// Channel 7, the copy's source, and MCH00, Initialize's: calibrations of
// their own.
const double kSevenMatrix[9]
    = {1.125, 0.0625, -0.03125, 0.015625, 0.96875, 0.0078125, -0.0234375, 0.046875, 1.09375};
const double kZeroMatrix[9]
    = {0.96875, -0.015625, 0.0078125, 0.03125, 1.0625, -0.0234375, 0.0, 0.0390625, 1.015625};
} // namespace

class tst_FactoryOtherWriters : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    std::unique_ptr<QXUserCalibration> user;
    std::unique_ptr<qxDownloadCoef> copy;

    template <class T> T* CopyOwn(const char* name) { return copy->findChild<T*>(QLatin1String(name)); }

    // The factory page has followed everything it owes and shows its read
    // of `channel`.
    bool ShowsReadOf(const QString& channel)
    {
        return Settled() && ParaTitle() == QStringLiteral("Para (Read %1)").arg(channel);
    }

    // The user calibration page, shown beside the factory page, measures
    // four groups and downloads its fit into the probe's channel (MCH01).
    void UserPageDownloads()
    {
        user.reset(new QXUserCalibration(hub.get()));
        user->SetPageActive(true);
        QVERIFY(WaitFor(
            [this] {
                return user->PortInitialised() && user->Form().pbDownload->isEnabled()
                    && !user->Busy().IsBusy()
                    && !user->findChild<SerialPortReader*>(QString(), Qt::FindDirectChildrenOnly)
                            ->InBackground();
            },
            20000));
        QVERIFY(WaitFor([this] { return ShowsReadOf("MCH01") && !hub->PortBusy(); }, 20000));
        user->Form().le_mestimes->setText("2");
        for (int g = 1; g <= 4; ++g) {
            const Colour& c = kColours[g - 1];
            const QString n = QString::number(g);
            user->findChild<QLineEdit*>("le_FlickerX" + n)->setText(QString::number(ChromaX(c), 'g', 8));
            user->findChild<QLineEdit*>("le_FlickerY" + n)->setText(QString::number(ChromaY(c), 'g', 8));
            user->findChild<QLineEdit*>("le_FlickerZ" + n)->setText(QString::number(c.Y, 'g', 8));
            Model([&](ProbeModel& m) { m.SetXYZ(c.X, c.Y, c.Z); });
            user->findChild<QPushButton*>("pbmes" + n)->click();
            QVERIFY(!user->Busy().IsBusy());
        }
        user->Form().le_memorychannelname->setText("User fit");
        ModalAnswerer::AcceptNext();
        user->Form().pbDownload->click();
        QVERIFY(WaitFor(
            [this] {
                return !user->Busy().IsWriting() && !user->Busy().OwesOutcome() && !user->Busy().IsBusy();
            },
            60000));
        QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Download color matrix parameter succeed!"));
    }

    // The channel copy's dialog on the hub, its target list on MCH09: the
    // factory page follows its selections and reads MCH09.
    void CopyDialogOnNine()
    {
        copy.reset(new qxDownloadCoef(hub.get()));
        CopyOwn<QComboBox>("cb_memoryCH")->setCurrentText("MCH09");
        QVERIFY(WaitFor([this] { return ShowsReadOf("MCH09") && !hub->PortBusy(); }, 20000));
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init()
    {
        Init();
        Model([](ProbeModel& m) {
            ProbeChannel& seven = m.channels[7];
            std::copy(kSevenMatrix, kSevenMatrix + 9, seven.matrix);
            std::copy(kZeroMatrix, kZeroMatrix + 9, m.channels[0].matrix);
            seven.whiteX = 0.3127;
            seven.whiteY = 0.329;
            seven.whiteLv = 180;
            m.channels[1].name = "Panel 1";
            m.channels[1].date = "2026-02-03 04:05:06";
            m.channels[9].name = "Panel 9";
            m.channels[9].date = "2026-02-03 04:05:06";
        });
    }
    void cleanup()
    {
        copy.reset();
        user.reset();
        Cleanup();
    }
    void cleanupTestCase() { CleanupTestCase(); }

    void staleReadIsNotWrittenBack_data();
    void staleReadIsNotWrittenBack();
};

void tst_FactoryOtherWriters::staleReadIsNotWrittenBack_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("shown"); // the factory page is the current tab while the other window writes
    for (const char* writer : {"user page", "copy", "Initialize"}) {
        QTest::addRow("%s, factory page shown", writer) << writer << true;
        QTest::addRow("%s, factory page not shown", writer) << writer << false;
    }
}

// The factory page read the channel (the identity matrix). Another window
// writes it: the user calibration page's Download of its fit into MCH01,
// the copy of MCH07 into MCH09, Initialize of MCH09. The page's title no
// longer calls the identity the channel's read. Shown, the page reads the
// channel again by itself; not shown, a Download as it is shown again comes
// before that read and does the read first. Once read again, a Download
// (the white point typed as the channel holds it) writes back what the
// other window wrote, nothing of the earlier read: the registers read back
// from the probe and through Read hold what it wrote.
void tst_FactoryOtherWriters::staleReadIsNotWrittenBack()
{
    QFETCH(QString, writer);
    QFETCH(bool, shown);
    const int channel = writer == "user page" ? 1 : 9;
    const QString channelText = QStringLiteral("MCH0%1").arg(channel);
    Model([channel](ProbeModel& m) { m.memoryChannel = channel; });
    StartPage();
    if (writer != "user page")
        CopyDialogOnNine();
    QCOMPARE(ParaTitle(), "Para (Read " + channelText + ")");
    const QStringList identity{"1", "0", "0", "0", "1", "0", "0", "0", "1"};
    QCOMPARE(Matrix(), identity);

    if (!shown)
        page->SetPageActive(false);
    if (writer == "user page") {
        UserPageDownloads();
    } else if (writer == "copy") {
        CopyOwn<QComboBox>("cb_memoryCH_from")->setCurrentText("MCH07");
        CopyOwn<QLineEdit>("le_memorychannelname")->setText("Copied");
        copy->on_pbDownload_clicked();
        QVERIFY(WaitFor([this] { return !copy->IsCopying(); }, 20000));
        QCOMPARE(CopyOwn<QTextEdit>("textEdit_information")->toPlainText(),
            QString("Download color matrix parameter succeed!"));
    } else {
        auto copied = std::make_shared<int>(-1);
        copy->InitChannelFromMCH00("MCH09", [copied](bool c) { *copied = c ? 1 : 0; });
        QVERIFY(WaitFor([copied] { return *copied >= 0; }, 20000));
        QCOMPARE(*copied, 1);
    }
    QVERIFY(WaitFor([this] { return !hub->PortBusy(); }, 10000));
    const QStringList written = Registers({channel}).first();
    QVERIFY2(written.mid(5) != identity, qPrintable(written.join(' ')));
    Model([channel](ProbeModel& m) { QCOMPARE(m.memoryChannel, channel); });

    if (!shown) {
        // (the windows hear of a write from the event loop)
        QVERIFY2(WaitFor([&] {
            return ParaTitle() == "Para (Read " + channelText + ", since written by another window)";
        }),
            qPrintable(ParaTitle()));
        probe->Sim().ClearReceived();
        page->SetPageActive(true);
        TypeReference(4, written[2], written[3], written[4]);
        Download("Download color matrix parameter succeed!");
        QVERIFY2(PaneText().contains("Reading " + channelText + " before the download..."),
            qPrintable(PaneText()));
        QCOMPARE(Commands().mid(0, 2), (QStringList{"STR,3", "CMR,11"}));
    }
    QVERIFY(WaitFor([&] { return ShowsReadOf(channelText) && !hub->PortBusy(); }, 20000));

    // What the page shows now is what the other window wrote.
    const auto holdsWritten = [&](const QStringList& matrix) {
        for (int k = 0; k < 9; ++k) {
            const double want = written[5 + k].toDouble();
            if (std::abs(matrix[k].toDouble() - want) > 1e-6 * std::max(1.0, std::abs(want)))
                return false;
        }
        return true;
    };
    QVERIFY2(holdsWritten(Matrix()), qPrintable(Matrix().join(' ') + " / " + written.join(' ')));
    QCOMPARE(ui().le_memorychannelname->text(), written[0]);

    // Download, the white point typed as the channel holds it.
    TypeReference(4, written[2], written[3], written[4]);
    Download("Download color matrix parameter succeed!");
    const QStringList after = Registers({channel}).first();
    QCOMPARE(after.mid(0, 5), written.mid(0, 5)); // name, date, white point
    QVERIFY2(holdsWritten(after.mid(5)), qPrintable(after.join(' ') + " / " + written.join(' ')));
    probe->Sim().ClearReceived();
    ui().pbRead->click();
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QVERIFY2(holdsWritten(Matrix()), qPrintable(Matrix().join(' ') + " / " + written.join(' ')));
}

TINTARO_TEST_MAIN(tst_FactoryOtherWriters)
#include "tst_FactoryOtherWriters.moc"
