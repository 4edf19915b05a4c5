// The status values ("STR,<item>", "MVS"), the device ID ("RPR"), the "RGM"
// gain table, the "RSD" spectrum and the fixed-width fields: what each reads,
// and which replies it refuses instead of reading a 0.

#include "TintaroTest.h"

#include "link/ProbeReply.h"

class tst_StatusReplies : public QObject
{
    Q_OBJECT

private slots:
    // `index` -1: the reply holds no channel (0 to 99).
    void statusValues_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");
        // Text and index differ here: the text keeps the digits as written, while the index is
        // their numeric value.
        QTest::newRow("channel") << "OK00,7" << true << "7" << 7;
        QTest::newRow("two digits") << "OK00,07" << true << "07" << 7;
        QTest::newRow("channel 0") << "OK00,0" << true << "0" << 0;
        QTest::newRow("last channel") << "OK00,99" << true << "99" << 99;
        // The line feed of the reply before, left in front of this one.
        QTest::newRow("line feed before") << "\nOK00,7" << true << "7" << 7;
        // Line feeds on either side are stripped before reading.
        QTest::newRow("line feed after") << "OK00,7\n" << true << "7" << 7;
        QTest::newRow("blank after comma") << "OK00, 12" << true << "12" << 12;
        // The text is still taken; only the index needs a whole number from 0 to the limit.
        QTest::newRow("four decimals") << "OK00,59.9400" << true << "59.9400" << -1;
        // Refused as an index because the limit passed below is 99.
        QTest::newRow("beyond the channels") << "OK00,100" << true << "100" << -1;
        QTest::newRow("negative") << "OK00,-1" << true << "-1" << -1;
        QTest::newRow("fraction") << "OK00,7.5" << true << "7.5" << -1;
        QTest::newRow("digits then letters") << "OK00,7x" << true << "7x" << -1;
        QTest::newRow("letters") << "OK00,MCH" << true << "MCH" << -1;
        // Everything after the first comma is the value, commas included.
        QTest::newRow("two fields") << "OK00,1,2" << true << "1,2" << -1;
        // An empty value is a valid text but never an index.
        QTest::newRow("empty value") << "OK00," << true << "" << -1;
        QTest::newRow("no comma") << "OK00" << false << "" << -1;
        // These rows are refused by both readers: the reply must begin with exactly "OK00" and a
        // comma.
        QTest::newRow("code not first") << "STR,3OK00,7" << false << "" << -1;
        QTest::newRow("character lost") << "OK0,7" << false << "" << -1;
        QTest::newRow("error reply") << "ER10" << false << "" << -1;
        QTest::newRow("error with a number") << "ER10,7" << false << "" << -1;
        QTest::newRow("other success code") << "OK01,7" << false << "" << -1;
        QTest::newRow("nothing") << "" << false << "" << -1;
    }

    void statusValues()
    {
        QFETCH(QString, reply);
        QFETCH(bool, hasValue);
        QFETCH(QString, value);
        QFETCH(int, index);
        // "kept" and -7 are preset so that a refused reply is shown to leave both outputs
        // untouched.
        QString text = QStringLiteral("kept");
        QCOMPARE(ProbeReply::StatusValue(reply, text), hasValue);
        QCOMPARE(text, hasValue ? value : QStringLiteral("kept"));
        int channel = -7;
        QCOMPARE(ProbeReply::StatusIndex(reply, 99, channel), index >= 0);
        QCOMPARE(channel, index >= 0 ? index : -7);
    }

    // The reply to "RPR" names the files kept per probe: what it gives is the
    // ID alone, or nothing.
    void deviceIds_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << "OK00,SIM0001" << true << "SIM0001";
        QTest::newRow("line feed before") << "\nOK00,SIM0001" << true << "SIM0001";
        // A trailing "\r\n" is stripped like a single line feed.
        QTest::newRow("line ends after") << "OK00,SIM0001\r\n" << true << "SIM0001";
        QTest::newRow("blank inside") << "OK00,VTR2 0042" << true << "VTR2 0042";
        // Blanks around the ID are trimmed; "blank inside" shows blanks within it are kept.
        QTest::newRow("blanks around") << "OK00, A1 " << true << "A1";
        // Unlike StatusValue, an ID that is empty after trimming is refused.
        QTest::newRow("empty") << "OK00," << false << "";
        QTest::newRow("blank only") << "OK00, \t" << false << "";
        // Any control character left inside the ID, line feed included, refuses it.
        QTest::newRow("line break inside") << "OK00,SIM\n0001" << false << "";
        QTest::newRow("control character") << QString("OK00,SIM") + QChar(1) + "0001" << false << "";
        QTest::newRow("error reply") << "ER10" << false << "";
        QTest::newRow("code not first") << "RPROK00,SIM0001" << false << "";
        QTest::newRow("other code") << "OK01,SIM0001" << false << "";
        QTest::newRow("nothing") << "" << false << "";
    }

    void deviceIds()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, id);
        QString out = QStringLiteral("kept");
        QCOMPARE(ProbeReply::DeviceId(reply, out), ok);
        QCOMPARE(out, ok ? id : QStringLiteral("kept"));
    }

    void statusIndexLimit()
    {
        int n = -1;
        QVERIFY(ProbeReply::StatusIndex(QStringLiteral("OK00,3"), 3, n));
        QCOMPARE(n, 3);
        QVERIFY(!ProbeReply::StatusIndex(QStringLiteral("OK00,4"), 3, n));
        // 2147483647 is the largest int, and a limit equal to the value accepts it.
        QVERIFY(ProbeReply::StatusIndex(QStringLiteral("OK00,2147483647"), 2147483647, n));
        QCOMPARE(n, 2147483647);
        // 2147483648 does not fit in an int, so it is refused, and n keeps the 2147483647 of the
        // call before.
        QVERIFY(!ProbeReply::StatusIndex(QStringLiteral("OK00,2147483648"), 2147483647, n));
        QCOMPARE(n, 2147483647);
    }

    // The data after the status code; an empty list is a table without
    // values, a missing one a refused reply.
    void gainTables_data()
    {
        // The parser gets only the data after "OK00,"; "status code in the data" shows that a
        // prefix left on refuses the table.
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("gains");
        QTest::newRow("three values") << "1.02;0.98;1.1;" << true << QStringList{"1.02", "0.98", "1.1"};
        QTest::newRow("ten values") << "1;1;1;1;1;1;1;1;0.9;0.8;" << true
                                    << QStringList{"1", "1", "1", "1", "1", "1", "1", "1", "0.9", "0.8"};
        // The closing separator is optional.
        QTest::newRow("no closing separator") << "1.5;2" << true << QStringList{"1.5", "2"};
        // Empty parts are dropped, not read as 0, so "1;;3;" gives two values after the first.
        QTest::newRow("empty part") << "1;;3;" << true << QStringList{"1", "3"};
        QTest::newRow("line feed at the end") << "1.0001;0.9999;\n"
                                              << true << QStringList{"1.0001", "0.9999"};
        QTest::newRow("blanks around values") << " 1.0 ;\t2.0;" << true << QStringList{"1.0", "2.0"};
        // Empty input is accepted and replaces "kept" with an empty list.
        QTest::newRow("no table") << "" << true << QStringList();
        QTest::newRow("letters") << "1;abc;3;" << false << QStringList();
        // "0,98" is not a number here, because only a point separates decimals.
        QTest::newRow("decimal comma") << "1;0,98;" << false << QStringList();
        QTest::newRow("number then letters") << "1.02x;0.98;" << false << QStringList();
        QTest::newRow("nan") << "1;nan;" << false << QStringList();
        QTest::newRow("status code in the data") << "OK00,1;1;" << false << QStringList();
    }

    void gainTables()
    {
        QFETCH(QString, data);
        QFETCH(bool, ok);
        QFETCH(QStringList, gains);
        // A refusal must leave the preset list as it was.
        QStringList out{"kept"};
        QCOMPARE(ProbeReply::ParseGainTable(data, out), ok);
        QCOMPARE(out, ok ? gains : QStringList{"kept"});
    }

    // Four values stand for the spectrum's 401.
    void spectra_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVector<double>>("values");
        const QVector<double> four{1e-4, 2e-4, 3e-4, 4e-4};
        // Unlike the gain table, an empty or blank field keeps its place and reads as 0.
        const QVector<double> gap{1e-4, 0, 3e-4, 4e-4};
        QTest::newRow("four") << "OK00,1e-4,2e-4,3e-4,4e-4" << true << four;
        QTest::newRow("left out") << "OK00,1e-4,,3e-4,4e-4" << true << gap;
        QTest::newRow("blank") << "OK00,1e-4, ,3e-4,4e-4" << true << gap;
        QTest::newRow("blanks around values") << "OK00, 1e-4,2e-4 ,3e-4,\t4e-4" << true << four;
        QTest::newRow("line feed after") << "OK00,1e-4,2e-4,3e-4,4e-4\n" << true << four;
        QTest::newRow("line feed before") << "\nOK00,1e-4,2e-4,3e-4,4e-4" << true << four;
        QTest::newRow("letters") << "OK00,1e-4,abc,3e-4,4e-4" << false << QVector<double>();
        QTest::newRow("number then letters") << "OK00,1e-4,2e-4x,3e-4,4e-4" << false << QVector<double>();
        QTest::newRow("nan") << "OK00,1e-4,nan,3e-4,4e-4" << false << QVector<double>();
        QTest::newRow("infinity") << "OK00,1e-4,inf,3e-4,4e-4" << false << QVector<double>();
        // 1e999 exceeds the range of a double and is refused like inf, not stored.
        QTest::newRow("overflow") << "OK00,1e-4,1e999,3e-4,4e-4" << false << QVector<double>();
        // The count must equal the 4 passed at the call below, neither fewer nor more.
        QTest::newRow("three") << "OK00,1e-4,2e-4,3e-4" << false << QVector<double>();
        QTest::newRow("five") << "OK00,1e-4,2e-4,3e-4,4e-4,5e-4" << false << QVector<double>();
        // A reply with no values at all is refused rather than read as an empty spectrum.
        QTest::newRow("nothing") << "OK00," << false << QVector<double>();
    }

    void spectra()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QVector<double>, values);
        QVector<double> out{7.0};
        QCOMPARE(ProbeReply::ParseSpectrum(reply, 4, out), ok);
        QCOMPARE(out, ok ? values : QVector<double>{7.0}); // the previous spectrum stays
    }

    void fixedFields_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVector<double>>("values");
        // The rows read as five-character fields after the eight characters of "OK00,MES", each
        // followed by one separator: "12.34", "56.78", "90.12".
        QTest::newRow("three fields")
            << "OK00,MES12.34;56.78;90.12" << true << QVector<double>{12.34, 56.78, 90.12};
        QTest::newRow("blank in a field")
            << "OK00,MES  1.5;  2.5; 3.25;" << true << QVector<double>{1.5, 2.5, 3.25};
        // "90.1" is one character short of its five, so the whole reply is refused.
        QTest::newRow("last field short") << "OK00,MES12.34;56.78;90.1" << false << QVector<double>();
        QTest::newRow("letter in a field") << "OK00,MES12.34;5x.78;90.12" << false << QVector<double>();
        // A field of blanks alone is refused, unlike the spectrum's blank field, which reads as 0.
        QTest::newRow("empty field") << "OK00,MES12.34;     ;90.12" << false << QVector<double>();
    }

    void fixedFields()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QVector<double>, values);
        // The presets show that nothing is written unless every field reads. In "letter in a
        // field" the first field is good, yet out[0] must stay -1.
        double out[3] = {-1, -1, -1};
        QCOMPARE(ProbeReply::FixedFields(reply, 8, 5, 3, out), ok);
        const QVector<double> got{out[0], out[1], out[2]};
        QCOMPARE(got, ok ? values : QVector<double>(3, -1.0));
    }
};

TINTARO_TEST_MAIN(tst_StatusReplies)
#include "tst_StatusReplies.moc"
