#pragma once
// Which kept picture keys the compositor's upkeep lets go of. Pure: the caller owns the sets and
// the clock, and acts on the keys selected.

#include <chrono>
#include <set>
#include <string>
#include <string_view>

namespace tandra::render {

// Picture keys (text keys and the like), looked up without making a string.
using PictureKeySet = std::set<std::string, std::less<>>;

// True when none of the three sets holds `key`; an empty set holds nothing.
bool wanted_by_none(const PictureKeySet& first, const PictureKeySet& second,
                    const PictureKeySet& third, std::string_view key);

// How long a key may stand unused before it may go.
inline constexpr std::chrono::seconds picture_key_idle_limit{60};

// True when the key was last used at least a minute before `now` on the monotonic clock and
// `wanted` does not hold it (an empty set wants nothing). A last use after `now` is no idle time:
// the key stays.
bool stale_picture_key(const PictureKeySet& wanted, std::string_view key,
                       std::chrono::steady_clock::time_point last_use,
                       std::chrono::steady_clock::time_point now);

}  // namespace tandra::render
