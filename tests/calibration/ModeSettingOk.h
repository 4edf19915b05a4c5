// Setting > Mode Setting as the user runs it beside a calibration page, and
// what the page's channel question found when it came.

#pragma once

#include "TintaroTest.h"

#include "qxPublicConfig.h"
#include "shell/qxPublicConfigNEW.h"

#include <QComboBox>
#include <QPointer>

#include <functional>

struct QuestionSeen {
    QString text; // empty: nothing was asked
    QStringList sentBefore; // what had gone to the probe by then
    bool dialogGone = false; // the dialog was closed (or deleted) by then
};

// The dialog built as the menu builds it (the hub as its parent), left open
// until it has read the probe, then `channel` chosen (empty: as read) and OK.
// `beforeOk` runs just before the click (the test forgets what was sent);
// `sent` tells what has gone to the probe. A box that comes after the
// dialog's own (the page's question) is recorded in `seen` and answered
// `answer` ("OK"; anything else: Cancel). Returns once the dialog is deleted;
// false when it had not read the probe.
inline bool ModeSettingOk(qxPublicConfig* hub, const QString& channel, const QString& answer,
    const std::function<void()>& beforeOk, const std::function<QStringList()>& sent, QuestionSeen& seen)
{
    ModalAnswerer::Clear();
    QPointer<qxPublicConfigNEW> dialog = new qxPublicConfigNEW(hub, QString());
    ModalAnswerer::Run([](QWidget*) {}); // the dialog itself: left open
    bool read = false;
    QObject watch;
    When(
        &watch,
        [&] { return dialog && dialog->isVisible() && dialog->ReadTried() && !dialog->Busy().IsBusy(); },
        [&] {
            read = dialog->SettingsRead();
            if (!channel.isEmpty())
                dialog->findChild<QComboBox*>("cb_memorychannnel")->setCurrentText(channel);
            beforeOk();
            ModalAnswerer::ClickButton(dialog, "pbOK");
        });
    seen = QuestionSeen();
    ModalAnswerer::Run([&seen, dialog, answer, sent](QWidget* box) {
        seen.text = ModalAnswerer::VisibleTexts(box).join(' ');
        seen.sentBefore = sent();
        seen.dialogGone = !dialog || !dialog->isVisible();
        ModalAnswerer::ClickButton(box, answer == "OK" ? "pbOK" : "pbCancel");
    });
    dialog->exec();
    delete dialog.data();
    return read;
}
