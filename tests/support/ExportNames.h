#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

// The names a user types in an export's save dialog, as rows of a test
// table, and what the export has to make of them. The desktop's dialog may
// hand a name back exactly as typed (FileDialogAnswer does), so the export
// itself gives a bare name its file type's extension, keeps an extension the
// user typed (in whatever case), asks about (or refuses) the file it will
// really write, and leaves a bare file of another type alone. A name with
// digits after its last dot ("panel A 2024.06.01", "gamma2.2") or ending in
// a dot is a bare name.
//
//     void exportNames_data() { ExportNames::AddRows("userRef", ExportNames::Asks); }
//     void exportNames()
//     {
//         QFETCH(ExportNames::Row, name);
//         QVERIFY(ExportNames::Prepare(dir, name));
//         const QList<QStringList> boxes = ExportNames::AnswerBoxes(name, "Export data file succeed!");
//         ... FileDialogAnswer(dir + "/" + name.typed), click Export ...
//         QCOMPARE(ModalAnswerer::AllTexts(), boxes);
//         QCOMPARE(ExportNames::FolderFault(dir, name, {name.written}), QString());
//     }
namespace ExportNames
{

// What the export does about an existing file of the name it will write.
enum Existing {
    Asks, // the replace question in the page's box
    Refuses, // the page's own refusal, nothing written
};

struct Row {
    QString typed; // the file name the save dialog hands back
    QStringList present; // files in the folder before the export, each holding OldBytes(name)
    QString existing; // the existing file the export asks about or refuses; "" when none
    bool replace = false; // the answer to the replace question
    QString written; // the file the export writes; "" when it writes none
    bool listed = false; // the type's filter lists `written`
};

// A column "name" of Rows and one data row for each, for `extension`
// ("userRef") and what the export does about an existing file.
void AddRows(const QString& extension, Existing existing);
// The rows alone, with their tags, for a test table of more columns.
QList<QPair<QString, Row>> Rows(const QString& extension, Existing existing);

// What a file that was present before the export holds.
QByteArray OldBytes(const QString& fileName);

// Makes `dir` an empty folder holding the row's present files.
bool Prepare(const QString& dir, const Row& row);

// "" when `dir` holds the row's present files unchanged, apart from the
// `written` ones (empty names ignored), which exist and no longer hold their
// old bytes, and nothing else; otherwise what is wrong.
QString FolderFault(const QString& dir, const Row& row, const QStringList& written);

// The replace question about `fileName`, as the page's box shows it.
QString ReplaceQuestion(const QString& fileName);

// For an export that asks: queues the row's answer to the replace question
// and, when the export writes, OK for the notice `done` that follows ("" when
// the page shows none); returns the texts of the boxes the export shows.
QList<QStringList> AnswerBoxes(const Row& row, const QString& done);

// Whether a file dialog's filter ("file (*.userRef)", entries separated by
// ";;") lists `fileName`, case-sensitively, as the dialog does here.
bool Lists(const QString& filter, const QString& fileName);

} // namespace ExportNames

Q_DECLARE_METATYPE(ExportNames::Row)
