/*
 * Clicks a panel's Close Port button and measures what follows: a clock runs from before the
 * click, a ModalAnswerer handler accepts any box while noting the port's holder, and an
 * application-wide event filter notes when the first window shows.
 */
#include "ClosePortClick.h"

#include "ModalAnswerer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace ClosePortClick
{

namespace
{
// Notes how long after the clock's start the first window showed.
class FirstWindowShown : public QObject
{
public:
    explicit FirstWindowShown(const QElapsedTimer& clock)
        : m_clock(clock)
    {
        qApp->installEventFilter(this);
    }

    qint64 ms = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only the first Show of a top-level window counts, and later ones leave ms as it is;
        // returning false lets every event through.
        if (ms < 0 && e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            ms = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};
} // namespace

Answer On(QWidget* panel)
{
    Answer answer;
    auto* button = panel ? panel->findChild<QPushButton*>("pbcloseport") : nullptr;
    if (!button)
        return answer;
    QElapsedTimer clock;
    clock.start();
    const auto held = std::make_shared<PortKeeper::Hold>(PortKeeper::Free);
    const int boxesBefore = ModalAnswerer::AnsweredCount();
    ModalAnswerer::Run([held](QWidget* box) {
        *held = PortKeeper::HoldNow();
        ModalAnswerer::Accept(box);
    });
    const FirstWindowShown box(clock);
    button->click();
    answer.ms = clock.elapsed();
    answer.said = ModalAnswerer::LastTexts();
    // Without a newly answered box, heldAtRefusal stays Free and shownMs stays -1.
    if (ModalAnswerer::AnsweredCount() > boxesBefore) {
        answer.heldAtRefusal = *held;
        answer.shownMs = box.ms;
    }
    return answer;
}

} // namespace ClosePortClick
