#pragma once
// How one of 7TV's live emote-set updates reads and what it does to a stored set: the emotes it
// pulls (by the old id), updates in place (or appends) and pushes (to the end, replacing their
// id), in that order, with the set's name index rebuilt after a change.

#include <optional>
#include <string>

#include "chat/emote_store.h"
#include "json/value.h"

namespace tandra::chat {

// The elements of the object's member when it is an array, else none.
const json::Array& array_member(const json::Value& value, std::string_view name);
// The member of the member: `outer`.`inner`, or nullptr.
const json::Value* inner_member(const json::Value& value, std::string_view outer,
                                std::string_view inner);

struct SeventvSetUpdate {
    std::string set_id;
    json::Array pulled;
    json::Array updated;
    json::Array pushed;
};

// A dispatch message ({"op": 0, "d": {...}}) of the type "emote_set.update" whose body names its
// set, with only the changes of the set's emotes (key "emotes"); none for anything else.
std::optional<SeventvSetUpdate> read_seventv_set_update(const json::Value& message);

// Whether the set changed; changes that cannot be read are skipped.
bool apply_emote_set_changes(ServiceEmoteSet& set, const json::Array& pulled,
                             const json::Array& updated, const json::Array& pushed);

}  // namespace tandra::chat
