// The file a save writes: whatever the desktop's dialog hands back (a bare
// name or one with its suffix, with or without a question of its own), the
// program adds the suffix and asks its own replace question about the file
// it will write; an export that refuses existing files is asked nothing.

#include "link/SaveChoice.h"
#include "link/qxMessageDlg.h"

#include "TintaroTest.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace
{
// The bytes data.csv holds before each case. The mixed line ends make the byte comparison catch
// any rewrite of the file. Every case checks the file is unchanged, since Ask only picks a name
// and never writes.
const QByteArray kOld = "kept,as,it,was\r\n1,2,3\n";
}

class tst_SaveChoice : public QObject
{
    Q_OBJECT

    QString Dir() const { return TestEnv::Current()->Path("choice"); }

private slots:
    // Each case starts from a fresh folder holding data.csv and a directory named folder.csv.
    // Queued answers are cleared so that one case's leftover answer cannot answer the next case's
    // question.
    void init()
    {
        ModalAnswerer::Clear();
        QDir(Dir()).removeRecursively();
        QVERIFY(TestEnv::Current()->WriteFile("choice/data.csv", kOld));
        QVERIFY(QDir().mkpath(Dir() + "/folder.csv"));
    }
    // A modal shown with no answer queued counts as unexpected, so a question asked where none
    // belongs fails the case here.
    void cleanup() { QCOMPARE(ModalAnswerer::UnexpectedCount(), 0); }

    void existingFiles_data()
    {
        QTest::addColumn<QString>("typed"); // relative to Dir(); "" cancels
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("existing"); // SaveChoice::Existing
        QTest::addColumn<QString>("answer"); // "yes", "no", or "" when nothing may be asked
        QTest::addColumn<QString>("returned"); // relative to Dir(); "" for none
        QTest::addColumn<QString>("asked"); // the question, "" for none

        // Traced: typed "data" with suffix "csv" gives Dir()/data.csv. That file exists, so this
        // question is asked and the queued answer decides the result.
        const QString question = "data.csv already exists.\nDo you want to replace it?";
        const int ask = SaveChoice::AskToReplace;
        const int refuse = SaveChoice::CallerRefuses;
        QTest::newRow("bare name over the .csv, kept") << "data"
                                                       << "csv" << ask << "no"
                                                       << "" << question;
        QTest::newRow("bare name over the .csv, replaced") << "data"
                                                           << "csv" << ask << "yes"
                                                           << "data.csv" << question;
        QTest::newRow("full name, kept") << "data.csv"
                                         << "csv" << ask << "no"
                                         << "" << question;
        QTest::newRow("no default suffix, full name") << "data.csv"
                                                      << "" << ask << "no"
                                                      << "" << question;
        // With no default suffix, a bare "data" stays "data". No file of that name exists, so
        // nothing is asked.
        QTest::newRow("no default suffix, bare name is another file") << "data"
                                                                      << "" << ask << ""
                                                                      << "data"
                                                                      << "";
        QTest::newRow("new name") << "fresh"
                                  << "csv" << ask << ""
                                  << "fresh.csv"
                                  << "";
        // "folder" becomes folder.csv. That exists only as a directory, so no replace question is
        // asked and the name is returned.
        QTest::newRow("a folder of that name") << "folder"
                                               << "csv" << ask << ""
                                               << "folder.csv"
                                               << "";
        // CallerRefuses leaves existing files to the caller: data.csv is returned unasked.
        QTest::newRow("the caller refuses: nothing asked") << "data"
                                                           << "csv" << refuse << ""
                                                           << "data.csv"
                                                           << "";
        // An empty typed name makes the dialog hand back a null string, as a cancel does. Ask then
        // returns null and asks nothing.
        QTest::newRow("cancelled") << ""
                                   << "csv" << ask << ""
                                   << ""
                                   << "";
    }

    void existingFiles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(int, existing);
        QFETCH(QString, answer);
        QFETCH(QString, returned);
        QFETCH(QString, asked);
        QWidget owner;
        qxMessageDlg box(&owner);
        // Only "yes" or "no" queues an answer. With "" nothing is queued, so any question shown
        // would be counted in cleanup.
        if (answer == "yes")
            ModalAnswerer::AcceptNext();
        else if (answer == "no")
            ModalAnswerer::RejectNext();

        // The dialog hands back the typed path under Dir(), or a null string. Calls() counts how
        // often Ask opened it.
        FileDialogAnswer dialog(typed.isEmpty() ? QString() : Dir() + "/" + typed);
        const QString name = SaveChoice::Ask(
            &owner, &box, "Save File", Dir(), "file (*.csv)", suffix, SaveChoice::Existing(existing));

        QCOMPARE(name, returned.isEmpty() ? QString() : Dir() + "/" + returned);
        QCOMPARE(dialog.Calls(), 1);
        // AllTexts holds the texts of each answered modal. Expected are exactly one question, or
        // none at all.
        QCOMPARE(
            ModalAnswerer::AllTexts(), asked.isEmpty() ? QList<QStringList>{} : QList<QStringList>{{asked}});
        QCOMPARE(TestEnv::Current()->ReadFile("choice/data.csv"), kOld);
    }

    // Qt's own dialog, as it runs where the desktop offers none: told not to
    // ask, it hands back the name with its suffix, and the one question is
    // the program's.
    void qtsOwnDialogLeavesTheQuestionToTheProgram()
    {
        QWidget owner;
        qxMessageDlg box(&owner);
        QString dialogTitle;
        // The handler finds the Qt dialog's name field by its object name and types a bare "data".
        // The ".csv" in the expected question must therefore come from Ask.
        ModalAnswerer::Run([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            dialogTitle = dialog->windowTitle();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText("data");
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // This reject answers the program's replace question, the second modal after the file
        // dialog.
        ModalAnswerer::RejectNext();
        QCOMPARE(SaveChoice::Ask(
                     &owner, &box, "Save File", Dir(), "file (*.csv)", "csv", SaveChoice::AskToReplace),
            QString());
        QCOMPARE(dialogTitle, QString("Save File"));
        // Two modals were answered: the file dialog and the program's one question.
        QCOMPARE(ModalAnswerer::AnsweredCount(), 2);
        // The question names the full path with the suffix added, the file Ask would return.
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{SaveChoice::ReplaceQuestion(Dir() + "/data.csv")});
        QCOMPARE(TestEnv::Current()->ReadFile("choice/data.csv"), kOld);

        // Replaced when the user agrees.
        ModalAnswerer::Run([](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText("data");
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ModalAnswerer::AcceptNext();
        // Accepting the question returns the path built from the folder and the suffixed name.
        QCOMPARE(SaveChoice::Ask(
                     &owner, &box, "Save File", Dir(), "file (*.csv)", "csv", SaveChoice::AskToReplace),
            QDir(Dir()).filePath("data.csv"));
        // The count runs on from 2: this second dialog and its question make 4.
        QCOMPARE(ModalAnswerer::AnsweredCount(), 4);
    }
};

TINTARO_TEST_MAIN(tst_SaveChoice)
#include "tst_SaveChoice.moc"
