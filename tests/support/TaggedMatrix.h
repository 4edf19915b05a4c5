#pragma once

#include "link/ChannelRecord.h"

#include <QString>

#include <optional>

// Correction matrices told apart by a one-letter tag ("A", "B", ...): every
// register differs from tag to tag.
namespace TaggedMatrix
{
ChannelRecord::Matrix Of(const QString& tag);
// The tag of `matrix` among "A" to "E"; "-" for none, "?" for another one.
QString TagOf(const std::optional<ChannelRecord::Matrix>& matrix);
} // namespace TaggedMatrix
