#pragma once
// What a source captures, as one comparable text: sources of one type with equal capture keys
// capture the same thing. The key reads the source's own settings first and falls back to the
// settings imported from another program ("obs_settings"); paths compare as `path_key` does.
// (Look-alike names compare by `base_name_key`, duplicate_keys.h.)

#include <optional>
#include <string>
#include <string_view>

#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"

namespace tandra {

// A property as text: enum, text, path and url trimmed (none when blank); a node reference as its
// id text (none when empty); an opaque value as its JSON text (none for null); else none.
std::optional<std::string> property_text(const Value* value);

// The trimmed, non-blank string member of an opaque "obs_settings" object.
std::optional<std::string> obs_setting_text(const Value* obs_settings, std::string_view member);

// Backslashes as slashes, lower-cased: "C:\Clips\A.MP4" and "c:/clips/a.mp4" agree.
std::string path_key(std::string_view text);

// None for a type without a key, or when none of its settings is present.
std::optional<std::string> capture_key(const Source& source);

}  // namespace tandra
