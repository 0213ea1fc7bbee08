#pragma once
// The network cards and the studio-wide card choice as JSON, for the settings dialog and remote
// control.
//
// A choice is {"preferred": pick, "backup": pick}; a pick is {"key": text, "name": text} (both
// always written), an empty preferred slot the word "auto", an empty backup slot "none". The card
// listing is {"cards": [...], "choice": choice}: every card that is not a loopback and has a usable
// address (not 0.0.0.0, ::, 169.254/16 or fe80::/10), as {"addresses" (every address, IPv4 first,
// none twice), "index", "key", "name", "streams" (up with a link: a stream can leave by it now),
// "up"}.

#include <string>

#include "base/error.h"
#include "json/value.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/network_choice.h"

namespace tandra::output::stream {

// Not 0.0.0.0 or ::, not link-local.
bool usable_address(const IpAddress& address);
// Dotted IPv4, RFC 5952 IPv6.
std::string address_text(const IpAddress& address);

json::Value network_choice_json(const NetworkChoice& choice);
json::Value network_cards_json(const NetworkCards& cards, const NetworkChoice& choice);
// The listing of the computer's cards now with the studio-wide choice.
json::Value network_cards_json();

// Reads a choice: each slot absent, null, one of the words "auto", "none", "default",
// "automatic" (any case) or the empty text is no pick; other text is a pick of that key; an object
// is a pick with a text "key" and an optional text "name". Errors name the slot: "the preferred
// card isn't readable", "... isn't readable: {why}", "... needs a key or a name". A backup without
// a preferred card, or equal to it, is dropped.
Result<NetworkChoice> read_network_choice(const json::Value& value);

}  // namespace tandra::output::stream
