// The failure line is seen: it stays until the user's next action on its
// page (a press on the page or one of its widgets), however long that takes
// and whatever happens elsewhere meanwhile; given while its page is hidden
// (behind another tab), it waits for the page; and it lies where it covers
// no control and no text of the page.

#include "TintaroTest.h"

#include "widgets/FailureLine.h"
#include "widgets/FreeSpot.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

using Rects = QVector<QRect>;
Q_DECLARE_METATYPE(Rects)

namespace
{
const QString kFailure = "Measurement stopped on leaving the page: 9 of 20 results.";
const QString kAgain = "Format error: 12a";

// A main window with two tabs; the line is on the first, whose "Read" and
// Enter in its field fail again. The page's own box is a window of its own,
// and so is another window of the program.
struct Tabs {
    QWidget window;
    QTabWidget* tabs = nullptr;
    QWidget* page = nullptr;
    QLabel* label = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* read = nullptr;
    QPushButton* elsewhere = nullptr; // on the second tab
    QDialog* box = nullptr; // the page's own message box
    QPushButton* ok = nullptr;
    QWidget otherWindow;
    QPushButton* otherButton = nullptr;
    FailureLine* line = nullptr;

    Tabs()
    {
        window.resize(700, 320);
        tabs = new QTabWidget(&window);
        tabs->setGeometry(0, 0, 700, 320);
        page = new QWidget;
        auto* grid = new QGridLayout(page);
        auto* group = new QGroupBox("Channel", page);
        auto* row = new QHBoxLayout(group);
        label = new QLabel("Memory CH:", group);
        row->addWidget(label);
        field = new QLineEdit(group);
        row->addWidget(field);
        clear = new QPushButton("Clear", group);
        row->addWidget(clear);
        read = new QPushButton("Read", group);
        row->addWidget(read);
        grid->addWidget(group, 0, 0);
        grid->setRowStretch(1, 1);
        tabs->addTab(page, "Measure");
        auto* second = new QWidget;
        elsewhere = new QPushButton("Measure", second);
        elsewhere->setGeometry(10, 10, 100, 30);
        tabs->addTab(second, "Gamma");
        line = new FailureLine(page);
        QObject::connect(read, &QPushButton::clicked, line, [this] { line->Show(kAgain); });
        QObject::connect(field, &QLineEdit::returnPressed, line, [this] { line->Show(kAgain); });
        box = new QDialog(page);
        ok = new QPushButton("OK", box);
        otherWindow.resize(200, 100);
        otherButton = new QPushButton("Open Port", &otherWindow);
    }
};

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

using Action = std::function<void(Tabs&)>;
Q_DECLARE_METATYPE(Action)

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

    // A press on the page or one of its widgets is the user's next action
    // there and takes the line off, but a failure the action itself gives
    // stays; nothing the user does elsewhere, and no mere look, does.
    void staysUntilTheNextAction_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("after"); // what the line says then; empty: gone
        QTest::newRow("click on a control of the page")
            << Action([](Tabs& t) { QTest::mouseClick(t.clear, Qt::LeftButton); }) << QString();
        QTest::newRow("press on a text of the page")
            << Action([](Tabs& t) { QTest::mouseClick(t.label, Qt::LeftButton); }) << QString();
        QTest::newRow("press on the page's free space")
            << Action([](Tabs& t) { QTest::mouseClick(t.page, Qt::LeftButton, {}, QPoint(20, 250)); })
            << QString();
        QTest::newRow("typing in a field")
            << Action([](Tabs& t) { QTest::keyClicks(t.field, "1"); }) << QString();
        QTest::newRow("a click whose action fails again")
            << Action([](Tabs& t) { QTest::mouseClick(t.read, Qt::LeftButton); }) << kAgain;
        QTest::newRow("Enter in a field whose value fails again") << Action([](Tabs& t) {
            QTest::keyClicks(t.field, "12a");
            QTest::keyClick(t.field, Qt::Key_Return);
        }) << kAgain;
        QTest::newRow("a modifier key alone")
            << Action([](Tabs& t) { QTest::keyClick(t.field, Qt::Key_Shift); }) << kFailure;
        QTest::newRow("the mouse moving over the page") << Action([](Tabs& t) {
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(t.read, &move);
        }) << kFailure;
        QTest::newRow("OK on the page's own message box") << Action([](Tabs& t) {
            t.box->show();
            QTest::mouseClick(t.ok, Qt::LeftButton);
            t.box->hide();
        }) << kFailure;
        QTest::newRow("a click in another window") << Action([](Tabs& t) {
            t.otherWindow.show();
            QTest::mouseClick(t.otherButton, Qt::LeftButton);
        }) << kFailure;
        QTest::newRow("another tab: clicked there, then back") << Action([](Tabs& t) {
            QTabBar* bar = t.tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            QTest::mouseClick(t.elsewhere, Qt::LeftButton);
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        }) << kFailure;
        QTest::newRow("Ctrl+Tab from a field, then back") << Action([](Tabs& t) {
            QTest::keyClick(t.field, Qt::Key_Tab, Qt::ControlModifier);
            QVERIFY(t.tabs->currentIndex() == 1);
            t.tabs->setCurrentIndex(0);
        }) << kFailure;
        QTest::newRow("a new failure") << Action([](Tabs& t) { t.line->Show(kAgain); }) << kAgain;
        QTest::newRow("the page takes it back")
            << Action([](Tabs& t) { t.line->Withdraw(kFailure); }) << QString();
        QTest::newRow("the page takes back another failure")
            << Action([](Tabs& t) { t.line->Withdraw(kAgain); }) << kFailure;
    }

    void staysUntilTheNextAction()
    {
        QFETCH(Action, action);
        QFETCH(QString, after);
        Tabs t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        t.line->Show(kFailure);
        WaitMs(20);
        QCOMPARE(t.line->Text(), kFailure);
        action(t);
        if (QTest::currentTestFailed())
            return;
        WaitMs(20);
        QCOMPARE(t.tabs->currentWidget(), t.page);
        QCOMPARE(t.line->Text(), after);
        QCOMPARE(t.line->isVisible(), !after.isEmpty());
    }

    // A page makes its line at its first failure: a line made while the
    // press that gave the failure is still being handed from the field to
    // the page stays too.
    void lineMadeByTheAction()
    {
        QWidget page;
        page.resize(500, 200);
        auto* group = new QGroupBox("Channel", &page);
        group->setGeometry(10, 10, 300, 80);
        auto* field = new QLineEdit(group);
        field->setGeometry(10, 30, 120, 30);
        std::unique_ptr<FailureLine> line;
        QObject::connect(field, &QLineEdit::returnPressed, &page, [&] {
            line.reset(new FailureLine(&page));
            line->Show(kAgain);
        });
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::keyClicks(field, "12a");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(line);
        QCOMPARE(line->Text(), kAgain);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(line->Text(), QString());
    }

    // A line given as a maker is made again when the language changes, in
    // the language of the moment, and placed again once the page has laid
    // out its own texts in the new language: the line may have grown, and
    // so may the texts beside it. Withdraw takes it off by what it says
    // now; a line the user has taken off is not made again.
    void followsTheLanguage()
    {
        struct Page : QWidget {
            QLabel* title = nullptr;
            bool chinese = false;
            void changeEvent(QEvent* event) override
            {
                if (event->type() == QEvent::LanguageChange)
                    title->setText(chinese ? "The probe's channel, as the record knows it:" : "CH:");
                QWidget::changeEvent(event);
            }
        } page;
        page.resize(520, 200);
        auto* rows = new QVBoxLayout(&page);
        auto* top = new QHBoxLayout;
        page.title = new QLabel("CH:", &page);
        page.title->setObjectName("title");
        top->addWidget(page.title);
        top->addStretch(1);
        rows->addLayout(top);
        rows->addStretch(1);
        const QString english = "Measurement failed: ER10";
        const QString other = "Measurement failed: ER10 (again)";
        int made = 0;
        FailureLine line(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        line.Show([&] {
            ++made;
            return page.chinese ? other : english;
        });
        WaitMs(20);
        QCOMPARE(line.Text(), english);
        const int shortWidth = line.width();
        const auto change = [&](bool chinese) {
            page.chinese = chinese;
            QEvent languageChange(QEvent::LanguageChange);
            QCoreApplication::sendEvent(&page, &languageChange);
            WaitMs(20);
        };

        change(true);
        QCOMPARE(line.Text(), other);
        QVERIFY(line.isVisible());
        QVERIFY(line.width() > shortWidth);
        QVERIFY(page.rect().contains(line.geometry()));
        QCOMPARE(Covered(&page, &line), QStringList());
        line.Withdraw(english);
        QCOMPARE(line.Text(), other);

        change(false);
        QCOMPARE(line.Text(), english);
        QCOMPARE(Covered(&page, &line), QStringList());
        change(true);
        line.Withdraw(other);
        QCOMPARE(line.Text(), QString());
        QVERIFY(!line.isVisible());

        // Taken off by the user: what it said is over.
        line.Show([&] {
            ++made;
            return page.chinese ? other : english;
        });
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(20, 150));
        QCOMPARE(line.Text(), QString());
        made = 0;
        change(false);
        QCOMPARE(made, 0);
        QCOMPARE(line.Text(), QString());
    }

    // No time takes the line off, at any time scale of the tests (the
    // wait below is real time): given while its page is behind another
    // tab, it waits for the page, stays there longer than a line ever
    // stayed by itself, and a while behind another tab again changes
    // nothing. The next press on the page takes it off.
    void timeDoesNotTakeItOff()
    {
        Tabs t;
        t.tabs->setCurrentIndex(1);
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        t.line->Show(kFailure);
        QCOMPARE(t.line->Text(), kFailure);
        QVERIFY(!t.line->isVisible());
        WaitMs(1000);
        t.tabs->setCurrentIndex(0);
        QVERIFY(t.line->isVisible());
        WaitMs(6000);
        t.tabs->setCurrentIndex(1);
        WaitMs(1000);
        t.tabs->setCurrentIndex(0);
        WaitMs(3000);
        QCOMPARE(t.line->Text(), kFailure);
        QVERIFY(t.line->isVisible());
        QTest::mouseClick(t.clear, Qt::LeftButton);
        QCOMPARE(t.line->Text(), QString());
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
        const QString text = kFailure;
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
