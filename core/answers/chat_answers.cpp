#include "answers/chat_answers.h"

#include <algorithm>
#include <map>

#include "json/record_io.h"
#include "json/text_reader.h"

namespace tandra {

json::Value connection_to_json(const Connection& connection) {
    // A connection holds one text at most: writing it cannot fail.
    return json::to_document(connection).value();
}

std::string platform_key_text(std::string_view stored_key) {
    while (stored_key.starts_with('"')) {
        stored_key.remove_prefix(1);
    }
    while (stored_key.ends_with('"')) {
        stored_key.remove_suffix(1);
    }
    return std::string(stored_key);
}

json::Value chat_connection_items(
    std::span<const ConnectionEntry> connections,
    std::span<const std::pair<std::string, std::string>> identities) {
    std::map<std::string_view, std::string_view> accounts;
    for (const auto& [key, account] : identities) {
        accounts.insert_or_assign(key, account);
    }
    json::Array out;
    out.reserve(connections.size());
    for (const ConnectionEntry& entry : connections) {
        json::Object item;
        auto platform = json::parse_json_value(entry.stored_key);
        item.emplace("platform", platform ? std::move(*platform) : json::Value());
        item.emplace("state", connection_to_json(entry.connection));
        if (auto it = accounts.find(entry.stored_key); it != accounts.end()) {
            item.emplace("account", std::string(it->second));
        }
        out.push_back(json::Value(std::move(item)));
    }
    return json::Value(std::move(out));
}

json::Value pinned_message_items(
    std::span<const std::pair<std::string, Result<json::Value>>> pinned) {
    // A later pair of the same key text wins, as it would after a stable sort by key.
    json::Object out;
    for (const auto& [key, message] : pinned) {
        out.insert_or_assign(platform_key_text(key), message ? *message : json::Value());
    }
    return json::Value(std::move(out));
}

std::vector<std::string> live_platform_keys(std::span<const ConnectionEntry> connections) {
    std::vector<std::string> out;
    for (const ConnectionEntry& entry : connections) {
        if (!std::holds_alternative<connections::Live>(entry.connection)) {
            continue;
        }
        std::string key = platform_key_text(entry.stored_key);
        if (key != "rumble") {
            out.push_back(std::move(key));
        }
    }
    return out;
}

bool platform_chat_is_live(std::span<const ConnectionEntry> connections, std::string_view key) {
    return std::any_of(connections.begin(), connections.end(), [&](const ConnectionEntry& entry) {
        return std::holds_alternative<connections::Live>(entry.connection) &&
               platform_key_text(entry.stored_key) == key;
    });
}

}  // namespace tandra
