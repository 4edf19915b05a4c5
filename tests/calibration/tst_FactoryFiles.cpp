// The factory calibration page's data files through its buttons and file
// dialogs: reference and result files out and back in, the remembered
// folders, failed imports and exports, and the names an export writes.

#include "FactoryPageFixture.h"

#include "ExportNames.h"

#include <QSettings>
#include <QTextCodec>

// Qt Test calls init before and cleanup after each test function, and the TestCase pair once
// around all of them; each test then starts the page itself through StartPage.
class tst_FactoryFiles : public QObject, public FactoryPageFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }
    void cleanupTestCase() { CleanupTestCase(); }

    void filesThroughTheButtons();
    void importFailureIsShownAsText();
    void noSettingsFileRemembersNothing();
    void exportFailureIsReported();
    void exportNames_data();
    void exportNames();
};

// Export the reference file, import it back, then do the same with the result file, checking the
// dialogs' folders and the saved folder settings. Each of the four file actions accepts exactly
// one box.
void tst_FactoryFiles::filesThroughTheButtons()
{
    StartPage();
    QTemporaryDir dir;
    for (int g = 1; g <= 4; ++g) {
        TypeReference(g, kColours[g - 1], false);
        const QString n = QString::number(g);
        // Each group gets its own measured values so a round trip shows which field came back: for
        // g = 2, X is "0.33", Y "0.43" and Z "102".
        Edit("le_MFlickerX" + n)->setText(QString("0.%1").arg(31 + g));
        Edit("le_MFlickerY" + n)->setText(QString("0.%1").arg(41 + g));
        Edit("le_MFlickerZ" + n)->setText(QString::number(100 + g));
    }
    const QString refPath = dir.filePath("panel.factoryRef");
    {
        FileDialogAnswer answer(refPath);
        ModalAnswerer::AcceptNext();
        ui().pbExportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.factoryRef)"});
        // Before any file has been chosen, the dialog opens in the application folder, with a
        // trailing slash.
        QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    }
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Export data file succeed!"));
    QVERIFY(PaneText().contains("Export data file " + refPath + " succeed!"));

    // Back in after the edits changed.
    const QStringList before = {Edit("le_FlickerX2")->text(), Edit("le_MFlickerZ4")->text()};
    Edit("le_FlickerX2")->setText("0.5");
    Edit("le_MFlickerZ4")->setText("1");
    {
        FileDialogAnswer answer(refPath);
        ModalAnswerer::AcceptNext();
        ui().pbImportRef->click();
        QCOMPARE(answer.Captions(), QStringList{"open file dialog"});
        QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    }
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Import data file succeed!"));
    QCOMPARE((QStringList{Edit("le_FlickerX2")->text(), Edit("le_MFlickerZ4")->text()}), before);
    QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
    // One export and one import from the temporary folder store that folder, without a trailing
    // slash, under both keys.
    QCOMPARE(settings.value("FilePath/ImportPath").toString(), dir.path());
    QCOMPARE(settings.value("FilePath/ExportPath").toString(), dir.path());

    // Result file: matrix and gains.
    Edit("le_RFlickerY2")->setText("-2.5000000e-03");
    Edit("le_VariableGain_8")->setText("1.02");
    const QString resultPath = dir.filePath("panel.factoryResult");
    {
        FileDialogAnswer answer(resultPath);
        ModalAnswerer::AcceptNext();
        ui().pbExportResult->click();
    }
    Edit("le_RFlickerY2")->setText("7");
    Edit("le_VariableGain_8")->setText("7");
    {
        FileDialogAnswer answer(resultPath);
        ModalAnswerer::AcceptNext();
        ui().pbImportResult->click();
        // The result import starts in the folder remembered from the reference file, not in the
        // application folder.
        QCOMPARE(answer.Dirs().value(0), dir.path()); // the remembered folder
    }
    QCOMPARE(Edit("le_RFlickerY2")->text(), QString("-2.5000000e-03"));
    QCOMPARE(Edit("le_VariableGain_8")->text(), QString("1.02"));

    // A cancelled dialog does nothing.
    FileDialogAnswer cancel(QString{});
    ui().pbImportRef->click();
    // Four boxes were accepted, one for each export and import. The cancelled dialog leads to no
    // box, so the count stays at 4.
    QCOMPARE(ModalAnswerer::AnsweredCount(), 4);
}

void tst_FactoryFiles::importFailureIsShownAsText()
{
    StartPage();
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.factoryRef");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is encoded as GB18030 while the expected pane text is built from UTF-8. The match
    // holds only if the import decodes the file back to the same characters and shows the markup
    // as literal text.
    f.write(QTextCodec::codecForName("GB18030")->fromUnicode(
        QString::fromUtf8("[MatrixRefData]\nX1=0.64\nY1=0.33\nZ1=<b>亮度</b>\n")));
    f.close();
    FileDialogAnswer answer(path);
    ModalAnswerer::AcceptNext();
    ui().pbImportRef->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Import data file failed!"));
    QVERIFY2(PaneText().contains(QString::fromUtf8("data <b>亮度</b> error!")), qPrintable(PaneText()));
    QVERIFY(PaneText().contains("Import data file " + path + " failed!"));
    // X1 was read before the bad Z1, so its value stays applied, while Z1 keeps its default "0.0".
    QCOMPARE(Edit("le_FlickerX1")->text(), QString("0.64")); // read before the bad one
    QCOMPARE(Edit("le_FlickerZ1")->text(), QString("0.0"));
}

void tst_FactoryFiles::noSettingsFileRemembersNothing()
{
    StartPage();
    // Once the settings file is deleted, neither export brings it back, and the second export
    // still opens in the application folder.
    QVERIFY(QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini")));
    QTemporaryDir dir;
    for (int round = 0; round < 2; ++round) {
        FileDialogAnswer answer(dir.filePath(QString("x%1.factoryResult").arg(round)));
        ModalAnswerer::AcceptNext();
        ui().pbExportResult->click();
        QCOMPARE(answer.Dirs().value(0), TestEnv::Current()->AppDir() + "/");
    }
    QVERIFY(!TestEnv::Current()->Exists("sysconfig/setting.ini"));
}

void tst_FactoryFiles::exportFailureIsReported()
{
    StartPage();
    QTemporaryDir dir;
    // A directory already holds the chosen file name, so writing the export there fails.
    QVERIFY(QDir(dir.path()).mkdir("taken.factoryResult"));
    FileDialogAnswer answer(dir.filePath("taken.factoryResult"));
    ModalAnswerer::AcceptNext();
    ui().pbExportResult->click();
    QCOMPARE(ModalAnswerer::LastTexts().join(' '), QString("Export data file failed!"));
    QVERIFY(PaneText().contains("failed!"));
}

void tst_FactoryFiles::exportNames_data()
{
    QTest::addColumn<bool>("reference");
    QTest::addColumn<ExportNames::Row>("name");
    for (bool reference : {true, false}) {
        const QString prefix = reference ? "reference file, " : "result file, ";
        // Each name row from OfTypeRows runs once for the reference file and once for the result
        // file. Its label is prefixed with the type.
        for (const auto& row : OfTypeRows(reference ? "factoryRef" : "factoryResult"))
            QTest::newRow(qPrintable(prefix + row.first)) << reference << row.second;
    }
}

// A name is written with the type that the file's import button lists (a
// name ending in another word too); the replace question names that file,
// and a file of the name typed is left alone.
void tst_FactoryFiles::exportNames()
{
    QFETCH(bool, reference);
    QFETCH(ExportNames::Row, name);
    StartPage();
    const QString dir = TestEnv::Current()->Path("names");
    QVERIFY(ExportNames::Prepare(dir, name));

    // The edits the file holds, each with a text of its own.
    QStringList edits;
    QStringList texts;
    if (reference) {
        // Every group up to the group count gets a reference and a measured text. For g = 2 these
        // are X "0.32"/"0.22" and Z "102"/"92".
        for (int g = 1; g <= ui().cb_datagroupcount->currentText().toInt(); ++g)
            for (const QString r : {"X", "Y", "Z"}) {
                edits << "le_Flicker" + r + QString::number(g) << "le_MFlicker" + r + QString::number(g);
                texts << (r == "Z" ? QString::number(100 + g) : QString("0.3%1").arg(g))
                      << (r == "Z" ? QString::number(90 + g) : QString("0.2%1").arg(g));
            }
    } else {
        for (int r = 0; r < 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                // Row r and column c give a text that differs for each cell. For example, r = 1
                // and c = 3 give le_RFlickerY3 "-2.3000000e-01".
                edits << QString("le_RFlicker%1%2").arg(QChar("XYZ"[r])).arg(c);
                texts << QString("-%1.%2000000e-01").arg(r + 1).arg(c);
            }
        // The eight gains get "1.01" to "1.08".
        for (int k = 1; k <= 8; ++k) {
            edits << "le_VariableGain_" + QString::number(k);
            texts << QString("1.0%1").arg(k);
        }
    }
    for (int i = 0; i < edits.size(); ++i)
        Edit(edits[i])->setText(texts[i]);
    QPushButton* exportButton = reference ? ui().pbExportRef : ui().pbExportResult;
    QPushButton* importButton = reference ? ui().pbImportRef : ui().pbImportResult;

    // The expected boxes are taken from the row before the export, so the list that ModalAnswerer
    // records can be compared whole.
    const QList<QStringList> boxes = ExportNames::AnswerBoxes(name, "Export data file succeed!");
    {
        FileDialogAnswer answer(dir + "/" + name.typed);
        exportButton->click();
        // The export asks for a file name once only, whatever name is typed.
        QCOMPARE(answer.Calls(), 1);
    }
    QCOMPARE(ModalAnswerer::AllTexts(), boxes);
    // An empty result from FolderFault means the names folder passed the row's check with
    // name.written as the only written name.
    QCOMPARE(ExportNames::FolderFault(dir, name, {name.written}), QString());
    // An empty written name means the export wrote no file, so no export line may appear in the
    // pane.
    if (name.written.isEmpty()) {
        QVERIFY2(!PaneText().contains("Export data file"), qPrintable(PaneText()));
        return;
    }
    QVERIFY2(PaneText().contains("Export data file " + dir + "/" + name.written + " succeed!"),
        qPrintable(PaneText()));

    // The import button lists the file and reads it back.
    for (const QString& edit : edits)
        Edit(edit)->setText("7");
    // The record is cleared so that AllTexts holds only the import's box.
    ModalAnswerer::Clear();
    ModalAnswerer::AcceptNext();
    FileDialogAnswer answer(dir + "/" + name.written);
    importButton->click();
    // The import dialog's first filter must list the written file exactly when the row says it is
    // listed.
    QCOMPARE(ExportNames::Lists(answer.Filters().value(0), name.written), name.listed);
    QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{{"Import data file succeed!"}});
    QStringList back;
    for (const QString& edit : edits)
        back << Edit(edit)->text();
    QCOMPARE(back, texts);
}

TINTARO_TEST_MAIN(tst_FactoryFiles)
#include "tst_FactoryFiles.moc"
