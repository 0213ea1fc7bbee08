#pragma once
// Small rules the renderer applies to whole lists: the same physical card behind another adapter
// entry, a text map that ignores pairs mapping a text to itself, the property getters the effect
// passes fill their parameters with, and the chat overlay's steps to the newest event of interest
// since its previous frame.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "chat/records/chat_event.h"
#include "model/records/sources/filter.h"
#include "model/records/values/property_bag.h"
#include "model/usage/uuid_hash_set.h"
#include "render/generated/chat_overlay/services/adapter_description.h"

namespace tandra::render {

// One adapter of the inventory with its place in the list.
struct InventoryAdapter {
    size_t position = 0;
    const chat_overlay::AdapterDescription* adapter = nullptr;
};

// True when `candidate` is the physical card `described` stands in for: another entry with a PCI
// slot and none of the copy flags, the same non-zero vendor and the same device, the same name
// (trimmed, ASCII letters without case) and the same subsystem id unless either is 0.
bool is_same_card_elsewhere(const InventoryAdapter& described, const InventoryAdapter& candidate);

// Follows id redirects from `start` to the first id without one of its own; nothing when
// `start` has none, when the chain comes back to `start`, or after as many steps as the map has
// entries (a cycle that does not pass `start`).
std::optional<Uuid> follow_id_chain(
    const std::unordered_map<Uuid, Uuid, ::tandra::UuidHash>& redirects, const Uuid& start);

// Inserts or replaces key's value, except that a pair of equal texts leaves the map as it was.
void map_text_unless_same(std::map<std::string, std::string, std::less<>>& map, std::string key,
                          std::string value);

// A number (int or float) at the frame time with a running fade applied, as a float value; any
// other kind as stored; nothing when absent or when no number comes of it.
std::optional<Value> property_value_at_frame_time(const Filter& node, int64_t frame_time_ms,
                                                  std::string_view name);
std::optional<Value> property_value_as_stored(const PropertyMap& props, std::string_view name);

// What the overlay knows when it looks for the newest event since its last frame.
struct OverlayArrivalWindow {
    const std::unordered_map<uint64_t, int64_t>* arrivals = nullptr;  // event id to arrival
    int64_t last = 0;
    int64_t now = 0;
    std::function<bool(const ChatEvent&)> shows;  // the overlay's show filter
};

// The event's kind code and arrival number when it is an event (code 5 and up) the filter shows,
// whose arrival lies in (last, now].
std::optional<std::pair<uint8_t, int64_t>> overlay_event_if_new(const OverlayArrivalWindow& window,
                                                                const ChatEvent& event);
// The event's pair when it passes the same tests and arrived no earlier than the best so far.
std::pair<uint8_t, int64_t> keep_newest_overlay_event(const OverlayArrivalWindow& window,
                                                      std::pair<uint8_t, int64_t> best,
                                                      const ChatEvent& event);

}  // namespace tandra::render
