// Reply handling of the dialog base: the typed reply dispatcher for
// requests sent with operation code 5, and the byte-wise handler fed by
// copy-data messages.

#include "qxPublicConfig.h"
#include "ui_qxPublicConfig.h"

#include "ReplyColumns.h"

#include <QDebug>
#include <QTimer>

#include <cstring>

namespace
{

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
    const QString text(bytes);
    const BrightTexts t = type == CmdTypeXYZ ? ReplyColumns::ParseXYZ(text) : ReplyColumns::ParseXyLv(text);

    // A reply whose columns do not hold numbers is not a measurement and is
    // never announced as one.
    auto announceBright = [&] {
        if (t.parsed)
            emit SendBrightResult(t.x, t.y, t.Lv, t.X, t.Z, t.cct);
    };
    auto debugInfo = [&] { emit Signal_RecvDebugeInfo(text.right(4).left(3).trimmed()); };

    switch (type) {
    case CmdTypeSTR:
        if (text.contains(QLatin1String("OK00"))) {
            LogRecv(bytes.constData());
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
            if (type == CmdTypeXYZ)
                SendSTR(QStringLiteral("0"), 5);
        } else if (HasAny(text, {"ER10", "ER15", "ER23"})) {
            LogRecv(bytes.constData());
        } else if (HasAny(text, {"ER20", "ER22"})) {
            debugInfo();
            LogRecv(bytes.constData());
        }
        break;
    case CmdTypeCommand:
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
    if (replyComplete)
        return;
    if (recvCounter == 0)
        std::memset(recvBuffer, 0, sizeof recvBuffer);
    ++recvCounter;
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
    const int count = qMin<int>(block->cbData, RecvBufferSize - pos);
    std::memcpy(recvBuffer + pos, block->lpData, size_t(count));

    const int length = int(qstrnlen(recvBuffer, RecvBufferSize));
    if (recvBuffer[pos] != '\r' || recvCounter <= 4 || recvCounter != length)
        return;

    recvBuffer[pos + 1] = '\0';
    recvCounter = 0;
    replyComplete = true;
    DispatchCopyData(QByteArray(recvBuffer, pos));
}

void qxPublicConfig::DispatchCopyData(const QByteArray& reply)
{
    // `reply` is the complete reply without its carriage return.
    const QString text = QString::fromLatin1(reply);
    const QString code = text.left(4);
    const unsigned int type = lastCommandType;
    const QByteArray logBytes = reply;
    auto log = [&] { LogRecv(logBytes.constData()); };
    auto is = [&](const char* c) { return code == QLatin1String(c); };
    auto isMes = [&] { return type == CmdTypeMES; };
    const QString anomaly = tr("Reference meter brightness anomaly");

    switch (operationCode) {
    case 3:
        if (is("OK00") && type == CmdTypeSTR) {
            log();
            SendMDS(QStringLiteral("6"), 3);
        } else if (is("OK00") && type == CmdTypeMDS6) {
            log();
            if (rangeFlag)
                SendSTR(QStringLiteral("5"), 1);
            else
                SendARS(arsArgument, 3);
        } else if (is("OK00") && type == CmdTypeARS) {
            log();
            SendMDS(QStringLiteral("0"), 3);
        } else if (is("OK00") && type == CmdTypeMDS0) {
            log();
            operationCode = 0;
        } else if (is("ER10")) {
            log();
        }
        break;

    case 4: {
        log();
        const bool okMeasure = (is("OK00") && (type == CmdTypeMES || type == CmdTypeCommand))
            || (isMes()
                && (is("OK01") || is("OK02") || is("OK03") || is("OK04") || is("OK05") || is("OK06")
                    || is("OK07")));
        if (okMeasure) {
            const QString status = code.right(1);
            if (measureMode == QLatin1String("0") || measureMode == QLatin1String("7")) {
                bool ok = text.size() >= 25;
                bool fx = false, fy = false, fz = false;
                const double X = text.mid(8, 5).toDouble(&fx);
                const double Y = text.mid(14, 5).toDouble(&fy);
                const double Z = text.mid(20, 5).toDouble(&fz);
                ok = ok && fx && fy && fz;
                if (!ok)
                    break;
                const double sum = X + Y + Z;
                const QString sx = Num6(X / sum), sy = Num6(Y / sum), sLv = Num6(Y);
                if (measureMode == QLatin1String("0"))
                    emit SendFlickxyLv(sx, sy, sLv, Num6(X), Num6(Z));
                else
                    emit SendFlickerXYZ(Num6(X), Num6(Y), Num6(Z), sx, sy);
            } else if (measureMode == QLatin1String("6")) {
                if (text.size() < 5)
                    break;
                emit SendFlickResult(text.right(5), status);
            }
        } else if (is("OK00") && type == CmdTypeJAD && measureMode == QLatin1String("8")) {
            const QStringList parts = text.mid(5).split(QLatin1Char(','));
            if (parts.size() >= 2)
                emit SendJeitaResult(parts.at(0).trimmed(), parts.at(1).trimmed());
        } else if (is("OK00") && type == CmdTypeSTR) {
            SendSTR(QStringLiteral("5"), 4);
        } else if (isMes()
            && (is("ER10") || is("ER15") || is("ER20") || is("ER22") || is("ER23") || is("ER24") || is("ER50")
                || is("ER51") || is("ER52") || is("ER53"))) {
            emit SendFlickResult(text, QString());
        }
        break;
    }

    case 5: {
        QString port;
        QByteArray copy = reply;
        DispatchReply(port, type, 5, copy);
        break;
    }

    case 1:
        if (is("OK00") && type == CmdTypeIDO) {
            log();
            const QStringList parts = text.mid(5).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ui->le_QDLType->setText(parts.value(0).trimmed());
            ui->le_QDLVer->setText(parts.value(1).trimmed());
            SendRPR(QString(), 1);
        } else if (is("OK00") && type == CmdTypeRPR) {
            log();
            ui->le_ProbeSNO->setText(text.mid(5).trimmed());
            SendIDP(QString(), 1);
        } else if (is("OK00") && type == CmdTypeIDP) {
            log();
            SendSTR(QStringLiteral("0"), 1);
        } else if (is("OK00") && type == CmdTypeSTR) {
            log();
            bool ok = false;
            const unsigned int mode = text.mid(5).trimmed().toUInt(&ok);
            if (ok)
                CheckDisplayModeButton(mode, 4);
            SendSTR(QStringLiteral("5"), 1);
        } else if (is("OK00") && type == CmdTypeSTR5) {
            log();
            if (rangeFlag) {
                rangeFlag = false;
                const QString flicker = text.right(3);
                if (!HasLetter(flicker))
                    ui->le_FlickerValue->setText(flicker);
                SendMDS(QStringLiteral("0"), 1);
            } else {
                const QString c1 = text.mid(5, 3);
                const QString c2 = text.right(3);
                if (!HasLetter(c1) && !HasLetter(c2)) {
                    ui->le_ColorValue1->setText(c1);
                    ui->le_ColorValue2->setText(c2);
                }
                SendMDS(QStringLiteral("6"), 3);
            }
        } else if (is("OK00") && type == CmdTypeMDS6) {
            log();
            SendMDS(QStringLiteral("0"), 1);
        } else if ((is("OK00") && (type == CmdTypeMDS0 || type == CmdTypeMCH))
            || (is("ER20") && type == CmdTypeSCS) || is("ER10")) {
            log();
        }
        break;

    case 6:
    case 8: {
        const bool six = operationCode == 6;
        if (is("OK00") && type == CmdTypeCOM) {
            log();
            SendMDS(QStringLiteral("0"), operationCode);
        } else if (is("OK00") && type == CmdTypeMDS0) {
            log();
            if (six)
                SendMES(QString(), 6);
            else if (referenceMeterMode == eRegulateSingleProbe)
                emit Signal_UserRegulate(QStringLiteral("SinglePotRefMeterStart"));
        } else if ((is("OK00") || is("OK01") || is("OK04")) && isMes()) {
            log();
            if (!six) {
                RegulateStep();
            } else if (!qdlSide) {
                if (rmContrastCount > 0) {
                    --rmContrastCount;
                    QTimer::singleShot(contrastDelayMs, this, &qxPublicConfig::RmContrastFuc);
                } else {
                    emit Signal_RmContrast();
                }
            } else {
                if (qdlContrastCount > 0) {
                    --qdlContrastCount;
                    QTimer::singleShot(contrastDelayMs, this, &qxPublicConfig::QdlContrastFuc);
                } else {
                    emit Signal_QdlContrast();
                }
            }
        } else if (is("ER10")) {
            log();
        } else {
            log();
            emit Signal_CollectError(anomaly);
        }
        break;
    }

    case 0:
        if (is("OK00")
            && (type == CmdTypeIDO || type == CmdTypeRPR || type == CmdTypeIDP || type == CmdTypeSTR
                || type == CmdTypeSTR5 || type == CmdTypeMDS0 || type == CmdTypeMDS6
                || (type >= CmdTypeSCS && type <= CmdTypeMSS))) {
            log();
            if (modeRecordPos <= modeRecordCount) {
                ++modeRecordPos;
                ApplyModeRecord(modeRecordPos);
            }
        } else if (is("OK00") && type == CmdTypeMCH) {
            log();
            modeRecordPos = 0;
            modeRecordCount = 0;
            modeList.clear();
        } else if ((is("OK00") && type >= CmdTypeCOM && type <= CmdTypeVER)
            || (is("ER20") && type == CmdTypeSCS) || is("ER10")) {
            log();
        }
        break;

    case 7:
        if (is("OK00") && type == CmdTypeCOM) {
            log();
            SendMDS(QStringLiteral("6"), 7);
        } else if (is("OK00") && type == CmdTypeMDS6) {
            log();
            SendMES(QString(), 7);
        } else if ((is("OK00") || is("OK02")) && isMes()) {
            log();
            SendFGD(QStringLiteral(",1"), 7);
        } else if (is("OK00") && type == CmdTypeFGD) {
            log();
            SendFSD(QStringLiteral(",1,512,1"), 7);
        } else if (is("OK00") && type == CmdTypeFSD) {
            log();
            readoutAccumulator = text.mid(8);
            SendFFD(QString(), 7);
        } else if (is("OK00") && type == CmdTypeFFD) {
            log();
            const QString part = text.mid(8);
            readoutAccumulator += part;
            if (!part.contains(QLatin1Char('E'))) {
                SendFFD(QString(), 7);
            } else {
                emit Signal_RMValue(readoutAccumulator);
                readoutAccumulator.clear();
            }
        } else if ((is("OK10") && type == CmdTypeCOM) || is("ER10")) {
            log();
        }
        break;

    default:
        log();
        break;
    }
}
