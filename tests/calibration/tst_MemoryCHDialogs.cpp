#include "ClosePortClick.h"
#include "CopyCases.h"
#include "DailyLogTail.h"
#include "ExportNames.h"
#include "FactoryPageFixture.h"
#include "PacedWrites.h"
#include "PanelOpen.h"
#include "QtWarnings.h"
#include "SimProbe.h"
#include "TintaroTest.h"
#include "WindowSystem.h"

#include "calibration/MemoryCHFormat.h"
#include "calibration/qxDownloadCoef.h"
#include "calibration/qxMemeryCHInfo.h"
#include "calibration/qxUserCaliHelp.h"

#include "link/ChannelRecord.h"
#include "link/DailyLogFile.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/ProbeState.h"
#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/qxSerialPortSetting.h"
#include "measure/qxFlickerSet.h"
#include "platform/FileDialogs.h"
#include "ui_qxFlickerSet.h"
#include "widgets/DpiScale.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <limits>
#include <memory>

namespace
{
template <class T> T* Own(QWidget* dialog, const char* name)
{
    const QList<T*> found = dialog->findChildren<T*>(QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.last();
}

QString Cell(qxMemeryCHInfo& dlg, int row, int column)
{
    QTableWidgetItem* item = Own<QTableWidget>(&dlg, "table_CHInfo")->item(row, column);
    return item ? item->text() : QString();
}

// The whole daily log, on from one day's file into the next.
QByteArray DailyLog()
{
    return DailyLogTail().Bytes();
}

void SetMatrix(ProbeChannel& c, std::initializer_list<double> values)
{
    int k = 0;
    for (double v : values)
        c.matrix[k++] = v;
}

// The register part of a sent command ("CMW,4,0.5" -> "CMW,4").
QStringList Registers(const QStringList& sent)
{
    QStringList out;
    for (const QString& s : sent)
        out << s.section(QLatin1Char(','), 0, 1);
    return out;
}

// Every register of every channel, to compare before and after.
QStringList Registers(const ProbeModel& m)
{
    QStringList out;
    for (int ch = 0; ch < 100; ++ch) {
        const ProbeChannel& c = m.channels[ch];
        QStringList regs;
        for (double v : c.matrix)
            regs << QString::number(v, 'g', 17);
        regs << c.name << c.date << QString::number(c.whiteX, 'g', 17) << QString::number(c.whiteY, 'g', 17)
             << QString::number(c.whiteLv, 'g', 17);
        out << regs.join(QLatin1Char('|'));
    }
    return out;
}

QStringList Range(const QString& prefix, int from, int to)
{
    QStringList out;
    for (int r = from; r <= to; ++r)
        out << prefix + QString::number(r);
    return out;
}

// What a copy takes the simulated probe at most when it answers at once.
constexpr int kCopyMs = 20000;

// Download clicked, and the copy's outcome waited for: the click starts the
// writes and returns, they go on from the event loop. False when the
// outcome did not come.
bool Download(qxDownloadCoef& dlg)
{
    dlg.on_pbDownload_clicked();
    return WaitFor([&] { return !dlg.IsCopying(); }, kCopyMs);
}

// InitChannelFromMCH00, as the channel table runs it, waited for: the
// information box's text once its end has been told (`copied`: every value
// written).
QString Initialize(qxDownloadCoef& dlg, const QString& target, bool* copied = nullptr)
{
    auto ended = std::make_shared<int>(-1);
    dlg.InitChannelFromMCH00(target, [ended](bool c) { *ended = c ? 1 : 0; });
    if (!WaitFor([&] { return *ended >= 0; }, kCopyMs))
        return QStringLiteral("(the initialization did not end)");
    if (copied)
        *copied = *ended == 1;
    return Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText();
}

// The target's registers after a copy into channel 7: its first `written`
// registers in copy order hold the source's values, the rest their own; its
// name and date are `name` and `date` (null: its own); every other channel
// is as before. Empty when so, else what differs. (Registers(ProbeModel)
// fields: matrix 0-8, name, date, white x, y, Lv.)
QString TargetHolds(const QStringList& before, const QStringList& after, int source, int written,
    const QString& name = QString(), const QString& date = QString())
{
    QStringList wrong;
    for (int ch = 0; ch < 100; ++ch) {
        if (ch != 7 && after.at(ch) != before.at(ch))
            wrong << QStringLiteral("MCH%1 changed").arg(ch);
    }
    const QStringList from = before.at(source).split(QLatin1Char('|'));
    const QStringList old = before.at(7).split(QLatin1Char('|'));
    const QStringList now = after.at(7).split(QLatin1Char('|'));
    const QList<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13};
    for (int k = 0; k < order.size(); ++k) {
        const QString& expected = (k < written ? from : old).at(order[k]);
        if (now.at(order[k]) != expected)
            wrong << QStringLiteral("field %1: %2, not %3").arg(order[k]).arg(now.at(order[k]), expected);
    }
    const QStringList nameAndDate{name.isNull() ? old.at(9) : name, date.isNull() ? old.at(10) : date};
    for (int field : {9, 10}) {
        if (now.at(field) != nameAndDate.at(field - 9))
            wrong << QStringLiteral("field %1: %2, not %3")
                         .arg(field)
                         .arg(now.at(field), nameAndDate.at(field - 9));
    }
    return wrong.join(QStringLiteral("; "));
}

// The channel copy as the user runs it, in a window of its own shown: the
// copy dialog's Download of MCH05 into MCH07 under the name "Copied" and
// the date kDate (`initialize` false), or the channel table's "Initialize
// channel" on MCH07's row, its question answered OK. Outcome() is what the
// user is told of the writes: the copy dialog's information box, the
// table's box (Box()).
class CopyRun
{
public:
    static inline const QDateTime kDate{QDate(2026, 5, 4), QTime(3, 2, 1)};

    CopyRun(qxPublicConfig* hub, bool initialize)
        : m_hub(hub)
        , m_initialize(initialize)
    {
    }

    // The window shown and ready: the table has read the channels, the copy
    // dialog has selected its target and read its name.
    bool Ready()
    {
        if (m_initialize) {
            m_table = std::make_unique<qxMemeryCHInfo>(m_hub);
            m_table->show();
            return WaitFor([this] { return m_table->RowHasRecord(7) && !m_table->IsBusy(); }, 10000);
        }
        m_copy = std::make_unique<qxDownloadCoef>(m_hub);
        m_copy->show();
        Own<QComboBox>(m_copy.get(), "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
        Own<QComboBox>(m_copy.get(), "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
        Own<QLineEdit>(m_copy.get(), "le_memorychannelname")->setText(QStringLiteral("Copied"));
        Own<QDateTimeEdit>(m_copy.get(), "dateTimeEdit")->setDateTime(kDate);
        QTextEdit* info = Own<QTextEdit>(m_copy.get(), "textEdit_information");
        QObject::connect(info, &QTextEdit::textChanged, m_copy.get(), [this, info] {
            m_outcome = info->toPlainText();
            m_visibleAtOutcome = m_copy->isVisible();
        });
        return QTest::qWaitForWindowExposed(m_copy.get()) && !m_copy->IsCopying();
    }

    // Download clicked, or the question of "Initialize channel" answered:
    // returns with the writes under way.
    void Start()
    {
        if (!m_initialize) {
            QTest::mouseClick(Own<QPushButton>(m_copy.get(), "pbDownload"), Qt::LeftButton);
            return;
        }
        Own<QTableWidget>(m_table.get(), "table_CHInfo")->setCurrentCell(7, 0);
        ModalAnswerer::AcceptNext();
        m_table->slot_table_CHInfo_Init();
    }

    // Queues the answer of the box that tells the outcome, after the boxes
    // the test answers before it: the table's, and the copy dialog's when
    // `copyBox` (a copy dialog closed during its writes shows one). Box()
    // is what it said.
    void AnswerOutcome(bool copyBox = false)
    {
        if (!m_initialize && !copyBox)
            return;
        ModalAnswerer::Run([this](QWidget* box) {
            m_box = ModalAnswerer::VisibleTexts(box).join(QLatin1Char('\n'));
            m_visibleAtBox = Window() && Window()->isVisible();
            ModalAnswerer::ClickButton(box, QStringLiteral("pbOK"));
        });
    }

    // The outcome has been told and the window is no longer busy (once it
    // was deleted: its box has been answered).
    bool Ended() const
    {
        if (!Window())
            return !m_box.isNull();
        return !Outcome().isNull() && !(m_initialize ? m_table->IsBusy() : m_copy->IsCopying());
    }
    QString Outcome() const { return m_initialize ? m_box : m_outcome; }
    // What the box that told the outcome said (null: none came yet).
    QString Box() const { return m_box; }
    // The window was still shown as it told the outcome, or as its box came.
    bool VisibleAtOutcome() const { return m_initialize ? m_visibleAtBox : m_visibleAtOutcome; }
    bool VisibleAtBox() const { return m_visibleAtBox; }
    // The copy dialog or the channel table; null once deleted.
    QWidget* Window() const
    {
        return m_initialize ? static_cast<QWidget*>(m_table.get()) : static_cast<QWidget*>(m_copy.get());
    }
    // Deletes the window, as its owner would (the writes may still run).
    void Delete()
    {
        m_table.reset();
        m_copy.reset();
    }
    QString Succeeded() const
    {
        return m_initialize ? QStringLiteral("Initialize channel ok!")
                            : QStringLiteral("Download color matrix parameter succeed!");
    }
    int Source() const { return m_initialize ? 0 : 5; }

private:
    qxPublicConfig* m_hub;
    bool m_initialize;
    std::unique_ptr<qxMemeryCHInfo> m_table;
    std::unique_ptr<qxDownloadCoef> m_copy;
    QString m_outcome; // the copy dialog's information box
    QString m_box;
    bool m_visibleAtOutcome = false; // the copy dialog's, as its information box changed
    bool m_visibleAtBox = false;
};

// What the windows hear: each channel written, with its writer, from the
// record of the channels, and the hub's channel notices. Each notice records
// whether a write held the port as it came.
class WriteNotices
{
public:
    struct Written {
        int channel = -1;
        QObject* writer = nullptr; // null once gone
        bool byCopy = false; // the writer was a channel copy dialog
        bool writing = false;
    };

    explicit WriteNotices(qxPublicConfig* hub)
    {
        QObject::connect(ChannelRecord::Instance(), &ChannelRecord::written, &m_scope,
            [this](int channel, QObject* writer) {
                m_written << Written{channel, writer, qobject_cast<qxDownloadCoef*>(writer) != nullptr,
                    PortKeeper::WriteRunning()};
            });
        QObject::connect(hub, &qxPublicConfig::Signal_RecvUpdateMCH, &m_scope, [this] {
            if (PortKeeper::WriteRunning())
                ++m_channelsWhileWriting;
            else if (m_writeEnded)
                ++m_channelsAfterWrites;
        });
        QObject::connect(&PageBusy::AnyWrite(), &PageBusy::writingChanged, &m_scope, [this](bool writing) {
            if (!writing)
                m_writeEnded = true;
        });
    }

    const QList<Written>& WrittenTold() const { return m_written; }
    int ChannelsWhileWriting() const { return m_channelsWhileWriting; }
    int ChannelsAfterWrites() const { return m_channelsAfterWrites; }

private:
    QObject m_scope;
    QList<Written> m_written;
    int m_channelsWhileWriting = 0;
    int m_channelsAfterWrites = 0;
    bool m_writeEnded = false;
};

} // namespace

class tst_MemoryCHDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Memory-channel table
    void tableFillsFromDump();
    void failedReadKeepsCells();
    void closePortEndsTheRead();
    void headerRowNeverSelected();
    void rowWithoutRecordRefusesWrites();
    void initializeChannel();
    void initializeChannelDeclined();
    void initializeChannelJudgesTheCopyNotItsWords();
    void saveAs();
    void saveAsFailures();
    void saveAsNames_data();
    void saveAsNames();
    void closedDuringSilentReadWaitsForIt();
    void tableFitsTheScreen_data();
    void tableFitsTheScreen();

    // Channel copy
    void constructionSelectsMch01();
    void fullCopy();
    void copyFromMch00TakesItsDate();
    void copyFailures_data();
    void copyFailures();
    void whiteWriteAnsweredEr10CountsAsWritten();
    void copyWithPortClosed();
    void writingSaysIntoWhichChannel();
    void initRefusesOtherTargets_data();
    void initRefusesOtherTargets();
    void nameOnlyFromTheTarget_data();
    void nameOnlyFromTheTarget();
    void nameUnreadIsSaid_data();
    void nameUnreadIsSaid();
    void nameOlderThanAChange_data();
    void nameOlderThanAChange();
    void changedWhileTheCopyReads_data();
    void changedWhileTheCopyReads();
    void closedWhileReadingTheSource_data();
    void closedWhileReadingTheSource();
    void closeWaitsForTheTargetsSelection_data();
    void closeWaitsForTheTargetsSelection();
    void controlsDisabledDuringCopy_data();
    void controlsDisabledDuringCopy();
    void refusedCopyHoldsNothing_data();
    void refusedCopyHoldsNothing();
    void copyHoldsThePortFromTheTargetOn();
    void copyKeptBackNamesTheHolder();
    void refusalsShownWhole_data();
    void refusalsShownWhole();
    void unplugMidCopy();
    void halfWrittenCopy_data();
    void halfWrittenCopy();
    void writesGoOnUnderOtherWindows_data();
    void writesGoOnUnderOtherWindows();
    void probeFaultsDuringTheWrites_data();
    void probeFaultsDuringTheWrites();
    void dumpRunsTheCopyDialog();
    void writesToldToTheWindows_data();
    void writesToldToTheWindows();
    void closedDuringTheWritesShowsTheOutcome_data();
    void closedDuringTheWritesShowsTheOutcome();
    void measurementPageFollowsTheWrites_data();
    void measurementPageFollowsTheWrites();

    // Help picture
    void helpPicture();
    void helpButtonShowsDownloadPicture();

    void languageSwitch();
    void screenshots();

private:
    QStringList Sent() const;
    void ClearSent() { m_probe->Sim().ClearReceived(); }

    std::unique_ptr<SimProbe> m_probe;
    std::unique_ptr<qxPublicConfig> m_hub;
};

void tst_MemoryCHDialogs::initTestCase()
{
    DailyLogFile::GetInstance()->Open();
}

void tst_MemoryCHDialogs::init()
{
    ModalAnswerer::Clear();
    m_probe.reset(new SimProbe);
    QVERIFY(m_probe->IsStarted());
    QVERIFY(m_probe->OpenSharedPort());
    m_hub.reset(new qxPublicConfig(nullptr));
    m_probe->Sim().Edit([](ProbeModel& m) {
        SetMatrix(m.channels[0], {1.02, 0.01, -0.02, 0.003, 0.98, 0.0, 0.0, 0.01, 1.05});
        m.channels[0].date = QStringLiteral("2026-01-01 00:00:00");
        for (int ch = 1; ch < 100; ++ch) {
            ProbeChannel& c = m.channels[ch];
            c.name = QStringLiteral("CH%1").arg(ch);
            c.date = QStringLiteral("2026-02-%1 08:00:00").arg(ch % 28 + 1, 2, 10, QLatin1Char('0'));
            c.whiteX = 0.31 + ch * 1e-4;
            c.whiteY = 0.32;
            c.whiteLv = 100 + ch;
        }
        // Channel 3 holds MCH00's matrix, channel 4 differs in the fifth decimal.
        std::copy(m.channels[0].matrix, m.channels[0].matrix + 9, m.channels[3].matrix);
        std::copy(m.channels[0].matrix, m.channels[0].matrix + 9, m.channels[4].matrix);
        m.channels[4].matrix[4] += 2e-5;
        m.channels[5].whiteLv = std::numeric_limits<double>::infinity();
        SetMatrix(m.channels[6], {1, 0.5, 0, 0, 1, 0, 0, 0, 2});
        m.channels[6].name = QStringLiteral("Six");
        m.channels[6].date = QStringLiteral("2026-06-06 06:06:06");
        m.channels[6].whiteX = 0.3;
        m.channels[6].whiteY = 0.31;
        m.channels[6].whiteLv = 120;
        m.channels[5].name = QStringLiteral("Five");
        SetMatrix(m.channels[5], {0.9, 0.1, 0.2, 0.3, 1.1, 0.4, 0.5, 0.6, 1.2});
        m.channels[5].whiteX = 0.33;
        m.channels[7].name = QStringLiteral("Seven");
    });
    ClearSent();
}

void tst_MemoryCHDialogs::cleanup()
{
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    ModalAnswerer::Clear();
    m_hub.reset();
    m_probe.reset();
    QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini"));
}

QStringList tst_MemoryCHDialogs::Sent() const
{
    QStringList out;
    for (const QByteArray& line : m_probe->Sim().ReceivedCommands())
        out << QString::fromLatin1(line);
    return out;
}

// ---- memory-channel table ----

void tst_MemoryCHDialogs::tableFillsFromDump()
{
    qxMemeryCHInfo dlg(m_hub.get());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("qxMemeryCHInfo"));
    QVERIFY(Cell(dlg, 1, 0).isEmpty());
    dlg.show();
    QVERIFY(WaitFor([&] { return !Cell(dlg, 1, 0).isEmpty(); }));
    QCOMPARE(Sent(), QStringList{"CMR,13"});

    QTableWidget* t = Own<QTableWidget>(&dlg, "table_CHInfo");
    QCOMPARE(t->rowCount(), 101);
    QCOMPARE(t->columnWidth(0), 75);
    QCOMPARE(t->columnWidth(5), 195);
    const QStringList header = {"CH", "CH Name", "x", "y", "Lv", "Cali. Date"};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(Cell(dlg, 0, c), header.at(c));

    QCOMPARE(Cell(dlg, 2, 0), QStringLiteral("2"));
    QCOMPARE(Cell(dlg, 2, 1), QStringLiteral("CH2"));
    QCOMPARE(Cell(dlg, 2, 2), QStringLiteral("0.3102"));
    QCOMPARE(Cell(dlg, 2, 4), QStringLiteral("102"));
    QCOMPARE(Cell(dlg, 2, 5), QStringLiteral("2026-02-03 08:00:00"));
    QCOMPARE(Cell(dlg, 3, 1), QString()); // MCH00's matrix: no name
    QCOMPARE(Cell(dlg, 4, 1), QStringLiteral("CH4")); // fifth decimal differs
    for (int c = 2; c <= 4; ++c)
        QCOMPARE(Cell(dlg, 5, c), QString()); // infinite Lv blanks the white cells
    QCOMPARE(Cell(dlg, 5, 1), QStringLiteral("Five"));
    QCOMPARE(Cell(dlg, 99, 0), QStringLiteral("99"));
    QCOMPARE(Cell(dlg, 100, 0), QString());
    QVERIFY(!dlg.RowHasRecord(100));
    QVERIFY(dlg.RowHasRecord(99));
}

void tst_MemoryCHDialogs::failedReadKeepsCells()
{
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    QCOMPARE(Cell(dlg, 2, 1), QStringLiteral("CH2"));
    m_probe->Sim().SetErrorFor("CMR", "ER10");
    dlg.RefreshTable();
    QCOMPARE(Cell(dlg, 2, 1), QStringLiteral("CH2"));
    QVERIFY(dlg.Records().isEmpty());
    QVERIFY(!dlg.RowHasRecord(2));
    QVERIFY(DailyLog().contains("] Read all memory channal information failed"));
    QCOMPARE(dlg.FailureText(), QStringLiteral("Read all memory channal information failed"));
}

void tst_MemoryCHDialogs::closePortEndsTheRead()
{
    // Close Port clicked in the port panel while the table's read waits for
    // a probe that does not answer: the port closes at once, unrefused, and
    // the table says its read was ended by the close, not that it ran out
    // of time.
    m_probe->Sim().SetMute(true);
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.show();
    qxSerialPortSetting panel;
    ClosePortClick::Answer closePort;
    // Clicked once the table's read holds the port, its command gone out.
    QElapsedTimer clock; // from the click
    const SerialPortReader* reader = dlg.findChild<SerialPortReader*>();
    QObject scope;
    When(
        &scope,
        [&] {
            return SerialPortReader::PortHolder(SerialPortHolder::GetInstance()->GetInstrumentPort())
                == reader
                && Sent().contains("CMR,13");
        },
        [&] {
            clock.start();
            closePort = ClosePortClick::On(&panel);
        });
    ModalAnswerer::Clear();
    dlg.RefreshTable();
    QVERIFY2(closePort.ms >= 0
            && closePort.ms < TintaroTest::Scaled(PortKeeper::kTurnWaitMs), // not after a turn's wait
        qPrintable(QString::number(closePort.ms)));
    QCOMPARE(closePort.said, QStringList());
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>()); // no box, neither the panel's nor the table's
    ModalAnswerer::Clear();
    QVERIFY(!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    // Well before the read's time-out.
    QVERIFY2(clock.elapsed() < TintaroTest::Scaled(10000) / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(dlg.FailureText(), QStringLiteral("The read was ended: the port was closed."));
}

void tst_MemoryCHDialogs::headerRowNeverSelected()
{
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    QTableWidget* t = Own<QTableWidget>(&dlg, "table_CHInfo");
    QSignalSpy shown(dlg.ContextMenu(), &QMenu::aboutToShow);
    t->setCurrentCell(0, 2);
    QVERIFY(t->item(0, 2)->isSelected());
    dlg.slot_table_CHInfo_MenuRequested(QPoint());
    QCOMPARE(shown.count(), 0);
    for (int c = 0; c < 6; ++c)
        QVERIFY(!t->item(0, c)->isSelected());

    t->setCurrentCell(0, 1);
    dlg.slot_table_CHInfo_Clicked(0, 1);
    for (int c = 0; c < 6; ++c)
        QVERIFY(!t->item(0, c)->isSelected());
}

void tst_MemoryCHDialogs::rowWithoutRecordRefusesWrites()
{
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    QTableWidget* t = Own<QTableWidget>(&dlg, "table_CHInfo");
    t->setCurrentCell(100, 0);
    ClearSent();

    // The menu still opens there, with the writing entries disabled.
    QMenu* menu = dlg.ContextMenu();
    QList<bool> enabled;
    connect(menu, &QMenu::aboutToShow, menu, [&] {
        for (QAction* a : menu->actions())
            enabled << a->isEnabled();
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    dlg.slot_table_CHInfo_MenuRequested(QPoint());
    QCOMPARE(enabled, (QList<bool>{true, false, true, false}));

    FileDialogAnswer answer(TestEnv::Current()->Path("row100.MemoryCHInfo"));
    ModalAnswerer::AcceptNext(2);
    dlg.slot_table_CHInfo_Init();
    dlg.slot_table_CHInfo_Export();
    QCOMPARE(ModalAnswerer::AllTexts().size(), 2);
    QCOMPARE(ModalAnswerer::AllTexts().at(0), QStringList{"This row holds no memory channel!"});
    QCOMPARE(answer.Calls(), 0);
    QVERIFY(!TestEnv::Current()->Exists("row100.MemoryCHInfo"));
    QCOMPARE(Sent(), QStringList());
}

void tst_MemoryCHDialogs::initializeChannel()
{
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    QCOMPARE(Cell(dlg, 7, 1), QStringLiteral("Seven"));
    QTableWidget* rows = Own<QTableWidget>(&dlg, "table_CHInfo");
    rows->setCurrentCell(7, 0);
    ClearSent();

    ModalAnswerer::AcceptNext(2);
    dlg.slot_table_CHInfo_Init();
    // The copy writes on by itself once the question has been answered:
    // until its outcome the table is busy and its rows take no click.
    QVERIFY(dlg.IsBusy());
    QVERIFY(!rows->isEnabled());
    QVERIFY(WaitFor([&] { return !dlg.IsBusy(); }, kCopyMs));
    QVERIFY(rows->isEnabled());
    QCOMPARE(ModalAnswerer::AllTexts(),
        (QList<QStringList>{{"Override MCH07 with MCH00?"}, {"Initialize channel ok!"}}));

    QStringList expected = {"MCH,01", "CMR,11", "MCH,07", "CMR,11", "MCH,00"};
    expected << Range("CMR,", 0, 8) << Range("CMR,", 14, 16) << "CMR,12"
             << "MCH,07" << Range("CMW,", 0, 8) << Range("CMW,", 14, 16) << "CMW,11"
             << "CMW,12"
             << "MCH,01"
             << "CMR,11"
             << "CMR,13";
    QCOMPARE(Registers(Sent()), expected);
    QVERIFY(Sent().contains(QStringLiteral("CMW,11,Seven")));
    QVERIFY(Sent().contains(QStringLiteral("CMW,12,2026-01-01 00:00:00")));

    auto lock = m_probe->Sim().Lock();
    const ProbeModel& m = m_probe->Model();
    for (int k = 0; k < 9; ++k)
        QCOMPARE(float(m.channels[7].matrix[k]), float(m.channels[0].matrix[k]));
    QCOMPARE(m.channels[7].name, QStringLiteral("Seven"));
    QCOMPARE(m.channels[7].date, m.channels[0].date);
    QCOMPARE(m.channels[7].whiteLv, m.channels[0].whiteLv);
    QCOMPARE(m.memoryChannel, 1);
    lock.unlock();
    // Same matrix as MCH00 now: the name cell is empty, the channel keeps its name.
    QCOMPARE(Cell(dlg, 7, 1), QString());
}

// The table judges the channel copy by its result, not by its words: a
// catalogue may word the copy's success otherwise than the table does.
void tst_MemoryCHDialogs::initializeChannelJudgesTheCopyNotItsWords()
{
    class OtherWords : public QTranslator
    {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (qstrcmp(context, "qxDownloadCoef") == 0
                && qstrcmp(source, "Download color matrix parameter succeed!") == 0)
                return QStringLiteral("Channel copied.");
            return QString();
        }
    } words;
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    Own<QTableWidget>(&dlg, "table_CHInfo")->setCurrentCell(7, 0);
    ModalAnswerer::AcceptNext(2);
    QCoreApplication::installTranslator(&words);
    dlg.slot_table_CHInfo_Init();
    QVERIFY(WaitFor([&] { return !dlg.IsBusy(); }, kCopyMs));
    QCoreApplication::removeTranslator(&words);
    QCOMPARE(ModalAnswerer::AllTexts(),
        (QList<QStringList>{{"Override MCH07 with MCH00?"}, {"Initialize channel ok!"}}));
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(m_probe->Model().channels[7].date, m_probe->Model().channels[0].date);
}

void tst_MemoryCHDialogs::initializeChannelDeclined()
{
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    Own<QTableWidget>(&dlg, "table_CHInfo")->setCurrentCell(9, 0);
    ClearSent();
    ModalAnswerer::RejectNext();
    dlg.slot_table_CHInfo_Init();
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Override MCH09 with MCH00?"}});
    QCOMPARE(Sent(), QStringList());
}

void tst_MemoryCHDialogs::saveAs()
{
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nMemoryCHPath=\n"));
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    Own<QTableWidget>(&dlg, "table_CHInfo")->setCurrentCell(6, 2);

    const QString path = TestEnv::Current()->Path("six.MemoryCHInfo");
    {
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        dlg.slot_table_CHInfo_Export();
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.MemoryCHInfo)"});
        QCOMPARE(answer.Dirs().value(0), QDir::toNativeSeparators(TestEnv::Current()->AppDir() + "/"));
    }
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save successfully!"});
    const QByteArray expected = "Memory Channal: 6\r\n"
                                "Memory Channal Name: Six\r\n"
                                "Calibration Date: 2026-06-06 06:06:06\r\n"
                                "Matrix Values: \r\n"
                                "X1 = 1\r\nY1 = 0\r\nZ1 = 0\r\n"
                                "X2 = 0.5\r\nY2 = 1\r\nZ2 = 0\r\n"
                                "X3 = 0\r\nY3 = 0\r\nZ3 = 2\r\n"
                                "White Values: \r\n"
                                "White_x = 0.3\r\nWhite_y = 0.31\r\nWhite_Lv = 120\r\n";
    QCOMPARE(TestEnv::Current()->ReadFile("six.MemoryCHInfo"), expected);

    // The next save starts at the saved file; a cancelled dialog writes nothing.
    FileDialogAnswer cancel(QString{});
    dlg.slot_table_CHInfo_Export();
    QCOMPARE(cancel.Dirs().value(0), path);
}

void tst_MemoryCHDialogs::saveAsFailures()
{
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    Own<QTableWidget>(&dlg, "table_CHInfo")->setCurrentCell(6, 0);
    // A folder that does not exist cannot take the file.
    FileDialogAnswer answer(TestEnv::Current()->Path("missing/dir/six.MemoryCHInfo"));
    ModalAnswerer::AcceptNext();
    dlg.slot_table_CHInfo_Export();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save failed!"});

    // Without setting.ini the path is not remembered.
    QFile::remove(TestEnv::Current()->Path("six.MemoryCHInfo"));
    FileDialogAnswer second(TestEnv::Current()->Path("six.MemoryCHInfo"));
    ModalAnswerer::AcceptNext();
    dlg.slot_table_CHInfo_Export();
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save successfully!"});
    QVERIFY(!TestEnv::Current()->Exists("sysconfig/setting.ini"));
    QCOMPARE(dlg.GetFileDir(), QDir::toNativeSeparators(TestEnv::Current()->AppDir() + "/"));
}

void tst_MemoryCHDialogs::saveAsNames_data()
{
    QTest::addColumn<ExportNames::Row>("name");
    for (const auto& row : OfTypeRows("MemoryCHInfo"))
        QTest::newRow(qPrintable(row.first)) << row.second;
}

// A name is saved with the type of the dialog's filter (a name ending in
// another word too); the replace question names that file, and a file of the
// name typed is left alone.
void tst_MemoryCHDialogs::saveAsNames()
{
    QFETCH(ExportNames::Row, name);
    const QString dir = TestEnv::Current()->Path("names");
    QVERIFY(ExportNames::Prepare(dir, name));
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    Own<QTableWidget>(&dlg, "table_CHInfo")->setCurrentCell(6, 0);

    const QList<QStringList> boxes = ExportNames::AnswerBoxes(name, "Save successfully!");
    FileDialogAnswer answer(dir + "/" + name.typed);
    dlg.slot_table_CHInfo_Export();
    QCOMPARE(answer.Calls(), 1);
    QCOMPARE(ModalAnswerer::AllTexts(), boxes);
    QCOMPARE(ExportNames::FolderFault(dir, name, {name.written}), QString());
    if (name.written.isEmpty())
        return;
    QCOMPARE(ExportNames::Lists(answer.Filters().value(0), name.written), name.listed);
    QVERIFY(TestEnv::Current()
                ->ReadFile("names/" + name.written)
                .startsWith("Memory Channal: 6\r\nMemory Channal Name: Six\r\n"));
}

void tst_MemoryCHDialogs::tableFitsTheScreen_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// The table, filled, shrinks to a screen 1000 pixels high whose task bar takes
// 40 of them, its window frame and title bar included: its rows scroll, and
// every column with its header text stays in view, whole.
void tst_MemoryCHDialogs::tableFitsTheScreen()
{
    QFETCH(bool, chinese);
    QVERIFY(TintaroTest::UseChinese(chinese));
    WaitMs(20);
    const QRect available(0, 0, 1280, 1000 - 40);
    const QSize frame(2 * 8, 8 + 32); // borders and title bar
    qxMemeryCHInfo dlg(m_hub.get());
    dlg.RefreshTable();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QSize least = dlg.minimumSizeHint().expandedTo(dlg.minimumSize()) + frame;
    QVERIFY2(available.width() >= least.width() && available.height() >= least.height(),
        qPrintable(QString("%1x%2").arg(least.width()).arg(least.height())));

    // Its design width, and less height than a screen with a taller task bar
    // may leave: the layout keeps that size, and every column is in view.
    const QSize room(836, 400);
    dlg.resize(room);
    WaitMs(20);
    QCOMPARE(dlg.size(), room);
    QTableWidget* t = Own<QTableWidget>(&dlg, "table_CHInfo");
    QVERIFY(dlg.rect().contains(t->geometry()));
    QVERIFY(t->verticalScrollBar()->maximum() > 0); // the rows scroll
    int columns = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
        columns += t->columnWidth(c);
        const QString text = Cell(dlg, 0, c);
        QVERIFY2(t->fontMetrics().horizontalAdvance(text) + 8 <= t->columnWidth(c), qPrintable(text));
    }
    QVERIFY2(columns <= t->viewport()->width(), qPrintable(QString::number(t->viewport()->width())));
    QVERIFY(TintaroTest::UseChinese(false));
}

void tst_MemoryCHDialogs::closedDuringSilentReadWaitsForIt()
{
    m_probe->Sim().SetMute(true);
    qxMemeryCHInfo dlg(m_hub.get());
    bool busyAtClose = false;
    bool visibleAfterClose = false;
    QTimer::singleShot(300, &dlg, [&] {
        busyAtClose = dlg.IsBusy();
        dlg.close();
        visibleAfterClose = dlg.isVisible();
    });
    dlg.show();
    // The dialog may not go while its read is outstanding: it closes when the read gives up.
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }, 15000));
    QVERIFY(busyAtClose);
    QVERIFY(visibleAfterClose);
    QVERIFY(!dlg.IsBusy());
    QVERIFY(DailyLog().contains("] Read all memory channal information failed"));
}

// ---- channel copy ----

// Building the dialog selects MCH01 and reads its name; none of its slots is
// connected by a name that matches no signal (Qt would say so each time).
void tst_MemoryCHDialogs::constructionSelectsMch01()
{
    const QtWarnings warnings;
    qxDownloadCoef dlg(m_hub.get());
    QCOMPARE(warnings.Containing("connectSlotsByName"), QStringList());
    QCOMPARE(Sent(), (QStringList{"MCH,01", "CMR,11"}));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_memorychannelname")->text(), QStringLiteral("CH1"));
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memoryCH")->count(), 99);
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memoryCH")->itemText(0), QStringLiteral("MCH01"));
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memoryCH_from")->count(), 100);
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memoryCH_from")->itemText(0), QStringLiteral("MCH00"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("qxDownloadCoef"));
}

void tst_MemoryCHDialogs::fullCopy()
{
    qxDownloadCoef dlg(m_hub.get());
    QSignalSpy notices(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH);
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    QCOMPARE(Own<QLineEdit>(&dlg, "le_memorychannelname")->text(), QStringLiteral("Seven"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    Own<QLineEdit>(&dlg, "le_memorychannelname")->setText(QStringLiteral("Copied"));
    const QDateTime when(QDate(2026, 5, 4), QTime(3, 2, 1));
    Own<QDateTimeEdit>(&dlg, "dateTimeEdit")->setDateTime(when);
    ClearSent();
    notices.clear();

    QTest::mouseClick(Own<QPushButton>(&dlg, "pbDownload"), Qt::LeftButton);
    // The click has read the source and started the writes: they go on from
    // the event loop, the dialog copying until their outcome.
    QVERIFY(dlg.IsCopying());
    QVERIFY(PortKeeper::WriteRunning());
    QVERIFY(WaitFor([&] { return !dlg.IsCopying(); }, kCopyMs));
    QVERIFY(!PortKeeper::WriteRunning());

    QStringList expected = {"MCH,05"};
    expected << Range("CMR,", 0, 8) << Range("CMR,", 14, 16) << "MCH,07" << Range("CMW,", 0, 8)
             << Range("CMW,", 14, 16) << "CMW,11"
             << "CMW,12";
    QCOMPARE(Registers(Sent()), expected);
    QCOMPARE(Sent().at(14), QStringLiteral("CMW,0,0.9"));
    QCOMPARE(Sent().at(23), QStringLiteral("CMW,14,0.33"));
    QCOMPARE(Sent().at(26), QStringLiteral("CMW,11,Copied"));
    QCOMPARE(Sent().at(27), QStringLiteral("CMW,12,2026-05-04 03:02:01"));
    QCOMPARE(notices.count(), 2); // each selection reaches the hub
    // The probe is known to be on the target, as its selection confirmed.
    QCOMPARE(ProbeState::Instance()->ChannelNumber(), 7);
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Download color matrix parameter succeed!"));
    QVERIFY(DailyLog().contains("] Download color matrix parameter succeed!"));

    auto lock = m_probe->Sim().Lock();
    const ProbeModel& m = m_probe->Model();
    for (int k = 0; k < 9; ++k)
        QCOMPARE(m.channels[7].matrix[k], m.channels[5].matrix[k]);
    QCOMPARE(m.channels[7].whiteX, 0.33);
    QCOMPARE(m.channels[7].name, QStringLiteral("Copied"));
    QCOMPARE(m.channels[5].name, QStringLiteral("Five"));
    QCOMPARE(m.memoryChannel, 7);
}

void tst_MemoryCHDialogs::copyFromMch00TakesItsDate()
{
    qxDownloadCoef dlg(m_hub.get());
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH00"));
    ClearSent();
    QVERIFY(Download(dlg));
    QCOMPARE(Sent().at(13), QStringLiteral("CMR,12"));
    QCOMPARE(Sent().last(), QStringLiteral("CMW,12,2026-01-01 00:00:00"));
}

void tst_MemoryCHDialogs::copyFailures_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("lastSent");
    QTest::addColumn<int>("channelAfter");
    QTest::newRow("source selection") << QByteArray("MCH,05") << "Set memory channel failed!"
                                      << "MCH,05" << 7;
    QTest::newRow("matrix read 3") << QByteArray("CMR,3") << "Read color matrix parameter 3 failed!"
                                   << "CMR,3" << 5;
    QTest::newRow("white read 15") << QByteArray("CMR,15") << "Read white color parameter 15 failed!"
                                   << "CMR,15" << 5;
    QTest::newRow("target selection") << QByteArray("MCH,07") << "Set memory channel failed!"
                                      << "MCH,07" << 5;
    QTest::newRow("matrix write 4") << QByteArray("CMW,4,1.1") << "Solidify color matrix parameter 4 failed!"
                                    << "CMW,4,1.1" << 7;
    QTest::newRow("white write y") << QByteArray("CMW,15,0.32") << "Solidify white color parameter 1 failed!"
                                   << "CMW,15,0.32" << 7;
    QTest::newRow("name write") << QByteArray("CMW,11,Seven") << "Solidify memory channel name failed!"
                                << "CMW,11,Seven" << 7;
}

void tst_MemoryCHDialogs::copyFailures()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, logLine);
    QFETCH(QString, lastSent);
    QFETCH(int, channelAfter);
    qxDownloadCoef dlg(m_hub.get());
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    m_probe->Sim().Edit([&](ProbeModel& m) { m.fixedReplies[line] = "ER21"; });
    const double oldX = [&] {
        auto lock = m_probe->Sim().Lock();
        return m_probe->Model().channels[7].whiteX;
    }();
    ClearSent();

    QVERIFY(Download(dlg));
    QCOMPARE(Sent().last(), lastSent);
    // The box names the step that failed, as the log does.
    const QString text = Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText();
    QCOMPARE(
        text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Download color matrix parameter failed!"));
    QVERIFY2(text.contains(logLine), qPrintable(text));
    QVERIFY2(DailyLog().contains("] " + logLine.toUtf8()), qPrintable(logLine));
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(m_probe->Model().memoryChannel, channelAfter);
    // Nothing is undone: writes before the failure stay, later ones never happen.
    const bool whiteXWritten = Sent().contains(QStringLiteral("CMW,14,0.33"));
    QCOMPARE(m_probe->Model().channels[7].whiteX, whiteXWritten ? 0.33 : oldX);
    QCOMPARE(m_probe->Model().channels[7].name, QStringLiteral("Seven"));
}

void tst_MemoryCHDialogs::whiteWriteAnsweredEr10CountsAsWritten()
{
    qxDownloadCoef dlg(m_hub.get());
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH06"));
    m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMW,16,120"] = "ER10"; });
    ClearSent();
    QVERIFY(Download(dlg));
    QCOMPARE(Registers(Sent()).mid(Sent().size() - 2), (QStringList{"CMW,11", "CMW,12"}));
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Download color matrix parameter succeed!"));
}

void tst_MemoryCHDialogs::copyWithPortClosed()
{
    m_probe->CloseSharedPort();
    qxDownloadCoef dlg(m_hub.get());
    QVERIFY(Own<QLineEdit>(&dlg, "le_memorychannelname")->text().isEmpty());
    QVERIFY(DailyLog().contains("] Set memory channel failed!"));
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Set memory channel failed! Serial port is not opened!"));
    QVERIFY(Download(dlg));
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Serial port is not opened!"));
    QCOMPARE(Sent(), QStringList());
    bool copied = true;
    QCOMPARE(Initialize(dlg, QStringLiteral("MCH03"), &copied), QStringLiteral("Serial port is not opened!"));
    QVERIFY(!copied);
}

// While the writes run, also while the probe leaves one unanswered and the
// user's close is held, the dialog says that it writes and into which
// channel, in the language shown; once their outcome is told it no longer
// does. The line has its row all along: nothing of the dialog moves as it
// comes and goes.
void tst_MemoryCHDialogs::writingSaysIntoWhichChannel()
{
    qxDownloadCoef dlg(m_hub.get());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    QLabel* writing = Own<QLabel>(&dlg, "lb_writing");
    QVERIFY(writing);
    QCOMPARE(writing->text(), QString());
    // Where the dialog's parts are, and its size.
    const auto places = [&] {
        QList<QRect> rects{dlg.rect()};
        for (const char* name : {"textEdit_information", "pbDownload", "pbClose", "pbHelp"})
            rects << Own<QWidget>(&dlg, name)->geometry();
        return rects;
    };
    const QList<QRect> before = places();
    CopyCases::NameWriteUnanswered(*m_probe);
    ClearSent();
    dlg.on_pbDownload_clicked();
    QVERIFY(WaitFor([&] { return !Sent().filter(QRegularExpression("^CMW,11,")).isEmpty(); }, kCopyMs));
    QVERIFY(dlg.IsCopying());
    QVERIFY(writing->isVisible());
    QCOMPARE(writing->text(), QStringLiteral("Writing memory channel MCH07..."));
    WaitMs(20); // a layout that moves does so from the event loop
    QCOMPARE(places(), before);
    QVERIFY(writing->geometry().height() >= writing->fontMetrics().height());
    struct English {
        ~English() { TintaroTest::UseChinese(false); }
    } english; // also when a check fails
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(20); // the language change reaches the windows as a posted event
    QVERIFY(dlg.IsCopying());
    QCOMPARE(writing->text(), QString::fromUtf8("正在烧录通道MCH07..."));
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(20);
    QCOMPARE(writing->text(), QStringLiteral("Writing memory channel MCH07..."));
    QString writingAtBox = QStringLiteral("(no box)");
    ModalAnswerer::Run([&](QWidget* box) {
        writingAtBox = writing->text();
        ModalAnswerer::ClickButton(box, QStringLiteral("pbOK"));
    });
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.IsCopying());
    QVERIFY(dlg.isVisible());
    QCOMPARE(writing->text(), QStringLiteral("Writing memory channel MCH07..."));
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }, kCopyMs));
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1); // the outcome's box
    QCOMPARE(writingAtBox, QString());
    QVERIFY(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText().contains("half-written"));
}

void tst_MemoryCHDialogs::initRefusesOtherTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("factory channel") << "MCH00";
    QTest::newRow("three digits") << "MCH100";
    QTest::newRow("not a channel") << "07";
}

void tst_MemoryCHDialogs::initRefusesOtherTargets()
{
    QFETCH(QString, target);
    qxDownloadCoef dlg(m_hub.get());
    ClearSent();
    // Refused at once, but told as any end is: from the event loop, once the
    // call has returned.
    int told = 0;
    bool copied = true;
    dlg.InitChannelFromMCH00(target, [&](bool c) {
        ++told;
        copied = c;
    });
    QCOMPARE(told, 0);
    QVERIFY(WaitFor([&] { return told > 0; }));
    QVERIFY(!copied);
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Download color matrix parameter failed!"));
    WaitMs(20);
    QCOMPARE(told, 1);
    QCOMPARE(Sent(), QStringList());
    QCOMPARE(Own<QComboBox>(&dlg, "cb_memoryCH")->currentText(), QStringLiteral("MCH01"));
}

void tst_MemoryCHDialogs::nameOnlyFromTheTarget_data()
{
    QTest::addColumn<QString>("typed"); // typed on MCH01 before the target changes ("": nothing)
    // How the probe answers reads of the target's name: "ER10", or nothing
    // (an empty reply), the first `faults` times; "none": as it is.
    QTest::addColumn<QByteArray>("nameReply");
    QTest::addColumn<int>("faults");
    QTest::addColumn<bool>("emptyName"); // the target has no name
    QTest::addColumn<QString>("refused"); // why nothing was written; "": copied
    QTest::addColumn<QString>("written"); // the name register write, "" for none
    const QString refusedIt = QStringLiteral("Read memory channel name failed! The probe refused it.");
    QTest::newRow("target's name unread, MCH01's name in the field")
        << "" << QByteArray("ER10") << 2 << false << refusedIt << "";
    QTest::newRow("target's name read timed out")
        << "" << QByteArray() << 2 << false << "Read memory channel name failed! The probe did not answer."
        << "";
    QTest::newRow("name typed for MCH01, target's name unread")
        << "Mine" << QByteArray("ER10") << 2 << false << refusedIt << "";
    QTest::newRow("target's name read again once the probe answers") << "" << QByteArray() << 1 << false << ""
                                                                     << "CMW,11,Seven";
    QTest::newRow("target without a name") << "" << QByteArray("none") << 0 << true << ""
                                           << "";
    QTest::newRow("target's own name") << "" << QByteArray("none") << 0 << false << ""
                                       << "CMW,11,Seven";
}

// The name register is written only with the target's own name (read from
// it after selecting it, again before the copy when it was not read then)
// or a name typed for it; an empty name is not written. A copy whose target
// name cannot be read writes nothing and says why the read failed.
void tst_MemoryCHDialogs::nameOnlyFromTheTarget()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, nameReply);
    QFETCH(int, faults);
    QFETCH(bool, emptyName);
    QFETCH(QString, refused);
    QFETCH(QString, written);
    if (emptyName)
        m_probe->Sim().Edit([](ProbeModel& m) { m.channels[7].name.clear(); });
    qxDownloadCoef dlg(m_hub.get());
    if (!typed.isEmpty()) {
        Own<QLineEdit>(&dlg, "le_memorychannelname")->clear();
        QTest::keyClicks(Own<QLineEdit>(&dlg, "le_memorychannelname"), typed);
    }
    if (nameReply != "none") {
        m_probe->Sim().Edit([&](ProbeModel& m) {
            const ProbeModel::Handler answer = m.HandlerOf("CMR");
            auto left = std::make_shared<int>(faults);
            m.SetHandler("CMR", [answer, nameReply, left](ProbeModel& model, const QList<QByteArray>& args) {
                if (args.value(0) == "11" && model.memoryChannel == 7 && *left > 0) {
                    --*left;
                    return nameReply;
                }
                return answer(model, args);
            });
        });
    }
    const ProbeChannel before = [&] {
        auto lock = m_probe->Sim().Lock();
        return m_probe->Model().channels[7];
    }();
    ClearSent();
    const QString outcome = Initialize(dlg, QStringLiteral("MCH07"));
    const QStringList writes = Sent().filter(QRegularExpression("^CMW"));
    auto lock = m_probe->Sim().Lock();
    const ProbeChannel& after = m_probe->Model().channels[7];
    if (!refused.isEmpty()) {
        QCOMPARE(outcome, "Download color matrix parameter failed!\n" + refused);
        QCOMPARE(writes, QStringList());
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.date, before.date);
        for (int k = 0; k < 9; ++k)
            QCOMPARE(after.matrix[k], before.matrix[k]);
        return;
    }
    QCOMPARE(outcome, QStringLiteral("Download color matrix parameter succeed!"));
    QCOMPARE(writes.filter(QRegularExpression("^CMW,11,")),
        written.isEmpty() ? QStringList() : QStringList{written});
    QCOMPARE(after.name, before.name);
}

void tst_MemoryCHDialogs::nameUnreadIsSaid_data()
{
    // Where the target's name could not be read: at the dialog's opening
    // (MCH01) or as the user chose MCH07.
    QTest::addColumn<int>("target");
    // How the probe failed it, once: "silent" (nothing answered), or "ER10"
    // to the name read.
    QTest::addColumn<QString>("fault");
    // What the user does next: "Download" (MCH05 into the target), or
    // chooses MCH09, whose name is read.
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("said"); // the information box after the failure
    const QString silent = QStringLiteral("Set memory channel failed! The probe did not answer.");
    const QString refused = QStringLiteral("Read memory channel name failed! The probe refused it.");
    QTest::newRow("probe silent at the opening, Download") << 1 << "silent"
                                                           << "Download" << silent;
    QTest::newRow("name refused at the opening, Download") << 1 << "ER10"
                                                           << "Download" << refused;
    QTest::newRow("name refused at the opening, another target") << 1 << "ER10"
                                                                 << "MCH09" << refused;
    QTest::newRow("name refused as MCH07 was chosen, Download") << 7 << "ER10"
                                                                << "Download" << refused;
}

// The target's name could not be read as the dialog opened, or as the user
// chose the target: the information box says so (the name field is empty,
// or still holds the former target's name). A Download then reads the
// target's name first and writes it back; a name read for another target
// takes the failure from the box.
void tst_MemoryCHDialogs::nameUnreadIsSaid()
{
    QFETCH(int, target);
    QFETCH(QString, fault);
    QFETCH(QString, next);
    QFETCH(QString, said);
    const QString targetText = MemoryCHFormat::ChannelText(target);
    const QString targetName = target == 7 ? QStringLiteral("Seven") : QStringLiteral("CH1");
    m_probe->Sim().Edit([&](ProbeModel& m) {
        const ProbeModel::Handler answer = m.HandlerOf("CMR");
        auto left = std::make_shared<int>(fault == "ER10" ? 1 : 0);
        m.SetHandler("CMR", [answer, target, left](ProbeModel& model, const QList<QByteArray>& args) {
            if (args.value(0) == "11" && model.memoryChannel == target && *left > 0) {
                --*left;
                return QByteArray("ER10");
            }
            return answer(model, args);
        });
    });
    m_probe->Sim().SetMute(fault == "silent");
    qxDownloadCoef dlg(m_hub.get());
    m_probe->Sim().SetMute(false);
    QLineEdit* field = Own<QLineEdit>(&dlg, "le_memorychannelname");
    QTextEdit* information = Own<QTextEdit>(&dlg, "textEdit_information");
    if (target == 7) {
        QCOMPARE(information->toPlainText(), QString());
        Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(targetText);
        QCOMPARE(field->text(), QStringLiteral("CH1"));
    } else {
        QCOMPARE(field->text(), QString());
    }
    QCOMPARE(information->toPlainText(), said);

    if (next == "MCH09") {
        Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH09"));
        QCOMPARE(field->text(), QStringLiteral("CH9"));
        QCOMPARE(information->toPlainText(), QString());
        return;
    }
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    const ProbeChannel before = [&] {
        auto lock = m_probe->Sim().Lock();
        return m_probe->Model().channels[target];
    }();
    ClearSent();
    QVERIFY(Download(dlg));
    QCOMPARE(information->toPlainText(), QStringLiteral("Download color matrix parameter succeed!"));
    // The name is read before the source, and written back.
    const QStringList sent = Sent();
    QCOMPARE(sent.mid(0, 3), (QStringList{"MCH," + targetText.right(2), "CMR,11", "MCH,05"}));
    QCOMPARE(sent.filter(QRegularExpression("^CMW,11,")), QStringList{"CMW,11," + targetName});
    QCOMPARE(field->text(), targetName);
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(m_probe->Model().channels[target].name, before.name);
}

void tst_MemoryCHDialogs::nameOlderThanAChange_data()
{
    // How MCH07 changed after the dialog showed its name: another window
    // wrote it, the console or an erase changed it, the port was closed and
    // opened again meanwhile (its name changed while it was closed), or
    // another window wrote another channel.
    QTest::addColumn<QString>("change");
    // The name in the field: "read" from MCH07, or "typed" for it (the
    // question that follows answered "OK" or "Cancel").
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    // What MCH07's name is afterwards ("" : it is left as it was).
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("another window's write") << "window"
                                            << "read"
                                            << ""
                                            << "NEW";
    QTest::newRow("the console") << "console"
                                 << "read"
                                 << ""
                                 << "NEW";
    QTest::newRow("an erase") << "erase"
                              << "read"
                              << ""
                              << "NEW";
    QTest::newRow("the port opened again") << "reopen"
                                           << "read"
                                           << ""
                                           << "NEW";
    QTest::newRow("another channel written") << "window MCH09"
                                             << "read"
                                             << ""
                                             << "Seven";
    QTest::newRow("typed, written over the change") << "window"
                                                    << "typed"
                                                    << "OK"
                                                    << "Mine";
    QTest::newRow("typed, not written over it") << "window"
                                                << "typed"
                                                << "Cancel"
                                                << "NEW";
}

// The copy dialog shows MCH07's name (read from it, or typed for it); then
// MCH07 changes, its name becomes NEW. A name read before the change is
// read again before the copy writes it: the target keeps NEW. A typed one
// is written over the change only when the user says so, and asked about
// once.
void tst_MemoryCHDialogs::nameOlderThanAChange()
{
    QFETCH(QString, change);
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(QString, nameAfter);
    qxDownloadCoef dlg(m_hub.get());
    QLineEdit* field = Own<QLineEdit>(&dlg, "le_memorychannelname");
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    QCOMPARE(field->text(), QStringLiteral("Seven"));
    if (name == "typed") {
        field->clear();
        QTest::keyClicks(field, QStringLiteral("Mine"));
    }
    const int changed = change == "window MCH09" ? 9 : 7;
    const auto rename
        = [&] { m_probe->Sim().Edit([&](ProbeModel& m) { m.channels[changed].name = "NEW"; }); };
    ChannelRecord* const record = ChannelRecord::Instance();
    QObject otherWindow;
    if (change == "reopen") {
        m_probe->CloseSharedPort();
        rename();
        QVERIFY(m_probe->OpenSharedPort());
    } else {
        rename();
        if (change.startsWith("window"))
            record->Written(changed, ChannelRecord::Write::Whole, nullptr, &otherWindow);
        else if (change == "console")
            record->Changed(7, ChannelRecord::Cause::Console);
        else
            record->Changed(-1, ChannelRecord::Cause::Erase);
    }
    ClearSent();
    if (!answer.isEmpty())
        ModalAnswerer::ClickNext(answer == "OK" ? "pbOK" : "pbCancel");
    QVERIFY(Download(dlg));
    const QString question
        = QStringLiteral("Memory channel MCH07 may have changed since the name shown was "
                         "typed for it. Download writes that name over it: download anyway?");
    QCOMPARE(
        ModalAnswerer::AllTexts(), answer.isEmpty() ? QList<QStringList>() : QList<QStringList>{{question}});
    const QString said = Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText();
    {
        auto lock = m_probe->Sim().Lock();
        QCOMPARE(m_probe->Model().channels[7].name, nameAfter);
    }
    if (answer == "Cancel") {
        QCOMPARE(
            said, QStringLiteral("Download color matrix parameter failed!\nCancelled: nothing was written."));
        QCOMPARE(Sent(), QStringList());
        return;
    }
    QCOMPARE(said, QStringLiteral("Download color matrix parameter succeed!"));
    // A name read before the change is read again first, from the target.
    const bool readAgain = name == "read" && changed == 7;
    QCOMPARE(Sent().mid(0, 3),
        readAgain ? (QStringList{"MCH,07", "CMR,11", "MCH,05"}) : (QStringList{"MCH,05", "CMR,0", "CMR,1"}));
    QCOMPARE(field->text(), name == "typed" ? QStringLiteral("Mine") : nameAfter);
    if (name == "typed") {
        // Asked once: the next copy writes the typed name without a question.
        ModalAnswerer::Clear();
        QVERIFY(Download(dlg));
        QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>());
        QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
            QStringLiteral("Download color matrix parameter succeed!"));
    }
}

void tst_MemoryCHDialogs::changedWhileTheCopyReads_data()
{
    // What changes while the copy reads its source (once it asked for
    // matrix register 3): its source, written by another window; its
    // target, by the console; another channel.
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("byWindow");
    QTest::addColumn<bool>("copied");
    QTest::newRow("the source written") << 5 << true << false;
    QTest::newRow("the target changed by the console") << 7 << false << false;
    QTest::newRow("another channel written") << 9 << true << true;
}

// What the copy read is older than a change of its source or target that
// came while it read: it writes nothing and says so.
void tst_MemoryCHDialogs::changedWhileTheCopyReads()
{
    QFETCH(int, channel);
    QFETCH(bool, byWindow);
    QFETCH(bool, copied);
    qxDownloadCoef dlg(m_hub.get());
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    ClearSent();
    QObject otherWindow;
    When(
        &dlg, [&] { return Sent().contains(QStringLiteral("CMR,3")); },
        [&] {
            ChannelRecord* const record = ChannelRecord::Instance();
            if (byWindow)
                record->Written(channel, ChannelRecord::Write::Whole, nullptr, &otherWindow);
            else
                record->Changed(channel, ChannelRecord::Cause::Console);
        });
    QVERIFY(Download(dlg));
    const QString said = Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText();
    if (copied) {
        QCOMPARE(said, QStringLiteral("Download color matrix parameter succeed!"));
        return;
    }
    QCOMPARE(said,
        QStringLiteral(
            "Download color matrix parameter failed!\nThe probe's memory changed while the copy read "
            "it: nothing was written, please download again!"));
    QCOMPARE(Sent().filter(QRegularExpression("^CMW")), QStringList());
    QVERIFY(DailyLog().contains("] The probe's memory changed while the copy read it"));
}

void tst_MemoryCHDialogs::closedWhileReadingTheSource_data()
{
    QTest::addColumn<bool>("initialize"); // the channel table's "Initialize channel", else the copy dialog
    QTest::addColumn<QString>("close"); // "Escape", the close button "X", "close()"
    QTest::addColumn<QString>("probe"); // "silent" from the read on, or "unplugged"
    for (const char* close : {"Escape", "X", "close()"}) {
        for (const char* probe : {"silent", "unplugged"})
            QTest::addRow("copy, %s, %s", close, probe)
                << false << QString::fromLatin1(close) << QString::fromLatin1(probe);
    }
    QTest::newRow("initialize, Escape, silent") << true << "Escape"
                                                << "silent";
    QTest::newRow("initialize, X, unplugged") << true << "X"
                                              << "unplugged";
}

// The user closes the copy dialog while its Download reads the source, or
// the channel table while its initialization does, and the read fails:
// nothing is written, and before the window goes a box says that the copy
// failed and why.
void tst_MemoryCHDialogs::closedWhileReadingTheSource()
{
    QFETCH(bool, initialize);
    QFETCH(QString, close);
    QFETCH(QString, probe);
    const QStringList before = [&] {
        auto lock = m_probe->Sim().Lock();
        return Registers(m_probe->Model());
    }();
    // The port opened through a settings panel, which closes it on an unplug.
    qxSerialPortSetting panel;
    m_probe->CloseSharedPort();
    QVERIFY(PanelOpen::On(&panel, *m_probe));
    CopyRun run(m_hub.get(), initialize);
    QVERIFY(run.Ready());
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    ClearSent();
    QObject scope; // the checks end with the test
    bool shownAfterClose = false;
    When(
        &scope, [&] { return Sent().contains(QStringLiteral("CMR,3")); },
        [&] {
            if (probe == "silent")
                m_probe->Sim().SetMute(true);
            CopyCases::Close(run.Window(), close);
            shownAfterClose = run.Window()->isVisible();
            if (probe == "unplugged")
                m_probe->Sim().Unplug();
        });
    // The click reads the source before it returns: the copy dialog's box
    // comes inside it; the table's, once the initialization has been told.
    if (!initialize)
        run.AnswerOutcome(true);
    run.Start();
    if (initialize)
        run.AnswerOutcome();
    QVERIFY(WaitFor([&] { return !run.Box().isNull(); }, kCopyMs));
    QVERIFY(shownAfterClose);
    QVERIFY(run.VisibleAtBox());
    const QStringList box = run.Box().split('\n');
    QCOMPARE(box.value(0), QStringLiteral("Download color matrix parameter failed!"));
    QVERIFY2(
        box.value(1).endsWith(probe == "silent" ? QStringLiteral("The probe did not answer.")
                                                : QStringLiteral("The read was ended: serial port lost!")),
        qPrintable(run.Box()));
    QCOMPARE(box.size(), 2); // nothing half-written
    QCOMPARE(run.Box(), run.Outcome());
    QVERIFY(WaitFor([&] { return !run.Window()->isVisible(); }, kCopyMs));
    QCOMPARE(ModalAnswerer::AnsweredCount(), initialize ? 2 : 1); // the question, the outcome
    QCOMPARE(Sent().filter(QRegularExpression("^CMW")), QStringList());
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(Registers(m_probe->Model()), before);
}

void tst_MemoryCHDialogs::closeWaitsForTheTargetsSelection_data()
{
    // What goes to the probe as the close comes: the target's channel
    // command, another page's read on the selection's notice (as the
    // measurement page reads the probe's channel at once), the target's
    // name.
    QTest::addColumn<QString>("during");
    QTest::newRow("the channel command") << "MCH,07";
    QTest::newRow("another page's read on the notice") << "STR,3";
    QTest::newRow("the name read") << "CMR,11";
}

// The user closes the copy dialog while it selects the target and reads its
// name, of a probe that takes its time: the dialog stays until the selection
// has ended, then goes; nothing of it goes to the probe once it has gone.
void tst_MemoryCHDialogs::closeWaitsForTheTargetsSelection()
{
    QFETCH(QString, during);
    qxDownloadCoef dlg(m_hub.get());
    dlg.show();
    qxPublicConfig other(nullptr);
    connect(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH, &other, [&other] {
        QString reply;
        other.ExecSTR(QStringLiteral("3"), reply);
    });
    m_probe->Sim().SetDelayMs(1000);
    QStringList sent; // what went out, and whether the dialog was gone then
    bool shownAfterClose = false;
    struct Untap {
        ~Untap() { qxPublicConfig::SetTransportTap(nullptr); }
    } untap;
    qxPublicConfig::SetTransportTap([&](const ProbeTransportCall& call) {
        const QString command = QString::fromLatin1(call.command).trimmed();
        sent << (dlg.isVisible() ? command : command + QStringLiteral(" (dialog gone)"));
        if (command != during)
            return;
        QTimer::singleShot(0, &dlg, [&] {
            QTest::keyClick(&dlg, Qt::Key_Escape);
            shownAfterClose = dlg.isVisible();
        });
    });
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    QCOMPARE(sent, (QStringList{"MCH,07", "STR,3", "CMR,11"}));
    QVERIFY(shownAfterClose);
    QCOMPARE(Own<QLineEdit>(&dlg, "le_memorychannelname")->text(), QStringLiteral("Seven"));
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }, 2000));
    QCOMPARE(m_probe->Model().memoryChannel, 7);
}

void tst_MemoryCHDialogs::controlsDisabledDuringCopy_data()
{
    // What goes to the probe as the user acts: a read of the source (the
    // click's own short exchange), a write (from the event loop).
    QTest::addColumn<QString>("during");
    QTest::newRow("reading the source") << "CMR,3";
    QTest::newRow("writing") << "CMW,3,";
}

// While a copy runs its controls are off, a second Download and a close
// change nothing: one copy goes to its end and tells its outcome in a box
// (the information box would go unseen with the dialog), the dialog closes
// after it.
void tst_MemoryCHDialogs::controlsDisabledDuringCopy()
{
    QFETCH(QString, during);
    qxDownloadCoef dlg(m_hub.get());
    dlg.show();
    m_probe->Sim().SetDelayMs(20);
    ClearSent();
    QPushButton* download = Own<QPushButton>(&dlg, "pbDownload");
    QComboBox* target = Own<QComboBox>(&dlg, "cb_memoryCH");
    bool acted = false;
    bool disabledSeen = false;
    bool stillOpenAfterClose = false;
    When(
        &dlg, [&] { return Sent().filter(QRegularExpression("^" + during)).size() > 0; },
        [&] {
            acted = true;
            disabledSeen = dlg.IsCopying() && !download->isEnabled() && !target->isEnabled()
                && !Own<QLineEdit>(&dlg, "le_memorychannelname")->isEnabled();
            dlg.on_pbDownload_clicked();
            dlg.close();
            stillOpenAfterClose = dlg.isVisible();
        });
    QString box;
    bool shownAtBox = false;
    ModalAnswerer::Run([&](QWidget* shown) {
        box = ModalAnswerer::VisibleTexts(shown).join('\n');
        shownAtBox = dlg.isVisible();
        ModalAnswerer::ClickButton(shown, "pbOK");
    });
    dlg.on_pbDownload_clicked();
    QVERIFY(WaitFor([&] { return !dlg.IsCopying() && !box.isNull(); }, kCopyMs));
    QVERIFY(acted);
    QVERIFY(disabledSeen);
    QVERIFY(stillOpenAfterClose);
    QCOMPARE(Registers(Sent()).count(QStringLiteral("MCH,00")), 1); // one copy only
    QCOMPARE(Sent().last(), QStringLiteral("CMW,12,2026-01-01 00:00:00"));
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Download color matrix parameter succeed!"));
    QCOMPARE(box, QStringLiteral("Download color matrix parameter succeed!"));
    QVERIFY(shownAtBox);
    // The deferred close takes effect once the copy is over.
    QVERIFY(WaitFor([&] { return !dlg.isVisible(); }));
    QVERIFY(download->isEnabled());
}

void tst_MemoryCHDialogs::refusedCopyHoldsNothing_data()
{
    QTest::addColumn<QString>("refusal"); // what makes the copy refuse
    QTest::addColumn<bool>("viaInit"); // through "Initialize channel" rather than Download
    QTest::addColumn<QString>("said"); // the information box's text contains it
    QTest::newRow("port closed") << "port" << false << "Serial port is not opened!";
    // The target's name is read again before the copy; the probe refuses
    // that read too, or the target's selection: that is the cause said.
    QTest::newRow("target's name unread")
        << "unread" << false
        << "Download color matrix parameter failed!\nRead memory channel name failed! The probe refused it.";
    QTest::newRow("name the probe cannot store") << "name" << false << "Invalid memory channel name";
    QTest::newRow("initialize, target's name unread")
        << "unread" << true
        << "Download color matrix parameter failed!\nRead memory channel name failed! The probe refused it.";
    QTest::newRow("target's selection refused")
        << "selection" << false
        << "Download color matrix parameter failed!\nSet memory channel failed! The probe refused it.";
    QTest::newRow("initialize, target's selection refused")
        << "selection" << true
        << "Download color matrix parameter failed!\nSet memory channel failed! The probe refused it.";
}

// A copy refused by a check holds nothing while it says why: no write begins
// (the main window would disable its pages and say so on its status line),
// the dialog is not busy and keeps its controls, another dialog's command
// goes at once, and no channel changes.
void tst_MemoryCHDialogs::refusedCopyHoldsNothing()
{
    QFETCH(QString, refusal);
    QFETCH(bool, viaInit);
    QFETCH(QString, said);
    qxDownloadCoef dlg(m_hub.get());
    QComboBox* target = Own<QComboBox>(&dlg, "cb_memoryCH");
    QLineEdit* name = Own<QLineEdit>(&dlg, "le_memorychannelname");
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    if (refusal == "unread") {
        m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMR,11"] = "ER10"; });
        if (!viaInit)
            target->setCurrentText(QStringLiteral("MCH07"));
    } else if (refusal == "selection") {
        m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["MCH,07"] = "ER21"; });
        if (!viaInit)
            target->setCurrentText(QStringLiteral("MCH07"));
    } else if (refusal == "name") {
        target->setCurrentText(QStringLiteral("MCH07"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("a;b"));
    }
    const bool portOpen = refusal != "port";
    if (!portOpen)
        m_probe->CloseSharedPort();
    const QStringList before = [&] {
        auto lock = m_probe->Sim().Lock();
        return Registers(m_probe->Model());
    }();
    ClearSent();

    struct Seen {
        int times = 0;
        bool busy = false;
        bool writing = false;
        PortKeeper::Hold hold = PortKeeper::Free;
        bool controlsOn = false;
        bool otherAnswered = false;
    } seen;
    QTextEdit* info = Own<QTextEdit>(&dlg, "textEdit_information");
    connect(info, &QTextEdit::textChanged, &dlg, [&] {
        if (seen.times++ != 0)
            return;
        seen.busy = dlg.Busy().IsBusy();
        seen.writing = PortKeeper::WriteRunning();
        seen.hold = PortKeeper::HoldNow(m_hub.get());
        seen.controlsOn = Own<QPushButton>(&dlg, "pbDownload")->isEnabled() && target->isEnabled();
        QString reply;
        seen.otherAnswered = m_hub->ExecRPR(reply);
    });
    QSignalSpy writes(&PageBusy::AnyWrite(), &PageBusy::writingChanged);
    QSignalSpy busy(&dlg.Busy(), &PageBusy::busyChanged);

    if (viaInit)
        QVERIFY2(Initialize(dlg, QStringLiteral("MCH07")).contains(said), qPrintable(info->toPlainText()));
    else
        QTest::mouseClick(Own<QPushButton>(&dlg, "pbDownload"), Qt::LeftButton);

    QVERIFY2(info->toPlainText().contains(said), qPrintable(info->toPlainText()));
    QVERIFY(seen.times > 0);
    QVERIFY(!seen.busy);
    QVERIFY(!seen.writing);
    QCOMPARE(int(seen.hold), int(PortKeeper::Free));
    QVERIFY(seen.controlsOn);
    QCOMPARE(seen.otherAnswered, portOpen);
    QCOMPARE(writes.count(), 0);
    // Selecting the target for the initialization, and the former target
    // again afterwards, are short exchanges of their own (begun and ended),
    // as is reading the target's name again; the refused copy marked
    // nothing else.
    const bool readAgain = refusal == "unread" || refusal == "selection";
    QCOMPARE(busy.count(), (viaInit ? 4 : 0) + (readAgain ? 2 : 0));
    QCOMPARE(Sent().filter(QRegularExpression("^(CMW|CMR,([0-9]|1[2-6])$|MCH,0[05])")), QStringList());
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(Registers(m_probe->Model()), before);
}

// A copy that goes reads its source as a short exchange of its own and holds
// the port as a write from the target's selection on: then another dialog's
// command is refused at once with the common words.
void tst_MemoryCHDialogs::copyHoldsThePortFromTheTargetOn()
{
    qxDownloadCoef dlg(m_hub.get());
    Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    ClearSent();
    bool writingWhileReading = true;
    bool busyWhileReading = false;
    bool writingWhileWriting = false;
    bool otherRefused = false;
    QString otherWords;
    When(
        &dlg, [&] { return Sent().contains(QStringLiteral("CMR,3")); },
        [&] {
            writingWhileReading = PortKeeper::WriteRunning();
            busyWhileReading = dlg.IsCopying();
        });
    When(
        &dlg, [&] { return Sent().contains(QStringLiteral("CMW,2,0.2")); },
        [&] {
            writingWhileWriting = PortKeeper::WriteRunning();
            QString reply;
            otherRefused = !m_hub->ExecRPR(reply);
            otherWords = m_hub->RefusalReason();
        });
    QVERIFY(Download(dlg));
    QVERIFY(busyWhileReading);
    QVERIFY(!writingWhileReading);
    QVERIFY(writingWhileWriting);
    QVERIFY(otherRefused);
    QVERIFY(!otherWords.isEmpty());
    QVERIFY(!Sent().contains(QStringLiteral("RPR")));
    QCOMPARE(Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText(),
        QStringLiteral("Download color matrix parameter succeed!"));
    QVERIFY(!PortKeeper::WriteRunning());
}

// Another page's run of many exchanges keeps the port: the copy sends
// nothing and says that, not only that it failed.
void tst_MemoryCHDialogs::copyKeptBackNamesTheHolder()
{
    qxDownloadCoef dlg(m_hub.get());
    Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
    ClearSent();
    const QString words = QStringLiteral("A scan runs: press Stop to end it.");
    {
        const PageBusy::Scope scan(m_hub->Busy(), PageBusy::Sequence, words);
        dlg.on_pbDownload_clicked();
    }
    const QString said = Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText();
    QVERIFY2(said.startsWith(QStringLiteral("Download color matrix parameter failed!")), qPrintable(said));
    QVERIFY2(said.contains(words), qPrintable(said));
    QCOMPARE(Sent(), QStringList());
}

void tst_MemoryCHDialogs::refusalsShownWhole_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("refusal");
    for (bool chinese : {false, true}) {
        const char* language = chinese ? "zh" : "en";
        for (const char* refusal : {"port", "unread", "name", "write elsewhere"})
            QTest::addRow("%s, %s", language, refusal) << chinese << QString::fromLatin1(refusal);
    }
}

// What a refused or kept-back copy says is shown whole in the information
// box of the dialog at its first size, in both languages.
void tst_MemoryCHDialogs::refusalsShownWhole()
{
    QFETCH(bool, chinese);
    QFETCH(QString, refusal);
    QVERIFY(TintaroTest::UseChinese(chinese));
    WaitMs(20);
    {
        qxDownloadCoef dlg(m_hub.get());
        dlg.show();
        QTextEdit* info = Own<QTextEdit>(&dlg, "textEdit_information");
        if (refusal == "unread")
            m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMR,11"] = "ER10"; });
        Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
        if (refusal == "name") {
            QLineEdit* name = Own<QLineEdit>(&dlg, "le_memorychannelname");
            name->clear();
            QTest::keyClicks(name, QStringLiteral("a;b"));
        }
        if (refusal == "port")
            m_probe->CloseSharedPort();
        if (refusal == "write elsewhere") {
            const PageBusy::Scope write(m_hub->Busy(), PageBusy::Write);
            dlg.on_pbDownload_clicked();
        } else {
            dlg.on_pbDownload_clicked();
        }
        WaitMs(20);
        QVERIFY(!info->toPlainText().isEmpty());
        QVERIFY2(info->document()->size().height() <= info->viewport()->height(),
            qPrintable(QStringLiteral("%1 px of text in %2 px: %3")
                           .arg(info->document()->size().height())
                           .arg(info->viewport()->height())
                           .arg(info->toPlainText())));
    }
    QVERIFY(TintaroTest::UseChinese(false));
}

void tst_MemoryCHDialogs::unplugMidCopy()
{
    qxDownloadCoef dlg(m_hub.get());
    // Unplugged after the third of the copy's thirty commands, each answered
    // 20 ms later in real time.
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    ClearSent();
    When(
        &dlg, [&] { return Sent().size() >= 3; }, [&] { m_probe->Sim().Unplug(); });
    QVERIFY(Download(dlg));
    const QString text = Own<QTextEdit>(&dlg, "textEdit_information")->toPlainText();
    QCOMPARE(
        text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Download color matrix parameter failed!"));
    QVERIFY2(!text.contains(QStringLiteral("half-written")), qPrintable(text)); // stopped among the reads
    QVERIFY(!Sent().contains(QStringLiteral("CMW,12,2026-01-01 00:00:00")));
}

void tst_MemoryCHDialogs::halfWrittenCopy_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QByteArray>("line"); // the command that fails; empty: unplugged on sending it
    QTest::addColumn<QByteArray>("reply"); // its reply; empty: none
    QTest::addColumn<QByteArray>("unplugAt"); // unplugged once this command was sent
    QTest::addColumn<int>("written"); // target registers (in copy order) holding the source's values
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<bool>("halfWritten");
    const QString half = QStringLiteral("MCH07 is half-written: Download from MCH05 again to put it right.");
    QTest::newRow("matrix read refused")
        << false << QByteArray("CMR,3") << QByteArray("ER21") << QByteArray() << 0
        << QStringList{"Read color matrix parameter 3 failed! The probe refused it."} << false;
    QTest::newRow("target selection unanswered")
        << false << QByteArray("MCH,07") << QByteArray() << QByteArray() << 0
        << QStringList{"Set memory channel failed! The probe did not answer."} << false;
    QTest::newRow("first write refused")
        << false << QByteArray("CMW,0,0.9") << QByteArray("ER21") << QByteArray() << 0
        << QStringList{"Solidify color matrix parameter 0 failed! The probe refused it."} << false;
    QTest::newRow("middle write unanswered")
        << false << QByteArray("CMW,4,1.1") << QByteArray() << QByteArray() << 4
        << QStringList{"Solidify color matrix parameter 4 failed! The probe did not answer.", half} << true;
    QTest::newRow("white write refused")
        << false << QByteArray("CMW,15,0.32") << QByteArray("ER21") << QByteArray() << 10
        << QStringList{"Solidify white color parameter 1 failed! The probe refused it.", half} << true;
    QTest::newRow("unplugged mid-writes")
        << false << QByteArray() << QByteArray() << QByteArray("CMW,2,0.2") << 3
        << QStringList{"Download stopped: serial port lost!", half} << true;
    QTest::newRow("zh, middle write unanswered")
        << true << QByteArray("CMW,4,1.1") << QByteArray() << QByteArray() << 4
        << QStringList{QString::fromUtf8("烧录矩阵参数4失败！ 探头无应答。"),
               QString::fromUtf8("MCH07只写入了一部分：从MCH05重新烧录即可修复。")}
        << true;
}

// A copy that stops after its first write to the target says, on the dialog,
// which step failed, why, that the target is half-written and how to put it
// right; the source keeps its values, and a second copy completes the target.
void tst_MemoryCHDialogs::halfWrittenCopy()
{
    QFETCH(bool, chinese);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, unplugAt);
    QFETCH(int, written);
    QFETCH(QStringList, says);
    QFETCH(bool, halfWritten);
    QVERIFY(TintaroTest::UseChinese(chinese));
    WaitMs(20);
    const QStringList before = [&] {
        auto lock = m_probe->Sim().Lock();
        return Registers(m_probe->Model());
    }();
    // The port opened through a settings panel, which closes it on an unplug.
    qxSerialPortSetting panel;
    m_probe->CloseSharedPort();
    QVERIFY(PanelOpen::On(&panel, *m_probe));
    {
        qxDownloadCoef dlg(m_hub.get());
        dlg.show();
        Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
        Own<QComboBox>(&dlg, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH05"));
        if (!line.isEmpty())
            m_probe->Sim().Edit([&](ProbeModel& m) { m.fixedReplies[line] = reply; });
        ClearSent();
        if (!unplugAt.isEmpty()) {
            m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
            When(
                &dlg, [&] { return Sent().contains(QString::fromLatin1(unplugAt)); },
                [&] { m_probe->Sim().Unplug(); });
        }
        QVERIFY(Download(dlg));
        QTextEdit* info = Own<QTextEdit>(&dlg, "textEdit_information");
        const QString text = info->toPlainText();
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0),
            chinese ? QString::fromUtf8("烧录矩阵参数失败！")
                    : QStringLiteral("Download color matrix parameter failed!"));
        for (const QString& part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
        QCOMPARE(
            text.contains(chinese ? QString::fromUtf8("只写入了一部分") : QStringLiteral("half-written")),
            halfWritten);
        QVERIFY2(info->document()->size().height() <= info->viewport()->height(), qPrintable(text));

        {
            // The registers read back: the source and every other channel as
            // before, the target's first `written` registers in copy order
            // the source's, the rest its own.
            auto lock = m_probe->Sim().Lock();
            const QStringList after = Registers(m_probe->Model());
            for (int ch = 0; ch < 100; ++ch) {
                if (ch != 7)
                    QCOMPARE(after.at(ch), before.at(ch));
            }
            const QStringList source = before.at(5).split(QLatin1Char('|'));
            const QStringList old = before.at(7).split(QLatin1Char('|'));
            const QStringList now = after.at(7).split(QLatin1Char('|'));
            // Fields: matrix 0-8, name, date, white x, y, Lv; copy order:
            // matrix 0-8, then white x, y, Lv.
            const QList<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13};
            for (int k = 0; k < order.size(); ++k)
                QCOMPARE(now.at(order[k]), (k < written ? source : old).at(order[k]));
            QCOMPARE(now.at(9), old.at(9)); // name
            QCOMPARE(now.at(10), old.at(10)); // date
        }

        // Copy again: the target ends complete.
        if (!unplugAt.isEmpty()) {
            m_probe->Sim().SetDelayMs(0);
            m_probe->Sim().Replug();
            QVERIFY(PanelOpen::On(&panel, *m_probe));
        }
        m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.clear(); });
        WaitMs(TintaroTest::Unscaled(50));
        Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH06"));
        Own<QComboBox>(&dlg, "cb_memoryCH")->setCurrentText(QStringLiteral("MCH07"));
        QVERIFY(Download(dlg));
        QCOMPARE(info->toPlainText(),
            chinese ? QString::fromUtf8("烧录矩阵参数成功！")
                    : QStringLiteral("Download color matrix parameter succeed!"));
        auto lock = m_probe->Sim().Lock();
        const QStringList source = before.at(5).split(QLatin1Char('|'));
        const QStringList now = Registers(m_probe->Model()).at(7).split(QLatin1Char('|'));
        for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13})
            QCOMPARE(now.at(k), source.at(k));
        QCOMPARE(Registers(m_probe->Model()).at(5), before.at(5));
    }
    QVERIFY(TintaroTest::UseChinese(false));
}

// ---- the writes go on by themselves ----

void tst_MemoryCHDialogs::writesGoOnUnderOtherWindows_data()
{
    QTest::addColumn<bool>("initialize");
    // What another window shows meanwhile: "timer", a box it opens from a
    // timer (its "Save as" on a row without a channel); "click", the port
    // panel's refusal of Close Port clicked; "file", its "Save as" dialog.
    QTest::addColumn<QString>("other");
    for (bool initialize : {false, true}) {
        for (const char* other : {"timer", "click", "file"})
            QTest::addRow("%s, %s", initialize ? "initialize" : "copy", other)
                << initialize << QString::fromLatin1(other);
    }
}

// While the copy writes, another window shows a box or a file dialog that
// the user holds up: the writes go on under it at the probe's pace, no gap
// between two of them much longer than the probe's answer; the outcome
// follows, and the target holds every value written.
void tst_MemoryCHDialogs::writesGoOnUnderOtherWindows()
{
    QFETCH(bool, initialize);
    QFETCH(QString, other);
    // How long the probe takes over each write before its answer, and what
    // a write may take beyond that on a busy machine.
    const int writeMs = 400;
    const int marginMs = 500;
    const int kWrites = 14; // matrix, white point, name, date
    const QStringList before = [&] {
        auto lock = m_probe->Sim().Lock();
        return Registers(m_probe->Model());
    }();
    qxSerialPortSetting panel;
    qxMemeryCHInfo shelf(m_hub.get()); // another window, with its own "Save as"
    if (other == "file") {
        shelf.RefreshTable();
        Own<QTableWidget>(&shelf, "table_CHInfo")->setCurrentCell(6, 0);
    } else if (other == "click") {
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }
    CopyRun run(m_hub.get(), initialize);
    QVERIFY(run.Ready());
    const PacedWrites paced(*m_probe, writeMs);
    const auto writes = [&] { return paced.Count(); };

    // The user holds the box or dialog up until every write has gone out
    // and the write has ended, or four times as long as the writes take.
    struct Held {
        QString said;
        int writesAtShow = -1;
        int writesAtEnd = -1;
        bool writeEnded = false;
        QString outcome; // what the copy dialog had said by then
        qint64 upMs = -1;
    } held;
    QObject scope; // the checks end with the test
    QElapsedTimer up;
    const auto holdUp = [&](const QString& said, const std::function<void()>& letGo) {
        held.said = said;
        held.writesAtShow = writes();
        up.start();
        When(
            &scope,
            [&] {
                return (writes() == kWrites && !PortKeeper::WriteRunning())
                    || up.elapsed() > TintaroTest::Scaled(writeMs * kWrites * 4);
            },
            [&, letGo] {
                held.writesAtEnd = writes();
                held.writeEnded = !PortKeeper::WriteRunning();
                held.outcome = run.Outcome();
                held.upMs = up.elapsed();
                letGo();
            });
    };
    struct NoAnswerer {
        ~NoAnswerer() { FileDialogs::SetAnswerer(nullptr); }
    } noAnswerer;

    run.Start();
    QVERIFY(PortKeeper::WriteRunning() || writes() > 0);
    if (other != "file") {
        ModalAnswerer::Run([&](QWidget* box) {
            holdUp(ModalAnswerer::VisibleTexts(box).join(QLatin1Char('\n')), [box = QPointer<QWidget>(box)] {
                if (box)
                    ModalAnswerer::ClickButton(box, QStringLiteral("pbOK"));
            });
        });
    }
    run.AnswerOutcome();
    QVERIFY(WaitFor([&] { return writes() >= 1; }, kCopyMs));
    if (other == "timer") {
        QTimer::singleShot(0, &shelf, [&shelf] { shelf.slot_table_CHInfo_Export(); });
    } else if (other == "click") {
        QVERIFY(WindowSystem::PostClick(panel.findChild<QPushButton*>(QStringLiteral("pbcloseport"))));
    } else {
        FileDialogs::SetAnswerer(
            [&](FileDialogs::Kind, const QString& caption, const QString&, const QString&) {
                // The dialog is up while its answerer waits.
                bool letGo = false;
                holdUp(caption, [&letGo] { letGo = true; });
                WaitFor([&] { return letGo; }, TintaroTest::Scaled(writeMs * kWrites * 8));
                return QString(); // cancelled
            });
        shelf.slot_table_CHInfo_Export();
    }
    QVERIFY(WaitFor([&] { return run.Ended() && held.upMs >= 0; }, kCopyMs));

    QCOMPARE(held.said,
        other == "timer"       ? QStringLiteral("This row holds no memory channel!")
            : other == "click" ? PortKeeper::Reason(PortKeeper::Write)
                               : QStringLiteral("Save File"));
    // It came during the writes, and every write went out and was answered
    // while it was up, at the probe's pace.
    QVERIFY2(held.writesAtShow >= 1 && held.writesAtShow < kWrites,
        qPrintable(QString::number(held.writesAtShow)));
    QCOMPARE(held.writesAtEnd, kWrites);
    QVERIFY(held.writeEnded);
    const qint64 longestGapMs = paced.LongestGapMs();
    QVERIFY2(longestGapMs >= TintaroTest::Scaled(writeMs) - 1, qPrintable(QString::number(longestGapMs)));
    QVERIFY2(longestGapMs < TintaroTest::Scaled(writeMs) + marginMs,
        qPrintable(QString("longest gap %1 ms, up %2 ms").arg(longestGapMs).arg(held.upMs)));
    // The copy dialog said how the writes went as they ended, under the box.
    if (!initialize)
        QCOMPARE(held.outcome, run.Succeeded());
    QCOMPARE(run.Outcome(), run.Succeeded());
    QVERIFY(SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen());
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(TargetHolds(before, Registers(m_probe->Model()), run.Source(), 12,
                 initialize ? QString() : QStringLiteral("Copied"),
                 initialize ? before.at(0).section(QLatin1Char('|'), 10, 10)
                            : CopyRun::kDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
        QString());
}

void tst_MemoryCHDialogs::probeFaultsDuringTheWrites_data()
{
    QTest::addColumn<bool>("initialize");
    // "silent": from the fifth write on the probe answers nothing, that
    // write not taken; "slow": it takes 1.5 s over each write; "unplugged":
    // pulled once the third write went out, which it took.
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("written"); // target registers, in copy order, that hold the source's values
    QTest::addColumn<QStringList>("says"); // the outcome after its first line; empty: written whole
    for (bool initialize : {false, true}) {
        const char* write = initialize ? "initialize" : "copy";
        const QString half = QStringLiteral("MCH07 is half-written: Download from %1 again to put it right.")
                                 .arg(initialize ? "MCH00" : "MCH05");
        QTest::addRow("%s, silent probe", write)
            << initialize << "silent" << 4
            << QStringList{"Solidify color matrix parameter 4 failed! The probe did not answer.", half};
        QTest::addRow("%s, slow probe", write) << initialize << "slow" << 12 << QStringList{};
        QTest::addRow("%s, unplugged", write)
            << initialize << "unplugged" << 3 << QStringList{"Download stopped: serial port lost!", half};
    }
}

// The probe falls silent, takes its time or is unplugged while the copy
// writes, and the user closes the window meanwhile: the close waits for the
// outcome, which says what happened (and that the target is half-written)
// in a box while the window is still there, then the window goes. The
// target holds what the probe took; nothing is written after a failed
// write. The other windows hear once that the target was written.
void tst_MemoryCHDialogs::probeFaultsDuringTheWrites()
{
    QFETCH(bool, initialize);
    QFETCH(QString, probe);
    QFETCH(int, written);
    QFETCH(QStringList, says);
    const int slowMs = 1500;
    const int marginMs = 500;
    const QStringList before = [&] {
        auto lock = m_probe->Sim().Lock();
        return Registers(m_probe->Model());
    }();
    // The port opened through a settings panel, which closes it on an unplug.
    qxSerialPortSetting panel;
    m_probe->CloseSharedPort();
    QVERIFY(PanelOpen::On(&panel, *m_probe));
    CopyRun run(m_hub.get(), initialize);
    QVERIFY(run.Ready());
    const PacedWrites paced(*m_probe, probe == "slow" ? slowMs : 0);
    m_probe->Sim().Edit([probe](ProbeModel& m) {
        const ProbeModel::Handler answer = m.HandlerOf("CMW");
        m.SetHandler("CMW", [answer, probe](ProbeModel& model, const QList<QByteArray>& args) {
            const QByteArray reg = args.value(0);
            if (probe == "silent" && reg == "4")
                return QByteArray(); // nothing taken, nothing said
            if (probe == "unplugged" && reg == "2")
                model.replyDelayMs += 3000; // pulled before it answers
            return answer(model, args);
        });
    });
    ClearSent();
    const auto sent
        = [&](const char* command) { return !Sent().filter(QRegularExpression(command)).isEmpty(); };
    const WriteNotices notices(m_hub.get());
    DailyLogTail log;
    log.Mark();

    QObject scope; // the checks end with the test
    bool shownAfterClose = false;
    When(
        &scope, [&] { return sent("^CMW,2,"); },
        [&] {
            WindowSystem::Close(run.Window());
            shownAfterClose = run.Window()->isVisible();
            if (probe == "unplugged")
                m_probe->Sim().Unplug();
        });
    if (probe == "silent")
        When(
            &scope, [&] { return sent("^CMW,4,"); }, [&] { m_probe->Sim().SetMute(true); });
    run.Start();
    run.AnswerOutcome(true);
    QVERIFY(WaitFor([&] { return run.Ended() && !run.Box().isNull(); }, kCopyMs));
    // The close waited for the outcome and its box, then went through.
    QVERIFY(shownAfterClose);
    QVERIFY(run.VisibleAtOutcome());
    QVERIFY(run.VisibleAtBox());
    QCOMPARE(run.Box(), run.Outcome());
    QVERIFY(WaitFor([&] { return !run.Window()->isVisible(); }, kCopyMs));
    QCOMPARE(notices.WrittenTold().size(), 1);
    QCOMPARE(notices.WrittenTold().first().channel, 7);
    QCOMPARE(notices.ChannelsWhileWriting(), 0);

    const QStringList writes = Registers(Sent().filter(QRegularExpression("^CMW,")));
    if (says.isEmpty()) {
        QCOMPARE(run.Outcome(), run.Succeeded());
        QCOMPARE(writes.size(), 14);
        // At the probe's pace, however long it takes.
        const qint64 longestGapMs = paced.LongestGapMs();
        QVERIFY2(longestGapMs >= TintaroTest::Scaled(slowMs) - 1, qPrintable(QString::number(longestGapMs)));
        QVERIFY2(
            longestGapMs < TintaroTest::Scaled(slowMs) + marginMs, qPrintable(QString::number(longestGapMs)));
    } else {
        QCOMPARE(run.Outcome(), (QStringList{"Download color matrix parameter failed!"} + says).join('\n'));
        // Nothing written after the write that failed.
        QCOMPARE(writes.size(), probe == "silent" ? 5 : 3);
        // The log has the write that failed, with its own line; one the port
        // cut, then the port's words.
        const QString logged = log.Text();
        const int step = logged.indexOf(
            QStringLiteral("] Solidify color matrix parameter %1 failed!").arg(probe == "silent" ? 4 : 2));
        QVERIFY2(step >= 0, qPrintable(logged));
        if (probe == "unplugged")
            QVERIFY2(logged.indexOf(QStringLiteral("] Download stopped: serial port lost!"), step) > step,
                qPrintable(logged));
    }
    // The registers read back.
    auto lock = m_probe->Sim().Lock();
    const QString name = says.isEmpty() && !initialize ? QStringLiteral("Copied") : QString();
    const QString date = !says.isEmpty() ? QString()
        : initialize                     ? before.at(0).section(QLatin1Char('|'), 10, 10)
                                         : CopyRun::kDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(TargetHolds(before, Registers(m_probe->Model()), run.Source(), written, name, date), QString());
}

// "Dump" runs the copy dialog: its Download (a user's click) starts the
// writes and returns, a close of the dialog waits for their outcome, which
// it tells in a box, then the dialog goes and the table shows the channels
// read again.
void tst_MemoryCHDialogs::dumpRunsTheCopyDialog()
{
    qxMemeryCHInfo table(m_hub.get());
    table.RefreshTable();
    QCOMPARE(Cell(table, 1, 2), QStringLiteral("0.3101"));
    const PacedWrites paced(*m_probe, 400);
    QPointer<qxDownloadCoef> copy;
    bool shownAfterClose = false;
    bool shownAtOutcome = false;
    QString outcome;
    QObject scope; // the checks end with the test
    ModalAnswerer::Run([&](QWidget* modal) {
        copy = qobject_cast<qxDownloadCoef*>(modal);
        if (!copy)
            return;
        // MCH06 into the target it shows, MCH01, under its own name.
        Own<QComboBox>(copy, "cb_memoryCH_from")->setCurrentText(QStringLiteral("MCH06"));
        QTextEdit* info = Own<QTextEdit>(copy, "textEdit_information");
        connect(info, &QTextEdit::textChanged, copy, [&, info] {
            outcome = info->toPlainText();
            shownAtOutcome = copy->isVisible();
        });
        When(
            &scope, [&] { return !Sent().filter(QRegularExpression("^CMW,2,")).isEmpty(); },
            [&] {
                WindowSystem::Close(copy);
                shownAfterClose = copy && copy->isVisible();
            });
        WindowSystem::PostClick(Own<QPushButton>(copy, "pbDownload"));
    });
    QString box;
    ModalAnswerer::Run([&](QWidget* shown) {
        box = ModalAnswerer::VisibleTexts(shown).join('\n');
        ModalAnswerer::ClickButton(shown, "pbOK");
    });
    ClearSent();
    table.slot_table_CHInfo_Download(); // returns once the dialog has gone

    QVERIFY(copy.isNull());
    QVERIFY(shownAfterClose);
    QVERIFY(shownAtOutcome);
    QCOMPARE(outcome, QStringLiteral("Download color matrix parameter succeed!"));
    QCOMPARE(box, outcome);
    QVERIFY(!table.IsBusy());
    QStringList expected = {"MCH,01", "CMR,11", "MCH,06"};
    expected << Range("CMR,", 0, 8) << Range("CMR,", 14, 16) << "MCH,01" << Range("CMW,", 0, 8)
             << Range("CMW,", 14, 16) << "CMW,11"
             << "CMW,12"
             << "CMR,13";
    QCOMPARE(Registers(Sent()), expected);
    QCOMPARE(Cell(table, 1, 2), QStringLiteral("0.3"));
    QCOMPARE(Cell(table, 1, 4), QStringLiteral("120"));
}

// ---- what the other windows hear of the writes ----

void tst_MemoryCHDialogs::writesToldToTheWindows_data()
{
    QTest::addColumn<bool>("initialize");
    // "": written whole; "name unanswered", "name refused": the name write
    // goes unanswered, or is refused; "date": the last write, the date's,
    // refused; "first": the first write refused; "source": a read of the
    // source refused (nothing written); "closed", "deleted": the window
    // closed, or deleted, once the third write went out.
    QTest::addColumn<QString>("fault");
    // What the record holds of MCH07 afterwards: "matrix" (the source's
    // matrix: all nine of its registers were answered), "half" (a write
    // stopped inside the matrix), "" (nothing written).
    QTest::addColumn<QString>("holds");
    // The hub tells of the probe's channel once the writes have ended (the
    // copy selected the target).
    QTest::addColumn<bool>("channelAfter");
    for (bool initialize : {false, true}) {
        const char* write = initialize ? "initialize" : "copy";
        QTest::addRow("%s, written whole", write) << initialize << ""
                                                  << "matrix" << true;
        QTest::addRow("%s, name write unanswered", write) << initialize << "name unanswered"
                                                          << "matrix" << true;
        QTest::addRow("%s, last write refused", write) << initialize << "date"
                                                       << "matrix" << true;
        QTest::addRow("%s, first write refused", write) << initialize << "first"
                                                        << "" << true;
        QTest::addRow("%s, source read refused", write) << initialize << "source"
                                                        << "" << false;
        QTest::addRow("%s, window closed during the writes", write) << initialize << "closed"
                                                                    << "matrix" << true;
        // Deleted, the copy dialog records its write as it goes: the probe
        // may have taken the write in flight, inside the matrix; the
        // initialization goes on without its table, and records it all.
        QTest::addRow("%s, window deleted during the writes", write)
            << initialize << "deleted" << (initialize ? "matrix" : "half") << initialize;
    }
    // The copy's name write refused: the matrix went whole before it.
    QTest::newRow("copy, name write refused") << false << "name refused"
                                              << "matrix" << true;
}

// Whatever the copy or the initialization writes into the target, whole or
// part of it, the record of the channels holds it once the writes have
// ended, as one write of the copy dialog (also when the window was closed
// or deleted meanwhile): a write whose nine matrix registers were all
// answered leaves the target's matrix known, the source's, whatever became
// of the name and the date. The other windows hear of it once, after the
// writes have ended (no write holds the port then). A copy that wrote
// nothing records nothing. No channel notice comes while the writes hold
// the port: the probe's selection of the target is told after them.
void tst_MemoryCHDialogs::writesToldToTheWindows()
{
    QFETCH(bool, initialize);
    QFETCH(QString, fault);
    QFETCH(QString, holds);
    QFETCH(bool, channelAfter);
    const bool written = !holds.isEmpty();
    CopyRun run(m_hub.get(), initialize);
    QVERIFY(run.Ready());
    // The copy dialog shown writes itself (the table's is one of its own).
    QObject* const copyDialog = initialize ? nullptr : run.Window();
    const ProbeChannel source = [&] {
        auto lock = m_probe->Sim().Lock();
        return m_probe->Model().channels[run.Source()];
    }();
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    if (fault == "name unanswered")
        CopyCases::Answer(*m_probe, "name unanswered");
    if (fault == "date")
        CopyCases::Answer(*m_probe, "date refused");
    if (fault == "name refused")
        m_probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "11"; });
    if (fault == "first") // refused, not taken
        m_probe->Sim().Edit([](ProbeModel& m) { m.values["CMW.Refuse"] = "0"; });
    if (fault == "source")
        m_probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies["CMR,3"] = "ER21"; });
    ClearSent();
    const WriteNotices notices(m_hub.get());
    ChannelRecord* const record = ChannelRecord::Instance();
    const quint64 start = record->Now(); // the port's opening counts
    QObject scope; // the checks end with the test
    When(
        &scope, [&] { return !Sent().filter(QRegularExpression("^CMW,2,")).isEmpty(); },
        [&] {
            if (fault == "closed")
                WindowSystem::Close(run.Window());
            else if (fault == "deleted")
                run.Delete();
        });
    run.Start();
    // A closed copy dialog, and the initialization's copy once its table
    // has gone, tell the outcome in a box of their own.
    run.AnswerOutcome(fault == "closed" || fault == "deleted");
    if (fault == "deleted" && !initialize)
        QVERIFY(WaitFor([&] { return !notices.WrittenTold().isEmpty(); }, kCopyMs));
    else
        QVERIFY(WaitFor([&] { return run.Ended() && ModalAnswerer::Pending() == 0; }, kCopyMs));
    WaitMs(TintaroTest::Unscaled(100)); // nothing more comes

    // One write recorded, into MCH07, by the copy dialog.
    QCOMPARE(record->Now(), start + (written ? 1 : 0));
    const QList<WriteNotices::Written>& told = notices.WrittenTold();
    QCOMPARE(told.size(), written ? 1 : 0);
    if (written) {
        QCOMPARE(told.first().channel, 7);
        if (initialize)
            QVERIFY(told.first().byCopy);
        else
            QCOMPARE(told.first().writer, fault == "deleted" ? nullptr : copyDialog);
        QVERIFY(!told.first().writing);
    }
    const ChannelRecord::Holding& held = record->Holds(7);
    QCOMPARE(bool(held.matrix), holds == "matrix");
    QCOMPARE(held.halfWritten, holds == "half");
    if (held.matrix) {
        for (int reg = 0; reg < 9; ++reg)
            QCOMPARE(float((*held.matrix)[reg]), float(source.matrix[reg]));
    }
    QCOMPARE(notices.ChannelsWhileWriting(), 0);
    if (channelAfter)
        QVERIFY(notices.ChannelsAfterWrites() > 0);
}

void tst_MemoryCHDialogs::closedDuringTheWritesShowsTheOutcome_data()
{
    CopyCases::AddClosedMidWriteColumns();
    // Another page reads the probe's channel at once on the channel notice,
    // in a wait of its own (as the measurement page does).
    QTest::addColumn<bool>("listener");
    const char* const reads = "a page reads on the channel notice";
    for (bool initialize : {false, true}) {
        CopyCases::AddClosedMidWriteRow(initialize, "Escape", "name unanswered") << false;
        CopyCases::AddClosedMidWriteRow(initialize, "X", "name unanswered") << false;
        CopyCases::AddClosedMidWriteRow(initialize, "close()", "all answered") << false;
        CopyCases::AddClosedMidWriteRow(initialize, "Escape", "date refused") << false;
        CopyCases::AddClosedMidWriteRow(initialize, "Escape", "all answered", reads) << true;
        CopyCases::AddClosedMidWriteRow(initialize, "X", "all answered", reads) << true;
        CopyCases::AddClosedMidWriteRow(initialize, "close()", "date refused", reads) << true;
        CopyCases::AddClosedMidWriteRow(initialize, "X", "date refused", reads) << true;
        CopyCases::AddClosedMidWriteRow(initialize, "close()", "name unanswered", reads) << true;
        // Unplugged once the sixth write (register 5) has gone out.
        CopyCases::AddClosedMidWriteRow(initialize, "Escape", "unplugged", reads) << true;
    }
}

// The user closes the copy dialog, or the channel table during "Initialize
// channel", while the writes run: the close waits for the writes, then the
// outcome shows in a box while the window is still there (its information
// box would go with it unseen), whatever the probe did with the later
// writes (took them all, refused the last, left one unanswered, went away)
// and whatever the other pages do on the notices of the writes' end; a
// half-written target is named with how to put it right. The window goes
// once the box is answered. The target holds what the probe took.
void tst_MemoryCHDialogs::closedDuringTheWritesShowsTheOutcome()
{
    QFETCH(bool, initialize);
    QFETCH(QString, close);
    QFETCH(QString, answers);
    QFETCH(bool, listener);
    const bool unplugged = answers == "unplugged";
    const QStringList before = [&] {
        auto lock = m_probe->Sim().Lock();
        return Registers(m_probe->Model());
    }();
    // The port opened through a settings panel, which closes it on an unplug.
    qxSerialPortSetting panel;
    if (unplugged) {
        m_probe->CloseSharedPort();
        QVERIFY(PanelOpen::On(&panel, *m_probe));
    }
    DailyLogTail log;
    log.Mark();
    CopyRun run(m_hub.get(), initialize);
    QVERIFY(run.Ready());
    qxPublicConfig other(nullptr);
    if (listener) {
        connect(m_hub.get(), &qxPublicConfig::Signal_RecvUpdateMCH, &other, [&other] {
            QString reply;
            other.ExecSTR(QStringLiteral("3"), reply);
        });
    }
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    CopyCases::Answer(*m_probe, answers);
    ClearSent();
    QObject scope; // the checks end with the test
    bool shownAfterClose = false;
    When(
        &scope, [&] { return !Sent().filter(QRegularExpression("^CMW,2,")).isEmpty(); },
        [&] {
            CopyCases::Close(run.Window(), close);
            shownAfterClose = run.Window()->isVisible();
        });
    if (unplugged)
        When(
            &scope, [&] { return !Sent().filter(QRegularExpression("^CMW,5,")).isEmpty(); },
            [&] { m_probe->Sim().Unplug(); });
    run.Start();
    run.AnswerOutcome(true);
    QVERIFY(WaitFor([&] { return !run.Box().isNull(); }, kCopyMs));
    QVERIFY(shownAfterClose);
    QVERIFY(run.VisibleAtBox());
    const QString source = initialize ? "MCH00" : "MCH05";
    const QString half = CopyCases::HalfWritten(source);
    const QString outcome = unplugged ? QStringList({"Download color matrix parameter failed!",
                                                        "Download stopped: serial port lost!", half})
                                            .join('\n')
                                      : CopyCases::Outcome(answers, initialize);
    QCOMPARE(run.Box(), outcome);
    QVERIFY(WaitFor([&] { return !run.Window()->isVisible(); }, kCopyMs));
    QCOMPARE(ModalAnswerer::AnsweredCount(), initialize ? 2 : 1); // the question, the outcome
    QCOMPARE(log.Text().contains("] " + half), answers != "all answered");

    // The registers read back: the matrix and the white point written, the
    // name and the date as far as they were taken.
    const bool whole = answers == "all answered";
    const QString name
        = (whole || answers == "date refused") && !initialize ? QStringLiteral("Copied") : QString();
    const QString date = !whole ? QString()
        : initialize            ? QStringLiteral("2026-01-01 00:00:00")
                                : CopyRun::kDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    auto lock = m_probe->Sim().Lock();
    QCOMPARE(TargetHolds(before, Registers(m_probe->Model()), run.Source(), unplugged ? 6 : 12, name, date),
        QString());
}

void tst_MemoryCHDialogs::measurementPageFollowsTheWrites_data()
{
    QTest::addColumn<bool>("initialize");
    QTest::addColumn<QString>("channel"); // the probe's channel afterwards
    QTest::addColumn<QString>("name"); // the name it holds
    QTest::newRow("copy") << false << "MCH07"
                          << "Copied";
    QTest::newRow("initialize") << true << "MCH01"
                                << "CH1";
}

// The measurement page reads the probe's channel, name, tag and model on
// every channel notice. After a copy or an initialization it shows the
// channel the probe is on and the name that channel holds, and none of its
// reads was refused by the writes.
void tst_MemoryCHDialogs::measurementPageFollowsTheWrites()
{
    QFETCH(bool, initialize);
    QFETCH(QString, channel);
    QFETCH(QString, name);
    qxFlickerSet page(m_hub.get());
    page.UpdateWidget();
    QVERIFY(WaitFor([&] { return page.TakenUp(); }, 10000));
    DailyLogTail log;
    log.Mark();
    CopyRun run(m_hub.get(), initialize);
    QVERIFY(run.Ready());
    m_probe->Sim().SetDelayMs(TintaroTest::Unscaled(20));
    run.Start();
    run.AnswerOutcome();
    QVERIFY(WaitFor([&] { return run.Ended(); }, kCopyMs));
    QCOMPARE(run.Outcome(), run.Succeeded());
    Ui::qxFlickerSetClass& form = page.Form();
    QVERIFY2(WaitFor(
                 [&] {
                     return form.cb_memorychannnel->currentText() == channel
                         && form.le_memoryname->text() == name && page.TakenUp();
                 },
                 10000),
        qPrintable(form.cb_memorychannnel->currentText() + " " + form.le_memoryname->text()));
    {
        auto lock = m_probe->Sim().Lock();
        QCOMPARE(m_probe->Model().memoryChannel, channel.right(2).toInt());
        QCOMPARE(m_probe->Model().channels[channel.right(2).toInt()].name, name);
    }
    const QString said = log.Text();
    for (const char* failure : {"Read memory channel failed!", "Read memory channel name failed!",
             "Read Tag failed!", "Read Device Model failed!"})
        QVERIFY2(!said.contains(QLatin1String(failure)), qPrintable(said));
    QCOMPARE(page.FailureText(), QString());
}

// ---- help picture ----

void tst_MemoryCHDialogs::helpPicture()
{
    qxUserCaliHelp help(nullptr);
    QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
    QCOMPARE(help.objectName(), QStringLiteral("dialog"));
    const double scale = GetDpiScale();
    QCOMPARE(help.size(), QSize(int(847 * scale), int(484 * scale)));
    QLabel* label = help.findChild<QLabel*>(QStringLiteral("lb_showHelp"));
    help.ShowHelpImage(QStringLiteral(":/Tintaro/Resources/calihelp.png"));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(900, 427));
    QVERIFY(label->hasScaledContents());
    help.ShowHelpImage(QStringLiteral(":/Tintaro/Resources/downloadhelp.png"));
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(651, 326));
    help.ShowHelpImage(QStringLiteral(":/Tintaro/Resources/nothing.png"));
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
}

void tst_MemoryCHDialogs::helpButtonShowsDownloadPicture()
{
    qxDownloadCoef dlg(m_hub.get());
    QSize shown;
    QString title;
    ModalAnswerer::Run([&](QWidget* w) {
        title = w->windowTitle();
        if (QLabel* l = w->findChild<QLabel*>(QStringLiteral("lb_showHelp")))
            shown = l->pixmap(Qt::ReturnByValue).size();
        static_cast<QDialog*>(w)->reject();
    });
    dlg.on_pbHelp_clicked();
    QCOMPARE(title, QStringLiteral("Help"));
    QCOMPARE(shown, QSize(651, 326));
}

// The channel dialogs follow a change of language, the copy's information
// box too, in both directions.
void tst_MemoryCHDialogs::languageSwitch()
{
    qxDownloadCoef copy(m_hub.get());
    qxMemeryCHInfo table(m_hub.get());
    table.RefreshTable();
    QVERIFY(Download(copy));
    QVERIFY(TintaroTest::UseChinese(true));
    WaitMs(20); // the language change reaches the windows as a posted event
    QCOMPARE(copy.windowTitle(), QStringLiteral("通道复制"));
    QCOMPARE(Own<QPushButton>(&copy, "pbDownload")->text(), QStringLiteral("烧录"));
    // The information box tells how the last copy went in the language shown.
    QCOMPARE(
        Own<QTextEdit>(&copy, "textEdit_information")->toPlainText(), QStringLiteral("烧录矩阵参数成功！"));
    QCOMPARE(table.windowTitle(), QStringLiteral("通道信息"));
    QCOMPARE(Cell(table, 0, 1), QStringLiteral("CH Name"));
    qxUserCaliHelp help(nullptr);
    QCOMPARE(help.windowTitle(), QStringLiteral("帮助"));

    // A copy in Chinese still reads as a success to the table's check.
    ModalAnswerer::AcceptNext(2);
    Own<QTableWidget>(&table, "table_CHInfo")->setCurrentCell(8, 0);
    table.slot_table_CHInfo_Init();
    QVERIFY(WaitFor([&] { return !table.IsBusy(); }, kCopyMs));
    QCOMPARE(ModalAnswerer::AllTexts().value(1), QStringList{"初始化通道成功！"});
    QVERIFY(TintaroTest::UseChinese(false));
    WaitMs(20);
    QCOMPARE(copy.windowTitle(), QStringLiteral("qxDownloadCoef"));
    QCOMPARE(Own<QTextEdit>(&copy, "textEdit_information")->toPlainText(),
        QStringLiteral("Download color matrix parameter succeed!"));
}

void tst_MemoryCHDialogs::screenshots()
{
    TINTARO_SCREENSHOTS_ONLY();
    for (bool chinese : {false, true}) {
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(20);
        const QString suffix = chinese ? QStringLiteral("_zh") : QStringLiteral("_en");
        qxMemeryCHInfo table(m_hub.get());
        table.RefreshTable();
        table.show();
        table.resize(table.minimumSizeHint().expandedTo(QSize(836, 560)));
        QVERIFY(!TintaroTest::Grab(&table, "memorych_table" + suffix).isEmpty());
        qxDownloadCoef copy(m_hub.get());
        QVERIFY(Download(copy));
        copy.show();
        copy.resize(copy.minimumSizeHint());
        QVERIFY(!TintaroTest::Grab(&copy, "memorych_copy_min" + suffix).isEmpty());
        copy.resize(413, 294);
        QVERIFY(!TintaroTest::Grab(&copy, "memorych_copy" + suffix).isEmpty());
        {
            // While it writes: the line that says into which channel.
            const PacedWrites paced(*m_probe, 200);
            copy.on_pbDownload_clicked();
            QVERIFY(WaitFor([&] { return paced.Count() > 0; }, kCopyMs));
            QVERIFY(!TintaroTest::Grab(&copy, "memorych_copy_writing" + suffix).isEmpty());
            QVERIFY(WaitFor([&] { return !copy.IsCopying(); }, kCopyMs));
        }
        qxUserCaliHelp help(nullptr);
        help.ShowHelpImage(QStringLiteral(":/Tintaro/Resources/calihelp.png"));
        help.show();
        QVERIFY(!TintaroTest::Grab(&help, "memorych_help" + suffix).isEmpty());
    }
    QVERIFY(TintaroTest::UseChinese(false));
}

TINTARO_TEST_MAIN(tst_MemoryCHDialogs)
#include "tst_MemoryCHDialogs.moc"
