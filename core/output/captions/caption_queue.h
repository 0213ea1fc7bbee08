#pragma once
// The caption queue of one output engine: the words of the current caption, the items and byte
// pairs still to go into the video, and the roll-up writing state, all under the lock "caption
// state"; the count of skipped lines not yet reported under "caption report".

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "base/named_lock.h"
#include "output/captions/caption_layout.h"
#include "output/captions/caption_words.h"

namespace tandra::output {

inline constexpr double caption_idle_seconds = 10.0;

struct CaptionState {
    CaptionLine line;
    std::optional<double> hold_start;      // video time the last word started waiting
    bool hold = false;                     // the last word waits before it is written
    std::optional<double> last_pair_time;  // video time of the last pair given
    bool showing = false;                  // the last pair given was not an erase
    std::deque<BytePair> pairs;
    std::deque<CaptionItem> items;
    std::vector<CaptionWord> words;  // of the current caption
    std::optional<double> idle_timeout = caption_idle_seconds;
    // How many items at the back of `items` belong to the current caption, not yet written.
    size_t tentative = 0;
    // Words before this many are kept even when a revised text drops them.
    size_t committed = 0;
    uint64_t skipped_lines = 0;
};

struct CaptionReport {
    uint64_t unreported = 0;                              // skipped lines not yet in a log line
    std::optional<std::chrono::nanoseconds> last_report;  // monotonic time
};

struct CaptionQueue {
    NamedLock<CaptionState> state{"caption state"};
    NamedLock<CaptionReport> report{"caption report"};
    std::atomic<bool> enabled{true};
    // Set by the encoder loop while one of the encode's outputs takes captions.
    std::atomic<bool> in_use{false};
};

}  // namespace tandra::output
