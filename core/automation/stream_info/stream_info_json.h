#pragma once
// The small JSON helpers the stream-info answers share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra {

json::Value texts_json(const std::vector<std::string>& texts);
json::Value optional_text_json(const std::optional<std::string>& text);
// The text elements of an array value, in order; other elements and other values give nothing.
std::vector<std::string> array_texts(const json::Value* value);
// The member of an object value, or null (a shared null) for anything else.
const json::Value& member_of(const json::Value& value, std::string_view key);
const std::string* text_member(const json::Value& value, std::string_view key);

}  // namespace tandra
