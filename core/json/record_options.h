#pragma once
// The reading rules on which the record families of the core differ. One set of options governs a
// whole read; the top-level type's description may carry its own (see read_options_for).

#include <cstdint>

namespace tandra::json {

// How a JSON null is described in a message ("invalid type: null, ..." or "invalid type: unit
// value, ...").
enum class NullWord : uint8_t { null, unit_value };

// What a unit enumeration read from text says of a number, boolean, array or null:
// "invalid type: integer `3`, expected variant identifier" or the bare "expected value".
enum class UnitOnText : uint8_t { variant_identifier, expected_value };

// Whether the tag of a tagged enumeration may be the variant's index, a non-negative integer:
// only where the tagged value is read from buffered content (nested in a variant body, or spread
// into its owner), never, or wherever it is read.
enum class TagIndex : uint8_t { in_buffered, never, always };

struct ReadOptions {
    NullWord null_word = NullWord::null;
    UnitOnText unit_on_text = UnitOnText::variant_identifier;
    TagIndex tag_index = TagIndex::in_buffered;

    friend constexpr bool operator==(const ReadOptions&, const ReadOptions&) = default;
};

}  // namespace tandra::json
