// The port list rescans the system only after a device folder changed, and
// still follows the extra ports on every call.

#include "TintaroTest.h"

#include "platform/PortWatch.h"

#include <QFile>
#include <QTemporaryDir>

// Each PortWatch gets folders to watch and a function that returns the system's ports. ScanCount,
// or a local counter, shows how often that function ran.
class tst_PortWatch : public QObject
{
    Q_OBJECT

private slots:
    void rescansOnlyWhenTheFolderChanges()
    {
        QTemporaryDir dev;
        QList<PortEntry> system{{"ttyUSB0", dev.path() + "/ttyUSB0", "probe"}};
        // The lambda captures system by reference, so an edit to the list is seen only when the
        // watch calls the function again.
        PortWatch watch({dev.path()}, [&] { return system; });
        for (int i = 0; i < 10; ++i)
            QCOMPARE(watch.AvailablePorts().size(), 1);
        QCOMPARE(watch.ScanCount(), 1);
        // Time passing without a change in the folder must not cause a rescan.
        WaitMs(100);
        QCOMPARE(watch.ScanCount(), 1);

        // A port plugged in: the folder changes and the next call rescans.
        system.append({"ttyUSB1", dev.path() + "/ttyUSB1", "second"});
        // The list was edited first, so the rescan that the new file sets off already returns two
        // ports.
        QFile node(dev.path() + "/ttyUSB1");
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        // The folder change is noticed asynchronously, so the call is polled until it reports the
        // new port.
        QVERIFY(WaitFor([&] { return watch.AvailablePorts().size() == 2; }, 3000));
        QCOMPARE(watch.ScanCount(), 2);
        watch.AvailablePorts();
        QCOMPARE(watch.ScanCount(), 2);

        // Removed again.
        system.removeLast();
        QVERIFY(QFile::remove(dev.path() + "/ttyUSB1"));
        QVERIFY(WaitFor([&] { return watch.AvailablePorts().size() == 1; }, 3000));
        QCOMPARE(watch.ScanCount(), 3);
    }

    void extraPortsFollowWithoutAScan()
    {
        QTemporaryDir dev, sim;
        PortWatch watch({dev.path()}, [] { return QList<PortEntry>(); });
        const QString link = sim.path() + "/COM7";
        // Extra ports come from this variable as name=path, here COM7 pointing into a separate,
        // unwatched folder.
        qputenv("TINTARO_EXTRA_PORTS", ("COM7=" + link).toLocal8Bit());
        // The path does not exist yet, so the extra port is not listed.
        QVERIFY(watch.AvailablePorts().isEmpty());
        QFile f(link);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QList<PortEntry> ports = watch.AvailablePorts();
        QCOMPARE(ports.size(), 1);
        QCOMPARE(ports.first().name, QString("COM7"));
        QCOMPARE(ports.first().path, link);
        // The port appeared once its file existed, yet the system function ran only the first
        // time.
        QCOMPARE(watch.ScanCount(), 1);
        // Unsetting the variable drops the port on the next call, again without a scan.
        qunsetenv("TINTARO_EXTRA_PORTS");
        QVERIFY(watch.AvailablePorts().isEmpty());
    }

    void scansEveryTimeWhereNothingCanBeWatched()
    {
        int scans = 0;
        // A folder that does not exist cannot be watched, so each call rescans.
        PortWatch watch({"/nonexistent/folder"}, [&] {
            ++scans;
            return QList<PortEntry>();
        });
        watch.AvailablePorts();
        watch.AvailablePorts();
        QCOMPARE(scans, 2);
    }
};

TINTARO_TEST_MAIN(tst_PortWatch)
#include "tst_PortWatch.moc"
