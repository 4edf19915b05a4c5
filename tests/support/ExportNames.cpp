/*
 * Test-table helpers for the names typed into an export's save dialog. Rows builds one expected
 * outcome for each name; AddRows turns them into a QTest column. A test first calls Prepare, which
 * seeds the folder with OldBytes files. It then calls AnswerBoxes to queue ModalAnswerer answers
 * before the export runs. Afterwards FolderFault compares the folder with the row, and Lists
 * checks a dialog filter against a file name.
 */
#include "ExportNames.h"

#include "ModalAnswerer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace ExportNames
{

namespace
{
// Names with digits after a dot, a date first.
QStringList DottedNames()
{
    return QStringList{
        QStringLiteral("panel A 2024.06.01"), QStringLiteral("gamma2.2"), QStringLiteral("panel_v1.2")};
}
} // namespace

// Most rows copy `bare` and change only what differs, so their written name and listed flag stay
// the bare case's: for extension "userRef", typed "data" gives written "data.userRef", listed
// true.
QList<QPair<QString, Row>> Rows(const QString& extension, Existing existing)
{
    const QString typed = QStringLiteral("data.") + extension;
    QList<QPair<QString, Row>> rows;
    auto add = [&rows](const QString& tag, const Row& row) { rows.append({tag, row}); };

    Row bare;
    bare.typed = QStringLiteral("data");
    bare.written = typed;
    bare.listed = true;
    add(QStringLiteral("bare name"), bare);

    Row besideOther = bare;
    // The bare "data" file is present but never written, so FolderFault reports it if the export
    // changes it.
    besideOther.present = QStringList{QStringLiteral("data")};
    add(QStringLiteral("bare name beside a bare file of another type"), besideOther);

    Row full = bare;
    full.typed = typed;
    add(QStringLiteral("name with the extension"), full);

    Row other;
    other.typed = QStringLiteral("data.txt");
    other.written = QStringLiteral("data.txt");
    // Not listed, because Lists matches only the export's own extension pattern.
    other.listed = false;
    add(QStringLiteral("name with another extension"), other);

    // Digits after a dot belong to the name: a date or a version gets the
    // extension, and the file that another export wrote under that name
    // (or an old bare one) is neither asked about nor touched.
    for (const QString& dotted : DottedNames()) {
        // For example, "gamma2.2" with extension "csv" must be written as "gamma2.2.csv".
        Row row = bare;
        row.typed = dotted;
        row.written = dotted + QLatin1Char('.') + extension;
        add(QStringLiteral("dotted name ") + dotted, row);
    }
    Row besideOtherType = bare;
    besideOtherType.typed = DottedNames().first();
    besideOtherType.written = besideOtherType.typed + QLatin1Char('.') + extension;
    // The other type never equals `extension`: "userRef" for csv, "csv" for anything else.
    const QString otherType
        = extension == QLatin1String("csv") ? QStringLiteral("userRef") : QStringLiteral("csv");
    // Both neighbours are present but not written, so each must keep its old bytes.
    besideOtherType.present
        = QStringList{besideOtherType.typed, besideOtherType.typed + QLatin1Char('.') + otherType};
    add(QStringLiteral("dotted name beside that name's file of another type"), besideOtherType);

    Row trailingDot = bare;
    // Copied from bare, so "data." must end up written as "data.userRef", without a doubled dot.
    trailingDot.typed = QStringLiteral("data.");
    add(QStringLiteral("name with a trailing dot"), trailingDot);

    // Kept as typed; the filter's pattern is of the other case.
    Row otherCase;
    // For example, "data.USERREF" is written as typed but is not listed, since Lists compares
    // case-sensitively.
    otherCase.typed = QStringLiteral("data.") + extension.toUpper();
    otherCase.written = otherCase.typed;
    otherCase.listed = false;
    add(QStringLiteral("name with the extension in other case"), otherCase);

    // Built fresh rather than copied from bare, so `written` stays empty: the kept case writes
    // nothing, and FolderFault ignores the empty name.
    Row kept;
    kept.typed = QStringLiteral("data");
    kept.present = QStringList{typed, QStringLiteral("data")};
    kept.existing = typed;
    if (existing == Asks) {
        kept.replace = false;
        add(QStringLiteral("bare name, the file exists: kept"), kept);

        // Copied from bare, so the replaced file is the one written and must no longer hold its
        // old bytes.
        Row replaced = bare;
        replaced.present = QStringList{typed};
        replaced.existing = typed;
        replaced.replace = true;
        add(QStringLiteral("bare name, the file exists: replaced"), replaced);
    } else {
        // Copied from kept, so nothing is written; only the typed file is present beforehand.
        Row refused = kept;
        refused.present = QStringList{typed};
        add(QStringLiteral("bare name, the file exists: refused"), refused);
    }
    return rows;
}

void AddRows(const QString& extension, Existing existing)
{
    // The column name must match the QFETCH name in the test.
    QTest::addColumn<Row>("name");
    for (const auto& row : Rows(extension, existing))
        QTest::newRow(qPrintable(row.first)) << row.second;
}

// The content differs for each name, so FolderFault can tell an untouched file apart: "data" gives
// "[Kept]\nfile=data\n".
QByteArray OldBytes(const QString& fileName)
{
    // Readable as INI, so that an export that updates a settings file in
    // place can take it.
    return "[Kept]\nfile=" + fileName.toUtf8() + "\n";
}

bool Prepare(const QString& dir, const Row& row)
{
    QDir folder(dir);
    // Any earlier content goes, so each row starts from only its present files.
    if (!folder.removeRecursively() || !QDir().mkpath(dir))
        return false;
    for (const QString& name : row.present) {
        QFile file(folder.filePath(name));
        // A short write counts as a failure, just as a failed open does.
        if (!file.open(QIODevice::WriteOnly) || file.write(OldBytes(name)) != OldBytes(name).size())
            return false;
    }
    return true;
}

QString FolderFault(const QString& dir, const Row& row, const QStringList& written)
{
    const QDir folder(dir);
    QStringList faults;
    // Expected means the present files plus each non-empty written name.
    QSet<QString> expected;
    for (const QString& name : row.present)
        expected.insert(name);
    for (const QString& name : written) {
        if (!name.isEmpty())
            expected.insert(name);
    }
    const QStringList there
        = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : there) {
        if (!expected.contains(name))
            faults << QStringLiteral("%1 was written").arg(name);
    }
    for (const QString& name : expected) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            faults << QStringLiteral("%1 is missing").arg(name);
            continue;
        }
        // A written file that still equals OldBytes was not rewritten; a file that was not written
        // but differs from OldBytes was changed.
        const bool old = file.readAll() == OldBytes(name);
        if (written.contains(name) && old)
            faults << QStringLiteral("%1 still holds its old bytes").arg(name);
        else if (!written.contains(name) && !old)
            faults << QStringLiteral("%1 was changed").arg(name);
    }
    // Sorted so the message does not depend on QSet iteration order.
    faults.sort();
    return faults.join(QStringLiteral("; "));
}

QString ReplaceQuestion(const QString& fileName)
{
    // This must equal the box's label text exactly, since tests compare it with
    // ModalAnswerer::AllTexts.
    return fileName + QStringLiteral(" already exists.\nDo you want to replace it?");
}

QList<QStringList> AnswerBoxes(const Row& row, const QString& done)
{
    QList<QStringList> boxes;
    // The replace answer is queued before the done notice, in the order the boxes appear.
    if (!row.existing.isEmpty()) {
        if (row.replace)
            ModalAnswerer::AcceptNext();
        else
            ModalAnswerer::RejectNext();
        // The box shows one label, hence a one-element list.
        boxes << QStringList{ReplaceQuestion(row.existing)};
    }
    // No done notice is expected when nothing is written.
    if (!row.written.isEmpty() && !done.isEmpty()) {
        ModalAnswerer::AcceptNext();
        boxes << QStringList{done};
    }
    return boxes;
}

bool Lists(const QString& filter, const QString& fileName)
{
    // Captures the text inside parentheses: "file (*.userRef)" gives "*.userRef".
    static const QRegularExpression patternsOf(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString& entry : filter.split(QStringLiteral(";;"))) {
        const QRegularExpressionMatch m = patternsOf.match(entry);
        // An entry without parentheses is used whole as its patterns.
        const QString patterns = m.hasMatch() ? m.captured(1) : entry;
        for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The wildcard pattern is anchored and case-sensitive, so "*.userRef" does not match
            // "data.USERREF".
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
            if (re.match(fileName).hasMatch())
                return true;
        }
    }
    return false;
}

} // namespace ExportNames
