/*
 * Unit tests, driven by Qt Test data tables, for the firmware upgrade helpers: the byte sums and
 * 4096-byte block framing of a raw image, progress percentages, size and type checks of a picked
 * file, parsing of a DFU tool's console output, and structural and CRC checks of DfuSe files. Each
 * slot that has a _data twin runs once per row of that table, and the row supplies both the inputs
 * and the expected result. The file tests write into the TestEnv::Current() directory and then
 * load or probe what they wrote. DfuSe files are built with DfuSeFile, and each one is checked
 * against both that helper's check and the program's DfuFileCheck.
 */
#include "TintaroTest.h"

#include <QDir>

#include "DfuSeFile.h"
#include "firmware/DfuFileCheck.h"
#include "firmware/DfuProgress.h"
#include "firmware/FirmwareFile.h"
#include "firmware/FirmwareImage.h"

// Each private slot is a Qt Test case; a slot named X_data fills the table that X then reads row
// by row with QFETCH.
class tst_FirmwareUnits : public QObject
{
    Q_OBJECT

private slots:
    void sumBytes_data();
    void sumBytes();
    void blockCount_data();
    void blockCount();
    void blockFrames();
    void progress();
    void loadChecksSize_data();
    void loadChecksSize();
    void fileCheck_data();
    void fileCheck();
    void dfuOutput_data();
    void dfuOutput();
    void dfuClosingLines_data();
    void dfuClosingLines();
    void buildNumber_data();
    void buildNumber();
    void dfuSeFileCheck_data();
    void dfuSeFileCheck();
    void dfuSuffixCrc();
};

void tst_FirmwareUnits::sumBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sum");
    QTest::newRow("empty") << QByteArray() << 0;
    // SumBytes keeps only the low byte of the sum: 0x01 + 0x02 + 0xFF = 0x102, so 0x02.
    QTest::newRow("wraps") << QByteArray("\x01\x02\xFF", 3) << 0x02;
    // 4096 × 0xFF = 0xFF000, a multiple of 256, so the sum is 0; this is the checksum of an
    // all-padding block.
    QTest::newRow("4096 x 0xFF") << QByteArray(4096, char(0xFF)) << 0x00;
    // Worked total: 'a' + 'b' + 'c' = 294 ≡ 38, and 4093 × 0xFF ≡ −4093 ≡ 3 (mod 256), giving 41 =
    // 0x29; blockFrames expects this same byte.
    QTest::newRow("abc and padding") << (QByteArray("abc") + QByteArray(4093, char(0xFF))) << 0x29;
}

void tst_FirmwareUnits::sumBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sum);
    QCOMPARE(int(FirmwareImage::SumBytes(bytes)), sum);
}

void tst_FirmwareUnits::blockCount_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("blocks");
    // The rows fit size / 4096 + 1 rounded down, so even an empty file gets one block and an exact
    // multiple such as 4096 gets an extra one.
    QTest::newRow("empty") << qint64(0) << 1;
    QTest::newRow("4095") << qint64(4095) << 1;
    QTest::newRow("4096") << qint64(4096) << 2;
    QTest::newRow("8192") << qint64(8192) << 3;
    // The largest accepted size needs 255 blocks.
    QTest::newRow("largest") << FirmwareImage::kMaxFileSize << 255;
}

void tst_FirmwareUnits::blockCount()
{
    QFETCH(qint64, size);
    QFETCH(int, blocks);
    QCOMPARE(FirmwareImage::BlockCount(size), blocks);
}

void tst_FirmwareUnits::blockFrames()
{
    QByteArray data(4096, 'x');
    data += "abc";
    // A frame is one 4096-byte block followed by one checksum byte, hence 4097.
    const QByteArray first = FirmwareImage::BlockFrame(data, 0);
    QCOMPARE(first.size(), 4097);
    QCOMPARE(first.left(4096), QByteArray(4096, 'x'));
    // Block 1 holds the 3 bytes past the first 4096, padded with 0xFF up to 4096; its last byte is
    // the SumBytes of those 4096 bytes, the 0x29 worked out in sumBytes_data.
    const QByteArray last = FirmwareImage::BlockFrame(data, 1);
    QCOMPARE(last.left(3), QByteArray("abc"));
    QCOMPARE(last.mid(3, 4093), QByteArray(4093, char(0xFF)));
    QCOMPARE(quint8(last.at(4096)), quint8(0x29));
    // The extra block of an exact multiple is all padding.
    const QByteArray extra = FirmwareImage::BlockFrame(QByteArray(4096, 'x'), 1);
    // Its checksum byte is 0 because 4096 × 0xFF sums to 0 modulo 256.
    QCOMPARE(extra, QByteArray(4096, char(0xFF)) + char(0));
}

void tst_FirmwareUnits::progress()
{
    // The expected values fit (index + 1) × 50 / total rounded down, so image steps fill 0–50:
    // (854 + 1) × 50 / 1710 = 25, and the last index 1709 gives 50.
    QCOMPARE(FirmwareImage::ImageProgress(854, 1710), 25);
    QCOMPARE(FirmwareImage::ImageProgress(1709, 1710), 50);
    // Block steps fit 50 + (index + 1) × 50 / count rounded down, filling 50–100: index 0 of 3
    // gives 50 + 16 = 66, index 1 gives 50 + 33 = 83, and the last gives 100.
    QCOMPARE(FirmwareImage::BlockProgress(0, 3), 66);
    QCOMPARE(FirmwareImage::BlockProgress(1, 3), 83);
    QCOMPARE(FirmwareImage::BlockProgress(2, 3), 100);
}

void tst_FirmwareUnits::loadChecksSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    // Accepted sizes run from 1 byte up to and including kMaxFileSize.
    QTest::newRow("empty") << qint64(0) << false;
    QTest::newRow("one byte") << qint64(1) << true;
    QTest::newRow("largest") << FirmwareImage::kMaxFileSize << true;
    QTest::newRow("one too many") << FirmwareImage::kMaxFileSize + 1 << false;
}

void tst_FirmwareUnits::loadChecksSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    const QString path = TestEnv::Current()->Path("fw.bin");
    // Every row writes the same name, so each row's file replaces the one before.
    QVERIFY(TestEnv::Current()->WriteFile("fw.bin", QByteArray(int(size), 'z')));
    QByteArray data;
    QString why;
    QCOMPARE(FirmwareImage::Load(path, data, why), accepted);
    // On refusal Load leaves data empty and fills why; on success why stays empty.
    QCOMPARE(data.size(), accepted ? int(size) : 0);
    QCOMPARE(why.isEmpty(), accepted);
    // A folder or a missing file is no firmware either.
    QVERIFY(!FirmwareImage::Load(TestEnv::Current()->AppDir(), data, why));
    // data and why are reused from the first Load here; only the return value is checked.
    QVERIFY(!FirmwareImage::Load(TestEnv::Current()->Path("missing.bin"), data, why));
}

// Only a file of the upgrade's own type that holds something goes to the
// probe, whatever the file dialog let through.
void tst_FirmwareUnits::fileCheck_data()
{
    QTest::addColumn<QString>("name"); // written with `size` bytes; empty: no file is written
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("suffix");
    // A maxSize of -1 disables the size limit, as the "no limit" row shows for a .dfu file past
    // kMaxFileSize.
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<int>("verdict");
    const qint64 largest = FirmwareImage::kMaxFileSize;
    QTest::newRow("firmware") << "app.bin" << 5000 << "bin" << largest << int(FirmwareFile::Usable);
    // The suffix match ignores case.
    QTest::newRow("upper-case suffix") << "APP.BIN" << 5000 << "bin" << largest << int(FirmwareFile::Usable);
    QTest::newRow("DfuSe file") << "app.dfu" << 5000 << "dfu" << qint64(-1) << int(FirmwareFile::Usable);
    // Only the last suffix counts, so earlier dots do not matter, while app.bin.csv below is
    // refused.
    QTest::newRow("dotted name") << "app.v2.csv.bin" << 5000 << "bin" << largest << int(FirmwareFile::Usable);
    // A saved reference file picked under "all files" or typed into the dialog.
    QTest::newRow("CSV") << "data.csv" << 201 << "bin" << largest << int(FirmwareFile::WrongType);
    QTest::newRow("factory reference")
        << "white.factoryRef" << 201 << "dfu" << qint64(-1) << int(FirmwareFile::WrongType);
    QTest::newRow("the other upgrade's firmware")
        << "app.dfu" << 5000 << "bin" << largest << int(FirmwareFile::WrongType);
    QTest::newRow("suffix before another")
        << "app.bin.csv" << 5000 << "bin" << largest << int(FirmwareFile::WrongType);
    QTest::newRow("no suffix") << "firmware" << 5000 << "bin" << largest << int(FirmwareFile::WrongType);
    // A name that is just "bin" has no suffix after a dot, so it is the wrong type.
    QTest::newRow("name is the suffix") << "bin" << 5000 << "bin" << largest << int(FirmwareFile::WrongType);
    // A zero-byte file of the right type gets Empty, not Usable.
    QTest::newRow("empty file") << "app.bin" << 0 << "bin" << largest << int(FirmwareFile::Empty);
    QTest::newRow("empty DfuSe file") << "app.dfu" << 0 << "dfu" << qint64(-1) << int(FirmwareFile::Empty);
    QTest::newRow("largest") << "app.bin" << int(largest) << "bin" << largest << int(FirmwareFile::Usable);
    QTest::newRow("one byte too many")
        << "app.bin" << int(largest + 1) << "bin" << largest << int(FirmwareFile::TooLarge);
    QTest::newRow("no limit") << "app.dfu" << int(largest + 1) << "dfu" << qint64(-1)
                              << int(FirmwareFile::Usable);
    // With no name nothing is written, and fileCheck probes app.bin in the row's own directory,
    // where it does not exist.
    QTest::newRow("missing") << "" << 0 << "bin" << largest << int(FirmwareFile::Missing);
}

void tst_FirmwareUnits::fileCheck()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, suffix);
    QFETCH(qint64, maxSize);
    QFETCH(int, verdict);
    // Each row gets its own directory named after its data tag, so the files and the folder made
    // below never clash between rows.
    const QString dir = QStringLiteral("fw/%1/").arg(QTest::currentDataTag());
    if (!name.isEmpty())
        QVERIFY(TestEnv::Current()->WriteFile(dir + name, QByteArray(size, 'z')));
    const QString path = TestEnv::Current()->Path(dir + (name.isEmpty() ? QStringLiteral("app.bin") : name));
    QCOMPARE(int(FirmwareFile::Check(path, suffix, maxSize)), verdict);
    // No name, and a folder that carries the suffix, are no firmware either.
    QCOMPARE(int(FirmwareFile::Check(QString(), suffix, maxSize)), int(FirmwareFile::NoName));
    // mkpath also succeeds when the folder already exists; a directory named like firmware still
    // counts as Missing.
    QVERIFY(QDir().mkpath(TestEnv::Current()->Path(dir + "folder." + suffix)));
    QCOMPARE(int(FirmwareFile::Check(TestEnv::Current()->Path(dir + "folder." + suffix), suffix, maxSize)),
        int(FirmwareFile::Missing));
}

void tst_FirmwareUnits::dfuOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("value");
    // Read finds the phase text anywhere in the output and takes the number in the parentheses
    // after it.
    QTest::newRow("erase") << "Target 00: Erase Phase (40)\r\n" << int(DfuProgress::Erase) << 40;
    QTest::newRow("both: erase wins")
        << "Erase Phase (100)\r\nDownload Phase (10)" << int(DfuProgress::Erase) << 100;
    QTest::newRow("last occurrence") << "Download Phase (20)\r\nDownload Phase (57)\r\n"
                                     << int(DfuProgress::Download) << 57;
    QTest::newRow("no number") << "Download Phase" << int(DfuProgress::Download) << 0;
    // A missing or non-numeric value in the parentheses reads as 0, and the phase is still
    // recognised.
    QTest::newRow("not a number") << "Download Phase (x7)" << int(DfuProgress::Download) << 0;
    QTest::newRow("no device") << "0 Device(s) found. Plug your DFU Device !\r\n"
                               << int(DfuProgress::NoDevice) << 0;
    QTest::newRow("nothing") << "1 Device(s) found :" << int(DfuProgress::None) << 0;
}

void tst_FirmwareUnits::dfuOutput()
{
    QFETCH(QString, output);
    QFETCH(int, phase);
    QFETCH(int, value);
    const DfuProgress::Pass p = DfuProgress::Read(output);
    QCOMPARE(int(p.phase), phase);
    QCOMPARE(p.value, value);
}

void tst_FirmwareUnits::dfuClosingLines_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("wroteNoDevice");
    // Progress lines shared by the rows: the device count and the erase and download phases, all
    // before the result line.
    const QString progress
        = QStringLiteral("1 Device(s) found :\r\nTarget 00: Erase Phase (100)\r\n"
                         "Target 00: Download Phase (50)\r\nTarget 00: Download Phase (100)\r\n");
    QTest::newRow("the stand-in writes no device")
        << progress
            + "Stand-in tool: no device was written, only the DfuSe file was checked.\r\n"
              "Upgrade successful !\r\n"
        << QStringList{"Stand-in tool: no device was written, only the DfuSe file was checked."} << true;
    QTest::newRow("only the result") << progress + "Upgrade successful !\r\n" << QStringList() << false;
    // A tool that rewrites its progress line with carriage returns.
    QTest::newRow("progress on one line")
        << "Download Phase (10)\rDownload Phase (90)\rDownload Phase (100)\r\n\r\n  Upgrade successful !  \n"
        << QStringList() << false;
    QTest::newRow("lines after the result") << progress + "Upgrade successful !\nLeaving DFU mode\n"
                                            << QStringList{"Leaving DFU mode"} << false;
    QTest::newRow("no progress at all") << "1 Device(s) found :\nUpgrade successful !\n"
                                        << QStringList{"1 Device(s) found :"} << false;
    // Empty output gives an empty list and false.
    QTest::newRow("nothing") << "" << QStringList() << false;
}

// What a tool says after its progress, and whether it says that it wrote
// no device: the dialog then does not report an upgrade.
void tst_FirmwareUnits::dfuClosingLines()
{
    QFETCH(QString, output);
    QFETCH(QStringList, said);
    QFETCH(bool, wroteNoDevice);
    QCOMPARE(DfuProgress::ClosingLines(output), said);
    QCOMPARE(DfuProgress::WroteNoDevice(output), wroteNoDevice);
}

void tst_FirmwareUnits::buildNumber_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("build");
    // BuildNumber takes the number after the last dot.
    QTest::newRow("1586") << "5.00.1586" << 1586;
    QTest::newRow("1585") << "5.00.1585" << 1585;
    // A non-numeric last part gives 0.
    QTest::newRow("letters") << "5.00.abcd" << 0;
    // A version without dots is read whole.
    QTest::newRow("short") << "10" << 10;
    QTest::newRow("empty") << "" << 0;
}

void tst_FirmwareUnits::buildNumber()
{
    QFETCH(QString, version);
    QFETCH(int, build);
    QCOMPARE(DfuProgress::BuildNumber(version), build);
}

// The program's check of a DfuSe file before a download, against the
// stand-in tool's own: where the tool would refuse a file, so does the
// program, before any step; the program also refuses a file with nothing to
// write.
void tst_FirmwareUnits::dfuSeFileCheck_data()
{
    // One target with two elements: 3000 bytes of 'f' at 0x08000000 and 4 bytes at 0x08010000.
    const QByteArray good = DfuSeFile::Build({{0x08000000u, QByteArray(3000, 'f')}, {0x08010000u, "tail"}});
    // A structural change with the CRC made right again, so the structure
    // check itself must find it.
    const auto changed = [&](int at, char value) {
        // Each call copies good, so every row starts from the intact file.
        QByteArray file = good;
        file[at] = value;
        return DfuSeFile::WithCrc(file);
    };
    // In the DfuSe layout the 11-byte prefix holds "DfuSe", a version byte at 5, a little-endian
    // image size at 6–9 and the target count at 10, so the first target prefix starts at 11.
    constexpr int kTarget = 11;
    // The target prefix is 274 bytes, with the target size at offset 266 and the element count at
    // 270; the first element's address and size follow it.
    constexpr int kFirstElement = kTarget + 274;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("toolTakesIt");
    QTest::addColumn<QString>("problem");
    QTest::newRow("good") << good << true << "";
    QByteArray flipped = good;
    // Byte 400 lies in the first element's data, which starts at 285 + 8 = 293, so only the CRC
    // can catch the change.
    flipped[400] = char(flipped[400] ^ 0x10);
    QTest::newRow("flipped data byte")
        << flipped << false << "its CRC does not match its content (the file is damaged)";
    QByteArray crcByte = good;
    // The last byte is part of the stored CRC itself.
    crcByte[crcByte.size() - 1] = char(crcByte.at(crcByte.size() - 1) ^ 0x80);
    QTest::newRow("flipped CRC byte")
        << crcByte << false << "its CRC does not match its content (the file is damaged)";
    // Dropping one byte moves the 16-byte suffix, so the file is read as having none.
    QTest::newRow("truncated") << good.left(good.size() - 1) << false << "it has no DFU suffix";
    QTest::newRow("bad prefix") << changed(0, 'X') << false << "it does not begin with the DfuSe prefix";
    QTest::newRow("prefix version 2") << changed(5, 2) << false << "it does not begin with the DfuSe prefix";
    // The suffix length byte sits 5 bytes from the end and must be 16.
    QTest::newRow("suffix length") << changed(good.size() - 5, 15) << false << "it has no DFU suffix";
    // Adding 1 to the low byte of the image size makes it disagree with the real length.
    QTest::newRow("image size off by one")
        << changed(6, char(good.at(6) + 1)) << false << "its image size does not match the file";
    // Announcing 2 targets makes the check look for a second target that is not there.
    QTest::newRow("two targets announced") << changed(10, 2) << false << "one of its targets is damaged";
    QTest::newRow("no target announced")
        << changed(10, 0) << false << "its image size does not match the file";
    QTest::newRow("target signature") << changed(kTarget, 't') << false << "one of its targets is damaged";
    // Offset 267 is the second byte of the little-endian target size, so this adds 256 to it.
    QTest::newRow("target size too large") << changed(kTarget + 267, char(good.at(kTarget + 267) + 1))
                                           << false << "one of its targets is damaged";
    QTest::newRow("one element fewer announced")
        << changed(kTarget + 270, 1) << false << "one of its targets is damaged";
    QTest::newRow("element overruns")
        << changed(kFirstElement + 5, 0x7F) << false << "one of its targets is damaged";
    QTest::newRow("too short") << QByteArray("DfuSe") << false << "the file is too short";
    QTest::newRow("not DfuSe at all")
        << QByteArray(5000, '\0') << false << "it does not begin with the DfuSe prefix";
    // The only row where the two checks disagree: the tool takes a file with no elements, the
    // program does not.
    QTest::newRow("nothing to write") << DfuSeFile::Build({}) << true << "it holds no firmware to write";
}

void tst_FirmwareUnits::dfuSeFileCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, toolTakesIt);
    QFETCH(QString, problem);
    // An empty list from DfuSeFile::Check means the tool would take the file.
    QCOMPARE(DfuSeFile::Check(file).isEmpty(), toolTakesIt);
    // Problem returns an empty string for a usable file and one reason otherwise.
    QCOMPARE(DfuFileCheck::Problem(file), problem);
}

void tst_FirmwareUnits::dfuSuffixCrc()
{
    // The standard CRC-32 check value 0xCBF43926, without the final inversion.
    QCOMPARE(DfuFileCheck::SuffixCrc("123456789"), 0x340BC6D9u);
    // Empty input leaves the initial register value, since no inversion is applied.
    QCOMPARE(DfuFileCheck::SuffixCrc(QByteArray()), 0xFFFFFFFFu);
    const QByteArray file = DfuSeFile::Build({{0x08000000u, QByteArray(777, 'q')}});
    // The suffix CRC covers everything before its own 4 bytes, and both helpers agree on it.
    QCOMPARE(DfuFileCheck::SuffixCrc(file.left(file.size() - 4)), DfuSeFile::Crc(file.left(file.size() - 4)));
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file.
TINTARO_TEST_MAIN(tst_FirmwareUnits)
#include "tst_FirmwareUnits.moc"
