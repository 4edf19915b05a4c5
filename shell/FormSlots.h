#pragma once

class QAbstractButton;
class QWidget;

// The probe dialogs build their form after the dialog base has created its
// own widgets and message box, some of which carry the same object names as
// the form's buttons (the message box's "pbOK" and "pbCancel"). The
// automatic connection by name takes the first object of a name, so it can
// tie a dialog's slot to the message box's button instead of its own.
class FormSlots
{
public:
    // Ties `slot` (a SLOT() text) of `dialog` to `button`'s clicked() alone,
    // undoing any connection of that slot to another button of that name.
    static void BindClicked(QWidget* dialog, QAbstractButton* button, const char* slot);
};
