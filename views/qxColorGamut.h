#pragma once

#include "link/qxPublicConfig.h"

#include <QString>
#include <QTimer>

#include <functional>

class DeferredClicks;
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
// only through blocking commands. The window shows at once: the constructor
// sends nothing, and the display mode x, y, Lv the window puts the probe in
// follows once it is shown, as what the window does by itself (a background
// stretch: any other user of the port comes first, and it is tried again
// once the port is free; with the port closed it is not sent). A click of
// the window's own during that exchange ends it and runs once it has
// returned. A group's readings are one sequence on the probe (PageBusy): the
// port is not closed or taken by a run between them, and whoever asks for it
// meanwhile is refused at once. A group shows the mean of all its readings
// or, when one fails, keeps its values and the dialog says why on its
// failure line and in a message. A reading counts only when the probe was
// known to be in x, y, Lv from the check before it to its reply. Closing the
// dialog during one of its waits (the mode on opening, the wait for the
// port, the readings) ends it without a further command; the window goes
// when the wait has returned.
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
    // True once the display mode set on opening has been sent (whatever the
    // probe said) or is no longer due: the port was closed when its turn
    // came, or a measurement of the window sets the mode itself.
    bool OpeningDone() const;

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
    // A close (its button, Escape) while the dialog waits for the probe on
    // opening, for its turn on the port or in a group's readings: the base
    // holds it until the wait has returned; the wait ends now.
    void CloseRequestedWhileBusy() override;

private slots:
    // The display mode of a shown window, sent by itself; tried again
    // while somebody else uses the port.
    void SetModeWhenShown();

private:
    // Where the window is. On opening its display mode is due, then sent
    // (Opening, a wait of the window's own); a group waits for its turn on
    // the port (AwaitingTurn), then reads (Measuring). Closed or hidden
    // during one of these, the window's work ends (Closing): a close goes
    // once the base's guard lets it, when the wait has returned.
    enum class Step { OpeningDue, Opening, Ready, AwaitingTurn, Measuring, Closing };

    void InitColorGamut();
    void InitValidators();
    void AlignRowLabels();
    // A click of the window: during the opening's exchange it ends that
    // exchange and runs once it has returned, otherwise at once.
    void Click(const QString& key, std::function<void()> action);
    // Measures into the colour group that holds `button`.
    void MeasureColor(QObject* button);
    void Export();
    // The readings of one group, added up into `sum` (x, y, Lv); null when
    // all were taken (or the dialog was closed), otherwise what failed.
    TextMaker ReadGroup(double sum[3]);
    void ShowMeasureResult(QObject* group, QString x, QString y, QString Lv);
    void SetMeasureButtonsEnabled(bool enabled);
    QString LoadExportPath();
    void SaveExportPath(QString path);
    void WriteLog(QString text, QString colour);
    // Pauses between two readings, sleeping in the event loop.
    void Pause(int ms);

    Ui::qxColorGamut* form = nullptr;
    qxColorGamutHoseShose* diagram = nullptr;
    double referenceAreas[4] = {0, 0, 0, 0};
    Step m_step = Step::OpeningDue;
    DeferredClicks* m_clicks = nullptr; // clicks that came during the opening's exchange
    QTimer m_openingTimer; // the next try of the mode set on opening; a child of the window
    TextMaker m_readFailure; // what the failure line of the last failed group says
};
