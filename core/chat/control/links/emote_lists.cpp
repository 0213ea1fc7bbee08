#include "chat/control/links/emote_lists.h"

#include <string>
#include <utility>

#include "answers/emote_answers.h"
#include "chat/lists/request_lists.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/readers/kick_message_text.h"
#include "chat/twitch/eventsub_dispatch.h"
#include "chat/twitch_api/twitch_emote_catalog.h"

namespace tandra::chat {
namespace {

json::Value list_text(std::string_view value) {
    return json::Value(std::string(value));
}

json::Array list_texts(const std::vector<std::string>& values) {
    json::Array out;
    for (const std::string& value : values) {
        out.push_back(json::Value(value));
    }
    return out;
}

std::string kick_emote_picture(std::string_view id) {
    return std::string(kick_emote_host) + "/emotes/" + std::string(id) + "/fullsize";
}

std::string_view kick_source_group(const KickEmoteGroup& group) {
    if (group.from_slug) {
        return "kick-channel";
    }
    return group.name == "Emojis" ? "kick-emoji" : "kick-global";
}

json::Value twitch_source_emote(const TwitchEmote& emote) {
    return json::Object{
        {"id", list_text(emote.id)},
        {"code", list_text(emote.name)},
        {"kind", list_text(emote.emote_type)},
        {"owner_id", list_text(emote.owner.value_or(""))},
        {"animated", json::Value(emote.animated)},
        {"urls", json::Value(list_texts(twitch_emote_image_urls(twitch_emote_host, emote.id)))}};
}

json::Array twitch_source_emotes(const std::vector<TwitchEmote>& emotes) {
    json::Array out;
    for (const TwitchEmote& emote : emotes) {
        out.push_back(twitch_source_emote(emote));
    }
    return out;
}

json::Value twitch_source_owners(const std::vector<TwitchUser>& owners) {
    json::Object out;
    for (const TwitchUser& owner : owners) {
        json::Object entry{{"name", list_text(owner.name)}};
        if (owner.avatar) {
            entry.emplace("avatar", list_text(*owner.avatar));
        }
        out.emplace(owner.id, json::Value(std::move(entry)));
    }
    return out;
}

// A collection entry: the picture at twice the base size as "static2x".
json::Value emote_collection_entry(std::string_view code, std::string_view id,
                                   std::string_view source, std::string_view platform,
                                   bool animated, std::string_view picture) {
    return json::Object{{"code", list_text(code)},
                        {"insert", list_text(code)},
                        {"displayName", list_text(code)},
                        {"id", list_text(id)},
                        {"source", list_text(source)},
                        {"platform", list_text(platform)},
                        {"animated", json::Value(animated)},
                        {"assetVariants", json::Object{{"static2x", list_text(picture)}}}};
}

json::Array twitch_collection_entries(const std::vector<TwitchEmote>& emotes) {
    json::Array out;
    for (const TwitchEmote& emote : emotes) {
        const std::vector<std::string> urls = twitch_emote_image_urls(twitch_emote_host, emote.id);
        out.push_back(emote_collection_entry(emote.name, emote.id, "twitch", "twitch",
                                             emote.animated,
                                             urls.size() > 1 ? urls[1] : urls.front()));
    }
    return out;
}

std::string_view second_picture_or_first(const std::vector<std::string>& urls) {
    if (urls.empty()) {
        return {};
    }
    return urls.size() > 1 ? urls[1] : urls[0];
}

}  // namespace

json::Array kick_picker_sources(const std::vector<KickEmoteGroup>& groups, bool own) {
    json::Array out;
    for (const KickEmoteGroup& group : groups) {
        json::Array emotes;
        for (const KickEmote& emote : group.emotes) {
            emotes.push_back(json::Object{
                {"id", list_text(emote.id)},
                {"code", list_text(emote.name)},
                {"subscribers_only", json::Value(emote.subscribers_only)},
                {"urls", json::Value(json::Array{list_text(kick_emote_picture(emote.id))})}});
        }
        out.push_back(json::Object{{"group", list_text(kick_source_group(group))},
                                   {"channel", list_text(group.name)},
                                   {"own", json::Value(own)},
                                   {"avatar", list_text(group.profile_pic)},
                                   {"emotes", json::Value(std::move(emotes))}});
    }
    return out;
}

json::Array twitch_picker_sources(const TwitchEmoteCatalog& catalog) {
    json::Array out;
    if (catalog.user) {
        out.push_back(json::Object{{"group", list_text("twitch-user")},
                                   {"me", list_text(catalog.user_id)},
                                   {"owners", twitch_source_owners(catalog.owners)},
                                   {"emotes", json::Value(twitch_source_emotes(*catalog.user))}});
    } else {
        out.push_back(
            json::Object{{"group", list_text("needs")}, {"needs_sign_in", json::Value(true)}});
        out.push_back(json::Object{{"group", list_text("twitch-user-owners")},
                                   {"me", list_text(catalog.user_id)},
                                   {"owners", twitch_source_owners(catalog.owners)}});
    }
    std::string channel = catalog.login;
    for (const TwitchUser& owner : catalog.owners) {
        if (owner.id == catalog.user_id && !owner.name.empty()) {
            channel = owner.name;
            break;
        }
    }
    out.push_back(json::Object{{"group", list_text("twitch-channel")},
                               {"channel", list_text(channel)},
                               {"emotes", json::Value(twitch_source_emotes(catalog.channel))}});
    out.push_back(json::Object{{"group", list_text("twitch-global")},
                               {"emotes", json::Value(twitch_source_emotes(catalog.global))}});
    return out;
}

json::Array emote_service_picker_sources(const std::vector<ListedEmoteSet>& sets) {
    json::Array out;
    for (const ListedEmoteSet& set : sets) {
        json::Array emotes;
        for (const ServiceEmote& emote : set.emotes) {
            emotes.push_back(json::Object{{"id", list_text(emote.id)},
                                          {"code", list_text(emote.name)},
                                          {"urls", json::Value(list_texts(emote.urls))},
                                          {"animated", json::Value(emote.animated)},
                                          {"zero_width", json::Value(emote.zero_width)}});
        }
        out.push_back(json::Object{{"group", list_text("thirdparty")},
                                   {"provider", list_text(emote_service_key(set.service))},
                                   {"scope", list_text(set.is_global ? "global" : "channel")},
                                   {"emotes", json::Value(std::move(emotes))}});
    }
    return out;
}

TwitchEmoteLists twitch_collection_lists(const TwitchEmoteCatalog& catalog) {
    TwitchEmoteLists lists;
    if (catalog.user) {
        lists.user = twitch_collection_entries(*catalog.user);
    }
    lists.channel = twitch_collection_entries(catalog.channel);
    lists.global = twitch_collection_entries(catalog.global);
    return lists;
}

std::vector<KickEmoteList> kick_collection_lists(const std::vector<KickEmoteGroup>& groups) {
    std::vector<KickEmoteList> lists;
    for (const KickEmoteGroup& group : groups) {
        KickEmoteList list{group.name, {}, group.from_slug};
        for (const KickEmote& emote : group.emotes) {
            list.emotes.push_back(emote_collection_entry(emote.name, emote.id, "kick", "kick",
                                                         false, kick_emote_picture(emote.id)));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

json::Array owncast_collection_entries(
    const std::vector<std::pair<std::string, std::string>>& emoji) {
    json::Array out;
    // Owncast's emoji have no id of their own: the code stands for it, as it is unique.
    for (const auto& [code, picture] : emoji) {
        out.push_back(emote_collection_entry(code, code, "owncast", "owncast", false, picture));
    }
    return out;
}

json::Array service_seventv_picker_emotes(const std::vector<OrbiskSevenTvEmote>& emotes) {
    json::Array out;
    for (const OrbiskSevenTvEmote& emote : emotes) {
        json::Array urls{list_text(emote.url1x)};
        if (emote.url2x != emote.url1x) {
            urls.push_back(list_text(emote.url2x));
        }
        out.push_back(json::Object{{"id", list_text(emote.id)},
                                   {"code", list_text(emote.code)},
                                   {"urls", json::Value(std::move(urls))},
                                   {"animated", json::Value(emote.animated)}});
    }
    return out;
}

json::Array service_seventv_entries(const std::vector<OrbiskSevenTvEmote>& emotes) {
    json::Array out;
    for (const OrbiskSevenTvEmote& emote : emotes) {
        json::Value entry =
            emote_collection_entry(emote.code, emote.id, "7tv", "orbisk", emote.animated,
                                   emote.url2x.empty() ? emote.url1x : emote.url2x);
        (*entry.if_object())["artist"] = list_text(
            emote.artist && !emote.artist->empty() ? "7TV \xC2\xB7 " + *emote.artist : "7TV");
        out.push_back(std::move(entry));
    }
    return out;
}

json::Array emote_service_collections(const std::vector<ListedEmoteSet>& sets,
                                      std::string_view platform) {
    static constexpr std::string_view titles[] = {"7TV", "BTTV", "FFZ"};
    json::Array out;
    for (const ListedEmoteSet& set : sets) {
        const std::string source = emote_service_key(set.service);
        json::Array emotes;
        for (const ServiceEmote& emote : set.emotes) {
            emotes.push_back(emote_collection_entry(emote.name, emote.id, source, platform,
                                                    emote.animated,
                                                    second_picture_or_first(emote.urls)));
        }
        const std::string scope = set.is_global ? "global" : "channel";
        out.push_back(json::Object{
            {"displayName", json::Value(std::string(titles[static_cast<size_t>(set.service) % 3]) +
                                        " \xC2\xB7 " + scope)},
            {"accessible", json::Value(true)},
            {"source", json::Value(source)},
            {"scope", json::Value(scope)},
            {"emotes", json::Value(std::move(emotes))}});
    }
    return out;
}

}  // namespace tandra::chat
