#pragma once

#include "link/qxPublicConfig.h"

#include <QString>

class QButtonGroup;
class QLabel;
struct ParamFormState;

namespace Ui
{
class qxPublicConfigNEWClass;
}

// The parameter settings dialog: reads the probe's sync mode, speed mode,
// averaging count, integration time and memory channel into its form, and
// writes them back on OK. It is also the only writer of the four status
// texts of SerialPortHolder, which result rows carry.
//
// What was not read is never written back: while any read failed (the port
// busy, the probe silent or gone) the form says so, the status texts stay as
// they are, and OK only tries the reads again. A write the probe refuses or
// does not answer is reported and ends the sequence; the dialog stays open.
class qxPublicConfigNEW : public qxPublicConfig
{
    Q_OBJECT

public:
    qxPublicConfigNEW(QWidget* parent, QString title);
    ~qxPublicConfigNEW() override;

    // Reads the probe's settings into the four status texts without showing
    // anything (the checks of a newly opened port) as what the program does
    // by itself: a background stretch that any other user of the port ends.
    // False when it was ended (or could not begin) before the reads ran.
    static bool ReadStatusInBackground();

    // Writes the four status texts of SerialPortHolder from the form.
    void UpdateStatusTexts();
    // True once every setting has been read from the probe.
    bool SettingsRead() const { return m_settingsRead; }
    // True once the read that follows showing the dialog has run (whatever
    // it read) or the user went on without it.
    bool ReadTried() const { return m_step == Step::Ready || m_step == Step::Closing; }

public slots:
    void SetEditStatus(int iIndex);
    bool ChangeSyncMode(int iIndex);
    bool ChangeSpeedMode(int iIndex);
    bool ChangeAvgTimes();

protected slots:
    void changeEvent(QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A close (or Escape) during the read or OK's sequence ends it; the
    // window follows once it has unwound.
    void CloseRequestedWhileBusy() override;

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

private slots:
    // The read of a shown dialog: what the dialog does by itself, so any
    // other user of the port (and OK, Cancel, a close) ends it; ended by
    // another user it is tried again while the dialog shows.
    void ReadWhenShown();

private:
    // Where the dialog is: its read is due, runs by itself, was ended for
    // the user's OK (which follows once it has unwound), the dialog is
    // ready for the user, or it is closing (its exchange ends at once).
    enum class Step { ReadDue, BackgroundRead, OkAfterRead, Ready, Closing };
    struct Unshown {
    };
    qxPublicConfigNEW(QWidget* parent, Unshown);
    bool ReadProbeParameters(); // true when every read succeeded
    // The reads, with the failure said in the log.
    void ReadSettings();
    void ApplySettings();
    bool SendINI();
    void ReportRefusedWrite(const QString& command);
    ParamFormState FormState() const;
    // While the dialog reads by itself the form shows no mode as the
    // probe's, and a line says that it reads.
    void ShowReading(bool reading);

    Ui::qxPublicConfigNEWClass* m_ui;
    QButtonGroup* m_syncGroup = nullptr;
    QButtonGroup* m_speedGroup = nullptr;
    bool m_settingsRead = false;
    Step m_step = Step::ReadDue;
    QLabel* m_readingLine = nullptr; // says that the read is under way
    bool m_reading = false; // the read of the shown dialog runs
};
