#pragma once

#include "GrayLevelSelection.h"
#include "GreyScanPlan.h"

#include "ColourScanPage.h"
#include "link/PortCause.h"

#include <QList>
#include <QString>
#include <QStringList>

class qxShowRGB;

namespace Ui
{
class qxMeasure;
}

// The grey scanning dialog: steps its own colour window through grey levels
// of white, red, green and blue (chosen with qxGrayLevel), a custom colour
// list or one typed colour, measures every step with one "MES,1" and lists
// the results; zero calibration, copy, delete and CSV export.
class qxMeasure : public ColourScanPage
{
    Q_OBJECT

public:
    explicit qxMeasure(QWidget* parent);
    ~qxMeasure() override;

    Ui::qxMeasure* Form() const { return m_ui; }
    qxShowRGB* ColorWindow() const { return colorWindow; }
    bool IsScanning() const { return m_scanning; }

    // Three whole numbers 0..255 joined by commas; otherwise the over-range
    // message, "0,0,0" in the RGB field, and false.
    bool CheckRGB(const QString& text);
    QString ReadGrayLevelDataPath();
    void WriteGrayLevelDataPath(const QString& path);

    qxShowRGB* colorWindow = nullptr;
    QString colorText;
    int usedRows = 0;
    QList<GrayScanGroup> grayGroups;
    GrayLevelSelection levelSelection;
    QStringList emptyRowLabels;
    bool scanStopped = false;

public slots:
    void on_pb_measure_clicked();
    void on_pb_stop_clicked();
    void on_pb_0cal_clicked();
    void on_pb_RGBcustom_clicked();
    void on_pb_graycustom_clicked();
    void on_pb_clear_clicked();
    void on_pb_save_clicked();
    void RGBDoubleClicked();
    void CtrlStatusChange();
    void RecvBrightResult(QString label, QString X, QString Y, QString Z, QString x, QString y,
        QString elapsed, QString L, QString a, QString b, QString Tcp, QString duv, QString u, QString v,
        QString waveLength, QString purity);

protected slots:
    void Slot_RecvMessage(
        QString& port, unsigned int type, unsigned int operation, QByteArray& data) override;
    void Slot_RecvTimeout(QString& port, unsigned int type, unsigned int operation) override;
    void Slot_ComError(QString& port, QString& error) override;

protected:
    // A close (or Escape) during a scan, its wait for the port included,
    // stops the scan; the window follows once the scan has ended.
    void CloseRequestedWhileBusy() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunGrayScan();
    void ShowColour(const QString& colour);
    void SaveCsv();
    // A zero calibration's failure on the page's failure line, in the
    // language of the moment; the next one that succeeds takes it off.
    void ShowZeroCalFailure(TextMaker text);
    // The zero calibration under way stops following the port's close.
    void EndZeroCalWatch();
    // The port's close (`cause`) ended the zero calibration under way.
    void ZeroCalCut(PortCause::Cause cause);

    Ui::qxMeasure* m_ui = nullptr;
    bool m_scanning = false;
    TextMaker m_zeroCalFailure; // the failure line a zero calibration showed last
    QMetaObject::Connection m_zeroCalClose; // while its answer is owed: the port's close ends it
};
