/*
 * Loads the probe's serial port settings from config.ini into the form and writes them back on
 * Save. The constructor binds the buttons, limits data and stop bits to digits and calls
 * ReadConfig, which first fills the lists with defaults and then, if the file exists, rebuilds
 * them from the stored values and selects the last item. Every list item carries its untranslated
 * text as data; Save reads that data, and changeEvent retranslates from it. Save waits for its
 * turn at the port through PortKeeper, writes the file, closes both ports so the new settings
 * apply when they reopen, emits its two signals and closes the dialog.
 */
#include "qxSystemConfig.h"
#include "ui_qxSystemConfig.h"

#include "FormSlots.h"
#include "SystemConfigRules.h"
#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "platform/FileDialogs.h"
#include "platform/PortPaths.h"
#include "widgets/FormInputs.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QSettings>

namespace
{
// Translation context for the parity texts; SetListItems and RetranslateListItems must be given
// the same one so their texts agree.
const char kFormContext[] = "qxSystemConfigClass";
// The first entry is what ReadConfig selects when no config.ini exists.
const QStringList kBaudRates = {QStringLiteral("38400"), QStringLiteral("1200"), QStringLiteral("2400"),
    QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("115200")};
const QStringList kParities = {QStringLiteral("Even"), QStringLiteral("None"), QStringLiteral("Odd")};
} // namespace

qxSystemConfig::qxSystemConfig(QWidget* parent)
    : qxPublicConfig(parent)
    , m_ui(new Ui::qxSystemConfigClass)
{
    m_ui->setupUi(this);
    FormSlots::BindClicked(this, m_ui->pSaveConfig, SLOT(on_pSaveConfig_clicked()));
    FormSlots::BindClicked(this, m_ui->pConfigCancel, SLOT(on_pConfigCancel_clicked()));
    // The validator must match the whole input, so only digits can be typed.
    const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    m_ui->le_Databits->setValidator(new QRegularExpressionValidator(digits, this));
    m_ui->le_Stopbits->setValidator(new QRegularExpressionValidator(digits, this));
    ReadConfig();
}

qxSystemConfig::~qxSystemConfig()
{
    delete m_ui;
}

QString qxSystemConfig::ConfigFile() const
{
    return AppPaths::ApplicationDir() + QStringLiteral("//sysconfig//config.ini");
}

void qxSystemConfig::SetListItems(QComboBox* box, const QStringList& texts, const char* context)
{
    box->clear();
    // With a null context the shown text is the raw text; the data is the raw text in either case.
    for (const QString& text : texts)
        box->addItem(context ? QCoreApplication::translate(context, text.toUtf8().constData()) : text, text);
}

void qxSystemConfig::RetranslateListItems(QComboBox* box, const char* context)
{
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemData(i).toString();
        box->setItemText(i, context ? QCoreApplication::translate(context, text.toUtf8().constData()) : text);
    }
}

void qxSystemConfig::FillPortList()
{
    QStringList names;
    for (const PortEntry& port : PortPaths::AvailablePorts())
        names << port.name;
    // A plain text sort, so "COM10" comes before "COM2".
    names.sort();
    SetListItems(m_ui->cbQDLCom, names, nullptr);
}

void qxSystemConfig::ReadConfig()
{
    HideBasePanels();
    ReadSysConfig();
    FillPortList();
    SetListItems(m_ui->cbBaudRate, kBaudRates, nullptr);
    SetListItems(m_ui->cbTestMethods, kParities, kFormContext);
    // Defaults are selected before the file check, so a missing file leaves the first entries
    // chosen.
    m_ui->cbBaudRate->setCurrentIndex(0);
    m_ui->cbTestMethods->setCurrentIndex(0);

    const QString file = ConfigFile();
    if (!QFile::exists(file))
        return;

    QSettings settings(file, QSettings::IniFormat);
    // A missing key yields an empty string.
    auto text = [&settings](const char* key) {
        return settings.value(QStringLiteral("sysConfig/") + QLatin1String(key)).toString();
    };
    m_rmBaudRate = text("RMBaudRate");
    m_rmStartbits = text("RMStartbits");
    m_rmDatabits = text("RMDatabits");
    m_rmStopbits = text("RMStopbits");
    m_rmParity = text("RMTestMethods");
    m_port = text("QDLCom");
    m_baudRate = text("BaudRate");
    m_startbits = text("Startbits");
    m_databits = text("Databits");
    m_stopbits = text("Stopbits");
    m_parity = text("TestMethods");

    // The port is stored without its "COM" prefix, e.g. "4" is looked up as "COM4"; an unknown
    // port gives index -1, which leaves nothing selected.
    m_ui->cbQDLCom->setCurrentIndex(m_ui->cbQDLCom->findData(QStringLiteral("COM") + m_port));

    const QStringList bauds = SystemConfigRules::ListWithStoredLast(kBaudRates, m_baudRate);
    SetListItems(m_ui->cbBaudRate, bauds, nullptr);
    m_ui->cbBaudRate->setCurrentIndex(bauds.size() - 1);

    const QStringList parities
        = SystemConfigRules::ListWithStoredLast(kParities, SystemConfigRules::ParityText(m_parity));
    SetListItems(m_ui->cbTestMethods, parities, kFormContext);
    m_ui->cbTestMethods->setCurrentIndex(parities.size() - 1);

    m_ui->le_Databits->setText(m_databits);
    m_ui->le_Stopbits->setText(m_stopbits);
}

void qxSystemConfig::on_pSaveConfig_clicked()
{
    // Save closes the probe's port so that the new settings apply when it
    // opens again. While someone holds the port (a page talks to or writes
    // into the probe, a run, an upgrade) nothing is saved or closed: the
    // notice (which wraps the text in this narrow dialog) says why and the
    // dialog stays open.
    if (m_waitingForTurn)
        return;
    // Marked before the wait: a second Save meanwhile does nothing. A close
    // that comes in meanwhile ends the wait, nothing is saved, and the
    // window closes once the wait has returned.
    m_waitingForTurn = true;
    // An empty text means the port may be used; any other text is the reason it may not.
    const QString refusal = PortKeeper::AwaitTurn(this);
    m_waitingForTurn = false;
    // Checked before the refusal, so a close during the wait beats both the notice and the save.
    if (Busy().ClosePending())
        return;
    if (!refusal.isEmpty()) {
        ShowNotice(refusal);
        return;
    }
    QSettings settings(ConfigFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("sysConfig"));
    settings.setValue(
        QStringLiteral("QDLCom"), SystemConfigRules::PortNumber(m_ui->cbQDLCom->currentData().toString()));
    // Stored as an integer; a non-numeric item would be written as 0.
    settings.setValue(QStringLiteral("BaudRate"), m_ui->cbBaudRate->currentData().toString().toInt());
    settings.setValue(QStringLiteral("Databits"), m_ui->le_Databits->text());
    settings.setValue(QStringLiteral("TestMethods"),
        SystemConfigRules::ParityValue(m_ui->cbTestMethods->currentData().toString()));
    settings.setValue(QStringLiteral("Stopbits"), m_ui->le_Stopbits->text());
    settings.endGroup();
    // Flushed before the ports close, so a port that reopens reads the new values.
    settings.sync();

    PortKeeper::Close(this);
    PortKeeper::CloseSecondPort();

    emit Slot_SaveOk();
    emit Slot_CollectConfig(referenceMeterMode);

    ShowNotice(tr("Save successfully!"));
    close();
}

void qxSystemConfig::on_pConfigCancel_clicked()
{
    close();
}

void qxSystemConfig::on_pbSelcet_clicked()
{
    QString dir = AppPaths::ApplicationDir() + QStringLiteral("\\sysconfig");
    dir.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Marks the page busy while the modal file dialog is open; the chosen file is not used.
    const PageBusy::Waiting waiting(&Busy());
    FileDialogs::GetOpenFileName(this, tr("open file dialog"), dir, tr("Files (*.txt)"));
}

void qxSystemConfig::on_pbRefresh_clicked() { }

void qxSystemConfig::SetIpConfigUi(bool on)
{
    Q_UNUSED(on);
}

void qxSystemConfig::SelectSerialPortUi(bool on)
{
    Q_UNUSED(on);
}

void qxSystemConfig::SelectSerialPortState() { }

void qxSystemConfig::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // retranslateUi puts back the designed item texts, so the lists are retranslated from their
    // data afterwards.
    FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
    // The form's own item texts follow the designed order; the lists were
    // rebuilt and reordered, so their texts come from the items' data.
    RetranslateListItems(m_ui->cbQDLCom, nullptr);
    RetranslateListItems(m_ui->cbBaudRate, nullptr);
    RetranslateListItems(m_ui->cbTestMethods, kFormContext);
}
