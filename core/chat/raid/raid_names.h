#pragma once
// Comparable forms of streamer names, which differ across platforms by decorations
// ("xXNameXx", "name_ttv", "officialname", "Name Live 2"): a key of letters and digits, the
// search form without decorations, a look-alike fold, the edit distance, and the logins a
// streamer is likely to have. Pure functions on UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::chat {

inline constexpr size_t raid_login_candidate_limit = 100;

// The name's letters and digits (Unicode alphabetic or numeric), lower-cased.
std::string raid_name_key(std::string_view name);
// The key with wrapping "xx...xx", one platform suffix, one prefix and trailing digits removed,
// pass after pass; every removal leaves at least 3 characters.
std::string raid_search_name(std::string_view name);
// The search form with "0" read as "o" and "1", "i", "l", "|" as "l".
std::string lookalike_base(std::string_view name);
// Levenshtein distance over characters.
size_t edit_distance(std::string_view a, std::string_view b);
// Likely logins of one streamer known by two names, most likely first, at most 100.
std::vector<std::string> raid_login_candidates(std::string_view first, std::string_view second);
// Appends a candidate of 4 to 25 bytes of digits, underscores and lower-case ASCII letters that
// the list does not hold yet.
void push_login_candidate(std::vector<std::string>& list, std::string candidate);

}  // namespace tandra::chat
