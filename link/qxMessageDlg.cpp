#include "qxMessageDlg.h"

#include "EventLoopWait.h"
#include "PageBusy.h"
#include "PortKeeper.h"
#include "ui_qxMessageDlg.h"
#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"
#include "widgets/LanguageTexts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHideEvent>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>

namespace
{
// The boxes shown since the program's end began, but the notice that it
// waits for a write: the ones that told the write's outcome.
QList<QPointer<qxMessageDlg>>& shownAtTheEnd()
{
    static QList<QPointer<qxMessageDlg>> boxes;
    return boxes;
}
} // namespace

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

    // A key goes to the focus widget, then to the widgets it passes on to.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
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
    SetMessage(LanguageTexts::Following(parentWidget(), text), showCancel, showOk);
}

void qxMessageDlg::SetMessage(TextMaker text, bool showCancel, bool showOk)
{
    Message message;
    message.text = std::move(text);
    message.showCancel = showCancel;
    message.showOk = showOk;
    message.question = ++m_question;
    if (!Busy()) {
        m_next.reset();
        Hold(std::move(message));
        return;
    }
    if (isVisible() && !m_held.showCancel && !m_held.showOk && !message.showCancel) {
        // A notice without buttons asks nothing: it only waits for what
        // comes next (a progress notice for its outcome). A notice that
        // asks nothing either takes its place in the same showing.
        m_bResult = false;
        Hold(std::move(message));
        m_inPlace = true;
        TakeKeysSoon();
        return;
    }
    // The shown question stays: this one is the next.
    m_next = std::move(message);
}

void qxMessageDlg::Hold(Message message)
{
    m_inPlace = false;
    m_held = std::move(message);
    ShowText(m_held.text ? m_held.text() : QString());
    ui->pbCancel->setVisible(m_held.showCancel);
    ui->pbOK->setVisible(m_held.showOk);
    FocusDefaultAnswer();
}

void qxMessageDlg::FocusDefaultAnswer()
{
    // A question asks before something that erases, overwrites or clears:
    // Return, Enter or Space (a key held down, typed on into the box) answer
    // Cancel. A notice, and a question that loses nothing, is answered by
    // its OK.
    QPushButton* answer = nullptr;
    if (m_held.showOk && (!m_held.showCancel || m_held.okDefault))
        answer = ui->pbOK;
    else if (m_held.showCancel)
        answer = ui->pbCancel;
    ui->pbOK->setDefault(answer == ui->pbOK);
    ui->pbCancel->setDefault(answer == ui->pbCancel);
    if (answer)
        answer->setFocus(Qt::OtherFocusReason);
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

bool qxMessageDlg::Silenced() const
{
    if (!PortKeeper::EndingBegun() || m_showsAtTheEnd)
        return false;
    // While the write runs nothing shows; once it has ended, how it went.
    if (!PageBusy::OutcomeOwed() || PortKeeper::WriteRunning())
        return true;
    const PageBusy* guard = PageBusy::Of(parentWidget());
    if (guard && guard->OwesOutcome())
        return false;
    // Another window than the writer tells the outcome (the channel table
    // after its copy initialized a channel): the first box shown then.
    for (const QPointer<qxMessageDlg>& box : qAsConst(shownAtTheEnd())) {
        if (box && box != this && box->Busy())
            return true;
    }
    return false;
}

int qxMessageDlg::NotShown(quint64 question)
{
    // Asked and not shown: "no". An answer the showing of the same message
    // already got (its exec() still unwinding) stays its own.
    if (!Busy() || !m_answers.contains(question))
        Record(question, false);
    if (m_next && m_next->question == question)
        m_next.reset();
    m_bResult = false;
    return QDialog::Rejected;
}

int qxMessageDlg::exec()
{
    const QPointer<qxMessageDlg> self(this);
    // A message the end keeps from showing is answered "no"; the one on
    // screen already has been seen, and waits for its own answer below.
    if (Silenced() && (!isVisible() || m_next))
        return NotShown(ToRun().question);
    if (Busy()) {
        if (m_next || !isVisible()) {
            // Shown with another message, or its exec() still on the call
            // stack: this message gets a box of its own.
            const Message message = m_next ? *m_next : m_held;
            m_next.reset();
            const bool consent = RunInOwnBox(message, true);
            if (!self)
                return QDialog::Rejected;
            m_bResult = consent;
            return consent ? QDialog::Accepted : QDialog::Rejected;
        }
        if (m_inPlace) {
            // A notice in place of a progress notice: the showing that runs
            // already carries it, and it asks nothing.
            m_bResult = false;
            return QDialog::Rejected;
        }
        // The message asked for is on screen already (shown without
        // blocking): its answer is this call's.
        const quint64 asked = m_held.question;
        const PageBusy::Waiting waiting(PageBusy::Of(parentWidget()));
        EventLoopWait::Until(
            [&] { return !self || Answered(asked); }, EventLoopWait::kNoLimit, this, SIGNAL(finished(int)));
        if (!self)
            return QDialog::Rejected;
        m_bResult = Consented(asked);
        return m_bResult ? QDialog::Accepted : QDialog::Rejected;
    }
    if (!m_held.Holds())
        return NotShown(m_held.question);
    const PageBusy::Waiting waiting(PageBusy::Of(parentWidget()));
    const quint64 asked = m_held.question;
    m_running = true;
    m_execShows = true;
    QDialog::exec();
    if (!self)
        return QDialog::Rejected;
    m_execShows = false;
    m_running = false;
    // The answer given to this showing, whatever later ones were given.
    m_bResult = Consented(asked);
    if (!isVisible())
        TakeNext();
    return m_bResult ? QDialog::Accepted : QDialog::Rejected;
}

void qxMessageDlg::setVisible(bool visible)
{
    if (visible && Silenced()) {
        if (!isVisible() || m_next)
            NotShown(ToRun().question);
        return;
    }
    if (visible && m_execShows) {
        m_execShows = false;
        QDialog::setVisible(true);
        return;
    }
    if (visible && Busy() && (m_next || !isVisible())) {
        // Never shown again while its exec() is on the call stack, and
        // never over the message it shows: the next one gets its own box.
        const Message message = m_next ? *m_next : m_held;
        m_next.reset();
        RunInOwnBox(message, false);
        return;
    }
    if (visible && !isVisible() && !m_held.Holds()) {
        NotShown(m_held.question);
        return;
    }
    // From the end on every box that shows is in front of the notice that
    // keeps the other windows from the user's input: one left modeless
    // would be blocked by it, and could never be answered.
    if (visible && !isVisible() && PortKeeper::EndingBegun())
        QDialog::setModal(true);
    QDialog::setVisible(visible);
}

void qxMessageDlg::setModal(bool modal)
{
    if (Busy())
        m_modalNext = modal;
    else
        QDialog::setModal(modal);
}

qxMessageDlg::Message* qxMessageDlg::Latest()
{
    if (m_next && m_next->question == m_question)
        return &*m_next;
    if (m_held.question == m_question)
        return &m_held;
    return nullptr;
}

void qxMessageDlg::OkByDefault()
{
    Message* latest = Latest();
    if (!latest)
        return;
    latest->okDefault = true;
    if (latest == &m_held)
        FocusDefaultAnswer();
}

void qxMessageDlg::HoldsWhile(std::function<bool()> holds, const QObject* sender, const char* signal)
{
    Message* latest = Latest();
    if (!latest)
        return;
    latest->holds = std::move(holds);
    latest->recheckSender = sender;
    latest->recheckSignal = signal ? QByteArray(signal) : QByteArray();
    if (latest == &m_held && isVisible()) {
        // Shown already (in a progress notice's place): asked from now on.
        FollowCondition();
        QMetaObject::invokeMethod(this, "Recheck", Qt::QueuedConnection);
    }
}

void qxMessageDlg::FollowCondition()
{
    QObject::disconnect(m_recheck);
    m_recheck = QMetaObject::Connection();
    if (m_held.holds && m_held.recheckSender && !m_held.recheckSignal.isEmpty())
        m_recheck = connect(m_held.recheckSender.data(), m_held.recheckSignal.constData(), this,
            SLOT(Recheck()), Qt::QueuedConnection);
}

void qxMessageDlg::Recheck()
{
    if (!isVisible() || m_held.Holds())
        return;
    // What the box says is no longer true: the showing ends unanswered.
    Record(m_held.question, false);
    m_bResult = false;
    close();
}

bool qxMessageDlg::RunInOwnBox(const Message& message, bool blocking)
{
    // The same owner: its close waits for this box as for its first one.
    QPointer<qxMessageDlg> own = new qxMessageDlg(parentWidget());
    own->SetMessage(message.text, message.showCancel, message.showOk);
    own->HoldsWhile(message.holds, message.recheckSender.data(), message.recheckSignal.constData());
    if (message.okDefault)
        own->OkByDefault();
    own->m_showsAtTheEnd = m_showsAtTheEnd;
    const QPointer<qxMessageDlg> owner(this);
    const quint64 question = message.question;
    own->m_onEnded = [owner, question, blocking, box = own.data()](bool consent) {
        if (owner)
            owner->Record(question, consent);
        if (!blocking)
            box->deleteLater();
    };
    if (blocking) {
        own->exec();
        const bool consent = own && own->m_bResult;
        delete own.data();
        // Not shown at all (the program ends, the message no longer held):
        // answered "no" all the same.
        if (owner && !Answered(question))
            Record(question, consent);
        return consent;
    }
    own->QDialog::setModal(m_modalNext.value_or(isModal()));
    m_modalNext.reset();
    own->show();
    if (own && !own->isVisible()) {
        Record(question, false);
        own->deleteLater();
    }
    return false;
}

void qxMessageDlg::Record(quint64 question, bool consent)
{
    m_answers.insert(question, consent);
    // Only recent questions are ever asked about.
    while (m_answers.size() > 64)
        m_answers.erase(m_answers.begin());
}

void qxMessageDlg::TakeNext()
{
    if (m_next) {
        Hold(std::move(*m_next));
        m_next.reset();
    }
    if (m_modalNext) {
        QDialog::setModal(*m_modalNext);
        m_modalNext.reset();
    }
}

void qxMessageDlg::TakeKeysSoon()
{
    // What was queued as the box came up is delivered before a step posted
    // now; a step posted while the posted events are delivered waits for
    // the loop's next turn, and each turn delivers the window system's
    // queue after the posted events: from the second step on, both queues
    // have been through.
    m_takesKeys = false;
    const quint64 showing = ++m_keysShowing;
    QMetaObject::invokeMethod(
        this,
        [this, showing] {
            if (showing != m_keysShowing)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, showing] {
                    if (showing == m_keysShowing)
                        m_takesKeys = true;
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

bool qxMessageDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_takesKeys && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    return QDialog::eventFilter(watched, event);
}

void qxMessageDlg::on_pbOK_clicked()
{
    m_bResult = true;
    Record(m_held.question, true);
    close();
}

void qxMessageDlg::on_pbCancel_clicked()
{
    m_bResult = false;
    Record(m_held.question, false);
    close();
}

void qxMessageDlg::reject()
{
    if (m_stays && m_stays())
        return;
    QDialog::reject();
}

void qxMessageDlg::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The form's texts come back in the new language; so does the message
    // the box holds, which the form alone would empty.
    ui->retranslateUi(this);
    ShowText(m_held.text ? m_held.text() : QString());
}

void qxMessageDlg::showEvent(QShowEvent* event)
{
    // Each showing asks afresh: an answer given to an earlier message must
    // not count for this one, and Escape or the close button answer "no".
    if (!event->spontaneous()) {
        m_bResult = false;
        m_answers.remove(m_held.question);
        // Each showing starts on its default answer, wherever the focus was
        // left in the last one.
        FocusDefaultAnswer();
        TakeKeysSoon();
        FollowCondition();
        if (PortKeeper::EndingBegun() && !m_showsAtTheEnd && !shownAtTheEnd().contains(this)) {
            shownAtTheEnd().removeAll(nullptr);
            shownAtTheEnd() << this;
        }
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
    if (event->spontaneous())
        return;
    QObject::disconnect(m_recheck);
    m_recheck = QMetaObject::Connection();
    // The showing is over: an answer other than OK is a "no".
    if (!m_answers.contains(m_held.question))
        Record(m_held.question, false);
    const bool consent = m_answers.value(m_held.question);
    const QPointer<qxMessageDlg> self(this);
    if (m_onEnded)
        m_onEnded(consent);
    if (!self)
        return;
    if (!m_running)
        TakeNext();
    if (!m_shownHold)
        return;
    // The owner's close that waited for this box may follow now.
    QPointer<PageBusy> hold = m_shownHold;
    m_shownHold = nullptr;
    hold->LeaveWait();
}
