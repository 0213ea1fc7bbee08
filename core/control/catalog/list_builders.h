#pragma once
// The small list and text builders the catalog, the server and the chat views share, and the
// writers of an event's and a destination's entry.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/catalog/method_entry.h"
#include "control/controller/event_table.h"
#include "json/value.h"

namespace tandra::control {

// The catalog's "actions": each entry's listing form with its schemas and scope, in list order.
json::Array catalog_action_entries(const std::vector<MethodEntry>& entries);
// The first entry whose id equals `id` byte for byte; the rest of the list is let go.
std::optional<MethodEntry> find_record_by_key(std::vector<MethodEntry> entries,
                                              std::string_view id);

// The names of the required parameters, in declaration order.
std::vector<std::string> required_param_names(const std::vector<ParamSpec>& params);
// The texts that are exactly one of the four scope names, in the given order (repeats kept).
std::vector<std::string> known_scopes(const std::vector<std::string>& texts);
// The topic names other than "activity", in order.
std::vector<std::string> topics_without_activity(const std::vector<std::string>& topics);
// Every subprotocol offered by the header values, in order: each value of printable ASCII and
// tabs split at every comma (empty pieces kept), each piece trimmed of white space.
std::vector<std::string> offered_subprotocols(const std::vector<std::string>& header_values);
// Two lower-case hex digits per byte.
std::string hex_text(std::span<const uint8_t> bytes);

// A chat view's alternation flags by message number, under the view's lock.
struct ChatAltFlags {
    std::mutex mutex;
    std::map<uint64_t, bool> flags;
};
// Copies of the rows with "_alt" set to each row's flag (a row without a whole "eid" is number
// 0; no flag is false). The lock is held for the look-ups only.
json::Array chat_rows_with_alt(const json::Array& rows, ChatAltFlags& alt);

// {"description", "id", "name", "topic"}.
json::Value event_descriptor_to_json_value(const EventEntry& event);

// One streaming destination as the studio lists it for the destinations topic.
struct DestinationRecord {
    std::string id = {};
    std::string name = {};
    std::string kind = {};  // "orbisk", "platform" or "whip"
    std::optional<std::string> platform = std::nullopt;
    std::optional<std::string> protocol = std::nullopt;
    std::optional<uint32_t> layers = std::nullopt;
    std::optional<std::string> audio_mix = std::nullopt;
    bool selected = false;
    bool live = false;
};

// Platform, protocol and layers only when set; "audio_mix" always (null when unset).
json::Value destination_to_json_value(const DestinationRecord& destination);

}  // namespace tandra::control
