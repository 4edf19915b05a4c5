#pragma once

#include <QDialog>

namespace Ui
{
class qxUserCaliHelp;
}

// A help picture from the program's resources, stretched over a white panel.
// Created per click on a Help button, given its picture, run modally and
// deleted; it talks to no probe.
class qxUserCaliHelp : public QDialog
{
    Q_OBJECT

public:
    explicit qxUserCaliHelp(QWidget* parent);
    ~qxUserCaliHelp() override;

    // Shows the picture at `path` (resource or file), in the current
    // language where there is one (see LocalisedPicture); a picture that
    // cannot be loaded leaves the panel empty.
    void ShowHelpImage(const QString& path);
    // The picture drawn in the current language, "<name>_<language>.<ext>"
    // beside the one named ("calihelp_zh.png" for "calihelp.png" in
    // Chinese), or `path` itself when there is none.
    static QString LocalisedPicture(const QString& path);

private:
    Ui::qxUserCaliHelp* m_ui;
};
