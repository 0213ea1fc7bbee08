#pragma once
// What the encode loop does with the pictures missing between the last one and this one: repeat
// the held picture in their place (a recording stays whole), or skip them (a late encode catches
// up instead of doing more work). With a live stream or the replay buffer sharing the encode,
// repeats must not delay real time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tandra::output {

struct GapContext {
    uint64_t gap = 0;  // pictures missing
    uint64_t gap_limit = 2;
    bool backlog = false;  // more pictures wait in the channel
    // How late this picture is, when an output keeps real time; none when none does.
    std::optional<std::chrono::nanoseconds> lateness;
    bool strict = false;  // the health watch runs, or a recording shares the encode
    std::chrono::nanoseconds frame_interval{};
};

struct GapChoice {
    uint64_t repeats = 0;
    uint64_t skips = 0;
};

GapChoice choose_gap(const GapContext& context);

// Why pictures were skipped, for the once-an-encode line; none when nothing was skipped or no
// output keeps real time.
std::optional<std::string> skip_reason(const GapContext& context, const GapChoice& choice);

}  // namespace tandra::output
