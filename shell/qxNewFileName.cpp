/*
 * Asks for a file name. A validator refuses forbidden characters while typing. OK trims the text
 * and closes only when something remains, and Cancel clears the stored name, so the caller reads
 * FileName() after the dialog closes.
 */
#include "qxNewFileName.h"
#include "ui_qxNewFileName.h"

#include "link/qxMessageDlg.h"
#include "widgets/FormInputs.h"

#include <QRegularExpressionValidator>

qxNewFileName::qxNewFileName(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::qxNewFileName)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_ui->le_FileName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\\\*/?:\"<>|]*$")), this));
    m_messageDlg = new qxMessageDlg(this);
}

qxNewFileName::~qxNewFileName()
{
    delete m_messageDlg;
    delete m_ui;
}

void qxNewFileName::on_pbOK_clicked()
{
    // Focus and selection come first so that after the empty-name message the user can retype at
    // once.
    m_ui->le_FileName->setFocus();
    m_ui->le_FileName->selectAll();
    // Trimming makes a name of only spaces count as empty.
    m_fileName = m_ui->le_FileName->text().trimmed();
    if (m_fileName.isEmpty()) {
        m_messageDlg->SetMessage(tr("The file name is empty!"), false, true);
        m_messageDlg->exec();
        m_fileName.clear();
        return;
    }
    close();
}

void qxNewFileName::on_pbCancel_clicked()
{
    m_fileName.clear();
    close();
}

void qxNewFileName::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        FormInputs::Retranslate(this, [this] { m_ui->retranslateUi(this); });
}
