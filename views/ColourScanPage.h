#pragma once

#include "link/qxPublicConfig.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QTableWidget;

// What the grey scanning dialog and the gamma tab share: they read in display
// mode 0 (x, y, Lv), measure one shown colour at a time with a blocking
// "MES,1", list the results in a table with a Copy / Delete Row menu and
// Ctrl+C, and log to the daily log file only.
class ColourScanPage : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit ColourScanPage(QWidget* parent);

    static bool PortIsOpen();
    // Extra wait per step in ms: GrayScanning/Time of setting.ini (0 without
    // the file or a readable value).
    static int ReadGrayScanTime();
    // "[yyyy-MM-dd hh:mm:ss.zzz] text" to the daily log; the colour is the
    // log pane's, which these pages do not show.
    void WriteLog(const QString& text, const QString& colour = QStringLiteral("red"));

    QMenu* tableMenu = nullptr;
    QString elapsedText; // round trip of the last "MES,1" in ms

public slots:
    void slot_twMeasureData_MenuRequested(QPoint pos);
    void slot_twMeasureData_Copy();
    void slot_twMeasureData_DeleteRow();

protected:
    // The display mode the scans read in: x, y, Lv. The pages keep no copy
    // of the mode the probe is in (ProbeState is the one record of it).
    static constexpr DisplayMode kScanMode = DisplayMode::XyLv;

    enum StepResult {
        StepMeasured, // `row` holds the sixteen result texts
        StepUnreadable, // the reply had another layout; go on with the next step
        StepNotKept, // the reading was not read in the scan's display mode: nothing stored, go on
        ColourEnds, // no reply, "ER" or no "OK": the rest of the colour is skipped
        ScanEnds, // the probe is not known to be in the scan's display mode, or the port closed
                  // since the scan took it: no step can be measured
    };

    // The table with its headers, the menu and Ctrl+C; then display mode 0
    // when the port is open (logged when it fails or the port is closed).
    void InitResultTable(QTableWidget* table, int* usedRows, const QStringList& headers);
    // Tells the hub's other pages when this page set a display mode.
    void ConnectModeNotice(QWidget* hub);
    // One step's reading, with its log lines: the probe is first made sure
    // to be in the scan's display mode, and the reading is kept only when it
    // was read in that mode. A failure of the mode (ScanEnds) or a reading
    // not kept is said on the failure line at once. A port that closed since
    // the scan took it (Close Port, an unplug), before the step or during
    // its reading, ends the scan (ScanEnds): the page says the measurement
    // was stopped by the port, and nothing more goes out.
    StepResult MeasureStep(const QString& label, QStringList& row);
    // The port is open and set up as a single port; otherwise says why not.
    bool ReadyToMeasure();
    // Counting a scan's readings: from BeginScanCount() on, MeasureStep
    // counts the steps measured and those without a reading; at the scan's
    // end ReportScanReadings() says on the page when readings are missing
    // (a reading not kept for its display mode keeps saying so).
    void BeginScanCount();
    void ReportScanReadings();
    // The port closed since the scan began (its next step ends it): a
    // step's wait ends with it.
    bool ScanPortClosed() const;
    // Before a scan's first exchange: the port is open and this page's turn
    // has come (what another page exchanges now ends first, at most while
    // `wanted()`); otherwise says why not on the page and returns false. A
    // port closed during the wait is said as a measurement not started.
    bool TakePortForScan(const std::function<bool()>& wanted);
    // A failure of the scan on the page's failure line, in the language of
    // the moment; the next scan that gets all its readings takes it off.
    void ShowScanFailure(TextMaker text);
    // Writes an export file; on failure says "Export failed!" on the page.
    bool SaveExport(const QString& path, const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* m_table = nullptr;
    int* m_usedRows = nullptr;
    int m_scanReadings = 0;
    int m_scanMissed = 0;
    bool m_scanModeLost = false; // a reading of the scan was not kept for its mode
    int m_scanMark = 0; // the port's closes when the scan began (PortCause::Mark)
    TextMaker m_scanFailure; // the failure line a scan showed last
};
