#include "chat/picker/picker_requests.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/named_lock.h"
#include "chat/picker/emoji_list.h"
#include "chat/picker/picker_entries.h"
#include "chat/picker/picker_groups.h"
#include "chat/picker/picker_looks.h"
#include "chat/picker/picker_search.h"
#include "chat/picture_address.h"
#include "chat/picker/picker_sections.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra::chat {

std::optional<std::string> picker_text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.is_object() ? value.find(key) : nullptr;
    if (member == nullptr || member->if_string() == nullptr) {
        return std::nullopt;
    }
    return *member->if_string();
}

namespace {

struct CachedPlatform {
    std::vector<json::Value> sources;
    PickerTab tab;
};

NamedLock<std::map<std::string, CachedPlatform>>& picker_cache() {
    static auto* const made = new NamedLock<std::map<std::string, CachedPlatform>>("picker");
    return *made;
}

NamedLock<std::map<std::string, std::vector<json::Value>>>& preview_cache() {
    static auto* const made =
        new NamedLock<std::map<std::string, std::vector<json::Value>>>("previews");
    return *made;
}

json::Value written(const auto& record) {
    auto out = json::to_document(record);
    return out ? std::move(*out) : json::Value(json::Object{});
}

json::Value error_reply(std::string text) {
    return json::Object{{"error", json::Value(std::move(text))}};
}

const json::Value& request_member(const json::Value& object, std::string_view name) {
    static const json::Value none;
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    return found != nullptr ? *found : none;
}

std::vector<PickEmote> each_emote(const json::Value& emotes, const auto& read) {
    std::vector<PickEmote> out;
    if (const json::Array* array = emotes.if_array()) {
        for (const json::Value& emote : *array) {
            out.push_back(read(emote));
        }
    }
    return out;
}

const PickerEmoteReaders& default_readers() {
    static const PickerEmoteReaders readers = [] {
        PickerEmoteReaders r;
        r.kick = [](const json::Value& emotes, bool own, std::string_view kind) {
            return each_emote(emotes, [&](const json::Value& e) { return kick_emote_entry(e, kind, own); });
        };
        r.owncast = [](const json::Value& emotes) {
            return each_emote(emotes, [](const json::Value& e) { return owncast_emote_entry(e); });
        };
        r.twitch_channel = [](const json::Value& emotes,
                              const std::optional<std::set<std::string>>& own,
                              const std::string& channel) {
            return each_emote(emotes, [&](const json::Value& e) {
                return twitch_channel_emote_entry(e, own, channel);
            });
        };
        r.twitch_global = [](const json::Value& emotes) {
            return each_emote(emotes, [](const json::Value& e) { return twitch_global_emote_entry(e); });
        };
        r.orbisk_set = [](const json::Value& set, const json::Value& emotes, const std::string& title) {
            const json::Array none;
            return orbisk_collection_entries(
                emotes.if_array() ? *emotes.if_array() : none, title,
                [&set](const json::Value& emote) { return set_lock_note(set, emote); });
        };
        r.orbisk_7tv = [](const json::Value& emotes) {
            const json::Array none;
            return seventv_on_orbisk_entries(emotes.if_array() ? *emotes.if_array() : none);
        };
        r.emoji_sections = [](std::string_view platform) {
            return emoji_sections(emoji_list(), platform);
        };
        r.emoji_emotes = [](std::string_view platform) {
            return all_emoji_entries(emoji_list(), platform);
        };
        r.service_sections = [](std::string_view platform, const std::vector<json::Value>& sources) {
            return third_party_sections(platform, sources);
        };
        return r;
    }();
    return readers;
}

json::Value note_source(std::string text) {
    return json::Object{{"group", json::Value("note")}, {"text", json::Value(std::move(text))}};
}

void append(std::vector<json::Value>& out, json::Array more) {
    for (json::Value& source : more) {
        out.push_back(std::move(source));
    }
}

Prefs read_prefs(const json::Value& request) {
    const json::Value* prefs = request.find("prefs");
    if (prefs == nullptr || !prefs->is_object()) {
        return {};
    }
    auto read = json::read_value<Prefs>(*prefs);
    return read ? std::move(*read) : Prefs{};
}

std::optional<PickEmote> read_emote(const json::Value& request) {
    const json::Value* emote = request.find("emote");
    if (emote == nullptr || (!emote->is_object() && !emote->is_array())) {
        return std::nullopt;
    }
    auto read = json::read_value<PickEmote>(*emote);
    return read ? std::optional(std::move(*read)) : std::nullopt;
}

std::string text_member(const json::Value& request, std::string_view name) {
    return picker_text_member(request, name).value_or("");
}

json::Value build_and_store(const std::string& platform, std::vector<json::Value> sources,
                            const Prefs& prefs) {
    // The signed-in Twitch user's owner record gives the channel section its picture.
    auto owners = std::ranges::find_if(sources, [](const json::Value& source) {
        return member_text(source, "group") == "twitch-user-owners";
    });
    if (owners != sources.end()) {
        const json::Value removed = std::move(*owners);
        sources.erase(owners);
        const std::string me = member_text(removed, "me");
        const json::Value& owner = request_member(request_member(removed, "owners"), me);
        if (const std::optional<std::string> avatar = picker_text_member(owner, "avatar")) {
            auto channel = std::ranges::find_if(sources, [](const json::Value& source) {
                return member_text(source, "group") == "twitch-channel";
            });
            if (channel != sources.end() && channel->is_object()) {
                (*channel->if_object())["avatar"] = json::Value(*avatar);
            }
        }
    }
    PickerTab tab = build_emote_tab(platform, sources, prefs);
    json::Value reply = written(tab);
    (*picker_cache().strict())[platform] = CachedPlatform{std::move(sources), std::move(tab)};
    return reply;
}

json::Value search(const json::Value& request) {
    std::vector<std::string> keys;
    if (const json::Value* listed = request.find("platforms"); listed && listed->is_array()) {
        for (const json::Value& key : *listed->if_array()) {
            if (key.if_string()) {
                keys.push_back(*key.if_string());
            }
        }
    }
    const std::string query = text_member(request, "query");
    auto cache = picker_cache().strict();
    std::vector<PickerTab> tabs;
    for (const std::string& key : keys) {
        if (auto found = cache->find(key); found != cache->end()) {
            tabs.push_back(found->second.tab);
        }
    }
    json::Array hits;
    for (const PickerHit& hit : search_picker_tabs(tabs, query)) {
        hits.push_back(written(hit));
    }
    return json::Object{{"hits", json::Value(std::move(hits))}};
}

json::Value running_platforms(const json::Value& request, PickerConnections& connections) {
    const json::Value* given = request.find("connections");
    const json::Array listed = given && given->is_array() ? *given->if_array() : connections.chat_connections();
    std::vector<std::string> keys;
    for (const json::Value& connection : listed) {
        const std::string platform = member_text(connection, "platform");
        const std::string state = member_text(request_member(connection, "state"), "t");
        if ((state == "connecting" || state == "retrying" || state == "live") && platform != "rumble" &&
            connection.find("platform") && connection.find("platform")->if_string()) {
            keys.push_back(platform);
        }
    }
    std::ranges::sort(keys, [](const std::string& a, const std::string& b) {
        if ((a == "orbisk") != (b == "orbisk")) {
            return a == "orbisk";
        }
        return a < b;
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    json::Array out;
    for (std::string& key : keys) {
        out.push_back(json::Value(std::move(key)));
    }
    return json::Object{{"platforms", json::Value(std::move(out))}};
}

}  // namespace

PickerTab build_emote_tab(std::string_view platform, const std::vector<json::Value>& sources,
                          const Prefs& prefs) {
    PickerTab tab;
    tab.platform = std::string(platform);
    tab.style = picker_style_for(platform);
    tab.sections = add_favourite_and_recent_sections(
        platform, build_picker_sections(platform, sources, default_readers()), prefs);
    tab.notes = catalogue_notes(sources);
    tab.needs_sign_in = std::ranges::any_of(sources, [](const json::Value& source) {
        const json::Value& needs = request_member(source, "needs_sign_in");
        return member_text(source, "group") == "needs" ||
               (needs.if_bool() != nullptr && *needs.if_bool());
    });
    tab.count = catalogue_emote_count(tab.sections);
    if (platform == "orbisk") {
        PickerAll all;
        all.accent = "#FCD34D";
        for (const PickerSection& section : tab.sections) {
            if (section.kind != "thirdparty" && section.kind != "emoji") {
                all.sections.push_back(section.key);
            }
        }
        tab.all = std::move(all);
    }
    return tab;
}

std::vector<json::Value> gather_picker_sources(std::string_view platform,
                                               PickerConnections& connections) {
    std::vector<json::Value> sources;
    std::optional<std::vector<json::Value>> preview;
    {
        auto previews = preview_cache().strict();
        if (auto found = previews->find(std::string(platform)); found != previews->end()) {
            preview = found->second;
        }
    }
    if (preview) {
        sources = std::move(*preview);
        if (platform == "kick" || platform == "youtube" || platform == "twitch") {
            append(sources, connections.emote_service_sources(platform));
        } else if (platform == "orbisk") {
            append(sources, connections.orbisk_7tv_sources());
        }
        return sources;
    }
    const auto platform_sources = [&](PickerFetch<json::Array> fetched, std::string_view name) {
        if (!fetched) {
            sources.push_back(note_source(std::string(name) + " isn't connected"));
        } else if (!*fetched) {
            sources.push_back(note_source(std::string(name) + ": " + fetched->error()));
        } else {
            append(sources, std::move(**fetched));
        }
        append(sources, connections.emote_service_sources(platform));
    };
    if (platform == "kick") {
        platform_sources(connections.kick_sources(), "Kick");
    } else if (platform == "twitch") {
        platform_sources(connections.twitch_sources(), "Twitch");
    } else if (platform == "youtube") {
        append(sources, connections.emote_service_sources(platform));
    } else if (platform == "owncast") {
        auto emoji = connections.owncast_emoji();
        if (!emoji) {
            sources.push_back(note_source("Owncast isn't connected"));
        } else if (!*emoji) {
            sources.push_back(note_source("Owncast: " + emoji->error()));
        } else {
            json::Array emotes;
            bool over_http = false;
            for (const auto& [code, address] : **emoji) {
                over_http = over_http || !check_web_picture_address(address);
                emotes.push_back(json::Object{{"code", json::Value(code)},
                                              {"urls", json::Value(json::Array{json::Value(address)})}});
            }
            if (over_http) {
                // The pictures of chat come only over https from public hosts: say why these
                // show as their names instead of leaving blank squares unexplained.
                sources.push_back(note_source(std::string(owncast_pictures_refused)));
            }
            sources.push_back(json::Object{{"group", json::Value("owncast")},
                                           {"emotes", json::Value(std::move(emotes))}});
        }
    } else if (platform == "orbisk") {
        const json::Value reply = connections.service_emote_collections();
        if (std::optional<std::string> error = picker_text_member(reply, "error")) {
            sources.push_back(note_source("Orbisk: " + *error));
        }
        const std::string me = connections.service_user();
        if (const json::Value* listed = reply.find("collections"); listed && listed->is_array()) {
            for (const json::Value& collection : *listed->if_array()) {
                if (!collection.is_object()) {
                    continue;  // nothing to show of it
                }
                json::Value source = collection;
                (*source.if_object())["group"] = json::Value("orbisk");
                (*source.if_object())["me"] = json::Value(me);
                sources.push_back(std::move(source));
            }
        }
        append(sources, connections.orbisk_7tv_sources());
    } else {
        sources.push_back(note_source("no emotes for " + std::string(platform)));
    }
    return sources;
}

void store_picker_preview(const std::string& platform, std::vector<json::Value> sources) {
    (*preview_cache().strict())[platform] = std::move(sources);
}

json::Value emote_picker_request(const json::Value& request, PickerConnections& connections) {
    const std::optional<std::string> op = picker_text_member(request, "op");
    if (!op || op->empty()) {
        return error_reply("unknown op ");
    }
    if (*op == "load") {
        const std::string platform = text_member(request, "platform");
        return build_and_store(platform, gather_picker_sources(platform, connections),
                               read_prefs(request));
    }
    if (*op == "tab") {
        const std::string platform = text_member(request, "platform");
        std::vector<json::Value> sources;
        {
            auto cache = picker_cache().strict();
            auto found = cache->find(platform);
            if (found == cache->end()) {
                return error_reply("not loaded");
            }
            sources = found->second.sources;
        }
        return build_and_store(platform, std::move(sources), read_prefs(request));
    }
    if (*op == "search") {
        return search(request);
    }
    if (*op == "use") {
        Prefs prefs = read_prefs(request);
        if (std::optional<PickEmote> emote = read_emote(request)) {
            record_recent_emote(prefs, emote->platform, *emote);
        }
        return json::Object{{"prefs", written(prefs)}};
    }
    if (*op == "favourite") {
        Prefs prefs = read_prefs(request);
        bool favourite = false;
        if (std::optional<PickEmote> emote = read_emote(request)) {
            favourite = toggle_favourite_emote(prefs, emote->platform, *emote);
        }
        return json::Object{{"favourite", json::Value(favourite)}, {"prefs", written(prefs)}};
    }
    if (*op == "insertion") {
        std::optional<PickEmote> emote = read_emote(request);
        if (!emote) {
            return error_reply("no emote");
        }
        auto [text, span] = insertion_for_pick(*emote);
        return json::Object{{"text", json::Value(std::move(text))},
                            {"span", span ? written(*span) : json::Value(nullptr)}};
    }
    if (*op == "platforms") {
        return running_platforms(request, connections);
    }
    return error_reply("unknown op " + *op);
}

json::Value emote_picker_request(const json::Value& request) {
    std::shared_ptr<PickerConnections> connections = picker_connections();
    return emote_picker_request(request, *connections);
}

}  // namespace tandra::chat
