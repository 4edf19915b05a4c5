#pragma once

#include <QLabel>

// One day cell of the calendar popup's month grid. Its dynamic property
// "type" says what the cell holds and how it reacts:
//   0 a day of the previous month, 1 a day of the next month,
//   2 a weekday of the shown month, 3 a weekend day of the shown month,
//   5 today in the current month.
// The cell draws only its day number.
class DayLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DayLabel(QWidget* parent = nullptr);
    ~DayLabel() override;

    void showDay(int day, QString lunarText);
    void setType(int type);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    int day() const { return m_day; }
    bool isHovered() const { return m_hovered; }

signals:
    void signalClicked(int ntype, int day);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int cellType() const;

    int m_day = 0;
    QString m_text;
    bool m_hovered = false;
    bool m_selected = false;
};
