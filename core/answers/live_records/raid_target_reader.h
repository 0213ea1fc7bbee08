#pragma once
// The streaming service's live channels read as raid targets (camelCase, as the service sends
// them), the streamer's own channel and the channels the search does not find left out; linked
// accounts in the service's and in the front end's (snake_case) form; the order targets are
// offered in; and whether two channels show the same avatar picture.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/raid_records.h"
#include "json/value.h"

namespace tandra {

// A member that is a string holding something other than white space, kept as sent.
std::optional<std::string> non_blank_string_member(const json::Value& object,
                                                   std::string_view name);

// `search` arrives trimmed and lower-cased; `own_login` is the signed-in account's login.
std::optional<RaidTarget> read_raid_target(const json::Value& element, std::string_view own_login,
                                           std::string_view search);

// The answer's "streams" array read in order and sorted by `raid_target_order`.
std::vector<RaidTarget> read_raid_targets(const json::Value& answer, std::string_view own_login,
                                          std::string_view search);

// "platform", "id" and "login" required; "displayName" defaults to the login.
std::optional<LinkedAccount> read_service_linked_identity(const json::Value& entry);
// "login" and "platform" required; "id" defaults to empty, "display_name" to the login.
std::optional<LinkedAccount> read_client_linked_identity(const json::Value& entry);

// More viewers first; then the lower-cased display names, byte by byte.
bool raid_target_order(const RaidTarget& a, const RaidTarget& b);

enum class AvatarLikeness : uint8_t { different = 0, same = 1, unknown = 2 };

// The 64-bit picture hash of a cached, decoded picture at that address; none when the picture is
// not cached, not decoded or too small to hash.
using PictureHashLookup = std::function<std::optional<uint64_t>(std::string_view address)>;

// Same when the addresses are equal or the pictures' hashes differ in fewer than 11 bits.
AvatarLikeness avatar_likeness(std::string_view known, std::string_view other,
                               const PictureHashLookup& picture_hash);

}  // namespace tandra
