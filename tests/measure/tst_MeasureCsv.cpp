// The CSV file of the main measurement page: layout, recomputed colour
// columns, the locale codec and write failures.

#include "TintaroTest.h"

#include "Lumbrix.h"
#include "MeasureCsv.h"

#include <QFile>
#include <QTableWidget>
#include <QTextCodec>

namespace
{
const QStringList kBrightHeaders = {"X", "Y", "Z", "x", "y", "Lv", "u'", "v'", "Tcp", "duv", "λd", "Pe", "Δt",
    "Sync Mode", "Measure Speed", "Averaging Times", "Integration Time", "Date", "Time"};

void SetRow(QTableWidget& table, int row, const QString& label, const QStringList& cells)
{
    table.setVerticalHeaderItem(row, new QTableWidgetItem(label));
    for (int c = 0; c < cells.size(); ++c) {
        if (cells[c] != "<none>")
            table.setItem(row, c, new QTableWidgetItem(cells[c]));
    }
}

// A colour table as a continuous run leaves it: data rows, then the three
// statistics rows and the blank rows, all without labels.
void FillColourTable(QTableWidget& table)
{
    table.setColumnCount(kBrightHeaders.size());
    table.setHorizontalHeaderLabels(kBrightHeaders);
    table.setRowCount(20);
    table.setVerticalHeaderLabels(QStringList(QVector<QString>(20).toList()));
    // Rounded cells as the table shows them; the file recomputes columns 6 to 11.
    SetRow(table, 0, "1",
        {"95.047", "100", "108.883", "0.312727", "0.329023", "100", "0.1978", "0.4683", "6506", "0.0032",
            "0.00", "0.00", "812", "INT,60.00Hz", "Fast", "1", "16.7ms", "2026/12/12", " 07:08:09"});
    SetRow(table, 1, "2",
        {"109.85", "100", "35.585", "0.447573", "0.407440", "100", "0.2560", "0.5243", "2856", "0.0000",
            "583.29", "58.53", "790", "INT,60.00Hz", "Fast", "1", "<none>", "2026/12/12", " 07:08:10"});
    // The error row of the colour-temperature mode: the probe's reply as label.
    SetRow(table, 2, "ER10,P1",
        {"--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "801", "", "", "", "",
            "2026/12/12", " 07:08:11"});
    SetRow(table, 3, "", {"标准差", "", "", "平均值"});
    SetRow(table, 4, "", {"x-2σ", "y-2σ"});
    SetRow(table, 5, "", {"0.1", "0.2"});
}
} // namespace

class tst_MeasureCsv : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void colourTableGolden();
    void flickerTableAsShown();
    void emptyTableWritesHeaderOnly();
    void writesThroughLocaleCodec();
    void writeFailuresAreReported_data();
    void writeFailuresAreReported();

private:
    QTextCodec* savedCodec = nullptr;
};

void tst_MeasureCsv::init()
{
    savedCodec = QTextCodec::codecForLocale();
    setWhiteCoordinate(0.3333, 0.3333);
}

void tst_MeasureCsv::cleanup()
{
    QTextCodec::setCodecForLocale(savedCodec);
}

void tst_MeasureCsv::colourTableGolden()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QTableWidget table;
    FillColourTable(table);
    const QString path = TestEnv::Current()->Path("colour.csv");
    QVERIFY(TestEnv::Current()->WriteFile("colour.csv", QByteArray(4096, 'z'))); // truncated, not overwritten
    QString error;
    QVERIFY2(MeasureCsv::WriteFile(path, MeasureCsv::BuildText(MeasureCsv::FromTable(&table), true), &error),
        qPrintable(error));

    // Only the labelled rows; u', v', Tcp, duv, λd and Pe with six significant
    // digits from X, Y, Z and x, y; commas in cells and in the error row's
    // label become blanks; the missing cell gives no field; LF line ends.
    const QByteArray expected
        = u8R"( ,X,Y,Z,x,y,Lv,u',v',Tcp,duv,λd,Pe,Δt,Sync Mode,Measure Speed,Averaging Times,Integration Time,Date,Time,
1,95.047,100,108.883,0.312727,0.329023,100,0.19784,0.468336,6505.64,0.00318974,489.019,7.26046,812,INT 60.00Hz,Fast,1,16.7ms,2026/12/12, 07:08:09,
2,109.85,100,35.585,0.447573,0.407440,100,0.25597,0.524291,2855.75,1.09845e-06,583.46,56.653,790,INT 60.00Hz,Fast,1,2026/12/12, 07:08:10,
ER10 P1,--,--,--,--,--,--,--,--,--,--,--,--,801,,,,,2026/12/12, 07:08:11,
)";
    QCOMPARE(TestEnv::Current()->ReadFile("colour.csv"), expected);
}

void tst_MeasureCsv::flickerTableAsShown()
{
    // The flicker table is written cell for cell, nothing recomputed.
    QTableWidget table(20, 4);
    table.setHorizontalHeaderLabels({"FMA(%)", "ErrCode", "Date", "Time"});
    table.setVerticalHeaderLabels(QStringList(QVector<QString>(20).toList()));
    SetRow(table, 0, "1", {"3.21", "", "2026/12/12", " 07:08:09"});
    SetRow(table, 1, "2", {"0", "Outside of measurement range,", "2026/12/12", " 07:08:10"});
    const QString text = MeasureCsv::BuildText(MeasureCsv::FromTable(&table), false);
    QCOMPARE(text,
        QString(" ,FMA(%),ErrCode,Date,Time,\n"
                "1,3.21,,2026/12/12, 07:08:09,\n"
                "2,0,Outside of measurement range ,2026/12/12, 07:08:10,\n"));
}

void tst_MeasureCsv::emptyTableWritesHeaderOnly()
{
    QTableWidget table;
    FillColourTable(table);
    table.clearContents();
    table.setVerticalHeaderLabels(QStringList(QVector<QString>(20).toList()));
    const MeasureCsv::Snapshot snapshot = MeasureCsv::FromTable(&table);
    QCOMPARE(snapshot.rows.size(), 0);
    QCOMPARE(MeasureCsv::BuildText(snapshot, true).count('\n'), 1);
}

void tst_MeasureCsv::writesThroughLocaleCodec()
{
    // The program sets the system code page as the locale codec; a Chinese
    // system writes GB18030, without a byte-order mark.
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    QVERIFY(gb);
    QTextCodec::setCodecForLocale(gb);
    const QString text = QString::fromUtf8(" ,λd,标准差,\n");
    const QString path = TestEnv::Current()->Path("gb.csv");
    QVERIFY(MeasureCsv::WriteFile(path, text));
    const QByteArray bytes = TestEnv::Current()->ReadFile("gb.csv");
    QCOMPARE(bytes, gb->fromUnicode(text));
    QVERIFY(bytes != text.toUtf8());

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(MeasureCsv::WriteFile(path, text));
    QCOMPARE(TestEnv::Current()->ReadFile("gb.csv"), text.toUtf8()); // no BOM
}

void tst_MeasureCsv::writeFailuresAreReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("folder missing") << TestEnv::Current()->Path("no/such/folder/out.csv");
    QTest::newRow("path is a folder") << TestEnv::Current()->AppDir();
    // Opens fine, every write fails (no space left on the device).
    if (QFile::exists("/dev/full"))
        QTest::newRow("device full") << QString("/dev/full");
}

void tst_MeasureCsv::writeFailuresAreReported()
{
    QFETCH(QString, path);
    QString error;
    QVERIFY(!MeasureCsv::WriteFile(path, QString(" ,X,\n1,2,\n"), &error));
    QVERIFY(!error.isEmpty());
}

TINTARO_TEST_MAIN(tst_MeasureCsv)
#include "tst_MeasureCsv.moc"
