#pragma once
// The reading rules of the command protocol, for a command or a transaction read whole: a null
// in a command's body is worded "unit value", the tag of an object holding its tag and content
// apart ({"to": ..., "index": ...}) is a name, never a number, a refused id counts from 0, and a
// float or text found in a command's body is described in plain form (1e20 as
// `100000000000000000000.0`, NUL as \0). The collection file keeps the library's own rules.

#include "json/record.h"

namespace tandra {

inline constexpr json::ReadOptions command_read_options{
    json::NullWord::unit_value_when_buffered, json::UnitOnText::variant_identifier,
    json::TagIndex::in_buffered, json::AdjacentTag::word_only, json::UuidCount::from_zero,
    json::BufferedFound::plain};

}  // namespace tandra
