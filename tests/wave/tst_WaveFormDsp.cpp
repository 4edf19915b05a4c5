// The DSP waveform page: it measures no samples, so Measure checks the port
// and shows the empty series as "--"; the decimation check and the export.

#include "TintaroTest.h"

#include "SimProbe.h"
#include "qxWaveForm.h"
#include "ui_qxWaveForm.h"

#include <memory>

// Drives the DSP waveform page through its buttons and reads back its form fields and the texts of
// the modal boxes it raises. Each test gets a new simulated probe, config hub and page from init,
// and cleanup tears them down in reverse order. Cleanup then fails the test if any box appeared
// that no AcceptNext had queued.
class tst_WaveFormDsp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<qxWaveForm> page;

private slots:
    void init()
    {
        ModalAnswerer::Clear();
        // Written before the hub and page are built, so every test starts from the same settings
        // file with an empty [FilePath] section.
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\n");
        probe.reset(new SimProbe);
        hub.reset(new qxPublicConfig(nullptr));
        // The page is given the hub's raw pointer, so the hub must outlive the page.
        page.reset(new qxWaveForm(hub.get()));
    }

    void cleanup()
    {
        TintaroTest::UseChinese(false);
        // Page before hub, since the page holds the hub's pointer; the probe goes last.
        page.reset();
        hub.reset();
        probe.reset();
        // Checked after teardown, so boxes raised while the page is destroyed count too.
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void measureShowsTheEmptySeries()
    {
        // Answers the one "not opened" box that this first click raises; the second click, with
        // the port open, raises none.
        ModalAnswerer::AcceptNext();
        page->Form().pb_Measure->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Serial port is not opened!"});
        QVERIFY(page->Form().le_max->text().isEmpty());

        QVERIFY(probe->OpenSharedPort());
        page->Form().pb_Measure->click();
        for (QLineEdit* field : {page->Form().le_max, page->Form().le_min, page->Form().le_ave,
                 page->Form().le_flicker, page->Form().le_freq})
            QCOMPARE(field->text(), QString("--"));
        // Even with the port open, Measure sends the probe nothing.
        QVERIFY(probe->Sim().ReceivedCommands().isEmpty());
        QCOMPARE(page->Form().cb_SamplingNumber->currentText(), QString("512"));
        QVERIFY(page->Form().chb_SyncMode->isHidden());
    }

    void decimationAndExport()
    {
        ModalAnswerer::AcceptNext();
        // Text cleared to empty is put back to "1" and answered by the box queued above, while
        // 100, the top of the range, is kept as typed.
        page->Form().le_Decimationinterval->setText("");
        QCOMPARE(page->Form().le_Decimationinterval->text(), QString("1"));
        page->Form().le_Decimationinterval->setText("100");
        QCOMPARE(page->Form().le_Decimationinterval->text(), QString("100"));

        const QString path = TestEnv::Current()->Path("dsp.csv");
        {
            FileDialogAnswer answer(path);
            page->Form().pb_Export->click();
        }
        // With no samples, only the header line is written.
        QCOMPARE(TestEnv::Current()->ReadFile("dsp.csv"), QByteArray("NO.,Value\n"));
        {
            FileDialogAnswer answer(path);
            ModalAnswerer::AcceptNext();
            page->Form().pb_Export->click();
            // The dialog opens at the path last written.
            QCOMPARE(answer.Dirs().first(), path);
            QCOMPARE(
                ModalAnswerer::LastTexts(), QStringList{"The file already exists,please rename this file!"});
        }
        {
            // Typed without its suffix, as a desktop's dialog hands it back:
            // the same file, refused once with no replace question.
            FileDialogAnswer answer(TestEnv::Current()->Path("dsp"));
            // Cleared so AllTexts holds only this click's boxes: exactly one box means no replace
            // question came.
            ModalAnswerer::Clear();
            ModalAnswerer::AcceptNext();
            page->Form().pb_Export->click();
            QCOMPARE(ModalAnswerer::AllTexts(),
                QList<QStringList>{QStringList{"The file already exists,please rename this file!"}});
            QCOMPARE(TestEnv::Current()->ReadFile("dsp.csv"), QByteArray("NO.,Value\n"));
            QVERIFY(!QFile::exists(TestEnv::Current()->Path("dsp")));
        }
        {
            // The directory does not exist, so the write fails.
            FileDialogAnswer answer(TestEnv::Current()->Path("no/such/dir.csv"));
            ModalAnswerer::AcceptNext();
            page->Form().pb_Export->click();
            QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"The file could not be written!"});
        }
    }

    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        page->resize(page->minimumSizeHint());
        TintaroTest::Grab(page.get(), "wave_dsp_min_en");
        QVERIFY(TintaroTest::UseChinese(true));
        WaitMs(50); // the language change is posted
        QCOMPARE(page->Form().pb_Export->text(), QString::fromUtf8("导出"));
        TintaroTest::Grab(page.get(), "wave_dsp_min_zh");
    }
};

TINTARO_TEST_MAIN(tst_WaveFormDsp)
#include "tst_WaveFormDsp.moc"
