// Which matrix a fit that composes with the channel's matrix composes with:
// the one every measured group's readings went through; when they do not
// share one, which groups to measure again (measured while the matrix was
// not known, or through another matrix than the channel holds now or, when
// that is not known, than the first group), in words of both languages.

#include "TaggedMatrix.h"
#include "TintaroTest.h"

#include "calibration/GroupMatrices.h"

#include <QScopeGuard>

namespace
{

using Matrix = ChannelRecord::Matrix;

// "typed": values typed or imported, or raw readings; "unknown": measured
// while the channel's matrix was not known; a tag: measured through it.
QList<GroupMatrices::Group> Groups(const QStringList& groups)
{
    QList<GroupMatrices::Group> out;
    for (const QString& g : groups) {
        GroupMatrices::Group group;
        group.measured = g != QLatin1String("typed");
        group.through.channel = 7;
        if (group.measured && g != QLatin1String("unknown"))
            group.through.matrix = TaggedMatrix::Of(g);
        out << group;
    }
    return out;
}

QString Numbers(const QList<int>& groups)
{
    QStringList numbers;
    for (int g : groups)
        numbers << QString::number(g);
    return numbers.join(QLatin1Char(','));
}

} // namespace

class tst_GroupMatrices : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TintaroTest::UseChinese(false); }

    void shared_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("current"); // the channel's matrix now, "-": not known
        QTest::addColumn<QString>("shared"); // "-": none
        QTest::addColumn<QString>("unknown"); // groups to measure again
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("keptGroup");

        QTest::newRow("no group") << QStringList{} << "A"
                                  << "-"
                                  << ""
                                  << "" << 0;
        QTest::newRow("typed groups only") << QStringList{"typed", "typed"} << "A"
                                           << "-"
                                           << ""
                                           << "" << 0;
        QTest::newRow("all through the channel's matrix") << QStringList{"A", "A", "A"} << "A"
                                                          << "A"
                                                          << ""
                                                          << "" << 0;
        // What the readings went through counts, not what the channel holds
        // now: composed with it, the fit maps the probe's raw readings.
        QTest::newRow("all through a matrix the channel no longer holds") << QStringList{"A", "A"} << "B"
                                                                          << "A"
                                                                          << ""
                                                                          << "" << 0;
        QTest::newRow("all through one matrix, the channel's not known") << QStringList{"A", "A"} << "-"
                                                                         << "A"
                                                                         << ""
                                                                         << "" << 0;
        QTest::newRow("typed groups ask nothing") << QStringList{"typed", "A", "typed", "A"} << "B"
                                                  << "A"
                                                  << ""
                                                  << "" << 0;
        // Measured while the matrix was not known.
        QTest::newRow("one unknown") << QStringList{"A", "unknown", "A"} << "A"
                                     << "-"
                                     << "2"
                                     << "" << 0;
        QTest::newRow("all unknown") << QStringList{"unknown", "typed", "unknown"} << "A"
                                     << "-"
                                     << "1,3"
                                     << "" << 0;
        QTest::newRow("all unknown, the channel's not known") << QStringList{"unknown", "unknown"} << "-"
                                                              << "-"
                                                              << "1,2"
                                                              << "" << 0;
        // Measured again now, a group goes through what the channel holds:
        // the groups through another matrix than that go too.
        QTest::newRow("one unknown, the others through a matrix the channel no longer holds")
            << QStringList{"A", "unknown", "A"} << "B"
            << "-"
            << "2"
            << "1,3" << 0;
        QTest::newRow("one unknown, the channel's not known") << QStringList{"A", "unknown", "A"} << "-"
                                                              << "-"
                                                              << "2"
                                                              << "" << 1;
        // Through other matrices.
        QTest::newRow("one through another matrix than the channel's") << QStringList{"A", "B", "A"} << "A"
                                                                       << "-"
                                                                       << ""
                                                                       << "2" << 0;
        QTest::newRow("none through the channel's") << QStringList{"A", "B"} << "C"
                                                    << "-"
                                                    << ""
                                                    << "1,2" << 0;
        QTest::newRow("the channel's not known: against the first group") << QStringList{"A", "B", "B"} << "-"
                                                                          << "-"
                                                                          << ""
                                                                          << "2,3" << 1;
        QTest::newRow("the channel's not known: against the first measured group")
            << QStringList{"typed", "unknown", "B", "A"} << "-"
            << "-"
            << "2"
            << "4" << 3;
        QTest::newRow("unknown and another matrix") << QStringList{"unknown", "A", "B"} << "B"
                                                    << "-"
                                                    << "1"
                                                    << "2" << 0;
    }

    void shared()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, current);
        QFETCH(QString, shared);
        QFETCH(QString, unknown);
        QFETCH(QString, other);
        QFETCH(int, keptGroup);
        const std::optional<Matrix> now = current == QLatin1String("-")
            ? std::optional<Matrix>()
            : std::optional<Matrix>(TaggedMatrix::Of(current));
        const GroupMatrices::Shared s = GroupMatrices::Of(Groups(groups), now);
        QCOMPARE(TaggedMatrix::TagOf(s.matrix), shared);
        QCOMPARE(Numbers(s.unknown), unknown);
        QCOMPARE(Numbers(s.other), other);
        QCOMPARE(s.Refused(), !unknown.isEmpty() || !other.isEmpty());
        if (!s.other.isEmpty())
            QCOMPARE(s.keptGroup, keptGroup);
        QCOMPARE(GroupMatrices::Refusal(s).isEmpty(), !s.Refused());
    }

    // The probe keeps a coefficient in single precision and answers it with
    // seven digits: a matrix that differs from what the channel is known to
    // hold, or from another group's, only in the digits it drops is that
    // matrix; one that differs more is another, and the groups are refused.
    void sameAsTheProbeKeepsIt()
    {
        const Matrix written{1.0234568, 0.0123457, -0.0012346, 0, 0.9876543, 0, 0, 0, 1.1};
        Matrix answered = written; // as the probe answers a read of it
        for (double& v : answered)
            v = double(QString::number(v, 'g', 7).toFloat());
        QVERIFY(answered != written);
        QVERIFY(GroupMatrices::Same(written, answered));
        Matrix other = written;
        other[4] = 0.98;
        QVERIFY(!GroupMatrices::Same(written, other));
        const auto measured = [](const Matrix& m) {
            GroupMatrices::Group g;
            g.measured = true;
            g.through.channel = 1;
            g.through.matrix = m;
            return g;
        };
        const GroupMatrices::Group typed;
        QList<GroupMatrices::Group> groups{measured(written), measured(answered), typed};
        for (const std::optional<Matrix>& current :
            {std::optional<Matrix>(answered), std::optional<Matrix>()}) {
            const GroupMatrices::Shared s = GroupMatrices::Of(groups, current);
            QVERIFY(!s.Refused());
            QVERIFY(s.matrix && GroupMatrices::Same(*s.matrix, written));
        }
        groups[2] = measured(other);
        const GroupMatrices::Shared s = GroupMatrices::Of(groups, answered);
        QVERIFY(s.Refused());
        QCOMPARE(s.other, QList<int>{3});
        QVERIFY(!s.matrix);
    }

    // The refusal names the groups to measure again and why, in the language
    // of the moment.
    void refusal_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");

        QTest::newRow("nothing refused") << QStringList{"A", "A"} << "B" << QString() << QString();
        QTest::newRow("one unknown")
            << QStringList{"A", "unknown"} << "A"
            << "Group 2 was measured while the memory channel's matrix was not known: read the channel, then "
               "measure the group again!"
            << QString::fromUtf8("第2组是在通道的矩阵未知时测量的：请先读取通道，再重新测量该组！");
        QTest::newRow("two unknown")
            << QStringList{"unknown", "A", "unknown"} << "A"
            << "Groups 1, 3 were measured while the memory channel's matrix was not known: read the channel, "
               "then measure these groups again!"
            << QString::fromUtf8("第1, 3组是在通道的矩阵未知时测量的：请先读取通道，再重新测量这些组！");
        QTest::newRow("one through a matrix the channel no longer holds")
            << QStringList{"A", "B"} << "A"
            << "Group 2 was measured through a matrix the memory channel no longer holds: measure the group "
               "again!"
            << QString::fromUtf8("第2组是通过通道已不再保存的矩阵测量的：请重新测量该组！");
        QTest::newRow("two through a matrix the channel no longer holds")
            << QStringList{"A", "B", "C"} << "A"
            << "Groups 2, 3 were measured through a matrix the memory channel no longer holds: measure these "
               "groups again!"
            << QString::fromUtf8("第2, 3组是通过通道已不再保存的矩阵测量的：请重新测量这些组！");
        QTest::newRow("one through another matrix than the first group")
            << QStringList{"A", "A", "B"} << "-"
            << "Group 3 was measured through another matrix of the memory channel than group 1: measure the "
               "group again!"
            << QString::fromUtf8("第3组与第1组是通过通道的不同矩阵测量的：请重新测量该组！");
        QTest::newRow("two through another matrix than the first measured group")
            << QStringList{"typed", "A", "B", "C"} << "-"
            << "Groups 3, 4 were measured through another matrix of the memory channel than group 2: measure "
               "these groups again!"
            << QString::fromUtf8("第3, 4组与第2组是通过通道的不同矩阵测量的：请重新测量这些组！");
        QTest::newRow("unknown and another matrix")
            << QStringList{"unknown", "A", "B"} << "B"
            << "Group 1 was measured while the memory channel's matrix was not known: read the channel, then "
               "measure the group again! Group 2 was measured through a matrix the memory channel no longer "
               "holds: measure the group again!"
            << QString::fromUtf8("第1组是在通道的矩阵未知时测量的：请先读取通道，再重新测量该组！"
                                 " 第2组是通过通道已不再保存的矩阵测量的：请重新测量该组！");
    }

    void refusal()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, current);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        const std::optional<Matrix> now = current == QLatin1String("-")
            ? std::optional<Matrix>()
            : std::optional<Matrix>(TaggedMatrix::Of(current));
        const GroupMatrices::Shared s = GroupMatrices::Of(Groups(groups), now);
        QCOMPARE(GroupMatrices::Refusal(s), english);
        QVERIFY(TintaroTest::UseChinese(true));
        QCOMPARE(GroupMatrices::Refusal(s), chinese);
        QVERIFY(TintaroTest::UseChinese(false));
        QCOMPARE(GroupMatrices::Refusal(s), english);
    }
};

TINTARO_TEST_MAIN(tst_GroupMatrices)
#include "tst_GroupMatrices.moc"
