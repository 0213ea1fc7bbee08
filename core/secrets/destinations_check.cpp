#include "secrets/destinations_check.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "platforms/catalog.h"

namespace tandra {
namespace {

// A missing member, or one that is not a text, counts as the empty text.
std::string member_text(const json::Object& descriptor, std::string_view key) {
    auto it = descriptor.find(key);
    if (it == descriptor.end()) {
        return {};
    }
    const std::string* text = it->second.if_string();
    return text == nullptr ? std::string() : std::string(trim_white_space(*text));
}

const json::Object* platform_descriptor(const json::Value& element) {
    const json::Object* descriptor = element.if_object();
    if (descriptor == nullptr || member_text(*descriptor, "kind") != "platform") {
        return nullptr;
    }
    return descriptor;
}

struct IngestKey {
    std::string server;  // trailing "/" removed: with and without it is the same server
    std::string key;
};

std::optional<IngestKey> resolve(CredentialSlots& slots, const json::Value& element) {
    const json::Object* descriptor = platform_descriptor(element);
    if (descriptor == nullptr) {
        return std::nullopt;
    }
    std::string key = member_text(*descriptor, "key");
    if (key.empty()) {
        std::optional<std::string> stored = slots.read_stream_key(member_text(*descriptor, "dest"));
        if (!stored) {
            return std::nullopt;
        }
        key = std::string(trim_white_space(*stored));
    }
    std::string server = member_text(*descriptor, "server");
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    return IngestKey{std::move(server), std::move(key)};
}

// Platforms whose studio sign-in can fetch the stream key itself.
bool signed_out(CredentialSlots& slots, const std::string& dest, const std::string& platform) {
    if (platform == "twitch" || platform == "youtube" || platform == "kick") {
        return !slots.read(dest, platform + "-access").has_value();
    }
    return true;
}

bool member_true(const json::Object& descriptor, std::string_view key) {
    auto it = descriptor.find(key);
    return it != descriptor.end() && std::get_if<bool>(&it->second.data) != nullptr &&
           *std::get_if<bool>(&it->second.data);
}

json::Value entry(CredentialSlots& slots, const json::Object& descriptor,
                  const std::vector<std::optional<IngestKey>>& keys,
                  const json::Array& request, size_t index, bool no_keyring) {
    const std::string dest = member_text(descriptor, "dest");
    const std::string platform_id = member_text(descriptor, "platform");
    const std::string typed_key = member_text(descriptor, "key");
    const std::optional<platforms::Platform> platform = platforms::find_platform(platform_id);
    const bool per_stream = platform && platform->key_per_stream;
    const std::optional<std::string> held = slots.read_stream_key(dest);
    const bool stored = held && !trim_white_space(*held).empty();
    // A key the destination saved that the store no longer holds: kept only until the studio
    // closed (no keyring), or taken out of the keyring meanwhile. Its stream would go without it.
    const bool lost = member_true(descriptor, "key_saved") && !stored && typed_key.empty();
    const bool missing = lost || (!keys[index] && platform && !platform->key_optional &&
                                  signed_out(slots, dest, platform_id));
    json::Array duplicates;
    if (const std::optional<IngestKey>& mine = keys[index]) {
        for (size_t j = 0; j < keys.size(); ++j) {
            if (j != index && keys[j] && keys[j]->server == mine->server &&
                keys[j]->key == mine->key) {
                duplicates.emplace_back(member_text(*request[j].if_object(), "name"));
            }
        }
    }
    json::Object out;
    out.emplace("dest", dest);
    out.emplace("duplicate_with", std::move(duplicates));
    out.emplace("lost", lost);
    out.emplace("missing", missing);
    out.emplace("no_keyring", no_keyring);
    out.emplace("per_stream", per_stream);
    out.emplace("refused", slots.stream_key_matches(dest, typed_key, stream_key_refused_word));
    out.emplace("same_as_last",
                per_stream && slots.stream_key_matches(dest, typed_key, stream_key_last_word));
    out.emplace("stored", stored);
    return json::Value(std::move(out));
}

}  // namespace

json::Value check_destinations(CredentialSlots& slots, const json::Value& request,
                               bool no_keyring) {
    const json::Array* elements = request.if_array();
    if (elements == nullptr) {
        return json::Value(json::Array{});
    }
    std::vector<std::optional<IngestKey>> keys;
    keys.reserve(elements->size());
    for (const json::Value& element : *elements) {
        keys.push_back(resolve(slots, element));
    }
    json::Array answer;
    answer.reserve(elements->size());
    for (size_t i = 0; i < elements->size(); ++i) {
        const json::Object* descriptor = platform_descriptor((*elements)[i]);
        answer.push_back(descriptor == nullptr ? json::Value(json::Object{})
                                               : entry(slots, *descriptor, keys, *elements, i,
                                                       no_keyring));
    }
    return json::Value(std::move(answer));
}

}  // namespace tandra
