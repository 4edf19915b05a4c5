/*
 * Qt Test cases for the shell's rule helpers: sync-frequency text and scan planning, choosing the
 * steadiest frequency, the parameter status texts, console reply notices, system configuration
 * lists and the login password store. Each data-driven test pairs a _data method that adds named
 * rows with a method that QFETCHes one row and compares the result of a single call. init resets
 * the shared TestEnv before every test function, and the login tests depend on that because they
 * write the settings file.
 */
#include "TintaroTest.h"

#include "ConsoleNotices.h"
#include "LoginPassword.h"
#include "ParamStatusTexts.h"
#include "SyncFreqRules.h"
#include "SystemConfigRules.h"

#include <QSettings>
#include <cmath>

class tst_ShellRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so the login rows that expect the default
    // password must not see a password stored by an earlier test.
    void init() { TestEnv::Current()->Reset(); }

    void freqText_data();
    void freqText();
    void scanFrequencies_data();
    void scanFrequencies();
    void scanSettingsRefused_data();
    void scanSettingsRefused();
    void plainNumbers_data();
    void plainNumbers();
    void progress();
    void chooserPicksLeastDeviationLowerOnTie();
    void chooserSkipsFrequenciesWithoutDeviation();

    void statusTexts_data();
    void statusTexts();
    void statusTextsKeptWithoutCheckedButtons();
    void strReplyPieces();

    void consoleNotices_data();
    void consoleNotices();

    void systemConfigLists();

    void loginDefaultPassword_data();
    void loginDefaultPassword();
    void loginStoredPassword();
    void loginDamagedSettingAcceptsNothing();
    void loginSettingHoldsNoClearText();
};

void tst_ShellRules::freqText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The accepted rows run from 10 to 300 with at most two decimals, and a trailing point is
    // allowed for 60.
    for (const char* ok : {"60", "60.5", "60.", "299.99", "300.00", "300", "300.0", "10", "10.00", "150.1"})
        QTest::newRow(ok) << QString::fromLatin1(ok) << true;
    // The refused rows cover values below 10 or above 300, a third decimal, a leading zero, signs,
    // blanks, a comma, a carriage return, hex and a letter O. 300. is refused even though 60.
    // passes. Quoting the text in the row name keeps the empty and blank cases visible in the
    // output.
    for (const char* bad : {"9.5", "060", "300.5", "301", "60.123", "", "9", "1000", "300.", "300.01", "6O",
             "60,1", "60\r", " 60", "60 ", "-60", "+60", ".60", "60.1.", "0x3C"})
        QTest::newRow(qPrintable(QStringLiteral("bad '%1'").arg(QString::fromLatin1(bad))))
            << QString::fromLatin1(bad) << false;
}

void tst_ShellRules::freqText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(SyncFreqRules::IsValidFreqText(text), valid);
}

void tst_ShellRules::scanFrequencies_data()
{
    QTest::addColumn<double>("nominal");
    QTest::addColumn<double>("range");
    QTest::addColumn<double>("step");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("50 +-0.5 by 0.25")
        << 50.0 << 0.5 << 0.25 << QStringList{"49.50", "49.75", "50.00", "50.25", "50.50"};
    QTest::newRow("range 0") << 60.0 << 0.0 << 0.1 << QStringList{"60.00"};
    QTest::newRow("step wider than range") << 60.0 << 0.3 << 1.0 << QStringList{"59.70"};
    // The expected list uses the same two-decimal formatting: 59.00 to 61.00 in 21 entries, which
    // matches the 21 passes counted in progress().
    QStringList defaults;
    for (int i = 0; i <= 20; ++i)
        defaults << QString::number(59.0 + i * 0.1, 'f', 2);
    QTest::newRow("defaults around 60") << 60.0 << 1.0 << 0.1 << defaults;
}

void tst_ShellRules::scanFrequencies()
{
    QFETCH(double, nominal);
    QFETCH(double, range);
    QFETCH(double, step);
    QFETCH(QStringList, expected);
    QCOMPARE(SyncFreqRules::ScanFrequencies(nominal, range, step), expected);
}

// The settings are accepted only for step > 0, range ≥ 0 and 2 to MaxReadings readings. A NaN step
// is refused. So is a step so small that the scan would need an unbounded number of passes, and so
// is a reading count far past MaxReadings.
void tst_ShellRules::scanSettingsRefused_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("range");
    QTest::addColumn<int>("readings");
    QTest::addColumn<bool>("valid");
    QTest::newRow("defaults") << 0.1 << 1.0 << 10 << true;
    QTest::newRow("two readings") << 0.1 << 1.0 << 2 << true;
    QTest::newRow("zero step") << 0.0 << 1.0 << 10 << false;
    QTest::newRow("negative step") << -0.1 << 1.0 << 10 << false;
    QTest::newRow("negative range") << 0.1 << -1.0 << 10 << false;
    QTest::newRow("one reading") << 0.1 << 1.0 << 1 << false;
    QTest::newRow("no readings") << 0.1 << 1.0 << 0 << false;
    QTest::newRow("nan step") << std::nan("") << 1.0 << 10 << false;
    QTest::newRow("step too small to end") << 1e-12 << 1.0 << 10 << false;
    QTest::newRow("most readings") << 0.1 << 1.0 << int(SyncFreqRules::MaxReadings) << true;
    QTest::newRow("readings without bound") << 0.1 << 1.0 << 1000000 << false;
}

// What may go into a command argument as a number.
void tst_ShellRules::plainNumbers_data()
{
    // A number needs at least one digit and at most one point, with no sign, exponent, comma or
    // blank. Each console command in this file ends in a carriage return, so one inside an
    // argument would split it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("whole") << "60" << true;
    QTest::newRow("decimals") << "59.94" << true;
    QTest::newRow("trailing point") << "60." << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("comma") << "60,0" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("sign") << "-1" << false;
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("carriage return") << "60\rINI" << false;
    QTest::newRow("blank") << " 60" << false;
}

void tst_ShellRules::plainNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(SyncFreqRules::IsPlainNumber(text), number);
}

void tst_ShellRules::scanSettingsRefused()
{
    QFETCH(double, step);
    QFETCH(double, range);
    QFETCH(int, readings);
    QFETCH(bool, valid);
    QCOMPARE(SyncFreqRules::AreScanSettingsValid(step, range, readings), valid);
    // ScanFrequencies takes no reading count, so only rows refused for their step or range are
    // expected to yield an empty list as well.
    if (!valid && readings >= 2 && readings <= SyncFreqRules::MaxReadings)
        QVERIFY(SyncFreqRules::ScanFrequencies(60.0, range, step).isEmpty());
}

void tst_ShellRules::progress()
{
    // Defaults: 21 passes over N = 20; the last pass's 105 is ignored.
    QCOMPARE(SyncFreqRules::ProgressAfterPass(0, 1.0, 0.1), 5);
    // The values fit (pass + 1) × 100 / N. Pass 0 gives 1 × 100 / 20 = 5 and pass 19 gives 100.
    // Pass 20 would give 105, so -1 comes back.
    QCOMPARE(SyncFreqRules::ProgressAfterPass(19, 1.0, 0.1), 100);
    QCOMPARE(SyncFreqRules::ProgressAfterPass(20, 1.0, 0.1), -1);
    // A range narrower than half a step: one pass, no division by zero.
    QCOMPARE(SyncFreqRules::ProgressAfterPass(0, 0.0, 0.1), 100);
}

// Offer returns true whenever a sample standard deviation can be computed, not only when the
// frequency becomes best. 59.90 gives 2, 60.00 gives 1, 60.10 also gives 1 and does not replace
// it, and 60.20 gives 2.
void tst_ShellRules::chooserPicksLeastDeviationLowerOnTie()
{
    SyncFreqChooser chooser;
    QVERIFY(chooser.Offer("59.90", {10, 12, 14}));
    QVERIFY(chooser.Offer("60.00", {10, 11, 12})); // deviation 1
    QVERIFY(chooser.Offer("60.10", {20, 21, 22})); // deviation 1 as well: the lower stays
    QVERIFY(chooser.Offer("60.20", {5, 7, 9}));
    QCOMPARE(chooser.Best(), QStringLiteral("60.00"));
    // The divisor is n − 1. For {10, 11, 12} the mean is 11, the squares sum to 1 + 0 + 1 = 2, and
    // 2 / 2 = 1. Dividing by n would give about 0.82 instead.
    QCOMPARE(chooser.BestDeviation(), 1.0);
}

void tst_ShellRules::chooserSkipsFrequenciesWithoutDeviation()
{
    // Fewer than two readings give NaN, which Offer refuses and which never becomes a choice. {1,
    // 5} gives sqrt(8 / 1) ≈ 2.83 and is the only choice here.
    SyncFreqChooser chooser;
    QVERIFY(!chooser.Offer("59.90", {}));
    QVERIFY(!chooser.Offer("60.00", {100}));
    QVERIFY(!chooser.HasChoice());
    QVERIFY(chooser.Offer("60.10", {1, 5}));
    QVERIFY(!chooser.Offer("60.20", {3}));
    QCOMPARE(chooser.Best(), QStringLiteral("60.10"));
    QVERIFY(std::isnan(SyncFreqRules::SampleDeviation({3})));
}

void tst_ShellRules::statusTexts_data()
{
    // NTSC and PAL show their fixed frequency, while INT shows the typed frequency as typed.
    // MANUAL shows the manual time in ms and dashes for speed and integration. EXT and UNIV show
    // the bare name with dashed integration. Averaging is copied in every row, and an empty
    // integration item stays empty under INT.
    QTest::addColumn<QString>("sync");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("integration");
    QTest::addColumn<QStringList>("expected");
    // Form: frequency "59.9", manual time "16.67", averaging "10".
    QTest::newRow("NTSC") << "NTSC"
                          << "Auto"
                          << "Single-Frame" << QStringList{"NTSC:59.94[Hz]", "Auto", "10", "Single-Frame"};
    QTest::newRow("PAL") << "PAL"
                         << "Slow"
                         << "Double-Frame" << QStringList{"PAL:50.00[Hz]", "Slow", "10", "Double-Frame"};
    QTest::newRow("INT verbatim") << "INT"
                                  << "Fast"
                                  << "Single-Frame"
                                  << QStringList{"INT:59.9[Hz]", "Fast", "10", "Single-Frame"};
    QTest::newRow("MANUAL") << "MANUAL"
                            << "Fast"
                            << "Single-Frame" << QStringList{"MANUAL:16.67[ms]", "-----", "10", "-----"};
    QTest::newRow("EXT") << "EXT"
                         << "LTDAUTO"
                         << "Single-Frame" << QStringList{"EXT", "LTDAUTO", "10", "-----"};
    QTest::newRow("UNIV") << "UNIV"
                          << "Auto"
                          << "" << QStringList{"UNIV", "Auto", "10", "-----"};
    QTest::newRow("Chinese speed text")
        << "NTSC" << QString::fromUtf8("自动") << "Single-Frame"
        << QStringList{"NTSC:59.94[Hz]", QString::fromUtf8("自动"), "10", "Single-Frame"};
    QTest::newRow("no integration item") << "INT"
                                         << "Auto"
                                         << "" << QStringList{"INT:59.9[Hz]", "Auto", "10", ""};
}

void tst_ShellRules::statusTexts()
{
    QFETCH(QString, sync);
    QFETCH(QString, speed);
    QFETCH(QString, integration);
    QFETCH(QStringList, expected);
    // Both has flags are set so that sync and speed are read from the form. The old texts show
    // that every field gets overwritten.
    ParamFormState form;
    form.hasSyncMode = true;
    form.syncModeText = sync;
    form.hasSpeedMode = true;
    form.speedModeText = speed;
    form.averagingText = "10";
    form.integrationText = integration;
    form.frequencyText = "59.9";
    form.manualTimeText = "16.67";
    ParamStatusTexts texts{"old sync", "old speed", "old avg", "old integration"};
    texts.UpdateFrom(form);
    QCOMPARE((QStringList{
                 texts.syncModeText, texts.speedModeText, texts.averagingText, texts.integrationTimeText}),
        expected);
}

void tst_ShellRules::statusTextsKeptWithoutCheckedButtons()
{
    // With the has flags left at their defaults, the earlier sync and speed texts survive.
    // Averaging and integration are still copied, even when empty, and integration is not dashed
    // to follow the kept MANUAL text.
    ParamFormState form;
    form.averagingText = "";
    form.integrationText = "Double-Frame";
    ParamStatusTexts texts{"MANUAL:16.67[ms]", "-----", "5", "-----"};
    texts.UpdateFrom(form);
    QCOMPARE(texts.syncModeText, QStringLiteral("MANUAL:16.67[ms]"));
    QCOMPARE(texts.speedModeText, QStringLiteral("-----"));
    QCOMPARE(texts.averagingText, QString());
    QCOMPARE(texts.integrationTimeText, QStringLiteral("Double-Frame"));
}

void tst_ShellRules::strReplyPieces()
{
    // 59.9400 loses its last two characters and becomes 59.94. A one-character text comes back
    // unchanged, and a two-character one becomes empty.
    QCOMPARE(StrReply::DropLastTwo("59.9400"), QStringLiteral("59.94"));
    QCOMPARE(StrReply::DropLastTwo("7"), QStringLiteral("7"));
    QCOMPARE(StrReply::DropLastTwo("12"), QString());
}

void tst_ShellRules::consoleNotices_data()
{
    // A notice needs OK00 anywhere in the reply and an upper-case command name. MCH sets
    // updateMch. MDS sets changeMds with the text after MDS, up to the carriage return, blanks
    // kept. SCS passes its whole argument list to the sync change. One line may hold several
    // commands split by a semicolon.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("mch");
    QTest::addColumn<bool>("mds");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("sync"); // the sync-mode argument taken; empty: none
    QTest::newRow("MCH accepted") << "MCH,07\r"
                                  << "OK00" << true << false << ""
                                  << "";
    QTest::newRow("MCH refused") << "MCH,07\r"
                                 << "ER10" << false << false << ""
                                 << "";
    QTest::newRow("MDS 7") << "MDS,7\r"
                           << "OK00" << false << true << "7"
                           << "";
    QTest::newRow("MDS blank 7") << "MDS, 7\r"
                                 << "OK00" << false << true << " 7"
                                 << "";
    QTest::newRow("mds lower case") << "mds,7\r"
                                    << "OK00" << false << false << ""
                                    << "";
    QTest::newRow("MDS refused") << "MDS,7\r"
                                 << "ER10" << false << false << ""
                                 << "";
    QTest::newRow("OK00 anywhere") << "MDS,1\r"
                                   << "XOK00Y" << false << true << "1"
                                   << "";
    QTest::newRow("other command") << "MES,1\r"
                                   << "OK00,1,2" << false << false << ""
                                   << "";
    QTest::newRow("SCS INT") << "SCS,4,59.00\r"
                             << "OK00" << false << false << ""
                             << "4,59.00";
    QTest::newRow("SCS refused") << "SCS,4,59.00\r"
                                 << "ER10" << false << false << ""
                                 << "";
    QTest::newRow("both") << "MCH,01;MDS,8\r"
                          << "OK00" << true << true << "8"
                          << "";
}

void tst_ShellRules::consoleNotices()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    const ConsoleNotices n = ConsoleNotices::For(command, reply);
    QTEST(n.updateMch, "mch");
    QTEST(n.changeMds, "mds");
    QTEST(n.mdsText, "mode");
    QFETCH(QString, sync);
    QCOMPARE(n.changeSync, !sync.isEmpty());
    QCOMPARE(n.syncArgument, sync);
}

void tst_ShellRules::systemConfigLists()
{
    // ListWithStoredLast moves the stored entry to the end and keeps the others in order, and a
    // stored value missing from the list leaves the list unchanged. PortNumber reads the number
    // after COM and gives 0 for empty text.
    const QStringList bauds{"38400", "1200", "2400", "4800", "9600", "19200", "115200"};
    QCOMPARE(SystemConfigRules::ListWithStoredLast(bauds, "9600"),
        (QStringList{"38400", "1200", "2400", "4800", "19200", "115200", "9600"}));
    QCOMPARE(SystemConfigRules::ListWithStoredLast(bauds, "57600"), bauds);
    QCOMPARE(SystemConfigRules::ParityText("0"), QStringLiteral("None"));
    QCOMPARE(SystemConfigRules::ParityText("1"), QStringLiteral("Odd"));
    QCOMPARE(SystemConfigRules::ParityText("2"), QStringLiteral("Even"));
    QCOMPARE(SystemConfigRules::ParityText("3"), QString());
    QCOMPARE(SystemConfigRules::ParityValue("Odd"), QStringLiteral("3"));
    QCOMPARE(SystemConfigRules::ParityValue("None"), QStringLiteral("0"));
    QCOMPARE(SystemConfigRules::ParityValue("Even"), QStringLiteral("2"));
    QCOMPARE(SystemConfigRules::PortNumber("COM7"), 7);
    QCOMPARE(SystemConfigRules::PortNumber("COM12"), 12);
    QCOMPARE(SystemConfigRules::PortNumber(""), 0);
}

void tst_ShellRules::loginDefaultPassword_data()
{
    // With no stored password, only the built-in default is accepted, compared exactly. There is
    // no trimming, no prefix or longer match, and full-width digits do not count as the same
    // digits.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << "907281" << true;
    QTest::newRow("blank before") << " 907281" << false;
    QTest::newRow("blank after") << "907281 " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("prefix") << "90728" << false;
    QTest::newRow("longer") << "9072811" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("９０７２８１") << false;
}

void tst_ShellRules::loginDefaultPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(LoginPassword::IsAccepted(typed), accepted);
}

void tst_ShellRules::loginStoredPassword()
{
    // A stored password replaces the default, and the comparison is case-sensitive.
    QVERIFY(LoginPassword::Store("Tr0ub4dor&3"));
    QVERIFY(LoginPassword::IsAccepted("Tr0ub4dor&3"));
    QVERIFY(!LoginPassword::IsAccepted("907281"));
    QVERIFY(!LoginPassword::IsAccepted("tr0ub4dor&3"));
}

void tst_ShellRules::loginDamagedSettingAcceptsNothing()
{
    // A Digest that cannot be used makes every attempt fail, the default and the empty text
    // included, rather than falling back to the default.
    QVERIFY(TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[Login]\nDigest=zz\n"));
    QVERIFY(!LoginPassword::IsAccepted("907281"));
    QVERIFY(!LoginPassword::IsAccepted(""));
}

void tst_ShellRules::loginSettingHoldsNoClearText()
{
    // The file keeps a digest and a salt, never the clear text. The salt is read before the second
    // Store so that the two salts can be compared.
    QVERIFY(LoginPassword::Store("secret-4711"));
    const QByteArray file = TestEnv::Current()->ReadFile("sysconfig/setting.ini");
    QVERIFY(file.contains("Digest"));
    QVERIFY(!file.contains("secret-4711"));
    // Two stores of one password use different salts.
    QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
    const QString firstSalt = settings.value("Login/Salt").toString();
    QVERIFY(LoginPassword::Store("secret-4711"));
    // This QSettings object was opened before the second Store wrote the file. sync reloads the
    // settings so the new salt is read instead of the cached one.
    settings.sync();
    QVERIFY(settings.value("Login/Salt").toString() != firstSalt);
}

TINTARO_TEST_MAIN(tst_ShellRules)
#include "tst_ShellRules.moc"
