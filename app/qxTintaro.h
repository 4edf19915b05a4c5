#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "link/Backoff.h"

class QDialog;
class QLabel;
class SerialPortReader;
class Ui_qxTintaroClass;
class QSpinBox;
class QTranslator;
class qxSerialPortSetting;
class qxMessageDlg;
class qxFlickerSet;
class QXUserCalibration;
class QXFactoryCalibration;
class qxWaveForm;
class qxWaveFormJWA;
class qxSpectrum;
class qxWaveResponseTime;
class qxGamma;
class qxPublicConfig;
class qxPublicConfigNEW;
class qxShowRGB;
class qxColorGamut;

// The program's main window: menus, the tab pages, the port status bar and
// the controls of the colour window. It owns the hub through which every
// page and probe dialog relays its notices.
class qxTintaro : public QMainWindow
{
    Q_OBJECT

public:
    explicit qxTintaro(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~qxTintaro() override;

    void CreateDefaultSettings();
    void ReadSettings();
    void InitTabWidget();
    void InitSerialPortStatus();
    void SetLampStyle(QWidget* lamp, QString colour);
    // Sleeps `ms` in the event loop; false (at once) when the program is
    // quitting and nothing should wait any more.
    bool WaitMsec(int ms);
    void WriteLog(QString text, QString colour);
    void StepColorLoop(bool up);
    void StepSpinBox(QSpinBox* box, bool up);

    // Pieces of the reconnect flow after an upgrade; nothing in the program
    // calls them.
    void WriteReboot();
    void LogUpgradeTx(const QString& frame);
    void LogUpgradeRx(const QString& frame);
    static int HexDigit(int value);
    static bool IsInstrumentPortOpen();
    static QString UpgradeLogFolder();

    // The path of the settings file under the application directory.
    static QString SettingsPath();
    // The manual's file for the probe model last answered to "TYP".
    static QString ManualPath(const QString& deviceModel);

    // Accessors for the tests and the port status bar.
    qxPublicConfig* Hub() const { return m_hub; }
    qxSerialPortSetting* PortSetting() const { return m_portSetting; }
    qxShowRGB* ColorWindow() const { return m_colorWindow; }
    Ui_qxTintaroClass& Form() { return *ui; }
    qxFlickerSet* MeasurePage() const { return m_measurePage; }
    QXUserCalibration* UserCalibrationPage() const { return m_userCalibrationPage; }
    QXFactoryCalibration* FactoryCalibrationPage() const { return m_factoryCalibrationPage; }
    qxWaveForm* WaveFormPage() const { return m_waveFormPage; }
    qxWaveFormJWA* WaveFormJWAPage() const { return m_waveFormJWAPage; }
    qxSpectrum* SpectrumPage() const { return m_spectrumPage; }
    qxWaveResponseTime* ResponseTimePage() const { return m_responseTimePage; }
    qxGamma* GammaPage() const { return m_gammaPage; }
    // A close arrived during a calibration download and waits for its end,
    // and for the box that tells how it went to be answered.
    bool CloseWaitsForDownload() const { return m_closeAfterDownload; }

signals:
    void Signal_QdlVersion(QString strVersion);
    // The checks owed to a newly opened port (capability gate and status
    // reader) have been asked, answered or not, or their connection ended
    // before they were.
    void Signal_ConnectChecksDone();
    void Signal_RetranslateUi();

public slots:
    void ReBootGetVer(QString strVer);
    void ReConnetFunc();
    void EndWaitVersionFun();
    void UpdateSerialPortStatus();

private slots:
    void on_actionSystem_Config_triggered();
    void on_actionExit_triggered();
    void on_actionHelp_triggered();
    void on_actionVersion_triggered();
    void on_actionFirmwareUpgrade_triggered();
    void on_actionCommandTool_triggered();
    void on_actionMeasure_triggered();
    void on_actionSyncFreq_triggered();
    void on_actionColorGamut_triggered();
    void on_actionPortSetting_triggered();
    void on_actionModeSetting_triggered();
    void on_actionCHN_triggered();
    void on_actionENG_triggered();
    void Slot_RetranslateUi();
    void on_pbColorSelect_clicked();
    void on_pbShowColorWindow_clicked();
    void slot_colorChanged(int i);
    void slot_ShowColor(QString& color);
    void slot_ShowColorWindow(bool& opened);
    void on_pbColorDown_pressed();
    void on_pbColorUp_pressed();
    void on_pbColorDown_released();
    void on_pbColorUp_released();
    void tabWidget_IndexChanged(int iIndex);
    void changeEvent(QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A download a close waits for.
    bool DownloadRunning() const;
    // A download a close waits for, or the box that tells how one went,
    // still unanswered.
    bool DownloadOwed() const;
    // The user closed the main window: the program ends, whatever other
    // windows are open and whatever they wait for.
    void EndProgram();
    // While a page writes into the probe's memory the other pages wait: they
    // are disabled, and the status bar says why. Tabs still switch.
    void FollowWrites(bool writing);
    // A menu action that would start another sequence on the probe asks
    // first: while a page writes, a run or an upgrade holds the port it is
    // refused with a notice that says why (true). A dialog that only sends
    // commands waits for another page's exchange with them; one that takes
    // the port whole (an upgrade) is refused while another page stays busy
    // with the probe.
    enum class PortUse { Commands, Whole };
    bool RefusedWhilePortHeld(PortUse use = PortUse::Commands);
    // How the checks of one connection went. A query the probe refused is an
    // answer: it decides nothing, and the checks go on.
    enum class CheckOutcome { Answered, Unanswered, Ended, ConnectionGone };
    void RunConnectChecks();
    CheckOutcome AskConnectChecks(int connection);
    // The capability gate, asked within the checks' background stretch;
    // Unanswered when the probe did not answer, Ended when another user of
    // the port ended the stretch.
    CheckOutcome CheckDeviceCapability(int connection, const std::function<bool()>& stopped);
    void ChecksEnded(CheckOutcome outcome, int connection);
    // The watch looks at the port once the call that opened or closed it has
    // returned.
    void LookAtPortSoon();
    void ShowNewConnection();
    // Bytes came from the probe: it answers.
    void ProbeAnswered();
    void ShowPortClosed();
    // The status bar's message is shown by the status line, which lies over
    // the free space right of the menus and the tabs: a message that comes or
    // goes takes no room from the pages, so nothing on them moves.
    void PlaceStatusLine();
    // Says on the window that the probe on the open port does not answer;
    // in the daily log too when `newWord` (not said since the checks were
    // owed).
    void ShowProbeSilent(bool newWord);
    // What the status bar's message says: its words are the language's of
    // the moment they were shown, so what shows is told by this, not by
    // its text.
    enum class StatusWord { None, ProbeSilent, PagesWaitForWrite };
    void ShowStatus(StatusWord word, const QString& text);
    // Takes the message down when it is `word`'s.
    void ClearStatus(StatusWord word);
    void WriteUpgradeLog(const QString& text);
    // Installs the program's catalogue and, when named, Qt's own from the
    // Qt installation (empty: Qt's texts stay English).
    bool SwitchLanguage(const QString& catalogue, const QString& value, const QString& qtCatalogue);
    QString ColorText() const;
    // Shows a dialog of the menu without an event loop of its own (modal to
    // the user unless `modal` is false) and deletes it once it has finished.
    void ShowMenuDialog(QDialog* dlg, bool modal = true);
    // A notice of the main window, without an event loop of its own.
    void ShowNotice(const QString& text);

    qxSerialPortSetting* m_portSetting = nullptr;
    Ui_qxTintaroClass* ui = nullptr;
    QLabel* m_background = nullptr;
    QLabel* m_statusLine = nullptr;
    qxMessageDlg* m_messageDlg = nullptr;
    qxPublicConfig* m_hub = nullptr;
    qxFlickerSet* m_measurePage = nullptr;
    QXUserCalibration* m_userCalibrationPage = nullptr;
    QXFactoryCalibration* m_factoryCalibrationPage = nullptr;
    qxWaveForm* m_waveFormPage = nullptr;
    qxWaveFormJWA* m_waveFormJWAPage = nullptr;
    qxSpectrum* m_spectrumPage = nullptr;
    qxWaveResponseTime* m_responseTimePage = nullptr;
    qxGamma* m_gammaPage = nullptr;
    qxShowRGB* m_colorWindow = nullptr;
    bool m_portWasOpen = false;
    QTimer m_versionWaitTimer;
    QTimer m_reconnectTimer;
    QString m_portName;
    bool m_factoryPageEnabled = false;
    QStringList m_extendTabs;
    QTranslator* m_translator = nullptr;
    QTranslator* m_qtTranslator = nullptr; // Qt's own texts
    bool m_colorStepStop = false;
    bool m_closeAfterDownload = false;
    bool m_ending = false; // EndProgram has run
    qxMessageDlg* m_closeNotice = nullptr; // says that the close waits
    QList<QPointer<QWidget>> m_pagesWaitingForWrite; // disabled by FollowWrites
    QList<QPointer<QDialog>> m_menuDialogs; // shown by ShowMenuDialog, until deleted
    QPointer<qxPublicConfigNEW> m_modeSetting; // the mode setting dialog of the menu, while open
    QPointer<qxColorGamut> m_colorGamut; // the colour gamut window of the menu, until deleted
    StatusWord m_statusWord = StatusWord::None; // what the status bar's message says
    // The connection shown: counted up at each newly opened port. A close
    // that no run or upgrade made ends it, also when the port is open again
    // by the time the watch looks.
    int m_connection = 0;
    bool m_connectionEnded = false;
    QElapsedTimer m_connectionClock; // since the probe came on the connection shown
    // The checks owed to the connection shown, paced: a probe that did not
    // answer is asked again ever more rarely, checks another user of the
    // port ended come back once it is free.
    Backoff m_checks;
    QTimer m_gapTimer; // owed checks look again for a gap in the user's work
    QElapsedTimer m_portFree; // since the looks for a gap found the port free
    bool m_checksOwedAfterUpgrade = false; // an upgrade gave the port back
    // How long the probe is given after its port opened, how soon due
    // checks look again for a gap, and how long the port stays free before
    // a probe that did not answer is asked again (longer than the pages'
    // tick).
    static constexpr int kFirstCheckDelayMs = 1000;
    static constexpr int kCheckGapLookMs = 250;
    static constexpr int kRetryGapMs = 1250;

    // State of the reconnect flow after an upgrade (nothing starts it).
    int m_reconnectCount = 0;
    QString m_versionBefore;
    QString m_versionAfter;
};
