#include "ClosePortClick.h"

#include "ModalAnswerer.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QWidget>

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
    ModalAnswerer::AcceptNext();
    button->click();
    answer.ms = clock.elapsed();
    answer.said = ModalAnswerer::LastTexts();
    return answer;
}

} // namespace ClosePortClick
