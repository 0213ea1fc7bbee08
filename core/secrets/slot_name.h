#pragma once
// A credential slot's entry name: the slot word, a colon and the owner's id. Only an id of "-",
// ASCII digits and ASCII letters names a slot (every UUID does). Any other id is refused rather
// than reduced: dropping characters would let "a b" and "ab" (or any two all-non-ASCII ids) share
// one destination's stream key.

#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// Every byte is "-", 0-9, A-Z or a-z (the empty id included).
bool is_slot_safe(std::string_view id);

// "word:id", or none for an id that is not slot-safe.
std::optional<std::string> slot_name(std::string_view word, std::string_view id);

// What a write to a refused id answers.
inline constexpr std::string_view refused_slot_id_text =
    "a credential slot id holds only ASCII letters, digits and \"-\"";

}  // namespace tandra
