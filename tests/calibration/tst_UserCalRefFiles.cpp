// The user calibration page's reference files: Export Ref writes the
// references and measured values, Import Ref reads them back, the names
// the save dialog is given, and the failures either one reports.

#include "UserCalPageFixture.h"

#include "ExportNames.h"

class tst_UserCalRefFiles : public QObject, public UserCalPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void referenceFileRoundTrip();
    void exportFailureReported();
    void exportRefNames_data();
    void exportRefNames();
    void nameEndingInAnotherTypeGetsItsOwn();
};

// Five groups are calibrated, and then 30 texts are recorded (5 groups, 3 rows, each with a
// reference and a measured value). All of them are cleared and brought back through Export Ref and
// Import Ref, so a field lost or swapped in the file fails the comparison below.
void tst_UserCalRefFiles::referenceFileRoundTrip()
{
    ui().cb_datagroupcount->setCurrentText("5");
    Calibrate(5);
    const QString path = TestEnv::Current()->Path("refs/panel.userRef");
    QDir().mkpath(TestEnv::Current()->Path("refs"));
    // The order is group, then row, then reference before measured; the list read back after the
    // import is built in the same order, so the two lists compare field by field.
    QStringList texts;
    for (int g = 1; g <= 5; ++g)
        for (char r : {'X', 'Y', 'Z'})
            texts << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    {
        // Each dialog answer lives in its own block, and the captions, filters and result box it
        // saw are checked before the block ends.
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.userRef)"});
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Export data file succeed!"));
    }
    // A successful export stores the folder of the chosen file, not the file itself, as ExportPath
    // in setting.ini.
    QSettings stored(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value("FilePath/ExportPath").toString(), TestEnv::Current()->Path("refs"));

    for (int g = 1; g <= 5; ++g)
        for (char r : {'X', 'Y', 'Z'}) {
            Edit("le_Flicker", r, g)->setText("0.0");
            Edit("le_MFlicker", r, g)->setText("0.0");
        }
    {
        FileDialogAnswer answer(path);
        // The export's box is cleared first, so the text read at the end of this block comes from
        // the import's box.
        ModalAnswerer::Clear();
        ModalAnswerer::AcceptNext();
        ui().pbImportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"open file dialog"});
        QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Import data file succeed!"));
    }
    QStringList back;
    for (int g = 1; g <= 5; ++g)
        for (char r : {'X', 'Y', 'Z'})
            back << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    QCOMPARE(back, texts);

    // A bad value: the red line names it, the box says the import failed.
    TestEnv::Current()->WriteFile("refs/bad.userRef", "[MatrixRefData]\nX1=1\n");
    // The file holds X1=1, outside the open range (0, 1) that the log line names, so the import is
    // refused.
    FileDialogAnswer answer(TestEnv::Current()->Path("refs/bad.userRef"));
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    ui().pbImportRef->click();
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Import data file failed!"));
    QVERIFY(Log().contains("data 1 error, should be in (0, 1)!"));
    // Cancelled dialogs do nothing.
    ui().pbImportRef->click();
    ui().pbExportRef->click();
}

void tst_UserCalRefFiles::exportFailureReported()
{
    // A plain file named blocker sits where the export would need a folder, so
    // blocker/sub/a.userRef cannot be written and the failure box and log line follow.
    TestEnv::Current()->WriteFile("blocker", "x");
    FileDialogAnswer answer(TestEnv::Current()->Path("blocker/sub/a.userRef"));
    ModalAnswerer::AcceptNext();
    ui().pbExportRef->click();
    QCOMPARE(ModalAnswerer::LastTexts().value(0), QStringLiteral("Export data file failed!"));
    QVERIFY(
        Log().contains("Export data file " + TestEnv::Current()->Path("blocker/sub/a.userRef") + " failed!"));
}

void tst_UserCalRefFiles::exportRefNames_data()
{
    // The rows come from ExportNames for the userRef type. For example, a typed name data.txt is
    // then expected to be written as data.txt.userRef and offered by Import Ref.
    QTest::addColumn<ExportNames::Row>("name");
    for (auto row : ExportNames::Rows("userRef", ExportNames::Asks)) {
        // The page reads its files back by their type: a name of another
        // type gets the page's type beside it.
        if (row.second.typed == QLatin1String("data.txt")) {
            row.second.written = QStringLiteral("data.txt.userRef");
            row.second.listed = true;
        }
        QTest::newRow(qPrintable(row.first)) << row.second;
    }
}

// A bare name is written with the extension that Import Ref lists; the
// replace question names that file, and a bare file of another type is left
// alone.
void tst_UserCalRefFiles::exportRefNames()
{
    QFETCH(ExportNames::Row, name);
    const QString dir = TestEnv::Current()->Path("names");
    // The folder is set up for the row before anything is typed; if that fails, the row stops
    // here.
    QVERIFY(ExportNames::Prepare(dir, name));
    const int groups = ui().cb_datagroupcount->currentText().toInt();
    QStringList texts;
    for (int g = 1; g <= groups; ++g)
        for (char r : {'X', 'Y', 'Z'}) {
            // The values differ per group: group 2 has references 0.32, 0.32 and 102 and measured
            // values 0.22, 0.22 and 92. A group or row read back into the wrong field therefore
            // shows up in the comparison.
            Edit("le_Flicker", r, g)->setText(r == 'Z' ? QString::number(100 + g) : QString("0.3%1").arg(g));
            Edit("le_MFlicker", r, g)->setText(r == 'Z' ? QString::number(90 + g) : QString("0.2%1").arg(g));
            texts << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
        }

    // The boxes this row should raise are worked out before the click, from the row and the
    // success text.
    const QList<QStringList> boxes = ExportNames::AnswerBoxes(name, "Export data file succeed!");
    {
        FileDialogAnswer answer(dir + "/" + name.typed);
        ui().pbExportRef->click();
        QCOMPARE(answer.Calls(), 1);
    }
    QCOMPARE(ModalAnswerer::AllTexts(), boxes);
    // An empty fault text means the folder holds what the row expects once name.written has been
    // written.
    QCOMPARE(ExportNames::FolderFault(dir, name, {name.written}), QString());
    // An empty written name means the row expects no file: nothing is logged, and there is nothing
    // to import.
    if (name.written.isEmpty()) {
        QVERIFY2(!Log().contains("Export data file"), qPrintable(Log()));
        return;
    }
    QVERIFY2(Log().contains("Export data file " + dir + "/" + name.written + " succeed!"), qPrintable(Log()));

    // Import Ref lists the file and reads it back.
    for (int g = 1; g <= groups; ++g)
        for (char r : {'X', 'Y', 'Z'}) {
            Edit("le_Flicker", r, g)->setText("0.0");
            Edit("le_MFlicker", r, g)->setText("0.0");
        }
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    FileDialogAnswer answer(dir + "/" + name.written);
    ui().pbImportRef->click();
    // The first filter of the open dialog must offer the written name exactly when the row says it
    // is listed.
    QCOMPARE(ExportNames::Lists(answer.Filters().value(0), name.written), name.listed);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Import data file succeed!"}});
    QStringList back;
    for (int g = 1; g <= groups; ++g)
        for (char r : {'X', 'Y', 'Z'})
            back << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    QCOMPARE(back, texts);
}

// A name that ends in what looks like another file type ("panel.OLED") is
// written with the type Import Ref lists, beside it: Import Ref offers the
// file and reads it back.
void tst_UserCalRefFiles::nameEndingInAnotherTypeGetsItsOwn()
{
    const QString dir = TestEnv::Current()->Path("oled");
    QDir().mkpath(dir);
    // All four groups are recorded, whatever Calibrate left in them, so every field the loops
    // touch must survive the round trip.
    Calibrate(2);
    QStringList texts;
    for (int g = 1; g <= 4; ++g)
        for (char r : {'X', 'Y', 'Z'})
            texts << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    {
        FileDialogAnswer answer(dir + "/panel.OLED");
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(answer.Calls(), 1);
    }
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Export data file succeed!"}});
    // The folder holds only the file with the added type, so no file named panel.OLED is ever
    // written.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"panel.OLED.userRef"});
    QVERIFY2(Log().contains("Export data file " + dir + "/panel.OLED.userRef succeed!"), qPrintable(Log()));

    for (int g = 1; g <= 4; ++g)
        for (char r : {'X', 'Y', 'Z'}) {
            Edit("le_Flicker", r, g)->setText("0.0");
            Edit("le_MFlicker", r, g)->setText("0.0");
        }
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    FileDialogAnswer answer(dir + "/panel.OLED.userRef");
    ui().pbImportRef->click();
    QVERIFY(ExportNames::Lists(answer.Filters().value(0), "panel.OLED.userRef"));
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Import data file succeed!"}});
    QStringList back;
    for (int g = 1; g <= 4; ++g)
        for (char r : {'X', 'Y', 'Z'})
            back << Edit("le_Flicker", r, g)->text() << Edit("le_MFlicker", r, g)->text();
    QCOMPARE(back, texts);
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included after the
// main macro.
TINTARO_TEST_MAIN(tst_UserCalRefFiles)
#include "tst_UserCalRefFiles.moc"
