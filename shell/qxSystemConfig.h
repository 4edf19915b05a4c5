#pragma once

#include "link/qxPublicConfig.h"

#include <QString>

class QComboBox;

namespace Ui
{
class qxSystemConfigClass;
}

// Port settings of the probe in "config.ini": port, baud rate, data bits,
// parity and stop bits.
class qxSystemConfig : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxSystemConfig(QWidget* parent);
    ~qxSystemConfig() override;

    void ReadConfig();

    // Hooks of a file chooser and a port refresh that the form does not
    // offer; the first only asks for a file, the second does nothing.
    void on_pbSelcet_clicked();
    void on_pbRefresh_clicked();

signals:
    void Slot_SaveOk();
    void Slot_CollectConfig(eRegulateMode mode);

public slots:
    void SetIpConfigUi(bool on);
    void SelectSerialPortUi(bool on);
    void SelectSerialPortState();

protected slots:
    void changeEvent(QEvent* event) override;

private slots:
    void on_pSaveConfig_clicked();
    void on_pConfigCancel_clicked();

private:
    QString ConfigFile() const;
    void FillPortList();
    // Rebuilds a list from its stored texts; each item keeps its text as data
    // so the list survives reordering and a change of language.
    void SetListItems(QComboBox* box, const QStringList& texts, const char* context);
    void RetranslateListItems(QComboBox* box, const char* context);

    Ui::qxSystemConfigClass* m_ui;
    bool m_waitingForTurn = false; // Save waits for the port

    // The probe's port settings as texts.
    QString m_port = QStringLiteral("4");
    QString m_baudRate = QStringLiteral("38400");
    QString m_startbits = QStringLiteral("1");
    QString m_databits = QStringLiteral("7");
    QString m_stopbits = QStringLiteral("2");
    QString m_parity = QStringLiteral("2");
    // The second instrument's, kept and not shown.
    QString m_rmBaudRate = QStringLiteral("38400");
    QString m_rmStartbits = QStringLiteral("1");
    QString m_rmDatabits = QStringLiteral("7");
    QString m_rmStopbits = QStringLiteral("2");
    QString m_rmParity = QStringLiteral("2");
};
