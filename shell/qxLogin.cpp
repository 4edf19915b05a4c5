/*
 * A password dialog that scales and styles itself on construction. OK checks the typed text
 * through LoginPassword and keeps the result in m_passwordOk. On success it closes; otherwise a
 * message box reports the failure and the dialog stays open for another try.
 */
#include "qxLogin.h"
#include "ui_qxLogin.h"

#include "LoginPassword.h"
#include "link/qxMessageDlg.h"
#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"
#include "widgets/FormInputs.h"

qxLogin::qxLogin(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::qxLogin)
{
    m_ui->setupUi(this);
    const double scale = GetDpiScale();
    // The window size is multiplied before the child widgets are scaled; e.g. 300×150 at factor
    // 1.5 becomes 450×225.
    resize(static_cast<int>(width() * scale), static_cast<int>(height() * scale));
    ScaleWidgetForDpi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);
    m_messageDlg = new qxMessageDlg(this);
    m_ui->lineEdit->setFocus();
}

qxLogin::~qxLogin()
{
    delete m_messageDlg;
    delete m_ui;
}

void qxLogin::on_pbOK_clicked()
{
    // The typed text goes only into the digest comparison; it is neither
    // kept nor logged.
    m_passwordOk = LoginPassword::IsAccepted(m_ui->lineEdit->text());
    if (m_passwordOk) {
        close();
        return;
    }
    // A failed check leaves m_passwordOk false, so a later close reads as refused.
    m_messageDlg->SetMessage(tr("Invalid password!"), false, true);
    m_messageDlg->exec();
}

void qxLogin::on_pbCancel_clicked()
{
    // Cancel leaves m_passwordOk as it was.
    close();
}

void qxLogin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
}
