#pragma once

#include <QFrame>

class QLabel;
class QTimer;

// The line that tells the user, on the page where it happened, that
// something failed: the warning icon and a text in white on deep red, at the
// page's top right, over its controls (clicks go through). It stays for eight
// seconds, or until the next failure replaces it, and follows the page's size.
class FailureLine : public QFrame
{
    Q_OBJECT

public:
    explicit FailureLine(QWidget* page);

    void Show(const QString& text);
    // The text while the line is shown; empty otherwise.
    QString Text() const;

    static constexpr int kShownMs = 8000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Place();

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
};
