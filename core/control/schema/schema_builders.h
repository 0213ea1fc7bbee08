#pragma once
// The small family of JSON Schema builders every schema of the remote-control protocol is made
// of. Each returns a new value the caller owns and takes over the schemas it is given; members
// are written in ascending byte order of their names, arrays in the order given.

#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::control {

json::Value string_schema();
json::Value boolean_schema();
json::Value integer_schema();
json::Value number_schema();
json::Value uuid_schema();
// A number, a boolean or a text.
json::Value scalar_schema();
json::Value array_schema(json::Value items);
// A record: no members beyond `properties`; "required" is always written.
json::Value object_schema(json::Object properties, const std::vector<std::string>& required);
// An object whose member names are free and whose values match `values`.
json::Value map_schema(json::Value values);
json::Value string_enum_schema(const std::vector<std::string>& words);
// Admits null: appended to an "enum" that lacks it, added to a single "type". A "type" that is a
// list already, or a schema without one, is left alone. Idempotent.
json::Value nullable_schema(json::Value schema);
json::Value schema_with_title(std::string_view title, json::Value schema);
json::Value schema_with_description(std::string_view description, json::Value schema);

}  // namespace tandra::control
