/*
 * A vertical header whose sizeHint measures only the sections reported by model signals since the
 * previous call. setModel connects the model. Header data changes and top-level row insertions
 * widen the dirty range through NoteChanged. Removals, moves, resets and layout changes call
 * StartOver, which queues a full remeasure from a zero hint. sizeHint consumes that state and
 * grows the cached hint, which shrinks only on a full remeasure.
 */
#include "RowLabelHeader.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <algorithm>

namespace
{
constexpr int kSampled = 100; // sections measured at each end of a range
}

RowLabelHeader::RowLabelHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

RowLabelHeader* RowLabelHeader::Install(QTableView* table)
{
    QHeaderView* old = table->verticalHeader();
    RowLabelHeader* header = new RowLabelHeader(table);
    header->setMinimumWidth(old->minimumWidth());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setStretchLastSection(old->stretchLastSection());
    header->setHighlightSections(old->highlightSections());
    header->setSectionsClickable(old->sectionsClickable());
    header->setDefaultAlignment(old->defaultAlignment());
    // Read before the swap, while the old header is still the table's.
    const bool hidden = old->isHidden();
    table->setVerticalHeader(header);
    header->setVisible(!hidden);
    return header;
}

void RowLabelHeader::setModel(QAbstractItemModel* newModel)
{
    if (QAbstractItemModel* previous = model())
        disconnect(previous, nullptr, this, nullptr);
    QHeaderView::setModel(newModel);
    // A new model, or none, makes the next hint measure every section.
    StartOver();
    if (!newModel)
        return;
    connect(newModel, &QAbstractItemModel::headerDataChanged, this,
        [this](Qt::Orientation orientation, int first, int last) {
            if (orientation == Qt::Vertical)
                NoteChanged(first, last);
        });
    connect(newModel, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex& parent, int first, int last) {
            if (!parent.isValid())
                NoteChanged(first, last);
        });
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, &RowLabelHeader::StartOver);
    connect(newModel, &QAbstractItemModel::rowsMoved, this, &RowLabelHeader::StartOver);
    connect(newModel, &QAbstractItemModel::modelReset, this, &RowLabelHeader::StartOver);
    connect(newModel, &QAbstractItemModel::layoutChanged, this, &RowLabelHeader::StartOver);
}

void RowLabelHeader::NoteChanged(int first, int last)
{
    if (m_measureAll)
        return;
    // Merges both ranges into one; e.g. dirty 5..8 and a change at 2..3 give 2..8. While a full
    // remeasure is pending, narrower ranges add nothing.
    m_dirtyFirst = m_dirtyFirst < 0 ? first : std::min(m_dirtyFirst, first);
    m_dirtyLast = std::max(m_dirtyLast, last);
}

void RowLabelHeader::StartOver()
{
    m_measureAll = true;
    m_dirtyFirst = -1;
    m_dirtyLast = -1;
}

QSize RowLabelHeader::sizeHint() const
{
    const int sections = count();
    int first = m_dirtyFirst;
    // Clipped to the sections that exist now.
    int last = std::min(m_dirtyLast, sections - 1);
    if (m_measureAll) {
        m_hint = QSize(0, 0);
        first = 0;
        last = sections - 1;
    }
    // The pending state is cleared before measuring. With nothing to measure, the cached hint is
    // returned as it is.
    m_measureAll = false;
    m_dirtyFirst = -1;
    m_dirtyLast = -1;
    if (first < 0 || last < first)
        return m_hint;

    auto measure = [this](int section) {
        if (!isSectionHidden(section))
            m_hint = m_hint.expandedTo(sectionSizeFromContents(section));
    };
    // Example: dirty 0..499 measures 0..99 and 400..499. For 0..150 the tail starts at headEnd + 1
    // = 100, so ranges of up to 200 sections are measured whole and none twice.
    const int headEnd = std::min(last, first + kSampled - 1);
    for (int s = first; s <= headEnd; ++s)
        measure(s);
    for (int s = std::max(headEnd + 1, last - kSampled + 1); s <= last; ++s)
        measure(s);
    return m_hint;
}
