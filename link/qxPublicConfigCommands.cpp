// The probe's command set: blocking Exec* and typed asynchronous Send*
// methods of the dialog base.
//
// Replies are judged by case-sensitive substring tests anywhere in the
// reply ("OK00", "ER", ...), never by their start.

#include "qxPublicConfig.h"

#include "DeviceModel.h"
#include "MemoryDumpParser.h"
#include "SerialPortReader.h"

#include <QElapsedTimer>

namespace
{

const char kCR = '\r';
const QString kOk00 = QStringLiteral("OK00");
const QString kEr = QStringLiteral("ER");

QString WithCR(const QString& command)
{
    return command + QLatin1Char(kCR);
}

// The reply from the position after its last comma (whole reply without one).
QString AfterLastComma(const QString& reply)
{
    return reply.mid(reply.lastIndexOf(QLatin1Char(',')) + 1);
}

QString AfterFirstComma(const QString& reply)
{
    return reply.mid(reply.indexOf(QLatin1Char(',')) + 1);
}

// The value behind the status code and its comma.
QString ValuePart(const QString& reply)
{
    return reply.mid(5);
}

std::function<void(const ProbeTransportCall&)>& Tap()
{
    static std::function<void(const ProbeTransportCall&)> tap;
    return tap;
}

} // namespace

void qxPublicConfig::SetTransportTap(std::function<void(const ProbeTransportCall&)> tap)
{
    Tap() = std::move(tap);
}

bool qxPublicConfig::Refused()
{
    return m_inBlockingExchange || reader->IsBusy();
}

bool qxPublicConfig::SyncRequest(const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs)
{
    if (Tap()) {
        ProbeTransportCall call;
        call.command = command;
        call.terminator = terminator;
        call.timeoutMs = timeoutMs;
        Tap()(call);
    }
    m_inBlockingExchange = true;
    const bool ok = reader->SendCommandSync(command, reply, terminator, timeoutMs);
    m_inBlockingExchange = false;
    return ok;
}

bool qxPublicConfig::Exchange(
    const QString& command, int timeoutMs, QByteArray& reply, bool logRecv, const QString& txPrefix)
{
    LogSend(txPrefix + command);
    if (!SyncRequest(command.toLatin1(), reply, kCR, timeoutMs)) {
        AppendLog(GetTextLog(), tr("Command execution error time out!"), QStringLiteral("red"));
        return false;
    }
    if (logRecv)
        LogRecv(reply.constData());
    return true;
}

// ---------------------------------------------------------------------------
// Blocking methods. Each refuses first, before touching its output.

#define REFUSE_WHEN_BUSY()                                                                                   \
    do {                                                                                                     \
        if (Refused())                                                                                       \
            return false;                                                                                    \
    } while (0)

bool qxPublicConfig::ExecCommand(const QString& command)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(command, 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecVER(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("VER")), 5000, r))
        return false;
    const QString text(r);
    out = AfterLastComma(text);
    return text.contains(kOk00);
}

bool qxPublicConfig::ExecVID(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("VID,1")), 5000, r))
        return false;
    const QString text(r);
    out = AfterLastComma(text);
    return text.contains(kOk00);
}

bool qxPublicConfig::ExecVER1(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("VER,1")), 5000, r))
        return false;
    const QString text(r);
    out = AfterFirstComma(text);
    return text.contains(kOk00);
}

bool qxPublicConfig::ExecSTR(const QString& item, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("STR,") + item), 5000, r))
        return false;
    out = QString(r);
    if (item == QLatin1String("31"))
        return out.contains(kOk00) || out.contains(QLatin1String("ER10"));
    return out.contains(kOk00);
}

bool qxPublicConfig::ExecMDS(const QString& mode)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("MDS,") + mode), 500, r))
        return false;
    if (!QString(r).contains(kOk00))
        return false;
    emit Signal_SendChangeMDS(mode);
    return true;
}

namespace
{
// Success when the reply holds no "ER" at all.
bool NoError(const QString& reply)
{
    return !reply.contains(kEr);
}
} // namespace

bool qxPublicConfig::ExecJAAQuery(QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("JAA")), 5000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecJAA(int count, int interval, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    const QString cmd = QStringLiteral("JAA,") + QString::number(count, 10) + QLatin1Char(',')
        + QString::number(interval, 10);
    if (!Exchange(WithCR(cmd), 10000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecJWA(int count, int interval, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    const QString cmd = QStringLiteral("JWA,") + QString::number(count, 10) + QLatin1Char(',')
        + QString::number(interval, 10);
    if (!Exchange(WithCR(cmd), 10000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecSWD(const QString& code)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("SWD,") + code), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecMSS(const QString& x, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("MSS,") + x), 50000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecHSS(const QString& x, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("HSS,") + x), 50000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecRAD(const QString& x, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("RAD,") + x), 50000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecCZR(int n, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("CZR,") + QString::number(n, 10)), 50000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecGSM(const QString& x)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("GSM,") + x), 50000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecMCH(const QString& channel)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("MCH,") + channel), 5000, r))
        return false;
    if (!QString(r).contains(kOk00))
        return false;
    emit Signal_SendUpdateMCH();
    return true;
}

bool qxPublicConfig::ExecCMR11(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("CMR,11")), 5000, r))
        return false;
    const QString text(r);
    if (!text.contains(kOk00))
        return false;
    out = ValuePart(text);
    return true;
}

bool qxPublicConfig::ExecCMR13(MemoryCHMap& channels)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("CMR,13")), 10000, r))
        return false;
    const QString text(r);
    if (!text.contains(kOk00))
        return false;
    return MemoryDumpParser::Parse(text, channels);
}

bool qxPublicConfig::ExecCMR13(MemoryCHMap* channels)
{
    if (!channels)
        return false;
    return ExecCMR13(*channels);
}

bool qxPublicConfig::ExecRPR(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("RPR")), 5000, r))
        return false;
    const QString text(r);
    if (!text.contains(kOk00))
        return false;
    out = ValuePart(text);
    return true;
}

bool qxPublicConfig::ExecRGM(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("RGM")), 5000, r))
        return false;
    const QString text(r);
    if (!text.contains(kOk00) && !text.contains(QLatin1String("ER84")))
        return false;
    out = ValuePart(text);
    return true;
}

bool qxPublicConfig::ExecRGU(const QString& data)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("RGU ") + data), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecTYP(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("TYP")), 5000, r))
        return false;
    const QString text(r);
    if (!text.contains(kOk00))
        return false;
    out = AfterLastComma(text);
    DeviceModel = out;
    return true;
}

bool qxPublicConfig::ExecCMR(const QString& reg, QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("CMR,") + reg), 5000, r))
        return false;
    out = QString(r);
    if (!out.contains(kOk00))
        return false;
    out = ValuePart(out);
    return true;
}

bool qxPublicConfig::ExecCMW(const QString& reg, const QString& value)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("CMW,") + reg + QLatin1Char(',') + value), 8000, r))
        return false;
    const QString text(r);
    const int n = reg.toInt(nullptr, 10);
    // The white point registers answer "ER10" when the value is kept as is.
    if (n >= 14 && n <= 16)
        return text.contains(kOk00) || text.contains(QLatin1String("ER10"));
    return text.contains(kOk00);
}

bool qxPublicConfig::ExecSCS(const QString& x)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("SCS,") + x), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecFSC(const QString& x)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("FSC,") + x), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecXYZ(QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("XYZ")), 10000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecMES(QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("MES")), 10000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecMES1(QString& out, QString* elapsedMs)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    QElapsedTimer clock;
    clock.start();
    if (!Exchange(WithCR(QStringLiteral("MES,1")), 10000, r, false, QStringLiteral("Sync:")))
        return false;
    out = QString(r);
    if (elapsedMs)
        *elapsedMs = QString::number(clock.elapsed());
    return NoError(out);
}

bool qxPublicConfig::ExecRAW()
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("RAW")), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecFCS(const QString& x)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    const QString cmd = x.isEmpty() ? QStringLiteral("FCS") : QStringLiteral("FCS,") + x;
    if (!Exchange(WithCR(cmd), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecCKR()
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("CKR")), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecMSC(const QString& n)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("MSC,") + n), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecPRE(const QString& x)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("PRE,") + x), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecMVS(const QString& x, QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("MVS,") + x), 5000, r))
        return false;
    out = QString(r);
    return true;
}

bool qxPublicConfig::ExecVSN(const QString& x)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("VSN,") + x + QStringLiteral(",0")), 5000, r))
        return false;
    return NoError(QString(r));
}

bool qxPublicConfig::ExecINI()
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("INI")), 5000, r))
        return false;
    return QString(r).contains(kOk00);
}

bool qxPublicConfig::ExecRSD(QString& out)
{
    REFUSE_WHEN_BUSY();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("RSD")), 5000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

bool qxPublicConfig::ExecJAD(QString& out)
{
    REFUSE_WHEN_BUSY();
    out.clear();
    QByteArray r;
    if (!Exchange(WithCR(QStringLiteral("JAD")), 5000, r))
        return false;
    out = QString(r);
    return NoError(out);
}

// ---------------------------------------------------------------------------
// Boot-loader handshake

bool qxPublicConfig::ExecExpect(const QByteArray& request, const QByteArray& expected)
{
    REFUSE_WHEN_BUSY();
    if (expected.isEmpty())
        return false;
    const char terminator = expected.at(expected.size() - 1);
    QByteArray r;
    if (!SyncRequest(request, r, terminator, 5000)) {
        AppendLog(GetTextLog(), tr("Command execution error time out!"), QStringLiteral("red"));
        return false;
    }
    r.append(terminator);
    return r == expected;
}

bool qxPublicConfig::ExecExpectText(const QString& request, const QString& expected)
{
    REFUSE_WHEN_BUSY();
    return ExecExpect(request.toLatin1(), expected.toLatin1());
}

bool qxPublicConfig::ExecExpectLogged(const QString& request, const QString& expected)
{
    REFUSE_WHEN_BUSY();
    const QByteArray want = expected.toLatin1();
    if (want.isEmpty())
        return false;
    const char terminator = want.at(want.size() - 1);
    QByteArray r;
    if (!SyncRequest(request.toLatin1(), r, terminator, 5000))
        return false;
    r.append(terminator);
    LogRecv(r.constData());
    return r == want;
}

#undef REFUSE_WHEN_BUSY

// ---------------------------------------------------------------------------
// Typed asynchronous methods

void qxPublicConfig::SendTyped(
    unsigned int type, int operation, const QString& command, int timeoutMs, bool storeOperation)
{
    if (Refused())
        return;
    if (storeOperation)
        SetOperateType(operation);
    lastCommandType = type;
    LogSend(command);
    const QByteArray bytes = command.toLatin1();
    const unsigned int op = storeOperation ? unsigned(operation) : 0u;
    if (Tap()) {
        ProbeTransportCall call;
        call.command = bytes;
        call.timeoutMs = timeoutMs;
        call.async = true;
        call.type = type;
        call.operation = op;
        Tap()(call);
    }
    reader->SendCommandAsync(type, op, bytes, kCR, timeoutMs);
}

void qxPublicConfig::SendIDO(int operation)
{
    SendTyped(CmdTypeIDO, operation, WithCR(QStringLiteral("IDO")), 5000);
}

void qxPublicConfig::SendRPR(QString text, int operation)
{
    if (Refused())
        return;
    text = QStringLiteral("1");
    SendTyped(CmdTypeRPR, operation, WithCR(QStringLiteral("RPR,") + text), 5000);
}

void qxPublicConfig::SendIDP(QString text, int operation)
{
    if (Refused())
        return;
    text = QStringLiteral("1");
    SendTyped(CmdTypeIDP, operation, WithCR(QStringLiteral("IDP,") + text), 5000);
}

void qxPublicConfig::SendSTR(const QString& item, int operation)
{
    if (Refused())
        return;
    if (item == QLatin1String("5"))
        commandType = CmdTypeSTR5;
    else if (item == QLatin1String("3"))
        commandType = CmdTypeSTR3;
    else
        commandType = CmdTypeSTR;
    SendTyped(unsigned(commandType), operation, WithCR(QStringLiteral("STR,") + item), 5000);
}

void qxPublicConfig::SendMDS(const QString& mode, int operation)
{
    if (Refused())
        return;
    if (mode == QLatin1String("1"))
        commandType = CmdTypeMDS1;
    else if (mode == QLatin1String("6"))
        commandType = CmdTypeMDS6;
    else if (mode == QLatin1String("7"))
        commandType = CmdTypeMDS7;
    else if (mode == QLatin1String("8"))
        commandType = CmdTypeMDS8;
    else
        commandType = CmdTypeMDS0;
    SendTyped(unsigned(commandType), operation, WithCR(QStringLiteral("MDS,") + mode), 5000);
}

void qxPublicConfig::SendMCH(const QString& channel, int operation)
{
    SendTyped(CmdTypeMCH, operation, WithCR(QStringLiteral("MCH,") + channel), 5000);
}

void qxPublicConfig::SendSCS(const QString& x, int operation)
{
    SendTyped(CmdTypeSCS, operation, WithCR(QStringLiteral("SCS,") + x), 5000);
}

void qxPublicConfig::SendFSC(const QString& x, int operation)
{
    SendTyped(CmdTypeFSC, operation, WithCR(QStringLiteral("FSC,") + x), 5000);
}

void qxPublicConfig::SendSNF(const QString& x, int operation)
{
    SendTyped(CmdTypeSNF, operation, WithCR(QStringLiteral("SNF,") + x), 5000);
}

void qxPublicConfig::SendARSPair(const QString& a, const QString& b, int operation)
{
    SendTyped(CmdTypeARSPair, operation, WithCR(QStringLiteral("ARS,") + a + QLatin1Char(',') + b), 5000);
}

void qxPublicConfig::SendARS(const QString& a, int operation)
{
    SendTyped(CmdTypeARS, operation, WithCR(QStringLiteral("ARS,") + a), 5000);
}

void qxPublicConfig::SendMSS(const QString& x, int operation)
{
    SendTyped(CmdTypeMSS, operation, WithCR(QStringLiteral("MSS,") + x), 5000);
}

void qxPublicConfig::SendXYZ(const QString&, int operation)
{
    SendTyped(CmdTypeXYZ, operation, WithCR(QStringLiteral("XYZ")), 5000);
}

void qxPublicConfig::SendMES(const QString&, int operation)
{
    SendTyped(CmdTypeMES, operation, WithCR(QStringLiteral("MES")), 10000);
}

void qxPublicConfig::SendMES1(const QString&, int operation)
{
    SendTyped(CmdTypeMES, operation, WithCR(QStringLiteral("MES,1")), 10000);
}

void qxPublicConfig::SendCommand(const QString& command, int operation, int)
{
    SendTyped(CmdTypeCommand, operation, command, 10000);
}

void qxPublicConfig::SendJAD(const QString&, int operation)
{
    SendTyped(CmdTypeJAD, operation, WithCR(QStringLiteral("JAD")), 10000);
}

void qxPublicConfig::SendZRC(const QString&, int operation)
{
    SendTyped(CmdTypeZRC, operation, WithCR(QStringLiteral("ZRC")), 10000);
}

void qxPublicConfig::SendFGD(const QString& argument, int operation)
{
    SendTyped(CmdTypeFGD, operation, WithCR(QStringLiteral("FGD") + argument), 5000);
}

void qxPublicConfig::SendFFD(const QString&, int operation)
{
    SendTyped(CmdTypeFFD, operation, WithCR(QStringLiteral("FFD")), 5000);
}

void qxPublicConfig::SendFSD(const QString& argument, int operation)
{
    SendTyped(CmdTypeFSD, operation, WithCR(QStringLiteral("FSD") + argument), 5000);
}

void qxPublicConfig::SendCOM(const QString& x, int operation)
{
    SendTyped(CmdTypeCOM, operation, WithCR(QStringLiteral("COM,") + x), 5000);
}

void qxPublicConfig::SendRST(const QString&, int operation)
{
    SendTyped(CmdTypeRST, operation, WithCR(QStringLiteral("RST")), 5000);
}

void qxPublicConfig::SendVER(const QString&, int operation)
{
    SendTyped(CmdTypeVER, operation, WithCR(QStringLiteral("VER")), 5000);
}

void qxPublicConfig::SendCMR11()
{
    SendTyped(CmdTypeCMR11, 0, WithCR(QStringLiteral("CMR,11")), 5000, false);
}
