#pragma once

#include <QDialog>
#include <QString>

namespace Ui
{
class qxShowPicture;
}

// A colour window drawn on a plot canvas: the canvas background is the colour.
class qxShowPicture : public QDialog
{
    Q_OBJECT

public:
    explicit qxShowPicture(QWidget* parent = nullptr);
    ~qxShowPicture() override;

    // `color` is "red,green,blue" in decimal; any other number of parts
    // changes nothing.
    void setColor(QString color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::qxShowPicture* m_ui;
};
