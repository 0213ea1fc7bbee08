#pragma once
// What the front end's shell reports of each destination, kept for remote-control clients, and
// the order in which go-live handles destination objects: the maker's service first, then WHIP,
// then every other kind, each kind in the order given.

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

// Whether `a` goes before `b`: "orbisk" kinds, then "whip", then the rest.
bool destination_kind_order(const json::Value& a, const json::Value& b);

// Sorts destination objects stably by `destination_kind_order`.
void order_destinations(std::vector<json::Value>& destinations);

}  // namespace tandra
