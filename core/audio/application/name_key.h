#pragma once

#include <string>
#include <string_view>

namespace tandra::audio {

// Only the letters and digits of `text` (Unicode letters and numbers), each lower-cased, in
// order: "Half-Life 2" and "half life2" share the key "halflife2".
std::string name_key(std::string_view text);

}  // namespace tandra::audio
