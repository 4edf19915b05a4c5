#pragma once

#include <QHeaderView>

// The vertical header of a result table, with a size hint that stays cheap
// while rows come and go: the widest label is measured only over the
// sections whose labels changed since the last hint (at most the first and
// the last 100 of them, as QHeaderView itself samples), instead of 200
// sections at every change. Removed or moved sections start the measuring
// over.
class RowLabelHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowLabelHeader(QWidget* parent = nullptr);

    // Replaces the table's vertical header by one of these, keeping its
    // visibility, minimum width, default section size and last-section
    // stretch.
    static RowLabelHeader* Install(class QTableView* table);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;

private:
    void NoteChanged(int first, int last);
    void StartOver();

    mutable QSize m_hint;
    mutable int m_dirtyFirst = -1; // sections to measure, or -1 for none
    mutable int m_dirtyLast = -1;
    mutable bool m_measureAll = true;
};
