// Which groups a fit takes and which matrix a fit that composes with the
// channel's matrix composes with: a composed fit takes no raw readings, one
// written as the channel's matrix none through a matrix; a composed fit
// composes with the one every measured group's readings went through; when
// they do not share one, which groups to measure again (measured while the
// matrix was not known, or through another matrix than the channel holds
// now or, when that is not known, than the first group), in words of both
// languages. What a page keeps of its groups (GroupOrigins): their mode and
// kind, the one-group view, and what refuses a fit of them.

#include "TaggedMatrix.h"
#include "TintaroTest.h"

#include "calibration/GroupMatrices.h"
#include "calibration/GroupOrigins.h"

#include <QScopeGuard>

namespace
{

using Matrix = ChannelRecord::Matrix;

using Kind = GroupMatrices::Kind;

// "typed": values typed or imported; "raw": raw readings; "none": no values
// of the page's; "unknown": measured while the channel's matrix was not
// known; a tag: measured through it.
QList<GroupMatrices::Group> Groups(const QStringList& groups)
{
    QList<GroupMatrices::Group> out;
    for (const QString& g : groups) {
        GroupMatrices::Group group;
        group.kind = g == QLatin1String("typed") ? Kind::Entered
            : g == QLatin1String("raw")          ? Kind::Raw
            : g == QLatin1String("none")         ? Kind::None
                                                 : Kind::Through;
        group.through.channel = 7;
        if (group.kind == Kind::Through && g != QLatin1String("unknown"))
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
        // Raw readings went through no matrix: they are refused (Suited),
        // and the others share what they share.
        QTest::newRow("raw groups beside groups through one matrix")
            << QStringList{"raw", "A", "none", "raw"} << "B"
            << "A"
            << ""
            << "" << 0;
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
        QCOMPARE(s.unsuited, GroupMatrices::Suited(Groups(groups), GroupMatrices::Fit::Composed).unsuited);
        QCOMPARE(s.Refused(), !unknown.isEmpty() || !other.isEmpty() || !s.unsuited.isEmpty());
        if (!s.other.isEmpty())
            QCOMPARE(s.keptGroup, keptGroup);
        QCOMPARE(GroupMatrices::Refusal(s).isEmpty(), !s.Refused());
    }

    // The groups a fit cannot take: raw readings for one that composes with
    // the channel's matrix, readings through a matrix for one that is the
    // channel's matrix itself. Typed or imported values, and groups without
    // values, suit either.
    void suited_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<QString>("raw");
        QTest::newRow("no group") << QStringList{} << ""
                                  << "";
        QTest::newRow("typed and empty groups") << QStringList{"typed", "none", "typed"} << ""
                                                << "";
        QTest::newRow("raw readings only") << QStringList{"raw", "raw", "typed"} << "1,2"
                                           << "";
        QTest::newRow("readings through a matrix only") << QStringList{"A", "unknown", "none", "B"} << ""
                                                        << "1,2,4";
        QTest::newRow("both") << QStringList{"A", "raw", "typed", "raw", "B"} << "2,4"
                              << "1,5";
    }

    void suited()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, composed);
        QFETCH(QString, raw);
        const GroupMatrices::Shared c = GroupMatrices::Suited(Groups(groups), GroupMatrices::Fit::Composed);
        const GroupMatrices::Shared r = GroupMatrices::Suited(Groups(groups), GroupMatrices::Fit::Raw);
        QCOMPARE(Numbers(c.unsuited), composed);
        QCOMPARE(Numbers(r.unsuited), raw);
        QCOMPARE(c.Refused(), !composed.isEmpty());
        QCOMPARE(r.Refused(), !raw.isEmpty());
        QVERIFY(!c.matrix && !r.matrix);
        QVERIFY(c.unknown.isEmpty() && c.other.isEmpty() && r.unknown.isEmpty() && r.other.isEmpty());
    }

    // One coefficient is the same as another as the probe keeps them: within
    // the digits a single-precision register drops. A value that is no
    // number is the same as none, an infinite one only as itself.
    void sameCoefficient_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << 1.25 << 1.25 << true;
        QTest::newRow("as a register answers it") << 1.0234568 << double(1.023457f) << true;
        QTest::newRow("near zero") << 0.0 << 1e-8 << true;
        QTest::newRow("another value") << 0.9876543 << 0.98 << false;
        QTest::newRow("beyond the register's digits") << 1.0 << 1.0001 << false;
        QTest::newRow("no number") << nan << nan << false;
        QTest::newRow("no number and a number") << nan << 1.0 << false;
        QTest::newRow("infinite and itself") << inf << inf << true;
        QTest::newRow("infinite and a number") << inf << 1.0 << false;
        QTest::newRow("infinite and a huge number") << inf << 1e300 << false;
        QTest::newRow("infinite of both signs") << inf << -inf << false;
    }

    void sameCoefficient()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, same);
        QCOMPARE(ChannelRecord::SameCoefficient(a, b), same);
        QCOMPARE(ChannelRecord::SameCoefficient(b, a), same);
        ChannelRecord::Matrix m{1, 0, 0, 0, 1, 0, 0, 0, 1};
        ChannelRecord::Matrix n = m;
        m[4] = a;
        n[4] = b;
        QCOMPARE(ChannelRecord::SameMatrix(m, n), same);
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
        QVERIFY(ChannelRecord::SameMatrix(written, answered));
        Matrix other = written;
        other[4] = 0.98;
        QVERIFY(!ChannelRecord::SameMatrix(written, other));
        const auto measured = [](const Matrix& m) {
            GroupMatrices::Group g;
            g.kind = Kind::Through;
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
            QVERIFY(s.matrix && ChannelRecord::SameMatrix(*s.matrix, written));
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

    // The words of a group a fit cannot take, for one group and for several,
    // beside those of the matrices.
    void refusalOfKinds_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("composed"); // else the fit is the channel's matrix
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("one raw group, composed")
            << QStringList{"raw", "A"} << true
            << "Group 1 was measured raw, with ReGen not ticked: measure it again with ReGen ticked!"
            << QString::fromUtf8("第1组是未勾选“再生成”时以原始模式测量的：请勾选“再生成”后重新测量该组！");
        QTest::newRow("two raw groups, composed")
            << QStringList{"A", "raw", "raw"} << true
            << "Groups 2, 3 were measured raw, with ReGen not ticked: measure these groups again with ReGen "
               "ticked!"
            << QString::fromUtf8(
                   "第2, 3组是未勾选“再生成”时以原始模式测量的：请勾选“再生成”后重新测量这些组！");
        QTest::newRow("one group through a matrix, raw")
            << QStringList{"raw", "A", "typed"} << false
            << "Group 2 was measured through the memory channel's matrix, with ReGen ticked: measure it "
               "again with ReGen not ticked!"
            << QString::fromUtf8(
                   "第2组是勾选“再生成”时通过通道的矩阵测量的：请取消勾选“再生成”后重新测量该组！");
        QTest::newRow("two groups through a matrix, raw")
            << QStringList{"A", "unknown"} << false
            << "Groups 1, 2 were measured through the memory channel's matrix, with ReGen ticked: measure "
               "these groups again with ReGen not ticked!"
            << QString::fromUtf8(
                   "第1, 2组是勾选“再生成”时通过通道的矩阵测量的：请取消勾选“再生成”后重新测量这些组！");
        QTest::newRow("raw, unknown and another matrix, composed")
            << QStringList{"raw", "unknown", "A", "B"} << true
            << "Group 1 was measured raw, with ReGen not ticked: measure it again with ReGen ticked! Group 2 "
               "was measured while the memory channel's matrix was not known: read the channel, then "
               "measure the group again! Group 4 was measured through another matrix of the memory "
               "channel than group 3: measure the group again!"
            << QString::fromUtf8("第1组是未勾选“再生成”时以原始模式测量的：请勾选“再生成”后重新测量该组！"
                                 " 第2组是在通道的矩阵未知时测量的：请先读取通道，再重新测量该组！"
                                 " 第4组与第3组是通过通道的不同矩阵测量的：请重新测量该组！");
    }

    void refusalOfKinds()
    {
        QFETCH(QStringList, groups);
        QFETCH(bool, composed);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        const GroupMatrices::Shared s = composed
            ? GroupMatrices::Of(Groups(groups), std::nullopt)
            : GroupMatrices::Suited(Groups(groups), GroupMatrices::Fit::Raw);
        QCOMPARE(GroupMatrices::Refusal(s), english);
        QVERIFY(TintaroTest::UseChinese(true));
        QCOMPARE(GroupMatrices::Refusal(s), chinese);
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

    // What the page keeps of each group: the mode it was measured in and what
    // its readings went through (channel and matrix); a fit names the first
    // group of another mode or channel among those it uses. Typed values have
    // no channel and ask for no matrix; values measured while the probe's
    // channel was not known fit none; the one-group view swaps group 1 and the
    // white group and back.
    void origins()
    {
        const auto through = [](int channel, double m0 = 1.0) {
            ChannelRecord::Through t;
            t.channel = channel;
            if (channel >= 0)
                t.matrix = ChannelRecord::Matrix{m0, 0, 0, 0, 1, 0, 0, 0, 1};
            return t;
        };
        GroupOrigins o;
        QCOMPARE(o.FirstInOtherMode(5, DisplayMode::XYZ), 0);
        o.Measured(1, DisplayMode::XYZ, through(1));
        o.Measured(2, DisplayMode::XyLv, through(1));
        o.Entered(3, DisplayMode::XyLv);
        o.Measured(4, DisplayMode::XYZ, through(2, 2.0));
        QCOMPARE(o.FirstInOtherMode(1, DisplayMode::XYZ), 0);
        QCOMPARE(o.FirstInOtherMode(4, DisplayMode::XYZ), 2);
        QCOMPARE(o.FirstInOtherMode(4, DisplayMode::XyLv), 1);
        QCOMPARE(o.FirstThroughOtherChannel(3, 1), 0);
        QCOMPARE(o.FirstThroughOtherChannel(4, 1), 4);
        QCOMPARE(o.FirstThroughOtherChannel(5, 2), 1);
        QCOMPARE(GroupOrigins::ModeName(o.Of(2).mode), QStringLiteral("xyLv"));
        QCOMPARE(GroupOrigins::ModeName(o.Of(1).mode), QStringLiteral("XYZ"));
        const QList<GroupMatrices::Group> groups = o.Matrices(5);
        QCOMPARE(groups.size(), 5);
        QCOMPARE(groups[0].kind, Kind::Through);
        QCOMPARE(groups[1].kind, Kind::Through);
        QCOMPARE(groups[2].kind, Kind::Entered);
        QCOMPARE(groups[3].kind, Kind::Through);
        QCOMPARE(groups[4].kind, Kind::None);
        QCOMPARE((*groups[3].through.matrix)[0], 2.0);

        o.EnterOneGroup();
        QCOMPARE(o.Of(1).through.channel, 2);
        QCOMPARE(o.FirstThroughOtherChannel(1, 1), 1);
        o.Measured(1, DisplayMode::XyLv, through(3)); // the white group measured again
        o.LeaveOneGroup();
        QCOMPARE(o.Of(1).through.channel, 1);
        QCOMPARE(o.Of(4).through.channel, 3);
        QCOMPARE(o.FirstInOtherMode(4, DisplayMode::XyLv), 1);

        o.Clear(1);
        QCOMPARE(o.Of(1).kind, Kind::None);
        o.ClearAll();
        QCOMPARE(o.FirstInOtherMode(5, DisplayMode::XYZ), 0);
        QCOMPARE(o.FirstThroughOtherChannel(5, 9), 0);
        QCOMPARE(o.Matrices(5)[0].kind, Kind::None);

        o.Measured(1, DisplayMode::XYZ, through(1));
        o.Measured(2, DisplayMode::XYZ, through(-1));
        QVERIFY(o.Of(2).kind == Kind::Through && !o.Of(2).through.matrix);
        QCOMPARE(o.FirstThroughOtherChannel(1, 1), 0);
        QCOMPARE(o.FirstThroughOtherChannel(3, 1), 2);
        QCOMPARE(o.FirstThroughOtherChannel(3, -1), 1);
        o.Entered(2, DisplayMode::XYZ); // typed over it
        QCOMPARE(o.Of(2).kind, Kind::Entered);
        QCOMPARE(o.FirstThroughOtherChannel(3, 1), 0);
        o.Measured(2, DisplayMode::XYZ, through(-1));
        o.EnterOneGroup();
        o.LeaveOneGroup();
        QVERIFY(o.Of(2).kind == Kind::Through && o.Of(2).through.channel < 0);

        // Raw readings went through no channel: a fit that composes refuses
        // them, one written as the channel's matrix takes them and refuses
        // the groups measured through a matrix. A group of another mode is
        // said first.
        o.ClearAll();
        o.MeasuredRaw(1, DisplayMode::XYZ);
        o.Entered(2, DisplayMode::XYZ);
        o.Measured(3, DisplayMode::XYZ, through(1));
        QCOMPARE(o.Of(1).kind, Kind::Raw);
        QCOMPARE(o.FirstThroughOtherChannel(3, 2), 3);
        const GroupMatrices::Fit composed = GroupMatrices::Fit::Composed;
        const GroupMatrices::Fit raw = GroupMatrices::Fit::Raw;
        QCOMPARE(o.Refusal(2, DisplayMode::XYZ, raw), QString());
        QCOMPARE(o.Refusal(3, DisplayMode::XYZ, raw),
            QString("Group 3 was measured through the memory channel's matrix, with ReGen ticked: measure it "
                    "again with ReGen not ticked!"));
        QCOMPARE(o.Refusal(3, DisplayMode::XYZ, composed),
            QString("Group 1 was measured raw, with ReGen not ticked: measure it again with ReGen ticked!"));
        QCOMPARE(o.Refusal(3, DisplayMode::XyLv, composed),
            QString("Group 1 was measured in XYZ: measure it again in xyLv"));
        QVERIFY(TintaroTest::UseChinese(true));
        QCOMPARE(o.Refusal(3, DisplayMode::XyLv, composed),
            QString::fromUtf8("组1是在XYZ模式下测量的：请在xyLv模式下重新测量"));
        QVERIFY(TintaroTest::UseChinese(false));
        o.Clear(1);
        QCOMPARE(o.Refusal(5, DisplayMode::XYZ, composed), QString());
        o.EnterOneGroup(); // group 4 has no values: nothing refuses one group
        QCOMPARE(o.Refusal(1, DisplayMode::XyLv, raw), QString());
    }
};

TINTARO_TEST_MAIN(tst_GroupMatrices)
#include "tst_GroupMatrices.moc"
