#include "qxMessageDlg.h"

#include "DpiScale.h"
#include "ui_qxMessageDlg.h"

#include <QEvent>
#include <QShowEvent>

qxMessageDlg::qxMessageDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qxMessageDlg)
{
    ui->setupUi(this);

    const double factor = GetDpiScale();
    resize(static_cast<int>(width() * factor), static_cast<int>(height() * factor));
    ScaleWidgetForDpi(this);

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setObjectName("dialog");
    setStyleSheet("QDialog#dialog{border-image:url(:/Tintaro/Resources/background.bmp)}");
    m_bResult = false;
}

qxMessageDlg::~qxMessageDlg()
{
    delete ui;
}

void qxMessageDlg::SetMessage(QString text, bool showCancel, bool showOk)
{
    ui->lb_msg->setText(text);
    ui->pbCancel->setVisible(showCancel);
    ui->pbOK->setVisible(showOk);
}

void qxMessageDlg::on_pbOK_clicked()
{
    m_bResult = true;
    close();
}

void qxMessageDlg::on_pbCancel_clicked()
{
    m_bResult = false;
    close();
}

void qxMessageDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void qxMessageDlg::showEvent(QShowEvent* event)
{
    // Each showing asks afresh: an answer given to an earlier message must
    // not count for this one, and Escape or the close button answer "no".
    if (!event->spontaneous())
        m_bResult = false;
    QDialog::showEvent(event);
}
