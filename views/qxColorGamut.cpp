#include "qxColorGamut.h"
#include "ui_qxColorGamut.h"

#include "GamutMath.h"
#include "link/DailyLogFile.h"
#include "link/DeferredClicks.h"
#include "link/EventLoopWait.h"
#include "link/LogFormat.h"
#include "link/PageBusy.h"
#include "link/PortCause.h"
#include "link/PortKeeper.h"
#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/SaveChoice.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/ExportLocation.h"
#include "qxColorGamutHoseShose.h"

#include "widgets/DialogLook.h"
#include "widgets/FormInputs.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHideEvent>
#include <QPainter>
#include <QPointer>
#include <QRegExpValidator>
#include <QSerialPort>
#include <QTextStream>
#include <QTimer>

namespace
{
constexpr int kReadingsPerColour = 2;
constexpr int kPauseBeforeReadingMs = 50;
constexpr int kDiagramSize = 246;
// How soon the mode of a shown window is tried again while somebody else
// uses the port.
constexpr int kOpeningRetryMs = 100;

bool PortOpen()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen();
}
} // namespace

qxColorGamut::qxColorGamut(QWidget* parent)
    : qxPublicConfig(parent)
{
    HideBasePanels();
    // The dialog stays open beside the pages: the mode notices keep the
    // probe's display mode known to both sides.
    FollowModeNotices(parent);
    form = new Ui::qxColorGamut;
    form->setupUi(this);
    DialogLook::Apply(this);
    form->gb_mes4->hide();
    m_clicks = new DeferredClicks(
        this, [this] { return m_step == Step::Opening; }, this);
    // A child of the window, so that the window's retirement stops it: no
    // try of the mode runs once the window has begun to go.
    m_openingTimer.setParent(this);
    m_openingTimer.setSingleShot(true);
    connect(&m_openingTimer, &QTimer::timeout, this, &qxColorGamut::SetModeWhenShown);
    InitColorGamut();
}

qxColorGamut::~qxColorGamut()
{
    // The member timer leaves the window while it is whole: its leaving
    // is an event the window's filters still see.
    m_openingTimer.setParent(nullptr);
    delete form;
}

void qxColorGamut::InitColorGamut()
{
    for (double& area : referenceAreas)
        area = 0;

    diagram = new qxColorGamutHoseShose(this);
    connect(this, &qxColorGamut::Signal_HorseShoe, diagram, &qxColorGamutHoseShose::HorseShoeFun);
    diagram->setFixedSize(kDiagramSize, kDiagramSize);
    form->scrollArea->setWidget(diagram);
    diagram->move(form->scrollArea->frameWidth(), form->scrollArea->frameWidth());

    diagram->ClearPoints();
    diagram->GetGamutAreas(&referenceAreas[0], &referenceAreas[1], &referenceAreas[2], &referenceAreas[3]);

    InitValidators();

    const QString resultStyle = QStringLiteral(
        "QLineEdit {border:1px solid #5CACEE; border-radius:5px; padding:2px; background:white; color:black; "
        "selection-background-color:#1B89CA;} QLineEdit:disabled {background:#E0E0E0;}");
    for (QLineEdit* edit : {form->le_NTSC, form->le_sRGB, form->le_DCI_P3, form->le_BT2020})
        edit->setStyleSheet(resultStyle);

    for (QGroupBox* group : {form->gb_mes1, form->gb_mes2, form->gb_mes3, form->gb_mes4})
        connect(group, &QGroupBox::clicked, this, &qxColorGamut::CheckeboxChanged);
    // Percentages belong to the primaries they were calculated from: a new
    // reading (or a typed value) of an x or y clears them until the next
    // "Calculate", so no export mixes the two.
    for (QLineEdit* edit : {form->le_MFlickerX1, form->le_MFlickerX2, form->le_MFlickerX3,
             form->le_MFlickerY1, form->le_MFlickerY2, form->le_MFlickerY3})
        connect(edit, &QLineEdit::textChanged, this, &qxColorGamut::ClearResults);
    // The display mode follows once the window is shown (SetModeWhenShown).
}

bool qxColorGamut::OpeningDone() const
{
    return m_step != Step::OpeningDue && m_step != Step::Opening;
}

void qxColorGamut::SetModeWhenShown()
{
    if (m_step != Step::OpeningDue || !isVisible())
        return;
    // With the port closed no mode is set, now or later.
    if (!PortOpen()) {
        m_step = Step::Ready;
        return;
    }
    // Whoever else uses the port comes first; the mode waits for nobody.
    if (!PortKeeper::BackgroundMayBegin(this)) {
        m_openingTimer.start(kOpeningRetryMs);
        return;
    }
    // Marked before the first wait: a click meanwhile ends the exchange and
    // runs once it has returned; a close ends it and follows then.
    m_step = Step::Opening;
    bool set = false;
    bool stopped = false;
    {
        const Background stretch(*this);
        set = ExecMDS(DisplayMode::XyLv);
        stopped = stretch.Stopped();
    }
    const Step ended = m_step;
    m_step = Step::Ready;
    if (ended == Step::Closing) {
        // Not sent, or its answer not heard: owed again should the window
        // show once more. A close held meanwhile follows from the event
        // loop.
        if (!set)
            m_step = Step::OpeningDue;
        m_clicks->Clear();
        return;
    }
    if (!set && stopped) {
        // Another user of the port, or a click here, came first: the mode is
        // owed again and tried once the port is free, unless a measurement
        // of the window has put the probe into it by then.
        m_step = Step::OpeningDue;
        m_openingTimer.start(kOpeningRetryMs);
    } else if (!set) {
        WriteLog(tr("Set display mode failed!"), QStringLiteral("red"));
    }
    m_clicks->RunSoon();
}

void qxColorGamut::Click(const QString& key, std::function<void()> action)
{
    if (m_step == Step::Opening) {
        // The user comes first: the exchange of the window's own ends at
        // once (its reply is drained), and the click follows when it has
        // returned.
        StopBackground();
        AbortWait();
    }
    if (!m_clicks->Defer(key, action))
        action();
}

void qxColorGamut::InitValidators()
{
    const QRegExp chroma(QStringLiteral("(0{0,1})\\.(\\d+)"), Qt::CaseSensitive);
    for (QLineEdit* edit :
        {form->le_MFlickerX1, form->le_MFlickerX2, form->le_MFlickerX3, form->le_MFlickerX4,
            form->le_MFlickerY1, form->le_MFlickerY2, form->le_MFlickerY3, form->le_MFlickerY4})
        edit->setValidator(new QRegExpValidator(chroma, edit));
    for (QLineEdit* edit :
        {form->le_MFlickerZ1, form->le_MFlickerZ2, form->le_MFlickerZ3, form->le_MFlickerZ4}) {
        auto* validator = new QDoubleValidator(0, 10000, 10, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
}

void qxColorGamut::on_pbmes1_clicked()
{
    Click(QStringLiteral("pbmes1"), [this] { MeasureColor(form->pbmes1); });
}

void qxColorGamut::on_pbmes2_clicked()
{
    Click(QStringLiteral("pbmes2"), [this] { MeasureColor(form->pbmes2); });
}

void qxColorGamut::on_pbmes3_clicked()
{
    Click(QStringLiteral("pbmes3"), [this] { MeasureColor(form->pbmes3); });
}

void qxColorGamut::on_pbmes4_clicked()
{
    Click(QStringLiteral("pbmes4"), [this] { MeasureColor(form->pbmes4); });
}

void qxColorGamut::SetMeasureButtonsEnabled(bool enabled)
{
    for (QPushButton* button : {form->pbmes1, form->pbmes2, form->pbmes3, form->pbmes4})
        button->setEnabled(enabled);
}

void qxColorGamut::Pause(int ms)
{
    EventLoopWait::Sleep(ms);
}

void qxColorGamut::MeasureColor(QObject* button)
{
    if (m_step != Step::Ready && m_step != Step::OpeningDue)
        return;
    if (!PortOpen()) {
        ShowNotice([] { return tr("Serial port is not opened!"); });
        return;
    }
    auto* group = qobject_cast<QGroupBox*>(qobject_cast<QWidget*>(button)->parentWidget());
    // Marked before the first wait: a second click finds the group under
    // way, and a close that comes in while the dialog waits for its turn
    // ends that wait and is held back until it has returned. The group puts
    // the probe into x, y, Lv itself: a mode still due on opening is not
    // sent after it.
    SetMeasureButtonsEnabled(false);
    m_step = Step::AwaitingTurn;
    diagram->SetShowMeasuredTriangle(false);

    double sum[3] = {0, 0, 0};
    // What the program does by itself gives way; what another page is
    // exchanging now ends first, within its own time-out, as a command
    // waits for it; a page that runs a sequence keeps the port, and the
    // dialog says so.
    const QString refusal = PortKeeper::AwaitTurnWhile(this, [this] { return m_step == Step::AwaitingTurn; });
    TextMaker failure;
    if (!refusal.isEmpty())
        failure = PortCause::RefusalFollowing(refusal);
    if (!failure && m_step == Step::AwaitingTurn) {
        m_step = Step::Measuring;
        // The whole group is one sequence on the probe: the port is neither
        // closed nor handed to a run between the readings, and whoever asks
        // meanwhile is told so at once.
        const PageBusy::Scope busy(Busy(), PageBusy::Sequence, [] {
            return tr(
                "The colour gamut window is measuring a colour: wait for its readings or close that window "
                "first!");
        });
        failure = ReadGroup(sum);
    }
    const Step ended = m_step;
    m_step = Step::Ready;
    SetMeasureButtonsEnabled(true);
    // The port is free again before the dialog says anything.
    if (failure)
        WriteLog(failure(), QStringLiteral("red"));
    // A group is the mean of all its readings or keeps what it showed: a
    // shorter mean would pass for a whole one.
    if (ended == Step::Closing) {
        // The close that ended the wait follows from the event loop now
        // that nothing of the dialog waits any more.
        return;
    }
    if (failure) {
        // The group's title as the form shows it in the language of the
        // moment.
        m_readFailure = [failure, group = QPointer<QGroupBox>(group)] {
            return tr("%1\n%2 was not measured and keeps its values.")
                .arg(failure(), group ? group->title() : QString());
        };
        ShowFailureLine(m_readFailure);
        ShowNotice(m_readFailure);
        return;
    }
    // The failure line of an earlier group is over.
    if (m_readFailure) {
        WithdrawFailureLine(m_readFailure);
        m_readFailure = nullptr;
    }
    const QString x = QString::number(sum[0] / kReadingsPerColour, 'g', 6);
    const QString y = QString::number(sum[1] / kReadingsPerColour, 'g', 6);
    const QString lv = QString::number(sum[2] / kReadingsPerColour, 'g', 6);
    ShowMeasureResult(group, x, y, lv);
}

qxPublicConfig::TextMaker qxColorGamut::ReadGroup(double sum[3])
{
    const QString mode = ProbeReply::ModeCode(DisplayMode::XyLv);
    ProbeState* probe = ProbeState::Instance();
    // The port's close since the group began (an unplug: Close Port is
    // refused while it runs) is what ends it, in the words every page says.
    const int mark = PortCause::Mark();
    for (int i = 0; i < kReadingsPerColour; ++i) {
        Pause(kPauseBeforeReadingMs);
        if (m_step != Step::Measuring)
            return nullptr;
        const PortCause::Cause cut = PortCause::Of(mark, QString());
        if (cut != PortCause::None)
            return PortCause::WordsFollowing(PortCause::Measurement, cut);
        // Another page may have put the probe into a mode whose replies are
        // no chromaticities, also between two readings.
        if (!EnsureDisplayMode(DisplayMode::XyLv)) {
            // The port that went while the mode was on its way, or its rule,
            // is the cause, not the probe.
            return FailureWordsFollowing(
                PortCause::ModeCommand, [] { return tr("Set display mode failed!"); });
        }
        const quint64 epoch = probe->ModeEpoch();
        QString reply;
        if (!ExecMES(reply))
            return FailureWordsFollowing(
                PortCause::Measurement, [] { return tr("Measurement is failed!"); }, mark);
        // A reading counts only when the probe was in x, y, Lv all along: a
        // mode command that went out meanwhile (or whose answer nobody
        // knows) may have switched it before it measured.
        if (!probe->InMode(mode) || probe->ModeEpoch() != epoch)
            return
                [] { return tr("The probe's display mode changed during the reading: it was not stored!"); };
        ProbeReply::MesReading reading;
        if (!ProbeReply::ParseMes(reply, DisplayMode::XyLv, reading))
            return [] { return tr("Format error!"); };
        for (int v = 0; v < 3; ++v)
            sum[v] += reading.value[v];
    }
    return nullptr;
}

void qxColorGamut::CloseRequestedWhileBusy()
{
    // The base holds the close until the window's wait has returned, so that
    // no code of it runs on a deleted window; the wait ends now. The mode's
    // exchange on opening ends at once (its reply is drained), the wait for
    // the turn at its next look, and a group takes no further reading (the
    // one under way is not waited for).
    switch (m_step) {
    case Step::Opening:
        StopBackground();
        AbortWait();
        break;
    case Step::AwaitingTurn:
        break;
    case Step::Measuring:
        AbortWait();
        break;
    default:
        return;
    }
    m_step = Step::Closing;
}

void qxColorGamut::ShowMeasureResult(QObject* group, QString x, QString y, QString Lv)
{
    static const char* const pointButtons[3] = {"pbmes1", "pbmes2", "pbmes3"};
    for (QObject* child : group->children()) {
        const QString name = child->objectName();
        auto* edit = qobject_cast<QLineEdit*>(child);
        if (edit && name.contains(QLatin1String("le_MFlickerX")))
            edit->setText(x);
        else if (edit && name.contains(QLatin1String("le_MFlickerY")))
            edit->setText(y);
        else if (edit && name.contains(QLatin1String("le_MFlickerZ")))
            edit->setText(Lv);
        for (int key = 0; key < 3; ++key) {
            if (!name.contains(QLatin1String(pointButtons[key])))
                continue;
            // The painter is open on no device: the diagram draws nothing now
            // and shows the point at its next paint.
            QPainter painter;
            emit Signal_HorseShoe(x, y, Lv, &painter);
            diagram->SetPoint(x.toDouble(), y.toDouble(), Lv.toDouble(), key);
        }
    }
}

void qxColorGamut::ClearResults()
{
    for (QLineEdit* edit : {form->le_NTSC, form->le_sRGB, form->le_DCI_P3, form->le_BT2020})
        edit->clear();
}

void qxColorGamut::on_pbCalcu_clicked()
{
    const float x1 = form->le_MFlickerX1->text().toFloat();
    const float x2 = form->le_MFlickerX2->text().toFloat();
    const float x3 = form->le_MFlickerX3->text().toFloat();
    const float y1 = form->le_MFlickerY1->text().toFloat();
    const float y2 = form->le_MFlickerY2->text().toFloat();
    const float y3 = form->le_MFlickerY3->text().toFloat();
    const double area = GamutMath::TriangleArea(x1, y1, x2, y2, x3, y3);

    QLineEdit* results[4] = {form->le_NTSC, form->le_sRGB, form->le_DCI_P3, form->le_BT2020};
    for (int s = 0; s < 4; ++s)
        results[s]->setText(GamutMath::PercentText(area, referenceAreas[s]));
    diagram->SetShowMeasuredTriangle(true);
}

void qxColorGamut::on_pbExport_clicked()
{
    Click(QStringLiteral("export"), [this] { Export(); });
}

void qxColorGamut::Export()
{
    const QString path = SaveChoice::Ask(this, messageDlg, QStringLiteral("Select export path"),
        LoadExportPath(), tr("file (*.csv)"), QStringLiteral("csv"), SaveChoice::AskToReplace);
    if (path.isEmpty())
        return;

    const QString values[3][3] = {
        {form->le_MFlickerX1->text(), form->le_MFlickerX2->text(), form->le_MFlickerX3->text()},
        {form->le_MFlickerY1->text(), form->le_MFlickerY2->text(), form->le_MFlickerY3->text()},
        {form->le_MFlickerZ1->text(), form->le_MFlickerZ2->text(), form->le_MFlickerZ3->text()},
    };
    const QString percents[4]
        = {form->le_NTSC->text(), form->le_sRGB->text(), form->le_DCI_P3->text(), form->le_BT2020->text()};

    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        QTextStream out(&file);
        out << GamutMath::ExportText(values, percents);
        out.flush();
        written = out.status() == QTextStream::Ok;
        file.close();
        written = written && file.error() == QFileDevice::NoError;
    }
    if (!written) {
        WriteLog(tr("Export failed!") + QLatin1Char(' ') + path, QStringLiteral("red"));
        ShowFailureLine([] { return tr("Export failed!"); });
        return;
    }
    SaveExportPath(path);
    ShowNotice([] { return tr("Export successfully!"); });
}

QString qxColorGamut::LoadExportPath()
{
    // The key holds the full path of the last export, proposed as it is.
    return ExportLocation::Load(QStringLiteral("FilePath/ColorGamutPath"),
        AppPaths::ApplicationDir() + QStringLiteral("/ColorGamutData.csv"));
}

void qxColorGamut::SaveExportPath(QString path)
{
    ExportLocation::Save(QStringLiteral("FilePath/ColorGamutPath"), path);
}

void qxColorGamut::CheckeboxChanged(bool bStatus)
{
    if (bStatus)
        return;
    for (QGroupBox* group : {form->gb_mes1, form->gb_mes2, form->gb_mes3, form->gb_mes4}) {
        if (!group->isChecked()) {
            group->setChecked(true);
            return;
        }
    }
}

void qxColorGamut::WriteLog(QString text, QString colour)
{
    DailyLogFile::GetInstance()->WriteLine(
        LogFormat::FileLine(LogFormat::PaneLine(LogFormat::Now(), text, colour)));
}

void qxColorGamut::changeEvent(QEvent* event)
{
    // The base form stays hidden and keeps its texts; the measured values
    // survive the new language.
    if (event->type() == QEvent::LanguageChange) {
        FormInputs::Retranslate(this, [this] { form->retranslateUi(this); });
        AlignRowLabels();
        return;
    }
    QDialog::changeEvent(event);
}

void qxColorGamut::showEvent(QShowEvent* event)
{
    qxPublicConfig::showEvent(event);
    AlignRowLabels();
    // The window shows first; the mode it sets follows from the event loop.
    if (m_step == Step::OpeningDue)
        m_openingTimer.start(0);
}

void qxColorGamut::AlignRowLabels()
{
    // The labels "x:", "y:" and "Lv:" stand beside the fields of the first
    // group, whatever the height of the groups' titles.
    form->gb_mes->layout()->activate();
    form->gb_mes1->layout()->activate();
    QLineEdit* fields[3] = {form->le_MFlickerX1, form->le_MFlickerY1, form->le_MFlickerZ1};
    QLabel* labels[3] = {form->lb_X, form->lb_Y, form->lb_LV};
    int top[3];
    for (int i = 0; i < 3; ++i) {
        top[i] = fields[i]->mapTo(form->gb_mes, QPoint(0, 0)).y();
        labels[i]->setFixedHeight(fields[i]->height());
    }
    QMargins margins = form->rowLabels->contentsMargins();
    margins.setTop(margins.top() + top[0] - labels[0]->mapTo(form->gb_mes, QPoint(0, 0)).y());
    form->rowLabels->setContentsMargins(margins);
    form->rowLabels->setSpacing(top[1] - top[0] - fields[0]->height());
    form->gb_mes->layout()->activate();
}

void qxColorGamut::hideEvent(QHideEvent* event)
{
    // Hidden by the program (closed): the window's work ends. The mode's
    // exchange ends at once (its reply is drained); a group takes no further
    // reading. Minimised (a hide of the window system's) it goes on.
    if (event->spontaneous()) {
        qxPublicConfig::hideEvent(event);
        return;
    }
    switch (m_step) {
    case Step::Opening:
        StopBackground();
        AbortWait();
        m_step = Step::Closing;
        break;
    case Step::AwaitingTurn:
    case Step::Measuring:
        m_step = Step::Closing;
        break;
    default:
        break;
    }
    qxPublicConfig::hideEvent(event);
}
