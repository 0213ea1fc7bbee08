#include "chat/picker/picker_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "chat/picker/picker_entries.h"
#include "chat/picker/picker_looks.h"
#include "chat/picker/picker_search.h"

namespace tandra::chat {

namespace {

const json::Array& emotes_of(const json::Value& source) {
    static const json::Array none;
    const json::Value* emotes = source.is_object() ? source.find("emotes") : nullptr;
    const json::Array* array = emotes != nullptr ? emotes->if_array() : nullptr;
    return array != nullptr ? *array : none;
}

std::optional<double> number_member(const json::Value& value, std::string_view name) {
    const json::Value* member = value.is_object() ? value.find(name) : nullptr;
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* n = std::get_if<uint64_t>(&member->data)) {
        return static_cast<double>(*n);
    }
    if (const auto* n = std::get_if<int64_t>(&member->data)) {
        return static_cast<double>(*n);
    }
    if (const auto* n = std::get_if<double>(&member->data)) {
        return *n;
    }
    return std::nullopt;
}

bool is_true(const json::Value& value, std::string_view name) {
    const json::Value* member = value.is_object() ? value.find(name) : nullptr;
    return member != nullptr && member->if_bool() != nullptr && *member->if_bool();
}

}  // namespace

std::optional<std::string> set_lock_note(const json::Value& access, const json::Value& emote) {
    const double tier = std::max(number_member(emote, "requiredTier").value_or(1.0), 1.0);
    const json::Value* scope_member = emote.is_object() ? emote.find("visibilityScope") : nullptr;
    const std::string scope = scope_member != nullptr && scope_member->if_string() != nullptr
                                  ? *scope_member->if_string()
                                  : "global";
    const std::optional<double> viewer_tier = number_member(access, "viewerTier");
    const bool open = is_true(access, "accessible") &&
                      (is_true(access, "viewerOwnsSet") || scope == "channel_only" ||
                       !viewer_tier || (scope == "channel_and_global" && *viewer_tier <= 0) ||
                       *viewer_tier >= tier);
    if (open) {
        return std::nullopt;
    }
    // Whole tiers only; a huge number is capped rather than overflowing.
    const double whole = std::min(std::trunc(tier), 9.0e18);
    return "Unlock with Tier " + std::to_string(static_cast<int64_t>(whole)) + " Sub";
}

std::vector<PickerSection> third_party_sections(std::string_view platform,
                                                const std::vector<json::Value>& sources) {
    struct Scope {
        const char* key;
        const char* label;
        const char* detail;
    };
    static constexpr Scope scopes[] = {{"channel", "Channel", "channel"},
                                       {"global", "Global", "global"}};
    static constexpr std::pair<const char*, const char*> providers[] = {
        {"7tv", "7TV"}, {"bttv", "BTTV"}, {"ffz", "FFZ"}};
    std::vector<PickerSection> out;
    for (const Scope& scope : scopes) {
        for (const auto& [provider, label] : providers) {
            for (const json::Value& source : sources) {
                if (member_text(source, "group") != "thirdparty" ||
                    member_text(source, "provider") != provider ||
                    member_text(source, "scope") != scope.key) {
                    continue;
                }
                std::vector<PickEmote> emotes =
                    emote_service_entries(emotes_of(source), platform, provider,
                                          std::string(label) + " \xC2\xB7 " + scope.detail);
                if (!emotes.empty()) {
                    out.push_back(new_emote_section(
                        std::string(provider) + "-" + scope.key,
                        std::string(label) + " " + scope.label,
                        section_icons::Service{provider}, "thirdparty", std::move(emotes)));
                }
            }
        }
    }
    return out;
}

std::vector<PickerSection> add_favourite_and_recent_sections(std::string_view platform,
                                                             std::vector<PickerSection> sections,
                                                             const Prefs& prefs) {
    const auto saved = prefs.platforms.find(std::string(platform));
    if (saved == prefs.platforms.end()) {
        return sections;
    }
    std::map<std::string, const PickEmote*> index;
    for (const PickerSection& section : sections) {
        for (const PickEmote& emote : section.emotes) {
            index.emplace(emote_identity_key(emote), &emote);  // the first of a key wins
        }
    }
    std::vector<PickerSection> out;
    if (auto favourites = saved_emotes_in_catalogue(saved->second.favourites, index);
        !favourites.empty()) {
        out.push_back(new_emote_section("favourites", "Favorites", section_icons::Symbol{"star"},
                                        "favourites", std::move(favourites)));
    }
    if (auto recent = saved_emotes_in_catalogue(saved->second.recent, index); !recent.empty()) {
        const char* title = platform == "twitch"   ? "Frequently Used"
                            : platform == "orbisk" ? "Recently Used"
                                                   : "Recently used";
        out.push_back(new_emote_section("recent", title, section_icons::Symbol{"clock"}, "recent",
                                        std::move(recent)));
    }
    for (PickerSection& section : sections) {
        out.push_back(std::move(section));
    }
    return out;
}

}  // namespace tandra::chat
