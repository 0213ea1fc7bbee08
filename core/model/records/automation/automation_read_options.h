#pragma once
// The reading rules of the records that automations carry (expressions, values, shots, still
// targets, detector references) when such a record is the whole read. Nested in a step or rule,
// the enclosing record's rules govern.

#include "json/record.h"

namespace tandra {

// A null is worded "unit value"; a tag may be given as the variant's index wherever it stands;
// a plain enumeration read from text that is not a name fails with the text reader's "expected
// value".
inline constexpr json::ReadOptions automation_read_options{
    json::NullWord::unit_value, json::UnitOnText::expected_value, json::TagIndex::always};

}  // namespace tandra
