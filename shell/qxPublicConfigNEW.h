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
class qxPublicConfigNEW : public qxPublicConfig
{
    Q_OBJECT

public:
    qxPublicConfigNEW(QWidget* parent, QString title);
    ~qxPublicConfigNEW() override;

    // Writes the four status texts of SerialPortHolder from the form.
    void UpdateStatusTexts();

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
    void ReadProbeParameters();
    void ApplySettings();
    void SendINI();
    ParamFormState FormState() const;

    Ui::qxPublicConfigNEWClass* m_ui;
    QButtonGroup* m_syncGroup = nullptr;
    QButtonGroup* m_speedGroup = nullptr;
    bool m_applying = false;
};
