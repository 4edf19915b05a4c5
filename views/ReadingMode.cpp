/*
 * Ties a reading to a display mode. It records ProbeState's mode epoch right after the mode
 * command, then compares the current mode and epoch once the reply is in.
 */
#include "ReadingMode.h"

#include "link/ProbeReply.h"
#include "link/ProbeState.h"
#include "link/qxPublicConfig.h"

ReadingMode::ReadingMode(DisplayMode wanted)
    : m_mode(wanted)
    , m_code(ProbeReply::ModeCode(wanted))
{
}

bool ReadingMode::Ensure(qxPublicConfig& dialog)
{
    m_ensured = dialog.EnsureDisplayMode(m_mode);
    // Taken after the mode command: its own outcome is part of the check.
    m_epoch = ProbeState::Instance()->ModeEpoch();
    return m_ensured;
}

bool ReadingMode::Held() const
{
    const ProbeState* state = ProbeState::Instance();
    // A failed Ensure, another current mode or a changed epoch each make the reading void.
    return m_ensured && state->InMode(m_code) && state->ModeEpoch() == m_epoch;
}

QString ReadingMode::NotKeptText()
{
    return tr("The probe's display mode changed during the reading: the reading was not kept!");
}
