// Clicks on the user calibration page while its Download writes into the
// probe's memory, each write answered in 1.5 s: a click acts when it is made
// or never. The user's click on a control the write greyed does nothing; one
// that reaches a handler of the page's that talks to the probe (a click
// that came in just before the controls were greyed) is refused at once with
// the page's line and sends nothing. One write sequence goes out, one
// outcome box comes, and the channel read back holds what that one Download
// wrote.

#include "UserCalPageFixture.h"

#include "WindowSystem.h"

#include <QPushButton>

class tst_UserCalLateClicks : public QObject, public UserCalPageFixture
{
    Q_OBJECT

    static constexpr const char* kRefused = "The user calibration page is writing the memory channel: try "
                                            "again when the download has finished!";

    // What a press on a control found as it arrived.
    class PressWatch : public QObject
    {
    public:
        PressWatch(QWidget* control, std::function<void()> seen)
            : m_seen(std::move(seen))
        {
            control->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                m_seen();
            return false;
        }

    private:
        std::function<void()> m_seen;
    };

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void clickDuringTheWrite_data();
    void clickDuringTheWrite();
};

void tst_UserCalLateClicks::clickDuringTheWrite_data()
{
    QTest::addColumn<QString>("control"); // "download", "measure" (group 1), "table" or "read"
    QTest::addColumn<int>("at"); // the write (1 to 14) that waits for its answer at the click
    // The user clicks the control; else the click reaches the page's handler.
    QTest::addColumn<bool>("userClick");
    QTest::newRow("Download clicked during the first write") << "download" << 1 << true;
    QTest::newRow("Download clicked during the last write") << "download" << 14 << true;
    QTest::newRow("Mes clicked during the first write") << "measure" << 1 << true;
    QTest::newRow("Mes clicked during the last write") << "measure" << 14 << true;
    QTest::newRow("channel table clicked during the last write") << "table" << 14 << true;
    QTest::newRow("Download's handler during the first write") << "download" << 1 << false;
    QTest::newRow("Download's handler during the last write") << "download" << 14 << false;
    QTest::newRow("a group's handler during the last write") << "measure" << 14 << false;
    QTest::newRow("the channel read during the first write") << "read" << 1 << false;
    QTest::newRow("the channel table's handler during the last write") << "table" << 14 << false;
}

void tst_UserCalLateClicks::clickDuringTheWrite()
{
    QFETCH(QString, control);
    QFETCH(int, at);
    QFETCH(bool, userClick);
    page->resize(1180, 720);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    Calibrate(4);
    ui().le_memorychannelname->setText("Once");
    int tablesOpened = 0;
    const auto tableDialog = QXUserCalibration::channelTableDialog;
    QXUserCalibration::channelTableDialog = [&tablesOpened](QWidget*, const QString&) { ++tablesOpened; };
    struct Restore {
        std::function<void()> restore;
        ~Restore() { restore(); }
    } restore{[tableDialog] { QXUserCalibration::channelTableDialog = tableDialog; }};

    QWidget* target = control == "download" ? static_cast<QWidget*>(ui().pbDownload)
        : control == "measure"              ? static_cast<QWidget*>(MesButton(1))
                                            : static_cast<QWidget*>(ui().pb_ShowCHInfo);
    const std::function<void()> handler = [this, control] {
        if (control == "download")
            page->on_pbDownload_clicked();
        else if (control == "measure")
            page->on_pbmes1_clicked();
        else if (control == "read")
            page->pbRead_clicked();
        else
            page->on_pb_ShowCHInfo_clicked();
    };

    // What the click found and did.
    bool posted = false;
    bool pressed = false;
    bool writingAtPress = false;
    bool enabledAtPress = true;
    QString line;
    int sentByHandler = -1;
    int commands = 0;
    qxPublicConfig::SetTransportTap([&commands](const ProbeTransportCall&) { ++commands; });
    PressWatch watch(target, [&] {
        pressed = true;
        writingAtPress = page->Busy().IsWriting();
        enabledAtPress = target->isEnabled();
    });
    PaceWrites(1500);
    probe->Sim().ClearReceived();
    When(
        page, [this, at] { return CmwRegisters(Commands()).size() == at; },
        [&] {
            if (userClick) {
                posted = WindowSystem::PostClick(target);
                return;
            }
            const int before = commands;
            handler();
            sentByHandler = commands - before;
            line = page->FailureText();
        });
    ModalAnswerer::AcceptNext();
    ClickDownload();
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QVERIFY2(ModalAnswerer::LastTexts().join('\n').startsWith("Download color matrix parameter succeed!"),
        qPrintable(ModalAnswerer::LastTexts().join('\n')));
    ModalAnswerer::Clear();
    // A click that acted later would have begun by now (a Download reads
    // the channel first, a group sets the mode), with a box of its own.
    WaitMs(TintaroTest::Scaled(3000));

    if (userClick) {
        QVERIFY(posted);
        QVERIFY(pressed);
        QVERIFY(writingAtPress);
        QVERIFY(!enabledAtPress);
    } else {
        QCOMPARE(line, QString::fromLatin1(kRefused));
        QCOMPARE(sentByHandler, 0);
        QVERIFY2(Log().contains(QString::fromLatin1(kRefused)), qPrintable(Log()));
    }
    // The line went with the write and its box.
    QCOMPARE(page->FailureText(), QString());
    QCOMPARE(ModalAnswerer::AnsweredCount(), 0);
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    QCOMPARE(tablesOpened, 0);
    // One write sequence, one channel read before it; no group measured.
    QCOMPARE(CmwRegisters(Commands()), kMatrixRegs + Registers({14, 15, 16, 11, 12}));
    QCOMPARE(Commands().count("RPR"), 1);
    QCOMPARE(Commands().count("MES"), 0);
    HoldsTheDownload("Once");
    QVERIFY(!page->Busy().IsBusy());
    QVERIFY(ui().pbDownload->isEnabled());
}

TINTARO_TEST_MAIN(tst_UserCalLateClicks)
#include "tst_UserCalLateClicks.moc"
