/*
 * Setup helpers shared by the waveform pages: dialog framing, exclusive radio groups, checking the
 * decimation text, checking the instrument port, and building a Qt Charts time chart. MakeChart
 * builds the chart and its view inside a host widget. StyleAxis and MakeSeries prepare parts that
 * the caller adds to the chart and attaches itself. None of the helpers keeps state.
 */
#include "WavePage.h"

#include "link/SerialPortHolder.h"
#include "widgets/DialogLook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QRegExp>
#include <QSerialPort>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

void WavePage::SetUpFrame(QDialog* page)
{
    page->setWindowFlags(Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    page->hide();
    DialogLook::Apply(page);
}

QButtonGroup* WavePage::MakeGroup(QObject* parent, std::initializer_list<QAbstractButton*> buttons)
{
    // The group is owned by `parent`; a QButtonGroup is exclusive by default.
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (QAbstractButton* button : buttons)
        group->addButton(button, id++);
    // An empty list gives an empty group with nothing checked.
    if (buttons.size() > 0)
        (*buttons.begin())->setChecked(true);
    return group;
}

bool WavePage::IsDecimationText(const QString& text)
{
    // exactMatch needs the whole text to match. "1" to "99" have no leading zero and "100" matches
    // the last alternative; "0", "05", "101" and "" are rejected.
    return QRegExp(QStringLiteral("([1-9]|[1-9][0-9])|100")).exactMatch(text);
}

bool WavePage::InstrumentPortOpen()
{
    // The holder may have no port yet, so null counts as closed.
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    return port && port->isOpen();
}

void WavePage::StyleAxis(QValueAxis* axis, const QString& title, bool grid)
{
    axis->setTitleText(title);
    axis->setTitleFont(QFont(QStringLiteral("Microsoft YaHei UI"), 9));
    axis->setTickCount(5);
    axis->setLinePen(QPen(Qt::black, 1, Qt::SolidLine));
    axis->setLineVisible(true);
    // Without `grid`, the axis keeps its default grid settings untouched.
    if (grid) {
        axis->setGridLineVisible(true);
        axis->setGridLinePen(QPen(Qt::black, 1, Qt::DotLine));
    }
}

QSplineSeries* WavePage::MakeSeries(const QString& name, const QColor& colour)
{
    auto* series = new QSplineSeries;
    series->setName(name);
    // Starting from the series' own pen keeps its width and style, so only the colour changes.
    QPen pen = series->pen();
    pen.setColor(colour);
    series->setPen(pen);
    return series;
}

QChart* WavePage::MakeChart(QWidget* host)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    // Both the layout margins and the chart margins are zeroed, so the plot area reaches the
    // view's edges.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    // Passing `host` installs this layout on it, so `host` must not already have a layout.
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(view);
    return chart;
}
