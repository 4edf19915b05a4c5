#pragma once

#include <QDialog>

namespace Ui
{
class qxMessageDlg;
}

// The program's message box: an icon, a text, OK and Cancel. Each owner keeps
// one box; a message is shown with SetMessage(text, showCancel, showOk)
// followed by exec() (or setModal(false) + show()), and the answer is read
// from m_bResult once the box has closed.
//
// m_bResult is cleared every time the box is shown, so only a click on OK
// during that showing reads as consent; Cancel, Escape and the title bar's
// close button all leave it false.
class qxMessageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit qxMessageDlg(QWidget* parent = nullptr);
    ~qxMessageDlg() override;

    // Sets the text and which buttons are visible; does not show the box and
    // does not touch m_bResult.
    void SetMessage(QString text, bool showCancel, bool showOk);

    bool m_bResult = false;

public slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void changeEvent(QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::qxMessageDlg* ui;
};
