// What the user calibration page's test programs share: a simulated probe
// whose sensor mixes the components, the page on a hub, and helpers that type
// references, measure groups and read the probe's channels back.

#pragma once

#include "TintaroTest.h"

#include "DailyLogFile.h"
#include "DailyLogTail.h"
#include "PageBusy.h"
#include "ProbeState.h"
#include "QXUserCalibration.h"
#include "SerialPortHolder.h"
#include "SerialPortReader.h"
#include "SimProbe.h"
#include "UserDownloadRecord.h"
#include "WindowSystem.h"
#include "WriteSteps.h"
#include "qxMessageDlg.h"
#include "qxUserCaliHelp.h"
#include "ui_QXUserCalibration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

namespace UserCalFixture
{

// The probe's sensor mixes the components; channel 1 and 2 start with their
// own (non-identity) correction.
inline const double kSensor[9] = {1.08, 0.05, -0.02, 0.03, 0.95, 0.01, -0.01, 0.04, 1.12};
inline const double kChannelStart[9] = {0.98, 0.01, 0.0, -0.02, 1.03, 0.0, 0.01, 0.0, 0.97};

struct Colour {
    double X, Y, Z;
    double x() const { return X / (X + Y + Z); }
    double y() const { return Y / (X + Y + Z); }
};
// Red, green, blue, white, grey of a display.
inline const Colour kColours[5] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05},
    {95.05, 100.0, 108.9}, {30.0, 31.6, 34.4}};

inline QStringList CmwRegisters(const QList<QByteArray>& commands)
{
    QStringList regs;
    for (const QByteArray& c : commands)
        if (c.startsWith("CMW,"))
            regs << QString::fromLatin1(c.split(',').value(1));
    return regs;
}

inline QStringList Registers(std::initializer_list<int> regs)
{
    QStringList out;
    for (int r : regs)
        out << QString::number(r);
    return out;
}

inline const QStringList kMatrixRegs = Registers({0, 1, 2, 3, 4, 5, 6, 7, 8});
// The registers a download of a named channel writes, in its order: the
// matrix, the white point, the name and the date.
inline const QList<int> kDownloadOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 11, 12};

// The channel-state line while no read has completed and the page tries again.
inline const QString kNotRead = QStringLiteral(
    "The memory channel is not read yet: the page keeps trying. Download stays off until it is read.");
inline const QString kTimeoutLine = QStringLiteral("Command execution error time out!");

// The page reads by itself (its take-up, a read owed, its move off channel
// 00): its reader is in a background stretch. The page tells how the read
// went as the stretch ends, before the event loop runs again.
inline bool ReadsInBackground(const QObject* page)
{
    const SerialPortReader* reader
        = page ? page->findChild<SerialPortReader*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return reader && reader->InBackground();
}

} // namespace UserCalFixture

using namespace UserCalFixture;

// Each test program derives from this beside QObject and calls InitTestCase,
// Init and Cleanup from its own initTestCase, init and cleanup slots.
class UserCalPageFixture
{
protected:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    QPointer<QXUserCalibration> page;
    DailyLogTail logTail;

    Ui::QXUserCalibration& ui() { return page->Form(); }

    QList<QByteArray> Commands() { return probe->Sim().ReceivedCommands(); }

    QString Log() { return logTail.Text(); }

    QLineEdit* Edit(const QString& prefix, char row, int group)
    {
        return page->findChild<QLineEdit*>(prefix + QLatin1Char(row) + QString::number(group));
    }

    QPushButton* MesButton(int group)
    {
        return page->findChild<QPushButton*>("pbmes" + QString::number(group));
    }

    // Types a reference colour as the page's mode wants it.
    void TypeRef(int group, const Colour& c)
    {
        const bool xyz = ui().cb_mode->currentText() == "XYZ";
        Edit("le_Flicker", 'X', group)->setText(QString::number(xyz ? c.X : c.x(), 'g', 8));
        Edit("le_Flicker", 'Y', group)->setText(QString::number(xyz ? c.Y : c.y(), 'g', 8));
        Edit("le_Flicker", 'Z', group)->setText(QString::number(xyz ? c.Z : c.Y, 'g', 8));
    }

    void Show(const Colour& c)
    {
        probe->Sim().Edit([&](ProbeModel& m) { m.SetXYZ(c.X, c.Y, c.Z); });
    }

    // Shows the colour and clicks the group's Mes button (returns when done).
    void Measure(int group, const Colour& c)
    {
        Show(c);
        MesButton(group)->click();
        QVERIFY(!page->Busy().IsBusy());
    }

    // The measured edits of all five groups, X Y Z of each in turn.
    QStringList MeasuredTexts()
    {
        QStringList texts;
        for (int g = 1; g <= 5; ++g)
            for (char row : {'X', 'Y', 'Z'})
                texts << Edit("le_MFlicker", row, g)->text();
        return texts;
    }

    // MeasuredTexts() of a page whose groups hold nothing.
    static QStringList Cleared()
    {
        QStringList texts;
        for (int i = 0; i < 15; ++i)
            texts << QStringLiteral("0.0");
        return texts;
    }

    QList<double> Measured(int group)
    {
        return {Edit("le_MFlicker", 'X', group)->text().toDouble(),
            Edit("le_MFlicker", 'Y', group)->text().toDouble(),
            Edit("le_MFlicker", 'Z', group)->text().toDouble()};
    }

    ProbeChannel Channel(int n)
    {
        auto lock = probe->Sim().Lock();
        return probe->Model().channels[n];
    }

    // A page without a completed read shows no channel as read and keeps
    // Download off.
    void ShowsNoChannel()
    {
        QCOMPARE(ui().cb_memorychannnel->currentText(), QString());
        QCOMPARE(page->ChannelText(), QString());
        QCOMPARE(ui().le_memorychannelname->text(), QString());
        QVERIFY(!ui().pbDownload->isEnabled());
    }

    // The page shows the probe's channel 01 (of the fixture's probe) as
    // read, Download on.
    void ShowsChannelOne()
    {
        QVERIFY(page->LastReadComplete());
        QCOMPARE(page->DeviceId(), QStringLiteral("SIM0001"));
        QCOMPARE(ui().cb_memorychannnel->currentText(), QStringLiteral("MCH01"));
        QCOMPARE(page->ChannelText(), QStringLiteral("MCH01"));
        QCOMPARE(ui().le_memorychannelname->text(), QStringLiteral("Old 1"));
        QVERIFY(ui().pbDownload->isEnabled());
        QCOMPARE(StateLine(), QString());
    }

    // The channel-state line under the channel name as the user sees it;
    // empty while it is hidden.
    QString StateLine()
    {
        return ui().lb_channelState->isVisibleTo(page) ? ui().lb_channelState->text() : QString();
    }

    // The page's read on an opened port has run (or failed) and the page is
    // idle.
    bool ReadDone()
    {
        return page && page->PortInitialised() && Idle()
            && (page->LastReadComplete() || !page->FailureText().isEmpty());
    }

    // The page talks to the probe neither for the user nor by itself.
    bool Idle() { return page && !page->Busy().IsBusy() && !ReadsInBackground(page); }

    // A page of its own on a hub, shown, its first read still to come: the
    // probe's state is set up before it.
    void FreshPage()
    {
        delete page.data();
        // As on a port opened anew: nothing is known of the probe.
        ProbeState::Instance()->Reset();
        hub.reset(new qxPublicConfig(nullptr));
        logTail.Mark();
        probe->Sim().ClearReceived();
        page = new QXUserCalibration(hub.get());
        page->SetPageActive(true);
        page->UpdateWidget(); // the port watch's tick
    }

    void StartPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page = new QXUserCalibration(hub.get());
        page->SetPageActive(true);
        QVERIFY(WaitFor(
            [this] { return page->PortInitialised() && ui().pbDownload->isEnabled() && Idle(); }, 8000));
        ui().le_mestimes->setText("2");
    }

    void SelectMode(const QString& mode)
    {
        ui().cb_mode->setCurrentText(mode);
        QCOMPARE(ui().cb_mode->currentText(), mode);
    }

    // Types the references and measures the groups 1..n of kColours.
    void Calibrate(int n)
    {
        for (int g = 1; g <= n; ++g) {
            TypeRef(g, kColours[g - 1]);
            Measure(g, kColours[g - 1]);
        }
    }

    // The record of the shown channel's download, found in the folder: the
    // program names it by the day it was written, which a download just
    // before midnight leaves behind. The latest day's when there are more;
    // empty when there is none.
    QString RecordPath()
    {
        const QDir datas(TestEnv::Current()->AppDir() + "/Datas");
        const QString channel = ui().cb_memorychannnel->currentText();
        QString latest;
        for (const QString& name : datas.entryList(QDir::Files, QDir::Name)) {
            const QDate day = QDate::fromString(name.left(10), "yyyy-MM-dd");
            if (day.isValid() && name == UserDownloadRecord::FileName(day, page->DeviceId(), channel))
                latest = datas.filePath(name);
        }
        return latest;
    }

    QString RecoveryPath()
    {
        return TestEnv::Current()->AppDir() + "/Datas/" + page->DeviceId() + "_" + page->ChannelText()
            + ".recovery";
    }

    // The page has told how its download went: no write of it runs and no
    // outcome box is owed (a refusal's box has been answered when the click
    // returns; a write's box comes from the event loop once it has ended).
    bool DownloadOver() { return page && !page->Busy().IsWriting() && !page->Busy().OwesOutcome(); }

    // As long as a download of 14 writes may take when each waits its
    // whole time-out, with room to spare.
    static int DownloadBoundMs() { return TintaroTest::Scaled(14 * 8000) + 10000; }

    // Clicks Download and waits, from the test's top level, until the page
    // has told how it went.
    void ClickDownload()
    {
        ui().pbDownload->click();
        QVERIFY2(WaitFor([this] { return DownloadOver(); }, DownloadBoundMs()), "the download did not end");
    }

    // Clicks Download and returns the text of the box it shows.
    QString DownloadText()
    {
        ModalAnswerer::AcceptNext();
        ClickDownload();
        const QString text = ModalAnswerer::LastTexts().join('\n');
        ModalAnswerer::Clear();
        return text;
    }

    // The probe takes `delayMs` over each write into its memory (the
    // probe's time, scaled as every reply delay of the simulator); its other
    // commands answer at once. With `silentAt` (counted from 1) it leaves
    // that write unanswered and unstored: a probe gone silent.
    void PaceWrites(int delayMs, int silentAt = 0)
    {
        probe->Sim().Edit([delayMs, silentAt](ProbeModel& m) {
            const ProbeModel::Handler plain = m.HandlerOf("CMW");
            auto writes = std::make_shared<int>(0);
            m.SetHandler(
                "CMW", [plain, writes, delayMs, silentAt](ProbeModel& model, const QList<QByteArray>& args) {
                    if (++*writes == silentAt)
                        return QByteArray();
                    model.replyDelayMs = delayMs;
                    return plain(model, args);
                });
        });
    }

    // What a download into channel 1 wrote, as the probe holds it: the
    // matrix the page shows, the white point of reference group 4 (xyLv
    // mode) and `name`.
    void HoldsTheDownload(const QString& name)
    {
        const ProbeChannel ch = Channel(1);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(ch.matrix[k], Edit("le_RFlicker", "XYZ"[k / 3], k % 3 + 1)->text().toDouble());
        QCOMPARE(ch.whiteX, Edit("le_Flicker", 'X', 4)->text().toDouble());
        QCOMPARE(ch.whiteY, Edit("le_Flicker", 'Y', 4)->text().toDouble());
        QCOMPARE(ch.whiteLv, Edit("le_Flicker", 'Z', 4)->text().toDouble());
        QCOMPARE(ch.name, name);
    }

    // Download clicked by the user on the page shown (the window system's
    // click: the press is the user's action on the page); returns the text
    // of the box it shows, once the page has told how the download went.
    QString UserDownloadText()
    {
        ModalAnswerer::AcceptNext();
        if (!WindowSystem::PostClick(ui().pbDownload))
            return QStringLiteral("(no window to click in)");
        if (!WaitFor(
                [this] { return ModalAnswerer::AnsweredCount() > 0 && DownloadOver(); }, DownloadBoundMs()))
            return QStringLiteral("(no box)");
        const QString text = ModalAnswerer::LastTexts().join('\n');
        ModalAnswerer::Clear();
        return text;
    }

    // The nine matrix registers of a channel as the probe holds them.
    QList<double> MatrixOf(int channel)
    {
        const ProbeChannel ch = Channel(channel);
        return QList<double>(ch.matrix, ch.matrix + 9);
    }

    // Measures groups 1 and 4 again and checks that the probe now reads them
    // as their references.
    void ChannelReadsTheReferences()
    {
        for (int g : {1, 4}) {
            Measure(g, kColours[g - 1]);
            const QList<double> v = Measured(g);
            QVERIFY2(std::abs(v[0] - kColours[g - 1].X) < 1e-3 * kColours[g - 1].X
                    && std::abs(v[1] - kColours[g - 1].Y) < 1e-3 * kColours[g - 1].Y
                    && std::abs(v[2] - kColours[g - 1].Z) < 1e-3 * kColours[g - 1].Z,
                qPrintable(QString("group %1: %2 %3 %4").arg(g).arg(v[0]).arg(v[1]).arg(v[2])));
        }
    }

    void Download(const QString& expectedBoxStart)
    {
        ModalAnswerer::AcceptNext();
        ClickDownload();
        QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
        QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith(expectedBoxStart),
            qPrintable(ModalAnswerer::LastTexts().join('\n')));
        ModalAnswerer::Clear();
    }

    void InitTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }

    // `startPage` false: the test makes its pages itself (FreshPage).
    void Init(bool startPage = true)
    {
        ModalAnswerer::Clear();
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nImportPath=\nExportPath=\n");
        QDir(TestEnv::Current()->AppDir() + "/Datas").removeRecursively();
        QFile::remove(TestEnv::Current()->AppDir() + "/Datas"); // a file a test put in the folder's place
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
        probe->Sim().Edit([](ProbeModel& m) {
            m.readingNoise = false;
            std::copy(kSensor, kSensor + 9, m.sensorMatrix);
            for (int ch : {1, 2}) {
                std::copy(kChannelStart, kChannelStart + 9, m.channels[ch].matrix);
                m.channels[ch].name = QStringLiteral("Old %1").arg(ch);
            }
        });
        QVERIFY(probe->OpenSharedPort());
        logTail.Mark();
        if (startPage && QString(QTest::currentTestFunction()) != "constructionSendsNothing") {
            StartPage();
            probe->Sim().ClearReceived();
        }
    }

    // When each of the page's channel reads began (its device-ID query went
    // out), in ms since WatchTries; `onTry` runs as each begins, before the
    // query goes out. Every page's and dialog's requests pass the tap.
    QList<qint64> tries;
    QElapsedTimer tryClock;
    std::function<void()> onTry;

    void WatchTries()
    {
        tries.clear();
        tryClock.start();
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& call) {
            if (call.command != "RPR\r")
                return;
            tries << tryClock.elapsed();
            if (onTry)
                onTry();
        });
    }

    void Cleanup()
    {
        qxPublicConfig::SetTransportTap(nullptr);
        onTry = nullptr;
        delete page.data();
        hub.reset();
        probe.reset();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }
};
