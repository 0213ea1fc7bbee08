#include "chat/picker/picker_search.h"

#include <algorithm>
#include <unordered_set>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

std::string lower_one(char32_t c) {
    std::string one;
    append_utf8(one, c);
    return to_lower(one);
}

std::string upper_one(char32_t c) {
    std::string one;
    append_utf8(one, c);
    return to_upper(one);
}

bool is_lower_letter(char32_t c) {
    std::string one;
    append_utf8(one, c);
    return is_alphabetic(c) && lower_one(c) == one && upper_one(c) != one;
}

bool is_upper_letter(char32_t c) {
    std::string one;
    append_utf8(one, c);
    return is_alphabetic(c) && upper_one(c) == one && lower_one(c) != one;
}

void remove_same(std::vector<PickEmote>& list, const std::string& key) {
    std::erase_if(list, [&](const PickEmote& e) { return emote_identity_key(e) == key; });
}

}  // namespace

std::string emote_identity_key(const PickEmote& emote) {
    return emote.source + "|" + (emote.id.empty() ? emote.code : emote.id);
}

std::optional<int> emote_match_rank(std::string_view code, std::string_view query) {
    if (query.empty()) {
        return 0;
    }
    const std::string name = to_lower(code);
    std::string wanted = to_lower(query);
    const size_t first = wanted.find_first_not_of(':');
    if (first == std::string::npos) {
        return 0;
    }
    wanted = wanted.substr(first, wanted.find_last_not_of(':') - first + 1);
    if (name == wanted) {
        return 0;
    }
    if (name.starts_with(wanted)) {
        return 1;
    }
    size_t pos = 0;
    std::optional<char32_t> before = decode_utf8_at(code, pos);
    while (before) {
        const size_t at = pos;
        std::optional<char32_t> c = decode_utf8_at(code, pos);
        if (!c) {
            break;
        }
        const bool starts = *before == U' ' || *before == U'-' || *before == U'_' ||
                            (is_lower_letter(*before) && is_upper_letter(*c));
        if (starts && to_lower(code.substr(at)).starts_with(wanted)) {
            return 2;
        }
        before = c;
    }
    if (name.find(wanted) != std::string::npos) {
        return 3;
    }
    return std::nullopt;
}

std::vector<PickerHit> search_picker_tabs(const std::vector<PickerTab>& tabs,
                                          std::string_view query) {
    struct Found {
        size_t number;
        int rank;
        PickerHit hit;
    };
    std::vector<Found> found;
    for (const PickerTab& tab : tabs) {
        std::unordered_set<std::string> seen;
        for (size_t s = 0; s < tab.sections.size(); ++s) {
            const PickerSection& section = tab.sections[s];
            if (section.kind == "recent" || section.kind == "favourites") {
                continue;
            }
            for (size_t e = 0; e < section.emotes.size(); ++e) {
                const std::optional<int> rank = emote_match_rank(section.emotes[e].code, query);
                if (rank && seen.insert(emote_identity_key(section.emotes[e])).second) {
                    found.push_back({found.size(), *rank, {tab.platform, s, e}});
                }
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.number < b.number;
    });
    std::vector<PickerHit> hits;
    for (size_t i = 0; i < found.size() && i < picker_hits_limit; ++i) {
        hits.push_back(std::move(found[i].hit));
    }
    return hits;
}

std::pair<std::string, std::optional<Inserted>> insertion_for_pick(const PickEmote& emote) {
    std::string text = emote.insert.empty() ? emote.code : emote.insert;
    if (!emote.span) {
        return {std::move(text), std::nullopt};
    }
    Inserted span = inserted_span(emote, text);
    return {std::move(text), std::move(span)};
}

void record_recent_emote(Prefs& prefs, const std::string& platform, const PickEmote& emote) {
    std::vector<PickEmote>& recent = prefs.platforms[platform].recent;
    remove_same(recent, emote_identity_key(emote));
    recent.insert(recent.begin(), emote);
    if (recent.size() > recent_emotes_limit) {
        recent.resize(recent_emotes_limit);
    }
}

bool toggle_favourite_emote(Prefs& prefs, const std::string& platform, const PickEmote& emote) {
    std::vector<PickEmote>& favourites = prefs.platforms[platform].favourites;
    const std::string key = emote_identity_key(emote);
    const bool held = std::any_of(favourites.begin(), favourites.end(),
                                  [&](const PickEmote& e) { return emote_identity_key(e) == key; });
    if (held) {
        remove_same(favourites, key);
        return false;
    }
    favourites.insert(favourites.begin(), emote);
    if (favourites.size() > favourite_emotes_limit) {
        favourites.resize(favourite_emotes_limit);
    }
    return true;
}

}  // namespace tandra::chat
