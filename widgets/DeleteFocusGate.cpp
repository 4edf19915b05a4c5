/*
 * Paints each cell through the base delegate with the focus flag cleared on a local copy, so the
 * caller's option stays unchanged.
 */
#include "DeleteFocusGate.h"

DeleteFocusGate::DeleteFocusGate()
    : QStyledItemDelegate(nullptr)
{
}

void DeleteFocusGate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    if (copy.state & QStyle::State_HasFocus)
        copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}
