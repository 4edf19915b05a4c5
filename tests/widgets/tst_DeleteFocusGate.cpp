/*
 * Checks that DeleteFocusGate paints a cell exactly as a plain QStyledItemDelegate does once
 * State_HasFocus is cleared. The first test renders one cell into images under several state
 * combinations. The second test uses a live QTableView, where the current cell with keyboard focus
 * must match another selected cell pixel for pixel.
 */
#include "TintaroTest.h"

#include "widgets/DeleteFocusGate.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

namespace
{
// Paints one cell with the given delegate and state into an image.
QImage paintCell(
    const QStyledItemDelegate& delegate, QTableView& view, const QModelIndex& index, QStyle::State state)
{
    QStyleOptionViewItem option;
    // Takes palette, font and direction from the view, so both delegates paint with the same style
    // inputs.
    option.initFrom(&view);
    option.rect = QRect(0, 0, 80, 24);
    option.state = state;
    // The whole rectangle takes the selection fill, not just the text area, so a leftover focus
    // frame would show up as different pixels.
    option.showDecorationSelected = true;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // Both images start from the same white background; any difference comes from the delegate
    // alone.
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}
} // namespace

class tst_DeleteFocusGate : public QObject
{
    Q_OBJECT

private slots:
    void paintsWithoutFocusFrame_data();
    void paintsWithoutFocusFrame();
    void tableViewShowsNoFocusFrame();
};

void tst_DeleteFocusGate::paintsWithoutFocusFrame_data()
{
    QTest::addColumn<int>("state");
    const int base = QStyle::State_Enabled | QStyle::State_Active;
    const int focus = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    QTest::newRow("current and selected") << (base | focus | QStyle::State_Selected);
    QTest::newRow("current only") << (base | focus);
    QTest::newRow("selected, not current") << (base | QStyle::State_Selected);
    QTest::newRow("hovered") << (base | QStyle::State_MouseOver);
    QTest::newRow("plain") << base;
    // No State_Enabled here, which covers a disabled cell that is still current.
    QTest::newRow("disabled and current") << (int(QStyle::State_Active) | focus);
}

void tst_DeleteFocusGate::paintsWithoutFocusFrame()
{
    QFETCH(int, state);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("0.312700"));
    QTableView view;
    view.setModel(&model);
    const QModelIndex index = model.index(0, 0);

    DeleteFocusGate gate;
    QStyledItemDelegate plain;
    // Only State_HasFocus is cleared; State_KeyboardFocusChange and the other flags stay, so the
    // gate must hide the frame with that flag still set.
    const QStyle::State withoutFocus = QStyle::State(state) & ~QStyle::State_HasFocus;
    QCOMPARE(paintCell(gate, view, index, QStyle::State(state)), paintCell(plain, view, index, withoutFocus));
}

// Two selected cells with the same text, one of them current with keyboard
// focus: through the gate both paint alike, in the selection colours.
void tst_DeleteFocusGate::tableViewShowsNoFocusFrame()
{
    QStandardItemModel model(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model.setData(model.index(r, c), QStringLiteral("x"));
    QTableView view;
    view.setModel(&model);
    view.resize(300, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    view.setFocus();
    view.setCurrentIndex(model.index(1, 0));
    QTest::keyClick(&view, Qt::Key_Right); // current (1,1) by keyboard
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier); // keeps (1,1) current
    // Adds (1,2) to the selection without moving the current index, giving a selected cell with no
    // focus to compare against.
    view.selectionModel()->select(model.index(1, 2), QItemSelectionModel::Select);
    QCOMPARE(view.currentIndex(), model.index(1, 1));
    QVERIFY(view.selectionModel()->isSelected(model.index(1, 1)));
    QVERIFY(view.selectionModel()->isSelected(model.index(1, 2)));

    const QRect current = view.visualRect(model.index(1, 1));
    const QRect other = view.visualRect(model.index(1, 2));
    auto cellImage
        = [&](const QRect& r) { return view.viewport()->grab(r.adjusted(0, 0, -1, -1)).toImage(); };

    // Without the gate the style frames the current cell.
    QVERIFY(cellImage(current) != cellImage(other));

    DeleteFocusGate gate;
    view.setItemDelegate(&gate);
    QCOMPARE(cellImage(current), cellImage(other));
    // Window activation may not succeed in every test environment, so the expected colour comes
    // from whichever palette group applies.
    const QPalette::ColorGroup group = view.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    // Pixel (2,2) lies inside the cell and must show the selection highlight.
    QCOMPARE(cellImage(current).pixelColor(2, 2), view.palette().color(group, QPalette::Highlight));
    // The view does not own the gate, which lives on the stack; resetting the delegate keeps the
    // view from using the gate after it is destroyed.
    view.setItemDelegate(nullptr);
}

TINTARO_TEST_MAIN(tst_DeleteFocusGate)
#include "tst_DeleteFocusGate.moc"
