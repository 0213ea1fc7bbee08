#pragma once
// The state one read carries through the tree cursors: its options and its nesting allowance.

#include <expected>
#include <string>

#include "json/read_error.h"
#include "json/record_errors.h"
#include "json/record_options.h"
#include "json/text_reader.h"

namespace tandra::json {

// What the next value is, as far as the readers of records care.
enum class Shape : uint8_t { null, boolean, number, string, array, object, other };

struct ReadContext {
    ReadOptions options;
    // The same allowance as the text reader's: entering a container when one is left fails, so
    // at most 127 levels nest, whatever the source.
    int remaining = max_nesting;

    std::expected<void, ReadError> enter() {
        if (remaining <= 1) {
            return std::unexpected(ReadError{std::string(recursion_limit_text)});
        }
        --remaining;
        return {};
    }
    void leave() { ++remaining; }

    // The found part of a null as this read words it, straight from text or a value tree.
    Found adjust(Found f) const {
        if (f.kind == Found::Kind::null && options.null_word == NullWord::unit_value) {
            f.kind = Found::Kind::unit;
        }
        return f;
    }
    // The same, read from buffered content.
    Found adjust_buffered(Found f) const {
        if (f.kind == Found::Kind::null && options.null_word != NullWord::null) {
            f.kind = Found::Kind::unit;
        }
        f.plain = options.buffered_found == BufferedFound::plain;
        return f;
    }
};

}  // namespace tandra::json
