/*
 * Disconnects the slot from every button of that name in the dialog, the bound one included, then
 * connects it to that button alone.
 */
#include "FormSlots.h"

#include <QAbstractButton>
#include <QWidget>

void FormSlots::BindClicked(QWidget* dialog, QAbstractButton* button, const char* slot)
{
    const QList<QAbstractButton*> named = dialog->findChildren<QAbstractButton*>(button->objectName());
    for (QAbstractButton* other : named)
        QObject::disconnect(other, nullptr, dialog, slot);
    QObject::connect(button, SIGNAL(clicked()), dialog, slot);
}
