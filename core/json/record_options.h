#pragma once
// The reading rules on which the record families of the core differ. One set of options governs a
// whole read; the top-level type's description may carry its own (see read_options_for).

#include <cstdint>

namespace tandra::json {

// How a JSON null is described in a message ("invalid type: null, ..." or "invalid type: unit
// value, ..."), or "unit value" only where it is read from buffered content (a command's body)
// and "null" where it is read straight from text or a value tree.
enum class NullWord : uint8_t { null, unit_value, unit_value_when_buffered };

// What a unit enumeration read from text says of a number, boolean, array or null:
// "invalid type: integer `3`, expected variant identifier" or the bare "expected value".
enum class UnitOnText : uint8_t { variant_identifier, expected_value };

// Whether the tag of a tagged enumeration may be the variant's index, a non-negative integer:
// only where the tagged value is read from buffered content (nested in a variant body, or spread
// into its owner), never, or wherever it is read.
enum class TagIndex : uint8_t { in_buffered, never, always };

// The tag of an adjacently tagged value in its object form ({"t": ..., "v": ...}): a word or a
// one-member object, and also the variant's index where TagIndex allows one; or, as in the
// command protocol, only a word or a one-member object, a number being "expected string or map"
// (the array form [tag, content] still takes an index where TagIndex allows one).
enum class AdjacentTag : uint8_t { word_or_index, word_only };

// How a refused id text counts its characters and groups: from 1, or from 0 with a text too long
// for any spelling refused for its length before anything else.
enum class UuidCount : uint8_t { from_one, from_zero };

// How a float and a text found in buffered content are described in a message: as everywhere
// else (the shortest float, with an exponent from 1e16 on; NUL as \u{0}), or as the command
// protocol describes a command's body: floats in plain decimal without exponent, NUL as \0.
enum class BufferedFound : uint8_t { as_read, plain };

// Two member names of a map that read as one key (two spellings of one id): refused, since which
// was meant can't be told; or, as in package documents, the one met later replaces the earlier.
enum class KeySpellings : uint8_t { refused, later_wins };

struct ReadOptions {
    NullWord null_word = NullWord::null;
    UnitOnText unit_on_text = UnitOnText::variant_identifier;
    TagIndex tag_index = TagIndex::in_buffered;
    AdjacentTag adjacent_tag = AdjacentTag::word_or_index;
    UuidCount uuid_count = UuidCount::from_one;
    BufferedFound buffered_found = BufferedFound::as_read;
    KeySpellings key_spellings = KeySpellings::refused;

    friend constexpr bool operator==(const ReadOptions&, const ReadOptions&) = default;
};

}  // namespace tandra::json
