// Compared runs timed side by side: each round runs every one of them once,
// in an order that turns from round to round, and a figure of one run
// against another is taken round by round before its median, so that a busy
// stretch that slows one round leaves the figure where it is.

#include "TintaroTest.h"

#include "BenchStats.h"

#include <deque>
#include <vector>

namespace
{
using Rounds = std::vector<std::vector<double>>; // by round, then by run

Bench::SideBySide Kept(const Rounds& rounds)
{
    Bench::SideBySide runs(rounds.empty() ? 0 : rounds.front().size());
    for (const std::vector<double>& round : rounds)
        runs.Keep(round);
    return runs;
}
} // namespace

Q_DECLARE_METATYPE(Rounds)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<size_t>)

class tst_SideBySide : public QObject
{
    Q_OBJECT

private slots:
    // The figures of `run` against `reference` over fixed rounds. In most
    // rows a busy stretch slows both sides of some rounds: the medians of
    // each side, taken apart, tell another story than the rounds do.
    void figures_data()
    {
        QTest::addColumn<Rounds>("rounds");
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("reference");
        QTest::addColumn<std::vector<double>>("differences"); // round by round
        QTest::addColumn<double>("medianDifference");
        QTest::addColumn<double>("medianRatio");

        // Medians 12 and 20 apart (12 - 20 = -8, 12 / 20 = 0.6); round by
        // round the run takes 2 more, about 5 % more.
        const Rounds busy{{100, 98}, {10, 20}, {12, 11}, {11, 9}, {200, 190}};
        QTest::newRow("busy rounds") << busy << 0 << 1 << std::vector<double>{2, -10, 1, 2, 10} << 2.0
                                     << 200.0 / 190.0;
        QTest::newRow("busy rounds, the other way round")
            << busy << 1 << 0 << std::vector<double>{-2, 10, -1, -2, -10} << -2.0 << 190.0 / 200.0;
        // An even count: the mean of the two middle figures (the mean of all
        // would be 26.75, the medians of each side 51.5 apart).
        QTest::newRow("an even count of rounds")
            << Rounds{{13, 10}, {9, 10}, {1005, 1000}, {250, 150}} << 0 << 1
            << std::vector<double>{3, -1, 5, 100} << 4.0 << (1.3 + 1.005) / 2;
        // Three runs: the reference is any of them, and the rounds are
        // listed by run whatever order they ran in.
        QTest::newRow("three runs, against the last")
            << Rounds{{5, 50, 3}, {7, 400, 4}, {60, 70, 58}} << 0 << 2 << std::vector<double>{2, 3, 2} << 2.0
            << 5.0 / 3.0;
        QTest::newRow("three runs, against the first")
            << Rounds{{5, 50, 3}, {7, 400, 4}, {60, 70, 58}} << 1 << 0 << std::vector<double>{45, 393, 10}
            << 45.0 << 10.0;
        QTest::newRow("one round") << Rounds{{3, 4}} << 0 << 1 << std::vector<double>{-1} << -1.0 << 0.75;
    }

    void figures()
    {
        QFETCH(Rounds, rounds);
        QFETCH(int, run);
        QFETCH(int, reference);
        QFETCH(std::vector<double>, differences);
        QFETCH(double, medianDifference);
        QFETCH(double, medianRatio);

        const Bench::SideBySide runs = Kept(rounds);
        for (size_t r = 0; r < rounds.front().size(); ++r) {
            QCOMPARE(runs.Values(r).size(), rounds.size());
            for (size_t round = 0; round < rounds.size(); ++round)
                QCOMPARE(runs.Values(r).at(round), rounds.at(round).at(r));
        }
        QCOMPARE(runs.Differences(size_t(run), size_t(reference)), differences);
        QCOMPARE(runs.MedianDifference(size_t(run), size_t(reference)), medianDifference);
        QCOMPARE(runs.MedianRatio(size_t(run), size_t(reference)), medianRatio);
    }

    // Round r starts with run r mod count and goes on from there, so none
    // always goes first or right after another.
    void order_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("round");
        QTest::addColumn<std::vector<size_t>>("order");
        QTest::newRow("first round") << 3 << 0 << std::vector<size_t>{0, 1, 2};
        QTest::newRow("second round") << 3 << 1 << std::vector<size_t>{1, 2, 0};
        QTest::newRow("third round") << 3 << 2 << std::vector<size_t>{2, 0, 1};
        QTest::newRow("fourth round, as the first") << 3 << 3 << std::vector<size_t>{0, 1, 2};
        QTest::newRow("two runs, odd round") << 2 << 5 << std::vector<size_t>{1, 0};
        QTest::newRow("one run") << 1 << 4 << std::vector<size_t>{0};
    }

    void order()
    {
        QFETCH(int, count);
        QFETCH(int, round);
        QFETCH(std::vector<size_t>, order);
        QCOMPARE(Bench::SideBySide::Order(size_t(count), round), order);
        for (size_t i = 0; i < order.size(); ++i) {
            for (size_t j = 0; j < order.size(); ++j)
                QCOMPARE(Bench::SideBySide::Before(size_t(count), round, order[i], order[j]), i < j);
        }
    }

    // The runs run by the rounds themselves: each measure is filed under
    // its own run, whatever place it had in its round; warm-up rounds are
    // left out, and a round in which a run failed keeps nothing and ends
    // the rounds.
    void runsRounds()
    {
        std::vector<size_t> ran;
        std::deque<double> firstMeasures{7, 1000, 9, 11, 8};
        std::deque<double> secondMeasures{5, 1000, 6, 8, 6};
        const auto take = [&ran](size_t run, std::deque<double>& measures) {
            return [&ran, run, &measures] {
                ran.push_back(run);
                const double m = measures.front();
                measures.pop_front();
                return m;
            };
        };
        Bench::SideBySide runs({take(0, firstMeasures), take(1, secondMeasures)});
        QVERIFY(runs.RunRounds(1, 4));
        QCOMPARE(ran, (std::vector<size_t>{0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));
        QCOMPARE(runs.Values(0), (std::vector<double>{1000, 9, 11, 8}));
        QCOMPARE(runs.Values(1), (std::vector<double>{1000, 6, 8, 6}));
        QCOMPARE(runs.MedianDifference(0, 1), 2.5);

        Bench::SideBySide failing({[] { return 4.0; }, [] { return -1.0; }});
        QVERIFY(!failing.RunRounds(0, 3));
        QVERIFY(failing.Values(0).empty());
        QVERIFY(failing.Values(1).empty());
    }
};

TINTARO_TEST_MAIN(tst_SideBySide)
#include "tst_SideBySide.moc"
