#include "output/captions/caption_merge.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra::output {
namespace {

void clear_caption(CaptionState& state) {
    state.pairs.clear();
    state.items.clear();
    state.line.open = false;
    state.line.pending.reset();
    state.line.last_code.reset();
    state.line.force_new_line = false;
    state.words.clear();
    state.hold = false;
    state.tentative = 0;
    state.committed = 0;
    state.items.push_back(ClearItem{2});
}

size_t matching_run(const std::vector<CaptionWord>& old_words, size_t old_from,
                    const std::vector<CaptionWord>& new_words, size_t new_from, size_t limit) {
    size_t run = 0;
    while (run < limit && old_words[old_from + run].key == new_words[new_from + run].key) {
        ++run;
    }
    return run;
}

// The new first word is the end of the old word and shorter than it.
bool cut_at_front(const CaptionWord& old_word, const CaptionWord& new_word) {
    return new_word.key.size() < old_word.key.size() && old_word.key.ends_with(new_word.key);
}

// Rows started by the items from `first` on, written after everything before them.
unsigned rows_of_items_from(const CaptionState& state, size_t first) {
    CaptionLine line = state.line;
    std::deque<BytePair> scratch;
    unsigned rows = 0;
    for (size_t index = 0; index < state.items.size(); ++index) {
        const unsigned started = encode_item(line, state.items[index], scratch);
        if (index < first) {
            continue;
        }
        if (index == first && std::holds_alternative<TextItem>(state.items[index])) {
            rows += std::max(started, 1u);
        } else {
            rows += started;
        }
    }
    return rows;
}

// Drops the oldest rows while more than the backlog limit of pairs waits.
void skip_backlog(CaptionState& state) {
    while (pending_pairs(state.line, state.pairs, state.items) > caption_backlog_pairs) {
        CaptionLine line = state.line;
        std::deque<BytePair> scratch;
        std::optional<size_t> next_row;
        for (size_t index = 0; index < state.items.size(); ++index) {
            const unsigned started = encode_item(line, state.items[index], scratch);
            if (index > 0 && started > 0) {
                next_row = index;
                break;
            }
        }
        if (!next_row) {
            return;
        }
        for (size_t taken = 0; taken < *next_row; ++taken) {
            if (state.tentative > 0 && state.items.size() == state.tentative) {
                --state.tentative;
            }
            state.items.pop_front();
        }
        state.line.force_new_line = true;
        ++state.skipped_lines;
    }
}

}  // namespace

std::optional<CaptionContinuation> find_continuation(const std::vector<CaptionWord>& old_words,
                                                     const std::vector<CaptionWord>& new_words) {
    const size_t n = old_words.size();
    const size_t m = new_words.size();
    if (n == 0 || m == 0) {
        return std::nullopt;
    }
    const size_t prefix = matching_run(old_words, 0, new_words, 0, std::min(n, m));
    bool found = prefix > 0 && (2 * prefix >= std::min(n, m) || prefix == n);
    CaptionContinuation best{0, prefix, 0};
    for (size_t offset = 1; n >= 2 && offset < n; ++offset) {
        for (size_t skip = 0; skip <= 1; ++skip) {
            if (skip == 1 && !(m >= 2 && cut_at_front(old_words[offset - 1], new_words[0]))) {
                continue;
            }
            const size_t span = std::min(m - skip, n - offset);
            const size_t run = matching_run(old_words, offset, new_words, skip, span);
            if (run >= 3 && (offset + run == n || 2 * run >= span) &&
                (!found || offset + run > best.offset + best.length)) {
                found = true;
                best = CaptionContinuation{offset, run, skip};
            }
        }
    }
    // A finished sentence is only continued at its very end.
    if (found && ends_sentence(old_words.back().raw) && best.offset + best.length != n) {
        found = false;
    }
    if (!found) {
        return std::nullopt;
    }
    return best;
}

unsigned queue_caption(CaptionState& state, std::string_view text) {
    if (trim_white_space(text).empty()) {
        clear_caption(state);
        return 0;
    }
    const std::vector<CaptionWord> old_words = std::move(state.words);
    const size_t n = old_words.size();
    const size_t waiting = std::min(state.tentative, n);
    std::vector<CaptionWord> new_words = caption_words(text);
    const size_t m = new_words.size();
    size_t first_queued = state.items.size();

    if (const std::optional<CaptionContinuation> match = find_continuation(old_words, new_words)) {
        const size_t end = match->offset + match->length;
        for (size_t taken = 0; taken < state.tentative && !state.items.empty(); ++taken) {
            state.items.pop_back();
        }
        first_queued = state.items.size();
        const size_t written = n - waiting;
        size_t kept = std::min(end, written);
        std::vector<CaptionWord> merged(old_words.begin(),
                                        old_words.begin() + static_cast<ptrdiff_t>(match->offset));
        merged.insert(merged.end(), new_words.begin() + static_cast<ptrdiff_t>(match->skip),
                      new_words.end());
        if (end < written) {
            if (end < state.committed) {
                // The revision drops words that are already kept: they stay, and only what the
                // new text says after them follows.
                merged.assign(old_words.begin(),
                              old_words.begin() + static_cast<ptrdiff_t>(written));
                const size_t resume = match->skip + written - match->offset;
                if (resume < m) {
                    merged.insert(merged.end(), new_words.begin() + static_cast<ptrdiff_t>(resume),
                                  new_words.end());
                }
                kept = written;
            } else {
                state.committed = merged.size();
            }
        }
        for (size_t j = 0; j < kept; ++j) {
            merged[j] = old_words[j];
        }
        for (size_t j = kept; j < merged.size(); ++j) {
            state.items.push_back(
                TextItem{merged[j].raw, merged[j].new_line || (j == kept && kept == 0)});
        }
        state.tentative = merged.size() - kept;
        state.words = std::move(merged);
        state.hold = state.tentative > 0 && !ends_sentence(text);
    } else {
        for (const CaptionWord& word : new_words) {
            state.items.push_back(TextItem{word.raw, word.new_line});
        }
        state.tentative = m;
        state.words = std::move(new_words);
        state.committed = 0;
        state.hold = false;
    }
    if (state.words.size() != n) {
        state.hold_start.reset();
    }
    if (state.words.size() > caption_word_cap) {
        const size_t stored = state.words.size();
        const size_t dropped =
            std::min(stored - std::min(state.tentative, stored), stored - caption_word_cap);
        state.words.erase(state.words.begin(),
                          state.words.begin() + static_cast<ptrdiff_t>(dropped));
        state.committed = state.committed > dropped ? state.committed - dropped : 0;
    }
    const unsigned rows = rows_of_items_from(state, first_queued);
    skip_backlog(state);
    return rows;
}

}  // namespace tandra::output
