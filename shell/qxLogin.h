#pragma once

#include <QDialog>

namespace Ui
{
class qxLogin;
}
class qxMessageDlg;

// Asks for the password that guards the firmware upgrade. The caller runs it
// with exec() and then asks IsPasswordOk().
class qxLogin : public QDialog
{
    Q_OBJECT

public:
    explicit qxLogin(QWidget* parent = nullptr);
    ~qxLogin() override;

    bool IsPasswordOk() const { return m_passwordOk; }

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void changeEvent(QEvent* event) override;

private:
    Ui::qxLogin* m_ui;
    bool m_passwordOk = false;
    qxMessageDlg* m_messageDlg = nullptr;
};
