#include "qxSerialPortSetting.h"

#include "DailyLogFile.h"
#include "LogFormat.h"
#include "PortCause.h"
#include "PortConfigFile.h"
#include "PortKeeper.h"
#include "ProbeReply.h"
#include "SerialPortHolder.h"
#include "SerialPortReader.h"
#include "platform/PortPaths.h"
#include "qxCfgData.h"
#include "qxMessageDlg.h"
#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"
#include "widgets/FormInputs.h"

#include "ui_qxSerialPortSetting.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListView>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace
{

// The parity list's item data: the QSerialPort::Parity number stored in
// config.ini, whatever language the items are shown in.
void setParityNumbers(QComboBox* box)
{
    box->setItemData(0, int(QSerialPort::NoParity));
    box->setItemData(1, int(QSerialPort::EvenParity));
    box->setItemData(2, int(QSerialPort::OddParity));
}

QSerialPort* instrumentPort()
{
    return SerialPortHolder::GetInstance()->GetInstrumentPort();
}

// A field that takes one digit from `lowest` to `highest`.
void acceptDigits(QLineEdit* field, int lowest, int highest)
{
    const QRegularExpression digits(QStringLiteral("[%1-%2]").arg(lowest).arg(highest));
    field->setValidator(new QRegularExpressionValidator(digits, field));
}

// White on a deep red while it tells a failure, as the pages' failure line.
const char* const kFailureLineStyle = "QLabel#lb_openFailure{color:#FFFFFF;background-color:#B71C1C;"
                                      "border-radius:4px;padding:2px 6px;}";

const char* const kGradientBlack = "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:1, "
                                   "stop:0 rgba(0, 0, 0, 255), stop:1 rgba(255, 255, 255, 255));";

} // namespace

qxSerialPortSetting::qxSerialPortSetting(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qxSerialPortSetting)
{
    ui->setupUi(this);
    setParityNumbers(ui->cbTestMethods);
    acceptDigits(ui->le_Databits, PortLineCheck::kDataBitsLowest, PortLineCheck::kDataBitsHighest);
    acceptDigits(ui->le_Stopbits, PortLineCheck::kStopBitsLowest, PortLineCheck::kStopBitsHighest);

    const double scale = GetDpiScale();
    resize(int(width() * scale), int(height() * scale));
    ScaleWidgetForDpi(this);
    ReserveFailureLine();

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);

    ui->cbQDLCom->setView(new QListView(ui->cbQDLCom));

    m_messageDlg = new qxMessageDlg(this);

    RefreshPortList(ui->cbQDLCom);
    ReadSysConfig();

    // The configured port is only preselected until the first refresh, which
    // rebuilds the list with nothing remembered.
    m_openedFromPanel = false;
    m_rememberedPort.clear();
    m_lastPortList.clear();

    connect(&m_refreshTimer, &QTimer::timeout, this, &qxSerialPortSetting::UpdateSerialPortLst);

    connect(instrumentPort(), &QIODevice::aboutToClose, this, &qxSerialPortSetting::PortClosing);

    m_reader = new SerialPortReader(instrumentPort(), this);
    connect(m_reader, &SerialPortReader::Signal_RecvMessage, this, &qxSerialPortSetting::Slot_RecvMessage);
    connect(m_reader, &SerialPortReader::Signal_Timeout, this, &qxSerialPortSetting::Slot_RecvTimeout);
    connect(m_reader, &SerialPortReader::Signal_ComError, this, &qxSerialPortSetting::Slot_ComError);

    m_refreshTimer.start(1000);
}

qxSerialPortSetting::~qxSerialPortSetting()
{
    m_refreshTimer.stop();
    delete m_reader;
    m_reader = nullptr;
    delete m_messageDlg;
    m_messageDlg = nullptr;
    delete ui;
}

QString qxSerialPortSetting::LampStyleSheet(const QString& colour)
{
    const QString gradient = QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, "
                                            "y2:1, stop:0 rgba(%1, 255), stop:1 rgba(255, 255, 255, 255));");
    if (colour == QLatin1String("RED"))
        return gradient.arg(QLatin1String("255, 0, 0"));
    if (colour == QLatin1String("GREEN"))
        return gradient.arg(QLatin1String("0, 255, 0"));
    if (colour == QLatin1String("BLACK"))
        return QLatin1String(kGradientBlack);
    if (colour == QLatin1String("GRAY"))
        return QStringLiteral("border-width: 1px;\nborder-style: solid; \nborder-color: black;\n")
            + QLatin1String(kGradientBlack);
    return QString();
}

void qxSerialPortSetting::SetLampStyle(QWidget* lamp, QString colour)
{
    const QString sheet = LampStyleSheet(colour);
    if (lamp && !sheet.isEmpty())
        lamp->setStyleSheet(sheet);
}

void qxSerialPortSetting::ReadSysConfig()
{
    qxCfgData* cfg = qxCfgData::GetInstance();
    cfg->debugEnabled = true;

    const PortConfigFile::PanelSettings s = PortConfigFile::ReadPanelSettings(cfg->serialPortMode);
    m_portNumber = s.portNumber;
    m_baudRate = s.baudRate;
    m_startBits = s.startBits;
    m_dataBits = s.dataBits;
    m_stopBits = s.stopBits;
    m_parity = s.parity;
    cfg->serialPortMode = s.portMode;
    cfg->debugEnabled = s.debugEnabled;

    ui->cbQDLCom->setCurrentIndex(
        ui->cbQDLCom->findText(QStringLiteral("COM") + QString::number(m_portNumber)));
    ui->cbBaudRate->setCurrentIndex(ui->cbBaudRate->findText(QString::number(m_baudRate)));
    ui->le_Databits->setText(QString::number(m_dataBits));
    ui->le_Stopbits->setText(QString::number(m_stopBits));
    switch (m_parity) {
    case QSerialPort::NoParity:
    case QSerialPort::EvenParity:
    case QSerialPort::OddParity:
        ui->cbTestMethods->setCurrentIndex(ui->cbTestMethods->findData(m_parity));
        break;
    default:
        // Any other number is looked up as its own text, which no item has.
        ui->cbTestMethods->setCurrentIndex(ui->cbTestMethods->findText(QString::number(m_parity)));
        break;
    }

    m_factoryVisible = s.factoryVisible;

    if (!s.invalidKeys.isEmpty()) {
        // Told once the panel is up: a box inside the constructor would
        // stop whoever builds it.
        const QString text = tr("%1 holds invalid values for %2; the built-in values are used.")
                                 .arg(QDir::toNativeSeparators(PortConfigFile::Path()),
                                     s.invalidKeys.join(QStringLiteral(", ")));
        AppendLog(text, QStringLiteral("red"));
        QTimer::singleShot(0, this, [this, text] {
            m_messageDlg->SetMessage(text, false, true);
            m_messageDlg->exec();
        });
    }

    SetLampStyle(
        ui->pbportstatus, instrumentPort()->isOpen() ? QStringLiteral("GREEN") : QStringLiteral("RED"));
}

void qxSerialPortSetting::UpdateSerialPortLst()
{
    RefreshPortList(ui->cbQDLCom);
}

void qxSerialPortSetting::RefreshPortList(QComboBox* combo)
{
    const QString remembered = m_rememberedPort;

    QStringList ports;
    // The once-a-second refresh rescans the system only after /dev changed.
    const QList<PortEntry> available = m_portWatch.AvailablePorts();
    for (const PortEntry& entry : available)
        ports << entry.name;

    if (ports == m_lastPortList) {
        on_cbQDLCom_currentIndexChanged(combo->currentText());
        return;
    }

    m_lastPortList = ports;
    combo->blockSignals(true);
    combo->clear();
    ports.sort();
    combo->addItems(ports);
    combo->setCurrentIndex(combo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive));
    combo->blockSignals(false);
    on_cbQDLCom_currentIndexChanged(combo->currentText());
}

void qxSerialPortSetting::on_cbQDLCom_currentIndexChanged(QString text)
{
    if (text.isEmpty())
        return;
    if (text != m_rememberedPort) {
        m_rememberedPort = text;
        return;
    }
    // The automatic re-open waits quietly while someone holds the port (a
    // run works the probe over a port of its own, an upgrade reopens it at
    // other speeds); the next refresh tries again.
    if (m_openedFromPanel && !instrumentPort()->isOpen() && !PortKeeper::HeldWhole()
        && PortKeeper::HoldNow(this) == PortKeeper::Free)
        on_pbopenport_clicked();
}

bool qxSerialPortSetting::DeviceGone() const
{
#ifdef Q_OS_WIN
    return false;
#else
    // A POSIX tty that was hung up (the probe unplugged) reports end of file
    // as a read error, over and over, until it is closed; that the device
    // node has vanished tells the unplug from a passing read error.
    const QSerialPort* port = instrumentPort();
    if (!port->isOpen())
        return false;
    QString location = port->portName();
    if (!QDir::isAbsolutePath(location))
        location = QStringLiteral("/dev/") + location;
    return !QFileInfo::exists(location);
#endif
}

QString qxSerialPortSetting::DeviceName() const
{
    return PortPaths::DevicePath(ui->cbQDLCom->currentText());
}

PortLineCheck::Fields qxSerialPortSetting::FormFields() const
{
    PortLineCheck::Fields fields;
    fields.portName = ui->cbQDLCom->currentText();
    fields.baudRate = ui->cbBaudRate->currentText();
    fields.dataBits = ui->le_Databits->text();
    const int parityItem = ui->cbTestMethods->currentIndex();
    if (parityItem >= 0)
        fields.parity = ui->cbTestMethods->itemData(parityItem).toInt();
    fields.stopBits = ui->le_Stopbits->text();
    return fields;
}

void qxSerialPortSetting::ReserveFailureLine()
{
    QLabel* line = ui->lb_openFailure;
    // Chinese glyphs come from a fallback font whose lines may be taller.
    const QFontMetrics metrics(line->font());
    const int threeLines = metrics
                               .boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft,
                                   QStringLiteral("Ag\u4e2d\nAg\u4e2d\nAg\u4e2d"))
                               .height();
    // The padding of the failure style, and a little air.
    ui->failureArea->setFixedHeight(threeLines + 8);
}

void qxSerialPortSetting::ShowOpenFailure(const PortOpenFailure& failure)
{
    m_openFailure = failure;
    QLabel* line = ui->lb_openFailure;
    const QString text = failure.Text();
    line->setStyleSheet(text.isEmpty() ? QString() : QLatin1String(kFailureLineStyle));
    line->setText(text);
}

void qxSerialPortSetting::on_pbopenport_clicked()
{
    const QString device = DeviceName();
    QSerialPort* port = instrumentPort();
    // This Open's outcome replaces the last one's.
    ShowOpenFailure(PortOpenFailure());

    if (port->isOpen()) {
        KeepOpenPort();
        return;
    }

    // The threaded measurement works the probe over a port of its own while
    // the shared one is closed; opening it now would talk across that run.
    if (PortKeeper::RunActive()) {
        ShowRefusal(
            [] {
                return tr("The probe is busy with a running measurement: open the port when it has ended!");
            },
            [] { return PortKeeper::RunActive(); });
        return;
    }

    if (ApplySettingsAndOpen()) {
        // One connection however often the port opens: one unplug is one
        // close and one log line.
        connect(port, &QSerialPort::errorOccurred, this, &qxSerialPortSetting::handleSerialError,
            Qt::UniqueConnection);
        AppendLog(tr("Open serial port succeed: %1!").arg(device), QStringLiteral("green"));
        SetLampStyle(ui->pbportstatus, QStringLiteral("GREEN"));
        m_openedFromPanel = true;
    } else if (m_closedWhileWaiting) {
        return; // closed while it waited for the port: nobody to tell
    } else if (!m_openRefusal.isEmpty()) {
        ShowRefusal(m_openRefusal, PortKeeper::UsePort);
    } else if (m_openFailure.Failed()) {
        AppendLog(tr("Open serial port failed: %1 error: %2!").arg(device, m_openFailure.LogText()),
            QStringLiteral("red"));
        SetLampStyle(ui->pbportstatus, QStringLiteral("RED"));
        ShowOpenFailure(m_openFailure);
    } else if (port->isOpen()) {
        // Opened by someone else while this Open waited for its turn.
        KeepOpenPort();
    }
}

QString qxSerialPortSetting::OpenDeviceName() const
{
    const QSerialPort* port = instrumentPort();
    if (port->isOpen())
        return PortPaths::DevicePath(port->portName());
    return m_closedDevice.isEmpty() ? DeviceName() : m_closedDevice;
}

void qxSerialPortSetting::KeepOpenPort()
{
    // The port that is open is the one named, in the log and in the list:
    // the lamp beside the list is green for it.
    const QString openPort = PortPaths::DisplayName(instrumentPort()->portName());
    const QString openDevice = OpenDeviceName();
    const QString picked = ui->cbQDLCom->currentText();
    AppendLog(tr("Port is open status now: %1!").arg(openDevice), QStringLiteral("green"));
    SetLampStyle(ui->pbportstatus, QStringLiteral("GREEN"));
    if (openDevice == DeviceName())
        return;
    // Another port was picked: it opens only once the open one is closed,
    // and the automatic re-open keeps to the open one meanwhile.
    ui->cbQDLCom->setCurrentIndex(
        ui->cbQDLCom->findText(openPort, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_rememberedPort = openPort;
    if (!picked.isEmpty())
        ShowOpenFailure(PortOpenFailure::OfOtherPortOpen(openPort, picked));
}

QString qxSerialPortSetting::AwaitTurnWhileShown(PortKeeper::Purpose purpose, bool& closed)
{
    // A close (or hide) of the window ends the wait at its next look, and
    // what the wait was for is not done.
    const bool outer = !m_waitingForTurn;
    if (outer)
        m_closedWhileWaiting = false;
    m_waitingForTurn = true;
    const QString refusal = PortKeeper::AwaitTurnWhile(
        this, [this] { return !m_closedWhileWaiting; }, -1, purpose);
    if (outer)
        m_waitingForTurn = false;
    closed = m_closedWhileWaiting;
    return closed ? QString() : refusal;
}

void qxSerialPortSetting::hideEvent(QHideEvent* event)
{
    if (m_waitingForTurn)
        m_closedWhileWaiting = true;
    QDialog::hideEvent(event);
}

void qxSerialPortSetting::ShowRefusal(const QString& text, PortKeeper::Purpose purpose)
{
    // The rule's words name who holds the port now: they hold as long as
    // that holder keeps it from this panel.
    std::function<bool()> holds;
    const PortKeeper::Hold holder = PortKeeper::Decide(this, purpose).hold;
    if (holder != PortKeeper::Free && holder != PortKeeper::Background) {
        const QPointer<qxSerialPortSetting> self(this);
        holds = [self, purpose, holder] {
            if (!self)
                return false;
            const PortKeeper::Turn turn = PortKeeper::Decide(self, purpose);
            return turn.verdict != PortKeeper::Turn::Go && turn.hold == holder;
        };
    }
    ShowRefusal(PortCause::RefusalFollowing(text), std::move(holds));
}

void qxSerialPortSetting::ShowRefusal(const std::function<QString()>& text, std::function<bool()> holds)
{
    AppendLog(text(), QStringLiteral("red"));
    m_messageDlg->SetMessage(text, false, true);
    if (holds)
        m_messageDlg->HoldsWhile(std::move(holds), &PortKeeper::HolderWatch(), SIGNAL(holderChanged()));
    m_messageDlg->exec();
}

void qxSerialPortSetting::PortClosing()
{
    // Whoever closes it: Close Port names this port afterwards, also once
    // it has left the list.
    m_closedDevice = PortPaths::DevicePath(instrumentPort()->portName());
    // Another port was picked while this one was open: once it closes,
    // Close Port is no longer what stands in the way.
    if (m_openFailure.Failed() && m_openFailure.Problem() == PortLineCheck::Usable
        && m_openFailure.Error() == QSerialPort::NoError)
        ShowOpenFailure(PortOpenFailure());
}

bool qxSerialPortSetting::ApplySettingsAndOpen()
{
    m_openFailure = PortOpenFailure();
    m_openRefusal.clear();
    if (!m_waitingForTurn)
        m_closedWhileWaiting = false;
    const PortLineCheck::Fields fields = FormFields();
    // Some serial back ends quietly replace a value they do not know by a
    // default and open anyway; such a form must not open the probe's port.
    if (const PortLineCheck::Problem problem = PortLineCheck::Check(fields);
        problem != PortLineCheck::Usable) {
        m_openFailure = PortOpenFailure::OfForm(problem);
        return false;
    }
    PortKeeper::LineSettings settings;
    settings.portName = DeviceName();
    settings.baudRate = qint32(PortLineCheck::Number(fields.baudRate));
    settings.dataBits = QSerialPort::DataBits(PortLineCheck::Number(fields.dataBits));
    settings.stopBits = QSerialPort::StopBits(PortLineCheck::Number(fields.stopBits));
    settings.parity = QSerialPort::Parity(fields.parity);

    // Refused, with the reason, while someone else holds the port.
    bool closed = false;
    if (const QString refusal = AwaitTurnWhileShown(PortKeeper::UsePort, closed); !refusal.isEmpty()) {
        m_openRefusal = refusal;
        return false;
    }
    if (closed)
        return false; // the window went while it waited: nothing is opened
    QString why;
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    if (PortKeeper::Open(settings, this, &why, &error))
        return true;
    if (error != QSerialPort::NoError)
        m_openFailure = PortOpenFailure::OfPort(fields.portName, error, why);
    else
        m_openRefusal = why; // empty when someone else opened it meanwhile
    return false;
}

void qxSerialPortSetting::on_pbcloseport_clicked()
{
    // The port that is open may not be the one picked in the list.
    const QString device = OpenDeviceName();
    // A page that talks to or writes into the probe, a run or an upgrade
    // keeps the port: closing it under them would leave a sequence (a
    // channel) half done.
    bool closed = false;
    QString why = AwaitTurnWhileShown(PortKeeper::ClosePort, closed);
    if (closed)
        return; // the window went while it waited: nothing is closed
    if (!why.isEmpty() || !PortKeeper::Close(this, &why)) {
        ShowRefusal(why, PortKeeper::ClosePort);
        return;
    }
    SetLampStyle(ui->pbportstatus, QStringLiteral("RED"));
    AppendLog(tr("Close serial port succeed: %1!").arg(device), QStringLiteral("green"));
    ShowOpenFailure(PortOpenFailure());
    m_openedFromPanel = false;
}

void qxSerialPortSetting::handleSerialError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && !(error == QSerialPort::ReadError && DeviceGone()))
        return;
    const QString device = OpenDeviceName();
    // The device is gone: whoever held the port sees the close.
    PortKeeper::CloseLost();
    SetLampStyle(ui->pbportstatus, QStringLiteral("RED"));
    AppendLog(tr("Close serial port succeed: %1!").arg(device), QStringLiteral("green"));
}

void qxSerialPortSetting::on_pbsave_clicked()
{
    // Settings no port can use are not saved as if they were: the next
    // start would open the port with them. Nothing is written or closed.
    const PortLineCheck::Fields fields = FormFields();
    if (const PortLineCheck::Problem problem = PortLineCheck::CheckLine(fields);
        problem != PortLineCheck::Usable) {
        const QString text = tr("Not saved: %1").arg(PortLineCheck::Text(problem));
        ShowOpenFailure(PortOpenFailure::OfForm(problem));
        AppendLog(text, QStringLiteral("red"));
        m_messageDlg->SetMessage(text, false, true);
        m_messageDlg->exec();
        return;
    }
    // Save closes the port to apply the settings: while someone holds the
    // port nothing is saved or closed, and the notice says why.
    bool closed = false;
    const QString refusal = AwaitTurnWhileShown(PortKeeper::ClosePort, closed);
    if (closed)
        return; // the window went while it waited: nothing is saved
    if (!refusal.isEmpty()) {
        ShowRefusal(refusal, PortKeeper::ClosePort);
        return;
    }
    ShowOpenFailure(PortOpenFailure());
    PortConfigFile::SaveValues values;
    values.portName = fields.portName;
    values.baudRate = fields.baudRate;
    values.dataBits = fields.dataBits;
    values.parityNumber = QString::number(fields.parity);
    values.stopBits = fields.stopBits;
    values.factoryVisible = m_factoryVisible;

    QString error;
    const bool saved = PortConfigFile::Save(values, &error);

    PortKeeper::Close(this);
    PortKeeper::CloseSecondPort();
    SetLampStyle(
        ui->pbportstatus, instrumentPort()->isOpen() ? QStringLiteral("GREEN") : QStringLiteral("RED"));

    if (saved) {
        m_messageDlg->SetMessage([] { return tr("Save successfully!"); }, false, true);
    } else {
        const QString text
            = tr("Save failed: %1 could not be written (%2)!").arg(PortConfigFile::Path(), error);
        AppendLog(text, QStringLiteral("red"));
        m_messageDlg->SetMessage(text, false, true);
    }
    m_messageDlg->exec();
}

void qxSerialPortSetting::AppendLog(QString text, QString colour)
{
    const QString paneLine = LogFormat::PaneLine(LogFormat::Now(), text, colour);
    DailyLogFile::GetInstance()->WriteLine(LogFormat::FileLine(paneLine));
}

void qxSerialPortSetting::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The form's texts include the two fields' defaults; what the fields
    // hold (read from config.ini or typed) stays.
    FormInputs::Retranslate(this, [this] { ui->retranslateUi(this); });
    ShowOpenFailure(m_openFailure);
}

void qxSerialPortSetting::Slot_RecvMessage(
    QString& portName, unsigned int type, unsigned int operation, QByteArray& data)
{
    if (type != 4)
        return;
    QString version;
    if (ProbeReply::StatusValue(QString::fromUtf8(data), version))
        emit Signal_QdlVersion(version);
    else
        AppendLog(tr("Tintaro \"VER\" command failed!"), QStringLiteral("red"));
}

void qxSerialPortSetting::Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation)
{
    if (type != 4)
        return;
    emit Signal_QdlVersion(QString());
    AppendLog(QStringLiteral("Vtr2. \"VER\" command time out!"), QStringLiteral("red"));
}

void qxSerialPortSetting::Slot_ComError(QString& portName, QString& errorText) { }
