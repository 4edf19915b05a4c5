#pragma once

#include <QObject>

class QEvent;
class QWidget;
class QWindow;

// Modal windows without their hold on the main window's close.
//
// While a modal window is up, Qt keeps every other window (but the modal
// window's own) from the user's input, and drops the window system's close
// of such a window as well, without a word: the main window's close button
// would do nothing while a dialog of the menu scans, a box waits for its
// answer or a page's channel table is open. Closing the main window ends
// the program, whatever other windows wait for; so the main window and the
// windows of its own are kept out of Qt's hold, and this gate, a filter on
// the application's events, holds their input instead:
// - the main window leads its group of windows, and every modal window
//   shown within that group leads a group of its own, so that Qt holds
//   neither the main window nor a window of its own for it (Qt honours the
//   group leader in its modality);
// - while a modal window is up, what the user does with the mouse, the keys,
//   the wheel or a touch on any other window that is not one of the modal
//   window's own is dropped, as Qt drops it, and a click or a key there
//   brings the modal window to the front, so that the user sees what waits
//   for an answer.
// Only a window's close goes through: the main window's close ends the
// program (a write into the probe's memory comes first, see qxTintaro).
class ModalGate : public QObject
{
public:
    // Watches the application's events for `mainWindow`, which it makes the
    // leader of its group; it goes with the main window.
    explicit ModalGate(QWidget* mainWindow);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the user's input to `window` is held now: a modal window is up
    // and `window` is neither that window nor one of its own.
    static bool Held(const QWidget* window);
    // Whether `window` is `top` or one of its own.
    static bool Within(const QWidget* window, const QWidget* top);
    // The widget whose window `window` is (or lies in); null for a window of
    // no widget.
    static QWidget* WidgetOf(QWindow* window);
    // What the user does on a window, as the window system hands it over.
    static bool IsInput(const QEvent* event);

    QWidget* m_main;
};
