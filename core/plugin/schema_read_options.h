#pragma once
// The reading rules of the plug-in schema family, carried by the description of every record
// and enumeration in it, so that a read gives the same texts whichever of them it starts from.

#include "json/record.h"

namespace tandra::plugin {

// A null is "unit value" in messages, and a kind's "type" may be given as the kind's index
// wherever a kind is read, not only inside a prop object.
inline constexpr json::ReadOptions schema_read_options{
    json::NullWord::unit_value, json::UnitOnText::variant_identifier, json::TagIndex::always};

}  // namespace tandra::plugin
