#include "qxSpectrum.h"
#include "ui_qxSpectrum.h"

#include "ReadingMode.h"
#include "SpectrumChart.h"
#include "SpectrumCsv.h"
#include "SpectrumReply.h"
#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/ProbeReply.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/ExportLocation.h"

#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSerialPort>

qxSpectrum::qxSpectrum(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
    form = new Ui::qxSpectrum;
    form->setupUi(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    hide();
    DialogLook::Apply(this);

    // The display-mode notice of ExecMDS goes to the other pages.
    if (auto* hub = qobject_cast<qxPublicConfig*>(parent))
        connect(this, &qxPublicConfig::Signal_SendChangeMDS, hub, &qxPublicConfig::Slot_ChangeMDS);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &qxSpectrum::ProgramClosing);

    SpectrumChart::Init(form->widget_Spectrum, tr("Nanometers"), tr("Radiance(e-06)"));
    form->pb_Export->setEnabled(false);
    form->pb_Line->setEnabled(false);
    UpdateLineButton();
}

qxSpectrum::~qxSpectrum()
{
    delete form;
}

QCustomPlot* qxSpectrum::Plot() const
{
    return form->widget_Spectrum;
}

void qxSpectrum::ProgramClosing()
{
    closing = true;
}

void qxSpectrum::on_pb_Measure_clicked()
{
    if (!SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen()) {
        ShowNotice([] { return tr("Serial port is not opened!"); });
        return;
    }
    closing = false;
    form->pb_Measure->setEnabled(false);
    TextMaker failure;
    {
        // The mode, the reading and the spectrum are one read: no other
        // page's command comes between them.
        const PageBusy::Scope busy(Busy(), PageBusy::Exchange);
        failure = Measure();
    }
    form->pb_Measure->setEnabled(true);
    // The port is free again before the page says anything.
    if (failure) {
        Fail(failure);
    } else if (!closing && m_readFailure) {
        // A read that came through: the failure of an earlier one is over.
        WithdrawFailureLine(m_readFailure);
        m_readFailure = nullptr;
    }
}

qxPublicConfig::TextMaker qxSpectrum::Measure()
{
    // Read in display mode 0 (x, y, Lv): sent only when the probe is not
    // known to be in it, and the reading kept only when it still is.
    ReadingMode mode(DisplayMode::XyLv);
    if (!mode.Ensure(*this))
        return ExchangeFailure([] { return tr("Set display mode failed!"); }, PortCause::ModeCommand);
    if (closing)
        return nullptr;

    QString reply;
    if (!ExecMES1(reply))
        return ExchangeFailure([] { return tr("Mes failed!"); }, PortCause::Read);
    if (!mode.Held())
        return [] { return ReadingMode::NotKeptText(); };
    QStringList xyLv;
    // Shown as sent, a dark reading's empty luminance included.
    if (!ProbeReply::Mes1Fields(reply, DisplayMode::XyLv, ProbeReply::Unreadable::Zero, xyLv))
        return [] { return tr("Format error!"); };
    form->le_flickerX->setText(xyLv[0]);
    form->le_flickerY->setText(xyLv[1]);
    form->le_flickerLv->setText(xyLv[2]);
    if (closing)
        return nullptr;

    QString spectrumReply;
    if (!ExecRSD(spectrumReply))
        return ExchangeFailure([] { return tr("Get SpectrumData failed!"); }, PortCause::Read);
    if (!ProbeReply::ParseSpectrum(spectrumReply, SpectrumReply::kValueCount, spectrumData))
        return [] { return tr("Format error!"); };
    DrawSpectrum();
    form->pb_Export->setEnabled(true);
    form->pb_Line->setEnabled(true);
    return nullptr;
}

qxPublicConfig::TextMaker qxSpectrum::ExchangeFailure(TextMaker text, PortCause::Doing doing) const
{
    // Closing the port ends the exchange under way at once: that (or the
    // port's rule), not the probe, ended the read.
    return FailureWordsFollowing(doing, std::move(text));
}

void qxSpectrum::DrawSpectrum()
{
    SpectrumChart::Draw(
        form->widget_Spectrum, spectrumData, colourMapView, tr("Nanometers"), tr("Radiance(e-06)"));
}

void qxSpectrum::on_pb_Line_clicked()
{
    colourMapView = !colourMapView;
    UpdateLineButton();
    DrawSpectrum();
}

void qxSpectrum::UpdateLineButton()
{
    // The button names the view a click switches to.
    form->pb_Line->setText(colourMapView ? tr("Line") : tr("Hist."));
}

void qxSpectrum::on_pb_Export_clicked()
{
    const QString name = SaveChoice::Ask(this, messageDlg, QStringLiteral("Save File"), LoadSpectrumPath(),
        QStringLiteral("file (*.csv)"), QStringLiteral("csv"), SaveChoice::CallerRefuses);
    if (name.isEmpty())
        return;
    if (QFile::exists(name)) {
        ShowNotice([] { return tr("The file already exists,please rename this file!"); });
        return;
    }
    // The picture goes beside the table under a name of its own: the name
    // chosen covers it too, so an existing picture is no more replaced
    // unasked than an existing table.
    const QString picture = SpectrumCsv::PictureName(name);
    if (QFile::exists(picture)) {
        ShowNotice([file = QFileInfo(picture).fileName()] {
            return tr("The picture %1 already exists,please rename this file!").arg(file);
        });
        return;
    }

    QFile file(name);
    const QByteArray text = SpectrumCsv::Text(spectrumData);
    bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        ShowFailure([] { return tr("Export failed!"); });
        return;
    }
    SaveSpectrumPath(name);
    if (!form->widget_Spectrum->saveJpg(picture, 0, 0, 1.0, -1, 96))
        ShowFailure([] { return tr("Saving the picture failed!"); });
}

QString qxSpectrum::LoadSpectrumPath()
{
    return ExportLocation::Load(
        QStringLiteral("FilePath/SpectrumPath"), AppPaths::ApplicationDir() + QLatin1Char('/'));
}

void qxSpectrum::SaveSpectrumPath(const QString& path)
{
    ExportLocation::Save(QStringLiteral("FilePath/SpectrumPath"), path);
}

void qxSpectrum::WriteLog(const QString& text, const QString& colour)
{
    WriteRegulateLog(text);
    DailyLogFile::GetInstance()->WriteLine(
        LogFormat::FileLine(LogFormat::PaneLine(LogFormat::Now(), text, colour)));
}

void qxSpectrum::Fail(const TextMaker& text)
{
    WriteLog(text(), QStringLiteral("red"));
    m_readFailure = text;
    ShowFailureLine(text);
    if (!closing)
        ShowNotice(text);
}

void qxSpectrum::changeEvent(QEvent* event)
{
    // The base form stays hidden and keeps its title; the chosen view and
    // the plot stay, with the axis titles in the new language.
    if (event->type() == QEvent::LanguageChange) {
        FormInputs::Retranslate(this, [this] { form->retranslateUi(this); });
        UpdateLineButton();
        form->widget_Spectrum->xAxis->setLabel(tr("Nanometers"));
        form->widget_Spectrum->yAxis->setLabel(tr("Radiance(e-06)"));
        form->widget_Spectrum->replot();
        return;
    }
    QDialog::changeEvent(event);
}
