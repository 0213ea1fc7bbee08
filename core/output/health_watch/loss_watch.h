#pragma once
// How many of an encode's pictures its viewers lose, looked at once a second: the share lost in
// each second, and a note while the encoder cannot keep up (more than 5 % lost three seconds in a
// row), which stays until ten measured seconds in a row lose 5 % or less. Every encode has one,
// whether or not it has lower qualities to shed; a live destination has one more for the frames
// lost on the way to its server, with words of its own. Losses that come a run at a time with
// calm between (a stream drops its pictures up to the next key picture) are measured over a span
// that holds a run and its gap: each check then looks at the share lost in that span. Time is
// handed in, so tests drive it by hand.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "whip/layers/skip_monitor.h"

namespace tandra::output {

inline constexpr std::chrono::seconds loss_check_interval{1};
inline constexpr uint32_t loss_calm_seconds = 10;

// The note's words for the share lost.
using LossWords = std::string (*)(float percent);
// "the encoder skipped 15.0% of frames"
std::string encoder_loss_words(float percent);

// The counts at one check.
struct LossSample {
    std::chrono::nanoseconds at{0};
    uint64_t frames = 0;
    uint64_t lost = 0;
};

struct LossWatch {
    whip::SkipMonitor monitor;
    // Each check measures the share lost over the last `span` (since the first check until then);
    // zero: since the check before.
    std::chrono::nanoseconds span{0};
    std::deque<LossSample> samples;  // the checks within `span`, and the newest one before it
    std::optional<std::chrono::nanoseconds> next_check;  // none: the first picture takes a sample
    uint32_t calm_seconds = 0;
    std::optional<std::string> note;  // "the encoder skipped 15.0% of frames"
    LossWords words = encoder_loss_words;
};

// One check's finding.
struct LossReading {
    std::optional<float> percent;     // the share lost since the last check; none when unknown
    std::optional<std::string> note;  // the note as it stands after this check
    bool note_changed = false;
};

// `frames`: pictures encoded so far; `lost`: pictures lost so far. None when no check was due
// (checks are `interval` apart).
std::optional<LossReading> loss_step(LossWatch& watch, std::chrono::nanoseconds now,
                                     uint64_t frames, uint64_t lost,
                                     std::chrono::nanoseconds interval = loss_check_interval);

}  // namespace tandra::output
