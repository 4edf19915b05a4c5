// The probe's state that pages share: a page that changes the display mode
// or the sync mode lets the others know, and each page measures in its own
// mode, with the colour gamut dialog open beside the main measurement page
// and after a refresh-frequency scan.

#include "PageFixture.h"

#include "shell/qxSyncFreq.h"
#include "views/qxColorGamut.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class tst_SharedProbeState : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    template <class T> static T* Own(QObject* parent, const char* name)
    {
        T* child = parent->findChild<T*>(QLatin1String(name));
        if (!child)
            qFatal("no %s", name);
        return child;
    }

    void ShowD65()
    {
        f.probe->Sim().Edit([](ProbeModel& m) { m.SetxyLv(0.3127, 0.329, 100); });
    }

    // One single reading of the main page; its row's X cell.
    QString MeasureOnMainPage()
    {
        const int before = f.page->BrightRowCount();
        f.ui().pbMeasure->click();
        if (!WaitFor([&] { return f.page->BrightRowCount() == before + 1; }, 5000))
            return QStringLiteral("<no row>");
        return PageFixture::Text(f.bright(), before, 0);
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // The gamut dialog measures x, y, Lv ("MDS,0"), the main page here X, Y, Z
    // ("MDS,7"); each one's reading stays in its own mode, whichever changed
    // the probe last.
    void gamutAndMainPageKeepTheirModes()
    {
        ShowD65();
        f.ui().rb_ColorXYZ->click();
        QCOMPARE(f.probe->Model().displayMode, 7);

        qxColorGamut gamut(f.hub.get());
        gamut.show();
        QVERIFY(WaitFor([&] { return gamut.OpeningDone(); }));
        QCOMPARE(f.probe->Model().displayMode, 0);

        // The main page puts its own mode back before it measures.
        f.probe->Sim().ClearReceived();
        const QString X = MeasureOnMainPage();
        QCOMPARE(f.Commands(), (QStringList{"MDS,7", "MES,1"}));
        QVERIFY2(qAbs(X.toDouble() - 95.0456) < 0.01, qPrintable(X));

        // And the gamut dialog its own.
        f.probe->Sim().ClearReceived();
        Own<QPushButton>(&gamut, "pbmes1")->click();
        QCOMPARE(f.Commands(), (QStringList{"MDS,0", "MES", "MES"}));
        QCOMPARE(Own<QLineEdit>(&gamut, "le_MFlickerX1")->text(), QString("0.3127"));
        QCOMPARE(Own<QLineEdit>(&gamut, "le_MFlickerY1")->text(), QString("0.329"));

        // Nothing changed in between: no mode command before the next reading.
        f.probe->Sim().ClearReceived();
        Own<QPushButton>(&gamut, "pbmes2")->click();
        QCOMPARE(f.Commands(), (QStringList{"MES", "MES"}));
    }

    // The gamut dialog opened while the port was closed has not set its mode
    // yet: it does so before its first reading, and again after the port
    // was lost.
    void gamutOpenedWithoutPortSetsItsModeBeforeMeasuring()
    {
        f.page.reset();
        ShowD65();
        f.probe->Sim().Edit([](ProbeModel& m) { m.displayMode = 7; });
        f.SharedPort()->close();
        qxColorGamut gamut(f.hub.get());
        QVERIFY(f.probe->OpenSharedPort());
        f.probe->Sim().ClearReceived();
        Own<QPushButton>(&gamut, "pbmes1")->click();
        QCOMPARE(f.Commands(), (QStringList{"MDS,0", "MES", "MES"}));
        QCOMPARE(Own<QLineEdit>(&gamut, "le_MFlickerX1")->text(), QString("0.3127"));

        // Once the port closed, the probe's mode is not known.
        f.probe->CloseSharedPort();
        QVERIFY(f.probe->OpenSharedPort());
        f.probe->Sim().ClearReceived();
        Own<QPushButton>(&gamut, "pbmes2")->click();
        QCOMPARE(f.Commands(), (QStringList{"MDS,0", "MES", "MES"}));
    }

    // After a scan the probe runs in INT mode at the frequency the scan
    // chose; the result rows say so, not what the parameter settings last
    // read.
    void resultRowsFollowTheSyncModeOfAScan()
    {
        QVERIFY(TestEnv::Current()->WriteFile(
            "sysconfig/setting.ini", QByteArray("[SyncFreq]\nStep=0.25\nRange=0.25\nMesTimes=2\n")));
        f.probe->Sim().Edit([](ProbeModel& m) { m.values["STR,7"] = "2"; });
        SerialPortHolder* holder = SerialPortHolder::GetInstance();
        holder->syncModeText = QStringLiteral("PAL:50.00[Hz]");
        holder->speedModeText = QStringLiteral("Fast");

        {
            qxSyncFreq dlg(f.hub.get());
            dlg.show();
            Own<QLineEdit>(&dlg, "le_freqsetting")->setText("50");
            Own<QCheckBox>(&dlg, "cb_scanfreq")->setChecked(true);
            Own<QPushButton>(&dlg, "pbSync")->click();
            // Steady readings: the first frequency of the scan wins.
            QCOMPARE(Own<QLineEdit>(&dlg, "le_actualfreq")->text(), QString("49.75"));
        }
        QVERIFY(f.Commands().contains("SCS,4,49.75"));
        QCOMPARE(holder->syncModeText, QString("INT:49.75[Hz]"));

        MeasureOnMainPage();
        QCOMPARE(PageFixture::Text(f.bright(), 0, 13), QString("INT:49.75[Hz]"));
        QCOMPARE(PageFixture::Text(f.bright(), 0, 14), QString("Fast"));
    }

    // Every sync mode the probe took shows as the parameter settings show
    // it; an argument of another form changes nothing.
    void syncCommandTexts_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("texts"); // sync, speed, integration
        QTest::newRow("NTSC") << "0" << QStringList{"NTSC:59.94[Hz]", "Fast", "Single-Frame"};
        QTest::newRow("PAL") << "1" << QStringList{"PAL:50.00[Hz]", "Fast", "Single-Frame"};
        QTest::newRow("EXT") << "2" << QStringList{"EXT", "Fast", "-----"};
        QTest::newRow("UNIV") << "3" << QStringList{"UNIV", "Fast", "-----"};
        QTest::newRow("INT") << "4,59.00" << QStringList{"INT:59.00[Hz]", "Fast", "Single-Frame"};
        QTest::newRow("MANUAL") << "5,16.67" << QStringList{"MANUAL:16.67[ms]", "-----", "-----"};
        QTest::newRow("INT without frequency") << "4" << QStringList{"old", "Fast", "Single-Frame"};
        QTest::newRow("unknown mode") << "9" << QStringList{"old", "Fast", "Single-Frame"};
    }

    void syncCommandTexts()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, texts);
        SerialPortHolder* holder = SerialPortHolder::GetInstance();
        holder->syncModeText = QStringLiteral("old");
        holder->speedModeText = QStringLiteral("Fast");
        holder->integrationTimeText = QStringLiteral("Single-Frame");
        holder->FollowSyncCommand(argument);
        QCOMPARE(
            (QStringList{holder->syncModeText, holder->speedModeText, holder->integrationTimeText}), texts);
    }
};

TINTARO_TEST_MAIN(tst_SharedProbeState)
#include "tst_SharedProbeState.moc"
