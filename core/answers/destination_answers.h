#pragma once
// The destinations check's list of destinations that would stream to the same place, and the
// platform catalogue's entries.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "json/value.h"

namespace tandra {

struct DestinationIdentity {
    std::optional<std::string> key;  // the stream key trimmed; none without one
    std::string place;               // the normalised server address
};

// The trimmed names ("" when not a text) of the other destinations with the same key and place,
// in array order; none for a destination without a key.
std::vector<std::string> duplicate_destination_names(std::span<const DestinationIdentity> ids,
                                                     const json::Array& destinations, size_t at);

// The platform's own form with "best" and "ingests" set; a conversion that failed is null.
json::Value catalog_platform_entry(Result<json::Value> platform, Result<json::Value> best,
                                   std::span<const std::optional<json::Value>> ingests);

}  // namespace tandra
