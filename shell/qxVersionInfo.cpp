#include "qxVersionInfo.h"
#include "ui_qxVersionInfo.h"

#include "FormSlots.h"
#include "link/PageBusy.h"

#include "widgets/DialogLook.h"

#include <QTimer>

qxVersionInfo::qxVersionInfo(QWidget* parent)
    : qxPublicConfig(parent)
    , m_ui(new Ui::qxVersionInfo)
{
    HideBasePanels();
    m_ui->setupUi(this);
    FormSlots::BindClicked(this, m_ui->pbOK, SLOT(on_pbOK_clicked()));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &qxVersionInfo::DelayTriggel);
}

qxVersionInfo::~qxVersionInfo()
{
    delete m_showTimer;
    delete m_ui;
}

QString qxVersionInfo::GetSoftwareVersion()
{
    return QStringLiteral("1.1.0.34");
}

QString qxVersionInfo::GetMcuVersion()
{
    return ReadFirmwareVersion();
}

void qxVersionInfo::ShowVersions()
{
    m_ui->le_UplayerVersion->setText(GetSoftwareVersion());
    // A close that comes in while the probe is asked ends the question; the
    // window follows once it has returned.
    m_reading = true;
    const QString version = GetMcuVersion();
    m_reading = false;
    if (Busy().ClosePending())
        return;
    m_ui->le_McuVersion->setText(version);
}

void qxVersionInfo::CloseRequestedWhileBusy()
{
    if (m_reading)
        AbortWait(); // the reply still owed is drained by the transport
}

void qxVersionInfo::showEvent(QShowEvent* event)
{
    // The base fits the window onto the screen.
    qxPublicConfig::showEvent(event);
    m_showTimer->start(1);
}

void qxVersionInfo::hideEvent(QHideEvent* event)
{
    m_showTimer->stop();
    AbortWait(); // the reply still owed is drained by the transport
    QDialog::hideEvent(event);
}

void qxVersionInfo::DelayTriggel()
{
    if (isVisible())
        ShowVersions();
}

void qxVersionInfo::on_pbOK_clicked()
{
    emit Signal_EndWait();
    close();
}
