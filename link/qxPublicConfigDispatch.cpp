// Reply handling of the dialog base: the typed reply dispatcher for
// requests sent with operation code 5, and the byte-wise handler fed by
// copy-data messages.

#include "qxPublicConfig.h"
#include "ui_qxPublicConfig.h"

#include "ProbeReply.h"
#include "ReplyColumns.h"

#include <QDebug>
#include <QTimer>

#include <cstring>
#include <limits>

namespace
{

// Case-sensitive substring test: true as soon as any one of the codes occurs anywhere in the text,
// so an empty list gives false.
bool HasAny(const QString& text, std::initializer_list<const char*> codes)
{
    for (const char* code : codes) {
        if (text.contains(QLatin1String(code)))
            return true;
    }
    return false;
}

// "OK00" .. "OK07" anywhere in the reply.
bool HasOkCode(const QString& text)
{
    return HasAny(text, {"OK00", "OK01", "OK02", "OK03", "OK04", "OK05", "OK06", "OK07"});
}

// Six significant digits, so 0.3127456 becomes "0.312746" and 1234567.0 becomes "1.23457e+06".
QString Num6(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

// ---------------------------------------------------------------------------
// Typed reply dispatcher

void qxPublicConfig::DispatchReply(QString&, unsigned int type, unsigned int, QByteArray& reply)
{
    // A follow-up request empties the reader's buffer behind `reply`, so
    // work on copies.
    const QByteArray bytes = reply;
    // The QByteArray constructor of QString reads the bytes as UTF-8, whereas DispatchCopyData
    // reads them as Latin-1.
    const QString text(bytes);
    // Only XYZ replies are split as X, Y, Z columns; every other type goes through the xy-Lv
    // parser, and the result is used only by announceBright.
    const BrightTexts t = type == CmdTypeXYZ ? ReplyColumns::ParseXYZ(text) : ReplyColumns::ParseXyLv(text);

    // A reply whose columns do not hold numbers is not a measurement and is
    // never announced as one.
    auto announceBright = [&] {
        if (t.parsed)
            emit SendBrightResult(t.x, t.y, t.Lv, t.X, t.Z, t.cct);
    };
    // The three characters before the text's last one, trimmed; for "ABCDEFG" that is "DEF".
    auto debugInfo = [&] { emit Signal_RecvDebugeInfo(text.right(4).left(3).trimmed()); };

    // Types without a case are neither logged nor answered.
    switch (type) {
    case CmdTypeSTR:
        if (text.contains(QLatin1String("OK00"))) {
            LogRecv(bytes.constData());
            // STR is chained into STR,5 with operation 5. SendSTR gives that request the type
            // CmdTypeSTR5, so its reply comes back to the case below.
            SendSTR(QStringLiteral("5"), 5);
        }
        break;
    case CmdTypeSTR5:
    case CmdTypeMDS0:
    case CmdTypeMDS6:
        if (text.contains(QLatin1String("OK00")))
            LogRecv(bytes.constData());
        break;
    case CmdTypeXYZ:
    case CmdTypeMES:
        if (HasOkCode(text)) {
            announceBright();
            LogRecv(bytes.constData());
            // XYZ then STR,0 then STR,5: STR,0 is typed CmdTypeSTR, which the first case follows
            // with STR,5.
            if (type == CmdTypeXYZ)
                SendSTR(QStringLiteral("0"), 5);
        } else if (HasAny(text, {"ER10", "ER15", "ER23"})) {
            LogRecv(bytes.constData());
        } else if (HasAny(text, {"ER20", "ER22"})) {
            // The debug text goes out before the reply is logged.
            debugInfo();
            LogRecv(bytes.constData());
        }
        break;
    case CmdTypeCommand:
        // Whatever was sent as a raw command is announced whenever its columns parse, whatever the
        // status, and always logged.
        announceBright();
        LogRecv(bytes.constData());
        break;
    case CmdTypeZRC:
        if (HasAny(text, {"OK00", "OK21"})) {
            emit SendFlickResult(text, QString());
            LogRecv(bytes.constData());
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Byte-wise handler

void qxPublicConfig::RecvCopyData(const CopyDataMessage* message, long*)
{
    // Once a reply is complete, every further message is ignored until replyComplete is cleared
    // again; nothing in this handler clears it.
    if (replyComplete)
        return;
    // The buffer is zeroed at the start of each reply, so the terminator and length tests below
    // see no bytes left from the previous one.
    if (recvCounter == 0)
        std::memset(recvBuffer, 0, sizeof recvBuffer);
    ++recvCounter;
    // The counter still grows past the buffer's size, so every later message is dropped until the
    // counter is reset.
    if (recvCounter > RecvBufferSize)
        return;
    if (!message || !message->lParam) {
        qDebug() << "Recv Hwnd is NULL";
        return;
    }
    const CopyDataBlock* block = message->lParam;
    if (block->dwData != 0 || block->cbData <= 0 || !block->lpData)
        return;

    // Copy no further than the buffer's end; the byte behind it stays 0.
    const int pos = recvCounter - 1;
    // Each message writes at the position given by its sequence number, so a message longer than
    // one byte is overwritten by the next one from that position on.
    const int count = qMin<int>(block->cbData, RecvBufferSize - pos);
    std::memcpy(recvBuffer + pos, block->lpData, size_t(count));

    // qstrnlen stops at the first zero byte, so the length equals the counter only when no message
    // left a gap.
    const int length = int(qstrnlen(recvBuffer, RecvBufferSize));
    // "OK00\r" sent one byte per message completes on the fifth: counter 5, position 4 holds '\r',
    // and the length is 5. Four messages or fewer never complete a reply.
    if (recvBuffer[pos] != '\r' || recvCounter <= 4 || recvCounter != length)
        return;

    recvBuffer[pos + 1] = '\0';
    // The counter is reset so that the next message starts a new reply; the carriage return is
    // left out of the bytes handed on.
    recvCounter = 0;
    replyComplete = true;
    DispatchCopyData(QByteArray(recvBuffer, pos));
}

// A complete reply of the byte-wise handler, with what its reactions ask.
struct qxPublicConfig::CopyDataReply {
    QString text; // without the carriage return
    unsigned int type = 0; // of the last command sent
    QByteArray bytes;

    // The reply's first four characters, its status code, are `code`.
    bool Is(const char* code) const { return text.leftRef(4) == QLatin1String(code); }
    bool IsAny(std::initializer_list<const char*> codes) const
    {
        for (const char* c : codes) {
            if (Is(c))
                return true;
        }
        return false;
    }
    bool After(unsigned int t) const { return type == t; }
};

void qxPublicConfig::DispatchCopyData(const QByteArray& reply)
{
    CopyDataReply r;
    r.text = QString::fromLatin1(reply);
    r.type = lastCommandType;
    r.bytes = reply;

    // The stored operation code chooses the handler, and codes 6 and 8 share one. Any other code
    // only logs the reply.
    switch (operationCode) {
    case 0:
        CopyDataModeList(r);
        break;
    case 1:
        CopyDataIdentity(r);
        break;
    case 3:
        CopyDataChain(r);
        break;
    case 4:
        CopyDataMeasure(r);
        break;
    case 5: {
        QString port;
        // DispatchReply takes a non-const reference, so it is given a copy.
        QByteArray copy = reply;
        DispatchReply(port, r.type, 5, copy);
        break;
    }
    case 6:
    case 8:
        CopyDataContrast(r);
        break;
    case 7:
        CopyDataReadout(r);
        break;
    default:
        LogRecv(r.bytes.constData());
        break;
    }
}

void qxPublicConfig::CopyDataChain(const CopyDataReply& r)
{
    // Chain: STR, then MDS,6, then either STR,5 (rangeFlag set, operation 1) or ARS (operation 3),
    // then MDS,0. A reply to MDS,0 sets the operation code to 0, so later replies go to the mode
    // list.
    const bool ok = r.Is("OK00");
    if (ok && r.After(CmdTypeSTR)) {
        LogRecv(r.bytes.constData());
        SendMDS(QStringLiteral("6"), 3);
    } else if (ok && r.After(CmdTypeMDS6)) {
        LogRecv(r.bytes.constData());
        if (rangeFlag)
            SendSTR(QStringLiteral("5"), 1);
        else
            SendARS(arsArgument, 3);
    } else if (ok && r.After(CmdTypeARS)) {
        LogRecv(r.bytes.constData());
        SendMDS(QStringLiteral("0"), 3);
    } else if (ok && r.After(CmdTypeMDS0)) {
        LogRecv(r.bytes.constData());
        operationCode = 0;
    } else if (r.Is("ER10")) {
        LogRecv(r.bytes.constData());
    }
}

void qxPublicConfig::CopyDataMeasure(const CopyDataReply& r)
{
    LogRecv(r.bytes.constData());
    const bool isMes = r.After(CmdTypeMES);
    // OK00 counts after MES or a raw command; OK01 to OK07 count only after MES.
    const bool measured = (r.Is("OK00") && (isMes || r.After(CmdTypeCommand)))
        || (isMes && r.IsAny({"OK01", "OK02", "OK03", "OK04", "OK05", "OK06", "OK07"}));
    if (measured) {
        // The fourth character of the status code, for example "3" from "OK03".
        const QString status = r.text.mid(3, 1);
        if (measureMode == QLatin1String("0") || measureMode == QLatin1String("7")) {
            // X, Y, Z in 5-character fields from position 8; a reply whose
            // fields do not read is no measurement.
            double xyz[3];
            if (!ProbeReply::FixedFields(r.text, 8, 5, 3, xyz))
                return;
            // Chromaticity from the tristimulus values: X=30, Y=40, Z=30 gives a sum of 100, so
            // x=0.3 and y=0.4.
            const double sum = xyz[0] + xyz[1] + xyz[2];
            const QString sx = Num6(xyz[0] / sum), sy = Num6(xyz[1] / sum);
            if (measureMode == QLatin1String("0"))
                emit SendFlickxyLv(sx, sy, Num6(xyz[1]), Num6(xyz[0]), Num6(xyz[2]));
            else
                emit SendFlickerXYZ(Num6(xyz[0]), Num6(xyz[1]), Num6(xyz[2]), sx, sy);
        } else if (measureMode == QLatin1String("6") && r.text.size() >= 5) {
            // The flicker value as the probe wrote it: the receiver reads it.
            emit SendFlickResult(r.text.right(5), status);
        }
    } else if (r.Is("OK00") && r.After(CmdTypeJAD) && measureMode == QLatin1String("8")) {
        QString value;
        ProbeReply::StatusValue(r.text, value);
        // An empty value splits into a single part, so nothing is emitted.
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() >= 2)
            emit SendJeitaResult(parts.at(0).trimmed(), parts.at(1).trimmed());
    } else if (r.Is("OK00") && r.After(CmdTypeSTR)) {
        SendSTR(QStringLiteral("5"), 4);
    } else if (isMes
        && r.IsAny({"ER10", "ER15", "ER20", "ER22", "ER23", "ER24", "ER50", "ER51", "ER52", "ER53"})) {
        // These error codes are passed on with the whole reply text and an empty status.
        emit SendFlickResult(r.text, QString());
    }
}

void qxPublicConfig::CopyDataIdentity(const CopyDataReply& r)
{
    // Chain with operation 1: IDO, RPR,1, IDP,1, STR,0, STR,5, then MDS,0 (range branch) or MDS,6
    // with operation 3.
    const bool ok = r.Is("OK00");
    QString value;
    ProbeReply::StatusValue(r.text, value);
    if (ok && r.After(CmdTypeIDO)) {
        LogRecv(r.bytes.constData());
        const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // QStringList::value gives an empty string for a part that is not there, so a short reply
        // clears the field instead of failing.
        ui->le_QDLType->setText(parts.value(0));
        ui->le_QDLVer->setText(parts.value(1));
        SendRPR(QString(), 1);
    } else if (ok && r.After(CmdTypeRPR)) {
        LogRecv(r.bytes.constData());
        QString id; // a reply that gives no device ID shows none
        ProbeReply::DeviceId(r.text, id);
        ui->le_ProbeSNO->setText(id);
        SendIDP(QString(), 1);
    } else if (ok && r.After(CmdTypeIDP)) {
        LogRecv(r.bytes.constData());
        SendSTR(QStringLiteral("0"), 1);
    } else if (ok && r.After(CmdTypeSTR)) {
        LogRecv(r.bytes.constData());
        // A mode that does not read checks no button.
        int mode = 0;
        // The largest int is passed as the upper bound, so any index that reads is accepted.
        if (ProbeReply::StatusIndex(r.text, std::numeric_limits<int>::max(), mode))
            CheckDisplayModeButton(unsigned(mode), 4);
        SendSTR(QStringLiteral("5"), 1);
    } else if (ok && r.After(CmdTypeSTR5)) {
        LogRecv(r.bytes.constData());
        // Ranges of three characters; one holding a letter is not shown.
        if (rangeFlag) {
            // Clearing the flag sends the next STR,5 reply to the colour branch.
            rangeFlag = false;
            const QString flicker = value.right(3);
            if (!HasLetter(flicker))
                ui->le_FlickerValue->setText(flicker);
            SendMDS(QStringLiteral("0"), 1);
        } else {
            // For a value "123456", c1 is "123" and c2 is "456"; both must be free of letters
            // before either field is set.
            const QString c1 = value.left(3);
            const QString c2 = value.right(3);
            if (!HasLetter(c1) && !HasLetter(c2)) {
                ui->le_ColorValue1->setText(c1);
                ui->le_ColorValue2->setText(c2);
            }
            // Operation 3 hands the MDS,6 reply to CopyDataChain.
            SendMDS(QStringLiteral("6"), 3);
        }
    } else if (ok && r.After(CmdTypeMDS6)) {
        LogRecv(r.bytes.constData());
        SendMDS(QStringLiteral("0"), 1);
    } else if ((ok && (r.After(CmdTypeMDS0) || r.After(CmdTypeMCH))) || (r.Is("ER20") && r.After(CmdTypeSCS))
        || r.Is("ER10")) {
        LogRecv(r.bytes.constData());
    }
}

void qxPublicConfig::CopyDataContrast(const CopyDataReply& r)
{
    // True for operation 6, false for operation 8.
    const bool six = operationCode == 6;
    if (r.Is("OK00") && r.After(CmdTypeCOM)) {
        LogRecv(r.bytes.constData());
        // Sending MDS,0 with the same operation code keeps its reply in this handler.
        SendMDS(QStringLiteral("0"), operationCode);
    } else if (r.Is("OK00") && r.After(CmdTypeMDS0)) {
        LogRecv(r.bytes.constData());
        if (six)
            SendMES(QString(), 6);
        else if (referenceMeterMode == eRegulateSingleProbe)
            emit Signal_UserRegulate(QStringLiteral("SinglePotRefMeterStart"));
    } else if (r.IsAny({"OK00", "OK01", "OK04"}) && r.After(CmdTypeMES)) {
        LogRecv(r.bytes.constData());
        if (!six) {
            RegulateStep();
        } else if (!qdlSide) {
            // Each counter gives the repeats left; each repeat runs after contrastDelayMs, and a
            // signal is sent once the count reaches zero.
            if (rmContrastCount > 0) {
                --rmContrastCount;
                QTimer::singleShot(contrastDelayMs, this, &qxPublicConfig::RmContrastFuc);
            } else {
                emit Signal_RmContrast();
            }
        } else if (qdlContrastCount > 0) {
            --qdlContrastCount;
            QTimer::singleShot(contrastDelayMs, this, &qxPublicConfig::QdlContrastFuc);
        } else {
            emit Signal_QdlContrast();
        }
    } else {
        // Everything else is logged, including OK00 after an unlisted type; every reply but ER10
        // also reports a brightness anomaly.
        LogRecv(r.bytes.constData());
        if (!r.Is("ER10"))
            emit Signal_CollectError(tr("Reference meter brightness anomaly"));
    }
}

void qxPublicConfig::CopyDataModeList(const CopyDataReply& r)
{
    const bool ok = r.Is("OK00");
    const unsigned int t = r.type;
    // The range test takes every type whose value lies from CmdTypeSCS to CmdTypeMSS, so it rests
    // on the order of those enumerators.
    const bool listCommand = t == CmdTypeIDO || t == CmdTypeRPR || t == CmdTypeIDP || t == CmdTypeSTR
        || t == CmdTypeSTR5 || t == CmdTypeMDS0 || t == CmdTypeMDS6 || (t >= CmdTypeSCS && t <= CmdTypeMSS);
    if (ok && listCommand) {
        LogRecv(r.bytes.constData());
        // Each accepted reply applies the next record; the position stops growing once it exceeds
        // modeRecordCount.
        if (modeRecordPos <= modeRecordCount) {
            ++modeRecordPos;
            ApplyModeRecord(modeRecordPos);
        }
    } else if (ok && r.After(CmdTypeMCH)) {
        LogRecv(r.bytes.constData());
        // A reply to MCH resets the position, the count and the list.
        modeRecordPos = 0;
        modeRecordCount = 0;
        modeList.clear();
    } else if ((ok && t >= CmdTypeCOM && t <= CmdTypeVER) || (r.Is("ER20") && r.After(CmdTypeSCS))
        || r.Is("ER10")) {
        LogRecv(r.bytes.constData());
    }
}

void qxPublicConfig::CopyDataReadout(const CopyDataReply& r)
{
    // The read-out's parts follow an 8-character header.
    constexpr int kReadoutHeader = 8;
    const bool ok = r.Is("OK00");
    // Chain with operation 7: COM, MDS,6, MES, FGD,1, FSD,1,512,1, then FFD repeated until the
    // read-out ends.
    if (ok && r.After(CmdTypeCOM)) {
        LogRecv(r.bytes.constData());
        SendMDS(QStringLiteral("6"), 7);
    } else if (ok && r.After(CmdTypeMDS6)) {
        LogRecv(r.bytes.constData());
        SendMES(QString(), 7);
    } else if (r.IsAny({"OK00", "OK02"}) && r.After(CmdTypeMES)) {
        LogRecv(r.bytes.constData());
        SendFGD(QStringLiteral(",1"), 7);
    } else if (ok && r.After(CmdTypeFGD)) {
        LogRecv(r.bytes.constData());
        SendFSD(QStringLiteral(",1,512,1"), 7);
    } else if (ok && r.After(CmdTypeFSD)) {
        LogRecv(r.bytes.constData());
        // The FSD reply starts the accumulator over, so parts of an earlier read-out are dropped.
        readoutAccumulator = r.text.mid(kReadoutHeader);
        SendFFD(QString(), 7);
    } else if (ok && r.After(CmdTypeFFD)) {
        LogRecv(r.bytes.constData());
        const QString part = r.text.mid(kReadoutHeader);
        readoutAccumulator += part;
        // A capital 'E' anywhere in a part ends the read-out; the whole text is then emitted and
        // the accumulator cleared.
        if (!part.contains(QLatin1Char('E'))) {
            SendFFD(QString(), 7);
        } else {
            emit Signal_RMValue(readoutAccumulator);
            readoutAccumulator.clear();
        }
    } else if ((r.Is("OK10") && r.After(CmdTypeCOM)) || r.Is("ER10")) {
        LogRecv(r.bytes.constData());
    }
}
