#pragma once

#include <QStyledItemDelegate>

// Item delegate that paints cells as QStyledItemDelegate does, but never with
// the focus frame of the current cell.
class DeleteFocusGate : public QStyledItemDelegate
{
public:
    DeleteFocusGate();

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
