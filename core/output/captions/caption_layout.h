#pragma once
// Caption words as CEA-608 byte pairs in two-row roll-up on rows of 32 columns: the state of the
// row being written, the queued items, and the pairs each item becomes.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "output/captions/cea608_code.h"

namespace tandra::output {

inline constexpr size_t caption_columns = 32;

// Where the roll-up writing stands after the pairs made so far.
struct CaptionLine {
    bool open = false;      // a row has been started and can take more words
    size_t characters = 0;  // on the open row
    // A basic character waiting for a second one to share its pair (without parity).
    std::optional<uint8_t> pending;
    // The last pair made when it was a control or two-byte character code, with parity.
    std::optional<BytePair> last_code;
    bool force_new_line = false;  // the next word starts a row whatever else holds

    friend bool operator==(const CaptionLine&, const CaptionLine&) = default;
};

// One word still to be written, and whether it has to start a row.
struct TextItem {
    std::string word;
    bool new_line = false;
    friend bool operator==(const TextItem&, const TextItem&) = default;
};
// Erase the shown caption, the erase code sent `count` times.
struct ClearItem {
    unsigned count = 1;
    friend bool operator==(const ClearItem&, const ClearItem&) = default;
};
using CaptionItem = std::variant<TextItem, ClearItem>;

// Sends a waiting character alone, with the null byte beside it.
void flush_pending(CaptionLine& line, std::deque<BytePair>& pairs);

// The pairs of the characters of a UTF-8 text, in order; a basic character may be left pending.
void text_pairs(CaptionLine& line, std::deque<BytePair>& pairs, std::string_view text);

// Adds the pairs of one item; gives how many rows it started.
unsigned encode_item(CaptionLine& line, const CaptionItem& item, std::deque<BytePair>& pairs);

// How many pairs are waiting: those made, those the items would make from the line's state, and
// one more for a character still pending after them.
size_t pending_pairs(const CaptionLine& line, const std::deque<BytePair>& pairs,
                     const std::deque<CaptionItem>& items);

}  // namespace tandra::output
