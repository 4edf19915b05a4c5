// The probe's command set: blocking Exec* and typed asynchronous Send*
// methods of the dialog base.
//
// Replies are judged by case-sensitive substring tests anywhere in the
// reply ("OK00", "ER", ...), never by their start.

#include "qxPublicConfig.h"

#include "DeviceModel.h"
#include "MemoryDumpParser.h"
#include "PageBusy.h"
#include "PortKeeper.h"
#include "ProbeReply.h"
#include "ProbeState.h"
#include "SerialPortHolder.h"
#include "SerialPortReader.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <cmath>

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

qxPublicConfig::Background::Background(qxPublicConfig& dialog, bool timeoutLines)
    : m_dialog(dialog)
    , m_outermost(!dialog.reader->InBackground())
{
    // A stretch inside a stretch of the same dialog is part of it.
    if (!m_outermost)
        return;
    m_dialog.m_backgroundTimeoutLines = timeoutLines;
    m_dialog.reader->BeginBackground();
    // Begun where it may not (somebody holds or uses the port, or the
    // dialog waits in an exchange of its own): it has given way already,
    // and its commands are refused without a byte sent.
    if (m_dialog.m_inBlockingExchange || !PortKeeper::BackgroundMayBegin(&m_dialog))
        m_dialog.reader->StopBackground();
}

qxPublicConfig::Background::~Background()
{
    if (!m_outermost)
        return;
    m_dialog.reader->EndBackground();
    m_dialog.m_backgroundTimeoutLines = true;
}

bool qxPublicConfig::Background::Stopped() const
{
    return m_dialog.reader->BackgroundStopped();
}

bool qxPublicConfig::TimeoutLineDue() const
{
    if (!reader->InBackground())
        return true;
    return m_backgroundTimeoutLines && !reader->BackgroundStopped();
}

bool qxPublicConfig::Refused()
{
    m_refusal.clear();
    if (m_inBlockingExchange)
        return true;
    if (reader->InBackground()) {
        // What the program does by itself waits for nobody: a port that
        // another page or dialog holds or uses ends the stretch.
        if (!reader->BackgroundStopped() && !PortKeeper::BackgroundMayBegin(this))
            reader->StopBackground();
        return reader->IsBusy();
    }
    // Any other command comes before what the program does by itself.
    PortKeeper::StopBackground(this);
    // The port has one user at a time: while another page writes into the
    // probe's memory, a run or a reservation holds it, no command of this
    // dialog goes out, whatever the transport would say between two of
    // their exchanges.
    if (!PortKeeper::MayExchange(this, &m_refusal))
        return true;
    // A command that finds another reader's exchange on the port, or the
    // drain of a late reply after a time-out, waits its turn (at most the
    // holder's time-out and the drain). One nested in an exchange that
    // cannot end before it (this reader's own, or another's blocking wait
    // further down) is refused at once. A refusal sends and logs nothing;
    // the page says that the probe is busy.
    // A wait that Stop or the window's close ended sends nothing.
    bool free = false;
    {
        const PageBusy::Waiting waiting(m_pageBusy);
        free = reader->WaitPortFree();
    }
    if (!free && reader->WaitAborted())
        return true;
    // Anything can have come in during the wait (a run started, a download
    // began, an upgrade reserved the port): the rule is asked again.
    if (!PortKeeper::MayExchange(this, &m_refusal))
        return true;
    return reader->IsBusy();
}

void qxPublicConfig::StopBackground()
{
    reader->StopBackground();
}

bool qxPublicConfig::PortBusy()
{
    return reader->IsBusy();
}

bool qxPublicConfig::ProbeSilent() const
{
    return reader->ProbeSilent();
}

bool qxPublicConfig::WaitPortFree(int maxMs)
{
    const PageBusy::Waiting waiting(m_pageBusy);
    return reader->WaitPortFree(maxMs);
}

void qxPublicConfig::AbortWait()
{
    reader->AbortWait();
}

bool qxPublicConfig::ReservePort()
{
    return reader->ReservePort();
}

void qxPublicConfig::ReleaseReservation()
{
    reader->ReleaseReservation();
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
    bool ok = false;
    {
        // A close during the wait is held until it has returned.
        const PageBusy::Waiting waiting(m_pageBusy);
        // Whatever took the port since the caller's refusal check is waited
        // for here, and the port taken as it is found free.
        ok = reader->SendCommandSyncInTurn(command, reply, terminator, timeoutMs);
    }
    m_inBlockingExchange = false;
    // What the probe is in is learned from every exchange, here alone.
    using Outcome = ProbeState::Outcome;
    const Outcome outcome = ok      ? Outcome::Answered
        : reader->LastCommandWent() ? Outcome::NoAnswer
                                    : Outcome::NotSent;
    ProbeState::Instance()->Learn(
        QString::fromLatin1(command), outcome, ok ? QString::fromLatin1(reply) : QString());
    return ok;
}

bool qxPublicConfig::Exchange(
    const QString& command, int timeoutMs, QByteArray& reply, bool logRecv, const QString& txPrefix)
{
    LogSend(txPrefix + command);
    if (!SyncRequest(command.toLatin1(), reply, kCR, timeoutMs)) {
        // A wait that the port's close ended ran out of nothing: the page
        // says that its read was ended by the close.
        if (TimeoutLineDue() && SerialPortHolder::GetInstance()->GetInstrumentPort()->isOpen())
            AppendLog(GetTextLog(), tr("Command execution error time out!"), QStringLiteral("red"));
        return false;
    }
    if (logRecv)
        LogRecv(reply.constData());
    return true;
}

// ---------------------------------------------------------------------------
// Blocking methods. Each refuses first, before touching its output.

namespace
{
QString WholeReply(const QString& reply)
{
    return reply;
}

// Success when the reply holds no "ER" at all.
bool NoError(const QString& reply)
{
    return !reply.contains(kEr);
}
} // namespace

bool qxPublicConfig::Ask(const QString& command, int timeoutMs, const ReplyOutput& output, QString& reply,
    bool logRecv, const QString& txPrefix)
{
    if (Refused())
        return false;
    if (output.out && output.start == ClearOutput)
        output.out->clear();
    QByteArray r;
    if (!Exchange(command, timeoutMs, r, logRecv, txPrefix))
        return false;
    reply = QString(r);
    return true;
}

bool qxPublicConfig::FillOutput(const ReplyOutput& output, const QString& reply, bool success)
{
    const ReplyCut cut = success ? output.onSuccess : output.onFailure;
    if (output.out && cut)
        *output.out = cut(reply);
    return success;
}

bool qxPublicConfig::AskOk(
    const QString& command, int timeoutMs, const ReplyOutput& output, const QString& alsoAccepted)
{
    QString reply;
    if (!Ask(command, timeoutMs, output, reply))
        return false;
    const bool ok = reply.contains(kOk00) || (!alsoAccepted.isEmpty() && reply.contains(alsoAccepted));
    return FillOutput(output, reply, ok);
}

bool qxPublicConfig::AskNoError(const QString& command, int timeoutMs, QString* out, OutputStart start)
{
    const ReplyOutput output{out, start, WholeReply, WholeReply};
    QString reply;
    if (!Ask(command, timeoutMs, output, reply))
        return false;
    return FillOutput(output, reply, NoError(reply));
}

bool qxPublicConfig::AskAnyReply(const QString& command, int timeoutMs, const ReplyOutput& output)
{
    QString reply;
    if (!Ask(command, timeoutMs, output, reply))
        return false;
    return FillOutput(output, reply, true);
}

bool qxPublicConfig::ExecCommand(const QString& command)
{
    return AskOk(command, 5000);
}

bool qxPublicConfig::ExecVER(QString& out)
{
    return AskOk(WithCR(QStringLiteral("VER")), 5000, {&out, KeepOutput, AfterLastComma, AfterLastComma});
}

bool qxPublicConfig::ExecVID(QString& out)
{
    return AskOk(WithCR(QStringLiteral("VID,1")), 5000, {&out, KeepOutput, AfterLastComma, AfterLastComma});
}

bool qxPublicConfig::ExecVER1(QString& out)
{
    return AskOk(WithCR(QStringLiteral("VER,1")), 5000, {&out, KeepOutput, AfterFirstComma, AfterFirstComma});
}

bool qxPublicConfig::ExecSTR(const QString& item, QString& out)
{
    const QString alsoAccepted = item == QLatin1String("31") ? QStringLiteral("ER10") : QString();
    return AskOk(WithCR(QStringLiteral("STR,") + item), 5000, {&out, ClearOutput, WholeReply, WholeReply},
        alsoAccepted);
}

bool qxPublicConfig::ExecMDS(const QString& mode)
{
    // A probe gets as long for its mode as for any other command: one that
    // switches after the program stopped waiting is in a mode nobody knows
    // (the record says so), and a slow probe would never measure.
    if (!AskOk(WithCR(QStringLiteral("MDS,") + mode), 5000))
        return false;
    emit Signal_SendChangeMDS(mode);
    return true;
}

bool qxPublicConfig::ExecMDS(DisplayMode mode)
{
    return ExecMDS(ProbeReply::ModeCode(mode));
}

bool qxPublicConfig::EnsureDisplayMode(DisplayMode mode)
{
    const QString code = ProbeReply::ModeCode(mode);
    return ProbeState::Instance()->InMode(code) || (ExecMDS(code) && ProbeState::Instance()->InMode(code));
}

void qxPublicConfig::FollowModeNotices(QObject* hub)
{
    auto* relay = qobject_cast<qxPublicConfig*>(hub);
    if (!relay)
        return;
    connect(this, &qxPublicConfig::Signal_SendChangeMDS, relay, &qxPublicConfig::Slot_ChangeMDS);
}

QString qxPublicConfig::ReadFirmwareVersion()
{
    QString text;
    if (!ExecVER(text))
        return QString();
    QString version;
    if (text.contains(QLatin1String("V2")))
        ExecVID(version);
    else
        ExecVER1(version);
    return version;
}

bool qxPublicConfig::ExecJAAQuery(QString& out)
{
    return AskNoError(WithCR(QStringLiteral("JAA")), 5000, &out);
}

bool qxPublicConfig::ExecJAA(int count, int interval, QString& out)
{
    const QString cmd = QStringLiteral("JAA,") + QString::number(count, 10) + QLatin1Char(',')
        + QString::number(interval, 10);
    return AskNoError(WithCR(cmd),
        SamplingTimeoutMs(count, interval, SerialPortHolder::GetInstance()->GetInstrumentPort()->baudRate(),
            kJaaBytesPerSample),
        &out);
}

bool qxPublicConfig::ExecJWA(int count, int interval, QString& out)
{
    const QString cmd = QStringLiteral("JWA,") + QString::number(count, 10) + QLatin1Char(',')
        + QString::number(interval, 10);
    return AskNoError(WithCR(cmd),
        SamplingTimeoutMs(count, interval, SerialPortHolder::GetInstance()->GetInstrumentPort()->baudRate(),
            kJwaBytesPerSample),
        &out);
}

int qxPublicConfig::SamplingTimeoutMs(int count, int interval, int baud, int bytesPerSample)
{
    // The probe answers once it has sampled count values every interval /
    // 3072 s; then the reply takes its time on the line.
    const double sampling = double(count) * interval * 1000.0 / 3072.0;
    const double wire = baud > 0 ? double(count) * bytesPerSample * 10.0 * 1000.0 / baud : 0.0;
    return 10000 + int(std::ceil(sampling + wire));
}

bool qxPublicConfig::ExecSWD(const QString& code)
{
    return AskOk(WithCR(QStringLiteral("SWD,") + code), 5000);
}

bool qxPublicConfig::ExecMSS(const QString& x, QString& out)
{
    return AskNoError(WithCR(QStringLiteral("MSS,") + x), 50000, &out);
}

bool qxPublicConfig::ExecHSS(const QString& x, QString& out)
{
    return AskNoError(WithCR(QStringLiteral("HSS,") + x), 50000, &out);
}

bool qxPublicConfig::ExecRAD(const QString& x, QString& out)
{
    return AskNoError(WithCR(QStringLiteral("RAD,") + x), 50000, &out);
}

bool qxPublicConfig::ExecCZR(int n, QString& out)
{
    return AskNoError(WithCR(QStringLiteral("CZR,") + QString::number(n, 10)), 50000, &out);
}

bool qxPublicConfig::ExecGSM(const QString& x)
{
    return AskOk(WithCR(QStringLiteral("GSM,") + x), 50000);
}

bool qxPublicConfig::ExecMCH(const QString& channel)
{
    if (!AskOk(WithCR(QStringLiteral("MCH,") + channel), 5000))
        return false;
    emit Signal_SendUpdateMCH();
    return true;
}

bool qxPublicConfig::ExecCMR11(QString& out)
{
    return AskOk(WithCR(QStringLiteral("CMR,11")), 5000, {&out, KeepOutput, ValuePart, nullptr});
}

bool qxPublicConfig::ExecCMR13(MemoryCHMap& channels)
{
    QString reply;
    if (!AskOk(WithCR(QStringLiteral("CMR,13")), 10000, {&reply, KeepOutput, WholeReply, nullptr}))
        return false;
    return MemoryDumpParser::Parse(reply, channels);
}

bool qxPublicConfig::ExecCMR13(MemoryCHMap* channels)
{
    if (!channels)
        return false;
    return ExecCMR13(*channels);
}

bool qxPublicConfig::ExecRPR(QString& out)
{
    // The ID names the files kept per probe: a reply that gives none is a
    // failure, whatever else it holds.
    QString reply;
    if (!AskOk(WithCR(QStringLiteral("RPR")), 5000, {&reply, KeepOutput, WholeReply, nullptr}))
        return false;
    return ProbeReply::DeviceId(reply, out);
}

bool qxPublicConfig::ExecRGM(QString& out)
{
    return AskOk(
        WithCR(QStringLiteral("RGM")), 5000, {&out, KeepOutput, ValuePart, nullptr}, QStringLiteral("ER84"));
}

bool qxPublicConfig::ExecRGU(const QString& data)
{
    return AskOk(WithCR(QStringLiteral("RGU ") + data), 5000);
}

bool qxPublicConfig::ExecTYP(QString& out)
{
    if (!AskOk(WithCR(QStringLiteral("TYP")), 5000, {&out, KeepOutput, AfterLastComma, nullptr}))
        return false;
    DeviceModel = out;
    return true;
}

bool qxPublicConfig::ExecCMR(const QString& reg, QString& out)
{
    return AskOk(WithCR(QStringLiteral("CMR,") + reg), 5000, {&out, ClearOutput, ValuePart, WholeReply});
}

bool qxPublicConfig::ExecCMW(const QString& reg, const QString& value)
{
    const int n = reg.toInt(nullptr, 10);
    // The white point registers answer "ER10" when the value is kept as is.
    const QString alsoAccepted = (n >= 14 && n <= 16) ? QStringLiteral("ER10") : QString();
    return AskOk(WithCR(QStringLiteral("CMW,") + reg + QLatin1Char(',') + value), 8000, {}, alsoAccepted);
}

bool qxPublicConfig::ExecSCS(const QString& x)
{
    if (!AskOk(WithCR(QStringLiteral("SCS,") + x), 5000))
        return false;
    // The result rows carry the sync mode the probe now works in.
    SerialPortHolder::GetInstance()->FollowSyncCommand(x);
    return true;
}

bool qxPublicConfig::ExecFSC(const QString& x)
{
    return AskOk(WithCR(QStringLiteral("FSC,") + x), 5000);
}

bool qxPublicConfig::ExecXYZ(QString& out)
{
    return AskNoError(WithCR(QStringLiteral("XYZ")), 10000, &out);
}

bool qxPublicConfig::ExecMES(QString& out)
{
    return AskNoError(WithCR(QStringLiteral("MES")), 10000, &out);
}

bool qxPublicConfig::ExecMES1(QString& out, QString* elapsedMs)
{
    QElapsedTimer clock;
    clock.start();
    const ReplyOutput output{&out, ClearOutput, WholeReply, WholeReply};
    QString reply;
    if (!Ask(WithCR(QStringLiteral("MES,1")), 10000, output, reply, false, QStringLiteral("Sync:")))
        return false;
    const bool ok = FillOutput(output, reply, NoError(reply));
    if (elapsedMs)
        *elapsedMs = QString::number(clock.elapsed());
    return ok;
}

bool qxPublicConfig::ExecRAW()
{
    return AskOk(WithCR(QStringLiteral("RAW")), 5000);
}

bool qxPublicConfig::ExecFCS(const QString& x)
{
    return AskOk(WithCR(x.isEmpty() ? QStringLiteral("FCS") : QStringLiteral("FCS,") + x), 5000);
}

bool qxPublicConfig::ExecCKR()
{
    return AskOk(WithCR(QStringLiteral("CKR")), 5000);
}

bool qxPublicConfig::ExecMSC(const QString& n)
{
    return AskOk(WithCR(QStringLiteral("MSC,") + n), 5000);
}

bool qxPublicConfig::ExecPRE(const QString& x)
{
    return AskOk(WithCR(QStringLiteral("PRE,") + x), 5000);
}

bool qxPublicConfig::ExecMVS(const QString& x, QString& out)
{
    return AskAnyReply(WithCR(QStringLiteral("MVS,") + x), 5000, {&out, KeepOutput, WholeReply, WholeReply});
}

bool qxPublicConfig::ExecVSN(const QString& x)
{
    return AskNoError(WithCR(QStringLiteral("VSN,") + x + QStringLiteral(",0")), 5000, nullptr);
}

bool qxPublicConfig::ExecINI()
{
    return AskOk(WithCR(QStringLiteral("INI")), 5000);
}

bool qxPublicConfig::ExecRSD(QString& out)
{
    return AskNoError(WithCR(QStringLiteral("RSD")), 5000, &out, KeepOutput);
}

bool qxPublicConfig::ExecJAD(QString& out)
{
    return AskNoError(WithCR(QStringLiteral("JAD")), 5000, &out);
}

// ---------------------------------------------------------------------------
// Boot-loader handshake

bool qxPublicConfig::ExpectReply(const QByteArray& request, const QByteArray& expected, bool logReply)
{
    if (Refused())
        return false;
    if (expected.isEmpty())
        return false;
    const char terminator = expected.at(expected.size() - 1);
    QByteArray r;
    if (!SyncRequest(request, r, terminator, 5000)) {
        if (!logReply && TimeoutLineDue())
            AppendLog(GetTextLog(), tr("Command execution error time out!"), QStringLiteral("red"));
        return false;
    }
    r.append(terminator);
    if (logReply)
        LogRecv(r.constData());
    return r == expected;
}

bool qxPublicConfig::ExecExpect(const QByteArray& request, const QByteArray& expected)
{
    return ExpectReply(request, expected, false);
}

bool qxPublicConfig::ExecExpectText(const QString& request, const QString& expected)
{
    return ExpectReply(request.toLatin1(), expected.toLatin1(), false);
}

bool qxPublicConfig::ExecExpectLogged(const QString& request, const QString& expected)
{
    return ExpectReply(request.toLatin1(), expected.toLatin1(), true);
}

// ---------------------------------------------------------------------------
// Typed asynchronous methods

bool qxPublicConfig::SendTyped(
    unsigned int type, int operation, const QString& command, int timeoutMs, bool storeOperation)
{
    if (Refused())
        return false;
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
    m_asyncCommand = command;
    reader->SendCommandAsync(type, op, bytes, kCR, timeoutMs);
    return true;
}

bool qxPublicConfig::SendWriteCommand(const QString& command, int timeoutMs)
{
    if (Refused())
        return false;
    QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
    if (!port || !port->isOpen())
        return false;
    if (!SendTyped(CmdTypeWrite, 0, command, timeoutMs, false))
        return false;
    // Taken by this reader: the command went out.
    return SerialPortReader::PortHolder(port) == reader;
}

void qxPublicConfig::DropWriteCommand()
{
    reader->DropLostRequest();
}

void qxPublicConfig::SendIDO(int operation)
{
    SendTyped(CmdTypeIDO, operation, WithCR(QStringLiteral("IDO")), 5000);
}

// Both always ask for item 1, whatever text they are given.
void qxPublicConfig::SendRPR(QString, int operation)
{
    SendTyped(CmdTypeRPR, operation, WithCR(QStringLiteral("RPR,1")), 5000);
}

void qxPublicConfig::SendIDP(QString, int operation)
{
    SendTyped(CmdTypeIDP, operation, WithCR(QStringLiteral("IDP,1")), 5000);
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

bool qxPublicConfig::SendZRC(const QString&, int operation)
{
    return SendTyped(CmdTypeZRC, operation, WithCR(QStringLiteral("ZRC")), 10000);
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
