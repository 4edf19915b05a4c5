// How a write into a memory channel ended, as its steps tell the record of
// the channels: nothing when no register write was answered or perhaps
// taken; otherwise a change of the channel that leaves its matrix known when
// the nine matrix registers were all answered, and the channel half-written
// when the write stopped inside the matrix.

#include "TaggedMatrix.h"
#include "TintaroTest.h"

#include "link/ChannelRecord.h"
#include "link/WriteSteps.h"

#include <memory>

namespace
{

// A write as every writer makes it: the channel command, the nine matrix
// registers, the name, the date and the white point, then a step that
// writes no register (a read back).
QList<WriteSteps::Step> Steps()
{
    QList<WriteSteps::Step> steps;
    const auto step = [](const QString& command, int reg) {
        WriteSteps::Step s;
        s.command = [command] { return command; };
        s.reg = reg;
        return s;
    };
    steps << step(QStringLiteral("MCH,07"), -1);
    for (int reg = 0; reg < 9; ++reg)
        steps << step(QStringLiteral("CMW,%1,%2").arg(reg).arg(2 + reg / 10.0), reg);
    steps << step(QStringLiteral("CMW,11,NEW"), 11) << step(QStringLiteral("CMW,12,2024-05-01 10:00:00"), 12);
    for (int reg = 14; reg <= 16; ++reg)
        steps << step(QStringLiteral("CMW,%1,0.3").arg(reg), reg);
    steps << step(QStringLiteral("STR,3"), -1);
    return steps;
}

// The index in Steps() of the step that writes `reg`.
int StepOf(int reg)
{
    const QList<WriteSteps::Step> steps = Steps();
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).reg == reg)
            return i;
    }
    return -1;
}

} // namespace

class tst_WriteStepsRecord : public QObject
{
    Q_OBJECT

private slots:
    // Channel 7 was read whole (matrix A), then written with matrix B.
    void record_data()
    {
        QTest::addColumn<int>("channel"); // the write's; -1: not known
        QTest::addColumn<int>("failed"); // the step that failed, -1: none
        QTest::addColumn<QString>("how"); // "refused", "unanswered" or "kept back"
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("matrix"); // channel 7's afterwards, "-": not known
        QTest::addColumn<bool>("halfWritten");

        const QString refused = QStringLiteral("refused");
        const QString unanswered = QStringLiteral("unanswered");
        const QString keptBack = QStringLiteral("kept back");
        QTest::newRow("every step answered") << 7 << -1 << QString() << true << "B" << false;
        // No register was written: the channel holds what it did.
        QTest::newRow("the channel command refused") << 7 << 0 << refused << false << "A" << false;
        QTest::newRow("the channel command unanswered") << 7 << 0 << unanswered << false << "A" << false;
        QTest::newRow("the first register refused") << 7 << StepOf(0) << refused << false << "A" << false;
        QTest::newRow("the first register kept back") << 7 << StepOf(0) << keptBack << false << "A" << false;
        // Stopped inside the matrix: part of it new, part old.
        QTest::newRow("the first register unanswered") << 7 << StepOf(0) << unanswered << true << "-" << true;
        QTest::newRow("refused inside the matrix") << 7 << StepOf(4) << refused << true << "-" << true;
        QTest::newRow("unanswered inside the matrix") << 7 << StepOf(4) << unanswered << true << "-" << true;
        QTest::newRow("kept back inside the matrix") << 7 << StepOf(4) << keptBack << true << "-" << true;
        QTest::newRow("the last matrix register refused") << 7 << StepOf(8) << refused << true << "-" << true;
        QTest::newRow("the last matrix register unanswered")
            << 7 << StepOf(8) << unanswered << true << "-" << true;
        // Stopped after the matrix: the matrix is the one sent, whatever
        // became of the rest.
        QTest::newRow("the name refused") << 7 << StepOf(11) << refused << true << "B" << false;
        QTest::newRow("the name unanswered") << 7 << StepOf(11) << unanswered << true << "B" << false;
        QTest::newRow("the name kept back") << 7 << StepOf(11) << keptBack << true << "B" << false;
        QTest::newRow("the white point unanswered") << 7 << StepOf(16) << unanswered << true << "B" << false;
        QTest::newRow("the read back unanswered")
            << 7 << StepOf(16) + 1 << unanswered << true << "B" << false;
        // Into a channel nobody knew: every channel may have changed.
        QTest::newRow("a channel not known, every step answered")
            << -1 << -1 << QString() << true << "-" << false;
        QTest::newRow("a channel not known, the first register refused")
            << -1 << StepOf(0) << refused << false << "A" << false;
        QTest::newRow("a channel not known, unanswered inside the matrix")
            << -1 << StepOf(4) << unanswered << true << "-" << false;
    }

    void record()
    {
        QFETCH(int, channel);
        QFETCH(int, failed);
        QFETCH(QString, how);
        QFETCH(bool, recorded);
        QFETCH(QString, matrix);
        QFETCH(bool, halfWritten);

        ChannelRecord* record = ChannelRecord::Instance();
        QVERIFY(record->Found(7, record->Now(), TaggedMatrix::Of("A")));
        const quint64 before = record->Now();
        QObject writer;
        WriteSteps::Result result;
        result.failed = failed;
        result.mayBeTaken = how == QLatin1String("unanswered");
        result.silent = result.mayBeTaken;
        result.notSent = how == QLatin1String("kept back");
        const quint64 at = WriteSteps::Record(channel, Steps(), result, TaggedMatrix::Of("B"), &writer);

        QCOMPARE(at != 0, recorded);
        QCOMPARE(record->Now(), recorded ? before + 1 : before);
        if (recorded)
            QCOMPARE(at, record->Now());
        // Another window's values are overtaken; the writer's own are not.
        QCOMPARE(record->ChangedSince(7, before),
            recorded ? ChannelRecord::Cause::Window : ChannelRecord::Cause::None);
        QCOMPARE(record->ChangedSince(7, before, &writer), ChannelRecord::Cause::None);
        QCOMPARE(TaggedMatrix::TagOf(record->MatrixOf(7)), matrix);
        QCOMPARE(record->Holds(7).halfWritten, halfWritten);
        QCoreApplication::processEvents(); // the notice is heard in this case
    }
};

TINTARO_TEST_MAIN(tst_WriteStepsRecord)
#include "tst_WriteStepsRecord.moc"
