#pragma once

#include <QFrame>
#include <QVector>

class QLabel;
class QTimer;

// The line that tells the user, on the page where it happened, that
// something failed: the warning icon and a text in white on deep red, over
// the page where it covers no control and no text (the highest free place,
// rightmost on its row; clicks go through). It stays for eight seconds of
// the page being shown, or until the next failure replaces it: a failure
// given while the page is hidden (behind another tab) starts its time when
// the page is shown, and hiding the page pauses it. It follows the page's
// size.
class FailureLine : public QFrame
{
    Q_OBJECT

public:
    explicit FailureLine(QWidget* page);

    void Show(const QString& text);
    // Hides the line if it shows `text` (shown, or waiting for its page).
    void Withdraw(const QString& text);
    // The text while the line is shown; empty otherwise.
    QString Text() const;

    static constexpr int kShownMs = 8000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Place();
    // What the line must not cover on the page: its controls, texts and
    // group titles, in the page's coordinates.
    QVector<QRect> Taken() const;
    void Pause();
    void Resume();

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
    int m_remainingMs = 0; // of a line waiting for its page to be shown
};
