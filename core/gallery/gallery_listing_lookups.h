#pragma once
// What the publishing requests and the plug-in list ask of the gallery's cached index, without
// the network: an item's current listing text, the versions it lists, and why an installed
// plug-in was withdrawn.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra {

// {"description", "summary", "tags"} of the listed item, or none (no client, no cached index, no
// such item).
std::optional<json::Value> listing_current(std::string_view item_id);

// The item's version texts in listed order (empty for an unknown item), or none without a client
// or a cached index.
std::optional<std::vector<std::string>> listed_versions(std::string_view item_id);

// The same, with a sentence for the user where there is no answer.
std::expected<std::vector<std::string>, std::string> listed_versions_for_listing(
    std::string_view item_id);

// The reason of the first revocation naming the plug-in by id and version or by checksum.
std::optional<std::string> plugin_revocation_reason(std::string_view plugin_id,
                                                    std::string_view version,
                                                    std::string_view library_sha256);

}  // namespace tandra
