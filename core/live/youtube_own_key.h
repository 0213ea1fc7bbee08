#pragma once
// Where a YouTube destination's own stream key comes from when the request does not carry one:
// the destination's "youtube-own-key" credential slot.

#include <optional>
#include <string>

#include "json/value.h"
#include "secrets/credential_slots.h"

namespace tandra::live {

// A given key as it is; otherwise the non-empty key kept in the "youtube-own-key" slot of the
// destination the request's text "dest" names (the empty name when "dest" is not a text). A
// name that cannot name a slot (anything but ASCII letters, digits and "-") has no key: two
// destinations whose names differ only in other characters must not share one.
std::optional<std::string> youtube_own_key_for(std::optional<std::string> key,
                                               const json::Value& request, CredentialSlots& slots);

}  // namespace tandra::live
