#pragma once

class QWidget;

// The row labels of a calibration page's colour-group box: "x:", "y:", "Lv:"
// in xyLv mode and "X:", "Y:", "Z:" in XYZ mode, found by their object names
// (lb_X…, lb_Y…, lb_LV…).
class GroupAxisLabels
{
public:
    static void Relabel(QWidget* box, bool xyz);
};
