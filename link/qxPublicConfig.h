#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "DisplayMode.h"
#include "MemoryCHInfo.h"
#include "PortCause.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class FailureLine;
class PageBusy;
class QEvent;
class QTextEdit;
class QWidget;
class SerialPortReader;
class qxMessageDlg;

namespace Ui
{
class qxPublicConfigClass;
}

// Mode of the reference-meter regulation (values as stored in the dialog
// base; 1 at construction).
enum eRegulateMode {
    eRegulatePcMode = 0,
    eRegulateSingleProbe = 1,
    eRegulateDoubleProbe = 2,
    eRegulatePgMode = 3,
};

// Command types of the typed asynchronous requests. They travel with the
// request and come back with its reply or time-out (the `type` argument of
// Slot_RecvMessage / Slot_RecvTimeout).
enum ProbeCommandType : unsigned int {
    CmdTypeIDO = 1,
    CmdTypeRPR = 2,
    CmdTypeIDP = 3,
    CmdTypeSTR = 4, // "STR,0" and every item but 3 and 5
    CmdTypeSTR3 = 7,
    CmdTypeSTR5 = 9,
    CmdTypeMDS0 = 19, // "MDS,0" and every mode but 1, 6, 7, 8
    CmdTypeMDS1 = 20,
    CmdTypeMDS6 = 21,
    CmdTypeMDS7 = 22,
    CmdTypeMDS8 = 23,
    CmdTypeMCH = 24,
    CmdTypeSCS = 25,
    CmdTypeFSC = 26,
    CmdTypeSNF = 27,
    CmdTypeARSPair = 28,
    CmdTypeARS = 29,
    CmdTypeMSS = 30,
    CmdTypeXYZ = 31,
    CmdTypeMES = 32, // "MES" and "MES,1"
    CmdTypeCommand = 33, // caller-built command (SendCommand)
    CmdTypeJAD = 34,
    CmdTypeZRC = 35,
    CmdTypeFGD = 36,
    CmdTypeFFD = 37,
    CmdTypeFSD = 38,
    CmdTypeCOM = 39,
    CmdTypeRST = 40,
    CmdTypeVER = 41,
    CmdTypeCMR11 = 42,
    CmdTypeWrite = 43, // a command of a write into the probe's memory (WriteSteps)
};

// One queued parameter command of the mode list (ApplyModeRecord).
struct ModeRecord {
    int type = 0;
    QString first;
    QString second;
    int operation = 0;
};

// Portable stand-ins for the native copy-data window message taken by
// RecvCopyData: `lParam` points to the block, whose `lpData` holds
// `cbData` reply bytes.
struct CopyDataBlock {
    quintptr dwData = 0;
    qint32 cbData = 0;
    const void* lpData = nullptr;
};
struct CopyDataMessage {
    quint32 message = 0;
    const CopyDataBlock* lParam = nullptr;
};

// One request as a command method hands it to its reader.
struct ProbeTransportCall {
    QByteArray command;
    char terminator = '\r';
    int timeoutMs = 0;
    bool async = false;
    unsigned int type = 0; // typed requests only
    unsigned int operation = 0; // typed requests only
};

// Base of every dialog and tab page that talks to the probe, and the hub
// that relays notices between pages.
//
// Each instance owns a SerialPortReader on the shared instrument port and a
// qxMessageDlg. Probe commands are members: Exec<MNEMONIC> sends blocking
// (the event loop keeps running while it waits) and returns success;
// Send<MNEMONIC> sends a typed asynchronous request whose reply arrives in
// Slot_RecvMessage (or Slot_RecvTimeout). Every command method refuses at
// once, sending and logging nothing, while this dialog's reader is busy
// (its own typed request, or any exchange of another reader on the port) and
// while this dialog is itself waiting in a blocking exchange.
//
// The base form ("Para Setting") is built on every instance; a derived
// dialog calls HideBasePanels() (or hides PublicConfigPanel() and
// PublicEditPanel()) before building its own form. The constructor's
// parent argument is ignored: every instance is a top-level window.
class qxPublicConfig : public QDialog
{
    Q_OBJECT

public:
    explicit qxPublicConfig(QWidget* parent = nullptr);
    ~qxPublicConfig() override;

    // ---- log pane and logs ----
    // Pane that the log writers and the command methods write to; the base
    // returns the hidden base form's textLog.
    virtual QTextEdit* GetTextLog();

    // Appends "<font color=COLOUR>[time] text</font>" to `pane` (the text
    // HTML-escaped: it is shown as it is), writes the text to the regulate
    // log and "[time] text" to the daily log (except the placeholder "Is
    // getting data..."). Argument order: pane, text, colour ("green"/"red").
    void AppendLog(QTextEdit* pane, const QString& text, const QString& colour);
    // Same, into GetTextLog().
    void AppendLog(const QString& text, const QString& colour);
    // Sent frame (terminator included) / received frame (terminator
    // excluded, up to the first NUL byte): " Tx <len>--- frame" shown with
    // the debug flag of qxCfgData on, otherwise the placeholder.
    void LogSend(const QString& command);
    void LogRecv(const char* reply);
    void ShowLogLine(QTextEdit* pane = nullptr, const QString& = QString(), const QString& = QString());
    void WriteRegulateLog(const QString& text);

    // ---- small helpers ----
    // True while a command may not go out: the reader (or another reader on
    // the port) has an exchange outstanding, or this dialog is itself waiting
    // in a blocking exchange (whose event loop may run our own timers).
    bool Refused();
    // Why the last refused command did not go out, when the port's rule
    // refused it (another page writes, a run or an upgrade holds the port);
    // empty for a plain busy refusal.
    QString RefusalReason() const { return m_refusal; }
    // One command of a write into the probe's memory (WriteSteps), in the
    // typed asynchronous form, the carriage return included. False when it
    // was kept back before a byte went out: the port's rule or a busy port
    // (RefusalReason() tells the rule's words), or a closed port. Its reply
    // comes as Signal_WriteAnswered, its time-out as Signal_WriteUnanswered.
    bool SendWriteCommand(const QString& command, int timeoutMs);
    // The port closed under the write command outstanding: it ends here,
    // without a signal, and nothing that comes later is its reply.
    void DropWriteCommand();
    // What the page says of a command (`doing`) that got no answer: the
    // words of the port's close since `mark` (PortCause::Mark(); without
    // one, a port closed now) or of the port's rule when the port is the
    // cause, else `probeFailed`, the page's own words for the probe's failure.
    QString FailureWords(PortCause::Doing doing, const QString& probeFailed, int mark = -1) const;
    // A text made anew in the language of the moment (see ShowFailure).
    using TextMaker = std::function<QString()>;
    // FailureWords for a failure line: the cause is taken now, its words
    // (or `probeFailed`'s) are made in the language of the moment.
    TextMaker FailureWordsFollowing(PortCause::Doing doing, TextMaker probeFailed, int mark = -1) const;
    // What a failed step of a run (`stepFailed`, in the page's own words)
    // says: the port's words for `doing` when the port is closed now (an
    // unplug, Close Port), the step's words followed by the port rule's
    // refusal when that kept the command back, else the step's words.
    TextMaker StepFailureFollowing(PortCause::Doing doing, const TextMaker& stepFailed) const;
    void SetOperateType(int operation);
    bool HasLetter(const QString& text) const;
    void CheckDisplayModeButton(unsigned int mode, int kind);
    bool CheckSingleRowSelected();
    void AppendEmptyEntry(QComboBox* box);

    // ---- the shared port, through this dialog's reader ----
    // True while any reader (this dialog's included) has an exchange
    // outstanding on the port, or while the port drains a late reply.
    bool PortBusy();
    // True when the last exchange on the port ran out of time and nothing has
    // come from the probe since: a sequence of reads stops at its first
    // time-out.
    bool ProbeSilent() const;
    // Sleeps until no other reader holds the port (bounded by the holder's
    // time-out and the drain, and by `maxMs` when that is not negative);
    // false at once when waiting cannot help. True when the port is free.
    bool WaitPortFree(int maxMs = -1);
    // Ends this dialog's blocking wait at its next slice (Stop, or the page
    // closing during a long capture); the port stays reserved until the
    // reply still owed is read and dropped or its time-out has passed.
    void AbortWait();
    // Keeps the port to this dialog alone across many exchanges (a firmware
    // upload); false when another reader holds or reserves it.
    bool ReservePort();
    void ReleaseReservation();

    // A stretch of what the program does by itself (the checks of a newly
    // opened port, a page's read on coming to it, a read tried again): the
    // weakest use of the port. While it lives, this dialog's commands never
    // wait for the port: they are refused, and the stretch gives way, while
    // another page or dialog holds or uses it. Any other user of the port
    // (another dialog's command, opening, closing or saving the port, a
    // run, an upgrade) ends the stretch at once, also in the middle of a
    // command; its later commands are refused, and nothing of it is logged
    // as a failure. It marks nothing busy. A stretch begun while it may not
    // (PortKeeper::BackgroundMayBegin is false, or the dialog waits in an
    // exchange of its own) has given way from the start: Stopped() is true
    // and its commands send nothing. A stretch opened inside another of the
    // same dialog is part of the outer one. With `timeoutLines` false a
    // command of the stretch that runs out of time writes no time-out line:
    // the caller says what failed.
    class Background
    {
    public:
        explicit Background(qxPublicConfig& dialog, bool timeoutLines = true);
        ~Background();
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;
        // Another user of the port ended the stretch: what it did counts as
        // not done.
        bool Stopped() const;

    private:
        qxPublicConfig& m_dialog;
        bool m_outermost;
    };

    // Ends this dialog's own background stretch (its page is left, or the
    // user asks for something else of it).
    void StopBackground();

    // The page's busy guard: a page marks each stretch that talks to the
    // probe with a PageBusy::Scope. While it is busy, and while any code of
    // it waits on the call stack (its message box is shown or runs, it waits
    // in an exchange or for its turn on the port, a chooser of it is open:
    // PageBusy::Waiting), a close request waits (CloseRequestedWhileBusy()
    // is told) and the window closes from the event loop once the last of
    // them has returned. A window closed so never runs code of its own after
    // it is gone.
    PageBusy& Busy() const;
    // Esc and Cancel: while busy or waiting, it waits like a close. A page
    // shown in a tab keeps showing.
    void reject() override;
    // Any end of the dialog (accept, reject, done): held in the same way.
    void done(int result) override;
    // The text of the page's failure line while it is shown; empty otherwise.
    QString FailureText() const;

    // Base-form panels (derived dialogs hide the first two).
    QWidget* PublicConfigPanel() const;
    QWidget* PublicEditPanel() const;
    QWidget* MakeFilePanel() const;
    void HideBasePanels();

    // ---- blocking command methods (true on success) ----
    bool ExecCommand(const QString& command); // caller's text, CR included; "OK00"
    bool ExecVER(QString& out); // "VER"; out = after last ',' on any reply
    bool ExecVID(QString& out); // "VID,1"; as ExecVER
    bool ExecVER1(QString& out); // "VER,1"; out = after first ',' on any reply
    bool ExecSTR(const QString& item, QString& out); // "STR,item"; item "31" also accepts "ER10"
    bool ExecMDS(const QString& mode); // 5000 ms; emits Signal_SendChangeMDS(mode) on "OK00"
    bool ExecMDS(DisplayMode mode);
    // Sends the display mode a measurement needs unless the probe is known
    // to be in it (ProbeState); true when the probe is in that mode now.
    bool EnsureDisplayMode(DisplayMode mode);
    // Sends this dialog's mode notices to the hub `hub`.
    void FollowModeNotices(QObject* hub);
    bool ExecJAAQuery(QString& out); // "JAA"
    bool ExecJAA(int count, int interval, QString& out); // "JAA,a,b", SamplingTimeoutMs
    bool ExecJWA(int count, int interval, QString& out); // "JWA,a,b", SamplingTimeoutMs
    // Reply time-out of a waveform capture: 10 s, plus the capture itself
    // (count samples every interval / 3072 s), plus the reply's own transfer
    // at `baud` (10 bits a byte, `bytesPerSample` bytes a sample at most).
    static int SamplingTimeoutMs(int count, int interval, int baud, int bytesPerSample);
    static constexpr int kJwaBytesPerSample = 32; // "X,Y,Z;"
    static constexpr int kJaaBytesPerSample = 12; // "v,"
    bool ExecSWD(const QString& code);
    bool ExecMSS(const QString& x, QString& out); // 50000 ms
    bool ExecHSS(const QString& x, QString& out); // 50000 ms
    bool ExecRAD(const QString& x, QString& out); // 50000 ms
    bool ExecCZR(int n, QString& out); // 50000 ms
    bool ExecGSM(const QString& x); // 50000 ms
    bool ExecMCH(const QString& channel); // emits Signal_SendUpdateMCH() on "OK00"
    bool ExecCMR11(QString& out); // out = reply from char 5, on success only
    bool ExecCMR13(MemoryCHMap& channels); // all-channels dump, 10000 ms
    bool ExecCMR13(MemoryCHMap* channels); // same; false for a null map
    bool ExecRPR(QString& out); // out = the device ID (ProbeReply::DeviceId), on success only
    bool ExecRGM(QString& out); // "OK00" or "ER84"; out from char 5 on success
    bool ExecRGU(const QString& data); // "RGU " + data
    bool ExecTYP(QString& out); // on success out = after last ','; also DeviceModel
    bool ExecCMR(const QString& reg, QString& out); // out: whole reply, cut to the value on "OK00"
    bool ExecCMW(const QString& reg, const QString& value); // 8000 ms; reg 14..16 also "ER10"
    bool ExecSCS(const QString& x); // on "OK00" the sync-mode status texts follow
    bool ExecFSC(const QString& x);
    bool ExecXYZ(QString& out);
    bool ExecMES(QString& out);
    bool ExecMES1(QString& out, QString* elapsedMs = nullptr); // logged as "Sync:" + frame, no Rx line
    bool ExecRAW();
    bool ExecFCS(const QString& x); // "FCS" when x is empty, else "FCS,x"
    bool ExecCKR();
    bool ExecMSC(const QString& n);
    bool ExecPRE(const QString& x);
    bool ExecMVS(const QString& x, QString& out); // any reply is success; out not cleared
    bool ExecVSN(const QString& x); // "VSN,x,0"; no "ER"
    bool ExecINI();
    bool ExecRSD(QString& out); // no "ER"; out not cleared
    bool ExecJAD(QString& out);
    // The probe's firmware version: "VER", then "VID,1" when its answer holds
    // "V2", else "VER,1"; empty when "VER" fails.
    QString ReadFirmwareVersion();

    // Boot-loader handshake: raw bytes, no Tx/Rx lines; success when the
    // reply, terminator (last byte of `expected`) included, equals `expected`.
    bool ExecExpect(const QByteArray& request, const QByteArray& expected);
    bool ExecExpectText(const QString& request, const QString& expected);
    bool ExecExpectLogged(const QString& request, const QString& expected);

    // ---- typed asynchronous command methods ----
    void SendIDO(int operation);
    void SendRPR(QString text, int operation);
    void SendIDP(QString text, int operation);
    void SendSTR(const QString& item, int operation);
    void SendMDS(const QString& mode, int operation);
    void SendMCH(const QString& channel, int operation);
    void SendSCS(const QString& x, int operation);
    void SendFSC(const QString& x, int operation);
    void SendSNF(const QString& x, int operation);
    void SendARSPair(const QString& a, const QString& b, int operation);
    void SendARS(const QString& a, int operation);
    void SendMSS(const QString& x, int operation);
    void SendXYZ(const QString& text, int operation);
    void SendMES(const QString& text, int operation);
    void SendMES1(const QString& text, int operation);
    void SendCommand(const QString& command, int operation, int unused = 0); // CR included
    void SendJAD(const QString& text, int operation);
    // False when refused: the port stayed busy (see Refused()).
    bool SendZRC(const QString& text, int operation);
    void SendFGD(const QString& argument, int operation); // "FGD" + argument (starts with ',')
    void SendFFD(const QString& text, int operation);
    void SendFSD(const QString& argument, int operation); // "FSD" + argument
    void SendCOM(const QString& x, int operation);
    void SendRST(const QString& text, int operation);
    void SendVER(const QString& text, int operation);
    void SendCMR11(); // operation code 0, operationCode left unchanged

    // ---- typed reply dispatcher (replies with operation code 5) ----
    void DispatchReply(QString& portName, unsigned int type, unsigned int operation, QByteArray& reply);

    // ---- mode list and reference-meter support ----
    void NotifyModeFile(int kind, const QString& name);
    void SendRegulateMeasure();
    double MaxOfThree(double a, double b, double c) const;
    void NearestPow2Exponent(double f);
    void ApplyModeRecord(int index);
    void AddModeRecord(int type, const QString& first, const QString& second, int operation);
    void RegulateStep();
    static quint8 ReverseByteBits(quint8 byte);
    static QString ByteToBitText(quint8 byte);
    static double BitTextToDouble(const QString& text);
    static quint32 BitTextToWord(const QString& text);
    static int BitTextToInt(const QString& text);
    static bool CheckValueSumBlock(const QByteArray& bytes);
    bool DecodeRgbValueFrame(const QByteArray& bytes, int n);

    // Observer of every request the command methods hand to their readers
    // (diagnostics and tests); an empty function removes it.
    static void SetTransportTap(std::function<void(const ProbeTransportCall&)> tap);

    // Byte-wise reply handler fed by copy-data messages.
    void RecvCopyData(const CopyDataMessage* message, long* result);

    // ---- state used by derived dialogs and the main window ----
    qxMessageDlg* messageDlg = nullptr;
    int operationCode = 0; // operation code of the latest typed request
    int commandType = 0; // command type of the latest SendSTR / SendMDS
    unsigned int lastCommandType = 0; // command type of the latest typed request of any kind
    QString lastFrameLine;
    bool lastLineIsPlaceholder = false;
    int remainingCount = 0; // measurements still to come in a repeated run (pages)
    QString measureMode; // display-mode code ("MDS," argument) a page works in; empty at start
    eRegulateMode referenceMeterMode = eRegulateSingleProbe;
    int referenceMeterState = 0;

    // Port settings read by ReadSysConfig (config.ini, group sysConfig).
    int refMeterCom = 0;
    int rmBaudRate = 0;
    int rmStartbits = 0;
    int rmDatabits = 0;
    int rmStopbits = 0;
    int rmTestMethods = 0;
    int qdlCom = 0;
    int baudRate = 0; // the probe's baud rate
    int startbits = 0;
    int databits = 0;
    int stopbits = 0;
    int testMethods = 0;
    QString startIP;
    QString localIp;

    // Base-form sync-mode buttons rb_SyncMode0..4 with ids 0..4.
    QButtonGroup* syncModeGroup = nullptr;
    QAbstractButton* checkedSyncButton = nullptr;

    // Mode list.
    QList<ModeRecord> modeList;
    int modeRecordCount = 0;
    int modeRecordPos = 0;
    QString presetChannel;

    // Reference-meter settings (RegulateConfig.ini) and regulate sequence.
    int manualGear = 0;
    int userGear = 5;
    int userChannel = 1;
    QString operationTypeText;
    QString channelText;
    bool manualGearFlag = false;
    int regulateCountdown = 0;
    int regulateIntervalMs = 0;
    int pointCounter = 0;
    int pointTotal = 0;
    bool firstSent = false;
    bool secondSent = false;
    int rmSentCount = 0;
    int qdlSentCount = 0;
    int rmExpectedCount = 0;
    int qdlExpectedCount = 0;
    bool rmReady = false;
    bool qdlReady = false;

    // Receive state of the byte-wise handler.
    static constexpr int RecvBufferSize = 256;
    char recvBuffer[RecvBufferSize + 1] = {};
    int recvCounter = 0;
    bool replyComplete = false;
    bool qdlSide = false;
    QString readoutAccumulator;
    int rmContrastCount = 0;
    int qdlContrastCount = 0;
    int contrastDelayMs = 100;
    int contrastStep = 0;
    bool rangeFlag = false;
    QString arsArgument;

signals:
    void SendBrightResult(QString strBrightX, QString strBrightY, QString strBrightZ, QString strInitX,
        QString strInitZ, QString strCtt);
    void SendFlickxyLv(
        QString strBrightX, QString strBrightY, QString strBrightZ, QString strInitX, QString strInitZ);
    void SendFlickerXYZ(
        QString strBrightX, QString strBrightY, QString strBrightZ, QString strInitX, QString strInitZ);
    void SendFlickResult(QString strFlick, QString strErrCode);
    void SendJeitaResult(QString strJatHz, QString strJatDb);
    void SendTcpduvResult(
        QString strx, QString stry, QString strLv, QString strTcp, QString strDuv, QString strCtt);
    void Signal_RecvDebugeInfo(QString strDebugRecv);
    void Signal_RecveQdlRegulate(QString streQdlRegulate);
    void Signal_SentDebugeInfo(QString strDebugSent);
    void Signal_SenteQdlRegulate(QString strWord);
    void Signal_Timeout();
    // The reply to a write command (SendWriteCommand), and its time-out.
    void Signal_WriteAnswered(const QString& reply);
    void Signal_WriteUnanswered();
    void Signal_ConfigSave();
    void Signal_SentQdlActual(QString strQdlActual);
    void Signal_RecvQdlActual(QString strQdlActual);
    void Signal_RMValue(QString strValue);
    void Signal_QdlValue(QString strValue);
    void Signal_QdlRgbValue(float fQdlRgb, bool bValueEnd);
    void Signal_RmContrast();
    void Signal_QdlContrast();
    void Signal_QdlVersion(QString strVersion);
    void Signal_CollectEnd();
    void Signal_UserRegulate(QString strType);
    void Signal_PushEndOk();
    void Signal_CollectError(QString strReason);
    void Signal_OperateSuccess(int nFinalGear);
    void Signal_RemoveSucc();
    void Signal_AutoSetGear();
    void ClosePublicConfigDialog();
    void Signal_SaveChannel();
    void Signal_RecvUpdateMCH();
    void Signal_SendUpdateMCH();
    void Signal_RecvChangeMDS(QString strMDS);
    void Signal_SendChangeMDS(QString strMDS);
    void Signal_SendClosePort();
    void Signal_RecvClosePort();

public slots:
    void SelectFuc();
    void MemoryCHFunc(int iIndex);
    void MemoryIDFunc(int iIndex);
    void on_pbClear_clicked();
    void VsyncfFunc(int tubePosition);
    void FileEditFunc();
    void on_pbGetMode_clicked();
    void ReadSysConfig();
    void ReadRegulateConfig();
    void RmReguSent();
    void RmContrastFuc();
    void QdlContrastFuc();
    void RmFDDSentFuc();
    void MesgFuc();
    // Hub relays: re-emit the notice at once as the matching Signal_Recv*.
    void Slot_UpdateMCH();
    void Slot_ChangeMDS(QString strMDS);
    void Slot_PortClosed();

protected slots:
    virtual void Slot_RecvMessage(
        QString& strPortName, unsigned int type, unsigned int operation, QByteArray& reply);
    virtual void Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation);
    virtual void Slot_ComError(QString& portName, QString& errorText);
    void changeEvent(QEvent* event) override;

protected:
    // The window goes (its destructor): its guard retires (PageBusy::Retire)
    // and a write still under way ends, taking along what its writer kept
    // for its end (its scope on the guard), so that the write holds the
    // port no longer. The base's destructor does it; a derived one that
    // tells the other windows of such a write as it goes does it first.
    void EndForGood();
    // A window deleted from the event loop (deleteLater) goes quiet before
    // its destruction begins (PageBusy::Retire).
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Called when a close request arrives while the page is busy or some of
    // its code waits (see Busy()); the close itself follows when they have
    // returned. A page ends here what it waits for (AbortWait, a stop).
    virtual void CloseRequestedWhileBusy() { }
    // A message the user acknowledges: the dialog's message box with only
    // the OK button. A maker makes the message anew at a change of language
    // while the box shows it.
    void ShowNotice(const QString& text);
    void ShowNotice(const TextMaker& text);
    // A failure, said on the page where it happened: a red line in the log
    // (pane and daily log) and the failure line over the page. The line
    // follows the language: `text` makes it anew at every change (the log
    // keeps the words it was written in). The page's own words are given as
    // a maker: every tr() inside it, its arguments captured by value. A
    // QString follows both ways only when it is the port's words
    // (PortCause::Following); otherwise only as a whole text of the page's
    // own in the source language (LanguageTexts::Following).
    void ShowFailure(const TextMaker& text);
    void ShowFailure(const QString& text);
    // The failure line alone, for a page that has logged the failure itself.
    void ShowFailureLine(TextMaker text);
    void ShowFailureLine(const QString& text);
    // Whether what a failure line says still holds.
    using StillTrue = std::function<bool()>;
    // A failure line that says how things stand (a refusal, a mode not set,
    // a read that failed): besides the user's next action on the page, it
    // goes as soon as `stillTrue` no longer holds. The line is looked at
    // again whenever the record of the probe's state (its mode, its channel)
    // changes and the port opens or closes; a page calls ReviewFailureLine()
    // when what it knows itself changes (a read completed, values made).
    void ShowFailureLine(TextMaker text, StillTrue stillTrue);
    // Takes the failure line off when what it says has stopped being true.
    void ReviewFailureLine();
    // Takes the failure line off the page if it says `text` (in the
    // language shown now): the failure it told of is over.
    void WithdrawFailureLine(const QString& text);
    // The same for a line `text` makes.
    void WithdrawFailureLine(const TextMaker& text);
    // One blocking exchange of the caller's bytes, after the caller's own
    // refusal check and Tx line; the transport tap sees it, and this dialog
    // counts as waiting in a blocking exchange meanwhile. True when the reply
    // ended in the terminator in time.
    bool SyncRequest(const QByteArray& command, QByteArray& reply, char terminator, int timeoutMs);

private slots:
    void on_pb_MakeFile_clicked();
    void on_pbNewFile_clicked();
    void on_pbSave_clicked();
    void on_pbDelete_clicked();
    void RefreshModeList();
    void on_cb_FileName_currentIndexChanged(int);
    void on_pbPath_clicked();
    void on_pbFreqDelete_clicked();
    void on_pbFreqDown_clicked();
    void on_pbFreqUp_clicked();
    void on_pbFreqAdd_clicked();
    void on_pbMemorySet_clicked();

protected:
    Ui::qxPublicConfigClass* ui = nullptr;

private:
    bool IsDerived() const; // a derived dialog or page, not a plain instance (the hub)
    // A close request: held (true) while the page is busy or waits; the
    // page is told.
    bool HoldClose();
    bool basePanelsSettled = false; // first show: the base panels hidden on derived ones

    // Moves the selected row of the reference-meter list one place up (-1)
    // or down (+1); at the end of the list shows the notice instead.
    void MoveReguRow(int step, const QString& limitNotice);
    // One blocking exchange after the caller's refusal check: Tx line, send,
    // time-out line or (unless logRecv is false) Rx line. False on time-out.
    bool Exchange(const QString& command, int timeoutMs, QByteArray& reply, bool logRecv = true,
        const QString& txPrefix = QString());
    // One typed request: busy refusal, operation code, Tx line, send.
    // False when refused.
    bool SendTyped(
        unsigned int type, int operation, const QString& command, int timeoutMs, bool storeOperation = true);

    // What a blocking command method writes to its output. A successful
    // reply is cut by `onSuccess`, any other reply by `onFailure`; a null cut
    // (or a null `out`) leaves the output as it is. With ClearOutput the
    // output is emptied once the request is not refused, so a time-out
    // leaves it empty.
    using ReplyCut = QString (*)(const QString&);
    enum OutputStart { KeepOutput, ClearOutput };
    struct ReplyOutput {
        QString* out;
        OutputStart start;
        ReplyCut onSuccess;
        ReplyCut onFailure;
    };
    // Refusal check, output start, one exchange; the reply as text. False
    // when refused or timed out.
    bool Ask(const QString& command, int timeoutMs, const ReplyOutput& output, QString& reply,
        bool logRecv = true, const QString& txPrefix = QString());
    // Writes the cut reply to the output; returns `success`.
    static bool FillOutput(const ReplyOutput& output, const QString& reply, bool success);
    // Blocking exchanges by success test: "OK00" (or a non-empty
    // `alsoAccepted`) in the reply; no "ER" in the reply, the output getting
    // the whole reply; any reply.
    bool AskOk(const QString& command, int timeoutMs, const ReplyOutput& output = {},
        const QString& alsoAccepted = QString());
    bool AskNoError(const QString& command, int timeoutMs, QString* out, OutputStart start = ClearOutput);
    bool AskAnyReply(const QString& command, int timeoutMs, const ReplyOutput& output);
    // Boot-loader exchange: raw bytes, reply plus terminator compared with
    // `expected`. With logReply an Rx line for the reply, otherwise a
    // time-out line on time-out.
    bool ExpectReply(const QByteArray& request, const QByteArray& expected, bool logReply);
    QString SelectDefaultFileName();

    // Empty hooks of the mode-file buttons.
    void ResetRegulateState(int) { }
    void SetModeFileState(int) { }
    void FillModeFileList(const QStringList&, int) { }

    // The byte-wise handler's reactions, one per operation code.
    struct CopyDataReply;
    void DispatchCopyData(const QByteArray& reply);
    void CopyDataChain(const CopyDataReply& r);
    void CopyDataMeasure(const CopyDataReply& r);
    void CopyDataIdentity(const CopyDataReply& r);
    void CopyDataContrast(const CopyDataReply& r);
    void CopyDataModeList(const CopyDataReply& r);
    void CopyDataReadout(const CopyDataReply& r);

    // This dialog's reader on the shared instrument port.
    SerialPortReader* reader = nullptr;
    bool m_inBlockingExchange = false;
    bool m_backgroundTimeoutLines = true; // see Background
    // Whether a command that got no reply in time writes the time-out line:
    // not when a background stretch that said so ran it, or another user of
    // the port ended it.
    bool TimeoutLineDue() const;
    QString m_asyncCommand; // the latest typed request, for the record of the probe's state
    PageBusy* m_pageBusy = nullptr;
    QString m_refusal; // see RefusalReason()
    FailureLine* m_failureLine = nullptr; // made at the first failure
    // What the failure line shown last says, and what must hold for it to
    // stay (none: it stays until the user's next action on the page).
    TextMaker m_lineText;
    StillTrue m_lineStillTrue;
    bool m_linesFollowState = false; // ReviewFailureLine follows the probe's state and the port
    // A text shown as a QString, made anew in the language of the moment as
    // far as it can be (see ShowFailure).
    TextMaker FollowingText(const QString& text) const;
};
