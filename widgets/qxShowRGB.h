#pragma once

#include <QDialog>
#include <QString>

namespace Ui
{
class qxShowRGB;
}

// The colour window: one label filling the dialog shows a flat colour. The
// engineer puts it on the display under test and maximises it there, which
// turns it into a frameless full-screen window; Esc brings the framed dialog
// back. Closing it only hides it and tells the owner.
class qxShowRGB : public QDialog
{
    Q_OBJECT

public:
    explicit qxShowRGB(QWidget* parent = nullptr);
    ~qxShowRGB() override;

    // `color` is "red,green,blue" in decimal; used as it is.
    void setColor(QString color);

    // Window flags of the framed dialog.
    static Qt::WindowFlags NormalFlags();

signals:
    void signal_CloseRGBWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::qxShowRGB* m_ui;
};
