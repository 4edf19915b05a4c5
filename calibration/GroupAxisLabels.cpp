/*
 * Retitles the row labels of a colour-group box for the current mode. Only the box's direct QLabel
 * children are scanned; labels inside nested widgets are not searched.
 */
#include "GroupAxisLabels.h"

#include <QLabel>

void GroupAxisLabels::Relabel(QWidget* box, bool xyz)
{
    for (QObject* child : box->children()) {
        QLabel* label = qobject_cast<QLabel*>(child);
        if (!label)
            continue;
        const QString name = label->objectName();
        if (name.contains(QLatin1String("lb_X")))
            label->setText(xyz ? QStringLiteral("X:") : QStringLiteral("x:"));
        else if (name.contains(QLatin1String("lb_Y")))
            label->setText(xyz ? QStringLiteral("Y:") : QStringLiteral("y:"));
        else if (name.contains(QLatin1String("lb_LV")))
            label->setText(xyz ? QStringLiteral("Z:") : QStringLiteral("Lv:"));
    }
}
