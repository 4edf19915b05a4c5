#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class QWidget;

// What the inputs of a window hold: the text of every line edit, the choice
// (and typed text) of every combo box, the value of every spin box and date
// edit. A form's retranslateUi writes its designed start values back into
// line edits and a page may refill its lists; Retranslate() runs such a call
// and leaves every input as the user left it.
//
// Inputs of other windows (a dialog that is a child of the page) are left to
// that window's own language change; the line edit inside a combo or spin
// box belongs to its owner.
class FormInputs
{
public:
    // Takes note of the inputs of `root` and of its children in its window.
    explicit FormInputs(QWidget* root);

    // Puts back each noted value that is no longer there. The inputs' signals
    // are held meanwhile: the page sees no edit, since nothing was edited.
    void Restore() const;

    // Runs `retranslate` with the inputs' signals held and puts the values
    // back afterwards.
    static void Retranslate(QWidget* root, const std::function<void()>& retranslate);

private:
    struct Kept {
        QPointer<QWidget> widget;
        QString text; // line edit; the typed text of an editable combo box
        int index = -1; // combo box
        QVariant data; // ... and its item's data, which finds it in a list filled anew
        double value = 0; // spin box
        QDateTime dateTime; // date or time edit
    };
    QVector<Kept> m_kept;
};
