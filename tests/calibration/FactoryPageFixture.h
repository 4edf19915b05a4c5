// What the factory calibration page's test programs share: a simulated probe
// whose sensor mixes the components, the page on a hub, a working folder for
// the page's "log.txt", and helpers that type references, measure groups, fit
// and download, and read the probe's channels back.

#pragma once

#include "TintaroTest.h"

#include "ChannelRecord.h"
#include "DailyLogFile.h"
#include "ExportNames.h"
#include "QXFactoryCalibration.h"
#include "SerialPortHolder.h"
#include "SimProbe.h"
#include "qxMessageDlg.h"
#include "ui_QXFactoryCalibration.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <memory>

namespace FactoryCalFixture
{
struct Colour {
    double X, Y, Z;
};

// Red, green, blue, white and a fifth colour of a display, as X, Y, Z.
inline const Colour kColours[5] = {{41.24, 21.26, 1.93}, {35.76, 71.52, 11.92}, {18.05, 7.22, 95.05},
    {95.05, 100.0, 108.9}, {50.0, 52.0, 60.0}};

// What the probe's sensor makes of a colour before any channel correction.
inline const double kSensor[9] = {1.05, 0.02, -0.01, 0.03, 0.97, 0.01, -0.02, 0.04, 1.08};

inline double ChromaX(const Colour& c)
{
    return c.X / (c.X + c.Y + c.Z);
}

inline double ChromaY(const Colour& c)
{
    return c.Y / (c.X + c.Y + c.Z);
}

// What another window writes into a channel.
inline const double kOtherMatrix[9]
    = {0.84497, 0.0125, -0.003, 0.021, 1.0625, 0.0071, -0.0045, 0.0188, 0.9375};
inline const QString kOtherName = QStringLiteral("Other window");
inline const QString kOtherDate = QStringLiteral("2026-06-07 08:09:10");

inline QString G6(double v)
{
    return QString::number(v, 'g', 6);
}

// The names typed in the save dialog of a file the program reads back by its
// type (`extension`), and what is written: the type is added to any name
// that does not end in it, so "data.txt" and "panel.OLED" are written as
// "data.txt.<type>" and "panel.OLED.<type>", which the import lists.
inline QList<QPair<QString, ExportNames::Row>> OfTypeRows(const QString& extension)
{
    QList<QPair<QString, ExportNames::Row>> rows = ExportNames::Rows(extension, ExportNames::Asks);
    for (auto& row : rows) {
        if (row.second.typed == QLatin1String("data.txt")) {
            row.second.written = QStringLiteral("data.txt.") + extension;
            row.second.listed = true;
        }
    }
    ExportNames::Row panel;
    panel.typed = QStringLiteral("panel.OLED");
    panel.written = panel.typed + QLatin1Char('.') + extension;
    panel.listed = true;
    rows.append({QStringLiteral("name ending in another word"), panel});
    // The file of the name typed is another one: neither asked about nor touched.
    panel.present = QStringList{QStringLiteral("panel.OLED")};
    rows.append({QStringLiteral("name ending in another word, beside that file"), panel});
    return rows;
}
} // namespace FactoryCalFixture

using namespace FactoryCalFixture;

// Each test program derives from this beside QObject and calls InitTestCase,
// CleanupTestCase, Init and Cleanup from its own slots of those names.
class FactoryPageFixture
{
protected:
    std::unique_ptr<SimProbe> probe;
    std::unique_ptr<qxPublicConfig> hub;
    std::unique_ptr<QXFactoryCalibration> page;
    QTemporaryDir workDir;
    QString oldCurrent;
    QObject otherWindow; // a window that is not the page, writing channels

    Ui::QXFactoryCalibration& ui() { return page->Form(); }

    QStringList Commands()
    {
        QStringList lines;
        for (const QByteArray& line : probe->Sim().ReceivedCommands())
            lines << QString::fromLatin1(line);
        return lines;
    }

    QString PaneText() { return ui().textLog->toPlainText(); }

    QLineEdit* Edit(const QString& name) { return page->findChild<QLineEdit*>(name); }

    // The matrix's title: where the coefficients shown came from.
    QString ParaTitle() { return ui().gb_para->title(); }

    // The page has taken the port up and owes no read (one that waits for
    // the probe to be back on another channel aside).
    bool TakenUp()
    {
        return page->TakeUpState() == QXFactoryCalibration::TakeUp::Done && !page->ChannelReadOwed();
    }

    // The page has followed everything it owes (a channel notice, a read
    // done again).
    bool Settled() { return TakenUp() && !page->SequenceRunning(); }

    // The port taken up, and a read owed (not begun).
    bool ReadOwedAfterTakeUp()
    {
        return page->TakeUpState() == QXFactoryCalibration::TakeUp::Done && page->ChannelReadOwed();
    }

    QPushButton* Button(const QString& name) { return page->findChild<QPushButton*>(name); }

    void Model(const std::function<void(ProbeModel&)>& edit) { probe->Sim().Edit(edit); }

    void NewPage()
    {
        hub.reset(new qxPublicConfig(nullptr));
        page.reset(new QXFactoryCalibration(hub.get()));
    }

    // Activation with the port open: set-up, then the channel read.
    void StartPage()
    {
        NewPage();
        page->SetPageActive(true);
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    }

    // The port closed and the same probe, or another one (`deviceTag`),
    // opened again; the page looks at it (as its tick would) and takes it up.
    void Reconnect(const QByteArray& deviceTag = QByteArray())
    {
        probe->CloseSharedPort();
        page->UpdateWidget();
        QVERIFY(!page->PortOpenFlag());
        if (!deviceTag.isEmpty())
            Model([&](ProbeModel& m) { m.deviceTag = deviceTag; });
        QVERIFY(probe->OpenSharedPort());
        page->UpdateWidget();
        QVERIFY(WaitFor([this] { return TakenUp(); }, 10000));
    }

    void TypeReference(int group, const QString& a, const QString& b, const QString& c)
    {
        const QString n = QString::number(group);
        Edit("le_FlickerX" + n)->setText(a);
        Edit("le_FlickerY" + n)->setText(b);
        Edit("le_FlickerZ" + n)->setText(c);
    }

    void TypeReference(int group, const Colour& c, bool xyz)
    {
        if (xyz)
            TypeReference(group, G6(c.X), G6(c.Y), G6(c.Z));
        else
            TypeReference(
                group, QString::number(ChromaX(c), 'f', 4), QString::number(ChromaY(c), 'f', 4), G6(c.Y));
    }

    // Three XYZ groups whose measured X reads 10 % low.
    void TypeThreeGroupsLowInX()
    {
        for (int g = 1; g <= 3; ++g) {
            TypeReference(g, kColours[g - 1], true);
            const QString n = QString::number(g);
            Edit("le_MFlickerX" + n)->setText(G6(kColours[g - 1].X * 0.9));
            Edit("le_MFlickerY" + n)->setText(G6(kColours[g - 1].Y));
            Edit("le_MFlickerZ" + n)->setText(G6(kColours[g - 1].Z));
        }
    }

    QStringList Measured(int group)
    {
        const QString n = QString::number(group);
        return {Edit("le_MFlickerX" + n)->text(), Edit("le_MFlickerY" + n)->text(),
            Edit("le_MFlickerZ" + n)->text()};
    }

    QStringList Matrix()
    {
        QStringList m;
        for (const char* r : {"X", "Y", "Z"}) {
            for (int c = 1; c <= 3; ++c)
                m << Edit(QString("le_RFlicker%1%2").arg(r).arg(c))->text();
        }
        return m;
    }

    void Measure(int group, const Colour& c)
    {
        Model([&](ProbeModel& m) { m.SetXYZ(c.X, c.Y, c.Z); });
        Button("pbmes" + QString::number(group))->click();
    }

    // The probe's ordinary readings through its channel give the true
    // colours of the first `groups` groups.
    void MeasuresTheTrueColours(int groups)
    {
        for (int g = 1; g <= groups; ++g) {
            Measure(g, kColours[g - 1]);
            const QStringList m = Measured(g);
            const Colour& c = kColours[g - 1];
            QVERIFY2(std::abs(m[0].toDouble() - c.X) < 0.05 && std::abs(m[1].toDouble() - c.Y) < 0.05
                    && std::abs(m[2].toDouble() - c.Z) < 0.05,
                qPrintable(QString("group %1: %2").arg(g).arg(m.join(' '))));
        }
    }

    // Everything the channels hold (7, 8 and 9 unless named), register by
    // register: name, date, white x, y, Lv, matrix registers 0 to 8.
    QList<QStringList> Registers(const QList<int>& channels = {7, 8, 9})
    {
        QList<QStringList> out;
        Model([&](ProbeModel& m) {
            for (int c : channels) {
                const ProbeChannel& ch = m.channels[c];
                QStringList regs{ch.name, ch.date, QString::number(ch.whiteX, 'g', 17),
                    QString::number(ch.whiteY, 'g', 17), QString::number(ch.whiteLv, 'g', 17)};
                for (double v : ch.matrix)
                    regs << QString::number(v, 'g', 17);
                out << regs;
            }
        });
        return out;
    }

    QStringList Writes() { return Commands().filter(QRegularExpression("^(CMW|RGU|MCH|CLR)")); }

    // Another window writes channel `channel` whole (-1: channel 7, and
    // which one it wrote is not known) with the other window's matrix,
    // name, date and white point, and records its write as every writer
    // does: with what it wrote (`contentsKnown`), or not saying.
    void OtherWindowWrites(int channel = 7, bool contentsKnown = true)
    {
        MemoryCHInfo info;
        info.name = kOtherName;
        info.date = kOtherDate;
        info.whiteX = 0.31f;
        info.whiteY = 0.32f;
        info.whiteLv = 250;
        Model([&](ProbeModel& m) {
            ProbeChannel& ch = m.channels[channel < 0 ? 7 : channel];
            for (int reg = 0; reg < 9; ++reg) {
                ch.matrix[reg] = kOtherMatrix[reg];
                info.matrix[MemoryCHInfo::MatrixIndexOfRegister(reg)] = float(kOtherMatrix[reg]);
            }
            ch.name = kOtherName;
            ch.date = kOtherDate;
            ch.whiteX = 0.31;
            ch.whiteY = 0.32;
            ch.whiteLv = 250;
        });
        // The windows hear of it now, as the event loop would tell them
        // next (the record tells them as a queued call).
        bool heard = false;
        const QMetaObject::Connection listening = QObject::connect(
            ChannelRecord::Instance(), &ChannelRecord::written, &otherWindow, [&heard] { heard = true; });
        const ChannelRecord::Matrix matrix = ChannelRecord::MatrixIn(info);
        ChannelRecord::Instance()->Written(
            channel, ChannelRecord::Write::Whole, contentsKnown ? &matrix : nullptr, &otherWindow);
        QCoreApplication::sendPostedEvents(ChannelRecord::Instance(), QEvent::MetaCall);
        QObject::disconnect(listening);
        QVERIFY(heard);
    }

    // The matrix edits hold the other window's matrix.
    bool ShowsTheOthersMatrix()
    {
        const QStringList shown = Matrix();
        for (int k = 0; k < 9; ++k) {
            if (std::abs(shown.value(k).toDouble() - kOtherMatrix[k]) > 1e-6)
                return false;
        }
        return true;
    }

    // The probe's channel 7 holds the other window's matrix and name.
    bool HoldsTheOthersWrite()
    {
        bool holds = true;
        Model([&](ProbeModel& m) {
            for (int k = 0; k < 9; ++k)
                holds = holds && std::abs(m.channels[7].matrix[k] - kOtherMatrix[k]) < 1e-9;
            holds = holds && m.channels[7].name == kOtherName;
        });
        return holds;
    }

    // The time-out of the download's command `at` (unscaled).
    static int TimeoutOf(const QByteArray& at) { return at.startsWith("CMW") ? 8000 : 5000; }

    // The probe takes half its time-out over the first `at` command
    // ("CMW,4": register 4's write; "FCS,0"; "RGU"), or never answers it
    // (`silent`, and keeps nothing of it). The flag turns true once it has
    // come.
    std::shared_ptr<std::atomic<bool>> TakesItsTimeOver(const QByteArray& at, bool silent)
    {
        const QList<QByteArray> parts = at.split(',');
        auto came = std::make_shared<std::atomic<bool>>(false);
        Model([&](ProbeModel& m) {
            const ProbeModel::Handler plain = m.HandlerOf(parts[0]);
            const int takesMs = TimeoutOf(at) / 2;
            m.SetHandler(parts[0],
                [plain, came, takesMs, arg = parts.value(1), silent](
                    ProbeModel& model, const QList<QByteArray>& args) {
                    if (*came || (!arg.isEmpty() && args.value(0) != arg))
                        return plain(model, args);
                    *came = true;
                    if (silent)
                        return QByteArray();
                    model.replyDelayMs = takesMs;
                    return plain(model, args);
                });
        });
        return came;
    }

    // The page writes into the probe's memory, or the box that tells how
    // its write went has not been answered yet.
    bool Downloading() { return page->Busy().IsWriting() || page->Busy().OwesOutcome(); }

    // Download clicked; returns once it has ended: at once when it was
    // refused, else once its writes have ended and the box that tells how
    // they went has been answered.
    void ClickDownload()
    {
        ui().pbDownload->click();
        QVERIFY(WaitFor([this] { return !Downloading(); }, 60000));
    }

    // The same with its box accepted; the box says `box`.
    void Download(const QString& box)
    {
        ModalAnswerer::AcceptNext();
        ClickDownload();
        QVERIFY2(ModalAnswerer::LastTexts().join(' ').contains(box),
            qPrintable(ModalAnswerer::LastTexts().join(' ')));
    }

    void SelectChannel(int index)
    {
        ui().cb_memorychannnel->setCurrentIndex(index);
        QVERIFY(!page->SequenceRunning());
    }

    // Four groups measured and a matrix fitted on the page.
    void PrepareFit(bool xyz, int groups)
    {
        if (xyz)
            ui().cb_mode->setCurrentIndex(0);
        ui().cb_datagroupcount->setCurrentText(QString::number(groups));
        ui().le_mestimes->setText("2");
        for (int g = 1; g <= groups; ++g) {
            TypeReference(g, kColours[g - 1], xyz);
            Measure(g, kColours[g - 1]);
        }
        ui().pbGenerate->click();
        QVERIFY2(PaneText().contains("Generate calibration coefficient succeed!"), qPrintable(PaneText()));
    }

    void InitTestCase()
    {
        QVERIFY(DailyLogFile::GetInstance()->Open());
        oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workDir.path())); // where "log.txt" lives
    }

    void CleanupTestCase() { QDir::setCurrent(oldCurrent); }

    // The probe on MCH07, whose matrix is not the unit one: a read of it
    // shows in the page's edits.
    void OnChannel7OfItsOwn()
    {
        Model([](ProbeModel& m) {
            m.memoryChannel = 7;
            m.channels[7].matrix[0] = 1.5;
            m.channels[7].matrix[8] = 0.75;
        });
    }
    void Init()
    {
        ModalAnswerer::Clear();
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nImportPath=\nExportPath=\n");
        QFile::remove(workDir.filePath("log.txt"));
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
        Model([](ProbeModel& m) {
            m.readingNoise = false;
            for (int k = 0; k < 9; ++k)
                m.sensorMatrix[k] = kSensor[k];
            m.channels[7].name = "Panel 7";
            m.channels[7].date = "2026-03-05 14:20:00";
            m.channels[8].name = "Panel 8";
        });
        QVERIFY(probe->OpenSharedPort());
    }

    void Cleanup()
    {
        TintaroTest::UseChinese(false);
        page.reset();
        hub.reset();
        probe.reset();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
        ModalAnswerer::Clear();
    }
};
