#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <deque>

int ModalAnswerer::UnexpectedTimeoutMs = 3000;

namespace
{
struct State {
    std::deque<std::function<void(QWidget*)>> queue;
    QList<QStringList> texts;
    int answered = 0;
    int unexpected = 0;
    QPointer<QWidget> current; // the modal being (or last) handled
    int currentShow = 0; // which showing of it
    int showCounter = 0;
    bool currentIsUnexpected = false;
    // The showing whose queued answer runs now: an answer that runs a box
    // of its own finds its box on top again once that one has closed, and
    // that is no new modal.
    QPointer<QWidget> acting;
    int actingShow = -1;
    // The showings answered so far. One of them back on top once a box
    // over it has closed, with nothing queued, is no new modal either: the
    // program may take a moment before it lets that window go.
    QList<QPair<QPointer<QWidget>, int>> answeredShows;
    bool currentResurfaced = false; // `current` is such a showing
    QElapsedTimer since;
    QTimer* timer = nullptr;
};

State& state()
{
    static State s;
    return s;
}

void poll();

// Numbers every showing of a window, so a box shown twice in a row (the
// program keeps one message box per owner) counts as two modals.
class ShowWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            o->setProperty("_tintaroShowSerial", ++state().showCounter);
        return false;
    }
};

void ensureTimer()
{
    State& s = state();
    if (s.timer || !qApp)
        return;
    qApp->installEventFilter(new ShowWatcher(qApp));
    s.timer = new QTimer(qApp);
    s.timer->setInterval(20);
    QObject::connect(s.timer, &QTimer::timeout, poll);
    s.timer->start();
}

void enqueue(std::function<void(QWidget*)> action)
{
    ensureTimer();
    state().queue.push_back(std::move(action));
}

bool clickRole(QWidget* w, const QStringList& names)
{
    for (const QString& n : names) {
        if (ModalAnswerer::ClickButton(w, n))
            return true;
    }
    return false;
}

void accept(QWidget* w)
{
    if (clickRole(w, {"pbOK", "pbOk", "pb_OK", "pb_Ok", "okButton", "OK", "Ok", "&OK"}))
        return;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->accept();
}

void reject(QWidget* w)
{
    if (clickRole(w, {"pbCancel", "pb_Cancel", "cancelButton", "Cancel", "&Cancel"}))
        return;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

void poll()
{
    State& s = state();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    const int show = modal->property("_tintaroShowSerial").toInt();
    if (modal != s.current || show != s.currentShow) {
        if (modal == s.acting && show == s.actingShow) {
            s.current = modal;
            s.currentShow = show;
            s.currentIsUnexpected = false;
            return;
        }
        s.current = modal;
        s.currentShow = show;
        s.since.start();
        s.currentResurfaced
            = s.queue.empty() && s.answeredShows.contains(qMakePair(QPointer<QWidget>(modal), show));
        if (s.currentResurfaced) {
            s.currentIsUnexpected = false;
            return;
        }
        s.currentIsUnexpected = s.queue.empty();
        s.texts.append(ModalAnswerer::VisibleTexts(modal));
        if (s.currentIsUnexpected) {
            ++s.unexpected;
            return;
        }
        auto action = std::move(s.queue.front());
        s.queue.pop_front();
        ++s.answered;
        s.answeredShows.removeAll(qMakePair(QPointer<QWidget>(), 0));
        s.answeredShows.append(qMakePair(QPointer<QWidget>(modal), show));
        // Answer from a fresh event, so the box's exec() loop is fully up.
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, qApp, [target, show, action] {
            if (target && target->isVisible()) {
                State& st = state();
                const QPointer<QWidget> outerActing = st.acting;
                const int outerShow = st.actingShow;
                st.acting = target;
                st.actingShow = show;
                action(target);
                st.acting = outerActing;
                st.actingShow = outerShow;
                return;
            }
            // The box closed on its own meanwhile: keep the answer for the next one.
            State& st = state();
            st.queue.push_front(action);
            --st.answered;
        });
        return;
    }
    // The same box still open: give up on it when nothing was queued for it
    // (an answered one back on top counts once it stays that long).
    if ((s.currentIsUnexpected || s.currentResurfaced)
        && s.since.elapsed() > ModalAnswerer::UnexpectedTimeoutMs) {
        if (s.currentResurfaced) {
            ++s.unexpected;
            s.texts.append(ModalAnswerer::VisibleTexts(modal));
        }
        s.currentIsUnexpected = false;
        s.currentResurfaced = false;
        reject(modal);
    }
}
} // namespace

void ModalAnswerer::AcceptNext(int count)
{
    for (int i = 0; i < count; ++i)
        enqueue(accept);
}

void ModalAnswerer::RejectNext(int count)
{
    for (int i = 0; i < count; ++i)
        enqueue(reject);
}

void ModalAnswerer::ClickNext(const QString& button)
{
    enqueue([button](QWidget* w) {
        if (!ClickButton(w, button))
            qWarning("ModalAnswerer: no button \"%s\" in the modal", qPrintable(button));
    });
}

void ModalAnswerer::Accept(QWidget* w)
{
    accept(w);
}

void ModalAnswerer::Run(std::function<void(QWidget*)> action)
{
    enqueue(std::move(action));
}

int ModalAnswerer::Pending()
{
    return int(state().queue.size());
}

int ModalAnswerer::AnsweredCount()
{
    return state().answered;
}

int ModalAnswerer::UnexpectedCount()
{
    return state().unexpected;
}

QStringList ModalAnswerer::LastTexts()
{
    const State& s = state();
    return s.texts.isEmpty() ? QStringList() : s.texts.last();
}

QList<QStringList> ModalAnswerer::AllTexts()
{
    return state().texts;
}

void ModalAnswerer::Clear()
{
    // Watch from here on, also when nothing gets queued: a box the test does
    // not expect is then recorded and closed instead of hanging the test.
    ensureTimer();
    State& s = state();
    s.queue.clear();
    s.texts.clear();
    s.answered = 0;
    s.unexpected = 0;
    s.current = nullptr;
    s.currentIsUnexpected = false;
    s.currentResurfaced = false;
    s.answeredShows.clear();
}

QStringList ModalAnswerer::VisibleTexts(QWidget* w)
{
    QStringList out;
    if (!w)
        return out;
    const auto labels = w->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            out.append(l->text());
    }
    return out;
}

bool ModalAnswerer::ClickButton(QWidget* w, const QString& nameOrText)
{
    if (!w)
        return false;
    const auto buttons = w->findChildren<QAbstractButton*>();
    for (int pass = 0; pass < 2; ++pass) {
        for (QAbstractButton* b : buttons) {
            const bool match = pass == 0 ? b->objectName() == nameOrText : b->text() == nameOrText;
            if (match && b->isVisibleTo(w) && b->isEnabled()) {
                b->click();
                return true;
            }
        }
    }
    return false;
}
