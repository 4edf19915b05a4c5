// The probe command methods of the dialog base against the simulated probe:
// bytes sent, time-out handed to the reader, success test, returned text,
// log lines, the busy refusal and the shared-port guard.

#include "ProbeModel.h"
#include "SimProbe.h"
#include "TintaroTest.h"
#include "WaitFor.h"

#include "link/DeviceModel.h"
#include "link/DisplayMode.h"
#include "link/ProbeReply.h"
#include "link/SerialPortHolder.h"
#include "link/SerialPortReader.h"
#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"

#include <QElapsedTimer>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace
{

// Drives each command method of qxPublicConfig against the SimProbe. A global transport tap
// appends every ProbeTransportCall to calls, so each test compares what the dialog handed the
// reader (command bytes, terminator, time-out, async flag, type, operation) with what the
// simulator received and what the dialog's log pane shows. Blocking Exec* methods are checked row
// by row from BlockingRows, and the asynchronous Send* methods from TypedRows, whose replies
// RecordingDialog's overridden slots catch. init runs before every test: it waits for the shared
// port to be free, then clears recorded calls, simulator faults, received lines and fixed replies,
// so no test sees another's leftovers.
struct TypedReply {
    unsigned int type;
    unsigned int operation;
    QByteArray reply;
};

// A dialog that records what reaches its reply slots.
class RecordingDialog : public qxPublicConfig
{
public:
    RecordingDialog()
        : qxPublicConfig(nullptr)
    {
        HideBasePanels();
    }
    // Every typed reply that reached the reply slot, in arrival order; blocking exchanges must
    // leave it empty, which blocking checks at its end.
    QList<TypedReply> replies;
    // Typed requests that ended by time-out; the reply field stays empty because no bytes came.
    QList<TypedReply> timeouts;

protected:
    // Records first, then forwards to the base slot, so the dialog's own handling of the reply
    // still runs and the override only adds the record.
    void Slot_RecvMessage(
        QString& port, unsigned int type, unsigned int operation, QByteArray& reply) override
    {
        replies.append({type, operation, reply});
        qxPublicConfig::Slot_RecvMessage(port, type, operation, reply);
    }
    void Slot_RecvTimeout(QString& port, unsigned int type, unsigned int operation) override
    {
        timeouts.append({type, operation, QByteArray()});
        qxPublicConfig::Slot_RecvTimeout(port, type, operation);
    }
};

using BlockingCall = std::function<bool(qxPublicConfig&, QString&)>;

// One case of the blocking test: the call to make, the exact line the simulator must receive and
// its fixed answer, and what the call must return, leave in its output, hand the reader as
// time-out and write to the log.
struct BlockingRow {
    const char* name;
    BlockingCall call;
    QByteArray line; // as the probe receives it, without CR
    QByteArray reply; // what the probe answers
    // The time-out the method must pass to the reader, for example 5000 for most commands, 21200
    // for JAA,8192,1 and 50000 for MSS, HSS, RAD, CZR and GSM.
    int timeoutMs;
    bool ok;
    // Expected output after the call; kPrev means the method left the string untouched, an empty
    // string would mean it cleared it.
    QString outAfter; // the output starts as "prev"
    // False only for the ExecMES1 row, whose reply does not appear as an Rx line in the pane.
    bool rxLine; // an Rx line is logged
};

// Seed for every output string, so a test can tell an untouched output (still "prev") from a
// cleared one (empty) or an overwritten one.
const QString kPrev = QStringLiteral("prev");

// clang-format off
const QList<BlockingRow>& BlockingRows()
{
    using Q = qxPublicConfig;
    // Built once on first use and kept, so blocking_data and blocking index the same list. The
    // rows fix how each method parses: ExecVER keeps the text after the last comma
    // ("OK00,VTR2,V2.10" gives "V2.10"), ExecVER1 after the first ("OK00,5.00,7" gives "5.00,7"),
    // ExecSTR 31 accepts ER10 while ExecSTR 3 refuses it, ExecMES fails on "OK00,ER10", ExecCKR
    // fails on "OK01", ExecRGM succeeds on "ER84,1;2" and ExecRGU joins with a blank instead of a
    // comma.
    static const QList<BlockingRow> rows = {
        {"ExecCommand ok", [](Q& d, QString&) { return d.ExecCommand("SEN,1\r"); }, "SEN,1", "OK00", 5000, true, kPrev, true},
        {"ExecCommand error", [](Q& d, QString&) { return d.ExecCommand("SEN,1\r"); }, "SEN,1", "ER10", 5000, false, kPrev, true},
        {"ExecVER ok", [](Q& d, QString& o) { return d.ExecVER(o); }, "VER", "OK00,1.2.3", 5000, true, "1.2.3", true},
        {"ExecVER last comma", [](Q& d, QString& o) { return d.ExecVER(o); }, "VER", "OK00,VTR2,V2.10", 5000, true, "V2.10", true},
        {"ExecVER error kept whole", [](Q& d, QString& o) { return d.ExecVER(o); }, "VER", "ER10", 5000, false, "ER10", true},
        {"ExecVID", [](Q& d, QString& o) { return d.ExecVID(o); }, "VID,1", "OK00,VTR2,5.00.10", 5000, true, "5.00.10", true},
        {"ExecVER1 first comma", [](Q& d, QString& o) { return d.ExecVER1(o); }, "VER,1", "OK00,5.00,7", 5000, true, "5.00,7", true},
        {"ExecVER1 error", [](Q& d, QString& o) { return d.ExecVER1(o); }, "VER,1", "ER10", 5000, false, "ER10", true},
        {"ExecSTR 31 accepts ER10", [](Q& d, QString& o) { return d.ExecSTR("31", o); }, "STR,31", "ER10", 5000, true, "ER10", true},
        {"ExecSTR 3 refuses ER10", [](Q& d, QString& o) { return d.ExecSTR("3", o); }, "STR,3", "ER10", 5000, false, "ER10", true},
        {"ExecSTR 3 ok", [](Q& d, QString& o) { return d.ExecSTR("3", o); }, "STR,3", "OK00,5", 5000, true, "OK00,5", true},
        {"ExecMDS ok", [](Q& d, QString&) { return d.ExecMDS("7"); }, "MDS,7", "OK00", 5000, true, kPrev, true},
        {"ExecMDS error", [](Q& d, QString&) { return d.ExecMDS("7"); }, "MDS,7", "ER10", 5000, false, kPrev, true},
        {"ExecJAAQuery", [](Q& d, QString& o) { return d.ExecJAAQuery(o); }, "JAA", "OK00,12", 5000, true, "OK00,12", true},
        {"ExecJAA", [](Q& d, QString& o) { return d.ExecJAA(8192, 1, o); }, "JAA,8192,1", "OK00,1,2", 21200, true, "OK00,1,2", true},
        {"ExecJWA error", [](Q& d, QString& o) { return d.ExecJWA(512, 6, o); }, "JWA,512,6", "ER20", 12423, false, "ER20", true},
        {"ExecSWD", [](Q& d, QString&) { return d.ExecSWD("18"); }, "SWD,18", "OK00", 5000, true, kPrev, true},
        {"ExecMSS data holding ER", [](Q& d, QString& o) { return d.ExecMSS("1", o); }, "MSS,1", "OK00,BERRY", 50000, false, "OK00,BERRY", true},
        {"ExecHSS no status code", [](Q& d, QString& o) { return d.ExecHSS("2", o); }, "HSS,2", "1,2,3", 50000, true, "1,2,3", true},
        {"ExecRAD", [](Q& d, QString& o) { return d.ExecRAD("3", o); }, "RAD,3", "OK00,4", 50000, true, "OK00,4", true},
        {"ExecCZR", [](Q& d, QString& o) { return d.ExecCZR(3, o); }, "CZR,3", "OK00,0", 50000, true, "OK00,0", true},
        {"ExecGSM", [](Q& d, QString&) { return d.ExecGSM("1"); }, "GSM,1", "OK00", 50000, true, kPrev, true},
        {"ExecMCH", [](Q& d, QString&) { return d.ExecMCH("05"); }, "MCH,05", "OK00", 5000, true, kPrev, true},
        {"ExecCMR11 ok", [](Q& d, QString& o) { return d.ExecCMR11(o); }, "CMR,11", "OK00,Panel", 5000, true, "Panel", true},
        {"ExecCMR11 error untouched", [](Q& d, QString& o) { return d.ExecCMR11(o); }, "CMR,11", "ER10", 5000, false, kPrev, true},
        {"ExecRPR", [](Q& d, QString& o) { return d.ExecRPR(o); }, "RPR", "OK00,SIM0001", 5000, true, "SIM0001", true},
        {"ExecRPR error untouched", [](Q& d, QString& o) { return d.ExecRPR(o); }, "RPR", "ER10", 5000, false, kPrev, true},
        {"ExecRPR no ID untouched", [](Q& d, QString& o) { return d.ExecRPR(o); }, "RPR", "OK00,", 5000, false, kPrev, true},
        {"ExecRGM ER84", [](Q& d, QString& o) { return d.ExecRGM(o); }, "RGM", "ER84,1;2", 5000, true, "1;2", true},
        {"ExecRGM error untouched", [](Q& d, QString& o) { return d.ExecRGM(o); }, "RGM", "ER10", 5000, false, kPrev, true},
        {"ExecRGU blank separator", [](Q& d, QString&) { return d.ExecRGU("1;2"); }, "RGU 1;2", "OK00", 5000, true, kPrev, true},
        {"ExecTYP without comma", [](Q& d, QString& o) { return d.ExecTYP(o); }, "TYP", "OK00", 5000, true, "OK00", true},
        {"ExecTYP model", [](Q& d, QString& o) { return d.ExecTYP(o); }, "TYP", "OK00,VTR2-K40", 5000, true, "VTR2-K40", true},
        {"ExecTYP error untouched", [](Q& d, QString& o) { return d.ExecTYP(o); }, "TYP", "ER10", 5000, false, kPrev, true},
        {"ExecCMR value", [](Q& d, QString& o) { return d.ExecCMR("11", o); }, "CMR,11", "OK00,Chan", 5000, true, "Chan", true},
        {"ExecCMR error whole", [](Q& d, QString& o) { return d.ExecCMR("11", o); }, "CMR,11", "ER10", 5000, false, "ER10", true},
        {"ExecCMW white accepts ER10", [](Q& d, QString&) { return d.ExecCMW("15", "0.329"); }, "CMW,15,0.329", "ER10", 8000, true, kPrev, true},
        {"ExecCMW name refuses ER10", [](Q& d, QString&) { return d.ExecCMW("11", "x"); }, "CMW,11,x", "ER10", 8000, false, kPrev, true},
        {"ExecCMW matrix", [](Q& d, QString&) { return d.ExecCMW("0", "1.0"); }, "CMW,0,1.0", "OK00", 8000, true, kPrev, true},
        {"ExecSCS", [](Q& d, QString&) { return d.ExecSCS("4,60.00"); }, "SCS,4,60.00", "OK00", 5000, true, kPrev, true},
        {"ExecFSC", [](Q& d, QString&) { return d.ExecFSC("1"); }, "FSC,1", "OK00", 5000, true, kPrev, true},
        {"ExecXYZ", [](Q& d, QString& o) { return d.ExecXYZ(o); }, "XYZ", "OK00,1", 10000, true, "OK00,1", true},
        {"ExecMES error", [](Q& d, QString& o) { return d.ExecMES(o); }, "MES", "ER10", 10000, false, "ER10", true},
        {"ExecMES both codes", [](Q& d, QString& o) { return d.ExecMES(o); }, "MES", "OK00,ER10", 10000, false, "OK00,ER10", true},
        {"ExecMES1", [](Q& d, QString& o) { return d.ExecMES1(o, nullptr); }, "MES,1", "OK00,P1,0,0.3127,0.3290,100,0,0", 10000, true, "OK00,P1,0,0.3127,0.3290,100,0,0", false},
        {"ExecRAW", [](Q& d, QString&) { return d.ExecRAW(); }, "RAW", "OK00", 5000, true, kPrev, true},
        {"ExecFCS empty argument", [](Q& d, QString&) { return d.ExecFCS(QString()); }, "FCS", "OK00", 5000, true, kPrev, true},
        {"ExecFCS with argument", [](Q& d, QString&) { return d.ExecFCS("0"); }, "FCS,0", "OK00", 5000, true, kPrev, true},
        {"ExecCKR", [](Q& d, QString&) { return d.ExecCKR(); }, "CKR", "OK01", 5000, false, kPrev, true},
        {"ExecMSC", [](Q& d, QString&) { return d.ExecMSC("16"); }, "MSC,16", "OK00", 5000, true, kPrev, true},
        {"ExecPRE", [](Q& d, QString&) { return d.ExecPRE("1"); }, "PRE,1", "OK00", 5000, true, kPrev, true},
        {"ExecMVS any reply", [](Q& d, QString& o) { return d.ExecMVS("60.00", o); }, "MVS,60.00", "ER10", 5000, true, "ER10", true},
        {"ExecVSN", [](Q& d, QString&) { return d.ExecVSN("100"); }, "VSN,100,0", "OK00", 5000, true, kPrev, true},
        {"ExecVSN error", [](Q& d, QString&) { return d.ExecVSN("100"); }, "VSN,100,0", "ER10", 5000, false, kPrev, true},
        {"ExecINI", [](Q& d, QString&) { return d.ExecINI(); }, "INI", "OK00", 5000, true, kPrev, true},
        {"ExecRSD", [](Q& d, QString& o) { return d.ExecRSD(o); }, "RSD", "OK00,1,2", 5000, true, "OK00,1,2", true},
        {"ExecJAD", [](Q& d, QString& o) { return d.ExecJAD(o); }, "JAD", "OK00,30.0,-45.2", 5000, true, "OK00,30.0,-45.2", true},
    };
    return rows;
}

using TypedCall = std::function<void(qxPublicConfig&, int)>;

// One case of the typed test: the Send* call, the line the probe must receive, the type the
// request must be tagged with, and its time-out; the operation code is passed in by the test.
struct TypedRow {
    const char* name;
    TypedCall call;
    QByteArray line;
    // For STR and MDS the type depends on the argument: STR 3 gives 7, STR 5 gives 9 and any other
    // STR gives 4; MDS 0, 1, 6, 7 and 8 give 19 to 23, and any other MDS gives 19.
    unsigned int type;
    int timeoutMs;
};

const QList<TypedRow>& TypedRows()
{
    using Q = qxPublicConfig;
    // Several rows expect a fixed line whatever text is passed: SendRPR("7") must still send
    // "RPR,1", SendXYZ and SendMES ignore "ignored", and SendCommand with type 99 must be tagged
    // 33 with a 10000 ms time-out.
    static const QList<TypedRow> rows = {
        {"SendIDO", [](Q& d, int op) { d.SendIDO(op); }, "IDO", 1, 5000},
        {"SendRPR ignores its text", [](Q& d, int op) { d.SendRPR("7", op); }, "RPR,1", 2, 5000},
        {"SendIDP ignores its text", [](Q& d, int op) { d.SendIDP(QString(), op); }, "IDP,1", 3, 5000},
        {"SendSTR 0", [](Q& d, int op) { d.SendSTR("0", op); }, "STR,0", 4, 5000},
        {"SendSTR 3", [](Q& d, int op) { d.SendSTR("3", op); }, "STR,3", 7, 5000},
        {"SendSTR 5", [](Q& d, int op) { d.SendSTR("5", op); }, "STR,5", 9, 5000},
        {"SendSTR other", [](Q& d, int op) { d.SendSTR("31", op); }, "STR,31", 4, 5000},
        {"SendMDS 0", [](Q& d, int op) { d.SendMDS("0", op); }, "MDS,0", 19, 5000},
        {"SendMDS 1", [](Q& d, int op) { d.SendMDS("1", op); }, "MDS,1", 20, 5000},
        {"SendMDS 6", [](Q& d, int op) { d.SendMDS("6", op); }, "MDS,6", 21, 5000},
        {"SendMDS 7", [](Q& d, int op) { d.SendMDS("7", op); }, "MDS,7", 22, 5000},
        {"SendMDS 8", [](Q& d, int op) { d.SendMDS("8", op); }, "MDS,8", 23, 5000},
        {"SendMDS other", [](Q& d, int op) { d.SendMDS("2", op); }, "MDS,2", 19, 5000},
        {"SendMCH", [](Q& d, int op) { d.SendMCH("03", op); }, "MCH,03", 24, 5000},
        {"SendSCS", [](Q& d, int op) { d.SendSCS("1", op); }, "SCS,1", 25, 5000},
        {"SendFSC", [](Q& d, int op) { d.SendFSC("2", op); }, "FSC,2", 26, 5000},
        {"SendSNF", [](Q& d, int op) { d.SendSNF("3", op); }, "SNF,3", 27, 5000},
        {"SendARSPair", [](Q& d, int op) { d.SendARSPair("1", "2", op); }, "ARS,1,2", 28, 5000},
        {"SendARS", [](Q& d, int op) { d.SendARS("1", op); }, "ARS,1", 29, 5000},
        {"SendMSS", [](Q& d, int op) { d.SendMSS("4", op); }, "MSS,4", 30, 5000},
        {"SendXYZ", [](Q& d, int op) { d.SendXYZ("ignored", op); }, "XYZ", 31, 5000},
        {"SendMES", [](Q& d, int op) { d.SendMES("ignored", op); }, "MES", 32, 10000},
        {"SendMES1", [](Q& d, int op) { d.SendMES1("ignored", op); }, "MES,1", 32, 10000},
        {"SendCommand", [](Q& d, int op) { d.SendCommand("MES,1\r", op, 99); }, "MES,1", 33, 10000},
        {"SendJAD", [](Q& d, int op) { d.SendJAD(QString(), op); }, "JAD", 34, 10000},
        {"SendZRC", [](Q& d, int op) { d.SendZRC(QString(), op); }, "ZRC", 35, 10000},
        {"SendFGD", [](Q& d, int op) { d.SendFGD(",1", op); }, "FGD,1", 36, 5000},
        {"SendFFD", [](Q& d, int op) { d.SendFFD(QString(), op); }, "FFD", 37, 5000},
        {"SendFSD", [](Q& d, int op) { d.SendFSD(",1,512,1", op); }, "FSD,1,512,1", 38, 5000},
        {"SendCOM", [](Q& d, int op) { d.SendCOM("1", op); }, "COM,1", 39, 5000},
        {"SendRST", [](Q& d, int op) { d.SendRST(QString(), op); }, "RST", 40, 5000},
        {"SendVER", [](Q& d, int op) { d.SendVER(QString(), op); }, "VER", 41, 5000},
    };
    return rows;
}
// clang-format on

QString PaneText(qxPublicConfig& d)
{
    // Plain text of the dialog's log pane; every Tx, Rx and time-out check reads it.
    return d.GetTextLog()->toPlainText();
}

} // namespace

// Holds one simulator for the whole run and the list the tap fills; the tap is global, so calls
// gathers the exchanges of every dialog and every reader, which is why each test starts from a
// cleared list.
class tst_Commands : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimProbe> probe;
    QList<ProbeTransportCall> calls;

    // Fixes the model's answer to one exact line, given without CR, under the simulator's lock
    // that guards the model.
    void SetReply(const QByteArray& line, const QByteArray& reply)
    {
        auto lock = probe->Sim().Lock();
        probe->Model().fixedReplies[line] = reply;
    }

private slots:
    // Set up once for all tests; QVERIFY ends the run here if the simulator does not start or the
    // shared port cannot be opened.
    void initTestCase()
    {
        probe.reset(new SimProbe);
        QVERIFY(probe->IsStarted());
        QVERIFY(probe->OpenSharedPort());
        qxCfgData::GetInstance()->debugEnabled = true;
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& c) { calls.append(c); });
    }

    void cleanupTestCase()
    {
        // The tap is removed before the simulator is destroyed, so no late transport call appends
        // to the list of a finished test object.
        qxPublicConfig::SetTransportTap(nullptr);
        probe.reset();
    }

    // The wait comes first because a test may end with an exchange still running (busyRefusal's
    // late answer, portGuard's timed-out request); clearing before it would let that tail land in
    // the next test's records.
    void init()
    {
        QVERIFY(SimProbe::WaitSharedPortFree());
        calls.clear();
        probe->Sim().ClearFaults();
        probe->Sim().ClearReceived();
        auto lock = probe->Sim().Lock();
        probe->Model().fixedReplies.clear();
    }

    void blocking_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < BlockingRows().size(); ++i)
            QTest::newRow(BlockingRows().at(i).name) << i;
    }
    // For each row it fixes the reply and calls the method with out seeded to "prev". It then
    // checks the return value and the output, that the probe got exactly one line, and that
    // exactly one non-async transport call carried the line plus CR, with CR as terminator and the
    // row's time-out.
    void blocking()
    {
        QFETCH(int, row);
        const BlockingRow& r = BlockingRows().at(row);
        SetReply(r.line, r.reply);
        RecordingDialog d;
        QString out = kPrev;

        QCOMPARE(r.call(d, out), r.ok);
        QCOMPARE(out, r.outAfter);

        QCOMPARE(probe->Sim().ReceivedCommands(), QList<QByteArray>{r.line});
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, r.line + '\r');
        QCOMPARE(calls.first().terminator, '\r');
        QCOMPARE(calls.first().timeoutMs, r.timeoutMs);
        QVERIFY(!calls.first().async);

        const QString pane = PaneText(d);
        // Only MES,1 is logged with a "Sync:" prefix, and the Tx count includes the prefix and the
        // CR: "MES,1" logs as " Tx 11--- Sync:MES,1" (5 + 5 + 1 = 11), while "VER" logs as " Tx
        // 4--- VER".
        const bool sync = r.line == "MES,1";
        const QString sent
            = (sync ? QStringLiteral("Sync:") : QString()) + QString::fromLatin1(r.line) + '\r';
        QVERIFY2(pane.contains(QStringLiteral(" Tx %1--- %2").arg(sent.size()).arg(sent.chopped(1))),
            qPrintable(pane));
        // The Rx count is the reply without CR, for example " Rx 4--- OK00".
        const QString rx
            = QStringLiteral(" Rx %1--- %2").arg(r.reply.size()).arg(QString::fromLatin1(r.reply));
        QCOMPARE(pane.contains(rx), r.rxLine);
        QVERIFY(!pane.contains(QLatin1String("time out")));
        // Blocking exchanges never reach the typed reply slots.
        QVERIFY(d.replies.isEmpty());
    }

    // DeviceModel is a global that a successful TYP sets; a failing TYP must leave both it and the
    // output string as they were.
    void typeRecordDeviceModel()
    {
        RecordingDialog d;
        QString out;
        SetReply("TYP", "OK00,VTR2-K40");
        QVERIFY(d.ExecTYP(out));
        QCOMPARE(DeviceModel, QStringLiteral("VTR2-K40"));
        SetReply("TYP", "ER10");
        out = kPrev;
        QVERIFY(!d.ExecTYP(out));
        QCOMPARE(out, kPrev);
        QCOMPARE(DeviceModel, QStringLiteral("VTR2-K40"));
    }

    // With a non-null pointer, ExecMES1 replaces "none" with a non-negative decimal integer;
    // toInt's ok flag proves the text parsed as a number.
    void mes1ElapsedTime()
    {
        RecordingDialog d;
        QString out, elapsed = QStringLiteral("none");
        QVERIFY(d.ExecMES1(out, &elapsed));
        bool ok = false;
        QVERIFY(elapsed.toInt(&ok) >= 0);
        QVERIFY(ok);
        QVERIFY(out.startsWith(QLatin1String("OK00")));
    }

    // Channel 4 is edited under the lock, which the inner block releases before the dialog needs
    // the simulator to answer CMR,13.
    void allChannelsDump()
    {
        {
            auto lock = probe->Sim().Lock();
            probe->Model().channels[4].name = QStringLiteral("Four");
            probe->Model().channels[4].matrix[1] = 2.5; // register 1: X2
            probe->Model().channels[4].whiteLv = 160;
        }
        RecordingDialog d;
        MemoryCHMap map;
        QVERIFY(d.ExecCMR13(map));
        // The whole dump of 100 channels comes in one exchange with a 10000 ms time-out.
        QCOMPARE(calls.first().timeoutMs, 10000);
        QCOMPARE(map.size(), 100);
        QCOMPARE(map[0].name, QStringLiteral("Standard"));
        QCOMPARE(map[4].channel, 4);
        QCOMPARE(map[4].name, QStringLiteral("Four"));
        // Register 1 is stored at the position MatrixIndexOfRegister gives for it, not read at
        // matrix index 1 directly.
        QCOMPARE(map[4].matrix[MemoryCHInfo::MatrixIndexOfRegister(1)], 2.5f);
        QCOMPARE(map[4].whiteLv, 160.0f);
        // The pointer overload works the same way, and a null map is refused.
        QVERIFY(d.ExecCMR13(&map));
        QVERIFY(!d.ExecCMR13(static_cast<MemoryCHMap*>(nullptr)));

        // On an error reply the map stays empty.
        SetReply("CMR,13", "ER10");
        map.clear();
        QVERIFY(!d.ExecCMR13(map));
        QVERIFY(map.isEmpty());
    }

    void typed_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < TypedRows().size(); ++i)
            QTest::newRow(TypedRows().at(i).name) << i;
    }
    // commandType is seeded with 77 so the test can see which calls overwrite it: only STR and MDS
    // set it to their reply type. Every call must be async, tagged with the row's type and
    // operation 4, and set operationCode to 4 and lastCommandType to the type.
    void typed()
    {
        QFETCH(int, row);
        const TypedRow& r = TypedRows().at(row);
        RecordingDialog d;
        d.commandType = 77;
        r.call(d, 4);

        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, r.line + '\r');
        QVERIFY(calls.first().async);
        QCOMPARE(calls.first().type, r.type);
        QCOMPARE(calls.first().operation, 4u);
        QCOMPARE(calls.first().timeoutMs, r.timeoutMs);
        QCOMPARE(d.operationCode, 4);
        QCOMPARE(d.lastCommandType, r.type);
        const bool setsCommandType = r.line.startsWith("STR") || r.line.startsWith("MDS");
        QCOMPARE(d.commandType, setsCommandType ? int(r.type) : 77);
        // Typed sends have no "Sync:" prefix; the count includes the CR, so "MES,1" logs as " Tx
        // 6--- MES,1".
        QVERIFY(
            PaneText(d).contains(QStringLiteral(" Tx %1--- %2").arg(r.line.size() + 1).arg(QString(r.line))));

        // The reply comes back tagged with the type and operation code.
        QVERIFY(WaitFor([&] { return !d.replies.isEmpty(); }, 5000));
        QCOMPARE(d.replies.first().type, r.type);
        QCOMPARE(d.replies.first().operation, 4u);
        QCOMPARE(probe->Sim().ReceivedCommands(), QList<QByteArray>{r.line});
    }

    // SendCMR11 takes no operation: the request is tagged type 42 with operation 0 and the reply
    // carries 0, while the operationCode set by SetOperateType(6) stays 6.
    void cmr11TypedKeepsOperationCode()
    {
        RecordingDialog d;
        d.SetOperateType(6);
        d.SendCMR11();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, QByteArray("CMR,11\r"));
        QCOMPARE(calls.first().type, 42u);
        QCOMPARE(calls.first().operation, 0u);
        QCOMPARE(d.operationCode, 6);
        QVERIFY(WaitFor([&] { return !d.replies.isEmpty(); }, 5000));
        QCOMPARE(d.replies.first().operation, 0u);
    }

    // While the dialog's own typed request is outstanding every command
    // method refuses: nothing sent, nothing logged, outputs untouched.
    void busyRefusal()
    {
        // Muted so the MES request stays outstanding for the whole test.
        probe->Sim().SetMute(true);
        RecordingDialog d;
        d.SendMES(QString(), 4);
        QVERIFY(d.PortBusy());
        // The log and the calls are cleared after the MES send, so what follows shows only what
        // the refused calls did.
        d.GetTextLog()->clear();
        calls.clear();

        QString out = kPrev;
        QVERIFY(!d.ExecVER(out));
        QVERIFY(!d.ExecSTR(QStringLiteral("3"), out));
        QVERIFY(!d.ExecCMR(QStringLiteral("11"), out));
        QVERIFY(!d.ExecMES1(out, nullptr));
        QVERIFY(!d.ExecMDS(QStringLiteral("0")));
        QVERIFY(!d.ExecExpect("\x7f", "\x79"));
        QVERIFY(!d.ExecExpectLogged(QStringLiteral("\x7f"), QStringLiteral("y")));
        MemoryCHMap map;
        QVERIFY(!d.ExecCMR13(map));
        QCOMPARE(out, kPrev);

        // Typed sends are refused too, so operationCode and lastCommandType still hold MES's 4 and
        // 32.
        d.SendSTR(QStringLiteral("5"), 9);
        d.SendCMR11();
        QCOMPARE(d.operationCode, 4);
        QCOMPARE(d.lastCommandType, 32u);

        QVERIFY(calls.isEmpty());
        QVERIFY(PaneText(d).isEmpty());
        // The wait's result is ignored because MES may already have been received; the extra 100
        // ms gives any command sent by mistake time to arrive before the list is compared.
        WaitFor([&] { return !probe->Sim().ReceivedCommands().isEmpty(); }, 2000);
        WaitMs(100);
        QCOMPARE(probe->Sim().ReceivedCommands(), QList<QByteArray>{"MES"});

        // End the outstanding request with a late answer.
        probe->Sim().SendRaw("OK00\r");
        // The late answer ends the outstanding request; it reaches the reply slot exactly once.
        QVERIFY(WaitFor([&] { return !d.PortBusy(); }, 5000));
        QCOMPARE(d.replies.size(), 1);
    }

    // Another dialog's typed request on the shared port: this dialog's
    // methods wait for it to end (reply or time-out and drain), then run;
    // the exchanges never interleave.
    void portGuard()
    {
        // The 400 ms delay keeps a's MES outstanding when b looks at the port, and b reports it
        // busy although the request is a's.
        RecordingDialog a, b;
        probe->Sim().SetDelayMs(400);
        a.SendMES(QString(), 4);
        QVERIFY(b.PortBusy());
        QString out = kPrev;
        // b's blocking call waits for a's reply first, so a has its one reply and the probe saw
        // MES before VER.
        QVERIFY(b.ExecVER(out));
        QCOMPARE(a.replies.size(), 1);
        QCOMPARE(probe->Sim().ReceivedCommands(), (QList<QByteArray>{"MES", "VER"}));
        // Muted, a's second MES times out; SendMCH waits for that time-out before sending, so
        // operationCode is already set when it returns.
        probe->Sim().SetMute(true);
        a.SendMES(QString(), 4);
        b.SendMCH(QStringLiteral("01"), 4);
        QCOMPARE(b.operationCode, 4); // sent once a's request had timed out
        QVERIFY(WaitFor([&] { return probe->Sim().ReceivedCommands().size() == 4; }, 2000));
        QCOMPARE(probe->Sim().ReceivedCommands().mid(2), (QList<QByteArray>{"MES", "MCH,01"}));
        QVERIFY(WaitFor([&] { return !b.PortBusy(); }, 5000));
        QVERIFY(SimProbe::WaitSharedPortFree());
        probe->Sim().SetMute(false);
        probe->Sim().ClearReceived();
        b.GetTextLog()->clear();

        // During a blocking exchange of `a` (which runs the event loop),
        // `b` is refused by a timer-driven call. The probe answers `a` once
        // that call is over.
        probe->Sim().SetMute(true);
        // The answer that ends a's blocking VER once the nested call is done; verSent fires when
        // the probe has received exactly one VER.
        const auto answerVer = [&] { probe->Sim().SendRaw("OK00,VTR2,V2.10\r"); };
        const auto verSent = [&] { return probe->Sim().ReceivedCommands().count("VER") == 1; };
        bool bResult = true;
        bool bRan = false;
        // The callback runs while a.ExecVER is waiting, once VER has reached the probe: b's TYP is
        // refused without sending or logging, and only then is VER answered.
        When(&a, verSent, [&] {
            bRan = true;
            QString model;
            bResult = b.ExecTYP(model);
            answerVer();
        });
        QVERIFY(a.ExecVER(out));
        QVERIFY(bRan);
        QVERIFY(!bResult);
        QVERIFY(PaneText(b).isEmpty());
        QCOMPARE(probe->Sim().ReceivedCommands().count("TYP"), 0);

        // The same holds for the waiting dialog's own timers.
        bool ownResult = true;
        bRan = false;
        calls.clear();
        a.GetTextLog()->clear();
        probe->Sim().ClearReceived();
        // a's own nested calls are refused as well: its TYP fails and its SendMES(…, 6) sends
        // nothing, so only the VER call is recorded and a's operationCode stays 4 from its earlier
        // MES.
        When(&a, verSent, [&] {
            bRan = true;
            QString model;
            ownResult = a.ExecTYP(model);
            a.SendMES(QString(), 6);
            answerVer();
        });
        QVERIFY(a.ExecVER(out));
        QVERIFY(bRan);
        QVERIFY(!ownResult);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(a.GetTextLog()->toPlainText().count(QLatin1String(" Tx ")), 1);
        QVERIFY(!a.PortBusy());
        QCOMPARE(a.operationCode, 4); // still the code of the first request
        WaitMs(100);
        QCOMPARE(probe->Sim().ReceivedCommands().count("TYP"), 0);
        QCOMPARE(probe->Sim().ReceivedCommands().count("MES"), 0); // the nested request was refused
    }

    // With the probe muted, MDS fails with the time-out line; the Tx line (6 counting the CR) is
    // still logged, no Rx line is, and the pane's HTML carries red for the error.
    void silence()
    {
        probe->Sim().SetMute(true);
        RecordingDialog d;
        QVERIFY(!d.ExecMDS(QStringLiteral("0")));
        const QString pane = PaneText(d);
        QVERIFY(pane.contains(QLatin1String("Command execution error time out!")));
        QVERIFY(pane.contains(QLatin1String(" Tx 6--- MDS,0")));
        QVERIFY(!pane.contains(QLatin1String(" Rx ")));
        QVERIFY(d.GetTextLog()->toHtml().contains(QLatin1String("#ff0000")));

        // Cleared outputs are empty after a time-out, kept ones keep the old text.
        QVERIFY(SimProbe::WaitSharedPortFree());
        QString cleared = kPrev;
        QVERIFY(!d.ExecSTR(QStringLiteral("3"), cleared));
        QVERIFY(cleared.isEmpty());
        QVERIFY(SimProbe::WaitSharedPortFree());
        QString kept = kPrev;
        QVERIFY(!d.ExecRSD(kept));
        QCOMPARE(kept, kPrev);
    }

    // A mode command that went unanswered may still have switched the
    // probe (a probe that switches slowly): the mode is not known any more,
    // so the next measurement in the old mode sends it again, and once set
    // it is not sent again.
    void unansweredModeIsSentAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("answered after the wait") << "slow";
        QTest::newRow("refused by the probe") << "error";
    }
    // XYZ is set first. The switch to XyLv then fails either by a 5800 ms delay, longer than MDS's
    // 5000 ms time-out, or by an ER10 answer. After the faults are cleared and the port is free
    // (scaled 6000 covers the 5800 delay), XYZ is asked for twice but MDS must reach the probe
    // only once.
    void unansweredModeIsSentAgain()
    {
        QFETCH(QString, fault);
        RecordingDialog d;
        QVERIFY(d.EnsureDisplayMode(DisplayMode::XYZ));
        if (fault == "slow")
            probe->Sim().SetDelayMs(5800);
        else
            probe->Sim().SetErrorFor("MDS", "ER10");
        QVERIFY(!d.EnsureDisplayMode(DisplayMode::XyLv));
        probe->Sim().ClearFaults();
        QVERIFY(SimProbe::WaitSharedPortFree(TintaroTest::Scaled(6000)));
        probe->Sim().ClearReceived();
        QVERIFY(d.EnsureDisplayMode(DisplayMode::XYZ));
        QVERIFY(d.EnsureDisplayMode(DisplayMode::XYZ));
        // The expected line is built from ProbeReply::ModeCode so the test does not depend on the
        // code's value.
        const QByteArray xyz = "MDS," + ProbeReply::ModeCode(DisplayMode::XYZ).toLatin1();
        QCOMPARE(probe->Sim().ReceivedCommands(), QList<QByteArray>({xyz}));
    }

    // Stop or the window's close while a command still waits for another
    // reader's exchange: the command gives up at once and sends nothing.
    void abortedWaitForThePortSendsNothing()
    {
        // Unscaled so the delay is real time and outlasts the abort that fires after 100 ms.
        probe->Sim().SetDelayMs(TintaroTest::Unscaled(1500)); // real time, against the abort below
        // A separate reader on the instrument port holds the port with an async TYP whose 60000 ms
        // time-out outlasts the delayed answer.
        SerialPortReader holder(SerialPortHolder::GetInstance()->GetInstrumentPort());
        holder.SendCommandAsync(1, 2, "TYP\r", '\r', 60000); // answered within its time-out
        RecordingDialog d;
        QTimer::singleShot(100, &d, [&d] { d.AbortWait(); });
        QElapsedTimer clock;
        clock.start();
        QString out;
        QVERIFY(!d.ExecVER1(out));
        // Not after the other exchange had ended.
        QVERIFY2(holder.IsBusy(), qPrintable(QString::number(clock.elapsed())));
        QVERIFY(WaitFor([&] { return !holder.IsBusy(); }, 5000));
        // Only TYP reached the probe; the aborted VER,1 was never sent.
        QCOMPARE(probe->Sim().ReceivedCommands(), QList<QByteArray>({"TYP"}));
    }

    // The simulator's own answers to the sampling and spectrum commands.
    void simulatedSamplingAndSpectrum()
    {
        // RSD answers 401 comma-separated values after "OK00,", JWA and JAA return one record per
        // sample after the 8-character header, and a count of 0 is refused with ER10.
        RecordingDialog d;
        QString out;
        QVERIFY(d.ExecRSD(out));
        QVERIFY(out.startsWith(QLatin1String("OK00,")));
        QCOMPARE(out.mid(5).split(QLatin1Char(',')).size(), 401);
        QVERIFY(d.ExecJWA(64, 6, out)); // 8-character header, "X,Y,Z;" records
        QCOMPARE(out.mid(8).split(QLatin1Char(';'), Qt::SkipEmptyParts).size(), 64);
        QVERIFY(d.ExecJAA(128, 1, out)); // 8-character header, "v," values
        QCOMPARE(out.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts).size(), 128);
        QVERIFY(!d.ExecJWA(0, 6, out));
        QCOMPARE(out, QStringLiteral("ER10"));
        QVERIFY(d.ExecJAD(out));
        QVERIFY(d.ExecCZR(2, out));
    }

    // The time-out of a capture covers the sampling and the reply's transfer
    // at the port's line speed, with the simulator's own reply as the
    // measure of its size: 8192 records at 115200 baud take about 19 s on
    // the line alone.
    void samplingTimeOutCoversTheTransfer_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("baud");
        QTest::newRow("8192 at 115200") << 8192 << 1 << 115200;
        QTest::newRow("4096 at 9600") << 4096 << 1 << 9600;
        QTest::newRow("32767, d 100 at 115200") << 32767 << 100 << 115200;
        QTest::newRow("1024 at 921600") << 1024 << 1 << 921600;
    }

    // bytes is the simulator's own answer plus 1 for the CR. Sampling runs at 3072 samples per
    // second and each byte takes 10 bit times on the line. For example, 8192 samples at interval 1
    // give 8192 × 1000 / 3072 ≈ 2667 ms of sampling. The time-out must be at least the need plus
    // 5000 ms and at most 10000 plus twice the need.
    void samplingTimeOutCoversTheTransfer()
    {
        QFETCH(int, count);
        QFETCH(int, interval);
        QFETCH(int, baud);
        ProbeModel model;
        const int bytes
            = model.Answer(QStringLiteral("JWA,%1,%2").arg(count).arg(interval).toLatin1()).size() + 1;
        const double samplingMs = double(count) * interval * 1000.0 / 3072.0;
        const double wireMs = bytes * 10.0 * 1000.0 / baud;
        const int timeout
            = qxPublicConfig::SamplingTimeoutMs(count, interval, baud, qxPublicConfig::kJwaBytesPerSample);
        QVERIFY2(timeout >= samplingMs + wireMs + 5000,
            qPrintable(QString("time-out %1 ms for %2 ms of sampling and %3 ms on the line")
                           .arg(timeout)
                           .arg(samplingMs)
                           .arg(wireMs)));
        // Not unbounded either: the fixed 10 s plus at most twice the need.
        QVERIFY(timeout <= 10000 + 2 * (samplingMs + wireMs));
    }

    // A reply paced at the line speed (256 records at 115200 baud, about
    // 0.6 s on the line) arrives within the capture's time-out, which the
    // command takes from the port.
    void pacedCaptureArrivesWithinItsTimeOut()
    {
        // pacedWire makes the simulator send its answer at line speed, so the elapsed time must be
        // at least the wire time of the received text plus CR.
        probe->Sim().Edit([](ProbeModel& m) { m.pacedWire = true; });
        RecordingDialog d;
        QString out;
        QElapsedTimer clock;
        clock.start();
        const bool ok = d.ExecJWA(256, 1, out);
        const qint64 elapsed = clock.elapsed();
        // Pacing is turned off before any check, so a failed check does not leave the simulator
        // slow for later tests.
        probe->Sim().Edit([](ProbeModel& m) { m.pacedWire = false; });
        QVERIFY(ok);
        QCOMPARE(out.mid(8).split(QLatin1Char(';'), Qt::SkipEmptyParts).size(), 256);
        const double wireMs = (out.size() + 1) * 10.0 * 1000.0 / 115200;
        QVERIFY2(
            elapsed >= wireMs, qPrintable(QString("%1 ms for %2 ms on the line").arg(elapsed).arg(wireMs)));
        // The time-out handed to the reader is the one SamplingTimeoutMs gives for 256 samples at
        // the port's 115200 baud.
        QCOMPARE(calls.last().timeoutMs,
            qxPublicConfig::SamplingTimeoutMs(256, 1, 115200, qxPublicConfig::kJwaBytesPerSample));
    }

    void bootLoaderHandshake()
    {
        RecordingDialog d;
        QByteArray answer = "\x79";
        // The handler returns whatever answer holds at that moment; it captures by reference, so
        // later assignments change the probe's reply.
        probe->Sim().SetRawHandler([&answer](const QByteArray&) { return answer; });

        // ExecExpect sends the bytes as they are, with the expected answer's single byte as
        // terminator and a 5000 ms time-out.
        QVERIFY(d.ExecExpect(QByteArray("\x7f"), QByteArray("\x79")));
        QCOMPARE(calls.last().command, QByteArray("\x7f"));
        QCOMPARE(calls.last().terminator, '\x79');
        QCOMPARE(calls.last().timeoutMs, 5000);
        QVERIFY(d.ExecExpectText(QStringLiteral("\x7f"), QStringLiteral("\x79")));
        // Extra bytes before the terminator fail.
        answer = QByteArray("\x1f\x79", 2);
        QVERIFY(!d.ExecExpect(QByteArray("\x7f"), QByteArray("\x79")));
        // No Tx or Rx lines for the plain handshake.
        QVERIFY(PaneText(d).isEmpty());

        answer = "ACK";
        // ExecExpectLogged logs the Rx line but not the Tx line.
        QVERIFY(d.ExecExpectLogged(QStringLiteral("go"), QStringLiteral("ACK")));
        QVERIFY(PaneText(d).contains(QLatin1String(" Rx 3--- ACK")));
        QVERIFY(!PaneText(d).contains(QLatin1String(" Tx ")));

        // Nothing to wait for: refused without sending.
        calls.clear();
        // An empty expectation is refused before any transport call.
        QVERIFY(!d.ExecExpect(QByteArray("\x7f"), QByteArray()));
        QVERIFY(calls.isEmpty());

        // A silent boot loader: only ExecExpect writes the time-out line.
        probe->Sim().SetRawHandler([](const QByteArray&) { return QByteArray(); });
        d.GetTextLog()->clear();
        QVERIFY(!d.ExecExpectLogged(QStringLiteral("go"), QStringLiteral("ACK")));
        QVERIFY(!PaneText(d).contains(QLatin1String("time out")));
        QVERIFY(SimProbe::WaitSharedPortFree());
        QVERIFY(!d.ExecExpect(QByteArray("go"), QByteArray("ACK")));
        QVERIFY(PaneText(d).contains(QLatin1String("Command execution error time out!")));
        // The raw handler is removed so later tests get the model's normal answers.
        probe->Sim().SetRawHandler(nullptr);
    }
};

TINTARO_TEST_MAIN(tst_Commands)
#include "tst_Commands.moc"
