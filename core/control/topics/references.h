#pragma once
// How remote-control clients' texts name things: a graphics card by its key, label or driver
// name, a layer by a name it had before its source was replaced, a display name read from a
// record a client sends; and the small conversions the topics share.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "model/records/values/name.h"
#include "model/state/model_state.h"

namespace tandra::control {

// The entry's "/id/name" (the empty text when it is none or no text) equals `wanted` with only
// A to Z folded to a to z.
bool card_name_matches(std::string_view wanted, const json::Value& entry);

// The layer was known by the text before its source was replaced: byte for byte when `exact`,
// else in full Unicode lower case.
bool item_has_replaced_name(const ModelState& state, std::string_view text, bool exact,
                            const Item& item);

// A copy of an object's "name" member, whatever its kind; none for anything else.
std::optional<json::Value> json_name_member(const json::Value& value);

// A display name a client sent, checked by the collection's name rules; the rule's text when it
// is refused, the codec's type error when it is no text.
std::expected<Name, std::string> read_display_name(const json::Value& field);

// "label (key)" for each card, in order.
std::vector<std::string> card_choice_texts(const json::Value& cards);
// Each card's "/key" text, in order.
std::vector<std::string> card_keys(const json::Value& cards);

// The card of the inventory the client's text names (its key or label, in any letter case, the
// first card that carries it; or a driver name that only one card has): a copy of its "id" (null
// when it has none), or why no card fits.
std::expected<json::Value, std::string> resolve_graphics_card(const json::Value& inventory,
                                                              std::string_view reference);

// 0 to 1 as a whole percent, halves away from zero; 0 to 100 as a fraction.
int64_t percent_from_fraction(double fraction);
float fraction_from_percent(double percent);

}  // namespace tandra::control
