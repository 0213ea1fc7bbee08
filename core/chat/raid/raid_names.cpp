#include "chat/raid/raid_names.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

std::u32string scalars(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        out.push_back(*c);
    }
    return out;
}

void count_run(std::string_view text, char c, size_t& count, bool from_end) {
    count = 0;
    if (from_end) {
        while (count < text.size() && text[text.size() - 1 - count] == c) {
            ++count;
        }
    } else {
        while (count < text.size() && text[count] == c) {
            ++count;
        }
    }
}

struct Affix {
    std::string_view text;
    size_t min_length;  // in bytes, of the whole text before the removal
};

constexpr std::array<Affix, 9> suffixes = {{{"official", 11},
                                            {"gaming", 9},
                                            {"twitch", 9},
                                            {"orbisk", 9},
                                            {"plays", 8},
                                            {"live", 7},
                                            {"ttv", 6},
                                            {"tv", 5},
                                            {"yt", 5}}};
constexpr std::array<Affix, 8> prefixes = {{{"official", 11},
                                            {"gaming", 9},
                                            {"twitch", 9},
                                            {"plays", 8},
                                            {"live", 7},
                                            {"ttv", 6},
                                            {"tv", 5},
                                            {"yt", 5}}};

// One pass of the search form; true when it removed something.
bool strip_decorations(std::string& key) {
    bool removed = false;
    size_t lead = 0;
    size_t trail = 0;
    count_run(key, 'x', lead, false);
    count_run(key, 'x', trail, true);
    if (lead >= 2 && trail >= 2 && key.size() >= lead + trail + 3) {
        key = key.substr(lead, key.size() - lead - trail);
        removed = true;
    }
    for (const Affix& affix : suffixes) {
        if (key.ends_with(affix.text) && key.size() >= affix.min_length) {
            key.resize(key.size() - affix.text.size());
            removed = true;
            break;
        }
    }
    for (const Affix& affix : prefixes) {
        if (key.starts_with(affix.text) && key.size() >= affix.min_length) {
            key.erase(0, affix.text.size());
            removed = true;
            break;
        }
    }
    size_t digits = 0;
    while (digits < key.size() && key[key.size() - 1 - digits] >= '0' &&
           key[key.size() - 1 - digits] <= '9') {
        ++digits;
    }
    if (digits >= 1 && key.size() >= digits + 3) {
        key.resize(key.size() - digits);
        removed = true;
    }
    return removed;
}

bool valid_login(std::string_view candidate) {
    return candidate.size() >= 4 && candidate.size() <= 25 &&
           std::ranges::all_of(candidate, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

}  // namespace

std::string raid_name_key(std::string_view name) {
    std::string key;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        const bool ascii_alnum =
            (*c >= U'0' && *c <= U'9') || (*c >= U'a' && *c <= U'z') || (*c >= U'A' && *c <= U'Z');
        const bool other = *c >= 0x80 && (is_alphabetic(*c) || is_number(*c));
        if (ascii_alnum || other) {
            append_lower_case(key, *c);
        }
    }
    return key;
}

std::string raid_search_name(std::string_view name) {
    std::string key = raid_name_key(name);
    while (!key.empty() && strip_decorations(key)) {
    }
    return key;
}

std::string lookalike_base(std::string_view name) {
    std::string base = raid_search_name(name);
    for (char& c : base) {
        if (c == '0') {
            c = 'o';
        } else if (c == '1' || c == 'i' || c == 'l' || c == '|') {
            c = 'l';
        }
    }
    return base;
}

size_t edit_distance(std::string_view a, std::string_view b) {
    const std::u32string x = scalars(a);
    const std::u32string y = scalars(b);
    std::vector<size_t> previous(y.size() + 1);
    std::vector<size_t> current(y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j) {
        previous[j] = j;
    }
    for (size_t i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= y.size(); ++j) {
            const size_t substitution = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[y.size()];
}

void push_login_candidate(std::vector<std::string>& list, std::string candidate) {
    if (valid_login(candidate) && std::ranges::find(list, candidate) == list.end()) {
        list.push_back(std::move(candidate));
    }
}

std::vector<std::string> raid_login_candidates(std::string_view first, std::string_view second) {
    static constexpr std::array<std::string_view, 14> base_suffixes = {
        "tv",  "_tv",   "ttv",    "_ttv",     "live",      "_live",  "yt",
        "_yt", "plays", "_plays", "official", "_official", "gaming", "_gaming"};
    static constexpr std::array<std::string_view, 9> base_prefixes = {
        "ttv_", "ttv", "tv_", "tv", "live_", "yt_", "plays_", "official_", "gaming_"};
    std::vector<std::string> list;
    for (const std::string_view name : {first, second}) {
        std::string spaced = to_lower(trim_white_space(name));
        std::ranges::replace_if(
            spaced, [](char c) { return c == ' ' || c == '-' || c == '.'; }, '_');
        push_login_candidate(list, std::move(spaced));
        push_login_candidate(list, raid_name_key(name));
        const std::string base = raid_search_name(name);
        if (base.size() > 2) {
            push_login_candidate(list, base);
            for (const std::string_view suffix : base_suffixes) {
                push_login_candidate(list, base + std::string(suffix));
            }
            for (const std::string_view prefix : base_prefixes) {
                push_login_candidate(list, std::string(prefix) + base);
            }
            push_login_candidate(list, "xx" + base + "xx");
        }
    }
    if (list.size() > raid_login_candidate_limit) {
        list.resize(raid_login_candidate_limit);
    }
    return list;
}

}  // namespace tandra::chat
