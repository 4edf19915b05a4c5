#include "qxMessageDlg.h"

#include "PageBusy.h"
#include "ui_qxMessageDlg.h"
#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHideEvent>
#include <QLayout>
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
    DialogLook::Apply(this);
    m_bResult = false;
}

qxMessageDlg::~qxMessageDlg()
{
    if (m_shownHold)
        m_shownHold->LeaveWait();
    delete ui;
}

void qxMessageDlg::SetMessage(QString text, bool showCancel, bool showOk)
{
    // The owner translated the text in its own context: a change of language
    // looks it up there again (the English source text is the key).
    QStringList contexts;
    for (const QMetaObject* meta = parentWidget() ? parentWidget()->metaObject() : nullptr; meta;
         meta = meta->superClass())
        contexts << QString::fromLatin1(meta->className());
    const QByteArray source = text.toUtf8();
    SetMessage(
        [contexts, source, text]() -> QString {
            for (const QString& context : contexts) {
                const QString translated
                    = QCoreApplication::translate(context.toLatin1().constData(), source.constData());
                if (translated != text)
                    return translated;
            }
            return text;
        },
        showCancel, showOk);
}

void qxMessageDlg::SetMessage(TextMaker text, bool showCancel, bool showOk)
{
    ++m_question;
    if (isVisible())
        m_bResult = false;
    m_text = std::move(text);
    ShowText(m_text ? m_text() : QString());
    ui->pbCancel->setVisible(showCancel);
    ui->pbOK->setVisible(showOk);
}

void qxMessageDlg::ShowText(const QString& text)
{
    ui->lb_msg->setText(text);
    // A long text wraps onto more lines than the box's design height holds:
    // the box grows (never shrinks) so that every line shows.
    if (QLayout* l = layout()) {
        l->activate();
        const int needed
            = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height();
        if (needed > height())
            resize(width(), needed);
    }
}

int qxMessageDlg::exec()
{
    if (m_running || isVisible()) {
        // Already on screen, or its exec() still on the call stack: the new
        // message is what the box shows, in the one loop it already has.
        m_bResult = false;
        if (!isVisible())
            show();
        return QDialog::Rejected;
    }
    const PageBusy::Waiting waiting(PageBusy::Of(parentWidget()));
    const quint64 asked = m_question;
    m_running = true;
    int result = QDialog::exec();
    m_running = false;
    if (m_question != asked) {
        m_bResult = false;
        result = QDialog::Rejected;
    }
    return result;
}

void qxMessageDlg::on_pbOK_clicked()
{
    m_answered = m_question;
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
    if (event->type() != QEvent::LanguageChange)
        return;
    // The form's texts come back in the new language; so does the message
    // the box holds, which the form alone would empty.
    ui->retranslateUi(this);
    ShowText(m_text ? m_text() : QString());
}

void qxMessageDlg::showEvent(QShowEvent* event)
{
    // Each showing asks afresh: an answer given to an earlier message must
    // not count for this one, and Escape or the close button answer "no".
    if (!event->spontaneous()) {
        m_bResult = false;
        if (!m_shownHold) {
            m_shownHold = PageBusy::Of(parentWidget());
            if (m_shownHold)
                m_shownHold->EnterWait();
        }
    }
    QDialog::showEvent(event);
}

void qxMessageDlg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous() || !m_shownHold)
        return;
    // The owner's close that waited for this box may follow now.
    QPointer<PageBusy> hold = m_shownHold;
    m_shownHold = nullptr;
    hold->LeaveWait();
}
