/*
 * Copies the form's texts into the status texts and lets the port holder rewrite the sync, speed
 * and integration texts from the checked sync mode.
 */
#include "ParamStatusTexts.h"

#include "link/SerialPortHolder.h"

void ParamStatusTexts::UpdateFrom(const ParamFormState& form)
{
    if (form.hasSpeedMode)
        speedModeText = form.speedModeText;
    averagingText = form.averagingText;
    integrationTimeText = form.integrationText;
    if (!form.hasSyncMode)
        return;

    // MANUAL takes the time field as its value, every other mode the frequency field.
    const bool manual = form.syncModeText == QLatin1String("MANUAL");
    const QString value = manual ? form.manualTimeText : form.frequencyText;
    SerialPortHolder::ApplySyncMode(
        form.syncModeText, value, syncModeText, speedModeText, integrationTimeText);
}

QString StrReply::DropLastTwo(const QString& value)
{
    // "50.0000" gives "50.00"; "5" stays "5".
    return value.size() < 2 ? value : value.left(value.size() - 2);
}
