// Cycle rates of the main measurement page's continuous runs against the
// simulated probe at its fastest (no reply delay):
// - the simulator's own limit: a bare client writes "MES,1\r" and blocks
//   until the carriage return, back to back;
// - the worker thread alone, back to back (interval and delay 0);
// - the page's threaded run (worker plus the page recording every result);
// - the page's continuous run on the user-interface thread (the JEITA
//   timer chain, interval 0);
// each reported in cycles per second, the threaded run also with the page
// shown on screen (offscreen platform) as a share of the worker alone. The
// worker alone and the page's threaded runs, hidden and shown, are timed side
// by side (Bench::SideBySide: round by round, in turning order; 5 rounds, 1
// at the smallest size): each rate is the median of its rounds, the share
// the median of the rounds' shares, so that a busy machine leaves it be; then
// the user-interface thread's CPU time over 100 cycles of a threaded run at
// a 50 ms probe delay, with 1,000 and with 30,000 rows already on the page
// (shown); the heap each colour row takes (malloc's count of bytes in use,
// not the resident size, which moves in whole pages) and where those bytes
// go; the time "Delete Row" takes for half of 100,000 rows; and the time the
// page takes to append its 10,000th colour row when that row closes a run
// and brings the statistics rows, against an ordinary row.
//
// BENCH_SMALLEST=1: the fixed sizes above at their smallest (rows by the
// tens and hundreds, 10 cycles at 50 ms), for the smoke test.
//
// Single figures for comparing two builds run after run (see compare.sh):
//   bench_measure2 N ui ROWS      UI thread's share of a core after ROWS rows
//   bench_measure2 N heap ROWS    heap bytes per colour row over ROWS rows
//   bench_measure2 N delete ROWS  ms to delete the first half of ROWS rows

#include "WorkerThread.h"
#include "qxFlickerSet.h"
#include "ui_qxFlickerSet.h"

#include "AppPaths.h"
#include "ProbeSimulator.h"
#include "SerialPortHolder.h"

#include "ResultTableTools.h"
#include "qxMessageDlg.h"

#include "BenchStats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <malloc.h>
#include <time.h>

namespace
{
const QByteArray kCommand = "MES,1\r";
constexpr int kRunWaitMs = 600000; // bound of the wait for a run's end

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool OpenPort(QSerialPort& port, const QString& path)
{
    port.setPortName(path);
    port.setBaudRate(QSerialPort::Baud115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    return port.open(QIODevice::ReadWrite);
}

// Back-to-back exchanges with no program code in between; cycles/s.
double BareRate(const QString& path, int cycles)
{
    QSerialPort port;
    if (!OpenPort(port, path))
        return -1;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < cycles; ++i) {
        port.write(kCommand);
        port.waitForBytesWritten(1000);
        QByteArray got;
        while (!got.contains('\r')) {
            if (!port.waitForReadyRead(1000))
                return -1;
            got += port.readAll();
        }
    }
    return cycles / (t.nsecsElapsed() / 1e9);
}

// The worker thread alone, results taken on this thread through the queued
// signal; cycles/s.
double WorkerRate(const QString& path, int cycles)
{
    WorkerThread worker(path, cycles, 0, 0);
    int received = 0;
    QEventLoop loop;
    QObject::connect(
        &worker, &WorkerThread::Signal_SyncMeasure, &loop,
        [&](QString, QString) {
            if (++received == cycles)
                loop.quit();
        },
        Qt::QueuedConnection);
    QObject::connect(&worker, &QThread::finished, &loop, [&] {
        if (received < cycles)
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
    });
    QElapsedTimer t;
    t.start();
    worker.start();
    loop.exec();
    const double seconds = t.nsecsElapsed() / 1e9;
    worker.wait();
    return received == cycles ? cycles / seconds : -1;
}

struct Page {
    qxPublicConfig hub;
    qxFlickerSet page{&hub};
    Ui::qxFlickerSetClass& ui() { return page.Form(); }

    // On screen at the form's size, as the user has it.
    void Show()
    {
        page.resize(1218, 620);
        page.show();
        Bench::WaitUntil([this] { return page.isVisible(); }, 1000);
        Bench::WaitUntil([] { return false; }, 50);
    }

    // n colour rows as a run leaves them, handled as they would come.
    void AddRows(int n)
    {
        for (int i = 1; i <= n; ++i) {
            const QString x = QString::number(0.30 + 0.0001 * (i % 100));
            page.RecvBrightResult("95", QString::number(100 + i % 7), "108", x, "0.33", "10", "", "", "",
                "6504", "0.0032", "0.1978", "0.4683", "585.47", "7.5");
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    bool Ready()
    {
        page.UpdateWidget(); // sees the open port: reset, mode xyLv
        Bench::WaitUntil([this] { return page.TakenUp() && ui().pbMeasure->isEnabled(); }, 10000);
        return page.TakenUp() && ui().pbMeasure->isEnabled();
    }
    // A run has ended once the page has let the device go (a threaded run
    // opens the shared port again) and Measure takes a click again; a click
    // on Measure starts a run and returns at once.
    bool Idle()
    {
        return !page.RunActive() && SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen()
            && ui().pbMeasure->isEnabled();
    }
    // Clicks Measure and waits for the run's end; false when it did not end.
    bool RunToEnd()
    {
        ui().pbMeasure->click();
        Bench::WaitUntil([this] { return Idle(); }, kRunWaitMs);
        return Idle();
    }
    void SetCont(int count)
    {
        ui().rb_Cont->click();
        ui().le_Count->setText(QString::number(count));
    }
};

double PageThreadedRate(int cycles, bool shown)
{
    Page p;
    if (!p.Ready())
        return -1;
    if (shown)
        p.Show();
    p.SetCont(cycles);
    QElapsedTimer t;
    t.start();
    if (!p.RunToEnd())
        return -1;
    const double seconds = t.nsecsElapsed() / 1e9;
    return p.page.BrightRowCount() == cycles ? cycles / seconds : -1;
}

double PageChainRate(int cycles)
{
    Page p;
    if (!p.Ready())
        return -1;
    p.ui().rb_MeasureJEITA->click();
    p.SetCont(cycles);
    QElapsedTimer t;
    t.start();
    if (!p.RunToEnd())
        return -1;
    const double seconds = t.nsecsElapsed() / 1e9;
    return p.page.FlickRowCount() == cycles ? cycles / seconds : -1;
}

// Shows the page and adds `rows` colour rows; the heap bytes per row.
double ShowWithRows(Page& p, int rows)
{
    p.Show();
    const double before = Bench::HeapBytes();
    p.AddRows(rows);
    return (Bench::HeapBytes() - before) / rows;
}

// Share of one core that the user-interface thread uses during a threaded
// run of `cycles` cycles (100 but at the smallest size) at the probe's 50 ms
// delay, with `rows` rows already on the shown page; `bytesPerRow` gets the
// heap those rows took.
double UiCpuShare(ProbeSimulator& sim, int rows, double& bytesPerRow)
{
    const int cycles = Bench::Smallest() ? 10 : 100;
    Page p;
    if (!p.Ready())
        return -1;
    bytesPerRow = ShowWithRows(p, rows);
    sim.SetDelayMs(50);
    p.SetCont(cycles);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = Bench::ThreadCpuSeconds();
    const bool ended = p.RunToEnd();
    const double cpu = Bench::ThreadCpuSeconds() - cpu0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    sim.SetDelayMs(0);
    return ended && p.page.BrightRowCount() == rows + cycles ? cpu / seconds : -1;
}

// Heap bytes that each of `rows` colour rows adds to the shown page.
double HeapPerRow(int rows)
{
    Page p;
    return p.Ready() ? ShowWithRows(p, rows) : -1;
}

// Where a colour row's bytes go: each part built on its own, `n` times,
// and weighed on the heap.
void WhereTheBytesGo(int n)
{
    const QStringList cells{"95.0412", "100.123", "108.871", "0.312693", "0.329012", "100.123", "0.1978",
        "0.4683", "6504", "0.0032", "585.47", "7.50", "52", "Internal", "Fast", "1", "100", "2026/12/12",
        " 22:10:36"};
    auto weigh = [n](const std::function<void(QList<QTableWidgetItem*>&)>& build) {
        QList<QTableWidgetItem*> items;
        items.reserve(n * 20);
        const double before = Bench::HeapBytes();
        build(items);
        const double bytes = (Bench::HeapBytes() - before) / n;
        qDeleteAll(items);
        return bytes;
    };
    // A cell without its text: the item and its private part.
    const double bare = weigh([&](QList<QTableWidgetItem*>& items) {
        for (int i = 0; i < n; ++i)
            items << new QTableWidgetItem;
    });
    // A cell holding a text that no other cell shares.
    const double unique = weigh([&](QList<QTableWidgetItem*>& items) {
        for (int i = 0; i < n; ++i)
            items << new QTableWidgetItem(QString::number(0.3 + i * 1e-7, 'g', 6));
    });
    // A row's 19 cells, their texts made anew for every row as a reply
    // gives them (the status texts, date and time shared between rows);
    // plain items and the tables' result cells.
    auto rowOf = [&](const std::function<QTableWidgetItem*(const QString&)>& cell) {
        return weigh([&](QList<QTableWidgetItem*>& items) {
            for (int i = 0; i < n; ++i) {
                for (int c = 0; c < cells.size(); ++c) {
                    const QString& text = cells[c];
                    items << cell(c >= 13 ? text : QString(text.constData(), text.size()));
                }
            }
        });
    };
    const double plainRow = rowOf([](const QString& text) { return new QTableWidgetItem(text); });
    const double resultRow = rowOf([](const QString& text) { return ResultTableTools::NewCell(text); });
    const double lean = weigh([&](QList<QTableWidgetItem*>& items) {
        for (int i = 0; i < n; ++i)
            items << ResultTableTools::NewCell(QString::number(0.3 + i * 1e-7, 'g', 6));
    });
    std::printf("  %-42s %10.0f bytes\n", "one cell: item and its private part", bare);
    std::printf("  %-42s %10.0f bytes\n", "one cell with a text of its own", unique);
    std::printf("  %-42s %10.0f bytes\n", "one result cell with a text of its own", lean);
    std::printf("  %-42s %10.0f bytes\n", "19 cells of a row, plain items", plainRow);
    std::printf("  %-42s %10.0f bytes\n", "19 cells of a row, result cells", resultRow);
    std::printf("  %-42s %10.0f bytes\n", "row label (header item, unique text)", unique);
    std::printf("  %-42s %10.0f bytes\n", "the table's cell and label slots", 20.0 * sizeof(void*));
    std::printf("  %-42s %10.0f bytes\n", "trend key and series, kept x, y, Lv", 4.0 * 8 + 3.0 * 8);
}

// Milliseconds that "Delete Row" takes, once confirmed, for the first half
// of `rows` colour rows closed by their statistics rows.
double DeleteHalf(ProbeSimulator& sim, int rows)
{
    Page p;
    if (!p.Ready())
        return -1;
    p.Show();
    sim.SetDelayMs(0);
    p.SetCont(rows);
    // A run fills the table as fast as the probe answers.
    if (!p.RunToEnd() || p.page.BrightRowCount() != rows)
        return -1;
    QTableWidget* table = p.ui().twMeasureBright;
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, rows / 2 - 1, 18), true);
    QElapsedTimer t;
    QTimer::singleShot(0, [&t] {
        if (auto* box = qobject_cast<qxMessageDlg*>(QApplication::activeModalWidget())) {
            t.start();
            box->on_pbOK_clicked();
        }
    });
    p.page.slot_twMeasureBright_DeleteRow();
    const double ms = t.isValid() ? t.nsecsElapsed() / 1e6 : -1;
    return p.page.BrightRowCount() == rows - rows / 2 ? ms : -1;
}

// Milliseconds of one RecvBrightResult on a table of `rows` - 1 rows.
void RowTimes(int rows, double& ordinaryMs, double& closingMs)
{
    Page p;
    if (!p.Ready())
        return;
    p.ui().rb_Cont->setChecked(true);
    p.page.remainingCount = 5; // inside a run: the chart is redrawn every tenth row
    QElapsedTimer t;
    for (int n = 1; n <= rows; ++n) {
        const QString x = QString::number(0.30 + 0.0001 * (n % 100));
        const QString lv = QString::number(100 + n % 7);
        if (n == rows)
            p.page.remainingCount = 1; // the run's last reply
        if (n >= rows - 1)
            t.start();
        p.page.RecvBrightResult("95", lv, "108", x, "0.33", "10", "", "", "", "6504", "0.0032", "0.1978",
            "0.4683", "585.47", "7.5");
        if (n == rows - 1)
            ordinaryMs = t.nsecsElapsed() / 1e6;
        if (n == rows)
            closingMs = t.nsecsElapsed() / 1e6;
    }
    p.page.remainingCount = 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet);
    QTemporaryDir appDir;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    AppPaths::SetApplicationDir(appDir.path());
    const int cycles = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;

    ProbeSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    const QString path = sim.PortPath();

    // "shown" as second argument: only the threaded run with the page shown
    // (for a profiler).
    if (argc > 2 && QByteArray(argv[2]) == "shown") {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (!OpenPort(*port, path))
            return 1;
        std::printf("page shown: %.1f cycles/s\n", PageThreadedRate(cycles, true));
        port->close();
        sim.Stop();
        return 0;
    }
    // "ui", "heap" or "delete" and a number of rows: that figure alone (for
    // a profiler, or to compare two builds run after run).
    if (argc > 3) {
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        if (!OpenPort(*port, path))
            return 1;
        const QByteArray what = argv[2];
        const int rows = std::atoi(argv[3]);
        if (what == "ui") {
            double bytesPerRow = -1;
            const double share = UiCpuShare(sim, rows, bytesPerRow);
            std::printf("UI thread after %d rows: %.1f %% of a core, heap per row %.0f bytes\n", rows,
                100.0 * share, bytesPerRow);
        } else if (what == "heap")
            std::printf("heap per colour row over %d rows: %.0f bytes\n", rows, HeapPerRow(rows));
        else if (what == "delete")
            std::printf("delete half of %d rows: %.1f ms\n", rows, DeleteHalf(sim, rows));
        port->close();
        sim.Stop();
        return 0; // no end line: compare.sh takes the figure from the last line
    }
    // The full report; sizes as the header says, or their smallest.
    const bool smallest = Bench::Smallest();
    const int uiCycles = smallest ? 10 : 100;
    const int bytesRows = smallest ? 100 : 10000;
    const int deleteRows = smallest ? 200 : 100000;
    const int lastRow = smallest ? 100 : 10000;
    bool failed = false;
    const auto figure = [&failed](double value) {
        failed = failed || value < 0;
        return value;
    };
    std::printf("%d cycles against the simulated probe, no reply delay\n", cycles);
    std::printf(
        "%-44s %10.1f cycles/s\n", "simulator limit (bare blocking client)", figure(BareRate(path, cycles)));

    QSerialPort* shared = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (!OpenPort(*shared, path)) {
        std::fprintf(stderr, "shared port did not open\n");
        return 1;
    }
    enum Run : size_t { Worker, Hidden, Shown };
    Bench::SideBySide side({
        [&] {
            // The worker opens the device itself: the shared port lets it go.
            shared->close();
            const double rate = WorkerRate(path, cycles);
            return OpenPort(*shared, path) ? rate : -1;
        },
        [&] { return PageThreadedRate(cycles, false); },
        [&] { return PageThreadedRate(cycles, true); },
    });
    const int sideRounds = smallest ? 1 : 5;
    if (!side.RunRounds(0, sideRounds)) {
        std::fprintf(stderr, "bench_measure2: a run of the worker or the page failed\n");
        return 1;
    }
    std::printf("%-44s %10.1f cycles/s\n", "worker thread alone", side.Median(Worker));
    std::printf("%-44s %10.1f cycles/s\n", "page, threaded run (page hidden)", side.Median(Hidden));
    std::printf("%-44s %10.1f cycles/s  (%.0f %% of the worker, side by side over %d round%s)\n",
        "page, threaded run (page shown)", side.Median(Shown), 100.0 * side.MedianRatio(Shown, Worker),
        sideRounds, sideRounds == 1 ? "" : "s");
    std::printf("%-44s %10.1f cycles/s\n", "page, JEITA chain (user-interface thread)",
        figure(PageChainRate(cycles)));
    for (int rows : {smallest ? 20 : 1000, smallest ? 50 : 30000}) {
        double bytesPerRow = -1;
        const double share = figure(UiCpuShare(sim, rows, bytesPerRow));
        figure(bytesPerRow);
        std::printf("%-44s %10.1f %% of a core\n",
            qPrintable(QString("UI thread, %1 cycles at 50 ms after %2 rows").arg(uiCycles).arg(rows)),
            100.0 * share);
        std::printf("%-44s %10.0f bytes\n", qPrintable(QString("heap per colour row (%1 rows)").arg(rows)),
            bytesPerRow);
    }
    std::printf("where a colour row's bytes go:\n");
    WhereTheBytesGo(bytesRows);
    std::printf("%-44s %10.1f ms\n", qPrintable(QString("delete half of %L1 rows").arg(deleteRows)),
        figure(DeleteHalf(sim, deleteRows)));
    double ordinaryMs = -1, closingMs = -1;
    RowTimes(lastRow, ordinaryMs, closingMs);
    std::printf("%-44s %10.2f ms\n", qPrintable(QString("%L1th colour row (ordinary)").arg(lastRow - 1)),
        figure(ordinaryMs));
    std::printf("%-44s %10.2f ms\n", qPrintable(QString("%L1th colour row with statistics").arg(lastRow)),
        figure(closingMs));
    shared->close();
    sim.Stop();
    if (failed) {
        std::fprintf(stderr, "bench_measure2: a figure could not be taken (-1 above)\n");
        return 1;
    }
    return Bench::End("bench_measure2");
}
