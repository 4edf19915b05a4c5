#pragma once

#include "GammaCurveData.h"
#include "GrayLevelSelection.h"

#include "ColourScanPage.h"
#include "link/PageBusy.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCustomPlot;

namespace Ui
{
class qxGamma;
}

// The gamma tab: steps the main window's colour window through the tone
// levels of red, green, blue and white, measures each level with one
// "MES,1", lists the results and draws the normalised luminance against two
// power-law references and the chromaticity drift of one colour. Copy,
// delete and CSV export of the results.
class qxGamma : public ColourScanPage
{
    Q_OBJECT

public:
    explicit qxGamma(QWidget* parent);
    ~qxGamma() override;

    Ui::qxGamma* Form() const { return m_ui; }
    // Measure was taken: its question is open or its scan runs.
    bool IsBusy() const { return m_state != Idle; }
    bool IsScanning() const { return m_state == Scanning; }

    QString colorText;
    int usedRows = 0;
    QList<GammaCurveData> curveData;
    QStringList emptyRowLabels;
    bool scanStopped = false;
    GrayLevelSelection toneSelection;
    bool tipClosed = false;
    bool colorWindowClosed = false;
    QCustomPlot* gammaPlot = nullptr;
    QCustomPlot* chromaticityPlot = nullptr;

    void BuildToneLevels();
    void ResetCurvePlots();
    void DrawGammaCurves();
    void DrawChromaticityCurves();
    void ExportGammaCsv();

signals:
    // Shows the colour window if it is hidden; `opened` is set when this
    // showing opened it.
    void signalShowColorWindow(bool& opened);
    // The colour window that Measure opened is not needed: the scan never
    // began.
    void signalCloseColorWindow();
    void signalShowColor(QString& color);

public:
    // Clears the results; no button carries its name, so it is no slot
    // (connectSlotsByName would look for one).
    void on_pb_clear_clicked();

public slots:
    void on_pb_measure_clicked();
    void on_pb_stop_clicked();
    void on_pb_save_clicked();
    void slot_TipFinished(int result);
    void slot_RGBWindowClose();
    void RecvBrightResult(QString strRGB, QString strBrightX, QString strBrightY, QString strBrightZ,
        QString strInitX, QString strInitZ, QString strCtt, QString strL, QString stra, QString strb,
        QString strTcp, QString strDuv, QString stru, QString strv, QString strWaveLength, QString strPe);

    void on_cbGammaCurveR_stateChanged(int state);
    void on_cbGammaCurveG_stateChanged(int state);
    void on_cbGammaCurveB_stateChanged(int state);
    void on_cbGammaCurveW_stateChanged(int state);
    void on_cbGammaCurve21_stateChanged(int state);
    void on_cbGammaCurve23_stateChanged(int state);
    void on_cbGammaCurveDotDisplay_stateChanged(int state);
    void on_cbDeltaX_stateChanged(int state);
    void on_cbDeltaY_stateChanged(int state);
    void on_cbDeltaZ_stateChanged(int state);
    void on_cbChromaticityDotDisplay_stateChanged(int state);
    void on_cbbChromaticity_currentTextChanged(const QString& text);

protected slots:
    void Slot_ComError(QString& port, QString& error) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum ScanEnd {
        ScanFinished,
        ScanStopped,
        ScanWindowClosed,
        ScanCut, // the display mode failed or the port closed: said on the page by the step
    };

    // The scan of `toneSelection`; false when it did not get the port (said
    // on the page), and the last scan's results stay.
    bool RunGammaScan();
    // The levels of every colour, each read in the scan's display mode.
    ScanEnd ScanColours(int wait);
    void ShowColour(const QString& colour);
    void CreateCurvePlots();
    void DeleteCurvePlots();
    void InitGammaPlot();
    void InitChromaticityPlot();
    void SetGraphVisible(QCustomPlot* plot, int graph, int state);
    void ApplyGraphVisibility();

    // What Measure is doing. The question holds nothing on the probe; the
    // scan holds the port as the user's sequence until it ends.
    enum ScanState {
        Idle,
        Confirming, // the question waits for the user
        Scanning,
    };

    Ui::qxGamma* m_ui = nullptr;
    ScanState m_state = Idle;
};
