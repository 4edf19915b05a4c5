// The failure line is seen: given while its page is hidden (behind another
// tab), its time starts when the page is shown, and hiding the page pauses
// it; and it lies where it covers no control and no text of the page.

#include "TintaroTest.h"

#include "widgets/FailureLine.h"
#include "widgets/FreeSpot.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using Rects = QVector<QRect>;
Q_DECLARE_METATYPE(Rects)

namespace
{
// How long the line stays once `page` shows, from now.
int ShownForMs(FailureLine& line)
{
    QElapsedTimer clock;
    clock.start();
    if (!WaitFor([&] { return line.Text().isEmpty(); }, FailureLine::kShownMs + 4000))
        return -1;
    return int(clock.elapsed());
}

// The controls and texts of `page` the line's rectangle overlaps.
QStringList Covered(QWidget* page, const QWidget* line)
{
    QStringList covered;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (w == line || line->isAncestorOf(w) || !w->isVisibleTo(page))
            continue;
        const bool text = qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty();
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)
            && !text)
            continue;
        if (QRect(w->mapTo(page, QPoint(0, 0)), w->size()).intersects(line->geometry()))
            covered << w->objectName();
    }
    return covered;
}
} // namespace

class tst_FailureLine : public QObject
{
    Q_OBJECT

private slots:
    // The highest free place, rightmost on its row, `gap` away from all
    // that is taken.
    void freeSpot_data()
    {
        QTest::addColumn<Rects>("taken");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QPoint>("at");
        const QSize line(100, 20);
        QTest::newRow("nothing taken: top right") << Rects{} << line << true << QPoint(300, 0);
        QTest::newRow("top right taken: left of it")
            << Rects{{350, 0, 50, 30}} << line << true << QPoint(248, 0);
        QTest::newRow("two in a row: left of both")
            << Rects{{350, 0, 50, 30}, {200, 5, 100, 10}} << line << true << QPoint(98, 0);
        QTest::newRow("top band full: below it, right")
            << Rects{{0, 0, 400, 30}} << line << true << QPoint(300, 32);
        QTest::newRow("gap between two: fits exactly")
            << Rects{{0, 0, 150, 300}, {254, 0, 146, 300}} << line << true << QPoint(152, 0);
        QTest::newRow("gap one pixel too narrow")
            << Rects{{0, 0, 150, 300}, {253, 0, 147, 300}} << line << false << QPoint();
        QTest::newRow("larger than the area") << Rects{} << QSize(401, 20) << false << QPoint();
        QTest::newRow("empty rectangles take nothing") << Rects{QRect()} << line << true << QPoint(300, 0);
    }

    void freeSpot()
    {
        QFETCH(Rects, taken);
        QFETCH(QSize, size);
        QFETCH(bool, found);
        QFETCH(QPoint, at);
        QPoint got(-1, -1);
        QCOMPARE(FreeSpot::Find(QRect(0, 0, 400, 300), size, taken, 2, got), found);
        if (found) {
            QCOMPARE(got, at);
            const QRect spot(got, size);
            for (const QRect& r : taken)
                QVERIFY(!r.adjusted(-2, -2, 2, 2).intersects(spot));
        }
    }

    // Eight seconds of the page being shown, however long it was hidden
    // before or in between.
    void shownForItsFullTime_data()
    {
        QTest::addColumn<bool>("givenHidden");
        QTest::newRow("given while the page is hidden") << true;
        QTest::newRow("page hidden a while after") << false;
    }

    void shownForItsFullTime()
    {
        QFETCH(bool, givenHidden);
        QWidget page;
        page.resize(600, 200);
        FailureLine line(&page);
        const int shownBefore = 2000;
        if (givenHidden) {
            line.Show("Measurement stopped on leaving the page: 9 of 20 results.");
        } else {
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            line.Show("Measurement stopped on leaving the page: 9 of 20 results.");
            WaitMs(shownBefore);
            page.hide();
        }
        WaitMs(3000); // the user is on another tab
        QCOMPARE(line.Text(), QString("Measurement stopped on leaving the page: 9 of 20 results."));
        page.show();
        QVERIFY(line.isVisible());
        const int expected = FailureLine::kShownMs - (givenHidden ? 0 : shownBefore);
        const int shown = ShownForMs(line);
        QVERIFY2(shown >= expected - 150 && shown <= expected + 1500, qPrintable(QString::number(shown)));
    }

    // Over the page where nothing of the form is: controls, texts and group
    // titles stay uncovered; a long text goes over two rows where one has
    // no room.
    void coversNoControl_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("controls along the top") << "top";
        QTest::newRow("a button in the top right corner") << "corner";
        QTest::newRow("narrow free places only") << "narrow";
    }

    void coversNoControl()
    {
        QFETCH(QString, page);
        QWidget w;
        w.resize(700, 300);
        auto* grid = new QGridLayout(&w);
        if (page == "top") {
            auto* group = new QGroupBox("Channel", &w);
            group->setObjectName("group");
            auto* row = new QHBoxLayout(group);
            for (const char* name : {"Memory CH:", "Device Model:"}) {
                auto* label = new QLabel(name, group);
                label->setObjectName(name);
                row->addWidget(label);
                auto* edit = new QLineEdit(group);
                edit->setObjectName(QString(name) + "edit");
                row->addWidget(edit);
            }
            auto* read = new QPushButton("Read", group);
            read->setObjectName("read");
            row->addWidget(read);
            grid->addWidget(group, 0, 0);
            grid->addWidget(new QTableWidget(8, 4, &w), 1, 0);
            grid->setRowStretch(1, 1);
        } else if (page == "corner") {
            auto* button = new QPushButton("Read", &w);
            button->setObjectName("read");
            button->setFixedSize(120, 60);
            grid->addWidget(button, 0, 1, Qt::AlignTop | Qt::AlignRight);
            grid->setRowStretch(1, 1);
            grid->setColumnStretch(0, 1);
        } else {
            // Columns of buttons with 250-pixel gaps between them.
            grid->setHorizontalSpacing(250);
            for (int c = 0; c < 3; ++c) {
                auto* button = new QPushButton("Go", &w);
                button->setObjectName(QString("go%1").arg(c));
                button->setMinimumHeight(260);
                grid->addWidget(button, 0, c);
            }
        }
        FailureLine line(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString text = "Measurement stopped on leaving the page: 9 of 20 results.";
        line.Show(text);
        WaitMs(20);
        QCOMPARE(line.Text(), text);
        QVERIFY(w.rect().contains(line.geometry()));
        const QStringList covered = Covered(&w, &line);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(", ")));
        if (page == "narrow")
            QVERIFY2(
                line.height() > 2 * line.fontMetrics().height(), qPrintable(QString::number(line.height())));
        // Still so at another size.
        w.resize(900, 320);
        WaitMs(20);
        QVERIFY(w.rect().contains(line.geometry()));
        QCOMPARE(Covered(&w, &line), QStringList());
    }
};

TINTARO_TEST_MAIN(tst_FailureLine)
#include "tst_FailureLine.moc"
