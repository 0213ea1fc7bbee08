#pragma once
// Why a text is not an id, in the words of the command protocol: characters and groups counted
// from 0, and a text too long for any spelling refused for its length before anything else.

#include <string>
#include <string_view>

namespace tandra::json {

// The reason after "UUID parsing failed: " for a text that spells no id.
std::string uuid_refusal_from_zero(std::string_view text);

}  // namespace tandra::json
