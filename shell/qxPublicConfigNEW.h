#pragma once

#include "link/qxPublicConfig.h"

#include <QString>

class QButtonGroup;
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

public slots:
    void SetEditStatus(int iIndex);
    bool ChangeSyncMode(int iIndex);
    bool ChangeSpeedMode(int iIndex);
    bool ChangeAvgTimes();

protected slots:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

private:
    enum ReadAtStart { ReadNow, ReadLater };
    qxPublicConfigNEW(QWidget* parent, ReadAtStart read);
    bool ReadProbeParameters(); // true when every read succeeded
    // The reads, with the failure said in the log.
    void ReadSettings();
    void ApplySettings();
    bool SendINI();
    void ReportRefusedWrite(const QString& command);
    ParamFormState FormState() const;

    Ui::qxPublicConfigNEWClass* m_ui;
    QButtonGroup* m_syncGroup = nullptr;
    QButtonGroup* m_speedGroup = nullptr;
    bool m_settingsRead = false;
};
