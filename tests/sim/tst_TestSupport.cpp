#include "DailyLogTail.h"
#include "TintaroTest.h"

#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/ProbeState.h"
#include "platform/AppPaths.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace
{
// Shaped like the program's message box: a text, pbOK and pbCancel, and a
// flag only the OK button sets.
class Box : public QDialog
{
public:
    Box()
    {
        auto* l = new QVBoxLayout(this);
        label = new QLabel("Question?", this);
        hidden = new QLabel("not shown", this);
        hidden->hide();
        ok = new QPushButton("OK", this);
        ok->setObjectName("pbOK");
        cancel = new QPushButton("Cancel", this);
        cancel->setObjectName("pbCancel");
        retry = new QPushButton("Retry", this);
        l->addWidget(label);
        l->addWidget(hidden);
        l->addWidget(ok);
        l->addWidget(cancel);
        l->addWidget(retry);
        connect(ok, &QPushButton::clicked, this, [this] {
            result = true;
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            result = false;
            reject();
        });
        connect(retry, &QPushButton::clicked, this, [this] { done(7); });
    }
    int Ask(const QString& text)
    {
        result = false;
        label->setText(text);
        return exec();
    }
    QLabel* label;
    QLabel* hidden;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* retry;
    bool result = false;
};
} // namespace

class tst_TestSupport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModalAnswerer::Clear();
        m_initFor = QString(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
    }
    void environmentIsPrivate();
    void filesRelativeToAppDir();
    void nestedEnvironment();
    void modalAnswers();
    void sameBoxTwiceInARow();
    void unexpectedModalIsClosed();
    void fileDialogAnswers();
    void saveDialogAddsSuffixAndAsksNothing_data();
    void saveDialogAddsSuffixAndAsksNothing();
    void grabWritesOnlyInTheScreenshotsRun();
    void dailyLogTailReadsOnPastMidnight_data();
    void dailyLogTailReadsOnPastMidnight();
    void everyCaseStartsWithNothingKnownOfTheProbe_data();
    void everyCaseStartsWithNothingKnownOfTheProbe();

private:
    QString m_initFor; // the case the class's own init() last ran for
};

void tst_TestSupport::environmentIsPrivate()
{
    TestEnv* env = TestEnv::Current();
    QVERIFY(env && env->IsValid());
    QCOMPARE(AppPaths::ApplicationDir(), env->AppDir());
    QVERIFY(QFileInfo(env->SysConfigDir()).isDir());
    QCOMPARE(QDir::homePath(), QDir(env->HomeDir()).canonicalPath());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), env->DocumentsDir());
    QCOMPARE(AppPaths::DocumentsDir(), env->DocumentsDir());
    QVERIFY(QFileInfo(env->DocumentsDir()).isDir());

    // The program's per-user store.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "QXVO", "qxTintaro");
    store.setValue("lang/value", "chn");
    store.sync();
    QVERIFY2(store.fileName().startsWith(env->HomeDir()), qPrintable(store.fileName()));
    QVERIFY(QFileInfo::exists(store.fileName()));
    QSettings defaults;
    QCOMPARE(defaults.fileName(), store.fileName());
}

void tst_TestSupport::filesRelativeToAppDir()
{
    TestEnv* env = TestEnv::Current();
    QVERIFY(env->WriteFile("sysconfig/setting.ini", "[a]\nb=1\n"));
    QVERIFY(env->WriteFile("/Datas/x/y.txt", "deep"));
    QCOMPARE(env->ReadFile("//sysconfig//setting.ini"), QByteArray("[a]\nb=1\n"));
    QCOMPARE(env->ReadFile("Datas/x/y.txt"), QByteArray("deep"));
    QVERIFY(env->ReadFile("missing.txt").isEmpty());
    QVERIFY(!env->Exists("missing.txt"));
    QCOMPARE(env->Path("sysconfig/setting.ini"), env->AppDir() + "/sysconfig/setting.ini");

    env->Reset();
    QVERIFY(!env->Exists("sysconfig/setting.ini"));
    QVERIFY(!env->Exists("Datas"));
    QVERIFY(QFileInfo(env->SysConfigDir()).isDir());
    QVERIFY(QFileInfo(env->DocumentsDir()).isDir());
}

void tst_TestSupport::nestedEnvironment()
{
    TestEnv* outer = TestEnv::Current();
    const QByteArray home = qgetenv("HOME");
    {
        TestEnv inner;
        QCOMPARE(TestEnv::Current(), &inner);
        QVERIFY(inner.AppDir() != outer->AppDir());
        QCOMPARE(AppPaths::ApplicationDir(), inner.AppDir());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), inner.DocumentsDir());
    }
    QCOMPARE(TestEnv::Current(), outer);
    QCOMPARE(AppPaths::ApplicationDir(), outer->AppDir());
    QCOMPARE(qgetenv("HOME"), home);
}

void tst_TestSupport::modalAnswers()
{
    Box box;
    ModalAnswerer::AcceptNext();
    QCOMPARE(box.Ask("Delete channel?"), int(QDialog::Accepted));
    QVERIFY(box.result); // through the button, not a bare accept()
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Delete channel?"}); // hidden label left out

    ModalAnswerer::RejectNext();
    QCOMPARE(box.Ask("Again?"), int(QDialog::Rejected));
    QVERIFY(!box.result);

    ModalAnswerer::ClickNext("Retry");
    QCOMPARE(box.Ask("Third"), 7);

    QString seenTitle;
    ModalAnswerer::Run([&](QWidget* w) {
        seenTitle = w->windowTitle();
        static_cast<QDialog*>(w)->done(3);
    });
    box.setWindowTitle("Probe");
    QCOMPARE(box.Ask("Fourth"), 3);
    QCOMPARE(seenTitle, QString("Probe"));

    // A plain dialog without buttons is accepted directly.
    QDialog bare;
    ModalAnswerer::AcceptNext();
    QCOMPARE(bare.exec(), int(QDialog::Accepted));

    QCOMPARE(ModalAnswerer::AnsweredCount(), 5);
    QCOMPARE(ModalAnswerer::Pending(), 0);
    QCOMPARE(ModalAnswerer::AllTexts().size(), 5);
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
}

// The program keeps one box per owner and may show it again right after it
// closed; each showing takes its own answer.
void tst_TestSupport::sameBoxTwiceInARow()
{
    Box box;
    ModalAnswerer::AcceptNext();
    ModalAnswerer::RejectNext();
    const int first = box.Ask("one");
    const bool firstResult = box.result;
    const int second = box.Ask("two");
    QCOMPARE(first, int(QDialog::Accepted));
    QVERIFY(firstResult);
    QCOMPARE(second, int(QDialog::Rejected));
    QCOMPARE(ModalAnswerer::AllTexts(), (QList<QStringList>{{"one"}, {"two"}}));
}

void tst_TestSupport::unexpectedModalIsClosed()
{
    const int old = ModalAnswerer::UnexpectedTimeoutMs;
    ModalAnswerer::UnexpectedTimeoutMs = 200;
    Box box;
    QCOMPARE(box.Ask("Nobody expects me"), int(QDialog::Rejected));
    ModalAnswerer::UnexpectedTimeoutMs = old;
    QCOMPARE(ModalAnswerer::UnexpectedCount(), 1);
    QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Nobody expects me"});
}

void tst_TestSupport::fileDialogAnswers()
{
    {
        FileDialogAnswer answer(QStringList{"/tmp/a.csv", "", "/tmp/b"});
        QCOMPARE(FileDialogs::GetSaveFileName(nullptr, "Save", "/d1", "CSV (*.csv)"), QString("/tmp/a.csv"));
        QCOMPARE(FileDialogs::GetOpenFileName(nullptr, "Open", "/d2", "*.ini"), QString());
        QCOMPARE(FileDialogs::GetExistingDirectory(nullptr, "Folder", "/d3"), QString("/tmp/b"));
        QCOMPARE(FileDialogs::GetOpenFileName(nullptr, "Open again", "", ""), QString()); // used up: cancel
        QCOMPARE(answer.Calls(), 4);
        QCOMPARE(answer.Captions(), (QStringList{"Save", "Open", "Folder", "Open again"}));
        QCOMPARE(answer.Dirs().mid(0, 3), (QStringList{"/d1", "/d2", "/d3"}));
        QCOMPARE(answer.Filters().first(), QString("CSV (*.csv)"));
        QCOMPARE(answer.Kinds(),
            (QList<FileDialogs::Kind>{FileDialogs::SaveFile, FileDialogs::OpenFile,
                FileDialogs::ExistingDirectory, FileDialogs::OpenFile}));
    }
    // A second answerer after the first is gone starts from scratch.
    FileDialogAnswer next(QString("/tmp/c"));
    QCOMPARE(FileDialogs::GetOpenFileName(nullptr, "x", "", ""), QString("/tmp/c"));
    QCOMPARE(next.Calls(), 1);
}

// The save dialog's stand-in hands the name back as typed, as a desktop's
// own dialog may; the program adds the default suffix to a name without one
// and asks nothing, whether or not the file exists.
void tst_TestSupport::saveDialogAddsSuffixAndAsksNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("returned");
    const QString dir = TestEnv::Current()->Path("saves/");
    QTest::newRow("new name") << dir + "new"
                              << "csv" << dir + "new.csv";
    QTest::newRow("own suffix kept") << dir + "new.txt"
                                     << "csv" << dir + "new.txt";
    QTest::newRow("digits after a dot") << dir + "gamma2.2"
                                        << "csv" << dir + "gamma2.2.csv";
    QTest::newRow("dotted folder") << dir + "v1.2/new"
                                   << "csv" << dir + "v1.2/new.csv";
    QTest::newRow("bare name of an existing file") << dir + "old"
                                                   << "csv" << dir + "old.csv";
    QTest::newRow("no default suffix") << dir + "old"
                                       << "" << dir + "old";
    QTest::newRow("cancelled") << ""
                               << "csv"
                               << "";
}

void tst_TestSupport::saveDialogAddsSuffixAndAsksNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, suffix);
    QFETCH(QString, returned);
    QVERIFY(TestEnv::Current()->WriteFile("saves/old.csv", "x"));
    ModalAnswerer::Clear();
    FileDialogAnswer answer(typed);
    QCOMPARE(FileDialogs::GetSaveFileName(nullptr, "Save", "", "file (*.csv)", suffix), returned);
    QCOMPARE(answer.Calls(), 1);
    QCOMPARE(ModalAnswerer::AllTexts().size(), 0);
    QCOMPARE(TestEnv::Current()->ReadFile("saves/old.csv"), QByteArray("x"));
}

// Ordinary runs draw the widget and write no picture anywhere; the
// screenshots run writes into its folder.
void tst_TestSupport::grabWritesOnlyInTheScreenshotsRun()
{
    const QByteArray before = qgetenv("TINTARO_SHOT_DIR");
    const bool had = qEnvironmentVariableIsSet("TINTARO_SHOT_DIR");
    QLabel label("picture");
    label.resize(80, 20);
    const QString name = QStringLiteral("support_grab_%1").arg(QCoreApplication::applicationPid());

    qunsetenv("TINTARO_SHOT_DIR");
    const QString plain = TintaroTest::Grab(&label, name);
    QVERIFY(!plain.isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/tintaro-shots/%1.png").arg(name)));

    const QString shots = TestEnv::Current()->Path("shots");
    qputenv("TINTARO_SHOT_DIR", shots.toUtf8());
    const QString written = TintaroTest::Grab(&label, name);
    QCOMPARE(written, shots + "/" + name + ".png");
    QVERIFY(!QImage(written).isNull());

    if (had)
        qputenv("TINTARO_SHOT_DIR", before);
    else
        qunsetenv("TINTARO_SHOT_DIR");
}

// The log's clock stands at 23:59:59 when a test marks the log; one line is
// written before midnight and one after, into the next day's file. The tail
// sees both, and the whole log (a tail never marked) sees everything; the
// marked day's file may be longer than the next day's.
void tst_TestSupport::dailyLogTailReadsOnPastMidnight_data()
{
    QTest::addColumn<QByteArray>("earlier"); // logged that day before the mark
    QTest::addColumn<int>("daysOn"); // the day of the line after midnight, from the marked day
    QTest::newRow("nothing logged before the mark") << QByteArray() << 1;
    QTest::newRow("a long day before the mark") << QByteArray(4000, 'x') << 1;
    QTest::newRow("a day without a line in between") << QByteArray("short") << 2;
}

void tst_TestSupport::dailyLogTailReadsOnPastMidnight()
{
    QFETCH(QByteArray, earlier);
    QFETCH(int, daysOn);
    TestEnv env; // a documents folder of this case's own
    const QDate day(2026, 12, 13);
    QDateTime now(day, QTime(23, 59, 59));
    LogFormat::SetClock([&now] { return now; });
    DailyLogFile* log = DailyLogFile::GetInstance();
    QVERIFY(log->Open());
    if (!earlier.isEmpty())
        QVERIFY(log->WriteLine(QString::fromLatin1(earlier)));

    DailyLogTail tail;
    tail.Mark();
    QVERIFY(log->WriteLine("before midnight"));
    now = QDateTime(day.addDays(daysOn), QTime(0, 0, 0));
    QVERIFY(log->WriteLine("after midnight"));
    const QByteArray both = "before midnight\r\r\nafter midnight\r\r\n";
    const QByteArray seen = tail.Bytes();
    const QByteArray whole = DailyLogTail().Bytes();
    LogFormat::SetClock({});
    log->Close();

    QCOMPARE(seen, both);
    QVERIFY(QFileInfo::exists(DailyLogFile::PathForDate(day.addDays(daysOn)))); // a file of its own
    QCOMPARE(whole, (earlier.isEmpty() ? QByteArray() : earlier + "\r\r\n") + both);
}

// Each case (each data row too) starts with nothing known of the probe,
// whatever the case before it learned; the class's own init() still runs
// before it, and the test keeps its class's name.
void tst_TestSupport::everyCaseStartsWithNothingKnownOfTheProbe_data()
{
    QTest::addColumn<bool>("learn");
    QTest::newRow("a case leaves the probe in a mode") << true;
    QTest::newRow("the next case") << false;
}

void tst_TestSupport::everyCaseStartsWithNothingKnownOfTheProbe()
{
    QFETCH(bool, learn);
    ProbeState* state = ProbeState::Instance();
    QVERIFY(!state->ModeKnown());
    QVERIFY(state->Channel().isEmpty());
    QVERIFY(state->DeviceId().isEmpty());
    QCOMPARE(m_initFor, QString(QTest::currentTestFunction()) + '/' + QTest::currentDataTag());
    QCOMPARE(metaObject()->className(), "tst_TestSupport");
    if (learn) {
        state->Learn("MDS,7\r", ProbeState::Outcome::Answered, "OK00");
        state->Learn("MCH,05\r", ProbeState::Outcome::Answered, "OK00");
        state->SetDeviceId("SIM0001");
        QVERIFY(state->InMode("7"));
        QCOMPARE(state->Channel(), QString("05"));
    }
}

TINTARO_TEST_MAIN(tst_TestSupport)
#include "tst_TestSupport.moc"
