// The factory calibration page while its download writes into a slow probe
// (each command answered after 1.5 s): the user's clicks and keys act as
// they are made, never after the write. Download, Erase, Read and a group's
// Measure clicked through the window system, or the focused Download button
// pressed with a key, while the probe is asked for its channel, during the
// first or the last write, or as the last write is answered, are refused on
// the failure line (or dropped under the outcome box) and send nothing; the
// refusal goes as the write ends, before its box. One write sequence goes
// out, one box tells how it went, and the channel holds what that download
// wrote.

#include "FactoryPageFixture.h"
#include "WindowSystem.h"

#include <QPushButton>
#include <QScrollArea>

class tst_FactoryLateClicks : public QObject, public FactoryPageFixture
{
    Q_OBJECT

    // What the download writes: a matrix of its own (exact in binary), the
    // white point of group 4 and a new name.
    const QStringList kMatrix{
        "1.125", "0.0625", "-0.03125", "0.015625", "0.875", "0.0078125", "-0.0078125", "0.03125", "1.0625"};
    const QString kName = "Late clicks";
    const QString kRefusal = "The factory calibration page is writing the memory channel: try again when the "
                             "download has finished!";

    // `widget` scrolled into sight and clicked as the user clicks it,
    // through the window system; false when something else is under the
    // pointer there.
    bool UserClick(QWidget* widget)
    {
        if (auto* scroll = page->findChild<QScrollArea*>("pageScroll"))
            scroll->ensureWidgetVisible(widget);
        if (page->childAt(widget->mapTo(page.get(), widget->rect().center())) != widget)
            return false;
        return WindowSystem::PostClick(widget);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void clickDuringADownload_data();
    void clickDuringADownload();
};

void tst_FactoryLateClicks::clickDuringADownload_data()
{
    QTest::addColumn<QString>("what"); // "Download", "Erase", "Read", "Measure" (group 1) clicked;
                                       // "Space", "Return": that key on the focused Download button
    QTest::addColumn<QString>("when"); // "query": while the probe is asked for its channel; "first",
                                       // "last": during the first or the last write; "answered": as
                                       // the last write is answered
    QTest::newRow("Download, channel query") << "Download"
                                             << "query";
    QTest::newRow("Erase, channel query") << "Erase"
                                          << "query";
    for (const char* when : {"first", "last"}) {
        for (const char* what : {"Download", "Erase", "Read", "Measure"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 write").arg(what, when))) << what << when;
    }
    QTest::newRow("Space on Download, first write") << "Space"
                                                    << "first";
    QTest::newRow("Return on Download, last write") << "Return"
                                                    << "last";
    QTest::newRow("Read, last write answered") << "Read"
                                               << "answered";
    QTest::newRow("Erase, last write answered") << "Erase"
                                                << "answered";
}

void tst_FactoryLateClicks::clickDuringADownload()
{
    QFETCH(QString, what);
    QFETCH(QString, when);
    Model([](ProbeModel& m) { m.memoryChannel = 7; });
    StartPage();
    page->resize(1110, 643);
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    TypeReference(4, "0.3127", "0.329", "100");
    const QList<QLineEdit*> coefficients = page->findChildren<QLineEdit*>(QRegularExpression("^le_RFlicker"));
    for (int k = 0; k < 9; ++k)
        Edit(QString("le_RFlicker%1%2").arg(QString("XYZ")[k / 3]).arg(k % 3 + 1))->setText(kMatrix[k]);
    ui().le_memorychannelname->setText(kName);
    const QString date = ui().dateTimeEdit->dateTime().toString("yyyy-MM-dd hh:mm:ss");
    QStringList expected{"STR,3"};
    for (int r = 0; r < 9; ++r)
        expected << QString("CMW,%1,%2").arg(r).arg(kMatrix[r]);
    expected << "CMW,14,0.3127"
             << "CMW,15,0.329"
             << "CMW,16,100"
             << "CMW,11," + kName << "FCS,0"
             << "CMW,12," + date;

    QPushButton* target = what == "Erase" ? ui().pbEraseFlash
        : what == "Read"                  ? ui().pbRead
        : what == "Measure"               ? ui().pbmes1
                                          : ui().pbDownload;
    // What the page had made of the late click or key once it was handled.
    struct Seen {
        bool handled = false;
        bool writing = false;
        int writes = -1; // the writes the probe had received then
        QString line;
    } seen;
    bool armed = false; // the late click or key is on its way
    connect(target, &QPushButton::clicked, this, [&] {
        if (!armed || seen.handled)
            return;
        seen.handled = true;
        seen.writing = page->Busy().IsWriting();
        seen.writes = Writes().size();
        seen.line = page->FailureText();
    });
    const auto act = [&] {
        armed = true;
        if (what == "Space")
            return WindowSystem::PostKey(page.get(), Qt::Key_Space, " ");
        if (what == "Return")
            return WindowSystem::PostKey(page.get(), Qt::Key_Return, "\r");
        return UserClick(target);
    };
    bool acted = false;
    if (when == "query") {
        When(
            page.get(), [this] { return Commands().contains("STR,3"); }, [&] { acted = act(); });
    } else if (when == "answered") {
        connect(page.get(), &qxPublicConfig::Signal_WriteAnswered, this, [&] {
            if (!armed && !Writes().filter(QRegularExpression("^CMW,12,")).isEmpty())
                acted = act();
        });
    }
    // The box that tells how the download went: what it said, and what the
    // page showed and had sent as it came.
    QString box;
    QString lineAtBox = "no box";
    QStringList sentAtBox;
    ModalAnswerer::Run([&](QWidget* shown) {
        box = ModalAnswerer::VisibleTexts(shown).join(' ');
        lineAtBox = page->FailureText();
        sentAtBox = Commands();
        ModalAnswerer::ClickButton(shown, "pbOK");
    });

    probe->Sim().SetDelayMs(1500);
    probe->Sim().ClearReceived();
    QVERIFY(UserClick(ui().pbDownload));
    QVERIFY(WaitFor([this] { return Downloading(); }, 20000));
    // The click gave the button the focus: a key goes to it.
    if (what == "Space" || what == "Return")
        QVERIFY(ui().pbDownload->hasFocus());
    if (when == "first" || when == "last") {
        const QString write = when == "first" ? "^CMW," : "^CMW,12,";
        QVERIFY(WaitFor([&] { return !Writes().filter(QRegularExpression(write)).isEmpty(); }, 30000));
        acted = act();
    }
    QVERIFY(WaitFor([this] { return !Downloading(); }, 60000));
    QVERIFY(acted);
    // Anything held back has its chance to act.
    WaitMs(TintaroTest::Scaled(3000));
    probe->Sim().SetDelayMs(0);

    // One write sequence, one box: the late click sent nothing, then or later.
    QCOMPARE(Commands(), expected);
    QCOMPARE(sentAtBox, expected);
    QCOMPARE(ModalAnswerer::AnsweredCount(), 1);
    QCOMPARE(box, QString("Download color matrix parameter succeed!"));
    // The refusal stood while the write ran, and went as it ended.
    QCOMPARE(lineAtBox, QString());
    if (when == "answered") {
        // Handled before the box (refused), or dropped under it.
        QCOMPARE(PaneText().count(kRefusal), seen.handled ? 1 : 0);
        if (seen.handled) {
            QCOMPARE(seen.line, kRefusal);
            QCOMPARE(seen.writes, 14);
        }
    } else {
        QVERIFY(seen.handled);
        QCOMPARE(PaneText().count(kRefusal), 1);
        if (when == "query") {
            // Put off behind the query, refused as the write began.
            QVERIFY(!seen.writing);
            QCOMPARE(seen.writes, 0);
        } else {
            QVERIFY(seen.writing);
            QCOMPARE(seen.line, kRefusal);
            QCOMPARE(seen.writes, when == "first" ? 1 : 14);
        }
    }
    QCOMPARE(page->FailureText(), QString());

    // The channel holds what the download wrote, and reads back so.
    Model([&](ProbeModel& m) {
        const ProbeChannel& ch = m.channels[7];
        for (int k = 0; k < 9; ++k)
            QCOMPARE(ch.matrix[k], kMatrix[k].toDouble());
        QCOMPARE(ch.name, kName);
        QCOMPARE(ch.date, date);
        QCOMPARE(ch.whiteX, 0.3127);
    });
    for (QLineEdit* e : coefficients)
        e->setText("0");
    ui().le_memorychannelname->clear();
    probe->Sim().ClearReceived();
    ui().pbRead->click();
    QVERIFY(WaitFor([this] { return !page->SequenceRunning(); }, 20000));
    QCOMPARE(Commands().value(0), QString("STR,3"));
    QCOMPARE(ui().le_memorychannelname->text(), kName);
    const QStringList read = Matrix();
    for (int k = 0; k < 9; ++k)
        QCOMPARE(read[k].toDouble(), kMatrix[k].toDouble());
}

TINTARO_TEST_MAIN(tst_FactoryLateClicks)
#include "tst_FactoryLateClicks.moc"
