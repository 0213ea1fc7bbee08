#include "chat/picker/picker_previews.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/thread.h"
#include "base/unicode.h"
#include "chat/picker/picker_requests.h"

namespace tandra::chat {
namespace {

json::Value member_or_null(const json::Value& object, std::string_view name) {
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    return found != nullptr ? *found : json::Value();
}

std::string text_of(const json::Value& object, std::string_view name) {
    return picker_text_member(object, name).value_or("");
}

}  // namespace

json::Array service_preview_sources(const json::Value& index, const std::string& channel,
                                    const std::vector<std::string>& locked) {
    std::vector<std::pair<std::string, json::Array>> groups;  // by first appearance
    if (const json::Value* emotes = index.find("emotes"); emotes && emotes->is_array()) {
        for (const json::Value& emote : *emotes->if_array()) {
            const std::string slug = text_of(emote, "setSlug");
            auto group = std::ranges::find_if(groups, [&](const auto& g) { return g.first == slug; });
            if (group == groups.end()) {
                groups.emplace_back(slug, json::Array{});
                group = std::prev(groups.end());
            }
            group->second.push_back(json::Object{{"id", member_or_null(emote, "id")},
                                                 {"code", member_or_null(emote, "code")},
                                                 {"isAnimated", member_or_null(emote, "animated")},
                                                 {"assetVariants", member_or_null(emote, "variants")}});
        }
    }
    const std::string own = "channel-" + to_lower(channel);
    json::Array sources;
    for (auto& [slug, emotes] : groups) {
        json::Object source{{"group", json::Value("orbisk")}, {"me", json::Value(channel)},
                            {"id", json::Value(slug)},        {"slug", json::Value(slug)},
                            {"emotes", json::Value(std::move(emotes))}};
        if (slug.starts_with("channel-")) {
            const std::string name = slug.substr(8);
            if (slug == own) {
                source["type"] = json::Value("channel");
                source["ownerUsername"] = json::Value(name);
                source["ownerDisplayName"] = json::Value(channel);
                source["accessible"] = json::Value(true);
                source["viewerOwnsSet"] = json::Value(true);
            } else if (std::ranges::find(locked, name) != locked.end()) {
                source["type"] = json::Value("channel");
                source["ownerUsername"] = json::Value(name);
                source["ownerDisplayName"] = json::Value(name);
                source["accessible"] = json::Value(false);
                source["isLocked"] = json::Value(true);
            } else {
                continue;  // another channel's set the viewer doesn't see
            }
        } else if (slug == "orbisk-raid") {
            source["type"] = json::Value("seasonal");
            source["displayName"] = json::Value("Raid Emotes");
            source["accessible"] = json::Value(true);
        } else {
            source["type"] = json::Value("global");
            source["displayName"] = json::Value(slug);
            source["accessible"] = json::Value(true);
        }
        sources.push_back(json::Value(std::move(source)));
    }
    return sources;
}

std::expected<void, std::string> emote_preview(const json::Value& request,
                                               const PreviewFetchers& fetchers) {
    const std::string platform = text_of(request, "platform");
    const std::string channel = text_of(request, "channel");
    std::vector<json::Value> sources;
    if (platform == "kick") {
        const json::Value own_value = member_or_null(request, "own");
        const bool own = own_value.if_bool() == nullptr || *own_value.if_bool();
        if (!fetchers.kick) {
            return std::unexpected(std::string("Kick can't be reached"));
        }
        auto sets = fetchers.kick(channel, own);
        if (!sets) {
            return std::unexpected(sets.error());
        }
        if (fetchers.refresh_global_sets) {
            fetchers.refresh_global_sets();
        }
        sources.assign(sets->begin(), sets->end());
    } else if (platform == "twitch" || platform == "youtube") {
        if (fetchers.refresh_global_sets) {
            fetchers.refresh_global_sets();
        }
    } else if (platform == "orbisk") {
        if (!fetchers.service_index) {
            return std::unexpected(std::string("Orbisk can't be reached"));
        }
        auto index = fetchers.service_index();
        if (!index) {
            return std::unexpected(index.error());
        }
        std::vector<std::string> locked;
        if (const json::Value* listed = request.find("locked"); listed && listed->is_array()) {
            for (const json::Value& name : *listed->if_array()) {
                if (name.if_string()) {
                    locked.push_back(*name.if_string());
                }
            }
        }
        json::Array made = service_preview_sources(*index, channel, locked);
        // The owners are looked up at the same time, each on a thread of its own, all joined.
        std::vector<size_t> channel_sources;
        for (size_t i = 0; i < made.size(); ++i) {
            if (text_of(made[i], "type") == "channel") {
                channel_sources.push_back(i);
            }
        }
        std::vector<std::optional<OwnerLook>> looks(channel_sources.size());
        {
            std::vector<NamedThread> lookups;
            for (size_t n = 0; n < channel_sources.size(); ++n) {
                const std::string owner = text_of(made[channel_sources[n]], "ownerUsername");
                if (fetchers.owner) {
                    lookups.emplace_back("tandra-emote-owner",
                                         [&looks, n, owner, &fetchers] { looks[n] = fetchers.owner(owner); });
                }
            }
            for (NamedThread& lookup : lookups) {
                lookup.join();
            }
        }
        for (size_t n = 0; n < channel_sources.size(); ++n) {
            json::Object& source = *made[channel_sources[n]].if_object();
            const std::optional<OwnerLook>& look = looks[n];
            if (!look || (!look->avatar && !look->accent)) {
                std::fprintf(stderr, "emote_preview: no picture or accent for %s\n",
                             text_of(made[channel_sources[n]], "ownerUsername").c_str());
                continue;
            }
            source["ownerAvatarUrl"] = look->avatar ? json::Value(*look->avatar) : json::Value(nullptr);
            source["ownerAccentColor"] = look->accent ? json::Value(*look->accent) : json::Value(nullptr);
        }
        sources.assign(made.begin(), made.end());
    } else {
        return std::unexpected("no preview for " + platform);
    }
    store_picker_preview(platform, std::move(sources));
    return {};
}

}  // namespace tandra::chat
