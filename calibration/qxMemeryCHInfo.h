#pragma once

#include "link/MemoryCHInfo.h"
#include "link/PageBusy.h"
#include "link/qxPublicConfig.h"

#include <QMap>
#include <QString>

namespace Ui
{
class qxMemeryCHInfo;
}
class QAction;
class QMenu;
class QTimer;
class qxDownloadCoef;

// The probe's memory channels MCH01..MCH99 in one table, read from a single
// all-channels dump. Its context menu reads the table again, initializes a
// channel from MCH00, opens the channel copy dialog and saves a channel's
// record as "*.MemoryCHInfo". Every write to the probe goes through the
// channel copy dialog; while one that the table started runs (an
// initialization, a copy dialog it shows), the table is busy: its rows take
// no click and its close waits for the outcome.
class qxMemeryCHInfo : public qxPublicConfig
{
    Q_OBJECT

public:
    explicit qxMemeryCHInfo(QWidget* parent);
    ~qxMemeryCHInfo() override;

    void RefreshTable();
    // The probe's device ID, when the opener has read it: the table then
    // marks the channels that an interrupted user calibration download left
    // half-written.
    void SetDeviceId(const QString& deviceId) { m_deviceId = deviceId; }
    // The channels the last refresh marked so ("MCH01", ...).
    const QStringList& HalfWrittenChannels() const { return m_halfWritten; }
    bool IsMatrixDifferent(const MemoryCHInfo& a, const MemoryCHInfo& b);
    QString GetFileDir();
    void SetFileDir(const QString& path);

    const MemoryCHMap& Records() const { return m_records; }
    QMenu* ContextMenu() const { return m_menu; }
    // Whether `row` shows a channel record (rows 1..100 with a record).
    bool RowHasRecord(int row) const;
    bool IsBusy() const { return Busy().IsBusy(); }

public slots:
    void DelayTriggel();
    void slot_table_CHInfo_MenuRequested(QPoint pos);
    void slot_table_CHInfo_Refresh();
    void slot_table_CHInfo_Init();
    void slot_table_CHInfo_Download();
    void slot_table_CHInfo_Export();
    void slot_table_CHInfo_Clicked(int row, int column);
    void changeEvent(QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // How a half-written channel's row is marked: whether its recovery file
    // was read, and the channel's name.
    struct HalfWrittenMark {
        bool recoveryRead = false;
        QString name;
    };

    void InitTable();
    void ShowHeaderRow();
    void ShowHalfWrittenMark(int row, const HalfWrittenMark& mark);
    void WriteLog(const QString& text);
    // The failure line says `text` (made anew at every change of language);
    // the next refresh that reads the table takes it back.
    void SayOnFailureLine(const TextMaker& text);
    void UnselectHeaderRow();
    void EnterBusy();
    void LeaveBusy();
    // Tells how the initialization by `copy` went, deletes it and reads the
    // table again; the table is no longer busy then.
    void InitEnded(qxDownloadCoef* copy, bool copied);

    Ui::qxMemeryCHInfo* m_ui;
    QWidget* m_parent = nullptr;
    QTimer* m_delayTimer = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_actRefresh = nullptr;
    QAction* m_actInit = nullptr;
    QAction* m_actDownload = nullptr;
    QAction* m_actExport = nullptr;
    void MarkHalfWritten(int row, const MemoryCHInfo& record);

    MemoryCHMap m_records;
    QString m_deviceId;
    QStringList m_halfWritten;
    QMap<int, HalfWrittenMark> m_halfWrittenMarks; // by row
    TextMaker m_said; // what the last refresh said on the failure line
};
