#include "chat/picker/picker_groups.h"

#include <map>
#include <string>
#include <utility>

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

}  // namespace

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
