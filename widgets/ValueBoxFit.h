#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Keeps a read-only value box showing its value whole: a value wider than
// the box is shown with fewer decimals (NumberFit), the whole value in the
// box's tool tip. The value is the text last set on the box by anyone but
// the fit; the box is fitted again when its size, font or style changes.
class ValueBoxFit : public QObject
{
    Q_OBJECT

public:
    static void Install(QLineEdit* box);
    // The whole value of a box with a fit installed; else its text.
    static QString Value(const QLineEdit* box);

    // Pixels the box gives its text, and whether `text` fits in them, as
    // QLineEdit lays a text out without scrolling it.
    static int Room(const QLineEdit* box);
    static bool Fits(const QLineEdit* box, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ValueBoxFit(QLineEdit* box);
    void Take(const QString& text);
    void Refit();

    QLineEdit* m_box;
    QString m_value;
    bool m_fitting = false;
};
