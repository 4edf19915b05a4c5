#pragma once

#include <QFrame>
#include <QVector>

#include <functional>

class QLabel;

// The line that tells the user, on the page where it happened, that
// something failed: the warning icon and a text in white on deep red, over
// the page where it covers no control and no text (the highest free place,
// rightmost on its row; clicks go through). It stays until the user's next
// action on the page: a mouse button or a key pressed on the page or on one
// of its widgets. The next failure replaces it, and the page takes it back
// when what it told of is over (Withdraw). Time passing, a mouse moving
// over it, a press on another page or window (the page's own message box
// included), a tab switch and a bare modifier key leave it. A failure given
// while the page is hidden (behind another tab) waits for the page to be
// shown. It follows the page's size, and the language: its text is made
// again at a change of language, as a message box's is.
class FailureLine : public QFrame
{
    Q_OBJECT

public:
    explicit FailureLine(QWidget* page);

    using TextMaker = std::function<QString()>;
    // Shows what `text` makes now, and again at every change of language
    // while the line holds it.
    void Show(TextMaker text);
    // A text the page translated in its own context (LanguageTexts::
    // Following): a whole text given in the source language follows the
    // language; give a maker for one built of parts.
    void Show(const QString& text);
    // Hides the line if it shows `text` (shown, or waiting for its page),
    // `text` in the language shown now.
    void Withdraw(const QString& text);
    // The text while the line is shown or waits for its page; empty
    // otherwise.
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Hides the line: what it told of is over, or the user has acted.
    void TakeOff();
    void Place();
    // What the line must not cover on the page: its controls, texts and
    // group titles, in the page's coordinates.
    QVector<QRect> Taken() const;
    // Whether `event` to `receiver` is the user's action on the page: a
    // press as it reaches the page's widget it is for, not as that widget
    // hands it on to its parents, nor one the program makes.
    static bool IsActionOnPage(const QWidget* page, const QObject* receiver, const QEvent* event);

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    TextMaker m_maker; // what the line says, in the language of the moment
};
