// The probe's reply formats, each read in one place: "MES" with ";" fields,
// "MES,1" with "," fields, the FMA and JEITA flicker replies, the fixed
// columns of the typed dispatcher, the "JWA" and "JAA" sampling records and
// the number rule they share.

#include "TintaroTest.h"

#include "link/ProbeReply.h"
#include "link/ReplyColumns.h"

#include <cmath>

namespace
{
// This header is put before every field list below. The parser skips this many characters before
// splitting on ",", so nine characters (as in mes1ShortReply) are too few.
const QString kMes1Header = QStringLiteral("OK00,P1,0,"); // ten characters
// A marker written into an output before a parse. If the parse refuses the reply, the marker must
// still be there, which shows the output was not touched.
const QString kRejected = QStringLiteral("rejected");
} // namespace

class tst_ProbeReplies : public QObject
{
    Q_OBJECT

private slots:
    // The kind column is one of three outcomes, and the value column only matters for "number" and
    // "undefined". For "none", the output must stay at the -1 it started with.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind"); // number, undefined or none
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "120.5"
                               << "number" << 120.5;
        QTest::newRow("blank before") << " 20.25"
                                      << "number" << 20.25;
        QTest::newRow("blanks around") << "\t7 "
                                       << "number" << 7.0;
        // A dump line puts an LF before its CR.
        QTest::newRow("LF before CR") << "0.5\n\r"
                                      << "number" << 0.5;
        QTest::newRow("CR and LF around") << "\r\n-12.25\r\n"
                                          << "number" << -12.25;
        // Line ends are trimmed only at the two ends of the text, so an LF between digits makes it
        // no number.
        QTest::newRow("LF inside") << "1\n2"
                                   << "none" << 0.0;
        QTest::newRow("line ends only") << "\r\n"
                                        << "none" << 0.0;
        QTest::newRow("plus sign") << "+3"
                                   << "number" << 3.0;
        QTest::newRow("minus sign") << "-0.5"
                                    << "number" << -0.5;
        // An exponent and a leading point with no digit before it are both accepted. For example,
        // "1.5e3" reads as 1500.
        QTest::newRow("exponent") << "1.5e3"
                                  << "number" << 1500.0;
        QTest::newRow("bare point") << ".3127"
                                    << "number" << 0.3127;
        QTest::newRow("empty") << ""
                               << "none" << 0.0;
        QTest::newRow("blanks only") << "  "
                                     << "none" << 0.0;
        QTest::newRow("letters") << "abc"
                                 << "none" << 0.0;
        QTest::newRow("number then letters") << "12ab"
                                             << "none" << 0.0;
        QTest::newRow("two points") << "1.2.3"
                                    << "none" << 0.0;
        QTest::newRow("two signs") << "+-1"
                                   << "none" << 0.0;
        // A hex prefix and a decimal comma are both refused, as are two points and two signs
        // above.
        QTest::newRow("hexadecimal") << "0x10"
                                     << "none" << 0.0;
        QTest::newRow("decimal comma") << "1,5"
                                       << "none" << 0.0;
        // Written as numbers, but no number: a reading over the probe's
        // range. Number() refuses them; ReadField() tells them apart.
        QTest::newRow("nan") << "nan"
                             << "undefined" << qQNaN();
        QTest::newRow("nan, capitals, CR LF") << "NaN\r\n"
                                              << "undefined" << qQNaN();
        QTest::newRow("infinity") << "inf"
                                  << "undefined" << qInf();
        QTest::newRow("plus infinity") << "+inf"
                                       << "undefined" << qInf();
        QTest::newRow("minus infinity") << "-inf"
                                        << "undefined" << -qInf();
        // A value too large to hold becomes a signed infinity and counts as undefined. A value too
        // small to hold ("1e-400") counts as no number, not as 0.
        QTest::newRow("overflow") << "1e400"
                                  << "undefined" << qInf();
        QTest::newRow("negative overflow") << "-1e400"
                                           << "undefined" << -qInf();
        QTest::newRow("underflow") << "1e-400"
                                   << "none" << 0.0;
        // Only one sign may come before "nan". With two signs the text is no number at all, not
        // undefined.
        QTest::newRow("nan with a sign after") << "+-nan"
                                               << "none" << 0.0;
    }

    // Both readers start with v at -1. Number() writes v only when it succeeds. ReadField() writes
    // v for a number or an undefined value, and leaves it alone when there is no number.
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(double, value);
        // Only the "number" kind is accepted by Number(). An undefined text such as "nan" or "inf"
        // makes Number() return false.
        const bool ok = kind == "number";
        double v = -1;
        QCOMPARE(ProbeReply::Number(text, v), ok);
        QCOMPARE(v, ok ? value : -1.0);

        v = -1;
        const ProbeReply::Field field = ProbeReply::ReadField(text, v);
        QCOMPARE(field,
            ok                   ? ProbeReply::Field::Number
                : kind == "none" ? ProbeReply::Field::NoNumber
                                 : ProbeReply::Field::Undefined);
        if (kind == "none")
            QCOMPARE(v, -1.0);
        else if (std::isnan(value))
            QVERIFY2(std::isnan(v), qPrintable(QString::number(v)));
        else
            QCOMPARE(v, value);
    }

    // Each display mode has a one-character code for the probe. ModeFromCode must turn that code
    // back into the same mode.
    void displayModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("code");
        QTest::newRow("x, y, Lv") << int(DisplayMode::XyLv) << "0";
        QTest::newRow("colour temperature") << int(DisplayMode::ColourTemperature) << "1";
        QTest::newRow("FMA flicker") << int(DisplayMode::Flicker) << "6";
        QTest::newRow("X, Y, Z") << int(DisplayMode::XYZ) << "7";
        QTest::newRow("JEITA") << int(DisplayMode::Jeita) << "8";
    }

    void displayModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, code);
        QCOMPARE(ProbeReply::ModeCode(DisplayMode(mode)), code);
        // back starts as XYZ and must be overwritten with the mode that matches the code.
        DisplayMode back = DisplayMode::XYZ;
        QVERIFY(ProbeReply::ModeFromCode(code, back));
        QCOMPARE(int(back), mode);
        // ModeFromCode matches the code exactly. An empty code, the unused "5", a padded code and
        // a two-digit form are all refused.
        for (const char* other : {"", "5", " 0", "00", "07"})
            QVERIFY(!ProbeReply::ModeFromCode(QString::fromLatin1(other), back));
    }

    // "MES": 8-character header, three ";" fields.
    void mes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("texts"); // empty: rejected
        QTest::addColumn<QList<double>>("values");
        // The mode decides how the text is shown. In xyLv mode, an x or y with no point is in
        // ten-thousandths and gets "0." in front. In XYZ mode every field is kept as it was sent.
        const int xyLv = int(DisplayMode::XyLv), xyz = int(DisplayMode::XYZ);
        // In xyLv mode "3127" is shown as "0.3127" with value 0.3127, and the Lv "120.5" is left
        // as it is.
        QTest::newRow("ten-thousandths")
            << "OK00,P1;3127;3290;120.5" << xyLv << QStringList{"0.3127", "0.3290", "120.5"}
            << QList<double>{0.3127, 0.329, 120.5};
        QTest::newRow("with points") << "OK00,P1;0.3127;0.3290;120" << xyLv
                                     << QStringList{"0.3127", "0.3290", "120"}
                                     << QList<double>{0.3127, 0.329, 120};
        QTest::newRow("bare point kept")
            << "OK00,P1;.3127;.3290;100" << xyLv << QStringList{".3127", ".3290", "100"}
            << QList<double>{0.3127, 0.329, 100};
        // A closing ";" is allowed. "0600" becomes "0.0600", so the text keeps the zeros that were
        // sent.
        QTest::newRow("fixed columns, closing ;")
            << "OK00,P1;3127;0600;160.0;" << xyLv << QStringList{"0.3127", "0.0600", "160.0"}
            << QList<double>{0.3127, 0.06, 160};
        QTest::newRow("Lv never prefixed")
            << "OK00,P1;0.3;0.3;100" << xyLv << QStringList{"0.3", "0.3", "100"}
            << QList<double>{0.3, 0.3, 100};
        QTest::newRow("XYZ unchanged")
            << "OK00,P1;3127;3290;120.5" << xyz << QStringList{"3127", "3290", "120.5"}
            << QList<double>{3127, 3290, 120.5};
        // A blank before a field stays in the text, but the value still reads as 95.04.
        QTest::newRow("blank in a field")
            << "OK00,P1; 95.04;100;108.9" << xyz << QStringList{" 95.04", "100", "108.9"}
            << QList<double>{95.04, 100, 108.9};
        // Every field must read as a number. An empty field, letters or an undefined "nan" refuse
        // the whole reply.
        QTest::newRow("letters") << "OK00,P1;x;3290;5" << xyz << QStringList() << QList<double>();
        QTest::newRow("letters, xyLv") << "OK00,P1;3127;abc;5" << xyLv << QStringList() << QList<double>();
        QTest::newRow("empty fields") << "OK00,P1;;;" << xyLv << QStringList() << QList<double>();
        QTest::newRow("empty luminance") << "OK00,P1;3127;3290;" << xyLv << QStringList() << QList<double>();
        QTest::newRow("nan luminance") << "OK00,P1;3127;3290;nan" << xyLv << QStringList() << QList<double>();
        // Exactly three fields are accepted. Error replies and the comma-separated MES,1 form are
        // refused too.
        QTest::newRow("two fields") << "OK00,P1;0.3;0.3" << xyLv << QStringList() << QList<double>();
        QTest::newRow("four fields") << "OK00,P1;0.3;0.3;1;2" << xyLv << QStringList() << QList<double>();
        QTest::newRow("error code") << "ER10" << xyLv << QStringList() << QList<double>();
        QTest::newRow("MES,1 form") << "OK00,P1,0,0.3,0.3,100,0,0" << xyLv << QStringList()
                                    << QList<double>();
    }

    // text[0] is set to the marker first. A refused reply must leave it unchanged, which shows
    // that ParseMes writes nothing until all three fields have been read.
    void mes()
    {
        QFETCH(QString, reply);
        QFETCH(int, mode);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, values);
        ProbeReply::MesReading r;
        r.text[0] = kRejected;
        QCOMPARE(ProbeReply::ParseMes(reply, DisplayMode(mode), r), !texts.isEmpty());
        if (texts.isEmpty()) {
            QCOMPARE(r.text[0], kRejected);
            return;
        }
        QCOMPARE((QStringList{r.text[0], r.text[1], r.text[2]}), texts);
        QCOMPARE((QList<double>{r.value[0], r.value[1], r.value[2]}), values);
    }

    // "MES,1" as a fit or an average reads it: 10-character header, ","
    // fields; the colour with its derived values.
    void mes1_data()
    {
        // The mode is given as its code, not as a DisplayMode, so that an unknown code ("5") can
        // be tested through ModeFromCode.
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("colour"); // X, Y, Z, x, y; empty: rejected
        // In XYZ mode x = X / (X+Y+Z) and y = Y / (X+Y+Z). For example, 95.04 / 303.94 gives
        // 0.312693 and 100 / 303.94 gives 0.329012, each to six significant digits. The last two
        // fields are not read.
        QTest::newRow("XYZ derives x, y")
            << "95.04,100.0,108.9,a,b"
            << "7" << QStringList{"95.04", "100.0", "108.9", "0.312693", "0.329012"};
        // In xyLv mode X = x·Lv/y and Z = (1−x−y)·Lv/y. For example, 0.3127·100/0.329 gives
        // 95.0456 and 0.3583·100/0.329 gives 108.906. The x and y fields are kept as sent, with
        // their trailing zero.
        QTest::newRow("xyLv derives X, Z")
            << "0.3127,0.3290,100,a,b"
            << "0" << QStringList{"95.0456", "100", "108.906", "0.3127", "0.3290"};
        // The ".3127" that was sent is kept as it is, while X is worked out from it as
        // 0.3127·120.5/0.329 = 114.53.
        QTest::newRow("xyLv, fields as received")
            << ".3127,0.3290,120.5,,"
            << "0" << QStringList{"114.53", "120.5", "131.231", ".3127", "0.3290"};
        // When x+y is 1 or more, Z is shown as "0.0", not as 0 or a negative number. For example,
        // 0.7 and 0.5 would give a Z of −4, but X is still 0.7·10/0.5 = 14.
        QTest::newRow("xyLv, x + y of 1") << "0.6,0.4,50,0,0"
                                          << "0" << QStringList{"75", "50", "0.0", "0.6", "0.4"};
        QTest::newRow("xyLv, x + y above 1") << "0.7,0.5,10,0,0"
                                             << "0" << QStringList{"14", "10", "0.0", "0.7", "0.5"};
        // A trailing comma makes an empty fifth field, which is allowed. In XYZ mode the fourth
        // field is not used as x: x = 1/6, shown as 0.166667.
        QTest::newRow("trailing comma: empty fifth field")
            << "1,2,3,4,"
            << "7" << QStringList{"1", "2", "3", "0.166667", "0.333333"};
        // The Tcp mode (code 1) takes either five or ten fields. It works out x and y from X, Y
        // and Z as XYZ mode does, and ignores the 0.31 and 0.33 that were sent.
        QTest::newRow("Tcp, ten fields")
            << "95.04,100.0,108.9,0.31,0.33,0,0,0,0,0"
            << "1" << QStringList{"95.04", "100.0", "108.9", "0.312693", "0.329012"};
        QTest::newRow("Tcp, five fields")
            << "95.04,100.0,108.9,0,0"
            << "1" << QStringList{"95.04", "100.0", "108.9", "0.312693", "0.329012"};
        QTest::newRow("blank before a field")
            << " 95.04,100.0,108.9,0,0"
            << "7" << QStringList{" 95.04", "100.0", "108.9", "0.312693", "0.329012"};
        // A luminance (Y, or Lv in xyLv mode) that is zero, negative or below 1e-6 is a dark
        // reading. It shows "0.0" in all five colour fields.
        const QStringList dark{"0.0", "0.0", "0.0", "0.0", "0.0"};
        QTest::newRow("dark XYZ") << "1,0,1,0,0"
                                  << "7" << dark;
        QTest::newRow("dark, below 1e-6") << "1,0.0000009,1,0,0"
                                          << "7" << dark;
        QTest::newRow("dark, negative") << "0.3127,0.3290,-0.5,0,0"
                                        << "0" << dark;
        QTest::newRow("dark Tcp") << "0,0,0,0,0"
                                  << "1" << dark;
        // The limit itself is not dark. An Lv of 0.000001 gives X = 0.3127·1e-6/0.329 =
        // 9.50456e-07, and the Lv text is kept as it was sent.
        QTest::newRow("at the dark limit")
            << "0.3127,0.3290,0.000001,0,0"
            << "0" << QStringList{"9.50456e-07", "0.000001", "1.08906e-06", "0.3127", "0.3290"};
        // Rejected: field counts, non-numbers, undefined derived values.
        QTest::newRow("four fields") << "1,2,3,4"
                                     << "7" << QStringList();
        QTest::newRow("six fields, XYZ") << "1,2,3,4,5,6"
                                         << "7" << QStringList();
        QTest::newRow("six fields, xyLv") << "0.3,0.3,1,4,5,6"
                                          << "0" << QStringList();
        QTest::newRow("ten fields, xyLv") << "0.3,0.3,1,0,0,0,0,0,0,0"
                                          << "0" << QStringList();
        QTest::newRow("nine fields, Tcp") << "1,2,3,0,0,0,0,0,0"
                                          << "1" << QStringList();
        QTest::newRow("header only") << ""
                                     << "7" << QStringList();
        // The flicker mode is not a colour mode, so ParseMes1 refuses it. An unknown code never
        // gets to ParseMes1, because ModeFromCode fails first.
        QTest::newRow("FMA mode") << "1,2,3,4,5"
                                  << "6" << QStringList();
        QTest::newRow("unknown mode") << "1,2,3,4,5"
                                      << "5" << QStringList();
        // Under the Refused rule, an empty or unreadable field refuses the reply, even the
        // luminance that would otherwise make it dark.
        QTest::newRow("empty luminance") << "0.3,0.3,,0,0"
                                         << "0" << QStringList();
        QTest::newRow("unreadable luminance") << "0.3,0.3,dark,0,0"
                                              << "0" << QStringList();
        QTest::newRow("empty x") << ",0.3290,5,0,0"
                                 << "0" << QStringList();
        QTest::newRow("letters in X") << "a,2,3,0,0"
                                      << "7" << QStringList();
        QTest::newRow("nan Z") << "1,2,nan,0,0"
                               << "7" << QStringList();
        // A y of 0 in xyLv mode leaves X and Z undefined, and an X+Y+Z of 0 in XYZ mode leaves x
        // and y undefined. Both are refused.
        QTest::newRow("y of 0") << "0.3,0,100,0,0"
                                << "0" << QStringList();
        QTest::newRow("X + Y + Z of 0") << "1,1,-2,0,0"
                                        << "7" << QStringList();
    }

    // c.X is set to the marker first, so a refused reply can be shown to leave the colour
    // untouched.
    void mes1()
    {
        QFETCH(QString, fields);
        QFETCH(QString, mode);
        QFETCH(QStringList, colour);
        DisplayMode m = DisplayMode::XyLv;
        // An unknown mode code makes ok false without ParseMes1 being called.
        const bool known = ProbeReply::ModeFromCode(mode, m);
        ProbeReply::Colour c;
        c.X = kRejected;
        const bool ok
            = known && ProbeReply::ParseMes1(kMes1Header + fields, m, ProbeReply::Unreadable::Refused, c);
        QCOMPARE(ok, !colour.isEmpty());
        if (!ok) {
            QCOMPARE(c.X, kRejected);
            return;
        }
        QCOMPARE((QStringList{c.X, c.Y, c.Z, c.x, c.y}), colour);

        // The fields themselves, as the spectrum shows them: as sent, a
        // dark reading included.
        QStringList sent;
        // Mes1Fields accepts every reply that ParseMes1 accepted above, dark ones included.
        QVERIFY(ProbeReply::Mes1Fields(kMes1Header + fields, m, ProbeReply::Unreadable::Refused, sent));
        // The fields come back exactly as sent after the header: blanks, empty fields and dark
        // values are all kept.
        QCOMPARE(sent, fields.split(QLatin1Char(',')));
    }

    // A reply shorter than the ten-character header is refused even under the lenient Zero rule,
    // and the caller's list is left unchanged.
    void mes1ShortReply()
    {
        QStringList fields{"kept"};
        for (const QString& reply : {QString("OK00"), QString("ER10"), kMes1Header.left(9)}) {
            QVERIFY(!ProbeReply::Mes1Fields(reply, DisplayMode::XyLv, ProbeReply::Unreadable::Zero, fields));
            QCOMPARE(fields, QStringList{"kept"});
        }
    }

    // Each reply as the pages read it, one outcome text per reply:
    // "MES,1" as a result row ("row") and as a fit reads it ("fit"): the
    // colour X|Y|Z|x|y or "refused"; FMA: "value:", "empty", "error:" or
    // "refused"; "JAD": "result:" peak, levels shown, range marker, or the
    // kind of failure.
    void readers_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("outcome");
        // The result a row shows for a dark reading, in the order X|Y|Z|x|y.
        const QString dark = "0.0|0.0|0.0|0.0|0.0";
        const QString refused = "refused";
        // The probe leaves the luminance of a dark reading empty, or sends a
        // text there: a row of 0.0 in every colour mode.
        QTest::newRow("row, xyLv, Lv empty") << "row"
                                             << "0" << kMes1Header + "0.3127,0.3290,,0,0" << dark;
        // Under the Zero rule, a luminance that does not read, such as "----", counts as dark
        // instead of refusing the reply.
        QTest::newRow("row, xyLv, Lv unreadable") << "row"
                                                  << "0" << kMes1Header + "0.3127,0.3290,----,0,0" << dark;
        QTest::newRow("row, xyLv, Lv below 1e-6")
            << "row"
            << "0" << kMes1Header + "0.3127,0.3290,0.0000005,0,0" << dark;
        // When the luminance makes the reading dark, empty x and y fields do not matter, because
        // nothing is worked out from them.
        QTest::newRow("row, xyLv, dark with no x, y") << "row"
                                                      << "0" << kMes1Header + ",,,0,0" << dark;
        // A luminance made only of line ends is trimmed to nothing, so it counts as empty.
        QTest::newRow("row, xyLv, Lv only line ends")
            << "row"
            << "0" << kMes1Header + "0.3127,0.3290,\r\n,0,0" << dark;
        QTest::newRow("row, XYZ, Y empty") << "row"
                                           << "7" << kMes1Header + "95.04,,108.9,0,0" << dark;
        QTest::newRow("row, XYZ, Y below 1e-6") << "row"
                                                << "7" << kMes1Header + "1,0.0000009,1,0,0" << dark;
        QTest::newRow("row, Tcp, Y empty") << "row"
                                           << "1" << kMes1Header + "95.04,,108.9,0,0" << dark;
        QTest::newRow("row, Tcp ten fields, Y unreadable")
            << "row"
            << "1" << kMes1Header + "95.04,OVER,108.9,0,0,0,0,0,0,0" << dark;
        QTest::newRow("row, Tcp, Y below 1e-6") << "row"
                                                << "1" << kMes1Header + "0,0,0,0,0" << dark;
        // An undefined luminance (NaN, an infinity, a number over range) is
        // no dark reading: the row keeps the fields as sent, and what is
        // derived from them is "nan", never a number. Minus infinity is
        // below any limit: dark.
        QTest::newRow("row, xyLv, Lv nan") << "row"
                                           << "0" << kMes1Header + "0.3127,0.3290,nan,0,0"
                                           << "nan|nan|nan|0.3127|0.3290";
        // An Lv that is infinite or too large is kept as text ("inf", "1e400"). The X and Z worked
        // out from it are shown as "nan", never as an infinity.
        QTest::newRow("row, xyLv, Lv inf") << "row"
                                           << "0" << kMes1Header + "0.3127,0.3290,inf,0,0"
                                           << "nan|inf|nan|0.3127|0.3290";
        QTest::newRow("row, xyLv, Lv over range") << "row"
                                                  << "0" << kMes1Header + "0.15,0.06,1e400,0,0"
                                                  << "nan|1e400|nan|0.15|0.06";
        // Minus infinity, and a negative value too large to hold, are below 1e-6, so they read as
        // dark like any other negative luminance.
        QTest::newRow("row, xyLv, Lv minus infinity")
            << "row"
            << "0" << kMes1Header + "0.3127,0.3290,-inf,0,0" << dark;
        QTest::newRow("row, xyLv, Lv negative overflow")
            << "row"
            << "0" << kMes1Header + "0.3127,0.3290,-1e400,0,0" << dark;
        // In XYZ mode an undefined Y is kept as sent, and the x and y worked out from it are
        // "nan".
        QTest::newRow("row, XYZ, Y nan") << "row"
                                         << "7" << kMes1Header + "95.04,nan,108.9,0,0"
                                         << "95.04|nan|108.9|nan|nan";
        QTest::newRow("row, XYZ, Y inf, CR LF") << "row"
                                                << "7" << kMes1Header + "95.04,inf\r\n,108.9,0,0"
                                                << "95.04|inf|108.9|nan|nan";
        QTest::newRow("row, Tcp ten fields, Y over range")
            << "row"
            << "1" << kMes1Header + "95.04,1e400,108.9,0,0,0,0,0,0,0"
            << "95.04|1e400|108.9|nan|nan";
        // An undefined value beside a bright luminance: kept, and nothing
        // derived from it is a number (not even the "0.0" of a Z).
        QTest::newRow("row, XYZ bright, Z nan") << "row"
                                                << "7" << kMes1Header + "95.04,100,nan,0,0"
                                                << "95.04|100|nan|nan|nan";
        // An infinite x is kept as sent. X and Z both use x, so both become "nan", while y stays
        // as sent.
        QTest::newRow("row, xyLv bright, x inf") << "row"
                                                 << "0" << kMes1Header + "inf,0.3290,100,0,0"
                                                 << "nan|100|nan|inf|0.3290";
        // An undefined Lv does not excuse a field that does not read. The unreadable y still
        // refuses the reply.
        QTest::newRow("row, xyLv, Lv nan, y unreadable")
            << "row"
            << "0" << kMes1Header + "0.3127,abc,nan,0,0" << refused;
        // A bright reading is a measurement only when all it uses reads.
        QTest::newRow("row, xyLv bright, x unreadable")
            << "row"
            << "0" << kMes1Header + "abc,0.3290,100,0,0" << refused;
        QTest::newRow("row, XYZ bright, Z empty") << "row"
                                                  << "7" << kMes1Header + "95.04,100,,0,0" << refused;
        QTest::newRow("row, Tcp bright, X unreadable") << "row"
                                                       << "1" << kMes1Header + "--,100,108.9,0,0" << refused;
        // The field count is checked even for a dark reading, so four fields are refused although
        // the Lv is empty.
        QTest::newRow("row, dark reading of four fields")
            << "row"
            << "0" << kMes1Header + "0.3127,0.3290,,0" << refused;
        // A line break around a field reads, and is not kept in the text a
        // table row or an export line shows.
        QTest::newRow("row, CR inside a field read") << "row"
                                                     << "7" << kMes1Header + "95.04,100.0,108.9\r,0,0"
                                                     << "95.04|100.0|108.9|0.312693|0.329012";
        // A fit or an average takes no 0 for a field it cannot read; a
        // dark reading that reads stays one.
        QTest::newRow("fit, xyLv, Lv empty") << "fit"
                                             << "0" << kMes1Header + "0.3127,0.3290,,0,0" << refused;
        QTest::newRow("fit, XYZ, Y unreadable") << "fit"
                                                << "7" << kMes1Header + "95.04,dark,108.9,0,0" << refused;
        QTest::newRow("fit, Tcp, Y empty") << "fit"
                                           << "1" << kMes1Header + "95.04,,108.9,0,0" << refused;
        QTest::newRow("fit, xyLv, Lv nan") << "fit"
                                           << "0" << kMes1Header + "0.3127,0.3290,nan,0,0" << refused;
        QTest::newRow("fit, XYZ, Y inf") << "fit"
                                         << "7" << kMes1Header + "95.04,inf,108.9,0,0" << refused;
        QTest::newRow("fit, Tcp, Y over range") << "fit"
                                                << "1" << kMes1Header + "95.04,1e400,108.9,0,0" << refused;
        QTest::newRow("fit, xyLv, Lv minus infinity")
            << "fit"
            << "0" << kMes1Header + "0.3127,0.3290,-inf,0,0" << refused;
        // A Y that reads as 0 is still dark under the Refused rule, so it gives the dark colour.
        QTest::newRow("fit, XYZ, Y of 0") << "fit"
                                          << "7" << kMes1Header + "1,0,1,0,0" << dark;
        // Line ends around the Lv are trimmed, so it reads 50. X = 0.6·50/0.4 = 75, and Z is "0.0"
        // because x+y is 1.
        QTest::newRow("fit, xyLv, line ends around Lv") << "fit"
                                                        << "0" << kMes1Header + "0.6,0.4,\n50\r,0,0"
                                                        << "75|50|0.0|0.6|0.4";

        // FMA: seven characters, then the value.
        QTest::newRow("FMA value") << "fma"
                                   << "6"
                                   << "OK00,F,3.21"
                                   << "value:3.21";
        QTest::newRow("FMA negative") << "fma"
                                      << "6"
                                      << "OK00,F,-0.5"
                                      << "value:-0.5";
        QTest::newRow("FMA value, CR LF") << "fma"
                                          << "6"
                                          << "OK00,F,3.21\r\n"
                                          << "value:3.21";
        // Text that is not a number, and "nan", are passed back as error text, not refused.
        QTest::newRow("FMA error text") << "fma"
                                        << "6"
                                        << "OK00,F,Over"
                                        << "error:Over";
        QTest::newRow("FMA nan") << "fma"
                                 << "6"
                                 << "OK00,F,nan"
                                 << "error:nan";
        // An empty reply, one with only blanks or line ends, or one shorter than seven characters
        // gives Empty, and the value is cleared.
        QTest::newRow("FMA empty") << "fma"
                                   << "6"
                                   << "OK00,F,"
                                   << "empty";
        QTest::newRow("FMA blanks only") << "fma"
                                         << "6"
                                         << "OK00,F, \n"
                                         << "empty";
        QTest::newRow("FMA too short") << "fma"
                                       << "6"
                                       << "OK00"
                                       << "empty";
        // Cutting a colour reply after seven characters leaves ",1,95.04,…", and "1.2.3" is not
        // one number. Both are refused, and the value keeps what it held before.
        QTest::newRow("FMA colour reply cut at 7") << "fma"
                                                   << "6"
                                                   << "OK00,P1,1,95.04,100,108.9,0,0" << refused;
        QTest::newRow("FMA two points") << "fma"
                                        << "6"
                                        << "OK00,F,1.2.3" << refused;

        // JEITA: "OK" with one ",", then three characters and 60 levels.
        QStringList levels;
        // The levels run 20.0, 20.5, … 49.5 and are joined with ";" after "JA:". The probe sends
        // them without a sign, so they are shown as −20.0 to −49.5, and the peak is −20.
        for (int k = 0; k < 60; ++k)
            levels << QString::number(20.0 + k * 0.5, 'f', 1);
        const QString list = "JA:" + levels.join(';');
        QTest::newRow("JEITA levels") << "jad"
                                      << "8"
                                      << "OK00," + list << "result:-20:60:";
        // An OK code of 04 gives the same levels with outOfRange set.
        QTest::newRow("JEITA out of range") << "jad"
                                            << "8"
                                            << "OK04," + list << "result:-20:60:range";
        QTest::newRow("JEITA levels, CR LF at the end") << "jad"
                                                        << "8"
                                                        << "OK00," + list + "\r\n"
                                                        << "result:-20:60:";
        QStringList signedLevels = levels;
        // Level 30 is sent as "+1.5" and keeps its plus sign. At 1.5 it is above every level shown
        // negative, so it becomes the peak.
        signedLevels[30] = "+1.5";
        QTest::newRow("JEITA signed level is the peak")
            << "jad"
            << "8"
            << "OK00,JA:" + signedLevels.join(';') << "result:1.5:60:";
        // With 59 levels the peak is still read, as −20.5, but nothing is shown.
        QTest::newRow("JEITA 59 levels: the first")
            << "jad"
            << "8"
            << "OK00,JA:" + levels.mid(1).join(';') << "result:-20.5:0:";
        QStringList damaged = levels;
        // One level that does not read ("4x.5"), or one that is empty, makes the whole list
        // malformed.
        damaged[59] = "4x.5";
        QTest::newRow("JEITA unreadable level") << "jad"
                                                << "8"
                                                << "OK00,JA:" + damaged.join(';') << "malformed";
        damaged[59] = "";
        QTest::newRow("JEITA empty level") << "jad"
                                           << "8"
                                           << "OK00,JA:" + damaged.join(';') << "malformed";
        // A second "," splits the reply into three parts instead of two, so it is malformed.
        QTest::newRow("JEITA three parts") << "jad"
                                           << "8"
                                           << "OK00,JA:1;2,3"
                                           << "malformed";
        QTest::newRow("JEITA OK without levels") << "jad"
                                                 << "8"
                                                 << "OK00,JA:"
                                                 << "malformed";
        // An ER reply fails with the two digits after "ER". A reply that starts with OK but
        // contains ER fails with the OK's code, here "00".
        QTest::newRow("JEITA error") << "jad"
                                     << "8"
                                     << "ER31"
                                     << "failed:31";
        QTest::newRow("JEITA OK and ER") << "jad"
                                         << "8"
                                         << "OK00,ER52"
                                         << "failed:00";
        // A reply that starts with neither OK nor ER, or an empty reply, is unrecognised.
        QTest::newRow("JEITA neither OK nor ER") << "jad"
                                                 << "8"
                                                 << "XX00," + list << "unrecognised";
        QTest::newRow("JEITA empty reply") << "jad"
                                           << "8"
                                           << ""
                                           << "unrecognised";
    }

    void readers()
    {
        QFETCH(QString, reader);
        QFETCH(QString, mode);
        QFETCH(QString, reply);
        QFETCH(QString, outcome);
        QString got;
        if (reader == "row" || reader == "fit") {
            DisplayMode m = DisplayMode::XyLv;
            QVERIFY(ProbeReply::ModeFromCode(mode, m));
            // A result row reads under the Zero rule, and a fit or an average reads under the
            // Refused rule.
            const ProbeReply::Unreadable rule
                = reader == "row" ? ProbeReply::Unreadable::Zero : ProbeReply::Unreadable::Refused;
            ProbeReply::Colour c;
            c.X = kRejected;
            const bool ok = ProbeReply::ParseMes1(reply, m, rule, c);
            QStringList fields;
            // Mes1Fields must accept or refuse a reply exactly when ParseMes1 does, under the same
            // rule.
            QCOMPARE(ProbeReply::Mes1Fields(reply, m, rule, fields), ok);
            got = ok ? QStringList{c.X, c.Y, c.Z, c.x, c.y}.join('|') : "refused";
            if (!ok)
                QCOMPARE(c.X, kRejected);
        } else if (reader == "fma") {
            QString value = "kept";
            // value starts as "kept". Empty must clear it, and Unreadable must leave it alone.
            switch (ProbeReply::ParseFma(reply, value)) {
            case ProbeReply::Flicker::Value:
                got = "value:" + value;
                break;
            case ProbeReply::Flicker::Empty:
                QVERIFY(value.isEmpty());
                got = "empty";
                break;
            case ProbeReply::Flicker::ErrorText:
                got = "error:" + value;
                break;
            case ProbeReply::Flicker::Unreadable:
                QCOMPARE(value, QString("kept"));
                got = "refused";
                break;
            }
        } else {
            ProbeReply::Jeita j;
            const ProbeReply::Jeita::Kind kind = ProbeReply::ParseJad(reply, j);
            // ParseJad returns the same kind it stores in j.kind.
            QCOMPARE(kind, j.kind);
            if (kind == ProbeReply::Jeita::Result) {
                ProbeReply::JeitaLevels levels;
                QVERIFY(ProbeReply::ParseJeitaLevels(j.list, levels));
                // The peak is written to six significant digits, then the number of levels shown,
                // then "range" if the reply said out of range.
                got = QString("result:%1:%2:%3")
                          .arg(QString::number(levels.peak, 'g', 6))
                          .arg(levels.shown.size())
                          .arg(j.outOfRange ? "range" : "");
                // head is the reply's text before its first ",", for example "OK04".
                QCOMPARE(j.head, reply.section(',', 0, 0));
                // With a full list, the first level shown is −20.0, and the last has no CR or LF
                // from the end of the reply.
                if (levels.shown.size() == 60) {
                    QCOMPARE(levels.shown.first(), QString("-20.0"));
                    QVERIFY(!levels.shown.last().contains('\r') && !levels.shown.last().contains('\n'));
                }
            } else if (kind == ProbeReply::Jeita::Failed) {
                got = "failed:" + j.code;
            } else {
                got = kind == ProbeReply::Jeita::Malformed ? "malformed" : "unrecognised";
            }
        }
        QCOMPARE(got, outcome);
    }

    // A JEITA level as shown: the probe's levels are dB below the reference,
    // sent without their sign.
    void jeitaLevelKeepsItsSign_data()
    {
        // Blanks and line ends are trimmed first. A level without a sign gets a "−", and a level
        // with a sign keeps it as sent.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unsigned") << "20.0"
                                  << "-20.0";
        QTest::newRow("signed") << "-20.0"
                                << "-20.0";
        QTest::newRow("plus") << "+3.5"
                              << "+3.5";
        QTest::newRow("blank around") << " 49.5"
                                      << "-49.5";
        QTest::newRow("CR LF after") << "49.5\r\n"
                                     << "-49.5";
    }

    void jeitaLevelKeepsItsSign()
    {
        QFETCH(QString, level);
        QFETCH(QString, shown);
        QCOMPARE(ProbeReply::JeitaLevel(level), shown);
    }

    // A failed JEITA reply's row charts 0; it has no level list.
    void failedJeitaRowChartsZero()
    {
        // The peak starts at −1 so the test can show that parsing an empty list writes 0 to it,
        // and shows nothing.
        ProbeReply::JeitaLevels levels;
        levels.peak = -1;
        QVERIFY(ProbeReply::ParseJeitaLevels(QString(), levels));
        QCOMPARE(levels.peak, 0.0);
        QVERIFY(levels.shown.isEmpty());
    }

    // The fixed columns of the typed dispatcher: x at 8..11, y at 13..16,
    // Lv the five characters before the last; X, Y, Z at 8..16, 18..26 and
    // 28..36.
    void fixedColumns_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("xyzLayout");
        QTest::addColumn<QStringList>("texts"); // x, y, Lv; empty: not parsed
        // In the xyLv layout the four-digit columns are ten-thousandths. "3127" gives 0.3127 and
        // "3290" gives 0.329, printed as numbers, so the trailing zero that ParseMes keeps is
        // dropped here.
        QTest::newRow("d65") << "OK00,P1;3127;3290;160.0;" << false << QStringList{"0.3127", "0.329", "160"};
        // An Lv that starts with a point still reads. ".1234" is shown as "0.123".
        QTest::newRow("Lv starting with a point")
            << "OK00,P1;3127;3290;.1234;" << false << QStringList{"0.3127", "0.329", "0.123"};
        QTest::newRow("y at the pole")
            << "OK00,P1;3000;1858;100.0;" << false << QStringList{"0.3", "0.1858", "100"};
        QTest::newRow("error code only") << "ER10" << false << QStringList();
        QTest::newRow("letters in the columns") << "OK00,P1;ABCD;3290;160.0;" << false << QStringList();
        // A y of 0 cannot be divided by to get X and Z, so nothing is parsed.
        QTest::newRow("y of 0") << "OK00,P1;3127;0000;160.0;" << false << QStringList();
        // In the XYZ layout x = X/(X+Y+Z), so three equal values give 0.333333 each. Lv is Y, and
        // no colour temperature is worked out.
        QTest::newRow("XYZ, equal") << "OK00,P1; 100.0000; 100.0000; 100.0000" << true
                                    << QStringList{"0.333333", "0.333333", "100"};
        QTest::newRow("XYZ, d65") << "OK00,P1;  95.0400; 100.0000; 108.9000" << true
                                  << QStringList{"0.312693", "0.329012", "100"};
        // A reply too short for all three columns, or one with letters in a column, is not parsed.
        QTest::newRow("XYZ, short") << "OK00,P1; 100.0000" << true << QStringList();
        QTest::newRow("XYZ, letters") << "OK00,P1; 100.0000; abc.0000; 100.0000" << true << QStringList();
    }

    void fixedColumns()
    {
        QFETCH(QString, reply);
        QFETCH(bool, xyzLayout);
        QFETCH(QStringList, texts);
        const BrightTexts t = xyzLayout ? ReplyColumns::ParseXYZ(reply) : ReplyColumns::ParseXyLv(reply);
        QCOMPARE(t.parsed, !texts.isEmpty());
        if (texts.isEmpty())
            return;
        QCOMPARE((QStringList{t.x, t.y, t.Lv}), texts);
        if (xyzLayout) {
            QVERIFY(t.cct.isEmpty());
            return;
        }
        // X = x Lv / y, Z = (1 - x - y) Lv / y
        const double xv = texts[0].toDouble(), yv = texts[1].toDouble(), lv = texts[2].toDouble();
        QCOMPARE(t.X, QString::number(xv * lv / yv, 'g', 6));
        QCOMPARE(t.Z, QString::number((1 - xv - yv) * lv / yv, 'g', 6));
        QCOMPARE(t.cct, QString::number(ReplyColumns::Cct(xv, yv), 'g', 6));
    }

    // "JWA": records "X,Y,Z" after an 8-character header; "JAA": values
    // after 8 characters, or 12 when the reply holds "JAA:".
    void sampling_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("jwa");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVector<double>>("read"); // JWA: X, Y, Z of each record
        // JWA records follow "OK00,JW;" and are separated by ";", each as "X,Y,Z". A closing ";"
        // is optional.
        QTest::newRow("JWA, closing ;")
            << "OK00,JW;20,40,40;10,20,10;" << true << true << QVector<double>{20, 40, 40, 10, 20, 10};
        QTest::newRow("JWA, no closing ;")
            << "OK00,JW;20,40,40;10,20,10" << true << true << QVector<double>{20, 40, 40, 10, 20, 10};
        // Blanks before a field and exponents are read, so " 1e1" is 10.
        QTest::newRow("JWA, blanks in fields")
            << "OK00,JW; 20.25,40, 1e1" << true << true << QVector<double>{20.25, 40, 10};
        // A record with six fields gives its first three values, even though the fourth does not
        // read.
        QTest::newRow("JWA, six fields: first three")
            << "OK00,JW;1,2,3,x,5,6;" << true << true << QVector<double>{1, 2, 3};
        // When a record is refused, parsing stops and returns false, but the records read before
        // it stay in the list.
        QTest::newRow("JWA, four fields stop")
            << "OK00,JW;1,2,3;4,5,6,7;1,1,1" << true << false << QVector<double>{1, 2, 3};
        QTest::newRow("JWA, empty record")
            << "OK00,JW;1,2,3;;4,5,6;" << true << false << QVector<double>{1, 2, 3};
        QTest::newRow("JWA, letters stop")
            << "OK00,JW;1,2,3;a,2,b;4,5,6" << true << false << QVector<double>{1, 2, 3};
        // An empty field in the first record leaves nothing read.
        QTest::newRow("JWA, empty field") << "OK00,JW;1,,3" << true << false << QVector<double>{};
        QTest::newRow("JWA, error reply") << "ER10" << true << false << QVector<double>{};
        // JAA values follow the eight-character header and are separated by ",". A trailing "," is
        // allowed.
        QTest::newRow("JAA, 8-character header")
            << "OK00,JA;1.5,2.5," << false << true << QVector<double>{1.5, 2.5};
        // When the reply holds "JAA:", twelve characters are skipped, so "01" is not read and the
        // values are 7 and 8.
        QTest::newRow("JAA: header of 12") << "OK00,JAA:01,7,8" << false << true << QVector<double>{7, 8};
        QTest::newRow("JAA, blank before a value")
            << "OK00,JA; 20.25,+3" << false << true << QVector<double>{20.25, 3};
        // A value that does not read stops parsing. The values before it are kept, and the parse
        // returns false.
        QTest::newRow("JAA, letters stop") << "OK00,JA;1,x,3" << false << false << QVector<double>{1};
        QTest::newRow("JAA, nothing after the header") << "OK00" << false << false << QVector<double>{};
    }

    void sampling()
    {
        QFETCH(QString, reply);
        QFETCH(bool, jwa);
        QFETCH(bool, ok);
        QFETCH(QVector<double>, read);
        QVector<double> got;
        // Each JWA record is flattened into X, Y, Z so it can be compared with the read column.
        if (jwa) {
            QVector<ProbeReply::Tristimulus> records;
            QCOMPARE(ProbeReply::ParseJwa(reply, records), ok);
            for (const ProbeReply::Tristimulus& r : records)
                got << r.X << r.Y << r.Z;
        } else {
            QCOMPARE(ProbeReply::ParseJaa(reply, got), ok);
        }
        QCOMPARE(got, read);
    }
};

TINTARO_TEST_MAIN(tst_ProbeReplies)
#include "tst_ProbeReplies.moc"
