#pragma once
// The checks and look-ups that edit commands make before they change anything, each with its
// fixed refusal, and the wall-clock readings commands stamp into the state.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "base/clock.h"
#include "model/commands/command_error.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "model/records/values/name.h"

namespace tandra {

// Layer labels and divider names are trimmed but not held to the name rules.
std::string trim_label(std::string text);

// 1 to 240 frames a second; a zero part is refused as "frame rate".
std::expected<void, CommandError> check_frame_rate(uint32_t numerator, uint32_t denominator);

// Sources that show another node through their "source" property; exact, whole identifiers.
bool is_link_type(std::string_view type_id);
bool is_window_or_game_capture(std::string_view type_id);

// Writable access to a record of the state: the map gets a fresh copy of the record (published
// snapshots may hold the old one) and the copy is returned. Null when the id is not there.
template <typename T>
T* edit_record(IdMap<T>& map, const Uuid& id) {
    const Shared<T>* held = map.find(id);
    if (held == nullptr) {
        return nullptr;
    }
    auto copy = std::make_shared<T>(**held);
    T* writable = copy.get();
    map.insert_or_assign(id, std::move(copy));
    return writable;
}

std::expected<Scene*, CommandError> scene_mut(ModelState& state, const Uuid& scene);
std::expected<Source*, CommandError> source_mut(ModelState& state, const Uuid& source);

// The layer at a location the same command found a moment before. A location that does not
// exist is a fault of that command, reported as a refusal rather than ending the process.
std::expected<Item*, CommandError> item_at(ModelState& state, const ItemLocation& location);

// Stores the name on the source, scene or canvas with the id (the first map holding it wins).
// False, with the state unchanged, when none has it.
bool set_node_name_raw(ModelState& state, const Uuid& id, Name name);

bool scene_has_layout(const ModelState& state, const Uuid& scene, const Uuid& canvas);


// The start times commands stamp: Unix milliseconds, and whole Unix seconds for alias records.
int64_t unix_millis_now(const Clock& clock);
int64_t unix_seconds_now(const Clock& clock);

}  // namespace tandra
