#include "chat/control/chat_snapshot.h"

#include <map>
#include <string>
#include <utility>

#include "chat/chat_bus.h"
#include "json/record_io.h"

namespace tandra::chat {
namespace {

// The bus keys its tables by the platform's JSON text ("\"kick\""); replies use the plain key.
std::string plain_key(std::string_view json_key) {
    if (json_key.size() >= 2 && json_key.front() == '"' && json_key.back() == '"') {
        json_key = json_key.substr(1, json_key.size() - 2);
    }
    return std::string(json_key);
}

template <typename T>
json::Value written(const T& value) {
    auto document = json::to_document(value);
    return document ? std::move(*document) : json::Value();
}

}  // namespace

json::Value chat_snapshot(const ChatBus& bus) {
    HistorySnapshot history = bus.history_snapshot();
    json::Object pinned;
    for (const auto& [key, message] : bus.pinned_snapshot()) {
        pinned.emplace(plain_key(key), written(message));
    }
    json::Array rows;
    rows.reserve(history.events.size());
    for (const ChatEvent& event : history.events) {
        rows.push_back(written(event));
    }
    std::map<std::string, std::string, std::less<>> accounts;
    for (auto& [key, channel] : bus.channels_snapshot()) {
        accounts.emplace(plain_key(key), std::move(channel));
    }
    json::Array connections;
    for (const auto& [key, state] : bus.connections_snapshot()) {
        json::Object entry;
        std::string platform = plain_key(key);
        if (auto account = accounts.find(platform); account != accounts.end()) {
            entry.emplace("account", account->second);
        }
        entry.emplace("state", written(state));
        entry.emplace("platform", std::move(platform));
        connections.emplace_back(std::move(entry));
    }
    std::optional<ChatEvent> featured = bus.featured_message();
    json::Array cleared;
    for (const ClearPoint& point : bus.clear_points()) {
        cleared.push_back(written(point));
    }
    json::Object snapshot;
    snapshot.emplace("rows", json::Value(std::move(rows)));
    snapshot.emplace("seq", history.seq);
    snapshot.emplace("connections", json::Value(std::move(connections)));
    snapshot.emplace("pinned", json::Value(std::move(pinned)));
    snapshot.emplace("featured", featured ? written(*featured) : json::Value());
    snapshot.emplace("cleared", json::Value(std::move(cleared)));
    return json::Value(std::move(snapshot));
}

}  // namespace tandra::chat
