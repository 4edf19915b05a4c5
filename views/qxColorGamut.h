#pragma once

#include "link/qxPublicConfig.h"

#include <QString>

class QPainter;
class qxColorGamutHoseShose;

namespace Ui
{
class qxColorGamut;
}

// The colour-gamut dialog: the user shows the display's red, green and blue
// primaries in turn and measures each (the mean of two readings of x, y and
// Lv); "Calculate" gives the area of the measured triangle in the xy plane
// as a percentage of the NTSC, sRGB, DCI-P3 and BT.2020 triangles, "Export"
// writes the values and percentages as CSV.
//
// Opened without modality from the main window's menu; talks to the probe
// only through blocking commands. A group's readings are one sequence on the
// probe (PageBusy): the port is not closed or taken by a run between them,
// and whoever asks for it meanwhile is refused at once. A group shows the
// mean of all its readings or, when one fails, keeps its values and the
// dialog says why on its failure line and in a message. A reading counts only
// when the probe was known to be in x, y, Lv from the check before it to its
// reply. Closing the dialog during a measurement (its wait for the port
// included) ends it without a further reading; the window goes when it has
// ended.
class qxColorGamut : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxColorGamut(QWidget* parent);
    ~qxColorGamut() override;

    Ui::qxColorGamut& Form() { return *form; }
    qxColorGamutHoseShose* Diagram() const { return diagram; }
    // The reference areas NTSC, sRGB, DCI-P3, BT.2020 in use.
    const double* ReferenceAreas() const { return referenceAreas; }
    // Escape. A close while the dialog waits for its turn on the port ends
    // that wait and follows once it has returned; during the group's
    // readings it follows when they have ended.
    void reject() override;

signals:
    void Signal_HorseShoe(QString strBrightX, QString strBrightY, QString strBrightZ, QPainter* painter);

public slots:
    void on_pbmes1_clicked();
    void on_pbmes2_clicked();
    void on_pbmes3_clicked();
    void on_pbmes4_clicked();
    void on_pbCalcu_clicked();
    void on_pbExport_clicked();
    void CheckeboxChanged(bool bStatus);
    // Empties the four percentages (their primaries changed).
    void ClearResults();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void CloseRequestedWhileBusy() override;
    void closeEvent(QCloseEvent* event) override;

private:
private:
    void InitColorGamut();
    void InitValidators();
    void AlignRowLabels();
    // Measures into the colour group that holds `button`.
    void MeasureColor(QObject* button);
    // The readings of one group, added up into `sum` (x, y, Lv); empty when
    // all were taken (or the dialog was closed), otherwise what failed.
    QString ReadGroup(double sum[3]);
    void ShowMeasureResult(QObject* group, QString x, QString y, QString Lv);
    void SetMeasureButtonsEnabled(bool enabled);
    QString LoadExportPath();
    void SaveExportPath(QString path);
    void WriteLog(QString text, QString colour);
    // Pauses between two readings, sleeping in the event loop.
    void Pause(int ms);
    // A close while the dialog waits for its turn: ends the wait and holds
    // the close until it has returned (true). False when it does not wait.
    bool HoldCloseWhileWaiting();

    Ui::qxColorGamut* form = nullptr;
    qxColorGamutHoseShose* diagram = nullptr;
    double referenceAreas[4] = {0, 0, 0, 0};
    bool measuring = false;
    bool closed = false; // closed or hidden since the measurement started
    bool waitingForTurn = false; // in the wait for the port, before the group's sequence
    bool closeAfterWait = false; // a close came during that wait: it follows once it returned
    QString m_readFailure; // the failure line the last failed group showed
};
