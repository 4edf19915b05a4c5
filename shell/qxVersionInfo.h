#pragma once

#include "link/qxPublicConfig.h"

#include <QString>

class QTimer;

namespace Ui
{
class qxVersionInfo;
}

// Shows the software version and the probe's firmware version. The firmware
// upgrade also builds one, unseen, only to ask GetMcuVersion().
class qxVersionInfo : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxVersionInfo(QWidget* parent);
    ~qxVersionInfo() override;

    QString GetSoftwareVersion();
    // Asks "VER"; a text holding "V2" is followed by "VID,1", any other by
    // "VER,1", whose answer is returned. Empty when "VER" fails.
    QString GetMcuVersion();
    void ShowVersions();

signals:
    void Signal_EndWait();

public slots:
    void DelayTriggel();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the dialog ends its exchange at once.
    void hideEvent(QHideEvent* event) override;
    // A close (or Escape) while the probe is asked ends the question and
    // follows once it has returned.
    void CloseRequestedWhileBusy() override;

private slots:
    void on_pbOK_clicked();

private:
    Ui::qxVersionInfo* m_ui;
    QTimer* m_showTimer = nullptr;
    bool m_reading = false; // the probe's version is being asked
};
