#include <mutex>
#include <utility>

#include "chat/picker/picker_connections.h"

namespace tandra::chat {
namespace {

json::Value emote_collection(std::string title, std::optional<std::string> source, json::Array emotes) {
    json::Object out{{"displayName", json::Value(std::move(title))},
                     {"accessible", json::Value(true)},
                     {"emotes", json::Value(std::move(emotes))}};
    if (source) {
        out["source"] = json::Value(std::move(*source));
    }
    return out;
}

json::Value collections_reply(json::Array collections) {
    return json::Object{{"collections", json::Value(std::move(collections))}};
}

json::Value collections_error(std::string text) { return json::Object{{"error", json::Value(std::move(text))}}; }

json::Value not_connected_reply(json::Array known, std::string text) {
    return json::Object{{"collections", json::Value(std::move(known))},
                        {"error", json::Value(std::move(text))}};
}

void append_all(json::Array& out, json::Array more) {
    for (json::Value& item : more) {
        out.push_back(std::move(item));
    }
}

class NothingConnected final : public EmoteCollectionSources {
  public:
    PickerFetch<TwitchEmoteLists> twitch_emote_lists() override { return std::nullopt; }
    PickerFetch<std::vector<KickEmoteList>> kick_emote_lists() override { return std::nullopt; }
    PickerFetch<json::Array> owncast_custom_emoji() override { return std::nullopt; }
    std::expected<json::Array, std::string> service_7tv_emotes() override {
        return std::unexpected(std::string("Orbisk chat isn't connected"));
    }
    json::Array platform_emote_entries(std::string_view) override { return {}; }
};

struct CollectionSlot {
    std::mutex lock;  // "emote collection sources"
    std::shared_ptr<EmoteCollectionSources> sources;
};

CollectionSlot& collection_slot() {
    static CollectionSlot* const made = new CollectionSlot();  // read by any thread to the process's end
    return *made;
}

}  // namespace

json::Value chat_emote_collections(std::string_view key, EmoteCollectionSources& sources) {
    if (key == "twitch") {
        auto lists = sources.twitch_emote_lists();
        if (!lists) {
            return not_connected_reply(sources.platform_emote_entries(key), "Twitch isn't connected");
        }
        if (!*lists) {
            return collections_error(lists->error());
        }
        json::Array out;
        if ((*lists)->user) {
            out.push_back(emote_collection("Your emotes", "twitch", std::move(*(*lists)->user)));
        }
        if (!(*lists)->channel.empty()) {
            out.push_back(emote_collection("Channel", "twitch", std::move((*lists)->channel)));
        }
        out.push_back(emote_collection("Twitch", "twitch", std::move((*lists)->global)));
        const bool needs_sign_in = !(*lists)->user.has_value();
        append_all(out, sources.platform_emote_entries(key));
        json::Value answer = collections_reply(std::move(out));
        (*answer.if_object())["needs_sign_in"] = json::Value(needs_sign_in);
        return answer;
    }
    if (key == "kick") {
        auto sets = sources.kick_emote_lists();
        if (!sets) {
            return not_connected_reply(sources.platform_emote_entries(key), "Kick isn't connected");
        }
        if (!*sets) {
            return collections_error(sets->error());
        }
        json::Array out;
        for (KickEmoteList& set : **sets) {
            out.push_back(emote_collection(set.channel ? "Channel" : set.name, "kick", std::move(set.emotes)));
        }
        append_all(out, sources.platform_emote_entries(key));
        return collections_reply(std::move(out));
    }
    if (key == "youtube") {
        return collections_reply(sources.platform_emote_entries(key));
    }
    if (key == "owncast") {
        auto emoji = sources.owncast_custom_emoji();
        if (!emoji) {
            return collections_error("Owncast isn't connected");
        }
        if (!*emoji) {
            return collections_error(emoji->error());
        }
        return collections_reply(json::Array{emote_collection("Owncast", std::nullopt, std::move(**emoji))});
    }
    if (key == "orbisk-7tv") {
        auto emotes = sources.service_7tv_emotes();
        if (!emotes) {
            return collections_error("7TV emotes are unavailable right now (" + emotes.error() + ")");
        }
        return collections_reply(json::Array{emote_collection("7TV", "7tv", std::move(*emotes))});
    }
    return collections_error("no emotes for " + std::string(key));
}

std::shared_ptr<EmoteCollectionSources> emote_collection_sources() {
    static const std::shared_ptr<EmoteCollectionSources> none = std::make_shared<NothingConnected>();
    std::lock_guard hold(collection_slot().lock);
    return collection_slot().sources ? collection_slot().sources : none;
}

void set_emote_collection_sources(std::shared_ptr<EmoteCollectionSources> sources) {
    std::lock_guard hold(collection_slot().lock);
    collection_slot().sources = std::move(sources);
}

}  // namespace tandra::chat
