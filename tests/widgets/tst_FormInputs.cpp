// A form's retranslation writes its designed start values back into the
// inputs; FormInputs keeps what the user left there, without the page
// seeing an edit.

#include "TintaroTest.h"

#include "widgets/FormInputs.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// How one kind of input is made, typed into, reset by a retranslation
// and read.
struct InputKind {
    std::function<QWidget*(QWidget* parent)> make;
    std::function<void(QWidget*)> type;
    std::function<void(QWidget*)> reset;
    std::function<QVariant(QWidget*)> read;
};
// Registers InputKind with Qt's meta-type system, so that QTest::addColumn<InputKind> and QFETCH
// can carry it through the data table.
Q_DECLARE_METATYPE(InputKind)

namespace
{
// Both make and reset fill the lists from this one source, so a refilled list holds the same
// entries as the original.
QStringList Items()
{
    return {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096")};
}

// Every signal of `w` that reports a change of its value, counted.
int* CountEdits(QWidget* w)
{
    // The counter lives on the heap and is freed when the widget is destroyed, so the pointer
    // handed back stays valid for as long as the input exists.
    auto* count = new int(0);
    QObject::connect(w, &QObject::destroyed, [count] { delete count; });
    auto bump = [count] { ++*count; };
    if (auto* e = qobject_cast<QLineEdit*>(w))
        QObject::connect(e, &QLineEdit::textChanged, bump);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box reports one change through up to three signals, so a single change may add
        // more than one; the tests only compare with zero or with an earlier count.
        QObject::connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), bump);
        QObject::connect(c, &QComboBox::currentTextChanged, bump);
        QObject::connect(c, &QComboBox::editTextChanged, bump);
    }
    if (auto* s = qobject_cast<QSpinBox*>(w))
        QObject::connect(s, QOverload<int>::of(&QSpinBox::valueChanged), bump);
    if (auto* s = qobject_cast<QDoubleSpinBox*>(w))
        QObject::connect(s, QOverload<double>::of(&QDoubleSpinBox::valueChanged), bump);
    if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        QObject::connect(d, &QDateTimeEdit::dateTimeChanged, bump);
    return count;
}
} // namespace

class tst_FormInputs : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveRetranslation_data()
    {
        QTest::addColumn<InputKind>("kind");
        // The reset writes back the start text "1", while the user's "10" is what must survive.
        QTest::newRow("line edit back at its start text")
            << InputKind{[](QWidget* p) { return new QLineEdit(QStringLiteral("1"), p); },
                   [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("10")); },
                   [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("1")); },
                   [](QWidget* w) { return QVariant(static_cast<QLineEdit*>(w)->text()); }};
        QTest::newRow("line edit emptied") << InputKind{[](QWidget* p) { return new QLineEdit(p); },
            [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("probe.dfu")); },
            [](QWidget* w) { static_cast<QLineEdit*>(w)->clear(); },
            [](QWidget* w) { return QVariant(static_cast<QLineEdit*>(w)->text()); }};
        // Index 2 is picked; clearing and refilling leaves index 0 current, so the index itself
        // has to be put back.
        QTest::newRow("list refilled") << InputKind{[](QWidget* p) {
                                                        auto* c = new QComboBox(p);
                                                        c->addItems(Items());
                                                        return c;
                                                    },
            [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(2); },
            [](QWidget* w) {
                auto* c = static_cast<QComboBox*>(w);
                c->clear();
                c->addItems(Items());
            },
            [](QWidget* w) { return QVariant(static_cast<QComboBox*>(w)->currentIndex()); }};
        // The user picks "1024" at index 0; the reset refills in reverse and selects "2048" at
        // index 1, and "1024" now sits at index 2. Because currentData is read, this row passes
        // only if the kept choice is found by its entry and not by its old index.
        QTest::newRow("list refilled in another order") << InputKind{[](QWidget* p) {
                                                                         auto* c = new QComboBox(p);
                                                                         for (const QString& item : Items())
                                                                             c->addItem(item, item);
                                                                         return c;
                                                                     },
            [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(0); },
            [](QWidget* w) {
                auto* c = static_cast<QComboBox*>(w);
                c->clear();
                QStringList items = Items();
                std::reverse(items.begin(), items.end());
                for (const QString& item : items)
                    c->addItem(item, item);
                c->setCurrentIndex(1);
            },
            [](QWidget* w) { return static_cast<QComboBox*>(w)->currentData(); }};
        // "777" is in no list entry, so only the edit text can hold it.
        QTest::newRow("typed text of an editable list") << InputKind{[](QWidget* p) {
                                                                         auto* c = new QComboBox(p);
                                                                         c->setEditable(true);
                                                                         c->addItems(Items());
                                                                         return c;
                                                                     },
            [](QWidget* w) { static_cast<QComboBox*>(w)->setEditText(QStringLiteral("777")); },
            [](QWidget* w) { static_cast<QComboBox*>(w)->setEditText(QStringLiteral("1024")); },
            [](QWidget* w) { return QVariant(static_cast<QComboBox*>(w)->currentText()); }};
        QTest::newRow("spin box") << InputKind{[](QWidget* p) {
                                                   auto* s = new QSpinBox(p);
                                                   s->setRange(0, 255);
                                                   return s;
                                               },
            [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(200); },
            [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(0); },
            [](QWidget* w) { return QVariant(static_cast<QSpinBox*>(w)->value()); }};
        // With three decimals, 2.345 is stored without rounding, so the value read back equals the
        // one typed.
        QTest::newRow("double spin box") << InputKind{[](QWidget* p) {
                                                          auto* s = new QDoubleSpinBox(p);
                                                          s->setDecimals(3);
                                                          return s;
                                                      },
            [](QWidget* w) { static_cast<QDoubleSpinBox*>(w)->setValue(2.345); },
            [](QWidget* w) { static_cast<QDoubleSpinBox*>(w)->setValue(0); },
            [](QWidget* w) { return QVariant(static_cast<QDoubleSpinBox*>(w)->value()); }};
        QTest::newRow("date-time edit") << InputKind{
            [](QWidget* p) { return new QDateTimeEdit(QDate(2020, 1, 1).startOfDay(), p); },
            [](QWidget* w) {
                static_cast<QDateTimeEdit*>(w)->setDateTime(QDateTime(QDate(2026, 12, 13), QTime(7, 5)));
            },
            [](QWidget* w) { static_cast<QDateTimeEdit*>(w)->setDateTime(QDate(2020, 1, 1).startOfDay()); },
            [](QWidget* w) { return QVariant(static_cast<QDateTimeEdit*>(w)->dateTime()); }};
    }

    // The value typed before the retranslation is there after it, whatever
    // the form wrote meanwhile, and no edit was signalled to the page.
    void valuesSurviveRetranslation()
    {
        QFETCH(InputKind, kind);
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        // The input is put under a nested widget so that inputs deeper in the form's tree are
        // covered as well.
        auto* inner = new QWidget(&form); // inputs deeper in the tree count too
        layout->addWidget(inner);
        QWidget* input = kind.make(inner);
        kind.type(input);
        const QVariant typed = kind.read(input);
        // The counting starts after typing, so the user's own edit is not counted.
        const int* edits = CountEdits(input);

        // The lambda stands for the form's retranslation. After it returns, the typed value must
        // be back and the count must still be zero, so neither the reset inside nor the restore
        // afterward may show the page a signal.
        FormInputs::Retranslate(&form, [&] {
            kind.reset(input);
            // This check stops the test passing on a reset that changed nothing; on failure it
            // records the failure and returns from the lambda only.
            QVERIFY(kind.read(input) != typed);
        });
        QCOMPARE(kind.read(input), typed);
        QCOMPARE(*edits, 0);

        // Noted once, put back after any number of resets.
        const FormInputs kept(&form);
        kind.reset(input); // outside the hold: the page sees this one
        // The count is taken after the visible reset, so any further change can only come from
        // Restore.
        const int seen = *edits;
        // Restore is const and is called after the values were noted at construction, which shows
        // that the object holds the noted values itself.
        kept.Restore();
        QCOMPARE(kind.read(input), typed);
        QCOMPARE(*edits, seen);
    }

    // A dialog that is a child of the page has its own language change: the
    // page's retranslation leaves its inputs alone, and an input deleted by
    // the retranslation is skipped.
    void otherWindowsAndDeletedInputs()
    {
        QWidget page;
        auto* own = new QLineEdit(QStringLiteral("5"), &page);
        // As a QDialog, this child of the page is a separate window, so its line edit falls
        // outside the page's hold.
        auto* dialog = new QDialog(&page);
        auto* dialogEdit = new QLineEdit(QStringLiteral("typed in the dialog"), dialog);
        // This input is deleted inside the retranslation, and the test then reads only the two
        // others. The test therefore passes only if nothing touches the deleted widget.
        auto* doomed = new QLineEdit(QStringLiteral("3"), &page);
        FormInputs::Retranslate(&page, [&] {
            own->setText(QStringLiteral("0"));
            dialogEdit->setText(QStringLiteral("the dialog's own start text"));
            delete doomed;
        });
        QCOMPARE(own->text(), QStringLiteral("5"));
        // The dialog's text keeps what the retranslation wrote instead of being put back.
        QCOMPARE(dialogEdit->text(), QStringLiteral("the dialog's own start text"));
    }

    // The line edit inside a spin box is the spin box's: its value is kept,
    // and its text is not put back on its own over the value.
    void spinBoxTextFollowsItsValue()
    {
        QWidget page;
        auto* spin = new QSpinBox(&page);
        spin->setRange(0, 100);
        spin->setSuffix(QStringLiteral(" ms"));
        spin->setValue(30);
        // The suffix changes and the value is reset within the same retranslation.
        FormInputs::Retranslate(&page, [&] {
            spin->setSuffix(QStringLiteral(" 毫秒"));
            spin->setValue(0);
        });
        QCOMPARE(spin->value(), 30);
        // "30 毫秒" pairs the kept value with the new suffix. Putting back the inner line edit's own
        // text would have brought back "30 ms".
        QCOMPARE(spin->text(), QStringLiteral("30 毫秒"));
    }
};

TINTARO_TEST_MAIN(tst_FormInputs)
#include "tst_FormInputs.moc"
