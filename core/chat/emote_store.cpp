#include "chat/emote_store.h"

#include <algorithm>
#include <mutex>

#include "chat/seventv_set_changes.h"

namespace tandra::chat {

namespace {

// The length of the Unicode white-space character at the start of `text`, 0 when none.
size_t white_space_at(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    if (text.empty()) {
        return 0;
    }
    const uint8_t b = byte(0);
    if ((b >= 0x09 && b <= 0x0d) || b == 0x20) {
        return 1;
    }
    if (b == 0xc2 && text.size() >= 2 && (byte(1) == 0x85 || byte(1) == 0xa0)) {
        return 2;
    }
    if (text.size() < 3) {
        return 0;
    }
    const uint32_t c = (uint32_t{b} << 16) | (uint32_t{byte(1)} << 8) | byte(2);
    const bool space = c == 0xe19a80                        // U+1680
                       || (c >= 0xe28080 && c <= 0xe2808a)  // U+2000..U+200A
                       || c == 0xe280a8 || c == 0xe280a9    // U+2028, U+2029
                       || c == 0xe280af || c == 0xe2819f    // U+202F, U+205F
                       || c == 0xe38080;                    // U+3000
    return space ? 3 : 0;
}

bool only_white_space(std::string_view text) {
    while (!text.empty()) {
        const size_t n = white_space_at(text);
        if (n == 0) {
            return false;
        }
        text.remove_prefix(n);
    }
    return true;
}

}  // namespace

ServiceEmoteSet make_emote_set(std::vector<ServiceEmote> emotes) {
    ServiceEmoteSet set{std::move(emotes), {}};
    for (size_t i = 0; i < set.emotes.size(); ++i) {
        set.by_name.try_emplace(set.emotes[i].name, i);  // the first of a name keeps it
    }
    return set;
}

const ServiceEmote* find_service_emote(const ServiceEmoteSet& set, std::string_view word) {
    const auto it = set.by_name.find(word);
    return it == set.by_name.end() ? nullptr : &set.emotes[it->second];
}

std::vector<EmoteService> platform_emote_services(ChatPlatform platform) {
    switch (platform) {
        case ChatPlatform::twitch:
            return {EmoteService::seventv, EmoteService::bttv, EmoteService::ffz};
        case ChatPlatform::kick:
            return {EmoteService::seventv};
        case ChatPlatform::youtube:
            return {EmoteService::seventv, EmoteService::bttv};
        default:
            return {};
    }
}

void push_part(std::vector<ChatPart>& parts, ChatPart part) {
    if (const auto* text = std::get_if<chat_parts::Text>(&part)) {
        if (!parts.empty()) {
            if (auto* last = std::get_if<chat_parts::Text>(&parts.back())) {
                last->text += text->text;
                return;
            }
        }
        parts.push_back(std::move(part));
        return;
    }
    auto* emote = std::get_if<chat_parts::Emote>(&part);
    if (!emote || !emote->zero_width) {
        parts.push_back(std::move(part));
        return;
    }
    const auto is_emote = [](const ChatPart& p) {
        return std::holds_alternative<chat_parts::Emote>(p);
    };
    if (parts.size() >= 2 && is_emote(parts[parts.size() - 2])) {
        if (const auto* gap = std::get_if<chat_parts::Text>(&parts.back());
            gap && only_white_space(gap->text)) {
            parts.pop_back();
        }
    }
    emote->zero_width = !parts.empty() && is_emote(parts.back());
    parts.push_back(std::move(part));
}

ChatPart make_emote_part(std::string_view word, const ServiceEmote& emote, bool is_global) {
    chat_parts::Emote part;
    part.code = std::string(word);
    part.url = emote.urls.size() >= 2 ? emote.urls[1] : emote.urls.empty() ? "" : emote.urls[0];
    part.scales = emote.urls;
    part.source =
        emote_service_display_name(emote.service) + " \u00b7 " + (is_global ? "global" : "channel");
    part.animated = emote.animated;
    part.zero_width = emote.zero_width;
    return part;
}

void ServiceEmoteStore::follow_channel(ChatPlatform platform, std::string channel,
                                       std::string user_id) {
    std::unique_lock guard(lock_);
    channels_[{platform, std::move(channel)}] = Channel{std::move(user_id), {}, std::nullopt};
}

void ServiceEmoteStore::put_channel_set(ChatPlatform platform, std::string_view channel,
                                        EmoteService service, std::vector<ServiceEmote> emotes) {
    {
        std::unique_lock guard(lock_);
        const auto it = channels_.find({platform, std::string(channel)});
        if (it == channels_.end()) {
            return;
        }
        it->second.sets[service] = make_emote_set(std::move(emotes));
    }
    generation_.fetch_add(1);
}

bool ServiceEmoteStore::follow_channel_once(ChatPlatform platform, const std::string& channel,
                                            const std::string& user_id) {
    std::unique_lock guard(lock_);
    Channel& followed = channels_[{platform, channel}];
    if (followed.user_id == user_id && !user_id.empty()) {
        return false;
    }
    followed = Channel{user_id, {}, std::nullopt};
    return true;
}

void ServiceEmoteStore::store_global_sets(FetchedEmoteSets fetched,
                                          std::chrono::steady_clock::time_point at) {
    {
        std::unique_lock guard(lock_);
        if (fetched.sets.contains(EmoteService::seventv)) {
            global_seventv_set_id_ = std::move(fetched.seventv_set_id);
        }
        for (auto& [service, emotes] : fetched.sets) {
            global_sets_[service] = make_emote_set(std::move(emotes));
        }
        globals_loaded_at_ = at;
    }
    generation_.fetch_add(1);
}

bool ServiceEmoteStore::globals_fresh(std::chrono::steady_clock::time_point now,
                                      std::chrono::seconds period) const {
    std::shared_lock guard(lock_);
    return globals_loaded_at_ && (now < *globals_loaded_at_ || now - *globals_loaded_at_ < period);
}

void ServiceEmoteStore::store_channel_sets(const FollowedEmoteChannel& channel,
                                           FetchedEmoteSets fetched) {
    {
        std::unique_lock guard(lock_);
        const auto it = channels_.find({channel.platform, channel.channel});
        if (it == channels_.end() || it->second.user_id != channel.user_id) {
            return;  // followed anew while this was loading: the newer owner's sets win
        }
        for (auto& [service, emotes] : fetched.sets) {
            it->second.sets[service] = make_emote_set(std::move(emotes));
        }
        if (fetched.seventv_set_id) {
            it->second.seventv_set_id = std::move(fetched.seventv_set_id);
        }
    }
    generation_.fetch_add(1);
}

std::vector<FollowedEmoteChannel> ServiceEmoteStore::followed_channels() const {
    std::shared_lock guard(lock_);
    std::vector<FollowedEmoteChannel> out;
    for (const auto& [key, channel] : channels_) {
        out.push_back({key.first, key.second, channel.user_id});
    }
    return out;
}

std::optional<std::string> ServiceEmoteStore::global_seventv_set_id() const {
    std::shared_lock guard(lock_);
    return global_seventv_set_id_;
}

std::optional<std::string> ServiceEmoteStore::channel_seventv_set_id(
    ChatPlatform platform, std::string_view channel) const {
    std::shared_lock guard(lock_);
    const auto it = channels_.find({platform, std::string(channel)});
    return it == channels_.end() ? std::nullopt : it->second.seventv_set_id;
}

void ServiceEmoteStore::put_global_set(EmoteService service, std::vector<ServiceEmote> emotes) {
    {
        std::unique_lock guard(lock_);
        global_sets_[service] = make_emote_set(std::move(emotes));
    }
    generation_.fetch_add(1);
}

void ServiceEmoteStore::set_service_enabled(ChatPlatform platform, EmoteService service,
                                            bool enabled) {
    std::unique_lock guard(lock_);
    if (enabled) {
        disabled_.erase({platform, service});
    } else {
        disabled_.insert({platform, service});
    }
}

std::optional<FoundEmote> ServiceEmoteStore::lookup_locked(ChatPlatform platform,
                                                           std::string_view channel,
                                                           std::string_view word,
                                                           bool respect_disabled) const {
    const auto followed = channels_.find({platform, std::string(channel)});
    if (followed == channels_.end()) {
        return std::nullopt;  // globals count only in a followed channel
    }
    const std::vector<EmoteService> services = platform_emote_services(platform);
    for (const bool global : {false, true}) {
        const auto& sets = global ? global_sets_ : followed->second.sets;
        for (const EmoteService service : services) {
            if (respect_disabled && disabled_.contains({platform, service})) {
                continue;
            }
            const auto set = sets.find(service);
            if (set == sets.end()) {
                continue;
            }
            if (const ServiceEmote* emote = find_service_emote(set->second, word)) {
                return FoundEmote{*emote, global};
            }
        }
    }
    return std::nullopt;
}

std::optional<FoundEmote> ServiceEmoteStore::lookup_channel_emote(ChatPlatform platform,
                                                                  std::string_view channel,
                                                                  std::string_view word,
                                                                  bool respect_disabled) const {
    std::shared_lock guard(lock_);
    return lookup_locked(platform, channel, word, respect_disabled);
}

std::optional<FoundEmote> ServiceEmoteStore::find_emote_in_platform(ChatPlatform platform,
                                                                    std::string_view word) const {
    std::shared_lock guard(lock_);
    // The channels map is ordered by (platform, name), so its platform's entries come in
    // channel-name order.
    for (const auto& [key, channel] : channels_) {
        if (key.first != platform) {
            continue;
        }
        if (auto found = lookup_locked(platform, key.second, word, false)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<ListedEmoteSet> ServiceEmoteStore::emote_sets_for_platform(
    ChatPlatform platform) const {
    std::shared_lock guard(lock_);
    std::vector<EmoteService> services;
    for (const EmoteService service : platform_emote_services(platform)) {
        if (!disabled_.contains({platform, service})) {
            services.push_back(service);
        }
    }
    std::vector<ListedEmoteSet> listed;
    const auto first = std::ranges::find_if(
        channels_, [&](const auto& entry) { return entry.first.first == platform; });
    if (first != channels_.end()) {
        for (const EmoteService service : services) {
            const auto set = first->second.sets.find(service);
            if (set != first->second.sets.end() && !set->second.emotes.empty()) {
                listed.push_back({set->second.emotes, service, false});
            }
        }
    }
    for (const EmoteService service : services) {
        const auto set = global_sets_.find(service);
        if (set != global_sets_.end() && !set->second.emotes.empty()) {
            listed.push_back({set->second.emotes, service, true});
        }
    }
    return listed;
}

std::vector<ChatPart> ServiceEmoteStore::resolve_emotes_in_parts(
    ChatPlatform platform, std::string_view channel, std::vector<ChatPart> parts) const {
    std::shared_lock guard(lock_);
    if (!channels_.contains({platform, std::string(channel)})) {
        return parts;
    }
    std::vector<ChatPart> out;
    for (ChatPart& part : parts) {
        const auto* text = std::get_if<chat_parts::Text>(&part);
        if (!text) {
            push_part(out, std::move(part));
            continue;
        }
        std::string_view rest = text->text;
        while (!rest.empty()) {
            size_t n = 0;
            while (n < rest.size() && white_space_at(rest.substr(n)) > 0) {
                n += white_space_at(rest.substr(n));
            }
            if (n > 0) {
                push_part(out, chat_parts::Text{std::string(rest.substr(0, n))});
                rest.remove_prefix(n);
                continue;
            }
            while (n < rest.size() && white_space_at(rest.substr(n)) == 0) {
                ++n;
            }
            const std::string_view word = rest.substr(0, n);
            if (const auto found = lookup_locked(platform, channel, word, true)) {
                push_part(out, make_emote_part(word, found->emote, found->is_global));
            } else {
                push_part(out, chat_parts::Text{std::string(word)});
            }
            rest.remove_prefix(n);
        }
    }
    return out;
}

std::set<std::string> ServiceEmoteStore::seventv_set_ids() const {
    std::shared_lock guard(lock_);
    std::set<std::string> ids;
    if (global_seventv_set_id_) {
        ids.insert(*global_seventv_set_id_);
    }
    for (const auto& [key, channel] : channels_) {
        if (channel.seventv_set_id) {
            ids.insert(*channel.seventv_set_id);
        }
    }
    return ids;
}

bool ServiceEmoteStore::apply_seventv_set_update(const SeventvSetUpdate& update) {
    bool changed = false;
    {
        std::unique_lock guard(lock_);
        const auto apply = [&](std::map<EmoteService, ServiceEmoteSet>& sets) {
            changed = apply_emote_set_changes(sets[EmoteService::seventv], update.pulled,
                                              update.updated, update.pushed) ||
                      changed;
        };
        if (global_seventv_set_id_ == update.set_id) {
            apply(global_sets_);
        }
        for (auto& [key, channel] : channels_) {
            if (channel.seventv_set_id == update.set_id) {
                apply(channel.sets);
            }
        }
    }
    if (changed) {
        generation_.fetch_add(1);
    }
    return changed;
}

uint64_t ServiceEmoteStore::generation() const {
    return generation_.load();
}

void ServiceEmoteStore::use_text_parts(ChatPlatform platform, TextParts parts) {
    std::unique_lock guard(lock_);
    text_parts_[platform] = std::move(parts);
}

std::vector<ChatPart> ServiceEmoteStore::parts_from_text(ChatPlatform platform,
                                                         std::string_view channel,
                                                         std::string_view text) const {
    if (!platform_emote_services(platform).empty()) {
        return resolve_emotes_in_parts(platform, channel, {chat_parts::Text{std::string(text)}});
    }
    TextParts split;
    {
        std::shared_lock guard(lock_);
        if (const auto found = text_parts_.find(platform); found != text_parts_.end()) {
            split = found->second;
        }
    }
    if (split) {
        return split(text);
    }
    std::vector<ChatPart> parts;
    if (!text.empty()) {
        parts.emplace_back(chat_parts::Text{std::string(text)});
    }
    return parts;
}

}  // namespace tandra::chat
