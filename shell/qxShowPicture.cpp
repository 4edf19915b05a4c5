/*
 * A resizable dialog whose area is a plot widget with its axis grids hidden. setColor paints the
 * plot background with a parsed colour. resizeEvent keeps the plot filling the dialog.
 */
#include "qxShowPicture.h"
#include "ui_qxShowPicture.h"

#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"

#include <QResizeEvent>
#include <qcustomplot.h>

qxShowPicture::qxShowPicture(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::qxShowPicture)
{
    m_ui->setupUi(this);
    const double scale = GetDpiScale();
    resize(static_cast<int>(width() * scale), static_cast<int>(height() * scale));
    ScaleWidgetForDpi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);
    // The plot is matched to the already scaled dialog size here; later size changes go through
    // resizeEvent.
    m_ui->widget->resize(size());
    m_ui->widget->xAxis->grid()->setVisible(false);
    m_ui->widget->yAxis->grid()->setVisible(false);
}

qxShowPicture::~qxShowPicture()
{
    delete m_ui;
}

void qxShowPicture::setColor(QString color)
{
    const QStringList parts = color.split(QLatin1Char(','));
    if (parts.size() != 3)
        return;
    // Each part goes through toInt, so a non-number gives 0; e.g. "255,128,0" gives orange and
    // "a,b,c" gives black.
    const QColor c(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    m_ui->widget->setBackground(QBrush(c, Qt::SolidPattern));
    // replot redraws the plot so the new background shows at once.
    m_ui->widget->replot();
}

void qxShowPicture::resizeEvent(QResizeEvent* event)
{
    m_ui->widget->resize(event->size());
    QDialog::resizeEvent(event);
}
