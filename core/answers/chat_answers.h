#pragma once
// The unified chat's state answers: the platform connections with their accounts, the pinned
// messages, and which platforms' chats are live. Built from copies taken under the chat hub's
// lock, after it is released.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "chat/records/chat_connection.h"
#include "json/value.h"

namespace tandra {

// {"t": "connecting"|"live"|"retrying"|"stopped", "why"?}.
json::Value connection_to_json(const Connection& connection);

// The hub keeps each platform's key as the key's JSON text, between double quotes.
struct ConnectionEntry {
    std::string stored_key;
    Connection connection;
};

// The stored key with every double quote at its start and end removed.
std::string platform_key_text(std::string_view stored_key);

// {"platform","state","account"?} per connection, in order; the later identity of a platform
// names its account.
json::Value chat_connection_items(
    std::span<const ConnectionEntry> connections,
    std::span<const std::pair<std::string, std::string>> identities);

// One member per platform, by key text; a message that did not convert is null.
json::Value pinned_message_items(
    std::span<const std::pair<std::string, Result<json::Value>>> pinned);

// The live platforms' key texts in list order, Rumble left out.
std::vector<std::string> live_platform_keys(std::span<const ConnectionEntry> connections);
bool platform_chat_is_live(std::span<const ConnectionEntry> connections, std::string_view key);

}  // namespace tandra
