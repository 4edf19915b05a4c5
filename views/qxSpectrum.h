#pragma once

#include "link/PortCause.h"
#include "link/qxPublicConfig.h"

#include <QString>
#include <QVector>

class QCustomPlot;

namespace Ui
{
class qxSpectrum;
}

// The spectrum tab: on "Measure" sets display mode 0, reads x, y and Lv
// ("MES,1") and then the emission spectrum ("RSD", 401 values from 380 nm to
// 780 nm), shows the values, plots the spectrum as a line or with the area
// under it coloured by wavelength, and exports it as CSV with a JPEG of the
// plot.
//
// Talks to the probe only through blocking commands, tells the other pages
// of the display mode it sets, and sends nothing until the user measures.
// The mode goes out only when the probe is not known to be in it, and a
// reading is kept only when it was read in that mode.
// Closing the program during a measurement ends it after the exchange
// under way, without further commands or messages.
class qxSpectrum : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxSpectrum(QWidget* parent);
    ~qxSpectrum() override;

    Ui::qxSpectrum& Form() { return *form; }
    QCustomPlot* Plot() const;
    const QVector<double>& SpectrumData() const { return spectrumData; }
    // True while the colour-map view is chosen ("Line" on the toggle).
    bool ColourMapView() const { return colourMapView; }

public slots:
    void on_pb_Measure_clicked();
    void on_pb_Export_clicked();
    void on_pb_Line_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The measurement after the port check; pb_Measure is off meanwhile.
    // Null when it came through (or the program is closing), otherwise
    // what failed, in the language of the moment.
    TextMaker Measure();
    // What a failed exchange of the measurement says: the port's close that
    // ended it, the port rule's refusal, or `text`.
    TextMaker ExchangeFailure(TextMaker text, PortCause::Doing doing) const;
    void DrawSpectrum();
    void UpdateLineButton();
    QString LoadSpectrumPath();
    void SaveSpectrumPath(const QString& path);
    void WriteLog(const QString& text, const QString& colour);
    // Logs the text and shows it (OK only), unless the program is closing.
    void Fail(const TextMaker& text);
    void ProgramClosing();

    Ui::qxSpectrum* form = nullptr;
    QVector<double> spectrumData;
    bool colourMapView = true;
    bool closing = false;
    TextMaker m_readFailure; // what the failure line of the last failed read says
};
