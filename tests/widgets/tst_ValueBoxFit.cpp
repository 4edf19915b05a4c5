// A value box shows its value whole: a value too wide for the box gives up
// decimals (rounded), then goes into exponent form, and never shows with its
// leading digits scrolled out of view; the whole value stays at hand.

#include "TintaroTest.h"

#include "widgets/NumberFit.h"
#include "widgets/ValueBoxFit.h"

#include <QLineEdit>

class tst_ValueBoxFit : public QObject
{
    Q_OBJECT

private slots:
    // The rule, with a box that holds `room` characters.
    void rule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "0.3127" << 10 << "0.3127";
        QTest::newRow("one decimal less") << "107561.2244" << 10 << "107561.224";
        QTest::newRow("rounded") << "107561.2266" << 9 << "107561.23";
        QTest::newRow("no decimals") << "107561.7244" << 6 << "107562";
        QTest::newRow("negative") << "-107561.2244" << 10 << "-107561.22";
        QTest::newRow("rounding up a digit") << "99999.9999" << 6 << "100000";
        QTest::newRow("exponent when digits do not fit") << "99999.9999" << 5 << "1e+05";
        QTest::newRow("exponent, fewer digits") << "12345678.5" << 7 << "1.2e+07";
        QTest::newRow("exponent form sent, plain fits") << "1.30041e+06" << 10 << "1300410";
        QTest::newRow("small exponent form sent") << "1.5e-03" << 6 << "0.0015";
        QTest::newRow("unit kept") << "91.0569%" << 6 << "91.06%";
        QTest::newRow("bare point") << ".31274" << 5 << "0.313";
        QTest::newRow("no number") << "--" << 1 << "--";
        QTest::newRow("undefined") << "nan" << 2 << "nan";
        QTest::newRow("over range") << "1e400" << 3 << "1e400";
        QTest::newRow("text around digits") << "ER10 x" << 2 << "ER10 x";
    }

    void rule()
    {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(QString, shown);
        QCOMPARE(NumberFit::Fit(text, [room](const QString& t) { return t.size() <= room; }), shown);
    }

    // The box: fitted to its width as it changes, its value whole in
    // Value() and the tool tip, a value set afresh taken whole.
    void box()
    {
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setReadOnly(true);
        QFont font = box->font();
        font.setPixelSize(16);
        box->setFont(font);
        ValueBoxFit::Install(box);
        ValueBoxFit::Install(box); // once is enough
        QCOMPARE(box->findChildren<QObject*>("valueBoxFit").size(), 1);
        const int digit = box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        box->resize(digit * 9, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QString whole = "107561.2244";
        box->setText(whole);
        QCOMPARE(ValueBoxFit::Value(box), whole);
        QVERIFY2(
            box->text().startsWith("10756") && box->text().size() < whole.size(), qPrintable(box->text()));
        QVERIFY(ValueBoxFit::Fits(box, box->text()));
        QCOMPARE(box->toolTip(), whole);

        box->resize(digit * 20, 30);
        QCOMPARE(box->text(), whole);
        QVERIFY(box->toolTip().isEmpty());

        box->resize(digit * 5, 30);
        QVERIFY(ValueBoxFit::Fits(box, box->text()) || box->cursorPosition() == 0);
        QCOMPARE(ValueBoxFit::Value(box), whole);

        box->resize(digit * 20, 30);
        box->setText("0.0000");
        QCOMPARE(ValueBoxFit::Value(box), QString("0.0000"));
        QCOMPARE(box->text(), QString("0.0000"));
        QVERIFY(box->toolTip().isEmpty());

        QLineEdit plain;
        plain.setText("12");
        QCOMPARE(ValueBoxFit::Value(&plain), QString("12"));
    }
};

TINTARO_TEST_MAIN(tst_ValueBoxFit)
#include "tst_ValueBoxFit.moc"
