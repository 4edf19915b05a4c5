#include "ParamStatusTexts.h"

namespace
{
const QString kNone = QStringLiteral("-----");
}

void ParamStatusTexts::UpdateFrom(const ParamFormState& form)
{
    if (form.hasSpeedMode)
        speedModeText = form.speedModeText;
    averagingText = form.averagingText;
    integrationTimeText = form.integrationText;
    if (!form.hasSyncMode)
        return;

    QString sync = form.syncModeText;
    if (sync == QLatin1String("PAL")) {
        sync += QStringLiteral(":50.00[Hz]");
    } else if (sync == QLatin1String("INT")) {
        sync += QLatin1Char(':') + form.frequencyText + QStringLiteral("[Hz]");
    } else if (sync == QLatin1String("MANUAL")) {
        sync += QLatin1Char(':') + form.manualTimeText + QStringLiteral("[ms]");
        speedModeText = kNone;
        integrationTimeText = kNone;
    } else if (sync == QLatin1String("NTSC")) {
        sync += QStringLiteral(":59.94[Hz]");
    } else {
        integrationTimeText = kNone;
    }
    syncModeText = sync;
}

QString StrReply::DropLastTwo(const QString& value)
{
    return value.size() < 2 ? value : value.left(value.size() - 2);
}

int StrReply::Number(const QString& value)
{
    bool ok = false;
    const uint n = value.toUInt(&ok, 10);
    return ok && n <= 0x7fffffffu ? static_cast<int>(n) : 0;
}
