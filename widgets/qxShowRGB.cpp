/*
 * Runs the colour window. The constructor loads the form, scales it for screen DPI and applies the
 * framed dialog flags. When the window becomes maximised, changeEvent switches to a bare window
 * shown full screen, and Esc in keyPressEvent puts the framed flags back. Closing emits a signal
 * before accepting.
 */
#include "qxShowRGB.h"
#include "ui_qxShowRGB.h"

#include "DialogLook.h"
#include "DpiScale.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

qxShowRGB::qxShowRGB(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::qxShowRGB)
{
    m_ui->setupUi(this);
    const double scale = GetDpiScale();
    // The form's size is multiplied by the scale, so a width of 400 at scale 1.5 becomes 600.
    resize(static_cast<int>(width() * scale), static_cast<int>(height() * scale));
    ScaleWidgetForDpi(this);
    setWindowFlags(NormalFlags());
    DialogLook::Apply(this);
}

qxShowRGB::~qxShowRGB()
{
    delete m_ui;
}

Qt::WindowFlags qxShowRGB::NormalFlags()
{
    return Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

void qxShowRGB::setColor(QString color)
{
    m_ui->lb_color->setStyleSheet(QStringLiteral("background-color: rgb(%1);").arg(color));
    setWindowTitle(color);
}

void qxShowRGB::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Changing flags hides a visible window, so showNormal is needed to show it again, framed.
        setWindowFlags(NormalFlags());
        showNormal();
    }
    // The plain widget handling: Esc must not reject (close) the dialog.
    QWidget::keyPressEvent(event);
}

void qxShowRGB::resizeEvent(QResizeEvent* event)
{
    // The label takes the dialog's whole new size, so the colour always fills the window.
    m_ui->lb_color->resize(event->size());
    QDialog::resizeEvent(event);
}

void qxShowRGB::closeEvent(QCloseEvent* event)
{
    emit signal_CloseRGBWindow();
    event->accept();
}

void qxShowRGB::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowMaximized) {
        // This runs only when the state is exactly maximised. showFullScreen is needed because the
        // flag change hides the window.
        setWindowFlags(Qt::Window);
        showFullScreen();
    }
    QDialog::changeEvent(event);
}
