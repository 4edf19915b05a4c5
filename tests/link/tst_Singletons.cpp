/*
 * Checks the process-wide singletons. The configuration flags start cleared and the device model
 * starts empty. Eight threads released together build a single shared SlowToBuild. The serial port
 * holder hands out two distinct closed ports and empty mode texts. A second thread gets the same
 * configuration and holder pointers as the test thread. QtTest runs the slots in declaration
 * order, so the flag test sees the state a fresh process gives.
 */
#include "link/DeviceModel.h"
#include "link/SerialPortHolder.h"
#include "link/Singleton.h"
#include "link/qxCfgData.h"

#include "TintaroTest.h"
#include <QSerialPort>

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// A type whose construction is slow, so that threads racing for the first
// instance really overlap inside GetInstance.
struct SlowToBuild {
    // Counts constructor runs over all threads. It is atomic so the count stays exact even if two
    // threads construct at once.
    static std::atomic<int> built;
    SlowToBuild()
    {
        ++built;
        // The pause holds the first constructor open, so the other threads reach GetInstance while
        // no instance is finished yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int value = 0;
};
// Nothing resets the count, so the expected count of 1 holds only while no other code creates a
// Singleton<SlowToBuild>.
std::atomic<int> SlowToBuild::built{0};

} // namespace

class tst_Singletons : public QObject
{
    Q_OBJECT
private slots:
    // Runs first, while the flags are as a fresh process makes them.
    void freshConfigFlagsAreZero()
    {
        qxCfgData* cfg = qxCfgData::GetInstance();
        QVERIFY(cfg != nullptr);
        QCOMPARE(cfg->debugEnabled, false);
        QCOMPARE(cfg->serialPortMode, 0);
        QCOMPARE(cfg->probeMode, 0);
        QVERIFY(DeviceModel.isEmpty());
    }

    void racingThreadsGetOneInstance()
    {
        constexpr int kThreads = 8;
        // The threads spin on this flag, so all eight call GetInstance at about the same moment
        // rather than one by one as they are created.
        std::atomic<bool> go{false};
        std::vector<SlowToBuild*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // i is captured by value because the loop variable moves on. Each thread writes only
            // its own slot of seen, so the vector is shared without a race.
            threads.emplace_back([&, i] {
                while (!go.load())
                    std::this_thread::yield();
                seen[i] = Singleton<SlowToBuild>::GetInstance();
            });
        }
        go = true;
        for (auto& t : threads)
            t.join();

        // One construction in total, however the eight calls interleaved.
        QCOMPARE(SlowToBuild::built.load(), 1);
        for (SlowToBuild* p : seen)
            QCOMPARE(p, seen.front());
        QVERIFY(seen.front() != nullptr);
        QCOMPARE(Singleton<SlowToBuild>::GetInstance(), seen.front());
        QCOMPARE(Singleton<SlowToBuild>::GetInstance()->value, 0); // value-initialised
    }

    void holderStartsWithTwoClosedUnnamedPorts()
    {
        SerialPortHolder* holder = SerialPortHolder::GetInstance();
        QCOMPARE(SerialPortHolder::GetInstance(), holder);

        QSerialPort* instrument = holder->GetInstrumentPort();
        QSerialPort* second = holder->GetSecondPort();
        QVERIFY(instrument != nullptr);
        QVERIFY(second != nullptr);
        QVERIFY(instrument != second);
        QVERIFY(!instrument->isOpen());
        QVERIFY(!second->isOpen());
        QVERIFY(instrument->portName().isEmpty());
        QCOMPARE(instrument->parent(), nullptr);
        // Repeated calls give back the same port objects rather than new ones.
        QCOMPARE(holder->GetInstrumentPort(), instrument);
        QCOMPARE(holder->GetSecondPort(), second);

        QVERIFY(holder->syncModeText.isEmpty());
        QVERIFY(holder->speedModeText.isEmpty());
        QVERIFY(holder->averagingText.isEmpty());
        QVERIFY(holder->integrationTimeText.isEmpty());
    }

    void sameInstanceFromAnotherThread()
    {
        qxCfgData* here = qxCfgData::GetInstance();
        SerialPortHolder* holderHere = SerialPortHolder::GetInstance();
        qxCfgData* there = nullptr;
        SerialPortHolder* holderThere = nullptr;
        std::thread t([&] {
            there = qxCfgData::GetInstance();
            holderThere = SerialPortHolder::GetInstance();
        });
        // Joining before the comparisons makes the thread's writes to there and holderThere
        // visible here.
        t.join();
        QCOMPARE(there, here);
        QCOMPARE(holderThere, holderHere);
    }
};

TINTARO_TEST_MAIN(tst_Singletons)
#include "tst_Singletons.moc"
