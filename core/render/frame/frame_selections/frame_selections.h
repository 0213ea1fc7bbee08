#pragma once
// Questions the compositor asks the model snapshot of a frame, each answered by a new id set that
// the caller owns; nothing is kept between frames. Type ids are compared whole, byte for byte.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/state/model_state.h"
#include "model/usage/uuid_hash_set.h"

namespace tandra::render {

inline constexpr std::string_view media_type_id = "tandra.media";
inline constexpr std::string_view slideshow_type_id = "tandra.slideshow";
inline constexpr std::string_view text_type_id = "tandra.text";
inline constexpr std::string_view freeze_filter_type_id = "tandra.filter.freeze";

UuidHashSet live_source_ids(const ModelState& snapshot);
UuidHashSet iso_record_source_ids(const ModelState& snapshot);
UuidHashSet media_source_ids(const ModelState& snapshot);
UuidHashSet slideshow_source_ids(const ModelState& snapshot);

// The snapshot's typing of a text source, while the source's "text" is still the text being
// typed; none otherwise.
const Typing* current_typing_entry(const ModelState& snapshot, const Source& source);

// Text sources still typing at frame time `now_ms` (until start + length, not at it).
UuidHashSet typing_text_source_ids(const ModelState& snapshot, int64_t now_ms);

// Enabled freeze filters on sources and on scenes.
UuidHashSet freeze_filter_ids(const ModelState& snapshot);

// Sources some layer shows with a look.
UuidHashSet looked_source_ids(const ModelState& snapshot);

// The candidates the snapshot still has a source for.
UuidHashSet keep_existing_source_ids(UuidHashSet candidates, const ModelState& snapshot);

// Whether any value of the present series is above 0.001 (NaN never is).
bool levels_active(std::span<const std::optional<std::span<const float>>> series);

// The table's names the set holds, in the table's order; and those it doesn't (every name
// when the set is empty).
template <typename Table, typename NameSet>
std::vector<std::string> names_held_by(const Table& table, const NameSet& names) {
    std::vector<std::string> out;
    for (const auto& [name, entry] : table) {
        if (names.contains(name)) {
            out.push_back(name);
        }
    }
    return out;
}

template <typename Table, typename NameSet>
std::vector<std::string> names_not_held_by(const Table& table, const NameSet& names) {
    std::vector<std::string> out;
    for (const auto& [name, entry] : table) {
        if (!names.contains(name)) {
            out.push_back(name);
        }
    }
    return out;
}

// The names of the list the table holds with a state code of 0 or 1, in list order. `code_of`
// gives an entry's code.
template <typename Table, typename CodeOf>
std::vector<std::string> names_in_early_state(std::span<const std::string> names,
                                              const Table& table, CodeOf code_of) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const auto found = table.find(name);
        if (found != table.end() && code_of(found->second) <= 1) {
            out.push_back(name);
        }
    }
    return out;
}

}  // namespace tandra::render
