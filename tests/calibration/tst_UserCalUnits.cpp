// The user calibration's non-widget parts: the fits and their refusals, the
// error table, the matrix texts and log.txt, the reference and record files,
// the download's register plan and the reading of probe replies.

#include "TintaroTest.h"

#include "ProtocolTime.h"
#include "UserCalFiles.h"
#include "UserDownloadPlan.h"
#include "UserDownloadRecord.h"
#include "UserDownloadRecovery.h"
#include "UserErrorTable.h"
#include "UserGroupMeasure.h"
#include "UserMatrixGen.h"
#include "link/Backoff.h"
#include "link/ChannelRecord.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

using UserMatrixGen::Refusal;
Q_DECLARE_METATYPE(Refusal)

namespace
{

// A sensor that mixes the components; reference = kTrue x measured.
const Eigen::Matrix3d kTrue
    = (Eigen::Matrix3d() << 1.05, -0.04, 0.02, 0.03, 0.97, -0.01, -0.02, 0.05, 1.1).finished();

// Four colours (red, green, blue, white) as X, Y, Z columns.
Eigen::MatrixXd Colours()
{
    Eigen::MatrixXd c(3, 5);
    c << 41.2, 35.8, 18.0, 95.0, 30.0, //
        21.3, 71.5, 7.2, 100.0, 31.6, //
        1.9, 11.9, 95.0, 108.9, 34.4;
    return c;
}

// Groups whose references are kTrue x measured, in XYZ or as x, y, Lv.
UserGroupArrays Groups(bool xyLv)
{
    const Eigen::MatrixXd mes = Colours();
    const Eigen::MatrixXd ref = kTrue * mes;
    UserGroupArrays g;
    for (int j = 0; j < 5; ++j) {
        auto put = [&](float(&dst)[3][5], const Eigen::MatrixXd& src) {
            const double s = src(0, j) + src(1, j) + src(2, j);
            if (xyLv) {
                dst[0][j] = float(src(0, j) / s);
                dst[1][j] = float(src(1, j) / s);
                dst[2][j] = float(src(1, j));
            } else {
                for (int r = 0; r < 3; ++r)
                    dst[r][j] = float(src(r, j));
            }
        };
        put(g.ref, ref);
        put(g.mes, mes);
    }
    return g;
}

UserMatrixGen::FitInput Input(bool xyLv, unsigned n, unsigned k)
{
    UserMatrixGen::FitInput in;
    in.groups = Groups(xyLv);
    in.groupCount = n;
    in.calcCount = k;
    in.isXYZ = !xyLv;
    return in;
}

} // namespace

class tst_UserCalUnits : public QObject
{
    Q_OBJECT

private slots:
    void readOwedPace();
    void fitRecoversTheMatrix_data();
    void fitRecoversTheMatrix();
    void fewerThanThreeFittedGroupsAreDiagonal();
    void refusals_data();
    void refusals();
    void singularGroupsAreRefused();
    void errorTable_data();
    void errorTable();
    void errorTableLeavesZeroMatrixAlone();
    void matrixTexts();
    void logTxtOnlyWhenItExists();
    void numberAndChromaPatterns_data();
    void numberAndChromaPatterns();
    void referenceFileRoundTrip();
    void importStopsAtTheFirstBadValue();
    void exportKeepsOtherKeysAndChecksTheWrite();
    void downloadRecordSections();
    void fileDirsFollowSettingIni();
    void recordName_data();
    void recordName();
    void downloadPlan_data();
    void downloadPlan();
    void recoveryRoundTrip();
    void recoveryFileNames_data();
    void recoveryFileNames();
    void recoveryFileOfOtherNameTakenOver();
    void recoveryStillHalfWritten_data();
    void recoveryStillHalfWritten();
    void recoveryFileFaults_data();
    void recoveryFileFaults();
    void channelNames_data();
    void channelNames();
    void whitePoint();
    void readingsAndChannelReplies();
    void mesTimes_data();
    void mesTimes();
};

void tst_UserCalUnits::fitRecoversTheMatrix_data()
{
    QTest::addColumn<bool>("xyLv");
    QTest::addColumn<unsigned>("groups");
    QTest::addColumn<unsigned>("fitted");
    QTest::addColumn<bool>("library");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("XYZ, least squares on 3") << false << 4u << 3u << false << 1e-5;
    QTest::newRow("XYZ, least squares on 5") << false << 5u << 5u << false << 1e-5;
    QTest::newRow("xyLv, least squares on 3") << true << 3u << 3u << false << 1e-4;
    QTest::newRow("XYZ, library on 4") << false << 4u << 4u << true << 2e-3;
    QTest::newRow("xyLv, library on 4 of 5") << true << 5u << 4u << true << 2e-3;
}

void tst_UserCalUnits::fitRecoversTheMatrix()
{
    QFETCH(bool, xyLv);
    QFETCH(unsigned, groups);
    QFETCH(unsigned, fitted);
    QFETCH(bool, library);
    QFETCH(double, tolerance);
    const UserMatrixGen::FitResult r = UserMatrixGen::Fit(Input(xyLv, groups, fitted));
    QCOMPARE(r.refusal, Refusal::None);
    QCOMPARE(r.libraryPath, library);
    QVERIFY(r.logRefMes);
    QVERIFY2((r.coef - Eigen::MatrixXd(kTrue)).cwiseAbs().maxCoeff() < tolerance,
        qPrintable(UserMatrixGen::LogForm(r.coef)));
    // An error column for every group in use, all small for an exact fit.
    QCOMPARE(int(r.err.rows()), 3);
    QCOMPARE(int(r.err.cols()), int(groups));
    QVERIFY(r.err.cwiseAbs().maxCoeff() < (library ? 5.0 : 0.1));
}

void tst_UserCalUnits::fewerThanThreeFittedGroupsAreDiagonal()
{
    // Group count 1: ratio of group 1 only, no Ref/Mes log lines.
    UserMatrixGen::FitInput in;
    in.isXYZ = true;
    in.groupCount = 1;
    in.calcCount = 1;
    in.groups.ref[0][0] = 2;
    in.groups.ref[1][0] = 4;
    in.groups.ref[2][0] = 6;
    in.groups.mes[0][0] = 1;
    in.groups.mes[1][0] = 2;
    in.groups.mes[2][0] = 3;
    UserMatrixGen::FitResult r = UserMatrixGen::Fit(in);
    QCOMPARE(r.refusal, Refusal::None);
    QVERIFY(!r.logRefMes);
    QCOMPARE(r.coef, Eigen::MatrixXd(Eigen::Vector3d(2, 2, 2).asDiagonal()));

    // Three groups in use but one fitted: the one-column normal equations are
    // singular, so group 1's diagonal is taken instead of a non-finite matrix.
    in = Input(false, 3, 1);
    r = UserMatrixGen::Fit(in);
    QCOMPARE(r.refusal, Refusal::None);
    QVERIFY(r.coef.allFinite());
    QCOMPARE(r.coef(0, 1), 0.0);
    QCOMPARE(r.coef(1, 1), double(in.groups.ref[1][0]) / double(in.groups.mes[1][0]));
    QCOMPARE(int(r.err.cols()), 3);
}

void tst_UserCalUnits::refusals_data()
{
    QTest::addColumn<bool>("xyLv");
    QTest::addColumn<unsigned>("fitted");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("reference");
    QTest::addColumn<float>("value");
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("xyLv x = 1, in-process") << true << 3u << 0 << 1 << true << 1.0f << Refusal::XRange;
    QTest::newRow("xyLv y = 0, library") << true << 4u << 1 << 2 << false << 0.0f << Refusal::YRange;
    QTest::newRow("xyLv y rounds to 1 in single precision")
        << true << 4u << 1 << 1 << true << float(0.99999999) << Refusal::YRange;
    QTest::newRow("xyLv Lv = 0") << true << 3u << 2 << 0 << false << 0.0f << Refusal::LvNotPositive;
    QTest::newRow("XYZ negative values pass") << false << 3u << 0 << 0 << true << -5.0f << Refusal::None;
    QTest::newRow("group count above five") << false << 6u << 0 << 0 << true << 1.0f << Refusal::Overflow;
}

void tst_UserCalUnits::refusals()
{
    QFETCH(bool, xyLv);
    QFETCH(unsigned, fitted);
    QFETCH(int, row);
    QFETCH(int, group);
    QFETCH(bool, reference);
    QFETCH(float, value);
    QFETCH(Refusal, refusal);
    UserMatrixGen::FitInput in = Input(xyLv, fitted > 5 ? 6 : 5, fitted);
    (reference ? in.groups.ref : in.groups.mes)[row][group] = value;
    const UserMatrixGen::FitResult r = UserMatrixGen::Fit(in);
    QCOMPARE(r.refusal, refusal);
    if (refusal != Refusal::None)
        QCOMPARE(r.coef.size(), Eigen::Index(0));
    QVERIFY(QString::fromLatin1(UserMatrixGen::RefusalText(refusal)).isEmpty() == (refusal == Refusal::None));
}

void tst_UserCalUnits::singularGroupsAreRefused()
{
    // All-zero sides, then three measured colours that are multiples of one
    // another: no unique matrix, and the fit says so instead of writing inf/nan.
    for (const bool library : {false, true}) {
        UserMatrixGen::FitInput in = Input(false, 4, library ? 4 : 3);
        UserMatrixGen::FitInput zeroRef = in, zeroMes = in;
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 5; ++j) {
                zeroRef.groups.ref[r][j] = 0;
                zeroMes.groups.mes[r][j] = 0;
            }
        QCOMPARE(UserMatrixGen::Fit(zeroRef).refusal, Refusal::RefAllZero);
        QCOMPARE(UserMatrixGen::Fit(zeroMes).refusal, Refusal::MesAllZero);

        for (int j = 0; j < 4; ++j)
            for (int r = 0; r < 3; ++r)
                in.groups.mes[r][j] = float((j + 1) * (r + 1));
        // Both paths refuse before fitting (the library would fit anything).
        const UserMatrixGen::FitResult r = UserMatrixGen::Fit(in);
        QCOMPARE(r.refusal, Refusal::IllConditioned);
        QCOMPARE(r.coef.size(), Eigen::Index(0));
    }
}

void tst_UserCalUnits::errorTable_data()
{
    QTest::addColumn<bool>("xyz");
    QTest::addColumn<QList<float>>("ref"); // one group
    QTest::addColumn<QList<float>>("mes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("identity, same colour") << true << QList<float>{20, 30, 40} << QList<float>{20, 30, 40}
                                           << QStringList{"0.0000", "0.0000", "0.0000"};
    QTest::newRow("twice as bright") << true << QList<float>{1, 1, 1} << QList<float>{2, 2, 2}
                                     << QStringList{"0.0000", "0.0000", "100.0000"};
    QTest::newRow("zero reference") << true << QList<float>{0, 0, 0} << QList<float>{1, 2, 1}
                                    << QStringList{"2500.0000", "5000.0000", "0.0000"};
    QTest::newRow("xyLv, 10 % dark") << false << QList<float>{0.3f, 0.3f, 100} << QList<float>{0.3f, 0.3f, 90}
                                     << QStringList{"0.0000", "0.0000", "-10.0000"};
}

void tst_UserCalUnits::errorTable()
{
    QFETCH(bool, xyz);
    QFETCH(QList<float>, ref);
    QFETCH(QList<float>, mes);
    QFETCH(QStringList, expected);
    UserGroupArrays g;
    for (int r = 0; r < 3; ++r) {
        g.ref[r][1] = ref[r];
        g.mes[r][1] = mes[r];
    }
    Eigen::MatrixXd err;
    QVERIFY(UserErrorTable::Calculate(Eigen::MatrixXd::Identity(3, 3), g, 3, xyz, err));
    QCOMPARE(int(err.cols()), 3);
    const QStringList got{
        UserErrorTable::Text(err(0, 1)), UserErrorTable::Text(err(1, 1)), UserErrorTable::Text(err(2, 1))};
    QCOMPARE(got, expected);
}

void tst_UserCalUnits::errorTableLeavesZeroMatrixAlone()
{
    Eigen::MatrixXd err = Eigen::MatrixXd::Constant(3, 2, 7);
    QVERIFY(!UserErrorTable::Calculate(Eigen::MatrixXd::Zero(3, 3), Groups(false), 4, true, err));
    QCOMPARE(err, Eigen::MatrixXd(Eigen::MatrixXd::Constant(3, 2, 7)));
}

void tst_UserCalUnits::matrixTexts()
{
    const Eigen::MatrixXd id = Eigen::MatrixXd::Identity(3, 3);
    QCOMPARE(UserMatrixGen::LogForm(id), QStringLiteral("[1, 0, 0]\n[0, 1, 0]\n[0, 0, 1]"));
    QCOMPARE(UserMatrixGen::PlainForm(id), QStringLiteral("1 0 0\n0 1 0\n0 0 1"));
    Eigen::MatrixXd m(1, 3);
    m << 1.5, -0.000012345678, 1.0 / 3;
    QCOMPARE(UserMatrixGen::PlainForm(m), QStringLiteral("         1.5 -1.23457e-05     0.333333"));
    QCOMPARE(UserMatrixGen::LogForm(m),
        QStringLiteral("[              1.5,    -1.2345678e-05, 0.333333333333333]"));
    QCOMPARE(UserMatrixGen::CoefText(1), QStringLiteral("1.0000000e+00"));
    QCOMPARE(UserMatrixGen::CoefText(-0.0123456789), QStringLiteral("-1.2345679e-02"));
}

void tst_UserCalUnits::logTxtOnlyWhenItExists()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const QByteArray dump
        = UserMatrixGen::LogTxtDump(Eigen::MatrixXd::Identity(3, 3), 2 * Eigen::MatrixXd::Identity(3, 3));
    QVERIFY(dump.startsWith("mRead\n1 0 0\n0 1 0\n0 0 1\nmWeig\n2 0 0\n"));
    QVERIFY(dump.endsWith("mWeigFT\n2 0 0\n0 2 0\n0 0 2\n"));

    QVERIFY(!UserMatrixGen::WriteExistingFile(path, dump));
    QVERIFY(!QFile::exists(path));

    // A longer old file is replaced whole, not overwritten from the front.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(dump.size() + 100, 'x'));
    old.close();
    QVERIFY(UserMatrixGen::WriteExistingFile(path, dump));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), dump);
}

void tst_UserCalUnits::numberAndChromaPatterns_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("chroma");
    const struct {
        const char* v;
        bool number, chroma;
    } rows[] = {{"0.3127", true, true}, {".3127", true, true}, {"0", true, false}, {"1", true, false},
        {"0.5e-1", true, false}, {"00.3", true, false}, {"120.5", true, false}, {"12", true, false},
        {"1.5e+03", true, false}, {"2e-05", true, false}, {"7.", true, false}, {".", true, false},
        {"", true, false}, {"-0.5", false, false}, {"1E+03", false, false}, {"1e3", false, false},
        {"0.3 ", false, false}};
    for (const auto& row : rows)
        QTest::newRow(*row.v ? row.v : "(empty)") << QString::fromLatin1(row.v) << row.number << row.chroma;
}

void tst_UserCalUnits::numberAndChromaPatterns()
{
    QFETCH(QString, value);
    QFETCH(bool, number);
    QFETCH(bool, chroma);
    QCOMPARE(UserCalFiles::MatchesNumber(value), number);
    QCOMPARE(UserCalFiles::MatchesChroma(value), chroma);
}

void tst_UserCalUnits::referenceFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.userRef");
    UserCalTexts out;
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 3; ++r) {
            out.ref[g][r] = QStringLiteral("0.%1%2").arg(g + 1).arg(r + 1);
            out.mes[g][r] = QStringLiteral("0.%1%2%3").arg(g + 1).arg(r + 1).arg(7);
        }
    QVERIFY(UserCalFiles::Export(path, 5, UserCalFiles::ReferenceFile, out));
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.childGroups(), (QStringList{"MatrixMesData", "MatrixRefData"}));
    QCOMPARE(s.value("MatrixRefData/Y4").toString(), QStringLiteral("0.42"));

    // Read back with three groups: groups 4 and 5 keep their texts.
    UserCalTexts in;
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 3; ++r)
            in.ref[g][r] = in.mes[g][r] = QStringLiteral("old");
    QVERIFY(UserCalFiles::Import(path, 3, true, in, nullptr));
    QCOMPARE(in.ref[2][1], QStringLiteral("0.32"));
    QCOMPARE(in.mes[0][2], QStringLiteral("0.137"));
    QCOMPARE(in.ref[3][0], QStringLiteral("old"));
    QCOMPARE(in.mes[4][2], QStringLiteral("old"));
    QVERIFY(!UserCalFiles::Import(path, 6, false, in, nullptr));
    QVERIFY(!UserCalFiles::Export(path, 6, UserCalFiles::ReferenceFile, out));
}

void tst_UserCalUnits::importStopsAtTheFirstBadValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("short.userRef");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[MatrixRefData]\nX1=.31\nY1=0.32\nZ1=100\nX2=0.41\nY2=0.42\nZ2=50\n"
            "[MatrixMesData]\nX1=0.3\nY1=0.3\nZ1=99\n");
    f.close();
    UserCalTexts t;
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 3; ++r)
            t.ref[g][r] = t.mes[g][r] = QStringLiteral("keep");

    // XYZ: the missing keys match the number pattern and keep the texts.
    UserCalTexts xyz = t;
    QVERIFY(UserCalFiles::Import(path, 3, false, xyz, nullptr));
    QCOMPARE(xyz.ref[1][2], QStringLiteral("50"));
    QCOMPARE(xyz.ref[2][0], QStringLiteral("keep"));

    // xyLv: the first missing x fails; what came before it is taken.
    UserCalFiles::ImportFault fault;
    QVERIFY(!UserCalFiles::Import(path, 3, true, t, &fault));
    QVERIFY(fault.chroma);
    QCOMPARE(fault.value, QString());
    QCOMPARE(t.ref[1][2], QStringLiteral("50"));
    QCOMPARE(t.ref[2][0], QStringLiteral("keep"));
    QCOMPARE(t.mes[0][0], QStringLiteral("keep"));
}

void tst_UserCalUnits::exportKeepsOtherKeysAndChecksTheWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("twice.userRef");
    UserCalTexts t;
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 3; ++r)
            t.ref[g][r] = t.mes[g][r] = QStringLiteral("1");
    QVERIFY(UserCalFiles::Export(path, 5, UserCalFiles::ReferenceFile, t));
    t.ref[0][0] = QStringLiteral("2");
    QVERIFY(UserCalFiles::Export(path, 3, UserCalFiles::ReferenceFile, t));
    {
        QSettings s(path, QSettings::IniFormat);
        QCOMPARE(s.value("MatrixRefData/X1").toString(), QStringLiteral("2"));
        QCOMPARE(s.value("MatrixRefData/Z5").toString(), QStringLiteral("1"));
    }

    // A folder that cannot be made, then a file that cannot be written.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!UserCalFiles::Export(dir.filePath("file/Datas/x.ini"), 3, UserCalFiles::DownloadRecord, t));
    QFile::setPermissions(path, QFile::ReadOwner);
    if (QFileInfo(path).isWritable())
        QSKIP("running with rights that ignore file permissions");
    QVERIFY(!UserCalFiles::Export(path, 3, UserCalFiles::ReferenceFile, t));
}

void tst_UserCalUnits::downloadRecordSections()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Datas/rec.ini");
    UserCalTexts t;
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 3; ++r) {
            t.ref[g][r] = QStringLiteral("r");
            t.mes[g][r] = QStringLiteral("m");
            t.err[g][r] = QStringLiteral("e");
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.para[r][c] = QStringLiteral("p%1%2").arg(r).arg(c);
    const double before[3][3] = {{1, 0.0123456789, 0}, {0, 1, -2.5e-7}, {0, 0, 1}};
    QVERIFY(UserCalFiles::Export(path, 4, UserCalFiles::DownloadRecord, t, before));
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.childGroups(),
        (QStringList{
            "MatrixErrorData", "MatrixMesData", "MatrixParaData", "MatrixParaData_Before", "MatrixRefData"}));
    s.beginGroup("MatrixErrorData");
    QCOMPARE(s.childKeys().size(), 12);
    s.endGroup();
    QCOMPARE(s.value("MatrixParaData_Before/X1").toString(), QStringLiteral("1"));
    QCOMPARE(s.value("MatrixParaData_Before/X2").toString(), QStringLiteral("0.0123457"));
    QCOMPARE(s.value("MatrixParaData_Before/Y3").toString(), QStringLiteral("-2.5e-07"));
    QCOMPARE(s.value("MatrixParaData/Y3").toString(), QStringLiteral("p12"));
}

void tst_UserCalUnits::fileDirsFollowSettingIni()
{
    TestEnv env;
    const QString app = env.AppDir();
    QFile::remove(env.Path("sysconfig/setting.ini"));
    QCOMPARE(UserCalFiles::GetFileDir(0), app + "/");
    UserCalFiles::SetFileDir(0, "/somewhere");
    QVERIFY(!QFile::exists(env.Path("sysconfig/setting.ini")));
    QCOMPARE(UserCalFiles::GetFileDir(0), app + "/");

    env.WriteFile("sysconfig/setting.ini", "[FilePath]\nImportPath=\nExportPath=\n");
    QCOMPARE(UserCalFiles::GetFileDir(1), app + "/");
    UserCalFiles::SetFileDir(1, "/out");
    QCOMPARE(UserCalFiles::GetFileDir(1), QStringLiteral("/out"));
    QCOMPARE(UserCalFiles::GetFileDir(0), app + "/");
    QCOMPARE(UserCalFiles::FolderOf("C:\\data\\ref\\a.userRef"), QStringLiteral("C:/data/ref"));
}

void tst_UserCalUnits::recordName_data()
{
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "ABC123"
                           << "2024-05-17_ABC123_MCH12.ini";
    QTest::newRow("empty") << ""
                           << "2024-05-17__MCH12.ini";
    QTest::newRow("path parts") << "../../etc/x"
                                << "2024-05-17_....etcx_MCH12.ini";
    QTest::newRow("blanks, colon, backslash") << "VTR 2:A\\b"
                                              << "2024-05-17_VTR2Ab_MCH12.ini";
    QTest::newRow("kept punctuation") << "sn-1.2_a"
                                      << "2024-05-17_sn-1.2_a_MCH12.ini";
    QTest::newRow("non-ASCII") << QString::fromUtf8("探头7") << "2024-05-17_7_MCH12.ini";
}

void tst_UserCalUnits::recordName()
{
    QFETCH(QString, deviceId);
    QFETCH(QString, name);
    QCOMPARE(UserDownloadRecord::FileName(QDate(2024, 5, 17), deviceId, "MCH12"), name);
    QCOMPARE(UserDownloadRecord::Path("/app", QDate(2024, 5, 17), deviceId, "MCH12"), "/app//Datas//" + name);
}

void tst_UserCalUnits::downloadPlan_data()
{
    QTest::addColumn<unsigned>("groups");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("registers");
    const QList<int> matrix{0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("1 group") << 1u << "Panel A" << matrix + QList<int>{14, 15, 16, 11, 12};
    QTest::newRow("3 groups") << 3u << "Panel A" << matrix + QList<int>{11, 12};
    QTest::newRow("4 groups") << 4u << "Panel A" << matrix + QList<int>{14, 15, 16, 11, 12};
    QTest::newRow("5 groups") << 5u << "Panel A" << matrix + QList<int>{14, 15, 16, 11, 12};
    // An empty name is not written: the channel keeps its own.
    QTest::newRow("4 groups, no name") << 4u << "" << matrix + QList<int>{14, 15, 16, 12};
    QTest::newRow("3 groups, no name") << 3u << "" << matrix + QList<int>{12};
    QTest::newRow("blank name") << 4u << " " << matrix + QList<int>{14, 15, 16, 11, 12};
}

void tst_UserCalUnits::downloadPlan()
{
    QFETCH(unsigned, groups);
    QFETCH(QString, name);
    QFETCH(QList<int>, registers);
    QString matrix[9];
    for (int i = 0; i < 9; ++i)
        matrix[i] = QString::number(i);
    const QString white[3] = {"0.31", "0.33", "120"};
    const auto plan
        = UserDownloadPlan::Plan(matrix, groups, white, name, QDateTime(QDate(2024, 5, 17), QTime(8, 9, 10)));
    QList<int> regs;
    for (const auto& w : plan)
        regs << w.reg;
    QCOMPARE(regs, registers);
    QCOMPARE(plan[4].value, QStringLiteral("4"));
    QCOMPARE(plan.last().value, QStringLiteral("2024-05-17 08:09:10"));
    if (!name.isEmpty())
        QCOMPARE(plan[plan.size() - 2].value, name);
    if (groups != 3)
        QCOMPARE(plan[11].value, QStringLiteral("120"));
    QCOMPARE(UserDownloadPlan::WhiteGroupIndex(groups), groups == 1 ? 0 : 3);

    // What the channel holds once the plan is written whole: what it wrote,
    // and what it held before of the rest (the white point with three
    // groups, the name when none is written), which must then be known.
    MemoryCHInfo before;
    before.name = QStringLiteral("Before");
    before.whiteX = 0.2f;
    before.whiteLv = 50.0f;
    before.date = QStringLiteral("2020-01-01 00:00:00");
    MemoryCHInfo after;
    QCOMPARE(UserDownloadPlan::Contents(plan, nullptr, after), groups != 3 && !name.isEmpty());
    QVERIFY(UserDownloadPlan::Contents(plan, &before, after));
    for (int reg = 0; reg < 9; ++reg)
        QCOMPARE(after.matrix[MemoryCHInfo::MatrixIndexOfRegister(reg)], float(reg));
    QCOMPARE(after.name, name.isEmpty() ? QStringLiteral("Before") : name);
    QCOMPARE(after.whiteX, groups == 3 ? 0.2f : 0.31f);
    QCOMPARE(after.whiteLv, groups == 3 ? 50.0f : 120.0f);
    QCOMPARE(after.date, QStringLiteral("2024-05-17 08:09:10"));
}

// What a half-written channel held and what was being written come back as
// they were, for this probe and channel only; a rewrite replaces the whole
// entry.
void tst_UserCalUnits::recoveryRoundTrip()
{
    QTemporaryDir dir;
    const QString path = UserDownloadRecovery::Path(dir.path() + "/", "../VTR 2:7", "MCH07");
    // One separator between folders, whatever the application folder ends with.
    QCOMPARE(path, dir.path() + "/Datas/%2E%2E%2FVTR%202%3A7_MCH07.recovery");

    UserDownloadRecovery::Entry entry;
    entry.deviceId = "../VTR 2:7";
    entry.channel = "MCH07";
    entry.started = QDateTime(QDate(2024, 5, 17), QTime(8, 9, 10));
    for (int k = 0; k < 9; ++k) {
        entry.original[k] = QString::number(k) + ".25";
        entry.held[k] = QString::number(k) + ".5";
        entry.written[k] = QString::number(k) + ".0000000e+00";
    }
    QVERIFY(UserDownloadRecovery::Write(path, entry)); // makes the Datas folder
    QSettings text(path, QSettings::IniFormat);
    QCOMPARE(text.value("MatrixParaData_Held/Y2").toString(), QStringLiteral("4.5"));
    QCOMPARE(text.value("MatrixParaData/Z3").toString(), QStringLiteral("8.0000000e+00"));
    QVERIFY(UserDownloadRecovery::Exists(dir.path(), "../VTR 2:7", "MCH07"));
    QVERIFY(!UserDownloadRecovery::Exists(dir.path(), "../VTR 2:7", "MCH08"));

    UserDownloadRecovery::Entry found;
    QCOMPARE(
        UserDownloadRecovery::Find(path, "../VTR 2:7", "MCH07", found), UserDownloadRecovery::Found::Entry);
    QCOMPARE(found.started, entry.started);
    QCOMPARE(found.original[3], QStringLiteral("3.25"));
    QCOMPARE(found.held[3], QStringLiteral("3.5"));
    QCOMPARE(found.written[4], QStringLiteral("4.0000000e+00"));
    // The file at this path does not belong to another probe or channel.
    QCOMPARE(
        UserDownloadRecovery::Find(path, "..VTR27", "MCH07", found), UserDownloadRecovery::Found::Unreadable);
    QCOMPARE(UserDownloadRecovery::Find(path, "../VTR 2:7", "MCH08", found),
        UserDownloadRecovery::Found::Unreadable);

    // A rewrite leaves nothing of the earlier entry.
    {
        QSettings extra(path, QSettings::IniFormat);
        extra.setValue("Other/Key", "stale");
    }
    entry.held[4] = "2.0";
    QVERIFY(UserDownloadRecovery::Write(path, entry));
    QVERIFY(!QSettings(path, QSettings::IniFormat).contains("Other/Key"));
    QCOMPARE(
        UserDownloadRecovery::Find(path, "../VTR 2:7", "MCH07", found), UserDownloadRecovery::Found::Entry);
    QCOMPARE(found.held[4], QStringLiteral("2.0"));

    QVERIFY(UserDownloadRecovery::Remove(path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(UserDownloadRecovery::Remove(path)); // nothing to remove
    QCOMPARE(
        UserDownloadRecovery::Find(path, "../VTR 2:7", "MCH07", found), UserDownloadRecovery::Found::None);

    // An empty device ID names no file: nothing is written or found.
    QCOMPARE(UserDownloadRecovery::Path(dir.path(), "", "MCH07"), QString());
    QVERIFY(!UserDownloadRecovery::Write(UserDownloadRecovery::Path(dir.path(), "", "MCH07"), entry));
    QVERIFY(!UserDownloadRecovery::Exists(dir.path(), "", "MCH07"));
    QCOMPARE(QDir(dir.path() + "/Datas").entryList(QDir::Files), QStringList());
}

void tst_UserCalUnits::recoveryFileNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("other"); // an ID that must not share the file
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain ID kept") << "SIM0001"
                                   << "SIM-0001"
                                   << "SIM0001";
    QTest::newRow("dropped characters no longer collide") << "VTR/27"
                                                          << "VTR27"
                                                          << "VTR%2F27";
    QTest::newRow("space and colon") << "VTR 2:7"
                                     << "VTR2:7"
                                     << "VTR%202%3A7";
    QTest::newRow("case differs") << "abc"
                                  << "ABC"
                                  << "!a!b!c";
    QTest::newRow("escape look-alike") << "%41"
                                       << "A"
                                       << "%2541";
    QTest::newRow("lower-case mark look-alike") << "!a"
                                                << "a"
                                                << "%21!a";
    QTest::newRow("lower case against hex digits") << "a1" << QString::fromLatin1("\xA1") << "!a1";
    QTest::newRow("dots") << ".."
                          << ""
                          << "%2E%2E";
    QTest::newRow("underscore before the channel") << "A_MCH01"
                                                   << "A"
                                                   << "A_MCH01";
    QTest::newRow("non-ASCII") << QString::fromUtf8("探头1") << "1"
                               << "%E6%8E%A2%E5%A4%B41";
    QTest::newRow("line feed") << "SIM\n0001"
                               << "SIM0001"
                               << "SIM%0A0001";
}

// Different device IDs never share a recovery file, also where file names
// ignore case, and a plain ID stays readable in the name.
void tst_UserCalUnits::recoveryFileNames()
{
    QFETCH(QString, id);
    QFETCH(QString, other);
    QFETCH(QString, escaped);
    QCOMPARE(UserDownloadRecovery::EscapedDeviceId(id), escaped);
    QCOMPARE(UserDownloadRecovery::FileName(id, "MCH01"), escaped + "_MCH01.recovery");
    const QString mine = UserDownloadRecovery::FileName(id, "MCH01").toLower();
    for (const char* channel : {"MCH01", "MCH10"}) {
        const QString theirs = UserDownloadRecovery::FileName(other, channel).toLower();
        QVERIFY2(mine != theirs, qPrintable(mine));
    }
    QVERIFY(!UserDownloadRecovery::FileName(id, "MCH01").contains('/'));

    // Written side by side in one folder, each finds its own.
    QTemporaryDir dir;
    UserDownloadRecovery::Entry a, b;
    a.deviceId = id;
    b.deviceId = other;
    a.channel = b.channel = "MCH01";
    for (int k = 0; k < 9; ++k) {
        a.held[k] = "1";
        b.held[k] = "2";
    }
    if (other.isEmpty()) {
        QVERIFY(UserDownloadRecovery::Write(UserDownloadRecovery::Path(dir.path(), id, "MCH01"), a));
        QVERIFY(!UserDownloadRecovery::Exists(dir.path(), other, "MCH01"));
        return;
    }
    QVERIFY(UserDownloadRecovery::Write(UserDownloadRecovery::Path(dir.path(), id, "MCH01"), a));
    QVERIFY(UserDownloadRecovery::Write(UserDownloadRecovery::Path(dir.path(), other, "MCH01"), b));
    UserDownloadRecovery::Entry found;
    QCOMPARE(
        UserDownloadRecovery::Find(UserDownloadRecovery::Path(dir.path(), id, "MCH01"), id, "MCH01", found),
        UserDownloadRecovery::Found::Entry);
    QCOMPARE(found.held[0], QStringLiteral("1"));
    QCOMPARE(UserDownloadRecovery::Find(
                 UserDownloadRecovery::Path(dir.path(), other, "MCH01"), other, "MCH01", found),
        UserDownloadRecovery::Found::Entry);
    QCOMPARE(found.held[0], QStringLiteral("2"));
}

// A file named before device IDs were escaped ("VTR27_MCH01.recovery" for
// "VTR/27", "abc_MCH01.recovery" for "abc") is taken over by the probe and
// channel it records, and by no other.
void tst_UserCalUnits::recoveryFileOfOtherNameTakenOver()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/Datas"));
    auto writeOld = [&](const QString& name, const QString& id) {
        UserDownloadRecovery::Entry entry;
        entry.deviceId = id;
        entry.channel = "MCH01";
        for (QString& held : entry.held)
            held = "3";
        return UserDownloadRecovery::Write(dir.path() + "/Datas/" + name, entry);
    };
    QVERIFY(writeOld("VTR27_MCH01.recovery", "VTR/27"));
    QVERIFY(writeOld("abc_MCH01.recovery", "abc"));
    QVERIFY(!UserDownloadRecovery::AdoptFileOfOtherName(dir.path(), "VTR27", "MCH01"));
    QVERIFY(!UserDownloadRecovery::AdoptFileOfOtherName(dir.path(), "VTR/27", "MCH02"));
    QVERIFY(!UserDownloadRecovery::AdoptFileOfOtherName(dir.path(), "", "MCH01"));
    QVERIFY(UserDownloadRecovery::AdoptFileOfOtherName(dir.path(), "VTR/27", "MCH01"));
    QVERIFY(UserDownloadRecovery::AdoptFileOfOtherName(dir.path(), "abc", "MCH01"));
    QCOMPARE(QDir(dir.path() + "/Datas").entryList(QDir::Files),
        (QStringList{"!a!b!c_MCH01.recovery", "VTR%2F27_MCH01.recovery"}));
    UserDownloadRecovery::Entry found;
    const QString path = UserDownloadRecovery::Path(dir.path(), "VTR/27", "MCH01");
    QCOMPARE(UserDownloadRecovery::Find(path, "VTR/27", "MCH01", found), UserDownloadRecovery::Found::Entry);
    QCOMPARE(found.held[4], QStringLiteral("3"));
    // Once under its own name, nothing more is taken over.
    QVERIFY(!UserDownloadRecovery::AdoptFileOfOtherName(dir.path(), "VTR/27", "MCH01"));
}

void tst_UserCalUnits::recoveryStillHalfWritten_data()
{
    QTest::addColumn<bool>("chained"); // a second download stopped over the half-written channel
    QTest::addColumn<QStringList>("registers"); // what the channel holds now
    QTest::addColumn<bool>("halfWritten");
    // Held when the (first) download began: the identity; written: 2 .. 10.
    // A second download began with 2 3 4 5 6 0 0 0 1 in the channel.
    const QStringList identity{"1", "0", "0", "0", "1", "0", "0", "0", "1"};
    QTest::newRow("stopped after 5 writes")
        << false << QStringList{"2", "3", "4", "5", "6", "0", "0", "0", "1"} << true;
    QTest::newRow("matrix complete, stopped later")
        << false << QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"} << true;
    QTest::newRow("as the probe answers it, fewer digits")
        << false << QStringList{"2.000000", "3", "4", "5", "6", "7", "8", "9", "9.999999"} << true;
    QTest::newRow("one register rewritten")
        << false << QStringList{"2", "3", "4", "5", "6", "0", "0", "0.5", "1"} << false;
    QTest::newRow("rewritten with another matrix")
        << false << QStringList{"1", "0", "0", "0", "1", "0", "0", "0", "2"} << false;
    QTest::newRow("restored to what it held before") << false << identity << false;
    QTest::newRow("a register unreadable")
        << false << QStringList{"2", "3", "4", "5", "6", "0", "0", "--", "1"} << false;
    QTest::newRow("second download: nothing of it written")
        << true << QStringList{"2", "3", "4", "5", "6", "0", "0", "0", "1"} << true;
    QTest::newRow("second download: two writes")
        << true << QStringList{"12", "13", "4", "5", "6", "0", "0", "0", "1"} << true;
    QTest::newRow("second download, then restored") << true << identity << false;
}

// A channel rewritten since the interrupted download (another page, the
// channel copy, another computer) no longer holds the half-written state;
// one put back to the matrix it held before the first interrupted download
// is whole again.
void tst_UserCalUnits::recoveryStillHalfWritten()
{
    QFETCH(bool, chained);
    QFETCH(QStringList, registers);
    QFETCH(bool, halfWritten);
    UserDownloadRecovery::Entry entry;
    const char* identity[9] = {"1.0000000e+00", "0", "0", "0", "1", "0", "0", "0", "1.0000000e+00"};
    const char* half[9] = {"2", "3", "4", "5", "6", "0", "0", "0", "1"};
    for (int k = 0; k < 9; ++k) {
        entry.original[k] = identity[k];
        entry.held[k] = chained ? half[k] : identity[k];
        entry.written[k] = QString::number(k + (chained ? 12.0 : 2.0), 'e', 7);
    }
    QString texts[9];
    double values[9];
    for (int k = 0; k < 9; ++k) {
        texts[k] = registers[k];
        values[k] = registers[k].toDouble();
    }
    QCOMPARE(UserDownloadRecovery::StillHalfWritten(entry, texts), halfWritten);
    if (registers.indexOf("--") < 0)
        QCOMPARE(UserDownloadRecovery::StillHalfWritten(entry, values), halfWritten);
}

void tst_UserCalUnits::recoveryFileFaults_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray head = "[MemoryChannel]\nDeviceId=SIM0001\nChannel=MCH01\n[MatrixParaData_Held]\n";
    const QByteArray rest = "X2=0\nX3=0\nY1=0\nY2=1\nY3=0\nZ1=0\nZ2=0\nZ3=1\n";
    QTest::newRow("complete") << head + "X1=1\n" + rest;
    // An earlier version kept the matrix before the download in its place.
    QByteArray earlier = head + "X1=1\n" + rest;
    earlier.replace("MatrixParaData_Held", "MatrixParaData_Before");
    QTest::newRow("complete, of an earlier version") << earlier;
    QTest::newRow("register missing") << head + rest;
    QTest::newRow("register no number") << head + "X1=abc\n" + rest;
    QTest::newRow("register infinite") << head + "X1=inf\n" + rest;
    QTest::newRow("empty file") << QByteArray();
}

// A recovery file that cannot be read in full is not taken as "nothing to
// recover": the page cannot tell whether the channel is still half-written.
void tst_UserCalUnits::recoveryFileFaults()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = UserDownloadRecovery::Path(dir.path(), "SIM0001", "MCH01");
    QVERIFY(QDir().mkpath(dir.path() + "/Datas"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    UserDownloadRecovery::Entry found;
    const bool complete = QByteArray(QTest::currentDataTag()).startsWith("complete");
    QCOMPARE(UserDownloadRecovery::Find(path, "SIM0001", "MCH01", found),
        complete ? UserDownloadRecovery::Found::Entry : UserDownloadRecovery::Found::Unreadable);
    if (complete) {
        QCOMPARE(found.held[4].toDouble(), 1.0);
        QCOMPARE(found.original[4].toDouble(), 1.0); // none kept: what it held
    }
}

void tst_UserCalUnits::channelNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("plain") << "Panel 7, warm" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("Latin-1 accent") << QString::fromUtf8("Écran") << true;
    QTest::newRow("semicolon") << "a;b" << false;
    QTest::newRow("CR") << "a\rb" << false;
    QTest::newRow("LF") << "a\nb" << false;
    QTest::newRow("Chinese") << QString::fromUtf8("面板") << false;
}

void tst_UserCalUnits::channelNames()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QCOMPARE(UserDownloadPlan::NameAllowed(name), allowed);
}

void tst_UserCalUnits::whitePoint()
{
    QString out[3];
    const QString xyLv[3] = {"0.3127", ".329", "120.5"};
    QVERIFY(UserDownloadPlan::WhitePoint(xyLv, false, out));
    QCOMPARE(QStringList(out, out + 3), (QStringList{"0.3127", ".329", "120.5"}));

    const QString xyz[3] = {"95.04", "100", "108.88"};
    QVERIFY(UserDownloadPlan::WhitePoint(xyz, true, out));
    QVERIFY(std::abs(out[0].toDouble() - 95.04 / 303.92) < 1e-6);
    QVERIFY(std::abs(out[1].toDouble() - 100 / 303.92) < 1e-6);
    QCOMPARE(out[2], QStringLiteral("100"));

    const QString dark[3] = {"0", "0", "0"};
    QVERIFY(!UserDownloadPlan::WhitePoint(dark, true, out));
}

void tst_UserCalUnits::readingsAndChannelReplies()
{
    UserGroupMeasure::Average avg;
    const double a[3] = {1, 2, 3}, b[3] = {2, 4, 4};
    avg.Add(a);
    avg.Add(b);
    QCOMPARE(avg.Count(), 2);
    QCOMPARE(avg.Text(0), QStringLiteral("1.5"));
    QCOMPARE(avg.Text(2), QStringLiteral("3.5"));

    QCOMPARE(UserGroupMeasure::ChannelText(7), QStringLiteral("MCH07"));
    QCOMPARE(UserGroupMeasure::ChannelText(0), QStringLiteral("MCH00"));
}

void tst_UserCalUnits::mesTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    for (const char* ok : {"1", "9", "10", "49", "50"})
        QTest::newRow(ok) << QString(ok) << true;
    for (const char* bad : {"0", "51", "05", "1.5", " 7", "", "-3"})
        QTest::newRow(*bad ? bad : "(empty)") << QString(bad) << false;
}

void tst_UserCalUnits::mesTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(UserGroupMeasure::ValidMesTimes(text), valid);
}

// The read the page owes, as it paces it (Backoff): owed at once; after
// every failure, refused or unanswered alike, tried again ever later, 2 s
// doubling up to a minute (scaled); a try another user of the port ended
// is owed as before, at the same pace; the user's action or a port opened
// again starts afresh; a failure is said once until a read completes; a
// change owed while a try runs is owed again after it.
void tst_UserCalUnits::readOwedPace()
{
    QObject owner;
    int due = 0;
    Backoff read(&owner, [&due] { ++due; });
    QVERIFY(!read.Owed() && !read.Due());
    read.Owe();
    QVERIFY(read.Owed() && read.Due());
    QVERIFY(QTest::qWaitFor([&due] { return due == 1; }, 1000)); // told from the event loop

    const auto pause = [](int failures) { return ProtocolTime::Scaled(Backoff::PauseAfter(failures)); };
    QCOMPARE(Backoff::PauseAfter(1), 2000);
    QCOMPARE(Backoff::PauseAfter(2), 4000);
    QCOMPARE(Backoff::PauseAfter(6), 60000);
    QCOMPARE(Backoff::PauseAfter(40), 60000);
    read.Begin();
    QVERIFY(read.Trying() && !read.Due());
    QVERIFY(read.Failed("Read Device ID failed!"));
    QVERIFY(read.Owed() && !read.Trying() && !read.Due());
    QCOMPARE(read.Cause(), QStringLiteral("Read Device ID failed!"));
    // Said once, however often it fails so; another failure is said.
    read.Begin();
    QVERIFY(!read.Failed("Read Device ID failed!"));
    QCOMPARE(read.Failures(), 2);
    read.Begin();
    QVERIFY(read.Failed("Read memory channel failed!"));
    // Ended by another user of the port: owed, at the pace the failures set.
    read.Begin();
    read.GaveWay();
    QVERIFY(read.Owed() && !read.Due());
    QCOMPARE(read.Failures(), 3);
    due = 0;
    QVERIFY(QTest::qWaitFor([&due] { return due == 1; }, pause(3) + 2000));
    QVERIFY(read.Due());
    // The user's action: due at once again, the pace afresh; the failure
    // stays said until a read completes.
    read.Begin();
    read.Failed("Read memory channel failed!");
    QVERIFY(!read.Due());
    read.Restart();
    QVERIFY(read.Due());
    QCOMPARE(read.Failures(), 0);
    QCOMPARE(read.Cause(), QStringLiteral("Read memory channel failed!"));
    // A change while a try runs: owed again once it completed.
    read.Begin();
    read.Owe();
    read.Done();
    QVERIFY(read.Owed() && read.Due());
    QCOMPARE(read.Cause(), QString());
    read.Begin();
    read.Done();
    QVERIFY(!read.Owed() && !read.Due());
    // A port closed: nothing owed any more.
    read.Owe();
    read.Forget();
    QVERIFY(!read.Owed());
}

TINTARO_TEST_MAIN(tst_UserCalUnits)
#include "tst_UserCalUnits.moc"
