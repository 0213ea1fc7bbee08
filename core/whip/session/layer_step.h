#pragma once
// The once-a-second quality step of a layered publication. It switches the highest active extra
// layer off when the bandwidth estimate stays under what is sent (five steps below 90 %) or the
// receiver keeps reporting loss (ten steps above 3 %), and brings the lowest inactive one back
// after sixty good steps in a row (the estimate, when there is one, covering 120 % of the sending
// rate with that layer, and loss below 1 % or unknown). The base layer is never switched off.
// Rates are kbit/s; sound counts as 128 whether or not it is published.

#include <cstdint>
#include <optional>
#include <vector>

#include "whip/session/whip_session.h"

namespace tandra::whip {

inline constexpr uint32_t ladder_sound_kbps = 128;
inline constexpr uint32_t low_estimate_steps = 5;
inline constexpr uint32_t lossy_steps = 10;
inline constexpr uint32_t good_steps = 60;

struct LadderReading {
    std::optional<uint64_t> estimate_bps;  // only with transport-wide feedback
    std::optional<float> loss;             // known loss fraction
};

enum class LadderChange : uint8_t { none, dropped, restored };

struct LadderResult {
    LadderChange change = LadderChange::none;
    size_t section = 0;  // the section switched
};

// A restored section waits for a keyframe; the caller asks the encoder for one.
LadderResult ladder_step(std::vector<WhipSection>& sections, const std::vector<uint32_t>& rates,
                         LadderCounters& counters, const LadderReading& reading);

// The sending rate the step compares with: 128 plus the rates of the active sections.
uint64_t ladder_sending_kbps(const std::vector<WhipSection>& sections,
                             const std::vector<uint32_t>& rates);

}  // namespace tandra::whip
