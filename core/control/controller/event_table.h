#pragma once
// Every event the remote-control server pushes, one row each, in the order the catalog lists
// them: its id, title, help, the state topic it belongs to and the name it is pushed under.

#include <array>
#include <optional>
#include <string_view>

#include "json/value.h"

namespace tandra::control {

struct EventEntry {
    std::string_view id;
    std::string_view name;
    std::string_view description;
    std::string_view topic;
    // Equal to the id except for the activity kinds ("activity") and the custom event.
    std::string_view push_name;
};

inline constexpr size_t event_count = 23;
extern const std::array<EventEntry, event_count> EVENT_TABLE;

// The row whose id equals `id` byte for byte.
const EventEntry* find_event(std::string_view id);

// The catalogue's name for "activity." and the kind; none when it has no such event.
std::optional<std::string_view> activity_event_name(std::string_view kind);

// The listing form {"id", "name", "description", "topic"}; the push name is not listed.
json::Value event_entry_to_json(const EventEntry& entry);

}  // namespace tandra::control
