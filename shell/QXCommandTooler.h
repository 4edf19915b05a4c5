#pragma once

#include "link/qxPublicConfig.h"

#include <QString>

namespace Ui
{
class QXCommandTool;
}

// The command console: sends any probe command typed by the user, with a
// time-out of their choosing, and logs the exchange. A command that changes
// the memory channel or the display mode raises the matching notice through
// the hub, so that the pages refresh. A command that writes the probe's
// memory (a register write, an erase) is told to the record of the memory
// channels once it went out, whatever its answer: what the pages made of a
// channel before it is overtaken.
class QXCommandTooler : public qxPublicConfig
{
    Q_OBJECT

public:
    QXCommandTooler(QWidget* parent, QString title);
    ~QXCommandTooler() override;

    QTextEdit* GetTextLog() override;
    // A line of the console's own: into the log pane and the daily log file.
    void WriteLog(QString text, QString colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close while a command waits ends the wait; the window goes once
    // the command has returned.
    void CloseRequestedWhileBusy() override;

protected slots:
    void Slot_RecvMessage(
        QString& strPortName, unsigned int type, unsigned int operation, QByteArray& reply) override;
    void Slot_RecvTimeout(QString& portName, unsigned int type, unsigned int operation) override;
    void Slot_ComError(QString& portName, QString& errorText) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_pbSendCmd_clicked();
    void on_pbLogClear_clicked();

private:
    // Why a refused command did not go out, for the failure line.
    TextMaker RefusedWords();
    // Tells the record of the memory channels what `command`, just sent,
    // may have changed there.
    void RecordMemoryChange(const QString& command);

    Ui::QXCommandTool* m_ui;
};
