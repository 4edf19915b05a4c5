#include "ClosePortClick.h"

#include "ModalAnswerer.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace ClosePortClick
{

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
    button->click();
    answer.ms = clock.elapsed();
    answer.said = ModalAnswerer::LastTexts();
    if (ModalAnswerer::AnsweredCount() > boxesBefore)
        answer.heldAtRefusal = *held;
    return answer;
}

} // namespace ClosePortClick
