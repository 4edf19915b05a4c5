// The one rule by which every save and export completes a typed file name:
// digits after a dot belong to the name, a trailing dot does not, and an
// extension the user typed stays in whatever case it was typed.

#include "TintaroTest.h"

#include "platform/FileNames.h"

// Checks three calls from one data table each. Extension reads the extension a typed name already
// ends in. WithExtension completes a name for a save or export. WithType completes a name for a
// file read back by its type.
class tst_FileNames : public QObject
{
    Q_OBJECT

private slots:
    void withExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension"); // the file type's
        QTest::addColumn<QString>("read"); // the extension read in `typed`
        QTest::addColumn<QString>("written");
        // Nothing is read, so the type's extension is appended with one dot.
        QTest::newRow("bare name") << "/d/data"
                                   << "csv"
                                   << ""
                                   << "/d/data.csv";
        QTest::newRow("the type's extension") << "/d/data.userRef"
                                              << "userRef"
                                              << "userRef"
                                              << "/d/data.userRef";
        // The type's extension counts as present whatever its case, so nothing is added and the
        // typed case stays.
        QTest::newRow("the type's extension in other case") << "/d/data.CSV"
                                                            << "csv"
                                                            << "CSV"
                                                            << "/d/data.CSV";
        // Any other extension is read and kept, and WithExtension adds nothing after it; WithType
        // below does add the type here.
        QTest::newRow("another extension") << "/d/data.txt"
                                           << "csv"
                                           << "txt"
                                           << "/d/data.txt";
        // The parts after the last dots are digits, so they belong to the name and the type's
        // extension goes after the whole date.
        QTest::newRow("date") << "/d/panel A 2024.06.01"
                              << "userRef"
                              << ""
                              << "/d/panel A 2024.06.01.userRef";
        // "2" after "gamma2." is digits only, so it is not read as an extension.
        QTest::newRow("version after letters") << "/d/gamma2.2"
                                               << "csv"
                                               << ""
                                               << "/d/gamma2.2.csv";
        QTest::newRow("version after an underscore") << "/d/panel_v1.2"
                                                     << "MemoryCHInfo"
                                                     << ""
                                                     << "/d/panel_v1.2.MemoryCHInfo";
        // A part after the dot that holds a digit is not read as an extension, even when it starts
        // with a letter.
        QTest::newRow("digits after letters") << "/d/panel.v2"
                                              << "csv"
                                              << ""
                                              << "/d/panel.v2.csv";
        // A blank in the part after the dot also makes it part of the name.
        QTest::newRow("blank after the dot") << "/d/panel A.rev B"
                                             << "csv"
                                             << ""
                                             << "/d/panel A.rev B.csv";
        // Letters outside A to Z after the dot are not read as an extension either, so ".csv" is
        // appended.
        QTest::newRow("letters other than A-Z")
            << QString::fromUtf8("/d/\u9762\u677f.\u7b2c\u4e8c\u7248") << "csv"
            << "" << QString::fromUtf8("/d/\u9762\u677f.\u7b2c\u4e8c\u7248.csv");
        // The trailing dot is dropped before the extension is added, so the result never holds a
        // double dot.
        QTest::newRow("trailing dot") << "/d/name."
                                      << "userRef"
                                      << ""
                                      << "/d/name.userRef";
        // Every trailing dot is dropped, then the date's digit parts stay in the name:
        // "/d/2024.06.01" plus ".csv".
        QTest::newRow("trailing dots after a date") << "/d/2024.06.01.."
                                                    << "csv"
                                                    << ""
                                                    << "/d/2024.06.01.csv";
        // After the dot is dropped, "txt" is the extension and nothing is appended. Extension
        // still reads "" because it sees the name as typed, ending in a dot.
        QTest::newRow("trailing dot after an extension") << "/d/data.txt."
                                                         << "csv"
                                                         << ""
                                                         << "/d/data.txt";
        // Only the last path component is examined, so the dot in the folder "v1.2" is never read
        // as an extension.
        QTest::newRow("dotted folder") << "/d/v1.2/new"
                                       << "csv"
                                       << ""
                                       << "/d/v1.2/new.csv";
        // A folder's extension does not count for the file inside it, even when it equals the
        // type's.
        QTest::newRow("folder with an extension") << "/d/old.csv/new"
                                                  << "csv"
                                                  << ""
                                                  << "/d/old.csv/new.csv";
        // A last component made only of dots is returned unchanged, with nothing added.
        QTest::newRow("dots alone") << "/d/..."
                                    << "csv"
                                    << ""
                                    << "/d/...";
        // With an empty type extension nothing is appended, and the trailing dot is not dropped
        // either.
        QTest::newRow("no extension of the type") << "/d/name."
                                                  << ""
                                                  << ""
                                                  << "/d/name.";
        // An empty name stays empty instead of becoming a bare extension.
        QTest::newRow("no name") << ""
                                 << "csv"
                                 << ""
                                 << "";
    }

    void withExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QFETCH(QString, read);
        QFETCH(QString, written);
        // Extension is given the typed name, not the written one, which is why the trailing-dot
        // rows read nothing.
        QCOMPARE(FileNames::Extension(typed), read);
        QCOMPARE(FileNames::WithExtension(typed, extension), written);
        // A written name is complete: the rule adds nothing the second time.
        QCOMPARE(FileNames::WithExtension(written, extension), written);
    }

    // A file the program reads back by its type always carries it: a name
    // that ends in another extension gets the type added after it.
    void withType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name") << "/d/panel"
                                   << "userRef"
                                   << "/d/panel.userRef";
        // Unlike WithExtension, an extension other than the type is kept, and the type is appended
        // after it.
        QTest::newRow("another extension") << "/d/panel.OLED"
                                           << "userRef"
                                           << "/d/panel.OLED.userRef";
        QTest::newRow("a word after the dot") << "/d/Display.left"
                                              << "factoryRef"
                                              << "/d/Display.left.factoryRef";
        QTest::newRow("the type") << "/d/panel.factoryResult"
                                  << "factoryResult"
                                  << "/d/panel.factoryResult";
        // The type is matched without case and the typed case is kept, as in the table above.
        QTest::newRow("the type in other case") << "/d/panel.memorychinfo"
                                                << "MemoryCHInfo"
                                                << "/d/panel.memorychinfo";
        // A different read-back type is just another extension here, so factoryRef follows
        // userRef.
        QTest::newRow("another read-back type") << "/d/panel.userRef"
                                                << "factoryRef"
                                                << "/d/panel.userRef.factoryRef";
        QTest::newRow("a date") << "/d/panel 2024.06.01"
                                << "userRef"
                                << "/d/panel 2024.06.01.userRef";
        // Trailing dots go first; "OLED" is then an extension that is not the type, so userRef is
        // appended.
        QTest::newRow("trailing dots") << "/d/panel.OLED.."
                                       << "userRef"
                                       << "/d/panel.OLED.userRef";
        // The folder's ".userRef" is ignored; only the file's own name counts.
        QTest::newRow("dotted folder") << "/d/a.userRef/new"
                                       << "userRef"
                                       << "/d/a.userRef/new.userRef";
        // As with WithExtension, a name of dots alone is left unchanged.
        QTest::newRow("dots alone") << "/d/..."
                                    << "userRef"
                                    << "/d/...";
        QTest::newRow("no name") << ""
                                 << "userRef"
                                 << "";
    }

    void withType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, type);
        QFETCH(QString, written);
        QCOMPARE(FileNames::WithType(typed, type), written);
        // Completed in AlwaysOfType mode must agree with WithType on every row.
        QCOMPARE(FileNames::Completed(typed, type, FileNames::AlwaysOfType), written);
        // A second pass over a completed name adds nothing.
        QCOMPARE(FileNames::WithType(written, type), written);
    }
};

TINTARO_TEST_MAIN(tst_FileNames)
#include "tst_FileNames.moc"
