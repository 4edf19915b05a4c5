/*
 * Notes the values of a window's inputs and writes them back after a retranslation. The
 * constructor walks the root and its descendants and keeps one Kept entry for each line edit,
 * combo box, spin box or date edit. Restore goes back through those entries by QPointer and skips
 * any widget deleted in the meantime. Retranslate joins the two steps: it takes note, holds the
 * signals, runs the caller's retranslation, gives each widget back its earlier blocking state,
 * then restores the values.
 */
#include "FormInputs.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <utility>
#include <vector>

namespace
{
// The line edit of a combo or spin box is part of it.
bool PartOfOwner(const QWidget* w)
{
    // Only the direct parent is checked, so a line edit nested deeper, or inside another kind of
    // widget, is noted as an input of its own.
    const QWidget* p = w->parentWidget();
    return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p);
}
} // namespace

FormInputs::FormInputs(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root comes first, so a root that is itself an input is noted and restored too.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // A descendant in another window, such as a dialog parented to the page, is left out along
        // with all of its inputs.
        if (w->window() != root->window())
            continue;
        Kept k;
        k.widget = w;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (PartOfOwner(w))
                continue;
            k.text = edit->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            k.index = combo->currentIndex();
            k.data = combo->currentData();
            k.text = combo->currentText();
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            k.value = spin->value();
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
            k.value = spin->value();
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
            k.dateTime = date->dateTime();
        } else {
            continue;
        }
        m_kept << k;
    }
}

void FormInputs::Restore() const
{
    for (const Kept& k : m_kept) {
        QWidget* w = k.widget;
        if (!w)
            continue;
        const QSignalBlocker hold(w);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->text() != k.text)
                edit->setText(k.text);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->currentIndex() != k.index || combo->currentData() != k.data) {
                // A list filled anew in another order finds the item by its data.
                int index = k.data.isValid() ? combo->findData(k.data) : -1;
                // If the data is gone, or the item had none, the old index is used only while the
                // list still has that many items. Example: noted index 3 with count 2 gives -1,
                // which leaves the combo with no current item.
                if (index < 0 && k.index < combo->count())
                    index = k.index;
                combo->setCurrentIndex(index);
            }
            // The typed text goes back after the index, since choosing an item replaces the edit
            // text of an editable combo.
            if (combo->isEditable() && combo->currentText() != k.text)
                combo->setEditText(k.text);
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            if (spin->value() != int(k.value))
                spin->setValue(int(k.value));
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
            if (spin->value() != k.value)
                spin->setValue(k.value);
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
            if (date->dateTime() != k.dateTime)
                date->setDateTime(k.dateTime);
        }
    }
}

void FormInputs::Retranslate(QWidget* root, const std::function<void()>& retranslate)
{
    const FormInputs kept(root);
    // Each input's signals are held, and given back as they were to those
    // the retranslation leaves alive.
    std::vector<std::pair<QPointer<QWidget>, bool>> held;
    held.reserve(size_t(kept.m_kept.size()));
    // blockSignals returns the widget's earlier state, and that state is what gets given back, so
    // a widget that was already held stays held.
    for (const Kept& k : kept.m_kept)
        held.emplace_back(k.widget, k.widget->blockSignals(true));
    retranslate();
    for (const auto& h : held)
        if (h.first)
            h.first->blockSignals(h.second);
    // Restore runs after the signals are given back, but it holds each widget's signals itself
    // with a QSignalBlocker.
    kept.Restore();
}
