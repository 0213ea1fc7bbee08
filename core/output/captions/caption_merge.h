#pragma once
// A caption text merged into a queue: a speech recogniser sends the same sentence again and again
// as it grows and is revised, and only what is new or changed may go into the video once more.
// The words already written stay written; the words still waiting are replaced by the revision.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "output/captions/caption_queue.h"

namespace tandra::output {

inline constexpr size_t caption_word_cap = 2048;
// About 4 s of pairs at 30 pairs a second; older rows beyond it are skipped.
inline constexpr size_t caption_backlog_pairs = 120;

// How a revised text continues the stored words: the words from `offset` on match the new words
// from `skip` on for `length` words. A skip of 1 means the new first word is the tail of the old
// word before `offset` (a word the recogniser cut at its front).
struct CaptionContinuation {
    size_t offset = 0;
    size_t length = 0;
    size_t skip = 0;
    friend bool operator==(const CaptionContinuation&, const CaptionContinuation&) = default;
};

std::optional<CaptionContinuation> find_continuation(const std::vector<CaptionWord>& old_words,
                                                     const std::vector<CaptionWord>& new_words);

// Merges the text into the state (a blank text clears the caption at once); gives the number of
// caption rows the queued words start, at least 1 when any word was queued.
unsigned queue_caption(CaptionState& state, std::string_view text);

}  // namespace tandra::output
