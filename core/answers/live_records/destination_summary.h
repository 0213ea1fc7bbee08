#pragma once
// What the front end's shell reports of each destination, kept for remote-control clients. (The
// order go-live handles destination objects in is `destination_order`, answers/plain/entry_orders.h.)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace tandra {

struct DestinationSummary {
    std::string id;
    std::string name;
    std::string kind;
    std::optional<std::string> platform{};
    std::optional<std::string> protocol{};
    std::optional<std::string> audio_mix{};  // "vod_safe" or "full"; none for the service's kind
    std::optional<std::string> status_id{};
    std::optional<uint32_t> layers{};
    bool selected = false;
    bool live = false;
    friend bool operator==(const DestinationSummary&, const DestinationSummary&) = default;
};

// Nothing only when `element` is not an object or its "id" is not a string; every other member
// has its default.
std::optional<DestinationSummary> read_destination_summary(const json::Value& element);

// The report's "destinations" array (when it is one) read in order, the elements that fail left
// out.
std::vector<DestinationSummary> read_destination_summaries(const json::Value& destinations);

}  // namespace tandra
