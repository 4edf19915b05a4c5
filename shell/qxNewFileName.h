#pragma once

#include <QDialog>
#include <QString>

namespace Ui
{
class qxNewFileName;
}
class qxMessageDlg;

// Asks for a file name; characters a file name cannot hold are refused as
// they are typed.
class qxNewFileName : public QDialog
{
    Q_OBJECT

public:
    explicit qxNewFileName(QWidget* parent = nullptr);
    ~qxNewFileName() override;

    // The chosen name, trimmed; empty after Cancel or before OK.
    QString FileName() const { return m_fileName; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

private:
    Ui::qxNewFileName* m_ui;
    QString m_fileName;
    qxMessageDlg* m_messageDlg = nullptr;
};
