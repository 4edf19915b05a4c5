// The factory side's non-widget units: the fit and its texts, the error
// table, the data files, the download sequence and the measurement reply.

#include "TintaroTest.h"

#include "FactoryCalFiles.h"
#include "FactoryDownload.h"
#include "FactoryErrorTable.h"
#include "FactoryFit.h"
#include "FactoryMeasureReply.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cmath>

namespace
{
using Groups = QList<QList<float>>; // up to five groups of three values

// Copies each listed group's three values into out, index for index. values must hold at most
// FactoryFit::kGroups groups of at least three values each. Slots past values.size() are left
// untouched, so a shorter list keeps whatever an earlier Fill put there.
void Fill(const Groups& values, FactoryGroup out[FactoryFit::kGroups])
{
    for (int g = 0; g < values.size(); ++g) {
        for (int k = 0; k < 3; ++k)
            out[g].v[k] = values[g][k];
    }
}

// Measured X, Y, Z of each reference colour for a probe whose reading is
// sensor · reference: the fit has to find sensor⁻¹.
Groups Through(const Eigen::Matrix3d& sensor, const Groups& reference)
{
    // Each product is narrowed to float, so the fit later sees single-precision data. That is why
    // fitRecoversTheSensorInverse allows 1e-5 rather than an exact inverse.
    Groups out;
    for (const QList<float>& r : reference) {
        const Eigen::Vector3d m = sensor * Eigen::Vector3d(r[0], r[1], r[2]);
        out << QList<float>{float(m(0)), float(m(1)), float(m(2))};
    }
    return out;
}

// Five XYZ groups used as references. The third row of singularFitFails is twice the first group:
// 41.24·2 = 82.48, 21.26·2 = 42.52, 1.93·2 = 3.86.
const Groups kRgbw = {{41.24f, 21.26f, 1.93f}, {35.76f, 71.52f, 11.92f}, {18.05f, 7.22f, 95.05f},
    {95.05f, 100.0f, 108.9f}, {50.0f, 52.0f, 60.0f}};

// A near-identity mixing matrix. It is invertible, so the fit has a single inverse to recover.
Eigen::Matrix3d Sensor()
{
    Eigen::Matrix3d s;
    s << 1.05, 0.02, -0.01, 0.03, 0.97, 0.01, -0.02, 0.04, 1.08;
    return s;
}

// Returns an empty string when the file cannot be opened, so the later contains() checks fail
// instead of reading nothing silently.
QString FileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// QtTest runs these private slots in declaration order. Each slot ending in _data supplies the
// rows that the slot of the same name fetches with QFETCH.
class tst_FactoryUnits : public QObject
{
    Q_OBJECT

private slots:
    void xyLvConversion();
    void buildChecks_data();
    void buildChecks();
    void fitRecoversTheSensorInverse_data();
    void fitRecoversTheSensorInverse();
    void oneGroupIsADiagonal();
    void singularFitFails();
    void matrixTexts();
    void composedDumpOverwritesOnlyAnExistingFile();
    void errorTable();
    void patterns_data();
    void patterns();
    void fileFields();
    void filesRoundTrip();
    void exportRemovesOldGroups();
    void exportReportsAWriteFailure();
    void importStopsAtTheFirstBadValue();
    void importReadsGb18030();
    void downloadPlans_data();
    void downloadPlans();
    void downloadRefusals_data();
    void downloadRefusals();
    void gainText();
    void valueText();
};

// For x 0.3127, y 0.329 and Lv 100, the expected values follow X = x·Lv/y = 95.0456, Y = Lv, and Z
// = (1−x−y)·Lv/y = 0.3583·100/0.329 ≈ 108.9058.
void tst_FactoryUnits::xyLvConversion()
{
    double out[3];
    FactoryFit::XyLvToXYZ(0.3127f, 0.3290f, 100.0f, out);
    QVERIFY(std::abs(out[0] - 95.0456) < 1e-3);
    QCOMPARE(out[1], 100.0);
    QVERIFY(std::abs(out[2] - 108.9058) < 1e-3);
    // With y = 0, X and Z come out as 0 instead of a division by zero; Y is not checked here.
    FactoryFit::XyLvToXYZ(0.3f, 0.0f, 100.0f, out);
    QCOMPARE(out[0], 0.0);
    QCOMPARE(out[2], 0.0);
}

// Each row pairs a reference and a measured table with the Check that BuildMatrices must return.
// xyz false means each group holds x, y and Lv.
void tst_FactoryUnits::buildChecks_data()
{
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<unsigned>("groups");
    QTest::addColumn<Groups>("ref");
    QTest::addColumn<Groups>("mes");
    QTest::addColumn<int>("expected");

    // Four valid xyLv groups, reused by every row that changes a single value.
    const Groups good = {{0.64f, 0.33f, 20}, {0.30f, 0.60f, 70}, {0.15f, 0.06f, 8}, {0.3127f, 0.329f, 100}};
    using C = FactoryFit::Check;
    QTest::newRow("xyLv ok") << false << 4u << good << good << int(C::Ok);
    // x must stay strictly below 1, so a reference x of exactly 1 is refused.
    QTest::newRow("x of 1 in a reference")
        << false << 4u << Groups{{1.0f, 0.33f, 20}, good[1], good[2], good[3]} << good << int(C::XOutOfRange);
    // 0.99999999 is below 1 as a double but 1 in single precision.
    QTest::newRow("x rounding to 1") << false << 4u << good
                                     << Groups{good[0], good[1], good[2], {0.99999999f, 0.329f, 100}}
                                     << int(C::XOutOfRange);
    // A measured y of 0 is refused; it would divide by zero in the xyLv conversion.
    QTest::newRow("y of 0 measured") << false << 4u << good
                                     << Groups{good[0], {0.3f, 0.0f, 70}, good[2], good[3]}
                                     << int(C::YOutOfRange);
    // Lv must be strictly positive, so 0 is refused.
    QTest::newRow("Lv not positive") << false << 4u << good
                                     << Groups{good[0], good[1], {0.15f, 0.06f, 0}, good[3]}
                                     << int(C::LvNotPositive);
    // Only the first four groups are examined, so the out-of-range fifth group still gives Ok.
    QTest::newRow("unused fifth group unchecked")
        << false << 4u << (good + Groups{{5, 5, -1}}) << good << int(C::Ok);
    // Three zero reference groups are caught before any fit; the next row checks the same on the
    // measured side.
    QTest::newRow("XYZ reference all zero")
        << true << 3u << Groups{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}} << kRgbw << int(C::ReferenceAllZero);
    QTest::newRow("XYZ measured all zero")
        << true << 3u << kRgbw << Groups{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}} << int(C::MeasuredAllZero);
    // Six groups exceed what the five-slot arrays here can hold, and BuildMatrices must report
    // Overflow without reading a sixth group.
    QTest::newRow("six groups") << true << 6u << kRgbw << kRgbw << int(C::Overflow);
}

void tst_FactoryUnits::buildChecks()
{
    QFETCH(bool, xyz);
    QFETCH(unsigned, groups);
    QFETCH(Groups, ref);
    QFETCH(Groups, mes);
    QFETCH(int, expected);
    // Five slots each. Rows with fewer groups leave the remaining slots unfilled; they are never
    // read because of the group count.
    FactoryGroup r[5], m[5];
    Fill(ref, r);
    Fill(mes, m);
    Eigen::MatrixXd R, M;
    // The same count is passed for both reference and measured groups. The Check is compared as
    // int, so a failure prints a number.
    QCOMPARE(int(FactoryFit::BuildMatrices(r, m, groups, groups, xyz, R, M)), expected);
}

// Three groups give a square system; four and five give an overdetermined one that the fit must
// still solve exactly, because the data are consistent.
void tst_FactoryUnits::fitRecoversTheSensorInverse_data()
{
    QTest::addColumn<unsigned>("groups");
    QTest::newRow("three groups, square") << 3u;
    QTest::newRow("four groups") << 4u;
    QTest::newRow("five groups") << 5u;
}

void tst_FactoryUnits::fitRecoversTheSensorInverse()
{
    QFETCH(unsigned, groups);
    FactoryGroup r[5], m[5];
    Fill(kRgbw, r);
    Fill(Through(Sensor(), kRgbw), m);
    Eigen::MatrixXd R, M;
    // Measured = Sensor·reference, so reference = Sensor⁻¹·measured. This is the matrix C the fit
    // must return.
    QCOMPARE(FactoryFit::BuildMatrices(r, m, groups, groups, true, R, M), FactoryFit::Check::Ok);
    Eigen::Matrix3d C;
    QVERIFY(FactoryFit::Fit(R, M, groups, C));
    const Eigen::Matrix3d expected = Sensor().inverse();
    // On failure the message prints C through LogText, so the wrong matrix appears in the log.
    QVERIFY2((C - expected).cwiseAbs().maxCoeff() < 1e-5, qPrintable(FactoryFit::LogText(C)));
}

// With a single group the fit scales each axis separately. C(i,i) = ref[i]/mes[i] and the
// off-diagonal entries stay 0.
void tst_FactoryUnits::oneGroupIsADiagonal()
{
    FactoryGroup r[5], m[5];
    Fill({{0.3127f, 0.329f, 100}}, r);
    Fill({{0.3100f, 0.335f, 90}}, m);
    Eigen::MatrixXd R, M;
    QCOMPARE(FactoryFit::BuildMatrices(r, m, 1, 1, false, R, M), FactoryFit::Check::Ok);
    Eigen::Matrix3d C;
    QVERIFY(FactoryFit::Fit(R, M, 1, C));
    double ref[3], mes[3];
    FactoryFit::XyLvToXYZ(0.3127f, 0.329f, 100, ref);
    FactoryFit::XyLvToXYZ(0.31f, 0.335f, 90, mes);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(std::abs(C(i, i) - ref[i] / mes[i]) < 1e-12);
        // (i+1)%3 walks (1,0), (2,1) and (0,2): three of the six off-diagonal entries.
        QCOMPARE(C((i + 1) % 3, i), 0.0);
    }

    // A measured axis of 0 gives a 0 coefficient, not a division by zero.
    Fill({{10, 20, 30}}, r);
    Fill({{5, 0, 15}}, m);
    // Reference 10, 20, 30 against measured 5, 0, 15: C(0,0) = 10/5 = 2, while the measured Y of 0
    // yields C(1,1) = 0.
    QCOMPARE(FactoryFit::BuildMatrices(r, m, 1, 1, true, R, M), FactoryFit::Check::Ok);
    QVERIFY(FactoryFit::Fit(R, M, 1, C));
    QCOMPARE(C(1, 1), 0.0);
    QCOMPARE(C(0, 0), 2.0);
}

void tst_FactoryUnits::singularFitFails()
{
    // Three measured groups of which two are the same colour.
    FactoryGroup r[5], m[5];
    Fill(kRgbw, r);
    // The measured matrix then has rank 2, so Fit must return false even though BuildMatrices
    // accepted the data.
    Fill({kRgbw[0], kRgbw[1], kRgbw[1]}, m);
    Eigen::MatrixXd R, M;
    QCOMPARE(FactoryFit::BuildMatrices(r, m, 3, 3, true, R, M), FactoryFit::Check::Ok);
    Eigen::Matrix3d C;
    QVERIFY(!FactoryFit::Fit(R, M, 3, C));

    // Two groups proportional to each other (same colour, other level).
    Fill({kRgbw[0], kRgbw[2], {82.48f, 42.52f, 3.86f}}, m);
    // The third measured group is 2·kRgbw[0]. Its row is a multiple of the first, so the system is
    // again singular.
    QCOMPARE(FactoryFit::BuildMatrices(r, m, 3, 3, true, R, M), FactoryFit::Check::Ok);
    QVERIFY(!FactoryFit::Fit(R, M, 3, C));
}

void tst_FactoryUnits::matrixTexts()
{
    // Entries are right-aligned to the widest text in the matrix. For the identity that width is
    // 1, so there is no padding.
    QCOMPARE(FactoryFit::LogText(Eigen::Matrix3d::Identity()), QString("[1, 0, 0]\n[0, 1, 0]\n[0, 0, 1]"));
    Eigen::MatrixXd m(2, 2);
    m << 1.5, -0.25, 100, 1.0 / 3;
    // The widest entry, "0.333333333333333" (15 significant digits), sets a width of 17 for every
    // cell.
    QCOMPARE(FactoryFit::LogText(m),
        QString("[              1.5,             -0.25]\n[              100, 0.333333333333333]"));
    // Coefficients use e-notation with seven decimals and a two-digit exponent, as in
    // "-2.5000000e-03".
    QCOMPARE(FactoryFit::CoefficientText(1), QString("1.0000000e+00"));
    QCOMPARE(FactoryFit::CoefficientText(-0.0025), QString("-2.5000000e-03"));
    // Error values are printed with four decimals.
    QCOMPARE(FactoryErrorTable::Text(1.0), QString("1.0000"));
}

void tst_FactoryUnits::composedDumpOverwritesOnlyAnExistingFile()
{
    Eigen::Matrix3d K = Eigen::Matrix3d::Identity();
    Eigen::Matrix3d C;
    C << 2, 0, 0, 0, 1, 0.5, 0, 0, 1;
    const QByteArray dump = FactoryFit::ComposedDump(K, C);
    // The dump is a sequence of named blocks: mRead holds K, mWeig holds C. Each block pads to its
    // own widest entry, which gives width 1 for K and width 3 ("0.5") for C.
    QVERIFY(dump.startsWith("mRead\n1 0 0\n0 1 0\n0 0 1\nmWeig\n  2   0   0\n  0   1 0.5\n  0   0   1\n"));
    // With K the identity, the mWeigF block equals C transposed: the 0.5 moves from row 1, column
    // 2 to row 2, column 1.
    QVERIFY(dump.contains("mWeigF\n  2   0   0\n  0   1   0\n  0 0.5   1\nmWeigFT\n"));
    QVERIFY(dump.endsWith("  0   0   1\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // OverwriteExisting refuses a missing file and must not create it.
    QVERIFY(!FactoryFit::OverwriteExisting(path, dump));
    QVERIFY(!QFile::exists(path));

    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The 4000 bytes are longer than the dump. Without truncation, the readAll comparison below
    // would see the old tail.
    old.write(QByteArray(4000, 'x'));
    old.close();
    QVERIFY(FactoryFit::OverwriteExisting(path, dump));
    QFile now(path);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readAll(), dump); // no old tail
}

void tst_FactoryUnits::errorTable()
{
    FactoryGroup r[5], m[5];
    const Groups xyLv = {{0.64f, 0.33f, 20}, {0.30f, 0.60f, 70}, {0.15f, 0.06f, 8}, {0.3127f, 0.329f, 100}};
    Fill(xyLv, r);
    Fill(xyLv, m);
    FactoryErrorTable::Errors e;
    // The same xyLv values as reference and measured, with an identity matrix, give errors below
    // 0.01 in all three quantities for all four groups. e.v is indexed [quantity][group].
    QVERIFY(FactoryErrorTable::Compute(Eigen::Matrix3d::Identity(), r, m, 4, false, e));
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::abs(e.v[i][g]) < 0.01, qPrintable(QString::number(e.v[i][g])));
    }

    // A matrix 1 % too bright: same chromaticity, Lv error 1 %, in XYZ too.
    Fill(kRgbw, r);
    Fill(kRgbw, m);
    FactoryErrorTable::Errors e2;
    // Scaling by 1.01 keeps chromaticity, so v[0] and v[1] stay near 0. The Lv error reads 1.0000,
    // meaning one percent.
    QVERIFY(FactoryErrorTable::Compute(1.01 * Eigen::Matrix3d::Identity(), r, m, 1, true, e2));
    // (the reference sum is taken in single precision)
    QVERIFY(std::abs(e2.v[0][0]) < 1e-3);
    QVERIFY(std::abs(e2.v[1][0]) < 1e-3);
    QCOMPARE(FactoryErrorTable::Text(e2.v[2][0]), QString("1.0000"));
    // Only one group was requested, so the entry for group index 1 reads 0.
    QCOMPARE(e2.v[2][1], 0.0); // only group 1

    // A zero matrix makes Compute return false.
    QVERIFY(!FactoryErrorTable::Compute(Eigen::Matrix3d::Zero(), r, m, 4, true, e2));
}

void tst_FactoryUnits::patterns_data()
{
    using P = FactoryCalFiles::Pattern;
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    // Chromaticity needs a decimal point followed by digits, with an optional leading 0. Bare
    // integers, exponents and empty text fail.
    QTest::newRow("chroma 0.3127") << int(P::Chromaticity) << "0.3127" << true;
    QTest::newRow("chroma .5") << int(P::Chromaticity) << ".5" << true;
    QTest::newRow("chroma 0.0") << int(P::Chromaticity) << "0.0" << true;
    QTest::newRow("chroma 1") << int(P::Chromaticity) << "1" << false;
    QTest::newRow("chroma 0") << int(P::Chromaticity) << "0" << false;
    QTest::newRow("chroma exponent") << int(P::Chromaticity) << "0.31e-1" << false;
    QTest::newRow("chroma empty") << int(P::Chromaticity) << "" << false;
    // Unsigned accepts empty text and a lowercase exponent, but no sign.
    QTest::newRow("unsigned empty") << int(P::Unsigned) << "" << true;
    QTest::newRow("unsigned 120.5") << int(P::Unsigned) << "120.5" << true;
    QTest::newRow("unsigned exponent") << int(P::Unsigned) << "1.2e+02" << true;
    QTest::newRow("unsigned negative") << int(P::Unsigned) << "-0.5" << false;
    // A stray character between the digits fails, so the pattern must cover the whole text rather
    // than a prefix.
    QTest::newRow("unsigned escape char") << int(P::Unsigned) << QString("1.2\x1b+02") << false;
    // Signed adds a leading minus. It still refuses a capital E, "nan" and a second decimal point.
    QTest::newRow("signed negative") << int(P::Signed) << "-0.5" << true;
    QTest::newRow("signed coefficient") << int(P::Signed) << "1.0234567e+00" << true;
    QTest::newRow("signed negative exponent") << int(P::Signed) << "-2.5000000e-03" << true;
    QTest::newRow("signed capital E") << int(P::Signed) << "1.0234567E+00" << false;
    QTest::newRow("signed nan") << int(P::Signed) << "nan" << false;
    QTest::newRow("signed two points") << int(P::Signed) << "1.2.3" << false;
}

void tst_FactoryUnits::patterns()
{
    QFETCH(int, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(FactoryCalFiles::Matches(FactoryCalFiles::Pattern(pattern), text), matches);
}

void tst_FactoryUnits::fileFields()
{
    // Three groups of three values, for both the reference and the measured table, give 3·3·2 = 18
    // fields. Field 9 is therefore the first field of MatrixMesData.
    const QList<FactoryCalFiles::Field> ref = FactoryCalFiles::Fields(FactoryCalFiles::Reference, 3, true);
    QCOMPARE(ref.size(), 18);
    QCOMPARE(ref[0].object, QString("le_FlickerX1"));
    QCOMPARE(ref[0].Key(), QString("X1"));
    QCOMPARE(int(ref[0].pattern), int(FactoryCalFiles::Pattern::Chromaticity));
    // The third value of each xyLv group is Lv, checked as Unsigned rather than Chromaticity.
    QCOMPARE(int(ref[2].pattern), int(FactoryCalFiles::Pattern::Unsigned));
    QCOMPARE(ref[3].object, QString("le_FlickerX2"));
    QCOMPARE(ref[9].group, QString("MatrixMesData"));
    QCOMPARE(ref[9].object, QString("le_MFlickerX1"));

    const QList<FactoryCalFiles::Field> res = FactoryCalFiles::Fields(FactoryCalFiles::Result, 4, false);
    // 17 fields are the nine matrix coefficients X1…Z3 followed by eight keys _1…_8.
    QCOMPARE(res.size(), 17);
    QStringList keys;
    for (const auto& f : res)
        keys << f.Key();
    QCOMPARE(keys.join(','), QString("X1,Y1,Z1,X2,Y2,Z2,X3,Y3,Z3,_1,_2,_3,_4,_5,_6,_7,_8"));
    // An unknown kind, or a group count of six, yields no fields at all.
    QVERIFY(FactoryCalFiles::Fields(2, 4, false).isEmpty());
    QVERIFY(FactoryCalFiles::Fields(FactoryCalFiles::Reference, 6, false).isEmpty());
    // Backslashes become slashes and the file name is dropped.
    QCOMPARE(FactoryCalFiles::FolderOf("C:\\cal\\run 1\\a.factoryRef"), QString("C:/cal/run 1"));
}

void tst_FactoryUnits::filesRoundTrip()
{
    QTemporaryDir dir;
    // Kind 0 is the reference file and kind 1 the result file. Each gets texts that pass its
    // patterns, so Read must accept every field.
    for (int kind : {0, 1}) {
        QList<FactoryCalFiles::Field> out = FactoryCalFiles::Fields(kind, 5, true);
        for (int i = 0; i < out.size(); ++i) {
            if (out[i].pattern == FactoryCalFiles::Pattern::Chromaticity)
                out[i].text = QString("0.%1").arg(3000 + i);
            else
                out[i].text = kind ? FactoryFit::CoefficientText(1.0 - i * 0.01) : QString::number(10.5 + i);
        }
        const QString path = dir.filePath(kind ? "a.factoryResult" : "a.factoryRef");
        QVERIFY(FactoryCalFiles::Write(path, out));
        QList<FactoryCalFiles::Field> in = FactoryCalFiles::Fields(kind, 5, true);
        // Read returns the number of fields accepted before the first refusal. Here that is all of
        // them.
        QCOMPARE(FactoryCalFiles::Read(path, in), in.size());
        for (int i = 0; i < in.size(); ++i)
            QCOMPARE(in[i].text, out[i].text);
    }
    // The INI text itself.
    const QString text = FileText(dir.filePath("a.factoryResult"));
    // The coefficients land in the MatrixParaData group and the _n keys in VGData.
    QVERIFY2(text.contains("[MatrixParaData]\nX1=1.0000000e+00\n"), qPrintable(text));
    QVERIFY(text.contains("[VGData]\n_1="));
}

void tst_FactoryUnits::exportRemovesOldGroups()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.factoryRef");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Stale keys X4, Z5 and Y5 sit in groups the writer owns, while Notes belongs to no field.
    f.write("[MatrixRefData]\nX4=0.3\nZ5=7\n[MatrixMesData]\nY5=0.2\n[Notes]\nwho=line 3\n");
    f.close();

    QList<FactoryCalFiles::Field> out = FactoryCalFiles::Fields(FactoryCalFiles::Reference, 3, false);
    for (auto& field : out)
        field.text = "1";
    // Writing three groups must drop keys for groups 4 and 5 left in those groups, and keep every
    // other group as it was.
    QVERIFY(FactoryCalFiles::Write(path, out));
    const QString text = FileText(path);
    QVERIFY2(!text.contains("X4") && !text.contains("Z5") && !text.contains("Y5"), qPrintable(text));
    QVERIFY(text.contains("[Notes]\nwho=line 3")); // other groups are not ours
}

void tst_FactoryUnits::exportReportsAWriteFailure()
{
    QTemporaryDir dir;
    QList<FactoryCalFiles::Field> out = FactoryCalFiles::Fields(FactoryCalFiles::Result, 4, false);
    // A name that is a folder cannot be written, even by root.
    QVERIFY(QDir(dir.path()).mkdir("taken.factoryResult"));
    QVERIFY(!FactoryCalFiles::Write(dir.filePath("taken.factoryResult"), out));
}

void tst_FactoryUnits::importStopsAtTheFirstBadValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.factoryRef");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[MatrixRefData]\nX1=0.64\nY1=0.33\nZ1=20\nX2=0.3\nY2=0.6\nZ2=-0.5\nX3=0.15\n");
    f.close();
    QList<FactoryCalFiles::Field> in = FactoryCalFiles::Fields(FactoryCalFiles::Reference, 3, true);
    // Fields 0–4 pass and Z2 = -0.5 fails Unsigned, so Read returns 5. The refused text is still
    // stored in in[5].
    QCOMPARE(FactoryCalFiles::Read(path, in), 5);
    QCOMPARE(in[5].text, QString("-0.5"));
    QCOMPARE(in[4].text, QString("0.6"));

    // A missing file has no keys: the first chromaticity fails on "".
    QList<FactoryCalFiles::Field> none = FactoryCalFiles::Fields(FactoryCalFiles::Reference, 3, true);
    // Every key reads as empty text, and the first field, a chromaticity, refuses it at once.
    QCOMPARE(FactoryCalFiles::Read(dir.filePath("none.factoryRef"), none), 0);
    QCOMPARE(none[0].text, QString());
    // ... while the XYZ mode and result files accept the empty texts.
    QList<FactoryCalFiles::Field> xyz = FactoryCalFiles::Fields(FactoryCalFiles::Reference, 3, false);
    // In XYZ mode no field has the Chromaticity pattern, and empty text passes Unsigned, so every
    // field is accepted.
    QCOMPARE(FactoryCalFiles::Read(dir.filePath("none.factoryRef"), xyz), xyz.size());
}

void tst_FactoryUnits::importReadsGb18030()
{
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    QVERIFY(gb);
    QTemporaryDir dir;
    const QString path = dir.filePath("e.factoryResult");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is written in GB18030, not UTF-8, so Read has to decode with that codec to return
    // the same characters.
    f.write(gb->fromUnicode(QString::fromUtf8("[MatrixParaData]\nX1=1.0e+00\nY1=系数\n")));
    f.close();
    QList<FactoryCalFiles::Field> in = FactoryCalFiles::Fields(FactoryCalFiles::Result, 4, false);
    // The non-numeric Y1 stops the read at field 1, yet its decoded text is still stored.
    QCOMPARE(FactoryCalFiles::Read(path, in), 1);
    QCOMPARE(in[1].text, QString::fromUtf8("系数"));
}

// The wire string encodes the planned steps: F and F! are the two factory-mode kinds, W<n> is a
// write to register n, and G writes the gains.
void tst_FactoryUnits::downloadPlans_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<unsigned>("groups");
    QTest::addColumn<bool>("gains");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wire");

    const QString matrix = "W0,W1,W2,W3,W4,W5,W6,W7,W8";
    // A plan that is not all-channels sends the nine coefficient writes W0–W8, then W14–W16 only
    // for four or more groups, then W11 for a name, then F!, W12 and, on request, G.
    QTest::newRow("MCH07, four groups")
        << false << 4u << false << "cal" << (matrix + ",W14,W15,W16,W11,F!,W12");
    QTest::newRow("MCH07, three groups") << false << 3u << true << "cal" << (matrix + ",W11,F!,W12,G");
    // All-channels starts with an extra F and places an F before every write, up to F!.
    QTest::newRow("ALL00, four groups")
        << true << 4u << false << "cal"
        << "F,F,W0,F,W1,F,W2,F,W3,F,W4,F,W5,F,W6,F,W7,F,W8,F,W14,F,W15,F,W16,F,W11,F!,W12";
    QTest::newRow("ALL00, three groups") << true << 3u << false << "cal"
                                         << "F,F,W0,F,W1,F,W2,F,W3,F,W4,F,W5,F,W6,F,W7,F,W8,F,W11,F!,W12";
    // An empty name is not written, nor is factory mode sent for it.
    QTest::newRow("MCH07, no name") << false << 4u << false << "" << (matrix + ",W14,W15,W16,F!,W12");
    QTest::newRow("ALL00, no name") << true << 3u << false << ""
                                    << "F,F,W0,F,W1,F,W2,F,W3,F,W4,F,W5,F,W6,F,W7,F,W8,F!,W12";
}

void tst_FactoryUnits::downloadPlans()
{
    QFETCH(bool, all);
    QFETCH(unsigned, groups);
    QFETCH(bool, gains);
    QFETCH(QString, name);
    QFETCH(QString, wire);
    FactoryDownload::Input in;
    in.allChannels = all;
    in.groupCount = groups;
    in.writeGains = gains;
    for (int k = 0; k < 9; ++k)
        in.coefficients[k] = QString::number(k == 0 ? 1 : 0);
    in.white[0] = "0.3127";
    in.white[1] = "0.329";
    in.white[2] = "100";
    in.name = name;
    in.date = "2026-12-12 10:00:00";
    QString white[3];
    // Check must return None before Plan is used. It fills white with the texts to be written.
    QCOMPARE(int(FactoryDownload::Check(in, white)), int(FactoryDownload::Refusal::None));
    QStringList steps;
    int factory = 0;
    for (const FactoryDownload::Step& s : FactoryDownload::Plan(in, white)) {
        switch (s.kind) {
        case FactoryDownload::Step::FactoryMode:
            steps << "F";
            ++factory;
            break;
        case FactoryDownload::Step::FactoryModeAlways:
            steps << "F!";
            ++factory;
            break;
        case FactoryDownload::Step::Write:
            steps << "W" + QString::number(s.reg);
            break;
        case FactoryDownload::Step::Gains:
            steps << "G";
            break;
        }
    }
    QCOMPARE(steps.join(','), wire);
    // The expected count for all channels with four groups is 2 + 8 + 3 + 1 + 1 = 15 (with three
    // groups, 15 − 3 = 12), one fewer without a name. Otherwise only F! is counted.
    QCOMPARE(factory, all ? (groups == 3 ? 12 : 15) - (name.isEmpty() ? 1 : 0) : 1);
}

void tst_FactoryUnits::downloadRefusals_data()
{
    QTest::addColumn<QStringList>("matrix");
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<unsigned>("groups");
    QTest::addColumn<QStringList>("white");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QStringList>("written"); // white texts written

    const QStringList good = {"1.0000000e+00", "0", "0", "0", "1", "0", "0", "0", "1"};
    QStringList withNan = good;
    withNan[4] = "nan";
    QStringList withInf = good;
    withInf[8] = "-inf";
    QStringList withEmpty = good;
    withEmpty[3] = "";
    QStringList withText = good;
    withText[1] = "abc";
    // Every coefficient text parses, but all of them are zero, including "-0" and "0e+00", so the
    // set is refused.
    const QStringList zeros = {"0", "0.0", "0", "0e+00", "0", "0", "-0", "0", "0"};
    using R = FactoryDownload::Refusal;
    const QStringList xyLvWhite = {"0.3127", "0.3290", "100"};
    // In xyLv mode the white texts are passed on unchanged, keeping "0.3290".
    QTest::newRow("xyLv as typed") << good << false << 4u << xyLvWhite << int(R::None) << xyLvWhite;
    QTest::newRow("nan") << withNan << false << 4u << xyLvWhite << int(R::Coefficients) << QStringList();
    QTest::newRow("inf") << withInf << false << 4u << xyLvWhite << int(R::Coefficients) << QStringList();
    QTest::newRow("empty") << withEmpty << false << 4u << xyLvWhite << int(R::Coefficients) << QStringList();
    QTest::newRow("not a number") << withText << false << 4u << xyLvWhite << int(R::Coefficients)
                                  << QStringList();
    QTest::newRow("all zero") << zeros << false << 4u << xyLvWhite << int(R::Coefficients) << QStringList();
    // XYZ 95.04, 100, 108.9 sum to 303.94. x = 95.04/303.94 ≈ 0.3127 and y = 100/303.94 ≈ 0.3290,
    // written with four decimals, and Y becomes Lv.
    QTest::newRow("XYZ white converted") << good << true << 4u << QStringList{"95.04", "100", "108.9"}
                                         << int(R::None) << QStringList{"0.3127", "0.3290", "100"};
    QTest::newRow("XYZ white of nothing")
        << good << true << 5u << QStringList{"0", "0", "0"} << int(R::WhitePoint) << QStringList();
    QTest::newRow("xyLv white left at 0.0")
        << good << false << 4u << QStringList{"0.0", "0.0", "0.0"} << int(R::WhitePoint) << QStringList();
    // In xyLv mode the white is checked even for a single group.
    QTest::newRow("xyLv white x 1") << good << false << 1u << QStringList{"1", "0.329", "100"}
                                    << int(R::WhitePoint) << QStringList();
    QTest::newRow("xyLv white Lv negative")
        << good << false << 5u << QStringList{"0.3127", "0.329", "-1"} << int(R::WhitePoint) << QStringList();
    QTest::newRow("xyLv white not a number")
        << good << false << 4u << QStringList{"0.3127", "", "100"} << int(R::WhitePoint) << QStringList();
    QTest::newRow("XYZ white with a negative Y")
        << good << true << 4u << QStringList{"10", "-20", "50"} << int(R::WhitePoint) << QStringList();
    // With three groups the XYZ white is neither checked nor converted; its texts come back
    // exactly as typed.
    QTest::newRow("XYZ three groups write no white")
        << good << true << 3u << QStringList{"0", "0", "0"} << int(R::None) << QStringList{"0", "0", "0"};
}

void tst_FactoryUnits::downloadRefusals()
{
    QFETCH(QStringList, matrix);
    QFETCH(bool, xyz);
    QFETCH(unsigned, groups);
    QFETCH(QStringList, white);
    QFETCH(int, refusal);
    QFETCH(QStringList, written);
    FactoryDownload::Input in;
    for (int k = 0; k < 9; ++k)
        in.coefficients[k] = matrix[k];
    for (int k = 0; k < 3; ++k)
        in.white[k] = white[k];
    in.xyzMode = xyz;
    in.groupCount = groups;
    QString out[3];
    QCOMPARE(int(FactoryDownload::Check(in, out)), refusal);
    if (refusal == int(FactoryDownload::Refusal::None))
        QCOMPARE((QStringList{out[0], out[1], out[2]}), written);
}

void tst_FactoryUnits::gainText()
{
    const QString gains[8] = {"2.5", "", "0", "abc", "0.0", "1", "3", "-1"};
    // Gains that are empty, not a number, or zero become 1. The others, including -1, are kept as
    // typed, and each is followed by a semicolon.
    QCOMPARE(FactoryDownload::GainText(gains), QString("2.5;1;1;1;1;1;3;-1;"));
}

void tst_FactoryUnits::valueText()
{
    // 0.31274999 comes out as 0.31275, rounded rather than cut off at 0.31274.
    QCOMPARE(FactoryMeasureReply::ValueText(0.31274999), QString("0.31275"));
}

// The QObject test class is declared in this .cpp, so its generated moc file is included after it.
TINTARO_TEST_MAIN(tst_FactoryUnits)
#include "tst_FactoryUnits.moc"
