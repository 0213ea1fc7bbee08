#pragma once
// When a "develop" filter brings its picture in, and for how long.

#include <cstdint>
#include <optional>

namespace tandra::render {

enum class DevelopTrigger { OnProgram, Shown, Replay };

struct DevelopTiming {
    int64_t start_ms = 0;
    int64_t duration_ms = 0;
    friend bool operator==(const DevelopTiming&, const DevelopTiming&) = default;
};

// The trigger time from showing (none for a "replay" trigger), or the replay when it came later;
// none without either. Delay (default 0, 0 to 30 s) and duration (default 3 s, 0.2 to 120 s)
// are seconds, rounded to milliseconds; a value that is not a number gives 0.
std::optional<DevelopTiming> develop_timing(DevelopTrigger trigger,
                                            std::optional<int64_t> shown_at,
                                            std::optional<int64_t> shown_on_program_at,
                                            std::optional<int64_t> replayed_at,
                                            std::optional<double> delay_s,
                                            std::optional<double> duration_s);

}  // namespace tandra::render
