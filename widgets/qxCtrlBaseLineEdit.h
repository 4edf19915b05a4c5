#pragma once

#include <QLineEdit>

// Base of the number-entry line edits.
class qxCtrlBaseLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit qxCtrlBaseLineEdit(QWidget* parent = nullptr);
    ~qxCtrlBaseLineEdit() override;

protected:
    bool m_bEnableCheck;
    bool m_bEnableTip;
};
