#pragma once
// The WHIP ladder a stream starts with: the rungs built from the top quality, cut to the number
// the encoder allows (its free sessions, the processor's load ceiling and, for hardware
// encoders, the pixel budget), and the log line that explains the cut.
//
//   const LadderPlan plan = plan_ladder(1920, 1080, 60, capacity);
//   log(describe_ladder(plan, capacity));   // "ladder wants 2, allowed 2: 1920x1080@60 ..."
//   for (const Rung& rung : plan.rungs) ...  // rung i is layer i of the layer tracker

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "whip/ladder/encoder_budget.h"
#include "whip/ladder/rungs.h"

namespace tandra::whip {

struct LadderPlan {
    std::optional<uint64_t> free_sessions{};  // present when max sessions is not 0
    std::optional<PixelBudget> budget{};      // hardware encoders only
    std::vector<Rung> rungs{};                // the kept rungs
    uint64_t wants = 0;                       // rungs build_rungs made (1 to 3)
    uint64_t allowed = 0;                     // rungs that may run
    uint64_t load_ceiling = 0;                // 1, 2 or 3
};

LadderPlan plan_ladder(uint32_t width, uint32_t height, uint32_t fps,
                       const EncoderCapacity& capacity);

// "ladder wants {}, allowed {}: {rungs} (encoder {}{}, cpu {:.0}%: load ceiling {}" then
// ", sessions {} less {} in use: {}" with free sessions, ", pixel budget ..." with a budget, ")".
std::string describe_ladder(const LadderPlan& plan, const EncoderCapacity& capacity);

}  // namespace tandra::whip
