#pragma once

// The spectrum the spectrum tab reads from the probe ("RSD").
namespace SpectrumReply
{
constexpr int kValueCount = 401; // 380 nm to 780 nm in 1 nm steps
constexpr int kFirstNm = 380;
} // namespace SpectrumReply
