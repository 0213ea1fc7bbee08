#pragma once
// Which property of a plug-in's settings names another: plug-ins group settings by key prefix,
// and a "<prefix>_name" text setting gives the group's items their names ("slot2_name" names
// "slot2_fire").

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tandra {

// The longest "<part of `key` before one of its underscores>_name" that is one of `keys` (exact
// bytes) and is not `key` itself; none when no such key exists.
std::optional<std::string> plugin_naming_key(std::string_view key,
                                             std::span<const std::string_view> keys);

}  // namespace tandra
