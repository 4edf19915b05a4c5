#pragma once

#include <QString>

// What the parameter settings form shows, as far as the status texts need it.
struct ParamFormState {
    bool hasSyncMode = false; // a sync-mode button is checked
    QString syncModeText; // its text: "NTSC", "PAL", "EXT", "UNIV", "INT", "MANUAL"
    bool hasSpeedMode = false;
    QString speedModeText; // the checked speed button's displayed text
    QString averagingText;
    QString integrationText; // current text of the integration-time list
    QString frequencyText; // INT frequency field
    QString manualTimeText; // MANUAL time field
};

// The four status texts the result rows carry.
struct ParamStatusTexts {
    QString syncModeText;
    QString speedModeText;
    QString averagingText;
    QString integrationTimeText;

    // Rewrites the texts from the form. Without a checked speed button the
    // speed text is kept; without a checked sync button the sync text is kept
    // and no "-----" rule applies.
    void UpdateFrom(const ParamFormState& form);
};

// The value of a status item less its last two characters (a frequency or
// time of four decimals shown with two); a value shorter than two
// characters stays whole.
class StrReply
{
public:
    static QString DropLastTwo(const QString& value);
};
