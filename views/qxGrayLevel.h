#pragma once

#include "GrayLevelSelection.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class qxMessageDlg;

namespace Ui
{
class qxGrayLevel;
}

// The grey-level chooser of the grey scan: colour buttons (white, red,
// green, blue, or the custom colour list), a grid of level check boxes that
// the tone count pre-selects, and the editor button of the custom list.
//
//     qxGrayLevel chooser(this);
//     chooser.SetSelection(selection);
//     chooser.ExecSelection();
//     if (chooser.accepted) { selection.Reset(); chooser.GetSelection(selection); }
class qxGrayLevel : public QDialog
{
    Q_OBJECT

public:
    explicit qxGrayLevel(QWidget* parent);
    ~qxGrayLevel() override;

    void SetSelection(const GrayLevelSelection& sel);
    // Builds the level boxes for the current choice, then runs the dialog.
    void ExecSelection();
    // Appends to sel.levels without clearing it first.
    void GetSelection(GrayLevelSelection& sel);

    // The custom colour list file under the application folder.
    static QString CustomListPath();
    // The colour texts of the custom list, one per line; lines that are no
    // colour text (three whole numbers 0..255) are left out and logged.
    static void ReadCustomLevels(QStringList& out);

    Ui::qxGrayLevel* Form() const { return ui; }

    QGridLayout* boxGrid = nullptr;
    QList<QCheckBox*> levelBoxes;
    int currentMask = GrayLevelSelection::White;
    QStringList shownLevels;
    bool accepted = false;

public slots:
    void on_pb_OK_clicked();
    void on_pb_Cancel_clicked();
    void on_pb_editCustom_clicked();
    void on_cbbColorTone_currentTextChanged(const QString& text);
    void SelectWRGBChanged();
    void rangeValueChangedSlot(int value);

private:
    void ApplyColourChoice(QObject* source);
    void ApplyToneRule();
    void ClearBoxes();
    QCheckBox* NewBox(const QString& text, bool checked);

    Ui::qxGrayLevel* ui;
    qxMessageDlg* m_message = nullptr;
};
